// The MIB page of the main window over modules compiled from the corpus:
// the lists' pop-up menus and their commands, group save, rename and
// delete, drag and drop between the lists, the live search box, the tree
// pop-up's variants, and the row-creation window against snmpd.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "common/StaticTypes.h"
#include "main/FormMibSetEx.h"
#include "main/MainMibParts.h"
#include "main/MibArbor.h"
#include "main/SimpleTextInputDlg.h"
#include "mib_test_support.h"
#include "preferences/PreferencesDlg.h"
#include "vantagecontrols/ButtonedEdit.h"
#include "vantagecontrols/KxTreeView.h"
#include "vantagecontrols/LiveSearch.h"
#include "window_support.h"

namespace {

using namespace wintest;

const std::vector<std::string> kSystemModules = {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB"};

TMibModuleListView *List(TZormVT32 &w, const char *name) {
  return w.findChild<TMibModuleListView *>(QString::fromUtf8(name));
}

std::vector<std::string> Rows(const TMibModuleListView *list, int column = 0) {
  std::vector<std::string> rows;
  for (int i = 0; i < list->RowCount(); ++i) rows.push_back(list->RowText(i, column).toStdString());
  return rows;
}

// Types a new name into the editor of a row being renamed in place and
// presses Enter.
void TypeIntoEditor(TMibModuleListView *list, const QString &text) {
  // A closed editor stays a hidden child until its deletion is handled:
  // the open one is the editor not hidden.
  QLineEdit *editor = nullptr;
  ASSERT_TRUE(RunUntil(
      [&] {
        for (QLineEdit *e : list->viewport()->findChildren<QLineEdit *>())
          if (!e->isHidden()) editor = e;
        return editor != nullptr;
      },
      5000));
  editor->setText(text);
  QTest::keyClick(editor, Qt::Key_Return);
}

QAction *MenuAction(QMenu *menu, int command) {
  for (QAction *a : menu->actions())
    if (a->property("kxCommandId").toInt() == command) return a;
  return nullptr;
}

QMenu *Menu(TZormVT32 &w, const char *name) {
  return w.findChild<QMenu *>(QString::fromUtf8(name));
}

// The row-creation windows open over the main window.
std::vector<TFormMibSetEx *> AddRowWindows(TZormVT32 &w) {
  std::vector<TFormMibSetEx *> forms;
  for (QWidget *child : w.findChildren<QWidget *>())
    if (auto *form = dynamic_cast<TFormMibSetEx *>(child)) forms.push_back(form);
  return forms;
}

// Opens a list's pop-up over a row (or below the rows) and closes it again.
void OpenPopup(TZormVT32 &w, TMibModuleListView *list, int row, QMenu *menu) {
  // Below the rows lies nothing.
  const QPoint at = row >= 0 ? list->visualRect(list->Model().index(row, 0)).center() : QPoint(5, 100000);
  w.MibListPopup(list, at);
  menu->hide();
}

// A drop of rows dragged from the list named source onto target.
void Drop(QAbstractItemView *target, const QString &source) {
  QMimeData data;
  data.setData(QString::fromUtf8(kMibListDragFormat), source.toUtf8());
  // The drop goes to the list that took the drag's entry, as in a real drag.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target->viewport(), &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target->viewport(), &drop);
}

class MibPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(v.Started());
    w().SetDialogRunner([this](const kx::qt::TaskDialogSpec &spec) {
      said.push_back((spec.mainInstruction.isEmpty() ? spec.content : spec.mainInstruction).toStdString());
      return answer;
    });
    w().Preferences().SetbGeneralCheckForUpdatesPermitted(false);
    // The groups file and the lock of its folder live in the shared modules
    // folder, which tests run before this one may have removed.
    std::error_code ec;
    std::filesystem::create_directories(
        std::filesystem::path(w().MibParts().GroupsFile().Path()).parent_path(), ec);
    std::filesystem::create_directories(
        GlobalParameters.szApplicationLocalMachineSmiModulesRootPath + "/Module Registrations", ec);
  }
  TZormVT32 &w() { return v.Window(); }
  void Load(const std::vector<std::string> &modules) {
    mibtest::LoadOnly(modules);
    w().MibParts().RefreshLists();
    w().MibParts().Arbor().InitializeArborView();
  }

  Vantage v;
  std::vector<std::string> said;
  int answer = kx::qt::IDOK;
};

TEST_F(MibPageTest, PopupItemsFollowTheRowUnderTheMouseAndTheTab) {
  MIBTEST_REQUIRE_CORPUS();
  Load(kSystemModules);
  TMibModuleListView *loaded = List(w(), "ListViewLoadedMibModules");
  TMibModuleListView *registered = List(w(), "ListViewRegisteredMibModules");
  QMenu *unload = Menu(w(), "PopupMenuUnloadMIB");
  QMenu *load = Menu(w(), "PopupMenuLoadMIB");
  ASSERT_TRUE(loaded && registered && unload && load);
  auto *tabs = qobject_cast<QTabWidget *>(registered->parentWidget()->parentWidget());
  ASSERT_NE(tabs, nullptr);
  w().AgentProfile().sFFileName.clear();
  struct Case {
    TMibModuleListView *list;
    int tab;  // 0 modules, 1 groups
    int row;
    QMenu *menu;
    int command;
    bool enabled, visible;
  };
  const Case cases[] = {
      {loaded, 0, 0, unload, cmSpeedButtonUnloadModule, true, true},
      {loaded, 0, -1, unload, cmSpeedButtonUnloadModule, false, true},
      {loaded, 0, 0, unload, cmProperties2Menu, true, true},
      {loaded, 0, -1, unload, cmProperties2Menu, false, true},
      {loaded, 0, -1, unload, cmAddToGroup1, true, true},
      {loaded, 0, 0, unload, cmSaveMibsToSession, false, false},  // the profile has no file
      {registered, 0, 0, load, cmSpeedButtonLoadModule, true, true},
      {registered, 0, -1, load, cmSpeedButtonLoadModule, false, true},
      {registered, 0, 0, load, cmRegisteredMIBModuleProperties1, true, true},
      {registered, 0, 0, load, cmRenameMIBGroup1, false, false},
      {registered, 0, 0, load, cmDeleteMIBGroup1, false, false},
  };
  for (const Case &c : cases) {
    tabs->setCurrentIndex(c.tab);
    OpenPopup(w(), c.list, c.row, c.menu);
    QAction *a = MenuAction(c.menu, c.command);
    ASSERT_NE(a, nullptr) << c.command;
    EXPECT_EQ(a->isEnabled(), c.enabled) << c.command << " row " << c.row;
    EXPECT_EQ(a->isVisible(), c.visible) << c.command << " row " << c.row;
  }
  // On the groups tab the group items and their separator show; the module
  // properties stay off.
  ASSERT_EQ(w().MibParts().GroupsFile().Save("Core", {"SNMPv2-SMI"}, TGroupWrite::New), TGroupResult::Done);
  w().MibParts().RefreshLists();
  TMibModuleListView *groups = List(w(), "ListViewRegisteredMibGroups");
  tabs->setCurrentWidget(groups);
  OpenPopup(w(), groups, 0, load);
  EXPECT_TRUE(MenuAction(load, cmRenameMIBGroup1)->isVisible());
  EXPECT_TRUE(MenuAction(load, cmRenameMIBGroup1)->isEnabled());
  EXPECT_TRUE(MenuAction(load, cmDeleteMIBGroup1)->isEnabled());
  EXPECT_FALSE(MenuAction(load, cmRegisteredMIBModuleProperties1)->isEnabled());
  const QList<QAction *> items = load->actions();
  const int rename = static_cast<int>(items.indexOf(MenuAction(load, cmRenameMIBGroup1)));
  ASSERT_GT(rename, 0);
  EXPECT_TRUE(items[rename - 1]->isSeparator() && items[rename - 1]->isVisible());
  tabs->setCurrentIndex(0);
  OpenPopup(w(), registered, 0, load);
  EXPECT_FALSE(items[rename - 1]->isVisible());

  // A profile with a file names itself in the caption.
  const std::string file =
      GlobalParameters.szApplicationCurrentuserRootPath + "/Agent Profiles/Lab/router.apfx";
  w().AgentProfile().sFFileName = file;
  OpenPopup(w(), loaded, 0, unload);
  QAction *save = MenuAction(unload, cmSaveMibsToSession);
  EXPECT_TRUE(save->isVisible());
  EXPECT_TRUE(save->text().startsWith("S&ave selected MIBs to [")) << save->text().toStdString();
  EXPECT_TRUE(save->text().endsWith("] Agent Profile")) << save->text().toStdString();
  w().AgentProfile().sFFileName.clear();
}

TEST_F(MibPageTest, SavingSelectedModulesToTheProfileAddsOnlyMissingOnes) {
  MIBTEST_REQUIRE_CORPUS();
  Load(kSystemModules);
  const std::string file = GlobalParameters.szApplicationCurrentuserRootPath + "/kx-page-test.apfx";
  TAgentProfile stored;
  stored.sFAgentProfileName = "page";
  stored.FMibModules->Add("SNMPv2-MIB", TAgentProfile::LoadFlag(true));
  ASSERT_TRUE(stored.SaveAgentProfileXml3(file));
  w().AgentProfile().sFFileName = file;
  TMibModuleListView *loaded = List(w(), "ListViewLoadedMibModules");
  loaded->clearSelection();
  for (int row = 0; row < loaded->RowCount(); ++row)
    if (loaded->RowText(row).startsWith("SNMPv2-")) loaded->SelectRow(row, false);
  OpenPopup(w(), loaded, 0, Menu(w(), "PopupMenuUnloadMIB"));
  ASSERT_TRUE(w().Commands().Execute(cmSaveMibsToSession));
  TAgentProfile back;
  ASSERT_TRUE(back.LoadAgentProfileXml3(file));
  std::multiset<std::string> modules;
  for (int i = 0; i < back.FMibModules->Count(); ++i) modules.insert(back.FMibModules->Strings(i));
  EXPECT_EQ(modules, (std::multiset<std::string>(kSystemModules.begin(), kSystemModules.end())));
  w().AgentProfile().sFFileName.clear();
}

TEST_F(MibPageTest, GroupsAreSavedRenamedInPlaceAndDeleted) {
  MIBTEST_REQUIRE_CORPUS();
  Load(kSystemModules);
  TMibGroupsFile &file = w().MibParts().GroupsFile();
  for (const TMibGroup &g : file.Read()) (void)file.Delete(g.name);
  (void)file.Save("Other", {"SNMPv2-SMI"}, TGroupWrite::New);
  std::string proposed;
  v.answerWindow = [&](QDialog &dialog) {
    auto *input = dynamic_cast<TSimpleTextInputDlg *>(&dialog);
    if (!input) return int(QDialog::Rejected);
    proposed = input->sEditText;
    input->show();
    input->ComboBoxText()->setEditText(QStringLiteral("Core"));
    input->done(QDialog::Accepted);
    return input->result();
  };
  ASSERT_TRUE(w().Commands().Execute(cmAddToGroup1));
  EXPECT_EQ(proposed, "New MIB Group");
  std::vector<TMibGroup> groups = file.Read();
  const int core = TMibGroupsFile::Find(groups, "Core");
  ASSERT_GE(core, 0);
  // Every row of the loaded list, in its order.
  const std::vector<std::string> rows = Rows(List(w(), "ListViewLoadedMibModules"));
  EXPECT_EQ(groups[static_cast<size_t>(core)].members, rows);
  EXPECT_EQ(rows.size(), kSystemModules.size());
  TMibModuleListView *list = List(w(), "ListViewRegisteredMibGroups");
  std::vector<std::string> names = Rows(list);
  ASSERT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{"Core", "Other"}));

  // The rename edits the row in place; another group's name is refused and
  // the old name comes back.
  const int row = static_cast<int>(std::find(names.begin(), names.end(), "Core") - names.begin());
  auto *tabs = qobject_cast<QTabWidget *>(list->parentWidget()->parentWidget());
  ASSERT_NE(tabs, nullptr);
  tabs->setCurrentWidget(list);
  QMenu *popup = Menu(w(), "PopupMenuLoadMIB");
  OpenPopup(w(), list, row, popup);
  ASSERT_TRUE(w().Commands().Execute(cmRenameMIBGroup1));
  TypeIntoEditor(list, QStringLiteral("Other"));
  Settle(50);
  (void)RunUntil([&] { return !said.empty(); }, 5000);
  EXPECT_EQ(said, std::vector<std::string>{"Group Other already exist."});
  names = Rows(list);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{"Core", "Other"}));
  const int at = static_cast<int>(std::find(names.begin(), names.end(), "Core") - names.begin());
  list->SelectRow(at);
  ASSERT_TRUE(w().Commands().Execute(cmRenameMIBGroup1));
  TypeIntoEditor(list, QStringLiteral("Base"));
  Settle(50);
  // The edit ends and the file is written once the loop has run (later on a
  // loaded machine).
  (void)RunUntil(
      [&] {
        groups = file.Read();
        return TMibGroupsFile::Find(groups, "Base") >= 0;
      },
      5000);
  EXPECT_LT(TMibGroupsFile::Find(groups, "Core"), 0);
  ASSERT_GE(TMibGroupsFile::Find(groups, "Base"), 0);
  EXPECT_EQ(groups[static_cast<size_t>(TMibGroupsFile::Find(groups, "Base"))].members, rows);

  // Delete asks first; No keeps the group, Yes removes it.
  names = Rows(list);
  OpenPopup(w(), list, static_cast<int>(std::find(names.begin(), names.end(), "Base") - names.begin()),
            popup);
  said.clear();
  answer = kx::qt::IDNO;
  ASSERT_TRUE(w().Commands().Execute(cmDeleteMIBGroup1));
  EXPECT_EQ(said, std::vector<std::string>{"Delete MIB group \"Base\"?"});
  EXPECT_GE(TMibGroupsFile::Find(file.Read(), "Base"), 0);
  answer = kx::qt::IDYES;
  names = Rows(list);
  list->SelectRow(static_cast<int>(std::find(names.begin(), names.end(), "Base") - names.begin()));
  ASSERT_TRUE(w().Commands().Execute(cmDeleteMIBGroup1));
  EXPECT_LT(TMibGroupsFile::Find(file.Read(), "Base"), 0);
  EXPECT_EQ(Rows(list), std::vector<std::string>{"Other"});
  // Without a selected row the commands say so.
  OpenPopup(w(), list, 0, popup);
  list->clearSelection();
  said.clear();
  ASSERT_TRUE(w().Commands().Execute(cmRenameMIBGroup1));
  ASSERT_TRUE(w().Commands().Execute(cmDeleteMIBGroup1));
  EXPECT_EQ(said, (std::vector<std::string>{"MIB Group is not selected.", "MIB Group is not selected."}));
  // A group whose name is no UTF-8 (a groups file from a single-byte code
  // page) shows its name with a stand-in and is deleted all the same.
  ASSERT_EQ(file.Save("\xc4rger", {"SNMPv2-SMI"}, TGroupWrite::New), TGroupResult::Done);
  w().MibParts().RefreshLists();
  names = Rows(list);
  ASSERT_EQ(names.size(), 2u);
  const int latin = names[0] == "Other" ? 1 : 0;
  EXPECT_NE(names[static_cast<size_t>(latin)], "\xc4rger");
  OpenPopup(w(), list, latin, popup);
  list->SelectRow(latin);
  said.clear();
  ASSERT_TRUE(w().Commands().Execute(cmDeleteMIBGroup1));
  EXPECT_LT(TMibGroupsFile::Find(file.Read(), "\xc4rger"), 0) << ::testing::PrintToString(said);
  EXPECT_EQ(Rows(list), std::vector<std::string>{"Other"});
  (void)file.Delete("Other");
}

TEST_F(MibPageTest, DroppingRowsLoadsOrUnloadsThem) {
  MIBTEST_REQUIRE_CORPUS();
  Load({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF"});
  TMibModuleListView *loaded = List(w(), "ListViewLoadedMibModules");
  TMibModuleListView *registered = List(w(), "ListViewRegisteredMibModules");
  const int mib = registered->FindRow("SNMPv2-MIB");
  ASSERT_GE(mib, 0);
  registered->SelectRow(mib);
  // A drop from the list itself, or naming another program's list, does nothing.
  Drop(registered, registered->objectName());
  Drop(loaded, QStringLiteral("SomethingElse"));
  std::vector<std::string> rows = Rows(loaded);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "SNMPv2-MIB"), 0);
  Drop(loaded, registered->objectName());
  rows = Rows(loaded);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "SNMPv2-MIB"), 1);
  EXPECT_NE(w().MibParts().Arbor().FindArborViewItem("sysDescr"), kx::qt::kTreeNone);
  rows = Rows(registered);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "SNMPv2-MIB"), 0);
  // And back: a loaded row dropped on the registered list is unloaded.
  ASSERT_GE(loaded->FindRow("SNMPv2-MIB"), 0);
  loaded->SelectRow(loaded->FindRow("SNMPv2-MIB"));
  Drop(registered, loaded->objectName());
  rows = Rows(registered);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "SNMPv2-MIB"), 1);
  EXPECT_EQ(w().MibParts().Arbor().FindArborViewItem("sysDescr"), kx::qt::kTreeNone);
}

// The loaded modules' names and root OIDs are shown whole: their columns
// grow with what is loaded.
TEST_F(MibPageTest, LoadedModuleColumnsShowTheirTexts) {
  MIBTEST_REQUIRE_CORPUS();
  Load({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB", "SNMP-FRAMEWORK-MIB",
        "SNMP-USER-BASED-SM-MIB"});
  TMibModuleListView *loaded = List(w(), "ListViewLoadedMibModules");
  ASSERT_GE(loaded->FindRow("SNMP-USER-BASED-SM-MIB"), 0);
  const QFontMetrics metrics = loaded->fontMetrics();
  for (int row = 0; row < loaded->RowCount(); ++row) {
    const QString name = loaded->RowText(row, 0), root = loaded->RowText(row, 1);
    // The name follows the row's picture.
    EXPECT_GE(loaded->columnWidth(0), metrics.horizontalAdvance(name) + 24) << name.toStdString();
    EXPECT_GE(loaded->columnWidth(1), metrics.horizontalAdvance(root) + 8) << root.toStdString();
  }
}

TEST_F(MibPageTest, SearchBoxFiltersTheListsAndSortsRerunIt) {
  MIBTEST_REQUIRE_CORPUS();
  Load({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB", "SNMP-FRAMEWORK-MIB"});
  TMibGroupsFile &file = w().MibParts().GroupsFile();
  for (const TMibGroup &g : file.Read()) (void)file.Delete(g.name);
  (void)file.Save("Core", {"SNMPv2-SMI"}, TGroupWrite::New);
  w().MibParts().RefreshLists();
  TMibPageState &page = w().MibPage();
  ASSERT_NE(page.SearchEdit, nullptr);
  EXPECT_EQ(page.SearchEdit->toolTip(), "Search MIB Modules and Groups");
  TMibModuleListView *loaded = List(w(), "ListViewLoadedMibModules");
  TMibModuleListView *registered = List(w(), "ListViewRegisteredMibModules");
  TMibModuleListView *groups = List(w(), "ListViewRegisteredMibGroups");
  EXPECT_EQ(Rows(groups), std::vector<std::string>{"Core"});
  page.SearchEdit->setText(QStringLiteral("SNMPv2"));
  (void)page.MibModulesLiveSearch->RestartSearchNoDelay();
  EXPECT_EQ(Rows(loaded), (std::vector<std::string>{"SNMPv2-CONF", "SNMPv2-MIB", "SNMPv2-SMI", "SNMPv2-TC"}));
  for (const std::string &row : Rows(registered)) EXPECT_NE(row.find("SNMPv2"), std::string::npos) << row;
  EXPECT_TRUE(Rows(groups).empty());  // groups are not searched by default
  // A sort runs the search again: the rows follow the new order.
  emit loaded->header()->sectionClicked(0);
  emit loaded->header()->sectionClicked(0);
  EXPECT_EQ(Rows(loaded), (std::vector<std::string>{"SNMPv2-TC", "SNMPv2-SMI", "SNMPv2-MIB", "SNMPv2-CONF"}));
  // An unload runs it again too.
  ASSERT_TRUE(w().MibParts().Lists().UnLoadModule("SNMPv2-MIB", true));
  EXPECT_EQ(Rows(loaded), (std::vector<std::string>{"SNMPv2-TC", "SNMPv2-SMI", "SNMPv2-CONF"}));
  // Emptying the box shows every entry again.
  page.SearchEdit->clear();
  (void)page.MibModulesLiveSearch->ResetSearch();
  EXPECT_EQ(Rows(loaded).size(), 4u);
  EXPECT_EQ(Rows(groups), std::vector<std::string>{"Core"});
  (void)file.Delete("Core");
}

// Each module list is a list of rows the lists' owner keeps: a load, or the
// search box cleared, sets the rows of all three again. The rows chosen in
// each list stay selected by name, so that Load, Unload and the group
// commands act on them; a chosen module that left its list is forgotten.
TEST_F(MibPageTest, ListChangesAndSearchResetsKeepTheChosenRows) {
  MIBTEST_REQUIRE_CORPUS();
  Load({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB"});
  TMibGroupsFile &file = w().MibParts().GroupsFile();
  for (const TMibGroup &g : file.Read()) (void)file.Delete(g.name);
  (void)file.Save("Core", {"SNMPv2-SMI"}, TGroupWrite::New);
  (void)file.Save("Mib", {"SNMPv2-MIB"}, TGroupWrite::New);
  w().MibParts().RefreshLists();
  TMibPageState &page = w().MibPage();
  TMibModuleListView *loaded = List(w(), "ListViewLoadedMibModules");
  TMibModuleListView *registered = List(w(), "ListViewRegisteredMibModules");
  TMibModuleListView *groups = List(w(), "ListViewRegisteredMibGroups");
  auto chosen = [](TMibModuleListView *list) {
    std::vector<std::string> out;
    for (int row : list->SelectedRows()) out.push_back(list->RowText(row).toStdString());
    return out;
  };
  auto choose = [](TMibModuleListView *list, const char *name) {
    const int row = list->FindRow(QString::fromUtf8(name));
    ASSERT_GE(row, 0) << name;
    list->SelectRow(row);
  };
  // A registered module other than the one loaded below.
  std::string other;
  for (const std::string &name : Rows(registered))
    if (name != "SNMP-FRAMEWORK-MIB" && other.empty()) other = name;
  ASSERT_FALSE(other.empty());
  choose(groups, "Mib");
  choose(registered, other.c_str());
  choose(loaded, "SNMPv2-TC");
  if (HasFatalFailure()) return;
  const std::vector<std::string> group = {"Mib"}, module = {other}, tc = {"SNMPv2-TC"};
  // A load: the loaded list grows, the other lists are set again.
  ASSERT_TRUE(w().MibParts().Lists().LoadModule("SNMP-FRAMEWORK-MIB", true));
  EXPECT_EQ(chosen(groups), group);
  EXPECT_EQ(chosen(registered), module);
  EXPECT_EQ(chosen(loaded), tc);
  // A hit chosen in a search, then the box cleared.
  page.SearchEdit->setText(QStringLiteral("SNMPv2-M"));
  (void)page.MibModulesLiveSearch->RestartSearchNoDelay();
  ASSERT_EQ(Rows(loaded), std::vector<std::string>{"SNMPv2-MIB"});
  choose(loaded, "SNMPv2-MIB");
  if (HasFatalFailure()) return;
  page.SearchEdit->clear();
  ASSERT_GT(loaded->RowCount(), 1);
  EXPECT_EQ(chosen(loaded), std::vector<std::string>{"SNMPv2-MIB"});
  EXPECT_EQ(chosen(groups), group);
  // The chosen module unloaded: nothing stays selected in its place, nor
  // when it comes back.
  ASSERT_TRUE(w().MibParts().Lists().UnLoadModule("SNMPv2-MIB", true));
  EXPECT_TRUE(chosen(loaded).empty());
  ASSERT_TRUE(w().MibParts().Lists().LoadModule("SNMPv2-MIB", true));
  EXPECT_TRUE(chosen(loaded).empty());
  // During a search a load shows the lists again before the search has run
  // over the changed list, its hits standing for other rows for a moment:
  // the chosen hits stay chosen all the same.
  page.SearchEdit->setText(QStringLiteral("MIB"));
  (void)page.MibModulesLiveSearch->RestartSearchNoDelay();
  ASSERT_EQ(Rows(loaded), (std::vector<std::string>{"SNMP-FRAMEWORK-MIB", "SNMPv2-MIB"}));
  loaded->SelectRow(0);
  loaded->SelectRow(1, false);
  ASSERT_TRUE(w().MibParts().Lists().LoadModule("SNMP-MPD-MIB", true));
  ASSERT_EQ(Rows(loaded), (std::vector<std::string>{"SNMP-FRAMEWORK-MIB", "SNMP-MPD-MIB", "SNMPv2-MIB"}));
  EXPECT_EQ(chosen(loaded), (std::vector<std::string>{"SNMP-FRAMEWORK-MIB", "SNMPv2-MIB"}));
  page.SearchEdit->clear();
  EXPECT_EQ(chosen(loaded), (std::vector<std::string>{"SNMP-FRAMEWORK-MIB", "SNMPv2-MIB"}));
  (void)file.Delete("Core");
  (void)file.Delete("Mib");
}

// Thousands of registered modules (copies of one registration under other
// names): the list shows them all without an object per row, asks only for
// the texts of the rows on screen, and sorts and searches every one.
TEST_F(MibPageTest, ThousandsOfRegisteredModulesFillSortAndSearch) {
  MIBTEST_REQUIRE_CORPUS();
  Load(kSystemModules);
  const fs::path folder =
      GlobalParameters.szApplicationLocalMachineSmiModulesRootPath + "/Module Registrations";
  std::ifstream original(folder / "SNMPv2-MIB.ini");
  ASSERT_TRUE(original.good());
  std::stringstream text;
  text << original.rdbuf();
  const std::regex identity("(Module Identity\\s*=\\s*)SNMPv2-MIB");
  ASSERT_TRUE(std::regex_search(text.str(), identity)) << text.str();
  constexpr int kMany = 3000;
  std::vector<fs::path> written;
  for (int i = 0; i < kMany; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "KX-MANY-%04d-MIB", i);
    written.push_back(folder / (std::string(name) + ".ini"));
    std::ofstream(written.back()) << std::regex_replace(text.str(), identity, std::string("$1") + name);
  }
  TMibModuleLists &lists = w().MibParts().Lists();
  lists.Refresh(true);
  TMibModuleListView *registered = List(w(), "ListViewRegisteredMibModules");
  registered->resize(300, 400);
  const int64_t asked = registered->TextRequests();
  w().MibParts().RefreshLists();
  (void)registered->grab();
  const int rows = registered->RowCount();
  ASSERT_GE(rows, kMany);
  EXPECT_EQ(static_cast<size_t>(rows), lists.Registered().size());
  // Filled and painted: only the rows a 400 pixel high list shows were asked for.
  EXPECT_LT(registered->TextRequests() - asked, 200) << rows << " rows";

  // Name order; the first click keeps it, the second reverses it.
  const std::vector<std::string> byName = Rows(registered);
  std::vector<std::string> sorted = byName;
  std::stable_sort(sorted.begin(), sorted.end(), [](const std::string &a, const std::string &b) {
    return QString::compare(QString::fromStdString(a), QString::fromStdString(b), Qt::CaseInsensitive) < 0;
  });
  EXPECT_EQ(byName, sorted);
  EXPECT_LT(std::find(byName.begin(), byName.end(), "KX-MANY-0999-MIB"),
            std::find(byName.begin(), byName.end(), "KX-MANY-1000-MIB"));
  emit registered->header()->sectionClicked(0);
  EXPECT_EQ(Rows(registered), byName);
  emit registered->header()->sectionClicked(0);
  EXPECT_EQ(Rows(registered), std::vector<std::string>(byName.rbegin(), byName.rend()));

  // A search finds exactly its hundred modules, in the list's order.
  TMibPageState &page = w().MibPage();
  page.SearchEdit->setText(QStringLiteral("KX-MANY-01"));
  (void)page.MibModulesLiveSearch->RestartSearchNoDelay();
  std::vector<std::string> expected;
  for (int i = 199; i >= 100; --i) expected.push_back("KX-MANY-0" + std::to_string(i) + "-MIB");
  EXPECT_EQ(Rows(registered), expected);
  // A selected row of the search results is the module it shows.
  registered->SelectRow(registered->FindRow(QStringLiteral("KX-MANY-0150-MIB")));
  EXPECT_EQ(registered->SelectedRows(), std::vector<int>{49});
  page.SearchEdit->clear();
  (void)page.MibModulesLiveSearch->ResetSearch();
  EXPECT_EQ(registered->RowCount(), rows);

  for (const fs::path &file : written) fs::remove(file);
  lists.Refresh(true);
  w().MibParts().RefreshLists();
  EXPECT_LT(registered->RowCount(), kMany);
}

TEST_F(MibPageTest, TreePopupShowsTheVariantsOfTheNode) {
  MIBTEST_REQUIRE_CORPUS();
  Load(kSystemModules);
  TMainMibParts &parts = w().MibParts();
  QMenu *popup = w().TreePopup();
  ASSERT_NE(popup, nullptr);
  struct Case {
    const char *node;
    bool tabular;
    const char *setCaption;
    bool getAndSet;  // once contacted: a table, a row and a node without a value have none
  };
  const Case cases[] = {
      {"sysDescr", false, "&Set...  [read-only]", true},
      {"sysContact", false, "&Set... ", true},
      {"sysORTable", true, "&Set...  [not-accessible]", false},
      {"sysOREntry", true, "&Set...  [not-accessible]", false},
      {"sysORDescr", true, "&Set...  [read-only]", true},
      {"system", false, "&Set... ", false},
  };
  for (const Case &c : cases) {
    parts.GoToItem(parts.Arbor().FindArborViewItem(c.node));
    emit popup->aboutToShow();
    EXPECT_EQ(MenuAction(popup, cmSnmpGet1)->isVisible(), !c.tabular) << c.node;
    EXPECT_EQ(MenuAction(popup, cmSnmpGet2)->isVisible(), c.tabular) << c.node;
    EXPECT_EQ(MenuAction(popup, cmSnmpGetNext2)->isVisible(), c.tabular) << c.node;
    EXPECT_EQ(MenuAction(popup, cmActionMultiQuery2)->isVisible(),
              std::string(c.node) == "sysORDescr" || std::string(c.node) == "sysOREntry")
        << c.node;
    EXPECT_EQ(MenuAction(popup, cmSnmpSet)->text().toStdString(), c.setCaption) << c.node;
    // Not contacted: no operation.
    EXPECT_FALSE(MenuAction(popup, cmSnmpGet1)->isEnabled()) << c.node;
    EXPECT_FALSE(MenuAction(popup, cmSnmpSet)->isEnabled()) << c.node;
    popup->hide();
  }
  // Contacted: the pop-up and the idle-time update (which runs while the
  // pop-up is open, and serves the SNMP menu) agree on Get and Set.
  w().SetVantageState(VTS_CONTACTED);
  for (const Case &c : cases) {
    parts.GoToItem(parts.Arbor().FindArborViewItem(c.node));
    w().Commands().Update();
    emit popup->aboutToShow();
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "pop-up" : "idle-time update");
      const int get = c.tabular ? cmSnmpGet2 : cmSnmpGet1;
      EXPECT_EQ(MenuAction(popup, get)->isEnabled(), c.getAndSet) << c.node;
      EXPECT_EQ(MenuAction(popup, cmSnmpSet)->isEnabled(), c.getAndSet) << c.node;
      EXPECT_TRUE(MenuAction(popup, c.tabular ? cmSnmpGetNext2 : cmSnmpGetNext1)->isEnabled()) << c.node;
      w().Commands().Update();
    }
    popup->hide();
  }
  w().SetVantageState(VTS_NOT_CONTACTED);
}

// Rows of snmpd's vacmSecurityToGroupTable (write access through the
// "private" community) created by the window and read back with snmpget.
TEST_F(MibPageTest, AddRowCreatesTheRowOnTheAgent) {
  MIBTEST_REQUIRE_CORPUS();
  REQUIRE_SNMPD();
  Load({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB", "SNMP-FRAMEWORK-MIB",
        "SNMP-VIEW-BASED-ACM-MIB"});
  const int port = Agent::Get()->Port();
  UseAgent(w(), "127.0.0.1", port, SPV_SNMPv2c);
  w().AgentProfile().sFSetCommunity = "private";
  const std::string table = "1.3.6.1.6.3.16.1.2";  // vacmSecurityToGroupTable
  const std::string status = "1.3.6.1.6.3.16.1.2.1.5";
  TMainMibParts &parts = w().MibParts();
  // "Add Row" on the selected table opens a window of its own.
  auto open = [&]() -> TFormMibSetEx * {
    const std::vector<TFormMibSetEx *> before = AddRowWindows(w());
    parts.GoToItem(parts.Arbor().FindArborViewItemOid(table));
    w().Commands().Update();
    if (!w().Commands().Execute(cmActionAddTableRow)) return nullptr;
    for (TFormMibSetEx *f : AddRowWindows(w()))
      if (std::find(before.begin(), before.end(), f) == before.end()) return f;
    return nullptr;
  };
  auto snmpget = [&](const std::string &oid) {
    std::string out;
    (void)kxtest::RunCommand(
        {"snmpget", "-v2c", "-c", "public", "-On", "-Oq", "-Oe", "127.0.0.1:" + std::to_string(port), oid},
        20000, &out);
    return out;
  };
  struct Case {
    int rowStatus;
    const char *name;   // vacmSecurityName, also the instance
    const char *group;  // vacmGroupName ("" leaves it unset)
    const char *outcome;
    const char *readBack;  // the status column snmpget shows
  };
  const Case cases[] = {
      {kRowStatusCreateAndGo, "kxgo", "kxgroup", "Success.", " 1"},
      // A text column's value that looks like an enumeration's label goes as typed.
      {kRowStatusCreateAndWait, "kxwait", "kxgroup(1)", "Success.", " 2"},
      // Blanks of a text column are part of its value.
      {kRowStatusCreateAndGo, "kxblank", " kx group ", "Success.", " 1"},
      {kRowStatusCreateAndGo, "kxnogroup", "", "Error: ", "No Such Instance"},
  };
  for (const Case &c : cases) {
    TFormMibSetEx *form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Set - vacmSecurityToGroupEntry");
    std::vector<std::string> names;
    for (const TRowColumn &col : form->Columns()) names.push_back(col.name);
    EXPECT_EQ(names, (std::vector<std::string>{"vacmGroupName", "vacmSecurityToGroupStorageType",
                                               "vacmSecurityToGroupStatus"}));
    // Instance: security model 2, then the name with its length.
    std::string instance = "2." + std::to_string(std::strlen(c.name));
    for (const char *p = c.name; *p; ++p) instance += "." + std::to_string(static_cast<unsigned char>(*p));
    form->SetInstance(instance);
    form->SetRowStatus(c.rowStatus);
    if (*c.group) {
      ASSERT_TRUE(form->SetColumnValue("vacmGroupName", c.group));
    }
    ASSERT_TRUE(form->SetColumnValue("vacmSecurityToGroupStorageType", "volatile(2)"));
    ASSERT_TRUE(form->ButtonSetClick()) << form->StatusText();
    ASSERT_TRUE(RunUntil([&] { return !form->Pending(); }, 20000));
    EXPECT_EQ(form->StatusText().rfind(c.outcome, 0), 0u) << c.name << ": " << form->StatusText();
    const std::string got = snmpget(status + "." + instance);
    EXPECT_NE(got.find(c.readBack), std::string::npos) << c.name << ": " << got;
    if (*c.group) {
      const std::string group = snmpget("1.3.6.1.6.3.16.1.2.1.3." + instance);
      EXPECT_NE(group.find(std::string(" \"") + c.group + "\""), std::string::npos)
          << c.name << ": " << group;
    }
    delete form;
  }
  // A node outside any table offers nothing to create.
  const std::vector<TFormMibSetEx *> before = AddRowWindows(w());
  w().Seams().openAddRow("1.3.6.1.2.1.1.1", w().AgentProfile());
  TFormMibSetEx *none = nullptr;
  for (TFormMibSetEx *f : AddRowWindows(w()))
    if (std::find(before.begin(), before.end(), f) == before.end()) none = f;
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->Columns().empty());
  EXPECT_FALSE(none->ButtonSetClick());
  EXPECT_EQ(none->StatusText(), "No table row can be created here.");
  delete none;
}

}  // namespace

namespace {

// A window that goes while shown hides its lists last: a list whose rows
// are laid out again then must not read the module lists already gone.
TEST(MibPageShutDownTest, ClosingAShownWindowReadsNoRowsOfGoneLists) {
  MIBTEST_REQUIRE_CORPUS();
  auto program = std::make_unique<Vantage>();
  ASSERT_TRUE(program->Started());
  TZormVT32 &w = program->Window();
  mibtest::LoadOnly(kSystemModules);
  w.MibParts().RefreshLists();
  TMibModuleListView *loaded = List(w, "ListViewLoadedMibModules");
  ASSERT_NE(loaded, nullptr);
  // Every tab page on the way to the list is the current one.
  for (QWidget *child = loaded; child->parentWidget(); child = child->parentWidget())
    if (auto *tabs = qobject_cast<QTabWidget *>(child->parentWidget()->parentWidget()))
      if (tabs->indexOf(child) >= 0) tabs->setCurrentWidget(child);
  w.show();
  ASSERT_TRUE(RunUntil([&] { return loaded->isVisible() && loaded->RowCount() > 0; }, 5000));
  // The rows are laid out again at the next need: the hiding of the window.
  loaded->reset();
  program.reset();
}

}  // namespace
