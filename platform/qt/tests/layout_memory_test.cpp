// Layout memory: geometry, splitters and columns in the registry store, and
// placements checked before use.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTreeView>

#include "kxqt/LayoutMemory.h"
#include "testsupport/temp_env.h"

namespace {

using namespace kx::qt;

// The path is relative to the root key handed to the store; the tests tell their values apart by
// name beneath it.
const char *const kKey = "SOFTWARE\\Korinex\\Vantage\\2.0\\Layouts\\Table";

// Each test gets a fresh fixture. The environment is declared before the store, so it is set up
// first and torn down last, and the store lives wholly inside it.
class LayoutMemoryTest : public ::testing::Test {
 protected:
  kxtest::TempEnvironment env_;
  LayoutStore store_{HKEY_CURRENT_USER, kKey};
};

TEST_F(LayoutMemoryTest, GeometrySavedIsRestored) {
  QWidget window;
  window.setGeometry(40, 50, 320, 240);
  ASSERT_TRUE(store_.SaveGeometry(&window, "Placement"));
  // The second window starts with another position and size, so a match can only come from the
  // stored value.
  QWidget again;
  again.setGeometry(0, 0, 100, 100);
  ASSERT_TRUE(store_.RestoreGeometry(&again, "Placement"));
  EXPECT_EQ(again.geometry().size(), QSize(320, 240));
  EXPECT_EQ(again.geometry().topLeft(), QPoint(40, 50));
}

TEST_F(LayoutMemoryTest, NeverSavedOrDamagedLeavesTheWindowAlone) {
  QWidget window;
  window.setGeometry(10, 20, 200, 100);
  EXPECT_FALSE(store_.RestoreGeometry(&window, "Placement"));
  // The length is given because the bytes are not meant as a text: four bytes, a blank and seven
  // letters make 12. Writing accepts them; it is restoring that must refuse them.
  ASSERT_TRUE(store_.WriteBinary("Placement", QByteArray("\x01\xd9\xd0\xcb garbage", 12)));
  EXPECT_FALSE(store_.RestoreGeometry(&window, "Placement"));
  EXPECT_EQ(window.geometry(), QRect(10, 20, 200, 100));
}

TEST_F(LayoutMemoryTest, AWindowLastSeenOnAScreenThatIsGoneComesBack) {
  QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget window;
  // The window lies wholly beyond the lower right corner of the primary screen. Restoring still
  // succeeds, but moves it back, and the check covers the frame as well as the contents.
  window.setGeometry(screen.right() + 2000, screen.bottom() + 500, 300, 200);
  ASSERT_TRUE(store_.SaveGeometry(&window, "Placement"));
  QWidget again;
  ASSERT_TRUE(store_.RestoreGeometry(&again, "Placement"));
  EXPECT_TRUE(screen.contains(again.frameGeometry()))
      << again.frameGeometry().x() << "," << again.frameGeometry().y();
}

TEST(CheckedPlacementTest, PlacementsAreCheckedBeforeUse) {
  // The screens are passed in, so no real monitors are needed. The second spans x from 1920 to
  // 3200, so a frame 400 wide at x 5000 moves to 2800 and keeps its y of 300.
  const QList<QRect> screens{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
  // An empty minimum sets no lower limit. The frame at y 900 with height 300 would end at 1200,
  // past the screen's 1040, so it moves up to 740 with its size unchanged.
  struct Case {
    QRect frame;
    QSize minimum;
    QRect expected;
  } cases[] = {
      // On a screen: as it is.
      {QRect(100, 100, 400, 300), {}, QRect(100, 100, 400, 300)},
      {QRect(2000, 50, 400, 300), {}, QRect(2000, 50, 400, 300)},
      // On a screen that is gone: onto the nearest screen, fully.
      {QRect(5000, 300, 400, 300), {}, QRect(3200 - 400, 300, 400, 300)},
      {QRect(-3000, -900, 400, 300), {}, QRect(0, 0, 400, 300)},
      // Smaller than its minimum: grown.
      {QRect(100, 100, 10, 10), QSize(200, 150), QRect(100, 100, 200, 150)},
      // Larger than its screen: cut to it.
      {QRect(10, 10, 5000, 3000), {}, QRect(0, 0, 1920, 1040)},
      // Hanging over the bottom edge: pulled up.
      {QRect(100, 900, 400, 300), {}, QRect(100, 1040 - 300, 400, 300)},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CheckedPlacement(c.frame, screens, c.minimum), c.expected) << c.frame.x();
  // Without screens there is nothing to check against, and the frame comes back as given.
  EXPECT_EQ(CheckedPlacement(QRect(1, 2, 3, 4), {}), QRect(1, 2, 3, 4));
}

TEST_F(LayoutMemoryTest, SplitterPositionsRoundTripAndMismatchesAreIgnored) {
  QSplitter splitter;
  splitter.addWidget(new QWidget);
  splitter.addWidget(new QWidget);
  splitter.resize(400, 300);
  splitter.setSizes({150, 250});
  // The sizes are read back because the splitter may adjust the requested 150 and 250, for
  // instance to make room for its handle.
  QList<int> saved = splitter.sizes();
  ASSERT_TRUE(store_.SaveSplitter(&splitter, "Split"));
  splitter.setSizes({300, 100});
  ASSERT_TRUE(store_.RestoreSplitter(&splitter, "Split"));
  EXPECT_EQ(splitter.sizes(), saved);
  // Sizes saved for two panes must not be applied to three.
  QSplitter three;
  for (int i = 0; i < 3; ++i) three.addWidget(new QWidget);
  EXPECT_FALSE(store_.RestoreSplitter(&three, "Split"));
  ASSERT_TRUE(store_.WriteBinary("Broken", QByteArray("\x02\x00\x00\x00\x10", 5)));
  EXPECT_FALSE(store_.RestoreSplitter(&splitter, "Broken"));
}

TEST_F(LayoutMemoryTest, ColumnWidthsAndOrderRoundTrip) {
  QStandardItemModel model(1, 3);
  QTreeView view;
  view.setModel(&model);
  QHeaderView *header = view.header();
  // A stretched last section takes its width from the view, which would hide the stored one; it is
  // turned off in both headers.
  header->setStretchLastSection(false);
  header->resizeSection(0, 80);
  header->resizeSection(1, 120);
  header->resizeSection(2, 60);
  // moveSection takes visual positions, so the column shown last comes first.
  header->moveSection(2, 0);  // order: 2, 0, 1
  ASSERT_TRUE(store_.SaveColumns(header, "Columns"));

  QTreeView other;
  other.setModel(&model);
  other.header()->setStretchLastSection(false);
  ASSERT_TRUE(store_.RestoreColumns(other.header(), "Columns"));
  EXPECT_EQ(other.header()->logicalIndex(0), 2);
  EXPECT_EQ(other.header()->logicalIndex(1), 0);
  EXPECT_EQ(other.header()->logicalIndex(2), 1);
  // sectionSize takes the logical column, so 120 belongs to column 1 although it is now shown
  // last.
  EXPECT_EQ(other.header()->sectionSize(1), 120);
  EXPECT_EQ(other.header()->sectionSize(2), 60);

  // The saved layout has three columns, so a header with two refuses it.
  QStandardItemModel two(1, 2);
  QTreeView fewer;
  fewer.setModel(&two);
  EXPECT_FALSE(store_.RestoreColumns(fewer.header(), "Columns"));
  // Positions that are not a permutation are refused.
  QByteArray bad;
  // After the count of 3 come pairs of position and width: positions 0, 0 and 1, so 0 appears
  // twice and 2 is missing.
  for (qint32 v : {3, 0, 50, 0, 50, 1, 50}) bad.append(reinterpret_cast<const char *>(&v), 4);
  ASSERT_TRUE(store_.WriteBinary("Bad", bad));
  EXPECT_FALSE(store_.RestoreColumns(other.header(), "Bad"));
}

TEST_F(LayoutMemoryTest, IntegersAndMissingValues) {
  // A missing value gives an empty optional, which a caller can tell from a stored zero.
  EXPECT_FALSE(store_.ReadInt("Top").has_value());
  ASSERT_TRUE(store_.WriteInt("Top", -1111));
  // The negative number must come back with its sign.
  EXPECT_EQ(store_.ReadInt("Top"), -1111);
  // A value of another kind is not an integer.
  ASSERT_TRUE(store_.WriteBinary("Left", QByteArray(4, '\0')));
  // The four bytes are as long as a 32-bit integer, so it is the kind of the value, not its
  // length, that is refused.
  EXPECT_FALSE(store_.ReadInt("Left").has_value());
}

}  // namespace
