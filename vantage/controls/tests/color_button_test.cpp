// The colour button and its palette: geometry, hit areas and placement as
// integer ranges at several DPIs, the pointer rules, and the real widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "kxqt/Colors.h"
#include "vantagecontrols/KxColorBtn.h"

namespace {

// Checks the colour button and its palette at three levels: integer geometry and layout against
// fixed rectangles, the pointer rules on a state object without a window, and real widgets driven
// by simulated mouse and key events. The widget tests ask the open palette for its own geometry
// and aim at the centres of squares. After a palette closes, Closed() must run before the next
// Open(), because it delivers the deferred deletion.
constexpr COLORREF kRed = 0x0000FF;
// A COLORREF keeps red in the low byte, so this is red 0x56, green 0x34, blue 0x12. It must stay a
// colour the palette lacks, since the tests expect it on the custom square.
constexpr COLORREF kCustom = 0x123456;

TEST(ColorPaletteGeometryTest, SquaresButtonAndHitAreasAt96And192Dpi) {
  // Squares are 16 wide with a step of 18 at 96 DPI and run down the columns, five to a column.
  // Square 19 is column 3, row 4, so it starts at 4 + 3 * 18 = 58 and 4 + 4 * 18 = 76. Right and
  // bottom edges are exclusive.
  struct Case {
    int dpi;
    TRect square0, square19, custom, more;
  } cases[] = {
      {96, {4, 4, 20, 20}, {58, 76, 74, 92}, {58, 104, 74, 120}, {3, 101, 56, 123}},
      {192, {8, 8, 40, 40}, {116, 152, 148, 184}, {116, 208, 148, 240}, {6, 202, 112, 246}},
  };
  for (const auto &c : cases) {
    const TColorPaletteGeometry g(c.dpi);
    EXPECT_EQ(g.Width(), 78 * c.dpi / 96);
    EXPECT_EQ(g.Height(), 128 * c.dpi / 96);
    EXPECT_EQ(g.Square(0), c.square0) << c.dpi;
    EXPECT_EQ(g.Square(19), c.square19) << c.dpi;
    EXPECT_EQ(g.Square(kCustomSquare), c.custom) << c.dpi;
    EXPECT_EQ(g.MoreButton(), c.more) << c.dpi;
  }
}

TEST(ColorPaletteGeometryTest, HitAreasIncludeBothEnds) {
  // Unlike the squares' rectangles, a hit area includes its last pixel: at 96 DPI the grid takes x
  // 3 to 74 and y 3 to 92. The inclusive end itself is scaled, so 74 becomes 148 at 192 DPI and
  // 149 is already outside.
  struct Case {
    int dpi, x, y;
    bool grid, custom;
  } cases[] = {
      {96, 3, 3, true, false},       {96, 2, 3, false, false},      {96, 3, 2, false, false},
      {96, 74, 92, true, false},     {96, 75, 92, false, false},    {96, 74, 93, false, false},
      {96, 57, 105, false, true},    {96, 56, 105, false, false},   {96, 74, 122, false, true},
      {96, 74, 123, false, false},   {192, 6, 6, true, false},      {192, 5, 6, false, false},
      {192, 148, 184, true, false},  {192, 149, 184, false, false}, {192, 114, 210, false, true},
      {192, 113, 210, false, false}, {192, 148, 244, false, true},  {192, 148, 245, false, false},
  };
  for (const auto &c : cases) {
    const TColorPaletteGeometry g(c.dpi);
    EXPECT_EQ(g.InGrid(c.x, c.y), c.grid) << c.dpi << " " << c.x << "," << c.y;
    EXPECT_EQ(g.InCustomSquare(c.x, c.y), c.custom) << c.dpi << " " << c.x << "," << c.y;
  }
}

TEST(ColorPaletteGeometryTest, EverySquaresCentreHitsThatSquare) {
  for (int dpi : {96, 120, 144, 192}) {
    const TColorPaletteGeometry g(dpi);
    for (int i = 0; i < kPaletteColorCount; ++i) {
      const TRect r = g.Square(i);
      EXPECT_EQ(g.GridSquareAt((r.left + r.right) / 2, (r.top + r.bottom) / 2), i) << dpi << " square " << i;
      // The bands round towards the squares; at 144 DPI the top line of the
      // bottom row still falls in the row above.
      if (dpi == 144) continue;
      EXPECT_EQ(g.GridSquareAt(r.left, r.top), i) << dpi << " square " << i;
      EXPECT_EQ(g.GridSquareAt(r.right - 1, r.bottom - 1), i) << dpi << " square " << i;
    }
  }
  // Square 4 begins at y = 76 * 144 / 96 = 114, yet that line still counts as square 3.
  EXPECT_EQ(TColorPaletteGeometry(144).GridSquareAt(6, 114), 3);
  // The bands between the squares at 96 DPI.
  const TColorPaletteGeometry g(96);
  EXPECT_EQ(g.GridSquareAt(20, 3), 0);
  EXPECT_EQ(g.GridSquareAt(21, 3), 5);
  EXPECT_EQ(g.GridSquareAt(39, 3), 5);
  EXPECT_EQ(g.GridSquareAt(56, 3), 10);
  EXPECT_EQ(g.GridSquareAt(57, 3), 15);
  EXPECT_EQ(g.GridSquareAt(3, 92), 4);
}

TEST(ColorPaletteGeometryTest, PlacementBelowAboveAndAtTheScreenEdges) {
  // The palette goes under the button unless it would pass the bottom of the screen; then it
  // stands on the button's top edge, as in 1000 - 128 = 872. On the right it is pulled back to
  // 1920 - 78 = 1842. On the left, -5 becomes 0 but -1 stays as it is. At 192 DPI the palette is
  // twice the size, which gives 900 - 256 = 644.
  struct Case {
    int dpi;
    TRect button;
    QPoint place;
  } cases[] = {
      {96, {100, 100, 146, 124}, {100, 124}},      {96, {100, 1000, 146, 1024}, {100, 872}},
      {96, {100, 954, 146, 954}, {100, 954}},  // just fits: bottom - 2 + 128 = 1080
      {96, {100, 955, 146, 955}, {100, 827}},      {96, {1900, 500, 1946, 524}, {1842, 524}},
      {96, {1841, 500, 1887, 524}, {1841, 524}},   {96, {1842, 500, 1888, 524}, {1842, 524}},
      {96, {-5, 500, 41, 524}, {0, 524}},          {96, {-1, 500, 45, 524}, {-1, 524}},
      {96, {1880, 1050, 1926, 1074}, {1842, 922}}, {192, {100, 900, 192, 948}, {100, 644}},
      {192, {1800, 100, 1892, 148}, {1764, 148}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(PlaceColorPalette(c.button, 1920, 1080, c.dpi), c.place)
        << c.dpi << " " << c.button.left << "," << c.button.top;
}

TEST(ColorButtonLayoutTest, PartsAt96And192Dpi) {
  // Pressing moves the whole drawing one pixel right and down at 96 DPI. At 192 DPI the values are
  // double those at 96 except the bottom of the fill, which is 35 and not 34.
  struct Case {
    int dpi, w, h;
    bool pressed;
    TColorButtonLayout layout;
  } cases[] = {
      {96, 46, 24, false, {{2, 2, 43, 21}, {33, 9, 45, 15}, {6, 5, 30, 18}, {7, 6, 29, 17}, 33, 34}},
      {96, 46, 24, true, {{3, 3, 44, 22}, {34, 10, 46, 16}, {7, 6, 31, 19}, {8, 7, 30, 18}, 34, 35}},
      {192, 92, 48, false, {{4, 4, 86, 42}, {66, 18, 90, 30}, {12, 10, 60, 36}, {14, 12, 58, 35}, 66, 68}},
  };
  for (const auto &c : cases) {
    const TColorButtonLayout l = ColorButtonLayout(c.w, c.h, c.pressed, c.dpi);
    EXPECT_EQ(l.focus, c.layout.focus) << c.dpi << c.pressed;
    EXPECT_EQ(l.arrow, c.layout.arrow) << c.dpi << c.pressed;
    EXPECT_EQ(l.swatch, c.layout.swatch) << c.dpi << c.pressed;
    EXPECT_EQ(l.fill, c.layout.fill) << c.dpi << c.pressed;
    EXPECT_EQ(l.shadowX, c.layout.shadowX);
    EXPECT_EQ(l.highlightX, c.layout.highlightX);
  }
}

// With exclusive edges the midpoint still lies inside: 4 and 20 give 12, in a square covering 4 to
// 19.
QPoint Centre(const TRect &r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The state learns its position from MouseMove; MouseDown has no coordinates and marks the square
// last moved onto. MouseUp yields a colour only when the pressed square is still the one followed,
// so a move has to come before the press.
TEST(ColorPaletteStateTest, PointerRules) {
  for (int dpi : {96, 192}) {
    const TColorPaletteGeometry g(dpi);
    {
      TColorPaletteState s(kRed, dpi);
      EXPECT_EQ(s.OldSquare, 1);
      EXPECT_FALSE(s.UseCustomColor);
      // Press on one square, release on another: nothing.
      QPoint p = Centre(g.Square(0));
      s.MouseMove(p.x(), p.y());
      s.MouseDown();
      p = Centre(g.Square(5));
      s.MouseMove(p.x(), p.y());
      EXPECT_FALSE(s.MouseUp(p.x(), p.y()));
      // Press and release on one square: its colour.
      s.MouseDown();
      EXPECT_EQ(s.MouseUp(p.x(), p.y()), kPaletteColors[5]);
      // The release point only has to lie in the grid: the square followed counts.
      EXPECT_EQ(s.MouseUp(g.S(3), g.S(3)), kPaletteColors[5]);
      // y = 95 lies below the grid, which ends at 92, so the release chooses nothing although the
      // pressed and followed squares still agree.
      EXPECT_FALSE(s.MouseUp(g.S(3), g.S(95)));
      // Without a custom colour, the custom square's place chooses nothing.
      p = Centre(g.Square(kCustomSquare));
      s.MouseMove(p.x(), p.y());
      EXPECT_EQ(s.CurrentSquare, 5);
    }
    {
      // A colour outside the palette starts on the custom square, which is then a valid target for
      // a click as well.
      TColorPaletteState s(kCustom, dpi);
      EXPECT_EQ(s.OldSquare, kCustomSquare);
      EXPECT_TRUE(s.UseCustomColor);
      // Over the grid and back onto the custom square: it is chosen again.
      QPoint p = Centre(g.Square(3));
      s.MouseMove(p.x(), p.y());
      EXPECT_EQ(s.OldSquare, 3);
      p = Centre(g.Square(kCustomSquare));
      EXPECT_TRUE(s.MouseMove(p.x(), p.y()));
      EXPECT_EQ(s.OldSquare, kCustomSquare);
      s.MouseDown();
      EXPECT_EQ(s.MouseUp(p.x(), p.y()), kCustom);
    }
  }
}

struct ButtonFixture {
  ButtonFixture() {
    window.resize(300, 200);
    button = new TKxColorButton(&window);
    button->move(20, 20);
    button->OnColorChange = [this](TKxColorButton *) { ++changes; };
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // The dialog runner is set by a free function, not on the button, so it would outlive the
  // fixture. Clearing it keeps a lambda that refers to one test's locals from being called in the
  // next.
  ~ButtonFixture() { SetColorDialogRunner({}); }
  // Click() shows the palette before it returns. The pointer is good until Closed() has returned
  // true; after that a test must take a new one from another Open().
  TKxPopUpColorBox *Open() {
    button->Click();
    TKxPopUpColorBox *palette = button->PopUpColorBox();
    EXPECT_TRUE(palette && palette->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(palette));
    return palette;
  }
  void ClickSquare(TKxPopUpColorBox *palette, int square) {
    const QPoint p = Centre(palette->State().Geometry().Square(square));
    QTest::mouseMove(palette, p);
    QTest::mousePress(palette, Qt::LeftButton, {}, p);
    QTest::mouseRelease(palette, Qt::LeftButton, {}, p);
  }
  bool Closed() {
    QApplication::processEvents();
    // processEvents() does not deliver deferred deletions when no event loop is running, so they
    // are sent explicitly, here for all objects. The button's pointer then tells whether the
    // palette has gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return button->PopUpColorBox() == nullptr;
  }
  QWidget window;
  TKxColorButton *button;
  int changes = 0;
};

TEST(ColorButtonTest, AfterCreation) {
  TKxColorButton button;
  EXPECT_EQ(button.Color(), 0xFFFFFFu);
  EXPECT_EQ(button.ButtonCaption(), "&More...");
  EXPECT_EQ(button.size(), QSize(46, 24));
  EXPECT_FALSE(button.Default());
}

TEST(ColorButtonTest, APaletteColourOpensFramedAndAnyOtherShowsTheCustomSquare) {
  ButtonFixture f;
  f.button->SetColor(kRed);
  TKxPopUpColorBox *palette = f.Open();
  EXPECT_EQ(palette->State().OldSquare, 1);
  EXPECT_FALSE(palette->State().UseCustomColor);
  EXPECT_EQ(palette->MoreButton()->text(), "&More...");
  const QImage plain = palette->grab().toImage();
  const TRect custom = palette->State().Geometry().Square(kCustomSquare);
  EXPECT_NE(plain.pixelColor(Centre(custom)), kx::qt::ColorFromRef(kRed));
  palette->close();
  ASSERT_TRUE(f.Closed());

  f.button->SetColor(kCustom);
  palette = f.Open();
  EXPECT_EQ(palette->State().OldSquare, kCustomSquare);
  const QImage image = palette->grab().toImage();
  EXPECT_EQ(image.pixelColor(Centre(custom)), kx::qt::ColorFromRef(kCustom));
  // The selection frame: black one pixel outside the square, white on its edge.
  EXPECT_EQ(image.pixelColor(custom.left - 1, Centre(custom).y()), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(custom.left, Centre(custom).y()), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(custom.left + 1, Centre(custom).y()), QColor(Qt::black));
}

TEST(ColorButtonTest, ChoosingASquareSetsTheColourOnceAndCloses) {
  ButtonFixture f;
  TKxPopUpColorBox *palette = f.Open();
  f.ClickSquare(palette, 7);
  EXPECT_EQ(f.button->Color(), kPaletteColors[7]);
  EXPECT_EQ(f.changes, 1);
  EXPECT_TRUE(f.Closed());
}

TEST(ColorButtonTest, TheSameCustomColourAgainRaisesNoChange) {
  ButtonFixture f;
  f.button->SetColor(kCustom);
  f.changes = 0;
  TKxPopUpColorBox *palette = f.Open();
  const TColorPaletteGeometry &g = palette->State().Geometry();
  // Moving onto the grid first takes the selection off the custom square, so the click has to
  // choose it again.
  QTest::mouseMove(palette, Centre(g.Square(2)));
  f.ClickSquare(palette, kCustomSquare);
  EXPECT_EQ(f.button->Color(), kCustom);
  EXPECT_EQ(f.changes, 0);
  EXPECT_TRUE(f.Closed());
}

TEST(ColorButtonTest, PressOnOneSquareAndReleaseOnAnotherSetsNothing) {
  ButtonFixture f;
  f.button->SetColor(kRed);
  f.changes = 0;
  TKxPopUpColorBox *palette = f.Open();
  const TColorPaletteGeometry &g = palette->State().Geometry();
  QTest::mouseMove(palette, Centre(g.Square(0)));
  QTest::mousePress(palette, Qt::LeftButton, {}, Centre(g.Square(0)));
  QTest::mouseMove(palette, Centre(g.Square(12)));
  QTest::mouseRelease(palette, Qt::LeftButton, {}, Centre(g.Square(12)));
  EXPECT_EQ(f.button->Color(), kRed);
  EXPECT_EQ(f.changes, 0);
  EXPECT_FALSE(f.Closed());
  EXPECT_EQ(palette->State().OldSquare, 12);
}

TEST(ColorButtonTest, EscapeAClickOutsideAndACancelledMoreDialogChangeNothing) {
  ButtonFixture f;
  f.button->SetColor(kRed);
  f.changes = 0;
  TKxPopUpColorBox *palette = f.Open();
  QTest::keyClick(palette, Qt::Key_Escape);
  EXPECT_TRUE(f.Closed());

  palette = f.Open();
  // An open popup also receives mouse events from outside itself; negative coordinates put this
  // one above and to the left of it.
  QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(-30, -30));
  EXPECT_TRUE(f.Closed());

  int dialogs = 0;
  SetColorDialogRunner([&dialogs](QWidget *, const TColorDialogRequest &request, COLORREF *) {
    ++dialogs;
    EXPECT_EQ(request.color, kRed);
    // Returning false stands for a cancelled dialog: the colour stays, and the palette still
    // closes.
    return false;
  });
  palette = f.Open();
  palette->MoreButton()->click();
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(f.Closed());
  EXPECT_EQ(f.button->Color(), kRed);
  EXPECT_EQ(f.changes, 0);

  SetColorDialogRunner([](QWidget *, const TColorDialogRequest &, COLORREF *chosen) {
    *chosen = 0x00AA55;
    return true;
  });
  palette = f.Open();
  palette->MoreButton()->click();
  EXPECT_TRUE(f.Closed());
  EXPECT_EQ(f.button->Color(), 0x00AA55u);
  EXPECT_EQ(f.changes, 1);
}

TEST(ColorButtonTest, KeysAndClicksOpenThePalette) {
  ButtonFixture f;
  int clicks = 0;
  f.button->OnClick = [&clicks](TKxColorButton *) { ++clicks; };
  f.button->setFocus();
  // The space bar works as on a push button: pressing only holds it down, and the palette opens on
  // release.
  QTest::keyPress(f.button, Qt::Key_Space);
  EXPECT_TRUE(f.button->IsPressed());
  EXPECT_EQ(f.button->PopUpColorBox(), nullptr);
  QTest::keyRelease(f.button, Qt::Key_Space);
  EXPECT_FALSE(f.button->IsPressed());
  ASSERT_NE(f.button->PopUpColorBox(), nullptr);
  f.button->PopUpColorBox()->close();
  ASSERT_TRUE(f.Closed());
  QTest::keyClick(f.button, Qt::Key_Return);
  ASSERT_NE(f.button->PopUpColorBox(), nullptr);
  f.button->PopUpColorBox()->close();
  ASSERT_TRUE(f.Closed());
  QTest::mouseClick(f.button, Qt::LeftButton);
  ASSERT_NE(f.button->PopUpColorBox(), nullptr);
  EXPECT_EQ(clicks, 3);
  // The palette opens below the button.
  EXPECT_EQ(f.button->PopUpColorBox()->pos(), f.button->mapToGlobal(QPoint(0, f.button->height())));
}

TEST(ColorButtonTest, ADisabledButtonShowsNoSwatch) {
  ButtonFixture f;
  f.button->SetColor(kRed);
  // The fill at this size is {7, 6, 29, 17}, so the pixel read is (18, 11).
  const TColorButtonLayout layout = ColorButtonLayout(46, 24, false, 96);
  EXPECT_EQ(f.button->grab().toImage().pixelColor(Centre(layout.fill)), kx::qt::ColorFromRef(kRed));
  f.button->setEnabled(false);
  EXPECT_NE(f.button->grab().toImage().pixelColor(Centre(layout.fill)), kx::qt::ColorFromRef(kRed));
}

}  // namespace
