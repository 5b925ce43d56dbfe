// The masked OID edit, its mask engine, the context-menu and numeric edits
// and the info window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include "forgeforms/InfoWnd.h"
#include "forgeforms/MaskEngine.h"
#include "forgeforms/MaskedEdit.h"
#include "forgeforms/MenuEdit.h"

namespace forge::forms {
namespace {

// The fixed text fills positions 0 to 11 and the ten # the positions 12 to 21. The caret numbers
// in the tests rest on this: 12 is the first input position, 12 + n the place after n digits, and
// 22 the end of the full mask.
constexpr const char *kOidMask = "1.3.6.1.4.1.##########";

// Gives an engine with the OID mask; with no digits the input is left as SetMask made it.
MaskEngine OidEngine(const std::string &digits = "") {
  MaskEngine engine;
  engine.SetMask(kOidMask);
  if (!digits.empty()) engine.SetInputData(digits, 0, true);
  return engine;
}

// Runs each row on a fresh engine and compares the shown text, the caret and the beep. Among these
// rows only typing beeps; a Backspace or Delete that finds nothing to remove stays silent.
TEST(MaskEngine, TypingBackspaceAndDeleteKeepTheFixedText) {
  struct Case {
    const char *what;
    std::string digits;
    // Start and end of the selection, as positions in the shown text; equal values mean a bare
    // caret.
    int s, e;
    char key;  // a character, or 'B' Backspace, 'D' Delete
    std::string display;
    int caret;
    bool beep;
  };
  // To read a row, count digits from position 12. With "1234" the selection 13 to 15 covers "23",
  // so Backspace leaves "14" and the caret at 13. Position 11 is the last fixed dot: Delete there
  // passes over it and takes the digit at 12, turning "345" into "45". A character typed at 3 is
  // refused, yet the caret still moves on to 12.
  const Case cases[] = {
      {"a digit at the first input position", "", 12, 12, '7', "1.3.6.1.4.1.7", 13, false},
      {"a letter is refused", "12", 14, 14, 'a', "1.3.6.1.4.1.12", 14, true},
      {"a digit inserted before the others", "12", 12, 12, '9', "1.3.6.1.4.1.912", 13, false},
      {"typing on a fixed character", "12", 3, 3, '5', "1.3.6.1.4.1.12", 12, true},
      {"an eleventh digit falls off", "1234567890", 12, 12, '5', "1.3.6.1.4.1.5123456789", 13, false},
      {"Backspace right after the fixed text", "12", 12, 12, 'B', "1.3.6.1.4.1.12", 12, false},
      {"Backspace after a digit", "12", 14, 14, 'B', "1.3.6.1.4.1.1", 13, false},
      {"Backspace over a selection", "1234", 13, 15, 'B', "1.3.6.1.4.1.14", 13, false},
      {"Backspace over fixed text only", "12", 2, 5, 'B', "1.3.6.1.4.1.12", 2, false},
      {"Delete on the fixed dot", "345", 11, 11, 'D', "1.3.6.1.4.1.45", 12, false},
      {"Delete on a digit", "345", 13, 13, 'D', "1.3.6.1.4.1.35", 13, false},
      {"Delete at the end", "345", 15, 15, 'D', "1.3.6.1.4.1.345", 15, false},
      {"a typed character replaces a selection", "345", 12, 14, '9', "1.3.6.1.4.1.95", 13, false},
      {"a selection of fixed text only", "345", 0, 4, '9', "1.3.6.1.4.1.345", 12, true},
  };
  for (const Case &c : cases) {
    MaskEngine engine = OidEngine(c.digits);
    MaskAction action;
    if (c.key == 'B')
      action = engine.Backspace(c.s, c.e);
    else if (c.key == 'D')
      action = engine.Delete(c.s, c.e);
    else
      action = engine.Type(c.key, c.s, c.e);
    EXPECT_EQ(engine.DisplayText(), c.display) << c.what;
    EXPECT_EQ(action.caret, c.caret) << c.what;
    EXPECT_EQ(action.beep, c.beep) << c.what;
  }
}

TEST(MaskEngine, MaskCharactersAndProgramText) {
  MaskEngine engine;
  // The backslash and the # after it make one entry, so eight mask characters give seven entries.
  // Entry 3 is a literal # and takes no input.
  engine.SetMask(R"(>?<\#-&A)");
  ASSERT_EQ(engine.Size(), 7);
  EXPECT_EQ(engine.Entries()[3].type, kMaskEscaped);
  EXPECT_FALSE(engine.IsInputPosition(3));
  // The first three positions take the letters: the first turns "a" into "A", the second keeps "B"
  // as typed, the third shows "c". The literals # and - follow without being part of the input.
  EXPECT_TRUE(engine.SetInputData("aBc", 0, true));
  EXPECT_EQ(engine.DisplayText(), "ABc#-");
  // A character that no position takes is skipped and reported.
  EXPECT_FALSE(engine.SetInputData("a1b", 0, true));
  // The "1" is dropped and "b" moves up into the second position, so the valid characters are kept
  // although the call reports false.
  EXPECT_EQ(engine.InputData().substr(0, 2), "Ab");
  // Overwrite mode replaces where the position accepts.
  engine.SetInputData("ab", 0, true);
  // In insert mode "z" would go in before "b"; in overwrite mode it takes the place of "b". The
  // third position is empty and takes no room in the shown text, hence "Az#-".
  engine.ToggleInsertMode();
  EXPECT_FALSE(engine.Type('z', 1, 1).beep);
  EXPECT_EQ(engine.DisplayText(), "Az#-");
  EXPECT_TRUE(engine.Type('9', 1, 1).beep);

  // The program's text: the fixed run before the digits is taken out where
  // the text holds it; the rest fills the input.
  MaskEngine oid = OidEngine();
  oid.SetTextFromProgram("1.3.6.1.4.1.9");
  EXPECT_EQ(oid.InputData().substr(0, 1), "9");
  EXPECT_EQ(oid.DisplayText(), "1.3.6.1.4.1.9");
  // This text does not hold the fixed run, so all of it counts as input.
  oid.SetTextFromProgram("42");
  EXPECT_EQ(oid.DisplayText(), "1.3.6.1.4.1.42");
  // No input position lies before 5, so the search backwards ends at 12 too, the same as the
  // search forwards. From the end, 22, there is nothing further and the position stays.
  EXPECT_EQ(oid.PreviousInput(5), 12);
  EXPECT_EQ(oid.NextInput(5), 12);
  EXPECT_EQ(oid.NextInput(22), 22);
}

// An edit that counts its beeps instead of sounding them.
class CountingEdit : public COXMaskedEdit {
 public:
  CountingEdit() : COXMaskedEdit(kOidMask) {}
  // Stands in for the base's reaction to refused input, so the tests can count refusals.
  void ValidationError() override { ++beeps; }
  int beeps = 0;
};

TEST(MaskedEdit, KeysNotificationsAndTheEmptyField) {
  CountingEdit edit;
  int updates = 0, changes = 0;
  edit.onUpdate = [&] { ++updates; };
  edit.onChange = [&] { ++changes; };
  edit.show();
  edit.setFocus();
  // Asking for 0 must not leave the first digit to be refused on the fixed text: of the three keys
  // typed next only "a" beeps.
  edit.MoveCaret(0);
  QTest::keyClicks(&edit, QStringLiteral("12a"));
  EXPECT_EQ(edit.text(), QStringLiteral("1.3.6.1.4.1.12"));
  EXPECT_EQ(edit.beeps, 1);
  // Two accepted digits, two changes; the refused letter sends none.
  EXPECT_EQ(changes, 2);

  // Text set by the program reaches the input without a change.
  updates = changes = 0;
  edit.SetWindowText(QStringLiteral("1.3.6.1.4.1.9"));
  EXPECT_EQ(edit.text(), QStringLiteral("1.3.6.1.4.1.9"));
  // Trimmed, so that blanks around the digits do not decide the comparison.
  EXPECT_EQ(edit.GetInputData().trimmed(), QStringLiteral("9"));
  EXPECT_EQ(changes, 0);
  // At least one update is required; the exact number is left open.
  EXPECT_GE(updates, 1);
  // Position 13 is right after the 9, so the 5 is added behind it and gives 95.
  edit.setCursorPosition(13);
  QTest::keyClick(&edit, Qt::Key_5);
  EXPECT_EQ(edit.text(), QStringLiteral("1.3.6.1.4.1.95"));
  EXPECT_EQ(changes, 1);

  // Backspace right after the fixed text and Delete on the last dot.
  edit.setCursorPosition(12);
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), QStringLiteral("1.3.6.1.4.1.95"));
  edit.setCursorPosition(11);
  // The caret stands before the last dot. The dot stays and the 9 behind it goes, which leaves 5.
  QTest::keyClick(&edit, Qt::Key_Delete);
  EXPECT_EQ(edit.text(), QStringLiteral("1.3.6.1.4.1.5"));

  // A click into an empty field puts the caret at the first input position.
  QWidget window;
  // Both edits are made with new and given to the window, which deletes them with itself.
  auto *empty = new CountingEdit;
  auto *other = new QLineEdit;
  empty->setParent(&window);
  other->setParent(&window);
  other->move(0, 40);
  window.show();
  QApplication::setActiveWindow(&window);
  // The other field takes the focus first, so that the click is what brings it to the masked edit.
  other->setFocus();
  ASSERT_FALSE(empty->hasFocus());
  // Two pixels from the left edge is over the fixed text, far from position 12, so the caret has
  // to be moved there by the edit and not by the place of the click.
  QTest::mouseClick(empty, Qt::LeftButton, {}, QPoint(2, empty->height() / 2));
  EXPECT_TRUE(empty->hasFocus());
  EXPECT_EQ(empty->CaretPosition(), 12) << empty->text().toStdString() << " " << empty->cursorPosition();
}

TEST(MaskedEdit, TheParentMayRefuseTheInputWhenTheFocusLeaves) {
  QWidget window;
  auto *edit = new CountingEdit;
  auto *other = new QLineEdit;
  edit->setParent(&window);
  other->setParent(&window);
  other->move(0, 40);
  window.show();
  QApplication::setActiveWindow(&window);
  edit->setFocus();
  bool refuse = true;
  // The handler holds a reference to refuse, so changing the variable later changes its answer
  // without setting a new handler.
  edit->onKillFocus = [&refuse](COXMaskedEdit::KillFocusCheck &check) {
    check.valid = !refuse;
    check.caret = 14;
  };
  // The refusal works within this call: when it returns, the edit has the focus again and has
  // beeped once.
  other->setFocus();
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->beeps, 1);
  EXPECT_EQ(edit->CaretPosition(), 12);  // asked for 14: the caret stops at the end of the text
  refuse = false;
  other->setFocus();
  EXPECT_TRUE(other->hasFocus());
  // Still the one beep from the refusal; leaving with valid input is silent.
  EXPECT_EQ(edit->beeps, 1);
}

// Checks the delay, the text and the place of the hint. The part after the wait needs a platform
// that reports the mouse over the widget, otherwise the test is skipped.
TEST(MaskedEdit, TheHintShowsUnderTheEditAndHides) {
  QWidget window;
  auto *edit = new CountingEdit;
  edit->setParent(&window);
  edit->move(10, 10);
  window.resize(300, 100);
  window.show();
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  EXPECT_EQ(edit->HintTimer()->interval(), 200);
  // The hint waits for the mouse to rest; the timer's end shows it.
  QTest::mouseMove(edit, QPoint(5, 5));
  EXPECT_TRUE(edit->HintTimer()->isActive());
  // The wait ends when the hint is shown or when the timer has run out without showing it, so a
  // platform without hover does not use up the whole timeout.
  QTRY_VERIFY_WITH_TIMEOUT(edit->HintWindow()->IsShown() || !edit->HintTimer()->isActive(), 3000);
  if (!edit->underMouse()) GTEST_SKIP() << "the offscreen platform reports no hover";
  CInfoWnd *hint = edit->HintWindow();
  ASSERT_TRUE(hint->IsShown()) << (QApplication::activeWindow() != nullptr) << hint->isVisible()
                               << (QApplication::widgetAt(QCursor::pos()) == edit);
  EXPECT_TRUE(hint->Text().contains(QStringLiteral(" Only the last sub-identifier can be modified. ")));
  const QPoint bottomLeft = edit->mapToGlobal(QPoint(0, edit->height()));
  // The y of height() is the first pixel row below the edit, so the text area begins there with no
  // gap.
  EXPECT_EQ(hint->TextRect().top(), bottomLeft.y());
}

// The context menu's Paste goes through the mask as Ctrl+V does: the field
// keeps its fixed text and the input it reports is the text it shows.
TEST(MaskedEdit, MenuPasteKeepsTheMaskAsCtrlVDoes) {
  // The three texts are all digits, no digits, and digits with a dot between them that the mask
  // does not take.
  for (const QString &clip : {QStringLiteral("42"), QStringLiteral("abc"), QStringLiteral("7.8")}) {
    CountingEdit keys, menu;
    // Both edits start the same, with the caret after the 9, so any difference afterwards comes
    // from the way the text was pasted.
    for (CountingEdit *edit : {&keys, &menu}) {
      edit->show();
      edit->setFocus();
      edit->SetWindowText(QStringLiteral("1.3.6.1.4.1.9"));
      edit->setCursorPosition(13);
    }
    QApplication::clipboard()->setText(clip);
    // Ctrl+V sets the standard: the test does not spell out the resulting text, it only asks that
    // the menu gives the same.
    QTest::keyClick(&keys, Qt::Key_V, Qt::ControlModifier);
    std::unique_ptr<QMenu> popup(menu.BuildContextMenu());
    QAction *paste = nullptr;
    for (QAction *action : popup->actions())
      if (action->text() == QStringLiteral("&Paste")) paste = action;
    ASSERT_NE(paste, nullptr);
    // Triggering a disabled action does nothing, and the comparison below would then fail for a
    // reason that is harder to see.
    ASSERT_TRUE(paste->isEnabled());
    paste->trigger();
    EXPECT_EQ(menu.text(), keys.text()) << clip.toStdString();
    EXPECT_TRUE(menu.text().startsWith(QStringLiteral("1.3.6.1.4.1."))) << menu.text().toStdString();
    // Fixed text plus reported input must equal the shown text; a paste that went round the mask
    // would change what is shown but not the input.
    EXPECT_EQ(QStringLiteral("1.3.6.1.4.1.") + menu.GetInputData().trimmed(), menu.text())
        << clip.toStdString();
  }
  // Delete on the whole text takes the digits and keeps the fixed text.
  CountingEdit edit;
  edit.show();
  edit.SetWindowText(QStringLiteral("1.3.6.1.4.1.95"));
  // The selection covers positions 0 to 14, fixed text included, but only the two digits may go.
  edit.selectAll();
  edit.RunMenuCommand(CMenuEdit::kMenuClear);
  EXPECT_EQ(edit.text(), QStringLiteral("1.3.6.1.4.1.")) << edit.text().toStdString();
  EXPECT_TRUE(edit.GetInputData().trimmed().isEmpty());
}

// Text dropped on the field goes through the mask as pasted text does.
TEST(MaskedEdit, DroppedTextKeepsTheMask) {
  for (const QString &dropped : {QStringLiteral("42"), QStringLiteral("abc")}) {
    CountingEdit keys, dropTarget;
    for (CountingEdit *edit : {&keys, &dropTarget}) {
      edit->resize(300, 30);
      edit->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
      edit->SetWindowText(QStringLiteral("1.3.6.1.4.1.9"));
    }
    // Matches the place of the drop below: both texts arrive behind the 9.
    keys.setCursorPosition(13);
    QApplication::clipboard()->setText(dropped);
    QTest::keyClick(&keys, Qt::Key_V, Qt::ControlModifier);
    // The drag events keep only a pointer to this object, so it has to outlive all three of them.
    QMimeData data;
    data.setText(dropped);
    const QPoint at(dropTarget.width() - 5, dropTarget.height() / 2);  // after the last digit
    // Enter, move and drop are sent in the order of a real drag. sendEvent returns after the event
    // is handled, so events on the stack are enough.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dropTarget, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dropTarget, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dropTarget, &drop);
    EXPECT_EQ(dropTarget.text(), keys.text()) << dropped.toStdString();
    EXPECT_EQ(QStringLiteral("1.3.6.1.4.1.") + dropTarget.GetInputData().trimmed(), dropTarget.text());
  }
}

TEST(InfoWnd, PlacementShowOnceAndNothingWithoutAnActiveWindow) {
  QWidget window;
  auto *owner = new QLineEdit(&window);
  owner->setGeometry(40, 60, 120, 20);
  window.resize(300, 200);
  window.show();
  CInfoWnd hint;
  ASSERT_TRUE(hint.Create(owner));
  // With no active window Show must leave the hint hidden.
  QApplication::setActiveWindow(nullptr);
  hint.Show(owner, QStringLiteral("text"));
  EXPECT_FALSE(hint.IsShown());

  QApplication::setActiveWindow(&window);
  if (QApplication::activeWindow() == nullptr) GTEST_SKIP() << "no window can be active here";
  hint.Show(owner, QStringLiteral("text"));
  ASSERT_TRUE(hint.IsShown());
  // Show puts one blank on each side of the text.
  EXPECT_EQ(hint.Text(), QStringLiteral(" text "));
  // Above the owner, 2 pixels off, the window's left edge 3 pixels left of it.
  const QPoint topLeft = owner->mapToGlobal(QPoint(0, 0));
  // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge before
  // the 2 pixel gap is measured.
  EXPECT_EQ(hint.TextRect().bottom() + 1, topLeft.y() - 2);
  EXPECT_EQ(hint.geometry().left(), topLeft.x() - 3);
  // A second Show changes nothing.
  const QRect before = hint.geometry();
  // While the hint is shown, a further Show is ignored as a whole: neither the new text nor a new
  // place is taken.
  hint.Show(owner, QStringLiteral("other"));
  EXPECT_EQ(hint.Text(), QStringLiteral(" text "));
  EXPECT_EQ(hint.geometry(), before);
  // Hiding comes first because a Show on a visible hint would not pick up the placement and gaps
  // set below.
  hint.Hide();
  EXPECT_FALSE(hint.IsShown());
  // Below with no gaps: the window touches the owner's bottom edge.
  hint.placement = CInfoWnd::kBelow;
  hint.verticalGap = 0;
  hint.horizontalGap = 0;
  hint.Show(owner, QStringLiteral("text"));
  // With the owner 20 pixels high this is its y plus 19, the owner's last row, so window and owner
  // overlap by one row.
  EXPECT_EQ(hint.geometry().top(), topLeft.y() + owner->height() - 1);
}

TEST(MenuEdit, ReadOnlyMenuAndCtrlA) {
  CMenuEdit edit(true);
  edit.setText(QStringLiteral("some text"));
  edit.setReadOnly(true);
  // The selection and the clipboard text remove the other reasons for disabled entries: Cut,
  // Delete and Paste are off only because the edit is read-only.
  edit.setSelection(0, 4);
  QApplication::clipboard()->setText(QStringLiteral("clip"));
  std::unique_ptr<QMenu> menu(edit.BuildContextMenu());
  QStringList enabled, disabled;
  for (QAction *action : menu->actions()) {
    // Separators are left out of these lists but still count in the at() indexes further down.
    if (action->isSeparator()) continue;
    (action->isEnabled() ? enabled : disabled) << action->text();
  }
  EXPECT_EQ(disabled, (QStringList{QStringLiteral("&Undo"), QStringLiteral("Cu&t"), QStringLiteral("&Paste"),
                                   QStringLiteral("&Delete")}));
  EXPECT_EQ(enabled, (QStringList{QStringLiteral("&Copy"), QStringLiteral("Select &All")}));

  // Writable with spell checking offered: the entry is there.
  edit.setReadOnly(false);
  std::unique_ptr<QMenu> writable(edit.BuildContextMenu());
  EXPECT_EQ(writable->actions().last()->text(), QStringLiteral("&Spell Check"));
  EXPECT_TRUE(writable->actions().at(2)->isEnabled());  // Cut

  // Only "some" was selected; clearing it makes the key alone responsible for the full selection.
  edit.deselect();
  QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(edit.selectedText(), QStringLiteral("some text"));
  // The menu is built anew because its entries are enabled by the state of the edit at the time of
  // building.
  std::unique_ptr<QMenu> all(edit.BuildContextMenu());
  EXPECT_FALSE(all->actions().at(7)->isEnabled());  // everything is selected already
}

TEST(NumEditCtrl, ModesMinusAndPaste) {
  CNumEditCtrl edit;
  edit.show();
  edit.setFocus();
  edit.SetMode(CNumEditCtrl::kHexadecimal);
  // The "g" is no hexadecimal digit and is dropped, while the case of the other letters is kept.
  QTest::keyClicks(&edit, QStringLiteral("1aFg"));
  EXPECT_EQ(edit.text(), QStringLiteral("1aF"));
  // The caret is behind the digits here, and a minus is taken only at the start: the same key
  // works after the move to 0.
  QTest::keyClick(&edit, Qt::Key_Minus);
  EXPECT_EQ(edit.text(), QStringLiteral("1aF"));
  edit.setCursorPosition(0);
  QTest::keyClick(&edit, Qt::Key_Minus);
  EXPECT_EQ(edit.text(), QStringLiteral("-1aF"));
  EXPECT_TRUE(edit.IsCharAllowed(QChar(8), 3));  // control keys pass

  CNumEditCtrl decimal;
  decimal.SetMode(CNumEditCtrl::kDecimal);
  QApplication::clipboard()->setText(QStringLiteral("12a"));
  // A paste is taken whole or not at all: one bad letter in "12a" refuses the 12 as well.
  decimal.Paste();
  EXPECT_EQ(decimal.text(), QString());
  QApplication::clipboard()->setText(QStringLiteral("-42"));
  decimal.Paste();
  EXPECT_EQ(decimal.text(), QStringLiteral("-42"));
  decimal.SetAllowMinus(false);
  decimal.clear();
  // The clipboard still holds "-42", so only the changed setting makes this paste fail.
  decimal.Paste();
  EXPECT_EQ(decimal.text(), QString());
}

// Text dropped on a filtering edit passes the same test as pasted text: a
// refused drop leaves the text as it was.
TEST(NumEditCtrl, DroppedTextIsFilteredAsPastedText) {
  // As with pasting, one bad character refuses the whole text: the x in "0x1F", or the 2 in "12"
  // for binary. An accepted text is added behind the existing one, so "10" and "01" give "1001".
  const struct {
    int mode;
    QString start, dropped, expected;
  } cases[] = {
      {CNumEditCtrl::kDecimal, "", "12a", ""},
      {CNumEditCtrl::kDecimal, "", "-42", "-42"},
      {CNumEditCtrl::kHexadecimal, "", "0x1F", ""},
      {CNumEditCtrl::kBinary, "10", "12", "10"},
      {CNumEditCtrl::kOctal, "", "17", "17"},
      {CNumEditCtrl::kBinary, "10", "01", "1001"},
      {CNumEditCtrl::kFree, "", "any text", "any text"},
  };
  for (const auto &c : cases) {
    CNumEditCtrl edit;
    edit.SetMode(c.mode);
    edit.setText(c.start);
    edit.resize(200, 30);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    QMimeData data;
    data.setText(c.dropped);
    // Five pixels from the right edge is past the short texts used here, so the drop lands at
    // their end.
    const QPointF at(edit.width() - 5, edit.height() / 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&edit, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&edit, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&edit, &drop);
    EXPECT_EQ(edit.text(), c.expected) << c.mode << " " << c.dropped.toStdString();
  }
}

}  // namespace
}  // namespace forge::forms
