// The report run over anvil-compiled corpus modules with a recording sink
// and scripted overwrite answers: the files of every format and what their
// peers say of them, the progress messages, cancelling, the overwrite
// question, the index page, skipped modules and unwritable files, and the
// HTML-report-only run.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "atlashtml/Smidb2Html.h"
#include "atlasmosy/Smidb2Mosy.h"
#include "atlaspdf/PdfWriter.h"
#include "atlaspdf/Smidb2Pdf.h"
#include "atlasreports/DocWizard.h"
#include "atlassmi/Smidb2Txt.h"
#include "atlasxml/Smidb2Xml.h"
#include "atlasxsd/Smidb2Schema.h"
#include "atlasyang/Smidb2Yang.h"
#include "mibhelpers/VaultHlp.h"
#include "report_test_support.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;
using atlas::CDocWizard;
using atlas::CDocWizardTemplate;
using namespace reporttest;

// Single quotes keep the shell from splitting or expanding a path when it becomes part of a
// command line. The text goes in unescaped, so it must not hold a single quote itself.
std::string Quote(const std::string &text) { return "'" + text + "'"; }

// The order matters: the first test gives entry 0 as a database path, and other tests expect
// progress texts, questions and the cancelled module in this order.
const std::vector<std::string> kThree = {"SNMP-FRAMEWORK-MIB", "SNMP-TARGET-MIB", "SNMP-NOTIFICATION-MIB"};
// Ten suffixes come from nine formats, because Dynamic HTML alone accounts for the plain page, the
// frameset and the tree page.
const std::vector<std::string> kSuffixes = {".html", "_d.html", "_tree.html", "_rep.html", ".xml",
                                            ".xsd",  ".txt",    "-mosy.txt",  ".pdf",      ".yang"};

// A run of its own folder, the answers to its overwrite questions given in
// advance (1 yes, 0 no, 2 yes to all; none left: no).
struct ReportRunFixture {
  // FILEENTRY: the module given as the path of its database, or -1.
  explicit ReportRunFixture(const std::vector<std::string> &modules, int fileEntry = -1) {
    // The serial number gives each fixture a folder no other fixture of this process uses, so a
    // listing of the folder shows what its own run wrote. Some tests build two or three fixtures
    // and depend on this.
    folder = CompiledModules::Path("run-" + std::to_string(++serial));
    fs::create_directories(folder);
    report.m_strFolder = folder.string();
    for (size_t i = 0; i < modules.size(); ++i) {
      if (static_cast<int>(i) == fileEntry)
        report.m_arrModules.push_back({DatabaseOf(modules[i]).string(), 1});
      else
        report.m_arrModules.push_back({modules[i], 0});
    }
    // Mode 0 selects all nine formats whatever the single flags say. Tests that want a selection
    // set mode 1 and the flags, and the HTML-report-only run uses mode -1.
    report.m_nFormatMode = 0;
    report.SelectAllNodeProperties();
    hooks.exportsFolder = (kxtest::BinaryDir().parent_path() / "Exports").string();
    // The hook captures this fixture by address. A fixture must therefore not be copied or moved,
    // and it has to outlive any wizard that was given a copy of its hooks.
    hooks.askOverwrite = [this](const std::string &question) {
      questions.push_back(question);
      // With the script used up the answer is no, so an unforeseen question leaves the old file in
      // place and still shows up in the recorded questions.
      if (answers.empty()) return 0;
      const int answer = answers.front();
      answers.pop_front();
      return answer;
    };
    // The error flag is dropped here; a test that needs it puts its own hook in place after
    // construction.
    hooks.showMessage = [this](const std::string &text, bool) { messages.push_back(text); };
  }
  // Runs the worker and gives its result, 1 for a run that reached its end and 0 for a cancelled
  // one. The sink is emptied first, but recorded questions and messages stay. The check afterwards
  // wants an empty vault, so a test that holds a module of its own across the run has to call the
  // worker directly.
  int Go() {
    sink.messages.clear();
    const int result = atlas::RunReportWorker(&report, sink, hooks);
    EXPECT_EQ(CVaultHlp::Instance().Count(), 0u) << "the run released every module";
    return result;
  }

  static inline int serial = 0;
  fs::path folder;
  CDocWizardTemplate report;
  atlas::ReportHooks hooks;
  RecordingSink sink;
  std::deque<int> answers;
  std::vector<std::string> questions, messages;
};

// Builds the expected listing as each module with each suffix, so three modules and ten suffixes
// give 30 names. With support set, the script and the images are added under the relative names
// the listing uses. Files that depend on the chosen formats, such as the index page or the DTD,
// are left for the caller to insert.
std::set<std::string> ExpectedFiles(const std::vector<std::string> &modules, const std::vector<std::string> &suffixes,
                                    bool support) {
  std::set<std::string> files;
  for (const std::string &module : modules)
    for (const std::string &suffix : suffixes) files.insert(module + suffix);
  if (support) {
    files.insert("arbor.js");
    // The image names are read from the Exports folder itself, so an image added there is expected
    // in the output without a change here.
    for (const auto &entry : fs::directory_iterator(kxtest::BinaryDir().parent_path() / "Exports" / "img"))
      files.insert("img/" + entry.path().filename().string());
  }
  return files;
}

// Gives the text of a PDF with its layout kept, so that two documents are compared by what they
// say on the page and not byte by byte. The final dash sends the text to standard output, where it
// is captured.
std::string PdfText(const fs::path &pdf) { return Capture("pdftotext -layout " + Quote(pdf.string()) + " -"); }

TEST(ReportRun, AllFormatsWriteEachFileOnceAsItsExporterDoesAndPassTheirPeers) {
  ReportRunFixture run(kThree, /*fileEntry=*/0);
  ASSERT_EQ(atlas::CountSelectedFormats(&run.report), 9);
  ASSERT_EQ(run.Go(), 1);
  std::set<std::string> expected = ExpectedFiles(kThree, kSuffixes, true);
  expected.insert({"modules.html", "index.html", "smi.dtd", "smi.xsd"});
  // Comparing whole sets catches a surplus file as well as a missing one. The names are module
  // names even for entry 0, which was given as a path.
  EXPECT_EQ(FilesIn(run.folder), expected);
  // The schemas' import of the shared SMI types is found beside them.
  EXPECT_EQ(ReadFile(run.folder / "smi.xsd"), ReadFile(kxtest::BinaryDir().parent_path() / "Exports" / "smi.xsd"));
  // The folder was empty at the start, so a question here would mean that two steps of the run
  // wanted to write the same file.
  EXPECT_TRUE(run.questions.empty());
  EXPECT_TRUE(run.messages.empty());

  // The YANG modules' imports beyond the run, for yanglint.
  const fs::path imports = CompiledModules::Path("yang-imports");
  fs::create_directories(imports);
  // The copy drops the revision from the file name and replaces a file that is already there,
  // where a plain copy would fail.
  fs::copy_file(kxtest::SourcePath("atlas/yang/tests/yang/ietf-yang-smiv2@2012-06-22.yang"),
                imports / "ietf-yang-smiv2.yang", fs::copy_options::overwrite_existing);
  for (const char *module : {"SNMPv2-TC"}) {
    CSmidb2Yang yang;
    ASSERT_TRUE(yang.LoadModule(module, true));
    ASSERT_TRUE(yang.TranslateModule());
    WriteFile(imports / (std::string(module) + ".yang"), yang.ModuleText());
    // What was loaded is released under its load name. A module left in the vault would fail the
    // empty-vault check of a later run in the same process.
    yang.UnloadModule(yang.LoadName());
  }

  // Every file as its exporter gives it on its own (the clock is fixed).
  for (size_t i = 0; i < kThree.size(); ++i) {
    const std::string &module = kThree[i];
    // For entry 0 this is the path of the database, for the others the module name; isFile tells
    // the exporters which of the two they get.
    const std::string source = run.report.m_arrModules[i].m_strName;
    const bool isFile = run.report.m_arrModules[i].m_bFile == 1;
    // This use of the module spans all the exporters below and is given back after the last of
    // them, so the vault is empty again for the tests that follow.
    CVaultModule *held = CVaultHlp::Instance().LoadModule(source, isFile);
    ASSERT_NE(held, nullptr);
    const fs::path stem = run.folder / module;
    std::string text;
    CSmidb2Xml xml;
    ASSERT_EQ(xml.ExportModule(source, text, "", isFile), 1);
    EXPECT_EQ(ReadFile(stem.string() + ".xml"), text) << module;
    CSmidb2Schema xsd;
    ASSERT_EQ(xsd.ExportModule(source, text, "", isFile), 1);
    EXPECT_EQ(ReadFile(stem.string() + ".xsd"), text) << module;
    CSmidb2Txt txt;
    ASSERT_EQ(txt.ExportModule(source, text, "", isFile), 1);
    EXPECT_EQ(ReadFile(stem.string() + ".txt"), text) << module;
    CSmidb2Mosy mosy;
    ASSERT_EQ(mosy.ExportModule(source, text, isFile), 1);
    const std::string mosyFile = ReadFile(stem.string() + "-mosy.txt");
    // The file carries a header that the exporter does not give, so the comparison starts after
    // it. The header's end is two dashes and two line ends, six characters, hence the 6. Its
    // opening line does not match by mistake, because another dash follows its first line end.
    EXPECT_EQ(mosyFile.substr(mosyFile.find("--\r\n\r\n") + 6), text) << module;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(mosyFile.rfind("--\r\n-- file: " + module + "-mosy.txt\r\n-- MOSY output generated by ", 0), 0u);
    CSmidb2Html html;
    // The exporter gets the same module list as the run had, since its output is compared with
    // pages written by a run over all three.
    html.SetModules(kThree);
    ASSERT_EQ(html.ExportModule(source, text, "", isFile, true), 1);
    EXPECT_EQ(ReadFile(stem.string() + ".html"), text) << module;
    EXPECT_EQ(ReadFile(stem.string() + "_tree.html"), html.TreePage()) << module;
    // The frameset replaces the plain page in the string, so this call has to come after the plain
    // page was compared. It also relies on the export above having been done by the same object.
    html.WriteFrameset(text);
    EXPECT_EQ(ReadFile(stem.string() + "_d.html"), text) << module;
    CSmidb2Pdf pdf;
    pdf.SetModules(kThree);
    char *document = nullptr;
    unsigned length = 0;
    ASSERT_EQ(pdf.Export(source, &document, &length, "", isFile), 1);
    const fs::path alone = CompiledModules::Path("alone.pdf");
    // The length is passed on because PDF data may hold zero bytes, at which a plain C string
    // would end. The string is a copy, so the exporter's buffer can be freed right after.
    WriteFile(alone, std::string(document, length));
    PdfFreeBuffer(&document);
    EXPECT_EQ(PdfText(stem.string() + ".pdf"), PdfText(alone)) << module;
    CSmidb2Yang yang;
    // This loader has no file argument like the other exporters; a database path is marked by the
    // prefix in front of it instead.
    ASSERT_TRUE(yang.LoadModule(isFile ? "SmiFile:" + source : source, true));
    ASSERT_TRUE(yang.TranslateModule());
    EXPECT_EQ(ReadFile(stem.string() + ".yang"), yang.ModuleText()) << module;
    yang.UnloadModule(yang.LoadName());
    CVaultHlp::Instance().UnloadModule(held->loadName);

    // The peers.
    EXPECT_EQ(Capture("cd " + Quote(run.folder.string()) + " && xmllint --noout --valid --nonet " +
                      Quote(module + ".xml")), "") << module;
    EXPECT_EQ(Capture("xmllint --noout --nonet " + Quote(stem.string() + ".xsd")), "") << module;
    // Unlike the other tools, qpdf reports on a good file too, so the test looks for its success
    // sentence and not for empty output.
    EXPECT_NE(Capture("qpdf --check " + Quote(stem.string() + ".pdf")).find("No syntax or stream encoding errors"),
              std::string::npos) << module;
    // Two search paths are needed: the run's folder for modules that import each other, and the
    // prepared folder for imports from outside the run.
    EXPECT_EQ(Capture("yanglint -p " + Quote(run.folder.string()) + " -p " +
                      Quote(imports.string()) + " " + Quote(stem.string() + ".yang")), "")
        << module;
  }
  for (const auto &entry : fs::directory_iterator(run.folder)) {
    if (entry.path().extension() == ".html") {
      EXPECT_EQ(HtmlLint(entry.path()), "") << entry.path();
    }
  }
  ExpectLinksResolve(run.folder);

  // The messages: ranges, then per module its number, the reset lower bar,
  // one step per format; the end last.
  std::vector<std::pair<int, intptr_t>> expectedNumbers = {{1, 3}, {2, 9}};
  // For module 1 this adds {3, 1}, {4, 0} and then {4, 1} to {4, 9}, eleven pairs. Three modules
  // make 33, and with the two ranges and the end message the sequence has 36.
  for (int n = 1; n <= 3; ++n) {
    expectedNumbers.push_back({3, n});
    expectedNumbers.push_back({4, 0});
    for (int k = 1; k <= 9; ++k) expectedNumbers.push_back({4, k});
  }
  expectedNumbers.push_back({7, 0});
  EXPECT_EQ(run.sink.Numbers(), expectedNumbers);
  const auto &messages = run.sink.messages;
  // Positions 0 to 3 hold the four numbers sent before the first text: both ranges, the module
  // number and the reset of the lower bar.
  EXPECT_EQ(messages[4].text, "Processing module SNMP-FRAMEWORK-MIB...");
  EXPECT_EQ(messages[5].text, "Generating " + (run.folder / "SNMP-FRAMEWORK-MIB.html").string() + "...");
  // N.html comes from the Dynamic HTML step: HTML's step sends its text once.
  EXPECT_EQ(messages[6].action, atlas::kReportFormatPos);
}

TEST(ReportRun, TwoFormatsGiveSmallRangesAndTheIndexLinksWhatWasWritten) {
  ReportRunFixture run(kThree);
  run.report.m_nFormatMode = 1;
  run.report.m_bXml = run.report.m_bText = 1;
  run.report.m_strIndexTitle = "Reports <draft> & \"notes\"";
  EXPECT_EQ(atlas::CountSelectedFormats(&run.report), 2);
  // A null report gives -1, which keeps it apart from a report with no format selected.
  EXPECT_EQ(atlas::CountSelectedFormats(nullptr), -1);
  ASSERT_EQ(run.Go(), 1);
  const auto numbers = run.sink.Numbers();
  EXPECT_EQ(numbers[0], (std::pair<int, intptr_t>{1, 3}));
  EXPECT_EQ(numbers[1], (std::pair<int, intptr_t>{2, 2}));
  // Neither chosen format is an HTML one, so no script or images are expected. The DTD comes along
  // with the XML files.
  std::set<std::string> expected = ExpectedFiles(kThree, {".xml", ".txt"}, false);
  expected.insert({"index.html", "smi.dtd"});
  EXPECT_EQ(FilesIn(run.folder), expected);

  const std::string index = ReadFile(run.folder / "index.html");
  // The user's title appears escaped in the heading, while the page's own title is fixed. The
  // columns show the two chosen formats, with XML before TXT.
  EXPECT_NE(index.find("<title>MIB Reports Index</title>\r\n</head>\r\n<body>\r\n"
                       "<h1>Reports &lt;draft&gt; &amp; &quot;notes&quot;</h1>\r\n"
                       "<table width=\"100%\">\r\n<tr>\r\n\t<th>XML</th>\r\n\t<th>TXT</th>\r\n</tr>\r\n"),
            std::string::npos);
  EXPECT_NE(index.find("<tr>\r\n\t<td><a href=\"SNMP-TARGET-MIB.xml\" target=\"report\">SNMP-TARGET-MIB.xml</a>"
                       "</td>\r\n\t<td><a href=\"SNMP-TARGET-MIB.txt\" target=\"report\">SNMP-TARGET-MIB.txt</a>"
                       "</td>\r\n</tr>\r\n"),
            std::string::npos);
  // The visible name breaks after the hyphen that is its 18th character. SNMP-TARGET-MIB.xml above
  // has hyphens at 5 and 12 and stays on one line.
  EXPECT_NE(index.find("SNMP-NOTIFICATION-<br>MIB.xml</a>"), std::string::npos);
  // The whole page, its style sheet byte for byte.
  const fs::path golden = kxtest::SourcePath("atlas/reports/run/tests/golden/index.html");
  // With the variable set, to whatever value, the golden page is rewritten from this run before it
  // is read back, so the comparison below then holds by itself. Use it to accept an intended
  // change of the page.
  if (std::getenv("KX_UPDATE_GOLDEN")) WriteFile(golden, index);
  EXPECT_EQ(index, ReadFile(golden));
  EXPECT_EQ(HtmlLint(run.folder / "index.html"), "");
  ExpectLinksResolve(run.folder);

  // An empty title: no heading.
  ReportRunFixture untitled({"SNMPv2-SMI"});
  untitled.report.m_nFormatMode = 1;
  untitled.report.m_bText = 1;
  ASSERT_EQ(untitled.Go(), 1);
  EXPECT_EQ(ReadFile(untitled.folder / "index.html").find("<h1>"), std::string::npos);
}

TEST(ReportRun, LongNamesBreakInTheIndexAfterALongRun) {
  ReportRunFixture run({"SNMP-FRAMEWORK-MIB-EXTENSIONS"});
  run.report.m_nFormatMode = 1;
  run.report.m_bHtmlReport = 1;
  ASSERT_EQ(run.Go(), 1);
  const std::string index = ReadFile(run.folder / "index.html");
  // The break follows the 15th character, a hyphen. The next hyphen, at 19, is just four
  // characters into the new line and gets no second break. The link target keeps the unbroken
  // name.
  EXPECT_NE(index.find("\t<td><a href=\"SNMP-FRAMEWORK-MIB-EXTENSIONS_rep.html\" target=\"report\">"
                       "SNMP-FRAMEWORK-<br>MIB-EXTENSIONS_rep.html</a></td>\r\n"),
            std::string::npos);
  EXPECT_EQ(HtmlLint(run.folder / "index.html"), "");
}

TEST(ReportRun, CancelAtTheSecondModuleKeepsTheFirstModulesFilesAndWritesNoIndex) {
  ReportRunFixture run(kThree);
  run.report.m_nFormatMode = 1;
  run.report.m_bXml = run.report.m_bHtmlReport = 1;
  run.sink.cancelAt = 2;
  EXPECT_EQ(run.Go(), 0);
  // The DTD is absent along with the index although XML was selected, so a cancelled run leaves
  // nothing but the finished module's own files.
  EXPECT_EQ(FilesIn(run.folder),
            (std::set<std::string>{"SNMP-FRAMEWORK-MIB.xml", "SNMP-FRAMEWORK-MIB_rep.html"}));
  // The end message is sent after a cancel too, so a progress window can close in both cases.
  EXPECT_EQ(run.sink.Numbers().back(), (std::pair<int, intptr_t>{7, 0}));
}

// HTML beside an HTML report with its definition file: the report writes
// the module's Dynamic HTML pages, N.html among them, so the plain page is
// not written first and nothing is asked in an empty folder.
TEST(ReportRun, HtmlBesideAReportWithItsDefinitionFileAsksNothing) {
  ReportRunFixture run({"SNMPv2-SMI"});
  run.report.m_nFormatMode = 1;
  run.report.m_bHtml = run.report.m_bHtmlReport = run.report.m_bMibDefinition = 1;
  ASSERT_EQ(run.Go(), 1);
  // The streamed operand is evaluated only when the check fails, and then the list has a first
  // element; front() is never called on an empty list.
  EXPECT_TRUE(run.questions.empty()) << run.questions.front();
  EXPECT_NE(ReadFile(run.folder / "SNMPv2-SMI_d.html").find("SNMPv2-SMI.html"), std::string::npos);
  EXPECT_NE(ReadFile(run.folder / "index.html").find("href=\"SNMPv2-SMI.html\""), std::string::npos);
  ExpectLinksResolve(run.folder);
}

TEST(ReportRun, OverwriteQuestionYesToAllAndNo) {
  ReportRunFixture first(kThree);
  first.report.m_nFormatMode = 1;
  first.report.m_bText = first.report.m_bYang = 1;
  ASSERT_EQ(first.Go(), 1);
  // Two formats for three modules and the index make seven files, the number of questions the last
  // run below has to ask.
  const std::set<std::string> files = FilesIn(first.folder);
  // Mark every file so that a replaced one shows.
  for (const std::string &file : files) WriteFile(first.folder / file, "old");

  ReportRunFixture all(kThree);
  // The run is pointed at the first run's folder, where its files already exist, in place of the
  // fixture's own empty one.
  all.report.m_strFolder = first.folder.string();
  all.report.m_nFormatMode = 1;
  all.report.m_bText = all.report.m_bYang = 1;
  all.answers = {2};
  ASSERT_EQ(all.Go(), 1);
  ASSERT_EQ(all.questions.size(), 1u);
  EXPECT_EQ(all.questions[0], "File \"" + (first.folder / "SNMP-FRAMEWORK-MIB.txt").string() +
                                  "\" already exists. Do you want to overwrite it? ");
  for (const std::string &file : files) EXPECT_NE(ReadFile(first.folder / file), "old") << file;

  // The previous run replaced all seven files, so they are marked again before the next one.
  for (const std::string &file : files) WriteFile(first.folder / file, "old");
  ReportRunFixture no(kThree);
  no.report.m_strFolder = first.folder.string();
  no.report.m_nFormatMode = 1;
  no.report.m_bText = no.report.m_bYang = 1;
  // The first question concerns the first module's text file, so the leading 0 keeps that file and
  // the six answers after it replace the rest.
  no.answers = {0, 1, 1, 1, 1, 1, 1};
  ASSERT_EQ(no.Go(), 1);
  EXPECT_EQ(no.questions.size(), 7u);  // six files and the index, the YANG files asked like the others
  // Both sides are truth values: the mark must survive in the one refused file and be gone from
  // the other six.
  for (const std::string &file : files)
    EXPECT_EQ(ReadFile(first.folder / file) == "old", file == "SNMP-FRAMEWORK-MIB.txt") << file;
  // The kept file is still linked from the index.
  EXPECT_NE(ReadFile(first.folder / "index.html").find("href=\"SNMP-FRAMEWORK-MIB.txt\""), std::string::npos);
}

TEST(ReportRun, UnloadableModulesAreSkippedAndUnwritableFilesListedOnce) {
  ReportRunFixture run({"SNMP-TARGET-MIB", "NO-SUCH-MODULE-MIB", "SNMPv2-SMI"});
  run.report.m_nFormatMode = 1;
  run.report.m_bText = run.report.m_bXml = 1;
  // A folder of that name counts as an existing file for the question, but opening it for writing
  // fails even after a yes. This gives a write error without touching permissions.
  fs::create_directories(run.folder / "SNMPv2-SMI.xml");  // a folder where the file should go
  run.answers = {1};                                        // replace it
  // Neither a module that cannot be loaded nor a file that cannot be written stops the run; it
  // still ends with 1.
  ASSERT_EQ(run.Go(), 1);
  EXPECT_TRUE(fs::exists(run.folder / "SNMP-TARGET-MIB.txt"));
  EXPECT_TRUE(fs::exists(run.folder / "SNMPv2-SMI.txt"));
  bool skipped = false;
  for (const auto &message : run.sink.messages)
    skipped |= message.text == "Skipping module NO-SUCH-MODULE-MIB: it cannot be loaded.";
  EXPECT_TRUE(skipped);
  // The left-out module is named to the user with the database's reason,
  // then the unwritten file.
  ASSERT_EQ(run.messages.size(), 2u);
  EXPECT_EQ(run.messages[0],
            "The following modules could not be loaded; no files were written for them:\n"
            "NO-SUCH-MODULE-MIB ([294] Module not registered)");
  EXPECT_EQ(run.messages[1],
            "The following files could not be written:\n" + (run.folder / "SNMPv2-SMI.xml").string());
  const std::string index = ReadFile(run.folder / "index.html");
  // A file that was not written keeps its cell in the table but is plain text, so the index has no
  // dead link. The line break rule applies to such names as well.
  EXPECT_NE(index.find("\t<td>NO-SUCH-MODULE-<br>MIB.txt</td>\r\n"), std::string::npos);
  EXPECT_NE(index.find("\t<td>SNMPv2-SMI.xml</td>\r\n"), std::string::npos);
  EXPECT_NE(index.find("<a href=\"SNMPv2-SMI.txt\""), std::string::npos);
  ExpectLinksResolve(run.folder);
}

TEST(ReportRun, PdfFileThatCannotBeOpenedIsNamedAtOnceAsAnError) {
  ReportRunFixture run({"SNMP-TARGET-MIB"});
  std::vector<bool> errors;
  // This replaces the fixture's hook to record the error flag beside each text. Both lists are
  // captured by reference, and entry n of one belongs to entry n of the other.
  run.hooks.showMessage = [&run, &errors](const std::string &text, bool error) {
    run.messages.push_back(text);
    errors.push_back(error);
  };
  run.report.m_nFormatMode = 1;
  run.report.m_bText = run.report.m_bPdf = 1;
  // Folders where both files should go; each question is answered "replace".
  fs::create_directories(run.folder / "SNMP-TARGET-MIB.pdf");
  fs::create_directories(run.folder / "SNMP-TARGET-MIB.txt");
  run.answers = {1, 1};
  ASSERT_EQ(run.Go(), 1);
  ASSERT_EQ(run.messages.size(), 2u);
  // The PDF message comes first because it is shown while the run is going on, whereas the text
  // file waits for the list at the end.
  EXPECT_EQ(run.messages[0],
            "Cannot open file \"" + (run.folder / "SNMP-TARGET-MIB.pdf").string() + "\" for writing.");
  // The other formats' files are still listed together at the end.
  EXPECT_EQ(run.messages[1],
            "The following files could not be written:\n" + (run.folder / "SNMP-TARGET-MIB.txt").string());
  EXPECT_EQ(errors, (std::vector<bool>{true, true}));
}

TEST(ReportRun, DatabaseTextsAreEscapedOnThePage) {
  ReportRunFixture run({"INET-ADDRESS-MIB"});
  run.report.m_nFormatMode = 1;
  run.report.m_bHtmlReport = run.report.m_bNodeProperties = 1;
  ASSERT_EQ(run.Go(), 1);
  const std::string page = ReadFile(run.folder / "INET-ADDRESS-MIB_rep.html");
  EXPECT_NE(page.find("Send comments to &lt;ietfmibs@ops.ietf.org&gt;."), std::string::npos);
  // The raw form must be absent as well, since a browser would take the address in angle brackets
  // for a tag and not show it.
  EXPECT_EQ(page.find("<ietfmibs"), std::string::npos);
  EXPECT_EQ(HtmlLint(run.folder / "INET-ADDRESS-MIB_rep.html"), "");
}

// Logs ranges, positions and texts in one list, so their order relative to each other can be
// checked. Ranges and positions get a word in front, while texts are logged as they come. Both
// calls with a result return 1, with which the run goes on to its end.
class RecordingExportSink : public atlas::ExportProgressSink {
 public:
  std::vector<std::string> log;
  void SetRange(int steps) override { log.push_back("range " + std::to_string(steps)); }
  intptr_t SetPos(int step) override {
    log.push_back("pos " + std::to_string(step));
    return 1;
  }
  intptr_t SetText(const std::string &text) override {
    log.push_back(text);
    return 1;
  }
};

// A window may hold a module loaded from its database file while the run
// names it by its registered name, or the other way round: both give the
// one loaded module, and its pages are those of a run without it.
TEST(ReportRun, AModuleHeldUnderItsOtherNameIsReportedAsWhenNotHeld) {
  const std::string module = "SNMP-TARGET-MIB";
  const std::string database = DatabaseOf(module).string();
  // Does one run over the module and gives its report page and its text file, with or without the
  // module already held. In the HTML-report-only case no text file is asked for, so callers
  // compare just the first of the pair.
  auto pages = [&](int fileEntry, bool hold, bool htmlReportOnly = false) {
    ReportRunFixture run({module}, fileEntry);
    run.report.m_nFormatMode = 1;
    run.report.m_bHtmlReport = run.report.m_bText = 1;
    run.report.m_bBasicInfo = run.report.m_bNodeProperties = 1;
    // The module is held under the name the run does not use. With fileEntry 0 the run names the
    // database path and the module is held by name; with -1 it is the other way round.
    CVaultModule *held =
        hold ? CVaultHlp::Instance().LoadModule(fileEntry == 0 ? module : database, fileEntry != 0) : nullptr;
    EXPECT_EQ(hold, held != nullptr);
    if (htmlReportOnly) {
      // This overrides the mode set above, so the text flag has no effect on this path.
      run.report.m_nFormatMode = -1;
      run.report.m_bHtmlReportOnly = 1;
      RecordingExportSink sink;
      CDocWizard wizard;
      wizard.hooks = run.hooks;
      EXPECT_EQ(wizard.WriteHtmlReports(&run.report, sink), 1);
    } else {
      // The worker is called directly because Go() expects an empty vault, while the module held
      // here is still loaded after the run.
      EXPECT_EQ(atlas::RunReportWorker(&run.report, run.sink, run.hooks), 1);
    }
    EXPECT_TRUE(run.messages.empty()) << run.messages.front();
    if (held) {
      // The count has to be checked before the module is released: 1 shows that the run neither
      // dropped the holder's use nor left a second module behind.
      EXPECT_EQ(CVaultHlp::Instance().Count(), 1u) << "the run released its own use only";
      CVaultHlp::Instance().UnloadModule(held->loadName);
    }
    EXPECT_EQ(CVaultHlp::Instance().Count(), 0u);
    return std::make_pair(ReadFile(run.folder / (module + "_rep.html")),
                          ReadFile(run.folder / (module + ".txt")));
  };
  for (int fileEntry : {-1, 0}) {
    SCOPED_TRACE(fileEntry == 0 ? "file entry, module held by name"
                                : "name entry, module held from its file");
    const auto alone = pages(fileEntry, false);
    // These two checks keep the comparison meaningful, as two empty pages would be equal too.
    ASSERT_NE(alone.first.find("<h4>"), std::string::npos);
    ASSERT_FALSE(alone.second.empty());
    const auto held = pages(fileEntry, true);
    EXPECT_EQ(held.first, alone.first);
    EXPECT_EQ(held.second, alone.second);
    // The HTML-report-only run.
    EXPECT_EQ(pages(fileEntry, true, true).first, pages(fileEntry, false, true).first);
  }
}

TEST(ReportRun, HtmlReportOnlyWritesThePagesTheirDefinitionPagesAndSupportFiles) {
  ReportRunFixture run({"SNMP-TARGET-MIB", "SNMPv2-SMI"});
  run.report.m_nFormatMode = -1;
  run.report.m_bHtmlReportOnly = run.report.m_bHtmlReport = 1;
  run.report.m_bMibDefinition = run.report.m_bDependencies = 1;
  RecordingExportSink sink;
  CDocWizard wizard;
  wizard.hooks = run.hooks;
  ASSERT_EQ(wizard.WriteHtmlReports(&run.report, sink), 1);
  // The definition flag brings in the three Dynamic HTML pages for each module, and with them the
  // script and images. This run writes modules.html but no index page.
  std::set<std::string> expected =
      ExpectedFiles({"SNMP-TARGET-MIB", "SNMPv2-SMI"}, {"_rep.html", ".html", "_d.html", "_tree.html"}, true);
  expected.insert("modules.html");
  EXPECT_EQ(FilesIn(run.folder), expected);
  // The range is the number of modules, and the position is set to 1 before the first page is
  // named. The text has a line break after its first word, where the worker's message has a space.
  EXPECT_EQ(sink.log.front(), "range 2");
  EXPECT_EQ(sink.log[1], "pos 1");
  EXPECT_EQ(sink.log[2], "Generating\n" + (run.folder / "SNMP-TARGET-MIB_rep.html").string() + "...");
  // This run does not go through Go(), so the check for released modules is made here.
  EXPECT_EQ(CVaultHlp::Instance().Count(), 0u);
  ExpectLinksResolve(run.folder);
  EXPECT_TRUE(run.messages.empty());

  // A module that cannot be loaded is named to the user; the others are written.
  ReportRunFixture partial({"NO-SUCH-MODULE-MIB", "SNMPv2-SMI"});
  partial.report.m_nFormatMode = -1;
  partial.report.m_bHtmlReportOnly = partial.report.m_bHtmlReport = 1;
  partial.report.m_bBasicInfo = 1;
  RecordingExportSink partialSink;
  CDocWizard partialRun;
  partialRun.hooks = partial.hooks;
  // The result is 1 although one of the two modules failed to load; the failure reaches the user
  // through the message alone.
  ASSERT_EQ(partialRun.WriteHtmlReports(&partial.report, partialSink), 1);
  EXPECT_TRUE(fs::exists(partial.folder / "SNMPv2-SMI_rep.html"));
  // Comparing the whole list also shows that the failed module is reported in one message, worded
  // as in the worker's run.
  EXPECT_EQ(partial.messages,
            std::vector<std::string>{"The following modules could not be loaded; no files were "
                                     "written for them:\nNO-SUCH-MODULE-MIB ([294] Module not registered)"});
}

}  // namespace
