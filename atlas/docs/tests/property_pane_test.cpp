// The property pane driven through a stand-in MIB tree over the database:
// history, the module choice of a convention two modules define, every
// navigation link kind, addresses that must do nothing, and Copy Source.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QUrl>
#include <string>
#include <vector>

#include "atlascommon/ExportHelpers.h"
#include "atlasdocs/MibGroupPropertyView.h"
#include "group_pages_support.h"

namespace {

using pagestest::Group;
using pagestest::NodeOf;
using pagestest::Row;

::testing::Environment *const kModules =
    ::testing::AddGlobalTestEnvironment(new exporttest::CompiledModules({"atlas/docs/tests/data"}));

// A tree of the group's nodes: items are the database's node handles, and
// selecting one shows its page in the pane, as the group window's tree does.
class FakeTree : public IMibGroupTreeNavigator {
 public:
  FakeTree(CMibGroupPropertyView &pane, const std::vector<std::string> &modules)
      : pane_(pane), modules_(modules) {}

  Item SelectedItem() const override { return selected_; }
  Item ParentItem(Item item) const override { return InGroup(VltFindNodeParent(Node(item))); }
  Item FirstChildItem(Item item) const override { return InGroup(VltFindNodeChild(Node(item))); }
  Item NextSiblingItem(Item item) const override { return InGroup(VltFindNodeNextSibling(Node(item))); }
  Item PrevSiblingItem(Item item) const override { return InGroup(VltFindNodePrevSibling(Node(item))); }
  Item FindItemByOid(const std::string &oid) const override { return InGroup(MapOidTextToNode(oid)); }
  Item FindItemByName(const std::string &name, NameRoot root) const override {
    const atlas::VltEnumFunction enumerate = root == NameRoot::kTraps ? VltEnumTrap
                                             : root == NameRoot::kTextualConventions
                                                 ? VltEnumTextualConvention
                                                 : VltEnumTypeAssignments;
    Item found = 0;
    atlas::WalkEnumeration(enumerate, [&](const std::string &entry) {
      if (found || entry.substr(entry.rfind('.') + 1) != name) return;
      for (const std::string &module : modules_)
        if (atlas::EnumEntryModule(entry) == module)
          found = reinterpret_cast<Item>(VltMapStrToNode(entry.c_str()));
    });
    return found;
  }
  void SelectItem(Item item) override {
    selected_ = item;
    pane_.ShowNode(Node(item));
  }
  void ShowSelectedItem() override { pane_.ShowNode(Node(selected_)); }
  std::string SelectedName() const { return atlas::GetNodeName(Node(selected_)); }

 private:
  static hVltNode Node(Item item) { return reinterpret_cast<hVltNode>(item); }
  Item InGroup(hVltNode node) const {
    for (const std::string &module : modules_)
      if (node && VltIsNodeInModule(node, module.c_str())) return reinterpret_cast<Item>(node);
    return 0;
  }

  CMibGroupPropertyView &pane_;
  std::vector<std::string> modules_;
  Item selected_ = 0;
};

// A pane with its tree over one group.
struct Pane {
  explicit Pane(const std::vector<std::string> &modules) : group(modules), tree(view, modules) {
    view.resize(500, 400);
    view.SetModules(group.LoadNames());
    view.SetTree(&tree);
  }
  void Select(const std::string &module, const std::string &name) {
    tree.SelectItem(reinterpret_cast<IMibGroupTreeNavigator::Item>(NodeOf(module, name)));
  }
  std::string ShownName() const { return Row(view.Pages().GetHtml(), "Name").Value(); }

  Group group;
  CMibGroupPropertyView view;
  FakeTree tree;
};

TEST(PropertyPane, BackAndForwardHistory) {
  Pane pane({"SNMPv2-MIB"});
  pane.Select("SNMPv2-MIB", "sysDescr");
  // With one entry Back and Forward do nothing, and the menu says so.
  pane.view.Navigate(1);
  pane.view.Navigate(2);
  EXPECT_EQ(pane.view.HistoryPosition(), 0);
  EXPECT_EQ(pane.ShownName(), "sysDescr");
  EXPECT_FALSE(pane.view.HtmlView()->IsCommandEnabled(kCmdBrowserBack));
  EXPECT_FALSE(pane.view.HtmlView()->IsCommandEnabled(kCmdBrowserForward));

  pane.Select("SNMPv2-MIB", "sysContact");
  ASSERT_EQ(pane.view.History().size(), 2u);
  pane.view.Navigate(1);
  EXPECT_EQ(pane.ShownName(), "sysDescr");
  EXPECT_EQ(pane.tree.SelectedName(), "sysDescr");
  EXPECT_EQ(pane.view.History().size(), 2u);  // a step adds nothing
  EXPECT_TRUE(pane.view.HtmlView()->IsCommandEnabled(kCmdBrowserForward));
  pane.view.Navigate(1);  // already at the start
  EXPECT_EQ(pane.view.HistoryPosition(), 0);
  pane.view.HtmlView()->RunCommand(kCmdBrowserForward);
  EXPECT_EQ(pane.ShownName(), "sysContact");
  pane.view.Navigate(2);  // already at the end
  EXPECT_EQ(pane.view.HistoryPosition(), 1);
  // The keyboard's browser keys step too.
  QTest::keyClick(pane.view.HtmlView(), Qt::Key_Back);
  EXPECT_EQ(pane.ShownName(), "sysDescr");
  QTest::keyClick(pane.view.HtmlView(), Qt::Key_Forward);
  EXPECT_EQ(pane.ShownName(), "sysContact");

  // A new selection after Back drops what followed.
  pane.view.Navigate(1);
  pane.Select("SNMPv2-MIB", "sysLocation");
  EXPECT_EQ(pane.view.History(),
            (std::vector<std::string>{"NAVIGATION:1.3.6.1.2.1.1.1:5", "NAVIGATION:1.3.6.1.2.1.1.6:5"}));
  EXPECT_EQ(pane.view.HistoryPosition(), 1);

  // Module pages add no history.
  pane.view.ShowModule(pane.group.LoadNames()[0]);
  EXPECT_EQ(pane.view.History().size(), 2u);
  EXPECT_EQ(Row(pane.view.Pages().GetHtml(), "Name").Value(), "SNMPv2-MIB");
  EXPECT_FALSE(pane.view.ModuleChoice()->isEnabled());
  EXPECT_EQ(pane.view.ModuleChoice()->currentText().toStdString(), "SNMPv2-MIB");
}

TEST(PropertyPane, ConventionOfTwoModulesOffersBoth) {
  Pane pane({"KX-PAGES-TEST-MIB", "KX-PAGES-OTHER-MIB"});
  hVltNode shared = VltMapStrToNode("KX-PAGES-TEST-MIB.SmiTextualConvention.KxShared");
  ASSERT_NE(shared, nullptr);
  pane.tree.SelectItem(reinterpret_cast<IMibGroupTreeNavigator::Item>(shared));
  QComboBox *choice = pane.view.ModuleChoice();
  ASSERT_EQ(choice->count(), 2);
  EXPECT_TRUE(choice->isEnabled());
  EXPECT_EQ(choice->currentText().toStdString(), "KX-PAGES-TEST-MIB");
  EXPECT_EQ(Row(pane.view.Pages().GetHtml(), "Description").Value(), "This module's KxShared.");
  EXPECT_EQ(pane.view.History().back(), "NAVIGATION:KxShared:6");

  // The user picks the other module: its definition is shown.
  const int other = choice->findText("KX-PAGES-OTHER-MIB");
  ASSERT_GE(other, 0);
  choice->setCurrentIndex(other);
  emit choice->activated(other);
  EXPECT_EQ(Row(pane.view.Pages().GetHtml(), "Description").Value(), "The other module's KxShared.");
  EXPECT_EQ(Row(pane.view.Pages().GetHtml(), "Size list").Value(), "1: 0..16");
  EXPECT_EQ(choice->currentText().toStdString(), "KX-PAGES-OTHER-MIB");
  EXPECT_EQ(choice->count(), 2);

  // An object node defined by one module only: a single, disabled entry.
  pane.Select("KX-PAGES-TEST-MIB", "kxPagesText");
  EXPECT_EQ(choice->count(), 1);
  EXPECT_FALSE(choice->isEnabled());
}

// Back onto the entry of the item the tree still holds (the user had since
// picked the other module's definition of it) shows that item's page
// again, and the selection after it is recorded as every other.
TEST(PropertyPane, BackToTheTreesOwnItemKeepsTheHistory) {
  Pane pane({"SNMPv2-MIB", "STANDARD-MIB"});
  pane.Select("SNMPv2-MIB", "sysDescr");
  // snmpEnableAuthenTraps: one OID, one tree item, defined by both modules.
  const std::string oid = "1.3.6.1.2.1.11.30";
  const IMibGroupTreeNavigator::Item item = pane.tree.FindItemByOid(oid);
  ASSERT_NE(item, 0u);
  pane.tree.SelectItem(item);
  QComboBox *choice = pane.view.ModuleChoice();
  ASSERT_EQ(choice->count(), 2);
  const std::string shown = choice->currentText().toStdString();
  const int other = choice->currentIndex() == 0 ? 1 : 0;
  const std::string picked = choice->itemText(other).toStdString();
  choice->setCurrentIndex(other);
  emit choice->activated(other);
  ASSERT_EQ(Row(pane.view.Pages().GetHtml(), "Module").Value(), picked);
  ASSERT_EQ(pane.view.History().size(), 3u);

  pane.view.Navigate(1);
  EXPECT_EQ(pane.view.HistoryPosition(), 1);
  EXPECT_EQ(Row(pane.view.Pages().GetHtml(), "Module").Value(), shown);
  EXPECT_EQ(choice->currentText().toStdString(), shown);

  pane.Select("SNMPv2-MIB", "sysContact");
  EXPECT_EQ(pane.view.History(),
            (std::vector<std::string>{"NAVIGATION:1.3.6.1.2.1.1.1:5", "NAVIGATION:" + oid + ":5",
                                      "NAVIGATION:1.3.6.1.2.1.1.4:5"}));
  EXPECT_EQ(pane.view.HistoryPosition(), 2);
  pane.view.Navigate(1);
  EXPECT_EQ(pane.ShownName(), "snmpEnableAuthenTraps");
  pane.view.Navigate(2);
  EXPECT_EQ(pane.ShownName(), "sysContact");
}

// A convention reached by a link from a module that imports it: the choice
// offers no group module (it named the importing module, which does not
// define it, beside a page saying where it is defined).
TEST(PropertyPane, AConventionOfAModuleOutsideTheGroupOffersNoGroupModule) {
  Pane pane({"SNMPv2-MIB"});
  pane.Select("SNMPv2-MIB", "sysDescr");
  QComboBox *choice = pane.view.ModuleChoice();
  ASSERT_EQ(choice->currentText().toStdString(), "SNMPv2-MIB");
  ASSERT_TRUE(pane.view.HtmlView()->FollowLink("NAVIGATION:DisplayString:6"));
  EXPECT_EQ(pane.ShownName(), "DisplayString");
  EXPECT_EQ(Row(pane.view.Pages().GetHtml(), "Module").Value(), "SNMPv2-TC");
  EXPECT_EQ(choice->count(), 0);
  EXPECT_FALSE(choice->isEnabled());
}

// A module loaded from its database file is known to the database by the
// file: its nodes still name their module in the choice, and choosing it
// shows the file's own record.
TEST(PropertyPane, DatabaseFileNodesNameTheirModule) {
  std::string path;
  {
    Group registered({"KX-PAGES-CAPS-MIB"});
    VltModuleInfo info{};
    info.dwSize = 1300;
    ASSERT_TRUE(VltGetModuleInfo(registered.LoadNames()[0].c_str(), &info));
    path = info.path;
  }
  CVaultModule *file = CVaultHlp::Instance().LoadModule(path, true);
  ASSERT_NE(file, nullptr);
  const std::string loadName = file->loadName;
  {
    Group other({"SNMPv2-MIB"});
    CMibGroupPropertyView view;
    view.SetModules({loadName, other.LoadNames()[0]});
    hVltNode node = view.Pages().FindNode("kxPagesAgent");
    ASSERT_NE(node, nullptr);
    view.ShowNode(node);
    QComboBox *choice = view.ModuleChoice();
    ASSERT_EQ(choice->count(), 1);
    EXPECT_EQ(choice->currentText().toStdString(), "KX-PAGES-CAPS-MIB");
    view.ShowNode(view.Pages().FindNode("sysDescr"));
    EXPECT_EQ(choice->currentText().toStdString(), "SNMPv2-MIB");
    view.ShowNode(node);
    emit choice->activated(0);
    EXPECT_EQ(Row(view.Pages().GetHtml(), "Name").Value(), "kxPagesAgent");
    EXPECT_EQ(choice->currentText().toStdString(), "KX-PAGES-CAPS-MIB");
  }
  CVaultHlp::Instance().UnloadModule(loadName);
}

TEST(PropertyPane, EveryNavigationKindSelectsItsItem) {
  Pane pane({"SNMPv2-MIB", "SNMPv2-TC", "STANDARD-MIB", "KX-PAGES-OTHER-MIB"});
  const struct {
    const char *start;
    const char *address;
    const char *selected;
  } cases[] = {
      {"sysObjectID", "NAVIGATION:1.3.6.1.2.1.1.2:1", "system"},
      {"system", "NAVIGATION:1.3.6.1.2.1.1:2", "sysDescr"},
      {"sysDescr", "NAVIGATION:1.3.6.1.2.1.1.1:3", "sysObjectID"},
      {"sysObjectID", "NAVIGATION:1.3.6.1.2.1.1.2:4", "sysDescr"},
      {"sysDescr", "NAVIGATION:1.3.6.1.2.1.1.3:5", "sysUpTime"},
      {"sysDescr", "NAVIGATION:DisplayString:6", "DisplayString"},
      {"sysDescr", "NAVIGATION:KxDual:7", "KxDual"},
      {"sysDescr", "NAVIGATION:coldStart:8", "coldStart"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.address);
    pane.Select("SNMPv2-MIB", c.start);
    ASSERT_EQ(pane.tree.SelectedName(), c.start);
    EXPECT_EQ(pane.view.HtmlView()->FollowLink(c.address), 1);
    EXPECT_EQ(pane.tree.SelectedName(), c.selected);
    EXPECT_EQ(pane.ShownName(), c.selected);
  }
  // A click on a link of the shown page goes the same way.
  pane.Select("SNMPv2-MIB", "sysDescr");
  emit pane.view.HtmlView()->anchorClicked(QUrl("NAVIGATION:1.3.6.1.2.1.1.2:5"));
  EXPECT_EQ(pane.tree.SelectedName(), "sysObjectID");

  // Anything else does nothing: unresolved links and other addresses.
  for (const char *address :
       {"NAVIGATION:1.3.6.1.4.1.424242:5", "NAVIGATION:NoSuchConvention:6", "NAVIGATION:1.3.6.1.2.1.1.2:9",
        "http://example.com/", "file:///etc/passwd", "javascript:NAVIGATION:1.3.6.1.2.1.1.1:5"}) {
    EXPECT_EQ(pane.view.HtmlView()->FollowLink(address), 0) << address;
    EXPECT_EQ(pane.tree.SelectedName(), "sysObjectID") << address;
    emit pane.view.HtmlView()->anchorClicked(QUrl(address));
    EXPECT_EQ(pane.tree.SelectedName(), "sysObjectID") << address;
  }
}

TEST(PropertyPane, CopySourceAndMenu) {
  Pane pane({"SNMPv2-MIB"});
  pane.Select("SNMPv2-MIB", "sysDescr");
  QGuiApplication::clipboard()->clear();
  pane.view.HtmlView()->RunCommand(kCmdCopySource);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), pane.view.Pages().GetHtml());

  // The shown text is the page (escaped texts appear as text).
  EXPECT_NE(pane.view.HtmlView()->toPlainText().toStdString().find("A textual description of the entity."),
            std::string::npos);

  QMenu *menu = pane.view.HtmlView()->CreateContextMenu(nullptr);
  std::vector<std::string> texts;
  for (QAction *action : menu->actions())
    if (!action->isSeparator()) texts.push_back(action->text().toStdString());
  EXPECT_EQ(texts, (std::vector<std::string>{"&Back", "&Forward", "&Copy\tCtrl+C", "Copy &Source",
                                             "Select &All\tCtrl+A"}));
  EXPECT_FALSE(menu->actions()[0]->isEnabled());
  delete menu;
  EXPECT_FALSE(pane.view.HtmlView()->IsCommandEnabled(kCmdCopy));
  pane.view.HtmlView()->RunCommand(kCmdSelectAll);
  EXPECT_TRUE(pane.view.HtmlView()->IsCommandEnabled(kCmdCopy));
}

TEST(PropertyPane, EscapedTextShowsAsText) {
  Pane pane({"KX-PAGES-TEST-MIB"});
  pane.Select("KX-PAGES-TEST-MIB", "kxPagesText");
  EXPECT_NE(
      pane.view.HtmlView()->toPlainText().toStdString().find("<script>alert(1)</script> & an ampersand."),
      std::string::npos)
      << pane.view.HtmlView()->toPlainText().toStdString();
}

}  // namespace
