// Commands drive every action that shows them: menu, toolbar and pop-up.
#include "kxqt/Commands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

constexpr int kCmdSave = 100;
constexpr int kCmdToggle = 101;

struct State {
  bool canSave = false;
  bool toggled = false;
  bool showToggle = true;
  QString saveText = "&Save";
  int saves = 0;
};

class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    commands_.SetIdleInterval(0);
    commands_.Add(
        kCmdSave, [this] { ++state_.saves; },
        [this](kx::qt::CommandUi &ui) {
          ui.Enable(state_.canSave);
          ui.SetText(state_.saveText);
        });
    commands_.Add(
        kCmdToggle, [this] { state_.toggled = !state_.toggled; },
        [this](kx::qt::CommandUi &ui) {
          ui.SetCheck(state_.toggled);
          ui.SetVisible(state_.showToggle);
        });
    menu_ = window_.menuBar()->addMenu("&File");
    menuSave_ = commands_.CreateAction(kCmdSave, "&Save", menu_, QKeySequence("Ctrl+S"));
    menu_->addAction(menuSave_);
    menuToggle_ = commands_.CreateAction(kCmdToggle, "&Toggle", menu_);
    menu_->addAction(menuToggle_);
    auto *toolbar = window_.addToolBar("Main");
    toolSave_ = commands_.CreateAction(kCmdSave, "Save", toolbar);
    toolbar->addAction(toolSave_);
    popup_ = new QMenu(&window_);
    popupToggle_ = commands_.CreateAction(kCmdToggle, "Toggle", popup_);
    popup_->addAction(popupToggle_);
    commands_.TrackMenu(menu_);
    commands_.TrackMenu(popup_);
    commands_.AttachShortcuts(&window_);
  }

  State state_;
  QMainWindow window_;
  kx::qt::CommandTable commands_;
  QMenu *menu_ = nullptr, *popup_ = nullptr;
  QAction *menuSave_ = nullptr, *menuToggle_ = nullptr, *toolSave_ = nullptr, *popupToggle_ = nullptr;
};

TEST_F(CommandsTest, EveryActionOfACommandFollowsItsUpdateHandler) {
  commands_.Update();
  EXPECT_FALSE(menuSave_->isEnabled());
  EXPECT_FALSE(toolSave_->isEnabled());
  state_.canSave = true;
  state_.saveText = "&Save As";
  state_.toggled = true;
  state_.showToggle = false;
  commands_.Update();
  for (auto *a : {menuSave_, toolSave_}) {
    EXPECT_TRUE(a->isEnabled());
    EXPECT_EQ(a->text(), "&Save As");
  }
  for (auto *a : {menuToggle_, popupToggle_}) {
    EXPECT_TRUE(a->isCheckable());
    EXPECT_TRUE(a->isChecked());
    EXPECT_FALSE(a->isVisible());
  }
}

TEST_F(CommandsTest, MenuOpeningRunsTheUpdateHandlers) {
  commands_.Update();
  state_.toggled = true;
  popup_->popup(QPoint(10, 10));
  EXPECT_TRUE(popupToggle_->isChecked());
  popup_->close();
  state_.canSave = true;
  menu_->popup(QPoint(10, 10));
  EXPECT_TRUE(menuSave_->isEnabled());
  EXPECT_TRUE(toolSave_->isEnabled());
  menu_->close();
}

TEST_F(CommandsTest, TriggeringAnActionRunsTheHandlerOnlyWhenEnabled) {
  menuSave_->trigger();
  EXPECT_EQ(state_.saves, 0);
  state_.canSave = true;
  commands_.Update();
  toolSave_->trigger();
  EXPECT_EQ(state_.saves, 1);
  EXPECT_TRUE(commands_.Execute(kCmdSave));
  EXPECT_EQ(state_.saves, 2);
  EXPECT_FALSE(commands_.Execute(999));
}

// A command with nothing to run keeps its items disabled whatever its
// update handler says, except an item that opens a sub-menu; an action
// tells whether the command it shows has a handler while its table lives.
TEST_F(CommandsTest, ACommandWithoutAHandlerIsDisabledAndSaysSo) {
  constexpr int kCmdInert = 102, kCmdSubmenu = 103;
  commands_.Add(kCmdInert, {}, [](kx::qt::CommandUi &ui) { ui.Enable(); });
  commands_.Add(kCmdSubmenu, {}, [](kx::qt::CommandUi &ui) { ui.Enable(); });
  QAction *inert = commands_.CreateAction(kCmdInert, "Inert", menu_);
  menu_->addAction(inert);
  QMenu *sub = menu_->addMenu("Sub");
  commands_.Bind(sub->menuAction(), kCmdSubmenu);
  commands_.Update();
  EXPECT_FALSE(inert->isEnabled());
  EXPECT_TRUE(sub->menuAction()->isEnabled());
  EXPECT_FALSE(commands_.Execute(kCmdInert));
  EXPECT_EQ(kx::qt::CommandTable::ActionHasHandler(inert), false);
  EXPECT_EQ(kx::qt::CommandTable::ActionHasHandler(menuSave_), true);
  QAction plain("Plain");
  EXPECT_EQ(kx::qt::CommandTable::ActionHasHandler(&plain), std::nullopt);
  QAction *outliving = nullptr;
  {
    kx::qt::CommandTable gone;
    outliving = gone.CreateAction(kCmdSave, "Save", &window_);
  }
  EXPECT_EQ(kx::qt::CommandTable::ActionHasHandler(outliving), std::nullopt);
}

TEST_F(CommandsTest, ShortcutsChangeAtRunTimeOnEveryAction) {
  EXPECT_EQ(toolSave_->shortcut(), QKeySequence("Ctrl+S"));
  commands_.SetShortcut(kCmdSave, QKeySequence("F2"));
  EXPECT_EQ(menuSave_->shortcut(), QKeySequence("F2"));
  EXPECT_EQ(toolSave_->shortcut(), QKeySequence("F2"));
  // An action bound later takes the command's current shortcut.
  auto *late = commands_.CreateAction(kCmdSave, "Save", &window_);
  EXPECT_EQ(late->shortcut(), QKeySequence("F2"));
}

TEST_F(CommandsTest, ShortcutKeyRunsTheCommandOnceThoughSeveralItemsShowIt) {
  state_.canSave = true;
  commands_.Update();
  window_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  window_.activateWindow();
  QTest::keyClick(&window_, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(state_.saves, 1);
  // A key changed at run time works at once; the old one no longer does.
  commands_.SetShortcut(kCmdSave, QKeySequence("F2"));
  QTest::keyClick(&window_, Qt::Key_S, Qt::ControlModifier);
  QTest::keyClick(&window_, Qt::Key_F2);
  EXPECT_EQ(state_.saves, 2);
  // A command shown only by a closed pop-up still answers its key.
  commands_.SetShortcut(kCmdToggle, QKeySequence("Ctrl+T"));
  QTest::keyClick(&window_, Qt::Key_T, Qt::ControlModifier);
  EXPECT_TRUE(state_.toggled);
}

// The menu bar keeps the focus once a menu is left with Escape, and then the
// menu's own item is in reach of the key beside the window's hidden action:
// the key still runs its command once. Two commands on one key stay a
// conflict, and neither runs.
TEST_F(CommandsTest, TheKeyRunsItsCommandWhileTheMenuBarHoldsTheFocus) {
  state_.canSave = true;
  commands_.Update();
  window_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  window_.activateWindow();
  window_.menuBar()->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), window_.menuBar());
  QTest::keyClick(window_.menuBar(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(state_.saves, 1);

  int others = 0;
  auto *other = new QAction(&window_);
  other->setShortcut(QKeySequence("Ctrl+S"));
  QObject::connect(other, &QAction::triggered, [&others] { ++others; });
  window_.addAction(other);
  QTest::keyClick(window_.menuBar(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(state_.saves, 1);
  EXPECT_EQ(others, 0);
}

TEST_F(CommandsTest, IdleTickUpdatesAfterActivityAndThenRests) {
  commands_.SetIdleInterval(100);
  commands_.Update();
  state_.canSave = true;
  // Some activity (a posted event) and a drained queue bring an update
  // within the interval.
  QTimer::singleShot(0, [] {});
  QElapsedTimer clock;
  clock.start();
  while (!menuSave_->isEnabled() && clock.elapsed() < 5000) QTest::qWait(10);
  EXPECT_TRUE(menuSave_->isEnabled());
  EXPECT_TRUE(toolSave_->isEnabled());
  // Without further activity the tick does not keep firing.
  QTest::qWait(250);
  int settled = commands_.IdleUpdates();
  QEventLoop loop;
  QTimer::singleShot(600, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_LE(commands_.IdleUpdates(), settled + 1);
}

TEST_F(CommandsTest, IdleTickRunsAtMostOncePerInterval) {
  commands_.SetIdleInterval(100);
  int runs = 0;
  commands_.Add(
      kCmdSave, [] {}, [&](kx::qt::CommandUi &) { ++runs; });
  // A steady stream of activity for 500 ms.
  QTimer busy;
  QObject::connect(&busy, &QTimer::timeout, [] {});
  busy.start(5);
  QEventLoop loop;
  QTimer::singleShot(500, &loop, &QEventLoop::quit);
  loop.exec();
  busy.stop();
  EXPECT_GE(runs, 1);
  EXPECT_LE(runs, 7);
}

}  // namespace
