// Command maps and routing (focused bar, active view, its document, the
// child frame, the main frame, the application), update rules, indicator
// panes and notification records with their veto.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusTipEvent>
#include <QTest>
#include <string>
#include <vector>

#include "kxdocview/CommandTarget.h"
#include "kxdocview/ControlBar.h"
#include "kxdocview/Notify.h"
#include "kxdocview/StatusBar.h"
#include "kxqt/KeyLocks.h"
#include "notes_fixture.h"

namespace {

using namespace kx::docview;
using kx::qt::CommandUi;
using notes_test::NotesFixture;

TEST(CommandTarget, UpdateHandlerDecidesElseAHandlerEnables) {
  CommandTarget first, second;
  struct Chain : CommandTarget {
    CommandTarget *next = nullptr;
    bool OnCmdMsg(int id, CommandCode code, CommandUi *ui) override {
      return DispatchOwnCommand(id, code, ui) || (next && next->OnCmdMsg(id, code, ui));
    }
  } chain;
  chain.next = &second;
  chain.OnCommand(1, [] {});
  second.OnUpdateCommand(1, [](CommandUi &ui) { ui.Enable(false); });  // decides, though later in the chain
  second.OnCommand(2, [] {});
  struct Case {
    int id;
    bool enabled;
  } cases[] = {{1, false}, {2, true}, {3, false}};
  for (const auto &c : cases) {
    CommandUi ui(c.id);
    UpdateRouted(chain, c.id, ui);
    ASSERT_TRUE(ui.Enabled().has_value()) << c.id;
    EXPECT_EQ(*ui.Enabled(), c.enabled) << c.id;
  }
  (void)first;
}

TEST(CommandTarget, RangesAndLaterEntriesReplaceEarlierOnes) {
  CommandTarget target;
  std::vector<int> ran;
  target.OnCommandRange(100, 109, [&](int id) { ran.push_back(id); });
  target.OnCommand(105, [&] { ran.push_back(-105); });
  target.OnCommand(200, [&] { ran.push_back(1); });
  target.OnCommand(200, [&] { ran.push_back(2); });
  for (int id : {100, 105, 109, 110, 200}) (void)ExecuteRouted(target, id);
  EXPECT_EQ(ran, (std::vector<int>{100, -105, 109, 2}));
  EXPECT_FALSE(ExecuteRouted(target, 99));
}

TEST(Notify, NearestReceiverAnswersAndVetoes) {
  struct Receiver : QWidget, NotifyReceiver {
    NotifyMap map;
    LRESULT OnNotify(NotifyHeader &header) override { return map.Dispatch(header); }
  };
  struct Record : NotifyHeader {
    int payload = 0;
  };
  Receiver outer;
  Receiver inner;
  inner.setParent(&outer);
  QWidget plain(&inner);  // a container between control and receiver
  QLineEdit control(&plain);
  SetControlId(&control, 1056);
  int seen = 0;
  inner.map.Add(1056, 7, [&](NotifyHeader &header) {
    seen = static_cast<Record &>(header).payload;
    return 1;  // veto
  });
  outer.map.Add(1056, 7, [](NotifyHeader &) { return LRESULT(5); });
  Record record;
  record.payload = 42;
  EXPECT_EQ(SendNotify(&control, 7, record), 1);
  EXPECT_EQ(seen, 42);
  EXPECT_EQ(record.from, &control);
  EXPECT_EQ(record.idFrom, 1056);
  Record other;
  EXPECT_EQ(SendNotify(&control, 8, other), 0) << "no handler: 0";
  QLineEdit orphan;
  EXPECT_EQ(SendNotify(&orphan, 7, other), 0) << "no receiver: 0";
}

// A command target window, as a bar's child.
struct TargetEdit : QLineEdit, CommandTarget {};

class Routing : public NotesFixture {
 protected:
  std::vector<std::string> ran;
  void Register(CommandTarget &target, const std::string &name, const std::vector<int> &ids) {
    for (int id : ids) target.OnCommand(id, [this, name] { ran.push_back(name); });
  }
};

TEST_F(Routing, CommandTravelsBarViewDocumentFrameMainFrameApplication) {
  notes::NoteDocument *note = NewNote();
  ChildFrame *child = frame->MDIGetActive();
  View *view = frame->GetActiveView();
  ASSERT_TRUE(note && child && view);
  auto *edit = new TargetEdit;
  ControlBar bar(QStringLiteral("Test"), 1900, frame);
  bar.SetChild(edit);
  frame->AddControlBar(&bar, Qt::RightDockWidgetArea);
  bar.SetRouteCommandsToChild(true);
  // Command 40000 + k is known to the targets from the k-th on.
  std::vector<std::pair<CommandTarget *, std::string>> chain = {
      {edit, "bar child"},    {view, "view"},        {note, "document"},
      {child, "child frame"}, {frame, "main frame"}, {app.get(), "application"}};
  for (size_t k = 0; k < chain.size(); ++k) {
    std::vector<int> ids;
    for (size_t j = 0; j <= k; ++j) ids.push_back(40000 + static_cast<int>(j));
    Register(*chain[k].first, chain[k].second, ids);
  }
  edit->setFocus();
  QApplication::processEvents();
  for (size_t k = 0; k < chain.size(); ++k) {
    ran.clear();
    ASSERT_TRUE(frame->ExecuteCommand(40000 + static_cast<int>(k))) << k;
    EXPECT_EQ(ran, std::vector<std::string>{chain[k].second}) << k;
  }
  // Without the focus the bar is not asked; with routing off its child is not.
  view->setFocus();
  QApplication::processEvents();
  ran.clear();
  ASSERT_TRUE(frame->ExecuteCommand(40000));
  EXPECT_EQ(ran, std::vector<std::string>{"view"});
  edit->setFocus();
  bar.SetRouteCommandsToChild(false);
  ran.clear();
  ASSERT_TRUE(frame->ExecuteCommand(40000));
  EXPECT_EQ(ran, std::vector<std::string>{"view"});
  // A command nobody handles is disabled and does not run.
  EXPECT_FALSE(frame->ExecuteCommand(49999));
}

// The menu bar takes the focus while its menus are worked with the keyboard
// (Alt+E): the commands the menus show and run stay those of the widget that
// had the focus before, here a bar's edit, not the active view's.
TEST_F(Routing, TheMenuBarsFocusLeavesTheCommandsWithTheWidgetBefore) {
  notes::NoteDocument *note = NewNote();
  View *view = frame->GetActiveView();
  ASSERT_TRUE(note && view);
  auto *edit = new TargetEdit;
  ControlBar bar(QStringLiteral("Test"), 1900, frame);
  bar.SetChild(edit);
  frame->AddControlBar(&bar, Qt::RightDockWidgetArea);
  bar.SetRouteCommandsToChild(true);
  Register(*edit, "bar child", {40000});
  Register(*view, "view", {40000});
  edit->setFocus();
  QApplication::processEvents();
  frame->menuBar()->setFocus(Qt::MenuBarFocusReason);
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), frame->menuBar());
  ASSERT_TRUE(frame->ExecuteCommand(40000));
  EXPECT_EQ(ran, std::vector<std::string>{"bar child"});
  view->setFocus();
  frame->menuBar()->setFocus(Qt::MenuBarFocusReason);
  QApplication::processEvents();
  ran.clear();
  ASSERT_TRUE(frame->ExecuteCommand(40000));
  EXPECT_EQ(ran, std::vector<std::string>{"view"});
}

// A dialog opened by a view may hold a view of its own (a source preview):
// taking the focus, it does not become the frame's active view, so the
// frame keeps its view and its commands when the dialog is gone.
TEST_F(Routing, AViewInADialogLeavesTheFramesActiveView) {
  ASSERT_TRUE(NewNote());
  View *view = frame->GetActiveView();
  ASSERT_NE(view, nullptr);
  view->OnCommand(40100, [this] { ran.push_back("view"); });
  {
    QDialog dialog(view);
    auto *inner = new View(&dialog);
    inner->setFocusPolicy(Qt::StrongFocus);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    inner->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), inner);
    EXPECT_EQ(frame->GetActiveView(), view);
  }
  EXPECT_EQ(frame->GetActiveView(), view);
  EXPECT_TRUE(frame->ExecuteCommand(40100));
  EXPECT_EQ(ran, std::vector<std::string>{"view"});
}

TEST_F(Routing, IndicatorsShowTheirTextWhileEnabled) {
  ASSERT_TRUE(frame->SetStatusIndicators({ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_OVR}));
  StatusBar *status = frame->GetStatusBar();
  EXPECT_EQ(status->PaneCount(), 3);
  EXPECT_EQ(status->PaneWidth(0), -1) << "the message pane takes the room left";
  bool caps = true;
  frame->SetKeyLockProbe([&](int id) { return id == ID_INDICATOR_CAPS && caps; });
  frame->UpdateCommands();
  EXPECT_EQ(status->GetPaneText(1), "CAP");
  EXPECT_EQ(status->GetPaneText(2), "") << "no view in overwrite mode";
  NewNote();
  frame->OnUpdateCommand(ID_INDICATOR_OVR, [](CommandUi &ui) { ui.Enable(true); });
  dynamic_cast<notes::NoteView *>(frame->GetActiveView())->Editor()->setOverwriteMode(true);
  caps = false;
  frame->UpdateCommands();
  EXPECT_EQ(status->GetPaneText(1), "");
  EXPECT_EQ(status->GetPaneText(2), "OVR") << "the view's update comes before the frame's";
  EXPECT_FALSE(frame->SetStatusIndicators({}));
}

// Without a probe of its own the frame asks the display, so a program's
// status bar lights "CAP" while Caps Lock is on.
TEST_F(Routing, IndicatorsFollowTheDisplaysLockKeysByDefault) {
  ASSERT_TRUE(frame->SetStatusIndicators({ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM}));
  StatusBar *status = frame->GetStatusBar();
  bool caps = true;
  kx::qt::SetCapsLockProbe([&] { return caps; });
  frame->UpdateCommands();
  EXPECT_EQ(status->GetPaneText(1), "CAP");
  EXPECT_EQ(status->GetPaneText(2), "") << "the offscreen display tells no Num Lock";
  caps = false;
  frame->UpdateCommands();
  EXPECT_EQ(status->GetPaneText(1), "");
  kx::qt::SetCapsLockProbe({});
}

TEST_F(Routing, MenuPromptsShowInTheMessagePane) {
  QAction *action =
      frame->CreateAction(ID_FILE_NEW, QStringLiteral("&New"), frame, {}, QStringLiteral("Create a note"));
  action->showStatusText(frame);
  EXPECT_EQ(frame->GetStatusBar()->GetPaneText(0), "Create a note");
  QStatusTipEvent idle{QString()};
  QApplication::sendEvent(frame, &idle);
  EXPECT_EQ(frame->GetStatusBar()->GetPaneText(0), "Ready");
}

}  // namespace
