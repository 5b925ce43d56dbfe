// The export progress dialog driven by jobs on its worker thread (progress,
// cancel, a job without messages, a thread that does not start, dialogs of a
// job on the GUI thread, an HTML export through to its files) and the export
// settings dialog with its profile keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "atlascommon/ExportHelpers.h"
#include "atlashtml/Smidb2Html.h"
#include "atlasjobs/ExportProgressDlg.h"
#include "atlasjobs/ExportSettingsDlg.h"
#include "dialog_driver.h"
#include "kxdocview/Profile.h"
#include "kxqt/MessagePump.h"
#include "mibhelpers/VaultHlp.h"
#include "testsupport/qt_wait.h"
#include "testsupport/run_program.h"
#include "testsupport/source_tree.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace {

namespace fs = std::filesystem;
using atlas::CExportProgressDlg;
using atlas::CExportSettingsDlg;

// The job number under which the tests install their own jobs; TearDown clears the same one.
constexpr int kTestJob = 100;

// A switch the test throws and a job waits for.
class Gate {
 public:
  // The flag is atomic because the test's thread sets it while the job's worker polls it. Nothing
  // closes a gate again, so any later Wait returns at once.
  void Open() { open_ = true; }
  // Blocks the calling thread without running its event loop, so it must not be called on the
  // thread that is to open the gate.
  void Wait() const {
    while (!open_) QThread::msleep(1);
  }

 private:
  std::atomic<bool> open_{false};
};

class ExportProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static kx::qt::MessagePump *pump = new kx::qt::MessagePump;  // one per process, for every test
    (void)pump;
  }
  // The installed jobs capture locals of the test body by reference, so they must not stay
  // installed once that body has returned.
  void TearDown() override { CExportProgressDlg::InstallJob(kTestJob, nullptr); }
};

// The job stops at the gate after five answers, which gives the test a fixed point at which to
// look at the dialog and press Cancel. Only then is the gate opened, and the job's last call meets
// the cancelled state.
TEST_F(ExportProgressTest, ProgressCancelAndEnd) {
  Gate cancelled;
  std::vector<LRESULT> answers;
  CExportProgressDlg::InstallJob(kTestJob, [&](QWidget *, void *data, CExportProgressDlg &progress, void *) {
    answers.push_back(*static_cast<int *>(data));
    progress.SetRange(3);
    answers.push_back(progress.SetPos(1));
    answers.push_back(progress.SetText("Generating\nKX-MIB..."));
    answers.push_back(progress.SendProgress(atlas::EXPORT_PROGRESS_SET_TEXT, 0));  // no text: answers only
    answers.push_back(progress.SendProgress(77, 0));                               // unknown: answers too
    cancelled.Wait();
    answers.push_back(progress.SetPos(2));
  });
  int data = 42;
  CExportProgressDlg dialog;
  dialog.SetJobKind(kTestJob);
  dialog.SetJobData(&data);
  dialog.show();
  // Waiting for the text alone would be too early, since two more calls answer after it. The five
  // answers are the data value 42, then one each for SetPos, SetText and the two SendProgress
  // calls.
  ASSERT_TRUE(kxtest::RunLoopUntil(
      [&] { return dialog.MessageText()->text() == "Generating\nKX-MIB..." && answers.size() == 5; }, 10000));
  // SetRange(3) and SetPos(1) have arrived by now, and neither of the two later messages has moved
  // the bar.
  EXPECT_EQ(dialog.ProgressBar()->maximum(), 3);
  EXPECT_EQ(dialog.ProgressBar()->value(), 1);
  EXPECT_EQ(dialog.windowTitle(), "Export Progress");

  // Cancel only asks: the dialog stays until the job has stopped.
  dialog.CancelButton()->click();
  EXPECT_FALSE(dialog.CancelButton()->isEnabled());
  EXPECT_EQ(dialog.windowTitle(), "Terminating...");
  EXPECT_TRUE(dialog.isVisible());
  // Opened only after the checks above; earlier, the job could end and the dialog close before
  // they had looked at it.
  cancelled.Open();
  ASSERT_TRUE(kxtest::RunLoopUntil([&] { return !dialog.isVisible(); }, 10000));
  // 42 shows that the job got the pointer given to SetJobData. The four 1s are the calls before
  // Cancel, and the -1 is SetPos(2) after it, which is how a job learns that it should stop.
  EXPECT_EQ(answers, (std::vector<LRESULT>{42, 1, 1, 1, 1, -1}));
  EXPECT_EQ(dialog.result(), 0);
}

// A job that sends nothing is not interrupted: Cancel waits for its end.
TEST_F(ExportProgressTest, JobWithoutMessagesRunsToItsEnd) {
  // Holds the job so that the dialog is cancelled while the work is surely unfinished.
  Gate release;
  std::atomic<bool> finished{false};
  CExportProgressDlg::InstallJob(kTestJob, [&](QWidget *, void *, CExportProgressDlg &, void *) {
    release.Wait();
    finished = true;
  });
  CExportProgressDlg dialog;
  dialog.SetJobKind(kTestJob);
  dialog.show();
  dialog.reject();  // Escape or the close box
  EXPECT_TRUE(dialog.Cancelled());
  // The condition is never true, so the loop handles events for the whole 50 ms. A dialog that
  // closed on cancel without waiting for its job would have time to do so here.
  kxtest::RunLoopUntil([] { return false; }, 50);
  EXPECT_TRUE(dialog.isVisible());
  release.Open();
  ASSERT_TRUE(kxtest::RunLoopUntil([&] { return !dialog.isVisible(); }, 10000));
  // The flag is set after the job's wait, so it proves that the job was not cut off.
  EXPECT_TRUE(finished);

  // A kind without a job ends at once.
  CExportProgressDlg nothing;
  nothing.SetJobKind(3);
  EXPECT_EQ(nothing.exec(), 0);
}

TEST_F(ExportProgressTest, ThreadThatCannotStartClosesAsCancelled) {
  bool ran = false;
  CExportProgressDlg::InstallJob(kTestJob,
                                 [&](QWidget *, void *, CExportProgressDlg &, void *) { ran = true; });
  CExportProgressDlg dialog;
  dialog.SetJobKind(kTestJob);
  // Returning false without calling the function stands for a thread that could not be created.
  // exec() must then come back by itself, as there is no worker whose end would close the dialog.
  dialog.SetThreadStarter([](std::function<void()>, std::thread &) { return false; });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_FALSE(ran);
}

// A job's settings dialog and message box run on the GUI thread while the
// worker waits for their answers.
TEST_F(ExportProgressTest, JobDialogsRunOnTheGuiThread) {
  kxtest::TempEnvironment env;
  kx::docview::Profile profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Atlas"));
  const QString folder = QString::fromStdString(env.Root().string());
  std::vector<std::string> steps;
  std::mutex mutex;
  auto step = [&](const std::string &what) {
    // Steps are added from both the GUI thread and the worker, so the list needs the lock.
    std::lock_guard<std::mutex> lock(mutex);
    steps.push_back(what);
  };
  QString chosen;
  CExportProgressDlg::InstallJob(kTestJob, [&](QWidget *, void *, CExportProgressDlg &, void *) {
    CExportProgressDlg::RunOnUiThread([&] {
      step(QThread::currentThread() == qApp->thread() ? "settings on the GUI thread" : "settings elsewhere");
      // Kind 4 selects the custom report entry checked at the end. The default folder is the
      // environment's root, which exists, so accept takes it without a message box.
      CExportSettingsDlg settings(4, profile, nullptr, folder);
      // Queued before exec(), the call is delivered by the event loop that exec() starts.
      // QDialog::accept is virtual, so the settings dialog's own check and writes still run.
      QTimer::singleShot(0, &settings, &QDialog::accept);
      if (settings.exec() == QDialog::Accepted) chosen = settings.location;
      step("settings closed");
    });
    // Its place as the last step shows that RunOnUiThread holds the worker until the settings
    // dialog has closed.
    step("worker goes on");
  });
  CExportProgressDlg dialog;
  dialog.SetJobKind(kTestJob);
  EXPECT_EQ(dialog.exec(), 0);
  EXPECT_EQ(steps,
            (std::vector<std::string>{"settings on the GUI thread", "settings closed", "worker goes on"}));
  // Nobody edits the field, so the default folder comes back as the chosen one and is also what
  // the profile keeps.
  EXPECT_EQ(chosen, folder);
  EXPECT_EQ(profile.GetString("Settings", "Custom Report Export Path"), folder);
}

// The modules an export job writes under the dialog: the two fixture
// modules as HTML pages, one progress step and text each.
TEST_F(ExportProgressTest, HtmlExportJobWritesItsFiles) {
  // Runs a whole export: the sources are gathered and compiled first, then the job loads the
  // results by module name and writes one page for each.
  kxtest::TempEnvironment env;
  const fs::path src = env.Path("src"), out = env.Path("pages");
  kxtest::CopyMibCorpus(src);
  for (const auto &entry : fs::directory_iterator(kxtest::SourcePath("atlas/export/smi/tests/data")))
    fs::copy_file(entry.path(), src / entry.path().filename(), fs::copy_options::overwrite_existing);
  kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, env.Path("out"));
  fs::create_directories(out);

  struct Run {
    std::vector<std::string> modules;
    std::vector<std::string> texts;
  } run{{"KX-EXPORT-TEST-MIB", "KX-EXPORT-V1-MIB"}, {}};
  // The job works on the test's own Run through the data pointer. That object lives in the test
  // body and so outlasts exec(), during which the job runs.
  CExportProgressDlg::InstallJob(kTestJob, [&](QWidget *, void *data, CExportProgressDlg &progress, void *) {
    auto &job = *static_cast<Run *>(data);
    CSmidb2Html exporter;
    exporter.SetModules(job.modules);
    progress.SetRange(static_cast<int>(job.modules.size()));
    for (size_t i = 0; i < job.modules.size(); ++i) {
      const std::string &module = job.modules[i];
      // Asked before each module is generated, so a cancelled job leaves without starting another
      // page. Positions count from 1, so the second of two modules fills the bar.
      if (progress.SetPos(static_cast<int>(i + 1)) == -1) return;
      if (progress.SetText("Generating\n" + module + "...") == -1) return;
      std::string page;
      // A failed export leaves no file, which the checks below would notice. Binary mode keeps the
      // page's line ends as the exporter made them.
      if (exporter.ExportModule(module, page, "", false, false))
        std::ofstream(out / (module + ".html"), std::ios::binary) << page;
      // One exporter object serves both modules, so what it gathered for a page is cleared before
      // the next one.
      exporter.ClearExportState();
      exporter.ClearAnchors();
    }
  });
  CExportProgressDlg dialog;
  dialog.SetJobKind(kTestJob);
  dialog.SetJobData(&run);
  EXPECT_EQ(dialog.exec(), 0);
  // The last round has i = 1, which sets position 2 and the text of the second module; both are
  // still there after the dialog has closed.
  EXPECT_EQ(dialog.ProgressBar()->value(), 2);
  EXPECT_EQ(dialog.MessageText()->text(), "Generating\nKX-EXPORT-V1-MIB...");
  for (const std::string &module : run.modules) {
    std::ifstream page(out / (module + ".html"), std::ios::binary);
    // A page that is missing or cannot be opened gives an empty string, so the searches below fail
    // instead of passing unseen.
    std::string text((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(module + "<span class=\"SMIreserved\"> DEFINITIONS</span>"), std::string::npos)
        << module;
    // Each page lists both modules of the run.
    EXPECT_NE(text.find("-- HTML group index:"), std::string::npos) << module;
  }
  // The helper is one instance for the process, so modules left loaded would still be there for
  // the tests that follow.
  CVaultHlp::Instance().UnloadAll();
}

// ---------------------------------------------------------------------------

class ExportSettingsTest : public ::testing::Test {
 protected:
  // Answers the message box that opens while ACT runs and gives its texts.
  QStringList MessageBoxTexts(const std::function<void()> &act) {
    QStringList texts;
    // Queued before act() because act() does not return while the message box is open. The box's
    // own event loop runs this function, which reads the labels and then closes the box so that
    // act() can go on.
    QTimer::singleShot(0, [&] {
      QWidget *box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      // Every label is taken, so the caller looks for its text among them and does not rely on a
      // position.
      for (QLabel *label : box->findChildren<QLabel *>()) texts << label->text();
      static_cast<QDialog *>(box)->reject();
    });
    act();
    return texts;
  }

  // Must stay the first member: members are built in the order of declaration, and program_ below
  // already asks it for a path.
  kxtest::TempEnvironment env_;
  kx::docview::Profile profile_{HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Atlas")};
  const QString program_ = QString::fromStdString(env_.Path("install/bin").string());
};

TEST_F(ExportSettingsTest, KindsNameTheirKeysAndTitles) {
  struct Case {
    int kind;
    const char *key, *title;
  };
  // Kinds 1, 7 and -1 have no case in ExportSettingsKindOf and check its default. Each row ties
  // the key to the title, so two swapped entries would show.
  const Case cases[] = {
      {0, "MOSY Export Path", "Export to MOSY"},
      {1, "XML Export Path", "Export to XML"},
      {2, "TXT Export Path", "Export to TXT"},
      {3, "XML Schema Export Path", "Export to XML Schema"},
      {4, "Custom Report Export Path", "Export to Custom Report"},
      {5, "YANG Export Path", "Export to YANG"},
      {6, "MIB Tree Export Path", "Export to MIB Tree"},
      {7, "XML Export Path", "Export to XML"},
      {-1, "XML Export Path", "Export to XML"},
  };
  for (const Case &c : cases) {
    EXPECT_STREQ(atlas::ExportSettingsKindOf(c.kind).folder.key, c.key) << c.kind;
    // Only constructed, never accepted, so no row leaves a folder in the profile for the next.
    CExportSettingsDlg dialog(c.kind, profile_, nullptr, program_);
    EXPECT_EQ(dialog.windowTitle(), c.title) << c.kind;
  }
}

// The blocks build on each other through the one TXT entry: empty at first, still empty after the
// refusals, then set, read back, and at last naming a folder that is gone. Their order matters.
TEST_F(ExportSettingsTest, OpeningConfirmingAndRefusing) {
  QDir().mkpath(program_);
  {
    // First opening: the program's folder and a checked box.
    CExportSettingsDlg dialog(2, profile_, nullptr, program_);
    EXPECT_EQ(dialog.LocationEdit()->text(), program_);
    EXPECT_TRUE(dialog.PromptBox()->isChecked());
    EXPECT_EQ(dialog.PromptBox()->text(), "&Prompt before save");
  }
  const QString file = QString::fromStdString(env_.Path("a-file.txt").string());
  // The temporary stream closes at the end of the statement, so the file exists when the loop
  // starts. It covers a path that exists but is no folder, beside one that does not exist.
  std::ofstream(file.toStdString()) << "x";
  for (const QString &bad : {file, QString::fromStdString(env_.Path("no/such/folder").string())}) {
    CExportSettingsDlg dialog(2, profile_, nullptr, program_);
    dialog.LocationEdit()->setText(bad);
    // Shown so that isVisible() can tell afterwards whether the refused accept left the dialog
    // open.
    dialog.show();
    const QStringList texts = MessageBoxTexts([&] { dialog.accept(); });
    EXPECT_TRUE(texts.contains("Invalid location specified!")) << texts.join("|").toStdString();
    EXPECT_TRUE(dialog.isVisible());
    // The entry is still empty, so the refusal came before any write.
    EXPECT_EQ(profile_.GetString("Settings", "TXT Export Path"), "");
  }
  const QString folder = QString::fromStdString(env_.Path("exports").string());
  QDir().mkpath(folder);
  {
    CExportSettingsDlg dialog(2, profile_, nullptr, program_);
    dialog.LocationEdit()->setText(folder);
    dialog.PromptBox()->setChecked(false);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.location, folder);
    EXPECT_FALSE(dialog.prompt);
  }
  EXPECT_EQ(profile_.GetString("Settings", "TXT Export Path"), folder);
  // The default of -1 tells a stored 0 from an entry that was never written.
  EXPECT_EQ(profile_.GetInt("Settings", "Prompt for filename", -1), 0);
  {
    CExportSettingsDlg dialog(2, profile_, nullptr, program_);
    EXPECT_EQ(dialog.LocationEdit()->text(), folder);
    EXPECT_FALSE(dialog.PromptBox()->isChecked());
  }
  // A stored folder that has gone gives way to the default one, which is
  // the user's documents folder when the caller names none.
  QDir(folder).removeRecursively();
  // The profile still names the removed folder; only the folder check in StoredLocation turns it
  // down.
  CExportSettingsDlg dialog(2, profile_, nullptr, program_);
  EXPECT_EQ(dialog.LocationEdit()->text(), program_);
  CExportSettingsDlg unnamed(2, profile_);
  EXPECT_EQ(unnamed.LocationEdit()->text(), QString::fromStdString(env_.Path("documents").string()));
}

// "..." keeps the chosen folder at once, even when the dialog is cancelled.
TEST_F(ExportSettingsTest, BrowseStoresItsFolderAtOnce) {
  const QString chosen = QString::fromStdString(env_.Path("chosen").string());
  QDir().mkpath(chosen);
  QDir().mkpath(program_);
  CExportSettingsDlg dialog(6, profile_, nullptr, program_);
  dialog.show();
  QString startFolder;
  // The click below does not return until the folder browser has closed, so the browser is handled
  // from its own event loop.
  QTimer::singleShot(0, [&] {
    auto *browser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    ASSERT_NE(browser, nullptr);
    // value(0) gives an empty string for an empty selection, where an index would be out of range.
    startFolder = browser->selectedFiles().value(0);
    browser->setDirectory(chosen);
    kxtest::TypeFileName(browser, chosen);
    static_cast<QDialog *>(browser)->accept();
  });
  dialog.BrowseButton()->click();
  // Compared as QDir, so that a different spelling of the same folder, such as a trailing slash,
  // does not matter.
  EXPECT_EQ(QDir(startFolder), QDir(program_));
  EXPECT_EQ(QDir(dialog.LocationEdit()->text()), QDir(chosen));
  dialog.reject();
  EXPECT_EQ(QDir(profile_.GetString("Settings", "MIB Tree Export Path")), QDir(chosen));
  // Browsing writes the folder alone; the prompt entry is written by accept, which never ran here.
  EXPECT_EQ(profile_.GetInt("Settings", "Prompt for filename", -1), -1);
}

}  // namespace
