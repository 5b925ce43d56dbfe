// Find and replace through the view's modeless dialog: the offered text, the
// search start, no wrapping, replacing one match or all, the frame disabled
// while the dialog is open and the dialog kept off the match.
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "dialog_driver.h"
#include "editor/SourceFindDialog.h"
#include "editor/SourceQtUi.h"
#include "framework_fixture.h"
#include "kxqt/MessageBox.h"
#include "kxqt/TaskDialog.h"
#include "kxqt/WindowActivation.h"

using namespace kx::editor;

namespace editortest {
namespace {

class FindFixture : public FrameworkFixture {
 protected:
  void SetUp() override {
    FrameworkFixture::SetUp();
    SourceFindState &state = CSourceEditorState::Current().Find();
    std::memset(state.findText, 0, sizeof state.findText);
    std::memset(state.replaceText, 0, sizeof state.replaceText);
    state.backward = state.matchCase = state.wholeWord = 0;
  }
  void TearDown() override {
    if (CSourceFindDialog *dialog = CSourceEditorState::Current().Find().dialog) dialog->close();
    FrameworkFixture::TearDown();
  }
  static CSourceFindDialog *Dialog() { return CSourceEditorState::Current().Find().dialog; }
  static void Select(CSourceViewMfc *view, SourcePos from, SourcePos to) {
    view->Editor().SetAnchor(from.col, from.line);
    view->Editor().ExtendSelection(to.col, to.line);
    view->Editor().SetCaretPosition(to);
  }
  // A window of `text` with the caret at its start and the Replace dialog
  // open on `find` and `replace`; null when either did not open.
  CSourceViewMfc *OpenReplacing(const std::string &name, const std::string &text, const QString &find,
                                const QString &replace) {
    SourceTestFrame *frame = OpenText(name, text);
    if (!frame) return nullptr;
    CSourceViewMfc *view = frame->View(0);
    view->Editor().MoveCaretTo(SourcePos(0, 0), 1);
    view->OpenFindDialog(false);
    if (!Dialog()) return nullptr;
    Dialog()->SetFindText(find);
    Dialog()->SetReplaceText(replace);
    return view;
  }
  static std::string Selected(CSourceViewMfc *view) {
    CSourceViewWidget &editor = view->Editor();
    if (!editor.HasSelection()) return {};
    return view->GetSourceDoc()->GetTextString(editor.SelectionStart(), editor.SelectionEnd());
  }
};

TEST_F(FindFixture, TheDialogOffersTheSelectedWordOrTheLastText) {
  SourceTestFrame *frame = OpenText("abc.mib", "one ABC two\r\nthree four");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  std::strcpy(CSourceEditorState::Current().Find().findText, "last");
  Select(view, SourcePos(4, 0), SourcePos(7, 0));
  view->OpenFindDialog(true);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_TRUE(Dialog()->IsFindOnly());
  EXPECT_EQ(Dialog()->FindText(), "ABC");
  // Cancel takes the dialog off the screen, and so does Esc.
  QPointer<CSourceFindDialog> first = Dialog();
  for (QPushButton *button : first->findChildren<QPushButton *>())
    if (button->text() == "Cancel") button->click();
  QApplication::processEvents();
  EXPECT_TRUE(first.isNull() || !first->isVisible());
  EXPECT_EQ(Dialog(), nullptr);
  view->OpenFindDialog(true);
  ASSERT_NE(Dialog(), nullptr);
  QPointer<CSourceFindDialog> second = Dialog();
  QTest::keyClick(second, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_TRUE(second.isNull() || !second->isVisible());
  EXPECT_EQ(Dialog(), nullptr);
  Select(view, SourcePos(4, 0), SourcePos(3, 1));
  view->OpenFindDialog(false);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_FALSE(Dialog()->IsFindOnly());
  EXPECT_EQ(Dialog()->FindText(), "last");
  // The offered text is selected, so what the user types replaces it.
  QLineEdit *field = nullptr;
  for (QLineEdit *edit : Dialog()->findChildren<QLineEdit *>())
    if (edit->text() == "last") field = edit;
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->selectedText(), "last");
  // The field holds what the find state keeps: 120 characters.
  Dialog()->SetFindText(QString(150, QLatin1Char('q')));
  EXPECT_EQ(Dialog()->FindText().size(), 120);
}

TEST_F(FindFixture, FindNextAtTheEndReportsNotFoundClearsTheSelectionAndNeverWraps) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  MibTestDoc *doc = Doc(view);
  const int last = doc->GetLineCount() - 1;
  Select(view, SourcePos(0, last), SourcePos(doc->GetLineLength(last), last));
  view->OpenFindDialog(true);
  ASSERT_NE(Dialog(), nullptr);
  Dialog()->SetFindText("MODULE-IDENTITY");
  Dialog()->PressFindNext();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], "Cannot find the string 'MODULE-IDENTITY'");
  EXPECT_FALSE(view->Editor().HasSelection());
  // From the top it is found, and the next search goes on from the match.
  view->Editor().MoveCaretTo(SourcePos(0, 0), 1);
  Dialog()->PressFindNext();
  EXPECT_EQ(Selected(view), "MODULE-IDENTITY");
  EXPECT_EQ(ui.messages.size(), 1u);
}

// The frame stays disabled while the dialog is open, so the not-found box
// belongs to the dialog: when it closes the keyboard is back in the dialog,
// and Esc there ends the search.
TEST_F(FindFixture, AfterTheNotFoundMessageTheKeyboardIsBackInTheDialog) {
  kx::qt::ReturnActivationToOwners();
  SourceTestFrame *frame = OpenText("keys.mib", "one ABC two");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  view->OpenFindDialog(true);
  QPointer<CSourceFindDialog> dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&dialog] { return dialog && QApplication::activeWindow() == dialog; }, 5000));
  CSourceQtUi boxes(main);
  SetSourceUi(&boxes);
  QWidget *owner = nullptr;
  QString shown;
  kxtest::WhenModalShown([&owner, &shown](QWidget *modal) {
    auto *box = dynamic_cast<kx::qt::TaskDialog *>(modal);
    if (!box) return;
    owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
    shown = box->Spec().content;
    if (QAbstractButton *ok = box->Button(kx::qt::IDOK)) ok->click();
  });
  dialog->SetFindText("XYZ");
  dialog->PressFindNext();
  SetSourceUi(&ui);
  EXPECT_EQ(shown, "Cannot find the string 'XYZ'");
  EXPECT_EQ(owner, dialog.data());
  ASSERT_TRUE(QTest::qWaitFor([&dialog] { return dialog && QApplication::activeWindow() == dialog; }, 5000));
  QTest::keyClick(QApplication::activeWindow(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_TRUE(main->isEnabled());
}

TEST_F(FindFixture, ReplaceSelectsAnUnselectedMatchThenReplacesAndSelectsTheNext) {
  CSourceViewMfc *view = OpenReplacing("replace.mib", "ABC x ABC y ABC", "ABC", "Q");
  ASSERT_NE(view, nullptr);
  MibTestDoc *doc = Doc(view);
  Dialog()->PressReplace();
  EXPECT_EQ(doc->Text(), "ABC x ABC y ABC");
  EXPECT_EQ(view->Editor().SelectionStart(), SourcePos(0, 0));
  Dialog()->PressReplace();
  EXPECT_EQ(doc->Text(), "Q x ABC y ABC");
  EXPECT_EQ(view->Editor().SelectionStart(), SourcePos(4, 0));
  EXPECT_EQ(Selected(view), "ABC");
  EXPECT_TRUE(ui.messages.empty());
}

// A replacement with a line break ends on the next line: the match selected
// next is the one behind it, not the text it has just put there.
TEST_F(FindFixture, ReplaceWithALineBreakSelectsTheMatchBehindTheReplacement) {
  const QString replacements[] = {"\nx", "\r\nx"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    CSourceViewMfc *view =
        OpenReplacing("breaks" + std::to_string(i) + ".mib", "x y x", "x", replacements[i]);
    ASSERT_NE(view, nullptr);
    MibTestDoc *doc = Doc(view);
    Dialog()->PressReplace();
    ASSERT_EQ(view->Editor().SelectionStart(), SourcePos(0, 0));
    Dialog()->PressReplace();
    EXPECT_EQ(doc->Text(), "\nx y x");
    EXPECT_EQ(view->Editor().SelectionStart(), SourcePos(4, 1));
    EXPECT_EQ(Selected(view), "x");
    Dialog()->PressReplace();
    EXPECT_EQ(doc->Text(), "\nx y \nx");
    Dialog()->close();
  }
}

TEST_F(FindFixture, ReplaceAllFirstStaysInTheSelectionThenCoversTheDocument) {
  SourceTestFrame *frame = OpenText("all.mib", "ABC\r\nABC ABC\r\nABC");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  MibTestDoc *doc = Doc(view);
  Select(view, SourcePos(0, 1), SourcePos(7, 1));
  view->OpenFindDialog(false);
  ASSERT_NE(Dialog(), nullptr);
  Dialog()->SetFindText("ABC");
  Dialog()->SetReplaceText("Z");
  Dialog()->PressReplaceAll();
  EXPECT_EQ(doc->Text(), "ABC\nZ Z\nABC");
  Dialog()->PressReplaceAll();
  EXPECT_EQ(doc->Text(), "Z\nZ Z\nZ");
  Dialog()->PressReplaceAll();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], "Cannot find the string 'ABC'");
}

// An empty find text matches nothing to replace: each Replace put the
// replace text in front of the line instead, one more copy per click.
TEST_F(FindFixture, ReplaceWithAnEmptyFindTextChangesNothing) {
  for (const bool selected : {false, true}) {
    SCOPED_TRACE(selected ? "with a selection" : "with the caret only");
    CSourceViewMfc *view = OpenReplacing(selected ? "empty-sel.mib" : "empty.mib", "ABC x\r\nABC", "", "ZZ");
    ASSERT_NE(view, nullptr);
    MibTestDoc *doc = Doc(view);
    if (selected) Select(view, SourcePos(0, 0), SourcePos(3, 0));
    ui.messages.clear();
    for (int press = 0; press < 3; ++press) Dialog()->PressReplace();
    Dialog()->PressReplaceAll();
    EXPECT_EQ(doc->Text(), "ABC x\nABC");
    EXPECT_FALSE(doc->IsModified());
    ASSERT_EQ(ui.messages.size(), 4u);
    EXPECT_EQ(ui.messages[0], "Cannot find the string ''");
    Dialog()->close();
    QApplication::processEvents();
  }
}

// A selection dragged past the end of its line also holds the line break;
// the dialog offers the text before it, which Find Next then finds, and the
// last find text for a selection of the blank space after the line only.
TEST_F(FindFixture, TheOfferedTextStopsAtTheLineBreak) {
  SourceTestFrame *frame = OpenText("abc.mib", "IMPORTS\r\nx\r\nIMPORTS here");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  std::strcpy(CSourceEditorState::Current().Find().findText, "last");
  struct Case {
    SourcePos from, to;
    const char *offered;
  };
  const Case cases[] = {
      {{0, 0}, {12, 0}, "IMPORTS"},
      {{3, 0}, {9, 0}, "ORTS"},
      {{8, 0}, {11, 0}, "last"},
  };
  for (const Case &c : cases) {
    Select(view, c.from, c.to);
    view->OpenFindDialog(true);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->FindText(), c.offered) << c.from.col;
    Dialog()->close();
    QApplication::processEvents();
  }
  Select(view, SourcePos(0, 0), SourcePos(12, 0));
  view->OpenFindDialog(true);
  ASSERT_NE(Dialog(), nullptr);
  view->OnFindReplaceMessage(CSourceViewMfc::kFindNext);
  EXPECT_EQ(view->Editor().SelectionStart(), SourcePos(0, 2));
  EXPECT_EQ(Selected(view), "IMPORTS");
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(FindFixture, TheReplaceDialogOffersTheLastReplaceTextAgain) {
  CSourceViewMfc *view = OpenReplacing("again.mib", "ABC x ABC\r\nABC", "ABC", "Q");
  ASSERT_NE(view, nullptr);
  MibTestDoc *doc = Doc(view);
  Dialog()->PressReplaceAll();
  EXPECT_EQ(doc->Text(), "Q x Q\nQ");
  Dialog()->close();
  QApplication::processEvents();
  ASSERT_EQ(Dialog(), nullptr);
  // A search with the Find dialog leaves the replace text alone.
  view->OpenFindDialog(true);
  ASSERT_NE(Dialog(), nullptr);
  Dialog()->SetFindText("Q");
  Dialog()->PressFindNext();
  Dialog()->close();
  QApplication::processEvents();
  view->OpenFindDialog(false);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->FindText(), "Q");
  EXPECT_EQ(Dialog()->ReplaceText(), "Q");
  // A full field of two-byte characters is kept whole characters only.
  const QString wide(SourceFindState::kMaxFindText, QChar(0x00E9));
  Dialog()->SetReplaceText(wide);
  Dialog()->SetFindText("none");
  Dialog()->PressReplace();
  Dialog()->close();
  QApplication::processEvents();
  view->OpenFindDialog(false);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->ReplaceText(), QString(SourceFindState::kMaxFindText / 2, QChar(0x00E9)));
}

// A find text longer than the field's bytes is cut before a character: cut
// inside one, Replace All left the character's other half in the file.
TEST_F(FindFixture, ALongFindTextIsCutBeforeACharacterNotInsideIt) {
  const std::string accents = [] {
    std::string text;
    for (int i = 0; i < 70; ++i) text += "\xC3\xA9";
    return text;
  }();
  CSourceViewMfc *view =
      OpenReplacing("long.mib", "a" + accents + " end", QString::fromUtf8("a" + accents), "x");
  ASSERT_NE(view, nullptr);
  MibTestDoc *doc = Doc(view);
  Dialog()->PressReplaceAll();
  // 120 bytes hold the letter and 59 whole characters.
  EXPECT_EQ(doc->Text(), "x" + accents.substr(0, 2 * 11) + " end");
  EXPECT_EQ(std::string(CSourceEditorState::Current().Find().findText), "a" + accents.substr(0, 2 * 59));
}

TEST_F(FindFixture, SearchingBackwardFromTheStartFindsNothingAtOnce) {
  SourceTestFrame *frame = OpenText("back.mib", "ABC ABC");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  view->Editor().MoveCaretTo(SourcePos(0, 0), 1);
  view->OpenFindDialog(true);
  ASSERT_NE(Dialog(), nullptr);
  Dialog()->SetFindText("ABC");
  Dialog()->SetSearchDown(false);
  Dialog()->PressFindNext();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], "Cannot find the string 'ABC'");
  // From the end, backward finds the last match first.
  view->Editor().MoveCaretTo(SourcePos(7, 0), 1);
  Dialog()->PressFindNext();
  EXPECT_EQ(view->Editor().SelectionStart(), SourcePos(4, 0));
  Dialog()->PressFindNext();
  EXPECT_EQ(view->Editor().SelectionStart(), SourcePos(0, 0));
}

TEST_F(FindFixture, WhileTheDialogIsOpenTheFrameTakesNoInput) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  view->OpenFindDialog(true);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_FALSE(main->isEnabled());
  EXPECT_FALSE(view->Editor().isEnabled());
  EXPECT_TRUE(Dialog()->isEnabled());
  // Opening Replace closes Find first; the frame stays disabled for the new one.
  view->OpenFindDialog(false);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_FALSE(Dialog()->IsFindOnly());
  EXPECT_FALSE(main->isEnabled());
  Dialog()->close();
  QApplication::processEvents();
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_TRUE(main->isEnabled());
  EXPECT_TRUE(view->Editor().isEnabled());
}

TEST_F(FindFixture, FindNextWithoutTheDialogRepeatsTheLastSearch) {
  SourceTestFrame *frame = OpenText("again.mib", "ABC one\r\ntwo ABC\r\nthree");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  view->Editor().MoveCaretTo(SourcePos(0, 0), 1);
  view->OpenFindDialog(true);
  ASSERT_NE(Dialog(), nullptr);
  Dialog()->SetFindText("ABC");
  Dialog()->PressFindNext();
  Dialog()->close();
  QApplication::processEvents();
  EXPECT_EQ(view->Editor().SelectionStart(), SourcePos(0, 0));
  view->OnEditFindNext();
  EXPECT_EQ(view->Editor().SelectionStart(), SourcePos(4, 1));
  EXPECT_EQ(Selected(view), "ABC");
  view->OnEditFindNext();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], "Cannot find the string 'ABC'");
  EXPECT_FALSE(view->Editor().HasSelection());
  // The dialog opens with the options that Find Next goes on using.
  for (bool whole : {true, false}) {
    view->OpenFindDialog(false);
    ASSERT_NE(Dialog(), nullptr);
    Dialog()->SetWholeWord(whole);
    Dialog()->SetMatchCase(whole);
    Dialog()->PressFindNext();
    Dialog()->close();
    QApplication::processEvents();
    view->OpenFindDialog(true);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->WholeWord(), whole);
    EXPECT_EQ(Dialog()->MatchCase(), whole);
    Dialog()->close();
    QApplication::processEvents();
  }
}

TEST_F(FindFixture, ClosingTheViewWithItsDialogOpenGivesTheWindowItsInputBack) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  QWidget window;
  auto *view = new CSourceViewMfc(&window);
  Doc(frame->View(0))->kx::docview::Document::AddView(view);
  view->OnInitialUpdate();
  window.show();
  view->OpenFindDialog(false);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_FALSE(window.isEnabled());
  delete view;
  QApplication::processEvents();
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_TRUE(window.isEnabled());
}

TEST_F(FindFixture, AMatchUnderTheDialogMovesItTwentyPixelsAwayFromTheMatch) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  view->Editor().MoveCaretTo(SourcePos(0, 0), 1);
  view->OpenFindDialog(true);
  CSourceFindDialog *dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  dialog->SetFindText("sysDescr");
  dialog->PressFindNext();
  ASSERT_EQ(Selected(view), "sysDescr");
  CSourceViewWidget &editor = view->Editor();
  const SourcePos match = editor.SelectionStart();
  auto matchRect = [&] {
    SourcePos scroll;
    editor.GetScrollPosition(scroll);
    QRect rect((match.col - scroll.col) * editor.CharWidth(),
               (match.line - scroll.line) * editor.LineHeight(), 8 * editor.CharWidth(), editor.LineHeight());
    rect.moveTopLeft(editor.viewport()->mapToGlobal(rect.topLeft()));
    return rect;
  };
  // Cover the match, then search for it again from just before it.
  dialog->move(matchRect().topLeft() - QPoint(10, dialog->frameGeometry().height() / 2));
  ASSERT_TRUE(dialog->frameGeometry().intersects(matchRect()));
  editor.MoveCaretTo(match, 1);
  dialog->PressFindNext();
  ASSERT_EQ(editor.SelectionStart(), match);
  const QRect placed = dialog->frameGeometry();
  const QRect at = matchRect();
  EXPECT_FALSE(placed.intersects(at));
  const bool below = placed.top() == at.bottom() + 1 + 20;
  const bool above = placed.bottom() + 1 + 20 == at.top() || placed.top() == 0;
  EXPECT_TRUE(below || above) << placed.top() << " " << placed.bottom() << " " << at.top() << " "
                              << at.bottom();
}

TEST_F(FindFixture, ReplaceAllOfAWordMakesAsManyReplacementsAsGrepCountsAndOneUndoRestores) {
  SourceTestFrame *frame = OpenModule("RFC1213-MIB.mib");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  MibTestDoc *doc = Doc(view);
  const std::string path = doc->GetPathName().toStdString();
  const std::string grep = kxtest::RunProgram({"/usr/bin/grep", "-o", "DisplayString", path}).text;
  const long expected = std::count(grep.begin(), grep.end(), '\n');
  ASSERT_GT(expected, 5);
  const std::string before = doc->Text();
  view->Editor().MoveCaretTo(SourcePos(0, 0), 1);
  view->OpenFindDialog(false);
  ASSERT_NE(Dialog(), nullptr);
  Dialog()->SetFindText("DisplayString");
  Dialog()->SetReplaceText("TEXT_OF_DISPLAY");
  Dialog()->SetMatchCase(true);
  Dialog()->PressReplaceAll();
  const std::string after = doc->Text();
  long replaced = 0;
  for (size_t at = after.find("TEXT_OF_DISPLAY"); at != std::string::npos;
       at = after.find("TEXT_OF_DISPLAY", at + 1))
    ++replaced;
  EXPECT_EQ(replaced, expected);
  EXPECT_EQ(after.find("DisplayString"), std::string::npos);
  doc->Undo();
  EXPECT_EQ(doc->Text(), before);
  EXPECT_FALSE(doc->CanUndo());
}

}  // namespace
}  // namespace editortest
