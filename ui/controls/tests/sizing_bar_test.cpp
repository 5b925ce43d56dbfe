// The sizing control bar: its profile section and minimum, the frame-wide
// load that refuses a layout naming a missing bar, the archive form, the
// row distribution and alignment, and the close box.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "kxdocview/Application.h"
#include "kxdocview/MdiFrame.h"
#include "kxui/SizingBar.h"
#include "kxui/SizingBarModel.h"
#include "testsupport/temp_env.h"

namespace {

using namespace kx::ui;
using kx::docview::Application;
using kx::docview::MdiFrame;

class SizingBar : public ::testing::Test {
 protected:
  void SetUp() override { frame = new MdiFrame(app); }
  void TearDown() override { delete frame; }
  CKXSCBar *AddBar(int id, Qt::DockWidgetArea area) {
    auto *bar = new CKXSCBar;
    EXPECT_TRUE(bar->Create(QStringLiteral("Bar %1").arg(id), frame, QSize(220, 180), TRUE, id, area));
    bar->SetChild(new QLabel(QStringLiteral("content")));
    return bar;
  }

  // A bar docked on the left of the shown frame, its sizes 300 x 120 docked
  // horizontally, 260 x 450 vertically and 310 x 190 floating.
  CKXSCBar *ShownBarWithSizes() {
    CKXSCBar *bar = AddBar(1859, Qt::LeftDockWidgetArea);
    bar->SetSizes(QSize(300, 120), QSize(260, 450), QSize(310, 190));
    frame->resize(900, 700);
    frame->show();
    QApplication::processEvents();
    return bar;
  }

  kxtest::TempEnvironment env;
  Application app{QStringLiteral("Korinex"), QStringLiteral("UiTest")};
  MdiFrame *frame = nullptr;
};

TEST_F(SizingBar, SizesLiveInTheirProfileSectionAboveTheMinimum) {
  CKXSCBar *bar = AddBar(1859, Qt::LeftDockWidgetArea);
  EXPECT_EQ(bar->StateSection("Bars"), "Bars-SCBar-1859");
  EXPECT_EQ(bar->MinimumBarSize(), QSize(33, 32));
  EXPECT_EQ(bar->HorzSize(), QSize(220, 180));
  bar->SaveState("Bars");
  for (const char *key :
       {"sizeHorzCX", "sizeHorzCY", "sizeVertCX", "sizeVertCY", "sizeFloatCX", "sizeFloatCY"})
    EXPECT_NE(app.GetProfileInt("Bars-SCBar-1859", key, -1), -1) << key;
  app.WriteProfileInt("Bars-SCBar-1859", "sizeHorzCX", 5);
  app.WriteProfileInt("Bars-SCBar-1859", "sizeHorzCY", 7);
  app.WriteProfileInt("Bars-SCBar-1859", "sizeFloatCX", 300);
  app.GetProfile().DeleteEntry("Bars-SCBar-1859", "sizeFloatCY");
  bar->LoadState("Bars");
  EXPECT_EQ(bar->HorzSize(), QSize(33, 32)) << "raised to the minimum";
  EXPECT_EQ(bar->FloatSize(), QSize(300, 180)) << "a missing key keeps the current size";
}

TEST_F(SizingBar, ALayoutNamingAMissingBarIsIgnoredAsAWhole) {
  EXPECT_FALSE(CKXSCBar::GlobalLoadState(frame, "Bars")) << "nothing saved: the defaults stay";
  CKXSCBar *modules = AddBar(1859, Qt::LeftDockWidgetArea);
  CKXSCBar *details = AddBar(1860, Qt::BottomDockWidgetArea);
  modules->SetSizes(QSize(300, 300), QSize(250, 400), QSize(200, 200));
  CKXSCBar::GlobalSaveState(frame, "Bars");
  delete frame;

  // A later version without the details bar.
  frame = new MdiFrame(app);
  CKXSCBar *again = AddBar(1859, Qt::LeftDockWidgetArea);
  EXPECT_FALSE(CKXSCBar::ValidateSavedLayout(frame, "Bars"));
  EXPECT_FALSE(CKXSCBar::GlobalLoadState(frame, "Bars"));
  EXPECT_EQ(again->VertSize(), QSize(220, 180)) << "the sizes were not loaded either";
  // With both bars the layout loads.
  CKXSCBar *both = AddBar(1860, Qt::BottomDockWidgetArea);
  EXPECT_TRUE(CKXSCBar::GlobalLoadState(frame, "Bars"));
  EXPECT_EQ(again->VertSize(), QSize(250, 400));
  (void)details;
  (void)both;
}

// The window layout is kept beside its check: a layout whose bytes are not
// the ones written (a damaged profile) is left out and the bars keep the
// frame's own docking, while a layout kept without a check (written before
// the check was) still loads.
TEST_F(SizingBar, ADamagedWindowLayoutLeavesTheDefaultDocking) {
  AddBar(1859, Qt::LeftDockWidgetArea);
  CKXSCBar *details = AddBar(1860, Qt::BottomDockWidgetArea);
  frame->resize(900, 700);
  frame->show();
  QApplication::processEvents();
  CKXSCBar::GlobalSaveState(frame, "Bars");
  details->hide();
  frame->SaveBarState("Hidden");
  const auto hiddenLayout = app.GetProfile().GetBinary("Hidden-Summary", "Layout");
  ASSERT_TRUE(hiddenLayout.has_value());
  delete frame;

  // Other bytes under the check of the first layout.
  ASSERT_TRUE(app.GetProfile().WriteBinary("Bars-Summary", "Layout", *hiddenLayout));
  frame = new MdiFrame(app);
  AddBar(1859, Qt::LeftDockWidgetArea);
  CKXSCBar *again = AddBar(1860, Qt::BottomDockWidgetArea);
  frame->resize(900, 700);
  frame->show();
  QApplication::processEvents();
  EXPECT_FALSE(frame->LoadBarState("Bars"));
  (void)CKXSCBar::GlobalLoadState(frame, "Bars");
  QApplication::processEvents();
  EXPECT_FALSE(again->isHidden()) << "the damaged layout was applied";

  // The same bytes with their own check, or with none, load.
  EXPECT_TRUE(frame->LoadBarState("Hidden"));
  QApplication::processEvents();
  EXPECT_TRUE(again->isHidden());
  again->show();
  ASSERT_TRUE(app.GetProfile().DeleteEntry("Hidden-Summary", "LayoutCheck"));
  EXPECT_TRUE(frame->LoadBarState("Hidden"));
  QApplication::processEvents();
  EXPECT_TRUE(again->isHidden());
}

TEST_F(SizingBar, ArchiveHoldsSixIntegersAndStopsQuietly) {
  CKXSCBar *bar = AddBar(1859, Qt::LeftDockWidgetArea);
  bar->SetSizes(QSize(100, 110), QSize(120, 130), QSize(140, 150));
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    bar->Serialize(out, true);
  }
  EXPECT_EQ(bytes.size(), 24);
  CKXSCBar *other = AddBar(1860, Qt::LeftDockWidgetArea);
  {
    QDataStream in(bytes);
    other->Serialize(in, false);
  }
  EXPECT_EQ(other->HorzSize(), QSize(100, 110));
  EXPECT_EQ(other->FloatSize(), QSize(140, 150));
  // Short data: the values read so far, each raised to the minimum.
  QByteArray shortBytes;
  {
    QDataStream out(&shortBytes, QIODevice::WriteOnly);
    out << qint32(5) << qint32(500) << qint32(60);
  }
  CKXSCBar *third = AddBar(1861, Qt::LeftDockWidgetArea);
  QDataStream in(shortBytes);
  third->Serialize(in, false);
  EXPECT_EQ(third->HorzSize(), QSize(33, 500));
  EXPECT_EQ(third->VertSize(), QSize(60, 180));
}

// Sizes far beyond any screen, from a damaged profile or layout archive,
// are kept within the layout's longest length: a row of such bars is then
// handed its length in bounded time and no bar's length wraps negative.
TEST_F(SizingBar, SizesBeyondAnyScreenAreHeldToTheLongestLength) {
  constexpr int kHuge = 0x7fffffff;
  CKXSCBar *fromProfile = AddBar(1859, Qt::LeftDockWidgetArea);
  for (const char *key :
       {"sizeHorzCX", "sizeHorzCY", "sizeVertCX", "sizeVertCY", "sizeFloatCX", "sizeFloatCY"})
    app.WriteProfileInt("Bars-SCBar-1859", key, kHuge);
  fromProfile->LoadState("Bars");
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    for (int i = 0; i < 6; ++i) out << qint32(kHuge);
  }
  CKXSCBar *fromArchive = AddBar(1860, Qt::LeftDockWidgetArea);
  QDataStream in(bytes);
  fromArchive->Serialize(in, false);
  const QSize longest(32767, 32767);
  for (CKXSCBar *bar : {fromProfile, fromArchive}) {
    EXPECT_EQ(bar->HorzSize(), longest);
    EXPECT_EQ(bar->VertSize(), longest);
    EXPECT_EQ(bar->FloatSize(), longest);
  }
  // Two of them in one row of 600 pixels.
  SizingBarDock dock;
  for (int id : {1, 2}) {
    RowBar row;
    row.vert = (id == 1 ? fromProfile : fromArchive)->VertSize();
    dock.bars[id] = row;
    dock.entries.push_back(id);
  }
  dock.entries.push_back(0);
  ASSERT_EQ(dock.DistributeRowLength(1, 600, false), 1);
  EXPECT_EQ(dock.bars[1].vert.height() - 2 + dock.bars[2].vert.height() - 2, 600);
  for (int id : {1, 2}) EXPECT_GE(dock.bars[id].vert.height(), dock.bars[id].minimum.height());
}

TEST_F(SizingBar, TheCloseBoxHidesTheBar) {
  CKXSCBar *bar = AddBar(1859, Qt::LeftDockWidgetArea);
  frame->show();
  QApplication::processEvents();
  QWidget *caption = bar->titleBarWidget();
  const QPoint box = bar->CloseBoxRect().center() - caption->pos();
  QTest::mousePress(caption, Qt::LeftButton, Qt::NoModifier, box);
  EXPECT_TRUE(bar->CloseBoxPushed());
  QTest::mouseRelease(caption, Qt::LeftButton, Qt::NoModifier, box);
  EXPECT_TRUE(bar->isHidden());
}

// Floated, the bar shows the floating size it keeps, which is what a
// restart brings back; docked again, it takes its docked size back.
TEST_F(SizingBar, FloatingShowsTheKeptFloatingSize) {
  CKXSCBar *bar = ShownBarWithSizes();
  bar->setFloating(true);
  QApplication::processEvents();
  EXPECT_EQ(bar->size(), QSize(310, 190));
  EXPECT_EQ(bar->FloatSize(), QSize(310, 190));
  bar->setFloating(false);
  QApplication::processEvents();
  ASSERT_TRUE(bar->IsDockedVertically());
  EXPECT_EQ(bar->width(), 260);
}

// Floated by a drag (the mouse button held), the bar takes whatever size Qt
// gives it until the button is let go: none of that is kept, and left
// floating it comes back to its kept size, inside the screen.
TEST_F(SizingBar, ADragKeepsTheFloatingSizeAndLeavesTheBarOnScreen) {
  CKXSCBar *bar = ShownBarWithSizes();
  // A drop on an edge docks at once: an animated docking would pass the
  // floating bar through sizes of the dock's.
  EXPECT_FALSE(frame->dockOptions() & QMainWindow::AnimatedDocks);
  QWidget *caption = bar->titleBarWidget();
  QTest::mousePress(caption, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  bar->setFloating(true);
  QApplication::processEvents();
  bar->resize(202, 647);
  bar->move(5000, 5000);
  QApplication::processEvents();
  EXPECT_EQ(bar->FloatSize(), QSize(310, 190)) << "a size during the drag is not kept";
  QTest::mouseRelease(caption, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->size() == QSize(310, 190); }, 5000)) << bar->size().width();
  EXPECT_EQ(bar->FloatSize(), QSize(310, 190));
  const QRect area = bar->screen()->availableGeometry();
  EXPECT_TRUE(area.contains(bar->frameGeometry()))
      << bar->frameGeometry().x() << "," << bar->frameGeometry().y();
}

TEST_F(SizingBar, AFloatingSizeLargerThanTheScreenIsShownWithinIt) {
  // A size saved on a larger screen, or a damaged profile value.
  CKXSCBar *bar = ShownBarWithSizes();
  const QRect area = bar->screen()->availableGeometry();
  const QSize huge(area.width() * 3, area.height() * 3);
  app.WriteProfileInt("Bars-SCBar-1859", "sizeFloatCX", huge.width());
  app.WriteProfileInt("Bars-SCBar-1859", "sizeFloatCY", huge.height());
  bar->LoadState("Bars");
  bar->setFloating(true);
  QApplication::processEvents();
  EXPECT_TRUE(area.contains(bar->frameGeometry()))
      << bar->frameGeometry().width() << " x " << bar->frameGeometry().height();
  // The stored size is kept for a screen that can show it.
  EXPECT_EQ(bar->FloatSize(), huge);
}

// A dock of bars 1, 2, ... (0 ends a row), all sizing bars of minimum 33 x 32.
SizingBarDock Dock(std::vector<int> entries, std::map<int, RowBar> bars) {
  SizingBarDock dock;
  dock.entries = std::move(entries);
  dock.bars = std::move(bars);
  return dock;
}

RowBar Bar(int length, int thickness, bool keep = false) {
  RowBar bar;
  bar.horz = QSize(length, thickness);
  bar.keepSize = keep;
  return bar;
}

TEST(SizingBarRow, RangeOfTheRow) {
  SizingBarDock dock = Dock({1, 2, 0, 3, 0, 4, 5, 6}, {});
  struct Case {
    int id;
    size_t first, last;
  } cases[] = {{1, 0, 1}, {2, 0, 1}, {3, 3, 3}, {5, 5, 7}, {6, 5, 7}};
  for (const auto &c : cases) {
    auto [first, last] = dock.GetRowRange(c.id);
    EXPECT_EQ(first, c.first) << c.id;
    EXPECT_EQ(last, c.last) << c.id;
  }
}

TEST(SizingBarRow, LengthIsHandedOutPixelByPixel) {
  struct Case {
    const char *what;
    std::vector<RowBar> bars;
    int total;
    int result;
    std::vector<int> lengths;
    std::vector<int> thickness;
  } cases[] = {
      {"fits exactly", {Bar(202, 100), Bar(302, 80)}, 500, 1, {202, 302}, {100, 100}},
      {"grows in turns", {Bar(202, 100), Bar(302, 100)}, 505, 1, {205, 304}, {100, 100}},
      {"shrinks in turns", {Bar(202, 100), Bar(302, 100)}, 496, 1, {200, 300}, {100, 100}},
      {"stops at the minimum", {Bar(40, 100), Bar(302, 100)}, 300, 1, {33, 271}, {100, 100}},
      {"kept size first", {Bar(202, 100, true), Bar(302, 100)}, 510, 1, {202, 312}, {100, 100}},
      {"all kept: marks go", {Bar(202, 100, true), Bar(302, 100, true)}, 502, 1, {203, 303}, {100, 100}},
  };
  for (const auto &c : cases) {
    std::map<int, RowBar> bars;
    for (size_t i = 0; i < c.bars.size(); ++i) bars[static_cast<int>(i) + 1] = c.bars[i];
    SizingBarDock dock = Dock({1, 2}, bars);
    EXPECT_EQ(dock.DistributeRowLength(1, c.total, true), c.result) << c.what;
    for (size_t i = 0; i < c.lengths.size(); ++i) {
      const RowBar &bar = dock.bars[static_cast<int>(i) + 1];
      EXPECT_EQ(bar.horz.width(), c.lengths[i]) << c.what << " bar " << i + 1;
      EXPECT_EQ(bar.horz.height(), c.thickness[i]) << c.what << " bar " << i + 1;
      EXPECT_FALSE(bar.keepSize) << c.what;
    }
  }
}

TEST(SizingBarRow, ABarThatDoesNotFitMovesToARowOfItsOwn) {
  SizingBarDock dock =
      Dock({1, 2, 3, 0, 4}, {{1, Bar(100, 50)}, {2, Bar(100, 50)}, {3, Bar(100, 50)}, {4, Bar(100, 50)}});
  // The row needs 2 + 3 x 31 = 95 pixels.
  EXPECT_EQ(dock.DistributeRowLength(2, 90, true), 0);
  EXPECT_EQ(dock.entries, (std::vector<int>{1, 3, 0, 2, 0, 4}));
  EXPECT_EQ(dock.bars[1].horz.width(), 100) << "nothing resized";
  // Alone in its row it stays where it is.
  EXPECT_EQ(dock.DistributeRowLength(2, 20, true), 0);
  EXPECT_EQ(dock.entries, (std::vector<int>{1, 3, 0, 2, 0, 4}));
}

TEST(SizingBarRow, PlainBarsTakeTheirLengthOffAndHiddenBarsNone) {
  RowBar plain;
  plain.sizing = false;
  plain.windowLength = 102;
  RowBar hidden = Bar(500, 50);
  hidden.visible = false;
  SizingBarDock dock = Dock({1, 2, 3}, {{1, Bar(100, 50)}, {2, plain}, {3, hidden}});
  ASSERT_EQ(dock.DistributeRowLength(1, 400, true), 1);
  EXPECT_EQ(dock.bars[1].horz.width(), 400 - 100 + 2);
  EXPECT_EQ(dock.bars[3].horz.width(), 500);
}

TEST(SizingBarRow, AlignmentPutsTheBarsOneAfterAnother) {
  RowBar plain;
  plain.sizing = false;
  plain.windowLength = 52;
  SizingBarDock dock =
      Dock({1, 2, 3, 0, 4}, {{1, Bar(102, 50)}, {2, plain}, {3, Bar(202, 50)}, {4, Bar(90, 50)}});
  EXPECT_TRUE(dock.AlignRowBars(1, true));
  EXPECT_EQ(dock.bars[1].position, -2);
  EXPECT_EQ(dock.bars[2].position, -2 + 100);
  EXPECT_EQ(dock.bars[3].position, -2 + 100 + 50);
  EXPECT_EQ(dock.bars[4].position, 0) << "another row";
  EXPECT_FALSE(dock.AlignRowBars(2, true)) << "in place: nothing moves";
}

}  // namespace
