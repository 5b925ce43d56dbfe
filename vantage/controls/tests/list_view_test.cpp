// The list view: the sorted column and its arrow, cell colours, stripes over
// an empty list and the watermark, on the real control.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include "kxqt/Colors.h"
#include "vantagecontrols/KxListView.h"

namespace {

using kx::qt::SystemColor;

// Builds and shows a list of 100 pixel columns, three by default, whose cells read "r1c2" for row
// 1, column 2. The columns and the text callback are set before the row count, so the rows arrive
// in a model that can already answer for them.
struct ListFixture {
  ListFixture(int rows = 6, int columns = 3) {
    std::vector<kx::qt::ListColumn> cols;
    for (int c = 0; c < columns; ++c) cols.push_back({QString("Column %1").arg(c), 100});
    list.Model().SetColumns(cols);
    list.Model().SetTextCallback([](int row, int column) { return QString("r%1c%2").arg(row).arg(column); });
    list.Model().SetRowCount(rows);
    list.resize(400, 300);
    list.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
    // No current row: the style marks it with a focus frame of its own.
    list.selectionModel()->clearCurrentIndex();
  }
  // Paints the viewport afresh at each call. An image taken before a setter doesn't show its
  // effect, so the tests grab again after a change.
  QImage Viewport() { return list.viewport()->grab().toImage(); }
  // A pixel inside a cell, right of its text.
  QColor CellPixel(const QImage &image, int row, int column) {
    // visualRect answers in viewport coordinates, the same origin as the grabbed image. The two
    // match as long as one image pixel is one widget pixel. The sample lies 3 pixels in from the
    // right edge, where a short text such as "r0c0" in a 100 pixel column doesn't reach.
    const QRect cell = list.visualRect(list.Model().index(row, column));
    return image.pixelColor(cell.right() - 3, cell.center().y());
  }
  TKxListView list;
};

// With three columns the valid numbers are 0 to 2, so 3 and 4 are stored as -1 just as the
// negative ones are. The header's arrow is shown exactly when the stored number is not negative.
TEST(KxListViewTest, ColumnSortedOutsideTheColumnsStoresMinusOne) {
  ListFixture f(3, 3);
  struct Case {
    int set, stored;
  } cases[] = {{-5, -1}, {3, -1}, {4, -1}, {-1, -1}, {0, 0}, {2, 2}, {-2, -1}};
  // The cases run on one list in this order: the last one, -2, follows a stored 2 and so proves
  // that a bad number clears an earlier valid column.
  for (const auto &c : cases) {
    f.list.SetColumnSorted(c.set);
    EXPECT_EQ(f.list.ColumnSorted(), c.stored) << c.set;
    EXPECT_EQ(f.list.header()->isSortIndicatorShown(), c.stored >= 0) << c.set;
  }
}

// Rows of dark pixels of the arrow in a header section, top to bottom: the
// width of the first and the last row.
std::pair<int, int> ArrowWidths(QHeaderView *header, int section) {
  const QImage image = header->grab().toImage();
  const int left = header->sectionViewportPosition(section);
  const int width = header->sectionSize(section);
  // The section's own background, taken near its left edge at half height, is the reference for
  // "dark". This keeps the measurement independent of the style's header colour.
  const QColor ground = image.pixelColor(left + 2, image.height() / 2);
  std::vector<int> rows;
  // Inside the section's frame.
  for (int y = 3; y < image.height() - 3; ++y) {
    int dark = 0;
    for (int x = left + 4; x < left + width - 4; ++x) {
      const QColor c = image.pixelColor(x, y);
      // A pixel counts when it is more than 60 lightness steps below the background, so faint
      // shading of the section isn't taken for the arrow.
      if (ground.lightness() - c.lightness() > 60) ++dark;
    }
    // Lines without dark pixels are left out, which makes the first and last entries the top and
    // bottom of the arrow wherever it sits in the section.
    if (dark > 0) rows.push_back(dark);
  }
  if (rows.empty()) return {0, 0};
  return {rows.front(), rows.back()};
}

// An arrow pointing up starts with its tip, so its first line is narrower than its last; pointing
// down, the widths are reversed. Both directions are tried on column 1.
TEST(KxListViewTest, TheHeaderShowsTheArrowOnTheSortedColumnInTheSortDirection) {
  ListFixture f(3, 3);
  // Empty titles: the only dark pixels of a section are the arrow's.
  f.list.Model().SetColumns({{"", 100}, {"", 100}, {"", 100}});
  for (bool ascending : {true, false}) {
    f.list.SetSortDirection(ascending);
    f.list.SetColumnSorted(1);
    EXPECT_EQ(f.list.header()->sortIndicatorSection(), 1);
    const auto [top, bottom] = ArrowWidths(f.list.header(), 1);
    // Without an arrow both widths are 0. Stopping here reports a missing arrow as such and not as
    // one pointing the wrong way.
    ASSERT_GT(top + bottom, 0);
    if (ascending)
      EXPECT_LT(top, bottom) << "arrow up";
    else
      EXPECT_GT(top, bottom) << "arrow down";
    EXPECT_EQ(ArrowWidths(f.list.header(), 0), std::make_pair(0, 0));
  }
}

// SelectedColumn is the shaded column: it follows the sorted column while the flag is on and is -1
// while it is off. The sort arrow doesn't depend on the flag.
TEST(KxListViewTest, TheSortedColumnIsShadedOnlyWhileTheFlagIsOn) {
  ListFixture f;
  f.list.SetUseAlternateLineColoring(true);
  f.list.SetColumnSorted(2);
  EXPECT_EQ(f.list.SelectedColumn(), 2);
  QImage image = f.Viewport();
  // Both samples come from row 0, so the row's own colour is the same for the two and a difference
  // can come from the column alone.
  EXPECT_NE(f.CellPixel(image, 0, 2), f.CellPixel(image, 0, 1));
  // Without the alternate line colours too.
  f.list.SetUseAlternateLineColoring(false);
  image = f.Viewport();
  EXPECT_NE(f.CellPixel(image, 0, 2), f.CellPixel(image, 0, 1));
  f.list.SetUseAlternateLineColoring(true);

  f.list.SetThemesShowSortedColumnGrayed(false);
  EXPECT_EQ(f.list.SelectedColumn(), -1);
  // Sorting again while the flag is off must not bring the shade back; the header still has to
  // take the column for its arrow.
  f.list.SetColumnSorted(2);
  EXPECT_EQ(f.list.SelectedColumn(), -1);
  EXPECT_EQ(f.list.header()->sortIndicatorSection(), 2) << "the arrow stays";
  image = f.Viewport();
  EXPECT_EQ(f.CellPixel(image, 0, 2), f.CellPixel(image, 0, 1));
}

TEST(KxListViewTest, UnselectedRowsAlternateBetweenWindowAndAlternateColour) {
  ListFixture f;
  // The number holds red in its lowest byte: 0xFFF6EE is blue FF, green F6, red EE, which is the
  // QColor(0xEE, 0xF6, 0xFF) expected below for the odd rows 1 and 3.
  EXPECT_EQ(f.list.nAlternateLineColor(), 0xFFF6EEu);
  const QImage image = f.Viewport();
  for (int row = 0; row < 4; ++row) {
    const QColor expected = row % 2 ? QColor(0xEE, 0xF6, 0xFF) : SystemColor(kx::qt::COLOR_WINDOW);
    EXPECT_EQ(f.CellPixel(image, row, 0), expected) << row;
    EXPECT_EQ(f.CellPixel(image, row, 1), expected) << row;
  }
  // MakeColorRef takes red, green, blue in the same order as QColor, so 200, 220, 240 must come
  // back unchanged on the odd row 1.
  f.list.SetAlternateLineColor(kx::qt::MakeColorRef(200, 220, 240));
  EXPECT_EQ(f.CellPixel(f.Viewport(), 1, 0), QColor(200, 220, 240));
}

// The sub-item event gets a row and a column and recolours a single cell, here (2, 1); its
// neighbours on both sides keep the window colour, as row 2 is an even row.
TEST(KxListViewTest, CustomDrawColoursOverrideOneCell) {
  ListFixture f;
  f.list.SetOnCustomDrawSubItem([](TKxListView *, int row, int column, TCustomDrawCanvas &canvas) {
    if (row == 2 && column == 1) canvas.brushColor = QColor(10, 200, 30);
  });
  f.list.SetOnCustomDrawItem([](TKxListView *, int row, TCustomDrawCanvas &canvas) {
    if (row == 3) canvas.fontColor = QColor(250, 0, 0);
  });
  const QImage image = f.Viewport();
  EXPECT_EQ(f.CellPixel(image, 2, 1), QColor(10, 200, 30));
  EXPECT_EQ(f.CellPixel(image, 2, 0), SystemColor(kx::qt::COLOR_WINDOW));
  EXPECT_EQ(f.CellPixel(image, 2, 2), SystemColor(kx::qt::COLOR_WINDOW));
  // The font colour is asked from PaintedCellColors because CellPixel samples the ground beside
  // the text. The item event has coloured column 0 of row 3, while column 1 keeps the normal text
  // colour.
  EXPECT_EQ(f.list.PaintedCellColors(3, 0, false).text, QColor(250, 0, 0));
  EXPECT_EQ(f.list.PaintedCellColors(3, 1, false).text, SystemColor(kx::qt::COLOR_WINDOWTEXT));
}

// Checks the rule as a plain function, without painting. The state {true, false, true, false}
// appears twice to show what styled changes: the ground is COLOR_HIGHLIGHT both times, but the
// text is COLOR_WINDOWTEXT when styled and COLOR_HIGHLIGHTTEXT when not.
TEST(KxListViewTest, SelectedRowColoursFollowTheRuleTable) {
  using namespace kx::qt;
  struct Case {
    TListCellState state;
    bool styled;
    TListCellColors colors;
  } cases[] = {
      {{true, true, true, false}, true, {COLOR_WINDOWTEXT, COLOR_HIGHLIGHT}},
      {{true, true, false, true}, false, {COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHT}},
      {{true, false, false, false}, true, {COLOR_WINDOWTEXT, COLOR_BTNFACE}},
      {{true, false, true, false}, true, {COLOR_WINDOWTEXT, COLOR_HIGHLIGHT}},
      {{true, false, true, false}, false, {COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHT}},
      {{false, true, true, true}, true, {COLOR_WINDOWTEXT, kAlternateLineColor}},
      {{false, false, false, false}, true, {COLOR_WINDOWTEXT, COLOR_WINDOW}},
  };
  for (const auto &c : cases) EXPECT_EQ(ListCellColorRule(c.state, c.styled), c.colors);
}

TEST(KxListViewTest, ASelectedRowIsPaintedInTheRuleColours) {
  ListFixture f;
  f.list.setFocus();
  // select() marks the row without making a cell current, so no focus frame is drawn into the row
  // that is sampled.
  f.list.selectionModel()->select(f.list.Model().index(1, 0),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // The selection has to stay visible once the list loses the focus, which is the state that gives
  // COLOR_BTNFACE.
  f.list.SetHideSelection(false);
  f.list.clearFocus();
  // Lets events still waiting after the focus change reach the list before its viewport is
  // grabbed.
  QApplication::processEvents();
  EXPECT_EQ(f.CellPixel(f.Viewport(), 1, 1), SystemColor(kx::qt::COLOR_BTNFACE));
}

TEST(KxListViewTest, WithAlternateColouringOffTheEventsStillColourCells) {
  ListFixture f;
  f.list.SetUseAlternateLineColoring(false);
  f.list.SetOnCustomDrawSubItem([](TKxListView *, int row, int column, TCustomDrawCanvas &canvas) {
    if (row == 1 && column == 2) canvas.brushColor = QColor(1, 2, 3);
  });
  const QImage image = f.Viewport();
  EXPECT_EQ(f.CellPixel(image, 1, 2), QColor(1, 2, 3));
  // Row 1 is odd and would carry the alternate colour if colouring were on, so this shows that the
  // switch is off while the event's colour in column 2 still gets through.
  EXPECT_NE(f.CellPixel(image, 1, 1), QColor(0xEE, 0xF6, 0xFF));
}

bool HasStripes(const QImage &image) {
  // Pattern bands: pink where (x + y) mod 16 >= 8, window colour elsewhere.
  const QColor pink(255, 240, 244), window = SystemColor(kx::qt::COLOR_WINDOW);
  // The 16 by 16 block covers one full period of the pattern each way. At (40, 40) the sum 80
  // leaves 0 and the window colour is expected; at (48, 40) the sum 88 leaves 8 and pink is. One
  // differing pixel is enough for false, and the image must reach at least to pixel 55 in both
  // directions.
  for (int y = 40; y < 56; ++y)
    for (int x = 40; x < 56; ++x)
      if (image.pixelColor(x, y) != ((x + y) % 16 >= 8 ? pink : window)) return false;
  return true;
}

TEST(KxListViewTest, StripesCoverAnEmptyListOnlyWhileOnAndGoWhenARowArrives) {
  ListFixture f(0);
  EXPECT_FALSE(HasStripes(f.Viewport())) << "off by default";
  f.list.SetLiveSearchEmptyStripes(true);
  EXPECT_TRUE(HasStripes(f.Viewport()));
  f.list.Model().SetRowCount(1);
  EXPECT_FALSE(HasStripes(f.Viewport()));
  // The flag has stayed on while the list held a row, so removing that row must bring the stripes
  // back without setting it again.
  f.list.Model().SetRowCount(0);
  EXPECT_TRUE(HasStripes(f.Viewport()));
  f.list.SetLiveSearchEmptyStripes(false);
  EXPECT_FALSE(HasStripes(f.Viewport()));
}

int NonWindowPixelsInCorner(const QImage &image) {
  const QColor window = SystemColor(kx::qt::COLOR_WINDOW);
  int count = 0;
  // Looks at the 100 by 100 pixels at the bottom right, so the image must be at least that large.
  // A list with a single row has its cells at the top, away from this corner.
  for (int y = image.height() - 100; y < image.height(); ++y)
    for (int x = image.width() - 100; x < image.width(); ++x)
      if (image.pixelColor(x, y) != window) ++count;
  return count;
}

TEST(KxListViewTest, TheWatermarkShowsBottomRightAndGoesWithAnEmptyName) {
  ListFixture f(1);
  f.list.SetWatermarkBitmapResourceName("VANTAGE_WATERMARK");
  // A resource name by itself displays nothing; SetDisplayWatermark(true) has to follow.
  EXPECT_EQ(NonWindowPixelsInCorner(f.Viewport()), 0);
  f.list.SetDisplayWatermark(true);
  EXPECT_TRUE(f.list.IsWatermarkDisplayed());
  EXPECT_GT(NonWindowPixelsInCorner(f.Viewport()), 200);

  f.list.SetWatermarkBitmapResourceName("");
  f.list.SetDisplayWatermark(true);
  EXPECT_FALSE(f.list.IsWatermarkDisplayed());
  EXPECT_EQ(NonWindowPixelsInCorner(f.Viewport()), 0);
}

TEST(KxListViewTest, AColourChangeRecomposesAShownWatermarkAndLeavesAnAbsentOneAbsent) {
  ListFixture f(1);
  f.list.SetWatermarkBitmapResourceName("VANTAGE_WATERMARK");
  QPalette palette = f.list.palette();
  palette.setColor(QPalette::Base, QColor(255, 255, 250));
  // Nothing is displayed yet, so the colour change must not make a watermark appear just because a
  // name is set. The second palette change, further down, meets a displayed one and must leave it
  // displayed.
  f.list.setPalette(palette);
  EXPECT_FALSE(f.list.IsWatermarkDisplayed());
  f.list.SetDisplayWatermark(true);
  EXPECT_TRUE(f.list.IsWatermarkDisplayed());
  f.list.setPalette(f.list.style()->standardPalette());
  EXPECT_TRUE(f.list.IsWatermarkDisplayed());
}

// The clicks leave the sort state to the handler: the list reports the column, the handler sets
// it, and the header is then checked against what was set.
TEST(KxListViewTest, AColumnClickRaisesTheEventThenTheHeaderFollowsTheWindow) {
  ListFixture f;
  std::vector<int> clicks;
  // The windows' protocol: remember, clear, invert, set, sort.
  f.list.SetOnColumnClick([&clicks](TKxListView *list, int column) {
    clicks.push_back(column);
    // Has to be read before the column is cleared to -1. Read later, it would differ from
    // whichever column was clicked, and a second click could not turn the direction round.
    const int before = list->ColumnSorted();
    list->SetColumnSorted(-1);
    list->SetSortDirection(!list->SortDirection());
    // Another column starts ascending. Traced: the second click on 1 finds before = 1 and keeps
    // the inverted direction; the click on 0 also finds 1, differs and sets ascending, which is
    // the final state checked below.
    if (column != before) list->SetSortDirection(true);
    list->SetColumnSorted(column);
  });
  QHeaderView *header = f.list.header();
  auto click = [&](int section) {
    // Twenty pixels into the section keeps the press off the border between sections, where a
    // header would start resizing.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + 20, header->height() / 2));
  };
  click(1);
  click(1);
  click(0);
  EXPECT_EQ(clicks, (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(f.list.ColumnSorted(), 0);
  EXPECT_TRUE(f.list.SortDirection());
  EXPECT_EQ(header->sortIndicatorSection(), 0);
  EXPECT_EQ(f.list.SelectedColumn(), 0);
}

// A width set by hand, 222, survives a new row count, but SetColumns replaces the widths with
// those of the new columns, here 150 and 250.
TEST(KxListViewTest, NewColumnsTakeTheirWidthsAndANewRowCountKeepsTheUsers) {
  ListFixture f;
  EXPECT_EQ(f.list.columnWidth(1), 100);
  f.list.setColumnWidth(1, 222);
  f.list.Model().SetRowCount(3);
  EXPECT_EQ(f.list.columnWidth(1), 222);
  f.list.Model().SetColumns({{"A", 150}, {"B", 250}});
  EXPECT_EQ(f.list.columnWidth(0), 150);
  EXPECT_EQ(f.list.columnWidth(1), 250);
}

TEST(KxListViewTest, ThePreferencesGiveColouringAndWatermark) {
  ListFixture f(1);
  TControlPreferences preferences;
  EXPECT_TRUE(preferences.bUseAlternateLineColorInLists);
  EXPECT_EQ(preferences.nAlternateLineColorInLists, 0xF0F0F0u);
  EXPECT_FALSE(preferences.bDisplayWatermarkInLists);
  ApplyListPreferences(f.list, preferences);
  // The colour of the preferences replaces the list's own default, 0xFFF6EE.
  EXPECT_EQ(f.list.nAlternateLineColor(), 0xF0F0F0u);
  EXPECT_FALSE(f.list.IsWatermarkDisplayed());
  preferences.bUseAlternateLineColorInLists = false;
  preferences.bDisplayWatermarkInLists = true;
  ApplyListPreferences(f.list, preferences);
  EXPECT_FALSE(f.list.bUseAlternateLineColoring());
  // The test doesn't name a resource itself; the name comes from ApplyListPreferences.
  EXPECT_EQ(f.list.WatermarkBitmapResourceName(), "VANTAGE_WATERMARK");
  EXPECT_TRUE(f.list.IsWatermarkDisplayed());
}

// Cells drawn from kept texts look exactly as the style draws them: short,
// empty, elided and non-ASCII texts, a selected row, the focus frame of the
// current cell, a custom colour, and a second paint from the kept texts.
TEST(KxListViewTest, CachedTextCellsPaintAsTheStyleDraws) {
  const QString texts[] = {QStringLiteral("127.0.0.14"), QString(),
                           QStringLiteral("A system description far too long for its column of 100 pixels"),
                           QStringLiteral("Gr\u00FC\u00DFe \u00E9t\u00E9"), QStringLiteral("  padded  ")};
  ListFixture f(8, 4);
  // The texts shift by one from row to row, so column 0 holds the overlong text in rows 2 and 7,
  // and the current cell (2, 1) holds the non-ASCII one, (2 + 1) % 5 = 3.
  f.list.Model().SetTextCallback([&texts](int row, int column) { return texts[(row + column) % 5]; });
  f.list.SetOnCustomDrawSubItem([](TKxListView *, int row, int column, TCustomDrawCanvas &canvas) {
    if (row == 4 && column == 2) canvas.fontColor = QColor(200, 0, 0);
  });
  f.list.Model().SetRowCount(8);
  f.list.setFocus();
  f.list.selectionModel()->setCurrentIndex(f.list.Model().index(2, 1),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QApplication::processEvents();
  // The reference image, painted before the kept texts are switched on. The comparisons below are
  // of whole images, so a single different pixel fails them.
  const QImage styled = f.Viewport();
  f.list.SetCachedTextCells(true);
  EXPECT_EQ(f.Viewport(), styled);
  EXPECT_EQ(f.Viewport(), styled) << "drawn again from the kept texts";
  // Texts elided for 100 pixels don't fit 40. The reference is painted anew with the switch off,
  // then compared with it on, so a text kept for the old width would show.
  f.list.setColumnWidth(0, 40);
  f.list.SetCachedTextCells(false);
  const QImage narrow = f.Viewport();
  f.list.SetCachedTextCells(true);
  EXPECT_EQ(f.Viewport(), narrow) << "a narrower column elides anew";
}

}  // namespace
