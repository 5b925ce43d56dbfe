// The RFC extract wizard driven through its pages offscreen: from the main
// window's command to the extracted files on disk, the file page with its
// folder dialog and history, the destination checks, and the overwrite
// questions when one RFC is chosen twice.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <fstream>
#include <functional>
#include <memory>

#include "atlas_shell_fixture.h"
#include "atlasrfcui/RfcWizard.h"
#include "atlasshell/MainCommands.h"
#include "atlasshell/PrefPages.h"
#include "atlasshell/SmallDialogs.h"
#include "dialog_driver.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/Profile.h"
#include "kxqt/MessageBox.h"
#include "kxui/StaticInfo.h"

namespace {

using atlastest::AtlasShellTest;
using namespace atlas;
using kx::docview::ID_WIZBACK;
using kx::docview::ID_WIZFINISH;
using kx::docview::ID_WIZNEXT;
namespace fs = std::filesystem;

// Binary mode keeps line ends as they are on disk, which the checks for "\r\n" rely on. A file
// that cannot be opened reads as an empty string, so the comparison that follows fails instead of
// throwing.
std::string ReadFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the missing parent folders first, so a test may name a path in a tree that is not there
// yet. A file already there is replaced, and "\n" stays a single byte.
void WriteFile(const fs::path &path, const std::string &text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// An RFC with two modules, the first across a page break.
const char kRfc[] =
    "Network Working Group\n"
    "\n"
    "   ONE-MIB DEFINITIONS ::= BEGIN\n"
    "   IMPORTS enterprises FROM SNMPv2-SMI;\n"
    "\n"
    "   oneRoot OBJECT IDENTIFIER ::= { enterprises 9999 1 }\n"
    "Doe                         Standards Track                    [Page 3]\n"
    "\f\n"
    "RFC 9999                   Test Modules                   December 2002\n"
    "\n"
    "\n"
    "   oneLeaf OBJECT IDENTIFIER ::= { oneRoot 1 }\n"
    "   END\n"
    "\n"
    "TWO-MIB DEFINITIONS ::= BEGIN\n"
    "twoRoot OBJECT IDENTIFIER ::= { 1 3 6 1 4 1 9999 2 }\n"
    "END\n";

// A hidden button counts as not enabled, and so does one the sheet does not have. Where a test
// means "there but greyed" it has to pair this with Shown, as the extraction page's Finish check
// does.
bool Enabled(kx::docview::PropertySheet &sheet, int id) {
  QPushButton *button = sheet.Button(id);
  return button && button->isVisible() && button->isEnabled();
}

bool Shown(kx::docview::PropertySheet &sheet, int id) {
  QPushButton *button = sheet.Button(id);
  return button && button->isVisible();
}

// The choosers that Hook installs read chosenFiles, chosenFolder and messageAnswer when they are
// called, so a test can change the answers between two clicks. What the wizard asked gathers in
// the lists in call order; a test clears a list before it compares only the later entries.
class RfcWizardTest : public AtlasShellTest {
 protected:
  void SetUp() override {
    Start();
    rfc_ = env_.Path("rfcs/rfc9999.txt");
    WriteFile(rfc_, kRfc);
  }
  // The test's choosers and a recorded message box in the context.
  void Hook(RfcWizardContext &context) {
    // The file chooser records the bare start folder, while the folder chooser below records
    // "title|start" into the same list.
    context.chooseFiles = [this](QWidget *, const QString &start) {
      startFolders << start;
      return chosenFiles;
    };
    context.chooseFolder = [this](QWidget *, const QString &title, const QString &start) {
      startFolders << title + QLatin1Char('|') + start;
      return chosenFolder;
    };
    // The button flags are ignored: each message gets messageAnswer, whichever buttons it offers.
    context.message = [this](QWidget *, const QString &text, unsigned) {
      messages << text;
      return messageAnswer;
    };
    context.openFolder = [this](const QString &folder) { opened << folder; };
  }
  QString Q(const fs::path &path) const { return QString::fromStdString(path.string()); }
  QString Setting(const char *section, const char *value) {
    return app_->GetProfile().GetString(QString::fromLatin1(section), QString::fromLatin1(value));
  }
  // Answers the overwrite questions in turn with ANSWERS (1 Yes, 0 No, 2 Yes to All),
  // recording each question; a file a "No" leaves gets "kept" first, so that a
  // skipped file shows.
  void AnswerQuestions(std::shared_ptr<std::vector<int>> answers, QWidget *except) {
    // Handles one question per call and sets up the next call itself, so the answers are used in
    // the order the questions come. EXCEPT is the wizard sheet, which is open and modal itself
    // while the questions show over it.
    kxtest::WhenModalShown(
        [this, answers, except](QWidget *window) {
          auto *question = dynamic_cast<CYesNoYesToAllDlg *>(window);
          if (!question || answers->empty()) return;
          const QString text = question->findChild<QLabel *>(QStringLiteral("Message"))->text();
          questions << text;
          const int answer = answers->front();
          answers->erase(answers->begin());
          if (answer == 0) {
            // The question reads File "<path>" already exists, so cutting at the quotes gives the
            // path as field 1. This holds as long as the path has no quote of its own.
            const QString path = text.section(QLatin1Char('"'), 1, 1);
            // Written while the question is still open, before the wizard learns the answer. If
            // the file still reads "kept" after the run, the No really left it alone.
            WriteFile(path.toStdString(), "kept");
          }
          // The wait for the next question is set up before this click, because the click lets the
          // run go on to that question.
          if (!answers->empty()) AnswerQuestions(answers, except);
          question->Button(answer)->click();
        },
        10000, except);
  }

  fs::path rfc_;
  QStringList chosenFiles, startFolders, messages, opened, questions;
  QString chosenFolder;
  // Yes unless a test says otherwise, so the offer to create a folder is accepted.
  int messageAnswer = kx::qt::IDYES;
};

TEST_F(RfcWizardTest, MenuCommandRunsTheFivePagesToFilesOnDisk) {
  // Not created here: the destination page has to find it missing and offer to make it.
  const fs::path destination = env_.Path("out/mibs");
  chosenFiles = {Q(rfc_)};
  app_->Frame()->rfcWizardChoosers = [this](RfcWizardContext &context) { Hook(context); };
  // Stored as 3 so that the 1 read back after the wizard can only come from the radio button
  // clicked on the naming page.
  ASSERT_TRUE(app_->WriteProfileInt("Settings", "RFCExtractFileNames", 3));
  QStringList pages;
  // An ASSERT inside the lambda returns only from the lambda, not from the test. The flag is set
  // on its last line, so the check after the command also catches a driver that never ran or
  // stopped half way.
  bool driven = false;
  // Set up before the command, since ExecuteCommand does not return until the wizard is closed.
  // The whole walk through the pages runs inside that call.
  kxtest::WhenModalShown([&](QWidget *window) {
    auto *sheet = dynamic_cast<CRfcWizardSheet *>(window);
    ASSERT_TRUE(sheet);
    for (int i = 0; i < sheet->GetPageCount(); ++i) pages << sheet->GetPage(i)->objectName();
    // Welcome: the bold title at 120 %, only Next.
    EXPECT_EQ(sheet->windowTitle(), "RFC Extract Wizard - Welcome");
    kx::ui::CStaticInfo *title = sheet->Welcome()->Title();
    EXPECT_EQ(title->text(), "Welcome to the RFC Extract Wizard!");
    EXPECT_TRUE(title->IsBold());
    EXPECT_EQ(title->FontSize(), 120);
    ASSERT_TRUE(title->OwnFont());
    EXPECT_TRUE(title->OwnFont()->bold());
    // With a page font of 10 points the title has to be above 11.9, so 12 passes even if the size
    // is rounded slightly.
    EXPECT_GT(title->OwnFont()->pointSizeF(), sheet->Welcome()->font().pointSizeF() * 1.19);
    EXPECT_FALSE(Enabled(*sheet, ID_WIZBACK));
    EXPECT_TRUE(Enabled(*sheet, ID_WIZNEXT));
    EXPECT_FALSE(Shown(*sheet, ID_WIZFINISH));
    sheet->Button(ID_WIZNEXT)->click();

    // The files: Next with none says so and stays.
    CRFCWizStep0Dlg &files = *sheet->FilesPage();
    EXPECT_EQ(sheet->GetActivePage(), &files);
    EXPECT_TRUE(Enabled(*sheet, ID_WIZBACK));
    sheet->Button(ID_WIZNEXT)->click();
    EXPECT_EQ(messages, QStringList{"Please select files you wish to extract."});
    EXPECT_EQ(sheet->GetActivePage(), &files);
    QTest::mouseClick(files.AddFilesButton(), Qt::LeftButton);
    // value(0) gives an empty string when the chooser was never called, so that case fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(startFolders.value(0), Q(env_.Path("documents"))) << "nothing chosen before";
    EXPECT_EQ(files.Files(), chosenFiles);
    // Choosing files stores their folder with a trailing slash; adding a folder by pattern stores
    // it without one, as the file page test shows.
    EXPECT_EQ(Setting("Settings", "RFC Path"), Q(rfc_.parent_path()) + "/");
    sheet->Button(ID_WIZNEXT)->click();

    // The naming page: "<module>_<RFC>.my".
    auto *naming = dynamic_cast<CPrefTab6Dlg *>(sheet->GetActivePage());
    ASSERT_TRUE(naming);
    EXPECT_EQ(sheet->windowTitle(), "RFC Extract Wizard - MIB File Naming");
    // Radio 1 is stored as the number 1 and turns module ONE-MIB of rfc9999.txt into
    // ONE-MIB_RFC9999.my.
    QTest::mouseClick(naming->Radio(1), Qt::LeftButton);
    sheet->Button(ID_WIZNEXT)->click();

    // The destination, typed with a trailing separator and not there yet.
    CRFCWizStep1Dlg &where = *sheet->DestinationPage();
    EXPECT_EQ(sheet->GetActivePage(), &where);
    // Nothing chosen before: the user's documents folder, not the program's.
    EXPECT_EQ(where.Destination()->text(), Q(env_.Path("documents")));
    where.Destination()->setText(Q(destination) + "/");
    // Drops the "Please select files" message from the file page, so the next comparison sees only
    // what the destination page says.
    messages.clear();
    sheet->Button(ID_WIZNEXT)->click();
    EXPECT_EQ(messages, QStringList{"Specified folder does not exist. Do you want the wizard to create it?"});
    EXPECT_TRUE(fs::is_directory(destination));

    // The run: Back, Cancel and Open Folder off until it ends with only Finish.
    CRFCWizStep2Dlg &run = *sheet->ExtractionPage();
    ASSERT_EQ(sheet->GetActivePage(), &run);
    EXPECT_EQ(sheet->windowTitle(), "RFC Extract Wizard - Extracting MIB Definitions");
    // These checks have to come before qWaitFor runs the event loop. Once the run ends, Finish and
    // Open Folder are on, and the same checks would fail.
    EXPECT_FALSE(Enabled(*sheet, ID_WIZBACK));
    EXPECT_FALSE(sheet->Button(kx::qt::IDCANCEL)->isEnabled());
    EXPECT_FALSE(run.OpenFolderButton()->isEnabled());
    EXPECT_TRUE(Shown(*sheet, ID_WIZFINISH));
    EXPECT_FALSE(Enabled(*sheet, ID_WIZFINISH));
    EXPECT_FALSE(Shown(*sheet, ID_WIZNEXT));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.Finished(); }, 20000));
    const QString one = Q(destination) + "/ONE-MIB_RFC9999.my", two = Q(destination) + "/TWO-MIB_RFC9999.my";
    EXPECT_EQ(run.Log()->toPlainText().toStdString(),
              ("Saving " + one + ".\nSaving " + two + ".\n\nCompleted.\n2 file(s) extracted.\n").toStdString());
    EXPECT_EQ(run.Status()->text(), "MIB extraction complete.");
    // The bar counts the RFC files chosen, not the modules found: one file with two modules gives
    // a maximum of 1.
    EXPECT_EQ(run.Progress()->maximum(), 1);
    EXPECT_EQ(run.Progress()->value(), 1);
    EXPECT_TRUE(run.OpenFolderButton()->isEnabled());
    EXPECT_TRUE(Enabled(*sheet, ID_WIZFINISH));
    EXPECT_FALSE(Enabled(*sheet, ID_WIZBACK));
    EXPECT_FALSE(sheet->Button(kx::qt::IDCANCEL)->isEnabled());
    // Escape does not end the wizard once it has run; Finish does.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible());
    QTest::mouseClick(run.OpenFolderButton(), Qt::LeftButton);
    // The folder is passed on as it was typed, trailing separator included.
    EXPECT_EQ(opened, QStringList{Q(destination) + "/"});
    sheet->Button(ID_WIZFINISH)->click();
    driven = true;
  });
  ASSERT_TRUE(app_->Frame()->ExecuteCommand(ID_RFC_EXTRACT_WIZARD));
  ASSERT_TRUE(driven);
  // This order gives the page numbers that the tests below pass to SetActivePage: 1 the files, 2
  // the naming, 3 the destination, 4 the run.
  EXPECT_EQ(pages, (QStringList{"CRFCWizWelcomeDlg", "CRFCWizStep0Dlg", "CPrefTab6Dlg", "CRFCWizStep1Dlg",
                                "CRFCWizStep2Dlg"}));
  EXPECT_EQ(app_->GetProfileInt("Settings", "RFCExtractFileNames", 0), 1);
  EXPECT_EQ(Setting("Settings", "RFC Extract Path"), Q(destination) + "/");
  const std::string one = ReadFile(destination / "ONE-MIB_RFC9999.my");
  // rfind with position 0 can match only at the very start, so this tests a prefix. The text after
  // "by " is left open.
  EXPECT_EQ(one.rfind("--\r\n-- ONE-MIB_RFC9999.my\r\n-- Extracted from RFC9999 by ", 0), 0u) << one;
  // The "\n" of the RFC has become "\r\n", a blank line parts the header from the module, and the
  // module keeps its three-space indent.
  EXPECT_NE(one.find("\r\n\r\n   ONE-MIB DEFINITIONS ::= BEGIN\r\n"), std::string::npos) << one;
  EXPECT_EQ(one.find("Standards Track"), std::string::npos) << one;
  // The page footer, the form feed, the page header and the blank lines around them are all gone,
  // so the definitions on either side of the break stand on adjacent lines.
  EXPECT_NE(one.find("   oneRoot OBJECT IDENTIFIER ::= { enterprises 9999 1 }\r\n   oneLeaf"), std::string::npos) << one;
  // The module ends at its own END; nothing of TWO-MIB, which follows in the same RFC, runs into
  // this file.
  EXPECT_TRUE(one.ends_with("   END\r\n")) << one;
  EXPECT_TRUE(ReadFile(destination / "TWO-MIB_RFC9999.my").ends_with("twoRoot OBJECT IDENTIFIER ::= { 1 3 6 1 4 1 9999 2 }\r\nEND\r\n"));
}

TEST_F(RfcWizardTest, SameRfcTwiceAsksAboutEveryFileTheSecondTime) {
  // The first pass saves both modules without asking, so saved is 2 plus the second pass's
  // overwrites. Answers {1, 0} give 2 + 1 = 3. A single 2, Yes to All, covers both files with one
  // question and gives 2 + 2 = 4.
  struct Case {
    std::vector<int> answers;
    int questions;
    int saved;
    const char *oneText;  // "kept" when its last question was answered No
    // "--" is how the header of an extracted file begins, so it stands for a file written by the
    // wizard.
    const char *twoText;
  } cases[] = {
      {{0, 0}, 2, 2, "kept", "kept"},
      {{1, 0}, 2, 3, "--", "kept"},
      {{2}, 1, 4, "--", "--"},
  };
  // Nothing stored: the naming page's default, "<module>.my".
  int round = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(round);
    // Each round gets its own empty folder. Files left from an earlier round would bring up
    // questions in the first pass already and upset the counts.
    const fs::path destination = env_.Path("twice/" + std::to_string(round++));
    fs::create_directories(destination);
    // The folder exists and is stored, so the destination page comes up filled with it and Next
    // goes on without a message.
    ASSERT_TRUE(app_->WriteProfileString("Settings", "RFC Extract Path", Q(destination)));
    chosenFiles = {Q(rfc_), Q(rfc_)};
    questions.clear();
    // The shell's own question dialog answers.
    app_->Frame()->rfcWizardChoosers = [this](RfcWizardContext &context) {
      const auto ask = context.askOverwrite;
      Hook(context);
      context.askOverwrite = ask;
    };
    QString log;
    kxtest::WhenModalShown([&](QWidget *window) {
      auto *sheet = dynamic_cast<CRfcWizardSheet *>(window);
      ASSERT_TRUE(sheet);
      sheet->Button(ID_WIZNEXT)->click();
      QTest::mouseClick(sheet->FilesPage()->AddFilesButton(), Qt::LeftButton);
      // The list keeps the same path twice; without that, the second pass and its questions would
      // not come about.
      EXPECT_EQ(sheet->FilesPage()->Files().size(), 2);
      sheet->Button(ID_WIZNEXT)->click();
      // Leaves the naming page with its choice untouched, which is why the files below are plain
      // ONE-MIB.my and TWO-MIB.my.
      sheet->Button(ID_WIZNEXT)->click();
      EXPECT_EQ(sheet->DestinationPage()->Destination()->text(), Q(destination));
      // Set up before Next, because the run begins on the next page and stops at its first
      // question until that is answered.
      AnswerQuestions(std::make_shared<std::vector<int>>(c.answers), sheet);
      sheet->Button(ID_WIZNEXT)->click();
      ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->ExtractionPage()->Finished(); }, 20000));
      log = sheet->ExtractionPage()->Log()->toPlainText();
      sheet->Button(ID_WIZFINISH)->click();
    });
    ASSERT_TRUE(app_->Frame()->ExecuteCommand(ID_RFC_EXTRACT_WIZARD));
    // Stops the test here on a wrong count, since questions[0] is read next and an empty list has
    // no such entry.
    ASSERT_EQ(questions.size(), c.questions);
    const QString one = Q(destination / "ONE-MIB.my");
    EXPECT_EQ(questions[0].toStdString(),
              ("File \"" + one + "\" already exists. Do you want to overwrite it? ").toStdString());
    EXPECT_TRUE(log.endsWith(QStringLiteral("\nCompleted.\n%1 file(s) extracted.\n").arg(c.saved))) << log.toStdString();
    // A file skipped by No gets no "Saving" line, so the lines in the log and the total at its end
    // have to agree.
    EXPECT_EQ(log.count(QStringLiteral("Saving ")), c.saved);
    EXPECT_TRUE(ReadFile(destination / "ONE-MIB.my").starts_with(c.oneText));
    EXPECT_TRUE(ReadFile(destination / "TWO-MIB.my").starts_with(c.twoText));
  }
}

// The wizard opened as the gallery and the tests open it without the menu.
class RfcWizardPagesTest : public RfcWizardTest {
 protected:
  void SetUp() override {
    RfcWizardTest::SetUp();
    context_.profile = &app_->GetProfile();
    // Where no usable folder is stored, this one is the destination page's text and the place
    // where Browse starts. It differs from the documents folder that the menu command supplies.
    context_.defaultFolder = Q(env_.Path("install/bin"));
    Hook(context_);
    naming_ = std::make_unique<CPrefTab6Dlg>(prefs_);
    // The sheet gets bare pointers to the template and the naming page; both stay owned by the
    // fixture and have to outlive it.
    sheet_ = std::make_unique<CRfcWizardSheet>(context_, &template_, naming_.get());
    sheet_->show();
    QApplication::processEvents();
  }
  // The sheet goes first because it points to the naming page. The base fixture is torn down last,
  // as context_ still points to the profile of its app_.
  void TearDown() override {
    sheet_.reset();
    naming_.reset();
    RfcWizardTest::TearDown();
  }
  RfcWizardContext context_;
  PreferencesContext prefs_;
  // The hand-over between the pages: the file page fills m_files on Next, the destination page
  // fills m_strDestination, and the run reads both. A test can therefore fill it directly and go
  // straight to the run.
  CRFCWizardTemplate template_;
  std::unique_ptr<CPrefTab6Dlg> naming_;
  std::unique_ptr<CRfcWizardSheet> sheet_;
};

TEST_F(RfcWizardPagesTest, FilePageRemovesSelectedRowsAndAddsFolderPatterns) {
  ASSERT_TRUE(sheet_->SetActivePage(1));
  CRFCWizStep0Dlg &files = *sheet_->FilesPage();
  // The page lists what the chooser returns; these paths need not exist.
  chosenFiles = {"/r/a.txt", "/r/b.txt", "/r/c.txt", "/r/d.txt"};
  QTest::mouseClick(files.AddFilesButton(), Qt::LeftButton);
  ASSERT_EQ(files.List()->topLevelItemCount(), 4);
  EXPECT_EQ(files.List()->headerItem()->text(0), "Filename");
  // Rows 0, 2 and 3 are selected, one alone and two side by side. Removing a row moves up those
  // below it, so a removal that lost track of the shift would leave d.txt or take b.txt.
  files.List()->topLevelItem(0)->setSelected(true);
  files.List()->topLevelItem(2)->setSelected(true);
  files.List()->topLevelItem(3)->setSelected(true);
  QTest::mouseClick(files.RemoveButton(), Qt::LeftButton);
  EXPECT_EQ(files.Files(), QStringList{"/r/b.txt"});

  // A tree: each folder's matching files before its subfolders'.
  const fs::path root = env_.Path("tree");
  // rfc1.TXT is written after rfc2.txt but expected before it, and its upper-case ending still has
  // to match *.txt. notes.doc is there to be left out.
  for (const char *name : {"rfc2.txt", "rfc1.TXT", "notes.doc", "a/rfc3.txt", "a/deep/rfc4.txt", "b/rfc5.txt"})
    WriteFile(root / name, "x");
  chosenFolder = Q(root);
  // Set up before the Add Folder button is clicked, since the dialog has to be answered while that
  // click is still being handled.
  kxtest::WhenModalShown(
      [&](QWidget *window) {
        auto *dialog = dynamic_cast<CRfcWizardAddFolderDlg *>(window);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), "Select folder");
        EXPECT_FALSE(dialog->SubfoldersCheck()->isChecked());
        QTest::mouseClick(dialog->BrowseButton(), Qt::LeftButton);
        EXPECT_EQ(dialog->Pattern(), Q(root) + "/*.*");
        dialog->PatternBox()->setEditText(Q(root) + "/*.txt");
        dialog->SubfoldersCheck()->click();
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
      },
      10000, sheet_.get());
  QTest::mouseClick(files.AddFolderButton(), Qt::LeftButton);
  const QString r = Q(root);
  // Found files go after the entry already in the list. The folder a is finished, down to a/deep,
  // before b begins.
  EXPECT_EQ(files.Files(), (QStringList{"/r/b.txt", r + "/rfc1.TXT", r + "/rfc2.txt", r + "/a/rfc3.txt",
                                        r + "/a/deep/rfc4.txt", r + "/b/rfc5.txt"}));
  EXPECT_EQ(startFolders.last(), "Select Location|" + Q(env_.Path("install/bin")));
  EXPECT_EQ(Setting("Settings", "RFC Path"), r);
  EXPECT_EQ(Setting("RFC Wizard Folder Scan", "0"), r + "/*.txt");
  EXPECT_EQ(app_->GetProfileInt("Settings", "RFC Extract Subfolders", 0), 1);

  // Next hands the list, in order, to the run.
  sheet_->Button(ID_WIZNEXT)->click();
  EXPECT_EQ(sheet_->GetActiveIndex(), 2);
  // Has to hold before m_files[3] is read. Index 3 is a/rfc3.txt, after b.txt, rfc1.TXT and
  // rfc2.txt.
  ASSERT_EQ(template_.m_files.size(), 6u);
  EXPECT_EQ(template_.m_files[3], (r + "/a/rfc3.txt").toStdString());
}

TEST_F(RfcWizardPagesTest, FolderDialogKeepsTenPatternsNewestFirst) {
  for (int i = 0; i < 10; ++i)
    ASSERT_TRUE(app_->GetProfile().WriteString("RFC Wizard Folder Scan", QString::number(i),
                                               QStringLiteral("/p%1/*.*").arg(i)));
  // Each dialog below reads the box as checked and stores it again on accept, so it stays checked
  // through all the rounds.
  ASSERT_TRUE(app_->WriteProfileInt("Settings", "RFC Extract Subfolders", 1));
  struct Case {
    const char *pattern;
    const char *first, *second, *last;
  } cases[] = {
      {"/new/*.*", "/new/*.*", "/p0/*.*", "/p8/*.*"},
      {"/NEW", "/new/*.*", "/p0/*.*", "/p8/*.*"},  // begins an entry: not added
      {"/p3/*.txt", "/p3/*.txt", "/new/*.*", "/p7/*.*"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pattern);
    CRfcWizardAddFolderDlg dialog(context_);
    EXPECT_EQ(dialog.PatternBox()->count(), 10);
    EXPECT_TRUE(dialog.SubfoldersCheck()->isChecked());
    dialog.PatternBox()->setEditText(QString::fromLatin1(c.pattern));
    dialog.accept();
    EXPECT_EQ(Setting("RFC Wizard Folder Scan", "0"), c.first);
    EXPECT_EQ(Setting("RFC Wizard Folder Scan", "1"), c.second);
    EXPECT_EQ(Setting("RFC Wizard Folder Scan", "9"), c.last);
    // No eleventh entry is written; the one pushed out is gone from the profile.
    EXPECT_EQ(Setting("RFC Wizard Folder Scan", "10"), "");
  }
  // The list stops at the first empty entry.
  ASSERT_TRUE(app_->GetProfile().WriteString("RFC Wizard Folder Scan", "3", ""));
  CRfcWizardAddFolderDlg dialog(context_);
  // Entries 4 to 9 are still in the profile but lie behind the gap, so only 0, 1 and 2 are read.
  EXPECT_EQ(dialog.PatternBox()->count(), 3);
  EXPECT_EQ(dialog.Pattern(), "/p3/*.txt");
}

TEST_F(RfcWizardPagesTest, DestinationPageCreatesRefusesAndStores) {
  // Writing this file also makes the folder "dest", which the cases below use as an existing
  // destination and as a parent.
  const fs::path file = env_.Path("dest/file.my");
  WriteFile(file, "x");
  const QString badName = "The directory name syntax is incorrect. Please specify a valid location.";
  const QString create = "Specified folder does not exist. Do you want the wizard to create it?";
  // The fields: what is typed, the answer to each message, the messages in order, whether Next
  // goes on, and whether the path is a folder afterwards. In the last case the folder was there
  // before, so created is true although nothing is asked.
  struct Case {
    QString typed;
    int answer;
    QStringList said;
    bool goesOn;
    bool created;
  } cases[] = {
      {Q(env_.Path("dest/no")), kx::qt::IDNO, {create}, false, false},
      {Q(env_.Path("dest/a<b")), kx::qt::IDYES, {create, badName}, false, false},
      {"relative/dir", kx::qt::IDYES, {create, badName}, false, false},
      {"", kx::qt::IDYES, {create, badName}, false, false},
      {Q(file), kx::qt::IDYES, {"Selected location is a file.\nPlease specify a valid location."}, false, false},
      {Q(env_.Path("dest/new/deeper")), kx::qt::IDYES, {create}, true, true},
      {Q(env_.Path("dest")), kx::qt::IDYES, {}, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    ASSERT_TRUE(sheet_->SetActivePage(3));
    CRFCWizStep1Dlg &where = *sheet_->DestinationPage();
    where.Destination()->setText(c.typed);
    messages.clear();
    messageAnswer = c.answer;
    // Emptied each round, so a refused destination shows as a string that is still empty and not
    // as the one from the round before.
    template_.m_strDestination.clear();
    // Leaving by Next would start the run; the page's own check is asked instead.
    const int next = where.OnWizardNext();
    EXPECT_EQ(messages, c.said);
    EXPECT_EQ(next, c.goesOn ? kx::docview::PropertyPage::kNextPage : kx::docview::PropertyPage::kStay);
    // QFileInfo would look up an empty or relative path from the current directory, so only
    // absolute ones are checked here; the relative case is checked after the loop.
    if (!c.typed.isEmpty() && QDir::isAbsolutePath(c.typed)) {
      EXPECT_EQ(QFileInfo(c.typed).isDir(), c.created);
    }
    EXPECT_EQ(QString::fromStdString(template_.m_strDestination), c.goesOn ? c.typed : QString());
    if (c.goesOn) {
      EXPECT_EQ(Setting("Settings", "RFC Extract Path"), c.typed);
    }
    // Leaves the page so that the next SetActivePage(3) enters it anew and it loads its folder
    // from the settings again.
    ASSERT_TRUE(sheet_->SetActivePage(2));
  }
  EXPECT_FALSE(fs::exists(fs::current_path() / "relative"));
  // The page shows the stored folder when it exists, else the program's folder; Browse stores at once.
  ASSERT_TRUE(sheet_->SetActivePage(3));
  EXPECT_EQ(sheet_->DestinationPage()->Destination()->text(), Q(env_.Path("dest")));
  // A stored folder that does not exist is passed over. Going to page 2 and back makes the page
  // read the setting again.
  ASSERT_TRUE(app_->WriteProfileString("Settings", "RFC Extract Path", Q(env_.Path("gone"))));
  ASSERT_TRUE(sheet_->SetActivePage(2));
  ASSERT_TRUE(sheet_->SetActivePage(3));
  EXPECT_EQ(sheet_->DestinationPage()->Destination()->text(), Q(env_.Path("install/bin")));
  // This folder exists by now: the case "dest/new/deeper" created it on the way.
  chosenFolder = Q(env_.Path("dest/new"));
  QTest::mouseClick(sheet_->DestinationPage()->BrowseButton(), Qt::LeftButton);
  EXPECT_EQ(startFolders.last(), "Select Location|" + Q(env_.Path("install/bin")));
  EXPECT_EQ(sheet_->DestinationPage()->Destination()->text(), chosenFolder);
  EXPECT_EQ(Setting("Settings", "RFC Extract Path"), chosenFolder);
}

TEST_F(RfcWizardPagesTest, RunWithNothingSavedSaysSo) {
  const fs::path destination = env_.Path("none");
  fs::create_directories(destination);
  WriteFile(env_.Path("rfcs/rfc1.txt"), "Network Working Group\n\nNo modules here.\n");
  // One file without a module and one that does not exist. Neither stops the run, and neither gets
  // a line of its own in the log.
  template_.m_files = {env_.Path("rfcs/rfc1.txt").string(), env_.Path("rfcs/missing.txt").string()};
  template_.m_strDestination = destination.string();
  ASSERT_TRUE(sheet_->SetActivePage(4));
  CRFCWizStep2Dlg &run = *sheet_->ExtractionPage();
  ASSERT_TRUE(QTest::qWaitFor([&] { return run.Finished(); }, 20000));
  EXPECT_EQ(run.Log()->toPlainText(), "No MIB definitions found.\n");
  // The missing file counts towards the progress too, so the bar still reaches its end.
  EXPECT_EQ(run.Progress()->value(), 2);
  EXPECT_TRUE(fs::is_empty(destination));
  // The run happens once, however often the page shows.
  sheet_->hide();
  sheet_->show();
  QApplication::processEvents();
  EXPECT_EQ(run.Log()->toPlainText(), "No MIB definitions found.\n");
}

}  // namespace
