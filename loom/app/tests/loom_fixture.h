// What Loom's window tests share: a fresh environment with the corpus
// registered by anvil, Loom's program folder with anvil beside it, the
// application started on a command line, and pumping until a condition.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "kxdocview/StatusBar.h"
#include "kxqt/MessagePump.h"
#include "loomapp/AnvilApp.h"
#include "loomapp/MainFrame.h"
#include "loomcompiling/Build.h"
#include "loomcompiling/CompileList.h"
#include "loomsource/MibSourceView.h"
#include "roster/roster.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace loomtest {

namespace fs = std::filesystem;

// A module with two errors (lines 5 and 17), a warning (line 22) and, from
// its import, an information on line 2.
inline constexpr char kPlantedModule[] =
    "T-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS enterprises, OBJECT-TYPE, Integer32 FROM SNMPv2-SMI;\n"
    "tMib OBJECT IDENTIFIER ::= { enterprises 99999 }\n"
    "tX OBJECT-TYPE\n"
    "  SYNTAX INTEGR\n"
    "  MAX-ACCESS read-only\n"
    "  STATUS current\n"
    "  DESCRIPTION \"x\"\n"
    "  ::= { tMib 1 }\n"
    "tY OBJECT-TYPE\n"
    "  SYNTAX Integer32\n"
    "  MAX-ACCESS read-only\n"
    "  STATUS current\n"
    "  DESCRIPTION \"y\"\n"
    "  ::= { tMib 2 }\n"
    "tZ OBJECT-TYPE\n"
    "  SYNTAX Unknown32\n"
    "  MAX-ACCESS read-only\n"
    "  STATUS current\n"
    "  DESCRIPTION \"z\"\n"
    "  ::= { tMib 3 }\n"
    "TUpper OBJECT IDENTIFIER ::= { tMib 4 }\n"
    "END\n";

inline bool PumpUntil(const std::function<bool()> &done, int timeoutMs = 60000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Windows closed with deleteLater go as they would in the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (kx::qt::MessagePump *pump = kx::qt::MessagePump::Instance()) pump->Pump();
  }
  return true;
}

inline std::string ReadFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Shows a pop-up menu over the frame with item highlighted, checks the
// status bar's prompt for it, and "Ready" again once the menu has closed.
inline void ExpectPopUpPromptOf(loom::CMainFrame &frame, QMenu &menu, QAction &item,
                                const std::string &prompt) {
  ASSERT_TRUE(item.isEnabled()) << "disabled items take no highlight";
  menu.popup(frame.mapToGlobal(QPoint(60, 60)));
  ASSERT_TRUE(PumpUntil([&] { return menu.isVisible(); }, 5000));
  menu.setActiveAction(&item);
  EXPECT_EQ(frame.GetStatusBar()->GetPaneText(0).toStdString(), prompt);
  menu.close();
  PumpUntil([&] { return !menu.isVisible(); }, 5000);
  EXPECT_EQ(frame.GetStatusBar()->GetPaneText(0).toStdString(), "Ready");
}

class LoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pump_ = std::make_unique<kx::qt::MessagePump>();
    fs::create_directories(env_.Path("bin"));
    fs::create_symlink(kxtest::BinaryDir() / "anvil", env_.Path("bin/anvil"));
  }
  void TearDown() override {
    app_.reset();
    PumpUntil([] { return true; });
    pump_.reset();
    PrismMibDestroy();
  }

  // The corpus copied and registered (sources only).
  void RegisterCorpus() {
    ASSERT_GT(kxtest::CopyMibCorpus(env_.Path("src")), 20u);
    kxtest::RunProgram(
        {(kxtest::BinaryDir() / "anvil").string(), (env_.Path("src") / "*").string(), "-Lc", "-Rso", "-Pe"});
  }
  fs::path Write(const std::string &relative, const std::string &text) {
    const fs::path path = env_.Path(relative);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  loom::CMainFrame &Start(const QStringList &arguments, bool singleInstance = false, bool splash = false) {
    // The registrations of this test's environment (the process keeps one list).
    (void)PrismMibReInit();
    // The compiled-modules dialog opens after a compile only where a test asks for it.
    (void)loom::CProfile().WriteInt(loom::kSettingsSection, "Display Save Dialog", displaySaveDialog_);
    app_ = std::make_unique<loom::CAnvilGUIApp>();
    loom::CAnvilGUIApp::Options options;
    options.programFile = env_.Path("bin/loom").string();
    options.singleInstance = singleInstance;
    options.splash = splash;
    started_ = app_->InitInstance(arguments, options);
    QApplication::processEvents();
    return *app_->Frame();
  }
  loom::CMainFrame &Frame() { return *app_->Frame(); }
  // Waits for the compiler run (and the job list) to end.
  bool WaitReady(int timeoutMs = 120000) {
    return PumpUntil(
        [&] {
          return Frame().IsReady() && !Frame().Build().IsCompilerRunning() &&
                 !Frame().Build().Jobs().IsRunning();
        },
        timeoutMs);
  }
  QString OutputText() { return Frame().OutputView().toPlainText(); }
  QString StatusText() { return Frame().GetStatusBar()->GetPaneText(0); }
  void ExpectPopUpPrompt(QMenu &menu, QAction &item, const std::string &prompt) {
    ExpectPopUpPromptOf(Frame(), menu, item, prompt);
  }

  kxtest::TempEnvironment env_;
  std::unique_ptr<kx::qt::MessagePump> pump_;
  std::unique_ptr<loom::CAnvilGUIApp> app_;
  bool started_ = false;
  int displaySaveDialog_ = 0;
};

}  // namespace loomtest
