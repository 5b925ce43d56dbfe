// The consistency check over small documents: the messages, severities,
// items and related items of the walk and the final pass.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "checks_test_util.h"
#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/ModuleIdentityComponent.h"

namespace forge {
namespace {

using forgetest::CheckDoc;
using testing::ElementsAre;
using testing::IsEmpty;

// Builds small documents in memory with CheckDoc, runs the consistency check on them and compares
// the log as lines of text. A line holds the severity, the message, the item after "@" and the
// related item after "~". Check without an argument gives the whole log, so those tests also prove
// that nothing else was reported; with an argument it gives only the lines that contain that text.
// The texts are matched letter for letter, so a reworded message in the checker needs the same
// change here.
TEST(ConsistencyCheck, SingleScalarSmiV2ModuleGivesOnlyTheGroupAndModuleIdentityWarnings) {
  CheckDoc d(kSmiV2);
  d.Scalar("acmeLevel", 1);
  EXPECT_THAT(d.Check(),
              ElementsAre("WARNING OBJECT-TYPE \"acmeLevel\" is not included in any group defined in the "
                          "current module. @acmeLevel",
                          "WARNING This MIB module doesn't contain any MODULE-IDENTIY construct."));
}

// The same single scalar draws two warnings in SMIv2 and none here. The two rule functions are
// also called directly: current against obsolete and read-create against read-only both return 1
// in this SMIv1 document.
TEST(ConsistencyCheck, SmiV1ObjectsOutsideGroupsAndStatusRulesPass) {
  CheckDoc d(kSmiV1);
  d.Scalar("acmeLevel", 1);
  EXPECT_THAT(d.Check(), IsEmpty());
  EXPECT_EQ(d.checker.IsStatusConforming(kStatusCurrent, kStatusObsolete), 1);
  EXPECT_EQ(d.checker.IsAccessNotHigher(kAccessReadCreate, kAccessReadOnly), 1);
}

TEST(ConsistencyCheck, TwoTrapsOfOneNumberAndEnterpriseGiveOneMessageAtTheFirst) {
  CheckDoc d(kSmiV1);
  ItemId first = kNoItem, second = kNoItem;
  for (const char *name : {"acmeUp", "acmeDown"}) {
    // The last argument chooses where the new item's id is stored: first is still kNoItem in the
    // first pass, so "acmeUp" goes there and "acmeDown" goes to second.
    auto *trap = forgetest::Node<CTrapComponent>(d.doc, d.Tree().GetTrapFolder(), kKindTrap, name, -1,
                                                 first == kNoItem ? &first : &second);
    // Number and enterprise together make the clash, so both traps get the same pair. The message
    // stands at the first trap and names the later one as related, the reverse of the rule for
    // duplicate names below.
    trap->SetSubId(3);
    trap->SetEnterprise("acme");
  }
  EXPECT_THAT(d.Check(),
              ElementsAre("ERROR Traps \"acmeUp\" and \"acmeDown\" are using same trap number 3 and "
                          "ENTERPRISE clause \"acme\". @acmeUp ~acmeDown"));
}

// One name is tried in both versions: exactly one redefinition message in SMIv2, none in SMIv1.
// The filter keeps the warnings about groups and MODULE-IDENTITY, which only the SMIv2 document
// gives, out of the count.
TEST(ConsistencyCheck, TypeAssignmentNamedCounter32IsABaseSyntaxRedefinitionInSmiV2Only) {
  for (int version : {kSmiV1, kSmiV2}) {
    CheckDoc d(version);
    auto *ta = forgetest::Node<CTypeAssignmentComponent>(d.doc, d.Tree().GetTaFolder(), kKindTypeAssignment,
                                                         "Counter32", -1);
    ta->SetSyntax(forgetest::SyntaxOf(d.doc, "OCTET STRING"));
    EXPECT_EQ(d.Check("redifinition").size(), version == kSmiV2 ? 1u : 0u) << version;
  }
}

// The value 40 itself lies on the refused side, under arc 0 as well as under arc 1, while 3 fails
// already as the leading arc. A null message means that the whole log must be empty.
TEST(ConsistencyCheck, OidRulesOfTheFirstTwoArcs) {
  const struct {
    const char *oid;
    const char *message;
  } cases[] = {
      {"1.3", nullptr},
      {"0.40",
       "ERROR Second sub-identifier of the OID value must not exceed 40, if leading sub-identifier is 0 or "
       "1. @odd"},
      {"1.40",
       "ERROR Second sub-identifier of the OID value must not exceed 40, if leading sub-identifier is 0 or "
       "1. @odd"},
      {"3.1", "ERROR Leading sub-identifier of the OID value is invalid, must be 0, 1, or 2. @odd"},
  };
  for (const auto &c : cases) {
    CheckDoc d(kSmiV1);
    std::unique_ptr<CComponentNode> node = forgetest::Made(kKindOidNode, "odd");
    // The OID is set as a complete string and the node goes in at the root, so no parent adds arcs
    // in front of the value under test.
    node->SetOidString(c.oid);
    forgetest::Insert<CComponentNode>(d.doc, d.Tree().GetRootItem(), std::move(node), nullptr);
    if (c.message == nullptr)
      EXPECT_THAT(d.Check(), IsEmpty()) << c.oid;
    else
      EXPECT_THAT(d.Check(), ElementsAre(c.message)) << c.oid;
  }
}

TEST(ConsistencyCheck, ItemImportedFromTheModuleBeingDefinedGivesOnlyTheImportError) {
  CheckDoc d(kSmiV2);
  auto *mi = forgetest::Node<CModuleIdentityComponent>(d.doc, d.acme, kKindModuleIdentity, "Bad_Name", 1);
  // An imported item whose module is the document's own module is the fault. The full list
  // expected below proves two more things: the underscore in "Bad_Name" draws no message of its
  // own, and an imported MODULE-IDENTITY does not count as the module's, since the closing warning
  // still comes.
  mi->SetCreationType(kCreationImported);
  mi->SetModuleName("TEST-MIB");
  EXPECT_THAT(d.Check(),
              ElementsAre("ERROR Item \"Bad_Name\" cannot be IMPORTED from the MIB module that is currently "
                          "being defined. @Bad_Name",
                          "WARNING This MIB module doesn't contain any MODULE-IDENTIY construct."));
}

TEST(ConsistencyCheck, DuplicateNameNamesTheFirstAsRelatedItem) {
  CheckDoc d(kSmiV1);
  ItemId first = kNoItem, second = kNoItem;
  d.Scalar("acmeLevel", 1, &first);
  d.Scalar("acmeLevel", 2, &second);
  // This has to be an ASSERT, because the next line reads message 0 and would run past the end of
  // an empty log.
  ASSERT_THAT(d.Check(),
              ElementsAre("ERROR Two nodes with the same name \"acmeLevel\". @acmeLevel ~acmeLevel"));
  const CLogData &m = *d.checker.Log().Messages()[0];
  // Both nodes have the same name, so the text cannot tell which is the item and which the related
  // one. Only the ids show that the later node carries the message and the earlier one is related.
  EXPECT_EQ(m.item, second);
  EXPECT_EQ(m.relatedItem, first);
}

// Rows: the last arc, all columns not accessible (both wordings), AUGMENTS
// in SMIv1, an augmentation augmented, and the OID length estimate.
TEST(ConsistencyCheck, RowRules) {
  for (int version : {kSmiV1, kSmiV2}) {
    CheckDoc d(version);
    ItemId table = kNoItem, row = kNoItem;
    d.Table("acmeTable", 1, &table, &row, "acmeEntry")->InsertIndex("acmeIndex", -1);
    // Gives the row the last arc 2 below its table, which breaks the rule that it must be 1 and
    // sets up the second expectation of this loop.
    d.Tree().GetTreeItemComponent(row)->BuildOid(d.Tree().GetTreeItemComponent(table), 2);
    // The row's only column is not accessible, so all its columns are. The message names the
    // clause as the version does, ACCESS or MAX-ACCESS.
    d.Object(row, kKindColumn, "acmeIndex", 1, forgetest::Ranged(d.doc, "INTEGER", {{1, 10}}),
             kAccessNotAccessible);
    std::vector<std::string> found = d.Check("Row \"acmeEntry\" may not");
    EXPECT_THAT(found, ElementsAre(std::string("ERROR Row \"acmeEntry\" may not have all columns with ") +
                                   (version == kSmiV1 ? "ACCESS" : "MAX-ACCESS") +
                                   " of \"not-accessible\". @acmeEntry"));
    // This is a second run on the same document. A count of 1 shows that the messages of the first
    // run are not reported again with it.
    EXPECT_EQ(d.Check("The last sub-identifier of the row node should be equal to 1.").size(), 1u);
  }
  CheckDoc v1(kSmiV1);
  ItemId table = kNoItem, row = kNoItem;
  auto *entry = v1.Table("acmeTable", 1, &table, &row, "acmeEntry");
  entry->InsertIndex("acmeIndex", -1);
  v1.Object(row, kKindColumn, "acmeIndex", 1, forgetest::Ranged(v1.doc, "INTEGER", {{1, 10}}),
            kAccessReadOnly);
  ItemId table2 = kNoItem, row2 = kNoItem;
  auto *augmenting = v1.Table("acmeXTable", 2, &table2, &row2, "acmeXEntry");
  // With the augments flag set, the entry put in by InsertIndex is the name of the row being
  // augmented, not of an index column.
  augmenting->SetAugments(1);
  augmenting->InsertIndex("acmeEntry", -1);
  v1.Object(row2, kKindColumn, "acmeXValue", 1, forgetest::Ranged(v1.doc, "INTEGER", {{1, 10}}),
            kAccessReadOnly);
  EXPECT_THAT(v1.Check("AUGMENTS"), ElementsAre("ERROR AUGMENTS clause not allowed in SMIv1. @acmeXEntry"));

  CheckDoc v2(kSmiV2);
  ItemId t = kNoItem, r = kNoItem, t2 = kNoItem, r2 = kNoItem, t3 = kNoItem, r3 = kNoItem;
  v2.Table("acmeTable", 1, &t, &r, "acmeEntry")->InsertIndex("acmeIndex", -1);
  // The upper bound of 120 is what counts: 120 characters and one arc for the length make 121, and
  // with 12 arcs of the row and one of the column the OID has 134, over the limit of 128.
  v2.Object(r, kKindColumn, "acmeIndex", 1, forgetest::Ranged(v2.doc, "OCTET STRING", {{1, 120}}),
            kAccessReadOnly);
  auto *x = v2.Table("acmeXTable", 2, &t2, &r2, "acmeXEntry");
  x->SetAugments(1);
  x->InsertIndex("acmeEntry", -1);
  v2.Object(r2, kKindColumn, "acmeXValue", 1, forgetest::Ranged(v2.doc, "Integer32", {{1, 10}}),
            kAccessReadOnly);
  // The third table completes a chain: acmeYEntry augments acmeXEntry, which itself augments
  // acmeEntry. Only the second link is a fault, and it is reported at the augmented row with the
  // augmenting one as related.
  auto *y = v2.Table("acmeYTable", 3, &t3, &r3, "acmeYEntry");
  y->SetAugments(1);
  y->InsertIndex("acmeXEntry", -1);
  v2.Object(r3, kKindColumn, "acmeYValue", 1, forgetest::Ranged(v2.doc, "Integer32", {{1, 10}}),
            kAccessReadOnly);
  EXPECT_THAT(v2.Check("since it is augmentation"),
              ElementsAre("ERROR Row \"acmeYEntry\" cannot augment \"acmeXEntry\" since it is augmentation. "
                          "@acmeXEntry ~acmeYEntry"));
  // 12 arcs of the row, one of the column, 121 of the string index.
  EXPECT_THAT(v2.Check("excede"),
              ElementsAre("WARNING OID of the Columnar objects may excede 128 sub-identifiers. @acmeEntry"));

  // Bounds as large as a read file may give: the estimate does not wrap
  // round to a length that fits.
  CheckDoc wide(kSmiV2);
  ItemId wt = kNoItem, wr = kNoItem;
  auto *wideEntry = wide.Table("wideTable", 1, &wt, &wr, "wideEntry");
  // Two indexes are needed to bring out the wrap. Each can take 2147483647 + 1 = 2147483648 arcs,
  // and two of them make 4294967296, which is 0 in 32 bits; only the few arcs of row and column
  // would then remain, and the warning would be lost.
  wideEntry->InsertIndex("wideName", -1);
  wideEntry->InsertIndex("wideOther", -1);
  // The character at position 4 is 'N' in "wideName" and 'O' in "wideOther", so the columns get
  // the arcs 1 and 2.
  for (const char *name : {"wideName", "wideOther"})
    wide.Object(wr, kKindColumn, name, name[4] == 'N' ? 1 : 2,
                forgetest::Ranged(wide.doc, "OCTET STRING", {{1, 2147483647}}), kAccessReadOnly);
  EXPECT_THAT(wide.Check("excede"),
              ElementsAre("WARNING OID of the Columnar objects may excede 128 sub-identifiers. @wideEntry"));
}

TEST(ConsistencyCheck, ImpliedIndexes) {
  const struct {
    int version;
    const char *type;
    // An empty list means a syntax without any restriction, built by SyntaxOf instead of Ranged.
    // For OCTET STRING that is a case of its own: without a size it is refused as not varying,
    // with 0..8 for its possible zero length, and with 1..8 it passes.
    std::vector<std::pair<int, int>> ranges;
    const char *expected;  // null: no IMPLIED message
  } cases[] = {
      {kSmiV1, "OCTET STRING", {{1, 8}}, "ERROR Only SMIv2 allows IMPLIED modifier. @acmeEntry"},
      {kSmiV2, "OCTET STRING", {{1, 8}}, nullptr},
      {kSmiV2, "OBJECT IDENTIFIER", {}, nullptr},
      {kSmiV2,
       "OCTET STRING",
       {},
       "ERROR IMPLIED modifier cannot be used for index item \"acmeName\", since it does "
       "not have a varying size. @acmeEntry"},
      {kSmiV2,
       "OCTET STRING",
       {{0, 8}},
       "ERROR IMPLIED modifier cannot be used for index item \"acmeName\", since it "
       "has syntax that might have a value of zero-length. @acmeEntry"},
      {kSmiV2,
       "Integer32",
       {{1, 8}},
       "ERROR IMPLIED modifier can only be used for items with variable length "
       "syntax. @acmeEntry"},
  };
  for (const auto &c : cases) {
    CheckDoc d(c.version);
    ItemId table = kNoItem, row = kNoItem;
    auto *entry = d.Table("acmeTable", 1, &table, &row, "acmeEntry");
    entry->InsertIndex("acmeName", -1);
    entry->SetImplied(1);
    auto syntax =
        c.ranges.empty() ? forgetest::SyntaxOf(d.doc, c.type) : forgetest::Ranged(d.doc, c.type, c.ranges);
    d.Object(row, kKindColumn, "acmeName", 1, std::move(syntax), kAccessReadOnly);
    // The filter leaves out unrelated messages such as the group warnings of SMIv2, so each case
    // compares just its IMPLIED result, which is one message at most.
    std::vector<std::string> found = d.Check("IMPLIED");
    if (c.expected == nullptr)
      EXPECT_THAT(found, IsEmpty()) << c.type;
    else
      EXPECT_THAT(found, ElementsAre(c.expected)) << c.type;
  }
}

TEST(ConsistencyCheck, ColumnAccessInSmiV2Rows) {
  CheckDoc d(kSmiV2);
  ItemId table = kNoItem, row = kNoItem, table2 = kNoItem, row2 = kNoItem;
  d.Table("acmeTable", 1, &table, &row, "acmeEntry")->InsertIndex("acmeIndex", -1);
  d.Object(row, kKindColumn, "acmeIndex", 1, forgetest::Ranged(d.doc, "Integer32", {{1, 10}}),
           kAccessNotAccessible);
  // Not accessible like acmeIndex, but no index of the row, so only this one of the two is an
  // error.
  d.Object(row, kKindColumn, "acmeHidden", 2, forgetest::Ranged(d.doc, "Integer32", {{1, 10}}),
           kAccessNotAccessible);
  d.Object(row, kKindColumn, "acmeValue", 3, forgetest::Ranged(d.doc, "Integer32", {{1, 10}}),
           kAccessReadOnly);
  d.Table("acmeRwTable", 2, &table2, &row2, "acmeRwEntry")->InsertIndex("acmeRwIndex", -1);
  d.Object(row2, kKindColumn, "acmeRwIndex", 1, forgetest::Ranged(d.doc, "Integer32", {{1, 10}}),
           kAccessReadWrite);
  d.Object(row2, kKindColumn, "acmeRwValue", 2, forgetest::Ranged(d.doc, "Integer32", {{1, 10}}),
           kAccessReadWrite);
  // A read-create column in the row is what makes read-write wrong for acmeRwValue. The index
  // acmeRwIndex is read-write too, yet no error is expected for it.
  d.Object(row2, kKindColumn, "acmeRwStatus", 3, forgetest::Ranged(d.doc, "Integer32", {{1, 10}}),
           kAccessReadCreate);
  std::vector<std::string> found;
  // Position 0 means that the line starts with the severity, so a line that merely contains the
  // word further on is not taken.
  for (const std::string &line : d.Check())
    if (line.find("ERROR") == 0) found.push_back(line);
  EXPECT_THAT(
      found,
      ElementsAre("ERROR MAX-ACCESS of \"not-accessible\" is allowed only for auxilary objects. @acmeHidden",
                  "ERROR Columnar object \"acmeRwValue\" may not have the MAX-ACCESS level set to "
                  "\"read-write\". @acmeRwValue"));
}

TEST(ConsistencyCheck, ColumnStatusMatrix) {
  CheckDoc d(kSmiV2);
  const int statuses[] = {kStatusMandatory, kStatusDeprecated, kStatusObsolete, kStatusOptional,
                          kStatusCurrent};
  // For each table status: the column statuses that fit, for an index column and for another.
  const struct {
    int table;
    // Every status missing from a list must give a message. For a deprecated table, an obsolete
    // column fits if it is an ordinary one but not if it is an index; for an optional table
    // nothing fits, not even optional.
    std::vector<int> index, other;
  } matrix[] = {
      {kStatusMandatory, {kStatusMandatory}, {kStatusMandatory, kStatusDeprecated, kStatusObsolete}},
      {kStatusDeprecated, {kStatusDeprecated}, {kStatusDeprecated, kStatusObsolete}},
      {kStatusObsolete, {kStatusObsolete}, {kStatusObsolete}},
      {kStatusOptional, {}, {}},
      {kStatusCurrent, {kStatusCurrent}, {kStatusDeprecated, kStatusObsolete, kStatusCurrent}},
  };
  ItemId item = kNoItem;
  // The column needs neither table nor syntax here, since CheckColumnStatus is called directly and
  // gets the table's status as an argument.
  auto *column = d.Object(d.acme, kKindColumn, "acmeColumn", 1, nullptr, kAccessReadOnly, &item);
  for (const auto &row : matrix)
    for (int index : {1, 0})
      for (int c : statuses) {
        // The index mark is set by hand because no row names this column and no walk runs.
        column->SetUsedAsIndex(index);
        column->SetStatus(c);
        // The log must be emptied before each of the 50 combinations, or the first message would
        // make every later one look refused.
        d.checker.ClearLog(false);
        d.checker.CheckColumnStatus(row.table, *column, item, d.acme);
        const std::vector<int> &fits = index ? row.index : row.other;
        bool expected = std::find(fits.begin(), fits.end(), c) != fits.end();
        EXPECT_EQ(d.checker.Log().Size() == 0, expected) << row.table << " " << index << " " << c;
      }
}

TEST(ConsistencyCheck, ObjectMetBeforeTheRowNamingItIsCheckedAsNoIndex) {
  for (bool before : {true, false}) {
    CheckDoc d(kSmiV1);
    ItemId table = kNoItem, row = kNoItem;
    // The scalar keeps arc 1 and the table arc 2 in both passes; only the moment at which the
    // scalar is added differs. It carries a default value, which an index may not have.
    auto add = [&] { d.Scalar("acmeKey", 1)->SetDefVal("5", kDefValInteger, 0); };
    if (before) add();
    auto *entry = d.Table("acmeTable", 2, &table, &row, "acmeEntry");
    entry->InsertIndex("acmeKey", -1);
    d.Object(row, kKindColumn, "acmeValue", 1, forgetest::Ranged(d.doc, "INTEGER", {{1, 10}}),
             kAccessReadOnly);
    if (!before) add();
    // Added before the table, the scalar is checked while it does not yet count as an index, so
    // the default value passes. Added after it, the same scalar gives the error. The INFO line at
    // the row, expected next, comes in either order.
    EXPECT_EQ(d.Check("may not have a default value").size(), before ? 0u : 1u) << before;
    EXPECT_EQ(
        d.Check("INFO Scalar object \"acmeKey\" is used as index of the table. @acmeEntry ~acmeKey").size(),
        1u);
  }
}

// An empty value ("", ''H, the empty BITS value) is a DEFVAL clause all the
// same: the rules of where a DEFVAL may stand hold for it as for any other.
TEST(ConsistencyCheck, EmptyDefValIsADefValClause) {
  struct Case {
    const char *value;
    int kind;
    // The third argument of SetDefVal tells an empty value that was given from no value at all,
    // since the string is "" in both cases.
    int empty;
  };
  const Case cases[] = {
      {"x", kDefValString, 0},
      {"", kDefValString, 1},
      {"", kDefValHex, 1},
      {"", kDefValName, 1},
  };
  for (const Case &c : cases) {
    CheckDoc d(kSmiV2);
    ItemId table = kNoItem, row = kNoItem;
    auto *entry = d.Table("acmeTable", 1, &table, &row, "acmeEntry");
    entry->InsertIndex("acmeName", -1);
    d.Object(row, kKindColumn, "acmeName", 1, forgetest::Ranged(d.doc, "OCTET STRING", {{1, 8}}),
             kAccessNotAccessible)
        ->SetDefVal(c.value, c.kind, c.empty);
    d.Object(row, kKindColumn, "acmeValue", 2, forgetest::Ranged(d.doc, "Integer32", {{1, 10}}),
             kAccessReadOnly);
    auto *t = ComponentAs<CObjectTypeComponent>(d.Tree().GetTreeItemComponent(table));
    // The table gets the same value as the index column, so one document tests two rules. Their
    // messages share no search text: "default value" finds the one for the index, "DEFVAL" the two
    // for the table, in the order INFO, then ERROR.
    t->SetDefVal(c.value, c.kind, c.empty);
    // Three of the cases have the same empty string, so the kind is added to tell them apart when
    // one fails.
    const std::string what = std::string(c.value) + " " + std::to_string(c.kind);
    EXPECT_THAT(d.Check("default value"),
                ElementsAre("ERROR Index item \"acmeName\" may not have a default value. @acmeName"))
        << what;
    EXPECT_THAT(
        d.Check("DEFVAL"),
        ElementsAre("INFO Only columar objects should have the DEFVAL construct specified. @acmeTable",
                    "ERROR Item \"acmeTable\" should not have the DEFVAL clause defined. @acmeTable"))
        << what;
  }
}

// A VARIATION of a row may carry no DEFVAL, an empty value included.
TEST(ConsistencyCheck, EmptyDefValInARowVariation) {
  for (int empty : {0, 1}) {
    CheckDoc d(kSmiV2);
    ItemId table = kNoItem, row = kNoItem;
    d.Table("acmeTable", 1, &table, &row, "acmeEntry")->InsertIndex("acmeIndex", -1);
    d.Object(row, kKindColumn, "acmeIndex", 1, forgetest::Ranged(d.doc, "Integer32", {{1, 10}}),
             kAccessReadOnly);
    auto *caps =
        forgetest::Node<CAgentCapabilitiesComponent>(d.doc, d.acme, kKindAgentCapabilities, "acmeCaps", 2);
    caps->SetStatus(kStatusCurrent);
    caps->SetDescription("Capabilities.");
    caps->SetProductRelease("1.0");
    auto supports = std::make_unique<CACModuleItem>();
    // Names the document's own module, so that the variation "acmeEntry" refers to the row built
    // above.
    supports->SetModuleName("TEST-MIB");
    auto variation = std::make_unique<CACVariationItem>();
    variation->SetName("acmeEntry");
    variation->SetDescription("The row.");
    // Value and kind are the same in both passes and only the flag changes: with 0 the variation
    // has no DEFVAL and no message comes, with 1 it has an empty one and gives exactly one.
    variation->SetDefVal("", kDefValString, empty);
    // The move leaves variation null, so its fields must all be set before this; the same holds
    // for supports in the next line.
    supports->AddVariation(std::move(variation));
    caps->AddModule(std::move(supports));
    EXPECT_EQ(d.Check("may only have a CREATION-REQUIRES").size(), empty != 0 ? 1u : 0u) << empty;
  }
}

}  // namespace
}  // namespace forge
