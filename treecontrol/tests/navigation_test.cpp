// From items to nodes, the subtree walk with expand and collapse, and the
// find dialog with its history, matching rules and find-next.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "../src/FindDlg.h"
#include "arbor_fixture.h"
#include "dialog_driver.h"
#include "kxdocview/Notify.h"

namespace {

using namespace arbortest;
using kx::qt::kTreeNone;
using kx::qt::TreeItem;

// Gives an empty string for a null node and for a failed lookup alike, so tests can compare names
// directly without checking the handle first.
std::string NameOf(hVltNode node) {
  char name[128] = "";
  DWORD length = sizeof name;
  return node && VltGetNodeString(node, VLT_ITEM_NAME, &length, name) ? name : "";
}

// A view that opens the find dialog through its own protected settings.
class FindView : public CArborView {
 public:
  // EXPECT is used because gtest's fatal ASSERT macros cannot stand in a constructor; a failed
  // Create is reported, but the test body still runs.
  FindView() { EXPECT_TRUE(Create(nullptr, QRect(0, 0, 400, 600), 0)); }
  // Sets what FindNext searches for. Tests that call FindNext without arming a modal driver pass
  // false for showNotFound, because a message box that nobody closes would block the test.
  void Settings(const QString &text, bool showNotFound) {
    m_strFind = text;
    m_bShowNotFound = showNotFound;
  }
  // Selects the fields that a following FindNext reads. The reference field is switched off in
  // both cases, so a match can come only from the name or the description.
  void Fields(bool name, bool description) {
    m_nSearchMode = 1;
    m_bSearchName = name;
    m_bSearchDescription = description;
    m_bSearchReference = FALSE;
  }
  TreeItem Current() const { return m_hCurrentItem; }
  // Writes only the view's own member and leaves the tree widget's selection alone. FindNext,
  // ExpandLeaf and CollapseLeaf start from this member, so tests set it to choose where they
  // begin.
  void SetCurrent(TreeItem item) { m_hCurrentItem = item; }
  QString FindText() const { return m_strFind; }
  TreeItem Next(TreeItem item, int beyond) { return GetNextTreeItem(item, beyond); }
};

// Looks a control up by type and numeric id among all descendants of the dialog. Callers use the
// result without a null check, so the id must belong to a control of exactly the requested kind.
template <typename T>
T *Control(QWidget *dialog, int id) {
  for (T *w : dialog->findChildren<T *>())
    if (kx::docview::ControlId(w) == id) return w;
  return nullptr;
}

// Fills the dialog's controls and presses a button once it shows.
void DriveFind(const QString &text, bool byText, bool name, bool description, bool wholeWord,
               std::function<void(QWidget *)> more = {}) {
  // Call this before view.Find(), which blocks while its dialog is open. The lambda captures by
  // value because it runs after DriveFind has returned, when references to the parameters would
  // dangle.
  kxtest::WhenModalShown([=](QWidget *dialog) {
    Control<QComboBox>(dialog, 1006)->setEditText(text);
    Control<QRadioButton>(dialog, byText ? 1002 : 1001)->setChecked(true);
    Control<QCheckBox>(dialog, 1007)->setChecked(name);
    Control<QCheckBox>(dialog, 1008)->setChecked(description);
    Control<QCheckBox>(dialog, 1004)->setChecked(wholeWord);
    Control<QPushButton>(dialog, 1005)->click();
    // Runs after the click but before the dialog is closed, so the callback can still read the
    // button's caption and the item just found.
    if (more) more(dialog);
    // If the dialog is still open after the search, it has to be rejected here; otherwise its
    // modal loop goes on and Find() never returns to the test.
    if (dialog->isVisible()) static_cast<QDialog *>(dialog)->reject();
  });
}

// Gives each test a fresh complete-tree view holding three modules. ARBOR-TEST-MIB goes in last,
// and only that call passes 1 as its second argument, the pattern used here whenever several
// modules go into one view.
class Navigation : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)view.DisplayCompleteTree(1);
    (void)view.Init();
    ASSERT_TRUE(view.AddModule("SNMPv2-MIB", 0, 1));
    ASSERT_TRUE(view.AddModule("RFC1213-MIB", 0, 1));
    ASSERT_TRUE(view.AddModule("ARBOR-TEST-MIB", 1, 1));
  }
  kx::qt::TreeModel &Model() { return ModelOf(view); }
  FindView view;
};

// Two modules of the view name the same OIDs differently: the tree shows
// the first module's names, the items map to the last module's
// definitions, and a search by name finds an item by either name.
TEST(NavigationTwins, FindNextFindsAnItemByTheNameTheTreeShows) {
  FindView view;
  (void)view.DisplayCompleteTree(1);
  (void)view.Init();
  ASSERT_TRUE(view.AddModule("ARBOR-TEST-MIB", 0, 1));
  ASSERT_TRUE(view.AddModule("ARBOR-TWIN-MIB", 1, 1)) << ArborEnvironment::Get().CompilerOutput();
  kx::qt::TreeModel &model = ModelOf(view);
  // This pair of checks sets up the case: the item's text is arborScalar while its mapped node is
  // called twinScalar. A search that compared only one of the two would miss the item under the
  // other name.
  const TreeItem scalar = FindItem(model, "arborScalar");
  ASSERT_NE(scalar, kTreeNone);
  ASSERT_EQ(NameOf(view.MapTreeItemToVltNode(scalar, nullptr, 0)), "twinScalar");

  for (const char *name : {"arborScalar", "twinScalar", "arborObjects"}) {
    view.Settings(name, false);
    // Each name starts again from the first top-level item, so one search cannot begin behind the
    // match of the previous one.
    view.SetCurrent(model.FirstChild(kx::qt::kTreeRoot));
    std::vector<TreeItem> found;
    // An unchanged current item means there is no further match. The limit of ten steps keeps the
    // loop finite should the search ever start over from the top.
    for (int i = 0; i < 10; ++i) {
      const TreeItem before = view.Current();
      view.FindNext();
      if (view.Current() == before) break;
      found.push_back(view.Current());
    }
    ASSERT_EQ(found.size(), 1u) << name;
    // The found item is compared with the text in the tree: "twinScalar" becomes "arborScalar",
    // while the other two names contain no "twin" and stay as they are.
    EXPECT_EQ(model.Item(found[0])->text, QString::fromLatin1(name).replace("twin", "arbor")) << name;
  }
}

// Another window loaded RFC1213-MIB, which defines the system group too: the
// items of a view of SNMPv2-MIB stay SNMPv2-MIB's definitions, whichever
// window loaded first, so a search in descriptions reads this view's texts.
TEST(NavigationOtherViews, ItemsKeepTheViewsOwnDefinitionsBesideAnotherWindowsModule) {
  // Both load orders are tried because a lookup by name alone could return whichever module
  // reached the database first, and would then pass in one order only.
  for (const bool otherFirst : {true, false}) {
    SCOPED_TRACE(otherFirst ? "the other window loaded first" : "this view loaded first");
    auto other = MakeView(1);
    FindView view;
    (void)view.DisplayCompleteTree(1);
    (void)view.Init();
    if (otherFirst) ASSERT_TRUE(other->AddModule("RFC1213-MIB", 1, 1));
    ASSERT_TRUE(view.AddModule("SNMPv2-MIB", 0, 1));
    // The last module defines no node of the system group.
    ASSERT_TRUE(view.AddModule("ARBOR-TEST-MIB", 1, 1));
    if (!otherFirst) ASSERT_TRUE(other->AddModule("RFC1213-MIB", 1, 1));
    kx::qt::TreeModel &model = ModelOf(view);
    for (const char *name : {"system", "sysDescr", "sysUpTime"}) {
      const TreeItem item = FindItem(model, name);
      ASSERT_NE(item, kTreeNone) << name;
      // The module is compared rather than the name: both modules call these nodes the same, so a
      // name check could not tell a wrong definition from the right one.
      char module[128] = "";
      DWORD length = sizeof module;
      hVltNode node = view.MapTreeItemToVltNode(item, nullptr, 0);
      ASSERT_TRUE(node && VltGetNodeString(node, VLT_ITEM_MODULE, &length, module)) << name;
      EXPECT_STREQ(module, "SNMPv2-MIB") << name;
    }
    // Words of RFC1213-MIB's sysDescr that SNMPv2-MIB's lacks.
    view.Fields(false, true);
    view.Settings("It is mandatory that this only contain", false);
    const TreeItem mibTree = FindItem(model, "MIB Tree");
    // Starting at the root leaves the whole OID tree ahead of the search. If the current item is
    // still the root afterwards, no description in it matched.
    view.SetCurrent(mibTree);
    view.FindNext();
    EXPECT_EQ(view.Current(), mibTree);
  }
}

TEST_F(Navigation, FindByOidFindsTheNodeAndNotItsInstance) {
  DriveFind("1.3.6.1.2.1.1.1", false, true, false, false);
  view.Find();
  EXPECT_EQ(Model().Item(view.Current())->text, "sysDescr");
  EXPECT_EQ(NameOf(view.SelectionChanged()), "sysDescr");
  QString shown;
  // The second search is driven by hand because its message box opens on top of the find dialog.
  // The inner driver must be armed before the click, since the click returns only once that box
  // has been closed.
  kxtest::WhenModalShown([&](QWidget *dialog) {
    Control<QComboBox>(dialog, 1006)->setEditText("1.3.6.1.2.1.1.1.0");
    Control<QRadioButton>(dialog, 1001)->setChecked(true);
    kxtest::WhenModalShown(
        [&](QWidget *box) {
          for (QLabel *label : box->findChildren<QLabel *>()) shown += label->text() + "|";
          // The title goes last, so the endsWith check below tests the title and not one of the
          // labels.
          shown += box->windowTitle();
          static_cast<QDialog *>(box)->reject();
        },
        10000, dialog);
    Control<QPushButton>(dialog, 1005)->click();
  });
  view.Find();
  EXPECT_TRUE(shown.contains("Cannot find '1.3.6.1.2.1.1.1.0'")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("Error")) << shown.toStdString();
  // A failed search leaves the current item on the earlier hit.
  EXPECT_EQ(Model().Item(view.Current())->text, "sysDescr");
}

TEST_F(Navigation, WholeWordSkipsNamesThatBeginWithTheWordAndFindNextWalksEveryMatch) {
  // This search finds no match and no driver waits for a message box, so the not-found message has
  // to be off.
  view.Settings("", false);
  // Names only: "if" never stands alone in a name.
  DriveFind("if", true, true, false, true);
  view.Find();
  // The dialog hands its text back to the view, where the later FindNext calls pick it up.
  EXPECT_EQ(view.FindText(), "if");
  TreeItem ifIndex = FindItem(Model(), "ifIndex");
  ASSERT_NE(ifIndex, kTreeNone);
  EXPECT_NE(view.Current(), ifIndex);

  // With the description: matches walk forward with "&Find Next".
  QStringList matches;
  // Without a current item the dialog's search still finds a first match, whereas FindNext on its
  // own reports that nothing was found.
  view.SetCurrent(kTreeNone);
  DriveFind("if", true, false, true, true, [&](QWidget *dialog) {
    EXPECT_EQ(Control<QPushButton>(dialog, 1005)->text(), "&Find Next");
    if (const auto *item = Model().Item(view.Current())) matches << item->text;
  });
  view.Find();
  // The callback recorded the first match while the dialog was open; the loop below adds the
  // others. An empty list here would mean the dialog's own search had failed.
  ASSERT_EQ(matches.size(), 1);
  for (int i = 0; i < 500; ++i) {
    TreeItem before = view.Current();
    view.FindNext();
    if (view.Current() == before) break;
    matches << Model().Item(view.Current())->text;
  }
  EXPECT_TRUE(matches.contains("arborScalar")) << matches.join(",").toStdString();
  // "ifwords" in arborIndex's description is no whole word.
  EXPECT_FALSE(matches.contains("arborIndex"));
  // removeDuplicates returns how many entries it removed, so 0 proves that no name was reached
  // twice. It changes the list and therefore comes after the contains checks.
  EXPECT_EQ(matches.removeDuplicates(), 0);
}

TEST_F(Navigation, FieldMatchFindsAWholeWordAfterOccurrencesInsideWords) {
  // A whole word needs a non-word character or the end of the text on both sides; in "x-if." the
  // hyphen and the full stop count as such. One failed occurrence must not end the search: in
  // "ifIndex then if" the hit at position 0 is followed by "I", but the one at position 13 stands
  // alone.
  const struct {
    const char *field, *text;
    bool matchCase, wholeWord, expected;
  } cases[] = {
      {"if the value is missing", "if", false, true, true},
      {"ifIndex", "if", false, true, false},
      {"ifIndex then if", "if", false, true, true},  // the later lone word counts
      {"inconsistentValue, or a value", "value", false, true, true},
      {"ifIndex and ifType", "if", false, true, false},
      {"The IF", "if", false, true, true},
      {"The IF", "if", true, false, false},
      {"x-if.", "if", false, true, true},
      {"sysDescr", "DESCR", false, false, true},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CFindDlg::FieldMatches(c.field, c.text, c.matchCase, c.wholeWord), c.expected) << c.field;
}

TEST_F(Navigation, HistoryKeepsTenTextsNewestFirstWithoutRepeats) {
  view.Settings("", false);
  // The history lives in the application's profile and outlasts the dialogs and views, so its
  // section is cleared before the entries are counted.
  auto *app = kx::docview::Application::Instance();
  ASSERT_NE(app, nullptr);
  (void)app->GetProfile().DeleteSection("ComboBox Find");
  // Twelve searches exceed the limit of ten by two, so text0 and text1, the oldest, drop out and
  // text2 becomes the last entry.
  for (int i = 0; i < 12; ++i) {
    DriveFind(QString("text%1").arg(i), true, true, false, false);
    view.Find();
  }
  // This differs from the newest entry only in case. It counts as a repeat, and the stored
  // spelling "text11" stays in front.
  DriveFind("TEXT11", true, true, false, false);
  view.Find();
  QStringList history;
  // Reads two keys beyond the limit; keys 10 and 11 must come back empty, which shows that old
  // entries are not merely pushed further down.
  for (int i = 0; i < 12; ++i) history << app->GetProfileString("ComboBox Find", QString::number(i));
  EXPECT_EQ(history, (QStringList{"text11", "text10", "text9", "text8", "text7", "text6", "text5", "text4",
                                  "text3", "text2", "", ""}));
}

// A long text in the history leaves the dialog at its width: it once opened
// thousands of pixels wide, its buttons off the screen.
TEST_F(Navigation, ALongTextInTheHistoryKeepsTheDialogsWidth) {
  auto *app = kx::docview::Application::Instance();
  ASSERT_NE(app, nullptr);
  (void)app->GetProfile().DeleteSection("ComboBox Find");
  // The reference width is taken while the history is empty. The second dialog must be built after
  // the long text is written to see it in its list.
  const int plain = CFindDlg(view, nullptr).sizeHint().width();
  (void)app->WriteProfileString("ComboBox Find", "0", QString(3000, 'w'));
  CFindDlg dialog(view, nullptr);
  EXPECT_LE(dialog.sizeHint().width(), plain + 10);
  (void)app->GetProfile().DeleteSection("ComboBox Find");
}

TEST_F(Navigation, FindNextWithoutCurrentItemReportsNotFound) {
  view.Settings("sysDescr", true);
  view.SetCurrent(kTreeNone);
  QString shown;
  kxtest::WhenModalShown([&](QWidget *box) {
    for (QLabel *label : box->findChildren<QLabel *>()) shown += label->text();
    // The separator makes the check for "|Error" cover the whole title, not just its end.
    shown += "|" + box->windowTitle();
    static_cast<QDialog *>(box)->reject();
  });
  view.FindNext();
  EXPECT_TRUE(shown.contains("Cannot find 'sysDescr'")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("|Error"));
  EXPECT_EQ(view.Current(), kTreeNone);
}

TEST_F(Navigation, ExpandLeafAndCollapseLeafWorkOnTheCurrentItem) {
  kx::qt::TreeView *tree = view.GetTreeCtrl();
  TreeItem objects = FindItem(Model(), "arborObjects");
  TreeItem table = FindItem(Model(), "arborTable");
  TreeItem entry = FindItem(Model(), "arborEntry");
  view.SetCurrent(objects);
  // kTreeNone as the argument means the view's current item, here arborObjects, and the whole
  // subtree below it opens, down to the row.
  view.ExpandLeaf(kTreeNone);
  EXPECT_TRUE(tree->IsExpanded(objects));
  EXPECT_TRUE(tree->IsExpanded(table));
  EXPECT_TRUE(tree->IsExpanded(entry));
  // The walk passes through the descendants, but the tree's current item must end up where it
  // began.
  EXPECT_EQ(tree->CurrentItem(), objects);
  // Its sibling is not reached.
  EXPECT_FALSE(tree->IsExpanded(FindItem(Model(), "arborConformance")));
  view.SetCurrent(objects);
  view.CollapseLeaf(kTreeNone);
  EXPECT_FALSE(tree->IsExpanded(objects));
  // Collapsing reaches the nested levels too. Had only the top been closed, arborEntry would show
  // up expanded again at the next opening.
  EXPECT_FALSE(tree->IsExpanded(entry));

  // An item without children: the walk goes on to its following siblings
  // and stops at their parent.
  TreeItem scalar = FindItem(Model(), "arborScalar");
  view.SetCurrent(scalar);
  EXPECT_EQ(view.Next(scalar, 0), table);
  // arborName is the last child of its row. With 0 as second argument the step ends there instead
  // of climbing to a sibling of an ancestor.
  EXPECT_EQ(view.Next(FindItem(Model(), "arborName"), 0), kTreeNone);
  // Starting at a leaf opens arborTable, its following sibling, but not arborNotifications, which
  // is a sibling of their parent arborObjects.
  view.ExpandLeaf(kTreeNone);
  EXPECT_TRUE(tree->IsExpanded(table));
  EXPECT_FALSE(tree->IsExpanded(FindItem(Model(), "arborNotifications")));

  view.SetCurrent(kTreeNone);
  view.ExpandLeaf(kTreeNone);
  EXPECT_EQ(tree->CurrentItem(), kTreeNone);
}

TEST_F(Navigation, ItemsOfAnUnloadedModuleMapToNothingAndAreSkipped) {
  TreeItem scalar = FindItem(Model(), "arborScalar");
  EXPECT_EQ(NameOf(view.MapTreeItemToVltNode(scalar, nullptr, 0)), "arborScalar");
  EXPECT_EQ(NameOf(view.MapTreeItemToVltNode(scalar, "ARBOR-TEST-MIB", 1)), "arborScalar");
  // Naming a module narrows the lookup to it. SNMPv2-MIB does not define arborScalar, so the
  // result is null and not another module's node.
  EXPECT_EQ(view.MapTreeItemToVltNode(scalar, "SNMPv2-MIB", 1), nullptr);
  // Items outside the OID tree map as well: ZetaLevel is a textual convention.
  EXPECT_EQ(NameOf(view.MapTreeItemToVltNode(FindItem(Model(), "ZetaLevel"), nullptr, 0)), "ZetaLevel");
  EXPECT_EQ(view.MapTreeItemToVltNode(kTreeNone, nullptr, 0), nullptr);
  ASSERT_TRUE(view.RemoveRegisteredModule("ARBOR-TEST-MIB", 1, 0));
  // The items stay until the next build.
  ASSERT_EQ(FindItem(Model(), "arborScalar"), scalar);
  // The item is still in the tree, but its module is gone from the database, so callers must be
  // ready for null from a visible item. FindNext below passes over such items instead of matching
  // their text.
  EXPECT_EQ(view.MapTreeItemToVltNode(scalar, nullptr, 0), nullptr);
  view.Settings("arborScalar", false);
  view.SetCurrent(FindItem(Model(), "MIB Tree"));
  view.FindNext();
  EXPECT_EQ(view.Current(), FindItem(Model(), "MIB Tree"));
}

TEST_F(Navigation, RightClickMakesTheItemUnderThePointCurrent) {
  kx::qt::TreeView *tree = view.GetTreeCtrl();
  // Row rectangles exist only after layout, so the view is sized, shown and given its pending
  // events before visualRect is asked.
  view.resize(400, 600);
  view.show();
  QApplication::processEvents();
  TreeItem traps = FindItem(Model(), "SNMPv1 Traps");
  // Collapsing everything brings the traps root up into the viewport and leaves empty space below
  // the last row for the second click.
  tree->collapseAll();
  QRect rect = tree->visualRect(Model().IndexOf(traps));
  ASSERT_FALSE(rect.isEmpty());
  QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, rect.center());
  EXPECT_EQ(view.Current(), traps);
  EXPECT_EQ(tree->CurrentItem(), traps);
  // Two pixels above the lower edge there is no row. A right click there clears the current item,
  // so a later command cannot act on the item clicked before.
  QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, QPoint(5, tree->viewport()->height() - 2));
  EXPECT_EQ(view.Current(), kTreeNone);
}

}  // namespace

// Both trap modules define alphaTrap; each view shows its own module's trap,
// whichever of the two was loaded into the database first.
TEST(NavigationTraps, ATrapNameOfTwoModulesMapsToTheViewsOwnModule) {
  for (const bool trap2First : {false, true}) {
    SCOPED_TRACE(trap2First ? "ARBOR-TRAP2-MIB loaded first" : "ARBOR-TRAP-MIB loaded first");
    auto first = MakeView(0);
    auto second = MakeView(0);
    // The references follow the module, not the load order: when ARBOR-TRAP2-MIB is loaded first,
    // it goes into first, and trapView is then second.
    CArborView &trapView = trap2First ? *second : *first;
    CArborView &trap2View = trap2First ? *first : *second;
    ASSERT_TRUE(first->AddModule(trap2First ? "ARBOR-TRAP2-MIB" : "ARBOR-TRAP-MIB", 1, 1));
    ASSERT_TRUE(second->AddModule(trap2First ? "ARBOR-TRAP-MIB" : "ARBOR-TRAP2-MIB", 1, 1));
    for (auto [view, module] : {std::pair<CArborView *, const char *>{&trapView, "ARBOR-TRAP-MIB"},
                                {&trap2View, "ARBOR-TRAP2-MIB"}}) {
      TreeItem trap = FindItem(ModelOf(*view), "alphaTrap");
      ASSERT_NE(trap, kTreeNone);
      hVltNode node = view->MapTreeItemToVltNode(trap, nullptr, 0);
      char name[128] = "";
      DWORD length = sizeof name;
      ASSERT_TRUE(node && VltGetNodeString(node, VLT_ITEM_MODULE, &length, name));
      EXPECT_STREQ(name, module);
    }
    // Both modules are removed again so that the next pass sets up its own load order.
    ASSERT_TRUE(second->RemoveRegisteredModule(trap2First ? "ARBOR-TRAP-MIB" : "ARBOR-TRAP2-MIB", 1, 0));
    ASSERT_TRUE(first->RemoveRegisteredModule(trap2First ? "ARBOR-TRAP2-MIB" : "ARBOR-TRAP-MIB", 1, 0));
  }
}
