// Corpus modules converted through the IMPORTS equivalences the dialog
// fills and, to SMIv2, the conformance wizard: an SMIv1 module's
// DisplayString is then imported from SNMPv2-TC and every node lies in a
// generated group; to SMIv1 an SMIv2 module's TruthValue becomes a
// definition of its own. smilint checks both exports.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>
#include <regex>
#include <sstream>

#include "dialog_driver.h"
#include "forge_files_test_util.h"
#include "forgechecks/SmiConversion.h"
#include "forgeconformance/ConformanceWizard.h"
#include "forgeconformance/ConversionTable.h"
#include "forgefiles/XmlDocument.h"
#include "kxdocview/CommandIds.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace forge::conformance {
namespace {

namespace fs = std::filesystem;

// Takes whole corpus modules through save, conversion and export, then judges the exported text
// with smilint and with searches in the source. The suite compiles the modules once into a shared
// temporary environment; Convert runs forgetool, the converter and forgetool again over one
// module, leaving its intermediate files there. The two SMIv2 tests answer the wizard from a
// callback that runs while Convert is working, so what they record is checked after it returns.
// Smilint's error stream is folded into its output, so an empty text means it reported nothing.
std::string RunLibsmi(const std::string &command, const fs::path &dir) {
  return kxtest::RunProgram({"/bin/sh", "-c", command + " 2>&1"}, {"SMIPATH=" + dir.string()}).text;
}

// The shell takes the first word after the script as $0 and the others as $@, so forgetool's path
// and its arguments pass through unsplit: "Run Anvil=0" arrives as one argument despite its space.
kxtest::ProgramOutput Tool(const std::vector<std::string> &args) {
  std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1",
                                   (kxtest::BinaryDir() / "forgetool").string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return kxtest::RunProgram(argv);
}

// The IMPORTS clause of a module's source.
std::string ImportsOf(const std::string &source) {
  const size_t from = source.find("IMPORTS");
  if (from == std::string::npos) return {};
  // The semicolon itself is left out: "IMPORTS a FROM B;" gives "IMPORTS a FROM B". Without a
  // semicolon the length exceeds what remains, and substr returns the rest of the source.
  return source.substr(from, source.find(';', from) - from);
}

// The copied sources and the compiled modules are costly to make, so the tests share them through
// static members. Files a test writes there stay visible to the tests after it.
class CorpusConversion : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    env_ = new kxtest::TempEnvironment;
    forgetest::CopyCorpusModules(
        env_->Path("src"),
        {"SNMPv2-SMI.mib",         "SNMPv2-TC.mib",    "SNMPv2-CONF.mib", "RFC1155-SMI.mib",
         "RFC-1212.mib",           "RFC-1215.mib",     "RFC1213-MIB.mib", "STANDARD-MIB.mib",
         "SNMP-FRAMEWORK-MIB.mib", "SNMPv2-SMI.txt",   "SNMPv2-TC.txt",   "SNMPv2-CONF.txt",
         "RFC1155-SMI.txt",        "RFC-1212.txt",     "RFC-1215.txt",    "RFC1213-MIB.txt",
         "SNMP-FRAMEWORK-MIB.txt", "NET-SNMP-MIB.txt", "NET-SNMP-TC.txt", "NET-SNMP-AGENT-MIB.txt"});
    // The compiler's text is not judged here. Convert prints it when saving a module fails, since
    // a module that did not compile shows up first as a failed save.
    compiled_ = new std::string(kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(),
                                                         env_->Path("src"), env_->Path("db")));
  }
  static void TearDownTestSuite() {
    delete env_;
    delete compiled_;
  }

  // The registered module saved, converted through the default rows (and
  // the wizard when given) and exported.
  static std::string Convert(const std::string &module, int version, const fs::path &out,
                             ConformanceProvider *wizard = nullptr) {
    const fs::path saved = env_->Path(module + ".frgx");
    // The version is the one the module is written in, not the target: kSmiV1 saves STANDARD-MIB
    // as SMIv1, and the converter then makes SMIv2 of it.
    kxtest::ProgramOutput r = Tool({"save", version == kSmiV1 ? "-v1" : "-v2", module, saved.string()});
    EXPECT_EQ(r.exitCode, 0) << r.text << *compiled_;
    CForgeDoc doc;
    EXPECT_TRUE(LoadDocumentXml(doc, saved.string()));
    ForgeOptions options;
    options.performCheckBeforeConversion = 0;
    // Conformance generation follows the wizard pointer, so a caller without a wizard gets a plain
    // conversion.
    options.generateConformance = wizard != nullptr ? 1 : 0;
    // The converter is given this map's address, so the map must live until the conversion is
    // done.
    const std::map<std::string, CImportEquData> table = ConversionEquivalences(DefaultImportRows());
    CSmiConverter converter(doc, options, nullptr, &table, wizard);
    std::unique_ptr<CForgeDoc> made = converter.OnSmiConversion();
    EXPECT_TRUE(made) << converter.Failure();
    // EXPECT_TRUE records a failure but does not stop, so this return keeps the null document from
    // being dereferenced below.
    if (!made) return {};
    const fs::path converted = env_->Path(module + "-converted.frgx");
    EXPECT_TRUE(SaveDocumentXml(*made, converted.string()));
    r = Tool({"export", "-o", "Run Anvil=0", converted.string(), out.string()});
    EXPECT_EQ(r.exitCode, 0) << r.text;
    return forgetest::ReadFile(out);
  }

  static kxtest::TempEnvironment *env_;
  static std::string *compiled_;
};
kxtest::TempEnvironment *CorpusConversion::env_ = nullptr;
std::string *CorpusConversion::compiled_ = nullptr;

// erlang-snmp's SMIv1 STANDARD-MIB through the wizard's defaults.
TEST_F(CorpusConversion, ToSmiV2WithTheWizardLintsCleanWithEveryNodeInAGroup) {
  using kx::docview::ID_WIZFINISH;
  using kx::docview::ID_WIZNEXT;
  ForgeOptions options;
  ConformanceWizard wizard(options);
  std::string preset, chosen;
  wizard.onShow = [&](kx::docview::PropertySheet &sheet) {
    // The sheet is driven from a callback because the conversion waits for the wizard's answers;
    // Convert cannot return before Finish is clicked.
    kxtest::WhenShown([&sheet]() -> QWidget * { return &sheet; },
                      [&](QWidget *) {
                        preset = dynamic_cast<CConfWizPage1 *>(sheet.GetPage(0))->ModuleName();
                        sheet.Button(ID_WIZNEXT)->click();
                        auto *page2 = dynamic_cast<CConfWizPage2 *>(sheet.GetPage(1));
                        // Nothing has been clicked in the tree, so the selected row is the
                        // wizard's own proposal.
                        if (!page2->Tree()->selectedItems().isEmpty())
                          chosen = page2->Tree()->selectedItems().front()->text(0).toStdString();
                        sheet.Button(ID_WIZNEXT)->click();
                        sheet.Button(ID_WIZFINISH)->click();
                      },
                      10000);
  };
  // The export goes among the corpus sources because RunLibsmi passes that directory as SMIPATH,
  // where smilint looks for the imported modules.
  const fs::path src = env_->Path("src"), out = src / "STANDARD-MIB-V2.mib";
  const std::string source = Convert("STANDARD-MIB", kSmiV1, out, &wizard);
  EXPECT_EQ(preset, "STANDARD-MIB-V2");
  EXPECT_EQ(chosen, "system");
  EXPECT_NE(source.find("currentObjectGroup"), std::string::npos);
  EXPECT_NE(source.find("basicCompliance"), std::string::npos);
  const std::string imports = ImportsOf(source);
  // Only comma-separated names may stand between DisplayString and its FROM. "DisplayString,
  // TruthValue FROM SNMPv2-TC" matches; "DisplayString FROM RFC1213-MIB TestAndIncr FROM
  // SNMPv2-TC" does not, because the first FROM names another module.
  EXPECT_TRUE(std::regex_search(imports, std::regex(R"(DisplayString(\s*,\s*[\w-]+)*\s+FROM\s+SNMPv2-TC)")))
      << imports;
  EXPECT_EQ(imports.find("RFC1213-MIB"), std::string::npos) << imports;
  EXPECT_EQ(RunLibsmi("smilint -l 2 '" + out.string() + "'", src), "") << source;
  // At level 4 smilint names every node that no conformance group holds.
  const std::string level4 = RunLibsmi("smilint -l 4 '" + out.string() + "'", src);
  // Level 4 may report other matters too, so only this phrase is ruled out instead of requiring an
  // empty text.
  EXPECT_EQ(level4.find("conformance group"), std::string::npos) << level4;
}

// RFC1213-MIB defines mib-2, which SNMPv2-SMI defines for SMIv2: the
// wizard neither proposes nor accepts it as the MODULE-IDENTITY, the result
// imports it, and the conformance nodes have names without hyphens.
TEST_F(CorpusConversion, ToSmiV2OfRfc1213MibKeepsSnmpV2SmiNodesImported) {
  using kx::docview::ID_WIZFINISH;
  using kx::docview::ID_WIZNEXT;
  ForgeOptions options;
  ConformanceWizard wizard(options);
  std::string proposed;
  // Both start false, so the test also fails if the callback never runs or the tree has no mib-2.
  bool mib2Refused = false, proposedAccepted = false;
  wizard.onShow = [&](kx::docview::PropertySheet &sheet) {
    kxtest::WhenShown([&sheet]() -> QWidget * { return &sheet; },
                      [&](QWidget *) {
                        sheet.Button(ID_WIZNEXT)->click();
                        auto *page2 = dynamic_cast<CConfWizPage2 *>(sheet.GetPage(1));
                        // The proposal has to be read before the test moves the current item to
                        // mib-2.
                        QTreeWidgetItem *first = page2->Tree()->currentItem();
                        if (first != nullptr) proposed = first->text(0).toStdString();
                        // Without MatchRecursive the search would cover top-level items only.
                        const QList<QTreeWidgetItem *> mib2 =
                            page2->Tree()->findItems(QStringLiteral("mib-2"), Qt::MatchExactly | Qt::MatchRecursive);
                        if (!mib2.isEmpty()) {
                          page2->Tree()->setCurrentItem(mib2.front());
                          // The refusal shows as a disabled Next button, not as a message.
                          mib2Refused = !sheet.Button(ID_WIZNEXT)->isEnabled();
                        }
                        // Going back to the proposal enables Next again; with mib-2 still current
                        // the wizard could not be finished.
                        page2->Tree()->setCurrentItem(first);
                        proposedAccepted = sheet.Button(ID_WIZNEXT)->isEnabled();
                        sheet.Button(ID_WIZNEXT)->click();
                        sheet.Button(ID_WIZFINISH)->click();
                      },
                      10000);
  };
  const fs::path src = env_->Path("src"), out = src / "RFC1213-MIB-V2.mib";
  const std::string source = Convert("RFC1213-MIB", kSmiV1, out, &wizard);
  EXPECT_EQ(proposed, "system");
  EXPECT_TRUE(mib2Refused);
  EXPECT_TRUE(proposedAccepted);
  EXPECT_NE(source.find("system MODULE-IDENTITY"), std::string::npos);
  EXPECT_NE(source.find("systemConformance OBJECT IDENTIFIER"), std::string::npos);
  EXPECT_EQ(source.find("mib-2Conformance"), std::string::npos);
  // A definition of mib-2 in the result would clash with the one it imports from SNMPv2-SMI, so it
  // must appear in the IMPORTS clause alone.
  EXPECT_EQ(source.find("mib-2 OBJECT IDENTIFIER"), std::string::npos);
  EXPECT_TRUE(std::regex_search(ImportsOf(source), std::regex(R"(mib-2(\s*,\s*[\w-]+)*\s+FROM\s+SNMPv2-SMI)")))
      << ImportsOf(source);
  EXPECT_EQ(RunLibsmi("smilint -l 3 '" + out.string() + "'", src), "") << source;
  const std::string level6 = RunLibsmi("smilint -l 6 '" + out.string() + "'", src);
  EXPECT_EQ(level6.find("redefinition"), std::string::npos) << level6;
  // The enumeration labels keep their hyphens ("Remove Hypens" is off); no
  // descriptor has one.
  std::istringstream lines(level6);
  for (std::string line; std::getline(lines, line);) {
    // Level 6 does report hyphens. Each such line has to concern a named number, that is, an
    // enumeration label; a line about a descriptor fails here.
    if (line.find("hyphen") != std::string::npos) {
      EXPECT_NE(line.find("named number"), std::string::npos) << line;
    }
  }
  // The directory is shared by the suite and serves as smilint's module path, so this second
  // version of RFC1213-MIB is taken out again.
  fs::remove(out);
}

TEST_F(CorpusConversion, ToSmiV1TruthValueBecomesADefinition) {
  const fs::path src = env_->Path("src"), out = src / "NET-SNMP-AGENT-MIB-V1.mib";
  const std::string source = Convert("NET-SNMP-AGENT-MIB", kSmiV2, out);
  EXPECT_EQ(ImportsOf(source).find("TruthValue"), std::string::npos) << ImportsOf(source);
  // The pattern wants the name at the start of a line and followed by "::=", so a mere use such as
  // "SYNTAX TruthValue" does not satisfy it.
  EXPECT_TRUE(std::regex_search(source, std::regex(R"(\n\s*TruthValue\s*::=)"))) << source;
  // Apart from the enumerations with a zero value that the conversion keeps
  // (SMIv1 does not allow them), nothing.
  std::string lint = RunLibsmi("smilint -l 2 '" + out.string() + "'", src);
  // The dot does not match a line break, so each match removes exactly one report line with its
  // newline. Whatever other report remains makes the comparison below fail.
  lint = std::regex_replace(lint, std::regex(".*number enumeration contains zero value in SMIv1 MIB\n"), "");
  EXPECT_EQ(lint, "") << source;
}

}  // namespace
}  // namespace forge::conformance
