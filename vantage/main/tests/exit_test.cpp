// File > Exit ends the program's run while its tool windows are still open
// (a table view polling the agent, the Set window, the node properties),
// and the end of the run writes the settings.
#include <QAction>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/RegistryIniFile.h"
#include "common/UnloadedMibResolving.h"
#include "main/WindowList.h"
#include "mib_test_support.h"
#include "mibnodegui/MibNodeWindows.h"
#include "mibnodegui/MibSet.h"
#include "mibnodegui/NodeInfo.h"
#include "preferences/PreferencesDlg.h"
#include "security/TlsPublicKeysDatabase.h"
#include "tablegui/FormTableQuery.h"
#include "window_support.h"

namespace {

using namespace wintest;

QAction *FileMenuItem(TZormVT32 &w, const QString &caption) {
  for (QAction *a : w.FileMenu()->actions())
    if (a->text() == caption) return a;
  return nullptr;
}

TEST(MainWindowExitTest, ExitEndsTheRunWithToolWindowsOpenAndWritesTheSettings) {
  REQUIRE_SNMPD();
  Vantage v({}, kx::qt::IDOK);  // "Close Korinex Vantage?": OK
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly(kSnmpV2Mib);
  TZormVT32 &w = v.Window();
  w.Preferences().SetbExitConfirmation(true);
  ASSERT_TRUE(ContactSnmpdOverV2c(w));

  // A table view of sysORTable, the Set window and the node properties.
  ASSERT_TRUE(SelectTreeNode(w, "1.3.6.1.2.1.1.9"));
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmActionTable));
  ASSERT_EQ(w.KindWindows(wlTable).size(), 1u);
  // A preference change reaches the open table window.
  auto *table = dynamic_cast<TFormTableQuery *>(w.KindWindows(wlTable).front().data());
  ASSERT_NE(table, nullptr);
  for (bool lines : {!table->bTableGridLines(), table->bTableGridLines()}) {
    w.Preferences().SetbTableGridLines(lines);
    w.UpdatePreferences(false);
    EXPECT_EQ(table->bTableGridLines(), lines);
  }
  // So does one it reads when editing ends ("Restore poll settings after
  // edit" kept the value of the window's opening).
  for (bool restore :
       {!table->Preferences().bRestorePollAfterEdit, table->Preferences().bRestorePollAfterEdit}) {
    w.Preferences().SetbTableRestorePollAfterEdit(restore);
    w.UpdatePreferences(false);
    EXPECT_EQ(table->Preferences().bRestorePollAfterEdit, restore);
  }
  w.SetMibNodeRClick("1.3.6.1.2.1.1.4");
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmSnmpSet));
  w.NodePropertiesExecute("1.3.6.1.2.1.1.1");
  ASSERT_NE(FormMibSet(), nullptr);
  ASSERT_NE(FormNodeInfo(), nullptr);
  EXPECT_TRUE(w.KindWindows(wlTable).front()->isVisible());
  EXPECT_TRUE(FormMibSet()->isVisible());
  EXPECT_TRUE(FormNodeInfo()->isVisible());
  w.resize(777, 555);

  QAction *exit = FileMenuItem(w, QStringLiteral("E&xit"));
  ASSERT_NE(exit, nullptr);
  QTimer::singleShot(100, &w, [exit] { exit->trigger(); });
  // A run that does not end is ended after 30 s with another result.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  watchdog.start(30000);
  EXPECT_EQ(v.Program().Run(), 0);
  watchdog.stop();
  ASSERT_FALSE(v.dialogs.empty());
  EXPECT_EQ(v.dialogs.back(), "Close Korinex Vantage?");
  EXPECT_FALSE(w.isVisible());

  (void)v.Program().ShutDown();
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  EXPECT_EQ(ini.ReadInteger("Layouts\\Vantage", "Width", 0), 777);
  EXPECT_EQ(ini.ReadInteger("Layouts\\Vantage", "Height", 0), 555);
}

// The TLS fingerprints accepted to be kept are written at the end of the
// run; a database that cannot be written there is said, one that can is not.
TEST(MainWindowExitTest, TlsFingerprintsThatCannotBeKeptAreSaidAtTheEnd) {
  for (const bool writable : {true, false}) {
    SCOPED_TRACE(writable ? "writable" : "not writable");
    Vantage v({}, kx::qt::IDOK);
    ASSERT_TRUE(v.Started());
    TTlsPublicKeysDatabase *database = v.Window().TlsPublicKeysDatabase();
    ASSERT_NE(database, nullptr);
    const std::filesystem::path file = database->sXmlFileName();
    std::filesystem::remove_all(file.parent_path());
    // A regular file where the folder should be: nothing can go into it.
    if (writable)
      std::filesystem::create_directories(file.parent_path());
    else
      std::ofstream(file.parent_path()) << "x";
    ASSERT_TRUE(database->AddAcceptedFingerprint("192.0.2.7", 10161, "", "AB:CD", "SHA-256", true, ""));
    std::vector<std::string> errors;
    v.Window().SetDialogRunner([&errors](const kx::qt::TaskDialogSpec &spec) {
      if (spec.icon == kx::qt::TaskIcon::Error) errors.push_back(spec.content.toStdString());
      return int(kx::qt::IDOK);
    });
    (void)v.Program().ShutDown();
    const std::vector<std::string> said = {"Error saving file " + file.string() + "."};
    EXPECT_EQ(errors, writable ? std::vector<std::string>{} : said);
    EXPECT_EQ(std::filesystem::exists(file), writable);
    std::filesystem::remove_all(file.parent_path());
    std::filesystem::create_directories(file.parent_path());
  }
}

// The program's resolving windows, counting the modules a search steps
// through after the main window was closed; the first message pump closes it.
class TClosingResolvingUi : public IMibResolvingUi {
 public:
  TClosingResolvingUi(IMibResolvingUi &inner, QWidget &window) : inner_(inner), window_(window) {}
  int ShowPrompt(QWidget *owner, const std::string &title, const std::string &message,
                 bool *prompt) override {
    return inner_.ShowPrompt(owner, title, message, prompt);
  }
  void ShowProgress(QWidget *owner, const std::string &caption, int maxIndex) override {
    ++searches;
    steps = maxIndex;
    inner_.ShowProgress(owner, caption, maxIndex);
  }
  void SetProgress(int index) override {
    if (closed && index < steps) ++stepsAfterClose;
    inner_.SetProgress(index);
  }
  void SetProgressCaption(const std::string &caption) override { inner_.SetProgressCaption(caption); }
  void CloseProgress() override { inner_.CloseProgress(); }
  void ProcessMessages() override {
    if (!closed) {
      closed = true;
      window_.close();
    }
    inner_.ProcessMessages();
  }

  int searches = 0, steps = 0, stepsAfterClose = 0;
  bool closed = false;

 private:
  IMibResolvingUi &inner_;
  QWidget &window_;
};

// Closing the main window while it searches the registered modules for an
// OID ends the search at the module it is at, and the run with it: the
// search does not go on through every module with the window gone, loads
// nothing, and the checks that follow start no other search.
TEST(MainWindowExitTest, CloseDuringModuleSearchEndsTheSearchAndTheRun) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly({});
  TZormVT32 &w = v.Window();
  w.MibParts().RefreshLists();
  ASSERT_GT(w.MibParts().Lists().Registered().size(), 10u);
  w.Preferences().SetbExitConfirmation(false);
  w.Preferences().SetbLogAutoMibLookup(true);
  w.Preferences().SetbLogAutoMibLookupNotify(false);
  ASSERT_NE(w.UMibRes(), nullptr);
  IMibResolvingUi &inner = MibResolvingUi();
  TClosingResolvingUi ui(inner, w);
  SetMibResolvingUi(&ui);
  // An OID in no module: the search would go through them all.
  const mibtest::Oid unknown("1.3.6.1.4.1.32473.77.1.2.0");
  QTimer::singleShot(0, &w, [&] {
    (void)w.UMibRes()->CheckLocal(*unknown, &w);
    (void)w.UMibRes()->CheckLocal(*unknown, &w);
  });
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  watchdog.start(30000);
  EXPECT_EQ(v.Program().Run(), 0);
  watchdog.stop();
  SetMibResolvingUi(&inner);
  EXPECT_TRUE(ui.closed);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(ui.searches, 1);
  EXPECT_GT(ui.steps, 10);
  EXPECT_LE(ui.stepsAfterClose, 1);
  EXPECT_TRUE(w.MibParts().Lists().Loaded().empty());
}

// Cancel in the exit question keeps the window and the run.
TEST(MainWindowExitTest, CancelledExitKeepsTheRun) {
  Vantage v;  // every question: Cancel
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  w.Preferences().SetbExitConfirmation(true);
  QAction *exit = FileMenuItem(w, QStringLiteral("E&xit"));
  ASSERT_NE(exit, nullptr);
  QTimer::singleShot(50, &w, [exit] { exit->trigger(); });
  // The run goes on until the window is closed without the question.
  QTimer::singleShot(400, &w, [&w] {
    w.Preferences().SetbExitConfirmation(false);
    EXPECT_TRUE(w.isVisible());
    w.close();
  });
  EXPECT_EQ(v.Program().Run(), 0);
  // Asked once (the first start of a fresh HOME also asks about updates).
  EXPECT_EQ(std::count(v.dialogs.begin(), v.dialogs.end(), "Close Korinex Vantage?"), 1);
}

}  // namespace
