// The SMIv1/SMIv2 conversion over small documents built through the model:
// names and flags of the new document, the rules per component kind, traps
// and notifications, the IMPORTS equivalences, the generated conformance
// statements, index objects, the check before and the failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "checks_test_util.h"
#include "conformance_script.h"
#include "forgechecks/SmiConversion.h"
#include "forgefiles/XmlDocument.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "testsupport/temp_env.h"

namespace forge {
namespace {

using forgetest::CheckDoc;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// Both switches concern user dialogs: with them off, an event the recording driver holds was
// caused by the conversion itself, so tests can demand an empty event list. The other options keep
// their defaults, and several tests rely on these, for instance that index access is changed and
// that a given conformance provider is asked.
ForgeOptions Quiet() {
  ForgeOptions options;
  options.performCheckBeforeConversion = 0;
  options.showConversionCompleted = 0;
  return options;
}

// Runs the command on d's document; the new document or null.
std::unique_ptr<CForgeDoc> Convert(CheckDoc &d, const ForgeOptions &options,
                                   const ImportEquivalenceTable *equivalences = nullptr,
                                   ConformanceProvider *provider = nullptr) {
  // The converter is gone when this returns, while the new document belongs to the caller. Tests
  // that need the converter afterwards, to read its options or to pass a document factory, build
  // it themselves. The source document is not used up: several tests convert the same d more than
  // once.
  CSmiConverter converter(d.doc, options, &d.driver, equivalences, provider);
  return converter.OnSmiConversion();
}

// The lookup goes through the tree's name index, and a name that is not there gives null. Table
// rows are not in that index, so tests reach a row as the first child of its table instead. The
// pointer belongs to doc's tree and dies with the document.
const CComponentNode *Find(const CForgeDoc &doc, const char *name) {
  const ComponentTree &tree = *doc.GetTreeView();
  return tree.GetTreeItemComponent(tree.FindItemByName(name));
}

// Tests assert a non-null result before they read type-specific fields, which checks that the
// component exists in the new document and has the expected form.
template <class T>
const T *FindAs(const CForgeDoc &doc, const char *name) {
  return ComponentAs<T>(Find(doc, name));
}

// The names of a folder's children.
std::vector<std::string> Children(const CForgeDoc &doc, ItemId folder) {
  const ComponentTree &tree = *doc.GetTreeView();
  std::vector<std::string> names;
  // Names come in sibling order, so an ElementsAre on the result checks the order as well as the
  // set. Any item works as the folder: tests pass the trap and type folders, plain nodes and table
  // rows.
  for (ItemId at = tree.GetFirstChild(folder); at != kNoItem; at = tree.GetNextSibling(at))
    if (const CComponentNode *c = tree.GetTreeItemComponent(at)) names.push_back(c->GetName());
  return names;
}

// A missing component and one without an OID both give "?". A comparison then fails with readable
// text, where building a std::string from a null pointer would be undefined behaviour.
std::string OidOf(const CForgeDoc &doc, const char *name) {
  const CComponentNode *c = Find(doc, name);
  return c != nullptr && c->GetOidString() != nullptr ? c->GetOidString() : "?";
}

// The imported path below internet to the SNMPv2 traps node.
ItemId SnmpTrapsNode(CheckDoc &d) {
  // The variable is both the parent handed to each Node call and the place where the new item is
  // stored, so every turn of the loop goes one level deeper and the last item is left for the
  // return.
  ItemId at = d.Tree().FindItemByName("internet");
  const std::pair<const char *, int> path[] = {
      {"snmpV2", 6}, {"snmpModules", 3}, {"snmpMIB", 1}, {"snmpMIBObjects", 1}, {"snmpTraps", 5}};
  for (auto [name, arc] : path) {
    CComponentNode *c = forgetest::Node<CComponentNode>(d.doc, at, kKindOidNode, name, arc, &at);
    // Marked as imported, the nodes count as belonging to SNMPv2-MIB and not as definitions of the
    // module under test.
    c->SetCreationType(kCreationImported);
    c->SetModuleName("SNMPv2-MIB");
  }
  return at;
}

TEST(SmiConversion, NewDocumentTakesTheModuleNameWithTheVersionSuffix) {
  kxtest::TempEnvironment env;
  for (int version : {kSmiV1, kSmiV2}) {
    CheckDoc d(version, "MY-MIB");
    d.Scalar("myLevel", 1);
    std::unique_ptr<CForgeDoc> made = Convert(d, Quiet());
    ASSERT_TRUE(made);
    const char *expected = version == kSmiV1 ? "MY-MIB-V2" : "MY-MIB-V1";
    // The two version constants add up to 1, so the subtraction names the other version in both
    // turns of the loop.
    EXPECT_EQ(made->GetSmiVersion(), 1 - version);
    EXPECT_EQ(made->GetTitle(), expected);
    EXPECT_STREQ(made->GetTreeView()->GetRootComponent()->GetModuleName(), expected);
    // The source document remembers the name its converted module got, and it has to agree with
    // the title and the root's module name of the new document.
    EXPECT_EQ(d.doc.GetConvertedModuleName(), expected);
    EXPECT_TRUE(made->IsModified());
    // The flag tells the direction and not just that a conversion took place: it is set from SMIv1
    // to SMIv2 and clear the other way.
    EXPECT_EQ((made->GetFlags() & CForgeDoc::kFlagConvertedToSmiV2) != 0, version == kSmiV1);
    // The source keeps its components; the copy is a new one.
    EXPECT_NE(Find(d.doc, "myLevel"), Find(*made, "myLevel"));
    ASSERT_NE(Find(*made, "myLevel"), nullptr);
    // The copy has its OID worked out again in the new tree: acme is 1.3.6.1.4.1.9999 and the
    // scalar has arc 1 below it.
    EXPECT_EQ(OidOf(*made, "myLevel"), "1.3.6.1.4.1.9999.1");
    // Saving goes to a temporary directory and shows that the direction flag reaches the file in
    // both cases. The attribute is written as "false" too, not left out.
    std::string path = env.Path(std::string(expected) + ".frgx").string();
    ASSERT_TRUE(SaveDocumentXml(*made, path));
    EXPECT_THAT(forgetest::ReadFile(path), HasSubstr(version == kSmiV1 ? "converted_to_smiv2=\"true\""
                                                                       : "converted_to_smiv2=\"false\""));
  }
}

TEST(SmiConversion, ConversionCompletedDialogAfterSmiV2OnlyAndItsBoxSwitchesItOff) {
  for (int version : {kSmiV1, kSmiV2}) {
    CheckDoc d(version);
    // The driver answers while the conversion runs, so the tick has to be set before the command
    // is started.
    d.driver.SetTickDoNotShow(true);
    ForgeOptions options = Quiet();
    options.showConversionCompleted = 1;
    // The converter is built here and not through Convert, because its options are read after the
    // run.
    CSmiConverter converter(d.doc, options, &d.driver, nullptr, nullptr);
    ASSERT_TRUE(converter.OnSmiConversion());
    if (version == kSmiV2) {
      EXPECT_THAT(d.driver.Events(), IsEmpty());
      continue;
    }
    // The dialog comes first and the save second, since the new setting is known only once the
    // dialog has been answered. The exact list also shows that nothing else was asked.
    EXPECT_THAT(d.driver.Events(), ElementsAre("258", "save"));
    ASSERT_NE(d.driver.SavedPreferences(), nullptr);
    EXPECT_EQ(d.driver.SavedPreferences()->showConversionCompleted, 0);
    // The converter's own options change along with the saved preferences, so a caller that goes
    // on with them does not bring the dialog back.
    EXPECT_EQ(converter.Options().showConversionCompleted, 0);
  }
}

TEST(SmiConversion, SmiV2ObjectsAndTypesBecomeSmiV1) {
  CheckDoc d(kSmiV2);
  ItemId table = kNoItem, row = kNoItem, extRow = kNoItem, extTable = kNoItem;
  d.Table("acmeTable", 2, &table, &row, "acmeEntry");
  CObjectTypeComponent *index =
      d.Object(row, kKindColumn, "acmeIndex", 1, forgetest::Ranged(d.doc, "Integer32", {{1, 100}}),
               kAccessNotAccessible);
  CObjectTypeComponent *count =
      d.Object(row, kKindColumn, "acmeCount", 2, forgetest::SyntaxOf(d.doc, "Counter32"), kAccessReadCreate);
  count->SetUnits("packets");
  // The row needs a real INDEX here because the augmenting row below must inherit it; the
  // accessibility rule for index objects is tried on the same column.
  ComponentAs<CObjectTypeComponent>(d.Tree().GetTreeItemComponent(row))->InsertIndex("acmeIndex", -1);
  ComponentAs<CObjectTypeComponent>(d.Tree().GetTreeItemComponent(row))->SetImplied(1);
  d.Table("acmeExtTable", 3, &extTable, &extRow, "acmeExtEntry");
  auto *ext = ComponentAs<CObjectTypeComponent>(d.Tree().GetTreeItemComponent(extRow));
  ext->SetAugments(1);
  // For a row with AUGMENTS the index list holds the name of the augmented row, not of a column.
  // The conversion has to follow that name to acmeEntry and fetch acmeIndex from there.
  ext->InsertIndex("acmeEntry", -1);
  d.Object(extRow, kKindColumn, "acmeExtFlags", 1, forgetest::SyntaxOf(d.doc, "BITS", kSyntaxEnum),
           kAccessReadOnly);
  auto *tc = forgetest::Node<CTextualConventionComponent>(d.doc, d.Tree().GetTcFolder(),
                                                          kKindTextualConvention, "AcmeCounter", -1);
  tc->SetSyntax(forgetest::SyntaxOf(d.doc, "Unsigned32"));
  tc->SetDisplayHint("d");
  tc->SetDescription("A counter.");
  forgetest::Node<CModuleIdentityComponent>(d.doc, d.acme, kKindModuleIdentity, "acmeMib", 20);
  forgetest::Node<CObjectGroupComponent>(d.doc, d.acme, kKindObjectGroup, "acmeGroup", 21);
  (void)index;

  std::unique_ptr<CForgeDoc> made = Convert(d, Quiet());
  ASSERT_TRUE(made);
  const auto *entry = FindAs<CObjectTypeComponent>(*made, "acmeCount");
  ASSERT_NE(entry, nullptr);
  // SMIv1 has no read-create, so a column that rows are created through becomes read-write, the
  // nearest access that still allows writing.
  EXPECT_EQ(entry->GetAccess(), kAccessReadWrite);
  EXPECT_EQ(entry->GetStatus(), kStatusMandatory);
  EXPECT_EQ(entry->GetSyntax()->TypeName(), "Counter");
  // SMIv1 objects have no UNITS clause, so "packets" has to disappear and not be carried into the
  // new module.
  EXPECT_EQ(entry->GetUnits(), nullptr);
  // The index object becomes readable ("Change Access" 1, "Change Access to" 0).
  EXPECT_EQ(FindAs<CObjectTypeComponent>(*made, "acmeIndex")->GetAccess(), kAccessReadOnly);
  EXPECT_EQ(FindAs<CObjectTypeComponent>(*made, "acmeIndex")->GetSyntax()->TypeName(), "INTEGER");
  // AUGMENTS is dropped: the row takes the INDEX of the row it augmented (an
  // INDEX naming a row is no SMI), and IMPLIED goes.
  const ComponentTree &tree = *made->GetTreeView();
  // Rows cannot be found by name, so the lambda goes to the table by name and takes its first
  // child. It captures the new document's tree by reference and is good while that document lives.
  auto rowOf = [&](const char *tableName) {
    return ComponentAs<CObjectTypeComponent>(
        tree.GetTreeItemComponent(tree.GetFirstChild(tree.FindItemByName(tableName))));
  };
  ASSERT_NE(rowOf("acmeExtTable"), nullptr);
  EXPECT_EQ(rowOf("acmeExtTable")->GetAugments(), 0);
  // A count of 1 shows that the inherited index took the place of the row name and was not added
  // behind it.
  ASSERT_EQ(rowOf("acmeExtTable")->GetIndexCount(), 1);
  EXPECT_STREQ(rowOf("acmeExtTable")->GetIndex(0), "acmeIndex");
  EXPECT_EQ(rowOf("acmeTable")->GetImplied(), 0);
  // BITS is unknown to SMIv1. OCTET STRING carries the same value, as BITS is encoded as an octet
  // string on the wire.
  EXPECT_EQ(FindAs<CObjectTypeComponent>(*made, "acmeExtFlags")->GetSyntax()->TypeName(), "OCTET STRING");
  // The TEXTUAL-CONVENTION becomes a type assignment of the SMIv1 type.
  const auto *ta = FindAs<CTypeAssignmentComponent>(*made, "AcmeCounter");
  ASSERT_NE(ta, nullptr);
  EXPECT_EQ(ta->GetSyntax()->TypeName(), "Gauge");
  EXPECT_THAT(Children(*made, tree.GetTaFolder()), ElementsAre("AcmeCounter"));
  // SMIv2 constructs become plain nodes at their OIDs.
  for (const char *name : {"acmeMib", "acmeGroup"}) {
    // The constructs have no SMIv1 form but their names and arcs must survive, because other
    // definitions may stand below them or refer to them: acmeGroup with arc 21 is still
    // 1.3.6.1.4.1.9999.21.
    ASSERT_NE(Find(*made, name), nullptr) << name;
    EXPECT_EQ(Find(*made, name)->GetKind(), kKindOidNode) << name;
  }
  EXPECT_EQ(OidOf(*made, "acmeGroup"), "1.3.6.1.4.1.9999.21");

  // "Change Access to" 1 makes index objects writable; "Change Access" 0 leaves them.
  ForgeOptions options = Quiet();
  // The same source is converted twice more with other settings, which works because a conversion
  // leaves its source components as they were.
  options.changeAccessTo = 1;
  // The new document is a temporary that lives to the end of the full expression. The access is
  // read as a plain value within it, so no pointer into the destroyed document is left over.
  EXPECT_EQ(FindAs<CObjectTypeComponent>(*Convert(d, options), "acmeIndex")->GetAccess(), kAccessReadWrite);
  options.changeAccess = 0;
  EXPECT_EQ(FindAs<CObjectTypeComponent>(*Convert(d, options), "acmeIndex")->GetAccess(),
            kAccessNotAccessible);
}

// "Counter to type assignment" with no type assignment named leaves a
// Counter64 object without a type in SMIv1: the check then names the object
// as one without SYNTAX, so neither the check nor the export passes it by.
TEST(SmiConversion, ACounter64GivenNoTypeAssignmentNameIsCheckedAsWithoutSyntax) {
  CheckDoc d(kSmiV2);
  d.Object(d.acme, kKindScalar, "acmeBig", 1, forgetest::SyntaxOf(d.doc, "Counter64"), kAccessReadOnly);
  ForgeOptions options = Quiet();
  // The option is switched on while the name it needs stays at its default; this combination is
  // what leaves the object without a type.
  options.counterToTypeAssignment = 1;
  std::unique_ptr<CForgeDoc> made = Convert(d, options);
  ASSERT_TRUE(made);
  // A driver of its own keeps the checker's events apart from those of the conversion.
  RecordingDriver driver;
  CForgeChecker checker(*made, &driver);
  checker.CheckModule(nullptr, nullptr);
  std::vector<std::string> lines;
  // A message refers to its component by item id, which has a meaning only in the tree that was
  // checked. The name is therefore looked up in made and not in d's document. A line reads like
  // "ERROR text @name".
  for (const CLogData *m : checker.Log().Messages())
    lines.push_back(std::string(SeverityWord(m->severity)) + " " + m->text + " @" +
                    made->GetTreeView()->GetTreeItemComponent(m->item)->GetName());
  // Contains is used because the small module may draw other findings too; this test is about the
  // one for acmeBig.
  EXPECT_THAT(lines, Contains("ERROR No SYNTAX clause present. @acmeBig"));
}

// SMIv2 has no STATUS "optional": converted objects take the status the
// Convert settings choose for it; the others keep theirs (mandatory made
// current).
TEST(SmiConversion, OptionalObjectsTakeTheChosenStatus) {
  CheckDoc d(kSmiV1);
  d.Object(d.acme, kKindScalar, "acmeOptional", 1, forgetest::SyntaxOf(d.doc, "INTEGER"), kAccessReadOnly)
      ->SetStatus(kStatusOptional);
  d.Object(d.acme, kKindScalar, "acmeKept", 2, forgetest::SyntaxOf(d.doc, "INTEGER"), kAccessReadOnly)
      ->SetStatus(kStatusDeprecated);
  d.Object(d.acme, kKindScalar, "acmePlain", 3, forgetest::SyntaxOf(d.doc, "INTEGER"), kAccessReadOnly)
      ->SetStatus(kStatusMandatory);
  // Choice 0 stands for obsolete and choice 1 for current. The deprecated and the mandatory object
  // are there as controls: their results must be the same for both choices.
  for (const auto &[choice, status] : {std::pair{0, kStatusObsolete}, std::pair{1, kStatusCurrent}}) {
    SCOPED_TRACE(choice);
    ForgeOptions options = Quiet();
    options.changeStatus = choice;
    std::unique_ptr<CForgeDoc> made = Convert(d, options);
    ASSERT_TRUE(made);
    EXPECT_EQ(FindAs<CObjectTypeComponent>(*made, "acmeOptional")->GetStatus(), status);
    EXPECT_EQ(FindAs<CObjectTypeComponent>(*made, "acmeKept")->GetStatus(), kStatusDeprecated);
    EXPECT_EQ(FindAs<CObjectTypeComponent>(*made, "acmePlain")->GetStatus(), kStatusCurrent);
  }
}

TEST(SmiConversion, NotificationsBecomeTrapsOfTheirEnterprise) {
  CheckDoc d(kSmiV2);
  ItemId events = kNoItem;
  // Arc 0 matters: a notification below such a node has as enterprise the node above it. The alarm
  // at acme.0.7 thus becomes trap 7 of acme, and acmeEvents itself is skipped.
  forgetest::Node<CComponentNode>(d.doc, d.acme, kKindOidNode, "acmeEvents", 0, &events);
  auto *alarm =
      forgetest::Node<CNotificationTypeComponent>(d.doc, events, kKindNotificationType, "acmeAlarm", 7);
  alarm->SetDescription("An alarm.");
  alarm->SetReference("A reference.");
  alarm->AddObject("acmeLevel");
  alarm->AddObject("sysName");
  // A notification below snmpTraps is a generic one, numbered one higher than its trap: arc 3 has
  // to give trap number 2, the linkDown of SMIv1.
  forgetest::Node<CNotificationTypeComponent>(d.doc, SnmpTrapsNode(d), kKindNotificationType, "acmeLinkDown",
                                              3);
  ItemId direct = kNoItem;
  // The parent's arc is 4 and not 0, so there is no level to skip: acmeDirect itself becomes the
  // enterprise and the notification's arc 2 is the trap number unchanged.
  forgetest::Node<CComponentNode>(d.doc, d.acme, kKindOidNode, "acmeDirect", 4, &direct);
  forgetest::Node<CNotificationTypeComponent>(d.doc, direct, kKindNotificationType, "acmeDirectEvent", 2);

  std::unique_ptr<CForgeDoc> made = Convert(d, Quiet());
  ASSERT_TRUE(made);
  // The expected order is that of the OIDs, which here is also that of the names. It differs from
  // the order of creation, in which acmeLinkDown came before acmeDirectEvent.
  EXPECT_THAT(Children(*made, made->GetTreeView()->GetTrapFolder()),
              ElementsAre("acmeAlarm", "acmeDirectEvent", "acmeLinkDown"));
  struct Expected {
    const char *name, *enterprise;
    int number;
  } cases[] = {
      {"acmeAlarm", "acme", 7}, {"acmeLinkDown", "snmpTraps", 2}, {"acmeDirectEvent", "acmeDirect", 2}};
  for (const Expected &c : cases) {
    const auto *trap = FindAs<CTrapComponent>(*made, c.name);
    ASSERT_NE(trap, nullptr) << c.name;
    EXPECT_STREQ(trap->GetEnterprise(), c.enterprise) << c.name;
    EXPECT_EQ(trap->GetSubId(), c.number) << c.name;
  }
  const auto *trap = FindAs<CTrapComponent>(*made, "acmeAlarm");
  EXPECT_STREQ(trap->GetDescription(), "An alarm.");
  // Description and objects come over, but the reference is dropped on the way to the trap.
  EXPECT_EQ(trap->GetReference(), nullptr);
  ASSERT_EQ(trap->GetObjectCount(), 2);
  // No sysName is defined in the source, yet it stays in the list: the objects are carried over as
  // names, without the need to find each one.
  EXPECT_STREQ(trap->GetObject(1), "sysName");
}

// An SMIv1 document with acme-products (enterprises 9999) and traps of it.
struct TrapDoc : CheckDoc {
  ItemId products = kNoItem;
  TrapDoc() : CheckDoc(kSmiV1) {
    // With arc 42 the node is 1.3.6.1.4.1.42, next to acme at 9999. The expected OIDs therefore
    // tell which of the two enterprises a trap landed under.
    forgetest::Node<CComponentNode>(doc, enterprises, kKindOidNode, "acme-products", 42, &products);
  }
  // A trap stands in the trap folder and has no arc in the OID tree, hence the -1 given to Node;
  // its number goes into the sub-identifier afterwards. The int carries the bits of an unsigned
  // 32-bit number, so large numbers are passed in as negative values. The document owns the trap;
  // the pointer is there for adding objects.
  CTrapComponent *Trap(const char *name, const char *enterprise, int number) {
    auto *trap = forgetest::Node<CTrapComponent>(doc, Tree().GetTrapFolder(), kKindTrap, name, -1);
    trap->SetEnterprise(enterprise);
    trap->SetSubId(number);
    trap->SetDescription("A trap.");
    return trap;
  }
};

TEST(SmiConversion, TrapsLandUnderTheArcZeroOfTheirEnterprise) {
  ForgeOptions options = Quiet();
  // The names of the new nodes are derived from the enterprise's name after hyphens are removed,
  // so acme-products gives acmeProducts and then acmeProductsV2.
  options.removeHyphens = 1;
  {
    TrapDoc d;
    d.Trap("acme-down", "acme-products", 3)->AddObject("ifIndex");
    d.Trap("acmeUp", "acme-products", 4);
    std::unique_ptr<CForgeDoc> made = Convert(d, options);
    ASSERT_TRUE(made);
    const ComponentTree &tree = *made->GetTreeView();
    ItemId products = tree.FindItemByName("acmeProducts");
    ASSERT_NE(products, kNoItem);
    // One node is made for the enterprise and shared by both of its traps. A second trap must find
    // the node the first one made, or arc 0 would be used twice.
    EXPECT_THAT(Children(*made, products), ElementsAre("acmeProductsV2"));
    const auto *root = FindAs<CObjectIdentityComponent>(*made, "acmeProductsV2");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(OidOf(*made, "acmeProductsV2"), "1.3.6.1.4.1.42.0");
    EXPECT_STREQ(root->GetDescription(), "Root node for the converted TRAP-TYPEs.");
    EXPECT_EQ(root->GetStatus(), kStatusCurrent);
    EXPECT_THAT(Children(*made, tree.FindItemByName("acmeProductsV2")), ElementsAre("acmeDown", "acmeUp"));
    // The number follows the arc 0 of the enterprise: 1.3.6.1.4.1.42, then 0, then trap number 3.
    EXPECT_EQ(OidOf(*made, "acmeDown"), "1.3.6.1.4.1.42.0.3");
    const auto *down = FindAs<CNotificationTypeComponent>(*made, "acmeDown");
    ASSERT_EQ(down->GetObjectCount(), 1);
    EXPECT_STREQ(down->GetObject(0), "ifIndex");
    EXPECT_EQ(down->GetStatus(), kStatusCurrent);
  }
  {
    // An enterprise whose first child already has arc 0 takes the notifications there.
    TrapDoc d;
    // This child already holds arc 0, so the conversion has to use it. Making acmeProductsV2 as
    // well would give two nodes the OID 1.3.6.1.4.1.42.0.
    forgetest::Node<CComponentNode>(d.doc, d.products, kKindOidNode, "acmeTraps", 0);
    forgetest::Node<CComponentNode>(d.doc, d.products, kKindOidNode, "acmeObjects", 1);
    d.Trap("acmeDown", "acme-products", 3);
    std::unique_ptr<CForgeDoc> made = Convert(d, options);
    ASSERT_TRUE(made);
    EXPECT_EQ(Find(*made, "acmeProductsV2"), nullptr);
    // The OID is the same as in the case above, though the node at arc 0 is now acmeTraps: what a
    // receiver sees does not depend on which node was used.
    EXPECT_EQ(OidOf(*made, "acmeDown"), "1.3.6.1.4.1.42.0.3");
  }
}

// Trap numbers are unsigned 32-bit; the largest ones keep their arc in the
// notification's OID, and 4294967295 is not taken for "no number".
TEST(SmiConversion, LargeTrapNumbersKeepTheirArc) {
  TrapDoc d;
  // A node numbered first, so that a sub-identifier left from an earlier
  // component would show.
  forgetest::Node<CComponentNode>(d.doc, d.products, kKindOidNode, "acmeObjects", 1);
  // One above the largest signed value, so the int turns negative here. Its bits are kept, and the
  // OID must show 2147483648 and not a negative number.
  d.Trap("acmeHigh", "acme-products", static_cast<int>(2147483648u));
  d.Trap("acmeTop", "acme-products", static_cast<int>(4294967295u));
  // Zero is a valid trap number as well. For an enterprise of its own nothing is added, so the OID
  // ends in 0.0: the arc of the root node, then the trap number.
  d.Trap("acmeZero", "acme-products", 0);
  std::unique_ptr<CForgeDoc> made = Convert(d, Quiet());
  ASSERT_TRUE(made);
  EXPECT_EQ(OidOf(*made, "acmeHigh"), "1.3.6.1.4.1.42.0.2147483648");
  EXPECT_EQ(OidOf(*made, "acmeTop"), "1.3.6.1.4.1.42.0.4294967295");
  EXPECT_EQ(OidOf(*made, "acmeZero"), "1.3.6.1.4.1.42.0.0");
  const CComponentNode *top = Find(*made, "acmeTop");
  ASSERT_NE(top, nullptr);
  // The nine arcs are 1.3.6.1.4.1.42, then 0, then the number. The count shows that the last arc
  // was really appended, and the next check reads it as a number and not through the text.
  ASSERT_EQ(top->GetOid().Count(), 9u);
  EXPECT_EQ(top->GetOid().LastArc(), 4294967295u);
}

TEST(SmiConversion, GenericTrapTakesItsNumberPlusOneAndUnknownEnterprisesAreNamed) {
  TrapDoc d;
  ItemId at = d.Tree().FindItemByName("internet");
  // Builds mgmt, mib-2 and snmp below internet, which gives 1.3.6.1.2.1.11, the enterprise SMIv1
  // uses for the generic traps. Each turn stores the new item in at, so the next node goes below
  // it.
  for (auto [name, arc] : {std::pair<const char *, int>{"mgmt", 2}, {"mib-2", 1}, {"snmp", 11}}) {
    CComponentNode *c = forgetest::Node<CComponentNode>(d.doc, at, kKindOidNode, name, arc, &at);
    c->SetCreationType(kCreationImported);
  }
  d.Trap("acmeColdStart", "snmp", 0);
  d.Trap("acmeLost", "nowhere", 1);
  d.Trap("acmeLostToo", "elsewhere", 2);
  std::unique_ptr<CForgeDoc> made = Convert(d, Quiet());
  ASSERT_TRUE(made);
  // coldStart is trap 0 of snmp and its notification has arc 1, so the result is snmp.0.1. An
  // unshifted number would give snmp.0.0.
  EXPECT_EQ(OidOf(*made, "acmeColdStart"), "1.3.6.1.2.1.11.0.1");
  // A trap whose enterprise cannot be found has no place in the OID tree and is left out, but the
  // conversion goes on and still delivers a document.
  EXPECT_EQ(Find(*made, "acmeLost"), nullptr);
  // Both lost traps are reported in a single box, one line each, so a module with many such traps
  // does not bring up a box for each one.
  EXPECT_THAT(
      d.driver.Events(),
      Contains("box SMI Conversion: TRAP-TYPE \"acmeLost\" was not converted: ENTERPRISE \"nowhere\" not "
               "found.\nTRAP-TYPE \"acmeLostToo\" was not converted: ENTERPRISE \"elsewhere\" not "
               "found."));
}

// A generic trap's notification stands one arc above its trap number
// (snmp.0.n+1); converting it back gives the trap number it came from, so
// that linkUp (3) does not come back as authenticationFailure (4).
TEST(SmiConversion, GenericTrapNumbersSurviveTheRoundTrip) {
  TrapDoc d;
  ItemId at = d.Tree().FindItemByName("internet");
  for (auto [name, arc] : {std::pair<const char *, int>{"mgmt", 2}, {"mib-2", 1}, {"snmp", 11}}) {
    CComponentNode *c = forgetest::Node<CComponentNode>(d.doc, at, kKindOidNode, name, arc, &at);
    c->SetCreationType(kCreationImported);
  }
  // The largest signed trap number has its notification at the first arc
  // above the signed range, and comes back from there.
  const std::pair<const char *, int> traps[] = {
      {"acmeColdStart", 0}, {"acmeLinkUp", 3}, {"acmeOwn", 5}, {"acmeHigh", 2147483647}};
  for (auto [name, number] : traps)
    d.Trap(name, name == std::string("acmeOwn") ? "acme-products" : "snmp", number);
  std::unique_ptr<CForgeDoc> v2 = Convert(d, Quiet());
  ASSERT_TRUE(v2);
  EXPECT_EQ(OidOf(*v2, "acmeLinkUp"), "1.3.6.1.2.1.11.0.4");
  EXPECT_EQ(OidOf(*v2, "acmeHigh"), "1.3.6.1.2.1.11.0.2147483648");
  // The first result serves as source of the second conversion, so v2 has to outlive this
  // converter.
  CSmiConverter back(*v2, Quiet(), &d.driver, nullptr, nullptr);
  std::unique_ptr<CForgeDoc> v1 = back.OnSmiConversion();
  ASSERT_TRUE(v1);
  for (auto [name, number] : traps) {
    const auto *trap = FindAs<CTrapComponent>(*v1, name);
    ASSERT_NE(trap, nullptr) << name;
    EXPECT_EQ(trap->GetSubId(), number) << name;
  }
}

// "Remove Hypens" renames the components, and every name that names them
// follows: the row's INDEX, the notification's OBJECTS, a DEFVAL naming a
// label, a SYNTAX naming a type assignment.
TEST(SmiConversion, NamesWithoutHyphensReachEveryReference) {
  TrapDoc d;
  auto *ta = forgetest::Node<CTypeAssignmentComponent>(d.doc, d.Tree().GetTaFolder(), kKindTypeAssignment,
                                                       "Acme-Level", -1);
  ta->SetSyntax(forgetest::Ranged(d.doc, "INTEGER", {{0, 9}}));
  // The type list entry is what lets an object's syntax name the assignment; the component in the
  // folder and this entry both have to be renamed by the conversion.
  d.Tree().AddTypeEntry("Acme-Level", FindTypeIndex(d.doc.GetTypeList(), "INTEGER"));
  auto *mode =
      d.Object(d.acme, kKindScalar, "acme-mode", 1,
               forgetest::Enumerated(d.doc, "INTEGER", {{"off", 1}, {"auto-mode", 3}}), kAccessReadWrite);
  // The kind kDefValName marks the default as a name. The text is then a reference to the label
  // auto-mode, which has to be rewritten together with that label.
  mode->SetDefVal("auto-mode", kDefValName, 0);
  d.Object(d.acme, kKindScalar, "acme-level", 2, forgetest::SyntaxOf(d.doc, "Acme-Level"), kAccessReadOnly);
  // A DEFVAL naming a label of the type the object names.
  auto *states = forgetest::Node<CTypeAssignmentComponent>(d.doc, d.Tree().GetTaFolder(), kKindTypeAssignment,
                                                           "Acme-State", -1);
  states->SetSyntax(forgetest::Enumerated(d.doc, "INTEGER", {{"is-up", 1}, {"is-down", 2}}));
  d.Tree().AddTypeEntry("Acme-State", FindTypeIndex(d.doc.GetTypeList(), "INTEGER"));
  // The object has no labels of its own. To rename its default the conversion must look at the
  // labels of Acme-State, the type the object names.
  d.Object(d.acme, kKindScalar, "acme-state", 4, forgetest::SyntaxOf(d.doc, "Acme-State"), kAccessReadOnly)
      ->SetDefVal("is-up", kDefValName, 0);
  ItemId table = kNoItem, row = kNoItem;
  d.Table("acme-table", 3, &table, &row, "acme-entry");
  d.Object(row, kKindColumn, "acme-index", 1, forgetest::Ranged(d.doc, "INTEGER", {{1, 10}}),
           kAccessReadOnly);
  ComponentAs<CObjectTypeComponent>(d.Tree().GetTreeItemComponent(row))->InsertIndex("acme-index", -1);
  d.Trap("acme-alarm", "acme", 1)->AddObject("acme-mode");

  ForgeOptions options = Quiet();
  options.removeHyphens = 1;
  std::unique_ptr<CForgeDoc> made = Convert(d, options);
  ASSERT_TRUE(made);
  const auto *newMode = FindAs<CObjectTypeComponent>(*made, "acmeMode");
  ASSERT_NE(newMode, nullptr);
  EXPECT_STREQ(newMode->GetDefVal(), "autoMode");
  const auto *state = FindAs<CObjectTypeComponent>(*made, "acmeState");
  ASSERT_NE(state, nullptr);
  EXPECT_STREQ(state->GetDefVal(), "isUp");
  const auto *level = FindAs<CObjectTypeComponent>(*made, "acmeLevel");
  ASSERT_NE(level, nullptr);
  ASSERT_NE(level->GetSyntax(), nullptr);
  EXPECT_EQ(level->GetSyntax()->TypeName(), "AcmeLevel");
  // The syntax holds its type as an index into the document's type list besides the name. The
  // index has to point at the renamed entry in the new document's list, not at a position taken
  // from the source.
  EXPECT_EQ(level->GetSyntax()->GetBaseType(), FindTypeIndex(made->GetTypeList(), "AcmeLevel"));
  // Without this the equality above would also hold if both sides were a negative "not found"
  // value.
  EXPECT_GE(level->GetSyntax()->GetBaseType(), 0);
  // Rows stay out of the name index: the table's first child.
  const ComponentTree &tree = *made->GetTreeView();
  const auto *entry = ComponentAs<CObjectTypeComponent>(
      tree.GetTreeItemComponent(tree.GetFirstChild(tree.FindItemByName("acmeTable"))));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetName(), "acmeEntry");
  ASSERT_EQ(entry->GetIndexCount(), 1);
  EXPECT_STREQ(entry->GetIndex(0), "acmeIndex");
  const auto *alarm = FindAs<CNotificationTypeComponent>(*made, "acmeAlarm");
  ASSERT_NE(alarm, nullptr);
  ASSERT_EQ(alarm->GetObjectCount(), 1);
  // The trap listed acme-mode; its notification must name the object as it is called now, or the
  // reference would lead nowhere.
  EXPECT_STREQ(alarm->GetObject(0), "acmeMode");
}

// Into SMIv1 "Remove Hypens" renames only the enumeration labels; a DEFVAL
// naming a renamed label follows it, whether the labels are the object's
// own or those of the textual convention it names, so the module compiles.
TEST(SmiConversion, ADefvalFollowsItsLabelWithoutHyphensIntoSmiV1) {
  CheckDoc d(kSmiV2);
  auto *tc = forgetest::Node<CTextualConventionComponent>(d.doc, d.Tree().GetTcFolder(),
                                                          kKindTextualConvention, "AcmeState", -1);
  // The labels stand in the textual convention, and acmeState below merely names it. The default
  // of that object thus depends on a rename made in another component.
  tc->SetSyntax(forgetest::Enumerated(d.doc, "INTEGER", {{"is-up", 1}, {"is-down", 2}}));
  tc->SetDescription("A state.");
  d.Tree().AddTypeEntry("AcmeState", FindTypeIndex(d.doc.GetTypeList(), "INTEGER"));
  // Two labels of this object are renamed at once, run-on-read and run-command, and the default
  // has to follow its own: run-command becomes runCommand.
  d.Object(d.acme, kKindScalar, "acmeMode", 1,
           forgetest::Enumerated(d.doc, "INTEGER", {{"run-on-read", 1}, {"run-command", 3}}),
           kAccessReadWrite)
      ->SetDefVal("run-command", kDefValName, 0);
  d.Object(d.acme, kKindScalar, "acmeState", 2, forgetest::SyntaxOf(d.doc, "AcmeState"), kAccessReadWrite)
      ->SetDefVal("is-down", kDefValName, 0);

  ForgeOptions options = Quiet();
  options.removeHyphens = 1;
  std::unique_ptr<CForgeDoc> made = Convert(d, options);
  ASSERT_TRUE(made);
  const auto *mode = FindAs<CObjectTypeComponent>(*made, "acmeMode");
  ASSERT_NE(mode, nullptr);
  ASSERT_EQ(mode->GetSyntax()->EnumCount(), 2);
  EXPECT_EQ(mode->GetSyntax()->GetEnum(1)->GetLabel(), "runCommand");
  EXPECT_STREQ(mode->GetDefVal(), "runCommand");
  const auto *state = FindAs<CObjectTypeComponent>(*made, "acmeState");
  ASSERT_NE(state, nullptr);
  EXPECT_STREQ(state->GetDefVal(), "isDown");
}

// A name without hyphens that another component already has, or that an
// earlier rename took, leaves the hyphens in place: two objects never end
// with one name, and what names each still finds it.
TEST(SmiConversion, RemovedHyphensNeverGiveTwoComponentsOneName) {
  TrapDoc d;
  // Without its hyphen this would be fooBar, the name of the next object, so it keeps foo-bar
  // although the object in its way comes later in the tree.
  d.Object(d.acme, kKindScalar, "foo-bar", 1, forgetest::Ranged(d.doc, "INTEGER", {{0, 9}}), kAccessReadOnly);
  d.Object(d.acme, kKindScalar, "fooBar", 2, forgetest::Ranged(d.doc, "INTEGER", {{0, 9}}), kAccessReadOnly);
  // Here both a-b-c and a-bC lead to aBC, which no component has at the start. The first one
  // reached gets it, and the second then finds it taken and stays a-bC.
  d.Object(d.acme, kKindScalar, "a-b-c", 3, forgetest::Ranged(d.doc, "INTEGER", {{0, 9}}), kAccessReadOnly);
  d.Object(d.acme, kKindScalar, "a-bC", 4, forgetest::Ranged(d.doc, "INTEGER", {{0, 9}}), kAccessReadOnly);
  d.Trap("acme-alarm", "acme", 1)->AddObject("foo-bar");

  ForgeOptions options = Quiet();
  options.removeHyphens = 1;
  std::unique_ptr<CForgeDoc> made = Convert(d, options);
  ASSERT_TRUE(made);
  EXPECT_EQ(OidOf(*made, "foo-bar"), "1.3.6.1.4.1.9999.1");
  EXPECT_EQ(OidOf(*made, "fooBar"), "1.3.6.1.4.1.9999.2");
  EXPECT_EQ(OidOf(*made, "aBC"), "1.3.6.1.4.1.9999.3");
  EXPECT_EQ(OidOf(*made, "a-bC"), "1.3.6.1.4.1.9999.4");
  const auto *alarm = FindAs<CNotificationTypeComponent>(*made, "acmeAlarm");
  ASSERT_NE(alarm, nullptr);
  ASSERT_EQ(alarm->GetObjectCount(), 1);
  // A plain removal of the hyphen in this list would give fooBar, which exists but is another
  // object. The reference would then be valid and wrong, so it has to follow the decision made for
  // the object.
  EXPECT_STREQ(alarm->GetObject(0), "foo-bar");
  // The generated groups name the objects as the conversion does.
  GeneratedConformance conformance;
  // The statements are generated from the source document, before any renaming, so the generator
  // has to work out the new names itself. It gets the same options as the conversion for that
  // reason; otherwise a group could list names the new module does not have.
  GenerateConformanceStatements(d.doc, options, "TEST-MIB-V2", &conformance);
  const auto *group = ComponentAs<CGroupComponent>(conformance.objectGroups[0].get());
  ASSERT_NE(group, nullptr);
  std::vector<std::string> members;
  for (int i = 0; i < group->GetObjectCount(); ++i) members.emplace_back(group->GetObject(i));
  EXPECT_THAT(members, UnorderedElementsAre("foo-bar", "fooBar", "aBC", "a-bC"));
}

TEST(SmiConversion, TypeAssignmentsStayOrBecomeTextualConventions) {
  for (int convert : {0, 1}) {
    CheckDoc d(kSmiV1);
    auto *ta = forgetest::Node<CTypeAssignmentComponent>(d.doc, d.Tree().GetTaFolder(), kKindTypeAssignment,
                                                         "AcmeCounter", -1);
    ta->SetSyntax(forgetest::SyntaxOf(d.doc, "Counter"));
    d.Object(d.acme, kKindScalar, "acmeSeen", 1, forgetest::SyntaxOf(d.doc, "Counter"), kAccessReadOnly);
    // Two changes meet in this object: NetworkAddress becomes IpAddress, and write-only, which
    // SMIv2 does not know, becomes read-write.
    d.Object(d.acme, kKindScalar, "acmeWhere", 2, forgetest::SyntaxOf(d.doc, "NetworkAddress"),
             kAccessWriteOnly);
    d.Object(d.acme, kKindScalar, "acmeSize", 3, forgetest::SyntaxOf(d.doc, "INTEGER"), kAccessReadOnly);
    ForgeOptions options = Quiet();
    options.convertTypeAssignment = convert;
    std::unique_ptr<CForgeDoc> made = Convert(d, options);
    ASSERT_TRUE(made);
    const ComponentTree &tree = *made->GetTreeView();
    if (convert == 0) {
      const auto *copy = FindAs<CTypeAssignmentComponent>(*made, "AcmeCounter");
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(copy->GetSyntax()->TypeName(), "Counter32");
      EXPECT_THAT(Children(*made, tree.GetTaFolder()), ElementsAre("AcmeCounter"));
    } else {
      const auto *tc = FindAs<CTextualConventionComponent>(*made, "AcmeCounter");
      ASSERT_NE(tc, nullptr);
      EXPECT_EQ(tc->GetSyntax()->TypeName(), "Counter32");
      EXPECT_STREQ(
          tc->GetDescription(),
          "Enter the description for the AcmeCounter TEXTUAL-CONVENTION converted from type assignment.");
      EXPECT_THAT(Children(*made, tree.GetTcFolder()), ElementsAre("AcmeCounter"));
    }
    // From here on the checks hold for both values of the option, which decides about the form of
    // type assignments and not about how objects are converted.
    EXPECT_EQ(FindAs<CObjectTypeComponent>(*made, "acmeSeen")->GetSyntax()->TypeName(), "Counter32");
    EXPECT_EQ(FindAs<CObjectTypeComponent>(*made, "acmeWhere")->GetSyntax()->TypeName(), "IpAddress");
    EXPECT_EQ(FindAs<CObjectTypeComponent>(*made, "acmeWhere")->GetAccess(), kAccessReadWrite);
    EXPECT_EQ(FindAs<CObjectTypeComponent>(*made, "acmeSize")->GetSyntax()->TypeName(), "Integer32");
    EXPECT_EQ(FindAs<CObjectTypeComponent>(*made, "acmeSize")->GetStatus(), kStatusCurrent);
  }
}

TEST(SmiConversion, ObjectIdentifiersDefinedHereBecomeObjectIdentities) {
  CheckDoc d(kSmiV1, "MY-MIB");
  ForgeOptions options = Quiet();
  options.convertObjectIdentifier = 1;
  std::unique_ptr<CForgeDoc> made = Convert(d, options);
  ASSERT_TRUE(made);
  const auto *acme = FindAs<CObjectIdentityComponent>(*made, "acme");
  ASSERT_NE(acme, nullptr);
  // The identity is defined in the new module, so its module name is the one with the suffix and
  // not the source's MY-MIB.
  EXPECT_STREQ(acme->GetModuleName(), "MY-MIB-V2");
  EXPECT_EQ(OidOf(*made, "acme"), "1.3.6.1.4.1.9999");
  EXPECT_STREQ(acme->GetDescription(),
               "Enter the description for the acme OBJECT-IDENTITY converted from the OBJECT IDENTIFIER");
  // Imported nodes stay nodes.
  EXPECT_EQ(Find(*made, "enterprises")->GetKind(), kKindOidNode);
}

TEST(SmiConversion, ImportsEquivalencesMoveRenameOrDefineImportedItems) {
  ImportEquivalenceTable table;
  // The key is the imported item's name. An entry pairs its SMIv1 module with its SMIv2 module and
  // can give it another name for SMIv2, as the one for dod does with dodNode.
  table["enterprises"] = {"RFC1155-SMI", "SNMPv2-SMI", "enterprises", ""};
  table["private"] = {"RFC1155-SMI", "", "private", ""};
  table["dod"] = {"RFC1155-SMI", "SNMPv2-SMI", "dod", "dodNode"};
  CheckDoc d(kSmiV1);
  std::unique_ptr<CForgeDoc> made = Convert(d, Quiet(), &table);
  ASSERT_TRUE(made);
  EXPECT_STREQ(Find(*made, "enterprises")->GetModuleName(), "SNMPv2-SMI");
  EXPECT_TRUE(Find(*made, "enterprises")->IsImported());
  // With its entry, private is no longer imported but defined in the new module, so that acme
  // keeps an unbroken path up to the root.
  EXPECT_EQ(Find(*made, "private")->GetCreationType(), kCreationDefined);
  // The rename replaces the item: the old name must be gone, since a copy left under it would
  // define the same OID twice.
  EXPECT_EQ(Find(*made, "dod"), nullptr);
  ASSERT_NE(Find(*made, "dodNode"), nullptr);
  EXPECT_STREQ(Find(*made, "dodNode")->GetModuleName(), "SNMPv2-SMI");
  // Without an entry nothing changes; back to SMIv1 the SMIv1 module applies.
  EXPECT_STREQ(Find(*made, "internet")->GetModuleName(), "RFC1155-SMI");
  // The same table is read in the other direction here, so one list serves both conversions.
  CheckDoc v2(kSmiV2);
  // The assignment destroys the first converted document. No pointer into it may be used after
  // this line.
  made = Convert(v2, Quiet(), &table);
  EXPECT_STREQ(Find(*made, "enterprises")->GetModuleName(), "RFC1155-SMI");
  // The built-in list knows every SNMPv2-TC convention by its name, so that
  // none stays imported from an SMIv2 module in an SMIv1 one.
  const ImportEquivalenceTable builtIn = BuiltInImportEquivalences();
  for (const char *name : {"DateAndTime", "RowStatus", "TruthValue", "DisplayString"}) {
    ASSERT_EQ(builtIn.count(name), 1u) << name;
    EXPECT_EQ(builtIn.at(name).smiV2Module, "SNMPv2-TC") << name;
  }
}

// The wizard as a script: chooses a node and supplies what its last page makes.
class ScriptedProvider : public ConformanceProvider {
 public:
  // The node is an item of the source document's tree, the one handed to Run. The converter has to
  // find the matching component in the new document itself.
  ItemId node = kNoItem;
  std::string moduleName;
  bool cancel = false, doNotCreate = false;
  std::vector<std::string> currentObjects;
  std::string preset;

  void Run(const CForgeDoc &, const std::string &presetModuleName, ConformanceAnswer *answer) override {
    preset = presetModuleName;
    answer->finished = !cancel;
    answer->doNotCreate = doNotCreate;
    // The answer's module name is replaced only when the script gives one; otherwise whatever the
    // converter put there stands.
    if (!moduleName.empty()) answer->moduleName = moduleName;
    answer->node = node;
    forgetest::FillScriptedStatements(answer, currentObjects);
  }
};

// With hyphens removed, a trap of the enterprise node that becomes the
// MODULE-IDENTITY lands under that identity's arc 0 too.
TEST(SmiConversion, ATrapOfTheNodeMadeModuleIdentityIsKeptWithHyphensRemoved) {
  TrapDoc d;
  d.Trap("acme-down", "acme-products", 3);
  ScriptedProvider provider;
  // The enterprise of the trap is replaced twice on its way: it gets a new name and becomes a
  // different kind of component. The trap still names acme-products and has to be led to the
  // result of both.
  provider.node = d.products;
  ForgeOptions options = Quiet();
  options.removeHyphens = 1;
  std::unique_ptr<CForgeDoc> made = Convert(d, options, nullptr, &provider);
  ASSERT_TRUE(made);
  ASSERT_NE(FindAs<CModuleIdentityComponent>(*made, "acmeProducts"), nullptr);
  ASSERT_NE(FindAs<CNotificationTypeComponent>(*made, "acmeDown"), nullptr);
  EXPECT_EQ(OidOf(*made, "acmeDown"), "1.3.6.1.4.1.42.0.3");
}

TEST(SmiConversion, ConformanceWizardChoiceMakesModuleIdentityAndStatements) {
  CheckDoc d(kSmiV1, "MY-MIB");
  ItemId myModule = kNoItem;
  forgetest::Node<CComponentNode>(d.doc, d.acme, kKindOidNode, "myModule", 5, &myModule);
  d.Scalar("acmeLevel", 1);
  ScriptedProvider provider;
  provider.node = myModule;
  provider.currentObjects = {"acmeLevel"};
  ForgeOptions options = Quiet();
  options.showConversionCompleted = 1;
  // LAST-UPDATED and REVISION are UTC: in a zone at +05:45 the local time
  // went out with its "Z" and lay hours in the future.
  const char *zone = std::getenv("TZ");
  // The text is copied at once, because the setenv below may invalidate the pointer from getenv.
  // Afterwards zone serves only to tell whether the variable was set at all.
  const std::string oldZone = zone != nullptr ? zone : "";
  // In the POSIX form the sign is turned round: -5:45 means 5 hours 45 minutes ahead of UTC. Local
  // time taken for UTC would lie that far beyond after and fail the upper bound below.
  setenv("TZ", "NPT-5:45", 1);  // POSIX form: needs no zone database
  tzset();
  // The two readings enclose the conversion, so the stamp can be checked against a range without a
  // fixed clock.
  const double before = COleDateTime::NowUtc().GetValue();
  std::unique_ptr<CForgeDoc> made = Convert(d, options, nullptr, &provider);
  const double after = COleDateTime::NowUtc().GetValue();
  // The zone is put back before the first ASSERT: a failed one returns from the test at once and
  // would leave the changed zone to the tests that follow.
  if (zone != nullptr)
    setenv("TZ", oldZone.c_str(), 1);
  else
    unsetenv("TZ");
  // The C library keeps its own idea of the zone, so it has to be told about the restored variable
  // as well as about the changed one.
  tzset();
  ASSERT_TRUE(made);
  EXPECT_EQ(provider.preset, "MY-MIB-V2");
  const auto *identity = FindAs<CModuleIdentityComponent>(*made, "myModule");
  ASSERT_NE(identity, nullptr);
  EXPECT_EQ(OidOf(*made, "myModule"), "1.3.6.1.4.1.9999.5");
  EXPECT_STREQ(identity->GetDescription(), "Enter the description for this MIB module.");
  EXPECT_STREQ(identity->GetOrganization(), "Your organization");
  EXPECT_STREQ(identity->GetContactInfo(), "Your contact info");
  EXPECT_TRUE(identity->GetLastUpdated().IsValid());
  EXPECT_GE(identity->GetLastUpdated().GetValue(), before);
  EXPECT_LE(identity->GetLastUpdated().GetValue(), after);
  const ComponentTree &tree = *made->GetTreeView();
  // acmeLevel stays at acme.1 and is not moved below the identity. The conformance node is named
  // after the identity and takes arc 1, as myModule had no children.
  EXPECT_THAT(Children(*made, tree.FindItemByName("myModule")), ElementsAre("myModuleConformance"));
  EXPECT_THAT(Children(*made, tree.FindItemByName("myModuleConformance")),
              ElementsAre("myModuleGroups", "myModuleCompliances"));
  EXPECT_EQ(OidOf(*made, "myModuleConformance"), "1.3.6.1.4.1.9999.5.1");
  EXPECT_EQ(OidOf(*made, "myModuleGroups"), "1.3.6.1.4.1.9999.5.1.1");
  EXPECT_EQ(OidOf(*made, "myModuleCompliances"), "1.3.6.1.4.1.9999.5.1.2");
  EXPECT_EQ(OidOf(*made, "currentObjectGroup"), "1.3.6.1.4.1.9999.5.1.1.1");
  EXPECT_EQ(OidOf(*made, "basicCompliance"), "1.3.6.1.4.1.9999.5.1.2.1");
  EXPECT_THAT(d.driver.Events(), Contains("258"));
  // The converted SMIv2 module now passes the group and MODULE-IDENTITY checks.
  RecordingDriver driver;
  CForgeChecker checker(*made, &driver);
  checker.CheckModule(nullptr, nullptr);
  // Any message fails the test, warnings too, so the generated statements have to satisfy the
  // checker completely and its texts show what was missing.
  for (const CLogData *m : checker.Log().Messages()) ADD_FAILURE() << m->text;
}

// An SMIv1 module converted from SMIv2 keeps its conformance as OBJECT
// IDENTIFIERs; converted back, the generated statements take those nodes'
// places and arcs instead of defining the names a second time.
TEST(SmiConversion, GeneratedConformanceReusesTheNodesOfAnEarlierConversion) {
  CheckDoc d(kSmiV1, "MY-MIB");
  d.Scalar("acmeLevel", 1);
  ItemId conformance = kNoItem, groups = kNoItem, compliances = kNoItem;
  // The name is that of the identity node with "Conformance" behind it, just what the conversion
  // would make for acme. That is how the existing node is recognised and used again with its arc
  // 7.
  forgetest::Node<CComponentNode>(d.doc, d.acme, kKindOidNode, "acmeConformance", 7, &conformance);
  forgetest::Node<CComponentNode>(d.doc, conformance, kKindOidNode, "acmeGroups", 1, &groups);
  forgetest::Node<CComponentNode>(d.doc, conformance, kKindOidNode, "acmeCompliances", 2, &compliances);
  forgetest::Node<CComponentNode>(d.doc, groups, kKindOidNode, "otherGroup", 1);
  // Arc 3 leaves a gap after otherGroup at 1. A newly numbered group would take another arc, so
  // the OID ending in 7.1.3 proves that the old place was kept.
  forgetest::Node<CComponentNode>(d.doc, groups, kKindOidNode, "currentObjectGroup", 3);
  forgetest::Node<CComponentNode>(d.doc, compliances, kKindOidNode, "basicCompliance", 4);
  ScriptedProvider provider;
  provider.node = d.acme;
  provider.currentObjects = {"acmeLevel"};
  std::unique_ptr<CForgeDoc> made = Convert(d, Quiet(), nullptr, &provider);
  ASSERT_TRUE(made);
  const ComponentTree &tree = *made->GetTreeView();
  // One acmeConformance in the list shows that the old node was reused and no second one was put
  // beside it.
  EXPECT_THAT(Children(*made, tree.FindItemByName("acme")), ElementsAre("acmeLevel", "acmeConformance"));
  EXPECT_THAT(Children(*made, tree.FindItemByName("acmeConformance")),
              ElementsAre("acmeGroups", "acmeCompliances"));
  EXPECT_THAT(Children(*made, tree.FindItemByName("acmeGroups")),
              ElementsAre("otherGroup", "currentObjectGroup"));
  // The plain node has been replaced by a real OBJECT-GROUP in the same place, while otherGroup,
  // which no generated statement claims, remains.
  EXPECT_EQ(Find(*made, "currentObjectGroup")->GetKind(), kKindObjectGroup);
  EXPECT_EQ(OidOf(*made, "currentObjectGroup"), "1.3.6.1.4.1.9999.7.1.3");
  EXPECT_EQ(Find(*made, "basicCompliance")->GetKind(), kKindModuleCompliance);
  EXPECT_EQ(OidOf(*made, "basicCompliance"), "1.3.6.1.4.1.9999.7.2.4");
}

// The statements of an earlier conversion may hang below another node than
// the one now made MODULE-IDENTITY (a module converted there and back with
// hyphens removed proposes mib2, not system). A generated statement then
// takes the place and arc of its former node wherever that is, so that no
// name is defined twice.
TEST(SmiConversion, GeneratedStatementsReplaceTheirFormerNodesBelowAnotherIdentity) {
  CheckDoc d(kSmiV1, "MY-MIB");
  d.Scalar("acmeLevel", 1);
  ItemId legacy = kNoItem, conformance = kNoItem, groups = kNoItem, compliances = kNoItem;
  // The old statements hang at 1.3.6.1.4.1.8888.7, outside acme. Looking just below the new
  // identity would miss them and define both names a second time.
  forgetest::Node<CComponentNode>(d.doc, d.enterprises, kKindOidNode, "legacy", 8888, &legacy);
  forgetest::Node<CComponentNode>(d.doc, legacy, kKindOidNode, "legacyConformance", 7, &conformance);
  forgetest::Node<CComponentNode>(d.doc, conformance, kKindOidNode, "legacyGroups", 1, &groups);
  forgetest::Node<CComponentNode>(d.doc, conformance, kKindOidNode, "legacyCompliances", 2, &compliances);
  forgetest::Node<CComponentNode>(d.doc, groups, kKindOidNode, "currentObjectGroup", 3);
  forgetest::Node<CComponentNode>(d.doc, compliances, kKindOidNode, "basicCompliance", 4);
  // With the option on, plain nodes defined here are turned into OBJECT-IDENTITYs; the former
  // statement nodes must be replaced by the generated statements in that case too.
  for (int convertObjectIdentifier : {0, 1}) {
    ScriptedProvider provider;
    provider.node = d.acme;
    provider.currentObjects = {"acmeLevel"};
    ForgeOptions options = Quiet();
    options.convertObjectIdentifier = convertObjectIdentifier;
    std::unique_ptr<CForgeDoc> made = Convert(d, options, nullptr, &provider);
    ASSERT_TRUE(made);
    const ComponentTree &tree = *made->GetTreeView();
    std::vector<std::string> statements;
    // The walk visits the whole tree and gathers each occurrence of the two names. Find would not
    // do here: it returns a single item and would hide a duplicate.
    for (ItemId at = tree.GetFirstChild(kNoItem); at != kNoItem; at = tree.GetNextTreeItemPreorder(at, false))
      if (const CComponentNode *c = tree.GetTreeItemComponent(at);
          c != nullptr && (c->GetName() == "currentObjectGroup" || c->GetName() == "basicCompliance"))
        statements.push_back(c->GetName());
    EXPECT_THAT(statements, UnorderedElementsAre("currentObjectGroup", "basicCompliance"))
        << convertObjectIdentifier;
    EXPECT_EQ(Find(*made, "currentObjectGroup")->GetKind(), kKindObjectGroup);
    EXPECT_EQ(OidOf(*made, "currentObjectGroup"), "1.3.6.1.4.1.8888.7.1.3");
    EXPECT_EQ(Find(*made, "basicCompliance")->GetKind(), kKindModuleCompliance);
    EXPECT_EQ(OidOf(*made, "basicCompliance"), "1.3.6.1.4.1.8888.7.2.4");
    // The nodes named after the new identity are made all the same.
    EXPECT_THAT(Children(*made, tree.FindItemByName("acmeConformance")),
                ElementsAre("acmeGroups", "acmeCompliances"));
  }
}

TEST(SmiConversion, ConformanceWizardEndings) {
  CheckDoc d(kSmiV1, "MY-MIB");
  ItemId myModule = kNoItem;
  forgetest::Node<CComponentNode>(d.doc, d.acme, kKindOidNode, "myModule", 5, &myModule);
  ScriptedProvider provider;
  provider.node = myModule;
  provider.cancel = true;
  // Leaving the wizard gives up the whole conversion: no document comes back, not one without
  // statements.
  EXPECT_FALSE(Convert(d, Quiet(), nullptr, &provider));
  provider.cancel = false;
  // Finishing with this choice still converts the module and uses the name typed in the wizard;
  // just the MODULE-IDENTITY and the statements are left out, so myModule stays a plain node.
  provider.doNotCreate = true;
  provider.moduleName = "ACME-SMIV2-MIB";
  std::unique_ptr<CForgeDoc> made = Convert(d, Quiet(), nullptr, &provider);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetTitle(), "ACME-SMIV2-MIB");
  EXPECT_EQ(d.doc.GetConvertedModuleName(), "ACME-SMIV2-MIB");
  EXPECT_EQ(Find(*made, "myModule")->GetKind(), kKindOidNode);
  EXPECT_EQ(Find(*made, "basicCompliance"), nullptr);
  // "Generate Conformance" 0 does not ask the provider.
  provider.preset.clear();
  ForgeOptions options = Quiet();
  options.generateConformance = 0;
  ASSERT_TRUE(Convert(d, options, nullptr, &provider));
  EXPECT_EQ(provider.preset, "");
}

TEST(SmiConversion, NetworkAddressIndexGetsAnIntegerColumnOnceOnly) {
  CheckDoc d(kSmiV1);
  ItemId table = kNoItem, row = kNoItem;
  d.Table("acmeAddrTable", 2, &table, &row, "acmeAddrEntry");
  // An SMIv1 index of type NetworkAddress puts a number for the address kind in front of the four
  // address bytes in the instance OID; IpAddress does not. An INTEGER index ahead of it keeps the
  // instance OIDs as agents send them.
  d.Object(row, kKindColumn, "acmeAddr", 1, forgetest::SyntaxOf(d.doc, "NetworkAddress"), kAccessReadWrite);
  d.Object(row, kKindColumn, "acmeAddrState", 2, forgetest::Ranged(d.doc, "INTEGER", {{1, 2}}),
           kAccessReadOnly);
  ComponentAs<CObjectTypeComponent>(d.Tree().GetTreeItemComponent(row))->InsertIndex("acmeAddr", -1);
  ScriptedProvider provider;
  provider.node = d.acme;
  provider.currentObjects = {"acmeAddr", "acmeAddrState"};
  std::unique_ptr<CForgeDoc> v2 = Convert(d, Quiet(), nullptr, &provider);
  ASSERT_TRUE(v2);
  const ComponentTree &tree = *v2->GetTreeView();
  ItemId newRow = tree.GetFirstChild(tree.FindItemByName("acmeAddrTable"));
  std::vector<std::string> columns = Children(*v2, newRow);
  ASSERT_EQ(columns.size(), 3u);
  // The generated column stands last in the row, and its name is read from there so that the test
  // does not depend on how it is formed.
  const auto *made = FindAs<CObjectTypeComponent>(*v2, columns[2].c_str());
  EXPECT_EQ(made->GetAccess(), kAccessNotAccessible);
  EXPECT_THAT(made->GetDescription(), HasSubstr("automatically generated"));
  const auto *newRowObject = ComponentAs<CObjectTypeComponent>(tree.GetTreeItemComponent(newRow));
  ASSERT_EQ(newRowObject->GetIndexCount(), 2);
  // Order in the INDEX decides the instance OID: the generated column must come first, as its
  // value stands before the address bytes.
  EXPECT_EQ(newRowObject->GetIndex(0), columns[2]);
  EXPECT_STREQ(newRowObject->GetIndex(1), "acmeAddr");
  // The index that was read-write is read-only; the group keeps both objects.
  EXPECT_EQ(FindAs<CObjectTypeComponent>(*v2, "acmeAddr")->GetAccess(), kAccessReadOnly);
  // The generated column is not-accessible, and such objects may not be members of an
  // OBJECT-GROUP, so the count stays at the two objects the provider named.
  EXPECT_EQ(FindAs<CObjectGroupComponent>(*v2, "currentObjectGroup")->GetObjectCount(), 2);

  // Back to SMIv1 nothing is generated.
  CSmiConverter back(*v2, Quiet(), nullptr, nullptr, nullptr);
  std::unique_ptr<CForgeDoc> v1 = back.OnSmiConversion();
  ASSERT_TRUE(v1);
  const ComponentTree &tree1 = *v1->GetTreeView();
  // Three columns are left from the first conversion. A fourth would mean that the address index
  // had been given another INTEGER column on the way back.
  EXPECT_EQ(Children(*v1, tree1.GetFirstChild(tree1.FindItemByName("acmeAddrTable"))).size(), 3u);
}

// With "Remove Hypens" the address index is renamed before the index
// objects are fixed: it still gets its INTEGER column in front.
TEST(SmiConversion, ARenamedNetworkAddressIndexStillGetsItsIntegerColumn) {
  CheckDoc d(kSmiV1);
  ItemId table = kNoItem, row = kNoItem;
  d.Table("acme-addr-table", 2, &table, &row, "acme-addr-entry");
  d.Object(row, kKindColumn, "acme-addr", 1, forgetest::SyntaxOf(d.doc, "NetworkAddress"), kAccessReadOnly);
  ComponentAs<CObjectTypeComponent>(d.Tree().GetTreeItemComponent(row))->InsertIndex("acme-addr", -1);
  ForgeOptions options = Quiet();
  options.removeHyphens = 1;
  std::unique_ptr<CForgeDoc> v2 = Convert(d, options);
  ASSERT_TRUE(v2);
  const ComponentTree &tree = *v2->GetTreeView();
  const ItemId newRow = tree.GetFirstChild(tree.FindItemByName("acmeAddrTable"));
  const auto *rowObject = ComponentAs<CObjectTypeComponent>(tree.GetTreeItemComponent(newRow));
  ASSERT_NE(rowObject, nullptr);
  ASSERT_EQ(rowObject->GetIndexCount(), 2);
  EXPECT_STREQ(rowObject->GetIndex(1), "acmeAddr");
  // The generated column is looked up through the name in the index list, which also shows that
  // the INDEX names a column that exists in the new module.
  const auto *made = FindAs<CObjectTypeComponent>(*v2, rowObject->GetIndex(0));
  ASSERT_NE(made, nullptr);
  EXPECT_THAT(made->GetDescription(), HasSubstr("automatically generated"));
}

TEST(SmiConversion, CheckFirstAndItsAnswer) {
  // Answer 1 stops the conversion and answer 0 goes on in spite of the findings. The question and
  // the report of both warnings appear either way.
  for (int answer : {1, 0}) {
    CheckDoc d(kSmiV2);
    d.Scalar("acmeLevel", 1);  // two warnings
    d.driver.SetAnswer(answer);
    ForgeOptions options = Quiet();
    options.performCheckBeforeConversion = 1;
    std::unique_ptr<CForgeDoc> made = Convert(d, options);
    EXPECT_EQ(made != nullptr, answer == 0);
    EXPECT_THAT(d.driver.Events(),
                Contains(std::string("256 ") + kConversionCaption + ": " + kConversionQuestion));
    EXPECT_EQ(d.driver.Report().size(), 2u);
  }
  // The same module without the check first: its warnings are there as before, but nothing is
  // reported or asked.
  CheckDoc d(kSmiV2);
  d.Scalar("acmeLevel", 1);
  ASSERT_TRUE(Convert(d, Quiet()));
  EXPECT_THAT(d.driver.Events(), IsEmpty());
}

TEST(SmiConversion, FailedPlacementDiscardsTheDocumentWithOneMessage) {
  CheckDoc d(kSmiV2);
  // A column straight below a node: the tree refuses it in any version.
  std::unique_ptr<CComponentNode> stray = forgetest::Made(kKindColumn, "acmeStray");
  stray->BuildOid(d.Tree().GetTreeItemComponent(d.acme), 3);
  forgetest::Insert<CObjectTypeComponent>(d.doc, d.acme, std::move(stray), nullptr);
  // The new document gets this object for its questions to the user, so the test can see that
  // throwing the document away asks nothing. It is declared before the document that refers to it.
  PolicyQuestions asked;
  CSmiConverter converter(d.doc, Quiet(), &d.driver, nullptr, nullptr);
  std::unique_ptr<CForgeDoc> made =
      converter.OnSmiConversion([&asked] { return std::make_unique<CForgeDoc>(&asked); });
  EXPECT_FALSE(made);
  EXPECT_THAT(asked.Asked(), IsEmpty());
  // The whole event list is this one box: it names the component and the parent that refused it,
  // and no dialog about completion follows.
  EXPECT_THAT(
      d.driver.Events(),
      ElementsAre("box SMI Conversion: The SMI conversion failed: \"acmeStray\" could not be placed under "
                  "\"acme\". The new document was closed."));
  // An empty module converts.
  CheckDoc empty(kSmiV1);
  // Taking out the root's first child removes everything below it too. With nothing to convert
  // there is also nothing to fail, so a document still has to come back.
  empty.Tree().ReleaseItem(empty.Tree().GetFirstChild(empty.Tree().GetRootItem()));
  EXPECT_TRUE(Convert(empty, Quiet()));
}

}  // namespace
}  // namespace forge
