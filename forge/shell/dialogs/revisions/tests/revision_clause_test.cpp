// The REVISION clauses of a MODULE-IDENTITY through their dialogs: edits
// made on copies reach the component only on OK, rows read in the fixed
// date form, the read-only mode only shows, and the details dialog checks
// dates and spelling.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTreeWidget>
#include <sstream>

#include "forgemodel/ModuleIdentityComponent.h"
#include "forgerevisions/RevisionClauseDialogs.h"
#include "forgespelling/SpellDialogs.h"
#include "forgespelling/Ssce.h"
#include "revisions_test_util.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace forge::revisions::test {
namespace {

using Script = DialogScript;

// A component with two dated clauses for the tests to work on. The newer one is added first, so
// rows that come out with 2021 at the top show that the dialog has sorted them.
struct Clauses {
  Clauses() {
    Add(COleDateTime(2024, 3, 5, 8, 0, 0), "Second version.");
    Add(COleDateTime(2021, 11, 30, 17, 45, 0), "First version.");
  }
  // The component takes over the item, so the test keeps no pointer to it.
  void Add(const COleDateTime &when, const char *text) {
    auto item = std::make_unique<CRevisionItem>();
    item->SetDate(when);
    item->SetDescription(text);
    component.AddRevisionItem(std::move(item));
  }
  // Gives one string for each clause in the order the component holds them, such as "30.Nov 2021
  // at 17:45 First version.", so one comparison covers date, text and order.
  std::vector<std::string> Stored() const {
    std::vector<std::string> rows;
    for (int i = 0; i < component.GetRevisionItemCount(); ++i) {
      const CRevisionItem *r = component.GetRevisionItem(i);
      rows.push_back(ClauseRowText(*r) + " " + r->GetDescription());
    }
    return rows;
  }
  CModuleIdentityComponent component{kKindModuleIdentity, kCreationDefined, kFormViewFromKind};
  // The dialogs get a pointer to these questions, and a test can look up in Asked() what was
  // reported.
  PolicyQuestions questions;
};

// Reads the rows as the list displays them, which may differ from Stored() until OK.
std::vector<std::string> RowTexts(const CRevisionDlg &dialog) {
  std::vector<std::string> rows;
  for (int i = 0; i < dialog.List()->topLevelItemCount(); ++i)
    rows.push_back(dialog.List()->topLevelItem(i)->text(0).toStdString());
  return rows;
}

// Details typed into the next details dialog.
Script::Step Details(QDate date, QTime time, const char *text) {
  // The step runs later, when the details dialog is open, so it captures by value. Of the text
  // only the pointer is copied: pass a literal or something else that outlives the script.
  return [=](QWidget *w) {
    auto *details = Script::As<CRevisionDetailsDlg>(w);
    details->DateBox()->setDate(date);
    details->TimeBox()->setTime(time);
    details->DescriptionBox()->setPlainText(QString::fromUtf8(text));
    Click(Button(w, "OK"));
  };
}

TEST(RevisionClauses, RowsReadInTheFixedDateFormUnderAnyLocale) {
  // German month names differ from the English ones, so a date formatted through the default
  // locale would not give the expected "05.Mar".
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  Clauses c;
  // An undated clause is listed too, and OK keeps it.
  auto undated = std::make_unique<CRevisionItem>();
  undated->SetDescription("Undated.");
  c.component.AddRevisionItem(std::move(undated));
  CRevisionDlg dialog(false, c.component, &c.questions);
  // Dated rows come oldest first, and the row without a date goes to the end.
  EXPECT_EQ(RowTexts(dialog),
            (std::vector<std::string>{"30.Nov 2021 at 17:45", "05.Mar 2024 at 08:00", "(no date)"}));
  dialog.accept();
  EXPECT_EQ(c.Stored(),
            (std::vector<std::string>{"30.Nov 2021 at 17:45 First version.",
                                      "05.Mar 2024 at 08:00 Second version.", "(no date) Undated."}));
  // The default locale belongs to the whole process; setting it to C keeps later tests from
  // running in German.
  QLocale::setDefault(QLocale::c());
}

TEST(RevisionClauses, CancelLeavesTheClausesAndOkStoresTheRowsInDateOrder) {
  Clauses c;
  const std::vector<std::string> before = c.Stored();
  {
    CRevisionDlg dialog(false, c.component, &c.questions);
    dialog.List()->selectAll();
    dialog.OnRemove();
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 0);
    // The rows are gone from the list, but reject() drops the dialog's copies, so the component
    // has to hold both clauses as before.
    dialog.reject();
  }
  EXPECT_EQ(c.Stored(), before);
  {
    // Removing every row and OK leaves none.
    CRevisionDlg dialog(false, c.component, &c.questions);
    dialog.List()->selectAll();
    EXPECT_TRUE(dialog.RemoveButton()->isEnabled());
    // Remove takes several selected rows at once, while Edit needs a single one; here two are
    // selected.
    EXPECT_FALSE(dialog.EditButton()->isEnabled());
    dialog.OnRemove();
    // Two rows added out of date order.
    Script script({Details(QDate(2026, 6, 1), QTime(12, 0), "Later."),
                   Details(QDate(2025, 1, 2), QTime(3, 4), "Earlier.")});
    // OnAdd returns only when its details dialog has closed, so the script has to exist before the
    // call. The two calls use up its steps in order, first Later, then Earlier.
    dialog.OnAdd();
    dialog.OnAdd();
    // While the dialog is open, new rows stay in the order they were added: June 2026 before
    // January 2025.
    EXPECT_EQ(RowTexts(dialog), (std::vector<std::string>{"01.Jun 2026 at 12:00", "02.Jan 2025 at 03:04"}));
    dialog.accept();
  }
  // OK has put the rows into date order, so January 2025 now comes first, and the two clauses
  // removed before are gone.
  EXPECT_EQ(c.Stored(),
            (std::vector<std::string>{"02.Jan 2025 at 03:04 Earlier.", "01.Jun 2026 at 12:00 Later."}));
  {
    CRevisionDlg dialog(false, c.component, &c.questions);
    dialog.List()->selectAll();
    dialog.OnRemove();
    dialog.accept();
  }
  // An empty list is a valid answer: OK takes the last clauses away instead of keeping the old
  // ones.
  EXPECT_EQ(c.component.GetRevisionItemCount(), 0);
}

TEST(RevisionClauses, EditKeepsTheRowsPlaceAndAnEmptiedDescriptionKeepsTheOldText) {
  Clauses c;
  CRevisionDlg dialog(false, c.component, &c.questions);
  // Row 0 is the clause of 2021, since the dialog opens with the oldest first.
  dialog.List()->setCurrentItem(dialog.List()->topLevelItem(0));
  EXPECT_TRUE(dialog.EditButton()->isEnabled());
  EXPECT_EQ(dialog.DescriptionBox()->toPlainText(), "First version.");
  Script script({[](QWidget *w) {
    auto *details = Script::As<CRevisionDetailsDlg>(w);
    EXPECT_EQ(details->DateBox()->date(), QDate(2021, 11, 30));
    EXPECT_EQ(details->DescriptionBox()->toPlainText(), "First version.");
    // Only the date box changes; the time stays 17:45 and has to show up in the edited row.
    details->DateBox()->setDate(QDate(2025, 7, 7));
    details->DescriptionBox()->clear();
    Click(Button(w, "OK"));
  }});
  dialog.OnEdit();
  // The edited row stays on top although 2025 is later than 2024: an edit does not sort the list
  // again.
  EXPECT_EQ(RowTexts(dialog), (std::vector<std::string>{"07.Jul 2025 at 17:45", "05.Mar 2024 at 08:00"}));
  EXPECT_EQ(c.Stored()[0], "30.Nov 2021 at 17:45 First version.");  // a copy until OK
  dialog.accept();
  // OK sorts by date, so the edited clause moves behind the one of 2024. It still has "First
  // version." although its box was emptied.
  EXPECT_EQ(c.Stored(), (std::vector<std::string>{"05.Mar 2024 at 08:00 Second version.",
                                                  "07.Jul 2025 at 17:45 First version."}));
}

// An older module's 8-bit description reads as Windows-1252 and an Edit
// that changes only the date keeps its bytes (OK wrote it as UTF-8 with
// every such byte a U+FFFD).
TEST(RevisionClauses, EditKeepsAnEightBitDescription) {
  Clauses c;
  // A single byte E8 before a plain letter is not valid UTF-8. The escape ends after E8 because r
  // is no hexadecimal digit.
  c.Add(COleDateTime(2019, 1, 2, 3, 4, 0), "Premi\xE8re version.");
  CRevisionDlg dialog(false, c.component, &c.questions);
  // The clause of 2019 is the oldest of the three and so is row 0.
  dialog.List()->setCurrentItem(dialog.List()->topLevelItem(0));
  EXPECT_EQ(dialog.DescriptionBox()->toPlainText(), QStringLiteral(u"Premi\u00E8re version."));
  Script script({[](QWidget *w) {
    auto *details = Script::As<CRevisionDetailsDlg>(w);
    EXPECT_EQ(details->DescriptionBox()->toPlainText(), QStringLiteral(u"Premi\u00E8re version."));
    details->DateBox()->setDate(QDate(2019, 1, 3));
    Click(Button(w, "OK"));
  }});
  dialog.OnEdit();
  dialog.accept();
  // Compares bytes: the letter has to be the single E8 again, where UTF-8 would have stored the
  // two bytes C3 A8.
  EXPECT_EQ(c.Stored().front(), "03.Jan 2019 at 03:04 Premi\xE8re version.");
}

TEST(RevisionClauses, DetailsRefuseADateAnotherRowHolds) {
  Clauses c;
  CRevisionDlg dialog(false, c.component, &c.questions);
  // Capturing c by reference works because the step runs inside OnAdd, while c still exists.
  Script script({[&c](QWidget *w) {
    auto *details = Script::As<CRevisionDetailsDlg>(w);
    details->DateBox()->setDate(QDate(2024, 3, 5));
    details->TimeBox()->setTime(QTime(8, 0, 30));  // the same minute
    details->DescriptionBox()->setPlainText(QStringLiteral("Clash."));
    // Calls accept() directly, so that the refusal can be examined while the dialog is open: one
    // error message, and the window still visible.
    details->accept();
    ASSERT_EQ(c.questions.Asked().size(), 1u);
    EXPECT_EQ(c.questions.Asked()[0].icon, QuestionIcon::kError);
    EXPECT_TRUE(details->isVisible());
    // 08:01 is one minute away from the clause at 08:00 and is accepted; 08:00:30 was refused
    // because seconds do not count in the comparison.
    details->TimeBox()->setTime(QTime(8, 1));
    Click(Button(w, "OK"));
  }});
  dialog.OnAdd();
  dialog.accept();
  // The two clauses of the fixture and the one added after the correction.
  EXPECT_EQ(c.component.GetRevisionItemCount(), 3);
}

TEST(RevisionClauses, ReadOnlyOnlyShows) {
  Clauses c;
  const std::vector<std::string> before = c.Stored();
  CRevisionDlg dialog(true, c.component, &c.questions);
  EXPECT_FALSE(dialog.AddButton()->isEnabled());
  // Tries one and two selected rows, because a dialog that can be edited enables Edit for one row
  // and Remove for two. Read-only has to keep both off in either case.
  for (int rows : {1, 2}) {
    dialog.List()->clearSelection();
    for (int i = 0; i < rows; ++i) dialog.List()->topLevelItem(i)->setSelected(true);
    EXPECT_FALSE(dialog.EditButton()->isEnabled()) << rows;
    EXPECT_FALSE(dialog.RemoveButton()->isEnabled()) << rows;
  }
  dialog.List()->clearSelection();
  dialog.List()->topLevelItem(1)->setSelected(true);
  EXPECT_EQ(dialog.DescriptionBox()->toPlainText(), "Second version.");
  // Calls the handlers directly, past the disabled buttons. No script waits for a details dialog,
  // so each of them has to return without opening one.
  dialog.OnAdd();
  dialog.OnEdit();
  dialog.OnRemove();
  dialog.accept();
  EXPECT_EQ(c.Stored(), before);

  // The details dialog has a read-only mode of its own, tested here without the list around it.
  CRevisionDetailsDlg details(true);
  EXPECT_TRUE(details.DescriptionBox()->isReadOnly());
  EXPECT_FALSE(details.DateBox()->isEnabled());
  EXPECT_FALSE(details.TimeBox()->isEnabled());
  EXPECT_FALSE(details.SpellingButton()->isEnabled());
}

// Spelling stops on the first word that hunspell lists for the text.
TEST(RevisionClauses, SpellingFlagsWhatTheDictionaryDoesNotKnow) {
  // The test needs an installed dictionary; without one it stops here with a hint instead of
  // failing further down.
  ASSERT_TRUE(spelling::SetDictionary({})) << "hunspell-en-us is needed";
  kxtest::TempEnvironment env;
  const std::string text = "Added the recieve counters and fixed the adress table.";
  // The text reaches the shell as $0 and is expanded inside quotes, so its words and spaces pass
  // unchanged. With -l hunspell prints only the words it does not know.
  const std::string listed =
      kxtest::RunProgram({"/bin/sh", "-c", "printf '%s\\n' \"$0\" | hunspell -l -d en_US", text}).text;
  std::istringstream words(listed);
  std::string first, second;
  words >> first >> second;
  // Makes sure that the hunspell program finds the two misspelled words, in the order of the text,
  // before the dialog is measured against them.
  ASSERT_EQ(first, "recieve") << listed;
  ASSERT_EQ(second, "adress") << listed;

  CRevisionDetailsDlg details(false);
  details.DescriptionBox()->setPlainText(QString::fromStdString(text));
  std::vector<std::string> flagged;
  // One correction dialog goes from word to word; Ignore moves on.
  Script script({[&flagged](QWidget *w) {
    auto *spell = Script::As<spelling::CSpellDlg>(w);
    // At most three rounds, one more than the words expected: the loop cannot hang on a dialog
    // that stays open, and a third flagged word would still make the comparison fail.
    for (int i = 0; i < 3 && spell->isVisible(); ++i) {
      flagged.push_back(spell->WordField()->text().toStdString());
      spell->Button(QStringLiteral("Ignore"))->click();
    }
  }});
  details.OnSpelling();
  EXPECT_EQ(flagged, (std::vector<std::string>{first, second}));
}

}  // namespace
}  // namespace forge::revisions::test
