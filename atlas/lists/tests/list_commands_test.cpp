// The module lists' command table and the starters: the report wizard and
// query with and without a list, an export cancelled through its progress
// dialog, the custom report's run, and the Export MIB Tree dialog's
// templates across exports and restarts.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "atlasjobs/ExportProgressDlg.h"
#include "atlaslists/ListCommands.h"
#include "atlastreeui/Export2TreeDlg.h"
#include "kxqt/WindowActivation.h"
#include "list_test_support.h"
#include "testsupport/qt_wait.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;
using atlas::CModuleListCommands;
using atlas::ListStarter;
using atlas::ModuleListKind;
using listtest::FakeList;

// Each row ties up to three command ids to one starter and one kind. Looking up each id and then
// comparing the count with the table's size checks both directions: the table holds what the rows
// say, and nothing else.
TEST(ListCommandTableTest, EachIdNamesItsListStarterAndKind) {
  struct Row {
    int moduleBar, group, dependency;
    ListStarter starter;
    // The query and wizard rows carry -1, since they have no export kind; the other rows carry 0
    // to 9, or 16 for the module tree.
    int kind;
  };
  const Row rows[] = {
      {32851, 32857, 32890, ListStarter::kTxtExport, 0},
      {32804, 32855, 32888, ListStarter::kXmlExport, 1},
      {32931, 32932, 32933, ListStarter::kXsdExport, 2},
      {32837, 32858, 32891, ListStarter::kMosyExport, 3},
      {32831, 32854, 32887, ListStarter::kHtmlExport, 4},
      {32896, 32897, 32898, ListStarter::kDhtmlExport, 5},
      {32850, 32856, 32889, ListStarter::kPdfExport, 6},
      {32986, 32984, 32994, ListStarter::kYangExport, 9},
      {32901, 32903, 32904, ListStarter::kHtmlReport, 7},
      {32935, 32936, 32937, ListStarter::kCustomReport, 8},
      {33002, 33001, 0, ListStarter::kModuleTree, 16},
      {32882, 32883, 32892, ListStarter::kQueryAll, -1},
      {32878, 32884, 32893, ListStarter::kQuerySelected, -1},
      {32846, 32885, 32894, ListStarter::kWizardAll, -1},
      {32881, 32886, 32895, ListStarter::kWizardSelected, -1},
  };
  size_t ids = 0;
  for (const Row &row : rows) {
    const std::pair<int, ModuleListKind> lists[] = {{row.moduleBar, ModuleListKind::kModuleBar},
                                                    {row.group, ModuleListKind::kGroup},
                                                    {row.dependency, ModuleListKind::kDependency}};
    for (const auto &[id, list] : lists) {
      // A 0 marks a list without that command, here the module tree in the dependency list. It is
      // skipped before counting, so 15 rows of three give 44 ids, not 45.
      if (id == 0) continue;
      ++ids;
      const atlas::ListCommand *command = atlas::FindListCommand(id);
      // ASSERT rather than EXPECT, because the checks below dereference the pointer.
      ASSERT_NE(command, nullptr) << id;
      EXPECT_EQ(command->list, list) << id;
      EXPECT_EQ(command->starter, row.starter) << id;
      EXPECT_EQ(command->kind, row.kind) << id;
    }
  }
  EXPECT_EQ(atlas::ListCommandTable().size(), ids);  // nothing more, no id twice
  EXPECT_EQ(atlas::FindListCommand(32999), nullptr);
}

// Points an export environment at a temporary folder, scripted dialogs and a recording exporter.
// env_ keeps pointers into the fixture, so a test can still change the answers after it has built
// its commands.
class ListCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    listtest::EnsurePump();
    fs::create_directories(out_);
    env_.profile = &profile_;
    env_.applicationExportFolder = out_.string();
    env_.defaultFolder = out_.string();
    env_.dialogs = &dialogs_;
    // Every run gets its own forwarder to own and destroy, while the calls land in exporter_,
    // which the test can read after the run has ended.
    env_.exporters = [this](int) { return std::make_unique<listtest::ForwardingExporter>(exporter_); };
  }
  // InstallJob is called without a dialog object, so a job replaced by one test would stay in
  // place for the next. This puts the real drivers back.
  void TearDown() override { atlas::InstallListExportJobs(); }

  // Must stay above out_, whose initializer calls temp_.Path; members are initialized in
  // declaration order.
  kxtest::TempEnvironment temp_;
  kx::docview::Profile profile_{HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Atlas")};
  const fs::path out_ = temp_.Path("out");
  listtest::ScriptedDialogs dialogs_;
  listtest::StandInExporter exporter_;
  atlas::ListExportEnvironment env_;
  // The rows are picked to tell the cases apart: "all" gives three modules and "selected" two, and
  // the file module's name differs from its load name.
  const FakeList group_{{{"KX-A-MIB", "KX-A-MIB", false},
                         {"KX-FILE-MIB", "SmiFile:/data/kx.smidb", true},
                         {"KX-C-MIB", "KX-C-MIB", true}}};
};

// Report Wizard, All from the main frame works with no list; a group's
// commands pass its rows, a file module as its "SmiFile:" form.
TEST_F(ListCommandsTest, ReportWizardAndQueryTakeTheirModules) {
  CModuleListCommands commands(env_);
  EXPECT_FALSE(commands.IsCommandAvailable(32846));
  EXPECT_FALSE(commands.OnListCommand(32846, nullptr));  // no wizard in this build
  std::vector<CModuleListCommands::ReportWizardRequest> wizards;
  commands.reportWizard = [&](const CModuleListCommands::ReportWizardRequest &request) {
    wizards.push_back(request);
  };
  EXPECT_TRUE(commands.OnListCommand(32846, nullptr));
  EXPECT_TRUE(commands.OnListCommand(32846, &group_));  // the module bar's All: every module still
  EXPECT_TRUE(commands.OnListCommand(32885, &group_));
  EXPECT_TRUE(commands.OnListCommand(32886, &group_));
  // Selected has no meaning without a list: the command is refused and the hook isn't called, so
  // five calls leave four requests.
  EXPECT_FALSE(commands.OnListCommand(32886, nullptr));
  ASSERT_EQ(wizards.size(), 4u);
  // "Every module" travels as the flag with an empty vector, so a receiver must test allModules
  // before it reads modules.
  for (int i : {0, 1}) {
    EXPECT_TRUE(wizards[static_cast<size_t>(i)].allModules);
    EXPECT_TRUE(wizards[static_cast<size_t>(i)].modules.empty());
  }
  EXPECT_FALSE(wizards[2].allModules);
  EXPECT_EQ(wizards[2].modules, (std::vector<std::string>{"KX-A-MIB", "SmiFile:/data/kx.smidb", "KX-C-MIB"}));
  EXPECT_EQ(wizards[3].modules, (std::vector<std::string>{"SmiFile:/data/kx.smidb", "KX-C-MIB"}));

  std::vector<std::pair<bool, std::vector<std::string>>> queries;
  // Keeps only whether a list came along: the main frame's query passes null, the group's passes
  // its list.
  commands.mibQuery = [&](const atlas::IModuleList *list, const std::vector<std::string> &modules) {
    queries.emplace_back(list != nullptr, modules);
  };
  EXPECT_TRUE(commands.OnListCommand(32882, nullptr));
  EXPECT_TRUE(commands.OnListCommand(32884, &group_));
  ASSERT_EQ(queries.size(), 2u);
  EXPECT_FALSE(queries[0].first);
  EXPECT_EQ(queries[1].second, (std::vector<std::string>{"SmiFile:/data/kx.smidb", "KX-C-MIB"}));

  std::vector<std::string> reported;
  commands.htmlReport = [&](const std::vector<std::string> &modules) { reported = modules; };
  EXPECT_TRUE(commands.OnListCommand(32903, &group_));
  // The HTML report gets display names, unlike the wizard and the query: the file module arrives
  // as KX-FILE-MIB, not in its "SmiFile:" form. KX-A-MIB is missing because it isn't selected.
  EXPECT_EQ(reported, (std::vector<std::string>{"KX-FILE-MIB", "KX-C-MIB"}));
}

// Cancel: "Terminating...", and the dialog stays until the driver returns.
TEST_F(ListCommandsTest, CancelWaitsForTheDriver) {
  // Atomic because the exporter's hook waits on the driver's thread while this thread runs the
  // event loop and sets the flags.
  std::atomic<bool> reached{false}, release{false};
  exporter_.beforeExport = [&](const std::string &) {
    reached = true;
    while (!release) QThread::msleep(1);
  };
  dialogs_.folderAnswer = out_.string();
  CModuleListCommands commands(env_);
  bool stayed = false;
  QString title;
  // Takes the place of exec(), so that the test can act between the steps of a running export.
  commands.runProgress = [&](atlas::CExportProgressDlg &dialog) {
    dialog.show();
    // Cancel must arrive while a module is being exported; clicked earlier, it could stop the run
    // before the first call.
    if (!kxtest::RunLoopUntil([&] { return reached.load(); }, 10000)) return -1;
    dialog.CancelButton()->click();
    title = dialog.windowTitle();
    // The condition never holds, so the loop runs for its full 20 ms and gives a dialog that
    // closes too early the time to do so.
    kxtest::RunLoopUntil([] { return false; }, 20);
    stayed = dialog.isVisible();
    release = true;
    kxtest::RunLoopUntil([&] { return !dialog.isVisible(); }, 10000);
    return dialog.result();
  };
  EXPECT_TRUE(commands.OnListCommand(32855, &group_));
  EXPECT_EQ(title, "Terminating...");
  EXPECT_TRUE(stayed);
  // The module under way when Cancel came is finished and written; the next selected one,
  // KX-C-MIB, is never started.
  EXPECT_EQ(exporter_.calls.size(), 1u);
  EXPECT_TRUE(fs::exists(out_ / "KX-FILE-MIB.xml"));
  EXPECT_FALSE(fs::exists(out_ / "KX-C-MIB.xml"));
}

// The progress window belongs to the main window: when the export ends the
// keyboard is back in the main window (a progress window of its own left no
// window of the program active, and the menus answered no key).
TEST_F(ListCommandsTest, AfterAnExportTheMainWindowHasTheKeyboardAgain) {
  kx::qt::ReturnActivationToOwners();
  QWidget main;
  main.resize(400, 300);
  main.show();
  main.activateWindow();
  // Activation arrives through the event loop. Without this starting point the last check would
  // say nothing about the keyboard coming back.
  ASSERT_TRUE(QTest::qWaitFor([&main] { return QApplication::activeWindow() == &main; }, 5000));
  env_.mainWindow = &main;
  dialogs_.folderAnswer = out_.string();
  CModuleListCommands commands(env_);
  commands.runProgress = [](atlas::CExportProgressDlg &dialog) { return dialog.exec(); };
  EXPECT_TRUE(commands.OnListCommand(32855, &group_));
  // KX-C-MIB is the last selected row, so its file shows that the export ran to its end.
  EXPECT_TRUE(fs::exists(out_ / "KX-C-MIB.xml"));
  EXPECT_TRUE(QTest::qWaitFor([&main] { return QApplication::activeWindow() == &main; }, 5000));
}

// The custom report runs when its dialog gives an exporter, not otherwise.
TEST_F(ListCommandsTest, CustomReportRunsWithItsDialogsExporter) {
  CModuleListCommands commands(env_);
  EXPECT_FALSE(commands.IsCommandAvailable(32936));
  int runs = 0;
  commands.runProgress = [&](atlas::CExportProgressDlg &dialog) {
    ++runs;
    return dialog.exec();
  };
  bool confirmed = false;
  commands.customReport = [&]() -> std::unique_ptr<atlas::CustomReportExporter> {
    // Null stands for a dialog that was not confirmed: the command still counts as handled, but no
    // progress dialog is opened.
    if (!confirmed) return nullptr;
    return std::make_unique<listtest::StandInExporter>();
  };
  EXPECT_TRUE(commands.OnListCommand(32936, &group_));
  EXPECT_EQ(runs, 0);
  confirmed = true;
  // An optional holding false is still an answer, so the scripted dialog stores settingsFolder in
  // the profile; an empty optional would store nothing.
  dialogs_.settingsAnswer = false;
  dialogs_.settingsFolder = out_.string();
  EXPECT_TRUE(commands.OnListCommand(32936, &group_));
  EXPECT_EQ(runs, 1);
  // The file is named after the display name, while the exporter receives the bare path without
  // its "SmiFile:" prefix.
  EXPECT_EQ(listtest::ReadFile(out_ / "KX-FILE-MIB.txt"), "text of /data/kx.smidb");
  EXPECT_EQ(listtest::ReadFile(out_ / "KX-C-MIB.txt"), "text of KX-C-MIB");
}

// The first Export MIB Tree shows every construct checked with the first
// template; an emptied edit keeps the last template; the next export of the
// run shows the last ones, a restart the first ones again.
TEST_F(ListCommandsTest, TreeExportDialogKeepsItsTemplatesForTheRun) {
  std::vector<std::array<std::string, 9>> exported;
  // Replaces the tree driver with one that only records the templates handed over in the job, so
  // no tree is written.
  auto captureTreeJob = [&] {
    atlas::CExportProgressDlg::InstallJob(
        atlas::kListExportMibTree, [&](QWidget *, void *data, atlas::CExportProgressDlg &, void *) {
          exported.push_back(static_cast<atlas::ListExportJob *>(data)->treeTemplates);
        });
  };
  // Flattens the dialog into one string per construct, such as "on $NAME $OID", so that a single
  // comparison covers boxes and fields.
  auto shown = [](atlas::CExport2TreeDlg &dialog) {
    std::vector<std::string> fields;
    for (int construct = 0; construct < atlas::kTreeConstructCount; ++construct)
      fields.push_back((dialog.ConstructBox(construct)->isChecked() ? "on " : "off ") +
                       dialog.TemplateField(construct)->text().toStdString());
    return fields;
  };
  const std::vector<std::string> first(9, "on $NAME [$LASTOIDN]");

  CModuleListCommands commands(env_);
  captureTreeJob();
  EXPECT_EQ(commands.TreeExportFormat(), nullptr);
  std::vector<std::vector<std::string>> seen;
  commands.runTreeDialog = [&](atlas::CExport2TreeDlg &dialog) {
    seen.push_back(shown(dialog));
    // Three different edits: a field emptied with its box still checked, a template changed, and a
    // box unchecked.
    dialog.TemplateField(atlas::kTreeObjectType)->setText("");
    dialog.TemplateField(atlas::kTreeObjectIdentity)->setText("$NAME $OID");
    dialog.ConstructBox(atlas::kTreeNotificationGroup)->click();
    return static_cast<int>(QDialog::Accepted);
  };
  EXPECT_TRUE(commands.OnListCommand(33001, &group_));
  ASSERT_EQ(exported.size(), 1u);
  EXPECT_EQ(seen[0], first);
  // The emptied field lists no OBJECT-TYPE node; its stored template stays.
  EXPECT_EQ(exported[0][atlas::kTreeObjectType], "");
  EXPECT_EQ(exported[0][atlas::kTreeObjectIdentity], "$NAME $OID");
  // An unchecked construct reaches the driver as an empty template, just like an emptied field.
  EXPECT_EQ(exported[0][atlas::kTreeNotificationGroup], "");

  // Cancelled: shown as left, nothing exported.
  commands.runTreeDialog = [&](atlas::CExport2TreeDlg &dialog) {
    seen.push_back(shown(dialog));
    return static_cast<int>(QDialog::Rejected);
  };
  EXPECT_TRUE(commands.OnListCommand(33002, &group_));
  EXPECT_EQ(exported.size(), 1u);
  std::vector<std::string> second = first;
  // Only two entries differ from the first showing. OBJECT-TYPE is back to "on $NAME [$LASTOIDN]"
  // although its field was emptied, while the unchecked construct comes back off and blank.
  second[atlas::kTreeObjectIdentity] = "on $NAME $OID";
  second[atlas::kTreeNotificationGroup] = "off ";
  EXPECT_EQ(seen[1], second);

  // A new commands object plays the restart. It shares env_ and its profile with the old one, so
  // the templates must live in the commands object alone.
  CModuleListCommands restarted(env_);
  restarted.runTreeDialog = commands.runTreeDialog;
  EXPECT_TRUE(restarted.OnListCommand(33002, &group_));
  EXPECT_EQ(seen[2], first);
}

}  // namespace
