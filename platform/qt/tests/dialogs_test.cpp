// Task dialogs, message boxes, the input box and the find dialog, driven
// offscreen through their real widgets.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCommandLinkButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "dialog_driver.h"
#include "kxqt/FindDialog.h"
#include "kxqt/MessageBox.h"
#include "kxqt/TaskDialog.h"

namespace {

using namespace kx::qt;

// Answers dialogs as a user would and checks what their calls return. A modal dialog's call comes
// back only with the answer, so each such test first hands WhenModalShown a callback that presses
// keys or clicks once the dialog is up, and checks the result after the call. The find dialog is
// not modal and is driven directly, while the message box styles are checked on the spec alone,
// without a window. LinkSpec is the common starting point of several task dialog tests, which
// change their own copy.
TaskDialogSpec LinkSpec() {
  TaskDialogSpec spec;
  spec.title = "Save Using Old File Format?";
  spec.mainInstruction = "You are about to save a file in old file format.";
  spec.content = "Would you like to use the current format instead?";
  spec.icon = TaskIcon::Warning;
  spec.commonButtons = TaskButtonCancel;
  spec.commandLinks = true;
  // Texts and ids pair up by position, so the old format gets 101. The part before the line break
  // becomes the link's title.
  spec.buttons = CommandLinks(
      {"Current file format\nSave in the current format", "Old file format\nSave as before"}, {100, 101});
  spec.defaultButton = 100;
  return spec;
}

// findChildren searches the whole tree below the widget, so labels inside nested containers are
// found too.
QStringList LabelTexts(QWidget *w) {
  QStringList texts;
  for (auto *label : w->findChildren<QLabel *>()) texts << label->text();
  return texts;
}

TEST(TaskDialogTest, ClickingACommandLinkGivesItsId) {
  // Filled by the callback while the dialog is up and compared after the call, when its widgets
  // are no longer at hand.
  QStringList seen;
  QString linkTitle;
  kxtest::WhenModalShown([&](QWidget *w) {
    auto *dialog = static_cast<TaskDialog *>(w);
    seen = LabelTexts(dialog);
    auto *link = qobject_cast<QCommandLinkButton *>(dialog->Button(101));
    // Inside a lambda an ASSERT leaves the lambda alone, not the test; here it keeps a null link
    // from being used.
    ASSERT_NE(link, nullptr);
    linkTitle = link->text();
    QTest::mouseClick(link, Qt::LeftButton);
  });
  EXPECT_EQ(ShowTaskDialog(LinkSpec()).button, 101);
  EXPECT_EQ(linkTitle, "Old file format");
  EXPECT_TRUE(seen.contains("You are about to save a file in old file format."));
  EXPECT_TRUE(seen.contains("Would you like to use the current format instead?"));
}

TEST(TaskDialogTest, EnterPressesTheDefaultButton) {
  // The key goes to the dialog, not to a link, so the answer has to come from the spec's
  // defaultButton, 100.
  kxtest::WhenModalShown([](QWidget *w) { QTest::keyClick(w, Qt::Key_Return); });
  EXPECT_EQ(ShowTaskDialog(LinkSpec()).button, 100);
}

TEST(TaskDialogTest, EscapeCancelsEvenWithoutACancelButton) {
  TaskDialogSpec spec = LinkSpec();
  // Leaves only the two links, so IDCANCEL can come from no button.
  spec.commonButtons = 0;
  kxtest::WhenModalShown([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
  EXPECT_EQ(ShowTaskDialog(spec).button, IDCANCEL);
}

TEST(TaskDialogTest, LinksBeyondTheIdsAndAMissingDefaultGiveCancel) {
  TaskDialogSpec spec = LinkSpec();
  // Three texts but one id: the first link takes 100, and the third, past the end of the ids,
  // takes IDCANCEL.
  spec.buttons = CommandLinks({"First\nnote", "Second\nnote", "Third\nnote"}, {100});
  spec.defaultButton = 0;
  ASSERT_EQ(spec.buttons.size(), 3u);
  EXPECT_EQ(spec.buttons[2].id, IDCANCEL);
  kxtest::WhenModalShown([](QWidget *w) {
    auto links = w->findChildren<QCommandLinkButton *>();
    ASSERT_EQ(links.size(), 3);
    // Counts on findChildren giving the links in the order of the spec, which makes index 2 the
    // third link.
    QTest::mouseClick(links[2], Qt::LeftButton);
  });
  EXPECT_EQ(ShowTaskDialog(spec).button, IDCANCEL);
  // Without a default the first button is the default one.
  kxtest::WhenModalShown([](QWidget *w) { QTest::keyClick(w, Qt::Key_Return); });
  EXPECT_EQ(ShowTaskDialog(spec).button, 100);
}

// Enter presses the button that has the focus: OK and Cancel with no
// default named (the exit question), and Cancel once Tab has moved there.
TEST(TaskDialogTest, EnterPressesTheFocusedButton) {
  TaskDialogSpec spec;
  spec.title = "Exit";
  spec.mainInstruction = "Close the program?";
  spec.commonButtons = TaskButtonOk | TaskButtonCancel;
  kxtest::WhenModalShown([](QWidget *w) { QTest::keyClick(w, Qt::Key_Return); });
  EXPECT_EQ(ShowTaskDialog(spec).button, IDOK);
  kxtest::WhenModalShown([](QWidget *w) {
    auto *dialog = static_cast<TaskDialog *>(w);
    // setFocus stands in for the Tab key. The Return below goes to the focused widget, as real
    // typing would, rather than to the dialog.
    dialog->Button(IDCANCEL)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  EXPECT_EQ(ShowTaskDialog(spec).button, IDCANCEL);
}

// The details start hidden and one click on their button shows them, which also changes the
// button's text. The box is ticked before OK is clicked, since the result reports its state along
// with the button.
TEST(TaskDialogTest, DetailsExpandAndTheVerificationBoxIsReported) {
  TaskDialogSpec spec;
  spec.title = "Error";
  spec.mainInstruction = "The agent did not answer.";
  spec.expandedInformation = "Timeout after 3 retries of 1000 ms.";
  spec.verificationText = "Do not show this again";
  spec.commonButtons = TaskButtonOk;
  spec.defaultButton = IDOK;
  bool hiddenFirst = true, shownAfter = false;
  QString toggleText;
  kxtest::WhenModalShown([&](QWidget *w) {
    auto *dialog = static_cast<TaskDialog *>(w);
    // Asks both the dialog's own flag and the label itself, so that the two cannot drift apart
    // unnoticed.
    hiddenFirst = !dialog->DetailsShown() && !dialog->findChild<QLabel *>("taskDialogDetails")->isVisible();
    QTest::mouseClick(dialog->DetailsButton(), Qt::LeftButton);
    shownAfter = dialog->DetailsShown() && dialog->findChild<QLabel *>("taskDialogDetails")->isVisible();
    toggleText = dialog->DetailsButton()->text();
    dialog->VerificationBox()->setChecked(true);
    QTest::mouseClick(dialog->Button(IDOK), Qt::LeftButton);
  });
  TaskDialogResult result = ShowTaskDialog(spec);
  EXPECT_EQ(result.button, IDOK);
  EXPECT_TRUE(result.verificationChecked);
  EXPECT_TRUE(hiddenFirst);
  EXPECT_TRUE(shownAfter);
  EXPECT_EQ(toggleText, "Hide details");
}

TEST(TaskDialogTest, CommonButtonsGiveTheirResults) {
  struct Case {
    unsigned bit;
    int id;
  } cases[] = {{TaskButtonOk, IDOK},       {TaskButtonYes, IDYES},       {TaskButtonNo, IDNO},
               {TaskButtonRetry, IDRETRY}, {TaskButtonCancel, IDCANCEL}, {TaskButtonClose, IDCLOSE}};
  for (const auto &c : cases) {
    TaskDialogSpec spec;
    // All six buttons are present in every round, so a button that carried another one's id would
    // be caught.
    spec.commonButtons =
        TaskButtonOk | TaskButtonYes | TaskButtonNo | TaskButtonRetry | TaskButtonCancel | TaskButtonClose;
    kxtest::WhenModalShown(
        [&](QWidget *w) { QTest::mouseClick(static_cast<TaskDialog *>(w)->Button(c.id), Qt::LeftButton); });
    EXPECT_EQ(ShowTaskDialog(spec).button, c.id) << c.id;
  }
}

// The default is counted in button order: MB_DEFBUTTON2 on Yes and No gives IDNO. In these cases a
// box can be cancelled when it has a Cancel button or only OK; Yes/No and Abort/Retry/Ignore
// demand a choice.
TEST(MessageBoxTest, StylesGiveButtonsIconAndDefault) {
  struct Case {
    UINT style;
    std::vector<int> buttons;
    int defaultButton;
    TaskIcon icon;
    bool cancellable;
  } cases[] = {
      {MB_OK, {IDOK}, IDOK, TaskIcon::None, true},
      {MB_OKCANCEL | MB_ICONWARNING, {IDOK, IDCANCEL}, IDOK, TaskIcon::Warning, true},
      {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO, TaskIcon::Question, false},
      {MB_YESNOCANCEL | MB_ICONERROR | MB_DEFBUTTON3,
       {IDYES, IDNO, IDCANCEL},
       IDCANCEL,
       TaskIcon::Error,
       true},
      {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, IDABORT, TaskIcon::None, false},
      {MB_RETRYCANCEL | MB_ICONINFORMATION, {IDRETRY, IDCANCEL}, IDRETRY, TaskIcon::Information, true},
      // A default beyond the buttons falls back to the first.
      {MB_OK | MB_DEFBUTTON3, {IDOK}, IDOK, TaskIcon::None, true},
  };
  for (const auto &c : cases) {
    TaskDialogSpec spec = MessageBoxSpec("text", "caption", c.style);
    std::vector<int> ids;
    for (const auto &b : spec.buttons) ids.push_back(b.id);
    EXPECT_EQ(ids, c.buttons) << c.style;
    EXPECT_EQ(spec.defaultButton, c.defaultButton) << c.style;
    EXPECT_EQ(spec.icon, c.icon) << c.style;
    EXPECT_EQ(spec.allowCancel, c.cancellable) << c.style;
    EXPECT_EQ(spec.title, "caption");
    EXPECT_EQ(spec.content, "text");
  }
}

// With OK as the only button, Escape is reported as IDOK, where a task dialog without a Cancel
// button reports IDCANCEL.
TEST(MessageBoxTest, EscapeOnAnOkBoxAnswersOk) {
  kxtest::WhenModalShown([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
  EXPECT_EQ(MessageBox(nullptr, "Done.", "Information", MB_OK), IDOK);
}

// The Escape must leave the box open; only the click on No then gives the answer.
TEST(MessageBoxTest, ButtonOfAYesNoBox) {
  kxtest::WhenModalShown([](QWidget *w) {
    QTest::keyClick(w, Qt::Key_Escape);  // no way out without an answer
    ASSERT_TRUE(w->isVisible());
    QTest::mouseClick(static_cast<TaskDialog *>(w)->Button(IDNO), Qt::LeftButton);
  });
  EXPECT_EQ(MessageBox(nullptr, "Delete?", "Confirm", MB_YESNO), IDNO);
}

// The text is passed in and out, and a cancelled box still writes back what was typed; only the
// return value tells the two endings apart. The second box therefore starts from "edited".
TEST(InputBoxTest, CancelLeavesTheEditedTextAndOkAcceptsIt) {
  InputBoxSpec spec{"Rename", "Enter a new name", ""};
  QString text = "old";
  kxtest::WhenModalShown([](QWidget *w) {
    auto *edit = w->findChild<QLineEdit *>("inputBoxEdit");
    edit->clear();
    QTest::keyClicks(edit, "edited");
    QTest::keyClick(w, Qt::Key_Escape);
  });
  EXPECT_FALSE(InputBox(nullptr, spec, text));
  EXPECT_EQ(text, "edited");
  kxtest::WhenModalShown([](QWidget *w) {
    auto *edit = w->findChild<QLineEdit *>("inputBoxEdit");
    // End drops any selection and puts the cursor last, so the 2 is appended instead of replacing
    // the text.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, "2");
    QTest::keyClick(edit, Qt::Key_Return);
  });
  EXPECT_TRUE(InputBox(nullptr, spec, text));
  EXPECT_EQ(text, "edited2");
}

// Execute returns with the dialog still open, so the test works on it directly and the handler
// collects each request. Find Next is disabled while the text is empty and enabled once something
// is typed.
TEST(FindDialogTest, FindNextHandsTextAndOptionsAndStaysOpen) {
  FindDialog dialog;
  std::vector<std::pair<QString, FindOptions>> requests;
  dialog.SetFindHandler([&](const QString &text, const FindOptions &o) { requests.emplace_back(text, o); });
  dialog.SetCaption("Find MIB Node");
  dialog.Execute();
  EXPECT_EQ(dialog.windowTitle(), "Find MIB Node");
  EXPECT_FALSE(dialog.isModal());
  EXPECT_FALSE(dialog.FindNextButton()->isEnabled());
  QTest::keyClicks(dialog.TextEdit(), "sysDescr");
  EXPECT_TRUE(dialog.FindNextButton()->isEnabled());
  // The boxes are found by their label, mnemonic ampersand included, so a change of wording there
  // must be made here too.
  for (auto *box : dialog.findChildren<QCheckBox *>())
    if (box->text() == "Match &case") box->setChecked(true);
  // Choosing Up is what makes down false in the request.
  for (auto *radio : dialog.findChildren<QRadioButton *>())
    if (radio->text() == "&Up") radio->setChecked(true);
  QTest::mouseClick(dialog.FindNextButton(), Qt::LeftButton);
  // A second click gives a second request, which shows that the first left the dialog open and
  // usable.
  QTest::mouseClick(dialog.FindNextButton(), Qt::LeftButton);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].first, "sysDescr");
  EXPECT_TRUE(requests[0].second.matchCase);
  EXPECT_FALSE(requests[0].second.wholeWord);
  EXPECT_FALSE(requests[0].second.down);
  EXPECT_TRUE(dialog.isVisible());
  dialog.CloseDialog();
  EXPECT_FALSE(dialog.isVisible());
}

TEST(FindDialogTest, OptionsHideTheirControls) {
  FindDialog dialog;
  FindOptions options;
  options.hideUpDown = true;
  options.hideWholeWord = true;
  options.down = false;
  dialog.SetOptions(options);
  // isVisible is true only for a widget whose window is shown, so the dialog has to be up before
  // its controls are asked.
  dialog.Execute();
  bool directionShown = false, wholeWordShown = false, matchCaseShown = false;
  // One visible radio button is enough to set the flag, so both directions must be hidden.
  for (auto *radio : dialog.findChildren<QRadioButton *>()) directionShown |= radio->isVisible();
  for (auto *box : dialog.findChildren<QCheckBox *>()) {
    if (box->text() == "Match &whole word only") wholeWordShown = box->isVisible();
    if (box->text() == "Match &case") matchCaseShown = box->isVisible();
  }
  EXPECT_FALSE(directionShown);
  EXPECT_FALSE(wholeWordShown);
  EXPECT_TRUE(matchCaseShown);
  // A hidden control does not reset its option: the upward direction set before is still reported.
  EXPECT_FALSE(dialog.Options().down);
}

}  // namespace
