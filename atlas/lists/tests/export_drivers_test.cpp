// The export drivers under the real progress dialog with stand-in
// exporters and scripted dialogs: where the output goes, what is asked,
// what is remembered, how a run ends; the GUI dialogs on the GUI thread;
// and the real exporters over compiled modules.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../src/OutputFile.h"
#include "atlasjobs/ExportProgressDlg.h"
#include "atlaslists/ExportDrivers.h"
#include "atlasreports/DocWizardTemplate.h"
#include "dialog_driver.h"
#include "list_test_support.h"
#include "mibhelpers/VaultHlp.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/qt_wait.h"
#include "testsupport/run_program.h"
#include "testsupport/source_tree.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;
using atlas::CExportProgressDlg;
using listtest::FakeList;
using listtest::ReadFile;
using listtest::ScriptedDialogs;
using listtest::StandInExporter;
using listtest::WriteFile;

class ExportDriversTest : public ::testing::Test {
 protected:
  void SetUp() override {
    listtest::EnsurePump();
    for (const fs::path &folder : {exports_, program_, support_, out_}) fs::create_directories(folder);
    env_.profile = &profile_;
    env_.applicationExportFolder = exports_.string();
    env_.defaultFolder = program_.string();
    env_.supportFolder = support_.string();
    UseStandIns(dialogs_, exporter_);
  }
  void UseStandIns(ScriptedDialogs &dialogs, StandInExporter &exporter) {
    env_.dialogs = &dialogs;
    env_.exporters = [&exporter](int) { return std::make_unique<listtest::ForwardingExporter>(exporter); };
  }
  std::string Setting(const char *key) const { return profile_.GetString("Settings", key).toStdString(); }
  static std::vector<std::string> Names(const std::vector<StandInExporter::Call> &calls) {
    std::vector<std::string> names;
    for (const auto &call : calls) names.push_back(call.source);
    return names;
  }

  kxtest::TempEnvironment temp_;
  kx::docview::Profile profile_{HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Atlas")};
  const fs::path exports_ = temp_.Path("shared/Exports"), program_ = temp_.Path("bin"),
                 support_ = temp_.Path("install/Exports"), out_ = temp_.Path("out");
  ScriptedDialogs dialogs_;
  StandInExporter exporter_;
  atlas::ListExportEnvironment env_;
};

// One module: Save As asks (never the folder browser), with the kind's
// name, filter and start folder, and the folder of the answer is kept for
// the next run of every kind.
TEST_F(ExportDriversTest, OneModuleAsksSaveAsOnly) {
  const std::string all = "All Files (*.*)|*.*|";
  struct Case {
    int kind;
    const char *suffix, *extension;
    std::string filter;
    bool wholePath;  // Save As starts on folder/name
    const char *key;
    bool remembered;
  };
  const Case cases[] = {
      {atlas::kListExportTxt, ".txt", "txt", "Text Files (*.txt)|*.txt|" + all, false, "TXT Export Path",
       true},
      {atlas::kListExportXml, ".xml", "xml", "XML Files (*.xml)|*.xml|" + all, false, "XML Export Path",
       true},
      {atlas::kListExportXsd, ".xsd", "xsd", "XML Schema Files (*.xsd)|*.xsd|" + all, false,
       "XML Schema Export Path", true},
      {atlas::kListExportMosy, "-mosy.txt", "txt", "MOSY Files (*.defs.txt)|*.defs.txt|" + all, false,
       "MOSY Export Path", true},
      {atlas::kListExportHtml, ".html", "html", "Html Files (*.html)|*.html|" + all, false,
       "HTML Export Path", true},
      {atlas::kListExportPdf, ".pdf", "pdf", "PDF Files (*.pdf)|*.pdf|", true, "PDF Export Path", true},
      {atlas::kListExportYang, ".yang", "yang", "YANG Files (*.yang)|*.yang|" + all, false,
       "YANG Export Path", true},
  };
  const FakeList list({{"KX-A-MIB", "KX-A-MIB", true}, {"KX-B-MIB", "KX-B-MIB", false}});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    ScriptedDialogs dialogs;
    StandInExporter exporter;
    UseStandIns(dialogs, exporter);
    const fs::path chosen = out_ / std::to_string(c.kind) / (std::string("chosen") + c.suffix);
    fs::create_directories(chosen.parent_path());
    dialogs.saveAs = {chosen.string()};
    listtest::RunDriver(c.kind, list, env_);

    EXPECT_EQ(dialogs.Calls(), std::vector<std::string>{"save as"});
    ASSERT_EQ(dialogs.saveAsCalls.size(), 1u);
    const auto &request = dialogs.saveAsCalls[0];
    // PDF starts in the program's folder, the others in the shared exports.
    const std::string start = (c.kind == atlas::kListExportPdf ? program_ : exports_).string();
    EXPECT_EQ(request.initialDir, start);
    EXPECT_EQ(request.fileName,
              c.wholePath ? start + "/KX-A-MIB" + c.suffix : std::string("KX-A-MIB") + c.suffix);
    EXPECT_EQ(request.filter, c.filter);
    EXPECT_EQ(request.defaultExt, c.extension);
    EXPECT_EQ(request.flags, static_cast<DWORD>(kx::qt::OFN_HIDEREADONLY | kx::qt::OFN_OVERWRITEPROMPT));

    ASSERT_EQ(exporter.calls.size(), 1u);
    EXPECT_EQ(exporter.calls[0].source, "KX-A-MIB");
    EXPECT_FALSE(exporter.calls[0].isFile);
    EXPECT_EQ(exporter.calls[0].fileName, chosen.filename().string());
    const std::string text = ReadFile(chosen);
    if (c.kind == atlas::kListExportMosy) {
      EXPECT_EQ(text.rfind("--\r\n-- file: chosen-mosy.txt\r\n-- MOSY output generated by Korinex Atlas 2016 "
                           "(64-bit) Version 10.0 Build 1010\r\n-- ",
                           0),
                0u);
      EXPECT_NE(text.find("\r\n--\r\n\r\ntext of KX-A-MIB"), std::string::npos);
    } else {
      EXPECT_EQ(text, "text of KX-A-MIB");
    }
    EXPECT_EQ(Setting(c.key), c.remembered ? chosen.parent_path().string() : "");
  }
  // Dynamic HTML always asks for the folder, from the program's folder.
  UseStandIns(dialogs_, exporter_);
  dialogs_.folderAnswer = std::nullopt;
  listtest::RunDriver(atlas::kListExportDhtml, list, env_);
  EXPECT_EQ(dialogs_.Calls(), std::vector<std::string>{"folder Select Location " + program_.string()});
}

// Where a kind starts: the remembered folder while it exists; without one
// the shared exports folder while the user may write there (Dynamic HTML
// and PDF never); otherwise the default folder, which is the user's start
// folder (the documents folder here), never the program's own folder.
TEST_F(ExportDriversTest, StartFoldersAreTheUsersWithoutARememberedOne) {
  const std::string documents = temp_.Path("documents").string(), missing = temp_.Path("gone").string();
  struct Case {
    int kind;
    std::string stored, exports, defaultFolder, expected;
  };
  const Case cases[] = {
      {atlas::kListExportTxt, "", exports_.string(), program_.string(), exports_.string()},
      {atlas::kListExportTxt, "", missing, program_.string(), program_.string()},
      {atlas::kListExportTxt, "", "", "", documents},
      {atlas::kListExportPdf, "", exports_.string(), program_.string(), program_.string()},
      {atlas::kListExportDhtml, "", exports_.string(), "", documents},
      {atlas::kListExportXml, out_.string(), exports_.string(), "", out_.string()},
      {atlas::kListExportXml, missing, exports_.string(), "", documents},
      {atlas::kListExportMibTree, "", missing, "", documents},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.stored + " " + c.exports);
    atlas::ListExportEnvironment env = env_;
    env.applicationExportFolder = c.exports;
    env.defaultFolder = c.defaultFolder;
    if (c.stored.empty())
      (void)profile_.DeleteEntry(QStringLiteral("Settings"),
                                 QString::fromLatin1(atlas::ExportFolderSetting(c.kind)->key));
    else
      atlas::StoreExportFolder(env, c.kind, c.stored);
    EXPECT_EQ(atlas::ReadExportFolder(env, c.kind), c.expected);
  }
}

TEST_F(ExportDriversTest, CancelledDialogsWriteNothing) {
  const FakeList one = FakeList::Selected({"KX-A-MIB"}), two = FakeList::Selected({"KX-A-MIB", "KX-B-MIB"});
  dialogs_.saveAs = {std::nullopt};
  listtest::RunDriver(atlas::kListExportXml, one, env_);
  dialogs_.folderAnswer = std::nullopt;
  for (int kind : {atlas::kListExportXml, atlas::kListExportDhtml}) listtest::RunDriver(kind, two, env_);
  EXPECT_TRUE(exporter_.calls.empty());
  EXPECT_TRUE(fs::is_empty(out_));
  EXPECT_EQ(Setting("XML Export Path"), "");
  EXPECT_EQ(Setting("DHTML Export Path"), "");
}

// Several modules: "Select Location" once, its folder kept before the first
// module is exported; the selected rows only, in list order.
TEST_F(ExportDriversTest, SeveralModulesAskTheFolderAndKeepItAtOnce) {
  const FakeList list({{"KX-A-MIB", "KX-A-MIB", true},
                       {"KX-B-MIB", "KX-B-MIB", false},
                       {"KX-C-MIB", "KX-C-MIB", true},
                       {"KX-D-MIB", "KX-D-MIB", true}});
  dialogs_.folderAnswer = out_.string();
  std::vector<std::string> storedBeforeExport;
  exporter_.beforeExport = [&](const std::string &) {
    storedBeforeExport.push_back(Setting("XML Export Path"));
  };
  listtest::RunDriver(atlas::kListExportXml, list, env_);
  EXPECT_EQ(dialogs_.Calls(), std::vector<std::string>{"folder Select Location " + exports_.string()});
  EXPECT_EQ(Names(exporter_.calls), (std::vector<std::string>{"KX-A-MIB", "KX-C-MIB", "KX-D-MIB"}));
  EXPECT_EQ(exporter_.calls[1].fileName, "KX-C-MIB.xml");
  EXPECT_EQ(storedBeforeExport.front(), out_.string());
  for (const char *name : {"KX-A-MIB", "KX-C-MIB", "KX-D-MIB"})
    EXPECT_EQ(ReadFile(out_ / (std::string(name) + ".xml")), std::string("text of ") + name);
  EXPECT_FALSE(fs::exists(out_ / "KX-B-MIB.xml"));
  EXPECT_TRUE(exporter_.modules.empty());  // XML pages do not link to one another

  // HTML tells its exporter every module of the run and keeps the folder
  // its browser chose.
  const fs::path html = temp_.Path("html");
  fs::create_directories(html);
  dialogs_.folderAnswer = html.string();
  listtest::RunDriver(atlas::kListExportHtml, list, env_);
  EXPECT_EQ(exporter_.modules, (std::vector<std::string>{"KX-A-MIB", "KX-C-MIB", "KX-D-MIB"}));
  EXPECT_EQ(Setting("HTML Export Path"), html.string());
  EXPECT_TRUE(fs::exists(html / "KX-D-MIB.html"));
}

// An existing file: No skips that module only, Yes to All silences the
// rest of the run, a closed question skips; the next run asks again.
TEST_F(ExportDriversTest, OverwriteQuestionSkipsOrSilences) {
  const FakeList list = FakeList::Selected({"KX-A-MIB", "KX-B-MIB", "KX-C-MIB", "KX-D-MIB"});
  for (const char *name : {"KX-A-MIB", "KX-B-MIB", "KX-C-MIB"})
    WriteFile(out_ / (std::string(name) + ".xml"), "old");
  dialogs_.folderAnswer = out_.string();
  dialogs_.overwrite = {atlas::kOverwriteNo, atlas::kOverwriteYesToAll};
  listtest::RunDriver(atlas::kListExportXml, list, env_);
  const std::string question = "overwrite File \"" + (out_ / "KX-A-MIB.xml").string() +
                               "\" already exists. Do you want to overwrite it? ";
  EXPECT_EQ(dialogs_.Calls(),
            (std::vector<std::string>{"folder Select Location " + exports_.string(), question,
                                      "overwrite File \"" + (out_ / "KX-B-MIB.xml").string() +
                                          "\" already exists. Do you want to overwrite it? "}));
  EXPECT_EQ(ReadFile(out_ / "KX-A-MIB.xml"), "old");
  EXPECT_EQ(ReadFile(out_ / "KX-B-MIB.xml"), "text of KX-B-MIB");
  EXPECT_EQ(ReadFile(out_ / "KX-C-MIB.xml"), "text of KX-C-MIB");
  EXPECT_EQ(ReadFile(out_ / "KX-D-MIB.xml"), "text of KX-D-MIB");
  EXPECT_EQ(Names(exporter_.calls), (std::vector<std::string>{"KX-B-MIB", "KX-C-MIB", "KX-D-MIB"}));

  // Yes to All lasted one run; a closed question skips like No.
  ScriptedDialogs again;
  again.folderAnswer = out_.string();
  again.overwrite = {atlas::kOverwriteClosed, atlas::kOverwriteYes};
  UseStandIns(again, exporter_);
  listtest::RunDriver(atlas::kListExportXml, FakeList::Selected({"KX-A-MIB", "KX-B-MIB"}), env_);
  EXPECT_EQ(again.Calls().size(), 3u);
  EXPECT_EQ(ReadFile(out_ / "KX-A-MIB.xml"), "old");
}

// A module opened from a database file is exported by its bare path with
// the file flag, its file named after the list text.
TEST_F(ExportDriversTest, FileModuleGoesByItsPathUnderItsListName) {
  const FakeList list({{"KX-FILE-MIB", "SmiFile:/data/compiled/kx file.smidb", true},
                       {"KX-NAMED-MIB", "KX-NAMED-MIB", true}});
  dialogs_.folderAnswer = out_.string();
  listtest::RunDriver(atlas::kListExportTxt, list, env_);
  ASSERT_EQ(exporter_.calls.size(), 2u);
  EXPECT_EQ(exporter_.calls[0].source, "/data/compiled/kx file.smidb");
  EXPECT_TRUE(exporter_.calls[0].isFile);
  EXPECT_EQ(exporter_.calls[0].fileName, "KX-FILE-MIB.txt");
  EXPECT_EQ(exporter_.calls[1].source, "KX-NAMED-MIB");
  EXPECT_FALSE(exporter_.calls[1].isFile);
  EXPECT_EQ(ReadFile(out_ / "KX-FILE-MIB.txt"), "text of /data/compiled/kx file.smidb");
}

// File names made of list texts stay in the chosen folder.
TEST_F(ExportDriversTest, ListTextsNeverLeadOutOfTheFolder) {
  const fs::path deep = out_ / "a" / "b";
  fs::create_directories(deep);
  dialogs_.folderAnswer = deep.string();
  listtest::RunDriver(atlas::kListExportXml, FakeList::Selected({"../../escape", "..", "sub/name"}), env_);
  EXPECT_EQ(ReadFile(deep / ".._.._escape.xml"), "text of ../../escape");
  EXPECT_EQ(ReadFile(deep / "sub_name.xml"), "text of sub/name");
  EXPECT_FALSE(fs::exists(out_ / "escape.xml"));
  EXPECT_FALSE(fs::exists(out_ / "a" / ".xml"));
  const auto calls = dialogs_.Calls();
  EXPECT_NE(
      std::find(calls.begin(), calls.end(), "error No file name can be made of the module name \"..\"."),
      calls.end());
}

// MOSY over several modules holds each while it is handled and gives back
// exactly the uses it took: a module that did not load is not released, a
// skipped one is.
TEST_F(ExportDriversTest, MosyReleasesExactlyWhatItLoaded) {
  std::vector<std::string> loads, releases;
  env_.loadModule = [&](const std::string &source, bool isFile) -> std::optional<std::string> {
    loads.push_back(source + (isFile ? " file" : ""));
    if (source == "KX-BAD-MIB") return std::nullopt;
    return "held:" + source;
  };
  env_.releaseModule = [&](const std::string &loadName) { releases.push_back(loadName); };
  WriteFile(out_ / "KX-C-MIB-mosy.txt", "old");
  dialogs_.folderAnswer = out_.string();
  dialogs_.overwrite = {atlas::kOverwriteNo};
  const FakeList list({{"KX-A-MIB", "KX-A-MIB", true},
                       {"KX-BAD-MIB", "KX-BAD-MIB", true},
                       {"KX-C-MIB", "KX-C-MIB", true},
                       {"KX-FILE-MIB", "SmiFile:/data/kx.smidb", true}});
  listtest::RunDriver(atlas::kListExportMosy, list, env_);
  EXPECT_EQ(loads, (std::vector<std::string>{"KX-A-MIB", "KX-BAD-MIB", "KX-C-MIB", "/data/kx.smidb file"}));
  EXPECT_EQ(releases, (std::vector<std::string>{"held:KX-A-MIB", "held:KX-C-MIB", "held:/data/kx.smidb"}));
  EXPECT_EQ(ReadFile(out_ / "KX-C-MIB-mosy.txt"), "old");

  // One module: nothing is loaded for it.
  loads.clear();
  listtest::RunDriver(atlas::kListExportMosy, FakeList::Selected({"KX-A-MIB"}), env_);
  EXPECT_TRUE(loads.empty());
}

// A custom report of several modules opens the export settings (mode 4)
// instead of the folder browser; its box decides whether Save As asks.
TEST_F(ExportDriversTest, CustomReportAsksItsSettings) {
  const FakeList list = FakeList::Selected({"KX-A-MIB", "KX-B-MIB"});
  WriteFile(out_ / "KX-A-MIB.txt", "old");
  dialogs_.settingsAnswer = false;
  dialogs_.settingsFolder = out_.string();
  dialogs_.overwrite = {atlas::kOverwriteYes};
  listtest::RunDriver(atlas::kListExportCustomReport, list, env_, &exporter_);
  const auto calls = dialogs_.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], "settings 4");
  // With no location stored the settings offer the exports' folder.
  EXPECT_EQ(dialogs_.settingsDefaultFolder, exports_.string());
  EXPECT_EQ(calls[1].rfind("overwrite File", 0), 0u);
  EXPECT_EQ(ReadFile(out_ / "KX-A-MIB.txt"), "text of KX-A-MIB");
  EXPECT_EQ(ReadFile(out_ / "KX-B-MIB.txt"), "text of KX-B-MIB");

  // "Prompt before save": Save As for each file, from the stored folder, and
  // no question after it.
  ScriptedDialogs prompting;
  prompting.settingsAnswer = true;
  prompting.settingsFolder = out_.string();
  StandInExporter exporter;
  UseStandIns(prompting, exporter);
  listtest::RunDriver(atlas::kListExportCustomReport, list, env_, &exporter);
  EXPECT_EQ(prompting.Calls(), (std::vector<std::string>{"settings 4", "save as", "save as"}));
  EXPECT_EQ(prompting.saveAsCalls[1].initialDir, out_.string());

  // Settings not confirmed: nothing; one module: Save As without settings.
  ScriptedDialogs refusing, single;
  StandInExporter unused, one;
  UseStandIns(refusing, unused);
  listtest::RunDriver(atlas::kListExportCustomReport, list, env_, &unused);
  EXPECT_TRUE(unused.calls.empty());
  UseStandIns(single, one);
  listtest::RunDriver(atlas::kListExportCustomReport, FakeList::Selected({"KX-A-MIB"}), env_, &one);
  EXPECT_EQ(single.Calls(), std::vector<std::string>{"save as"});
}

// An output file that cannot be created ends the XML, HTML and YANG runs
// with "Error opening file for writing."; PDF and the custom report go on.
// An exporter failure ends XML silently and HTML with a message.
TEST_F(ExportDriversTest, FailuresEndTheRunOrGoOnByKind) {
  struct Case {
    int kind;
    const char *suffix;
    std::string message;
    bool goesOn;
  };
  const Case cases[] = {
      {atlas::kListExportXml, ".xml", "error Error opening file for writing.", false},
      {atlas::kListExportHtml, ".html", "error Error opening file for writing.", false},
      {atlas::kListExportYang, ".yang", "error Error opening file for writing.", false},
      {atlas::kListExportPdf, ".pdf", "", true},
      {atlas::kListExportCustomReport, ".txt", "error Error opening file for writing.", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    const fs::path folder = out_ / std::to_string(c.kind);
    fs::create_directories(folder / (std::string("KX-B-MIB") + c.suffix));  // a folder where the file goes
    ScriptedDialogs dialogs;
    StandInExporter exporter;
    UseStandIns(dialogs, exporter);
    dialogs.folderAnswer = folder.string();
    dialogs.settingsAnswer = false;
    dialogs.settingsFolder = folder.string();
    dialogs.overwrite = {atlas::kOverwriteYes};  // the folder is there: asked about first
    listtest::RunDriver(c.kind, FakeList::Selected({"KX-A-MIB", "KX-B-MIB", "KX-C-MIB"}), env_, &exporter);
    const std::string message = c.message.empty() ? "error Cannot open file \"" +
                                                        (folder / "KX-B-MIB.pdf").string() + "\" for writing."
                                                  : c.message;
    const auto calls = dialogs.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), message), 1);
    EXPECT_TRUE(fs::exists(folder / (std::string("KX-A-MIB") + c.suffix)));
    EXPECT_EQ(fs::exists(folder / (std::string("KX-C-MIB") + c.suffix)), c.goesOn);
  }

  for (int kind : {atlas::kListExportXml, atlas::kListExportHtml}) {
    SCOPED_TRACE(kind);
    ScriptedDialogs dialogs;
    StandInExporter exporter;
    exporter.failing = {"KX-A-MIB"};
    UseStandIns(dialogs, exporter);
    dialogs.folderAnswer = temp_.Path("failing").string();
    fs::create_directories(*dialogs.folderAnswer);
    listtest::RunDriver(kind, FakeList::Selected({"KX-A-MIB", "KX-B-MIB"}), env_);
    EXPECT_EQ(exporter.calls.size(), 1u);
    EXPECT_EQ(dialogs.Calls().size(), kind == atlas::kListExportXml ? 1u : 2u);
  }
}

// Cancel while a module is exported: the run ends at its next message, the
// files written so far stay, and the dialog closes only then.
TEST_F(ExportDriversTest, CancelEndsTheRunAtItsNextMessage) {
  std::atomic<bool> reached{false}, release{false};
  exporter_.beforeExport = [&](const std::string &source) {
    if (source != "KX-B-MIB") return;
    reached = true;
    while (!release) QThread::msleep(1);
  };
  dialogs_.folderAnswer = out_.string();
  atlas::InstallListExportJobs();
  atlas::ListExportJob job;
  job.list = atlas::ModuleListSnapshot(FakeList::Selected({"KX-A-MIB", "KX-B-MIB", "KX-C-MIB"}));
  job.env = &env_;
  CExportProgressDlg dialog;
  dialog.SetJobKind(atlas::kListExportXml);
  dialog.SetJobData(&job);
  dialog.show();
  ASSERT_TRUE(kxtest::RunLoopUntil([&] { return reached.load(); }, 10000));
  dialog.CancelButton()->click();
  EXPECT_EQ(dialog.windowTitle(), "Terminating...");
  kxtest::RunLoopUntil([] { return false; }, 20);
  EXPECT_TRUE(dialog.isVisible());
  release = true;
  ASSERT_TRUE(kxtest::RunLoopUntil([&] { return !dialog.isVisible(); }, 10000));
  EXPECT_EQ(Names(exporter_.calls), (std::vector<std::string>{"KX-A-MIB", "KX-B-MIB"}));
  EXPECT_TRUE(fs::exists(out_ / "KX-A-MIB.xml"));
  EXPECT_TRUE(fs::exists(out_ / "KX-B-MIB.xml"));
  EXPECT_FALSE(fs::exists(out_ / "KX-C-MIB.xml"));
  EXPECT_EQ(dialog.ProgressBar()->value(), 3);  // the position that was answered -1
}

// Dynamic HTML: the navigation page, three pages per module, the support
// files; its "Yes to All" is cleared when a run starts.
TEST_F(ExportDriversTest, DynamicHtmlWritesItsSet) {
  fs::create_directories(support_ / "img");
  WriteFile(support_ / "arbor.js", "script");
  WriteFile(support_ / "img" / "node.gif", "GIF89a");
  WriteFile(out_ / "KX-A-MIB.html", "old");
  env_.dhtmlYesToAll = true;  // left by an earlier run
  dialogs_.folderAnswer = out_.string();
  dialogs_.overwrite = {atlas::kOverwriteYesToAll};
  listtest::RunDriver(atlas::kListExportDhtml, FakeList::Selected({"KX-A-MIB", "KX-B-MIB"}), env_);
  EXPECT_EQ(dialogs_.Calls().size(), 2u);  // the folder and one question
  EXPECT_EQ(exporter_.modules, (std::vector<std::string>{"KX-A-MIB", "KX-B-MIB"}));
  EXPECT_EQ(ReadFile(out_ / "modules.html"), "navigation");
  for (const char *name : {"KX-A-MIB", "KX-B-MIB"}) {
    EXPECT_EQ(ReadFile(out_ / (std::string(name) + ".html")), std::string("text of ") + name);
    EXPECT_EQ(ReadFile(out_ / (std::string(name) + "_d.html")), "frameset");
    EXPECT_EQ(ReadFile(out_ / (std::string(name) + "_tree.html")), "tree");
  }
  EXPECT_EQ(ReadFile(out_ / "arbor.js"), "script");
  EXPECT_EQ(ReadFile(out_ / "img" / "node.gif"), "GIF89a");
  EXPECT_EQ(Setting("DHTML Export Path"), out_.string());
  EXPECT_TRUE(env_.dhtmlYesToAll);
}

// A Dynamic HTML page that cannot be written is named when the run ends;
// the run goes on with the other files, and a page the user chose to keep
// is not named.
TEST_F(ExportDriversTest, DynamicHtmlNamesThePagesItCouldNotWrite) {
  fs::create_directories(out_ / "KX-A-MIB.html");  // a folder where the page goes
  WriteFile(out_ / "KX-B-MIB_d.html", "kept");
  dialogs_.folderAnswer = out_.string();
  dialogs_.overwrite = {atlas::kOverwriteYes, atlas::kOverwriteNo};
  listtest::RunDriver(atlas::kListExportDhtml, FakeList::Selected({"KX-A-MIB", "KX-B-MIB"}), env_);
  const auto calls = dialogs_.Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(),
            "error The following files could not be written:\n" + (out_ / "KX-A-MIB.html").string());
  EXPECT_EQ(ReadFile(out_ / "KX-A-MIB_d.html"), "frameset");
  EXPECT_EQ(ReadFile(out_ / "KX-B-MIB.html"), "text of KX-B-MIB");
  EXPECT_EQ(ReadFile(out_ / "KX-B-MIB_d.html"), "kept");
}

// The tree export: range n + 2, its texts in order, the file named after
// the last module; its folder is remembered for the next one.
TEST_F(ExportDriversTest, TreeExportPostsNPlusTwoAndNamesTheFileAfterTheLastModule) {
  atlas::InstallListExportJobs();
  atlas::ListExportJob job;
  job.list = atlas::ModuleListSnapshot(FakeList::Selected({"KX-A-MIB", "KX-B-MIB"}));
  job.env = &env_;
  job.treeTemplates.fill("$NAME");
  CExportProgressDlg dialog;
  QString textAtSaveAs;
  int positionAtSaveAs = -1, rangeAtSaveAs = -1;
  dialogs_.onSaveAs = [&] {
    CExportProgressDlg::RunOnUiThread([&] {
      textAtSaveAs = dialog.MessageText()->text();
      positionAtSaveAs = dialog.ProgressBar()->value();
      rangeAtSaveAs = dialog.ProgressBar()->maximum();
    });
  };
  dialogs_.saveAs = {(out_ / "tree.txt").string()};
  dialog.SetJobKind(atlas::kListExportMibTree);
  dialog.SetJobData(&job);
  dialog.exec();
  EXPECT_EQ(textAtSaveAs, "Exporting MIB Tree...");
  EXPECT_EQ(positionAtSaveAs, 3);
  EXPECT_EQ(rangeAtSaveAs, 4);
  EXPECT_EQ(dialog.MessageText()->text(), "Saving MIB Tree...");
  EXPECT_EQ(dialog.ProgressBar()->value(), 4);
  ASSERT_EQ(dialogs_.saveAsCalls.size(), 1u);
  EXPECT_EQ(dialogs_.saveAsCalls[0].fileName, "KX-B-MIB.txt");
  EXPECT_EQ(dialogs_.saveAsCalls[0].initialDir, exports_.string());
  EXPECT_EQ(dialogs_.saveAsCalls[0].defaultExt, "txt");
  EXPECT_TRUE(fs::exists(out_ / "tree.txt"));
  EXPECT_EQ(Setting("MIB Tree Export Path"), out_.string());
}

// The GUI dialogs (folder browser, overwrite question, Save As, export
// settings): each opens on the GUI thread while the worker waits for it.
TEST_F(ExportDriversTest, GuiDialogsRunOnTheGuiThread) {
  env_.dialogs = nullptr;
  WriteFile(out_ / "KX-A-MIB.xml", "old");
  std::vector<std::string> seen;
  QTimer answerer;
  answerer.setInterval(5);
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal->objectName() == "CExportProgressDlg" || modal->property("answered").toBool()) return;
    modal->setProperty("answered", true);
    const std::string thread = modal->thread() == qApp->thread() ? " GUI" : " other";
    if (auto *files = qobject_cast<QFileDialog *>(modal)) {
      const bool save = files->acceptMode() == QFileDialog::AcceptSave;
      seen.push_back((save ? "save as" : "folder") + thread);
      files->setDirectory(QString::fromStdString(out_.string()));
      kxtest::TypeFileName(files, QString::fromStdString((save ? out_ / "chosen.xml" : out_).string()));
      static_cast<QDialog *>(files)->accept();
      return;
    }
    if (modal->objectName() == "CExportSettingsDlg") {
      seen.push_back("settings" + thread);
      modal->findChild<QLineEdit *>("Location")->setText(QString::fromStdString(out_.string()));
      modal->findChild<QCheckBox *>("Prompt")->setChecked(false);
      static_cast<QDialog *>(modal)->accept();
      return;
    }
    for (QPushButton *button : modal->findChildren<QPushButton *>()) {
      if (button->text() == "&Yes") {
        seen.push_back("question" + thread);
        button->click();
        return;
      }
    }
  });
  answerer.start();
  listtest::RunDriver(atlas::kListExportXml, FakeList::Selected({"KX-A-MIB", "KX-B-MIB"}), env_);
  listtest::RunDriver(atlas::kListExportXml, FakeList::Selected({"KX-S-MIB"}), env_);
  listtest::RunDriver(atlas::kListExportCustomReport, FakeList::Selected({"KX-A-MIB", "KX-B-MIB"}), env_,
                      &exporter_);
  answerer.stop();
  EXPECT_EQ(seen, (std::vector<std::string>{"folder GUI", "question GUI", "save as GUI", "settings GUI"}));
  EXPECT_EQ(ReadFile(out_ / "KX-A-MIB.xml"), "text of KX-A-MIB");
  EXPECT_EQ(ReadFile(out_ / "KX-B-MIB.xml"), "text of KX-B-MIB");
  EXPECT_EQ(ReadFile(out_ / "chosen.xml"), "text of KX-S-MIB");
  EXPECT_EQ(ReadFile(out_ / "KX-B-MIB.txt"), "text of KX-B-MIB");
  EXPECT_EQ(Setting("Custom Report Export Path"), out_.string());
}

// A list export killed while it writes its file (by the file-size signal,
// which ends a writer at its write as any kill would) keeps the earlier file
// and leaves its temporary: the next export of that file takes the temporary
// away, and the file keeps the permissions its user gave it.
TEST(OutputFileTest, WriterKilledPartWayLeavesNoTemporaryThatStays) {
  kxtest::TempEnvironment temp;
  const fs::path folder = temp.Path("out"), path = folder / "KX-A-MIB.xml";
  fs::create_directories(folder);
  ASSERT_EQ(atlas::WriteOutputFile(path.string(), "earlier export"), atlas::OutputFileResult::kWritten);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(kxtest::KilledAtFileSizeLimit(
      64, [&] { (void)atlas::WriteOutputFile(path.string(), std::string(300, 'x')); }));
  EXPECT_EQ(ReadFile(path), "earlier export");

  EXPECT_EQ(atlas::WriteOutputFile(path.string(), "next export"), atlas::OutputFileResult::kWritten);
  EXPECT_EQ(ReadFile(path), "next export");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  for (const auto &entry : fs::directory_iterator(folder))
    EXPECT_EQ(entry.path().filename(), "KX-A-MIB.xml") << "a temporary was left";
}

}  // namespace

namespace {

// The real exporters over modules compiled by anvil from the corpus: each
// kind writes both modules (one by name, one by its database file), and the
// MOSY run leaves the module loader as it found it. The module database
// keeps the folders it first saw for the whole process, so the compiled
// modules are set up before any test runs.
class CompiledCorpus : public ::testing::Environment {
 public:
  void SetUp() override {
    corpus_ = std::make_unique<kxtest::TempEnvironment>();
    const fs::path src = corpus_->Path("src");
    fs::create_directories(src);
    for (const std::string &folder : kxtest::MibCorpusFolders())
      for (const char *name : {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib", "SNMPv2-MIB.mib",
                               "SNMP-FRAMEWORK-MIB.mib", "NET-SNMP-TC.txt", "NET-SNMP-MIB.txt"})
        if (fs::exists(fs::path(folder) / name))
          fs::copy_file(fs::path(folder) / name, src / name, fs::copy_options::skip_existing);
    kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, corpus_->Path("db"));
    // The first load opens the database on this environment's folders.
    if (CVaultHlp::Instance().LoadModule("SNMPv2-MIB", false))
      (void)CVaultHlp::Instance().UnloadModule("SNMPv2-MIB");
  }
  void TearDown() override {
    CVaultHlp::Instance().UnloadAll();
    corpus_.reset();
  }
  static fs::path Path(const std::string &relative) { return corpus_->Path(relative); }

 private:
  static inline std::unique_ptr<kxtest::TempEnvironment> corpus_;
};
[[maybe_unused]] ::testing::Environment *const kCompiledCorpus =
    ::testing::AddGlobalTestEnvironment(new CompiledCorpus);

class RealExportersTest : public ::testing::Test {
 protected:
  kxtest::TempEnvironment temp_;  // profile and output of this test
};

TEST_F(RealExportersTest, EveryKindWritesBothModules) {
  const fs::path database = CompiledCorpus::Path("db") / "SNMP-FRAMEWORK-MIB.smidb";
  ASSERT_TRUE(fs::exists(database)) << "the corpus did not compile";
  listtest::EnsurePump();
  kx::docview::Profile profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Atlas"));
  const fs::path support = temp_.Path("install/Exports");
  fs::create_directories(support);
  WriteFile(support / "smi.dtd", "<!-- dtd -->");
  WriteFile(support / "smi.xsd", "<!-- xsd -->");
  atlas::ListExportEnvironment env;
  env.profile = &profile;
  env.supportFolder = support.string();
  ScriptedDialogs dialogs;
  env.dialogs = &dialogs;
  const FakeList list(
      {{"SNMPv2-MIB", "SNMPv2-MIB", true}, {"SNMP-FRAMEWORK-MIB", "SmiFile:" + database.string(), true}});
  struct Case {
    int kind;
    const char *suffix;
  };
  const Case cases[] = {{atlas::kListExportTxt, ".txt"},   {atlas::kListExportXml, ".xml"},
                        {atlas::kListExportXsd, ".xsd"},   {atlas::kListExportMosy, "-mosy.txt"},
                        {atlas::kListExportHtml, ".html"}, {atlas::kListExportPdf, ".pdf"},
                        {atlas::kListExportYang, ".yang"}};
  const size_t held = CVaultHlp::Instance().Count();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    const fs::path out = temp_.Path("out/" + std::to_string(c.kind));
    fs::create_directories(out);
    dialogs.folderAnswer = out.string();
    listtest::RunDriver(c.kind, list, env);
    const std::string mib = ReadFile(out / (std::string("SNMPv2-MIB") + c.suffix));
    const std::string framework = ReadFile(out / (std::string("SNMP-FRAMEWORK-MIB") + c.suffix));
    if (c.kind == atlas::kListExportPdf) {
      EXPECT_EQ(mib.rfind("%PDF-", 0), 0u);
      EXPECT_EQ(framework.rfind("%PDF-", 0), 0u);
    } else {
      EXPECT_NE(mib.find("sysDescr"), std::string::npos);
      EXPECT_NE(framework.find("snmpEngineID"), std::string::npos);
    }
    // The schemas name the shared SMI types beside them.
    EXPECT_EQ(fs::exists(out / "smi.xsd"), c.kind == atlas::kListExportXsd);
    if (c.kind == atlas::kListExportXsd) {
      EXPECT_EQ(ReadFile(out / "smi.xsd"), "<!-- xsd -->");
    }
    if (c.kind == atlas::kListExportXml) {
      EXPECT_EQ(ReadFile(out / "smi.dtd"), "<!-- dtd -->");
      for (const char *name : {"SNMPv2-MIB.xml", "SNMP-FRAMEWORK-MIB.xml"})
        EXPECT_EQ(kxtest::RunProgram({"/usr/bin/xmllint", "--noout", (out / name).string()}).exitCode, 0)
            << name;
    }
    EXPECT_EQ(CVaultHlp::Instance().Count(), held);
  }
  EXPECT_EQ(dialogs.Calls().size(), std::size(cases));  // one folder each, nothing else

  // The tree of the listed module, named after it.
  const fs::path tree = temp_.Path("out/tree.txt");
  dialogs.saveAs = {tree.string()};
  std::array<std::string, 9> templates;
  templates.fill("$NAME");
  listtest::RunDriver(atlas::kListExportMibTree, FakeList::Selected({"SNMPv2-MIB"}), env, nullptr, templates);
  EXPECT_EQ(dialogs.saveAsCalls.back().fileName, "SNMPv2-MIB.txt");
  EXPECT_NE(ReadFile(tree).find("sysDescr"), std::string::npos);
  EXPECT_EQ(CVaultHlp::Instance().Count(), held);

  // A module opened from a database file that no registration names, beside
  // a registered one: the tree holds both (the file's module was looked up
  // by its name alone, not found, and left out of the file).
  const fs::path source = temp_.Path("src/KX-TREE-FILE-MIB.mib");
  const fs::path fileDatabase = temp_.Path("db/KX-TREE-FILE-MIB.smidb");
  fs::create_directories(source.parent_path());
  fs::create_directories(fileDatabase.parent_path());
  WriteFile(source,
            "KX-TREE-FILE-MIB DEFINITIONS ::= BEGIN\n"
            "kxTreeFileObject OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 99906 }\n"
            "END\n");
  const std::string compiled = kxtest::RunProgram({(kxtest::BinaryDir() / "anvil").string(), source.string(),
                                                   "-Rf", "-Sc" + fileDatabase.string()})
                                   .text;
  ASSERT_TRUE(fs::exists(fileDatabase)) << compiled;
  const fs::path both = temp_.Path("out/both.txt");
  dialogs.saveAs = {both.string()};
  listtest::RunDriver(atlas::kListExportMibTree,
                      FakeList({{"SNMPv2-MIB", "SNMPv2-MIB", true},
                                {"KX-TREE-FILE-MIB", "SmiFile:" + fileDatabase.string(), true}}),
                      env, nullptr, templates);
  EXPECT_EQ(dialogs.saveAsCalls.back().fileName, "KX-TREE-FILE-MIB.txt");
  const std::string text = ReadFile(both);
  EXPECT_NE(text.find("sysDescr"), std::string::npos);
  EXPECT_NE(text.find("kxTreeFileObject"), std::string::npos) << text;
  EXPECT_EQ(CVaultHlp::Instance().Count(), held);
}

// Kind 7 runs the HTML-report-only run on the wizard's template: the report
// pages, the Dynamic HTML pages they link and the support files, the bar
// counting the modules.
TEST_F(RealExportersTest, HtmlReportKindWritesTheReportPagesOfTheTemplate) {
  const fs::path database = CompiledCorpus::Path("db") / "SNMP-FRAMEWORK-MIB.smidb";
  ASSERT_TRUE(fs::exists(database)) << "the corpus did not compile";
  listtest::EnsurePump();
  const fs::path support = temp_.Path("install/Exports");
  fs::create_directories(support / "img");
  WriteFile(support / "arbor.js", "script");
  WriteFile(support / "img" / "node.gif", "GIF89a");
  atlas::ListExportEnvironment env;
  env.supportFolder = support.string();
  ScriptedDialogs dialogs;
  env.dialogs = &dialogs;
  const fs::path out = temp_.Path("reports");
  fs::create_directories(out);
  atlas::CDocWizardTemplate report;
  report.m_arrModules = {{"SNMPv2-MIB", 0}, {database.string(), 1}};
  report.m_bHtmlReportOnly = report.m_bHtmlReport = 1;
  report.m_bMibDefinition = report.m_bBasicInfo = 1;
  report.m_strFolder = out.string();
  const size_t held = CVaultHlp::Instance().Count();

  atlas::InstallListExportJobs();
  atlas::ListExportJob job;
  job.env = &env;
  CExportProgressDlg dialog;
  dialog.SetJobKind(atlas::kListExportHtmlReport);
  dialog.SetJobData(&job);
  dialog.SetExtraData(&report);
  dialog.exec();

  for (const char *name : {"SNMPv2-MIB", "SNMP-FRAMEWORK-MIB"})
    for (const char *suffix : {"_rep.html", ".html", "_d.html", "_tree.html"})
      EXPECT_TRUE(fs::exists(out / (std::string(name) + suffix))) << name << suffix;
  EXPECT_NE(ReadFile(out / "SNMPv2-MIB_rep.html").find("<h1>SNMPv2-MIB ("), std::string::npos);
  EXPECT_EQ(ReadFile(out / "arbor.js"), "script");
  EXPECT_FALSE(fs::exists(out / "index.html"));
  EXPECT_EQ(dialog.ProgressBar()->maximum(), 2);
  EXPECT_EQ(CVaultHlp::Instance().Count(), held);
}

}  // namespace
