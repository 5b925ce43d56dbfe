// The dialog base: where it opens, where its prompts go, Esc, the modal run
// through a replaceable host.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>

#include "kxdocview/DialogBase.h"

namespace {

using kx::docview::CDialogBase;

// Checks dialog placement first as plain geometry, through PlaceDialogOnScreen with fixed
// rectangles, and then with real dialogs on the primary screen. The later tests cover status tips,
// Esc and modal runs. Events are sent straight to the widgets, and the host test never opens a
// window, because its host returns an answer at once. The expected points follow from QRect's
// inclusive edges: a rectangle at y 50 with height 25 ends at 74.
struct PlacementCase {
  const char *what;
  QRect frame;
  QRect menu;
  QPoint expected;
};

TEST(DialogBasePlacement, KeepsTheFrameOnTheScreenAndOffTheMenuBar) {
  const QRect screen(0, 0, 1000, 700);
  const QRect menu(100, 50, 600, 25);  // y 50..74
  // The bar covers x 100..699, so a frame starting at x 750 is beside it. A frame at y 40 with
  // height 200 overlaps it and moves to 75. At height 660 that would end past 700, so keeping to
  // the screen wins: 700 - 660 = 40, over the bar.
  const PlacementCase cases[] = {
      {"inside and clear of the menu", {200, 200, 300, 200}, menu, {200, 200}},
      {"off the right and bottom edges", {900, 650, 300, 200}, {}, {700, 500}},
      {"off the left and top edges", {-120, -40, 300, 200}, {}, {0, 0}},
      {"over the menu bar goes below it", {150, 40, 300, 200}, menu, {150, 75}},
      {"beside the menu bar stays", {750, 40, 200, 200}, menu, {750, 40}},
      {"too tall to fit below the menu keeps the screen", {150, 60, 300, 660}, menu, {150, 40}},
      {"wider than the screen starts at its left edge", {300, 100, 1200, 200}, {}, {0, 100}},
  };
  for (const PlacementCase &c : cases) {
    SCOPED_TRACE(c.what);
    const QRect placed = kx::docview::PlaceDialogOnScreen(c.frame, screen, c.menu);
    EXPECT_EQ(placed.topLeft(), c.expected);
    // Placement only moves a frame, even one that is wider than the screen.
    EXPECT_EQ(placed.size(), c.frame.size());
  }
  // A screen on the right of another: its own origin counts.
  EXPECT_EQ(kx::docview::PlaceDialogOnScreen({900, 10, 300, 200}, {1000, 0, 800, 600}, {}).topLeft(),
            QPoint(1000, 10));
}

TEST(DialogBasePlacement, ShownAndRestoredDialogsLandOnTheVisibleScreen) {
  QScreen *screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect area = screen->availableGeometry();
  CDialogBase dialog;
  dialog.resize(200, 120);
  // Entirely past the bottom right corner, so the check below can pass only if showing the dialog
  // moves it.
  dialog.move(area.right() + 400, area.bottom() + 300);
  dialog.show();
  // frameGeometry includes the window's title bar and borders, which must be on the screen too.
  EXPECT_TRUE(area.contains(dialog.frameGeometry()))
      << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y();
  dialog.hide();

  // A placement kept while the dialog sat off the screen comes back inside it.
  CDialogBase kept;
  kept.resize(200, 120);
  kept.move(area.left() - 500, area.top() - 400);
  // Saved without ever being shown, so the off-screen position goes into the placement
  // uncorrected.
  const QByteArray placement = kept.SavePlacement();
  CDialogBase restored;
  EXPECT_TRUE(restored.RestorePlacement(placement));
  // The dialog is still hidden here: RestorePlacement itself brings it onto the screen, without
  // waiting for show.
  EXPECT_TRUE(area.contains(restored.frameGeometry()));
  EXPECT_EQ(restored.size(), QSize(200, 120));
  // Empty data, as on a first run with nothing stored, is reported as not restored.
  EXPECT_FALSE(restored.RestorePlacement(QByteArray()));
}

TEST(DialogBasePlacement, ADialogOverItsOwnersMenuBarOpensBelowIt) {
  QMainWindow owner;
  owner.menuBar()->addMenu(QStringLiteral("&File"));
  owner.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(0, 0, -100, -100));
  owner.show();
  // The bar's global position is read next, and it is settled only once the window is up.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  const QRect bar(owner.menuBar()->mapToGlobal(QPoint(0, 0)), owner.menuBar()->size());
  // An empty rectangle intersects nothing, so without this the check below would pass without
  // proving anything.
  ASSERT_FALSE(bar.isEmpty());
  CDialogBase dialog(&owner);
  dialog.resize(200, 100);
  // Starts level with the bar's top and inside its width, so the two overlap unless the dialog is
  // moved.
  dialog.move(bar.left() + 10, bar.top());
  dialog.show();
  EXPECT_FALSE(dialog.frameGeometry().intersects(bar));
  EXPECT_GE(dialog.frameGeometry().top(), bar.bottom());
}

TEST(DialogBasePrompts, ControlsStatusTipsReachTheOwnersStatusBarOrTheDialogsLine) {
  QMainWindow owner;
  owner.statusBar()->showMessage(QStringLiteral("Ready"));
  CDialogBase dialog(&owner);
  auto *edit = new QLineEdit(&dialog);
  edit->setStatusTip(QStringLiteral("Type the module's name"));
  dialog.show();

  // What a control sends when the pointer enters it.
  QStatusTipEvent enter(edit->statusTip());
  QCoreApplication::sendEvent(edit, &enter);
  EXPECT_EQ(owner.statusBar()->currentMessage(), "Type the module's name");
  // Closing the dialog takes its prompt away.
  dialog.hide();
  // The prompt is cleared, and the earlier "Ready" does not come back.
  EXPECT_EQ(owner.statusBar()->currentMessage(), "");

  // With a status line of its own, the dialog keeps its prompts.
  auto *line = new QLabel(&dialog);
  dialog.SetPromptLine(line);
  owner.statusBar()->showMessage(QStringLiteral("Ready"));
  dialog.show();
  QCoreApplication::sendEvent(edit, &enter);
  EXPECT_EQ(line->text(), "Type the module's name");
  // Still "Ready": a dialog with its own line leaves the owner's status bar alone.
  EXPECT_EQ(owner.statusBar()->currentMessage(), "Ready");
}

// Turns off the base's Esc handling through its virtual hook, for the second half of the next
// test.
class EscapeKeepingDialog : public CDialogBase {
 protected:
  bool CancelsOnEscape() const override { return false; }
};

TEST(DialogBaseCancel, EscFromAnyControlRejectsUnlessTheDialogKeepsIt) {
  CDialogBase dialog;
  auto *edit = new QLineEdit(&dialog);
  // QDialog::Rejected is 0, so -1 shows that no finished signal has come yet.
  int finished = -1;
  QObject::connect(&dialog, &QDialog::finished, [&](int result) { finished = result; });
  dialog.show();
  edit->setFocus();
  // Pressed in the line edit, not the dialog, to show that the key gets from a focused control to
  // its dialog.
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_EQ(finished, QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());

  EscapeKeepingDialog keeping;
  bool keptFinished = false;
  QObject::connect(&keeping, &QDialog::finished, [&] { keptFinished = true; });
  keeping.show();
  QTest::keyClick(&keeping, Qt::Key_Escape);
  EXPECT_FALSE(keptFinished);
  EXPECT_TRUE(keeping.isVisible());
}

// A host that answers modal runs and records prompts.
class AnsweringHost : public kx::docview::IDialogHost {
 public:
  // Returns without showing the dialog, so exec comes back at once and the test needs no one to
  // close a window.
  int RunModalDialog(CDialogBase &dialog) override {
    runs.push_back(dialog.windowTitle());
    return answer;
  }
  void ShowDialogPrompt(CDialogBase &, const QString &text) override { prompts.push_back(text); }
  int answer = QDialog::Accepted;
  QStringList runs;
  QStringList prompts;
};

TEST(DialogBaseHost, TheInstalledHostAnswersModalRunsAndAPerDialogHostWins) {
  AnsweringHost global;
  AnsweringHost own;
  // Differs from both QDialog results, so a 7 can only come from this host.
  own.answer = 7;
  {
    kx::docview::ScopedDialogHost scope(global);
    CDialogBase dialog;
    dialog.setWindowTitle(QStringLiteral("Open"));
    QDialog &asQDialog = dialog;  // a caller holding the toolkit's type
    // exec is virtual in QDialog, so a call through the base type must reach the installed host as
    // well.
    EXPECT_EQ(asQDialog.exec(), QDialog::Accepted);
    dialog.ShowPrompt(QStringLiteral("Select a module"));
    EXPECT_EQ(global.runs, QStringList{"Open"});
    EXPECT_EQ(global.prompts, QStringList{"Select a module"});

    CDialogBase mine;
    mine.SetHost(&own);
    EXPECT_EQ(mine.exec(), 7);
    // Still the one run from before: the dialog's own host took the second and the installed one
    // never saw it.
    EXPECT_EQ(global.runs.size(), 1);
  }
  // Leaving the block ends the scope, and the built-in host is current again.
  EXPECT_EQ(&kx::docview::CurrentDialogHost(), &kx::docview::BuiltInDialogHost());
}

}  // namespace
