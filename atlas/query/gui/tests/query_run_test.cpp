// Query runs from the dialog over anvil-compiled modules into the two
// results pages, and what the pages do with their rows: sorting shared by
// both, the no-results text, the group windows and the CSV file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "atlascommon/ExportFiles.h"
#include "atlasquery/QueryFilter.h"
#include "atlasqueryui/MibQueryDlg.h"
#include "atlasqueryui/MibQueryResultsView.h"
#include "atlasqueryui/QueryHost.h"
#include "compiled_modules.h"
#include "kxdocview/Application.h"
#include "kxqt/WindowActivation.h"
#include "kxui/ProgressDlg.h"
#include "mibhelpers/VaultHlp.h"
#include "query_ui_support.h"

namespace {

namespace fs = std::filesystem;

using atlas::CMibQueryDlg;
using atlas::CMibQueryResultsView;
using atlas::QueryRow;
using exporttest::CompiledModules;
using querytest::FakeShell;
using querytest::Messages;

::testing::Environment *const kModules =
    ::testing::AddGlobalTestEnvironment(new CompiledModules({"atlas/query/engine/tests/data"}));

// Takes the first entry whose file name without extension equals the module name, and gives an
// empty string when there is none.
std::string DatabaseOf(const std::string &module) {
  for (const auto &entry : fs::directory_iterator(CompiledModules::Path("out")))
    if (entry.path().stem() == module) return entry.path().string();
  return {};
}

// A set drops order and duplicates, so two pages can be compared by content even when they are
// sorted differently.
std::set<std::string> Names(const std::vector<QueryRow> &rows) {
  std::set<std::string> names;
  for (const QueryRow &row : rows) names.insert(row.name);
  return names;
}

// The pointer goes into the caller's vector and holds until those rows change; null means no row
// has the name.
const QueryRow *Find(const std::vector<QueryRow> &rows, const std::string &name) {
  for (const QueryRow &row : rows)
    if (row.name == name) return &row;
  return nullptr;
}

// Renders the widget and stops at the first clearly red pixel. Pure red (255, 0, 0) counts, while
// white fails on its green and blue parts. The tests use it to see whether the no-results text is
// really painted.
bool HasRed(QWidget &widget) {
  const QImage image = widget.grab().toImage();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 80 && c.blue() < 80) return true;
    }
  return false;
}

class QueryRunTest : public ::testing::Test {
 protected:
  QueryRunTest() {
    // The sort column and direction are static and shared by all views, so an earlier test's
    // header clicks would otherwise carry over.
    CMibQueryResultsView::ResetSortState();
    main.resize(800, 600);
    page1 = new CMibQueryResultsView(&main);
    page2 = new CMibQueryResultsView(&main);
    page1->setGeometry(0, 0, 780, 280);
    page2->setGeometry(0, 300, 780, 280);
    main.show();
    atlas::MibQueryHost &host = atlas::QueryHost();
    // Clearing the host first removes every callback that is not set again below.
    host = {};
    host.mainWindow = [this] { return &main; };
    // Records each page number asked for, and gives page1 for anything but 2.
    host.resultsPage = [this](int page) {
      pages.push_back(page);
      return page == 2 ? page2 : page1;
    };
    char name[1024];
    // Module numbers start at 1 and the loop ends at the first number that yields nothing. The
    // shell thus offers the same modules that the vault has registered.
    for (int i = 1; VltEnumRegisteredModule(i, name, sizeof name); ++i)
      shell.registered.push_back({name, "db"});
    dialog = new CMibQueryDlg(&main);
    dialog->setWindowFlag(Qt::Window);
    dialog->messageBox = [this](const QString &text, unsigned style) { return messages(text, style); };
    // An empty text means that the position moved within the current phase. It is not recorded,
    // and whileRunning gets the last phase text instead, so hooks can tell the phase on every
    // call.
    dialog->onProgress = [this](const QString &text, int position) {
      if (!text.isEmpty()) texts.push_back(text);
      if (whileRunning) whileRunning(text.isEmpty() ? texts.back() : text, position);
    };
    dialog->show();
  }
  ~QueryRunTest() override {
    // The dialog goes first, while main, its parent, and the callbacks it uses still exist. Main
    // then finds no such child left to delete, and it deletes the two pages itself.
    delete dialog;
    // The host outlives the fixture and its lambdas hold this, so they must not stay behind.
    atlas::QueryHost() = {};
    // Checked after every test: whatever way the runs ended, no module may remain loaded.
    EXPECT_EQ(CVaultHlp::Instance().Count(), 0u);
  }

  // One new filter (any named definition) with its condition changed by EDIT.
  void AddFilter(const std::function<void(atlas::CMibQueryFilter &)> &edit = {}) {
    // Goes through the real button. The new filter is appended, so its row is the filter count
    // less one.
    QTest::mouseClick(static_cast<QPushButton *>(dialog->Control(CMibQueryDlg::kAddId)), Qt::LeftButton);
    if (edit) edit(*dialog->FilterOfRow(dialog->Query()->GetFilterCount() - 1));
  }
  void SetExpression(const QString &text) {
    auto *edit = static_cast<QLineEdit *>(dialog->Control(CMibQueryDlg::kExpressionId));
    // Typing over the selection replaces the old text. An empty TEXT sends no keys and would leave
    // the old expression in place.
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  void Query() {
    // After a call, texts holds the phases of this run alone; it stays empty when the run is
    // refused before its first phase. The click returns when the run is over, so callers can read
    // the rows at once.
    texts.clear();
    QTest::mouseClick(static_cast<QPushButton *>(dialog->Control(CMibQueryDlg::kQueryId)), Qt::LeftButton);
  }

  // Declared first, so it is built before the widgets below and destroyed after them.
  kx::docview::Application app{QStringLiteral("Korinex"), QStringLiteral("QueryRunTest")};
  FakeShell shell;
  Messages messages;
  QWidget main;
  CMibQueryResultsView *page1;
  CMibQueryResultsView *page2;
  CMibQueryDlg *dialog;
  std::vector<int> pages;
  std::vector<QString> texts;
  // Called from inside the run at each progress report, which is where tests act on a run in
  // progress. Left empty, it does nothing.
  std::function<void(const QString &, int)> whileRunning;
};

// A run that is not cancelled must report exactly these texts in this order, whatever kinds of
// item its filters ask for.
const std::vector<QString> kPhases = {"Loading MIBs...",
                                      "Searching nodes...",
                                      "Enumerating and evaluating traps...",
                                      "Enumerating and evaluating textual conventions...",
                                      "Enumerating and evaluating type assignments...",
                                      "Unloading MIBs..."};

TEST_F(QueryRunTest, CustomScopeWithAFileEntry) {
  const std::string v1 = DatabaseOf("KX-QUERY-V1-MIB");
  AddFilter();
  // One module is listed by its registered name, the other as "SmiFile:" followed by the path of
  // its database.
  ASSERT_EQ(dialog->UseListedModules({"KX-QUERY-TEST-MIB", "SmiFile:" + v1}), 1);
  bool modal = false;
  whileRunning = [&](const QString &, int) {
    const kx::ui::CProgressDlg &progress = dialog->Progress();
    // The result is latched with "or", because the window need not be up at every report; one
    // report with the right parent and modality is enough.
    modal = modal || (progress.isVisible() && progress.parentWidget() == &main &&
                      progress.windowModality() == Qt::WindowModal);
  };
  Query();
  EXPECT_TRUE(modal);
  EXPECT_EQ(texts, kPhases);
  EXPECT_EQ(pages, std::vector<int>{1});
  EXPECT_FALSE(dialog->Progress().isVisible());
  const std::vector<QueryRow> &rows = page1->Rows();
  for (const char *name : {"kxQueryMib", "kxqLabel", "kxqV1Count", "kxqV1Trap", "KxqLabel", "KxqPlain"})
    EXPECT_NE(Find(rows, name), nullptr) << name;
  // The scope is the listed modules alone, so a well-known node defined elsewhere must not turn
  // up.
  EXPECT_EQ(Find(rows, "sysDescr"), nullptr);
  ASSERT_NE(Find(rows, "kxqV1Trap"), nullptr);
  // Rows from a file entry carry the path as their module, without the "SmiFile:" prefix; no
  // registered name stands in for it.
  EXPECT_EQ(Find(rows, "kxqV1Trap")->module, v1);
  // Traps have no OID of their own here, and the column is left empty.
  EXPECT_EQ(Find(rows, "kxqV1Trap")->oid, "");
  EXPECT_EQ(Find(rows, "kxqV1Count")->module, v1);
  EXPECT_EQ(Find(rows, "kxqLabel")->oid, "1.3.6.1.4.1.99983.1.4.1.3");
  EXPECT_EQ(page1->ResultCount(), static_cast<int>(rows.size()));
  EXPECT_EQ(shell.status, std::vector<std::string>{"Found: " + std::to_string(rows.size())});
  EXPECT_FALSE(page1->NothingFound());
  // The rows are sorted by name (the remembered column), without case.
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const QueryRow &a, const QueryRow &b) {
    return atlas::CompareRows(a, b, 0) < 0;
  }));
  EXPECT_TRUE(messages.texts.empty());
}

// A run started from the dialog leaves the keyboard in the dialog: the
// progress window belongs to the main window, and when it went the main
// window took the activation, so Escape and the dialog's hot keys reached
// the main window instead.
TEST_F(QueryRunTest, AfterARunTheDialogHasTheKeyboardAgain) {
  kx::qt::ReturnActivationToOwners();
  AddFilter();
  ASSERT_EQ(dialog->UseListedModules({"KX-QUERY-TEST-MIB"}), 1);
  dialog->activateWindow();
  // Activation arrives through the window system some time after the request, hence the wait.
  // Without a dialog that was active beforehand, the check after the run would prove nothing.
  ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == dialog; }, 5000));
  Query();
  ASSERT_FALSE(page1->Rows().empty());
  EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == dialog; }, 5000));
  // And it stays there once what the run left queued has been handled.
  QCoreApplication::processEvents();
  // The second pass handles events that the first one may have posted.
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), dialog);
}

TEST_F(QueryRunTest, RegisteredScopeFindsTheCorpusTraps) {
  // Item type 9 narrows the filter to traps, which the loop below confirms by the icon and the
  // empty OID of every row.
  AddFilter([](atlas::CMibQueryFilter &filter) { filter.Element(0)->itemType = 9; });
  dialog->UseRegisteredModules();
  Query();
  EXPECT_EQ(texts, kPhases);
  const std::vector<QueryRow> &rows = page1->Rows();
  ASSERT_FALSE(rows.empty());
  std::set<std::string> registered;
  // With the registered scope, rows must name their module as it is registered and not by a file
  // path.
  for (const atlas::RegisteredModule &module : shell.registered) registered.insert(module.name);
  for (const QueryRow &row : rows) {
    EXPECT_EQ(row.icon, 26) << row.name;
    EXPECT_EQ(row.oid, "") << row.name;
    EXPECT_EQ(registered.count(row.module), 1u) << row.module;
  }
  EXPECT_NE(Find(rows, "kxqV1Trap"), nullptr);
}

TEST_F(QueryRunTest, AnExpressionErrorLeavesThePage) {
  AddFilter();
  dialog->UseListedModules({"KX-QUERY-TEST-MIB"});
  Query();
  // A copy, not a reference, since the page's own rows are what the failed runs might change.
  const std::vector<QueryRow> before = page1->Rows();
  ASSERT_FALSE(before.empty());
  // The first expression names something that no filter provides; the second breaks off after its
  // operator.
  for (const QString &expression : {QString("$nope"), QString("$Filter_0 &")}) {
    messages.texts.clear();
    SetExpression(expression);
    Query();
    EXPECT_EQ(messages.texts, std::vector<QString>{"Error in expression!"});
    // No phase was reported, so the expression is checked before any module is loaded, and the old
    // rows stay on the page.
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(page1->Rows(), before);
  }
}

TEST_F(QueryRunTest, CancelWhileSearchingKeepsTheRowsFound) {
  AddFilter();
  dialog->UseListedModules({"KX-QUERY-TEST-MIB"});
  Query();
  // The full count from an uncancelled run is the bound that the cancelled run has to stay below.
  const size_t all = page1->Rows().size();
  // Only "&Cancel" acts during a run: a second query, closing, loading and
  // clearing wait.
  bool chose = false;
  // OnLoad would ask for a file through this hook, so chose staying false shows that it did
  // nothing during the run.
  dialog->chooseFile = [&](const kx::qt::FileDialogRequest &) {
    chose = true;
    return QString();
  };
  int searched = 0;
  whileRunning = [&](const QString &text, int) {
    // The count rises only on reports of the search phase, and the hook acts once, on the eighth.
    // By then some nodes have matched and others are still to come, which the two row checks below
    // depend on.
    if (text != "Searching nodes..." || ++searched != 8) return;
    // These are called directly because the modal progress window would keep clicks from the
    // dialog. Each must return without effect: the dialog stays visible and its query stays in
    // place.
    dialog->OnQuery();
    dialog->reject();
    dialog->OnLoad();
    dialog->OnClear();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->Query(), nullptr);
    QTest::mouseClick(dialog->Progress().CancelButton(), Qt::LeftButton);
  };
  Query();
  EXPECT_FALSE(chose);
  // Cancelling skips the three enumerating phases but not the unloading, so the vault is empty
  // afterwards and names no longer resolve to nodes.
  EXPECT_EQ(texts, (std::vector<QString>{"Loading MIBs...", "Searching nodes...", "Unloading MIBs..."}));
  EXPECT_FALSE(page1->Rows().empty());
  EXPECT_LT(page1->Rows().size(), all);
  EXPECT_EQ(shell.status, std::vector<std::string>{"Found: " + std::to_string(page1->Rows().size())});
  EXPECT_EQ(CVaultHlp::Instance().Count(), 0u);
  EXPECT_EQ(VltMapStrToNode("kxqLabel"), nullptr);
}

TEST_F(QueryRunTest, SecondPageAndSharedSorting) {
  AddFilter([](atlas::CMibQueryFilter &filter) { filter.Element(0)->itemType = 3; });
  dialog->UseListedModules({"KX-QUERY-TEST-MIB", "SmiFile:" + DatabaseOf("KX-QUERY-V1-MIB")});
  Query();
  // Copied before the clicks reorder the page.
  const std::vector<QueryRow> first = page1->Rows();
  // With fewer rows the order checks below would say little.
  ASSERT_GE(first.size(), 3u);
  // Two clicks on "OID": descending, as text.
  emit page1->header()->sectionClicked(1);
  // The sort starts on column 0, so the first click selects column 1 ascending and this one
  // reverses it to -1.
  emit page1->header()->sectionClicked(1);
  EXPECT_EQ(CMibQueryResultsView::SortColumn(), 1);
  EXPECT_EQ(CMibQueryResultsView::SortDirection(), -1);
  EXPECT_TRUE(
      std::is_sorted(page1->Rows().begin(), page1->Rows().end(),
                     [](const QueryRow &a, const QueryRow &b) { return atlas::CompareRows(a, b, 1) > 0; }));
  EXPECT_EQ(page1->header()->sortIndicatorSection(), 1);
  EXPECT_EQ(page1->header()->sortIndicatorOrder(), Qt::DescendingOrder);

  // A click on another column starts ascending again, whatever the direction was before.
  emit page1->header()->sectionClicked(2);  // "Module", ascending
  QTest::mouseClick(static_cast<QWidget *>(dialog->Control(CMibQueryDlg::kSecondPageId)), Qt::LeftButton);
  Query();
  EXPECT_EQ(pages.back(), 2);
  // A run into the second page leaves the first page's rows alone. They are compared as sets of
  // names because the clicks have changed their order.
  EXPECT_EQ(page1->Rows().size(), first.size());
  EXPECT_EQ(Names(page1->Rows()), Names(first));
  EXPECT_EQ(page2->Rows().size(), first.size());
  EXPECT_TRUE(
      std::is_sorted(page2->Rows().begin(), page2->Rows().end(),
                     [](const QueryRow &a, const QueryRow &b) { return atlas::CompareRows(a, b, 2) < 0; }));
  // No header click ever reached page2; it takes column 2 from the shared sort state.
  EXPECT_EQ(page2->header()->sortIndicatorSection(), 2);
}

TEST_F(QueryRunTest, NoResultsTextAfterAnEmptyRun) {
  // Element 1 holds the text to look for, and this one matches nothing.
  AddFilter([](atlas::CMibQueryFilter &filter) { filter.Element(1)->text = "no-such-definition-anywhere"; });
  dialog->UseListedModules({"KX-QUERY-TEST-MIB"});
  Query();
  EXPECT_TRUE(page1->Rows().empty());
  EXPECT_TRUE(page1->NothingFound());
  EXPECT_EQ(shell.status, std::vector<std::string>{"Found: 0"});
  // The flag alone does not prove that the message is drawn, so the painted page is checked as
  // well.
  EXPECT_TRUE(HasRed(*page1));
  // The same filter is changed in place and run again, which must clear both the flag and the
  // painted text.
  dialog->FilterOfRow(0)->Element(1)->text = "kxq";
  Query();
  EXPECT_FALSE(page1->NothingFound());
  EXPECT_FALSE(page1->Rows().empty());
  EXPECT_FALSE(HasRed(*page1));
}

// A search cancelled with nothing found is not said to be complete.
TEST_F(QueryRunTest, CancelledRunWithoutRowsDoesNotSayTheSearchIsComplete) {
  AddFilter([](atlas::CMibQueryFilter &filter) { filter.Element(1)->text = "no-such-definition-anywhere"; });
  dialog->UseListedModules({"KX-QUERY-TEST-MIB"});
  // Cancelled once while loading and once while searching, since the two phases have to notice the
  // cancel separately.
  for (const char *phase : {"Loading MIBs...", "Searching nodes..."}) {
    SCOPED_TRACE(phase);
    shell.status.clear();
    bool clicked = false;
    whileRunning = [&](const QString &text, int) {
      // Later reports of the same phase must not click again.
      if (clicked || text != QLatin1String(phase)) return;
      clicked = true;
      QTest::mouseClick(dialog->Progress().CancelButton(), Qt::LeftButton);
    };
    Query();
    // If the phase never came up, the checks below would be judging an ordinary run.
    ASSERT_TRUE(clicked);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), QStringLiteral("Enumerating and evaluating traps...")),
              0);
    EXPECT_TRUE(page1->Rows().empty());
    // The page is as empty as after a complete run without matches; what keeps the flag and the
    // red text away is the cancel.
    EXPECT_FALSE(page1->NothingFound());
    EXPECT_FALSE(HasRed(*page1));
    EXPECT_EQ(shell.status, std::vector<std::string>{"Found: 0"});
  }
}

TEST_F(QueryRunTest, AModuleThatFailsToLoadIsNamedAndSkipped) {
  AddFilter();
  // The missing file comes first, so finding kxqLabel shows that loading went on past the failure.
  dialog->UseListedModules({"SmiFile:/no/such/file.smidb", "KX-QUERY-TEST-MIB"});
  Query();
  // One failing module gives one message, which quotes the entry as it was listed. The code after
  // "Code: " is not compared.
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_TRUE(
      messages.texts[0].startsWith("Error loading MIB module \"SmiFile:/no/such/file.smidb\".\nCode: "));
  EXPECT_NE(Find(page1->Rows(), "kxqLabel"), nullptr);
}

// ---- the results page's commands, over rows of its own

class ResultsViewTest : public ::testing::Test {
 protected:
  ResultsViewTest() {
    CMibQueryResultsView::ResetSortState();
    atlas::MibQueryHost &host = atlas::QueryHost();
    // The host below is a small model of the group windows: openIds says which groups are open and
    // contents what each one shows. The view's commands change that model, and the tests read it
    // back.
    host = {};
    host.openGroups = [this] {
      std::vector<atlas::QueryGroupInfo> open;
      for (atlas::QueryGroupId id : openIds) open.push_back({id, "MIB Group" + std::to_string(id)});
      return open;
    };
    // Ids count up from 1 and are not reused after a group closes. An empty module name opens a
    // group with nothing in it.
    host.openModuleInNewGroup = [this](const std::string &module, bool isFile) {
      const atlas::QueryGroupId id = ++lastId;
      openIds.push_back(id);
      // The " (file)" suffix keeps the isFile flag visible in contents, so a test can tell a
      // module added by path from one added by name.
      if (!module.empty()) contents[id].insert(module + (isFile ? " (file)" : ""));
      return id;
    };
    host.isGroupOpen = [this](atlas::QueryGroupId id) {
      return std::find(openIds.begin(), openIds.end(), id) != openIds.end();
    };
    host.groupShowsModule = [this](atlas::QueryGroupId id, const std::string &module) {
      // Either form counts as shown, with or without the suffix.
      return contents[id].count(module) + contents[id].count(module + " (file)") > 0;
    };
    host.addModuleToGroup = [this](atlas::QueryGroupId id, const std::string &module, bool isFile) {
      contents[id].insert(module + (isFile ? " (file)" : ""));
      return true;
    };
    host.refreshGroup = [this](atlas::QueryGroupId id) { refreshed.push_back(id); };
    // Each call is kept as one string, such as "1 oid 1.3.6.1.2.1.2.2.1.1" or "2 name linkDown".
    host.showInGroupTree = [this](atlas::QueryGroupId id, const std::string &text, bool byName) {
      shown.push_back(std::to_string(id) + (byName ? " name " : " oid ") + text);
      return true;
    };
    host.refreshNodeProperties = [this](atlas::QueryGroupId id) { properties.push_back(id); };
    view.resize(600, 300);
    view.show();
    // SetResults sorts by name, so ifDescr ends up in row 0 and ifIndex in row 1, although they
    // are given the other way round.
    view.SetResults({{"ifIndex", "1.3.6.1.2.1.2.2.1.1", "IF-MIB", false, 20},
                     {"ifDescr", "1.3.6.1.2.1.2.2.1.2", "IF-MIB", false, 20},
                     {"linkDown", "", "/data/with \"quote\", comma.smidb", true, 26}});
  }
  // The host's lambdas hold this and must be gone before the members are.
  ~ResultsViewTest() override { atlas::QueryHost() = {}; }
  void Select(std::initializer_list<int> rows) {
    // Starts from nothing, so the selection is exactly ROWS; the Rows flag widens each index to
    // its whole row.
    view.clearSelection();
    for (int row : rows)
      view.selectionModel()->select(view.model()->index(row, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // Rows move with every sort, so tests ask for a row by name each time and do not keep its
  // number. Gives -1 when the name is absent.
  int RowOf(const std::string &name) {
    for (size_t i = 0; i < view.Rows().size(); ++i)
      if (view.Rows()[i].name == name) return static_cast<int>(i);
    return -1;
  }

  kx::docview::Application app{QStringLiteral("Korinex"), QStringLiteral("QueryViewTest")};
  FakeShell shell;
  CMibQueryResultsView view;
  std::vector<atlas::QueryGroupId> openIds;
  atlas::QueryGroupId lastId = 0;
  // Entries of closed groups stay here; whether a group is open depends on openIds alone.
  std::map<atlas::QueryGroupId, std::set<std::string>> contents;
  std::vector<atlas::QueryGroupId> refreshed, properties;
  std::vector<std::string> shown;
};

// The node pictures come with the first results: each row shows its own.
TEST_F(ResultsViewTest, RowsShowTheirNodePictures) {
  // After the sort by name, row 0 is ifDescr with icon 20 and row 2 is linkDown with icon 26, so
  // the two pictures must differ.
  const QPixmap column = view.model()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>();
  const QPixmap bell = view.model()->index(2, 0).data(Qt::DecorationRole).value<QPixmap>();
  ASSERT_FALSE(column.isNull());
  ASSERT_FALSE(bell.isNull());
  EXPECT_EQ(column.size(), QSize(16, 16));
  EXPECT_NE(column.toImage(), bell.toImage());
  // The picture belongs to the first column alone.
  EXPECT_FALSE(view.model()->index(0, 1).data(Qt::DecorationRole).isValid());
}

// The three columns through the view's own header: caption, left-aligned
// text, and the order a click gives (ascending, then descending; "Item" is
// sorted at the start, so it comes last). OIDs sort
// arc by arc (.2 before .10), rows without an OID first; the selected and
// the current rows stay on their definitions through every sort.
TEST_F(ResultsViewTest, HeaderClicksSortEachColumnAndKeepTheSelection) {
  // The rows are picked for the edge cases. As plain text, "...2.1.10" would come before
  // "...2.1.2", and "if-mib" would part from "IF-MIB" if letter case counted.
  view.SetResults({{"sysDescr", "1.3.6.1.2.1.1.1", "SNMPv2-MIB", false, 20},
                   {"ifMIB", "1.3.6.1.2.1.31", "IF-MIB", false, 20},
                   {"transmission", "1.3.6.1.2.1.10", "snmpv2-smi", false, 20},
                   {"interfaces", "1.3.6.1.2.1.2", "IF-MIB", false, 20},
                   {"InterfaceIndex", "", "if-mib", false, 34}});
  QHeaderView *header = view.header();
  auto click = [&](int column) {
    // A real click, 5 pixels in from the section's left edge and at half the header's height.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
  };
  auto names = [&] {
    std::string out;
    // Each name is followed by a space, which is why the expected strings end in one.
    for (const QueryRow &row : view.Rows()) out += row.name + " ";
    return out;
  };
  const struct {
    int column;
    const char *caption, *ascending, *descending;
  } columns[] = {
      {1, "OID", "InterfaceIndex sysDescr interfaces transmission ifMIB ",
       "ifMIB transmission interfaces sysDescr InterfaceIndex "},
      // Equal modules (letter case aside) keep the order they had.
      {2, "Module", "ifMIB interfaces InterfaceIndex sysDescr transmission ",
       "transmission sysDescr ifMIB interfaces InterfaceIndex "},
      {0, "Item", "ifMIB InterfaceIndex interfaces sysDescr transmission ",
       "transmission sysDescr interfaces InterfaceIndex ifMIB "},
  };
  // The order of the table matters, as each column starts from the order the one before left. The
  // OID clicks end with ifMIB, interfaces and InterfaceIndex in that sequence; they tie under
  // Module and keep it, even when descending.
  for (const auto &c : columns) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(view.model()->headerData(c.column, Qt::Horizontal).toString(), c.caption);
    EXPECT_FALSE(view.model()->index(0, c.column).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    Select({RowOf("interfaces"), RowOf("transmission")});
    // NoUpdate moves the current index without touching the two selected rows.
    view.selectionModel()->setCurrentIndex(view.model()->index(RowOf("transmission"), 0),
                                           QItemSelectionModel::NoUpdate);
    click(c.column);
    EXPECT_EQ(names(), c.ascending);
    EXPECT_EQ(header->sortIndicatorSection(), c.column);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    // SelectedRows gives row numbers in ascending order, while the sort decides which of the two
    // names comes first, hence min and max.
    EXPECT_EQ(view.SelectedRows(), (std::vector<int>{std::min(RowOf("interfaces"), RowOf("transmission")),
                                                     std::max(RowOf("interfaces"), RowOf("transmission"))}));
    EXPECT_EQ(view.currentIndex().row(), RowOf("transmission"));
    click(c.column);
    EXPECT_EQ(names(), c.descending);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(view.SelectedRows().size(), 2u);
    EXPECT_EQ(view.currentIndex().row(), RowOf("transmission"));
  }
}

TEST_F(ResultsViewTest, ViewInGroupReusesItsGroupUntilItCloses) {
  // No group is open yet, so this opens group 1 with IF-MIB and schedules a delayed refresh of its
  // properties.
  view.ViewInGroup(RowOf("ifIndex"));
  EXPECT_TRUE(view.IsRefreshPending());
  // Three times the delay leaves the timer ample room to fire, and exactly one refresh of group 1
  // must result.
  QTest::qWait(CMibQueryResultsView::kRefreshDelayMs * 3);
  EXPECT_EQ(properties, std::vector<atlas::QueryGroupId>{1});
  view.ViewInGroup(RowOf("ifDescr"));
  // ifDescr is in the same module, so group 1 is reused, and a reused group needs no delayed
  // refresh.
  EXPECT_FALSE(view.IsRefreshPending());
  // A trap row has no OID: it is found by name, in a group of its file.
  view.ViewInGroup(RowOf("linkDown"));
  EXPECT_EQ(shown, (std::vector<std::string>{"1 oid 1.3.6.1.2.1.2.2.1.1", "1 oid 1.3.6.1.2.1.2.2.1.2",
                                             "2 name linkDown"}));
  EXPECT_EQ(contents[2].count("/data/with \"quote\", comma.smidb (file)"), 1u);
  openIds.erase(openIds.begin());  // the IF-MIB group closes
  // Group 1 is still in contents but no longer open, so the view must ask whether its remembered
  // group is open and then make a new one, which gets id 3.
  view.ViewInGroup(RowOf("ifIndex"));
  EXPECT_EQ(shown.back(), "3 oid 1.3.6.1.2.1.2.2.1.1");
  EXPECT_EQ(lastId, 3u);
  // A double click views the row too.
  Select({RowOf("ifDescr")});
  // The command works on the selected row and again lands in group 3, without opening a fourth.
  view.RunCommand(CMibQueryResultsView::ID_VIEW_IN_GROUP);
  EXPECT_EQ(shown.back(), "3 oid 1.3.6.1.2.1.2.2.1.2");
}

TEST_F(ResultsViewTest, GroupMenuListsFiftyAndAddsTheSelectedModules) {
  // Ids 1 to 60 are open, more than the menu may list.
  for (int i = 0; i < 60; ++i) openIds.push_back(++lastId);
  Select({0});
  std::unique_ptr<QMenu> menu = view.MakeContextMenu();
  QMenu *groups = menu->actions().front()->menu();
  ASSERT_NE(groups, nullptr);
  EXPECT_EQ(groups->title(), "Add to MIB &Group");
  int titled = 0;
  // Entries for open groups carry a command id from ID_GROUP_FIRST upwards as their data; an
  // action without data reads as 0 and is not counted.
  for (QAction *action : groups->actions())
    if (action->data().toInt() >= CMibQueryResultsView::ID_GROUP_FIRST) ++titled;
  EXPECT_EQ(titled, 50);
  EXPECT_EQ(groups->actions().front()->text(), "&New MIB Group");

  Select({RowOf("ifIndex"), RowOf("linkDown")});
  // The offset is the group's place in the list of open groups: 4 is the fifth, which has id 5.
  ASSERT_TRUE(view.RunCommand(CMibQueryResultsView::ID_GROUP_FIRST + 4));
  EXPECT_EQ(contents[5], (std::set<std::string>{"IF-MIB", "/data/with \"quote\", comma.smidb (file)"}));
  ASSERT_TRUE(view.RunCommand(CMibQueryResultsView::ID_NEW_GROUP));
  // After 60 groups the new one gets id 61, and both selected modules go into it.
  EXPECT_EQ(contents[61].size(), 2u);
  // One refresh for each group, though two modules were added to it.
  EXPECT_EQ(refreshed, (std::vector<atlas::QueryGroupId>{5, 61}));

  view.clearSelection();
  // Without a selection, the commands that work on selected rows are off, while exporting all rows
  // stays available.
  EXPECT_FALSE(view.IsCommandEnabled(CMibQueryResultsView::ID_NEW_GROUP));
  EXPECT_FALSE(view.IsCommandEnabled(CMibQueryResultsView::ID_VIEW_IN_GROUP));
  EXPECT_FALSE(view.IsCommandEnabled(CMibQueryResultsView::ID_CSV_SELECTED));
  EXPECT_TRUE(view.IsCommandEnabled(CMibQueryResultsView::ID_CSV_ALL));
  ASSERT_TRUE(view.RunCommand(CMibQueryResultsView::ID_SELECT_ALL));
  EXPECT_EQ(view.SelectedRows().size(), 3u);
  // Viewing in a group takes a single row, so it is off with three selected just as it was with
  // none.
  EXPECT_FALSE(view.IsCommandEnabled(CMibQueryResultsView::ID_VIEW_IN_GROUP));
}

TEST_F(ResultsViewTest, CsvReadsBackWithPython) {
  kxtest::TempEnvironment env;
  const QString folder = QString::fromStdString(env.Path("csv").string());
  fs::create_directories(folder.toStdString());
  QString initial;
  // Stands in for the file dialog: it notes the folder the dialog would open in and answers with a
  // fixed path.
  view.chooseCsvFile = [&](const QString &start) {
    initial = start;
    return folder + "/rows.csv";
  };
  std::vector<QString> errors;
  view.showError = [&](const QString &text) { errors.push_back(text); };
  ASSERT_TRUE(view.RunCommand(CMibQueryResultsView::ID_CSV_ALL));
  // Nothing stored yet: the dialog starts in the user's documents.
  EXPECT_EQ(initial, QString::fromStdString(atlas::UserStartFolder()));
  EXPECT_NE(initial, QCoreApplication::applicationDirPath());
  // The folder of the chosen file is stored, not the file itself, and the next export starts
  // there.
  EXPECT_EQ(app.GetProfileString("Settings", "CSV_Path"), folder);
  const std::string path = (folder + "/rows.csv").toStdString();
  // An independent reader checks the quoting. The fields are separated by a comma and a space, so
  // it needs skipinitialspace; otherwise a quote after the space would not open a quoted field.
  const std::string read = exporttest::Capture(
      "python3 -c \"import csv,sys,json; print(json.dumps(list(csv.reader(open(sys.argv[1], newline=''), "
      "skipinitialspace=True))))\" '" +
      path + "'");
  EXPECT_EQ(read,
            "[[\"ifDescr\", \"1.3.6.1.2.1.2.2.1.2\", \"IF-MIB\"], [\"ifIndex\", \"1.3.6.1.2.1.2.2.1.1\", "
            "\"IF-MIB\"], [\"linkDown\", \"\", \"/data/with \\\"quote\\\", comma.smidb\"]]\n");
  // Read in binary so that the CR LF line ends stay visible.
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(bytes.substr(0, bytes.find('\n') + 1), "ifDescr, 1.3.6.1.2.1.2.2.1.2, IF-MIB\r\n");

  Select({RowOf("ifIndex")});
  ASSERT_TRUE(view.RunCommand(CMibQueryResultsView::ID_CSV_SELECTED));
  // This export starts in the folder that the first one stored.
  EXPECT_EQ(initial, folder);
  std::ifstream again(path, std::ios::binary);
  // The file holds the one selected row and nothing of the earlier export, so it is overwritten
  // and not appended to.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}),
            "ifIndex, 1.3.6.1.2.1.2.2.1.1, IF-MIB\r\n");

  // The folder does not exist, so opening the file fails.
  view.chooseCsvFile = [&](const QString &) { return folder + "/no/dir/x.csv"; };
  ASSERT_TRUE(view.RunCommand(CMibQueryResultsView::ID_CSV_ALL));
  // On Linux this device opens normally but refuses every write as if the disk were full, which
  // reaches the second message. Both commands still return true: a failure is told through
  // showError, not through the result.
  view.chooseCsvFile = [&](const QString &) { return QStringLiteral("/dev/full"); };
  ASSERT_TRUE(view.RunCommand(CMibQueryResultsView::ID_CSV_ALL));
  EXPECT_EQ(errors, (std::vector<QString>{"Error opening file for writing.", "Error writing to the file."}));
}

}  // namespace
