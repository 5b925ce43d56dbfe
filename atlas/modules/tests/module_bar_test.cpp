// Atlas's module bar offscreen over modules that the real anvil compiled and
// registered: the registered-module list (rows, counts, order, commands,
// menus, the drag of names, properties, column widths) and the group view
// over the groups file that the SNMP manager reads and writes too.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "atlasmodules/ModuleBar.h"
#include "atlasmodules/ModuleCommands.h"
#include "atlasmodules/ModuleDrag.h"
#include "atlasmodules/ModuleGroupView.h"
#include "atlasmodules/ModuleList.h"
#include "atlasmodules/ModulePropertiesDlg.h"
#include "datafolders/module_groups.h"
#include "kxdocview/Application.h"
#include "kxui/DragObject.h"
#include "kxui/FlatTabCtrl.h"
#include "roster/roster.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;
using atlas::CModuleList;

// Records what the bar asks of the program.
class FakeWindows : public atlas::IModuleWindows {
 public:
  // The position of a title in this list is the index that comes back in AddModulesToGroupWindow
  // and AddGroupToWindow, so a test fills windows and then reads the index from the recorded call.
  QStringList GroupWindowTitles() const override { return windows; }
  // The windows are stood in for by text: a request becomes one line in calls, so that a test can
  // compare the last request, or the whole sequence in order.
  bool OpenModulesInNewGroup(const std::vector<std::string> &modules) override {
    calls.push_back("new group: " + Join(modules));
    return true;
  }
  bool AddModulesToGroupWindow(int index, const std::vector<std::string> &modules) override {
    calls.push_back("add to " + std::to_string(index) + ": " + Join(modules));
    return true;
  }
  bool OpenGroupInNewWindow(const QString &group) override {
    calls.push_back("open group: " + group.toStdString());
    return true;
  }
  bool AddGroupToWindow(int index, const QString &group) override {
    calls.push_back("group to " + std::to_string(index) + ": " + group.toStdString());
    return true;
  }
  // The result is set by the test: with dependencyOpens false the first request is still recorded
  // and then fails, which shows whether the caller goes on to the next module.
  bool OpenDependencies(const std::string &module) override {
    calls.push_back("depends: " + module);
    return dependencyOpens;
  }
  bool OpenCompare(const std::string &left, const std::string &right) override {
    calls.push_back("compare: " + left + " | " + right);
    return true;
  }
  // Recorded before the result is given, so a refused source leaves its line in calls too. The
  // line number follows the @.
  bool OpenSource(const std::string &path, int line) override {
    calls.push_back("source: " + path + " @" + std::to_string(line));
    return sourceOpens;
  }
  // The command goes into the text as its decimal number, which is why the expectation for the
  // YANG export holds a number and not a name.
  void RunExport(int command, const std::vector<std::string> &modules) override {
    calls.push_back("export " + std::to_string(command) + ": " + Join(modules));
  }
  void RunQuery(const std::vector<std::string> &modules) override { calls.push_back("query: " + Join(modules)); }
  void RunReportWizard(const std::vector<std::string> &modules) override {
    calls.push_back("report: " + Join(modules));
  }
  // Replaces the panes instead of adding to them, so a test sees the state after the latest
  // update.
  void SetModulePanes(const QStringList &value) override { panes = value; }
  // Answers yes without a dialog, so that a removal goes through in the test; the question stays
  // readable in questions.
  bool AskYesNo(const QString &text, const QString &) override {
    questions << text;
    return true;
  }
  void ShowError(const QString &text) override { errors << text; }

  // Commas go between names without blanks. An empty list gives an empty string, so a query
  // without named modules is recorded as "query: " with nothing behind it.
  static std::string Join(const std::vector<std::string> &names) {
    std::string all;
    for (const std::string &name : names) all += (all.empty() ? "" : ",") + name;
    return all;
  }

  QStringList windows, panes, questions, errors;
  std::vector<std::string> calls;
  bool dependencyOpens = true, sourceOpens = true;
};

// Asks the target for the state of a command without running it. A target that sets no state
// leaves the value unset, and that counts as disabled here.
bool Enabled(kx::docview::CommandTarget &target, int id) {
  kx::qt::CommandUi ui(id);
  kx::docview::UpdateRouted(target, id, ui);
  return ui.Enabled().value_or(false);
}

// A separator is an action with empty text, so it takes a place in the list: the expected lists
// hold QString() there and the expected counts include it.
QStringList Texts(const QMenu &menu) {
  QStringList texts;
  for (QAction *action : menu.actions()) texts << action->text();
  return texts;
}

// Compares the full text, with the ampersand of the mnemonic. Gives null when no entry matches and
// also when the matching entry has no menu below it. The result belongs to the menu passed in and
// goes with it.
QMenu *SubMenu(const QMenu &menu, const QString &text) {
  for (QAction *action : menu.actions())
    if (action->text() == text) return action->menu();
  return nullptr;
}

// Gives a test an environment of its own with the corpus compiled and registered, an application
// and a bar on show. Modules registered by the test itself come later than the bar, so they need
// ID_MODULES_REFRESH before their rows can be looked up.
class ModuleBar : public ::testing::Test {
 protected:
  // The order matters: sources are copied, compiled and registered before the library is
  // initialised again, and the bar comes last because it lists what is registered when it is made.
  void SetUp() override {
    const fs::path src = env_.Path("src");
    fs::create_directories(src);
    // This is a virtual call, which reaches an override such as the one in NothingCompiled because
    // SetUp runs on the finished object; from a constructor it would not.
    if (CompileCorpus()) {
      for (const std::string &folder : kxtest::MibCorpusFolders())
        for (const char *name : {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib", "SNMP-FRAMEWORK-MIB.mib"})
          if (fs::exists(fs::path(folder) / name))
            fs::copy_file(fs::path(folder) / name, src / name, fs::copy_options::skip_existing);
      // The output is kept so that a failed lookup of a corpus module can print what the compiler
      // said.
      compileOutput_ = kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, env_.Path("db"));
    }
    (void)PrismMibReInit();
    app_ = std::make_unique<kx::docview::Application>(QStringLiteral("Korinex"), QStringLiteral("AtlasModules"));
    // The folder has to exist before the bar's group list saves into it; the groups file itself is
    // left to that list.
    fs::create_directories(env_.Path("shared/Groups"));
    MakeBar();
  }
  // The bar goes before the application it was made under, since the list still writes its column
  // widths while it is being destroyed.
  void TearDown() override {
    bar_.reset();
    app_.reset();
  }
  virtual bool CompileCorpus() const { return true; }

  void MakeBar() {
    // Destroys the old bar before the new one is built. With the assignment below alone, the new
    // bar would be constructed first and would read the column widths before the old list had
    // written them.
    bar_.reset();
    // The bar gets the fake by reference and takes over the group list, so fake_ has to outlive
    // the bar; it is declared before bar_ and therefore destroyed after it.
    bar_ = std::make_unique<atlas::CModuleBar>(
        fake_, std::make_unique<kx::CListOfModuleGroups>(GroupsFile(), env_.Path("shared").string()));
    // Header clicks and double clicks are aimed at positions inside the widget, so it needs a real
    // size and has to be shown, with the pending events run, before a test starts.
    bar_->resize(400, 600);
    bar_->show();
    QApplication::processEvents();
  }
  std::string GroupsFile() const { return env_.Path("shared/Groups/groups.ini").string(); }

  CModuleList &List() { return bar_->ModuleList(); }
  atlas::CModuleGroupView &Groups() { return bar_->GroupView(); }

  // Registers a module with files of its own in the environment.
  void Register(const std::string &name, bool withSource, bool withDatabase, const char *oid) {
    // Paths are made up for both files, but a file that is not asked for is neither written nor
    // registered: the library gets a null pointer in its place. The root OID may be null as well.
    const std::string source = env_.Path(name + ".mib").string(), database = env_.Path(name + ".smidb").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // module is registered.
    if (withSource) std::ofstream(source) << name << " DEFINITIONS ::= BEGIN END\n";
    if (withDatabase) std::ofstream(database) << "db";
    ASSERT_TRUE(PrismRegisterMibModule(name.c_str(), withSource ? source.c_str() : nullptr,
                                       withDatabase ? database.c_str() : nullptr, oid, nullptr, 1, 1));
    // Changes the registry but not the list on show; the tests run the refresh command afterwards.
    // An ASSERT that fails in here leaves this helper and not the test that called it.
    ASSERT_TRUE(PrismWriteToRegistry());
  }
  // Gives -1 for a module that is not listed. A row number holds until the next sort or refresh,
  // after which it has to be looked up again.
  int RowOf(const std::string &name) { return List().Rows().RowOf(name); }
  QString Cell(int row, int column) { return List().Rows().index(row, column).data().toString(); }
  // Names in the order of the rows, as sorted at the moment of the call.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int row = 0; row < List().Rows().rowCount(); ++row) names.push_back(List().Rows().Record(row)->name);
    return names;
  }
  // Expects that some handler along the route took the command. What the command did has to be
  // checked by the caller.
  void Run(kx::docview::CommandTarget &target, int id) { ASSERT_TRUE(kx::docview::ExecuteRouted(target, id)); }

  // Declared first and so destroyed last: the application and the bar are gone before the
  // temporary environment they use.
  kxtest::TempEnvironment env_;
  std::string compileOutput_;
  std::unique_ptr<kx::docview::Application> app_;
  FakeWindows fake_;
  std::unique_ptr<atlas::CModuleBar> bar_;
};

// Three registrations cover the odd cases next to the compiled corpus: source without database,
// database without source, and an alias, which names its module in the fifth argument and has no
// files.
TEST_F(ModuleBar, ListsEachRegisteredModuleOnceWithItsPictureAndCounts) {
  Register("NO-DB-MIB", true, false, "1.3.6.1.4.1.99");
  Register("NO-SOURCE-MIB", false, true, "1.3.6.1.4.1.98");
  ASSERT_TRUE(PrismRegisterMibModule("ALIAS-MIB", nullptr, nullptr, nullptr, "SNMPv2-SMI", 1, 1));
  Run(List(), atlas::ID_MODULES_REFRESH);
  ASSERT_GE(RowOf("SNMP-FRAMEWORK-MIB"), 0) << compileOutput_;

  // Each module once, aliases left out.
  std::vector<std::string> names = Names();
  // Sorting brings equal names next to each other, so that adjacent_find reaching the end proves
  // there is no duplicate.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  EXPECT_EQ(RowOf("ALIAS-MIB"), -1);
  // Without database: "Unknown" even with a registered root OID, image 2.
  EXPECT_EQ(Cell(RowOf("NO-DB-MIB"), 1), "Unknown");
  EXPECT_EQ(List().Rows().index(RowOf("NO-DB-MIB"), 0).data(atlas::CRegisteredModules::kImageRole).toInt(),
            atlas::kImageNotCompiled);
  // The database decides whether the root OID is shown. A missing source leaves the OID in place
  // and adds an overlay to the picture.
  EXPECT_EQ(Cell(RowOf("NO-SOURCE-MIB"), 1), "1.3.6.1.4.1.98");
  EXPECT_EQ(List().Rows().index(RowOf("NO-SOURCE-MIB"), 0).data(atlas::CRegisteredModules::kOverlayRole).toInt(),
            atlas::kOverlayNoSource);
  EXPECT_EQ(List().FindModuleRecord("NO-DB-MIB")->sourcePath, env_.Path("NO-DB-MIB.mib").string());
  EXPECT_EQ(List().FindModuleRecord("no-db-mib"), nullptr) << "names are found with exact case";

  // NO-DB-MIB is the one row without a database, so the compiled count is expected to be one less
  // than the row count; NO-SOURCE-MIB counts as compiled.
  const int modules = List().Rows().rowCount();
  List().SelectRows({RowOf("NO-DB-MIB"), RowOf("SNMPv2-TC")});
  List().setFocus();
  // Focus arrives through the event loop, so the test waits for the list's own flag before it
  // reads the panes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return List().HasFocusFlag(); }, 5000));
  // The first pane is left out of the comparison. The counts start at index 1, and the number of
  // selected rows is therefore at index 3 of the full list.
  EXPECT_EQ(fake_.panes.mid(1), (QStringList{QStringLiteral("Modules: %1").arg(modules),
                                             QStringLiteral("Compiled: %1").arg(modules - 1), "Selected: 2"}));
  List().SelectRows({RowOf("NO-DB-MIB")});
  EXPECT_EQ(fake_.panes.value(3), "Selected: 1");

  // A module registered meanwhile: Refresh counts it at once.
  Register("LATE-MIB", true, true, "1.3.6.1.4.1.97");
  Run(List(), atlas::ID_MODULES_REFRESH);
  // LATE-MIB has a database, so both counts rise by one: compiled goes from modules - 1 to
  // modules. The refresh also drops the selection, hence 0.
  EXPECT_EQ(fake_.panes.mid(1), (QStringList{QStringLiteral("Modules: %1").arg(modules + 1),
                                             QStringLiteral("Compiled: %1").arg(modules), "Selected: 0"}));
}

// The names are chosen against their OIDs: by name AAA-TEN-MIB comes first, by OID it comes
// second. As plain text "1.3.6.1.10" would sort before "1.3.6.1.2", since 1 is less than 2 as a
// character.
TEST_F(ModuleBar, RootOidSortsArcByArcAndRefreshGivesNameOrder) {
  Register("AAA-TEN-MIB", true, true, "1.3.6.1.10");
  Register("ZZZ-TWO-MIB", true, true, "1.3.6.1.2");
  Run(List(), atlas::ID_MODULES_REFRESH);
  QHeaderView *header = List().header();
  // Clicks five pixels inside the left edge of the column and half way down the header, in
  // viewport coordinates, so that the sort runs through the same path as a user's click.
  auto clickHeader = [&](int column) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
  };
  clickHeader(1);
  EXPECT_GT(RowOf("AAA-TEN-MIB"), RowOf("ZZZ-TWO-MIB")) << "1.3.6.1.2 before 1.3.6.1.10";
  EXPECT_EQ(header->sortIndicatorSection(), 1);
  clickHeader(1);
  EXPECT_LT(RowOf("AAA-TEN-MIB"), RowOf("ZZZ-TWO-MIB")) << "the same column again turns round";
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
  clickHeader(1);  // ascending by root OID again: names out of order
  // A selection is made so that the check after the refresh has something to find cleared.
  List().SelectRows({RowOf("ZZZ-TWO-MIB")});
  Run(List(), atlas::ID_MODULES_REFRESH);
  std::vector<std::string> names = Names(), sorted = names;
  // The sort is stable and ignores case, so names that differ in case alone keep the order the
  // list gave them and cannot fail the comparison.
  std::stable_sort(sorted.begin(), sorted.end(), [](const std::string &a, const std::string &b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
  });
  EXPECT_EQ(names, sorted);
  EXPECT_TRUE(List().SelectedRows().empty());
}

// A sort moves the selection with its modules: the commands that follow
// work on the modules the user chose, not on the rows now at their places.
TEST_F(ModuleBar, SortKeepsTheSelectedModulesSelected) {
  Register("AAA-TEN-MIB", true, true, "1.3.6.1.10");
  Register("ZZZ-TWO-MIB", true, true, "1.3.6.1.2");
  Run(List(), atlas::ID_MODULES_REFRESH);
  // The current item and the selection are separate in Qt, so both are put on the module and both
  // are checked after a sort.
  List().setCurrentIndex(List().model()->index(RowOf("AAA-TEN-MIB"), 0));
  List().SelectRows({RowOf("AAA-TEN-MIB")});
  // The same column twice and then the other one, so that the rows are ordered anew from different
  // starting points. The expected row is looked up by name after each sort.
  for (int column : {1, 1, 0}) {
    List().SortByColumn(column);
    EXPECT_EQ(List().SelectedModules(), std::vector<std::string>{"AAA-TEN-MIB"}) << column;
    EXPECT_EQ(List().currentIndex().row(), RowOf("AAA-TEN-MIB")) << column;
  }
}

TEST_F(ModuleBar, CommandsFollowTheSelectionAndReachTheWindows) {
  Register("NO-DB-MIB", true, false, nullptr);
  Run(List(), atlas::ID_MODULES_REFRESH);
  // These rows stay valid through the selections below because nothing sorts or refreshes until
  // GONE-SOURCE-MIB is registered; from there on rows are looked up again.
  const int smi = RowOf("SNMPv2-SMI"), tc = RowOf("SNMPv2-TC"), conf = RowOf("SNMPv2-CONF"),
            nodb = RowOf("NO-DB-MIB");
  ASSERT_GE(std::min({smi, tc, conf}), 0) << compileOutput_;

  // One selection and the commands it should enable. The export command is checked against the
  // dependency column, as both follow the same rule.
  struct Case {
    std::vector<int> rows;
    bool compare, dependency, properties;
  };
  // Compare wants exactly two compiled modules, properties exactly one row, and dependencies at
  // least one row with a database behind each. The last case has two rows but is refused for
  // compare because NO-DB-MIB has no database.
  const Case cases[] = {
      {{}, false, false, false},         {{smi}, false, true, true},          {{smi, tc}, true, true, false},
      {{smi, tc, conf}, false, true, false}, {{smi, nodb}, false, false, false},
  };
  for (const Case &c : cases) {
    List().SelectRows(c.rows);
    EXPECT_EQ(Enabled(List(), atlas::ID_MODULES_COMPARE), c.compare) << c.rows.size();
    EXPECT_EQ(Enabled(List(), atlas::ID_MODULES_DEPENDENCY), c.dependency) << c.rows.size();
    EXPECT_EQ(Enabled(List(), atlas::ID_EXPORT_HTML), c.dependency) << c.rows.size();
    EXPECT_EQ(Enabled(List(), atlas::ID_MODULES_PROPERTIES), c.properties) << c.rows.size();
    EXPECT_TRUE(Enabled(List(), atlas::ID_QUERY_ALL));
    EXPECT_TRUE(Enabled(List(), atlas::ID_REPORT_ALL));
  }

  // The first selected row goes on the left.
  List().SelectRows({tc, smi});
  Run(List(), atlas::ID_MODULES_COMPARE);
  // The rows are handed over as tc, smi, yet the expected order comes from the lower and the
  // higher row number: row order counts, not the order of selecting.
  const std::string first = Cell(std::min(tc, smi), 0).toStdString(), second = Cell(std::max(tc, smi), 0).toStdString();
  EXPECT_EQ(fake_.calls.back(), "compare: " + first + " | " + second);
  Run(List(), atlas::ID_MODULES_NEW_GROUP);
  EXPECT_EQ(fake_.calls.back(), "new group: " + first + "," + second);
  Run(List(), atlas::ID_EXPORT_YANG);
  EXPECT_EQ(fake_.calls.back(), "export 32986: " + first + "," + second);
  Run(List(), atlas::ID_QUERY_ALL);
  // Two rows are still selected here. The command for everything passes an empty list and leaves
  // the selection out of it.
  EXPECT_EQ(fake_.calls.back(), "query: ");
  Run(List(), atlas::ID_REPORT_SELECTED);
  EXPECT_EQ(fake_.calls.back(), "report: " + first + "," + second);
  // Dependency windows in row order, stopping at the first that fails.
  fake_.calls.clear();
  fake_.dependencyOpens = false;
  Run(List(), atlas::ID_MODULES_DEPENDENCY);
  // Two modules are selected, but one call is recorded: the first window fails and the second is
  // not asked for.
  EXPECT_EQ(fake_.calls, std::vector<std::string>{"depends: " + first});
  List().SelectRows({nodb});
  // Viewing the source needs no database, so the command is open to a module that is not compiled.
  EXPECT_TRUE(Enabled(List(), atlas::ID_MODULES_VIEW_SOURCE));
  Run(List(), atlas::ID_MODULES_VIEW_SOURCE);
  EXPECT_EQ(fake_.calls.back(), "source: " + env_.Path("NO-DB-MIB.mib").string() + " @0");
  // A source that cannot be opened ends the walk; one that is gone from
  // its place is named, one that is there was refused with its own message.
  Register("GONE-SOURCE-MIB", true, false, nullptr);
  Run(List(), atlas::ID_MODULES_REFRESH);
  const std::string goneSource = env_.Path("GONE-SOURCE-MIB.mib").string();
  // Deleted after the refresh, so the list still holds a record with the path of a file that is no
  // longer there.
  fs::remove(goneSource);
  fake_.sourceOpens = false;
  struct SourceCase {
    std::vector<std::string> modules;
    std::vector<std::string> opened;
    QStringList errors;
  };
  // In the first case GONE-SOURCE-MIB stands above NO-DB-MIB, so its failure ends the walk and the
  // second source is not asked for. In the second case the file exists, the window refuses it, and
  // the list adds no error of its own.
  const SourceCase sourceCases[] = {
      {{"GONE-SOURCE-MIB", "NO-DB-MIB"},
       {"source: " + goneSource + " @0"},
       {QStringLiteral("Cannot open GONE-SOURCE-MIB MIB module source file %1")
            .arg(QString::fromStdString(goneSource))}},
      {{"NO-DB-MIB"}, {"source: " + env_.Path("NO-DB-MIB.mib").string() + " @0"}, {}},
  };
  for (const SourceCase &c : sourceCases) {
    std::vector<int> rows;
    for (const std::string &name : c.modules) rows.push_back(RowOf(name));
    List().SelectRows(rows);
    fake_.calls.clear();
    fake_.errors.clear();
    Run(List(), atlas::ID_MODULES_VIEW_SOURCE);
    EXPECT_EQ(fake_.calls, c.opened) << c.modules.front();
    EXPECT_EQ(fake_.errors, c.errors) << c.modules.front();
  }
  fake_.sourceOpens = true;
  // A double click opens a group window only for compiled modules.
  fake_.calls.clear();
  // Aims at the middle of the name cell in viewport coordinates, so the click goes through the
  // view's own hit test.
  auto doubleClick = [&](int row) {
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, {},
                       List().visualRect(List().Rows().index(row, 0)).center());
  };
  doubleClick(RowOf("NO-DB-MIB"));
  EXPECT_TRUE(fake_.calls.empty());
  doubleClick(RowOf("SNMPv2-SMI"));
  EXPECT_EQ(fake_.calls, std::vector<std::string>{"new group: SNMPv2-SMI"});
}

// Sixty titles are offered so that the limit of fifty shows: the submenu ends at MIB Group50
// although ten more windows are open.
TEST_F(ModuleBar, MenusOfferFiftyGroupWindowsAndSelectionCommands) {
  for (int i = 1; i <= 60; ++i) fake_.windows << QStringLiteral("MIB Group%1").arg(i);
  List().SelectRows({RowOf("SNMPv2-SMI")});
  std::unique_ptr<QMenu> menu = List().MakeContextMenu();
  QMenu *groups = SubMenu(*menu, "Add to MIB &Group");
  ASSERT_NE(groups, nullptr);
  const QStringList texts = Texts(*groups);
  ASSERT_EQ(texts.size(), 52);  // New MIB Group, a separator, 50 windows
  EXPECT_EQ(texts.front(), "&New MIB Group");
  EXPECT_EQ(texts.back(), "MIB Group50");
  // The fiftieth window is passed on as index 49, because the index counts from zero in the list
  // of titles.
  groups->actions().back()->trigger();
  EXPECT_EQ(fake_.calls.back(), "add to 49: SNMPv2-SMI");
  // Separators count as entries here, as Texts includes them.
  EXPECT_EQ(Texts(*SubMenu(*menu, "&Export")).size(), 11);

  List().SelectRows({});
  // The assignment destroys the first menu and its submenus, so groups must not be used from here
  // on.
  menu = List().MakeContextMenu();
  EXPECT_EQ(SubMenu(*menu, "Add to MIB &Group"), nullptr);
  EXPECT_TRUE(Texts(*menu).contains("Select &Compiled"));
  Run(List(), atlas::ID_MODULES_SELECT_COMPILED);
  EXPECT_EQ(static_cast<int>(List().SelectedRows().size()), List().Rows().GetCompiledCount());
  // Starts from the compiled modules just selected, so the inversion leaves exactly the rest: the
  // row count less the compiled count.
  Run(List(), atlas::ID_MODULES_INVERT_SELECTION);
  EXPECT_EQ(static_cast<int>(List().SelectedRows().size()),
            List().Rows().rowCount() - List().Rows().GetCompiledCount());
  Run(List(), atlas::ID_MODULES_SELECT_ALL);
  EXPECT_EQ(static_cast<int>(List().SelectedRows().size()), List().Rows().rowCount());
}

TEST_F(ModuleBar, DragCarriesNamesThatOnlyThisProcessCanRead) {
  const std::vector<std::string> names = {"SNMPv2-SMI", "SNMP-FRAMEWORK-MIB"};
  std::unique_ptr<QMimeData> data = atlas::MakeModuleDragData(names);
  ASSERT_NE(data, nullptr);
  // The object looks at the payload for its kind and is then detached, because the same data is
  // still to be read and later freed below.
  kx::ui::CDragObject drag;
  ASSERT_TRUE(drag.Attach(kx::ui::CDragObject::HandleFromMimeData(data.get())));
  EXPECT_EQ(drag.Kind(), atlas::kDragModules);
  (void)drag.Detach();
  EXPECT_EQ(atlas::ModuleNamesFromDrag(data.get()), names);

  // The same format with bytes from elsewhere, and a group's data, give no names.
  QMimeData foreign;
  foreign.setData(kx::ui::CDragObject::MimeType(), data->data(kx::ui::CDragObject::MimeType()).left(4));
  EXPECT_TRUE(atlas::ModuleNamesFromDrag(&foreign).empty());
  ASSERT_EQ(Groups().Groups().NewGroup("Agents", {"SNMPv2-SMI"}), kx::GroupChange::Done);
  Groups().FillTree();
  // A group's drag uses the same object with another kind, so the format name alone does not tell
  // whether the data holds module names.
  std::unique_ptr<QMimeData> group = Groups().MakeDragData(Groups().topLevelItem(0));
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(atlas::ModuleNamesFromDrag(group.get()).empty());
  kx::ui::CDragObject back;
  // The payload of the group drag is given back by hand through its handle once the checks are
  // done with it.
  if (back.Attach(kx::ui::CDragObject::HandleFromMimeData(group.get()))) back.Free();
  // The MIME data still holds the same bytes after this; they now refer to a payload that is gone,
  // and reading names from it must give an empty list.
  atlas::FreeModuleDragData(kx::ui::CDragObject::HandleFromMimeData(data.get()));
  EXPECT_TRUE(atlas::ModuleNamesFromDrag(data.get()).empty()) << "freed data is not read";

  // The list drags only compiled selections and never takes a drop.
  Register("NO-DB-MIB", true, false, nullptr);
  Run(List(), atlas::ID_MODULES_REFRESH);
  List().SelectRows({RowOf("NO-DB-MIB")});
  EXPECT_FALSE(List().AllSelectedCompiled());
  // The flag on the row itself keeps a drag from starting, apart from the check of the whole
  // selection above.
  EXPECT_FALSE(List().Rows().flags(List().Rows().index(RowOf("NO-DB-MIB"), 0)).testFlag(Qt::ItemIsDragEnabled));
}

TEST_F(ModuleBar, PropertiesAreReadOnlyAndWidthsComeBack) {
  List().SelectRows({RowOf("SNMP-FRAMEWORK-MIB")});
  // Shows that the hook ran at all: the expectations inside it would pass unnoticed if the command
  // opened no dialog.
  bool shown = false;
  // Takes the place of showing the dialog, so the test can inspect the filled fields while the
  // command is running and no window waits for input.
  List().showProperties = [&](atlas::CModulePropertiesDlg &dialog) {
    shown = true;
    EXPECT_EQ(dialog.windowTitle(), "Properties");
    EXPECT_EQ(dialog.Identity()->text(), "SNMP-FRAMEWORK-MIB");
    EXPECT_FALSE(dialog.RootOid()->text().isEmpty());
    EXPECT_TRUE(dialog.DatabasePath()->text().endsWith(".smidb"));
    for (QLineEdit *edit : {dialog.Identity(), dialog.RootOid(), dialog.SourcePath(), dialog.DatabasePath()})
      EXPECT_TRUE(edit->isReadOnly()) << edit->objectName().toStdString();
  };
  Run(List(), atlas::ID_MODULES_PROPERTIES);
  EXPECT_TRUE(shown);

  List().FitColumns();
  EXPECT_EQ(List().columnWidth(0), List().viewport()->width() / 2);
  // Two different widths, so that columns restored in the wrong order would show.
  List().setColumnWidth(0, 123);
  List().setColumnWidth(1, 77);
  MakeBar();  // the old list writes its widths, the new one reads them
  EXPECT_EQ(List().columnWidth(0), 123);
  EXPECT_EQ(List().columnWidth(1), 77);
}

// The same fixture without the corpus, so that the registry holds no compiled module except what a
// test registers itself.
class NothingCompiled : public ModuleBar {
 protected:
  bool CompileCorpus() const override { return false; }
};

TEST_F(NothingCompiled, QueryAllStaysEnabledAndReportAllIsDisabled) {
  Register("NO-DB-MIB", true, false, nullptr);
  Run(List(), atlas::ID_MODULES_REFRESH);
  // Makes sure of the starting point: one module is listed, and it has no database.
  EXPECT_EQ(List().GetCompiledCount(), 0);
  EXPECT_TRUE(Enabled(List(), atlas::ID_QUERY_ALL));
  EXPECT_FALSE(Enabled(List(), atlas::ID_REPORT_ALL));
}

TEST_F(ModuleBar, GroupsAreSharedWithTheManager) {
  EXPECT_EQ(bar_->Tabs().GetTabCount(), 2);
  QString label;
  ASSERT_TRUE(bar_->Tabs().GetTabLabel(0, label));
  EXPECT_EQ(label, "MIB Modules");
  ASSERT_TRUE(bar_->Tabs().GetTabLabel(1, label));
  EXPECT_EQ(label, "MIB Groups");

  // Saved here, seen by the manager; saved there, seen here after a refresh.
  // The manager reads and writes the file through the suite's shared list.
  kx::CListOfModuleGroups vantage(GroupsFile(), env_.Path("shared").string());
  // NewGroup writes the file by itself; the manager's list loads it right after, with no saving
  // step in between.
  ASSERT_EQ(Groups().Groups().NewGroup("Atlas", {"SNMPv2-SMI", "SNMPv2-TC"}), kx::GroupChange::Done);
  ASSERT_TRUE(vantage.Load());
  int index = -1;
  ASSERT_NE(vantage.FindGroup("Atlas", &index), nullptr);
  ASSERT_EQ(index, 0);
  EXPECT_EQ(vantage.GetGroup(0)->Modules(), (std::vector<std::string>{"SNMPv2-SMI", "SNMPv2-TC"}));
  // This list has loaded Atlas already, so its write keeps that group and adds Vantage behind it,
  // which gives the two items expected below.
  ASSERT_EQ(vantage.NewGroup("Vantage", {"SNMP-FRAMEWORK-MIB"}), kx::GroupChange::Done);
  // The refresh goes to the page that is showing, so the group page has to be in front for the
  // tree to be read anew.
  bar_->Tabs().SetActiveTab(1);
  Run(*bar_, atlas::ID_MODULES_REFRESH);  // the main menu's refresh reaches the page shown
  ASSERT_EQ(Groups().topLevelItemCount(), 2);
  EXPECT_EQ(Groups().topLevelItem(1)->text(0), "Vantage");
  EXPECT_EQ(Groups().topLevelItem(1)->child(0)->text(0), "SNMP-FRAMEWORK-MIB");
  // A rename here shows there.
  ASSERT_TRUE(Groups().RenameItem(Groups().topLevelItem(0), "Viewer"));
  // Emptied first, so that the old name can't be found merely because it was left from the earlier
  // load. The renamed group is expected at its old place, index 0.
  vantage.Clear();
  ASSERT_TRUE(vantage.Load());
  EXPECT_EQ(vantage.FindGroup("Atlas"), nullptr);
  EXPECT_NE(vantage.FindGroup("Viewer", &index), nullptr);
  EXPECT_EQ(index, 0);
}

TEST_F(ModuleBar, RenamesAreRefusedForTakenEmptyOrStaleNames) {
  ASSERT_EQ(Groups().Groups().NewGroup("Agents", {"SNMPv2-SMI"}), kx::GroupChange::Done);
  ASSERT_EQ(Groups().Groups().NewGroup("Hosts", {"SNMPv2-TC"}), kx::GroupChange::Done);
  Groups().FillTree();
  // The lambda runs at once and keeps the file as it is before the attempts. Binary reading makes
  // the comparison one of bytes, line ends included.
  const std::string before = [&] {
    std::ifstream in(GroupsFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  auto fileNow = [&] {
    std::ifstream in(GroupsFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  QTreeWidgetItem *agents = Groups().topLevelItem(0);
  // The error flag tells a refusal with a message from a silent one: an empty name is turned down
  // without a word.
  struct Case {
    const char *what, *name;
    bool error;
  };
  const Case cases[] = {
      {"another group's name in other case", "HOSTS", true},
      {"its own name in other case", "AGENTS", true},
      {"an empty name", "", false},
  };
  for (const Case &c : cases) {
    fake_.errors.clear();
    EXPECT_FALSE(Groups().RenameItem(agents, QString::fromLatin1(c.name))) << c.what;
    // With no error recorded, value(0) gives an empty QString, so one comparison covers both kinds
    // of refusal.
    EXPECT_EQ(fake_.errors.value(0), c.error ? QString::fromLatin1(atlas::kGroupExistsText) : QString()) << c.what;
    EXPECT_EQ(Groups().topLevelItem(0)->text(0), "Agents") << c.what;
    EXPECT_EQ(fileNow(), before) << c.what;
  }
  // A label that differs in case from the stored name renames nothing.
  fake_.errors.clear();
  // Changes just the label in the tree. The stored group is still "Agents", so the lookup by the
  // label's exact case finds nothing to rename.
  Groups().topLevelItem(0)->setText(0, "agents");
  EXPECT_FALSE(Groups().RenameItem(Groups().topLevelItem(0), "Routers"));
  EXPECT_TRUE(fake_.errors.isEmpty());
  EXPECT_EQ(fileNow(), before);

  // A group another program renamed meanwhile: nothing is renamed, and the
  // tree shows the groups as they are now.
  ASSERT_EQ(kx::CListOfModuleGroups(GroupsFile(), env_.Path("shared").string())
                .RenameGroup("Hosts", "Printers", true),
            kx::GroupChange::Done);
  // Fills the tree from the groups the bar holds and does not read the file, so the old name
  // "Hosts" is still shown; the next check makes sure of that stale state.
  Groups().FillTree();
  ASSERT_EQ(Groups().topLevelItem(1)->text(0), "Hosts");
  EXPECT_FALSE(Groups().RenameItem(Groups().topLevelItem(1), "Servers"));
  // Lets work that the refused rename has queued run before the tree is read.
  QApplication::processEvents();
  QStringList shown;
  for (int i = 0; i < Groups().topLevelItemCount(); ++i) shown << Groups().topLevelItem(i)->text(0);
  EXPECT_EQ(shown, (QStringList{"Agents", "Printers"}));

  // Renaming through the label editor, as F2 starts it.
  Groups().FillTree();
  Groups().setCurrentItem(Groups().topLevelItem(0));
  Groups().setFocus();
  QTest::keyClick(&Groups(), Qt::Key_F2);
  // The editor exists only while the label is being edited; findChild searches below the tree's
  // viewport as well.
  auto *editor = Groups().findChild<QLineEdit *>();
  ASSERT_NE(editor, nullptr);
  editor->setText("Routers");
  // Return is the user's way to accept the text. The delegate commits it from the event queue, so
  // the events have to run before the label is checked.
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(Groups().topLevelItem(0)->text(0), "Routers");
  EXPECT_NE(Groups().Groups().FindGroup("Routers", nullptr, true), nullptr);
}

TEST_F(ModuleBar, GroupMenusOpenNewAndOpenWindows) {
  ASSERT_EQ(Groups().Groups().NewGroup("Agents", {"SNMPv2-SMI", "SNMPv2-TC"}), kx::GroupChange::Done);
  Groups().FillTree();
  fake_.windows = {"MIB Group1", "MIB Group2"};
  Groups().setCurrentItem(Groups().topLevelItem(0));
  std::unique_ptr<QMenu> menu = Groups().MakeContextMenu();
  // A tab parts the text of an entry from its shortcut, and the empty string stands for the
  // separator.
  EXPECT_EQ(Texts(*menu), (QStringList{"Add Group", "Remove...", "Rename\tF2", QString(), "Refresh\tF5"}));
  QMenu *add = SubMenu(*menu, "Add Group");
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(Texts(*add), (QStringList{"New MIB Group", QString(), "MIB Group1", "MIB Group2"}));
  // "New MIB Group" while other group windows are open asks for none.
  add->actions().front()->trigger();
  EXPECT_EQ(fake_.calls.back(), "open group: Agents");
  add->actions().back()->trigger();
  // The second window has index 1, counted from zero over the titles and not over the menu
  // entries.
  EXPECT_EQ(fake_.calls.back(), "group to 1: Agents");
  // Without a selection the new window is empty; the module menu has no refresh.
  Groups().setCurrentItem(Groups().topLevelItem(0)->child(0));
  EXPECT_EQ(Texts(*Groups().MakeContextMenu()), QStringList{"Remove..."});
  // Clearing the selection leaves the current item where it was, so the empty group name below
  // shows that the selection decides and not the current item.
  Groups().clearSelection();
  EXPECT_TRUE(Enabled(Groups(), atlas::ID_GROUPS_NEW_WINDOW));
  Run(Groups(), atlas::ID_GROUPS_NEW_WINDOW);
  EXPECT_EQ(fake_.calls.back(), "open group: ");
  EXPECT_EQ(Texts(*Groups().MakeContextMenu()), QStringList{"Refresh\tF5"});

  // Removing a module asks first; the last one takes the group with it.
  Groups().setCurrentItem(Groups().topLevelItem(0)->child(1));
  // The fake answers yes, so the second module is removed; one is left and the group stays.
  Run(Groups(), atlas::ID_GROUPS_REMOVE_MODULE);
  EXPECT_EQ(fake_.questions.back(), "This will remove SNMPv2-TC module from Agents group. Are you sure ?");
  ASSERT_EQ(Groups().topLevelItem(0)->childCount(), 1);
}

TEST_F(ModuleBar, VisibilityIsSavedAsShowModulesBar) {
  bar_->hide();
  bar_->SaveState(QStringLiteral("Bars"));
  // The default of -1 differs from both saved states, so a value that was not written cannot pass
  // for hidden.
  EXPECT_EQ(app_->GetProfileInt("Settings", atlas::kShowModulesBarValue, -1), 0);
  bar_->show();
  bar_->SaveState(QStringLiteral("Bars"));
  EXPECT_EQ(app_->GetProfileInt("Settings", atlas::kShowModulesBarValue, -1), 1);
}

}  // namespace
