// The module lists' commands in the program: a group window over modules
// that the real anvil compiled, its list menu's export entries run through
// the progress dialog and the real exporters into files, the file, folder
// and tree dialogs answered as a user would; the report wizard and the HTML
// report through their sheets to the files of their runs; and a dependency
// window's list reaching the frame's starters.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "atlascomparegui/CompareFrame.h"
#include "atlasdepends/DependDoc.h"
#include "atlasdepends/DependViews.h"
#include "atlasdocs/MibGroupDoc.h"
#include "atlasdocs/MibGroupViews.h"
#include "atlasjobs/ExportProgressDlg.h"
#include "atlasmodules/ModuleBar.h"
#include "atlasmodules/ModuleList.h"
#include "atlasmodules/RegisteredModules.h"
#include "atlasreports/DocWizardTemplate.h"
#include "atlasreports/ProfileReportSettings.h"
#include "atlasreports/WizardProgressDlg.h"
#include "atlasreportwizard/NodePropertyTree.h"
#include "atlasreportwizard/ReportWizardPages.h"
#include "atlasreportwizard/ReportWizardSheet.h"
#include "atlasshell/AtlasApp.h"
#include "atlasshell/ListCommandHost.h"
#include "atlasshell/MainCommands.h"
#include "atlasshell/MainFrame.h"
#include "atlastreeui/Export2TreeDlg.h"
#include "atlasxsd/Smidb2Schema.h"
#include "dialog_driver.h"
#include "kxdocview/ChildFrame.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/CommandTarget.h"
#include "kxdocview/StatusBar.h"
#include "kxqt/MessageBox.h"
#include "kxqt/MessagePump.h"
#include "mibhelpers/VaultHlp.h"
#include "roster/roster.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;
using namespace atlas;

std::string ReadFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Answers the modal windows of a run as they come up: the folder browser
// and Save As with the test's paths, the tree dialog by the test's hand;
// records what it answered and whether the progress dialog was shown
// behind the dialogs of the worker.
class Answerer {
 public:
  std::string folder;                                 // "Select Location"
  std::string saveAs;                                 // Save As
  std::function<void(CExport2TreeDlg &)> treeDialog;  // then OK
  std::vector<std::string> seen;
  std::string offeredName;  // the file name Save As offered
  bool progressBehind = true;

  Answerer() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }

 private:
  static bool ProgressShown() {
    for (QWidget *window : QApplication::topLevelWidgets())
      if (dynamic_cast<CExportProgressDlg *>(window) && window->isVisible()) return true;
    return false;
  }
  void Poll() {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || dynamic_cast<CExportProgressDlg *>(modal) || modal->property("answered").toBool()) return;
    modal->setProperty("answered", true);
    if (auto *tree = dynamic_cast<CExport2TreeDlg *>(modal)) {
      seen.push_back("tree");
      if (treeDialog) treeDialog(*tree);
      tree->accept();
      return;
    }
    progressBehind = progressBehind && ProgressShown();
    if (auto *files = qobject_cast<QFileDialog *>(modal)) {
      const bool save = files->acceptMode() == QFileDialog::AcceptSave;
      seen.push_back(save ? "save as" : "folder");
      if (save && !files->selectedFiles().isEmpty())
        offeredName = fs::path(files->selectedFiles().front().toStdString()).filename().string();
      const std::string answer = save ? saveAs : folder;
      files->setDirectory(QString::fromStdString(save ? fs::path(answer).parent_path().string() : answer));
      kxtest::TypeFileName(files, QString::fromStdString(answer));
      static_cast<QDialog *>(files)->accept();
      return;
    }
    // Anything else (a message box) is not expected: closed, recorded.
    seen.push_back("other " + modal->windowTitle().toStdString());
    static_cast<QDialog *>(modal)->reject();
  }
  QTimer timer_;
};

class ListExportsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    env_ = new kxtest::TempEnvironment;
    const fs::path src = env_->Path("src");
    fs::create_directories(src);
    for (const std::string &folder : kxtest::MibCorpusFolders())
      for (const char *name :
           {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib", "SNMPv2-MIB.mib", "SNMP-FRAMEWORK-MIB.mib"})
        if (fs::exists(fs::path(folder) / name))
          fs::copy_file(fs::path(folder) / name, src / name, fs::copy_options::skip_existing);
    output_ = new std::string(
        kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, env_->Path("db")));
  }
  static void TearDownTestSuite() {
    VltUnloadAllModules();
    delete output_;
    delete env_;
  }
  void SetUp() override {
    ASSERT_TRUE(fs::exists(Db("SNMP-FRAMEWORK-MIB"))) << *output_;
    pump_ = std::make_unique<kx::qt::MessagePump>();
    (void)PrismMibInit();
    (void)PrismMibReInit();
    app_ = std::make_unique<CAtlasApp>();
    CAtlasApp::Options options;
    options.programFile = QString::fromStdString(env_->Path("bin/atlas").string());
    options.show = false;
    options.copyTemplate = [](int *code) {
      *code = 1;
      return 1;
    };
    ASSERT_TRUE(app_->InitInstance({}, options));
    out_ = env_->Path("out/" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(out_);
  }
  void TearDown() override {
    app_.reset();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pump_.reset();
    EXPECT_EQ(CVaultHlp::Instance().Count(), 0u) << "a closed window keeps a module";
    PrismMibDestroy();
  }

  CMainFrame &Frame() { return *app_->Frame(); }
  CMibGroupDoc &Open(const QStringList &modules) {
    EXPECT_TRUE(app_->OpenNewGroup(modules, false));
    auto *frame = dynamic_cast<CMibGroupChildFrame *>(Frame().MDIGetActive());
    EXPECT_NE(frame, nullptr);
    return *dynamic_cast<CMibGroupDoc *>(frame->GetActiveDocument());
  }
  static void Select(CMibGroupDoc &doc, const QList<int> &rows) {
    QTreeWidget *list = doc.GetModuleList()->List();
    list->clearSelection();
    for (int row : rows) list->topLevelItem(row)->setSelected(true);
  }
  // The entry TEXT of the list's menu (submenus included).
  static QAction *Entry(QMenu &menu, const QString &text) {
    for (QAction *action : menu.findChildren<QAction *>())
      if (action->text() == text) return action;
    ADD_FAILURE() << "no entry " << text.toStdString();
    return nullptr;
  }
  // Runs the list menu's entry TEXT as a click on it would.
  static void RunEntry(CMibGroupDoc &doc, const QString &text) {
    std::unique_ptr<QMenu> menu = doc.GetModuleList()->MakeContextMenu();
    QAction *action = Entry(*menu, text);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled()) << text.toStdString();
    action->trigger();
  }
  static std::string Db(const char *module) {
    return env_->Path(std::string("db/") + module + ".smidb").string();
  }
  static int Uses(const std::string &text) {
    const CVaultModule *record = CVaultHlp::Instance().FindModule(text, nullptr, false);
    return record ? record->useCount : 0;
  }
  std::string Setting(const char *key) { return app_->GetProfile().GetString("Settings", key).toStdString(); }
  // What xmllint says on either output (its verdicts go to standard error).
  static std::string Lint(const std::vector<std::string> &arguments, const std::string &catalog = {}) {
    std::vector<std::string> args = {"/bin/sh",          "-c",      "\"$@\" 2>&1", "lint",
                                     "/usr/bin/xmllint", "--nonet", "--noout"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    return kxtest::RunProgram(args, {"XML_CATALOG_FILES=" + catalog}).text;
  }

  static kxtest::TempEnvironment *env_;
  static std::string *output_;
  std::unique_ptr<kx::qt::MessagePump> pump_;
  std::unique_ptr<CAtlasApp> app_;
  fs::path out_;
};
kxtest::TempEnvironment *ListExportsTest::env_ = nullptr;
std::string *ListExportsTest::output_ = nullptr;

// The menu's entries follow the selection and the starters the program
// has; one module's XML goes where Save As says, with the shipped DTD
// beside it, and is valid against it.
TEST_F(ListExportsTest, XmlOfOneModuleFromTheMenuIsValid) {
  CMibGroupDoc &doc = Open({"SNMPv2-MIB", "SNMPv2-TC"});
  Select(doc, {});
  {
    std::unique_ptr<QMenu> menu = doc.GetModuleList()->MakeContextMenu();
    EXPECT_FALSE(Entry(*menu, "Export to &XML")->isEnabled()) << "nothing selected";
  }
  Select(doc, {0});
  {
    std::unique_ptr<QMenu> menu = doc.GetModuleList()->MakeContextMenu();
    for (const char *text : {"Export to &XML", "Export to XML &Schema", "Export MIB Tree", "Export to &MOSY",
                             "Export to Custom Report", "Export to HTML Report"})
      EXPECT_TRUE(Entry(*menu, text)->isEnabled()) << text;
  }

  Answerer answers;
  answers.saveAs = (out_ / "chosen.xml").string();
  RunEntry(doc, "Export to &XML");
  EXPECT_EQ(answers.seen, std::vector<std::string>{"save as"});
  EXPECT_EQ(answers.offeredName, "SNMPv2-MIB.xml");
  EXPECT_TRUE(answers.progressBehind);
  ASSERT_TRUE(fs::exists(out_ / "chosen.xml"));
  EXPECT_EQ(ReadFile(out_ / "smi.dtd"), ReadFile(kxtest::BinaryDir() / "../Exports/smi.dtd"));
  EXPECT_EQ(Lint({"--valid", (out_ / "chosen.xml").string()}), "");
  EXPECT_NE(ReadFile(out_ / "chosen.xml").find("sysDescr"), std::string::npos);
  EXPECT_EQ(Setting("XML Export Path"), out_.string());
  EXPECT_EQ(Uses("SNMPv2-MIB"), 1) << "the window's use only";
}

// Several modules, one of them a database file, as XML Schema: one folder
// for all, the shared SMI types beside them; offline, with a catalog for
// the namespace base, the schemas compile and check data documents.
TEST_F(ListExportsTest, XmlSchemasFromTheMenuCheckDataOffline) {
  CMibGroupDoc &doc = Open({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB"});
  ASSERT_EQ(doc.AddModule(Db("SNMP-FRAMEWORK-MIB"), true, true), 1);
  Select(doc, {0, 1, 2, 3, 4});
  Answerer answers;
  answers.folder = out_.string();
  RunEntry(doc, "Export to XML &Schema");
  EXPECT_EQ(answers.seen, std::vector<std::string>{"folder"});
  EXPECT_TRUE(answers.progressBehind);
  for (const char *module : {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB", "SNMP-FRAMEWORK-MIB"})
    EXPECT_TRUE(fs::exists(out_ / (std::string(module) + ".xsd"))) << module;
  EXPECT_EQ(ReadFile(out_ / "smi.xsd"), ReadFile(kxtest::BinaryDir() / "../Exports/smi.xsd"));
  EXPECT_EQ(Setting("XML Schema Export Path"), out_.string());

  const fs::path catalog = out_ / "catalog.xml";
  std::ofstream(catalog) << "<?xml version=\"1.0\"?>\n"
                            "<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\">\n"
                            "  <rewriteURI uriStartString=\""
                         << kSchemaNamespaceBase << "\" rewritePrefix=\"file://" << out_.string()
                         << "/\"/>\n  <rewriteSystem systemIdStartString=\"" << kSchemaNamespaceBase
                         << "\" rewritePrefix=\"file://" << out_.string() << "/\"/>\n</catalog>\n";
  auto sample = [&](const std::string &services) {
    return std::string("<?xml version=\"1.0\"?>\n<snmp-data xmlns=\"") + kSchemaNamespaceBase +
           "SNMPv2-MIB\">\n"
           "  <context ipaddr=\"192.0.2.1\" port=\"161\" community=\"public\" "
           "time=\"2016-01-15T12:00:00Z\">\n"
           "    <system><sysDescr>agent</sysDescr><sysServices>" +
           services +
           "</sysServices></system>\n"
           // A convention's octets go as hexadecimal digits ("module").
           "    <sysOREntry sysORIndex=\"1\"><sysORDescr>6d6f64756c65</sysORDescr></sysOREntry>\n"
           "  </context>\n</snmp-data>\n";
  };
  std::ofstream(out_ / "good.xml") << sample("72");
  std::ofstream(out_ / "bad.xml") << sample("200");
  const std::string schema = (out_ / "SNMPv2-MIB.xsd").string();
  EXPECT_EQ(Lint({"--schema", schema, (out_ / "good.xml").string()}, catalog.string()),
            (out_ / "good.xml").string() + " validates\n");
  EXPECT_NE(
      Lint({"--schema", schema, (out_ / "bad.xml").string()}, catalog.string()).find("fails to validate"),
      std::string::npos)
      << "sysServices is 0..127";
  for (const char *module : {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMP-FRAMEWORK-MIB"}) {
    const std::string result =
        Lint({"--schema", (out_ / (std::string(module) + ".xsd")).string(), (out_ / "good.xml").string()},
             catalog.string());
    EXPECT_EQ(result.find("failed to compile"), std::string::npos) << module << "\n" << result;
  }
}

// Export MIB Tree: the dialog first shows its defaults; the tree of every
// loaded module goes where Save As says, named after the last selected
// module; the window's modules stay loaded with their tree. The next
// export shows the templates of the last and lists the pairs libsmi names.
TEST_F(ListExportsTest, MibTreeFromTheMenu) {
  CMibGroupDoc &doc = Open({"SNMPv2-TC", "SNMPv2-MIB"});
  Select(doc, {0, 1});
  Answerer answers;
  answers.saveAs = (out_ / "tree.txt").string();
  std::vector<std::string> shown;
  answers.treeDialog = [&](CExport2TreeDlg &dialog) {
    for (int construct = 0; construct < kTreeConstructCount; ++construct)
      shown.push_back((dialog.ConstructBox(construct)->isChecked() ? "on " : "off ") +
                      dialog.TemplateField(construct)->text().toStdString());
  };
  RunEntry(doc, "Export MIB Tree");
  EXPECT_EQ(answers.seen, (std::vector<std::string>{"tree", "save as"}));
  EXPECT_EQ(shown, std::vector<std::string>(9, "on $NAME [$LASTOIDN]"));
  EXPECT_EQ(answers.offeredName, "SNMPv2-MIB.txt");
  EXPECT_TRUE(answers.progressBehind);
  const std::string tree = ReadFile(out_ / "tree.txt");
  EXPECT_NE(tree.find("\r\n" + std::string(28, ' ') + "+-- sysDescr [1]\r\n"), std::string::npos) << tree;
  EXPECT_EQ(Uses("SNMPv2-MIB"), 1);
  EXPECT_NE(doc.GetTreeView()->FindItem(QStringLiteral("1.3.6.1.2.1.1.1"), false), kx::qt::kTreeNone);

  // Every construct as "$NAME $OID": the pairs of libsmi's identifiers.
  shown.clear();
  answers.saveAs = (out_ / "pairs.txt").string();
  answers.treeDialog = [&](CExport2TreeDlg &dialog) {
    for (int construct = 0; construct < kTreeConstructCount; ++construct) {
      shown.push_back(dialog.TemplateField(construct)->text().toStdString());
      dialog.TemplateField(construct)->setText(QStringLiteral("$NAME $OID"));
    }
  };
  Select(doc, {1});
  RunEntry(doc, "Export MIB Tree");
  EXPECT_EQ(shown, std::vector<std::string>(9, "$NAME [$LASTOIDN]"));
  std::set<std::string> lines;
  {
    std::istringstream in(ReadFile(out_ / "pairs.txt"));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const size_t mark = line.find("+-- ");
      if (mark != std::string::npos) lines.insert(line.substr(mark + 4));
    }
  }
  const kxtest::ProgramOutput identifiers = kxtest::RunProgram(
      {"/usr/bin/smidump", "-k", "-f", "identifiers", (env_->Path("src") / "SNMPv2-MIB.mib").string()},
      {"SMIPATH=" + env_->Path("src").string()});
  size_t pairs = 0;
  std::istringstream in(identifiers.text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string module, name, kind, oid;
    if (!(words >> module >> name >> kind >> oid) || module != "SNMPv2-MIB" ||
        oid.find('.') == std::string::npos)
      continue;
    ++pairs;
    EXPECT_TRUE(lines.count(name + " " + oid)) << name << " " << oid;
  }
  EXPECT_GT(pairs, 30u) << identifiers.text;
}

// The texts of a list box of the report wizard's module page.
std::vector<std::string> Texts(const QListWidget &list) {
  std::vector<std::string> texts;
  for (int row = 0; row < list.count(); ++row) texts.push_back(list.item(row)->text().toStdString());
  return texts;
}

// Report Wizard, All from the main frame, with no module list open: the
// module page holds every compiled module; the formats and folder chosen on
// the pages reach the run under the progress window, which writes them.
TEST_F(ListExportsTest, ReportWizardAllOfTheMainFrameRunsTheReport) {
  Frame().UpdateCommands();
  const std::vector<QAction *> actions = Frame().Commands().Actions(ID_REPORT_WIZARD_ALL);
  ASSERT_FALSE(actions.empty());
  EXPECT_TRUE(actions.front()->isEnabled());

  ReportCommandContext &reports = Frame().ListCommands().ReportContext();
  std::vector<std::string> messages;
  reports.pageServices = [&](ReportWizardContext &pages) {
    pages.message = [&](QWidget *, const QString &text, unsigned) {
      messages.push_back(text.toStdString());
      return kx::qt::IDYES;
    };
  };
  std::vector<std::string> offered;
  int progressRuns = 0;
  reports.runSheet = [&](CReportWizardSheet &sheet) {
    EXPECT_EQ(sheet.GetKind(), CReportWizardSheet::Kind::kReportWizard);
    EXPECT_EQ(sheet.GetPageCount(), 7);
    sheet.show();
    auto next = [&] { sheet.Button(kx::docview::ID_WIZNEXT)->click(); };
    next();
    CDocWStep0Dlg *modules = sheet.ModulePage();
    EXPECT_EQ(sheet.GetActivePage(), modules);
    offered = Texts(*modules->Selected());
    EXPECT_EQ(modules->Registered()->count(), 0);
    next();
    auto *mode = dynamic_cast<CDocWizardModeDlg *>(sheet.GetActivePage());
    EXPECT_NE(mode, nullptr);
    if (!mode) return static_cast<int>(kx::qt::IDCANCEL);
    mode->ChosenFormats()->click();
    mode->Formats()->item(5)->setCheckState(Qt::Checked);  // TXT
    next();
    auto *location = dynamic_cast<CDocWStep3Dlg *>(sheet.GetActivePage());
    EXPECT_NE(location, nullptr);
    if (!location) return static_cast<int>(kx::qt::IDCANCEL);
    location->Folder()->setText(QString::fromStdString((out_ / "report").string()));
    next();
    sheet.Button(kx::docview::ID_WIZFINISH)->click();
    return sheet.result();
  };
  reports.runProgress = [&](CWizardProgressDlg &progress) {
    ++progressRuns;
    EXPECT_EQ(progress.m_pTemplate->m_bText, 1);
    (void)progress.exec();
    EXPECT_EQ(progress.RunResult(), 1);
  };
  EXPECT_TRUE(Frame().ExecuteCommand(ID_REPORT_WIZARD_ALL));
  EXPECT_EQ(progressRuns, 1);
  const std::vector<std::string> compiled = {"SNMP-FRAMEWORK-MIB", "SNMPv2-CONF", "SNMPv2-MIB", "SNMPv2-SMI",
                                             "SNMPv2-TC"};
  EXPECT_EQ(offered, compiled);
  // The folder did not exist: the page asked before making it.
  EXPECT_EQ(messages, std::vector<std::string>{
                          "Specified folder does not exist. Do you want Report Wizard to create it?"});
  for (const std::string &module : compiled)
    EXPECT_NE(ReadFile(out_ / "report" / (module + ".txt")).find(module + " DEFINITIONS ::= BEGIN"),
              std::string::npos)
        << module;
  EXPECT_TRUE(fs::exists(out_ / "report" / "index.html"));
}

// Report Wizard, Selected of a group window: the module page starts with
// the selected row; a cancelled sheet runs nothing yet keeps the schemes.
TEST_F(ListExportsTest, ReportWizardSelectedPreselectsAndCancelStartsNothing) {
  CMibGroupDoc &doc = Open({"SNMPv2-TC", "SNMPv2-MIB"});
  Select(doc, {1});
  ReportCommandContext &reports = Frame().ListCommands().ReportContext();
  std::vector<std::string> selected, registered;
  int progressRuns = 0;
  reports.runSheet = [&](CReportWizardSheet &sheet) {
    sheet.show();
    sheet.Button(kx::docview::ID_WIZNEXT)->click();
    selected = Texts(*sheet.ModulePage()->Selected());
    registered = Texts(*sheet.ModulePage()->Registered());
    sheet.reject();
    return sheet.result();
  };
  reports.runProgress = [&](CWizardProgressDlg &) { ++progressRuns; };
  (void)app_->GetProfile().DeleteEntry("Settings", "Report Scheme");
  const CGroupModuleListRows rows(*doc.GetModuleList());
  ASSERT_TRUE(Frame().ListCommands().Run(32886, &rows));  // Report Wizard, Selected
  EXPECT_EQ(selected, std::vector<std::string>{"SNMPv2-MIB"});
  EXPECT_EQ(std::count(registered.begin(), registered.end(), "SNMPv2-MIB"), 0);
  EXPECT_EQ(registered.size(), 4u);
  EXPECT_EQ(progressRuns, 0);
  ProfileReportSettings settings(app_->GetProfile());
  EXPECT_TRUE(settings.ReadBinary("Settings", "Report Scheme").has_value());
}

// Report Wizard, Selected with three modules, every format, through the
// pages to Finish, from both places that offer it: a group window's list
// menu and the module bar (the main menu's Modules, Report Wizard,
// Selected). Each module gets every file, the index links all of them, and
// the run has nothing to tell the user.
TEST_F(ListExportsTest, ReportWizardSelectedWritesEveryChosenModule) {
  const std::vector<std::string> chosen = {"SNMPv2-TC", "SNMPv2-MIB", "SNMP-FRAMEWORK-MIB"};
  CMibGroupDoc &doc = Open({"SNMPv2-TC", "SNMPv2-MIB", "SNMP-FRAMEWORK-MIB"});
  ReportCommandContext &reports = Frame().ListCommands().ReportContext();
  reports.pageServices = [](ReportWizardContext &pages) {
    pages.message = [](QWidget *, const QString &, unsigned) { return kx::qt::IDYES; };
  };
  fs::path folder;
  std::vector<std::string> selected;
  reports.runSheet = [&](CReportWizardSheet &sheet) {
    sheet.show();
    auto next = [&] { sheet.Button(kx::docview::ID_WIZNEXT)->click(); };
    next();
    selected = Texts(*sheet.ModulePage()->Selected());
    next();
    auto *mode = dynamic_cast<CDocWizardModeDlg *>(sheet.GetActivePage());
    EXPECT_NE(mode, nullptr);
    if (!mode) return static_cast<int>(kx::qt::IDCANCEL);
    mode->AllFormats()->click();
    next();
    auto *location = dynamic_cast<CDocWStep3Dlg *>(sheet.GetActivePage());
    EXPECT_NE(location, nullptr);
    if (!location) return static_cast<int>(kx::qt::IDCANCEL);
    location->Folder()->setText(QString::fromStdString(folder.string()));
    next();
    auto *finish = dynamic_cast<CDocWFinish *>(sheet.GetActivePage());
    EXPECT_NE(finish, nullptr);
    if (finish) finish->ShowIndex()->setChecked(false);
    sheet.Button(kx::docview::ID_WIZFINISH)->click();
    return sheet.result();
  };
  int runResult = -1;
  std::vector<std::string> shown;
  reports.runProgress = [&](CWizardProgressDlg &progress) {
    progress.hooks.showMessage = [&](const std::string &text, bool) { shown.push_back(text); };
    progress.hooks.askOverwrite = [&](const std::string &text) {
      shown.push_back(text);
      return 0;
    };
    (void)progress.exec();
    runResult = progress.RunResult();
  };

  const auto fromGroup = [&] {
    Select(doc, {0, 1, 2});
    std::unique_ptr<QMenu> menu = doc.GetModuleList()->MakeContextMenu();
    QMenu *wizard = nullptr;
    for (QMenu *popup : menu->findChildren<QMenu *>())
      if (popup->title() == "Report Wizard") wizard = popup;
    ASSERT_NE(wizard, nullptr);
    QAction *entry = Entry(*wizard, "&Selected");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
  };
  const auto fromModuleBar = [&] {
    CModuleList &bar = Frame().ModuleBar()->ModuleList();
    std::vector<int> rows;
    for (int row = 0; row < bar.Rows().rowCount(); ++row)
      if (std::count(chosen.begin(), chosen.end(), bar.Rows().Record(row)->name)) rows.push_back(row);
    bar.SelectRows(rows);
    EXPECT_TRUE(kx::docview::ExecuteRouted(bar, 32881));  // Report Wizard, Selected
  };
  const struct {
    const char *road;
    std::function<void()> start;
  } roads[] = {{"group", fromGroup}, {"module bar", fromModuleBar}};
  for (const auto &road : roads) {
    SCOPED_TRACE(road.road);
    folder = out_ / road.road;
    selected.clear();
    shown.clear();
    runResult = -1;
    road.start();
    std::vector<std::string> sortedSelected = selected, sortedChosen = chosen;
    std::sort(sortedSelected.begin(), sortedSelected.end());
    std::sort(sortedChosen.begin(), sortedChosen.end());
    EXPECT_EQ(sortedSelected, sortedChosen);
    EXPECT_EQ(runResult, 1);
    EXPECT_TRUE(shown.empty()) << shown.front();
    const std::string index = ReadFile(folder / "index.html");
    for (const std::string &module : chosen) {
      for (const char *suffix :
           {".html", "_d.html", "_rep.html", ".xml", ".xsd", ".txt", "-mosy.txt", ".pdf", ".yang"}) {
        EXPECT_FALSE(ReadFile(folder / (module + suffix)).empty()) << module << suffix;
        EXPECT_NE(index.find("<a href=\"" + module + suffix + "\""), std::string::npos) << module << suffix;
      }
      EXPECT_NE(ReadFile(folder / (module + ".txt")).find(module + " DEFINITIONS ::= BEGIN"),
                std::string::npos)
          << module;
    }
  }
}

// Where the program's report wizards start: with nothing chosen before, in
// the user's documents folder (never the installed program's folder), and
// then where the user went last.
TEST_F(ListExportsTest, ReportWizardsStartInTheUsersFolderThenInTheLastOne) {
  const QString documents = QString::fromStdString(env_->Path("documents").string());
  const QString chosen = QString::fromStdString((out_ / "mine").string());
  // Earlier tests of the suite chose folders of their own.
  for (const char *value : {"Report Wizard Save Path", "Report Wizard Open Path", "HTML Report Export Path"})
    (void)app_->GetProfile().DeleteEntry(QStringLiteral("Settings"), QString::fromLatin1(value));
  ReportCommandContext &reports = Frame().ListCommands().ReportContext();
  QStringList addFileStarts;
  reports.pageServices = [&](ReportWizardContext &pages) {
    pages.message = [](QWidget *, const QString &, unsigned) { return kx::qt::IDYES; };
    pages.chooseFiles = [&](QWidget *, const QString &start) {
      addFileStarts << start;
      return QStringList();
    };
  };
  QStringList locations;
  reports.runSheet = [&](CReportWizardSheet &sheet) {
    sheet.show();
    auto next = [&] { sheet.Button(kx::docview::ID_WIZNEXT)->click(); };
    next();
    sheet.ModulePage()->Button(1086)->click();  // "&Add File"
    next();
    auto *mode = dynamic_cast<CDocWizardModeDlg *>(sheet.GetActivePage());
    EXPECT_NE(mode, nullptr);
    if (!mode) return static_cast<int>(kx::qt::IDCANCEL);
    mode->AllFormats()->click();
    next();
    auto *location = dynamic_cast<CDocWStep3Dlg *>(sheet.GetActivePage());
    EXPECT_NE(location, nullptr);
    if (!location) return static_cast<int>(kx::qt::IDCANCEL);
    locations << location->Folder()->text();
    location->Folder()->setText(chosen);
    next();  // remembers the folder
    sheet.reject();
    return sheet.result();
  };
  reports.runProgress = [](CWizardProgressDlg &) { ADD_FAILURE() << "cancelled sheets run nothing"; };
  for (int run = 0; run < 2; ++run) ASSERT_TRUE(Frame().ExecuteCommand(ID_REPORT_WIZARD_ALL));
  EXPECT_EQ(locations, (QStringList{documents, chosen}));
  EXPECT_EQ(addFileStarts, (QStringList{documents, documents}));

  // The HTML report's location page, the same way.
  CMibGroupDoc &doc = Open({"SNMPv2-MIB"});
  Select(doc, {0});
  QStringList htmlLocations;
  reports.runSheet = [&](CReportWizardSheet &sheet) {
    sheet.show();
    sheet.Button(kx::docview::ID_WIZNEXT)->click();
    sheet.Button(kx::docview::ID_WIZNEXT)->click();
    auto *location = dynamic_cast<CDocWHTMLRepFilesLocationDlg *>(sheet.GetActivePage());
    EXPECT_NE(location, nullptr);
    if (!location) return static_cast<int>(kx::qt::IDCANCEL);
    htmlLocations << location->Folder()->text();
    sheet.reject();
    return sheet.result();
  };
  RunEntry(doc, "Export to HTML Report");
  EXPECT_EQ(htmlLocations, QStringList{documents});
}

// Export to HTML Report: the three-page sheet over the selected rows; on
// Finish the module lists' progress window writes one report page each.
TEST_F(ListExportsTest, HtmlReportFromTheMenuWritesAReportPagePerModule) {
  CMibGroupDoc &doc = Open({"SNMPv2-TC", "SNMPv2-MIB"});
  Select(doc, {0, 1});
  ReportCommandContext &reports = Frame().ListCommands().ReportContext();
  reports.pageServices = [](ReportWizardContext &pages) {
    pages.message = [](QWidget *, const QString &, unsigned) { return kx::qt::IDYES; };
  };
  const fs::path folder = out_ / "html";
  reports.runSheet = [&](CReportWizardSheet &sheet) {
    EXPECT_EQ(sheet.GetKind(), CReportWizardSheet::Kind::kHtmlReport);
    EXPECT_EQ(sheet.ModulePage(), nullptr);
    sheet.show();
    sheet.Button(kx::docview::ID_WIZNEXT)->click();
    sheet.Button(kx::docview::ID_WIZNEXT)->click();
    auto *location = dynamic_cast<CDocWHTMLRepFilesLocationDlg *>(sheet.GetActivePage());
    EXPECT_NE(location, nullptr);
    if (!location) return static_cast<int>(kx::qt::IDCANCEL);
    location->Folder()->setText(QString::fromStdString(folder.string()));
    sheet.Button(kx::docview::ID_WIZFINISH)->click();
    return sheet.result();
  };
  Answerer answers;
  RunEntry(doc, "Export to HTML Report");
  EXPECT_TRUE(answers.seen.empty()) << answers.seen.front();
  for (const char *module : {"SNMPv2-TC", "SNMPv2-MIB"}) {
    const std::string page = ReadFile(folder / (std::string(module) + "_rep.html"));
    EXPECT_NE(page.find(module), std::string::npos) << module;
  }
  EXPECT_FALSE(fs::exists(folder / "index.html"));
}

// A dependency window the program opens: its all-modules list's commands
// reach the frame's starters, and its selected rows open one group window.
TEST_F(ListExportsTest, DependencyWindowOfTheProgramReachesStartersAndGroups) {
  ASSERT_TRUE(app_->OpenDependencies(QStringLiteral("SNMP-FRAMEWORK-MIB"), false));
  auto *doc = dynamic_cast<CDependDoc *>(Frame().MDIGetActive()->GetActiveDocument());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetTitle(), "SNMP-FRAMEWORK-MIB Dependencies");
  CDependHorListView &all = *doc->GetAllModulesView();
  ASSERT_GE(all.List()->topLevelItemCount(), 2) << "the module and SNMPv2-SMI at least";

  std::vector<CModuleListCommands::ReportWizardRequest> requests;
  Frame().ListCommands().Commands().reportWizard = [&](const CModuleListCommands::ReportWizardRequest &r) {
    requests.push_back(r);
  };
  all.List()->selectAll();
  const std::vector<std::string> selected = all.LoadNames(true);
  ASSERT_TRUE(kx::docview::ExecuteRouted(all, kCmdWizardSelected));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FALSE(requests[0].allModules);
  EXPECT_EQ(requests[0].modules, selected);

  ASSERT_TRUE(all.AddSelectedModulesToGroup(0));
  auto *group = dynamic_cast<CMibGroupDoc *>(Frame().MDIGetActive()->GetActiveDocument());
  ASSERT_NE(group, nullptr);
  for (const std::string &module : selected) EXPECT_GE(group->FindModuleItem(module), 0) << module;
}

// The dependency window's Modules menu runs the commands of its all-modules
// list while that list is the window's active view: each entry follows the
// list's rows and selection, and Report Wizard > Selected reaches the
// starter with the rows selected.
TEST_F(ListExportsTest, DependencyMenuBarFollowsItsAllModulesList) {
  ASSERT_TRUE(app_->OpenDependencies(QStringLiteral("SNMP-FRAMEWORK-MIB"), false));
  QApplication::processEvents();
  kx::docview::ChildFrame *child = Frame().MDIGetActive();
  ASSERT_NE(child, nullptr);
  auto *doc = dynamic_cast<CDependDoc *>(child->GetActiveDocument());
  ASSERT_NE(doc, nullptr);
  CDependHorListView &all = *doc->GetAllModulesView();
  ASSERT_GE(all.List()->topLevelItemCount(), 2);
  child->SetActiveView(&all);

  QMenu *modules = nullptr;
  for (QAction *popup : Frame().menuBar()->actions())
    if (popup->text() == "&Modules") modules = popup->menu();
  ASSERT_NE(modules, nullptr);
  // The entry of the popup PATH under Modules, by its text before any key.
  const auto entry = [&](const QStringList &path) -> QAction * {
    QMenu *menu = modules;
    for (int i = 0; i < path.size(); ++i)
      for (QAction *action : menu->actions()) {
        if (action->text().section(QLatin1Char('\t'), 0, 0) != path[i]) continue;
        if (i + 1 == path.size()) return action;
        menu = action->menu();
        break;
      }
    return nullptr;
  };
  struct Case {
    QStringList path;
    bool withoutSelection;
    bool withSelection;
  };
  const Case cases[] = {
      {{"Add to MIB &Group", "&New MIB Group"}, false, true},
      {{"&Export", "Export to &HTML"}, false, true},
      {{"&Export", "Export to &XML"}, false, true},
      {{"&Export", "Export to &YANG"}, false, true},
      {{"&Export", "Export to Custom Report"}, false, true},
      {{"&Export", "Export MIB Tree"}, false, false},
      {{"MIB &Query", "&All"}, true, true},
      {{"MIB &Query", "&Selected"}, false, true},
      {{"Rep&ort Wizard", "&All"}, true, true},
      {{"Rep&ort Wizard", "&Selected"}, false, true},
      {{"Select &All"}, true, true},
  };
  for (const bool selected : {false, true}) {
    all.List()->clearSelection();
    if (selected) all.List()->topLevelItem(1)->setSelected(true);
    Frame().UpdateCommands();
    for (const Case &c : cases) {
      QAction *action = entry(c.path);
      ASSERT_NE(action, nullptr) << c.path.join('>').toStdString();
      EXPECT_EQ(action->isEnabled(), selected ? c.withSelection : c.withoutSelection)
          << c.path.join('>').toStdString() << (selected ? " with a row selected" : " with none");
    }
  }

  std::vector<CModuleListCommands::ReportWizardRequest> requests;
  Frame().ListCommands().Commands().reportWizard = [&](const CModuleListCommands::ReportWizardRequest &r) {
    requests.push_back(r);
  };
  entry({"Rep&ort Wizard", "&Selected"})->trigger();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].modules, all.LoadNames(true));
}

}  // namespace

// A compare window's counters belong to it: once it is closed, or another
// window is made active, the status bar no longer shows them under the
// group window left in front; the compare window shows them again when it
// is active once more.
TEST_F(ListExportsTest, CompareCountersLeaveTheStatusBarWithTheirWindow) {
  kx::docview::StatusBar &status = *Frame().GetStatusBar();
  const auto showsCounters = [&] {
    for (int pane = 1; pane < status.PaneCount(); ++pane)
      if (status.GetPaneText(pane).startsWith(QStringLiteral("Mismatches:"))) return true;
    return false;
  };
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "compare closed" : "group window activated");
    (void)Open({"SNMPv2-MIB"});
    auto *group = dynamic_cast<CMibGroupChildFrame *>(Frame().MDIGetActive());
    ASSERT_NE(group, nullptr);
    group->SelectTab(1);
    ASSERT_TRUE(
        app_->OpenCompare(QStringLiteral("SNMPv2-MIB"), false, QStringLiteral("SNMP-FRAMEWORK-MIB"), false));
    auto *compare = dynamic_cast<atlas::CMibCompareChildFrm *>(Frame().MDIGetActive());
    ASSERT_NE(compare, nullptr);
    compare->RightView()->UpdateCompareStatus();
    ASSERT_TRUE(showsCounters());
    if (close) {
      compare->close();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } else {
      Frame().MDIActivate(group);
    }
    QApplication::processEvents();
    EXPECT_EQ(Frame().MDIGetActive(), group);
    EXPECT_FALSE(showsCounters()) << status.GetPaneText(1).toStdString();
    if (!close) {
      Frame().MDIActivate(compare);
      compare->RightView()->UpdateCompareStatus();
      EXPECT_TRUE(showsCounters());
      compare->close();
    }
    group->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
}
