// The three repairs of the SMI consistency wizard on documents opened from
// compiled fixtures whose broken types the compiler reported: afterwards
// nothing is broken, Export is enabled again and smilint finds nothing in
// the exported source.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "forge_files_test_util.h"
#include "forgefiles/ModuleImport.h"
#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ComponentTree.h"
#include "forgemodel/ForgeDocument.h"
#include "forgemodel/ForgeOptions.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"
#include "forgetree/TreeEditor.h"
#include "forgewizards/ConsistencyRepairs.h"
#include "forgewriter/SmiWriter.h"
#include "mibhelpers/VaultHlp.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace forge {
namespace {

namespace fs = std::filesystem;

// TruthValue lacks its import and DisplayString is mistyped; the compiler
// filed both as unresolved type assignments of the module.
const char *kFixModule =
    "FIX-TEST-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS MODULE-IDENTITY, OBJECT-TYPE, enterprises FROM SNMPv2-SMI\n"
    "        DisplayString FROM SNMPv2-TC;\n"
    "fixTest MODULE-IDENTITY\n"
    "    LAST-UPDATED \"202401020304Z\"\n"
    "    ORGANIZATION \"Org\"\n"
    "    CONTACT-INFO \"Contact\"\n"
    "    DESCRIPTION \"A module to repair.\"\n"
    "    REVISION \"202401020304Z\"\n"
    "    DESCRIPTION \"First.\"\n"
    "    ::= { enterprises 99980 }\n"
    "TruthValue ::= INTEGER { true(1), false(2) }\n"
    "DisplayStrng ::= OCTET STRING (SIZE (0..255))\n"
    "fixObjects OBJECT IDENTIFIER ::= { fixTest 1 }\n"
    "fixFlag OBJECT-TYPE SYNTAX TruthValue MAX-ACCESS read-write STATUS current\n"
    "    DESCRIPTION \"A flag.\" ::= { fixObjects 1 }\n"
    "fixName OBJECT-TYPE SYNTAX DisplayStrng MAX-ACCESS read-only STATUS current\n"
    "    DESCRIPTION \"A name.\" ::= { fixObjects 2 }\n"
    "fixLabel OBJECT-TYPE SYNTAX DisplayString MAX-ACCESS read-only STATUS current\n"
    "    DESCRIPTION \"A label.\" ::= { fixObjects 3 }\n"
    "END\n";

// SMIv1: a type assignment whose definition the compiler could not resolve.
const char *kFixV1Module =
    "FIX-V1-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS enterprises FROM RFC1155-SMI\n"
    "        OBJECT-TYPE FROM RFC-1212\n"
    "        TRAP-TYPE FROM RFC-1215;\n"
    "FixCounter ::= INTEGER (0..100)\n"
    "fixV1 OBJECT IDENTIFIER ::= { enterprises 99981 }\n"
    "fixV1Value OBJECT-TYPE SYNTAX FixCounter ACCESS read-only STATUS mandatory\n"
    "    DESCRIPTION \"A value.\" ::= { fixV1 1 }\n"
    "fixV1Trap TRAP-TYPE ENTERPRISE fixV1 VARIABLES { fixV1Value } DESCRIPTION \"A trap.\" ::= 1\n"
    "END\n";

class ConsistencyRepairsTest : public testing::Test {
 protected:
  // Compiling is done once for the whole suite. The standard modules are copied beside the two
  // fixtures because the fixtures import from them, and the compiler's output is kept so that Open
  // can show it when a module is not found.
  static void SetUpTestSuite() {
    env_ = new kxtest::TempEnvironment;
    fs::path src = env_->Path("src");
    forgetest::CopyCorpusModules(src, {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib", "RFC1155-SMI.mib",
                                       "RFC-1212.mib", "RFC-1215.mib"});
    forgetest::WriteFile(src / "FIX-TEST-MIB.mib", kFixModule);
    forgetest::WriteFile(src / "FIX-V1-MIB.mib", kFixV1Module);
    output_ = kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, env_->Path("db"));
  }
  static void TearDownTestSuite() {
    // The modules are unloaded before the environment goes, because they were loaded from the
    // database compiled into its folder.
    CVaultHlp::Instance().UnloadAll();
    VltUnloadAllModules();
    delete env_;
  }

  // A document opened from the compiled module with the compiler's record
  // of its broken types.
  void Open(const char *module, std::initializer_list<const char *> brokenNames, int version) {
    // Every registered module is loaded, as the wizard's search page does.
    LoadRegisteredModules();
    // A failed ASSERT returns from the function it stands in, which is why Open returns void and
    // hands nothing back.
    ASSERT_NE(CVaultHlp::Instance().FindModule(module, nullptr, false), nullptr) << output_;
    auto broken = std::make_unique<CBrokenMibInfo>();
    // The 7 is the thread id of the record. FailedImportPutsTheBrokenItemBack reads it again to
    // show that the record kept its data.
    for (const char *name : brokenNames) broken->AddTypeAssignment(std::make_unique<CTypeAssignmentPdu>(name, 7));
    doc_.SetBrokenInfo(std::move(broken));
    // One fixed answer serves for each question the importer asks: yes for an SMIv2 document, no
    // for SMIv1. The version check below confirms that the answer led to the document the test
    // wanted.
    PolicyQuestions questions(AlwaysAnswer(version == kSmiV2 ? kAnswerYes : kAnswerNo));
    ModuleImporter importer(doc_);
    ASSERT_EQ(importer.ImportModule(module), 1);
    ASSERT_TRUE(importer.Failures().empty()) << importer.Failures().front();
    ASSERT_EQ(doc_.GetSmiVersion(), version);
    // Each recorded name must have become one broken item in the tree, otherwise the repairs would
    // have nothing to work on.
    ASSERT_EQ(BrokenTypeItems(*doc_.GetTreeView()).size(), brokenNames.size());
  }

  // The exported source and smilint's messages at level 2.
  std::string ExportAndLint(const std::string &module, std::string *source) {
    SmiWriter writer(doc_, ForgeOptions(), false);
    writer.SetOutputName(module + ".mib");
    // EXPECT is used here because an ASSERT cannot stand in a function that returns a value. The
    // source goes out through the pointer, so a test can search it or print it beside the
    // messages.
    EXPECT_EQ(writer.GenerateSource(source), 1);
    fs::path folder = env_->Path("export-" + module);
    fs::create_directories(folder);
    forgetest::WriteFile(folder / (module + ".mib"), *source);
    std::string smiPath = env_->Path("src").string();
    // SMIPATH points at the fixture sources so that smilint can resolve the imports. Its error
    // stream is joined to the normal output, so an empty result means that it printed nothing on
    // either.
    return kxtest::RunProgram({"/bin/sh", "-c", "smilint -l 2 '" + (folder / (module + ".mib")).string() + "' 2>&1"},
                              {"SMIPATH=" + smiPath})
        .text;
  }

  std::string SyntaxOf(const char *name) {
    const ComponentTree &tree = *doc_.GetTreeView();
    auto *object = ComponentAs<CObjectTypeComponent>(tree.GetTreeItemComponent(tree.FindItemByName(name)));
    // A missing item, a component of another kind and an object without a syntax all give an empty
    // name, so a comparison in a test fails instead of following a null pointer.
    return object != nullptr && object->GetSyntax() != nullptr ? object->GetSyntax()->TypeName() : "";
  }

  static kxtest::TempEnvironment *env_;
  static std::string output_;
  // Each test gets a new fixture object and so a new document, while the compiled modules above
  // are shared by the suite.
  CForgeDoc doc_;
};
kxtest::TempEnvironment *ConsistencyRepairsTest::env_ = nullptr;
std::string ConsistencyRepairsTest::output_;

TEST_F(ConsistencyRepairsTest, TypingMismatchThenImportFromTheDefiningModule) {
  // Both kinds of damage are present at once, and each repair must clear its own name and leave
  // the other for the next step.
  Open("FIX-TEST-MIB", {"TruthValue", "DisplayStrng"}, kSmiV2);
  TreeEditor editor(doc_);
  EXPECT_FALSE(doc_.IsCommandEnabled(kCommandExport));

  // The valid types hold no broken name; the mistyped one is close to
  // DisplayString.
  std::vector<TypeChoice> choices = TypeChoices(editor);
  for (const TypeChoice &c : choices) EXPECT_TRUE(c.name != "TruthValue" && c.name != "DisplayStrng") << c.name;
  // DisplayStrng lacks just the "i" of DisplayString. The result is an index into choices, while
  // the repair wants the position stored in that choice.
  int chosen = PreselectTypeChoice(choices, "DisplayStrng");
  ASSERT_EQ(choices[static_cast<size_t>(chosen)].name, "DisplayString");
  ASSERT_TRUE(RepairTypingMismatch(editor, "DisplayStrng", choices[static_cast<size_t>(chosen)].position));
  // The object that used the mistyped name now refers to the chosen type, and the mistyped name is
  // gone both from the base types and from the broken record.
  EXPECT_EQ(SyntaxOf("fixName"), "DisplayString");
  EXPECT_EQ(doc_.GetTreeView()->FindBaseTypeIndex("DisplayStrng"), -1);
  EXPECT_FALSE(doc_.GetBrokenInfo()->IsBrokenType("DisplayStrng"));

  // TruthValue is found in SNMPv2-TC, never in the module itself, and
  // only where the node belongs to the module the entry names.
  std::vector<FoundDefinition> found = SearchDefinitions("FIX-TEST-MIB", "TruthValue", true);
  // The last argument decides whether textual conventions count. SNMPv2-TC defines TruthValue as
  // one, so the search finds it with true and finds nothing with false.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].module, "SNMPv2-TC");
  EXPECT_TRUE(SearchDefinitions("FIX-TEST-MIB", "TruthValue", false).empty()) << "SMIv1 asks type assignments only";
  // Seen from SNMPv2-TC the fixture's own type assignment is the one found.
  std::vector<FoundDefinition> fromTc = SearchDefinitions("SNMPv2-TC", "TruthValue", true);
  ASSERT_EQ(fromTc.size(), 1u);
  EXPECT_EQ(fromTc[0].module, "FIX-TEST-MIB");
  // The imported definition takes the place of the broken item under the same name, so fixFlag
  // needs no change to its syntax.
  ASSERT_TRUE(RepairImportDefinition(editor, "TruthValue", found[0]));
  const ComponentTree &tree = *doc_.GetTreeView();
  ItemId imported = tree.FindItemByName("TruthValue");
  ASSERT_NE(imported, kNoItem);
  EXPECT_EQ(tree.GetParent(imported), tree.GetTcFolder());
  EXPECT_EQ(tree.GetTreeItemComponent(imported)->GetKind(), kKindTextualConvention);
  EXPECT_TRUE(tree.GetTreeItemComponent(imported)->IsImported());
  EXPECT_EQ(SyntaxOf("fixFlag"), "TruthValue");

  EXPECT_FALSE(doc_.GetBrokenInfo()->HasBrokenItems());
  // The folder for invalid items disappears with its last item, and that is also when Export
  // becomes available.
  EXPECT_EQ(tree.GetInvalidFolder(), kNoItem);
  EXPECT_TRUE(doc_.IsCommandEnabled(kCommandExport));
  std::string source;
  EXPECT_EQ(ExportAndLint("FIX-TEST-MIB", &source), "") << source;
  // A silent smilint alone would not show that the name reached the exported text.
  EXPECT_NE(source.find("TruthValue"), std::string::npos);
}

TEST_F(ConsistencyRepairsTest, DefineNewTypesAsTextualConventionAndTypeAssignment) {
  Open("FIX-TEST-MIB", {"TruthValue", "DisplayStrng"}, kSmiV2);
  TreeEditor editor(doc_);
  ComponentTree &tree = *doc_.GetTreeView();
  ItemId broken = FindBrokenTypeItem(editor, "TruthValue");
  ASSERT_NE(broken, kNoItem);
  // The new convention is built from the broken component, so it takes over the syntax already
  // there. For TruthValue that is the enumeration true(1), false(2), which the check on
  // kSyntaxEnum confirms.
  std::unique_ptr<CComponentNode> tc = MakeTextualConventionFor(*tree.GetTreeItemComponent(broken));
  ASSERT_TRUE(tc);
  // Ownership of the new component passes to the repair, so tc must not be used after this call.
  ASSERT_TRUE(RepairDefineType(editor, "TruthValue", std::move(tc)));
  // The item is looked up again by name, because the repair puts the type under another folder and
  // the earlier id need not hold.
  ItemId moved = tree.FindItemByName("TruthValue");
  EXPECT_EQ(tree.GetParent(moved), tree.GetTcFolder());
  auto *defined = ComponentAs<CTextualConventionComponent>(tree.GetTreeItemComponent(moved));
  ASSERT_NE(defined, nullptr);
  EXPECT_EQ(defined->GetSyntax()->GetKind(), kSyntaxEnum);
  // DisplayStrng is still unresolved, so one repair must not clear the whole record.
  EXPECT_TRUE(doc_.GetBrokenInfo()->HasBrokenItems());

  // Without a replacement component the name is accepted as it stands and becomes a type
  // assignment.
  ASSERT_TRUE(RepairDefineType(editor, "DisplayStrng", nullptr));
  moved = tree.FindItemByName("DisplayStrng");
  EXPECT_EQ(tree.GetParent(moved), tree.GetTaFolder());
  EXPECT_EQ(tree.GetTreeItemComponent(moved)->GetKind(), kKindTypeAssignment);
  // Unlike the typing repair, this one keeps the unusual spelling, since DisplayStrng is now a
  // defined type of the module.
  EXPECT_EQ(SyntaxOf("fixName"), "DisplayStrng");
  EXPECT_FALSE(doc_.GetBrokenInfo()->HasBrokenItems());
  EXPECT_TRUE(doc_.IsCommandEnabled(kCommandExport));
  // A name that is no longer broken is not repaired twice.
  EXPECT_FALSE(RepairDefineType(editor, "DisplayStrng", nullptr));
  std::string source;
  // The different output name gives this export a folder of its own, apart from the one the first
  // test writes.
  std::string lint = ExportAndLint("FIX-TEST-MIB-DEFINED", &source);
  EXPECT_NE(source.find("TruthValue ::= TEXTUAL-CONVENTION"), std::string::npos) << source;
  // Only messages with the word "error" fail the test. Lesser remarks about the newly defined
  // types are let through.
  EXPECT_EQ(lint.find("error"), std::string::npos) << lint << source;
}

TEST_F(ConsistencyRepairsTest, FailedImportPutsTheBrokenItemBack) {
  Open("FIX-TEST-MIB", {"TruthValue"}, kSmiV2);
  TreeEditor editor(doc_);
  // A definition whose node cannot be read.
  FoundDefinition bogus{"SNMPv2-TC", reinterpret_cast<hVltNode>(VltMapStrToNode("FIX-TEST-MIB.SmiTypeAssignment.None"))};
  // The module name is valid but the node is not, so the import fails while reading the
  // definition.
  EXPECT_FALSE(RepairImportDefinition(editor, "TruthValue", bogus));
  // The search runs while the document is still SMIv2, so it returns the textual convention. The
  // at call throws on an empty result, which fails the test rather than reading past the end.
  FoundDefinition wrongVersion = SearchDefinitions("FIX-TEST-MIB", "TruthValue", true).at(0);
  doc_.GetTreeView()->SetSmiVersion(kSmiV1, true);  // a textual convention cannot come in
  EXPECT_FALSE(RepairImportDefinition(editor, "TruthValue", wrongVersion));
  EXPECT_TRUE(doc_.GetBrokenInfo()->IsBrokenType("TruthValue"));
  // The record must come back with its original contents, not merely with the same name.
  EXPECT_EQ(doc_.GetBrokenInfo()->GetRecord("TruthValue")->GetThreadId(), 7u);
  EXPECT_NE(FindBrokenTypeItem(editor, "TruthValue"), kNoItem);
  // After two failed imports there is still exactly one broken item, so putting it back neither
  // loses nor doubles it.
  EXPECT_EQ(BrokenTypeItems(*doc_.GetTreeView()).size(), 1u);
}

TEST_F(ConsistencyRepairsTest, SmiV1OffersTypeAssignmentsOnly) {
  Open("FIX-V1-MIB", {"FixCounter"}, kSmiV1);
  TreeEditor editor(doc_);
  ComponentTree &tree = *doc_.GetTreeView();
  std::unique_ptr<CComponentNode> tc =
      MakeTextualConventionFor(*tree.GetTreeItemComponent(FindBrokenTypeItem(editor, "FixCounter")));
  // An SMIv1 document refuses the textual convention although one could be built. The refusal must
  // leave FixCounter broken, because the same repair without a component has to succeed below.
  EXPECT_FALSE(RepairDefineType(editor, "FixCounter", std::move(tc)));
  // No other registered module defines FixCounter, and the module's own assignment does not count
  // as a place to import from.
  EXPECT_TRUE(SearchDefinitions("FIX-V1-MIB", "FixCounter", false).empty());
  ASSERT_TRUE(RepairDefineType(editor, "FixCounter", nullptr));
  EXPECT_EQ(tree.GetParent(tree.FindItemByName("FixCounter")), tree.GetTaFolder());
  EXPECT_FALSE(doc_.GetBrokenInfo()->HasBrokenItems());
  std::string source;
  EXPECT_EQ(ExportAndLint("FIX-V1-MIB", &source), "") << source;
}

}  // namespace
}  // namespace forge
