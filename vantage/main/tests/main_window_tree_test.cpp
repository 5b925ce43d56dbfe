// The main window with its real MIB tree: the tree after the modules load,
// the status text of a selection and the bookmark keys.
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <set>

#include "common/MibModules.h"
#include "common/RegistryIniFile.h"
#include "main/MainMibParts.h"
#include "main/MibArbor.h"
#include "mib_test_support.h"
#include "mibnode/MibNodeTools.h"
#include "mibnodegui/MainWindowFind.h"
#include "vantagecontrols/KxTreeView.h"
#include "window_support.h"

namespace {

using namespace wintest;

TEST(MainWindowTreeTest, BookmarkKeysActOnTheTree) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  std::vector<std::string> said;
  w.SetDialogRunner([&](const kx::qt::TaskDialogSpec &spec) {
    said.push_back(spec.content.toStdString());
    return kx::qt::IDOK;
  });
  mibtest::LoadOnly(kSnmpV2Mib);
  TMainMibParts &parts = w.MibParts();
  parts.RefreshLists();
  parts.Arbor().InitializeArborView();
  (void)parts.Bookmarks().DeleteAllBookmarks();
  EXPECT_EQ(parts.Arbor().Label(parts.Arbor().Root()), "MIB Tree");
  parts.GoToItem(parts.Arbor().Root());
  EXPECT_EQ(Status(w), "Node MIB Tree");
  parts.GoToItem(parts.Arbor().FindArborViewItem("sysDescr"));
  EXPECT_EQ(Status(w), "OID 1.3.6.1.2.1.1.1");
  EXPECT_EQ(w.MibNodeRClick(), "1.3.6.1.2.1.1.1");
  // F9 toggles, F10 and F8 step through the bookmarks in OID order.
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmEditBookmarkToggle));
  parts.GoToItem(parts.Arbor().FindArborViewItem("sysName"));
  ASSERT_TRUE(w.Commands().Execute(cmEditBookmarkToggle));
  EXPECT_EQ(parts.Bookmarks().Count(), 2);
  parts.GoToItem(parts.Arbor().FindArborViewItem("system"));
  ASSERT_TRUE(w.Commands().Execute(cmEditBookmarkNext));
  EXPECT_EQ(w.SelectedNodeOid(), "1.3.6.1.2.1.1.1");
  ASSERT_TRUE(w.Commands().Execute(cmEditBookmarkNext));
  EXPECT_EQ(w.SelectedNodeOid(), "1.3.6.1.2.1.1.5");
  EXPECT_TRUE(said.empty());
  ASSERT_TRUE(w.Commands().Execute(cmEditBookmarkNext));
  EXPECT_EQ(said, std::vector<std::string>{"No more bookmarks."});
  ASSERT_TRUE(w.Commands().Execute(cmEditBookmarkPrev));
  EXPECT_EQ(w.SelectedNodeOid(), "1.3.6.1.2.1.1.1");
  // F12 opens the Bookmarks dialog over the window.
  // It opens with the size and column widths it was closed with.
  bool opened = false;
  QTimer::singleShot(200, [&] {
    if (QWidget *d = QApplication::activeModalWidget()) {
      opened = d->objectName() == "FormBookmarks";
      d->resize(640, 420);
      d->findChild<QTreeWidget *>("ListViewBookmarks")->setColumnWidth(0, 205);
      d->close();
    }
  });
  ASSERT_TRUE(w.Commands().Execute(cmEditBookmarks));
  EXPECT_TRUE(opened);
  QSize size;
  int nameWidth = 0;
  QTimer::singleShot(200, [&] {
    if (QWidget *d = QApplication::activeModalWidget()) {
      size = d->size();
      nameWidth = d->findChild<QTreeWidget *>("ListViewBookmarks")->columnWidth(0);
      d->close();
    }
  });
  ASSERT_TRUE(w.Commands().Execute(cmEditBookmarks));
  EXPECT_EQ(size, QSize(640, 420));
  EXPECT_EQ(nameWidth, 205);
  (void)parts.Bookmarks().DeleteAllBookmarks();
}

// A settings file whose module list holds texts that name no module (what
// uninitialised memory written as names leaves): the start skips them with
// one console line, loads the real ones, and the exit stores only those.
TEST(MainWindowTreeTest, StoredTextsThatNameNoModuleAreSkipped) {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  const std::string section = "HistoryLists\\MIB Modules";
  (void)ini.EraseSection(section);
  (void)ini.WriteInteger(section, "MIB Module count", 4);
  (void)ini.WriteString(section, "MIB_1", std::string("\x10\xa3\xc5\x2b\x56\x55", 6));
  (void)ini.WriteString(section, "MIB_2", "SNMPv2-MIB");
  (void)ini.WriteString(section, "MIB_3", "\x01\x7f");
  (void)ini.WriteString(section, "MIB_4", "SNMPv2-SMI");
  VltUnloadAllModules();
  Vantage v;
  ASSERT_TRUE(v.Started());
  TStringList loaded;
  TMib().EnumerateLoadedModules(loaded);
  std::set<std::string> names;
  for (int i = 0; i < loaded.Count(); ++i) names.insert(loaded[i]);
  EXPECT_TRUE(names.count("SNMPv2-SMI") && names.count("SNMPv2-MIB")) << loaded.Count();
  const std::string text = v.Window().ResultsText();
  const std::string line = SkippedModuleNamesLine(2);
  ASSERT_NE(text.find(line), std::string::npos) << text;
  EXPECT_EQ(text.find(line), text.rfind(line)) << text;
  (void)v.Program().ShutDown();
  std::vector<std::string> stored = ini.ReadSectionValues(section);
  std::vector<std::string> expected = {"MIB Module count=" + std::to_string(names.size())};
  int index = 0;
  for (const std::string &name : names) expected.push_back("MIB_" + std::to_string(++index) + "=" + name);
  std::sort(stored.begin(), stored.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(stored, expected);
}

TEST(MainWindowTreeTest, LoadingThreeGroupsRebuildsTheTreeOnce) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TMainMibParts &parts = v.Window().MibParts();
  mibtest::LoadOnly({});
  parts.RefreshLists();
  parts.Groups() = {{"A", {"SNMPv2-SMI"}}, {"B", {"SNMPv2-TC", "SNMPv2-CONF"}}, {"C", {"SNMPv2-MIB"}}};
  int rebuilds = 0;
  parts.Lists().rebuildTree = [&] { ++rebuilds; };
  const double before = parts.Arbor().Counters().doubleFLastInitAllTime;
  parts.Arbor().Counters().doubleFLastInitAllTime = -1;
  parts.LoadGroups({0, 1, 2});
  EXPECT_EQ(rebuilds, 0);  // the group loads do not rebuild: one rebuild at the end
  EXPECT_GE(parts.Arbor().Counters().doubleFLastInitAllTime, 0);
  (void)before;
  EXPECT_EQ(parts.Lists().Loaded().size(), 4u);
  EXPECT_NE(parts.Arbor().FindArborViewItem("sysDescr"), kx::qt::kTreeNone);
}

}  // namespace

// Find over the window's tree: by label and by OID, down and up, no wrap.
TEST(MainWindowTreeTest, FindWalksTheTreeInOrder) {
  mibtest::LoadOnly(kSnmpV2Mib);
  kx::qt::TreeModel model;
  TMibArbor arbor(model);
  arbor.InitializeArborView();
  const kx::qt::TreeItem system = arbor.FindArborViewItem("system");
  const kx::qt::TreeItem sysDescr = arbor.FindArborViewItem("sysDescr");
  const kx::qt::TreeItem sysName = arbor.FindArborViewItem("sysName");
  ASSERT_NE(sysName, kx::qt::kTreeNone);
  const kx::qt::TreeItem none = kx::qt::kTreeNone;
  struct Case {
    const char *what;
    kx::qt::TreeItem start;
    const char *text;
    TTreeFindOptions options;
    kx::qt::TreeItem expected;
  } cases[] = {
      {"first from nothing", none, "sysname", {}, sysName},
      {"match case", none, "sysname", {true, true, false}, none},
      {"oid, from the top", none, "1.3.6.1.2.1.1", {}, system},
      {"oid, the next item after", system, "1.3.6.1.2.1.1", {}, sysDescr},
      {"up from below", sysName, "system", {false, false, false}, system},
      {"no wrap at the end", sysName, "sysName", {}, none},
      {"no wrap at the top", system, "sysName", {false, false, false}, none},
  };
  for (const Case &c : cases) EXPECT_EQ(FindInArbor(arbor, c.start, c.text, c.options), c.expected) << c.what;
}

TEST(MainWindowTreeTest, FindCommandsSelectInTheWindowsTree) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  mibtest::LoadOnly(kSnmpV2Mib);
  TMainMibParts &parts = w.MibParts();
  parts.Arbor().InitializeArborView();
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmEditFind));
  TKxFindDialog *dialog = w.MainFind().FindDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Find Object In Mib Tree...");
  w.Commands().Update();
  EXPECT_FALSE(w.Commands().Execute(cmEditFind)) << "off while the dialog is open";
  dialog->SetFindText("sysContact");
  dialog->FindNextButton()->click();
  EXPECT_EQ(w.SelectedNodeOid(), "1.3.6.1.2.1.1.4");
  // Find Next goes on down from the selection; Find Prev back up.
  dialog = w.MainFind().FindDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->SetFindText("1.3.6.1.2.1.1");
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmEditFindNext));
  EXPECT_EQ(w.SelectedNodeOid(), "1.3.6.1.2.1.1.5");
  ASSERT_TRUE(w.Commands().Execute(cmEditFindPrev));
  EXPECT_EQ(w.SelectedNodeOid(), "1.3.6.1.2.1.1.4");
}

// The MIB page lists what is loaded and registered; its buttons and
// double-clicks load and unload.
// A module the module search of a walk loads rebuilds the tree through
// the lists (LoadModule with the rebuild, as the search calls it): the
// branches the user opened stay open, a closed one stays closed, and the
// selection stays on the same item.
TEST(MainWindowTreeTest, ModuleLoadedDuringAWalkKeepsOpenBranchesAndSelection) {
  MIBTEST_REQUIRE_CORPUS();
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  mibtest::LoadOnly(kSnmpV2Mib);
  TMainMibParts &parts = w.MibParts();
  parts.RefreshLists();
  parts.Arbor().InitializeArborView();
  TMibArbor &arbor = parts.Arbor();
  kx::qt::TreeView &view = *w.TreeView();
  const auto item = [&](const char *name) { return arbor.FindArborViewItem(name); };
  ASSERT_NE(item("snmp"), kx::qt::kTreeNone);
  ASSERT_NE(item("sysORTable"), kx::qt::kTreeNone);
  view.Expand(item("snmp"));
  view.Expand(item("sysORTable"));
  view.Expand(item("sysORTable"), false);  // closed again by the user
  parts.GoToItem(item("sysUpTime"));
  ASSERT_TRUE(view.IsExpanded(item("system")));
  ASSERT_TRUE(parts.Lists().LoadModule("SNMP-FRAMEWORK-MIB", true));
  ASSERT_NE(item("snmpFrameworkMIB"), kx::qt::kTreeNone) << "the tree was not rebuilt";
  EXPECT_EQ(arbor.Label(view.CurrentItem()), "sysUpTime");
  EXPECT_EQ(w.SelectedNodeOid(), "1.3.6.1.2.1.1.3");
  EXPECT_TRUE(view.IsExpanded(item("system")));
  EXPECT_TRUE(view.IsExpanded(item("snmp")));
  EXPECT_FALSE(view.IsExpanded(item("sysORTable")));
  EXPECT_FALSE(view.IsExpanded(item("snmpFrameworkMIB")));  // the new branch comes closed
}

TEST(MainWindowTreeTest, MibPageListsLoadAndUnload) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  mibtest::LoadOnly(kSnmpV2Mib);
  w.MibParts().RefreshLists();
  auto *loaded = w.findChild<TMibModuleListView *>(QStringLiteral("ListViewLoadedMibModules"));
  auto *registered = w.findChild<TMibModuleListView *>(QStringLiteral("ListViewRegisteredMibModules"));
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(registered, nullptr);
  auto names = [](const TMibModuleListView *list) {
    std::set<std::string> texts;
    for (int i = 0; i < list->RowCount(); ++i) texts.insert(list->RowText(i).toStdString());
    return texts;
  };
  EXPECT_EQ(names(loaded), (std::set<std::string>{"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB"}));
  EXPECT_FALSE(names(registered).count("SNMPv2-MIB"));
  const int mib = loaded->FindRow(QStringLiteral("SNMPv2-MIB"));
  ASSERT_GE(mib, 0);
  EXPECT_TRUE(loaded->RowText(mib, 1).startsWith(QStringLiteral("1.3.6.1.")))
      << loaded->RowText(mib, 1).toStdString();
  EXPECT_TRUE(loaded->RowText(mib, 3).endsWith(QStringLiteral(" B")))
      << loaded->RowText(mib, 3).toStdString();
  // A double-click unloads the row and the tree loses its nodes.
  loaded->SelectRow(mib);
  emit loaded->doubleClicked(loaded->Model().index(mib, 0));
  EXPECT_FALSE(names(loaded).count("SNMPv2-MIB"));
  EXPECT_TRUE(names(registered).count("SNMPv2-MIB"));
  EXPECT_EQ(w.MibParts().Arbor().FindArborViewItem("sysDescr"), kx::qt::kTreeNone);
  // Loading the registered row brings it back.
  const int back = registered->FindRow(QStringLiteral("SNMPv2-MIB"));
  ASSERT_GE(back, 0);
  registered->SelectRow(back);
  emit registered->doubleClicked(registered->Model().index(back, 0));
  EXPECT_TRUE(names(loaded).count("SNMPv2-MIB"));
  EXPECT_NE(w.MibParts().Arbor().FindArborViewItem("sysDescr"), kx::qt::kTreeNone);
}
