// The sample program as a user drives it: editing, saving, closing with and
// without saving, two views of one note, the bar state across a restart,
// the options sheet and printing to PDF.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <filesystem>

#include "dialog_driver.h"
#include "kxdocview/DocTemplate.h"
#include "kxdocview/StatusBar.h"
#include "kxqt/TaskDialog.h"
#include "kxui/FlatTabCtrl.h"
#include "kxui/SizingBar.h"
#include "notes_fixture.h"
#include "testsupport/peers.h"

namespace {

using namespace kx::docview;
using notes_test::Flush;
using notes_test::NotesFixture;

// Presses the button of the modal box that carries the text.
void PressWhenShown(const QString &buttonText) {
  // The button text is captured by value because the handler runs after this function has
  // returned: callers arm it first and then make the call that opens the box.
  kxtest::WhenModalShown([buttonText](QWidget *dialog) {
    for (auto *button : dialog->findChildren<QAbstractButton *>()) {
      // Button texts can carry an ampersand that marks the shortcut key, so "&No" is compared as
      // "No". The comparison is for equality, so "No" does not match a longer text that begins
      // with it.
      if (button->text().remove(QLatin1Char('&')) == buttonText) {
        button->click();
        return;
      }
    }
    ADD_FAILURE() << "no button " << buttonText.toStdString();
  });
}

TEST_F(NotesFixture, EditingMarksTheTitleAndSaveClearsIt) {
  notes::NoteDocument *note = NewNote();
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(ActiveTitle(), "Note1");
  ActiveNoteView()->Editor()->setFocus();
  QTest::keyClicks(ActiveNoteView()->Editor(), "first line");
  EXPECT_TRUE(note->IsModified());
  EXPECT_EQ(ActiveTitle(), "Note1 *");

  const QString path = QString::fromStdString(env.Path("note.txt").string());
  // Gives the note a file name before the save command, as no handler is armed here that could
  // answer a file dialog.
  note->SetPathName(path, false);
  ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_SAVE));
  EXPECT_FALSE(note->IsModified());
  // The title now comes from the file name instead of "Note1", and the asterisk is gone with the
  // modified state.
  EXPECT_EQ(ActiveTitle(), "note.txt");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("first line"));
}

// Saving under the name of a file that another window has open is refused,
// whether the name is that file's own or a link to it: two documents of one
// file would write over each other at their saves.
TEST_F(NotesFixture, SaveAsTheFileOfAnotherOpenNoteIsRefused) {
  notes::NoteDocument *first = NewNote();
  ASSERT_NE(first, nullptr);
  QTest::keyClicks(ActiveNoteView()->Editor(), "first");
  const QString path = QString::fromStdString(env.Path("note.txt").string());
  first->SetPathName(path, false);
  // The file has to exist on disk before the links are made: a hard link cannot be created to a
  // missing file.
  ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_SAVE));
  const std::string symbolic = env.Path("symbolic.txt").string(), hard = env.Path("hard.txt").string();
  // The link's target is relative and is resolved against the folder of the link itself, which is
  // also the folder of note.txt.
  std::filesystem::create_symlink("note.txt", symbolic);
  std::filesystem::create_hard_link(path.toStdString(), hard);
  notes::NoteDocument *second = NewNote();
  ASSERT_NE(second, nullptr);
  QTest::keyClicks(ActiveNoteView()->Editor(), "second");
  const struct {
    const char *what;
    QString name;
  } names[] = {
      {"its own name", path},
      {"a symbolic link to it", QString::fromStdString(symbolic)},
      {"a hard link to it", QString::fromStdString(hard)},
      {"its name spelt with a dot", QString::fromStdString(env.Path(".").string()) + "/./note.txt"},
  };
  for (const auto &n : names) {
    SCOPED_TRACE(n.what);
    QString shown;
    // DoSave opens the box and waits for it, so the handler has to be armed anew in each round.
    // Accepting the box lets DoSave return, and the collected label texts are checked after that.
    kxtest::WhenModalShown([&](QWidget *box) {
      for (QLabel *label : box->findChildren<QLabel *>()) shown += label->text();
      static_cast<QDialog *>(box)->accept();
    });
    EXPECT_FALSE(second->DoSave(n.name));
    EXPECT_TRUE(shown.contains("is open in another window")) << shown.toStdString();
    // A refused save must leave the note marked as modified, or its text could later be closed
    // without a question.
    EXPECT_TRUE(second->IsModified());
    // Read again for each name, to show that the text "second" did not reach the file through any
    // of the spellings.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("first"));
  }
  // The refusals leave no lasting state behind: the same document can still be saved under a free
  // name.
  EXPECT_TRUE(second->DoSave(QString::fromStdString(env.Path("other.txt").string())));
  EXPECT_TRUE(first->DoSave(path));  // its own file
}

TEST_F(NotesFixture, ClosingAModifiedNoteAsksAndCancelKeepsItOpen) {
  notes::NoteDocument *note = NewNote();
  note->SetText(QStringLiteral("unsaved"), nullptr);
  // Armed before close(), which does not return until the box has been answered.
  PressWhenShown(QStringLiteral("Cancel"));
  EXPECT_FALSE(frame->MDIGetActive()->close());
  // Runs deferred deletions before counting. Without this, a frame already due for deletion could
  // still be counted as open.
  Flush();
  ASSERT_EQ(frame->ChildFrames().size(), 1u);
  EXPECT_EQ(app->AllDocuments().size(), 1u);
  EXPECT_TRUE(note->IsModified());

  // No closes it without saving.
  PressWhenShown(QStringLiteral("No"));
  EXPECT_TRUE(frame->MDIGetActive()->close());
  Flush();
  EXPECT_TRUE(frame->ChildFrames().empty());
  EXPECT_TRUE(app->AllDocuments().empty());
}

TEST_F(NotesFixture, UnmodifiedNoteClosesWithoutAsking) {
  NewNote();
  EXPECT_TRUE(frame->ExecuteCommand(ID_FILE_CLOSE));
  Flush();
  EXPECT_TRUE(app->AllDocuments().empty());
}

TEST_F(NotesFixture, TwoViewsOfOneNoteFollowEachOtherAndTheSenderIsSkipped) {
  notes::NoteDocument *note = NewNote();
  notes::NoteView *first = ActiveNoteView();
  // Opens a second frame and view on the same document. While there are two, their titles carry
  // the numbers ":1" and ":2".
  ASSERT_TRUE(frame->ExecuteCommand(ID_WINDOW_NEW));
  QApplication::processEvents();
  notes::NoteView *second = ActiveNoteView();
  ASSERT_NE(first, second);
  ASSERT_EQ(note->Views().size(), 2u);
  EXPECT_EQ(first->GetParentFrame()->windowTitle(), "Note1:1");
  EXPECT_EQ(second->GetParentFrame()->windowTitle(), "Note1:2");

  // Taken after the second view is open, so that updates caused by opening it do not count. The
  // five letters of "typed" then give a difference of exactly 5 in the first view and 0 in the
  // view typed into.
  const int firstBefore = first->Updates(), secondBefore = second->Updates();
  second->Editor()->setFocus();
  QTest::keyClicks(second->Editor(), "typed");
  EXPECT_EQ(first->Editor()->toPlainText(), "typed");
  EXPECT_EQ(first->Updates() - firstBefore, 5) << "one update per key";
  EXPECT_EQ(second->Updates(), secondBefore) << "the sender is not told";
  EXPECT_EQ(first->GetParentFrame()->windowTitle(), "Note1:1 *");

  // Closing one of the two frames does not ask: the other keeps the note.
  EXPECT_TRUE(second->GetParentFrame()->close());
  Flush();
  EXPECT_EQ(note->Views().size(), 1u);
  // With one view left the number is dropped, while the asterisk stays because the text is still
  // unsaved.
  EXPECT_EQ(first->GetParentFrame()->windowTitle(), "Note1 *");
}

TEST_F(NotesFixture, BarMovedResizedAndHiddenComesBackAfterARestart) {
  kx::ui::CKXSCBar *bar = frame->NotesBar();
  ASSERT_EQ(frame->dockWidgetArea(bar), Qt::LeftDockWidgetArea);
  frame->addDockWidget(Qt::BottomDockWidgetArea, bar);
  // The 150 is a request that the layout may adjust. The events are therefore processed first and
  // the height actually reached is what the later checks compare with.
  frame->resizeDocks({bar}, {150}, Qt::Vertical);
  QApplication::processEvents();
  const int height = bar->height();
  ASSERT_TRUE(bar->IsDockedHorizontally());
  EXPECT_EQ(bar->HorzSize().height(), height);
  frame->ShowControlBar(bar, false, false);
  ASSERT_TRUE(frame->close());
  // Deleting the frame ends the life of its bar too, so the bar pointer must not be used until it
  // is fetched again from the new frame. The application object stays alive throughout; what the
  // new frame restores comes through the profile.
  delete frame;
  frame = nullptr;
  Flush();
  EXPECT_TRUE(app->GetProfile().SectionExists("Bars-SCBar-1859"));

  // The next start finds the bar where it was left.
  frame = app->CreateMainFrame();
  frame->show();
  QApplication::processEvents();
  bar = frame->NotesBar();
  EXPECT_EQ(frame->dockWidgetArea(bar), Qt::BottomDockWidgetArea);
  EXPECT_TRUE(bar->isHidden());
  // The bar is hidden here, so its remembered docked size is checked; its real height is compared
  // once it is shown again.
  EXPECT_EQ(bar->HorzSize().height(), height);
  frame->ShowControlBar(bar, true, false);
  QApplication::processEvents();
  EXPECT_NEAR(bar->height(), height, 2);
}

TEST_F(NotesFixture, OptionsApplyIsEnabledOnlyOnceAPageIsModified) {
  notes::GeneralPage general;
  notes::PrintingPage printing;
  PropertySheet sheet(QStringLiteral("Options"), frame);
  sheet.AddPage(&general);
  sheet.AddPage(&printing);
  sheet.show();
  QApplication::processEvents();
  QPushButton *apply = sheet.Button(ID_APPLY_NOW);
  ASSERT_NE(apply, nullptr);
  EXPECT_FALSE(apply->isEnabled());
  // A spin box signals a change only when its value differs from the one before, so 30 must not be
  // the value the page starts with.
  printing.LinesBox()->setValue(30);
  EXPECT_TRUE(apply->isEnabled());
  apply->click();
  EXPECT_FALSE(apply->isEnabled()) << "applied pages are unmodified again";
  // The general page was not touched, yet it is applied along with the modified one.
  EXPECT_EQ(general.Applied(), 1);
  EXPECT_EQ(printing.Applied(), 1);
  // The default of 0 cannot be mistaken for the stored 30, so a missing entry fails the check.
  EXPECT_EQ(app->GetProfileInt("Settings", "LinesPerPage", 0), 30);
}

TEST_F(NotesFixture, OptionsOkAppliesEveryPageAndCancelNone) {
  struct Case {
    const char *button;
    int result;
    int applied;
  } cases[] = {{"OK", kx::qt::IDOK, 1}, {"Cancel", kx::qt::IDCANCEL, 0}};
  for (const auto &c : cases) {
    notes::GeneralPage general;
    notes::PrintingPage printing;
    const bool wrapBefore = general.WrapBox()->isChecked();
    // RunOptions blocks while the sheet is open, so the change and the button press both have to
    // happen inside this handler.
    kxtest::WhenModalShown([&](QWidget *) {
      general.WrapBox()->click();  // only the first page is changed
      auto *sheet = dynamic_cast<PropertySheet *>(QApplication::activeModalWidget());
      ASSERT_NE(sheet, nullptr);
      // The button name is compared as a std::string, since comparing two char pointers would
      // compare addresses and not text.
      sheet->Button(std::string(c.button) == "OK" ? kx::qt::IDOK : kx::qt::IDCANCEL)->click();
    });
    EXPECT_EQ(app->RunOptions(general, printing), c.result) << c.button;
    EXPECT_EQ(general.Applied(), c.applied) << c.button;
    EXPECT_EQ(printing.Applied(), c.applied) << c.button << ": every page applies, modified or not";
    // OK stores the toggled box; Cancel leaves the stored value alone.
    const int expected = c.applied ? (wrapBefore ? 0 : 1) : (wrapBefore ? 1 : 0);
    // If the box starts checked, the OK round expects 0. The Cancel round then starts unchecked,
    // toggles the box on screen and still expects 0. The default of -1 equals neither state, so a
    // missing entry is noticed.
    EXPECT_EQ(app->GetProfileInt("Settings", "Wrap", -1), expected) << c.button;
  }
}

TEST_F(NotesFixture, PrintingTwoPagesToPdf) {
  KXTEST_REQUIRE_TOOL("pdfinfo");
  KXTEST_REQUIRE_TOOL("pdftotext");
  notes::NoteDocument *note = NewNote();
  QStringList lines;
  // At 50 lines a page, 60 lines fill the first page and leave 10 for the second. The check of
  // LinesPerPage below guards this sum.
  for (int i = 1; i <= 60; ++i) lines << QStringLiteral("line %1 of the note").arg(i);
  note->SetText(lines.join('\n'), nullptr);
  notes::NoteView *view = ActiveNoteView();
  ASSERT_EQ(view->LinesPerPage(), 50);
  const std::string pdf = env.Path("note.pdf").string();
  ASSERT_TRUE(view->PrintToPdf(
      QString::fromStdString(pdf),
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15))));
  std::string info, text;
  ASSERT_EQ(kxtest::RunCommand({"pdfinfo", pdf}, 30000, &info), 0);
  // The spaces are part of the match: they are the column padding that pdfinfo prints after its
  // label.
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  ASSERT_EQ(kxtest::RunCommand({"pdftotext", "-layout", pdf, "-"}, 30000, &text), 0);
  for (const char *expected : {"Note1 - page 1", "line 1 of the note", "line 50 of the note",
                               "Note1 - page 2", "line 51 of the note", "line 60 of the note"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  // Page 2 starts with line 51: the form feed between pages comes before it.
  EXPECT_LT(text.find('\f'), text.find("line 51 of the note"));
  EXPECT_GT(text.find('\f'), text.find("line 50 of the note"));
}

TEST_F(NotesFixture, WordCountRunsBehindTheProgressDialog) {
  notes::NoteDocument *note = NewNote();
  // The line break has to separate words as a space does: three words and two make 5, whereas
  // "three" and "four" run together would give 4.
  note->SetText(QStringLiteral("one two three\nfour five"), nullptr);
  ASSERT_TRUE(frame->ExecuteCommand(notes::ID_NOTES_WORD_COUNT));
  EXPECT_EQ(frame->GetStatusBar()->GetPaneText(0), "5 words");
}

}  // namespace
