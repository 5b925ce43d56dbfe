// The main window with its real MIB tree: the tree after the modules load,
// the status text of a selection and the bookmark keys.
#include <QTest>

#include "main/MainMibParts.h"
#include "mib_test_support.h"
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
  mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB"});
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
  bool opened = false;
  QTimer::singleShot(200, [&] {
    if (QWidget *d = QApplication::activeModalWidget()) {
      opened = d->objectName() == "FormBookmarks";
      d->close();
    }
  });
  ASSERT_TRUE(w.Commands().Execute(cmEditBookmarks));
  EXPECT_TRUE(opened);
  (void)parts.Bookmarks().DeleteAllBookmarks();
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
