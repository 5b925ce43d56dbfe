// The flat tab control: widths and overlap, layout, scrolling and button
// enabling, hit testing, the active tab as tabs come and go (both builds),
// and the window's pages, notifications and painting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "kxdocview/Notify.h"
#include "kxqt/Colors.h"
#include "kxui/FlatTabCtrl.h"
#include "kxui/MetaFileBtn.h"

namespace {

using namespace kx::ui;

constexpr int kHeight = 18;  // tab height: overlap 11, a tab is its label + 27
constexpr int kExtent = 16;  // scroll-bar width

// Each label goes in at index Count(), the end of the strip, and is not selected, so tab 0 is the
// active one in these models because it was inserted first. The labels are bare text widths; the
// model adds its 27 pixels to each.
FlatTabModel ModelWith(DWORD style, FlatTabBuild build, std::vector<int> labels) {
  FlatTabModel model(style, build, kHeight, kExtent);
  for (int label : labels) EXPECT_TRUE(model.Insert(model.Count(), label, false));
  return model;
}

TEST(FlatTabModel, WidthsOverlapAndTheLeftEnd) {
  FlatTabModel model = ModelWith(FTS_ARROWS, FlatTabBuild::kAtlas, {30, 50, 20});
  EXPECT_EQ(model.TabWidth(0), 57);
  EXPECT_EQ(model.TabWidth(1), 77);
  EXPECT_EQ(model.Overlap(), 11);
  // Neighbouring tabs share one overlap, so n tabs lose n - 1 of them: 57 + 77 + 47 - 22 = 159,
  // the strip width that the layout, scrolling and hit tests below build on.
  EXPECT_EQ(model.TotalWidth(), 57 + 77 + 47 - 2 * 11);
  // TabX counts from the start of the strip, here 112 for tab 2. TabsLeft has still to be added,
  // and the scroll offset taken off, to get a position in the control.
  EXPECT_EQ(model.TabX(2), 57 - 11 + 77 - 11);
  // Without buttons the tabs start at 1. FTS_ARROWS and FTS_FIRSTLAST each add 32 pixels, twice
  // kExtent, so one of them gives 33 and both give 65.
  struct Case {
    DWORD style;
    int left;
  } cases[] = {{0, 1}, {FTS_ARROWS, 33}, {FTS_ARROWS | FTS_FIRSTLAST, 65}, {FTS_FIRSTLAST, 33}};
  for (const auto &c : cases)
    EXPECT_EQ(FlatTabModel(c.style, FlatTabBuild::kAtlas, kHeight, kExtent).TabsLeft(), c.left);
  // An empty strip has to be a case of its own: the sum less (n - 1) overlaps would come to 11 for
  // n = 0.
  EXPECT_EQ(FlatTabModel(0, FlatTabBuild::kAtlas, kHeight, kExtent).TotalWidth(), 0);
}

TEST(FlatTabModel, LayoutOfRowButtonsBarsAndPage) {
  struct Case {
    const char *what;
    DWORD style;
    FlatTabBuild build;
    bool barsShown;  // Loom's owner shows its bars
    // stripRight is where the last tab ends, or the control's edge if that comes first, and
    // visible is stripRight less TabsLeft. With arrows in 400 pixels the whole strip fits, 33 +
    // 159 = 192; in 100 pixels only 100 - 33 = 67 are left.
    int stripRight, visible;
    // A default QRect stands for a part that is not there. The Atlas vertical bar is kExtent wide
    // and starts at 400 - 16 = 384, where the page ends. Loom's is as wide as a tab is high and
    // starts at 400 - 18 = 382, and it takes room from the page only while it is shown.
    QRect left, vBar, hBar, page;
  } cases[] = {
      {"arrows", FTS_ARROWS, FlatTabBuild::kAtlas, false, 33 + 159, 159, QRect(0, 182, 16, 18), QRect(),
       QRect(), QRect(0, 0, 400, 182)},
      {"sunken frame", FTS_ARROWS | FTS_SUNKEN, FlatTabBuild::kAtlas, false, 33 + 159, 159,
       QRect(2, 180, 16, 18), QRect(), QRect(), QRect(2, 2, 396, 178)},
      {"narrow", FTS_ARROWS, FlatTabBuild::kAtlas, false, 100, 67, QRect(0, 182, 16, 18), QRect(), QRect(),
       QRect(0, 0, 100, 182)},
      {"both bars", FTS_VSCROLL | FTS_HSCROLL, FlatTabBuild::kAtlas, false, 1 + 159, 159, QRect(),
       QRect(384, 0, 16, 181), QRect(160, 182, 224, 18), QRect(0, 0, 384, 182)},
      {"both bars, Loom, hidden", FTS_VSCROLL | FTS_HSCROLL, FlatTabBuild::kLoom, false, 1 + 159, 159,
       QRect(), QRect(), QRect(), QRect(0, 0, 400, 182)},
      {"both bars, Loom, shown", FTS_VSCROLL | FTS_HSCROLL, FlatTabBuild::kLoom, true, 1 + 159, 159, QRect(),
       QRect(382, 0, 18, 183), QRect(159, 182, 225, 18), QRect(0, 0, 382, 182)},
  };
  for (const auto &c : cases) {
    FlatTabModel model = ModelWith(c.style, c.build, {30, 50, 20});
    // Visibility is set before Layout, so the rectangles read below are laid out with the bars in
    // place.
    if (c.barsShown) model.SetScrollBarsVisible(true, true);
    // The std::string makes this a comparison of text; two char pointers would be compared by
    // address.
    const int width = std::string(c.what) == "narrow" ? 100 : 400;
    model.Layout(width, 200);
    // The row stands on the bottom edge: 200 - 18 = 182, or 180 when the sunken frame adds its
    // margin of 2.
    EXPECT_EQ(model.TabRowTop(), 200 - kHeight - model.Margin()) << c.what;
    EXPECT_EQ(model.StripRight(), c.stripRight) << c.what;
    EXPECT_EQ(model.VisibleWidth(), c.visible) << c.what;
    EXPECT_EQ(model.LeftButton(), c.left) << c.what;
    EXPECT_EQ(model.VerticalBar(), c.vBar) << c.what;
    EXPECT_EQ(model.HorizontalBar(), c.hBar) << c.what;
    EXPECT_EQ(model.PageRect(), c.page) << c.what;
  }
}

// The same rules in both builds.
class FlatTabBuilds : public ::testing::TestWithParam<FlatTabBuild> {};

TEST_P(FlatTabBuilds, ScrollingCommandsAndButtonEnabling) {
  FlatTabModel model = ModelWith(FTS_ARROWS, GetParam(), {30, 50, 20});
  model.Layout(100, 200);  // 67 of 159 shown
  // The steps run on one model, each from the offset the last one left. A step moves 18 pixels and
  // is cut to the range 0 to 159 - 67 = 92, so RIGHT from 90 gives 92 and not 108. Left is enabled
  // while the offset is above 0, right while it is below 92.
  struct Step {
    int command, offset;
    bool left, right;
  } steps[] = {{ID_FLATTAB_LEFT, 0, false, true},   {ID_FLATTAB_RIGHT, 18, true, true},
               {ID_FLATTAB_RIGHT, 36, true, true},  {ID_FLATTAB_RIGHT, 54, true, true},
               {ID_FLATTAB_RIGHT, 72, true, true},  {ID_FLATTAB_RIGHT, 90, true, true},
               {ID_FLATTAB_RIGHT, 92, true, false}, {ID_FLATTAB_RIGHT, 92, true, false},
               {ID_FLATTAB_FIRST, 0, false, true},  {ID_FLATTAB_LAST, 92, true, false},
               {ID_FLATTAB_LEFT, 74, true, true}};
  for (const auto &s : steps) {
    // True means that the command is one of the control's, not that anything moved: LEFT at offset
    // 0 returns true as well.
    ASSERT_TRUE(model.Command(s.command));
    EXPECT_EQ(model.Offset(), s.offset) << s.command;
    EXPECT_EQ(model.LeftEnabled(), s.left) << s.command;
    EXPECT_EQ(model.RightEnabled(), s.right) << s.command;
  }
  // An id that is none of the four scroll commands is refused, which lets a caller pass it on.
  EXPECT_FALSE(model.Command(5035));
  // Wider than the strip: the offset drops so no room shows right of the last tab.
  EXPECT_TRUE(model.Layout(150, 200));
  // At 150 wide 150 - 33 = 117 pixels show, so the largest offset is 42 and the 74 left by the
  // last step has to come down to it.
  EXPECT_EQ(model.Offset(), 159 - 117);
  model.Layout(400, 200);
  EXPECT_EQ(model.Offset(), 0);
  // Scrolling to the end when everything fits stays at 0.
  ASSERT_TRUE(model.Command(ID_FLATTAB_LAST));
  EXPECT_EQ(model.Offset(), 0);
}

TEST_P(FlatTabBuilds, HitTestWithTheOverlapRule) {
  // Tab 0 is active here, yet it gains nothing by that in the overlaps: the hit depends on
  // position alone.
  FlatTabModel model = ModelWith(FTS_ARROWS, GetParam(), {30, 50, 20});
  model.Layout(400, 200);
  // Tab 0 covers 33..79, tab 1 79..145, tab 2 145..192.
  struct Case {
    // Tab 0 is 57 wide and reaches to 33 + 57 = 90, but tab 1 starts at 33 + 46 = 79 and takes
    // over from 80 on. The first pixel of a later tab still belongs to the one before it, hence 79
    // gives 0 and 145 gives 1. Past the last tab's end at 192 there is no tab, -1.
    int x, tab;
  } cases[] = {{0, -1},  {32, -1}, {33, 0},  {78, 0},  {79, 0},  {80, 1},
               {144, 1}, {145, 1}, {146, 2}, {192, 2}, {193, -1}};
  for (const auto &c : cases) EXPECT_EQ(model.HitTest(c.x), c.tab) << c.x;
  model.Layout(100, 200);
  model.Command(ID_FLATTAB_RIGHT);  // offset 18
  EXPECT_EQ(model.HitTest(33), 0);
  // 62 + 18 = 80, the first position that gave tab 1 in the unscrolled strip.
  EXPECT_EQ(model.HitTest(62), 1) << "shifted by the offset";
}

// Both TEST_P cases above run once for each build; without this line they would not run at all.
INSTANTIATE_TEST_SUITE_P(Both, FlatTabBuilds, ::testing::Values(FlatTabBuild::kAtlas, FlatTabBuild::kLoom));

TEST(FlatTabModel, ActiveTabAsTabsAreInsertedAndSelected) {
  for (FlatTabBuild build : {FlatTabBuild::kAtlas, FlatTabBuild::kLoom}) {
    // The builds differ in one answer only here, that of SetActive for the tab that is already
    // active.
    const bool loom = build == FlatTabBuild::kLoom;
    FlatTabModel model(FTS_ARROWS, build, kHeight, kExtent);
    // Valid insert positions run from 0 to the count inclusive, so an empty model takes 0 and
    // nothing else.
    EXPECT_FALSE(model.Insert(1, 10, false)) << "beyond the count";
    EXPECT_FALSE(model.Insert(-1, 10, false));
    ASSERT_TRUE(model.Insert(0, 10, false));
    EXPECT_EQ(model.Active(), 0) << "the first tab becomes active";
    ASSERT_TRUE(model.Insert(1, 10, false));
    EXPECT_EQ(model.Active(), 0);
    ASSERT_TRUE(model.Insert(0, 10, false));
    EXPECT_EQ(model.Active(), 1) << "inserted before the active tab: the same tab, one further";
    // Index 3 is the count at this point, so this appends, and the last argument makes the new tab
    // the active one.
    ASSERT_TRUE(model.Insert(3, 10, true));
    EXPECT_EQ(model.Active(), 3);
    // Loom's build accepts the active tab again, the Atlas build answers false. The index stays at
    // 3 in both.
    EXPECT_EQ(model.SetActive(3), loom) << "the active tab again";
    EXPECT_FALSE(model.SetActive(4)) << "an index at the count names no tab";
    EXPECT_FALSE(model.SetActive(-1));
    EXPECT_EQ(model.Active(), 3);
    EXPECT_TRUE(model.SetActive(0));
  }
}

TEST(FlatTabModel, RemovingTabsInLoomsBuild) {
  struct Case {
    // When the active tab goes, its follower slides into the same index, so 1 stays 1; the last
    // tab has no follower and hands over to its predecessor, 2 to 1. Removing a tab before the
    // active one lowers the index by one, removing one after it changes nothing, and an emptied
    // strip has -1.
    int count, active, removed, after;
  } cases[] = {{3, 2, 2, 1}, {3, 1, 1, 1}, {3, 0, 0, 0}, {3, 2, 0, 1}, {3, 0, 2, 0}, {1, 0, 0, -1}};
  for (const auto &c : cases) {
    FlatTabModel model(FTS_ARROWS, FlatTabBuild::kLoom, kHeight, kExtent);
    for (int i = 0; i < c.count; ++i) model.Insert(i, 10 * (i + 1), false);
    // Needed because the first Insert has made tab 0 active, whatever the case asks for.
    model.SetActive(c.active);
    ASSERT_TRUE(model.Remove(c.removed));
    EXPECT_EQ(model.Active(), c.after) << c.count << " " << c.active << " " << c.removed;
    EXPECT_EQ(model.Count(), c.count - 1);
  }
  FlatTabModel model(FTS_ARROWS, FlatTabBuild::kLoom, kHeight, kExtent);
  EXPECT_FALSE(model.Remove(0));
}

// A parent that records the notifications of its tab control.
struct TabOwner : QWidget, kx::docview::NotifyReceiver {
  std::vector<std::pair<int, int>> seen;  // code, active tab at the time
  // Has to be set before the control sends its first notification, since OnNotify calls through
  // it.
  CKXFlatTabCtrl *tabs = nullptr;
  LRESULT OnNotify(kx::docview::NotifyHeader &header) override {
    // The active tab is read while the notification is being handled, so the recorded pairs show
    // whether it came before or after the change.
    seen.push_back({header.code, tabs->GetActiveTab()});
    EXPECT_EQ(header.idFrom, 4242);
    return 1;  // a veto that cannot stop the change
  }
};

// The labels start without a parent. A page handed to AddTab is then shown and placed by the
// control, while c goes into no tab and is deleted by the test itself. Pages are still read after
// RemoveTab, so removing a tab must leave its widget alive.
struct Pages {
  QLabel *a = new QLabel(QStringLiteral("a"));
  QLabel *b = new QLabel(QStringLiteral("b"));
  QLabel *c = new QLabel(QStringLiteral("c"));
};

TEST(FlatTabCtrl, LoomsBuildTellsItsParentBeforeAndAfterAClick) {
  TabOwner owner;
  auto *tabs = new CKXFlatTabCtrl(&owner, FTS_ARROWS, FlatTabBuild::kLoom, 4242);
  owner.tabs = tabs;
  tabs->setGeometry(0, 0, 400, 200);
  Pages pages;
  tabs->AddTab(QStringLiteral("First"), pages.a, FALSE);
  tabs->AddTab(QStringLiteral("Second"), pages.b, FALSE);
  owner.show();
  EXPECT_TRUE(pages.a->isVisible());
  EXPECT_FALSE(pages.b->isVisible());
  const int y = tabs->Model().TabRowTop() + 5;
  // The middle of tab 1 is well clear of the overlap with tab 0. The sum leaves out the scroll
  // offset, so it holds only while the strip is unscrolled.
  const int secondX = tabs->Model().TabsLeft() + tabs->Model().TabX(1) + tabs->Model().TabWidth(1) / 2;
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, QPoint(secondX, y));
  // The list also shows that adding the two tabs sent nothing, and that the 1 returned by OnNotify
  // did not hold the change back.
  EXPECT_EQ(owner.seen, (std::vector<std::pair<int, int>>{{TCN_SELCHANGING, 0}, {TCN_SELCHANGE, 1}}));
  EXPECT_TRUE(pages.b->isVisible());
  EXPECT_FALSE(pages.a->isVisible());
  EXPECT_EQ(pages.b->geometry(), tabs->Model().PageRect());
  owner.seen.clear();
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, QPoint(secondX, y));
  EXPECT_TRUE(owner.seen.empty()) << "clicking the active tab changes nothing";

  // Removing the active tab shows its follower or predecessor; its page ends hidden.
  ASSERT_TRUE(tabs->SetActiveTabByWindow(pages.a));
  // A widget that belongs to no tab is refused.
  EXPECT_FALSE(tabs->SetActiveTabByWindow(pages.c));
  ASSERT_TRUE(tabs->RemoveTab(0));
  // Second has slid from index 1 to 0, so the active index is the same number but names another
  // page.
  EXPECT_EQ(tabs->GetActiveTab(), 0);
  EXPECT_FALSE(pages.a->isVisible());
  EXPECT_TRUE(pages.b->isVisible());
  QString label;
  EXPECT_TRUE(tabs->GetTabLabel(0, label));
  EXPECT_EQ(label, "Second");
  EXPECT_EQ(tabs->GetTabWnd(0), pages.b);
  EXPECT_FALSE(tabs->GetTabLabel(1, label));
  ASSERT_TRUE(tabs->RemoveTab(0));
  EXPECT_EQ(tabs->GetActiveTab(), -1);
  EXPECT_FALSE(pages.b->isVisible());
  delete pages.c;
}

// The tab row is reached with Tab, and Left, Right, Home and End then change
// the tab as a click does (Loom's build telling its owner), and Tab goes on
// into the page shown.
TEST(FlatTabCtrl, KeysChangeTheTabOnceTheRowHasTheFocus) {
  TabOwner owner;
  // Created before the tab control, so Qt's default tab order, which follows creation, puts it
  // just ahead of the tab row.
  auto *before = new QLineEdit(&owner);
  before->setGeometry(0, 210, 100, 20);
  auto *tabs = new CKXFlatTabCtrl(&owner, FTS_ARROWS, FlatTabBuild::kLoom, 4242);
  owner.tabs = tabs;
  tabs->setGeometry(0, 0, 400, 200);
  auto *first = new QLineEdit, *second = new QLineEdit, *third = new QLineEdit;
  tabs->AddTab(QStringLiteral("First"), first, FALSE);
  tabs->AddTab(QStringLiteral("Second"), second, FALSE);
  tabs->AddTab(QStringLiteral("Third"), third, FALSE);
  owner.show();
  QApplication::setActiveWindow(&owner);
  // hasFocus is true only in an active window, so the focus checks below depend on this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
  before->setFocus();
  QTest::keyClick(before, Qt::Key_Tab);
  ASSERT_TRUE(tabs->hasFocus());
  // The third step, Right on the last tab, and the fifth, Left on the first, stay where they are:
  // there is no wrapping round, and neither sends a notification.
  struct Step {
    Qt::Key key;
    int active;
  } steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 2}, {Qt::Key_Home, 0},
               {Qt::Key_Left, 0},  {Qt::Key_End, 2},   {Qt::Key_Left, 1}};
  for (const Step &step : steps) {
    QTest::keyClick(tabs, step.key);
    EXPECT_EQ(tabs->GetActiveTab(), step.active) << step.key;
    // Showing another page must not draw the focus away from the row, or the next key would go to
    // the line edit.
    EXPECT_TRUE(tabs->hasFocus());
  }
  // Five real changes, each told before and after.
  EXPECT_EQ(owner.seen.size(), 2u * 5);
  EXPECT_TRUE(second->isVisible());
  QTest::keyClick(tabs, Qt::Key_Tab);
  EXPECT_TRUE(second->hasFocus());
}

TEST(FlatTabCtrl, BaseBuildSendsNothingAndHandsScrollingToNoPage) {
  TabOwner owner;
  auto *tabs = new CKXFlatTabCtrl(&owner, FTS_ARROWS, FlatTabBuild::kAtlas, 4242);
  owner.tabs = tabs;
  tabs->setGeometry(0, 0, 400, 200);
  Pages pages;
  tabs->AddTab(QStringLiteral("First"), pages.a, FALSE);
  tabs->InsertTab(0, QStringLiteral("Zero"), pages.b, FALSE);
  // Zero was put in before the active First, which stays active and moves from index 0 to 1.
  EXPECT_EQ(tabs->GetActiveTab(), 1);
  owner.show();
  // The handler is called directly, 3 pixels inside tab 0, and the tab changes without a word to
  // the owner.
  tabs->OnLeftButtonDown(QPoint(tabs->Model().TabsLeft() + 3, tabs->Model().TabRowTop() + 3));
  EXPECT_EQ(tabs->GetActiveTab(), 0);
  EXPECT_TRUE(owner.seen.empty());
  EXPECT_FALSE(tabs->SetActiveTab(0)) << "the base build answers 0 for the active tab";
  EXPECT_FALSE(tabs->SetActiveTab(2));
  delete pages.c;
}

// The focus on a page that goes out of sight moves to the page shown, not
// on to the next widget of the window (which may be another document
// window, and activate it).
TEST(FlatTabCtrl, TheFocusOfAHiddenPageGoesToThePageShown) {
  QWidget owner;
  auto *tabs = new CKXFlatTabCtrl(&owner, FTS_ARROWS, FlatTabBuild::kAtlas, 4242);
  tabs->setGeometry(0, 0, 400, 200);
  auto *first = new QLineEdit;
  // A QLabel takes no focus by Tab or click by default, so if it has the focus at the end, the
  // control has put it there.
  auto *second = new QLabel(QStringLiteral("no focus of its own"));
  tabs->AddTab(QStringLiteral("First"), first, FALSE);
  tabs->AddTab(QStringLiteral("Second"), second, FALSE);
  // This line edit is where Qt could move the focus by itself when the widget holding it is
  // hidden.
  auto *outside = new QLineEdit(&owner);
  outside->setGeometry(0, 210, 100, 20);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  owner.activateWindow();
  tabs->SetActiveTabByWindow(first);
  first->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(first->hasFocus());
  tabs->SetActiveTabByWindow(second);
  QApplication::processEvents();
  EXPECT_FALSE(outside->hasFocus());
  EXPECT_EQ(QApplication::focusWidget(), second);
}

TEST(FlatTabCtrl, ArrowButtonsFollowTheOffset) {
  QWidget owner;
  auto *tabs = new CKXFlatTabCtrl(&owner, FTS_ARROWS);
  // Narrow enough that the three labels do not fit, which is why the right button starts out
  // enabled.
  tabs->setGeometry(0, 0, 120, 100);
  for (const char *name : {"Registered modules", "Groups", "Loaded modules"})
    tabs->AddTab(QString::fromLatin1(name), new QLabel(QString::fromLatin1(name)), FALSE);
  owner.show();
  CKXMetaFileBtn *left = tabs->ArrowButton(ID_FLATTAB_LEFT);
  CKXMetaFileBtn *right = tabs->ArrowButton(ID_FLATTAB_RIGHT);
  ASSERT_TRUE(left && right);
  EXPECT_FALSE(left->isEnabled());
  EXPECT_TRUE(right->isEnabled());
  QTest::mouseClick(right, Qt::LeftButton);
  EXPECT_EQ(tabs->Model().Offset(), 18);
  EXPECT_TRUE(left->isEnabled());
  tabs->OnCommand(ID_FLATTAB_LAST);
  // The end of the scroll range: the last tab's right edge meets the right edge of the strip.
  EXPECT_EQ(tabs->Model().Offset(), tabs->Model().TotalWidth() - tabs->Model().VisibleWidth());
  EXPECT_FALSE(right->isEnabled());
}

TEST(FlatTabCtrl, WithoutTabsTheAreaIsButtonFaceAndAClickDoesNothing) {
  QWidget owner;
  auto *tabs = new CKXFlatTabCtrl(&owner, FTS_ARROWS);
  tabs->setGeometry(0, 0, 200, 100);
  owner.show();
  QImage image(200, 100, QImage::Format_RGB32);
  // The red shows through wherever the control fails to paint.
  image.fill(Qt::red);
  tabs->render(&image);
  EXPECT_EQ(image.pixelColor(100, 20).rgb(), kx::qt::SystemColor(kx::qt::COLOR_BTNFACE).rgb());
  tabs->OnLeftButtonDown(QPoint(60, tabs->Model().TabRowTop() + 2));
  EXPECT_EQ(tabs->GetActiveTab(), -1);
}

// A strip of very many long labels, millions of pixels wide, scrolled to
// its end: the active tab at the end is still painted in the row (only the
// part of the strip that shows is drawn).
TEST(FlatTabCtrl, AStripMillionsOfPixelsWideShowsItsActiveTabAtTheEnd) {
  QWidget owner;
  auto *tabs = new CKXFlatTabCtrl(&owner, FTS_ARROWS, FlatTabBuild::kLoom);
  tabs->setGeometry(0, 0, 400, 100);
  owner.show();
  const QString label(2000, QChar('M'));
  // Measured in the control's own font, so the count below holds for whatever font the machine
  // has.
  const int tabWidth = QFontMetrics(tabs->TabFont()).horizontalAdvance(label);
  ASSERT_GT(tabWidth, 0);
  // Wider than the 2^23 pixels the painter can place.
  const int count = (1 << 23) / tabWidth + 2;
  // These tabs have no page; only their width matters.
  for (int i = 0; i < count; ++i) tabs->AddTab(label, nullptr, FALSE);
  tabs->AddTab("last", new QLabel("page", tabs), TRUE);
  tabs->OnCommand(ID_FLATTAB_LAST);
  ASSERT_GT(tabs->Model().TotalWidth(), 1 << 23);
  QImage image(400, 100, QImage::Format_RGB32);
  image.fill(Qt::red);
  tabs->render(&image);
  const QRgb fill = kx::qt::SystemColor(kx::qt::COLOR_WINDOW).rgb();
  const int y = tabs->Model().TabRowTop() + tabs->Model().TabHeight() / 2;
  int filled = 0;
  // Each comparison adds 0 or 1 along the middle of the row. Starting at TabsLeft keeps the arrow
  // buttons out of the count.
  for (int x = tabs->Model().TabsLeft(); x < image.width(); ++x) filled += image.pixel(x, y) == fill;
  EXPECT_GT(filled, 10) << "the active tab is not painted";
}

TEST(FlatTabCtrl, LoomsScrollBarsAreShownByTheOwnerAndScrollTheActivePage) {
  // The page takes part in scrolling by also being a CScrollMessageTarget; it keeps the
  // orientation and the code and ignores the position.
  struct ScrolledPage : QLabel, CScrollMessageTarget {
    std::vector<std::pair<Qt::Orientation, int>> seen;
    void OnScrollMessage(Qt::Orientation orientation, int code, int, QScrollBar *) override {
      seen.push_back({orientation, code});
    }
  };
  QWidget owner;
  auto *tabs = new CKXFlatTabCtrl(&owner, FTS_ARROWS | FTS_VSCROLL, FlatTabBuild::kLoom);
  tabs->setGeometry(0, 0, 300, 150);
  auto *page = new ScrolledPage;
  tabs->AddTab(QStringLiteral("Tree"), page, FALSE);
  owner.show();
  QScrollBar *bar = tabs->ScrollBar(Qt::Vertical);
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isVisible()) << "hidden until the owner shows it";
  EXPECT_EQ(page->geometry().width(), 300);
  tabs->ShowScrollBar(Qt::Vertical, true);
  EXPECT_TRUE(bar->isVisible());
  // In Loom's build a shown vertical bar takes a tab height from the page's width, not the
  // scroll-bar width.
  EXPECT_EQ(page->geometry().width(), 300 - tabs->Model().TabHeight());
  // The bar's Qt actions have to reach the page as the matching SB_ codes: a single step forward
  // as SB_LINEDOWN, a page back as SB_PAGEUP.
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(page->seen, (std::vector<std::pair<Qt::Orientation, int>>{{Qt::Vertical, SB_LINEDOWN},
                                                                      {Qt::Vertical, SB_PAGEUP}}));
}

}  // namespace
