// Shared pieces of the agent profiles window tests: a fresh profiles folder
// with the engine, Quill and the message pump started, profile files made
// on disk, the tree's texts, and answering the window's message boxes.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/QueryMainWindow.h"
#include "common/StaticTypes.h"
#include "conduit/conduit.h"
#include "dialog_driver.h"
#include "kxqt/MessagePump.h"
#include "kxqt/TaskDialog.h"
#include "query/AgentProfile.h"
#include "query/SnmpEngineThread.h"
#include "query/SnmpQuery.h"
#include "querygui/AgentStatus.h"
#include "querygui/SessionsDialog.h"
#include "quill/quill.h"
#include "testsupport/temp_env.h"
#include "vantagecontrols/KxTreeView.h"

namespace sessionstest {

namespace fs = std::filesystem;

struct Preferences : ISessionsPreferences {
  bool retrieveStatus = false;
  bool RetrieveAgentStatusAtShow() const override { return retrieveStatus; }
};

// A main window that records what the agent profiles window asks of it.
struct MainWindow : IQueryMainWindow {
  std::vector<std::string> loaded = {"SNMPv2-MIB", "IF-MIB"};
  std::vector<std::string> calls;
  int recentMenuUpdates = 0;
  std::vector<std::string> registered;
  std::vector<std::string> LoadedMibModules() const override { return loaded; }
  std::vector<std::string> RegisteredMibModules() const override { return registered; }
  void UnLoadModules(const std::vector<std::string> &modules) override {
    for (const std::string &m : modules) calls.push_back("unload " + m);
    loaded.clear();
  }
  void LoadModules(const std::vector<std::string> &modules) override {
    for (const std::string &m : modules) calls.push_back("load " + m);
  }
  void UpdateRecentSessionsMenu() override { ++recentMenuUpdates; }
  std::vector<std::pair<std::string, std::string>> moves;  // from, to
  void AgentProfileMoved(const std::string &from, const std::string &to) override {
    moves.emplace_back(from, to);
  }
};

// Runs the event loop (and with it the message pump) for a while.
inline void Pump(int ms = 50) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (auto *pump = kx::qt::MessagePump::Instance()) pump->Pump(10);
  }
}

inline bool PumpUntil(const std::function<bool()> &done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    Pump(10);
  }
  return true;
}

class SessionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    QuillInit();
    InitGlobalParameters();
    static kx::qt::MessagePump *pump = new kx::qt::MessagePump();
    (void)pump;
    SnmpQueryUnitInit();
    SetQueryMainWindow(&main_);
    SetSessionsPreferences(&preferences_);
    ResetAgentStatusCacheForTesting();
    SetAgentStatusClock(nullptr);
    root_ = GlobalParameters.szVantageAgentProfilesPath;
  }
  void TearDown() override {
    window_.reset();
    Pump(20);
    SetSessionsPreferences(nullptr);
    SetQueryMainWindow(nullptr);
    SetAgentStatusClock(nullptr);
    ResetAgentStatusCacheForTesting();
    SnmpQueryUnitDone();
    QuillCleanup();
    SnmpCleanup();
  }

  std::string Path(const std::string &relative) const { return root_ + "/" + relative; }
  // Saves a profile file; its stored name is name (the file name when empty).
  std::string Profile(const std::string &relative, const std::string &name = {},
                      const std::function<void(TAgentProfile &)> &fill = {}) {
    fs::create_directories(fs::path(Path(relative)).parent_path());
    TAgentProfile ap;
    ap.sFAgentProfileName = name;
    if (fill) fill(ap);
    EXPECT_TRUE(ap.SaveAgentProfileXml3(Path(relative)));
    return Path(relative);
  }
  TFormSessionsDlg &Open() {
    window_ = std::make_unique<TFormSessionsDlg>();
    window_->show();
    Pump(30);
    return *window_;
  }
  void Reopen() {
    window_.reset();
    Open();
  }
  // Every item as indentation and text, in tree order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    TSessionsStore &store = window_->Store();
    for (kx::qt::TreeItem item : store.TreeOrder())
      out.push_back(std::string(static_cast<size_t>(2 * store.Depth(item)), ' ') +
                    store.Model().Item(item)->text.toStdString());
    return out;
  }
  kx::qt::TreeItem Item(const std::string &relative) const {
    return window_->Store().FindByPath(relative.empty() ? root_ : Path(relative));
  }
  void Select(const std::string &relative) {
    const kx::qt::TreeItem item = Item(relative);
    ASSERT_NE(item, kx::qt::kTreeNone) << relative;
    window_->SelectItem(item);
  }
  // A point on the item's label, where a press starts a drag.
  QPoint LabelPoint(kx::qt::TreeItem item) const {
    const QRect rect = window_->Tree()->visualRect(window_->Store().Model().IndexOf(item));
    for (int x = rect.left(); x < rect.right(); x += 2) {
      const QPoint p(x, rect.center().y());
      if (window_->Tree()->HitTest(p).flags & kx::qt::TVHT_ONITEMLABEL) return p + QPoint(4, 0);
    }
    return rect.center();
  }
  // Answers the next message box or task dialog with the button id and
  // keeps its texts. The watch ends with the test, so that one armed for a
  // box that never came cannot answer another test's.
  void Answer(int button) {
    auto *timer = new QTimer(&answerWatches_);
    QObject::connect(timer, &QTimer::timeout, [this, timer, button] {
      QWidget *w = QApplication::activeModalWidget();
      if (!w || !w->isVisible()) return;
      timer->stop();
      timer->deleteLater();
      if (auto *dialog = dynamic_cast<kx::qt::TaskDialog *>(w)) {
        const kx::qt::TaskDialogSpec &spec = dialog->Spec();
        shown_.push_back(spec.mainInstruction.toStdString() + "|" + spec.content.toStdString());
        dialog->done(button);
      } else {
        w->close();
      }
    });
    timer->start(10);
  }
  // Ends the watches of boxes that did not come.
  void StopAnswering() {
    for (QObject *watch : answerWatches_.children()) delete watch;
  }
  bool Shown(const std::string &text) const {
    for (const std::string &s : shown_)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }

  kxtest::TempEnvironment env_;
  MainWindow main_;
  Preferences preferences_;
  std::string root_;
  std::unique_ptr<TFormSessionsDlg> window_;
  std::vector<std::string> shown_;
  QObject answerWatches_;
};

}  // namespace sessionstest
