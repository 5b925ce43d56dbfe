// The report wizard's progress window: the message 1280 protocol, a run over
// anvil-compiled modules through to its files with both bars and texts
// moving, cancelling while the worker waits for an answer, and a worker that
// does not start.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "atlascommon/ExportHelpers.h"
#include "atlasreports/ProfileReportSettings.h"
#include "atlasreports/WizardProgressDlg.h"
#include "kxdocview/Profile.h"
#include "compiled_modules.h"
#include "kxqt/MessagePump.h"
#include "testsupport/qt_wait.h"

namespace {

namespace fs = std::filesystem;
using atlas::CWizardProgressDlg;
using exporttest::CompiledModules;

::testing::Environment *const kModules = ::testing::AddGlobalTestEnvironment(new CompiledModules({}));

// Drives the progress dialog by calling OnProgress directly and by running real reports into
// folders of their own. Worker and dialog talk through messages, so the tests keep the GUI loop
// turning with RunLoopUntil until a condition holds. The template, hooks and thread starter are
// set before show(), which starts the worker. Texts given to OnProgress are malloc'ed because the
// handler frees them.
LPARAM HeapText(const char *text) {
  char *copy = static_cast<char *>(std::malloc(std::strlen(text) + 1));
  std::strcpy(copy, text);
  return reinterpret_cast<LPARAM>(copy);
}

class WizardProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Made at the first SetUp and kept until the process ends.
    static kx::qt::MessagePump *pump = new kx::qt::MessagePump;  // one per process, for every test
    (void)pump;
    atlas::SetExportClock([] { return std::time_t(1556714096); });
  }
  // A template of two modules in plain text into a folder of its own.
  void Prepare(const std::string &name) {
    folder_ = CompiledModules::Path(name);
    fs::create_directories(folder_);
    report_.m_strFolder = folder_.string();
    report_.m_arrModules = {{"SNMPv2-SMI", 0}, {"SNMPv2-TC", 0}};
    // A mode other than 0 makes the single flags count. With only the text flag set,
    // CountSelectedFormats gives 1, which becomes the format bar's maximum.
    report_.m_nFormatMode = 1;
    report_.m_bText = 1;
  }
  fs::path folder_;
  atlas::CDocWizardTemplate report_;
};

TEST_F(WizardProgressTest, MessagesSetBarsAndTextsAndAnswerTheCancelState) {
  CWizardProgressDlg dialog;  // no template: no worker
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Report Wizard Progress");
  // The numbers are ReportProgressAction values: ranges 3 and 9, then positions 2 and 5, which the
  // bars below must show.
  EXPECT_EQ(dialog.OnProgress(1, 3), 1);
  EXPECT_EQ(dialog.OnProgress(2, 9), 1);
  EXPECT_EQ(dialog.OnProgress(3, 2), 1);
  EXPECT_EQ(dialog.OnProgress(4, 5), 1);
  EXPECT_EQ(dialog.ModuleBar()->maximum(), 3);
  EXPECT_EQ(dialog.ModuleBar()->value(), 2);
  EXPECT_EQ(dialog.FormatBar()->maximum(), 9);
  EXPECT_EQ(dialog.FormatBar()->value(), 5);
  EXPECT_EQ(dialog.OnProgress(5, HeapText("Processing module SNMPv2-SMI...")), 1);
  EXPECT_EQ(dialog.OnProgress(6, HeapText("Generating /tmp/x.txt...")), 1);
  EXPECT_EQ(dialog.ModuleLabel()->text(), "Processing module SNMPv2-SMI...");
  EXPECT_EQ(dialog.FileLabel()->text(), "Generating /tmp/x.txt...");
  EXPECT_EQ(dialog.OnProgress(6, 0), 1);  // no text: nothing changes
  // 12 is no known action: nothing changes, but the cancel state is still answered.
  EXPECT_EQ(dialog.OnProgress(12, 77), 1);
  EXPECT_EQ(dialog.FileLabel()->text(), "Generating /tmp/x.txt...");
  EXPECT_EQ(dialog.ModuleBar()->value(), 2);

  // Through the window, from another thread: posted and sent alike.
  std::atomic<LRESULT> sent{0};
  // The module bar's maximum is 3 at this point, so position 4 fits only with the new range.
  // Whichever message arrives first, the bar has to end at 4 of 4.
  std::thread worker([&] {
    PostMessage(dialog.Window(), atlas::kReportProgressMessage, 1, 4);
    sent = SendMessage(dialog.Window(), atlas::kReportProgressMessage, 3, 4);
  });
  // SendMessage waits for this thread, so the loop has to run before the worker can be joined.
  ASSERT_TRUE(kxtest::RunLoopUntil(
      [&] { return sent.load() != 0 && dialog.ModuleBar()->maximum() == 4; }, 10000));
  worker.join();
  EXPECT_EQ(sent.load(), 1);
  EXPECT_EQ(dialog.ModuleBar()->maximum(), 4);
  EXPECT_EQ(dialog.ModuleBar()->value(), 4);

  dialog.CancelButton()->click();
  EXPECT_EQ(dialog.windowTitle(), "Terminating...");
  EXPECT_FALSE(dialog.CancelButton()->isEnabled());
  // Cancelling alone leaves the window open; only action 7 below closes it.
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.OnProgress(3, 3), -1);
  EXPECT_EQ(dialog.OnProgress(1, 3), -1);
  EXPECT_EQ(dialog.OnProgress(7, 0), -1);  // the end closes it
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(WizardProgressTest, RunWritesTheFilesWithBothBarsAndTextsMoving) {
  Prepare("run");
  CWizardProgressDlg dialog;
  dialog.m_pTemplate = &report_;
  dialog.show();
  ASSERT_TRUE(kxtest::RunLoopUntil([&] { return !dialog.isVisible(); }, 60000));
  EXPECT_EQ(dialog.RunResult(), 1);
  // This is the value of done(0) and equals QDialog::Rejected, so it cannot tell a finished run
  // from one that never started; RunResult() can.
  EXPECT_EQ(dialog.result(), 0);
  for (const char *file : {"SNMPv2-SMI.txt", "SNMPv2-TC.txt", "index.html"}) EXPECT_TRUE(fs::exists(folder_ / file)) << file;
  EXPECT_EQ(dialog.ModuleBar()->maximum(), 2);
  EXPECT_EQ(dialog.ModuleBar()->value(), 2);
  EXPECT_EQ(dialog.FormatBar()->maximum(), 1);
  EXPECT_EQ(dialog.FormatBar()->value(), 1);
  // The texts of the last module stay, as no later message replaces them.
  EXPECT_EQ(dialog.ModuleText(), "Processing module SNMPv2-TC...");
  EXPECT_EQ(dialog.FileText(), QString::fromStdString("Generating " + (folder_ / "SNMPv2-TC.txt").string() + "..."));
}

TEST_F(WizardProgressTest, CancelWhileTheWorkerWaitsStopsAtItsNextMessage) {
  Prepare("cancel");
  // The existing file makes WriteFileConfirmed ask, and that question is where the worker is held.
  std::ofstream(folder_ / "SNMPv2-SMI.txt") << "old";
  // Declared before the dialog, so they outlive its destructor, which may still join a worker that
  // reads them.
  std::atomic<bool> asked{false}, release{false};
  CWizardProgressDlg dialog;
  dialog.m_pTemplate = &report_;
  // Called directly on the worker thread, so only the worker is blocked and the GUI loop can take
  // the click.
  dialog.hooks.askOverwrite = [&](const std::string &) {
    asked = true;
    while (!release) QThread::msleep(1);
    // Yes: the old file is still replaced. The stop comes with the format position sent next,
    // which is answered -1.
    return 1;
  };
  dialog.show();
  ASSERT_TRUE(kxtest::RunLoopUntil([&] { return asked.load(); }, 60000));
  dialog.CancelButton()->click();
  // The condition never holds, so the loop runs its full 20 ms and a dialog that closed too early
  // would show it.
  kxtest::RunLoopUntil([] { return false; }, 20);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.windowTitle(), "Terminating...");
  release = true;
  ASSERT_TRUE(kxtest::RunLoopUntil([&] { return !dialog.isVisible(); }, 60000));
  // The cancelled run returns from inside the module loop, before the second module and before the
  // index page.
  EXPECT_EQ(dialog.RunResult(), 0);
  EXPECT_FALSE(fs::exists(folder_ / "SNMPv2-TC.txt"));
  EXPECT_FALSE(fs::exists(folder_ / "index.html"));
}

TEST_F(WizardProgressTest, AWorkerThatDoesNotStartClosesTheDialog) {
  Prepare("nostart");
  CWizardProgressDlg dialog;
  dialog.m_pTemplate = &report_;
  // The thread object is left untouched and not joinable, so the dialog's destructor has nothing
  // to wait for.
  dialog.startThread = [](std::function<void()>, std::thread &) { return false; };
  dialog.show();
  ASSERT_TRUE(kxtest::RunLoopUntil([&] { return !dialog.isVisible(); }, 10000));
  // Comes from the queued call of the base class's reject, since no end message is sent here.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(fs::exists(folder_ / "index.html"));
}

// The schemes saved through the program's profile come back from it.
TEST_F(WizardProgressTest, SchemesKeptInTheProgramsProfile) {
  kx::docview::Profile profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\AtlasReportTest"));
  atlas::ProfileReportSettings settings(profile);
  atlas::CDocWizardTemplate saved;
  saved.m_arrNodeProperties = {{3, {9, 7}}};
  saved.SaveScheme("Objects");
  ASSERT_TRUE(saved.SaveToRegistry(settings));
  const std::optional<QByteArray> stored = profile.GetBinary("Settings", "Report Scheme");
  ASSERT_TRUE(stored.has_value());
  // The stored bytes must equal the serialized schemes exactly, with nothing converted or cut on
  // the way.
  EXPECT_EQ(stored->toStdString(), saved.WriteSchemeData());
  // A fresh template, so whatever it holds after loading came from the profile.
  atlas::CDocWizardTemplate loaded;
  loaded.LoadFromRegistry(settings);
  ASSERT_EQ(loaded.m_arrSchemes.size(), 1u);
  EXPECT_EQ(loaded.m_arrSchemes[0].m_strName, "Objects");
  EXPECT_EQ(loaded.m_arrSchemes[0].m_arrEntries, saved.m_arrNodeProperties);
}

}  // namespace
