// The import of compiled modules: SMIv2 and SMIv1 modules compiled with
// anvil from small sources and the corpus, imported into new documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "forge_files_test_util.h"
#include "forgefiles/ModuleImport.h"
#include "forgefiles/XmlDocument.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"
#include "testsupport/run_program.h"
#include "quill/quill.h"
#include "testsupport/temp_env.h"

namespace forge {
namespace {

namespace fs = std::filesystem;

std::string LongDescription() {
  std::string text;
  for (int i = 0; text.size() < 12000; ++i)
    text += "            line " + std::to_string(i) + " of a long text\n";
  return text;
}

std::string ImportTestModule() {
  return "IMPORT-TEST-MIB DEFINITIONS ::= BEGIN\n"
         "IMPORTS MODULE-IDENTITY, OBJECT-TYPE, enterprises FROM SNMPv2-SMI\n"
         "        TEXTUAL-CONVENTION FROM SNMPv2-TC\n"
         "        SnmpAdminString FROM SNMP-FRAMEWORK-MIB;\n"
         "importTest MODULE-IDENTITY\n"
         "    LAST-UPDATED \"202401020304Z\"\n"
         "    ORGANIZATION \"Org\"\n"
         "    CONTACT-INFO \"Contact\"\n"
         "    DESCRIPTION \"Test module.\"\n"
         "    REVISION \"202401020304Z\"\n"
         "    DESCRIPTION \"First.\"\n"
         "    ::= { enterprises 99999 }\n"
         "OwnLevel ::= TEXTUAL-CONVENTION\n"
         "    STATUS current\n"
         "    DESCRIPTION \"A level.\"\n"
         "    SYNTAX INTEGER { low(1), high(2) }\n"
         "itObjects OBJECT IDENTIFIER ::= { importTest 1 }\n"
         "itLevel OBJECT-TYPE\n"
         "    SYNTAX OwnLevel\n"
         "    MAX-ACCESS read-write\n"
         "    STATUS current\n"
         "    DESCRIPTION \"First line\n" +
         LongDescription() +
         "    \"\n"
         "    DEFVAL { high }\n"
         "    ::= { itObjects 1 }\n"
         "itName OBJECT-TYPE\n"
         "    SYNTAX SnmpAdminString (SIZE (0..32))\n"
         "    MAX-ACCESS read-only\n"
         "    STATUS current\n"
         "    DESCRIPTION \"A name.\"\n"
         "    ::= { itObjects 2 }\n"
         "END\n";
}

const char *kTrapModule =
    "TRAP-TEST-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS enterprises FROM RFC1155-SMI\n"
    "        OBJECT-TYPE FROM RFC-1212\n"
    "        TRAP-TYPE FROM RFC-1215;\n"
    "TtUnused ::= OCTET STRING\n"
    "trapTest OBJECT IDENTIFIER ::= { enterprises 99998 }\n"
    "ttValue OBJECT-TYPE\n"
    "    SYNTAX INTEGER\n"
    "    ACCESS read-only\n"
    "    STATUS mandatory\n"
    "    DESCRIPTION \"A value.\"\n"
    "    ::= { trapTest 1 }\n"
    "ttThird TRAP-TYPE ENTERPRISE trapTest VARIABLES { ttValue } DESCRIPTION \"Third.\" ::= 3\n"
    "ttFirst TRAP-TYPE ENTERPRISE trapTest DESCRIPTION \"First.\" ::= 1\n"
    "ttSecond TRAP-TYPE ENTERPRISE trapTest ::= 2\n"
    "ttTop TRAP-TYPE ENTERPRISE trapTest ::= 4294967295\n"
    "ttHigh TRAP-TYPE ENTERPRISE trapTest ::= 2147483648\n"
    "END\n";

// Neither traps nor SMIv2 constructs: only the imports tell the language.
const char *kV1ObjectsModule =
    "V1-OBJECTS-TEST-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS enterprises, Counter, Gauge FROM RFC1155-SMI\n"
    "        OBJECT-TYPE FROM RFC-1212;\n"
    "v1Objects OBJECT IDENTIFIER ::= { enterprises 99996 }\n"
    "v1Packets OBJECT-TYPE SYNTAX Counter ACCESS read-only STATUS mandatory\n"
    "    DESCRIPTION \"Packets.\" ::= { v1Objects 1 }\n"
    "v1Load OBJECT-TYPE SYNTAX Gauge ACCESS read-only STATUS mandatory\n"
    "    DESCRIPTION \"Load.\" ::= { v1Objects 2 }\n"
    "END\n";
const char *kV2ObjectsModule =
    "V2-OBJECTS-TEST-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS enterprises, Counter32, OBJECT-TYPE FROM SNMPv2-SMI;\n"
    "v2Objects OBJECT IDENTIFIER ::= { enterprises 99995 }\n"
    "v2Packets OBJECT-TYPE SYNTAX Counter32 MAX-ACCESS read-only STATUS current\n"
    "    DESCRIPTION \"Packets.\" ::= { v2Objects 1 }\n"
    "END\n";

// An SMIv1 module whose nodes hang below an SMIv2 module's MODULE-IDENTITY
// and OBJECT-IDENTITY, as vendors' older modules hang below their SMIv2 roots.
const char *kV1UnderV2Module =
    "V1-UNDER-V2-TEST-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS Counter FROM RFC1155-SMI\n"
    "        OBJECT-TYPE FROM RFC-1212\n"
    "        TRAP-TYPE FROM RFC-1215\n"
    "        importTest FROM IMPORT-TEST-MIB\n"
    "        tl1 FROM TEXT-LENGTH-MIB;\n"
    "vuRoot OBJECT IDENTIFIER ::= { importTest 9 }\n"
    "vuCount OBJECT-TYPE SYNTAX Counter ACCESS read-only STATUS mandatory\n"
    "    DESCRIPTION \"A count.\" ::= { vuRoot 1 }\n"
    "vuOther OBJECT-TYPE SYNTAX Counter ACCESS read-only STATUS mandatory\n"
    "    DESCRIPTION \"Another.\" ::= { tl1 7 }\n"
    "vuEvent TRAP-TYPE ENTERPRISE vuRoot VARIABLES { vuCount } ::= 4\n"
    "END\n";

// The same without traps: only its own OBJECT-TYPEs and imports tell SMIv1.
const char *kV1ObjectsUnderV2Module =
    "V1-OBJECTS-UNDER-V2-TEST-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS Counter FROM RFC1155-SMI\n"
    "        OBJECT-TYPE FROM RFC-1212\n"
    "        importTest FROM IMPORT-TEST-MIB;\n"
    "voRoot OBJECT IDENTIFIER ::= { importTest 10 }\n"
    "voCount OBJECT-TYPE SYNTAX Counter ACCESS read-only STATUS mandatory\n"
    "    DESCRIPTION \"A count.\" ::= { voRoot 1 }\n"
    "END\n";

const char *kUndecidedModule =
    "UNDECIDED-TEST-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS enterprises FROM RFC1155-SMI;\n"
    "undecided OBJECT IDENTIFIER ::= { enterprises 99997 }\n"
    "undecidedChild OBJECT IDENTIFIER ::= { undecided 1 }\n"
    "END\n";

// DESCRIPTIONs one line long, of lengths around the buffers the import
// reads texts through.
const int kTextLengths[] = {1, 253, 254, 255, 256, 257, 300, 5117, 5118, 5119, 5120, 6000};
const int kDeepChain = 30;

std::string TextOfLength(int length) {
  std::string text;
  for (int i = 0; static_cast<int>(text.size()) < length; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

std::string TextLengthModule() {
  std::string m =
      "TEXT-LENGTH-MIB DEFINITIONS ::= BEGIN\n"
      "IMPORTS OBJECT-IDENTITY, enterprises FROM SNMPv2-SMI;\n"
      "textLength OBJECT IDENTIFIER ::= { enterprises 99996 }\n";
  int arc = 1;
  for (int length : kTextLengths)
    m += "tl" + std::to_string(length) + " OBJECT-IDENTITY STATUS current DESCRIPTION \"" + TextOfLength(length) +
         "\" ::= { textLength " + std::to_string(arc++) + " }\n";
  // A chain of nodes whose OID, written out, is longer than the small buffer.
  std::string parent = "textLength";
  for (int depth = 1; depth <= kDeepChain; ++depth) {
    std::string name = "tlDeep" + std::to_string(depth);
    m += name + " OBJECT IDENTIFIER ::= { " + parent + " " + std::to_string(4000000000u + depth) + " }\n";
    parent = name;
  }
  return m + "END\n";
}

std::string DeepOid() {
  std::string oid = "1.3.6.1.4.1.99996";
  for (int depth = 1; depth <= kDeepChain; ++depth) {
    oid += '.';
    oid += std::to_string(4000000000u + depth);
  }
  return oid;
}

// The document's file and memory forms are what the XML library writes of
// the same tree: the one-line form read back through the library and
// written again by it, in both forms.
void ExpectTheLibraryWritesTheSame(CForgeDoc &doc, const fs::path &scratch) {
  std::string line;
  ASSERT_TRUE(WriteDocumentXmlBytes(doc, &line));
  ASSERT_EQ(SaveDocumentXml(doc, (scratch / "ours.frgx").string()), 1);
  ASSERT_NE(QuillInit(), 0);
  HQUILLDOC read = QuillCreateDocument();
  ASSERT_EQ(QuillLoadFromBufA(read, line.data(), static_cast<DWORD>(line.size())), 1);
  int capacity = 0;
  QuillWriteToStringA(read, nullptr, &capacity);
  std::string again(static_cast<size_t>(std::max(capacity, 1)), '\0');
  EXPECT_EQ(QuillWriteToStringA(read, again.data(), &capacity), 1);
  EXPECT_EQ(std::string(again.c_str()), line);
  EXPECT_EQ(QuillWriteA(read, (scratch / "library.frgx").c_str()), 1);
  EXPECT_EQ(forgetest::ReadFile(scratch / "library.frgx"), forgetest::ReadFile(scratch / "ours.frgx"));
  QuillReleaseDocument(read);
  QuillCleanup();
}

class ModuleImportTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    env_ = new kxtest::TempEnvironment;
    fs::path src = env_->Path("src");
    forgetest::CopyCorpusModules(
        src, {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib", "SNMP-FRAMEWORK-MIB.mib",
              "RFC1155-SMI.mib", "RFC-1212.mib", "RFC-1215.mib"});
    forgetest::WriteFile(src / "IMPORT-TEST-MIB.mib", ImportTestModule());
    forgetest::WriteFile(src / "TRAP-TEST-MIB.mib", kTrapModule);
    forgetest::WriteFile(src / "UNDECIDED-TEST-MIB.mib", kUndecidedModule);
    forgetest::WriteFile(src / "V1-OBJECTS-TEST-MIB.mib", kV1ObjectsModule);
    forgetest::WriteFile(src / "V2-OBJECTS-TEST-MIB.mib", kV2ObjectsModule);
    forgetest::WriteFile(src / "TEXT-LENGTH-MIB.mib", TextLengthModule());
    forgetest::WriteFile(src / "V1-UNDER-V2-TEST-MIB.mib", kV1UnderV2Module);
    forgetest::WriteFile(src / "V1-OBJECTS-UNDER-V2-TEST-MIB.mib", kV1ObjectsUnderV2Module);
    output_ = kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, env_->Path("out"));
  }
  static void TearDownTestSuite() {
    VltUnloadAllModules();
    delete env_;
  }

  static kxtest::TempEnvironment *env_;
  static std::string output_;
};
kxtest::TempEnvironment *ModuleImportTest::env_ = nullptr;
std::string ModuleImportTest::output_;

const CComponentNode *Named(const CForgeDoc &doc, const char *name) {
  const ComponentTree &tree = *doc.GetTreeView();
  return tree.GetTreeItemComponent(tree.FindItemByName(name));
}

TEST_F(ModuleImportTest, SmiV2ModuleWithOwnAndImportedTypes) {
  ASSERT_TRUE(VltLoadModule("IMPORT-TEST-MIB")) << output_;
  PolicyQuestions questions;
  CForgeDoc doc(&questions);
  ModuleImporter importer(doc);
  ASSERT_EQ(importer.ImportModule("IMPORT-TEST-MIB"), 1);
  EXPECT_TRUE(importer.Failures().empty()) << importer.Failures().front();
  EXPECT_EQ(doc.GetSmiVersion(), kSmiV2);
  const ComponentTree &tree = *doc.GetTreeView();
  EXPECT_STREQ(tree.GetRootComponent()->GetModuleName(), "IMPORT-TEST-MIB");

  // The module's own textual convention is defined and lies in its folder,
  // the imported one stays imported with its defining module.
  const CComponentNode *own = Named(doc, "OwnLevel");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetCreationType(), kCreationDefined);
  EXPECT_EQ(tree.GetParent(tree.FindItemByName("OwnLevel")), tree.GetTcFolder());
  const CComponentNode *admin = Named(doc, "SnmpAdminString");
  ASSERT_NE(admin, nullptr);
  EXPECT_EQ(admin->GetCreationType(), kCreationImported);
  EXPECT_STREQ(admin->GetModuleName(), "SNMP-FRAMEWORK-MIB");

  // The OID skeleton above the module is there and imported.
  const CComponentNode *enterprises = Named(doc, "enterprises");
  ASSERT_NE(enterprises, nullptr);
  EXPECT_EQ(enterprises->GetCreationType(), kCreationImported);
  EXPECT_EQ(tree.GetParent(tree.FindItemByName("importTest")), tree.FindItemByName("enterprises"));
  EXPECT_EQ(Named(doc, "importTest")->GetKind(), kKindModuleIdentity);
  EXPECT_TRUE(tree.HasOwnModuleIdentity());
  auto *identity = ComponentAs<CModuleIdentityComponent>(Named(doc, "importTest"));
  EXPECT_EQ(identity->GetRevisionItemCount(), 1);
  EXPECT_STREQ(identity->GetOrganization(), "Org");

  auto *level = ComponentAs<CObjectTypeComponent>(Named(doc, "itLevel"));
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetCreationType(), kCreationDefined);
  EXPECT_EQ(level->GetSyntax()->TypeName(), "OwnLevel");
  EXPECT_EQ(level->GetAccess(), kAccessReadWrite);
  EXPECT_STREQ(level->GetDefVal(), "high");
  // Read whole past the first 5120 bytes, line ends CR LF, indentation taken off.
  std::string description = level->GetDescription();
  EXPECT_GT(description.size(), 5120u);
  EXPECT_EQ(description.rfind("First line\r\nline 0 of a long text\r\nline 1 of", 0), 0u)
      << description.substr(0, 80);
  EXPECT_EQ(description.find("TRUNCATED"), std::string::npos);
  auto *name = ComponentAs<CObjectTypeComponent>(Named(doc, "itName"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->GetSyntax()->TypeName(), "SnmpAdminString");
  EXPECT_EQ(name->GetSyntax()->GetKind(), kSyntaxRange);
  EXPECT_EQ(questions.Asked().size(), 0u) << questions.Asked().front().text;
  EXPECT_FALSE(doc.IsModified());
}

// Placing by OID after a whole import: after the last child, before the
// first, between two, and a duplicate refused, however often the parent's
// ordered children were seen before.
TEST_F(ModuleImportTest, PlacementsUnderAnImportedParent) {
  (void)VltUnloadModule("IMPORT-TEST-MIB");
  ASSERT_TRUE(VltLoadModule("IMPORT-TEST-MIB")) << output_;
  CForgeDoc doc;
  ModuleImporter importer(doc);
  ASSERT_EQ(importer.ImportModule("IMPORT-TEST-MIB"), 1);
  const ComponentTree &tree = *doc.GetTreeView();
  const ItemId objects = tree.FindItemByName("itObjects");
  const ItemId name = tree.FindItemByName("itName");
  const ItemId level = tree.FindItemByName("itLevel");
  const std::string base = "1.3.6.1.4.1.99999.1.";
  std::unique_ptr<CComponentNode> probe = CreateComponent(kKindOidNode, kCreationDefined, kFormViewFromKind);
  struct Case {
    const char *arcs;
    int found;
    ItemId after;
  } cases[] = {{"3", 0, kInsertLast}, {"3", 0, kInsertLast}, {"2", 3, kNoItem}, {"0", 0, kInsertFirst},
               {"1.5", 0, kInsertLast}, {"1", 3, kNoItem},    {"9", 0, kInsertLast}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.arcs);
    ASSERT_EQ(probe->SetOidString((base + c.arcs).c_str()), 1);
    ItemId parent = kNoItem, after = kNoItem;
    ASSERT_EQ(importer.FindParentByOid(*probe, &parent, &after), c.found);
    if (c.found != 0) continue;
    EXPECT_EQ(parent, std::string(c.arcs) == "1.5" ? level : objects);
    EXPECT_EQ(after, c.after);
  }
  // Between the two children once one with a larger OID follows them.
  ASSERT_EQ(probe->SetOidString((base + "1").c_str()), 1);
  ItemId parent = kNoItem, after = kNoItem;
  std::unique_ptr<CComponentNode> two = CreateComponent(kKindOidNode, kCreationDefined, kFormViewFromKind);
  ASSERT_EQ(two->SetOidString((base + "2").c_str()), 1);
  EXPECT_EQ(importer.FindParentByOid(*two, &parent, &after), 3);
  EXPECT_EQ(tree.GetPrevSibling(name), level);
}

TEST_F(ModuleImportTest, SmiV1TrapsSortedByNumber) {
  ASSERT_TRUE(VltLoadModule("TRAP-TEST-MIB")) << output_;
  CForgeDoc doc;
  ModuleImporter importer(doc);
  ASSERT_EQ(importer.ImportModule("TRAP-TEST-MIB"), 1);
  EXPECT_EQ(doc.GetSmiVersion(), kSmiV1);
  const ComponentTree &tree = *doc.GetTreeView();
  std::vector<std::string> traps;
  for (ItemId t = tree.GetFirstChild(tree.GetTrapFolder()); t != kNoItem; t = tree.GetNextSibling(t))
    traps.push_back(tree.GetTreeItemComponent(t)->GetName());
  // Trap numbers are unsigned: those past 2147483647 come last.
  EXPECT_EQ(traps, (std::vector<std::string>{"ttFirst", "ttSecond", "ttThird", "ttHigh", "ttTop"}));
  auto *third = ComponentAs<CTrapComponent>(Named(doc, "ttThird"));
  EXPECT_STREQ(third->GetEnterprise(), "trapTest");
  EXPECT_STREQ(third->GetObject(0), "ttValue");
  EXPECT_EQ(ComponentAs<CObjectTypeComponent>(Named(doc, "ttValue"))->GetStatus(), kStatusMandatory);
  // A type assignment that nothing uses comes in by name.
  EXPECT_TRUE(importer.Failures().empty()) << importer.Failures().front();
  EXPECT_EQ(tree.GetParent(tree.FindItemByName("TtUnused")), tree.GetTaFolder());
}

// The SMIv2 roots above an SMIv1 module's nodes come in as OBJECT
// IDENTIFIER nodes of their modules (SMIv1 has neither kind): before, both
// were refused and every node below them was left out, the module's objects
// and traps lost.
TEST_F(ModuleImportTest, SmiV1NodesBelowSmiV2RootsAreKept) {
  VltUnloadAllModules();
  ASSERT_TRUE(VltLoadModule("V1-UNDER-V2-TEST-MIB")) << output_;
  CForgeDoc doc;
  ModuleImporter importer(doc);
  ASSERT_EQ(importer.ImportModule("V1-UNDER-V2-TEST-MIB"), 1);
  EXPECT_EQ(doc.GetSmiVersion(), kSmiV1);
  EXPECT_TRUE(importer.Failures().empty()) << importer.Failures().front();
  const ComponentTree &tree = *doc.GetTreeView();
  struct Case {
    const char *root, *module, *child;
  } cases[] = {{"importTest", "IMPORT-TEST-MIB", "vuRoot"}, {"tl1", "TEXT-LENGTH-MIB", "vuOther"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.root);
    const ItemId root = tree.FindItemByName(c.root);
    ASSERT_NE(root, kNoItem);
    const CComponentNode *component = tree.GetTreeItemComponent(root);
    EXPECT_EQ(component->GetKind(), kKindOidNode);
    EXPECT_STREQ(component->GetModuleName(), c.module);
    EXPECT_EQ(tree.GetParent(tree.FindItemByName(c.child)), root);
  }
  EXPECT_EQ(tree.GetParent(tree.FindItemByName("vuCount")), tree.FindItemByName("vuRoot"));
  EXPECT_STREQ(ComponentAs<CTrapComponent>(Named(doc, "vuEvent"))->GetEnterprise(), "vuRoot");
}

// The importer that a conversion uses for one item after another asks its
// questions once: a Yes to "Skip this warning message" holds for the next
// items (each item had an importer of its own, and the question came back).
TEST_F(ModuleImportTest, OneNodeImporterAsksItsQuestionOnce) {
  VltUnloadAllModules();
  ASSERT_TRUE(VltLoadModule("IMPORT-TEST-MIB")) << output_;
  PolicyQuestions yes(AlwaysAnswer(kAnswerYes));
  CForgeDoc doc(&yes);
  doc.SetSmiVersion(kSmiV1);
  auto import = ModuleImporter::NodeImporter();
  (void)import(doc, "IMPORT-TEST-MIB", "itLevel");
  (void)import(doc, "IMPORT-TEST-MIB", "itName");
  ASSERT_EQ(yes.Asked().size(), 1u);
  EXPECT_EQ(yes.Asked()[0].caption, "Syntax not found");
}

TEST_F(ModuleImportTest, UndecidedVersionIsAskedAndCancelEndsTheImport) {
  ASSERT_TRUE(VltLoadModule("UNDECIDED-TEST-MIB")) << output_;
  PolicyQuestions cancel(AlwaysAnswer(kAnswerCancel));
  CForgeDoc declined(&cancel);
  ModuleImporter first(declined);
  EXPECT_EQ(first.DetectSmiVersion("UNDECIDED-TEST-MIB"), -1);
  EXPECT_EQ(first.ImportModule("UNDECIDED-TEST-MIB"), 0);
  ASSERT_EQ(cancel.Asked().size(), 1u);
  EXPECT_EQ(
      cancel.Asked()[0].text,
      "Could not determine the SMI version of UNDECIDED-TEST-MIB MIB module. Please select the SMI version.");
  PolicyQuestions no(AlwaysAnswer(kAnswerNo));
  CForgeDoc doc(&no);
  ModuleImporter second(doc);
  ASSERT_EQ(second.ImportModule("UNDECIDED-TEST-MIB"), 1);
  EXPECT_EQ(doc.GetSmiVersion(), kSmiV1);
  EXPECT_NE(Named(doc, "undecidedChild"), nullptr);
}

// Loaded from its database file, as File Open and forgetool open load it, a
// module's version is told as when it is loaded by name.
TEST_F(ModuleImportTest, VersionOfAModuleLoadedFromItsFile) {
  const struct {
    const char *module;
    int version;
  } cases[] = {{"IMPORT-TEST-MIB", kSmiV2},
               {"TRAP-TEST-MIB", kSmiV1},
               {"V1-OBJECTS-TEST-MIB", kSmiV1},
               {"V2-OBJECTS-TEST-MIB", kSmiV2},
               {"UNDECIDED-TEST-MIB", -1},
               // An imported SMIv2 MODULE-IDENTITY above its nodes is not the
               // module's own (it made the module SMIv2).
               {"V1-OBJECTS-UNDER-V2-TEST-MIB", kSmiV1}};
  for (const auto &c : cases) {
    const std::string load = "SmiFile:" + (env_->Path("out") / (std::string(c.module) + ".smidb")).string();
    ASSERT_TRUE(VltLoadModule(load.c_str())) << load << "\n" << output_;
    PolicyQuestions questions(AlwaysAnswer(kAnswerCancel));
    CForgeDoc doc(&questions);
    ModuleImporter importer(doc);
    EXPECT_EQ(importer.DetectSmiVersion(load), c.version) << c.module;
    EXPECT_EQ(importer.ImportModule(load), c.version < 0 ? 0 : 1) << c.module;
    EXPECT_EQ(questions.Asked().size(), c.version < 0 ? 1u : 0u) << c.module;
    if (c.version >= 0) {
      EXPECT_EQ(doc.GetSmiVersion(), c.version) << c.module;
    }
    // An SMIv1 module told by its imports keeps its SMIv1 types.
    if (std::string(c.module) == "V1-OBJECTS-TEST-MIB") {
      for (const auto &[name, type] : {std::pair{"v1Packets", "Counter"}, std::pair{"v1Load", "Gauge"}}) {
        const auto *object = ComponentAs<CObjectTypeComponent>(Named(doc, name));
        ASSERT_NE(object, nullptr) << name;
        ASSERT_NE(object->GetSyntax(), nullptr) << name;
        EXPECT_EQ(object->GetSyntax()->TypeName(), type) << name;
      }
    }
    VltUnloadModule(load.c_str());
  }
}

// Texts shorter and longer than the small first buffer and the 5120-byte
// one come in whole, and so does an OID longer than the small buffer.
TEST_F(ModuleImportTest, TextsOfEveryLengthAroundTheBuffers) {
  ASSERT_TRUE(VltLoadModule("TEXT-LENGTH-MIB")) << output_;
  CForgeDoc doc;
  ModuleImporter importer(doc);
  ASSERT_EQ(importer.ImportModule("TEXT-LENGTH-MIB"), 1);
  for (int length : kTextLengths) {
    const std::string name = "tl" + std::to_string(length);
    const auto *identity = ComponentAs<CObjectIdentityComponent>(Named(doc, name.c_str()));
    ASSERT_NE(identity, nullptr) << name;
    ASSERT_NE(identity->GetDescription(), nullptr) << name;
    EXPECT_EQ(identity->GetDescription(), TextOfLength(length)) << name;
  }
  // An OID's text does not tell its length when it does not fit.
  const std::string deepest = "tlDeep" + std::to_string(kDeepChain);
  const CComponentNode *deep = Named(doc, deepest.c_str());
  ASSERT_NE(deep, nullptr);
  ASSERT_GT(DeepOid().size(), 256u);
  EXPECT_STREQ(deep->GetOidString(), DeepOid().c_str());
  VltUnloadModule("TEXT-LENGTH-MIB");
}

// The import in slices, one step at a time, ends with the document that the
// import in one go makes: the same saved bytes, questions and failures.
TEST_F(ModuleImportTest, SlicedImportEndsAsTheWholeImport) {
  const struct {
    const char *module;
    int answer;
  } cases[] = {{"IMPORT-TEST-MIB", kAnswerYes},
               {"TRAP-TEST-MIB", kAnswerYes},
               {"UNDECIDED-TEST-MIB", kAnswerNo},
               {"TEXT-LENGTH-MIB", kAnswerYes}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.module);
    ASSERT_TRUE(VltLoadModule(c.module) || VltGetLastError() == VLT_ERR_ALREADY_LOADED) << output_;
    PolicyQuestions wholeAsked(AlwaysAnswer(c.answer)), slicedAsked(AlwaysAnswer(c.answer));
    CForgeDoc whole(&wholeAsked), sliced(&slicedAsked);
    ModuleImporter inOneGo(whole), inSlices(sliced);
    ASSERT_EQ(inOneGo.ImportModule(c.module), 1);

    ASSERT_EQ(inSlices.BeginModule(c.module), 1);
    int calls = 0, before = 0;
    for (bool placed = false; !placed; ++calls) {
      placed = inSlices.ContinueModule([] { return true; });
      // One step a call: no call runs through more than one component.
      EXPECT_LE(inSlices.StepsDone() - before, 1);
      before = inSlices.StepsDone();
      ASSERT_LT(calls, 100000);
    }
    EXPECT_GT(inSlices.StepsDone(), 3);
    EXPECT_GE(calls, inSlices.StepsDone());
    ASSERT_EQ(inSlices.FinishModule(), 1);

    std::string wholeBytes, slicedBytes;
    ASSERT_TRUE(WriteDocumentXmlBytes(whole, &wholeBytes));
    ASSERT_TRUE(WriteDocumentXmlBytes(sliced, &slicedBytes));
    EXPECT_EQ(slicedBytes, wholeBytes);
    ExpectTheLibraryWritesTheSame(whole, env_->Path(""));
    EXPECT_EQ(sliced.GetTreeView()->GetCount(), whole.GetTreeView()->GetCount());
    EXPECT_EQ(sliced.GetSmiVersion(), whole.GetSmiVersion());
    EXPECT_EQ(sliced.GetTitle(), whole.GetTitle());
    EXPECT_FALSE(sliced.IsModified());
    EXPECT_EQ(inSlices.Failures(), inOneGo.Failures());
    ASSERT_EQ(slicedAsked.Asked().size(), wholeAsked.Asked().size());
    for (size_t i = 0; i < wholeAsked.Asked().size(); ++i)
      EXPECT_EQ(slicedAsked.Asked()[i].text, wholeAsked.Asked()[i].text);
    VltUnloadModule(c.module);
  }
}

// A refused import (Cancel on the version question) goes no further.
TEST_F(ModuleImportTest, SlicedImportRefusedAtTheVersionQuestion) {
  ASSERT_TRUE(VltLoadModule("UNDECIDED-TEST-MIB") || VltGetLastError() == VLT_ERR_ALREADY_LOADED) << output_;
  PolicyQuestions cancel(AlwaysAnswer(kAnswerCancel));
  CForgeDoc doc(&cancel);
  ModuleImporter importer(doc);
  EXPECT_EQ(importer.BeginModule("UNDECIDED-TEST-MIB"), 0);
  EXPECT_EQ(doc.GetTreeView()->FindItemByName("undecided"), kNoItem);
  EXPECT_EQ(importer.StepsDone(), 0);
  VltUnloadModule("UNDECIDED-TEST-MIB");
}

TEST(ImportedText, LineEndsAndIndentation) {
  struct Case {
    const char *in, *out;
  };
  const Case cases[] = {
      {"one line", "one line"},
      {"a\nb\rc\r\nd\n\re", "a\r\nb\r\nc\r\nd\r\ne"},
      {"first\n    second\n      third\n  fourth\nfifth", "first\r\nsecond\r\n  third\r\nfourth\r\nfifth"},
      {"first\n   \n\t\tsecond\n\t\t\tthird", "first\r\n\r\nsecond\r\n\tthird"},
      {"", ""},
      {"\n", "\r\n"},
      {"  kept\n", "  kept\r\n"},
      {"a\r\n\r\n\n\r", "a\r\n\r\n\r\n"},
      {"a\n\n    b\n   \n      c\n  ", "a\r\n\r\nb\r\n\r\n  c\r\n"},
      {"a\n \tb\n\t c\n \t\t d", "a\r\nb\r\nc\r\n\t d"},
  };
  for (const Case &c : cases) EXPECT_EQ(NormalizeImportedText(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace forge
