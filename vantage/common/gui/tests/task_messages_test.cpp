// Task-dialog messages, the input prompt, file dialogs and modal display.
#include <gtest/gtest.h>

#include <QCommandLinkButton>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "dialog_driver.h"
#include "vantagegui/TaskMessages.h"

namespace {

using kx::qt::TaskDialog;

// Flattens the extra buttons to id and label pairs, so that one comparison checks their ids, their
// labels and their order together.
std::vector<std::pair<int, QString>> Extras(const kx::qt::TaskDialogSpec &spec) {
  std::vector<std::pair<int, QString>> out;
  for (const auto &b : spec.buttons) out.emplace_back(b.id, b.text);
  return out;
}

// An empty or blank caption falls back to a title chosen by type, so "  " with mtError gives
// "Error", while mtCustom has no such title and stays empty. A real caption wins and is trimmed: "
// Delete profile " becomes "Delete profile".
TEST(TaskMessageTest, CaptionIconAndButtonsByType) {
  struct Case {
    int type;
    QString caption;
    QString title;
    kx::qt::TaskIcon icon;
  } cases[] = {
      {mtWarning, "", "Warning", kx::qt::TaskIcon::Warning},
      {mtError, "  ", "Error", kx::qt::TaskIcon::Error},
      {mtInformation, "", "Information", kx::qt::TaskIcon::Information},
      {mtConfirmation, "", "Confirm", kx::qt::TaskIcon::Question},
      {mtCustom, "", "", kx::qt::TaskIcon::None},
      {mtConfirmation, " Delete profile ", "Delete profile", kx::qt::TaskIcon::Question},
  };
  for (const auto &c : cases) {
    auto spec = TaskMessageSpec("instruction", c.type, MsgButton(mbOK), c.caption, "content");
    EXPECT_EQ(spec.title, c.title) << c.type;
    EXPECT_EQ(spec.icon, c.icon) << c.type;
    EXPECT_EQ(spec.mainInstruction, "instruction");
    EXPECT_EQ(spec.content, "content");
  }
  // This plain form has no extra buttons: Yes and No map to their own flags, Abort becomes Close,
  // and Ignore and All leave no trace in the spec. TaskMessageExSpec differs, giving such buttons
  // ids from 100.
  auto spec = TaskMessageSpec(
      "", mtWarning,
      MsgButton(mbYes) | MsgButton(mbNo) | MsgButton(mbAbort) | MsgButton(mbIgnore) | MsgButton(mbAll), "",
      "");
  EXPECT_EQ(spec.commonButtons, kx::qt::TaskButtonYes | kx::qt::TaskButtonNo | kx::qt::TaskButtonClose);
  EXPECT_TRUE(spec.buttons.empty());
}

TEST(TaskMessageTest, ResultsOfShowTaskMessage) {
  // The ids 1, 2, 4, 6, 7 and 8 pass through unchanged; the others tried (0, 3, 5 and 100)
  // collapse to 1.
  struct Case {
    int dialog, result;
  } cases[] = {{1, 1}, {2, 2}, {4, 4}, {6, 6}, {7, 7}, {8, 8}, {3, 1}, {5, 1}, {0, 1}, {100, 1}};
  for (const auto &c : cases) EXPECT_EQ(TaskMessageResult(c.dialog), c.result) << c.dialog;
}

TEST(TaskMessageTest, AbortShowsACloseButtonThatAnswersEight) {
  QString title;
  // The hook has to be set before the dialog opens, because the call below blocks until something
  // closes it. The title is read inside the hook, while the dialog still exists.
  kxtest::WhenModalShown([&](QWidget *w) {
    title = w->windowTitle();
    QTest::mouseClick(static_cast<TaskDialog *>(w)->Button(kx::qt::IDCLOSE), Qt::LeftButton);
  });
  // The plain call returns the raw Close id, 8, for Abort; the Ex functions translate the same
  // click to mrAbort.
  EXPECT_EQ(
      ShowTaskMessage("Stop the walk?", mtConfirmation, MsgButton(mbAbort) | MsgButton(mbRetry), 0, "", ""),
      8);
  EXPECT_EQ(title, "Confirm");
}

TEST(TaskMessageExTest, ExtraButtonsCarryIdsFromOneHundred) {
  // A mask carries no order, so the ids 100 to 104 expected below follow the order in which
  // TaskMessageExSpec adds the buttons, not the order written here.
  const unsigned all = MsgButton(mbIgnore) | MsgButton(mbAll) | MsgButton(mbNoToAll) | MsgButton(mbYesToAll) |
                       MsgButton(mbHelp);
  auto spec = TaskMessageExSpec("message", mtWarning, all | MsgButton(mbOK), -1, "instruction", "");
  EXPECT_EQ(Extras(spec),
            (std::vector<std::pair<int, QString>>{
                {100, "&Ignore"}, {101, "&All"}, {102, "N&o to All"}, {103, "Yes to &All"}, {104, "&Help"}}));
  EXPECT_EQ(spec.commonButtons, kx::qt::TaskButtonOk);
  EXPECT_EQ(spec.title, "Warning");
  struct Case {
    int dialog, result;
    bool help;
  } cases[] = {{100, mrIgnore, false}, {101, mrAll, false},  {102, mrNoToAll, false},
               {103, mrNone, false},   {104, mrNone, false}, {1, mrOk, false},
               {2, mrCancel, false},   {6, mrYes, false},    {99, mrNone, false}};
  for (const auto &c : cases) {
    // Extra ids are positional, so a result can be decoded only with the mask the dialog was built
    // from: 100 means Ignore here, but Help where Help is the only extra button.
    auto outcome = TaskMessageExResult(c.dialog, all | MsgButton(mbOK), 7);
    EXPECT_EQ(outcome.result, c.result) << c.dialog;
    EXPECT_EQ(outcome.openHelp, c.help) << c.dialog;
  }
}

TEST(TaskMessageExTest, HelpAsFirstExtraButtonOpensTheTopic) {
  const unsigned buttons = MsgButton(mbOK) | MsgButton(mbHelp);
  auto spec = TaskMessageExSpec("m", mtInformation, buttons, -1, "", "My title");
  EXPECT_EQ(Extras(spec), (std::vector<std::pair<int, QString>>{{100, "&Help"}}));
  EXPECT_EQ(spec.title, "My title");
  // Help opens only with a non-zero context: 12 asks for the topic, 0 does not. The result is
  // mrNone in the case with a topic.
  EXPECT_TRUE(TaskMessageExResult(100, buttons, 12).openHelp);
  EXPECT_EQ(TaskMessageExResult(100, buttons, 12).result, mrNone);
  EXPECT_FALSE(TaskMessageExResult(100, buttons, 0).openHelp);

  std::vector<int> opened;
  SetHelpContextHandler([&](int context) { opened.push_back(context); });
  kxtest::WhenModalShown(
      [](QWidget *w) { QTest::mouseClick(static_cast<TaskDialog *>(w)->Button(100), Qt::LeftButton); });
  EXPECT_EQ(ShowTaskMessageEx("m", mtInformation, buttons, 12, -1, "instruction", ""), mrNone);
  // Comparing the whole vector also proves that the handler ran exactly once.
  EXPECT_EQ(opened, std::vector<int>{12});
  // The handler outlives this test unless it is cleared, and it holds a reference to the local
  // vector, which would dangle in later tests.
  SetHelpContextHandler({});
}

TEST(TaskMessageExTest, DefaultButtons) {
  const unsigned buttons = MsgButton(mbYes) | MsgButton(mbNo) | MsgButton(mbOK) | MsgButton(mbCancel) |
                           MsgButton(mbAbort) | MsgButton(mbRetry) | MsgButton(mbAll) | MsgButton(mbIgnore);
  // A common button is named by its own dialog id and Ignore, the first extra, by 100. mbHelp is
  // not in the mask and gives 0.
  struct Case {
    int defaultButton, expected;
  } cases[] = {{mbYes, kx::qt::IDYES},
               {mbNo, kx::qt::IDNO},
               {mbOK, kx::qt::IDOK},
               {mbCancel, kx::qt::IDCANCEL},
               {mbAbort, kx::qt::IDCLOSE},
               {mbRetry, kx::qt::IDRETRY},
               {mbIgnore, 100},
               {mbHelp, 0},
               {mbAll, 0}};
  for (const auto &c : cases)
    EXPECT_EQ(TaskMessageExSpec("", mtWarning, buttons, c.defaultButton, "", "").defaultButton, c.expected)
        << c.defaultButton;
}

TEST(TaskMessageExTest, TheCloseButtonStandingForAbortAnswersAbort) {
  EXPECT_EQ(TaskMessageExResult(kx::qt::IDCLOSE, MsgButton(mbAbort), 0).result, mrAbort);
  kxtest::WhenModalShown([](QWidget *w) {
    QTest::mouseClick(static_cast<TaskDialog *>(w)->Button(kx::qt::IDCLOSE), Qt::LeftButton);
  });
  EXPECT_EQ(ShowTaskMessageDetails("m", mtError, MsgButton(mbAbort) | MsgButton(mbRetry), 0, "i", ""),
            mrAbort);
}

TEST(InputTaskDialogTest, CancelKeepsTheEditedTextButAnswersFalse) {
  QString text = "public";
  QString title;
  kxtest::WhenModalShown([&](QWidget *w) {
    title = w->windowTitle();
    auto *edit = w->findChild<QLineEdit *>();
    edit->setText("private");
    // Escape goes to the dialog itself, after the edit has changed, so the cancel path runs with
    // text that differs from the initial "public".
    QTest::keyClick(w, Qt::Key_Escape);
  });
  EXPECT_FALSE(ShowInputTaskDialog("Community", "Enter the community", text, nullptr));
  // The text is written back even on cancel, so a caller must look at the returned flag before
  // using it.
  EXPECT_EQ(text, "private");
  EXPECT_EQ(title, "Community");
}

TEST(FileDialogComponentTest, CancelledOpenEmptiesTheNameCancelledSaveKeepsIt) {
  TFileDialogComponent open;
  open.FileName = "/tmp/old.apfx";
  // The queued call lets this hook return first; the rejection then runs from the dialog's event
  // loop.
  kxtest::WhenModalShown([](QWidget *w) { QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection); });
  EXPECT_FALSE(ExecuteOpenDialog(open, nullptr));
  EXPECT_TRUE(open.FileName.isEmpty());
  TFileDialogComponent save;
  save.FileName = "/tmp/old.apfx";
  // The same cancellation, but a save dialog leaves the caller's name untouched.
  kxtest::WhenModalShown([](QWidget *w) { QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection); });
  EXPECT_FALSE(ExecuteSaveDialog(save, nullptr));
  EXPECT_EQ(save.FileName, "/tmp/old.apfx");
}

TEST(ModalTest, ShowModalWithParentCentresOnTheParent) {
  QWidget parent;
  parent.setGeometry(100, 100, 600, 400);
  parent.show();
  // Declared after the parent so that it is destroyed first: the call below makes it a child, and
  // a parent destroyed earlier would try to delete this stack object.
  QDialog dialog;
  dialog.resize(200, 100);
  QPoint centre;
  kxtest::WhenModalShown([&](QWidget *w) {
    // Measured while the dialog is on screen, before done(5) closes it and supplies the value the
    // call returns.
    centre = w->frameGeometry().center();
    static_cast<QDialog *>(w)->done(5);
  });
  EXPECT_EQ(ShowModalWithParent(&dialog, &parent, poOwnerFormCenter), 5);
  EXPECT_EQ(dialog.parentWidget(), &parent);
  // Within the few pixels a window frame adds once it is shown.
  EXPECT_LE((centre - parent.frameGeometry().center()).manhattanLength(), 8);
}

TEST(PlatformFlagsTest, TheNewerSystemAlways) {
  EXPECT_TRUE(IsVistaOrLater());
  EXPECT_TRUE(IsWindows8OrLater());
  int elevation = GetTokenElevationType();
  EXPECT_TRUE(elevation == 1 || elevation == 2);
  // Type 2 must go with a true administrator answer and type 1 with a false one, so the test holds
  // for either kind of account.
  EXPECT_EQ(elevation == 2, IsUserAnAdminCached());
}

}  // namespace
