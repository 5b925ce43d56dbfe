// The report wizards driven offscreen through their sheets: the page flow
// of both wizards, the module page with its preselection and added files,
// the stored contents and preview choices, the summary byte for byte, and
// the folder check with CreateFolderTree in temporary folders.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "atlasreportwizard/NodePropertyTree.h"
#include "atlasreportwizard/ReportWizardPages.h"
#include "atlasreportwizard/ReportWizardSheet.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/Profile.h"
#include "kxqt/MessageBox.h"
#include "kxui/StaticInfo.h"
#include "platform/lasterror.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;
using namespace atlas;
using kx::docview::ID_WIZBACK;
using kx::docview::ID_WIZFINISH;
using kx::docview::ID_WIZNEXT;

// Holds what a wizard run reads and writes. The pages work on context_, template_ and
// preselection_ by reference or pointer, so a test may change these after the pages are built and
// the pages see the change.
class ReportWizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_.profile = &profile_;
    context_.defaultFolder = QString::fromStdString(temp_.Path("bin").string());
    fs::create_directories(temp_.Path("bin"));
    // The middle row has an empty database path, so three rows here become two on the module page.
    context_.moduleList = std::vector<ReportWizardModuleRow>{
        {"SNMPv2-MIB", "/db/SNMPv2-MIB.smidb"}, {"NO-DATABASE-MIB", ""}, {"IF-MIB", "/db/IF-MIB.smidb"}};
    // Reads answer_ at the moment of the call, so a test picks the reply to the next question by
    // assigning answer_ just before the step that asks it.
    context_.message = [this](QWidget *, const QString &text, unsigned) {
      messages_.push_back(text.toStdString());
      return answer_;
    };
  }
  // messages_ and answer_ are declared after sheet_ and would be destroyed before it. Resetting
  // the sheet here lets it go while all that its callbacks use still exists.
  void TearDown() override { sheet_.reset(); }

  // The report wizard's seven pages, or the HTML-report-only wizard's three.
  void MakeWizard(bool htmlOnly = false) {
    // A plain PropertySheet, not CReportWizardSheet, so the page order below has to match that
    // class's constructor by hand; ClosedSheetLeavesNoPagesBehind covers the real sheet.
    sheet_ = std::make_unique<kx::docview::PropertySheet>(QStringLiteral("Report Wizard"));
    auto add = [this](CDocWizardPage *page) {
      page->m_pTemplate = &template_;
      sheet_->AddPage(page);
      return page;
    };
    if (htmlOnly) {
      template_.m_bHtmlReportOnly = 1;
      template_.m_bHtmlReport = 1;
      // This flow has no module page to fill the template, so the module is put in beforehand.
      template_.m_arrModules.push_back({"SNMPv2-MIB", 0});
      add(new CDocWStep1Dlg(context_));
      add(new CDocWStep2Dlg(context_));
      add(new CDocWHTMLRepFilesLocationDlg(context_));
    } else {
      add(new CDocWWelcomeDlg(context_));
      modules_ = static_cast<CDocWStep0Dlg *>(add(new CDocWStep0Dlg(context_)));
      modules_->m_pPreselection = &preselection_;
      add(new CDocWizardModeDlg(context_));
      add(new CDocWStep1Dlg(context_));
      add(new CDocWStep2Dlg(context_));
      add(new CDocWStep3Dlg(context_));
      add(new CDocWFinish(context_));
    }
    sheet_->SetWizardMode();
    sheet_->show();
  }
  // The ids the tests compare with are 177 welcome, 169 modules, 188 formats, 170 contents, 171
  // node properties, 172 location, and 191 location in the HTML-only flow. The cast holds because
  // MakeWizard adds nothing but CDocWizardPage objects.
  int Current() const { return static_cast<CDocWizardPage *>(sheet_->GetActivePage())->DialogId(); }
  template <typename Page>
  Page *Active() const {
    // Null when the active page is of another class, so call it once the flow has reached the page
    // wanted.
    return dynamic_cast<Page *>(sheet_->GetActivePage());
  }
  void Next() { sheet_->Button(ID_WIZNEXT)->click(); }
  void Back() { sheet_->Button(ID_WIZBACK)->click(); }
  // In Qt a widget counts as visible only when its window is shown too, so this needs the show()
  // at the end of MakeWizard. A hidden button and a disabled one both give false.
  bool Shown(int id) const { return sheet_->Button(id)->isVisible() && sheet_->Button(id)->isEnabled(); }
  QString Temp(const char *name) const { return QString::fromStdString(temp_.Path(name).string()); }

  kxtest::TempEnvironment temp_;
  kx::docview::Profile profile_{HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Atlas")};
  ReportWizardContext context_;
  CDocWizardTemplate template_;
  std::vector<std::string> preselection_;
  std::unique_ptr<kx::docview::PropertySheet> sheet_;
  CDocWStep0Dlg *modules_ = nullptr;
  std::vector<std::string> messages_;
  int answer_ = kx::qt::IDOK;
};

// With all formats chosen, 188 leads straight to 172 and Back returns from 172 to 188, so 170 and
// 171 are passed over in both directions.
TEST_F(ReportWizardTest, AllFormatsGoStraightToTheLocation) {
  MakeWizard();
  EXPECT_EQ(Current(), 177);
  EXPECT_EQ(sheet_->windowTitle(), "Report Wizard - Welcome");
  kx::ui::CStaticInfo *heading = Active<CDocWWelcomeDlg>()->Heading();
  EXPECT_EQ(heading->text(), "Welcome to the Atlas Report Wizard!");
  EXPECT_TRUE(heading->IsBold());
  EXPECT_EQ(heading->FontSize(), 120);
  EXPECT_FALSE(Shown(ID_WIZBACK));
  Next();
  ASSERT_EQ(Current(), 169);
  // Only modules with a database are offered.
  ASSERT_EQ(modules_->Registered()->count(), 2);
  // Nothing is in the selected list yet, so the page reports it and stays.
  Next();
  EXPECT_EQ(Current(), 169);
  EXPECT_EQ(messages_, std::vector<std::string>{"Please specify MIB module(s)."});
  modules_->Registered()->item(0)->setSelected(true);
  // 1084 moves the rows marked in the registered list to the selected list; 1085 is its
  // counterpart.
  modules_->Button(1084)->click();
  EXPECT_EQ(modules_->Selected()->item(0)->text(), "SNMPv2-MIB");
  Next();
  ASSERT_EQ(Current(), 188);
  EXPECT_TRUE(Active<CDocWizardModeDlg>()->AllFormats()->isChecked());
  EXPECT_FALSE(Active<CDocWizardModeDlg>()->Formats()->isEnabled());
  Next();
  ASSERT_EQ(Current(), 172);
  EXPECT_EQ(template_.m_nFormatMode, 0);
  // Page 171 was never active, yet the template holds entries for all 11 kinds: the short route
  // has to fill in the full selection itself.
  EXPECT_EQ(template_.m_arrNodeProperties.size(), 11u);
  Back();
  EXPECT_EQ(Current(), 188);
}

TEST_F(ReportWizardTest, ChosenFormatsWithHtmlReportAndNodeProperties) {
  MakeWizard();
  Next();
  // Row 1 is IF-MIB, because the module without a database takes up no row.
  modules_->Registered()->item(1)->setSelected(true);
  modules_->Button(1084)->click();
  Next();
  auto *mode = Active<CDocWizardModeDlg>();
  mode->ChosenFormats()->click();
  EXPECT_TRUE(mode->Formats()->isEnabled());
  // The mode is switched but no format is ticked, so this Next must be refused.
  Next();
  EXPECT_EQ(Current(), 188);
  EXPECT_EQ(messages_.back(), "Please select report(s).");
  // Making a row current only changes the description. The tick set below is what chooses the
  // format, and row 2 is the third format, as in the numbered list of the summary.
  mode->Formats()->setCurrentRow(2);
  EXPECT_EQ(mode->Description()->text(),
            "Produces an HTML report file, containing user-selected information about the MIB module.");
  mode->Formats()->item(2)->setCheckState(Qt::Checked);  // HTML Report
  Next();
  ASSERT_EQ(Current(), 170);
  EXPECT_TRUE(Shown(ID_WIZBACK));
  Next();  // every content checked without a stored choice
  ASSERT_EQ(Current(), 171);
  // One bit for each of the five content rows: 1 + 2 + 4 + 8 + 16 = 31 = 0x1F. The default of -1
  // would show that Next had stored nothing.
  EXPECT_EQ(profile_.GetInt("Settings", "Report Content", -1), 0x1F);
  Next();
  ASSERT_EQ(Current(), 172);
  Back();
  EXPECT_EQ(Current(), 171);
  Back();
  EXPECT_EQ(Current(), 170);
  // Without node properties 170 goes to 172, and 172 back to 170.
  Active<CDocWStep1Dlg>()->Contents()->item(3)->setCheckState(Qt::Unchecked);
  Next();
  // Row 3 is the custom info, the content that needs page 171. With it unticked, 171 drops out of
  // the way forward and of the way back.
  ASSERT_EQ(Current(), 172);
  Back();
  EXPECT_EQ(Current(), 170);
}

TEST_F(ReportWizardTest, HtmlReportOnlyWizard) {
  MakeWizard(true);
  ASSERT_EQ(Current(), 170);
  EXPECT_FALSE(Shown(ID_WIZBACK));
  Next();
  ASSERT_EQ(Current(), 171);
  Next();
  ASSERT_EQ(Current(), 191);
  // The location page is the last one here, so it carries Finish itself and no summary page
  // follows.
  EXPECT_TRUE(Shown(ID_WIZFINISH));
  auto *location = Active<CDocWHTMLRepFilesLocationDlg>();
  EXPECT_EQ(location->Folder()->text(), context_.defaultFolder);  // nothing stored yet
  const QString folder = Temp("html");
  location->Folder()->setText(folder);
  // Has to be set before the click, since the question about the missing folder is asked while
  // Finish runs.
  answer_ = kx::qt::IDYES;
  sheet_->Button(ID_WIZFINISH)->click();
  EXPECT_EQ(messages_.back(), "Specified folder does not exist. Do you want Report Wizard to create it?");
  EXPECT_TRUE(fs::is_directory(folder.toStdString()));
  // One Finish creates the folder, hands it to the template, stores it in the profile and closes
  // the sheet.
  EXPECT_EQ(template_.m_strFolder, folder.toStdString());
  EXPECT_EQ(profile_.GetString("Settings", "HTML Report Export Path"), folder);
  EXPECT_FALSE(sheet_->isVisible());
}

// The two wizards' sheets make their pages; closing a sheet destroys every
// page with its controls (the node-property tree with its pictures too), so
// running a wizard again and again leaves nothing behind.
TEST_F(ReportWizardTest, ClosedSheetLeavesNoPagesBehind) {
  template_.m_arrModules.push_back({"SNMPv2-MIB", 0});
  for (const auto kind : {CReportWizardSheet::Kind::kReportWizard, CReportWizardSheet::Kind::kHtmlReport}) {
    SCOPED_TRACE(kind == CReportWizardSheet::Kind::kHtmlReport ? "HTML report" : "report wizard");
    template_.m_bHtmlReportOnly = kind == CReportWizardSheet::Kind::kHtmlReport;
    // A QPointer becomes null when its widget is destroyed, so the entries can still be examined
    // after the sheet is gone.
    std::vector<QPointer<QWidget>> made;
    int trees = 0;
    {
      // Lives in its own block so that the destructor, which deletes the pages, has run before the
      // widgets are counted; reject() alone only ends the dialog.
      CReportWizardSheet sheet(kind, context_, template_);
      sheet.show();
      for (int index = 0; index < sheet.GetPageCount(); ++index) {
        made.emplace_back(sheet.GetPage(index));
        // findChildren searches recursively, so controls nested inside other controls are tracked
        // as well.
        for (QWidget *child : sheet.GetPage(index)->findChildren<QWidget *>()) made.emplace_back(child);
        if (auto *tree = dynamic_cast<CDocWStep2Dlg *>(sheet.GetPage(index))) {
          ++trees;
          ASSERT_TRUE(sheet.SetActivePage(index));  // builds the tree's items
          EXPECT_NE(tree->Tree()->Root(), kx::qt::kTreeNone);
        }
      }
      sheet.reject();
    }
    EXPECT_EQ(trees, 1);
    // With an empty list the count below would be 0 and the test would pass without having checked
    // a page.
    ASSERT_FALSE(made.empty());
    const auto live =
        std::count_if(made.begin(), made.end(), [](const QPointer<QWidget> &w) { return !w.isNull(); });
    EXPECT_EQ(live, 0) << "of " << made.size() << " page widgets";
  }
}

TEST_F(ReportWizardTest, ModulePageSelections) {
  // The "SmiFile:" prefix marks a database file given by path; the page strips it for display and
  // sets m_bFile from it. A name without the prefix is looked up among the registered modules.
  preselection_ = {"SmiFile:/somewhere/KX-FILE-MIB.smidb", "IF-MIB"};
  MakeWizard();
  Next();
  ASSERT_EQ(modules_->Registered()->count(), 1);  // IF-MIB is preselected
  EXPECT_EQ(modules_->Registered()->item(0)->text(), "SNMPv2-MIB");
  ASSERT_EQ(modules_->Selected()->count(), 2);
  EXPECT_EQ(modules_->Selected()->item(0)->text(), "/somewhere/KX-FILE-MIB.smidb");
  // The result is the position in the preselection, here the second of two entries, and -1 without
  // a match. The comparison is case-sensitive.
  EXPECT_EQ(modules_->FindPreselected("IF-MIB"), 1);
  EXPECT_EQ(modules_->FindPreselected("if-mib"), -1);
  Next();
  ASSERT_EQ(template_.m_arrModules.size(), 2u);
  EXPECT_EQ(template_.m_arrModules[0].m_strName, "/somewhere/KX-FILE-MIB.smidb");
  EXPECT_EQ(template_.m_arrModules[0].m_bFile, 1);
  EXPECT_EQ(template_.m_arrModules[1].m_bFile, 0);
  Back();
  // "&<<" drops a file row; a registered module goes back to its list.
  modules_->Selected()->selectAll();
  modules_->Button(1085)->click();
  // Both rows leave the selected list, but only IF-MIB has a registered list to return to: 1 + 1 =
  // 2 rows there, and the file row is gone.
  EXPECT_EQ(modules_->Selected()->count(), 0);
  ASSERT_EQ(modules_->Registered()->count(), 2);
  EXPECT_EQ(modules_->Registered()->item(1)->text(), "IF-MIB");

  // "&Add File": the missing second file is reported with the longer text.
  std::vector<QString> files;
  for (const char *name : {"one.smidb", "two.smidb", "three.smidb"}) files.push_back(Temp(name));
  // Only the first and third files are created, so the second name, between two good ones, points
  // at nothing.
  std::ofstream(files[0].toStdString()) << "x";
  std::ofstream(files[2].toStdString()) << "x";
  QString start;
  // Set after the page was built, which works because the page consults the context when the
  // button is clicked.
  context_.chooseFiles = [&](QWidget *, const QString &folder) {
    start = folder;
    return QStringList{files[0], files[1], files[2]};
  };
  modules_->Button(1086)->click();
  EXPECT_EQ(start, context_.defaultFolder);
  EXPECT_EQ(messages_.back(),
            "\"" + files[1].toStdString() +
                "\" is not a valid file name. Please specify the correct file name and path.");
  // A bad name does not end the run: three files chosen, one reported, two added in their order.
  ASSERT_EQ(modules_->Selected()->count(), 2);
  EXPECT_EQ(modules_->Selected()->item(0)->text(), files[0]);
  EXPECT_EQ(modules_->Selected()->item(1)->text(), files[2]);
  // What is kept for the next time is the folder of the chosen files, not a file path.
  EXPECT_EQ(profile_.GetString("Settings", "Report Wizard Open Path").toStdString(),
            fs::path(files[0].toStdString()).parent_path().string());
}

TEST_F(ReportWizardTest, AllModulesIgnoresThePreselection) {
  preselection_ = {"IF-MIB"};
  sheet_ = nullptr;
  MakeWizard();
  // Set between building the pages and entering the module page: the flag is read when the page
  // becomes active, so setting it after Next would be too late.
  modules_->m_bAllModules = 1;
  Next();
  EXPECT_EQ(modules_->Registered()->count(), 0);
  // Both modules with a database are selected in the order of the module list. IF-MIB comes second
  // and appears once, although it is preselected too.
  ASSERT_EQ(modules_->Selected()->count(), 2);
  EXPECT_EQ(modules_->Selected()->item(1)->text(), "IF-MIB");
}

TEST_F(ReportWizardTest, StoredContentAndPreviewChoices) {
  struct Content {
    std::optional<int> stored;
    std::vector<Qt::CheckState> checks;
  } contents[] = {
      {0, {Qt::Unchecked, Qt::Unchecked, Qt::Unchecked, Qt::Unchecked, Qt::Unchecked}},
      {std::nullopt, {Qt::Checked, Qt::Checked, Qt::Checked, Qt::Checked, Qt::Checked}},
      {9, {Qt::Checked, Qt::Unchecked, Qt::Unchecked, Qt::Checked, Qt::Unchecked}},
  };
  // Bit n of the stored number is row n, so 9 = 1 + 8 ticks rows 0 and 3. A stored 0 means nothing
  // ticked, whereas a missing entry means everything ticked.
  for (const Content &c : contents) {
    // Clears what the previous case stored; otherwise the case without a value would read the 0
    // before it.
    profile_.DeleteEntry("Settings", "Report Content");
    if (c.stored) profile_.WriteInt("Settings", "Report Content", *c.stored);
    CDocWStep1Dlg page(context_);
    page.show();
    ASSERT_EQ(page.Contents()->count(), 5);
    for (int row = 0; row < 5; ++row)
      EXPECT_EQ(page.Contents()->item(row)->checkState(), c.checks[row]) << row;
  }
  {
    CDocWStep1Dlg page(context_);
    page.m_pTemplate = &template_;
    page.show();
    for (int row = 0; row < 5; ++row) page.Contents()->item(row)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(page.OnWizardNext(), kx::docview::PropertyPage::kStay);
    EXPECT_EQ(messages_.back(), "Please specify the contents of the report.");
    // The 9 is left over from the last case of the table above, so reordering that table changes
    // the value expected here. A refused Next must not overwrite it.
    EXPECT_EQ(profile_.GetInt("Settings", "Report Content", -1), 9);  // nothing stored
  }
  struct Preview {
    std::optional<int> stored;
    bool checked;
  } previews[] = {{0, false}, {5, true}, {std::nullopt, true}};
  // A value other than 0, such as 5, counts as checked, and so does a missing entry; only a stored
  // 0 unchecks the box.
  for (const Preview &p : previews) {
    profile_.DeleteEntry("Settings", "Report Preview");
    if (p.stored) profile_.WriteInt("Settings", "Report Preview", *p.stored);
    CDocWFinish page(context_);
    page.m_pTemplate = &template_;
    // Called by hand, since there is no sheet to activate the page; this is where the box takes
    // its state from the profile.
    page.OnSetActive();
    EXPECT_EQ(page.ShowIndex()->isChecked(), p.checked);
  }
  CDocWFinish page(context_);
  page.m_pTemplate = &template_;
  page.OnSetActive();
  page.ShowIndex()->setChecked(false);
  EXPECT_TRUE(page.OnWizardFinish());
  EXPECT_EQ(template_.m_bShowIndex, 0);
  // Finish writes the choice to the template and to the profile. The default of -1 tells a stored
  // 0 from an entry never written.
  EXPECT_EQ(profile_.GetInt("Settings", "Report Preview", -1), 0);
}

TEST_F(ReportWizardTest, SummaryByteForByte) {
  template_.m_arrModules = {{"SNMPv2-MIB", 0}, {"/db/KX-MIB.smidb", 1}};
  // Mode 0 stands for all formats: the summary lists all nine formats and all five contents
  // although no single flag is set on this template.
  template_.m_nFormatMode = 0;
  template_.SelectAllNodeProperties();
  template_.m_strFolder = "/reports";
  // The expected block is built from the same kind and label tables the summary draws on, so the
  // comparison pins the layout and order rather than each label.
  std::string properties;
  for (int32_t kind : OfferedDefinitionKinds()) {
    std::string name;
    ASSERT_TRUE(CDocWizardTemplate::GetDefinitionKindName(kind, name));
    properties += "* " + name + "\r\n";
    for (int32_t code : OfferedNodeProperties(kind)) {
      std::string label;
      ASSERT_TRUE(CDocWizardTemplate::GetNodePropertyLabel(code, label));
      properties += "\t- " + label + "\r\n";
    }
    // One blank line ends each kind. The other sections end with two, so the folder line follows
    // the last kind after a single blank line.
    properties += "\r\n";
  }
  // A literal check on the generated text, which would otherwise match just as well if the tables
  // gave wrong names. The name here has a hyphen, unlike the "OBJECT TYPE" label in the tree.
  EXPECT_NE(properties.find("* OBJECT-TYPE\r\n\t- "), std::string::npos);
  EXPECT_EQ(CDocWFinish::Summary(template_),
            "MIB module(s):\r\n- SNMPv2-MIB\r\n- /db/KX-MIB.smidb\r\n\r\n\r\n"
            "Report Types:\r\n1. HTML\r\n2. Dynamic HTML\r\n3. HTML Report\r\n4. XML\r\n5. XML Schema\r\n"
            "6. Plain Text\r\n7. MOSY\r\n8. PDF\r\n9. YANG\r\n\r\n\r\n"
            "HTML Report Contents:\r\n1. MIB definition file\r\n2. Basic information\r\n3. Dependencies\r\n"
            "4. Custom info\r\n5. MIB tree\r\n\r\n\r\n"
            "HTML Report Node properties:\r\n" +
                properties + "Report(s) folder: /reports\r\n");

  CDocWizardTemplate txt;
  txt.m_arrModules = {{"IF-MIB", 0}};
  // In mode 1 the single flags decide, and the numbering counts only what is listed: Plain Text is
  // number 6 among all formats but number 1 here. Without node properties their whole section is
  // left out, heading included.
  txt.m_nFormatMode = 1;
  txt.m_bText = 1;
  txt.m_bBasicInfo = 1;
  txt.m_strFolder = "/r";
  EXPECT_EQ(CDocWFinish::Summary(txt),
            "MIB module(s):\r\n- IF-MIB\r\n\r\n\r\nReport Types:\r\n1. Plain Text\r\n\r\n\r\n"
            "HTML Report Contents:\r\n1. Basic information\r\n\r\n\r\nReport(s) folder: /r\r\n");

  // The page shows it from its first line.
  CDocWFinish page(context_);
  page.m_pTemplate = &txt;
  page.show();
  page.OnSetActive();
  QApplication::processEvents();
  // The text box returns its lines separated by a bare \n, not the \r\n of Summary(). The 16
  // characters are the 14 of the heading, the line break and the dash.
  EXPECT_EQ(page.SummaryBox()->toPlainText().toStdString().substr(0, 16), "MIB module(s):\n-");
  EXPECT_EQ(page.SummaryBox()->textCursor().position(), 0);
}

TEST_F(ReportWizardTest, FolderChecks) {
  const QString file = Temp("a-file");
  std::ofstream(file.toStdString()) << "x";
  // The two location pages word the same finding differently, and each case pins its own text.
  struct Case {
    bool htmlOnly;
    const char *message;
  } cases[] = {{false, "Selected location is a file.\nPlease specify a valid location."},
               {true, "Selected location is not a directory.\nPlease specify a valid location."}};
  for (const Case &c : cases) {
    messages_.clear();
    auto page = c.htmlOnly ? std::unique_ptr<CDocWizardPage>(new CDocWHTMLRepFilesLocationDlg(context_))
                           : std::unique_ptr<CDocWizardPage>(new CDocWStep3Dlg(context_));
    page->m_pTemplate = &template_;
    page->OnSetActive();
    // Finds the field by its object name, so one loop serves both classes. The text goes in after
    // OnSetActive, which fills the fields with their starting values.
    page->findChild<QLineEdit *>(c.htmlOnly ? "Edit1107" : "Edit1052")->setText(file);
    // The pages are left in different ways: one returns a yes or no from Finish, the other a page
    // number or kStay from Next. Both are reduced to whether the wizard would go on.
    const bool goesOn =
        c.htmlOnly ? page->OnWizardFinish() : page->OnWizardNext() != kx::docview::PropertyPage::kStay;
    EXPECT_FALSE(goesOn);
    EXPECT_EQ(messages_, std::vector<std::string>{c.message});
  }

  // A missing folder: No stays; Yes with a refused character stays with
  // the syntax message and creates nothing; Yes creates it.
  CDocWStep3Dlg page(context_);
  page.m_pTemplate = &template_;
  page.OnSetActive();
  EXPECT_EQ(page.Title()->text(), "Korinex Atlas - SMI Report");
  // Three levels are missing, so accepting the folder has to create the parents too.
  const std::string missing = temp_.Path("new/a/b").string();
  page.Folder()->setText(QString::fromStdString(missing));
  answer_ = kx::qt::IDNO;
  EXPECT_EQ(page.OnWizardNext(), kx::docview::PropertyPage::kStay);
  answer_ = kx::qt::IDYES;
  messages_.clear();
  // The refusal comes after the question was answered with Yes, so back() picks the later message,
  // and no folder may have been made by then.
  page.Folder()->setText(QString::fromStdString(temp_.Path("bad|name").string()));
  EXPECT_EQ(page.OnWizardNext(), kx::docview::PropertyPage::kStay);
  EXPECT_EQ(messages_.back(), "The directory name syntax is incorrect. Please specify a valid location.");
  EXPECT_FALSE(fs::exists(temp_.Path("bad|name")));
  page.Folder()->setText(QString::fromStdString(missing));
  page.Title()->clear();
  page.OnWizardNext();  // no sheet: no page to go to, but the values are taken
  EXPECT_TRUE(fs::is_directory(missing));
  EXPECT_EQ(template_.m_strFolder, missing);
  EXPECT_EQ(template_.m_strIndexTitle, "");
  // An emptied title is passed on to the template as empty, but the profile entry still reads as
  // the default text.
  EXPECT_EQ(profile_.GetString("Settings", "Report Wizard Header Text"), "Korinex Atlas - SMI Report");
  EXPECT_EQ(profile_.GetString("Settings", "Report Wizard Save Path").toStdString(), missing);

  // A folder that cannot be made stops the page with the reason.
  messages_.clear();
  // A regular file stands where a parent folder is needed, so creation fails even though the
  // answer is still Yes.
  page.Folder()->setText(file + "/below");
  EXPECT_EQ(page.OnWizardNext(), kx::docview::PropertyPage::kStay);
  // The first message is the question whether to create the folder, the second the system's reason
  // for the failure.
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[1],
            "The folder \"" + file.toStdString() + "/below\" cannot be created: Not a directory");

  // "&Browse" stores its choice at once.
  context_.chooseFolder = [&](QWidget *, const QString &title, const QString &start) {
    EXPECT_EQ(title, "Select Location");
    // The chooser starts at the last folder that was accepted, not at the text in the field, which
    // still holds the path that failed.
    EXPECT_EQ(start.toStdString(), missing);
    return Temp("bin");
  };
  page.BrowseButton()->click();
  EXPECT_EQ(page.Folder()->text(), Temp("bin"));
  // Next is not pressed after the choice, so the new value can only have been stored by the button
  // itself.
  EXPECT_EQ(profile_.GetString("Settings", "Report Wizard Save Path"), Temp("bin"));
}

TEST_F(ReportWizardTest, CreateFolderTree) {
  const std::string base = temp_.Path("tree").string();
  fs::create_directories(base);
  // One call makes all three levels, and the trailing slash does no harm.
  EXPECT_EQ(CreateFolderTree(base + "/one/two/three/"), 1);
  EXPECT_TRUE(fs::is_directory(base + "/one/two/three"));
  // A folder that already exists counts as success, so callers need not check for it first.
  EXPECT_EQ(CreateFolderTree(base + "/one"), 1);
  std::ofstream(base + "/file") << "x";
  // Clears the error code so that the 80 read below must come from this call and not from an
  // earlier one.
  SetLastError(0);
  EXPECT_EQ(CreateFolderTree(base + "/file"), 0);
  EXPECT_EQ(GetLastError(), 80u);
  // A file fails the call as a parent in the middle of the path just as it does as the last part.
  EXPECT_EQ(CreateFolderTree(base + "/file/below"), 0);
}

}  // namespace
