// The owner-drawn tree control: item store and notifications, geometry and
// hit tests, painting, the large scroll bar and tooltip, the flat header,
// and mouse, wheel and keyboard input on a tree view in a test host that
// answers notifications and may veto.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <functional>
#include <map>

#include "kxqt/ImageList.h"
#include "kxui/Dpi.h"
#include "kxui/FlatHeaderCtrl.h"
#include "kxui/ToolTipCtrl.h"
#include "kxui/TreeCtrl.h"
#include "kxui/TreeNotify.h"
#include "kxui/TreeView.h"

namespace {

using namespace kx::ui;
using kx::docview::NotifyHeader;

// A flat copy of one notification, kept after the call that delivered it has returned. Fields that
// the notification's type does not carry stay null or zero, and for a display-info notification
// column holds its iImage value.
struct Event {
  int code;
  HTREEITEM oldItem;
  HTREEITEM newItem;
  UINT action;
  int column;
  int oldWidth;
  int newWidth;
};

// A window that holds one tree view, records every notification and answers
// with the value set for its code.
class Host : public QWidget, public kx::docview::NotifyReceiver {
 public:
  // The view is a child of the host and fills it, so the size passed here decides how many rows
  // and columns are in view. The window is shown at once, ready for painting and input.
  explicit Host(int width = 400, int height = 300) {
    resize(width, height);
    view = new CKXTreeView(this);
    view->setGeometry(0, 0, width, height);
    show();
  }
  LRESULT OnNotify(NotifyHeader &header) override {
    // The header arrives as its base type, and the dynamic casts find which of the three derived
    // structures it is. A header that is none of them is still recorded, with its code alone.
    Event e{header.code, nullptr, nullptr, 0, 0, 0, 0};
    if (auto *tv = dynamic_cast<NMTREEVIEW *>(&header)) {
      e.oldItem = tv->itemOld;
      e.newItem = tv->itemNew;
      e.action = tv->action;
    } else if (auto *item = dynamic_cast<NMKXTREEITEM *>(&header)) {
      e.newItem = item->hItem;
      e.column = item->column;
      e.oldWidth = item->oldWidth;
      e.newWidth = item->newWidth;
    } else if (auto *disp = dynamic_cast<NMTVDISPINFO *>(&header)) {
      e.newItem = disp->hItem;
      e.column = disp->iImage;
    }
    events.push_back(e);
    // The handler runs after the event was recorded, so changes it makes to the header reach the
    // control but not the recorded copy.
    if (onNotify) onNotify(header);
    // A code without an entry is answered with 0, which lets a selection change or an expansion
    // proceed. A test vetoes one by storing 1 for its code.
    auto it = answers.find(header.code);
    return it == answers.end() ? 0 : it->second;
  }
  CKXTreeCtrl &tree() { return view->GetTreeCtrl(); }
  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (const Event &e : events) codes.push_back(e.code);
    return codes;
  }
  int Count(int code) const {
    int n = 0;
    for (const Event &e : events) n += e.code == code;
    return n;
  }

  CKXTreeView *view;
  std::vector<Event> events;
  std::map<int, LRESULT> answers;
  std::function<void(NotifyHeader &)> onNotify;
};

// Sets the low twelve bits of the extended style. The control sends a kind of notification when
// its mask bit is set, so tests that compare whole event lists choose these bits first.
constexpr DWORD kAllNotes = 0xFFF;

// Visible here means that all ancestors are expanded, not that the row lies within the window. The
// walk therefore gives the complete list of shown rows, including those scrolled out of view.
std::vector<HTREEITEM> ShownOrder(CKXTreeCtrl &tree) {
  std::vector<HTREEITEM> order;
  for (HTREEITEM i = tree.GetRootItem(); i; i = tree.GetNextVisibleItem(i)) order.push_back(i);
  return order;
}

// ---- items

TEST(TreeItems, ThreeRootsInOrderFirstTopAndSelected) {
  Host host;
  CKXTreeCtrl &tree = host.tree();
  // The first item put into an empty tree becomes both the top row and the selection; B and C are
  // appended after it and change neither.
  HTREEITEM a = tree.InsertItem("A"), b = tree.InsertItem("B"), c = tree.InsertItem("C");
  EXPECT_EQ(tree.GetRootItem(), a);
  EXPECT_EQ(tree.GetFirstVisibleItem(), a);
  EXPECT_EQ(tree.GetSelectedItem(), a);
  EXPECT_EQ(ShownOrder(tree), (std::vector<HTREEITEM>{a, b, c}));
  for (HTREEITEM i : {a, b, c}) EXPECT_EQ(tree.GetItemLevel(i), 0);
  EXPECT_EQ(tree.GetCount(), 3u);
  // TVI_FIRST becomes the new root item, shown before the former one.
  HTREEITEM z = tree.InsertItem("Z", TviRoot(), TviFirst());
  EXPECT_EQ(ShownOrder(tree), (std::vector<HTREEITEM>{z, a, b, c}));
  EXPECT_EQ(tree.GetPrevSiblingItem(a), z);
}

TEST(TreeItems, ChildUnderCollapsedParentShowsAfterExpanding) {
  Host host;
  CKXTreeCtrl &tree = host.tree();
  HTREEITEM a = tree.InsertItem("A"), b = tree.InsertItem("B");
  HTREEITEM child = tree.InsertItem("a1", a);
  EXPECT_EQ(ShownOrder(tree), (std::vector<HTREEITEM>{a, b}));
  // An item under a collapsed parent is not in the chain of shown rows, so it has no next visible
  // item although B is shown below its parent.
  EXPECT_EQ(tree.GetNextVisibleItem(child), nullptr);
  ASSERT_TRUE(tree.Expand(a, TVE_EXPAND));
  EXPECT_EQ(ShownOrder(tree), (std::vector<HTREEITEM>{a, child, b}));
  EXPECT_EQ(tree.GetItemLevel(child), 1);
  EXPECT_FALSE(tree.InsertItem("x", child, a)) << "insert-after must be a sibling";
}

TEST(TreeItems, AppendAfterExpandedSiblingFollowsItsLastShownDescendant) {
  Host host;
  CKXTreeCtrl &tree = host.tree();
  HTREEITEM a = tree.InsertItem("A");
  HTREEITEM a1 = tree.InsertItem("a1", a);
  HTREEITEM a11 = tree.InsertItem("a11", a1);
  HTREEITEM b = tree.InsertItem("B");
  tree.Expand(a, TVE_EXPAND);
  tree.Expand(a1, TVE_EXPAND);
  // The new row has to be linked in after a11, the last row shown under a1, and not directly after
  // a1 itself. Otherwise it would split the open subtree.
  HTREEITEM a2 = tree.InsertItem("a2", a);
  EXPECT_EQ(ShownOrder(tree), (std::vector<HTREEITEM>{a, a1, a11, a2, b}));
  EXPECT_EQ(tree.GetPrevVisibleItem(b), a2);
  // Collapsing hides the rows below a but leaves a1 marked as expanded, so opening a again brings
  // back a11 as well.
  tree.Expand(a, TVE_COLLAPSE);
  EXPECT_EQ(ShownOrder(tree), (std::vector<HTREEITEM>{a, b}));
  tree.Expand(a, TVE_EXPAND);
  EXPECT_EQ(ShownOrder(tree), (std::vector<HTREEITEM>{a, a1, a11, a2, b}));
}

// The sibling chain of PARENT (TviRoot: the top level) read forwards, and
// whether reading it backwards from its last item gives the same.
std::vector<HTREEITEM> SiblingChain(CKXTreeCtrl &tree, HTREEITEM parent, bool *backwardsAgrees) {
  std::vector<HTREEITEM> order;
  for (HTREEITEM i = parent == TviRoot() ? tree.GetRootItem() : tree.GetChildItem(parent); i;
       i = tree.GetNextSiblingItem(i))
    order.push_back(i);
  // The backward walk starts at the item the forward walk ended on. A wrong previous link makes
  // the two lists differ in order or in length, which the four-iterator form of std::equal also
  // detects.
  std::vector<HTREEITEM> back;
  for (HTREEITEM i = order.empty() ? nullptr : order.back(); i; i = tree.GetPrevSiblingItem(i)) back.push_back(i);
  *backwardsAgrees = std::equal(order.rbegin(), order.rend(), back.begin(), back.end());
  return order;
}

TEST(TreeItems, AppendsAfterDeletingAtTheEndGoLastAtEveryLevel) {
  // Both rounds make the same changes. At the top level the item "before" belongs to the chain
  // under test; at the child level it is just a row above the parent, and "after" is a row below
  // it.
  for (bool topLevel : {true, false}) {
    SCOPED_TRACE(topLevel ? "top level" : "child level");
    Host host;
    CKXTreeCtrl &tree = host.tree();
    HTREEITEM before = tree.InsertItem("before");
    HTREEITEM parent = topLevel ? TviRoot() : tree.InsertItem("parent");
    HTREEITEM after = topLevel ? nullptr : tree.InsertItem("after");
    HTREEITEM a = tree.InsertItem("a", parent), b = tree.InsertItem("b", parent);
    HTREEITEM c = tree.InsertItem("c", parent);
    // Under the parent the chain runs a b c, then a b, a b d, a d, a e d, f a e d, f a e and last
    // f a e g. The two appends that follow a deletion at the end must join the item that is last
    // at that moment.
    tree.DeleteItem(c);  // the last goes: b is last again
    HTREEITEM d = tree.InsertItem("d", parent);
    tree.DeleteItem(b);  // from the middle
    HTREEITEM e = tree.InsertItem("e", parent, a);  // after a, before d
    HTREEITEM f = tree.InsertItem("f", parent, TviFirst());
    tree.DeleteItem(d);
    HTREEITEM g = tree.InsertItem("g", parent);
    bool agrees = false;
    std::vector<HTREEITEM> expected =
        topLevel ? std::vector<HTREEITEM>{f, before, a, e, g} : std::vector<HTREEITEM>{f, a, e, g};
    EXPECT_EQ(SiblingChain(tree, parent, &agrees), expected);
    EXPECT_TRUE(agrees);
    // Emptying the level and filling it again starts a fresh chain.
    for (HTREEITEM i : expected)
      if (i != before) tree.DeleteItem(i);
    // At the child level these two go into an empty level. At the top level "before" was kept, so
    // they are appended after it.
    HTREEITEM h = tree.InsertItem("h", parent), k = tree.InsertItem("k", parent);
    expected = topLevel ? std::vector<HTREEITEM>{before, h, k} : std::vector<HTREEITEM>{h, k};
    EXPECT_EQ(SiblingChain(tree, parent, &agrees), expected);
    EXPECT_TRUE(agrees);
    // The parent has been collapsed all along, so its children were never among the shown rows.
    // Expanding it must place h and k between the parent and the row that follows it.
    if (!topLevel) {
      tree.Expand(parent, TVE_EXPAND);
      EXPECT_EQ(ShownOrder(tree), (std::vector<HTREEITEM>{before, parent, h, k, after}));
    }
  }
}

TEST(TreeItems, CollapsingMovesASelectedChildButNotAGrandchild) {
  Host host;
  CKXTreeCtrl &tree = host.tree();
  tree.ModifyExStyle(0, kAllNotes);
  HTREEITEM a = tree.InsertItem("A");
  HTREEITEM a1 = tree.InsertItem("a1", a);
  HTREEITEM a11 = tree.InsertItem("a11", a1);
  // Opens a and a1 together, so a1 and a11 are both shown and can be selected.
  tree.ExpandSubtree(a, TVE_EXPAND);
  ASSERT_TRUE(tree.SelectItem(a1));
  host.events.clear();
  // The selection moves while the collapse is under way, so its two notifications fall between the
  // expanding and the expanded one. This happens for a direct child of the collapsed item. The
  // grandchild selected further down keeps the selection and its state bit although its row is
  // gone.
  tree.Expand(a, TVE_COLLAPSE);
  EXPECT_EQ(tree.GetSelectedItem(), a);
  EXPECT_EQ(host.Codes(),
            (std::vector<int>{TVN_ITEMEXPANDING, TVN_SELCHANGING, TVN_SELCHANGED, TVN_ITEMEXPANDED}));
  tree.Expand(a, TVE_EXPAND);
  tree.SelectItem(a11);
  tree.Expand(a, TVE_COLLAPSE);
  EXPECT_EQ(tree.GetSelectedItem(), a11);
  EXPECT_TRUE(tree.GetItemState(a11) & TVIS_SELECTED);
}

TEST(TreeItems, DeletingTheSelectionSelectsNextPreviousOrParentSilently) {
  struct Case {
    const char *what;
    int victim;       // index into {a1, a2, a3}
    int expected;     // -1: the parent
    // Acts as a switch: with any index from 0 up, a2 and a3 are deleted first, which leaves a1
    // without siblings and makes the parent the next choice.
    int deleteFirst;  // -1: none
  } cases[] = {{"next sibling", 1, 2, -1}, {"previous sibling", 2, 1, -1}, {"parent", 0, -1, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Host host;
    CKXTreeCtrl &tree = host.tree();
    // Deletion notifications are masked out because the deletion itself would send one. The others
    // stay on, so an empty event list shows that the selection moved without the changing and
    // changed pair.
    tree.ModifyExStyle(0, kAllNotes & ~KXTVN_MASK_DELETEITEM);
    HTREEITEM a = tree.InsertItem("A");
    HTREEITEM kids[] = {tree.InsertItem("a1", a), tree.InsertItem("a2", a), tree.InsertItem("a3", a)};
    tree.Expand(a, TVE_EXPAND);
    if (c.deleteFirst >= 0) {
      tree.DeleteItem(kids[1]);
      tree.DeleteItem(kids[2]);
    }
    tree.SelectItem(kids[c.victim]);
    host.events.clear();
    ASSERT_TRUE(tree.DeleteItem(kids[c.victim]));
    HTREEITEM expected = c.expected < 0 ? a : kids[c.expected];
    EXPECT_EQ(tree.GetSelectedItem(), expected);
    EXPECT_TRUE(tree.GetItemState(expected) & TVIS_SELECTED);
    EXPECT_TRUE(host.events.empty());
  }
}

TEST(TreeItems, DeletingASubtreeNotifiesChildrenFirst) {
  Host host;
  CKXTreeCtrl &tree = host.tree();
  // With this single bit set the event list holds deletions and nothing else, so its size is the
  // number of items removed.
  tree.ModifyExStyle(0, KXTVN_MASK_DELETEITEM);
  HTREEITEM root = tree.InsertItem("R");
  HTREEITEM a = tree.InsertItem("A");
  HTREEITEM a1 = tree.InsertItem("a1", a);
  HTREEITEM a11 = tree.InsertItem("a11", a1);
  HTREEITEM a2 = tree.InsertItem("a2", a);
  tree.ExpandSubtree(a, TVE_EXPAND);
  // Deletion goes through the subtree depth first and reports an item after its children: a11, a1,
  // a2, then a. A receiver can thus still use a parent while it handles the notification for a
  // child.
  ASSERT_TRUE(tree.DeleteItem(a));
  ASSERT_EQ(host.events.size(), 4u);
  std::vector<HTREEITEM> order;
  for (const Event &e : host.events) {
    EXPECT_EQ(e.code, TVN_DELETEITEM);
    EXPECT_EQ(e.oldItem, e.newItem);
    order.push_back(e.newItem);
  }
  EXPECT_EQ(order, (std::vector<HTREEITEM>{a11, a1, a2, a}));
  EXPECT_EQ(tree.GetCount(), 1u);
  EXPECT_EQ(ShownOrder(tree), (std::vector<HTREEITEM>{root}));
  EXPECT_FALSE(tree.IsItem(a11));
  // Gives the tree a selection before it is emptied, so clearing the selection is part of what
  // DeleteAllItems has to do.
  tree.SelectItem(root);
  ASSERT_TRUE(tree.DeleteAllItems());
  EXPECT_EQ(tree.GetSelectedItem(), nullptr);
  EXPECT_EQ(tree.GetFirstVisibleItem(), nullptr);
  EXPECT_EQ(tree.GetCount(), 0u);
}

TEST(TreeItems, DeletingTheTopItemWithoutSelectionTopsTheRoot) {
  Host host;
  CKXTreeCtrl &tree = host.tree();
  HTREEITEM a = tree.InsertItem("A");
  HTREEITEM b = tree.InsertItem("B");
  tree.InsertItem("C");
  // The first insertion selected A, so the selection is cleared here. With none to follow,
  // deleting the top row puts the top at the first root A, not at the neighbour C.
  tree.SelectItem(nullptr);
  tree.SetFirstVisibleItem(b, 0);
  tree.DeleteItem(b);
  EXPECT_EQ(tree.GetFirstVisibleItem(), a);
}

TEST(TreeItems, TopIndexAndEnsureVisible) {
  // The height is meant for about five rows, but row height depends on the font, so the
  // expectations below use the row count the control reports.
  Host host(400, 5 * 18 + 4);
  CKXTreeCtrl &tree = host.tree();
  tree.ModifyExStyle(0, kAllNotes);
  std::vector<HTREEITEM> roots;
  for (int i = 0; i < 10; ++i) roots.push_back(tree.InsertItem(QString("R%1").arg(i)));
  HTREEITEM mid = tree.InsertItem("mid", roots[8]);
  HTREEITEM deep = tree.InsertItem("deep", mid);
  host.events.clear();
  EXPECT_TRUE(tree.SetTopIndex(0));
  EXPECT_EQ(tree.GetFirstVisibleItem(), roots[0]);
  EXPECT_TRUE(tree.SetTopIndex(3));
  EXPECT_EQ(tree.GetFirstVisibleItem(), roots[3]);
  // An index beyond the last row still returns true and still sends its notification, which
  // carries the 50 that was asked for. That makes three notifications for three calls, the first
  // of which did not move the top either.
  EXPECT_TRUE(tree.SetTopIndex(50));
  EXPECT_EQ(tree.GetFirstVisibleItem(), roots[3]) << "beyond the end the top stays";
  EXPECT_EQ(host.Count(KXTVN_TOPINDEX), 3);
  EXPECT_EQ(host.events.back().action, 50u);

  tree.SetTopIndex(0);
  host.events.clear();
  // deep lies under two collapsed ancestors. They are opened from the outside in, R8 and then mid,
  // with one pair of notifications each, and a single one reports the scroll.
  ASSERT_TRUE(tree.EnsureVisible(deep));
  EXPECT_EQ(host.Codes(), (std::vector<int>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED, TVN_ITEMEXPANDING,
                                            TVN_ITEMEXPANDED, KXTVN_ENSUREVISIBLE}));
  int rows = tree.GetVisibleRowCount();
  ASSERT_GT(rows, 0);
  // With rows 0 to 8 for R0 to R8 and mid at 9, deep is row 10. If five rows fit, the top becomes
  // 10 - 5 + 1 = 6, the smallest move that shows it.
  int topIndex = tree.GetTopIndex();
  EXPECT_EQ(topIndex, 10 - rows + 1) << "deep is the last shown row";  // R0..R8, mid, deep: deep at 10
  host.events.clear();
  // Already in view: the call succeeds but does not scroll, so no notification is sent.
  EXPECT_TRUE(tree.EnsureVisible(deep));
  EXPECT_EQ(host.Count(KXTVN_ENSUREVISIBLE), 0);
  EXPECT_TRUE(tree.EnsureVisible(roots[0]));
  EXPECT_EQ(tree.GetFirstVisibleItem(), roots[0]);
}

// EnsureVisible looks for the item on both sides of the top row: the top
// moves onto an item above it, and down just far enough for an item below
// the page, from the middle of a long list and from either end of it.
TEST(TreeItems, EnsureVisibleOnEitherSideOfTheTop) {
  Host host(400, 5 * 18 + 4);
  CKXTreeCtrl &tree = host.tree();
  constexpr int kRows = 1000;
  std::vector<HTREEITEM> rows;
  // The lock is held for the thousand insertions and released before the page size is read and the
  // top is moved.
  tree.SetUpdateLock(1, 0);
  for (int i = 0; i < kRows; ++i) rows.push_back(tree.InsertItem(QString::number(i)));
  tree.SetUpdateLock(0, 1);
  const int page = tree.GetRowsPerPage();
  ASSERT_GT(page, 1);
  // With a page of five, a top of 500 shows rows 500 to 504. Row 504 leaves the top alone, 505
  // moves it to 501 and the last row, 999, moves it to 995. A row above the top becomes the top
  // itself, so 499 gives 499.
  struct Case {
    int top, target, expectedTop;
  } cases[] = {
      {500, 500, 500},
      {500, 500 + page - 1, 500},
      {500, 500 + page, 501},
      {500, kRows - 1, kRows - page},
      {500, 499, 499},
      {500, 0, 0},
      {0, 1, 0},
      {kRows - page, kRows - page - 1, kRows - page - 1},
      {kRows - page, kRows - 1, kRows - page},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "top " << c.top << ", item " << c.target);
    // Puts the top back to the case's start, so no case depends on where the previous one left it.
    ASSERT_TRUE(tree.SetFirstVisibleItem(rows[static_cast<size_t>(c.top)], 0));
    EXPECT_TRUE(tree.EnsureVisible(rows[static_cast<size_t>(c.target)]));
    EXPECT_EQ(tree.GetFirstVisibleItem(), rows[static_cast<size_t>(c.expectedTop)]);
  }
  // Up on the selected top row moves the selection and the top one row up.
  tree.SetFirstVisibleItem(rows[500], 1);
  // Key events are handled with the focus on the tree. Row 500 is both the top and the selection
  // at this point, so one step up has to scroll as well as select.
  tree.setFocus();
  QTest::keyClick(&tree, Qt::Key_Up);
  EXPECT_EQ(tree.GetSelectedItem(), rows[499]);
  EXPECT_EQ(tree.GetTopIndex(), 499);
}

TEST(TreeItems, VetoesChangeNothing) {
  Host host;
  CKXTreeCtrl &tree = host.tree();
  tree.ModifyExStyle(0, kAllNotes);
  HTREEITEM a = tree.InsertItem("A");
  HTREEITEM b = tree.InsertItem("B");
  tree.InsertItem("b1", b);
  // From here on the host refuses both kinds of change. The answers are set after the insertions,
  // so building the tree is not affected.
  host.answers[TVN_SELCHANGING] = 1;
  host.answers[TVN_ITEMEXPANDING] = 1;
  host.events.clear();
  EXPECT_FALSE(tree.SelectItem(b));
  EXPECT_EQ(tree.GetSelectedItem(), a);
  EXPECT_FALSE(tree.GetItemState(b) & TVIS_SELECTED);
  EXPECT_FALSE(tree.Expand(b, TVE_EXPAND));
  EXPECT_FALSE(tree.GetItemState(b) & TVIS_EXPANDED);
  EXPECT_EQ(ShownOrder(tree).size(), 2u);
  // A refused change stops at its first notification: neither the changed nor the expanded one
  // follows.
  EXPECT_EQ(host.Codes(), (std::vector<int>{TVN_SELCHANGING, TVN_ITEMEXPANDING}));
  // Keys and clicks leave the selection too.
  tree.setFocus();
  // The key takes the same path as SelectItem and asks the host first, so it is refused too.
  QTest::keyClick(&tree, Qt::Key_Down);
  EXPECT_EQ(tree.GetSelectedItem(), a);
}

TEST(TreeItems, BadHandlesFailWithoutSideEffects) {
  Host host;
  Host other;
  CKXTreeCtrl &tree = host.tree();
  HTREEITEM a = tree.InsertItem("A");
  HTREEITEM gone = tree.InsertItem("gone");
  HTREEITEM foreign = other.tree().InsertItem("F");
  tree.DeleteItem(gone);
  // Three kinds of bad handle: none at all, one whose item was deleted, and a live one from
  // another tree. The second points at nothing any more, so the control has to recognise its own
  // handles before it reads an item through them.
  for (HTREEITEM bad : {static_cast<HTREEITEM>(nullptr), gone, foreign}) {
    EXPECT_FALSE(tree.InsertItem("x", bad));
    // Here the parent is good and the insert-after item is bad; the insertion has to fail as a
    // whole and not fall back to appending.
    EXPECT_FALSE(tree.InsertItem("x", 0, 0, 0, TviRoot(), bad)) << "bad insert-after";
    EXPECT_FALSE(tree.DeleteItem(bad));
    EXPECT_FALSE(tree.Expand(bad, TVE_EXPAND));
    EXPECT_FALSE(tree.ExpandSubtree(bad, TVE_EXPAND));
    EXPECT_FALSE(tree.EnsureVisible(bad));
    EXPECT_FALSE(tree.SetItemData(bad, 5));
    EXPECT_EQ(tree.GetItemData(bad), 0u);
    EXPECT_FALSE(tree.SetItemState(bad, 2, 2));
    EXPECT_EQ(tree.GetParentItem(bad), nullptr);
    EXPECT_EQ(tree.GetNextVisibleItem(bad), nullptr);
    EXPECT_FALSE(tree.SetFirstVisibleItem(bad, 1));
    EXPECT_FALSE(tree.EditLabel(bad, 0));
  }
  // Null is left out of this check because SelectItem(nullptr) is a valid call that clears the
  // selection.
  EXPECT_FALSE(tree.SelectItem(gone));
  EXPECT_EQ(tree.GetCount(), 1u);
  EXPECT_EQ(tree.GetSelectedItem(), a);
  EXPECT_EQ(other.tree().GetCount(), 1u);
  // Into an empty tree only TVI_ROOT is a parent.
  Host empty;
  EXPECT_FALSE(empty.tree().InsertItem("x", a));
  EXPECT_EQ(empty.tree().GetCount(), 0u);
}

TEST(TreeItems, ExpandSubtreeShowsWhatExpandingEachItemShows) {
  // Two equal trees: one expanded item by item, one by ExpandSubtree, with
  // part of the subtree already open and a sibling after it.
  auto fill = [](CKXTreeCtrl &tree) {
    // Three roots with three children each and two grandchildren under each child. The long
    // grandchild names make the content width depend on which rows are open.
    for (const char *root : {"first", "middle", "last"}) {
      HTREEITEM r = tree.InsertItem(root);
      for (int i = 0; i < 3; ++i) {
        HTREEITEM c = tree.InsertItem(QString("%1.%2").arg(root).arg(i), r);
        for (int j = 0; j < 2; ++j)
          tree.InsertItem(QString("%1.%2.%3 a longer name").arg(root).arg(i).arg(j), c);
      }
    }
    HTREEITEM middle = tree.GetNextSiblingItem(tree.GetRootItem());
    // Opens the middle root and its first child beforehand. ExpandSubtree must then add the
    // missing rows without linking in a second time those already shown.
    tree.Expand(middle, TVE_EXPAND);
    tree.Expand(tree.GetChildItem(middle), TVE_EXPAND);
    return middle;
  };
  Host one, all;
  HTREEITEM a = fill(one.tree());
  HTREEITEM b = fill(all.tree());
  // Walks the subtree with an explicit stack and expands one item at a time. Leaves are passed to
  // Expand too, and their result is ignored.
  std::vector<HTREEITEM> stack{a};
  while (!stack.empty()) {
    HTREEITEM item = stack.back();
    stack.pop_back();
    one.tree().Expand(item, TVE_EXPAND);
    for (HTREEITEM c = one.tree().GetChildItem(item); c; c = one.tree().GetNextSiblingItem(c))
      stack.push_back(c);
  }
  ASSERT_TRUE(all.tree().ExpandSubtree(b, TVE_EXPAND));
  auto texts = [](CKXTreeCtrl &tree) {
    std::vector<QString> t;
    for (HTREEITEM i : ShownOrder(tree)) t.push_back(tree.GetItemText(i));
    return t;
  };
  EXPECT_EQ(texts(all.tree()), texts(one.tree()));
  // Three roots, the three children of the middle one and their six grandchildren make twelve
  // rows. The other two roots stay closed.
  EXPECT_EQ(all.tree().GetShownCount(), 3 + 3 + 6);
  EXPECT_EQ(all.tree().GetShownCount(), one.tree().GetShownCount());
  EXPECT_EQ(all.tree().GetContentWidth(), one.tree().GetContentWidth());
  // Walking back from the end meets the same items.
  std::vector<HTREEITEM> order = ShownOrder(all.tree());
  for (size_t i = 1; i < order.size(); ++i) EXPECT_EQ(all.tree().GetPrevVisibleItem(order[i]), order[i - 1]);
}

TEST(TreeItems, ValuesMarksAndSubtrees) {
  Host host;
  CKXTreeCtrl &tree = host.tree();
  // The data is given as an unsigned 32-bit number. Widened with its sign it would read back as
  // all ones in a 64-bit value, which is the different number stored further down.
  HTREEITEM a = tree.InsertItem("A", 0, 0, 0xFFFFFFFFu, TviRoot(), TviLast());
  EXPECT_EQ(tree.GetItemData(a), DWORD_PTR{0xFFFFFFFFu}) << "a 32-bit value reads back zero-extended";
  // Static, so its address is a real pointer that stays valid while the item holds it.
  static int object;
  HTREEITEM p = tree.InsertItem("P", 0, 0, reinterpret_cast<DWORD_PTR>(&object), TviRoot(), TviLast());
  EXPECT_EQ(reinterpret_cast<int *>(tree.GetItemData(p)), &object) << "a pointer is not cut";
  EXPECT_TRUE(tree.SetItemData(a, ~DWORD_PTR{0}));
  EXPECT_EQ(tree.GetItemData(a), ~DWORD_PTR{0});

  HTREEITEM a1 = tree.InsertItem("a1", a);
  HTREEITEM a11 = tree.InsertItem("a11", a1);
  HTREEITEM a2 = tree.InsertItem("a2", a);
  HTREEITEM a21 = tree.InsertItem("a21", a2);
  tree.SetItemMark(a, 1);
  EXPECT_EQ(tree.GetItemMark(a11), 0u) << "without cascading only the item";
  tree.ModifyStyle(0, KXTVS_CASCADEMARKS);
  // The item already carries mark 1 from before the style was set. Setting the same value again
  // must still pass it down to the children.
  tree.SetItemMark(a, 1);
  for (HTREEITEM i : {a1, a11, a2, a21}) EXPECT_EQ(tree.GetItemMark(i), 1u);
  // The mark comes from a21, which received it through the cascade. This insertion also gives a21
  // a child, which is why a21 can turn up as expanded below.
  EXPECT_EQ(tree.GetItemMark(tree.InsertItem("new", a21)), 1u) << "a new child of a marked parent";

  // ExpandSubtree of a last child touches only that child's subtree.
  ASSERT_TRUE(tree.ExpandSubtree(a2, TVE_EXPAND));
  EXPECT_TRUE(tree.GetItemState(a2) & TVIS_EXPANDED);
  EXPECT_TRUE(tree.GetItemState(a21) & TVIS_EXPANDED);
  EXPECT_FALSE(tree.GetItemState(a) & TVIS_EXPANDED);
  EXPECT_FALSE(tree.GetItemState(a1) & TVIS_EXPANDED);
  EXPECT_FALSE(tree.ExpandSubtree(a11, TVE_EXPAND)) << "no children";
}

// ---- geometry and painting

TEST(TreeGeometry, RowHeightIsAtLeastTheMinimumAndOdd) {
  // The larger of font height and minimum is taken and an even result is raised by one: 13 against
  // 16 gives 16 and then 17, 18 gives 19, and 19 is odd already and stays.
  struct Case {
    int font, minimum, row;
  } cases[] = {{13, 16, 17}, {11, 16, 17}, {16, 16, 17}, {18, 16, 19}, {19, 16, 19}, {15, 20, 21}};
  for (const Case &c : cases) EXPECT_EQ(CKXTreeCtrl::RowHeightFor(c.font, c.minimum), c.row) << c.font;
}

// Paints the widget synchronously into an image, with no wait for a paint event. RGB32 pixels are
// opaque, so they can be compared directly with colours that have full alpha. Several tests call
// it just for the painting, before they send input.
QImage Render(QWidget &w) {
  QImage image(w.size(), QImage::Format_RGB32);
  w.render(&image);
  return image;
}

struct HitCase {
  const char *what;
  DWORD style;
  int level;  // 0: root item with children; 1: its child
  int x;      // at 96 dpi
  UINT flags;
};

TEST(TreeGeometry, HitTestFlagsAt96And120Dpi) {
  // x0 = (level - a) * indent; button box from x0 + 4; label from x0 + 20.
  const DWORD lines = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT;
  // With lines at the root a child starts at x0 = 20, so its button begins at 24 and its label at
  // 40; 28 and 45 fall inside them. Without lines at the root the child starts at 0 and 8 is on
  // its button.
  HitCase cases[] = {
      {"root button", lines, 0, 8, TVHT_ONITEMBUTTON},
      {"root label", lines, 0, 25, TVHT_ONITEMLABEL},
      {"root far right", lines, 0, 390, TVHT_TORIGHT},
      {"child left of indent", lines, 1, 10, TVHT_TOLEFT},
      {"child button", lines, 1, 28, TVHT_ONITEMBUTTON},
      {"child label", lines, 1, 45, TVHT_ONITEMLABEL},
      {"no lines at root: child at root's place", TVS_HASBUTTONS | TVS_HASLINES, 1, 8, TVHT_ONITEMBUTTON},
  };
  for (int dpi : {96, 120}) {
    SetScreenDpi(dpi);
    for (const HitCase &c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(dpi));
      Host host;
      CKXTreeCtrl &tree = host.tree();
      tree.SetWindowStyle(c.style);
      HTREEITEM a = tree.InsertItem("Alpha");
      HTREEITEM a1 = tree.InsertItem("Beta", a);
      tree.InsertItem("Gamma", a1);
      tree.Expand(a, TVE_EXPAND);
      // The root is row 0 and its child row 1, so the level serves as the row number too.
      int row = c.level;
      int y = row * tree.GetRowPitch() + tree.GetRowHeight() / 2;
      // At 120 dpi the point moves with the layout: 28 becomes 28 * 120 / 96 = 35, while the
      // indent grows from 20 to 25.
      int x = c.x * dpi / 96;
      UINT flags = 0;
      HTREEITEM hit = tree.HitTest(QPoint(x, y), &flags);
      EXPECT_EQ(flags, c.flags);
      EXPECT_EQ(hit, c.level == 0 ? a : a1);
      EXPECT_EQ(tree.GetIndent(), 20 * dpi / 96);
    }
  }
  // The resolution is shared by the whole process and the loop ended at 120 dpi, so it is put back
  // for the tests that follow.
  SetScreenDpi(96);
  InitDpiDefaults();
}

TEST(TreeGeometry, LabelStartAndButtonWithAndWithoutLinesAtRoot) {
  for (bool atRoot : {true, false}) {
    SCOPED_TRACE(atRoot);
    Host host;
    CKXTreeCtrl &tree = host.tree();
    tree.SetWindowStyle(TVS_HASBUTTONS | TVS_HASLINES | (atRoot ? TVS_LINESATROOT : 0));
    HTREEITEM a = tree.InsertItem("Alpha");
    tree.InsertItem("child", a);
    // Without a selection the row shows its ordinary colours, so the pixel read below can be
    // compared with the line colour.
    tree.SelectItem(nullptr);
    host.show();
    QImage image = Render(tree);
    QRect label;
    ASSERT_TRUE(tree.GetItemRect(a, &label, 1));
    // The label starts 3 pixels after the indent: at 23 with lines at the root and at 3 without,
    // because a root item then gets no space for a button.
    EXPECT_EQ(label.left(), (atRoot ? 20 : 0) + 3);
    // The button's frame: the line colour at the box's left edge.
    QColor at = image.pixelColor(4, (tree.GetRowHeight() - 9) / 2 + 4);
    EXPECT_EQ(at == QColor(132, 132, 132), atRoot);
  }
}

TEST(TreeGeometry, PlaceholderPaintsOnlyBackgroundSelectionAndLines) {
  Host host;
  CKXTreeCtrl &tree = host.tree();
  tree.SetWindowStyle(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
  HTREEITEM a = tree.InsertItem("Alpha");
  HTREEITEM hole = tree.InsertItem("Hidden text", a);
  tree.InsertItem("under", hole);
  tree.InsertItem("Omega", a);
  tree.Expand(a, TVE_EXPAND);
  // The mark is what turns this item into a placeholder. It has text and a child, so an ordinary
  // item in its place would show a label and a button.
  tree.SetItemMark(hole, 1);
  tree.SelectItem(nullptr);
  host.show();
  QImage image = Render(tree);
  const int top = tree.GetRowPitch(), bottom = top + tree.GetRowHeight();
  QColor base = QApplication::palette().color(QPalette::Base);
  int lineX = 20 + 9 - 1 - 20;  // the parent's continuation line: (level 0 - 0) * 20 + 9 - 1... of a
  (void)lineX;
  // Counts pixels on the placeholder's row that are neither the background nor the grey of the
  // lines. The first 200 pixels cover the place of the button and the label.
  int other = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < 200; ++x) {
      QColor c = image.pixelColor(x, y);
      if (c != base && c != QColor(132, 132, 132)) ++other;
    }
  EXPECT_EQ(other, 0) << "no text, icon or button on the placeholder row";
  // Its button area does not expand it.
  UINT flags = 0;
  // For an item at level 1 the 9-pixel button box starts at 20 + 4 = 24, so x 28 is its middle.
  QTest::mouseClick(&tree, Qt::LeftButton, {}, QPoint(28, top + tree.GetRowHeight() / 2));
  EXPECT_FALSE(tree.GetItemState(hole) & TVIS_EXPANDED);
  (void)flags;
}

TEST(TreeGeometry, ItemColoursAskTheParentOnlyWithTheMaskBit) {
  for (bool masked : {true, false}) {
    Host host;
    CKXTreeCtrl &tree = host.tree();
    HTREEITEM a = tree.InsertItem("A");
    HTREEITEM b = tree.InsertItem("B");
    tree.SelectItem(nullptr);
    if (masked) tree.ModifyExStyle(0, KXTVN_MASK_ITEMCOLORS);
    // Installed in both rounds. Without the mask bit the control does not ask, so the green never
    // reaches it. With the bit set, the handler fills in the header for B alone and A keeps its
    // default.
    host.onNotify = [&](NotifyHeader &h) {
      if (auto *c = dynamic_cast<NMKXTREEITEM *>(&h); c && c->hItem == b) c->background = QColor(0, 200, 0);
    };
    host.show();
    QImage image = Render(tree);
    // Two pixels into the second row; x 300 lies well to the right of the short label, so the
    // pixel is plain row background.
    int yB = tree.GetRowPitch() + 2;
    EXPECT_EQ(image.pixelColor(300, yB) == QColor(0, 200, 0), masked);
    EXPECT_NE(image.pixelColor(300, 2), QColor(0, 200, 0)) << "row A keeps its colour";
    EXPECT_EQ(host.Count(KXTVN_ITEMCOLORS) > 0, masked);
    (void)a;
  }
}

// The tree column and the added column are 100 pixels wide each, so the columns end at 200. A
// pixel at 260 is filler to their right and 195 is near the right end of the added cell. The plain
// filler style takes the highlight off the filler but leaves the cell to the two selection styles.
TEST(TreeGeometry, SelectionRightOfTheLastColumnUnlessPlainFiller) {
  struct Case {
    DWORD style;
    bool selectedBeyond;
    bool selectedCell;
  } cases[] = {{0, true, false},
               {KXTVS_CELLSELECT, true, true},
               {KXTVS_ROWSELECT, true, true},
               {KXTVS_PLAINFILLER, false, false},
               {KXTVS_CELLSELECT | KXTVS_PLAINFILLER, false, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.style);
    Host host(400, 200);
    CKXTreeCtrl &tree = host.tree();
    tree.ModifyStyle(0, KXTVS_COLUMNS | c.style);
    tree.InsertColumn(1, "Kind", 0, 100);
    HTREEITEM a = tree.InsertItem("Alpha");
    tree.SetItemText(a, "module", 1);
    tree.SelectItem(a);
    // Makes the tree paint as if it had the focus, so the selection appears in the palette's
    // highlight colour whatever window is active.
    tree.SetFocusState(1);
    host.show();
    QImage image = Render(tree);
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    const int y = tree.GetRowHeight() / 2;
    EXPECT_EQ(image.pixelColor(260, y) == highlight, c.selectedBeyond) << "right of the last column";
    EXPECT_EQ(image.pixelColor(195, y) == highlight, c.selectedCell) << "inside the cell";
  }
}

TEST(TreeGeometry, ColumnsEnterWithTheHeaderAndLongLabelsShowATooltip) {
  Host host;
  CKXTreeCtrl &tree = host.tree();
  // Only the header style is set here; the columns style comes on with it. The header starts with
  // one item for the tree column, titled "Tree", and added columns are numbered from 1.
  tree.ModifyStyle(0, KXTVS_HEADER);
  ASSERT_TRUE(tree.GetHeader());
  EXPECT_TRUE(tree.GetCtrlStyle() & KXTVS_COLUMNS);
  EXPECT_EQ(tree.InsertColumn(1, "Type", 0, 80), 1);
  EXPECT_EQ(tree.InsertColumn(2, "Size", 1, 60), 2);
  EXPECT_EQ(tree.GetHeader()->GetItemCount(), 3);
  EXPECT_EQ(tree.GetHeader()->GetItemText(0), "Tree");
  EXPECT_EQ(tree.GetHeader()->GetItemText(2), "Size");
  EXPECT_EQ(tree.GetHeader()->GetItemWidth(1), 80);
  HTREEITEM a = tree.InsertItem("A label that is much wider than the tree column");
  tree.SetItemText(a, "folder", 1);
  EXPECT_EQ(tree.GetCellText(a, 1), "folder");
  // Size moves from column 2 to column 1, and the cell texts move with their columns. The item had
  // no text for Size, so column 1 now reads empty.
  EXPECT_TRUE(tree.DeleteColumn(1));
  EXPECT_EQ(tree.GetHeader()->GetItemCount(), 2);
  EXPECT_EQ(tree.GetColumn(1).title, "Size");
  EXPECT_EQ(tree.GetCellText(a, 1), "") << "the cell went with its column";
  EXPECT_FALSE(tree.DeleteColumn(0)) << "the tree column stays";

  host.show();
  tree.setFocus();
  QImage image = Render(tree);
  QRect label;
  ASSERT_TRUE(tree.GetItemRect(a, &label, 1));
  // The tree column covers x 0 to 99 and keeps 3 pixels free at its end, so the last pixel of the
  // label is 96. The text is cut there, which is why it needs a tooltip.
  EXPECT_EQ(label.right(), 100 - 3 - 1) << "the label ends at the tree column";
  // GetItemRect counts from the first row, below the header, so the header's height is added to
  // get a point in the widget.
  QPoint over(label.left() + 10, tree.GetHeaderOffset() + tree.GetRowHeight() / 2);
  QTest::mouseMove(&tree, over);
  ASSERT_TRUE(tree.GetToolTip()->isVisible());
  EXPECT_EQ(tree.GetToolTip()->Text(), "A label that is much wider than the tree column");
  // A key hides it and reaches the control.
  HTREEITEM b = tree.InsertItem("B");
  QTest::keyClick(&tree, Qt::Key_Down);
  EXPECT_FALSE(tree.GetToolTip()->isVisible());
  EXPECT_EQ(tree.GetSelectedItem(), b);
  // A short label shows no tip.
  QTest::mouseMove(&tree, QPoint(30, tree.GetHeaderOffset() + tree.GetRowPitch() + 5));
  EXPECT_FALSE(tree.GetToolTip()->isVisible());
  (void)image;
}

TEST(TreeToolTip, AClickOnTheTipReachesTheRowUnderIt) {
  Host host;
  CKXTreeCtrl &tree = host.tree();
  tree.ModifyStyle(0, KXTVS_COLUMNS);
  HTREEITEM a = tree.InsertItem("Short");
  HTREEITEM b = tree.InsertItem("A label that is much wider than the tree column");
  host.show();
  tree.setFocus();
  Render(tree);
  QPoint over(40, tree.GetRowPitch() + tree.GetRowHeight() / 2);
  QTest::mouseMove(&tree, over);
  ToolTipCtrl *tip = tree.GetToolTip();
  ASSERT_TRUE(tip->isVisible());
  // The tip lies over the label, so the same screen point is expressed in the tip's coordinates,
  // and the press goes to the tip and not to the tree.
  QPoint onTip = tip->mapFromGlobal(tree.mapToGlobal(over));
  QTest::mousePress(tip, Qt::LeftButton, {}, onTip);
  EXPECT_FALSE(tip->isVisible());
  // A was selected by its insertion, so a selection on B shows that the tip passed the press on
  // after hiding.
  EXPECT_EQ(tree.GetSelectedItem(), b);
  (void)a;
}

TEST(TreeToolTip, TipsStayOnTheScreen) {
  // The tip is 7 pixels wider than its text and starts 3 left of the label: 100 - 3 = 97 up to 303
  // for a text of 200. At 900 it would pass the right edge and is pushed back to 794; at 1 it
  // would start at -2 and is held at 0.
  struct Case {
    QRect label;
    int textWidth, screenWidth;
    int left, right;
  } cases[] = {
      {QRect(100, 10, 50, 17), 200, 1000, 97, 303},
      {QRect(900, 10, 50, 17), 200, 1000, 794, 1000},
      {QRect(1, 10, 50, 17), 20, 1000, 0, 26},
  };
  for (const Case &c : cases) {
    QRect tip = ToolTipRect(c.label, c.textWidth, -3, c.screenWidth);
    EXPECT_EQ(tip.left(), c.left);
    EXPECT_EQ(tip.right(), c.right);
    EXPECT_EQ(tip.top(), c.label.top());
  }
}

// ---- scroll bar and scrolling

TEST(TreeScroll, LargeScrollBarScalesRanges) {
  // The factors follow max / 32000 + 1 in whole numbers: 99999 gives 3 + 1 = 4 and a bar maximum
  // of 99999 / 4 = 24999. 31999 still fits unscaled, while 32000 already halves.
  struct Case {
    int max, page, factor, barMax;
  } cases[] = {{99999, 0, 4, 24999}, {31999, 0, 1, 31999}, {32000, 0, 2, 16000}, {0, 0, 1, 0}};
  for (const Case &c : cases) {
    QScrollBar bar(Qt::Vertical);
    CKXLargeScrollBar wrap;
    ASSERT_TRUE(wrap.BindToControl(&bar));
    wrap.SetRange(0, c.max);
    EXPECT_EQ(wrap.GetFactor(), c.factor);
    EXPECT_EQ(wrap.Scaled(c.max), c.barMax);
  }
  // Without a bar bound to it the wrapper still keeps range, page and position, so the limits can
  // be tried on their own.
  CKXLargeScrollBar wrap;
  EXPECT_FALSE(wrap.BindToControl(nullptr));
  wrap.SetRange(0, 100);
  wrap.SetPage(10);
  // The position is held to what leaves a full page in view: 100 - 10 + 1 = 91.
  wrap.SetScrollPos(500);
  EXPECT_EQ(wrap.GetPos(), 91) << "at most maximum - page + 1";
  EXPECT_EQ(wrap.GetLastPos(), 90);
  // A page wider than the range: the start, not before it.
  wrap.SetRange(0, 50);
  // The same sum gives 50 - 101 + 1 = -50 here, so the lower end of the range has to win.
  wrap.SetPage(101);
  wrap.SetScrollPos(0);
  EXPECT_EQ(wrap.GetPos(), 0);
  wrap.SetScrollPos(-5);
  EXPECT_EQ(wrap.GetPos(), 0);
}

// A tree whose sideways bar is always shown starts narrower than its
// window; once rows open that are wider, it is still drawn from its left
// edge (no offset left over from the narrow state).
TEST(TreeScroll, ContentThatGrowsWiderStaysAtTheLeftEdge) {
  Host host(300, 600);
  CKXTreeCtrl &tree = host.tree();
  tree.SetWindowStyle(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
  (void)tree.ModifyStyle(0, KXTVS_HSCROLLALWAYS);
  HTREEITEM root = tree.InsertItem("root");
  HTREEITEM parent = root;
  for (int depth = 0; depth < 12; ++depth)
    parent = tree.InsertItem(QString("a rather long label at depth %1").arg(depth), parent);
  host.show();
  Render(tree);
  // The content is still narrower than the window, so the largest position would come out
  // negative. A step to the left must leave the position at 0 and not take on that value.
  tree.OnHScroll(CKXTreeCtrl::SB_LINEUP, 0);
  EXPECT_EQ(tree.HScroll().GetPos(), 0);
  // Opens all twelve nested levels. Indents and long labels now exceed the 300 pixels of the
  // window, yet the view may scroll just up and down to show the row.
  ASSERT_TRUE(tree.EnsureVisible(parent));
  (void)tree.SelectItem(parent);
  Render(tree);
  EXPECT_EQ(tree.HScroll().GetPos(), 0);
  QRect rect;
  ASSERT_TRUE(tree.GetItemRect(root, &rect, TRUE));
  // With lines at the root the label starts at 20 + 3 = 23 when nothing is scrolled; a leftover
  // offset would shift it to the right.
  EXPECT_LT(rect.left(), 40) << "the root's label is where it was before the rows opened";
}

TEST(TreeScroll, ThumbAtTheEndOfAHundredThousandRowsReachesTheLastPage) {
  Host host(400, 300);
  CKXTreeCtrl &tree = host.tree();
  tree.SetUpdateLock(1, 0);
  for (int i = 0; i < 100000; ++i) tree.InsertItem(QString::number(i));
  tree.SetUpdateLock(0, 1);
  host.show();
  EXPECT_EQ(tree.VScroll().GetFactor(), 4);
  int page = tree.GetRowsPerPage();
  // The largest index, 99999, needs factor 4, so the bar ends at 24999. Taken back that is 24999 *
  // 4 = 99996, past the last full page, and the top must be held at 100000 less the page.
  tree.OnVScroll(CKXTreeCtrl::SB_THUMBTRACK, 24999);
  EXPECT_EQ(tree.GetTopIndex(), 100000 - page);
  EXPECT_EQ(tree.GetVisibleRowCount(), page);
  tree.OnVScroll(CKXTreeCtrl::SB_LINEDOWN, 0);
  EXPECT_EQ(tree.GetTopIndex(), 100000 - page) << "no further than the last page";
}

TEST(TreeScroll, TheContentWidthFollowsTheWidestShownRow) {
  // Rows of a few widths, the widest ones among them twice, nested; after
  // each change, alone and one after another, the width the control keeps
  // is the widest shown row's as measured afresh.
  struct Fixture {
    Host host{400, 300};
    std::vector<HTREEITEM> roots;
    Fixture() {
      CKXTreeCtrl &tree = host.tree();
      tree.SetWindowStyle(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
      // The second and fourth roots have equal text, and the widest row is a child of the third.
      // Hiding or deleting one wide row therefore exposes either an equal one or a narrower one as
      // the new maximum.
      const QString texts[] = {"a", "a much longer label", "mid label", "a much longer label", "b"};
      for (int r = 0; r < 5; ++r) {
        roots.push_back(tree.InsertItem(texts[r]));
        tree.InsertItem("child", roots.back());
        tree.InsertItem(r == 2 ? "the widest label of them all, as a child" : "x", roots.back());
        tree.Expand(roots.back(), TVE_EXPAND);
      }
    }
  };
  struct Case {
    const char *what;
    std::function<void(CKXTreeCtrl &, std::vector<HTREEITEM> &)> change;
  } cases[] = {
      {"collapse the widest row's parent", [](CKXTreeCtrl &t, auto &r) { t.Expand(r[2], TVE_COLLAPSE); }},
      // Two rows equally wide, one shortened, the other deleted: neither
      // keeps the width (with the first change, they are the widest).
      {"shorten one of two equal rows, delete the other",
       [](CKXTreeCtrl &t, auto &r) {
         // Both equal rows go, one by a new text and one by deletion, so the kept width must drop
         // when the last row of that width is gone.
         t.SetItemText(r[3], "short");
         t.DeleteItem(r[1]);
       }},
      {"delete a narrow row", [](CKXTreeCtrl &t, auto &r) { t.DeleteItem(r[0]); }},
      {"expand the widest row's parent", [](CKXTreeCtrl &t, auto &r) { t.Expand(r[2], TVE_EXPAND); }},
      {"delete the widest child",
       [](CKXTreeCtrl &t, auto &r) { t.DeleteItem(t.GetNextSiblingItem(t.GetChildItem(r[2]))); }},
      {"add two equally wide rows, delete one",
       [](CKXTreeCtrl &t, auto &r) {
         // Two rows of equal new width are added and one is deleted at once. The other keeps the
         // width up.
         r.push_back(t.InsertItem("wider than every other label shown here"));
         t.DeleteItem(t.InsertItem("wider than every other label shown here"));
       }},
      {"collapse all below a root", [](CKXTreeCtrl &t, auto &r) { t.ExpandSubtree(r[4], TVE_COLLAPSE); }},
      {"expand all below a root", [](CKXTreeCtrl &t, auto &r) { t.ExpandSubtree(r[4], TVE_EXPAND); }},
      {"delete the last root", [](CKXTreeCtrl &t, auto &r) { t.DeleteItem(r.back()); }},
  };
  for (const Case &c : cases) {
    // A fresh tree for each case, so a change is judged alone before the changes are chained
    // below.
    Fixture f;
    CKXTreeCtrl &tree = f.host.tree();
    c.change(tree, f.roots);
    // MeasureWidth works the width out again, independently of the value the control has carried
    // along.
    EXPECT_EQ(tree.GetContentWidth(), tree.MeasureWidth(nullptr, nullptr, 0)) << c.what;
  }
  Fixture f;
  CKXTreeCtrl &tree = f.host.tree();
  // The order of the cases matters here: roots that one case deletes must not be used by a later
  // one. The last case deletes a different root in this pass, since the added row is now at the
  // back of the list.
  for (const Case &c : cases) {
    c.change(tree, f.roots);
    // An assertion, because a wrong width would be carried into the following changes and blur
    // which one caused it.
    ASSERT_EQ(tree.GetContentWidth(), tree.MeasureWidth(nullptr, nullptr, 0)) << "after " << c.what;
  }
}

// The top item's index counted row by row, against which the index the
// control keeps while rows come and go is checked.
int CountRowsAboveTop(CKXTreeCtrl &tree) {
  // Steps back over shown rows until there is no previous one. Children of collapsed roots are not
  // in that chain, so they do not count, and a top on the first row gives 0.
  int n = 0;
  for (HTREEITEM i = tree.GetPrevVisibleItem(tree.GetFirstVisibleItem()); i; i = tree.GetPrevVisibleItem(i)) ++n;
  return n;
}

TEST(TreeScroll, TheTopIndexFollowsRowsComingAndGoingAboveAndBelowTheTop) {
  // 40 roots of three children each, every other root expanded; the top at
  // root 20. Each change leaves the index the control reports equal to the
  // rows counted above the top item.
  struct Fixture {
    Host host{400, 300};
    std::vector<HTREEITEM> roots;
    Fixture() {
      CKXTreeCtrl &tree = host.tree();
      for (int r = 0; r < 40; ++r) {
        roots.push_back(tree.InsertItem(QString("R%1").arg(r)));
        for (int c = 0; c < 3; ++c) tree.InsertItem(QString("c%1").arg(c), roots.back());
        // Even roots are open and odd ones closed, so the same change can be made under a root
        // whose children are shown and under one whose children are hidden.
        if (r % 2 == 0) tree.Expand(roots.back(), TVE_EXPAND);
      }
      tree.SetFirstVisibleItem(roots[20], 0);
      // Twenty roots lie above the top, ten of them open with three children each, so the index
      // starts at 20 + 30 = 50. Collapsing root 8 takes it to 47, expanding root 9 to 53 and
      // deleting root 2 to 46, while a child added under the closed root 5 leaves it at 50.
      EXPECT_EQ(tree.GetTopIndex(), CountRowsAboveTop(tree));
    }
  };
  struct Case {
    const char *what;
    std::function<void(CKXTreeCtrl &, std::vector<HTREEITEM> &)> change;
  } cases[] = {
      {"append a root", [](CKXTreeCtrl &t, auto &) { t.InsertItem("last"); }},
      {"append under a root above", [](CKXTreeCtrl &t, auto &r) { t.InsertItem("x", r[4]); }},
      {"insert first under a root above", [](CKXTreeCtrl &t, auto &r) { t.InsertItem("x", r[4], TviFirst()); }},
      {"append under a collapsed root above", [](CKXTreeCtrl &t, auto &r) { t.InsertItem("x", r[5]); }},
      {"append under a root below", [](CKXTreeCtrl &t, auto &r) { t.InsertItem("x", r[30]); }},
      {"append under the top item", [](CKXTreeCtrl &t, auto &r) { t.InsertItem("x", r[20]); }},
      {"insert a root after one above", [](CKXTreeCtrl &t, auto &r) { t.InsertItem("x", TviRoot(), r[3]); }},
      {"insert a root just before the top", [](CKXTreeCtrl &t, auto &r) { t.InsertItem("x", TviRoot(), r[19]); }},
      {"delete an expanded root above", [](CKXTreeCtrl &t, auto &r) { t.DeleteItem(r[2]); }},
      {"delete the first root", [](CKXTreeCtrl &t, auto &r) { t.DeleteItem(r[0]); }},
      {"delete a child above", [](CKXTreeCtrl &t, auto &r) { t.DeleteItem(t.GetChildItem(r[6])); }},
      {"delete a root below", [](CKXTreeCtrl &t, auto &r) { t.DeleteItem(r[25]); }},
      {"delete the top item", [](CKXTreeCtrl &t, auto &r) { t.DeleteItem(r[20]); }},
      {"collapse a root above", [](CKXTreeCtrl &t, auto &r) { t.Expand(r[8], TVE_COLLAPSE); }},
      {"expand a root above", [](CKXTreeCtrl &t, auto &r) { t.Expand(r[9], TVE_EXPAND); }},
      {"expand all below a root above", [](CKXTreeCtrl &t, auto &r) { t.ExpandSubtree(r[11], TVE_EXPAND); }},
      {"collapse all below a root above", [](CKXTreeCtrl &t, auto &r) { t.ExpandSubtree(r[10], TVE_COLLAPSE); }},
      {"expand the top item", [](CKXTreeCtrl &t, auto &r) { t.Expand(r[21], TVE_EXPAND); }},
      {"collapse a root below", [](CKXTreeCtrl &t, auto &r) { t.Expand(r[30], TVE_COLLAPSE); }},
  };
  for (const Case &c : cases) {
    // Built anew, so the case starts from the top at root 20 and its effect on the index is seen
    // alone.
    Fixture f;
    CKXTreeCtrl &tree = f.host.tree();
    c.change(tree, f.roots);
    EXPECT_EQ(tree.GetTopIndex(), CountRowsAboveTop(tree)) << c.what;
  }
  // Changes one after another, the index carried through all of them.
  Fixture f;
  CKXTreeCtrl &tree = f.host.tree();
  // All changes now hit one tree, so an error in an earlier update would show later on. The list
  // is ordered so that no case touches a root deleted before it.
  for (const Case &c : cases) {
    c.change(tree, f.roots);
    ASSERT_EQ(tree.GetTopIndex(), CountRowsAboveTop(tree)) << "after " << c.what;
  }
}

TEST(TreeScroll, WheelLinesAndPages) {
  // A notch is 120, so -240 with three lines per notch moves 2 * 3 = 6 rows down. Lines of -1 ask
  // for paging, which moves one page even for the two notches of this case; the -1 under rows
  // stands for that page.
  struct Case {
    int delta, lines, rows;
  } cases[] = {{-240, 3, 6}, {-120, 1, 1}, {-240, -1, -1}, {240, 3, -6}};
  for (const Case &c : cases) {
    Host host(400, 200);
    CKXTreeCtrl &tree = host.tree();
    for (int i = 0; i < 100; ++i) tree.InsertItem(QString::number(i));
    host.show();
    int page = tree.GetRowsPerPage();
    // The upward case needs rows above the top to scroll into, so it starts from the middle.
    if (c.delta > 0) tree.OnVScroll(CKXTreeCtrl::SB_THUMBTRACK, 50);
    int before = tree.GetTopIndex();
    tree.OnWheel(c.delta, c.lines);
    int moved = tree.GetTopIndex() - before;
    EXPECT_EQ(moved, c.rows == -1 ? page : c.rows) << c.delta << " " << c.lines;
  }
}

// A touchpad or a fine-stepped wheel sends a notch in small parts: the
// parts add up to the rows of a whole notch instead of each scrolling none.
TEST(TreeScroll, WheelPartsOfANotchAddUp) {
  Host host(400, 200);
  CKXTreeCtrl &tree = host.tree();
  for (int i = 0; i < 100; ++i) tree.InsertItem(QString::number(i));
  host.show();
  // The rows per notch are a system setting, so the expectation follows it. A setting for pages
  // has no row count to compare with.
  const int lines = QApplication::wheelScrollLines();
  if (lines <= 0) GTEST_SKIP() << "the wheel scrolls by pages here";
  auto turn = [&](int delta) {
    // Only the angle is filled in, on the vertical axis; the pixel distance is left empty.
    QWheelEvent event(QPointF(10, 10), tree.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&tree, &event);
  };
  // Eight parts of 15 make one notch of 120. With three lines per notch a part is worth less than
  // one row, so the remainder has to be kept between events.
  for (int i = 0; i < 8; ++i) turn(-15);
  EXPECT_EQ(tree.GetTopIndex(), lines) << "eight parts of a notch down";
  for (int i = 0; i < 8; ++i) turn(15);
  EXPECT_EQ(tree.GetTopIndex(), 0) << "and back up";
  // Comes out exact only if the parts before it left no remainder behind.
  turn(-120);
  EXPECT_EQ(tree.GetTopIndex(), lines) << "a whole notch";
}

TEST(TreeScroll, TwoViewsKeptInStepByTheTopIndexStayAligned) {
  Host left, right;
  for (Host *h : {&left, &right}) {
    h->tree().ModifyExStyle(0, KXTVN_MASK_TOPINDEX);
    for (int i = 0; i < 60; ++i) h->tree().InsertItem(QString::number(i));
    h->show();
  }
  // The link runs one way: the right tree notifies its host too, but that host has no handler, so
  // the index is not sent back in a loop.
  left.onNotify = [&](NotifyHeader &h) {
    if (h.code == KXTVN_TOPINDEX) {
      right.tree().SetTopIndex(static_cast<int>(static_cast<NMTREEVIEW &>(h).action));
      // Called after the index is set, to bring the right tree's scroll bar in line with its new
      // top.
      right.tree().UpdateVScroll();
    }
  };
  // Wheel, page and line steps are tried in turn, because each has to report its new top index for
  // the views to stay together.
  left.tree().OnWheel(-240, 3);
  EXPECT_EQ(right.tree().GetTopIndex(), left.tree().GetTopIndex());
  left.tree().OnVScroll(CKXTreeCtrl::SB_PAGEDOWN, 0);
  EXPECT_EQ(right.tree().GetTopIndex(), left.tree().GetTopIndex());
  left.tree().OnVScroll(CKXTreeCtrl::SB_LINEUP, 0);
  EXPECT_EQ(right.tree().GetTopIndex(), left.tree().GetTopIndex());
  EXPECT_GT(left.tree().GetTopIndex(), 0);
}

// ---- keyboard

TEST(TreeKeys, NavigationKeys) {
  Host host(400, 5 * 18 + 4);
  CKXTreeCtrl &tree = host.tree();
  HTREEITEM a = tree.InsertItem("A");
  HTREEITEM a1 = tree.InsertItem("a1", a);
  HTREEITEM b = tree.InsertItem("B");
  std::vector<HTREEITEM> rest;
  for (int i = 0; i < 8; ++i) rest.push_back(tree.InsertItem(QString::number(i)));
  host.show();
  tree.setFocus();
  // Right on a collapsed item with children expands it and keeps the selection.
  QTest::keyClick(&tree, Qt::Key_Right);
  EXPECT_TRUE(tree.GetItemState(a) & TVIS_EXPANDED);
  EXPECT_EQ(tree.GetSelectedItem(), a);
  QTest::keyClick(&tree, Qt::Key_Right);
  EXPECT_EQ(tree.GetSelectedItem(), a1);
  // Left on a collapsed child selects its parent.
  QTest::keyClick(&tree, Qt::Key_Left);
  EXPECT_EQ(tree.GetSelectedItem(), a);
  QTest::keyClick(&tree, Qt::Key_Left);
  EXPECT_FALSE(tree.GetItemState(a) & TVIS_EXPANDED);
  EXPECT_EQ(tree.GetSelectedItem(), a);
  QTest::keyClick(&tree, Qt::Key_Down);
  EXPECT_EQ(tree.GetSelectedItem(), b);
  // Page Down moves one row less than a page. With five rows per page it goes from B in row 1 to
  // row 5, which is rest[3], since rest begins in row 2.
  int n = tree.GetRowsPerPage();
  QTest::keyClick(&tree, Qt::Key_PageDown);
  EXPECT_EQ(tree.GetSelectedItem(), rest[n - 2]);
  QTest::keyClick(&tree, Qt::Key_End);
  tree.SelectItem(rest.back());
  tree.EnsureVisible(rest.back());
  // Selection and top were both set explicitly just before, so any movement after the key is the
  // key's doing.
  int top = tree.GetTopIndex();
  QTest::keyClick(&tree, Qt::Key_PageDown);
  EXPECT_EQ(tree.GetSelectedItem(), rest.back()) << "Page Down on the last item does nothing";
  EXPECT_EQ(tree.GetTopIndex(), top);
  // Nine rows above the last one are available. With five per page the selection goes from row 9
  // to row 5, which is rest[8 - 5].
  QTest::keyClick(&tree, Qt::Key_PageUp);
  EXPECT_EQ(tree.GetSelectedItem(), rest[8 - n]);
}

// A grandchild stays selected when its grandparent collapses; the keys then
// move from the collapsed row that holds it, even after the rows that
// followed it were deleted.
TEST(TreeKeys, KeysFromASelectionHiddenByACollapsedAncestor) {
  struct Case {
    Qt::Key key;
    const char *target;  // "A" the collapsed row, "E" the row after it
  };
  const Case cases[] = {
      {Qt::Key_Down, "E"}, {Qt::Key_PageDown, "E"}, {Qt::Key_Up, "A"}, {Qt::Key_PageUp, "A"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    Host host;
    CKXTreeCtrl &tree = host.tree();
    HTREEITEM a = tree.InsertItem("A");
    HTREEITEM a1 = tree.InsertItem("a1", a);
    HTREEITEM a11 = tree.InsertItem("a11", a1);
    HTREEITEM d = tree.InsertItem("D");
    HTREEITEM e = tree.InsertItem("E");
    tree.ExpandSubtree(a, TVE_EXPAND);
    // The grandchild is selected on purpose: a selected direct child would hand the selection to A
    // on collapsing, and the hidden selection would not arise.
    ASSERT_TRUE(tree.SelectItem(a11));
    tree.Expand(a, TVE_COLLAPSE);
    ASSERT_EQ(tree.GetSelectedItem(), a11);
    // D was the row after the collapsed one and is removed after the collapse. The keys must find
    // E through the row that is shown now, not through a neighbour remembered from when a11 was
    // visible.
    ASSERT_TRUE(tree.DeleteItem(d));
    tree.setFocus();
    QTest::keyClick(&tree, c.key);
    // A and E are the two rows left. Down and Page Down go to E; Up and Page Up stop at A itself,
    // the row that holds the hidden selection.
    EXPECT_EQ(tree.GetSelectedItem(), std::string(c.target) == "A" ? a : e);
    EXPECT_TRUE(tree.IsItem(tree.GetSelectedItem()));
  }
}

// ---- mouse

QPoint LabelPoint(CKXTreeCtrl &tree, HTREEITEM item) {
  // Asks for the label's part of the row, and returns a point 4 pixels into it at mid-height. The
  // header offset is added because item rectangles start below the header.
  QRect label;
  EXPECT_TRUE(tree.GetItemRect(item, &label, 1));
  return QPoint(label.left() + 4, tree.GetHeaderOffset() + label.top() + tree.GetRowHeight() / 2);
}

TEST(TreeMouse, OneDragNotificationPerPress) {
  Host host;
  CKXTreeCtrl &tree = host.tree();
  HTREEITEM a = tree.InsertItem("Alpha");
  tree.InsertItem("Beta");
  host.show();
  Render(tree);
  QPoint p = LabelPoint(tree, a);
  QTest::mousePress(&tree, Qt::LeftButton, {}, p);
  // Built by hand so that the move carries the left button as held down, without which it would
  // not be a drag.
  QMouseEvent small(QEvent::MouseMove, p + QPoint(5, 0), tree.mapToGlobal(p + QPoint(5, 0)), Qt::NoButton,
                    Qt::LeftButton, {});
  QApplication::sendEvent(&tree, &small);
  EXPECT_EQ(host.Count(TVN_BEGINDRAG), 0) << "5 pixels is not yet a drag";
  // Six pixels is the first distance that counts. The two longer moves belong to the same press
  // and must not report the drag again.
  for (int dx : {6, 9, 20}) {
    QMouseEvent move(QEvent::MouseMove, p + QPoint(dx, 0), tree.mapToGlobal(p + QPoint(dx, 0)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(&tree, &move);
  }
  EXPECT_EQ(host.Count(TVN_BEGINDRAG), 1);
  EXPECT_EQ(host.events.back().newItem, a);
  QTest::mouseRelease(&tree, Qt::LeftButton, {}, p + QPoint(20, 0));
}

TEST(TreeMouse, LabelEditingAfterAClickOnTheSelectedLabel) {
  struct Case {
    const char *what;
    bool doubleClick;
    int key;
    LRESULT endAnswer;
    QString expected;
  } cases[] = {
      {"return saves", false, Qt::Key_Return, 1, "Renamed"},
      {"parent refuses", false, Qt::Key_Return, 0, "Alpha"},
      {"escape cancels", false, Qt::Key_Escape, 1, "Alpha"},
      {"a double click toggles and still opens it", true, Qt::Key_Return, 1, "Renamed"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Host host;
    CKXTreeCtrl &tree = host.tree();
    tree.SetWindowStyle(TVS_EDITLABELS | TVS_HASBUTTONS);
    tree.ModifyExStyle(0, KXTVN_MASK_BEGINLABELEDIT | KXTVN_MASK_ENDLABELEDIT);
    // Here a nonzero answer accepts the new text and 0 refuses it, the opposite of the selection
    // and expansion notifications, where nonzero is a veto.
    host.answers[TVN_ENDLABELEDIT] = c.endAnswer;
    HTREEITEM a = tree.InsertItem("Alpha");
    tree.InsertItem("child", a);
    host.show();
    Render(tree);
    QPoint p = LabelPoint(tree, a);
    if (c.doubleClick) {
      // As the window system delivers it: press, release, press, double
      // click, release. The item toggles at the second press.
      QTest::mousePress(&tree, Qt::LeftButton, {}, p);
      QTest::mouseRelease(&tree, Qt::LeftButton, {}, p);
      QTest::mousePress(&tree, Qt::LeftButton, {}, p);
      QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(p), tree.mapToGlobal(QPointF(p)), Qt::LeftButton,
                      Qt::LeftButton, {});
      QApplication::sendEvent(&tree, &dbl);
      EXPECT_TRUE(tree.GetItemState(a) & TVIS_EXPANDED);
      QTest::mouseRelease(&tree, Qt::LeftButton, {}, p);
    } else {
      // Alpha was selected when it was inserted, so this one click already lands on a selected
      // label and starts the wait for the editor.
      QTest::mouseClick(&tree, Qt::LeftButton, {}, p);
    }
    QElapsedTimer released;
    // Timed from the last release, because the delay starts over there: after a double click the
    // first release does not count.
    released.start();
    EXPECT_EQ(tree.GetEditControl(), nullptr) << "not before the delay";
    // Gives up after 400 waits of 10 ms, about four seconds, so a slow machine does not fail the
    // test.
    for (int i = 0; i < 400 && !tree.GetEditControl(); ++i) QTest::qWait(10);
    ASSERT_NE(tree.GetEditControl(), nullptr);
    EXPECT_GE(released.elapsed(), 500) << "the editor opens 512 ms after the last release";
    EXPECT_EQ(host.Count(TVN_BEGINLABELEDIT), 1);
    QLineEdit *editor = tree.GetEditControl();
    EXPECT_EQ(editor->text(), "Alpha");
    editor->setText("Renamed");
    // Either key ends the editing at once: the control must report no editor right afterwards,
    // before any further events are handled.
    QTest::keyClick(editor, static_cast<Qt::Key>(c.key));
    EXPECT_EQ(tree.GetEditControl(), nullptr);
    EXPECT_EQ(tree.GetItemText(a), c.expected);
  }
}

TEST(TreeMouse, DoubleClickTogglesItemsWithChildrenOnly) {
  Host host;
  CKXTreeCtrl &tree = host.tree();
  tree.SetWindowStyle(TVS_HASBUTTONS);
  tree.ModifyExStyle(0, KXTVN_MASK_ITEMEXPANDING | KXTVN_MASK_ITEMEXPANDED);
  HTREEITEM a = tree.InsertItem("Alpha");
  tree.InsertItem("child", a);
  HTREEITEM b = tree.InsertItem("Beta");
  HTREEITEM hole = tree.InsertItem("placeholder");
  tree.InsertItem("under", hole);
  // Marks the item as a placeholder. It has a child, so the mark is the sole reason it does not
  // toggle.
  tree.SetItemMark(hole, 1);
  host.show();
  Render(tree);
  // Sends the double click alone, without the presses around it, so no selection click or edit
  // delay takes part.
  auto doubleClick = [&](QPoint p) {
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(p), tree.mapToGlobal(QPointF(p)), Qt::LeftButton,
                    Qt::LeftButton, {});
    QApplication::sendEvent(&tree, &dbl);
  };
  doubleClick(LabelPoint(tree, a));
  EXPECT_TRUE(tree.GetItemState(a) & TVIS_EXPANDED);
  EXPECT_EQ(host.Count(TVN_ITEMEXPANDING), 1);
  doubleClick(LabelPoint(tree, a));
  EXPECT_FALSE(tree.GetItemState(a) & TVIS_EXPANDED) << "the second double click collapses it";
  host.events.clear();
  doubleClick(LabelPoint(tree, b));
  EXPECT_TRUE(host.events.empty()) << "no children: nothing to toggle";
  // A placeholder has no label of its own: double-click where it would be.
  doubleClick(LabelPoint(tree, b) + QPoint(0, tree.GetRowPitch()));
  EXPECT_FALSE(tree.GetItemState(hole) & TVIS_EXPANDED) << "placeholders do not toggle";
  EXPECT_FALSE(tree.GetItemState(a) & TVIS_EXPANDED);
  // Right of the label (not icon, label or state icon) toggles nothing.
  UINT flags = 0;
  // The hit test still names the row's item to the right of its label; it is the flag that tells
  // the place apart, and it must keep the double click from toggling.
  EXPECT_EQ(tree.HitTest(QPoint(380, LabelPoint(tree, a).y()), &flags), a);
  EXPECT_EQ(flags, TVHT_TORIGHT);
  doubleClick(QPoint(380, LabelPoint(tree, a).y()));
  EXPECT_FALSE(tree.GetItemState(a) & TVIS_EXPANDED);
  // A vetoed expansion leaves it collapsed.
  host.answers[TVN_ITEMEXPANDING] = 1;
  doubleClick(LabelPoint(tree, a));
  EXPECT_FALSE(tree.GetItemState(a) & TVIS_EXPANDED);
}

// The first click on a cell makes its column the current one, and a second click on that same cell
// opens the editor. Clicking column 2 and then 1 leaves both with one click each, so nothing
// opens. The item itself is selected from its insertion.
TEST(TreeMouse, EditCellsOpensTheEditorOnTheClickedCell) {
  struct Case {
    const char *what;
    DWORD style;
    std::vector<int> clickColumns;
    bool opens;
    QString typed;
    QString cell;
  } cases[] = {
      {"a second click on the same cell", KXTVS_EDITCELLS, {1, 1}, true, "ifEntry", "ifEntry"},
      {"an emptied cell goes", KXTVS_EDITCELLS, {1, 1}, true, "", ""},
      {"one click only selects the cell's column", KXTVS_EDITCELLS, {1}, false, "", "module"},
      {"another column first", KXTVS_EDITCELLS, {2, 1}, false, "", "module"},
      {"without the style", 0, {1, 1}, false, "", "module"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Host host;
    CKXTreeCtrl &tree = host.tree();
    tree.SetWindowStyle(TVS_EDITLABELS);
    tree.ModifyStyle(0, KXTVS_COLUMNS | KXTVS_SELECTINCOLUMNS | c.style);
    tree.ModifyExStyle(0, KXTVN_MASK_BEGINLABELEDIT | KXTVN_MASK_ENDLABELEDIT);
    // Accepts the typed text; the default answer of 0 would refuse it.
    host.answers[TVN_ENDLABELEDIT] = 1;
    tree.InsertColumn(1, "Kind", 0, 100);
    tree.InsertColumn(2, "Status", 0, 100);
    HTREEITEM a = tree.InsertItem("Alpha");
    tree.SetItemText(a, "module", 1);
    tree.InsertItem("Beta");
    host.show();
    Render(tree);
    // The columns are 100 pixels wide, so column * 100 + 50 used with this height is the middle of
    // a cell.
    const int y = LabelPoint(tree, a).y();
    for (int column : c.clickColumns)
      QTest::mouseClick(&tree, Qt::LeftButton, {}, QPoint(column * 100 + 50, y));
    // Waits up to 700 ms, past the 512 ms edit delay, so a case where nothing opens has really run
    // out its time.
    for (int i = 0; i < 70 && !tree.GetEditControl(); ++i) QTest::qWait(10);
    if (!c.opens) {
      EXPECT_EQ(tree.GetEditControl(), nullptr);
      EXPECT_EQ(tree.GetCellText(a, 1), c.cell);
      continue;
    }
    ASSERT_NE(tree.GetEditControl(), nullptr);
    QLineEdit *editor = tree.GetEditControl();
    EXPECT_EQ(editor->text(), "module");
    EXPECT_EQ(editor->geometry().left(), 100) << "over the cell";
    ASSERT_EQ(host.Count(TVN_BEGINLABELEDIT), 1);
    // The notification for an edit names the column in its iImage field, which the host records as
    // column.
    EXPECT_EQ(host.events.back().column, 1);
    editor->setText(c.typed);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(host.events.back().code, TVN_ENDLABELEDIT);
    EXPECT_EQ(host.events.back().column, 1);
    EXPECT_EQ(tree.GetCellText(a, 1), c.cell);
    EXPECT_EQ(tree.GetItemText(a), "Alpha") << "the label keeps its text";
  }
}

TEST(TreeMouse, EditLabelOnCellsNeedsColumnsAndARealColumn) {
  Host host;
  CKXTreeCtrl &tree = host.tree();
  tree.SetWindowStyle(TVS_EDITLABELS);
  HTREEITEM a = tree.InsertItem("Alpha");
  host.show();
  Render(tree);
  // Column 1 is refused before the columns style is set; later the same call succeeds. The two
  // refusals in between cover an index past the last column and a negative one.
  EXPECT_FALSE(tree.EditLabel(a, 1)) << "not in columns mode";
  tree.ModifyStyle(0, KXTVS_COLUMNS);
  tree.InsertColumn(1, "Kind", 0, 100);
  Render(tree);
  EXPECT_FALSE(tree.EditLabel(a, 2)) << "beyond the columns";
  EXPECT_FALSE(tree.EditLabel(a, -1));
  ASSERT_TRUE(tree.EditLabel(a, 1));
  EXPECT_EQ(tree.GetEditControl()->text(), " ") << "an empty cell starts as one space";
  // Closes the editor without typing. The single space it started with must not end up in the
  // cell, which stays empty.
  EXPECT_TRUE(tree.EndEditLabel(0));
  EXPECT_FALSE(tree.EndEditLabel(0)) << "no editor open";
  EXPECT_EQ(tree.GetCellText(a, 1), "");
}

TEST(TreeMouse, ClickingAnotherItemSelectsWithoutEditing) {
  Host host;
  CKXTreeCtrl &tree = host.tree();
  tree.SetWindowStyle(TVS_EDITLABELS);
  tree.InsertItem("Alpha");
  HTREEITEM b = tree.InsertItem("Beta");
  host.show();
  Render(tree);
  // Alpha holds the selection, so this click changes it. Only a click on a label that is already
  // selected starts the edit delay.
  QTest::mouseClick(&tree, Qt::LeftButton, {}, LabelPoint(tree, b));
  EXPECT_EQ(tree.GetSelectedItem(), b);
  // Longer than the 512 ms after which an editor would open.
  QTest::qWait(700);
  EXPECT_EQ(tree.GetEditControl(), nullptr);
}

TEST(TreeMouse, DividerDragSetsTheColumnWidth) {
  Host host;
  CKXTreeCtrl &tree = host.tree();
  tree.ModifyStyle(0, KXTVS_COLUMNS | KXTVS_RESIZECOLUMNS);
  tree.ModifyExStyle(0, KXTVN_MASK_COLUMNWIDTH);
  tree.InsertColumn(1, "Type", 0, 80);
  tree.InsertItem("Alpha");
  tree.InsertItem("Beta");
  host.show();
  Render(tree);
  QPoint divider(100, 5);
  // Pressed 2 pixels to the right of the divider at 100. That distance is kept during the drag, so
  // the pointer at 142 gives a width of 142 - 2 = 140.
  QTest::mousePress(&tree, Qt::LeftButton, {}, divider + QPoint(2, 0));
  QMouseEvent move(QEvent::MouseMove, QPointF(142, 5), tree.mapToGlobal(QPointF(142, 5)), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(&tree, &move);
  QTest::mouseRelease(&tree, Qt::LeftButton, {}, QPoint(142, 5));
  EXPECT_EQ(tree.GetColumn(0).width, 140);
  // The width is reported once for the whole drag, with the widths before and after it.
  ASSERT_EQ(host.Count(KXTVN_COLUMNWIDTH), 1);
  const Event &e = host.events.back();
  EXPECT_EQ(e.column, 0);
  EXPECT_EQ(e.oldWidth, 100);
  EXPECT_EQ(e.newWidth, 140);
}

// ---- header

TEST(TreeHeader, AutoSizeFillsTheParent) {
  QWidget parent;
  parent.resize(400, 100);
  CKXFlatHeaderCtrl98 header(&parent);
  // The widths add up to 200 in a parent of 400, so turning the option on doubles each of them and
  // keeps their proportions.
  for (int w : {50, 100, 50}) header.InsertItem(header.GetItemCount(), "T", 0, w);
  header.SetOption(7, 1);
  EXPECT_EQ(header.GetItemWidth(0), 100);
  EXPECT_EQ(header.GetItemWidth(1), 200);
  EXPECT_EQ(header.GetItemWidth(2), 100);
  // Uneven shares are made up one pixel at a time.
  parent.resize(401, 100);
  // Resizing the parent is followed by an explicit call. The shares of 401 would be 100.25, 200.5
  // and 100.25; the sum is checked because whole pixels must still fill the parent exactly.
  header.AutoSize(-1);
  EXPECT_EQ(header.GetItemWidth(0) + header.GetItemWidth(1) + header.GetItemWidth(2), 401);
}

TEST(TreeHeader, UnderAutoSizeADividerStopsWhereTheFollowingItemsReachTheirMinimum) {
  QWidget parent;
  parent.resize(400, 100);
  auto *header = new CKXFlatHeaderCtrl98(&parent);
  header->setGeometry(0, 0, 400, 17);
  for (int w : {100, 200, 100}) header->InsertItem(header->GetItemCount(), "T", 0, w);
  HDITEMEX ex;
  // The same minimum goes to both items after the first divider. They can give up no more than 400
  // - 50 - 50 = 300 pixels to item 0, although the pointer at 390 asks for more.
  ex.minWidth = 50;
  header->SetItemEx(1, ex);
  header->SetItemEx(2, ex);
  header->SetOption(kHeaderAutoSize, 1);
  parent.show();
  QTest::mousePress(header, Qt::LeftButton, {}, QPoint(100, 8));
  QMouseEvent far(QEvent::MouseMove, QPointF(390, 8), header->mapToGlobal(QPointF(390, 8)), Qt::NoButton,
                  Qt::LeftButton, {});
  QApplication::sendEvent(header, &far);
  // Read before the release: the limit holds during the drag as well, not just at its end.
  EXPECT_EQ(header->GetItemWidth(0), 300) << "400 less the two minimums";
  QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(390, 8));
  EXPECT_EQ(header->GetItemWidth(0), 300);
  EXPECT_EQ(header->GetItemWidth(1) + header->GetItemWidth(2), 100) << "the rest fills the parent";
}

TEST(TreeHeader, FixedWidthItemsNeitherResizeNorAutoFit) {
  QWidget parent;
  parent.resize(400, 100);
  CKXFlatHeaderCtrl98 header(&parent);
  header.setGeometry(0, 0, 400, 17);
  header.InsertItem(0, "Fixed", 0, 80);
  header.InsertItem(1, "Free", 0, 80);
  HDITEMEX ex;
  // The style pins both limits to the item's present width, so minimum and maximum both read 80
  // afterwards. That stops the drag as well as the fit on a double click.
  ex.style = HDIS_FIXEDWIDTH;
  header.SetItemEx(0, ex);
  HDITEMEX read;
  ASSERT_TRUE(header.GetItemEx(0, &read));
  EXPECT_EQ(read.minWidth, 80);
  EXPECT_EQ(read.maxWidth, 80);
  parent.show();
  QTest::mousePress(&header, Qt::LeftButton, {}, QPoint(80, 8));
  QMouseEvent move(QEvent::MouseMove, QPointF(130, 8), header.mapToGlobal(QPointF(130, 8)), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(&header, &move);
  QTest::mouseRelease(&header, Qt::LeftButton, {}, QPoint(130, 8));
  EXPECT_EQ(header.GetItemWidth(0), 80);
  QTest::mouseDClick(&header, Qt::LeftButton, {}, QPoint(80, 8));
  EXPECT_EQ(header.GetItemWidth(0), 80);
  // The free one follows the pointer.
  QTest::mousePress(&header, Qt::LeftButton, {}, QPoint(160, 8));
  QMouseEvent move2(QEvent::MouseMove, QPointF(190, 8), header.mapToGlobal(QPointF(190, 8)), Qt::NoButton,
                    Qt::LeftButton, {});
  QApplication::sendEvent(&header, &move2);
  QTest::mouseRelease(&header, Qt::LeftButton, {}, QPoint(190, 8));
  EXPECT_EQ(header.GetItemWidth(1), 110);
}

// Gives the same answer to every notification, whatever its code, so a test changes answer between
// steps to accept or refuse.
class HeaderHost : public QWidget, public kx::docview::NotifyReceiver {
 public:
  LRESULT OnNotify(NotifyHeader &header) override {
    codes.push_back(header.code);
    return answer;
  }
  std::vector<int> codes;
  LRESULT answer = 0;
};

TEST(TreeHeader, DragsOntoOwnDividersAndRefusedDropsKeepTheOrder) {
  HeaderHost host;
  host.resize(400, 100);
  CKXFlatHeaderCtrl98 *header = new CKXFlatHeaderCtrl98(&host);
  header->setGeometry(0, 0, 400, 17);
  for (int i = 0; i < 3; ++i) header->InsertItem(i, QString::number(i), 0, 100);
  // Item 1 spans 100..199: its own left (100) and right (200) dividers show nothing.
  for (int x : {60, 120, 180, 240}) EXPECT_EQ(header->DropDividerAt(1, x), -1) << x;
  // The pointer goes to the nearest divider: 20 is closest to divider 0, and 260 to divider 3 at x
  // 300. The positions tried above all lie nearest to 100 or 200, where dropping item 1 would not
  // move it.
  EXPECT_EQ(header->DropDividerAt(1, 20), 0);
  EXPECT_EQ(header->DropDividerAt(1, 260), 3);
  // A nonzero answer refuses the drop. The notification is sent all the same, and the order stays
  // as it was.
  host.answer = 1;
  header->EndDrag(1, 3);
  EXPECT_EQ(header->GetOrder(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(host.codes, (std::vector<int>{HDN_ENDDRAG}));
  host.answer = 0;
  // Divider 3 is the end of the row, so item 1 goes behind item 2 and its left edge moves from 100
  // to 200.
  header->EndDrag(1, 3);
  EXPECT_EQ(header->GetOrder(), (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(header->GetItemRect(1).left(), 200);
}

}  // namespace

namespace {

using namespace kx::ui;

// In a move event no button has just changed, so the first button argument is none and the held
// left button goes into the second.
QMouseEvent MoveWithButton(QWidget &w, QPoint p) {
  return QMouseEvent(QEvent::MouseMove, QPointF(p), w.mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton,
                     {});
}

// A header of `count` items 100 pixels wide near the top of a parent.
CKXFlatHeaderCtrl98 *NewHeader(QWidget &parent, int count, int top = 0) {
  // The header becomes a child of the parent, which deletes it. Its 300 pixels hold exactly three
  // items.
  auto *header = new CKXFlatHeaderCtrl98(&parent);
  header->setGeometry(0, top, 300, 17);
  for (int i = 0; i < count; ++i) header->InsertItem(i, QString::number(i), 0, 100);
  return header;
}

// With a spacing of 6, the left-justified case places the image at 0 to 15, the text at 16 + 6 =
// 22 and the arrow at 22 + 30 + 6 = 58; the bitmap takes the right end at 100 - 10 = 90. Parts are
// centred vertically, so the 16-pixel image starts at (20 - 16) / 2 = 2.
TEST(TreeHeader, ItemPartsByJustification) {
  const QRect r(0, 0, 100, 20);
  // Right justification lays the parts out from the right end. With the bitmap there, it starts at
  // 90, the arrow at 90 - 6 - 8 = 76 and the text at 76 - 6 - 30 = 40. Centred text uses the room
  // between image and arrow, from 22 to 70, and so starts at 31.
  const QSize image(16, 16), bitmap(10, 10), arrow(8, 8);
  struct Case {
    const char *what;
    // In a width of 40 the arrow comes first: it keeps 32 to 39, the text is cut to 40 - 8 - 6 =
    // 26, and nothing is left for the bitmap.
    QRect rect;
    int format, text;
    bool sorted, hasImage;
    QRect image, text_, bitmap, arrow;
  } cases[] = {
      {"left", r, HDF_LEFT | HDF_IMAGE | HDF_STRING | HDF_BITMAP, 30, true, true, QRect(0, 2, 16, 16),
       QRect(22, 0, 30, 20), QRect(90, 5, 10, 10), QRect(58, 6, 8, 8)},
      {"right, bitmap left", r, HDF_RIGHT | HDF_STRING | HDF_BITMAP, 30, true, false, QRect(),
       QRect(56, 0, 30, 20), QRect(0, 5, 10, 10), QRect(92, 6, 8, 8)},
      {"right, bitmap right", r, HDF_RIGHT | HDF_STRING | HDF_BITMAP | HDF_BITMAP_ON_RIGHT, 30, true, false,
       QRect(), QRect(40, 0, 30, 20), QRect(90, 5, 10, 10), QRect(76, 6, 8, 8)},
      {"centre", r, HDF_CENTER | HDF_IMAGE | HDF_STRING | HDF_BITMAP, 30, true, true, QRect(0, 2, 16, 16),
       QRect(31, 0, 30, 20), QRect(90, 5, 10, 10), QRect(76, 6, 8, 8)},
      {"an image that cannot be drawn empties the item", r, HDF_LEFT | HDF_IMAGE | HDF_STRING, 30, true,
       false, QRect(), QRect(), QRect(), QRect()},
      {"a long text keeps the arrow's room; the bitmap no longer fits", QRect(0, 0, 40, 20),
       HDF_LEFT | HDF_STRING | HDF_BITMAP, 100, true, false, QRect(), QRect(0, 0, 26, 20), QRect(),
       QRect(32, 6, 8, 8)},
      {"unsorted: no arrow", r, HDF_LEFT | HDF_STRING, 30, false, false, QRect(), QRect(0, 0, 30, 20),
       QRect(), QRect()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // An empty image size means that there is no image to draw. Together with the image flag this
    // empties the whole item; without the flag it has no effect.
    HeaderItemParts parts =
        LayoutHeaderItem(c.rect, c.format, c.hasImage ? image : QSize(), c.text, bitmap, arrow, c.sorted, 6);
    EXPECT_EQ(parts.image, c.image);
    EXPECT_EQ(parts.text, c.text_);
    EXPECT_EQ(parts.bitmap, c.bitmap);
    EXPECT_EQ(parts.arrow, c.arrow);
  }
}

TEST(TreeHeader, SortArrowImagesAndBitmapsArePainted) {
  QWidget parent;
  parent.resize(300, 40);
  auto *header = new CKXFlatHeaderCtrl98(&parent);
  header->setGeometry(0, 0, 300, 20);
  header->InsertItem(0, "", 0, 100);
  header->InsertItem(1, "Name", 0, 100);
  kx::qt::ImageList images(16, 16);
  QImage green(16, 16, QImage::Format_ARGB32);
  green.fill(QColor(0, 200, 0));
  images.Add(green);
  header->SetImageList(&images);
  header->SetItemImage(0, 0);
  QPixmap blue(10, 10);
  blue.fill(QColor(0, 0, 220));
  header->SetItemBitmap(1, blue, true);
  // Setting the bitmap adds its two flags to the string flag that came with the text.
  EXPECT_EQ(header->GetItemFormat(1), HDF_STRING | HDF_BITMAP | HDF_BITMAP_ON_RIGHT);
  parent.show();
  QImage plain = Render(*header);
  // The image starts after 6 pixels of spacing and is 16 wide, so 6 + 8 is its middle. The bitmap
  // in the next line ends 6 before the item's right edge at 200, so 100 + 94 - 5 falls inside it.
  EXPECT_EQ(plain.pixelColor(6 + 8, 10), QColor(0, 200, 0)) << "the image after the spacing";
  EXPECT_EQ(plain.pixelColor(100 + 94 - 5, 10), QColor(0, 0, 220)) << "the bitmap at the right end";
  // The arrow of the sorted item: its top edge is in shadow only when it
  // points down.
  const QColor shadow = header->palette().color(QPalette::Dark);
  // The arrow is 8 high in a 20-pixel header, so its top row is y 6. Pointing down it has its
  // broad edge there, 8 pixels or more in shadow; pointing up, at most its tip.
  auto shadowInTopRow = [&](const QImage &image) {
    int n = 0;
    for (int x = 100; x < 200; ++x) n += image.pixel(x, 6) == shadow.rgb();
    return n;
  };
  header->SetSortItem(1, 0);
  QImage down = Render(*header);
  header->SetSortItem(1, 1);
  QImage up = Render(*header);
  EXPECT_NE(down, plain);
  EXPECT_NE(up, down);
  EXPECT_GE(shadowInTopRow(down), 8);
  EXPECT_LE(shadowInTopRow(up), 1);
}

TEST(TreeHeader, DragShowsTheItemAndADropMarkerAroundTheDivider) {
  HeaderHost host;
  host.resize(400, 100);
  // The header is set 20 pixels down, because the drop marker reaches 10 pixels above it.
  auto *header = NewHeader(host, 3, 20);
  header->SetDragDrop(true);
  host.show();
  QTest::mousePress(header, Qt::LeftButton, {}, QPoint(50, 8));
  // Two pixels from the press are too few to start a drag. The next move goes 30 away and does,
  // which is when the host is asked.
  QMouseEvent near = MoveWithButton(*header, QPoint(52, 8));
  QApplication::sendEvent(header, &near);
  EXPECT_EQ(header->DragWindow(), nullptr) << "within the system's drag distance";
  QMouseEvent start = MoveWithButton(*header, QPoint(80, 8));
  QApplication::sendEvent(header, &start);
  ASSERT_NE(header->DragWindow(), nullptr);
  EXPECT_EQ(host.codes, (std::vector<int>{HDN_BEGINDRAG}));
  EXPECT_EQ(header->DragWindow()->objectName(), "MFCFHDragWnd");
  EXPECT_EQ(header->DragWindow()->size(), QSize(100, 17));
  // Half of the window's 100 by 17 pixels is 50 by 8, so it stands that far up and left of the
  // pointer.
  EXPECT_EQ(header->DragWindow()->pos(), header->mapToGlobal(QPoint(80, 8)) - QPoint(50, 8))
      << "centred on the pointer";
  // The divider nearest to 260 is the one at 300, which has index 3 and is the end of the row.
  QMouseEvent over = MoveWithButton(*header, QPoint(260, 8));
  QApplication::sendEvent(header, &over);
  EXPECT_EQ(header->HotDivider(), 3);
  EXPECT_EQ(header->DragCursorState(), 0);
  ASSERT_NE(header->DropMarker(), nullptr);
  EXPECT_EQ(header->DropMarker()->objectName(), "MFCFHDropWnd");
  // 6 pixels either side of the divider at 300, 10 above and below.
  const QPoint divider = header->mapToGlobal(QPoint(300, 0));
  // Twice 6 gives the width of 12, and the header's 17 plus 10 above and 10 below give the height
  // of 37.
  EXPECT_EQ(header->DropMarker()->geometry(), QRect(divider.x() - 6, divider.y() - 10, 12, 37));
  QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(260, 8));
  EXPECT_EQ(host.codes, (std::vector<int>{HDN_BEGINDRAG, HDN_ENDDRAG}));
  // Item 0 was dropped at the end, behind items 1 and 2. Both helper windows must be gone after
  // the release.
  EXPECT_EQ(header->GetOrder(), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(header->DragWindow(), nullptr);
  EXPECT_EQ(header->DropMarker(), nullptr);
}

TEST(TreeHeader, DragCursorStatesRefusedDragsAndCancel) {
  HeaderHost host;
  host.resize(400, 200);
  auto *header = NewHeader(host, 3);
  auto *target = new QWidget(&host);
  target->setGeometry(0, 100, 200, 50);
  header->SetDragDrop(true);
  // The option's value is a widget pointer passed as a number. The target lies at y 100 to 149,
  // well clear of the header.
  header->SetOption(kHeaderDropTarget, reinterpret_cast<LPARAM>(target));
  HDITEMEX stays;
  stays.style = HDIS_NOTOUTSIDE;
  header->SetItemEx(2, stays);
  host.show();
  // The parent refuses the drag.
  host.answer = 1;
  // Refused at the start, the drag creates no window although the pointer has moved 40 pixels.
  QTest::mousePress(header, Qt::LeftButton, {}, QPoint(50, 8));
  QMouseEvent move = MoveWithButton(*header, QPoint(90, 8));
  QApplication::sendEvent(header, &move);
  EXPECT_EQ(header->DragWindow(), nullptr);
  QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(90, 8));
  host.answer = 0;
  // The state is 0 over the header, 1 over the drop target and -1 elsewhere. Item 2 may not leave
  // the header, so it gets 2 even where item 0 gets 1.
  struct Case {
    int item;
    QPoint to;
    int state;
  } cases[] = {
      {0, QPoint(150, 120), 1},   // over the drop target
      {0, QPoint(350, 180), -1},  // elsewhere
      {2, QPoint(150, 120), 2},   // an item that may not leave the header
      {0, QPoint(150, 8), 0},     // over an item
  };
  for (const Case &c : cases) {
    QPoint press(c.item * 100 + 50, 8);
    QTest::mousePress(header, Qt::LeftButton, {}, press);
    // Two moves are needed: the first, 20 pixels along the header, starts the drag, and the second
    // takes it to the place under test.
    QMouseEvent go = MoveWithButton(*header, press + QPoint(20, 0));
    QApplication::sendEvent(header, &go);
    // The header keeps receiving moves while the button is held, so a point outside it is given in
    // its own coordinates.
    QMouseEvent there = MoveWithButton(*header, header->mapFromGlobal(host.mapToGlobal(c.to)));
    QApplication::sendEvent(header, &there);
    EXPECT_EQ(header->DragCursorState(), c.state) << c.item << " to " << c.to.x() << "," << c.to.y();
    // Cancelling keeps the order and removes the windows.
    header->CancelMode();
    EXPECT_EQ(header->DragWindow(), nullptr);
    EXPECT_EQ(header->DropMarker(), nullptr);
    // The button is still down after the cancel. Its release must not drop the item, as the order
    // at the end shows.
    QTest::mouseRelease(header, Qt::LeftButton, {}, press);
  }
  EXPECT_EQ(header->GetOrder(), (std::vector<int>{0, 1, 2}));
}

TEST(TreeHeader, HotDividerByPointAndOutOfRange) {
  QWidget parent;
  parent.resize(400, 100);
  auto *header = NewHeader(parent, 3);
  parent.show();
  auto packed = [&](int x) {
    QPoint g = header->mapToGlobal(QPoint(x, 8));
    // Packs a screen position the way Windows message parameters do, x in the low 16 bits and y in
    // the high 16.
    return static_cast<LPARAM>((g.x() & 0xFFFF) | ((g.y() & 0xFFFF) << 16));
  };
  // With true the value is a point and the nearest divider is chosen: 140 is closer to 100 than to
  // 200, so the result is 1, and 160 gives 2.
  EXPECT_EQ(header->SetHotDivider(true, packed(140)), 1);
  ASSERT_NE(header->DropMarker(), nullptr);
  // Between two items the marker is placed around x 99, the last pixel of the item on the left.
  EXPECT_EQ(header->DropMarker()->geometry().left(), header->mapToGlobal(QPoint(99, 0)).x() - 6);
  EXPECT_EQ(header->SetHotDivider(true, packed(160)), 2);
  EXPECT_EQ(header->SetHotDivider(true, packed(350)), -1) << "outside the items";
  EXPECT_EQ(header->DropMarker(), nullptr);
  // With false the value is a divider index. 3 is the end of three items and gets a marker; 5 is
  // handed back unchanged but shows none.
  EXPECT_EQ(header->SetHotDivider(false, 3), 3);
  EXPECT_NE(header->DropMarker(), nullptr);
  EXPECT_EQ(header->SetHotDivider(false, 5), 5);
  EXPECT_EQ(header->DropMarker(), nullptr);
}

TEST(TreeHeader, ToolTipsShowTheItemsText) {
  QWidget parent;
  parent.resize(400, 100);
  auto *header = NewHeader(parent, 2);
  HDITEMEX ex;
  ex.tooltip = "Size in bytes";
  header->SetItemEx(1, ex);
  parent.show();
  // The lookup by position works whether or not the option is on. The option decides if a tooltip
  // event shows the text, so the events below are sent once before and once after it is set.
  EXPECT_EQ(header->ToolTipAt(QPoint(150, 8)), "Size in bytes");
  EXPECT_EQ(header->ToolTipAt(QPoint(50, 8)), "") << "an item without a tooltip text shows none";
  QHelpEvent off(QEvent::ToolTip, QPoint(150, 8), header->mapToGlobal(QPoint(150, 8)));
  QApplication::sendEvent(header, &off);
  EXPECT_FALSE(QToolTip::isVisible()) << "tooltips are off until option 6";
  header->SetOption(kHeaderToolTips, 1);
  QHelpEvent on(QEvent::ToolTip, QPoint(150, 8), header->mapToGlobal(QPoint(150, 8)));
  QApplication::sendEvent(header, &on);
  EXPECT_EQ(QToolTip::text(), "Size in bytes");
  // Qt has one tooltip for the whole application, so it is taken down before the next test asks if
  // one is visible.
  QToolTip::hideText();
}

TEST(TreeHeader, BorderedLayoutHidesTheOuterFrameAndDividersStandOnColumnLines) {
  QWidget parent;
  parent.resize(400, 100);
  CKXFlatHeaderCtrl98 header(&parent);
  EXPECT_EQ(header.Layout(QRect(0, 0, 400, 17)), QRect(0, 0, 400, 17));
  header.SetOption(kHeaderBorderedLayout, 1);
  // The header is laid out one pixel beyond the window on both sides, from x -1 with a width of
  // 402, which puts its outer frame out of sight.
  EXPECT_EQ(header.Layout(QRect(0, 0, 400, 17)), QRect(-1, 0, 402, 17));

  Host host(400, 200);
  CKXTreeCtrl &tree = host.tree();
  tree.ModifyStyle(0, KXTVS_HEADER | KXTVS_COLUMNLINES);
  tree.InsertColumn(1, "Kind", 0, 100);
  HTREEITEM a = tree.InsertItem("Alpha");
  tree.SetItemText(a, "module", 1);
  tree.InsertItem("Beta");
  // A selected row would be painted over in another colour, and the column line could not be found
  // by its grey.
  tree.SelectItem(nullptr);
  host.show();
  QImage image = Render(tree);
  EXPECT_EQ(tree.GetHeader()->geometry().left(), -1);
  // The column line between the tree column and column 1.
  const QRgb line = qRgb(132, 132, 132);
  const int y = tree.GetHeaderOffset() + tree.GetRowHeight() / 2;
  // Stays at -1 if no pixel has the line's colour. The expected 99 is the last pixel of the
  // 100-pixel tree column.
  int lineX = -1;
  for (int x = 90; x < 110; ++x)
    if (image.pixel(x, y) == line) lineX = x;
  ASSERT_EQ(lineX, 99);
  // The header's divider between the two: shadow, then highlight on the line.
  const QPalette pal = tree.GetHeader()->palette();
  // The divider is two pixels wide and its right half must stand on the column line. The header's
  // shift by one pixel to the left is what brings the two together.
  EXPECT_EQ(image.pixel(lineX - 1, 8), pal.color(QPalette::Dark).rgb());
  EXPECT_EQ(image.pixel(lineX, 8), pal.color(QPalette::Light).rgb());
}

TEST(TreeHeader, DraggingAHeaderDividerMovesTheTrackingLine) {
  Host host;
  CKXTreeCtrl &tree = host.tree();
  tree.ModifyStyle(0, KXTVS_HEADER);
  tree.ModifyExStyle(0, KXTVN_MASK_COLUMNWIDTH);
  tree.InsertColumn(1, "Kind", 0, 80);
  tree.InsertItem("Alpha");
  host.show();
  Render(tree);
  CKXFlatHeaderCtrl98 *header = tree.GetHeader();
  // No drag is under way, so there is no line to draw.
  EXPECT_EQ(tree.TrackLineX(), -1);
  // The column is 100 wide, so its last pixel, where the line is drawn, is 99.
  QTest::mousePress(header, Qt::LeftButton, {}, QPoint(100, 8));
  EXPECT_EQ(tree.TrackLineX(), 99) << "on the column's right edge";
  QMouseEvent move = MoveWithButton(*header, QPoint(140, 8));
  QApplication::sendEvent(header, &move);
  EXPECT_EQ(header->GetItemWidth(0), 140);
  EXPECT_EQ(tree.TrackLineX(), 139) << "follows the item as it changes";
  // During the drag the header item and the line follow the pointer, while the tree's own column
  // keeps its old width. The release copies the width over, removes the line and sends one
  // notification with 100 and 140.
  EXPECT_EQ(tree.GetColumn(0).width, 100) << "the column takes the width at the end";
  QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(140, 8));
  EXPECT_EQ(tree.TrackLineX(), -1);
  EXPECT_EQ(tree.GetColumn(0).width, 140);
  ASSERT_EQ(host.Count(KXTVN_COLUMNWIDTH), 1);
  EXPECT_EQ(host.events.back().oldWidth, 100);
  EXPECT_EQ(host.events.back().newWidth, 140);
}

}  // namespace
