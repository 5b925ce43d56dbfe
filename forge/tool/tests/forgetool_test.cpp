// forgetool as a user runs it: saving and exporting documents and compiled
// modules, the SMI version question, settings for the run, the compiler
// start, and the failures that end with exit code 2 and one line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "forge_files_test_util.h"
#include "forgefiles/XmlDocument.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"
#include "platform/messages.h"
#include "platform/registry.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"
#include "testsupport/wait.h"

namespace {

namespace fs = std::filesystem;

// Runs forgetool (the one built, unless another is named) with its
// standard error joined to its output.
kxtest::ProgramOutput Tool(const std::vector<std::string> &args,
                           const fs::path &program = kxtest::BinaryDir() / "forgetool") {
  std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", program.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return kxtest::RunProgram(argv);
}

// The same on a stack of 1 MB, so that a walk recursing once per level of a
// deep document overflows it in every build.
kxtest::ProgramOutput ToolOnSmallStack(const std::vector<std::string> &args) {
  std::vector<std::string> argv = {"/bin/sh", "-c", "ulimit -s 1024 && exec \"$0\" \"$@\" 2>&1",
                                   (kxtest::BinaryDir() / "forgetool").string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return kxtest::RunProgram(argv);
}

// The same with files limited to 8 blocks (ulimit -f), SIGXFSZ left at the
// action the shell gives it.
kxtest::ProgramOutput ToolWithSmallFileSizeLimit(const std::vector<std::string> &args) {
  std::vector<std::string> argv = {"/bin/sh", "-c", "ulimit -f 8 && exec \"$0\" \"$@\" 2>&1",
                                   (kxtest::BinaryDir() / "forgetool").string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return kxtest::RunProgram(argv);
}

// One component_node element of a saved document.
std::string DeepToolNode(int indent, const std::string &name, const char *module, const char *oid, int kind,
                         int formView, int creation, int subId, const std::string &inner = "") {
  return "<component_node comment_above=\"\" comment_below=\"\" creation_type=\"" + std::to_string(creation) +
         "\" flags=\"0\" form_view=\"" + std::to_string(formView) + "\" indent=\"" + std::to_string(indent) +
         "\" key=\"0\" module_name=\"" + module + "\" name=\"" + name + "\" no_of_childs=\"" +
         std::to_string(subId) + "\" oid=\"" + oid + "\" type=\"" + std::to_string(kind) +
         "\"><revisions revision_count=\"0\" start_revision_number=\"0\"/>" + inner + "</component_node>\n";
}

// An SMIv2 document whose OID nodes d1, d2 ... dN nest each under the one
// before, below the MODULE-IDENTITY (under a node of the module's own, where
// the conversion into SMIv2 puts the conformance statements beside it), with the scalar deepLeaf under dN. An
// SMI module cannot say this (an OID has at most 128 arcs), so it is written
// as the document; its items carry no OID text.
// A document's start down to enterprises: the module item of MODULE in SMI
// version VERSION, then iso ... enterprises as imported from SMI; INDENT is
// the level after enterprises.
std::string DocumentDownToEnterprises(const char *module, int version, const char *smi, int &indent) {
  std::string d =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<forge_doc converted_to_smiv2=\"false\" "
      "name_prefix=\"\" version=\"8\">\n";
  d += DeepToolNode(0, "", module, "", 1, 1, 0, -1,
                    "<mib_tree_componenet smi_version=\"" + std::to_string(version) + "\"/>");
  const char *chain[][3] = {{"iso", "1", "1"},
                            {"org", "1.3", "3"},
                            {"dod", "1.3.6", "6"},
                            {"internet", "1.3.6.1", "1"},
                            {"private", "1.3.6.1.4", "4"},
                            {"enterprises", "1.3.6.1.4.1", "1"}};
  indent = 1;
  for (const auto &link : chain) d += DeepToolNode(indent++, link[0], smi, link[1], 5, 2, 1, std::atoi(link[2]));
  return d;
}

void WriteDeepDocument(const fs::path &path, int depth) {
  int indent = 0;
  std::string d = DocumentDownToEnterprises("DEEP-MIB", 1, "SNMPv2-SMI", indent);
  d += DeepToolNode(indent++, "deepEnterprise", "DEEP-MIB", "1.3.6.1.4.1.9999", 5, 2, 0, 9999);
  d += DeepToolNode(indent++, "deepModule", "DEEP-MIB", "1.3.6.1.4.1.9999.1", 12, 6, 0, 1,
                    "<module_identity_componenet contact_info=\"c\" description=\"d\" "
                    "last_modified=\"2026-01-01\" organization=\"o\"/>");
  for (int i = 1; i <= depth; ++i) {
    std::string name = "d";
    name += std::to_string(i);
    d += DeepToolNode(indent++, name, "DEEP-MIB", "", 5, 2, 0, 1);
  }
  d += DeepToolNode(indent, "deepLeaf", "DEEP-MIB", "", 6, 3, 0, 2,
                    "<object_type_component access=\"1\" augments=\"0\" defval=\"\" defval_empty=\"0\" "
                    "defval_type=\"-1\" description=\"A value.\" implied=\"0\" reference=\"\" status=\"4\" "
                    "units=\"\"><read_syntax syntax_id=\"1\" syntax_string=\"Integer32\" type=\"0\"/>"
                    "</object_type_component>");
  forgetest::WriteFile(path, d + "<syntaxes/><revision_control last_revision_number=\"0\" "
                                 "modified_after_revision=\"0\"/></forge_doc>\n");
}

class ForgeToolTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    env_ = new kxtest::TempEnvironment;
    fs::path src = env_->Path("src");
    forgetest::CopyCorpusModules(
        src, {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib", "SNMP-FRAMEWORK-MIB.mib",
              "SNMP-TARGET-MIB.mib", "SNMP-COMMUNITY-MIB.mib", "RFC1155-SMI.mib", "RFC-1212.mib",
              "RFC1213-MIB.mib", "NET-SNMP-MIB.txt", "NET-SNMP-AGENT-MIB.txt"});
    // Neither traps, nor SMIv2 constructs, nor an import that tells the language.
    forgetest::WriteFile(src / "UNDECIDED-TOOL-MIB.mib",
                         "UNDECIDED-TOOL-MIB DEFINITIONS ::= BEGIN\n"
                         "IMPORTS enterprises FROM RFC1155-SMI;\n"
                         "undecidedTool OBJECT IDENTIFIER ::= { enterprises 99994 }\n"
                         "undecidedToolChild OBJECT IDENTIFIER ::= { undecidedTool 1 }\n"
                         "END\n");
    // An SMIv1 module whose top node hangs straight under enterprises.
    forgetest::WriteFile(src / "TOPENT-MIB.mib",
                         "TOPENT-MIB DEFINITIONS ::= BEGIN\n"
                         "IMPORTS enterprises FROM RFC1155-SMI\n"
                         "        OBJECT-TYPE FROM RFC-1212;\n"
                         "topEnt OBJECT IDENTIFIER ::= { enterprises 99990 }\n"
                         "topEntLevel OBJECT-TYPE\n"
                         "    SYNTAX INTEGER (0..100)\n"
                         "    ACCESS read-only\n"
                         "    STATUS mandatory\n"
                         "    DESCRIPTION \"A level.\"\n"
                         "    ::= { topEnt 1 }\n"
                         "END\n");
    kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, env_->Path("db"));
  }
  static void TearDownTestSuite() { delete env_; }
  static kxtest::TempEnvironment *env_;
};
kxtest::TempEnvironment *ForgeToolTest::env_ = nullptr;

TEST_F(ForgeToolTest, ExportsARegisteredModuleAndSavesItsDocument) {
  fs::path mib = env_->Path("target.my"), frgx = env_->Path("target.frgx"), again = env_->Path("again.frgx");
  kxtest::ProgramOutput r =
      Tool({"export", "-o", "Run Anvil=0", "-o", "OID as comment=0", "SNMP-TARGET-MIB", mib.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  std::string text = forgetest::ReadFile(mib);
  EXPECT_NE(text.find("SnmpAdminString"), std::string::npos);
  EXPECT_NE(text.find("\t\t\t\tFROM SNMP-FRAMEWORK-MIB"), std::string::npos) << text.substr(0, 1500);
  EXPECT_EQ(text.find("-- 1.3.6.1"), std::string::npos);
  ASSERT_EQ(Tool({"save", "SNMP-TARGET-MIB", frgx.string()}).exitCode, 0);
  ASSERT_EQ(Tool({"save", frgx.string(), again.string()}).exitCode, 0);
  EXPECT_EQ(forgetest::ReadFile(frgx), forgetest::ReadFile(again));
  fs::path fromXml = env_->Path("from-xml.my");
  ASSERT_EQ(Tool({"export", "-o", "Run Anvil=0", "-o", "OID as comment=0", frgx.string(), fromXml.string()})
                .exitCode,
            0);
  // Only the file name in the header and footer differs.
  std::string other = forgetest::ReadFile(fromXml);
  EXPECT_EQ(other.substr(other.find("DEFINITIONS"), other.rfind("END") - other.find("DEFINITIONS")),
            text.substr(text.find("DEFINITIONS"), text.rfind("END") - text.find("DEFINITIONS")));
  fs::path page = env_->Path("target.html");
  ASSERT_EQ(Tool({"html", frgx.string(), page.string()}).exitCode, 0);
  EXPECT_EQ(std::system(("xmllint --html --noout '" + page.string() + "'").c_str()), 0);
}

TEST_F(ForgeToolTest, CompiledDatabaseFileImportsItsModule) {
  // The database file by its path gives the document the registered name gives.
  fs::path byName = env_->Path("by-name.frgx"), byFile = env_->Path("by-file.frgx");
  std::string database = (env_->Path("db") / "SNMP-TARGET-MIB.smidb").string();
  ASSERT_EQ(Tool({"save", "SNMP-TARGET-MIB", byName.string()}).exitCode, 0);
  kxtest::ProgramOutput r = Tool({"save", database, byFile.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  EXPECT_EQ(forgetest::ReadFile(byFile), forgetest::ReadFile(byName));
  forge::CForgeDoc doc;
  ASSERT_TRUE(forge::LoadDocumentXml(doc, byFile.string()));
  const forge::ComponentTree &tree = *doc.GetTreeView();
  EXPECT_STREQ(tree.GetRootComponent()->GetModuleName(), "SNMP-TARGET-MIB");
  const forge::CComponentNode *table = tree.GetTreeItemComponent(tree.FindItemByName("snmpTargetAddrTable"));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetCreationType(), forge::kCreationDefined);
  // An SMIv1 module by its file is told by its imports, as by its name.
  std::string rfc1213 = (env_->Path("db") / "RFC1213-MIB.smidb").string();
  fs::path out = env_->Path("rfc1213-file.my");
  r = Tool({"export", "-o", "Run Anvil=0", rfc1213, out.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  EXPECT_NE(forgetest::ReadFile(out).find("ifTable"), std::string::npos);
  EXPECT_NE(forgetest::ReadFile(out).find("FROM RFC1155-SMI"), std::string::npos);
  // One that nothing tells still asks.
  std::string undecided = (env_->Path("db") / "UNDECIDED-TOOL-MIB.smidb").string();
  r = Tool({"export", "-o", "Run Anvil=0", undecided, out.string()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(
      r.text,
      "forgetool: Could not determine the SMI version of UNDECIDED-TOOL-MIB MIB module. Please select the "
      "SMI version.\n");
  r = Tool({"export", "-v1", "-o", "Run Anvil=0", undecided, out.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  EXPECT_NE(forgetest::ReadFile(out).find("undecidedToolChild"), std::string::npos);
  // A file that is no database, and one that does not exist.
  fs::path bogus = env_->Path("bogus.smidb");
  forgetest::WriteFile(bogus, "not a database");
  for (const fs::path &bad : {bogus, env_->Path("missing.smidb")}) {
    r = Tool({"save", bad.string(), env_->Path("bad.frgx").string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.text, "forgetool: cannot load the compiled module '" + bad.string() + "'\n");
  }
}

TEST_F(ForgeToolTest, ExportAndSaveNeedNoXmlLibraryAndItsLackFailsOnlyReadingADocument) {
  // forgetool with its own libraries but without the XML library beside it.
  fs::path lone = env_->Path("lone");
  fs::create_directories(lone);
  for (const auto &entry : fs::directory_iterator(kxtest::BinaryDir())) {
    const std::string file = entry.path().filename().string();
    const bool library = file.rfind("lib", 0) == 0 && entry.path().extension() == ".so";
    if ((file == "forgetool" || library) && file != "libquill.so")
      fs::copy_file(entry.path(), lone / file, fs::copy_options::overwrite_existing);
  }
  fs::path mib = env_->Path("lone.my"), frgx = env_->Path("lone.frgx"), withLibrary = env_->Path("with.frgx");
  kxtest::ProgramOutput r =
      Tool({"export", "-o", "Run Anvil=0", "SNMP-TARGET-MIB", mib.string()}, lone / "forgetool");
  ASSERT_EQ(r.exitCode, 0) << r.text;
  EXPECT_NE(forgetest::ReadFile(mib).find("SNMP-TARGET-MIB DEFINITIONS ::= BEGIN"), std::string::npos);
  // The document is written without the library, as the program with it writes it.
  r = Tool({"save", "SNMP-TARGET-MIB", frgx.string()}, lone / "forgetool");
  ASSERT_EQ(r.exitCode, 0) << r.text;
  r = Tool({"save", "SNMP-TARGET-MIB", withLibrary.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  EXPECT_EQ(forgetest::ReadFile(frgx), forgetest::ReadFile(withLibrary));
  // Reading a document needs the library.
  // (A name of its own: the suite's tests share one folder.)
  const fs::path again = env_->Path("lone-again.frgx");
  r = Tool({"save", frgx.string(), again.string()}, lone / "forgetool");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.text, "forgetool: cannot open the Forge document '" + frgx.string() + "'\n");
  EXPECT_FALSE(fs::exists(again));
  r = Tool({"save", frgx.string(), again.string()});
  EXPECT_EQ(r.exitCode, 0) << r.text;
  EXPECT_EQ(forgetest::ReadFile(again), forgetest::ReadFile(frgx));
}

TEST_F(ForgeToolTest, UndecidedVersionNeedsTheOption) {
  // UNDECIDED-TOOL-MIB has neither traps, nor SMIv2 constructs, nor an
  // import of the SMI's own items.
  fs::path out = env_->Path("undecided.my");
  kxtest::ProgramOutput r = Tool({"export", "-o", "Run Anvil=0", "UNDECIDED-TOOL-MIB", out.string()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(
      r.text,
      "forgetool: Could not determine the SMI version of UNDECIDED-TOOL-MIB MIB module. Please select the "
      "SMI version.\n");
  EXPECT_FALSE(fs::exists(out));
  r = Tool({"export", "-v1", "-o", "Run Anvil=0", "UNDECIDED-TOOL-MIB", out.string()});
  EXPECT_EQ(r.exitCode, 0) << r.text;
  EXPECT_NE(forgetest::ReadFile(out).find("FROM RFC1155-SMI"), std::string::npos);
}

// The SYNTAX of an object of a saved document, or "" when there is none.
std::string SyntaxOfSaved(const fs::path &frgx, const char *object) {
  forge::CForgeDoc doc;
  if (!forge::LoadDocumentXml(doc, frgx.string())) return "<not loaded>";
  const auto *found = forge::ComponentAs<forge::CObjectTypeComponent>(
      doc.GetTreeView()->GetTreeItemComponent(doc.GetTreeView()->FindItemByName(object)));
  return found != nullptr && found->GetSyntax() != nullptr ? found->GetSyntax()->TypeName() : "";
}

int SmiVersionOfSaved(const fs::path &frgx) {
  forge::CForgeDoc doc;
  return forge::LoadDocumentXml(doc, frgx.string()) ? doc.GetSmiVersion() : -1;
}

// RFC1213-MIB (OBJECT-TYPE from RFC-1212, Counter and Gauge from
// RFC1155-SMI, no traps) is SMIv1 by every road, without a question, and
// keeps its SMIv1 types.
TEST_F(ForgeToolTest, AnSmiV1ModuleIsToldByItsImportsOnEveryRoad) {
  const fs::path saved = env_->Path("rfc1213-saved.frgx"), opened = env_->Path("rfc1213-opened.frgx");
  kxtest::ProgramOutput r = Tool({"save", "RFC1213-MIB", saved.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  EXPECT_EQ(r.text, "");
  // The windowed program's road from the source: compiled, then imported.
  forgetest::WriteFile(env_->Path("shared/SMI Modules/Global Aliases/aliases.ini"), "[Aliases]\n");
  r = Tool({"open", env_->Path("src/RFC1213-MIB.mib").string(), opened.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  EXPECT_EQ(r.text.find("SMI Version"), std::string::npos) << r.text;
  EXPECT_EQ(r.text.find("Syntax not found"), std::string::npos) << r.text;
  for (const fs::path &frgx : {saved, opened}) {
    SCOPED_TRACE(frgx.filename().string());
    EXPECT_EQ(SmiVersionOfSaved(frgx), forge::kSmiV1);
    EXPECT_EQ(SyntaxOfSaved(frgx, "ifInOctets"), "Counter");
    EXPECT_EQ(SyntaxOfSaved(frgx, "ifOutQLen"), "Gauge");
    EXPECT_EQ(SyntaxOfSaved(frgx, "sysUpTime"), "TimeTicks");
  }
  const fs::path exported = env_->Path("rfc1213-v1.my");
  r = Tool({"export", "-o", "Run Anvil=0", "RFC1213-MIB", exported.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  const std::string text = forgetest::ReadFile(exported);
  EXPECT_NE(text.find("SYNTAX Counter\r\n"), std::string::npos);
  EXPECT_NE(text.find("FROM RFC1155-SMI"), std::string::npos);
}

// libsmi's verdict on a module file of the fixture's src folder.
std::string Smilint(const std::string &level, const fs::path &file, const fs::path &src) {
  return kxtest::RunProgram({"/bin/sh", "-c", "exec smilint -l \"$0\" \"$1\" 2>&1", level, file.string()},
                            {"SMIPATH=" + src.string()})
      .text;
}

// The lines of smilint's report that are errors, without file and line.
std::set<std::string> SmilintErrors(const std::string &report) {
  static const std::regex kPrefix(R"(^[^:]*:[0-9]+: )");
  std::set<std::string> errors;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    line = std::regex_replace(line, kPrefix, "");
    if (!line.empty() && line.rfind("warning: ", 0) != 0 && line.rfind("info: ", 0) != 0) errors.insert(line);
  }
  return errors;
}

// An SMIv1 row takes the INDEX of the row it augmented; where that row is
// another module's, its index items are not in this module, and convert
// imports them from it: the module compiles (before, convert only said what
// to import, and every such module was refused by the compilers).
TEST_F(ForgeToolTest, ConvertImportsTheIndexItemsAnAugmentedRowOfAnotherModuleNeeds) {
  const fs::path converted = env_->Path("community-v1.frgx");
  kxtest::ProgramOutput r = Tool({"convert", "SNMP-COMMUNITY-MIB", converted.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  EXPECT_EQ(r.text.find("must be imported from there"), std::string::npos) << r.text;
  forge::CForgeDoc doc;
  ASSERT_TRUE(forge::LoadDocumentXml(doc, converted.string()));
  EXPECT_EQ(doc.GetSmiVersion(), forge::kSmiV1);
  const forge::ComponentTree &tree = *doc.GetTreeView();
  const forge::CComponentNode *index = tree.GetTreeItemComponent(tree.FindItemByName("snmpTargetAddrName"));
  ASSERT_NE(index, nullptr);
  EXPECT_TRUE(index->IsImported());
  EXPECT_STREQ(index->GetModuleName(), "SNMP-TARGET-MIB");
  const fs::path src = env_->Path("src"), mib = env_->Path("v1/SNMP-COMMUNITY-MIB-V1.my");
  fs::create_directories(mib.parent_path());
  r = Tool({"export", "-o", "Run Anvil=0", converted.string(), mib.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  EXPECT_EQ(Smilint("3", mib, src), "");
}

// convert of RFC1213-MIB, asked nothing, gives an SMIv2 module with a
// MODULE-IDENTITY and conformance statements that smilint and anvil accept:
// the MODULE-IDENTITY is none of SNMPv2-SMI's nodes, the names hold no
// hyphen, mib-2 is imported.
TEST_F(ForgeToolTest, ConvertOfAnSmiV1ModuleGivesSmiV2ThatLibsmiAccepts) {
  const fs::path converted = env_->Path("rfc1213-v2.frgx");
  kxtest::ProgramOutput r = Tool({"convert", "RFC1213-MIB", converted.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  forge::CForgeDoc doc;
  ASSERT_TRUE(forge::LoadDocumentXml(doc, converted.string()));
  EXPECT_EQ(doc.GetSmiVersion(), forge::kSmiV2);
  const forge::ComponentTree &tree = *doc.GetTreeView();
  const forge::CComponentNode *identity = nullptr;
  for (forge::ItemId at = tree.GetFirstChild(forge::kNoItem); at != forge::kNoItem;
       at = tree.GetNextTreeItemPreorder(at, false)) {
    const forge::CComponentNode *c = tree.GetTreeItemComponent(at);
    if (c == nullptr || c->IsImported() || forge::IsFolderKind(c->GetKind())) continue;
    EXPECT_EQ(c->GetName().find('-'), std::string::npos) << c->GetName();
    if (c->GetKind() == forge::kKindModuleIdentity) identity = c;
  }
  ASSERT_NE(identity, nullptr);
  EXPECT_EQ(identity->GetName(), "system");
  for (const char *node :
       {"systemConformance", "systemGroups", "systemCompliances", "currentObjectGroup", "basicCompliance"})
    EXPECT_NE(tree.FindItemByName(node), forge::kNoItem) << node;
  const forge::CComponentNode *mib2 = tree.GetTreeItemComponent(tree.FindItemByName("mib-2"));
  ASSERT_NE(mib2, nullptr);
  EXPECT_TRUE(mib2->IsImported());
  EXPECT_STREQ(mib2->GetModuleName(), "SNMPv2-SMI");

  const fs::path src = env_->Path("src"), mib = env_->Path("v2/RFC1213-MIB-V2.my");
  fs::create_directories(mib.parent_path());
  r = Tool({"export", "-o", "Run Anvil=0", converted.string(), mib.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  EXPECT_EQ(Smilint("3", mib, src), "");
  EXPECT_TRUE(SmilintErrors(Smilint("6", mib, src)).empty()) << Smilint("6", mib, src);
  // anvil too, with the imports from the registered sources.
  const fs::path db = env_->Path("v2/RFC1213-MIB-V2.smidb");
  const kxtest::ProgramOutput compiled = kxtest::RunProgram(
      {(kxtest::BinaryDir() / "anvil").string(), mib.string(), "-Rr", "-Rf", "-Sc" + db.string(), "-Pe"});
  EXPECT_TRUE(fs::exists(db)) << compiled.text;
}

// A module whose own top node hangs straight under the imported enterprises
// converts to SMIv2, the MODULE-IDENTITY on that node and the conformance
// below it, both from the SMIv1 source and after a round trip from SMIv2.
TEST_F(ForgeToolTest, ConvertOfAModuleRightUnderEnterprisesGivesSmiV2ThatLibsmiAccepts) {
  const fs::path src = env_->Path("src"), dir = env_->Path("topent");
  fs::create_directories(dir);
  const fs::path v2 = dir / "topent-v2.frgx", v1 = dir / "topent-v1.frgx", again = dir / "topent-again.frgx";
  kxtest::ProgramOutput r = Tool({"convert", "TOPENT-MIB", v2.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  r = Tool({"convert", v2.string(), v1.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  r = Tool({"convert", v1.string(), again.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  for (const fs::path &converted : {v2, again}) {
    SCOPED_TRACE(converted.filename().string());
    forge::CForgeDoc doc;
    ASSERT_TRUE(forge::LoadDocumentXml(doc, converted.string()));
    EXPECT_EQ(doc.GetSmiVersion(), forge::kSmiV2);
    const forge::ComponentTree &tree = *doc.GetTreeView();
    const forge::ItemId top = tree.FindItemByName("topEnt"),
                        conformance = tree.FindItemByName("topEntConformance");
    ASSERT_NE(top, forge::kNoItem);
    ASSERT_NE(conformance, forge::kNoItem);
    EXPECT_EQ(tree.GetTreeItemComponent(top)->GetKind(), forge::kKindModuleIdentity);
    EXPECT_EQ(tree.GetParent(conformance), top);
    const fs::path mib = dir / converted.stem() / "TOPENT-MIB-V2.my";
    fs::create_directories(mib.parent_path());
    r = Tool({"export", "-o", "Run Anvil=0", converted.string(), mib.string()});
    ASSERT_EQ(r.exitCode, 0) << r.text;
    EXPECT_EQ(Smilint("3", mib, src), "");
  }
}

// The same shape in a saved SMIv1 document whose own items keep their arcs
// but no OID text: the conformance is numbered after the last object.
TEST_F(ForgeToolTest, ConvertNumbersTheConformanceAfterObjectsSavedWithoutOidText) {
  const fs::path src = env_->Path("src"), dir = env_->Path("topdoc");
  fs::create_directories(dir);
  int indent = 0;
  std::string d = DocumentDownToEnterprises("TOPDOC-MIB", 0, "RFC1155-SMI", indent);
  d += DeepToolNode(indent++, "topDoc", "TOPDOC-MIB", "", 5, 2, 0, 99995);
  for (int arc : {1, 4}) {
    const std::string name = "topDocLevel" + std::to_string(arc);
    d += DeepToolNode(indent, name, "TOPDOC-MIB", "", 6, 3, 0, arc,
                      "<object_type_component access=\"1\" augments=\"0\" defval=\"\" defval_empty=\"0\" "
                      "defval_type=\"-1\" description=\"A value.\" implied=\"0\" reference=\"\" status=\"1\" "
                      "units=\"\"><read_syntax syntax_id=\"1\" syntax_string=\"INTEGER\" type=\"0\"/>"
                      "</object_type_component>");
  }
  const fs::path in = dir / "topdoc.frgx", out = dir / "topdoc-v2.frgx", mib = dir / "TOPDOC-MIB-V2.my";
  forgetest::WriteFile(in, d + "<syntaxes/><revision_control last_revision_number=\"0\" "
                               "modified_after_revision=\"0\"/></forge_doc>\n");
  kxtest::ProgramOutput r =
      Tool({"convert", "-o", "Perform check before SMI conversion=0", in.string(), out.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  forge::CForgeDoc doc;
  ASSERT_TRUE(forge::LoadDocumentXml(doc, out.string()));
  const forge::ComponentTree &tree = *doc.GetTreeView();
  const forge::CComponentNode *conformance =
      tree.GetTreeItemComponent(tree.FindItemByName("topDocConformance"));
  ASSERT_NE(conformance, nullptr);
  EXPECT_STREQ(conformance->GetOidString(), "1.3.6.1.4.1.99995.5");
  EXPECT_EQ(tree.GetParent(tree.FindItemByName("topDocConformance")), tree.FindItemByName("topDoc"));
  r = Tool({"export", "-o", "Run Anvil=0", out.string(), mib.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  EXPECT_EQ(Smilint("3", mib, src), "");
}

// An export never imports BITS: NET-SNMP-AGENT-MIB uses it, and its export
// gives smilint no error that the original does not give.
TEST_F(ForgeToolTest, ExportOfAModuleUsingBitsImportsOnlyWhatSmiV2Allows) {
  const fs::path src = env_->Path("src"), out = env_->Path("agent-export/NET-SNMP-AGENT-MIB.my");
  fs::create_directories(out.parent_path());
  for (const char *include : {"1", "0"}) {
    SCOPED_TRACE(include);
    kxtest::ProgramOutput r =
        Tool({"export", "-o", "Run Anvil=0", "-o", std::string("Include BITS=") + include,
              "NET-SNMP-AGENT-MIB", out.string()});
    ASSERT_EQ(r.exitCode, 0) << r.text;
    const std::string text = forgetest::ReadFile(out);
    ASSERT_NE(text.find("SYNTAX BITS"), std::string::npos);
    const std::string imports = text.substr(text.find("IMPORTS"), text.find(';') - text.find("IMPORTS"));
    EXPECT_FALSE(std::regex_search(imports, std::regex("\\bBITS\\b"))) << imports;
    const std::string report = Smilint("6", out, src);
    EXPECT_EQ(report.find("cannot be imported"), std::string::npos) << report;
    const std::set<std::string> before = SmilintErrors(Smilint("6", src / "NET-SNMP-AGENT-MIB.txt", src));
    for (const std::string &error : SmilintErrors(report)) EXPECT_EQ(before.count(error), 1u) << error;
    // smidump reads it without being forced on.
    kxtest::ProgramOutput dump =
        kxtest::RunProgram({"/bin/sh", "-c", "exec smidump -f identifiers \"$0\" 2>&1", out.string()},
                           {"SMIPATH=" + src.string()});
    EXPECT_EQ(dump.exitCode, 0) << dump.text;
    EXPECT_NE(dump.text.find("nsModuleModes"), std::string::npos);
  }
}

TEST_F(ForgeToolTest, SmiExportStartsTheCompilerWithThePathWhole) {
  fs::path stub = env_->Path("stub.sh"), record = env_->Path("args.txt");
  fs::create_directories(env_->Path("a \"b\" c"));
  std::string out = env_->Path("a \"b\" c/my \"mib\" file.my").string();
  // A stub that ends once its record is complete; forgetool does not wait
  // for the compiler, which the front end keeps open in its editor.
  forgetest::WriteFile(stub, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + record.string() +
                                 ".part' && mv '" + record.string() + ".part' '" + record.string() + "'\n");
  fs::permissions(stub, fs::perms::owner_all);
  kxtest::ProgramOutput r = Tool({"export", "-o", "Compiler Path=" + stub.string(), "SNMP-TARGET-MIB", out});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  ASSERT_TRUE(kxtest::WaitFor([&] { return fs::exists(record); }, 10000));
  EXPECT_EQ(forgetest::ReadFile(record), "[-e]\n[" + out + "]\n");
  fs::remove(record);
  ASSERT_EQ(
      Tool({"html", "-o", "Compiler Path=" + stub.string(), "SNMP-TARGET-MIB", env_->Path("p.html").string()})
          .exitCode,
      0);
  EXPECT_FALSE(fs::exists(record));
}

TEST_F(ForgeToolTest, FailuresEndWithOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  std::string missingFolder = env_->Path("none/x.my").string();
  std::string written = env_->Path("written.my").string();
  std::string unnamed = env_->Path("unnamed.frgx").string();
  const Case cases[] = {
      {{},
       "forgetool: usage: forgetool export|html|save|check|convert [-v1|-v2] [-o NAME=VALUE]... INPUT "
       "[OUTPUT] | forgetool open INPUT OUTPUT.frgx\n"},
      {{"export", "-o", "No Such Setting=1", "SNMP-TARGET-MIB", "x.my"},
       "forgetool: unknown setting 'No Such Setting=1'\n"},
      // A number setting takes a whole number: "yes" is no 1, and not a silent 0.
      {{"convert", "-o", "Remove Hypens=yes", "SNMP-TARGET-MIB", unnamed},
       "forgetool: the setting 'Remove Hypens' takes a whole number, not 'yes'\n"},
      {{"convert", "-o", "Generate Conformance=1x", "SNMP-TARGET-MIB", unnamed},
       "forgetool: the setting 'Generate Conformance' takes a whole number, not '1x'\n"},
      {{"convert", "-o", "Remove Hypens=", "SNMP-TARGET-MIB", unnamed},
       "forgetool: the setting 'Remove Hypens' takes a whole number, not ''\n"},
      {{"export", "NO-SUCH-MIB", "x.my"}, "forgetool: cannot load the compiled module 'NO-SUCH-MIB'\n"},
      // Counter64 to a type assignment with no name: refused before any conversion.
      {{"convert", "-o", "Counter to type assignment=1", "SNMP-TARGET-MIB", unnamed},
       "forgetool: Specify the Type Assignment: 'Counter to type assignment=1' needs a 'Counter Type "
       "assignment' name\n"},
      {{"export", "-o", "Run Anvil=0", "SNMP-TARGET-MIB", missingFolder},
       "forgetool: Error opening source file.\n"},
      // The source is written, the compiler asked for is not there.
      {{"export", "-o", "Compiler Path=/nonexistent/anvil", "SNMP-TARGET-MIB", written},
       "forgetool: Unable to run Korinex Anvil. The compiler '/nonexistent/anvil' could not be started; '" +
           written + "' was written.\n"},
      // A switch without its value, or one the tool does not have, is no file name.
      {{"save", "SNMP-TARGET-MIB", "-o"},
       "forgetool: usage: forgetool export|html|save|check|convert [-v1|-v2] [-o NAME=VALUE]... INPUT "
       "[OUTPUT] | forgetool open INPUT OUTPUT.frgx\n"},
      {{"save", "SNMP-TARGET-MIB", "--help"},
       "forgetool: usage: forgetool export|html|save|check|convert [-v1|-v2] [-o NAME=VALUE]... INPUT "
       "[OUTPUT] | forgetool open INPUT OUTPUT.frgx\n"},
  };
  for (const Case &c : cases) {
    kxtest::ProgramOutput r = Tool(c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.text, c.line);
  }
  EXPECT_FALSE(fs::exists("-o"));
  EXPECT_FALSE(fs::exists("--help"));
  EXPECT_FALSE(fs::exists(unnamed));
  EXPECT_NE(forgetest::ReadFile(written).find("snmpTargetAddrTable"), std::string::npos);
  fs::path bad = env_->Path("bad.frg");
  std::string bytes = "Korinex Forge file";
  bytes += std::string("\x09\0\0\0", 4);
  bytes.resize(200, '\0');
  forgetest::WriteFile(bad, bytes);
  kxtest::ProgramOutput r = Tool({"save", bad.string(), env_->Path("bad.frgx").string()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.text, "forgetool: Incorrect Forge file version.\n");
}

// A document of one SMIv2 scalar without group or MODULE-IDENTITY, saved.
fs::path SaveSingleScalarDocument(const fs::path &path, int version) {
  forge::CForgeDoc doc;
  doc.SetSmiVersion(version);
  forge::ComponentTree &tree = *doc.GetTreeView();
  tree.GetRootComponent()->SetModuleName("ACME-MIB");
  std::unique_ptr<forge::CComponentNode> made = forgetest::Made(forge::kKindScalar, "acmeLevel");
  made->SetOidString("1.3.6.1.4.1.9999.1");
  auto *scalar =
      forgetest::Insert<forge::CObjectTypeComponent>(doc, tree.GetRootItem(), std::move(made), nullptr);
  auto syntax = std::make_unique<forge::CSyntax>();
  const char *type = version == forge::kSmiV2 ? "Integer32" : "INTEGER";
  syntax->Set(forge::FindTypeIndex(doc.GetTypeList(), type), forge::kSyntaxRange, type);
  syntax->AddRange(1, 10);
  scalar->SetSyntax(std::move(syntax));
  scalar->SetAccess(forge::kAccessReadOnly);
  scalar->SetStatus(version == forge::kSmiV2 ? forge::kStatusCurrent : forge::kStatusMandatory);
  scalar->SetDescription("A level.");
  EXPECT_TRUE(forge::SaveDocumentXml(doc, path.string()));
  return path;
}

// An output that is the input file (by its name or a link to it) is refused
// on every road before anything is written: the input stays as it was.
// A file larger than the file-size limit fails its command with one line,
// leaves no part of the new file and keeps the earlier one whole.
TEST_F(ForgeToolTest, AFilePastTheFileSizeLimitFailsAndKeepsTheEarlierFile) {
  const fs::path folder = env_->Path("limited");
  const fs::path database = env_->Path("db") / "SNMP-TARGET-MIB.smidb";
  ASSERT_TRUE(fs::exists(database));
  struct Case {
    std::vector<std::string> args;
    const char *output;
  } cases[] = {
      {{"export", "-o", "Run Anvil=0", "SNMP-TARGET-MIB"}, "target.my"},
      {{"html", "SNMP-TARGET-MIB"}, "target.html"},
      {{"save", "SNMP-TARGET-MIB"}, "target.frgx"},
      {{"open", database.string()}, "opened.frgx"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args[0]);
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path output = folder / c.output;
    forgetest::WriteFile(output, "an earlier file");
    std::vector<std::string> args = c.args;
    args.push_back(output.string());
    kxtest::ProgramOutput r = ToolWithSmallFileSizeLimit(args);
    EXPECT_TRUE(r.exitCode == 1 || r.exitCode == 2) << r.exitCode << " " << r.text;
    EXPECT_NE(r.text.find("forgetool: "), std::string::npos) << r.text;
    EXPECT_EQ(forgetest::ReadFile(output), "an earlier file");
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{c.output});
  }
}

TEST_F(ForgeToolTest, AnOutputThatIsTheInputIsRefused) {
  const fs::path doc = SaveSingleScalarDocument(env_->Path("same.frgx"), forge::kSmiV2);
  const std::string before = forgetest::ReadFile(doc);
  const fs::path link = env_->Path("link.frgx");
  fs::create_symlink(doc, link);
  for (const char *command : {"open", "save", "html", "export", "convert"}) {
    for (const fs::path &output : {doc, link}) {
      SCOPED_TRACE(std::string(command) + " " + output.string());
      kxtest::ProgramOutput r = Tool({command, doc.string(), output.string()});
      EXPECT_EQ(r.exitCode, std::string(command) == "open" ? 1 : 2);
      EXPECT_EQ(r.text, "forgetool: '" + output.string() + "' is the input file: name another output file\n");
      EXPECT_EQ(forgetest::ReadFile(doc), before);
    }
  }
}

// A document written under a ".frg" name would be read back as the binary
// form and could not be opened again: no file is written.
TEST_F(ForgeToolTest, ADocumentIsNotWrittenUnderTheBinaryName) {
  const fs::path doc = SaveSingleScalarDocument(env_->Path("doc.frgx"), forge::kSmiV2);
  for (const char *command : {"open", "save", "convert"}) {
    for (const char *name : {"out.frg", "OUT.FRG"}) {
      SCOPED_TRACE(std::string(command) + " " + name);
      const fs::path output = env_->Path(name);
      kxtest::ProgramOutput r = Tool({command, doc.string(), output.string()});
      EXPECT_EQ(r.exitCode, std::string(command) == "open" ? 1 : 2);
      EXPECT_EQ(r.text, "forgetool: '" + output.string() +
                            "': documents are written as .frgx (the .frg form is only read)\n");
      EXPECT_FALSE(fs::exists(output));
    }
  }
}

TEST_F(ForgeToolTest, CheckPrintsOneLinePerMessageAndExitsByWhatItFound) {
  fs::path v2 = SaveSingleScalarDocument(env_->Path("check-v2.frgx"), forge::kSmiV2);
  kxtest::ProgramOutput r = Tool({"check", v2.string()});
  EXPECT_EQ(r.exitCode, 1) << r.text;
  EXPECT_EQ(
      r.text,
      "WARNING\tacmeLevel\tOBJECT-TYPE \"acmeLevel\" is not included in any group defined in the current "
      "module.\n"
      "WARNING\t\tThis MIB module doesn't contain any MODULE-IDENTIY construct.\n");
  // An export goes on past the check's question, as the editor's default
  // answer does, and names the question and its messages on stderr.
  r = Tool({"export", "-o", "Run Anvil=0", v2.string(), env_->Path("check-v2.my").string()});
  EXPECT_EQ(r.exitCode, 0) << r.text;
  EXPECT_TRUE(fs::exists(env_->Path("check-v2.my")));
  EXPECT_NE(r.text.find("Continue anyway?\n"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("WARNING\tacmeLevel\tOBJECT-TYPE \"acmeLevel\" is not included"), std::string::npos)
      << r.text;
  // So does a conversion, whose check runs first.
  r = Tool({"convert", v2.string(), env_->Path("check-v1-made.frgx").string()});
  EXPECT_EQ(r.exitCode, 0) << r.text;
  EXPECT_NE(
      r.text.find("SMI Conversion: There were some warnings or errors found within MIB Module! Continue "
                  "anyway?\nWARNING\tacmeLevel\tOBJECT-TYPE \"acmeLevel\" is not included"),
      std::string::npos)
      << r.text;
  r = Tool({"check", "-o", "Suppress warning messages=1", v2.string()});
  EXPECT_EQ(r.exitCode, 0) << r.text;
  EXPECT_EQ(r.text, "");
  fs::path v1 = SaveSingleScalarDocument(env_->Path("check-v1.frgx"), forge::kSmiV1);
  r = Tool({"check", v1.string()});
  EXPECT_EQ(r.exitCode, 0) << r.text;
  EXPECT_EQ(r.text, "");
  r = Tool({"check", env_->Path("missing.frgx").string()});
  EXPECT_EQ(r.exitCode, 2) << r.text;
  // A registered module: every line has a severity, a name and a text.
  r = Tool({"check", "SNMP-TARGET-MIB"});
  EXPECT_NE(r.exitCode, 2) << r.text;
  std::istringstream lines(r.text);
  for (std::string line; std::getline(lines, line);)
    EXPECT_TRUE(std::regex_match(line, std::regex("(ERROR|WARNING|INFO)\t[^\t]*\t[^\t]+"))) << line;
}

TEST_F(ForgeToolTest, ConvertWritesTheDocumentOfTheOtherVersion) {
  for (int version : {forge::kSmiV1, forge::kSmiV2}) {
    fs::path in = SaveSingleScalarDocument(env_->Path("convert-in.frgx"), version);
    fs::path out = env_->Path("convert-out.frgx");
    kxtest::ProgramOutput r =
        Tool({"convert", "-o", "Perform check before SMI conversion=0", in.string(), out.string()});
    ASSERT_EQ(r.exitCode, 0) << r.text;
    EXPECT_EQ(r.text, "");
    forge::CForgeDoc doc;
    ASSERT_TRUE(forge::LoadDocumentXml(doc, out.string()));
    EXPECT_EQ(doc.GetSmiVersion(), 1 - version);
    EXPECT_STREQ(doc.GetTreeView()->GetRootComponent()->GetModuleName(),
                 version == forge::kSmiV1 ? "ACME-MIB-V2" : "ACME-MIB-V1");
    EXPECT_EQ(doc.GetFlags(), version == forge::kSmiV1 ? forge::CForgeDoc::kFlagConvertedToSmiV2 : 0u);
    const auto *scalar = forge::ComponentAs<forge::CObjectTypeComponent>(
        doc.GetTreeView()->GetTreeItemComponent(doc.GetTreeView()->FindItemByName("acmeLevel")));
    ASSERT_NE(scalar, nullptr);
    EXPECT_EQ(scalar->GetSyntax()->TypeName(), "INTEGER");
    EXPECT_EQ(scalar->GetStatus(),
              version == forge::kSmiV1 ? forge::kStatusCurrent : forge::kStatusMandatory);
  }
}

TEST_F(ForgeToolTest, ConvertNamesDroppedTrapsAndFailures) {
  fs::path in = SaveSingleScalarDocument(env_->Path("traps.frgx"), forge::kSmiV1);
  fs::path out = env_->Path("traps-out.frgx");
  forge::CForgeDoc doc;
  ASSERT_TRUE(forge::LoadDocumentXml(doc, in.string()));
  forge::ComponentTree &tree = *doc.GetTreeView();
  auto *trap = forgetest::Insert<forge::CTrapComponent>(
      doc, tree.GetTrapFolder(), forgetest::Made(forge::kKindTrap, "acmeLost"), nullptr);
  trap->SetEnterprise("nowhere");
  trap->SetSubId(1);
  ASSERT_TRUE(forge::SaveDocumentXml(doc, in.string()));
  kxtest::ProgramOutput r =
      Tool({"convert", "-o", "Perform check before SMI conversion=0", in.string(), out.string()});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.text, "TRAP-TYPE \"acmeLost\" was not converted: ENTERPRISE \"nowhere\" not found.\n");
  EXPECT_TRUE(fs::exists(out));
  fs::remove(out);
  // A column straight below the root cannot be placed in the new tree.
  std::unique_ptr<forge::CComponentNode> stray = forgetest::Made(forge::kKindColumn, "acmeStray");
  stray->SetOidString("1.3.6.1.4.1.9999.2");
  forgetest::Insert<forge::CObjectTypeComponent>(doc, tree.GetRootItem(), std::move(stray), nullptr);
  ASSERT_TRUE(forge::SaveDocumentXml(doc, in.string()));
  r = Tool({"convert", "-o", "Perform check before SMI conversion=0", in.string(), out.string()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(
      r.text,
      "forgetool: The SMI conversion failed: \"acmeStray\" could not be placed under \"MIB Tree\". The new "
      "document was closed.\n");
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace

namespace {

// The identifiers and OIDs smidump lists for a module of src.
std::vector<std::pair<std::string, std::string>> SmidumpIdentifiers(const fs::path &src,
                                                                    const std::string &module) {
  std::vector<std::string> argv = {"/usr/bin/smidump", "-k"};
  // The fixture's corpus modules only: other tests leave broken sources here.
  for (const char *name :
       {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMP-FRAMEWORK-MIB", "RFC1155-SMI", "RFC-1212"}) {
    if (name == module || !fs::exists(src / (std::string(name) + ".mib"))) continue;
    argv.push_back("-p");
    argv.push_back((src / (std::string(name) + ".mib")).string());
  }
  argv.push_back("-f");
  argv.push_back("identifiers");
  argv.push_back((src / (module + ".mib")).string());
  std::istringstream lines(kxtest::RunProgram(argv).text);
  std::vector<std::pair<std::string, std::string>> found;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string owner, name, kind, oid;
    if (!(words >> owner >> name >> kind) || owner != module) continue;
    words >> oid;
    found.emplace_back(name, oid);
  }
  return found;
}

}  // namespace

// open takes the windowed program's road: a compiled database gives the
// document that save writes, byte for byte, valid XML that names every
// identifier with its OID as smidump lists them.
TEST_F(ForgeToolTest, OpenOfACompiledDatabaseGivesTheSavedDocument) {
  int modules = 0;
  size_t identifiers = 0;
  for (const auto &entry : fs::directory_iterator(env_->Path("db"))) {
    if (entry.path().extension() != ".smidb") continue;
    const std::string module = entry.path().stem().string();
    SCOPED_TRACE(module);
    const fs::path opened = env_->Path("open-" + module + ".frgx"),
                   saved = env_->Path("save-" + module + ".frgx");
    // Message boxes answer with their first button: the version question
    // of a module that cannot tell says Yes, SMIv2.
    kxtest::ProgramOutput r = Tool({"open", entry.path().string(), opened.string()});
    ASSERT_EQ(r.exitCode, 0) << r.text;
    EXPECT_NE(r.text.find("broken types: 0, unlinked nodes: 0\n"), std::string::npos) << r.text;
    ASSERT_EQ(Tool({"save", "-v2", entry.path().string(), saved.string()}).exitCode, 0);
    const std::string document = forgetest::ReadFile(opened);
    EXPECT_EQ(document, forgetest::ReadFile(saved));
    EXPECT_EQ(kxtest::RunProgram({"/usr/bin/xmllint", "--noout", opened.string()}).exitCode, 0);
    for (const auto &[name, oid] : SmidumpIdentifiers(env_->Path("src"), module)) {
      ++identifiers;
      // The SMIv1 application types are the base types of Forge's type
      // list, not type assignments of the module that defines them.
      static const std::set<std::string> kV1BaseTypes = {"NetworkAddress", "IpAddress", "Counter",
                                                         "Gauge",          "TimeTicks", "Opaque"};
      if (module == "RFC1155-SMI" && kV1BaseTypes.count(name) != 0) continue;
      EXPECT_NE(document.find(" name=\"" + name + "\""), std::string::npos) << name;
      if (!oid.empty()) {
        EXPECT_NE(document.find(" oid=\"" + oid + "\""), std::string::npos) << name << " " << oid;
      }
    }
    ++modules;
  }
  EXPECT_GE(modules, 5);
  EXPECT_GT(identifiers, 200u);
}

// open of MIB source compiles it as the program does: the type that the
// module neither defines nor imports and the node whose parent is unknown
// are counted; the document keeps them for repair.
TEST_F(ForgeToolTest, OpenOfSourceCompilesAndCountsWhatIsBroken) {
  forgetest::WriteFile(env_->Path("shared/SMI Modules/Global Aliases/aliases.ini"), "[Aliases]\n");
  const fs::path source = env_->Path("OPEN-SOURCE-MIB.mib"), out = env_->Path("open-source.frgx");
  forgetest::WriteFile(source,
                       "OPEN-SOURCE-MIB DEFINITIONS ::= BEGIN\n"
                       "IMPORTS MODULE-IDENTITY, OBJECT-TYPE, enterprises FROM SNMPv2-SMI;\n"
                       "openSource MODULE-IDENTITY LAST-UPDATED \"201601010000Z\" ORGANIZATION \"Tests\"\n"
                       "  CONTACT-INFO \"none\" DESCRIPTION \"Lacks an import.\" ::= { enterprises 99993 }\n"
                       "openName OBJECT-TYPE SYNTAX DisplayString MAX-ACCESS read-only STATUS current\n"
                       "  DESCRIPTION \"A name.\" ::= { openSource 1 }\n"
                       "openStray OBJECT IDENTIFIER ::= { mib-2 4711 }\n"
                       "END\n");
  // The run's temporary folder, to see that nothing is left there.
  const fs::path tmp = env_->Path("open-tmp");
  fs::create_directories(tmp);
  const char *before = std::getenv("TMPDIR");
  const std::optional<std::string> saved =
      before != nullptr ? std::optional<std::string>(before) : std::nullopt;
  setenv("TMPDIR", tmp.c_str(), 1);
  kxtest::ProgramOutput r = Tool({"open", source.string(), out.string()});
  if (saved)
    setenv("TMPDIR", saved->c_str(), 1);
  else
    unsetenv("TMPDIR");
  EXPECT_TRUE(fs::is_empty(tmp));
  ASSERT_EQ(r.exitCode, 0) << r.text;
  EXPECT_NE(r.text.find("broken types: 1, unlinked nodes: 1\n"), std::string::npos) << r.text;
  const std::string document = forgetest::ReadFile(out);
  EXPECT_NE(document.find("name=\"DisplayString\""), std::string::npos);
  EXPECT_EQ(kxtest::RunProgram({"/usr/bin/xmllint", "--noout", out.string()}).exitCode, 0);
  // Until it is repaired, the document is neither checked, converted nor
  // exported (the export would not compile, and would leave openStray out):
  // each says why in one line and fails; saving it is still allowed.
  for (const char *command : {"export", "html", "convert", "check"}) {
    SCOPED_TRACE(command);
    const fs::path result = env_->Path(std::string("locked-") + command);
    std::vector<std::string> args = {command, out.string()};
    if (std::string(command) != "check") args.push_back(result.string());
    kxtest::ProgramOutput locked = Tool(args);
    EXPECT_EQ(locked.exitCode, 2) << locked.text;
    EXPECT_NE(locked.text.find("has unresolved types or unlinked nodes"), std::string::npos) << locked.text;
    EXPECT_FALSE(fs::exists(result));
  }
  EXPECT_EQ(Tool({"save", out.string(), env_->Path("saved.frgx").string()}).exitCode, 0);

  // A source named as the compiler's switches are, given relative to the
  // current folder, compiles all the same.
  fs::copy_file(source, env_->Path("-dash.mib"));
  kxtest::ProgramOutput dash =
      kxtest::RunProgram({"/bin/sh", "-c", "cd \"$1\" && exec \"$0\" open -dash.mib dash.frgx 2>&1",
                          (kxtest::BinaryDir() / "forgetool").string(), env_->Root().string()});
  EXPECT_EQ(dash.exitCode, 0) << dash.text;
  EXPECT_TRUE(fs::exists(env_->Path("dash.frgx"))) << dash.text;
}

// A module none of whose nodes has a known parent holds no node under iso at
// all, only the compiler's root of unlinked nodes: they are kept and counted
// as they are beside a linked node.
TEST_F(ForgeToolTest, OpenKeepsAModuleWhoseEveryNodeIsUnlinked) {
  forgetest::WriteFile(env_->Path("shared/SMI Modules/Global Aliases/aliases.ini"), "[Aliases]\n");
  const fs::path source = env_->Path("ALL-UNLINKED-MIB.mib"), out = env_->Path("all-unlinked.frgx");
  forgetest::WriteFile(source,
                       "ALL-UNLINKED-MIB DEFINITIONS ::= BEGIN\n"
                       "IMPORTS OBJECT-TYPE, Integer32 FROM SNMPv2-SMI;\n"
                       "strayA OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only STATUS current\n"
                       "  DESCRIPTION \"First.\" ::= { nowhere 1 }\n"
                       "strayB OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only STATUS current\n"
                       "  DESCRIPTION \"Second.\" ::= { nowhere 2 }\n"
                       "END\n");
  const kxtest::ProgramOutput r = Tool({"open", source.string(), out.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  EXPECT_NE(r.text.find("unlinked nodes: 2\n"), std::string::npos) << r.text;
  const std::string document = forgetest::ReadFile(out);
  EXPECT_NE(document.find("strayA"), std::string::npos) << document;
  EXPECT_NE(document.find("strayB"), std::string::npos);
}

// A type that only a node without a known parent uses is still a broken
// type of the opened module, and that node's SYNTAX is resolved, so the
// saved document opens again without a syntax repair.
TEST_F(ForgeToolTest, OpenReportsATypeOnlyAnUnlinkedNodeUses) {
  forgetest::WriteFile(env_->Path("shared/SMI Modules/Global Aliases/aliases.ini"), "[Aliases]\n");
  const fs::path source = env_->Path("STRAY-TYPE-MIB.mib"), out = env_->Path("stray-type.frgx");
  forgetest::WriteFile(source,
                       "STRAY-TYPE-MIB DEFINITIONS ::= BEGIN\n"
                       "IMPORTS OBJECT-TYPE, Integer32 FROM SNMPv2-SMI;\n"
                       "strayKind OBJECT-TYPE SYNTAX VendorKind MAX-ACCESS read-only STATUS current\n"
                       "  DESCRIPTION \"Unknown type, unknown parent.\" ::= { nowhere 1 }\n"
                       "END\n");
  const kxtest::ProgramOutput r = Tool({"open", source.string(), out.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  EXPECT_NE(r.text.find("broken types: 1, unlinked nodes: 1\n"), std::string::npos) << r.text;
  const std::string document = forgetest::ReadFile(out);
  EXPECT_NE(document.find("<smi_type_pdu name=\"VendorKind\""), std::string::npos) << document;
  EXPECT_EQ(document.find("syntax_id=\"-1\""), std::string::npos) << document;
  const kxtest::ProgramOutput again = Tool({"open", out.string(), env_->Path("stray-type-2.frgx").string()});
  ASSERT_EQ(again.exitCode, 0) << again.text;
  EXPECT_EQ(again.text.find("syntax inconsistencies"), std::string::npos) << again.text;
}

// open is a command-line road like the others: opening a compiled database
// and a Forge document loads no Qt library (the dynamic loader names every
// library the run opens).
TEST_F(ForgeToolTest, OpenLoadsNoWindowLibrary) {
  const fs::path opened = env_->Path("open-windowless.frgx"), again = env_->Path("open-windowless-again.frgx");
  for (const auto &[input, output] : {std::pair{env_->Path("db") / "SNMP-TARGET-MIB.smidb", opened},
                                      std::pair{opened, again}}) {
    SCOPED_TRACE(input.string());
    const kxtest::ProgramOutput r = kxtest::RunProgram(
        {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", (kxtest::BinaryDir() / "forgetool").string(), "open",
         input.string(), output.string()},
        {"LD_DEBUG=files"});
    ASSERT_EQ(r.exitCode, 0) << r.text.substr(0, 4000);
    EXPECT_NE(r.text.find("broken types: 0, unlinked nodes: 0\n"), std::string::npos);
    EXPECT_NE(r.text.find("file="), std::string::npos) << "the loader named no library";
    EXPECT_EQ(r.text.find("libQt6"), std::string::npos) << r.text.substr(0, 4000);
  }
  EXPECT_EQ(forgetest::ReadFile(again), forgetest::ReadFile(opened));
}

// open reports what it could not do on stderr and ends with 1: a missing
// file, a source the compiler refuses, a document that does not load; and
// it does not run beside a running Forge.
TEST_F(ForgeToolTest, OpenFailsWithTheMessageOnStandardError) {
  const fs::path out = env_->Path("out.frgx");
  kxtest::ProgramOutput r = Tool({"open", env_->Path("missing.frgx").string(), out.string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.text.find("missing.frgx was not found."), std::string::npos) << r.text;
  forgetest::WriteFile(env_->Path("shared/SMI Modules/Global Aliases/aliases.ini"), "[Aliases]\n");
  const fs::path refused = env_->Path("REFUSED-MIB.mib");
  forgetest::WriteFile(refused, "REFUSED-MIB DEFINITIONS ::= BEGIN\n no module here\n");
  r = Tool({"open", refused.string(), out.string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(
      r.text.find("Compilation error: There were some errors while compiling '" + refused.string() + "'"),
      std::string::npos)
      << r.text;
  EXPECT_FALSE(fs::exists(out));
  const fs::path broken = env_->Path("broken.frgx");
  forgetest::WriteFile(broken, "<forge_doc version=\"8\"><component_node");
  r = Tool({"open", broken.string(), out.string()});
  EXPECT_EQ(r.exitCode, 1) << r.text;
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(Tool({"open", broken.string()}).exitCode, 2);
  // A named pipe that nobody writes is refused, not waited on.
  const fs::path pipe = env_->Path("pipe.frgx");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  r = Tool({"open", pipe.string(), out.string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.text.find("Unable to open " + pipe.string() + "."), std::string::npos) << r.text;

  // A Forge of this user listens on its endpoint.
  std::atomic<bool> listening{false}, stop{false};
  std::thread forge([&] {
    HWND window = KxCreateWindow(
        [](HWND, UINT message, WPARAM, LPARAM) -> LRESULT { return message == WM_COPYDATA ? 1 : 0; },
        "Korinex Forge Class");
    listening = KxCopyDataListen("Korinex Forge Class", window) != FALSE;
    MSG msg;
    while (!stop) {
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    KxCopyDataStopListening("Korinex Forge Class");
    DestroyWindow(window);
  });
  while (!listening) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  r = Tool({"open", (env_->Path("db") / "SNMP-TARGET-MIB.smidb").string(), out.string()});
  stop = true;
  forge.join();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.text.find("Forge is running"), std::string::npos) << r.text;
  EXPECT_FALSE(fs::exists(out));
}

// The compiler the open road starts, as the user's settings name it (none:
// the one beside the program).
void SetOpenCompilerPath(const std::string &path) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Korinex\\Anvil\\7.0\\Settings", 0, nullptr, 0,
                           KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  if (path.empty())
    (void)RegDeleteValue(key, "Compiler Path");
  else
    EXPECT_EQ(RegSetValueEx(key, "Compiler Path", 0, REG_SZ, reinterpret_cast<const BYTE *>(path.c_str()),
                            static_cast<DWORD>(path.size() + 1)),
              ERROR_SUCCESS);
  RegCloseKey(key);
}

// An open of a source ended from a terminal's Ctrl-C or by a script's
// SIGTERM ends the compiler it started (which runs in a process group of its
// own and does not see the terminal's signal) and leaves no temporary
// database behind. And a result line that cannot be written fails the run,
// as check's messages do: a script must not read nothing as success.
TEST_F(ForgeToolTest, AnEndedOpenEndsItsCompilerAndALostResultFailsTheRun) {
  forgetest::WriteFile(env_->Path("shared/SMI Modules/Global Aliases/aliases.ini"), "[Aliases]\n");
  const fs::path source = env_->Path("ENDED-OPEN-MIB.mib");
  forgetest::WriteFile(source, "ENDED-OPEN-MIB DEFINITIONS ::= BEGIN\nEND\n");
  // A compiler that tells its process number once it runs, then waits.
  const fs::path started = env_->Path("compiler-started"), stub = env_->Path("waiting-anvil");
  forgetest::WriteFile(stub, "#!/bin/sh\necho $$ > '" + started.string() + ".part' && mv '" +
                                 started.string() + ".part' '" + started.string() + "'\nexec sleep 120\n");
  fs::permissions(stub, fs::perms::owner_all);
  SetOpenCompilerPath(stub.string());
  const fs::path tmp = env_->Path("ended-tmp");
  fs::create_directories(tmp);
  const std::string tool = (kxtest::BinaryDir() / "forgetool").string();
  for (int signo : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signo);
    fs::remove(started);
    const pid_t run = kxtest::StartProgram({tool, "open", source.string(), env_->Path("ended.frgx").string()},
                                           {"TMPDIR=" + tmp.string()});
    ASSERT_GT(run, 0);
    const bool compiling = kxtest::WaitFor([&] { return fs::exists(started); }, 60000);
    pid_t compiler = compiling ? std::atoi(forgetest::ReadFile(started).c_str()) : -1;
    EXPECT_TRUE(compiling);
    EXPECT_EQ(::kill(run, signo), 0);
    const int status = kxtest::WaitForProgramEnd(run, 60);
    EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == signo) << status;
    if (compiler > 0) {
      const bool gone = ::kill(compiler, 0) != 0 && errno == ESRCH;
      EXPECT_TRUE(gone) << "the compiler runs on";
      if (!gone) (void)::kill(compiler, SIGKILL);
    }
    EXPECT_TRUE(fs::is_empty(tmp));
    for (const auto &left : fs::directory_iterator(tmp)) fs::remove(left.path());
  }
  SetOpenCompilerPath("");

  const fs::path database = env_->Path("db") / "SNMP-TARGET-MIB.smidb";
  kxtest::ProgramOutput r =
      kxtest::RunProgram({"/bin/sh", "-c", "exec \"$0\" open \"$1\" \"$2\" 2>&1 >/dev/full", tool,
                          database.string(), env_->Path("lost-result.frgx").string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.text.find("\nforgetool: the output could not be written\n"), std::string::npos) << r.text;
  // A document with two findings.
  const fs::path findings = SaveSingleScalarDocument(env_->Path("lost-findings.frgx"), forge::kSmiV2);
  r = kxtest::RunProgram(
      {"/bin/sh", "-c", "exec \"$0\" check \"$1\" 2>&1 >/dev/full", tool, findings.string()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.text, "forgetool: the output could not be written\n");
}

namespace {

// A document nested 50,000 deep converts to SMIv1 and back on a stack of
// 1 MB, and the conversions keep the nesting: the conversion walks the tree
// with a stack of its own (it recursed once per level and overflowed).
TEST_F(ForgeToolTest, ADocumentNestedFiftyThousandDeepConvertsBothWaysOnASmallStack) {
  constexpr int kDepth = 50000;
  const fs::path deep = env_->Path("deep.frgx"), v1 = env_->Path("deep-v1.frgx"),
                 v2 = env_->Path("deep-v2.frgx");
  WriteDeepDocument(deep, kDepth);
  kxtest::ProgramOutput r = ToolOnSmallStack({"convert", deep.string(), v1.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text.substr(0, 2000);
  r = ToolOnSmallStack({"convert", v1.string(), v2.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text.substr(0, 2000);
  for (const fs::path &converted : {v1, v2}) {
    SCOPED_TRACE(converted.filename().string());
    forge::CForgeDoc doc;
    ASSERT_TRUE(forge::LoadDocumentXml(doc, converted.string()));
    const forge::ComponentTree &tree = *doc.GetTreeView();
    const forge::ItemId first = tree.FindItemByName("d1"), last = tree.FindItemByName("d50000");
    ASSERT_NE(first, forge::kNoItem);
    ASSERT_NE(last, forge::kNoItem);
    EXPECT_EQ(tree.GetItemDepth(last) - tree.GetItemDepth(first), kDepth - 1);
    EXPECT_EQ(tree.GetParent(tree.FindItemByName("deepLeaf")), last);
  }
}

}  // namespace
