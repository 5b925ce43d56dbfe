// The Tools > Revisions commands through their dialogs: the lock
// confirmation and its option, numbering and stamping, the name checks, the
// list in its modes, compare and remove, and the revision records in the
// document file.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "forge_files_test_util.h"
#include "forgefiles/XmlDocument.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgerevisions/ResizableDialog.h"
#include "forgerevisions/RevisionDialogs.h"
#include "forgewriter/SmiWriter.h"
#include "revisions_test_util.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace forge::revisions::test {
namespace {

namespace fs = std::filesystem;
using Script = DialogScript;

// An SMIv2 module: its MODULE-IDENTITY, a node and a scalar under the
// imported enterprises.
struct V2Doc : RevisionDoc {
  // Builds the tree from the root down: the six imported ancestors, then the module's own identity
  // under enterprises, then one node under the identity. The item ids are kept so that tests can
  // hang further nodes below them.
  V2Doc() : RevisionDoc(kSmiV2) {
    tree().GetRootComponent()->SetModuleName("REVISION-TEST-MIB");
    // The imported ancestors, each one arc below its parent.
    ItemId parent = tree().GetRootItem();
    const char *const path[][2] = {{"iso", "1"},
                                   {"org", "1.3"},
                                   {"dod", "1.3.6"},
                                   {"internet", "1.3.6.1"},
                                   {"private", "1.3.6.1.4"},
                                   {"enterprises", "1.3.6.1.4.1"}};
    // Put returns the new item, which becomes the parent of the next one, so the order of the
    // table is the shape of the tree. After the last round parent is the enterprises item.
    for (const auto &[name, oid] : path) {
      parent = Put(parent, kKindOidNode, name, oid, kCreationImported);
      C(name)->SetModuleName("SNMPv2-SMI");
    }
    enterprises = parent;
    identity = Put(enterprises, kKindModuleIdentity, "revisionTest", "1.3.6.1.4.1.99992");
    auto *mi = static_cast<CModuleIdentityComponent *>(C("revisionTest"));
    // The last update carries the same date as the single revision item below, so the identity
    // starts out consistent. A test that adds one revision therefore finds two items, with its own
    // at index 1.
    mi->SetLastUpdated(COleDateTime(2026, 1, 1, 0, 0, 0));
    mi->SetOrganization("Forge revisions");
    mi->SetContactInfo("The Forge team");
    mi->SetDescription("The revision commands' test module.");
    auto first = std::make_unique<CRevisionItem>();
    first->SetDate(COleDateTime(2026, 1, 1, 0, 0, 0));
    first->SetDescription("The first version.");
    // The identity takes ownership of the item here; first is empty afterwards.
    mi->AddRevisionItem(std::move(first));
    node = Put(identity, kKindOidNode, "revisionObjects", "1.3.6.1.4.1.99992.1");
  }
  // The cast is unchecked. It holds because the constructor put "revisionTest" with the
  // MODULE-IDENTITY kind, so a test that renames or replaces that component must not call this.
  CModuleIdentityComponent *Identity() { return static_cast<CModuleIdentityComponent *>(C("revisionTest")); }
  // Adds a revision through the dialogs; the lock confirmation (when it
  // shows) is answered with OK.
  void AddNamed(const char *name) {
    // One step is queued for each dialog that Add() will open, in that order. The confirmation
    // step may be queued only when the dialog will really show: with no revision yet (next number
    // 0) and the option on. Otherwise it would receive the revision dialog and press its OK before
    // the name is filled in.
    std::deque<Script::Step> steps;
    if (control.GetNextRevisionNumber() == 0 && options.showLockMessage == 1)
      steps.push_back([](QWidget *w) { Click(Button(w, "OK")); });
    // The lambda keeps the bare pointer, so the caller's string must live until Add() returns. A
    // temporary passed as "(...).c_str()" does, since it lasts to the end of the calling
    // statement.
    steps.push_back([name](QWidget *w) {
      auto *dlg = Script::As<CRevisionControlDlg>(w);
      dlg->NameBox()->setText(QString::fromLatin1(name));
      dlg->CommentBox()->setPlainText(QStringLiteral("Comment of ") + QString::fromLatin1(name));
      // Date and time are fixed because other tests look for them again in the records, in the
      // MODULE-IDENTITY and in the saved file.
      dlg->DateBox()->setDate(QDate(2026, 12, 16));
      dlg->TimeBox()->setTime(QTime(9, 30));
      Click(Button(w, "OK"));
    });
    Script script(std::move(steps));
    // Yes also answers the question about adding a revision without a change, so AddNamed works on
    // an unchanged tree. The policy stays in force after the return; a test that wants No has to
    // set it again.
    questions.SetPolicy(AlwaysAnswer(kAnswerYes));
    // A failed ASSERT leaves just this helper, not the test that called it, so the name is printed
    // to show which call went wrong.
    ASSERT_TRUE(commands.Add()) << name;
  }
  ItemId enterprises, identity, node;
};

// Walks through the ways out of the first Add on one document: Cancel at the confirmation, Cancel
// one dialog later, and Cancel with the option box checked. The next number has to stay 0 until a
// revision is really stored.
TEST(RevisionCommands, FirstAddConfirmsTheLockAndCancelLeavesNoRevision) {
  V2Doc d;
  // Cancel of the confirmation: nothing; the next Add asks again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    Script script({[](QWidget *w) {
      auto *lock = Script::As<CLockInformationDlg>(w);
      EXPECT_EQ(lock->windowTitle(), "Add Revision");
      EXPECT_EQ(lock->Headline()->text(), "You are about to lock the current MIB Module.");
      EXPECT_TRUE(lock->Body()->text().startsWith("After you lock the MIB Module"));
      Click(Button(w, "&Cancel"));
    }});
    EXPECT_FALSE(d.commands.Add());
    EXPECT_EQ(d.control.GetNextRevisionNumber(), 0);
  }
  // OK on the confirmation, then Cancel of the revision dialog showing 1.
  {
    // Confirming the lock is not enough to lock anything. The dialog already offers number 1, yet
    // after its Cancel the control still reports 0 and the component is unstamped.
    Script script({[](QWidget *w) { Click(Button(w, "OK")); },
                   [](QWidget *w) {
                     EXPECT_EQ(Script::As<CRevisionControlDlg>(w)->NumberBox()->text(), "1");
                     Click(Button(w, "Cancel"));
                   }});
    EXPECT_FALSE(d.commands.Add());
  }
  EXPECT_EQ(d.control.GetNextRevisionNumber(), 0);
  EXPECT_EQ(d.C("revisionObjects")->GetRevisionNumber(), 0);
  // The saves counter is still 0 here, so that the 1 expected further down can come from nothing
  // but the cleared option.
  EXPECT_EQ(d.saves, 0);

  // "Do not show" turns the option off at once, even with Cancel.
  {
    Script script({[](QWidget *w) {
      Script::As<CLockInformationDlg>(w)->DoNotShowBox()->setChecked(true);
      Click(Button(w, "&Cancel"));
    }});
    EXPECT_FALSE(d.commands.Add());
  }
  EXPECT_EQ(d.options.showLockMessage, 0);
  EXPECT_EQ(d.saves, 1);
  // The next Add goes straight to the revision dialog.
  {
    Script script({[](QWidget *w) {
      EXPECT_NE(Script::As<CRevisionControlDlg>(w), nullptr);
      Click(Button(w, "Cancel"));
    }});
    EXPECT_FALSE(d.commands.Add());
  }
}

// A revision's date goes out with its "Z": a new revision starts at the
// time in UTC (in a zone at +05:30 it started at the local time, hours off).
TEST(RevisionCommands, ANewRevisionStartsAtTheTimeInUtc) {
  V2Doc d;
  const char *zone = std::getenv("TZ");
  // The value is copied because the pointer from getenv may no longer be valid once setenv changes
  // the same variable.
  const std::string oldZone = zone != nullptr ? zone : "";
  // POSIX counts the offset westwards, so "-5:30" is a zone five and a half hours ahead of UTC.
  // Without tzset() the C library could go on using the old zone.
  setenv("TZ", "IST-5:30", 1);  // POSIX form: needs no zone database
  tzset();
  std::optional<CRevisionControlDlg> dlg;
  dlg.emplace(d.tree(), &d.questions);
  const double now = COleDateTime::NowUtc().GetValue();
  const double shown = dlg->GetRevisionDate().GetValue();
  // The zone is put back before the check, so a failure cannot leak it into later tests. A
  // variable that was not set is removed again, which is not the same as setting it to an empty
  // string.
  if (zone != nullptr)
    setenv("TZ", oldZone.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  // The values are in days, so 1.0 / 24 is one hour. Local time in this zone would be off by 5.5 /
  // 24, about 0.23, well beyond the limit, while the moment between the two readings stays far
  // below it.
  EXPECT_LT(std::abs(shown - now), 1.0 / 24) << "days apart: " << shown - now;
}

TEST(RevisionCommands, AddStampsEveryComponentAndUpdatesTheModuleIdentity) {
  V2Doc d;
  d.AddNamed("First");
  // The first Add takes the number from 0 straight to 2: revision 1 is the stored record and 2
  // stands for the current state, which is also the one shown.
  EXPECT_EQ(d.control.GetNextRevisionNumber(), 2);
  EXPECT_EQ(d.control.GetShownRevision(), 2);
  // The imported "enterprises" is checked as well, since stamping does not stop at the module's
  // own nodes.
  for (const char *name : {"revisionTest", "revisionObjects", "enterprises"})
    EXPECT_EQ(d.C(name)->GetRevisionNumber(), 1) << name;
  EXPECT_EQ(d.tree().GetRootComponent()->GetRevisionNumber(), 1);
  // The folders are not stamped.
  EXPECT_EQ(d.tree().GetTreeItemComponent(d.tree().GetTcFolder())->GetRevisionNumber(), 0);
  CModuleIdentityComponent *mi = d.Identity();
  // One item comes from the fixture and one from the Add.
  ASSERT_EQ(mi->GetRevisionItemCount(), 2);
  EXPECT_EQ(mi->GetRevisionItem(1)->GetDate(), COleDateTime(2026, 12, 16, 9, 30, 0));
  EXPECT_EQ(mi->GetRevisionItem(1)->GetDescription(), "Comment of First");
  EXPECT_EQ(mi->GetLastUpdated(), COleDateTime(2026, 12, 16, 9, 30, 0));
  EXPECT_GT(d.changes, 0);
  // The window's document asks before it closes.
  EXPECT_TRUE(d.modified);

  // A second Add without a change asks; No ends it.
  d.questions.SetPolicy(AlwaysAnswer(kAnswerNo));
  // The earlier questions are dropped so that the count of one below belongs to this Add alone. No
  // script is set up, because No ends the command before a dialog opens.
  d.questions.Forget();
  EXPECT_FALSE(d.commands.Add());
  ASSERT_EQ(d.questions.Asked().size(), 1u);
  EXPECT_EQ(d.questions.Asked()[0].text, RevisionControl::kNoChangeQuestion);
  // With the box cleared the MODULE-IDENTITY stays as it is.
  Script script({[](QWidget *w) {
    auto *dlg = Script::As<CRevisionControlDlg>(w);
    EXPECT_EQ(dlg->NumberBox()->text(), "2");
    EXPECT_TRUE(dlg->ModuleIdentityBox()->isEnabled());
    EXPECT_TRUE(dlg->ModuleIdentityBox()->isChecked());
    dlg->ModuleIdentityBox()->setChecked(false);
    dlg->NameBox()->setText(QStringLiteral("Second"));
    Click(Button(w, "OK"));
  }});
  d.questions.SetPolicy(AlwaysAnswer(kAnswerYes));
  EXPECT_TRUE(d.commands.Add());
  // The revision itself was stored, as the next number 3 shows, but the identity still has the two
  // items it had before.
  EXPECT_EQ(mi->GetRevisionItemCount(), 2);
  EXPECT_EQ(d.control.GetNextRevisionNumber(), 3);
}

// The module's own MODULE-IDENTITY after two revisions exports clean.
TEST(RevisionCommands, TheUpdatedModuleIdentityExportsClean) {
  // The test needs smilint and the base modules on the machine and fails without them, rather than
  // passing with nothing checked.
  ASSERT_TRUE(fs::exists("/usr/bin/smilint"));
  ASSERT_FALSE(kxtest::MibCorpusFolders().empty()) << "the MIB corpus is needed";
  kxtest::TempEnvironment env;
  const fs::path src = env.Path("src");
  // The imported base modules are copied into the folder that SMIPATH names below, next to the
  // written module, so that smilint can resolve the imports there.
  forgetest::CopyCorpusModules(src, {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib", "SNMPv2-SMI.txt",
                                     "SNMPv2-TC.txt", "SNMPv2-CONF.txt"});
  V2Doc d;
  d.options.showLockMessage = 0;
  d.AddNamed("First");
  // Marks the tree as changed since "First", so that the next Add has something to record and no
  // reason to ask its question.
  d.tree().SetModifiedAfterRevision(true);
  Script script({[](QWidget *w) {
    auto *dlg = Script::As<CRevisionControlDlg>(w);
    dlg->NameBox()->setText(QStringLiteral("Second"));
    dlg->CommentBox()->setPlainText(QStringLiteral("The second revision."));
    dlg->DateBox()->setDate(QDate(2027, 3, 4));
    dlg->TimeBox()->setTime(QTime(5, 6));
    Click(Button(w, "OK"));
  }});
  ASSERT_TRUE(d.commands.Add());
  // Three items: the fixture's own, "First" and "Second".
  ASSERT_EQ(d.Identity()->GetRevisionItemCount(), 3);

  ForgeOptions options;
  SmiWriter writer(d.document, options, false);
  // The file is named after the module, as set in the V2Doc constructor.
  const fs::path file = src / "REVISION-TEST-MIB.mib";
  writer.SetOutputName(file.filename().string());
  std::string text;
  ASSERT_EQ(writer.GenerateSource(&text), 1);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // smilint reads the file. Binary mode writes the text unchanged.
  std::ofstream(file, std::ios::binary) << text;
  // The date 2027-03-04 at 05:06 in the SMI's UTC form: four-digit year, month, day, hour and
  // minute, then "Z". Seconds have no place in it.
  EXPECT_NE(text.find("\"202703040506Z\""), std::string::npos) << text;
  EXPECT_NE(text.find("The second revision."), std::string::npos) << text;
  // Errors are folded into standard output, so an empty text below means that smilint had nothing
  // to report on either stream at this level.
  const kxtest::ProgramOutput lint = kxtest::RunProgram(
      {"/bin/sh", "-c", "smilint -l 2 '" + file.string() + "' 2>&1"}, {"SMIPATH=" + src.string()});
  EXPECT_EQ(lint.text, "") << text;
}

// SMIv1 has no MODULE-IDENTITY macro, so there is nothing for the box to update. Both the box and
// the answer the command reads from the dialog are checked.
TEST(RevisionCommands, SmiV1DocumentsClearAndDisableTheModuleIdentityBox) {
  RevisionDoc d(kSmiV1);
  d.Put(d.tree().GetRootItem(), kKindOidNode, "acme", "1");
  d.options.showLockMessage = 0;
  Script script({[](QWidget *w) {
    auto *dlg = Script::As<CRevisionControlDlg>(w);
    EXPECT_FALSE(dlg->ModuleIdentityBox()->isChecked());
    EXPECT_FALSE(dlg->ModuleIdentityBox()->isEnabled());
    EXPECT_FALSE(dlg->UpdateModuleIdentity());
    Click(Button(w, "Cancel"));
  }});
  EXPECT_FALSE(d.commands.Add());
}

TEST(RevisionCommands, NamesMustBeGivenAndDifferFromOtherRevisions) {
  V2Doc d;
  d.AddNamed("First");
  // A real change to a component comes along with the flag, so the tree differs from revision
  // "First".
  d.C("revisionObjects")->SetName("renamed");
  d.tree().SetModifiedAfterRevision(true);
  Script script({[&d](QWidget *w) {
    auto *dlg = Script::As<CRevisionControlDlg>(w);
    // The cases run one after another in the same open dialog. A refusal must leave it open for
    // the next name, and the accepted name has to come last because it closes the dialog.
    struct Case {
      const char *name;
      const char *message;  // null: accepted
    } cases[] = {{"", "Enter the name of the revision."},
                 {"First", "Revision with this name already exits."},
                 {"First", "Revision with this name already exits."},  // a second OK refuses again
                 {"first", nullptr}};
    for (const Case &c : cases) {
      d.questions.Forget();
      dlg->NameBox()->setText(QString::fromLatin1(c.name));
      // accept() is what an OK ends in. Calling it directly lets the loop look at the dialog after
      // each try.
      dlg->accept();
      if (c.message == nullptr) {
        EXPECT_TRUE(d.questions.Asked().empty());
        EXPECT_FALSE(dlg->isVisible());
      } else {
        ASSERT_EQ(d.questions.Asked().size(), 1u) << c.name;
        EXPECT_EQ(d.questions.Asked()[0].text, c.message);
        EXPECT_EQ(d.questions.Asked()[0].icon, QuestionIcon::kError);
        EXPECT_TRUE(dlg->isVisible()) << c.name;
      }
    }
  }});
  EXPECT_TRUE(d.commands.Add());
  EXPECT_NE(d.tree().FindRevisionByName("first"), nullptr);
}

// Eleven revisions: the list in number order with the current state last,
// the shown one in dark red; Edit keeps its own name and stores name,
// comment and date.
TEST(RevisionCommands, ListShowsEveryRevisionAndEditStoresItsFields) {
  V2Doc d;
  d.options.showLockMessage = 0;
  // Eleven are needed to tell number order from text order: sorted as text, "10" and "11" would
  // come straight after "1".
  for (int i = 1; i <= 11; ++i) {
    d.tree().SetModifiedAfterRevision(true);
    d.AddNamed(("Revision " + std::to_string(i)).c_str());
  }
  ASSERT_EQ(d.control.GetNextRevisionNumber(), 12);
  // The additions have set the flag, so it is cleared here; the check at the end then proves that
  // the edit sets it.
  d.modified = false;
  Script script({[](QWidget *w) {
                   auto *list = Script::As<CRevisionControlListDlg>(w);
                   QTreeWidget *rows = list->List();
                   // Eleven records and one row for the current state, which carries the next
                   // number, 12.
                   ASSERT_EQ(rows->topLevelItemCount(), 12);
                   for (int i = 0; i < 11; ++i)
                     EXPECT_EQ(rows->topLevelItem(i)->text(0), QString::number(i + 1));
                   EXPECT_EQ(rows->topLevelItem(11)->text(0), "12");
                   EXPECT_EQ(rows->topLevelItem(11)->text(1), "Current");
                   EXPECT_EQ(rows->topLevelItem(11)->foreground(0).color(), QColor(200, 0, 0));
                   EXPECT_NE(rows->topLevelItem(0)->foreground(0).color(), QColor(200, 0, 0));
                   EXPECT_TRUE(list->EditButton()->isVisible());
                   EXPECT_FALSE(list->CancelButton()->isVisible());
                   // The current state's comment; the date boxes never take input.
                   rows->setCurrentItem(rows->topLevelItem(11));
                   EXPECT_EQ(list->CommentBox()->toPlainText(), CRevisionControlListDlg::kCurrentComment);
                   EXPECT_FALSE(list->DateBox()->isEnabled());
                   rows->setCurrentItem(rows->topLevelItem(2));
                   EXPECT_EQ(list->CommentBox()->toPlainText(), "Comment of Revision 3");
                   EXPECT_EQ(list->DateBox()->date(), QDate(2026, 12, 16));
                   EXPECT_FALSE(list->DateBox()->isEnabled());
                   // Edit opens the revision dialog on top of the list. The script therefore goes
                   // on with that dialog and comes back to the list once it closes.
                   Click(list->EditButton());
                 },
                 [](QWidget *w) {
                   // Its own name is accepted.
                   auto *dlg = Script::As<CRevisionControlDlg>(w);
                   // Row index 2 is revision 3, since the rows count from 0 and the revisions from
                   // 1.
                   EXPECT_EQ(dlg->NumberBox()->text(), "3");
                   EXPECT_EQ(dlg->NameBox()->text(), "Revision 3");
                   Click(Button(w, "OK"));
                 },
                 [](QWidget *w) { Click(Script::As<CRevisionControlListDlg>(w)->EditButton()); },
                 [](QWidget *w) {
                   auto *dlg = Script::As<CRevisionControlDlg>(w);
                   // The step before clicked Edit without choosing a row, so revision 3 has to be
                   // still selected after the first edit for the new name to reach it.
                   dlg->NameBox()->setText(QStringLiteral("Beta"));
                   dlg->CommentBox()->setPlainText(QStringLiteral("The beta."));
                   dlg->DateBox()->setDate(QDate(2027, 2, 3));
                   // The seconds are given here because the record keeps them: the stored date is
                   // compared with 04:05:06 below.
                   dlg->TimeBox()->setTime(QTime(4, 5, 6));
                   Click(Button(w, "OK"));
                 },
                 [](QWidget *w) {
                   auto *list = Script::As<CRevisionControlListDlg>(w);
                   EXPECT_EQ(list->List()->topLevelItem(2)->text(1), "Beta");
                   EXPECT_EQ(list->CommentBox()->toPlainText(), "The beta.");
                   Click(Button(w, "OK"));
                 }});
  d.commands.List();
  const CRevisionControlItem *edited = d.tree().FindRevisionByName("Beta");
  ASSERT_NE(edited, nullptr);
  EXPECT_EQ(edited->GetNumber(), 3);
  EXPECT_EQ(edited->GetDescription(), "The beta.");
  EXPECT_EQ(edited->GetDate(), COleDateTime(2027, 2, 3, 4, 5, 6));
  EXPECT_TRUE(d.modified);
}

TEST(RevisionCommands, CompareWithRevisionOneShownListsNothing) {
  V2Doc d;
  d.options.showLockMessage = 0;
  d.AddNamed("First");
  d.tree().SetModifiedAfterRevision(true);
  d.AddNamed("Second");
  ASSERT_TRUE(d.commands.SwitchTo(1));
  // Set to true on purpose: a Compare that ends without a choice must not clear a change that is
  // still unsaved.
  d.modified = true;
  Script script({[](QWidget *w) {
    auto *list = Script::As<CRevisionControlListDlg>(w);
    EXPECT_EQ(list->List()->topLevelItemCount(), 0);
    EXPECT_TRUE(list->CancelButton()->isVisible());
    EXPECT_FALSE(list->EditButton()->isVisible());
    Click(Button(w, "OK"));
  }});
  // The list is empty, so even OK gives no revision to compare with: the command returns false,
  // the compare number stays 0 and revision 1 stays shown.
  EXPECT_FALSE(d.commands.Compare());
  EXPECT_EQ(d.control.GetCompareRevision(), 0);
  EXPECT_EQ(d.control.GetShownRevision(), 1);
  EXPECT_TRUE(d.modified);
}

TEST(RevisionCommands, SwitchingKeepsTheModifiedStateAndNoChoiceChangesNothing) {
  V2Doc d;
  d.options.showLockMessage = 0;
  d.AddNamed("First");
  // The node is added between the two revisions, so it belongs to the second and must be missing
  // when the first is shown.
  d.Put(d.node, kKindOidNode, "later", "1.3.6.1.4.1.99992.1.5");
  d.AddNamed("Second");
  d.modified = false;
  Script script({[](QWidget *w) {
    auto *list = Script::As<CRevisionControlListDlg>(w);
    // Two records and the current state; index 0 is revision 1.
    ASSERT_EQ(list->List()->topLevelItemCount(), 3);
    list->List()->setCurrentItem(list->List()->topLevelItem(0));
    Click(Button(w, "OK"));
  }});
  EXPECT_TRUE(d.commands.SwitchTo());
  EXPECT_EQ(d.control.GetShownRevision(), 1);
  EXPECT_EQ(d.tree().FindItemByName("later"), kNoItem);
  EXPECT_FALSE(d.modified);
  // Neither call switches anything: the first names no revision, the second names the one already
  // shown.
  EXPECT_FALSE(d.commands.SwitchTo(kNoRevision));
  EXPECT_FALSE(d.commands.SwitchTo(1));
  EXPECT_TRUE(d.commands.SwitchTo(3));
  // Going back to 3, the current state, returns the items that were set aside for revision 1. The
  // count drops to 0 and "later" is in the tree again.
  EXPECT_EQ(d.control.KeptAsideCount(), 0u);
  EXPECT_NE(d.tree().FindItemByName("later"), kNoItem);
  EXPECT_FALSE(d.modified);
}

// Remove: 3 of 5 leaves 1 and 2; 1 ends revision control; the revert
// choice takes the later components out for good.
TEST(RevisionCommands, RemoveTakesTheRevisionAndEveryLaterOne) {
  // The next number ends up equal to the chosen one, since the records below it remain: choosing 3
  // leaves 1 and 2, and the next is 3. Choosing 1 leaves no record, so the number falls back to 0,
  // the state before the first Add.
  struct Case {
    int chosen;
    int revert;
    int next;
    bool laterKept;
  } cases[] = {{3, 0, 3, true}, {1, 0, 0, true}, {2, 1, 2, false}};
  for (const Case &c : cases) {
    V2Doc d;
    d.options.showLockMessage = 0;
    for (int i = 1; i <= 5; ++i) {
      // "later" goes in just before R3. Removing from 2 on with the revert choice must therefore
      // take it out, while the other two cases keep it.
      if (i == 3) d.Put(d.node, kKindOidNode, "later", "1.3.6.1.4.1.99992.1.5");
      d.tree().SetModifiedAfterRevision(true);
      d.AddNamed(("R" + std::to_string(i)).c_str());
    }
    const int chosen = c.chosen, revert = c.revert;
    // The confirmation still opens although showLockMessage is 0, because Remove has an option of
    // its own, showRemoveRevisionMessage.
    Script script({[](QWidget *w) {
                     auto *lock = Script::As<CLockInformationDlg>(w);
                     EXPECT_EQ(lock->windowTitle(), "Remove Revision");
                     EXPECT_EQ(lock->Headline()->text(),
                               "You are about to Remove revision form current MIB Module.");
                     Click(Button(w, "OK"));
                   },
                   [chosen](QWidget *w) {
                     auto *list = Script::As<CRevisionControlListDlg>(w);
                     ASSERT_EQ(list->List()->topLevelItemCount(), 5);  // no "Current" row
                     list->List()->setCurrentItem(list->List()->topLevelItem(chosen - 1));
                     Click(Button(w, "OK"));
                   },
                   [revert](QWidget *w) {
                     auto *options = Script::As<CRevisionControlRemoveDlg>(w);
                     EXPECT_EQ(options->windowTitle(), "Remove Revision Options");
                     // The options dialog starts at 0, which keeps the components; the destructive
                     // choice has to be made by hand.
                     EXPECT_EQ(options->Value(), 0);
                     if (revert == 1) options->Revert()->setChecked(true);
                     Click(Button(w, "OK"));
                   }});
    d.modified = false;
    EXPECT_TRUE(d.commands.Remove());
    EXPECT_TRUE(d.modified) << c.chosen;
    EXPECT_EQ(d.control.GetNextRevisionNumber(), c.next) << c.chosen;
    EXPECT_EQ(d.control.GetShownRevision(), c.next) << c.chosen;
    std::vector<uint16_t> left;
    for (const CRevisionControlItem *r : d.tree().RevisionRecords()) left.push_back(r->GetNumber());
    // Removing chosen and what follows leaves chosen - 1 records: 2, 0 and 1 for the three cases.
    EXPECT_EQ(left.size(), static_cast<size_t>(c.chosen - 1)) << c.chosen;
    EXPECT_EQ(d.tree().FindItemByName("later") != kNoItem, c.laterKept) << c.chosen;
    EXPECT_TRUE(d.document.IsModified()) << c.chosen;
  }
}

// Escape or the close box on the options dialog cancels the removal: the
// records, the numbers and the document stay as they were.
TEST(RevisionCommands, RemoveOptionsClosedWithoutOkRemoveNothing) {
  const std::function<void(QWidget *)> closers[] = {
      [](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); }, [](QWidget *w) { w->close(); }};
  for (const auto &closeOptions : closers) {
    V2Doc d;
    d.options.showLockMessage = 0;
    // With both messages off, the first dialog of Remove is the list, so the script needs no
    // confirmation step.
    d.options.showRemoveRevisionMessage = 0;
    for (int i = 1; i <= 3; ++i) {
      d.tree().SetModifiedAfterRevision(true);
      d.AddNamed(("R" + std::to_string(i)).c_str());
    }
    // Cleared after the three additions, so that a flag set at the end could come from nothing but
    // the cancelled Remove.
    d.document.SetModifiedFlag(false);
    Script script({[](QWidget *w) {
                     auto *list = Script::As<CRevisionControlListDlg>(w);
                     list->List()->setCurrentItem(list->List()->topLevelItem(1));
                     Click(Button(w, "OK"));
                   },
                   [&closeOptions](QWidget *w) {
                     auto *options = Script::As<CRevisionControlRemoveDlg>(w);
                     // The revert choice is made before closing, so a dialog that dropped the
                     // cancel but kept the choice would be caught.
                     options->Revert()->setChecked(true);
                     closeOptions(w);
                   }});
    EXPECT_FALSE(d.commands.Remove());
    EXPECT_EQ(d.control.GetNextRevisionNumber(), 4);
    EXPECT_EQ(d.control.GetShownRevision(), 4);
    EXPECT_EQ(d.tree().RevisionRecords().size(), 3u);
    EXPECT_FALSE(d.document.IsModified());
  }
}

TEST(RevisionCommands, RemoveWithNoRowChosenChangesNothing) {
  V2Doc d;
  d.options.showLockMessage = 0;
  d.options.showRemoveRevisionMessage = 0;
  d.AddNamed("First");
  // Remembered after the Add, which has already raised the counter, so that the last check sees
  // the effect of Remove alone.
  const int changes = d.changes;
  // One step is enough: with no row chosen, OK on the list ends the command before the options
  // dialog.
  Script script({[](QWidget *w) {
    Script::As<CRevisionControlListDlg>(w)->List()->clearSelection();
    Click(Button(w, "OK"));
  }});
  EXPECT_FALSE(d.commands.Remove());
  EXPECT_EQ(d.control.GetNextRevisionNumber(), 2);
  EXPECT_GT(d.changes, changes);  // the revision box is refilled all the same
}

// The tool's exit code with its messages on standard output.
kxtest::ProgramOutput Shell(const std::string &command) {
  // The command goes through the shell as it is, so callers have to quote the paths they put into
  // it.
  return kxtest::RunProgram({"/bin/sh", "-c", command + " 2>&1"});
}

// The records in the document file: the fixed date form under another
// locale, "last_revision_number" one above the newest, a well-formed file,
// and a record without its child refused.
// The host's placement records, as the program keeps them by class name.
struct KeptPlacementsDoc : V2Doc {
  struct Records : DialogPlacements {
    std::optional<QByteArray> DialogPlacement(const QString &name) const override {
      auto found = kept.find(name);
      // No record is different from an empty one: it tells the dialog that nothing was kept, and
      // the dialog opens at its default size.
      if (found == kept.end()) return std::nullopt;
      return found->second;
    }
    void KeepDialogPlacement(const QString &name, const QByteArray &placement) override { kept[name] = placement; }
    std::map<QString, QByteArray> kept;
  };
  DialogPlacements *Placements() override { return &records; }
  Records records;
};

TEST(RevisionCommands, DialogsOpenWhereTheHostKeptThemAndKeepTheirPlaceOnClosing) {
  KeptPlacementsDoc d;
  d.options.showLockMessage = 0;
  // A first opening: the default size, then the user's; closing keeps it,
  // under the dialog's class name.
  {
    Script script({[](QWidget *w) {
      auto *dlg = Script::As<CRevisionControlDlg>(w);
      dlg->NameBox()->setText(QStringLiteral("Alpha"));
      // The sizes here and for the list differ from each other, so a placement stored under the
      // wrong class name would show up below.
      w->resize(520, 330);
      Click(Button(w, "OK"));
    }});
    d.questions.SetPolicy(AlwaysAnswer(kAnswerYes));
    ASSERT_TRUE(d.commands.Add());
  }
  ASSERT_EQ(d.records.kept.count(QStringLiteral("CRevisionControlDlg")), 1u);
  {
    Script script({[](QWidget *w) {
      Script::As<CRevisionControlListDlg>(w);
      w->resize(610, 380);
      Click(Button(w, "Cancel"));
    }});
    d.commands.List();
  }
  // The list was left by Cancel, so a placement is kept however the dialog closes, not just after
  // OK.
  ASSERT_EQ(d.records.kept.count(QStringLiteral("CRevisionControlListDlg")), 1u);
  // The next openings take the kept sizes back, also the revision dialog
  // that the list opens itself.
  QSize listSize, editSize;
  {
    // The sizes are captured by reference and compared after List() returns, when the dialogs are
    // already closed.
    Script script({[&listSize](QWidget *w) {
                     auto *list = Script::As<CRevisionControlListDlg>(w);
                     listSize = w->size();
                     list->List()->setCurrentItem(list->List()->topLevelItem(0));
                     Click(list->EditButton());
                   },
                   [&editSize](QWidget *w) {
                     Script::As<CRevisionControlDlg>(w);
                     editSize = w->size();
                     Click(Button(w, "Cancel"));
                   },
                   [](QWidget *w) { Click(Button(w, "Cancel")); }});
    d.commands.List();
  }
  EXPECT_EQ(listSize, QSize(610, 380));
  EXPECT_EQ(editSize, QSize(520, 330));
}

TEST(RevisionCommands, RevisionRecordsSurviveTheDocumentFile) {
  ASSERT_TRUE(fs::exists("/usr/bin/xmllint"));
  kxtest::TempEnvironment env;
  const char *before = std::setlocale(LC_ALL, nullptr);
  // Copied at once, because a later setlocale call may overwrite the string it returned.
  const std::string saved = before != nullptr ? before : "C";
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  std::setlocale(LC_ALL, "C.utf8");
  // Qt has its own default locale beside that of the C library. With German set, a date written
  // through it would not have the fixed form expected in the file.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  V2Doc d;
  d.options.showLockMessage = 0;
  d.AddNamed("Alpha");
  d.tree().SetModifiedAfterRevision(true);
  d.AddNamed("Beta");
  const fs::path file = env.Path("doc.frgx");
  ASSERT_EQ(SaveDocumentXml(d.document, file.string()), 1);
  std::ifstream in(file);
  const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Two records, Alpha as 1 and Beta as 2, so the file holds 3.
  EXPECT_NE(xml.find("last_revision_number=\"3\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("date=\"2026-12-16 09:30:00\""), std::string::npos);
  // With --noout xmllint prints nothing but its complaints, so a well-formed file gives exit code
  // 0 and an empty text.
  const kxtest::ProgramOutput lint = Shell("/usr/bin/xmllint --noout '" + file.string() + "'");
  EXPECT_EQ(lint.exitCode, 0) << lint.text;
  EXPECT_EQ(lint.text, "");

  PolicyQuestions questions;
  // Loading into a fresh document makes sure that what is checked below came from the file and not
  // from the first document.
  CForgeDoc again(&questions);
  ASSERT_EQ(LoadDocumentXml(again, file.string()), 1);
  const std::vector<const CRevisionControlItem *> records = again.GetTreeView()->RevisionRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]->GetName(), "Alpha");
  EXPECT_EQ(records[1]->GetName(), "Beta");
  EXPECT_EQ(records[1]->GetNumber(), 2);
  EXPECT_EQ(records[1]->GetDate(), COleDateTime(2026, 12, 16, 9, 30, 0));
  EXPECT_EQ(again.GetTreeView()->GetNextRevisionNumber(), 3);

  // A record without its "revision_control_item" fails the load.
  std::string broken = xml;
  const size_t child = broken.find("<revision_control_item");
  ASSERT_NE(child, std::string::npos);
  // Cuts from the start of the tag to the end of its "/>"; the + 2 takes in those two characters.
  // Just the first record, Alpha, loses its child, and the rest of the file stays as written.
  broken.erase(child, broken.find("/>", child) + 2 - child);
  std::ofstream(env.Path("broken.frgx")) << broken;
  CForgeDoc bad(&questions);
  // The load reports 0 here against 1 for the complete file, so one damaged record is enough to
  // refuse the document.
  EXPECT_EQ(LoadDocumentXml(bad, env.Path("broken.frgx").string()), 0);

  QLocale::setDefault(QLocale::c());
  std::setlocale(LC_ALL, saved.c_str());
  unsetenv("LC_ALL");
}

}  // namespace
}  // namespace forge::revisions::test
