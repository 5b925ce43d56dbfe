// The document: version and command enabling, type resolution, the repair
// of syntaxes after loading, the title, progress and the conversion
// services (access, status, hyphens, syntaxes, the type list, index objects).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ForgeDocument.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"

namespace forge {
namespace {

// Positions differ between versions: OCTET STRING is 3 in the SMIv2 list, while Counter is 4 in
// the SMIv1 list and Counter32 is 6 in the SMIv2 list. The syntax therefore has to be built from
// the document it will be used with, and after that document's version is set.
std::unique_ptr<CSyntax> SyntaxOf(const CForgeDoc &doc, int typeNumber, int kind = kSyntaxSimple) {
  auto syntax = std::make_unique<CSyntax>();
  syntax->SetBaseType(typeNumber, kind, doc.GetTypeList());
  return syntax;
}

// A syntax naming a type by position and name, as a loader leaves it.
std::unique_ptr<CSyntax> NamedSyntax(int position, const char *name) {
  auto syntax = std::make_unique<CSyntax>();
  syntax->Set(position, kSyntaxSimple, name);
  return syntax;
}

// Builds a component of the given kind, names it and hands it to the tree as the last child of the
// parent. The returned pointer is only borrowed, since the tree owns the component afterwards. The
// optional item receives the tree's id for it, which callers need as the parent of further
// components.
template <class T>
T *Add(CForgeDoc &doc, ItemId parent, int kind, const char *name, std::unique_ptr<CSyntax> syntax = nullptr,
       ItemId *item = nullptr) {
  std::unique_ptr<CComponentNode> made = CreateComponent(kind, kCreationDefined, kFormViewFromKind);
  made->SetName(name);
  // The typed pointer must be taken here, because made is empty once it has been moved into the
  // tree.
  T *typed = ComponentAs<T>(made.get());
  // The requires test lets the same template serve component types without a SetSyntax member; for
  // those the call is not compiled at all.
  if constexpr (requires { typed->SetSyntax(std::move(syntax)); })
    if (syntax) typed->SetSyntax(std::move(syntax));
  // EXPECT is used for the check below because gtest's fatal ASSERT macros only compile in
  // functions returning void. The reason text from the tree shows why an insertion was refused.
  InsertResult r =
      doc.GetTreeView()->InsertComponent(std::move(made), parent, kInsertLast, true, true, false);
  EXPECT_NE(r.item, kNoItem) << r.reason;
  if (item != nullptr) *item = r.item;
  return typed;
}

// A textual convention also enters the document's type list, after the built-in types. The SMIv2
// list has 12 of those at positions 0 to 11, so the first convention added gets position 12.
CTextualConventionComponent *AddTc(CForgeDoc &doc, const char *name, std::unique_ptr<CSyntax> syntax) {
  return Add<CTextualConventionComponent>(doc, doc.GetTreeView()->GetTcFolder(), kKindTextualConvention, name,
                                          std::move(syntax));
}
// Type assignments share the type list with the conventions. SMIv1 has 9 built-in types at
// positions 0 to 8, so the first assignment in an SMIv1 document gets position 9.
CTypeAssignmentComponent *AddTa(CForgeDoc &doc, const char *name, std::unique_ptr<CSyntax> syntax) {
  return Add<CTypeAssignmentComponent>(doc, doc.GetTreeView()->GetTaFolder(), kKindTypeAssignment, name,
                                       std::move(syntax));
}

TEST(ForgeDoc, VersionAndCommandEnabling) {
  CForgeDoc doc;
  EXPECT_EQ(doc.GetSmiVersion(), -1);
  EXPECT_EQ(doc.GetFileVersion(), 8);
  // Conversion needs a known source version, so it stays disabled while the version is still -1;
  // checking does not depend on it.
  EXPECT_FALSE(doc.IsCommandEnabled(kCommandSmiConversion));
  EXPECT_TRUE(doc.IsCommandEnabled(kCommandCheck));
  doc.SetSmiVersion(kSmiV1);
  EXPECT_EQ(doc.GetSmiVersion(), kSmiV1);
  EXPECT_TRUE(doc.IsCommandEnabled(kCommandSmiConversion));
  // The menu text depends on the version: the ellipsis appears for SMIv1 and is gone for SMIv2.
  // The ampersand marks the menu mnemonic and the tab separates the shortcut.
  EXPECT_EQ(doc.CommandText(kCommandSmiConversion), "S&MI Conversion...\tCtrl+K");
  doc.SetSmiVersion(kSmiV2);
  EXPECT_EQ(doc.CommandText(kCommandSmiConversion), "S&MI Conversion\tCtrl+K");

  // Unresolved types or unlinked items disable all five.
  auto broken = std::make_unique<CBrokenMibInfo>();
  broken->SetUnlinkedCount(2);
  // The document takes ownership here, so the later changes go through BrokenInfo() instead of the
  // moved-from local pointer.
  doc.SetBrokenInfo(std::move(broken));
  for (int command :
       {kCommandExport, kCommandExportPreview, kCommandExportHtml, kCommandCheck, kCommandSmiConversion})
    EXPECT_FALSE(doc.IsCommandEnabled(command)) << command;
  // Clearing the count first leaves the unresolved type assignment as the only possible cause of
  // the disabled command below.
  doc.BrokenInfo()->SetUnlinkedCount(0);
  doc.BrokenInfo()->AddTypeAssignment(std::make_unique<CTypeAssignmentPdu>("Missing", 1));
  EXPECT_FALSE(doc.IsCommandEnabled(kCommandExport));
}

TEST(ForgeDoc, TitleFollowsTheModuleNameUnlessMarked) {
  CForgeDoc doc;
  doc.SetTitle("file.xml");
  EXPECT_EQ(doc.GetTitle(), "COMPANY-UNTITLED-MIB");
  // A leading \x01 marks a title to be shown as given, without the mark itself. The literal is
  // split in two because a hex escape takes every hex digit that follows, so the C of Converted
  // would otherwise become part of the character code.
  doc.SetTitle(
      "\x01"
      "Converted");
  EXPECT_EQ(doc.GetTitle(), "Converted");
}

TEST(ForgeDoc, BaseTypeThroughTypeChains) {
  CForgeDoc doc;
  doc.SetSmiVersion(kSmiV2);
  AddTc(doc, "Octets", SyntaxOf(doc, kTypeOctetString));  // position 12, refers to 3
  AddTc(doc, "MoreOctets", NamedSyntax(12, "Octets"));    // position 13, refers to 12
  // This syntax belongs to no component; resolving it needs only its position and the document's
  // list. The chain runs 13, 12, 3 and ends at OCTET STRING.
  auto defined = NamedSyntax(13, "MoreOctets");
  EXPECT_EQ(doc.BaseTypeOf(defined.get()), kTypeOctetString);
  // The direct lookup does not follow the chain, so a syntax naming a defined type gives -1
  // although its base type can be found.
  EXPECT_EQ(doc.DirectBaseTypeOf(defined.get()), -1);
  auto counter = SyntaxOf(doc, kTypeCounter32);
  EXPECT_EQ(doc.DirectBaseTypeOf(counter.get()), kTypeCounter32);
  EXPECT_EQ(doc.BaseTypeOf(counter.get()), kTypeCounter32);
  EXPECT_EQ(doc.BaseTypeOf(nullptr), -1);
  // The list holds positions 0 to 13 at this point, so 14 lies just past its end. The entry added
  // below lands on 14 and refers to itself.
  EXPECT_EQ(doc.BaseTypeOfPosition(14), -1);
  EXPECT_EQ(doc.BaseTypeOfPosition(-1), -1);

  // A loop in the list ends with no base type instead of hanging.
  doc.GetTreeView()->AddTypeEntry("Loop", 14);
  EXPECT_EQ(doc.BaseTypeOfPosition(14), -1);
}

TEST(ForgeDoc, DefiningSyntaxIsSearchedFromTheTextualConventionsOn) {
  CForgeDoc doc;
  doc.SetSmiVersion(kSmiV2);
  CTextualConventionComponent *tc = AddTc(doc, "Thing", SyntaxOf(doc, kTypeOctetString));
  // The same name now exists in both folders. The convention has to win in both searches, so the
  // two lookups below expect its syntax and not the INTEGER one.
  AddTa(doc, "Thing", SyntaxOf(doc, kTypeInteger));
  AddTa(doc, "Other", SyntaxOf(doc, kTypeInteger));
  auto thing = NamedSyntax(12, "Thing");
  EXPECT_EQ(doc.FindDefiningSyntax(thing.get()), tc->GetSyntax());
  EXPECT_EQ(doc.FindDefiningSyntaxInTreeOrder(thing.get()), tc->GetSyntax());
  EXPECT_EQ(doc.FindDefiningSyntax(NamedSyntax(13, "thing").get()), nullptr);  // case counts
  EXPECT_EQ(doc.FindDefiningSyntax(SyntaxOf(doc, kTypeInteger).get()), nullptr);
  // A syntax without a name matches nothing, even though its position is a valid number.
  EXPECT_EQ(doc.FindDefiningSyntax(NamedSyntax(13, nullptr).get()), nullptr);

  // The index follows removals and renames through the tree.
  ComponentTree &tree = *doc.GetTreeView();
  tree.ReleaseItem(tree.FindItemByName("Thing"));  // the most recent: the type assignment
  EXPECT_EQ(doc.FindDefiningSyntax(thing.get()), tc->GetSyntax());
  // The rename has to go through the tree so that the name index changes with it: the old name
  // must stop matching and the new one must be found.
  tree.RenameItem(tree.FindItemByName("Thing"), "Renamed");
  EXPECT_EQ(doc.FindDefiningSyntax(thing.get()), nullptr);
  EXPECT_NE(doc.FindDefiningSyntax(NamedSyntax(12, "Renamed").get()), nullptr);

  // Without a textual-convention folder the search starts at the type assignments.
  CForgeDoc v1;
  v1.SetSmiVersion(kSmiV1);
  // SMIv1 has 9 built-in types, which puts this assignment at position 9, the one used in the
  // lookup.
  CTypeAssignmentComponent *ta = AddTa(v1, "Thing", SyntaxOf(v1, kTypeInteger));
  EXPECT_EQ(v1.FindDefiningSyntax(NamedSyntax(9, "Thing").get()), ta->GetSyntax());
}

TEST(ForgeDoc, RepairSyntaxesAsksOnceAndReportsWhatStaysBroken) {
  // Declared before the document that is given its address, so it is destroyed after it.
  PolicyQuestions questions;
  CForgeDoc doc(&questions);
  doc.SetSmiVersion(kSmiV2);
  ItemId root = doc.GetTreeView()->GetRootItem();
  AddTc(doc, "Known", SyntaxOf(doc, kTypeOctetString));
  // The three objects cover the possible outcomes: a names a convention, b a built-in type and c a
  // type that is nowhere in the list. All start at position -1.
  auto *a = Add<CObjectTypeComponent>(doc, root, kKindScalar, "a", NamedSyntax(-1, "Known"));
  auto *b = Add<CObjectTypeComponent>(doc, root, kKindScalar, "b", NamedSyntax(-1, "Counter32"));
  auto *c = Add<CObjectTypeComponent>(doc, root, kKindScalar, "c", NamedSyntax(-1, "Unknown"));

  questions.SetPolicy(AlwaysAnswer(kAnswerNo));
  doc.RepairSyntaxes();
  // Three syntaxes are unresolved, yet the user is asked a single time. Answering no leaves them
  // as they were, so the second run below finds the same three.
  ASSERT_EQ(questions.Asked().size(), 1u);
  EXPECT_EQ(questions.Asked()[0].caption, "Load warning");
  EXPECT_EQ(questions.Asked()[0].buttons, QuestionButtons::kYesNo);
  EXPECT_EQ(a->GetSyntax()->GetBaseType(), -1);

  // Forgetting the recorded questions makes the counts below start again from zero.
  questions.Forget();
  questions.SetPolicy(AlwaysAnswer(kAnswerYes));
  doc.RepairSyntaxes();
  // Names are looked up in the type list: Known is the first entry after the 12 built-in types, so
  // it gets 12, and Counter32 is found at 6.
  EXPECT_EQ(a->GetSyntax()->GetBaseType(), 12);
  EXPECT_EQ(b->GetSyntax()->GetBaseType(), 6);
  EXPECT_EQ(c->GetSyntax()->GetBaseType(), -1);
  // The first entry is the question itself, the second the report about c, which could not be
  // resolved.
  ASSERT_EQ(questions.Asked().size(), 2u);
  EXPECT_EQ(questions.Asked()[1].text, "All syntax inconsistencies could not be corrected.");
  EXPECT_EQ(questions.Asked()[1].caption, "Load warning");

  // Nothing to repair: nothing asked.
  questions.Forget();
  // Replacing the last unresolved syntax leaves nothing to repair, as a and b got their positions
  // in the previous run.
  c->SetSyntax(SyntaxOf(doc, kTypeInteger));
  doc.RepairSyntaxes();
  EXPECT_TRUE(questions.Asked().empty());
}

// Records what reaches the progress sink. Every position is stored but a null text is skipped, so
// positions counts the Update calls while texts holds only those that carried a text.
class RecordingProgress : public ForgeProgress {
 public:
  bool Show(int range) override {
    ranges.push_back(range);
    return true;
  }
  void Update(const char *text, int position) override {
    positions.push_back(position);
    if (text) texts.push_back(text);
  }
  void Close() override { ++closed; }
  std::vector<int> ranges, positions;
  std::vector<std::string> texts;
  int closed = 0;
};

TEST(ForgeDoc, ProgressGoesToItsSink) {
  CForgeDoc none;
  // Without a sink, showing and updating do nothing and report 0, so code that reports progress
  // also runs where there is no display.
  EXPECT_EQ(none.ShowProgress(10), 0);
  EXPECT_EQ(none.UpdateProgress("x", 1), 0);

  RecordingProgress sink;
  CForgeDoc doc(nullptr, &sink);
  // An update before ShowProgress is refused and must not reach the sink; neither "early" nor its
  // position 1 appears in the records below.
  EXPECT_EQ(doc.UpdateProgress("early", 1), 0);
  EXPECT_EQ(doc.ShowProgress(10), 1);
  doc.SetProgressPosition(4);
  EXPECT_EQ(doc.UpdateProgress("Checking", -1), 1);
  EXPECT_EQ(doc.UpdateProgress(nullptr, 7), 1);
  doc.CloseProgress();
  doc.CloseProgress();
  EXPECT_EQ(sink.ranges, std::vector<int>{10});
  // Three calls set a position or a text, but only two updates arrive: -1 is not passed on as a
  // position, and the 4 set beforehand is recorded instead. The extra parentheses keep the comma
  // inside the braces from splitting the macro's arguments.
  EXPECT_EQ(sink.positions, (std::vector<int>{4, 7}));
  EXPECT_EQ(sink.texts, std::vector<std::string>{"Checking"});
  // The second CloseProgress finds nothing open, so the sink is closed once.
  EXPECT_EQ(sink.closed, 1);
}

TEST(ForgeDocConversion, AccessStatusAndHyphens) {
  struct Case {
    int value, version, expected;
  };
  // The version in each row is the target. Values the target does not know are mapped to the
  // nearest one it has, and values it knows pass through: read-create becomes read-write for SMIv1
  // but stays for SMIv2.
  const Case access[] = {
      {kAccessReadCreate, kSmiV1, kAccessReadWrite}, {kAccessForNotify, kSmiV1, kAccessReadOnly},
      {kAccessWriteOnly, kSmiV2, kAccessReadWrite},  {kAccessReadCreate, kSmiV2, kAccessReadCreate},
      {kAccessWriteOnly, kSmiV1, kAccessWriteOnly},  {kAccessNotAccessible, kSmiV1, 0}};
  for (const Case &c : access) EXPECT_EQ(CForgeDoc::ConvertAccess(c.value, c.version), c.expected) << c.value;
  const Case status[] = {{kStatusCurrent, kSmiV1, kStatusMandatory},
                         {kStatusMandatory, kSmiV2, kStatusCurrent},
                         {kStatusOptional, kSmiV1, kStatusOptional},
                         {kStatusOptional, kSmiV2, kStatusOptional},
                         {kStatusDeprecated, kSmiV1, kStatusDeprecated}};
  for (const Case &c : status) EXPECT_EQ(CForgeDoc::ConvertStatus(c.value, c.version), c.expected) << c.value;

  struct Hyphens {
    const char *text, *result;
    int found;
  };
  // The returned flag is 1 when a hyphen had a character after it, however many there were, and
  // that character is put in upper case if it is a letter. A trailing hyphen is dropped from the
  // result too, but gives 0.
  const Hyphens hyphens[] = {{"if-in-octets", "ifInOctets", 1},
                             {"up-", "up", 0},
                             {"plain", "plain", 0},
                             {"a-1", "a1", 1},
                             {"", "", 0}};
  for (const Hyphens &h : hyphens) {
    std::string result;
    EXPECT_EQ(CForgeDoc::RemoveHyphens(h.text, &result), h.found) << h.text;
    EXPECT_EQ(result, h.result);
  }
}

TEST(ForgeDocConversion, NormalizeToVersionTouchesObjectTypesOnly) {
  CForgeDoc doc;
  doc.SetSmiVersion(kSmiV1);
  auto object = CreateComponent(kKindColumn, kCreationImported, kFormViewFromKind);
  auto *column = ComponentAs<CObjectTypeComponent>(object.get());
  column->SetAccess(kAccessReadCreate);
  column->SetStatus(kStatusCurrent);
  // The document's own version is the target, so an SMIv1 document turns read-create into
  // read-write and current into mandatory. The component does not have to be in the document's
  // tree.
  EXPECT_EQ(doc.NormalizeToVersion(column), 1);
  EXPECT_EQ(column->GetAccess(), kAccessReadWrite);
  EXPECT_EQ(column->GetStatus(), kStatusMandatory);
  EXPECT_EQ(doc.NormalizeToVersion(nullptr), 0);
}

// Gives each test a fresh SMIv1 and a fresh SMIv2 document. Types and options added in one test
// therefore never shift the positions expected in another.
class ConversionTest : public testing::Test {
 protected:
  ConversionTest() {
    v1.SetSmiVersion(kSmiV1);
    v2.SetSmiVersion(kSmiV2);
  }
  // The syntax of the given type and shape converted from `from` into `to`.
  std::unique_ptr<CSyntax> Convert(CForgeDoc &from, CForgeDoc &to, std::unique_ptr<CSyntax> syntax,
                                   CComponentNode *owner = nullptr) {
    // The direction follows from the target's version alone. ConvertSyntax changes the syntax in
    // place and returns 1 even when the type ends up unresolved, so tests must check the position
    // themselves.
    int direction = to.GetSmiVersion() == kSmiV1 ? kToSmiV1 : kToSmiV2;
    EXPECT_EQ(to.ConvertSyntax(owner, syntax.get(), direction, from, to), 1);
    return syntax;
  }
  std::string NameAt(const CForgeDoc &doc, int position) {
    // The negative case must be caught before the cast, since -1 as size_t would become a huge
    // index.
    return position < 0 ? "<unresolved>" : doc.GetTypeList()[static_cast<size_t>(position)].name;
  }
  CForgeDoc v1, v2;
};

TEST_F(ConversionTest, SyntaxTableToSmiV2) {
  struct Case {
    int type;
    bool range;
    const char *expected;
    int kind;
  } cases[] = {{kTypeInteger, false, "Integer32", kSyntaxSimple},
               {kTypeInteger, true, "INTEGER", kSyntaxRange},
               {kTypeOctetString, true, "OCTET STRING", kSyntaxRange},
               {kTypeGauge, true, "Gauge32", kSyntaxRange},
               {kTypeCounter, false, "Counter32", kSyntaxSimple},
               {kTypeNetworkAddress, false, "IpAddress", kSyntaxSimple},
               {kTypeTimeTicks, false, "TimeTicks", kSyntaxSimple}};
  // A plain INTEGER becomes Integer32, but one with a range stays INTEGER and keeps the range.
  // Both the position and the stored name are checked, because the two have to agree after a
  // conversion.
  for (const Case &c : cases) {
    auto syntax = SyntaxOf(v1, c.type, c.range ? kSyntaxRange : kSyntaxSimple);
    if (c.range) syntax->AddRange(0, 10);
    auto converted = Convert(v1, v2, std::move(syntax));
    EXPECT_EQ(NameAt(v2, converted->GetBaseType()), c.expected) << c.type;
    EXPECT_EQ(converted->TypeName(), c.expected);
    EXPECT_EQ(converted->GetKind(), c.kind) << c.type;
  }
}

TEST_F(ConversionTest, SyntaxTableToSmiV1) {
  struct Case {
    int type;
    const char *expected;
  } cases[] = {{kTypeInteger32, "INTEGER"}, {kTypeInteger, "INTEGER"},
               {kTypeUnsigned32, "Gauge"},  {kTypeGauge32, "Gauge"},
               {kTypeCounter32, "Counter"}, {kTypeIpAddress, "IpAddress"},
               {kTypeOpaque, "Opaque"},     {kTypeObjectIdentifier, "OBJECT IDENTIFIER"}};
  for (const Case &c : cases) {
    auto converted = Convert(v2, v1, SyntaxOf(v2, c.type));
    EXPECT_EQ(NameAt(v1, converted->GetBaseType()), c.expected) << c.type;
  }
  // A gauge keeps its range (allowed in both versions); a counter has none.
  for (const auto &[type, kind] :
       {std::pair{kTypeUnsigned32, kSyntaxRange}, std::pair{kTypeGauge32, kSyntaxRange},
        std::pair{kTypeCounter32, kSyntaxSimple}}) {
    // A range is put on all three types, including the counter, to show that the conversion
    // removes it there and the kind falls back to simple.
    auto ranged = SyntaxOf(v2, type, kSyntaxRange);
    ranged->AddRange(0, 100);
    auto converted = Convert(v2, v1, std::move(ranged));
    EXPECT_EQ(converted->GetKind(), kind) << type;
  }
}

TEST_F(ConversionTest, Counter64FollowsBothSettings) {
  ForgeOptions options;
  // Replacement syntax (the default): OCTET STRING (SIZE (8)).
  v1.SetOptions(options);
  auto replaced = Convert(v2, v1, SyntaxOf(v2, kTypeCounter64));
  EXPECT_EQ(NameAt(v1, replaced->GetBaseType()), "OCTET STRING");
  // ASSERT stops the test here if the range is missing, before GetRange(0) is dereferenced.
  ASSERT_EQ(replaced->RangeCount(), 1);
  EXPECT_EQ(replaced->GetRange(0)->GetLower(), 8);

  // A type assignment named by the preference.
  options.counterToTypeAssignment = 1;
  options.counterTypeAssignment = "Counter64Type";
  v1.SetOptions(options);
  // The assignment must exist in the target before the conversion, because its name is looked up
  // in the target's list.
  AddTa(v1, "Counter64Type", SyntaxOf(v1, kTypeOctetString));
  auto named = Convert(v2, v1, SyntaxOf(v2, kTypeCounter64));
  EXPECT_EQ(NameAt(v1, named->GetBaseType()), "Counter64Type");
  EXPECT_EQ(named->TypeName(), "Counter64Type");

  // A type assignment the target does not hold stays unresolved.
  options.counterTypeAssignment = "NotThere";
  v1.SetOptions(options);
  EXPECT_EQ(Convert(v2, v1, SyntaxOf(v2, kTypeCounter64))->GetBaseType(), -1);

  // Conversion of Counter64 switched off: the syntax keeps its type, which
  // the SMIv1 list lacks, so it stays unresolved instead of naming the
  // SMIv1 type at Counter64's position.
  options.convertCounter64 = 0;
  v1.SetOptions(options);
  // Position 7 is Counter64 in the SMIv2 list but NetworkAddress in the SMIv1 list. Carrying the
  // number over would silently change the type, so the position becomes -1 and only the name
  // survives.
  auto kept = Convert(v2, v1, SyntaxOf(v2, kTypeCounter64));
  EXPECT_EQ(kept->GetBaseType(), -1);
  EXPECT_EQ(kept->TypeName(), "Counter64");
}

TEST_F(ConversionTest, BitsLoseTheirLabelsAndTheDefault) {
  auto object = CreateComponent(kKindScalar, kCreationDefined, kFormViewFromKind);
  auto *scalar = ComponentAs<CObjectTypeComponent>(object.get());
  // The default names a bit label. Once the labels are gone it would refer to nothing, so the
  // conversion has to clear it on the owner passed along with the syntax.
  scalar->SetDefVal("{ up }", kDefValName, 0);
  auto bits = SyntaxOf(v2, kTypeBits, kSyntaxEnum);
  bits->AddEnum("up", 0);
  bits->AddEnum("down", 1);
  auto converted = Convert(v2, v1, std::move(bits), scalar);
  EXPECT_EQ(NameAt(v1, converted->GetBaseType()), "OCTET STRING");
  EXPECT_EQ(converted->EnumCount(), 0);
  EXPECT_EQ(converted->GetKind(), kSyntaxSimple);
  EXPECT_EQ(scalar->GetDefVal(), nullptr);

  // The empty set as default goes as well: no empty DEFVAL is left.
  scalar->SetDefVal("", kDefValName, 1);
  auto empty = SyntaxOf(v2, kTypeBits, kSyntaxEnum);
  empty->AddEnum("up", 0);
  (void)Convert(v2, v1, std::move(empty), scalar);
  EXPECT_EQ(scalar->GetDefVal(), nullptr);
  EXPECT_EQ(scalar->GetDefValEmpty(), 0);

  // Plain BITS keep their kind.
  auto plain = Convert(v2, v1, SyntaxOf(v2, kTypeBits, kSyntaxRange));
  // Only the label kind is reduced to simple; without labels the kind is carried over.
  EXPECT_EQ(plain->GetKind(), kSyntaxRange);

  // An object typed by a convention that comes down to BITS: the convention
  // becomes an OCTET STRING, and the default of named bits goes too.
  v2.GetTreeView()->AddTypeEntry("Flags", 11);  // BITS
  // Looking the position up by name avoids a fixed number. MoreFlags refers to Flags, which refers
  // to BITS, so the conversion has to follow two steps to see that the default must go.
  v2.GetTreeView()->AddTypeEntry("MoreFlags", FindTypeIndex(v2.GetTypeList(), "Flags"));
  v2.GetTreeView()->AddTypeEntry("Count", 6);  // Counter32
  const std::pair<const char *, bool> typed[] = {{"Flags", true}, {"MoreFlags", true}, {"Count", false}};
  for (const auto &[type, cleared] : typed) {
    // The default is set again on each turn because the conversions of Flags and MoreFlags clear
    // it. Count comes down to Counter32, so there it must remain.
    scalar->SetDefVal("{ up }", kDefValName, 0);
    (void)Convert(v2, v1, NamedSyntax(FindTypeIndex(v2.GetTypeList(), type), type), scalar);
    EXPECT_EQ(scalar->GetDefVal() == nullptr, cleared) << type;
  }
}

TEST_F(ConversionTest, HyphensInLabelsAndDefinedTypes) {
  ForgeOptions options;
  options.removeHyphens = 1;
  // The option is set on the target document, which is the one whose ConvertSyntax is called.
  v2.SetOptions(options);
  auto labels = SyntaxOf(v1, kTypeInteger, kSyntaxEnum);
  labels->AddEnum("link-up", 1);
  labels->AddEnum("down-", 2);
  auto converted = Convert(v1, v2, std::move(labels));
  EXPECT_EQ(converted->GetEnum(0)->GetLabel(), "linkUp");
  EXPECT_EQ(converted->GetEnum(1)->GetLabel(), "down-");  // no hyphen followed by a letter: kept
  EXPECT_EQ(NameAt(v2, converted->GetBaseType()), "INTEGER");

  // A defined type takes its position in the target list, or none.
  AddTa(v1, "Carried", SyntaxOf(v1, kTypeInteger));
  AddTa(v1, "NotCarried", SyntaxOf(v1, kTypeInteger));
  // Other takes position 12 in the target and pushes Carried to 13. Types are matched by name:
  // carrying the offset over, from the first defined type at 9 to the first at 12, would end at
  // Other.
  AddTa(v2, "Other", SyntaxOf(v2, kTypeInteger));
  AddTa(v2, "Carried", SyntaxOf(v2, kTypeInteger));
  EXPECT_EQ(NameAt(v2, Convert(v1, v2, NamedSyntax(9, "Carried"))->GetBaseType()), "Carried");
  EXPECT_EQ(Convert(v1, v2, NamedSyntax(10, "NotCarried"))->GetBaseType(), -1);
  // Unresolved syntaxes are left alone.
  EXPECT_EQ(Convert(v1, v2, NamedSyntax(-1, "Whatever"))->TypeName(), "Whatever");
}

TEST_F(ConversionTest, CopyTypeListPlacesEntriesOverSeveralPasses) {
  // "Late" refers to "Early", which the list holds after it; "Wide" rests on Counter64.
  v2.GetTreeView()->AddTypeEntry("Late", 13);
  v2.GetTreeView()->AddTypeEntry("Early", 6);   // Counter32
  v2.GetTreeView()->AddTypeEntry("Wide", 7);    // Counter64
  v2.GetTreeView()->AddTypeEntry("Flags", 11);  // BITS
  v1.GetTreeView()->AddTypeEntry("Flags", 1);   // already there: kept as it is
  // Late cannot be placed at first because Early is not yet in the target. Early goes in at
  // position 10, and a further pass places Late at 11 with its reference changed from 13 to 10.
  // Wide is left out, since SMIv1 has nothing for Counter64.
  CForgeDoc::CopyTypeList(v2, v1);
  const TypeList &list = v1.GetTypeList();
  // 9 built-in types plus Flags, Early and Late.
  ASSERT_EQ(list.size(), 12u);
  EXPECT_EQ(list[9].name, "Flags");
  EXPECT_EQ(list[10].name, "Early");
  EXPECT_EQ(list[10].number, 4);  // Counter
  EXPECT_EQ(list[11].name, "Late");
  EXPECT_EQ(list[11].number, 10);
  // The chain in the target runs from 11 to 10 to 4, which is Counter.
  EXPECT_EQ(v1.BaseTypeOfPosition(11), kTypeCounter);

  // From SMIv1: NetworkAddress becomes IpAddress.
  CForgeDoc from, to;
  from.SetSmiVersion(kSmiV1);
  to.SetSmiVersion(kSmiV2);
  from.GetTreeView()->AddTypeEntry("Address", 7);
  CForgeDoc::CopyTypeList(from, to);
  ASSERT_EQ(to.GetTypeList().size(), 13u);
  EXPECT_EQ(to.BaseTypeOfPosition(12), kTypeIpAddress);
}

// A table with a row indexed by a NetworkAddress column, in a document of
// the given version whose address column has the given type.
ItemId BuildAddressTable(CForgeDoc &doc, int addressType) {
  ComponentTree &tree = *doc.GetTreeView();
  ItemId table = kNoItem, row = kNoItem;
  auto *node = Add<CComponentNode>(doc, tree.GetRootItem(), kKindOidNode, "acme");
  node->SetOidString("1.3.6.1.4.1.9999");
  ItemId acme = tree.FindItemByName("acme");
  Add<CObjectTypeComponent>(doc, acme, kKindTable, "hostTable", nullptr, &table);
  auto *entry = Add<CObjectTypeComponent>(doc, table, kKindRow, "hostEntry", nullptr, &row);
  // The index is stored by name, so it can be inserted before the column exists. Position -1
  // appends it.
  entry->InsertIndex("hostAddress", -1);
  ItemId column = kNoItem;
  auto *address =
      Add<CObjectTypeComponent>(doc, row, kKindColumn, "hostAddress", SyntaxOf(doc, addressType), &column);
  address->SetAccess(kAccessReadWrite);
  address->SetStatus(kStatusCurrent);
  // Renumbering from the table down gives the OIDs below acme: the table .1, the row .1.1 and the
  // column .1.1.1. The generated column's OID depends on these.
  tree.RenumberItem(table, false, true, -1);
  return acme;
}

TEST_F(ConversionTest, NetworkAddressIndexGetsOneGeneratedColumnOnTheWayToSmiV2) {
  BuildAddressTable(v1, kTypeNetworkAddress);
  // The item returned for v2 is kept because the conversion works on the target tree. There the
  // column is already an IpAddress, so only the source v1 still shows that the index was a
  // NetworkAddress.
  ItemId acme = BuildAddressTable(v2, kTypeIpAddress);
  // A second, not-accessible index leaves the conformance lists.
  {
    ComponentTree &t = *v2.GetTreeView();
    ItemId rowItem = t.FindItemByName("hostEntry");
    ComponentAs<CObjectTypeComponent>(t.GetTreeItemComponent(rowItem))->InsertIndex("hostKind", -1);
    Add<CObjectTypeComponent>(v2, rowItem, kKindColumn, "hostKind", SyntaxOf(v2, kTypeInteger32))
        ->SetAccess(kAccessNotAccessible);
    t.RenumberItem(t.FindItemByName("hostKind"), false, true, -1);
  }
  ConformanceObjectLists conformance;
  conformance.lists[0].Add("hostAddress");
  conformance.lists[1].Add("hostKind");
  conformance.lists[2].Add("hostKind");
  // The call goes to the source document and gets the target as an argument, while the item
  // belongs to the target's tree.
  ASSERT_EQ(v1.FixIndexObjects(acme, v2, kToSmiV2, kAccessReadOnly, false, &conformance), 1);

  ComponentTree &tree = *v2.GetTreeView();
  auto *row = ComponentAs<CObjectTypeComponent>(tree.GetTreeItemComponent(tree.FindItemByName("hostEntry")));
  // The three indexes are the generated column, hostAddress and hostKind. The generated one must
  // come directly before the address it belongs to.
  ASSERT_EQ(row->GetIndexCount(), 3);
  std::string generated = row->GetIndex(0);
  // Searching backwards from position 0 can only match at the start, so this checks that the
  // generated name begins with the address column's name.
  EXPECT_EQ(generated.rfind("hostAddress", 0), 0u);
  EXPECT_EQ(std::string(row->GetIndex(1)), "hostAddress");
  ItemId generatedItem = tree.FindItemByName(generated.c_str());
  auto *column = ComponentAs<CObjectTypeComponent>(tree.GetTreeItemComponent(generatedItem));
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(tree.GetNextSibling(generatedItem), kNoItem);  // the row's last child
  EXPECT_EQ(column->GetAccess(), kAccessNotAccessible);
  EXPECT_EQ(column->GetStatus(), kStatusCurrent);
  EXPECT_EQ(v2.BaseTypeOf(column->GetSyntax()), kTypeInteger);
  ASSERT_EQ(column->GetSyntax()->RangeCount(), 1);
  EXPECT_EQ(column->GetSyntax()->GetRange(0)->GetUpper(), 1);
  // hostAddress is column 1 and hostKind column 2, so the generated column gets the next free
  // number, 3, below table 1 and row 1.
  EXPECT_STREQ(column->GetOidString(), "1.3.6.1.4.1.9999.1.1.3");
  auto *address =
      ComponentAs<CObjectTypeComponent>(tree.GetTreeItemComponent(tree.FindItemByName("hostAddress")));
  EXPECT_EQ(address->GetAccess(), kAccessReadOnly);  // read-write index becomes read-only
  EXPECT_EQ(conformance.lists[0].Count(), 1);        // still accessible: stays in the lists
  EXPECT_EQ(conformance.lists[1].Count(), 0);
  EXPECT_EQ(conformance.lists[2].Count(), 0);

  // And back to SMIv1: no column is added, a not-accessible index takes the given access.
  CForgeDoc back;
  back.SetSmiVersion(kSmiV1);
  ItemId backAcme = BuildAddressTable(back, kTypeIpAddress);
  ComponentTree &backTree = *back.GetTreeView();
  ComponentAs<CObjectTypeComponent>(backTree.GetTreeItemComponent(backTree.FindItemByName("hostAddress")))
      ->SetAccess(kAccessNotAccessible);
  // v2 is now the source and back the target. The access argument replaces not-accessible on the
  // index, and passing no conformance lists is allowed.
  ASSERT_EQ(v2.FixIndexObjects(backAcme, back, kToSmiV1, kAccessReadWrite, false, nullptr), 1);
  auto *backRow =
      ComponentAs<CObjectTypeComponent>(backTree.GetTreeItemComponent(backTree.FindItemByName("hostEntry")));
  EXPECT_EQ(backRow->GetIndexCount(), 1);
  EXPECT_EQ(
      ComponentAs<CObjectTypeComponent>(backTree.GetTreeItemComponent(backTree.FindItemByName("hostAddress")))
          ->GetAccess(),
      kAccessReadWrite);
  // An item that the target tree does not hold gives 0.
  EXPECT_EQ(v2.FixIndexObjects(999, back, kToSmiV1, kAccessReadWrite, false, nullptr), 0);
}

}  // namespace
}  // namespace forge
