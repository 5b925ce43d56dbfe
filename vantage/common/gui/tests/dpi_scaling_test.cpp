// DPI scaling of lengths, bitmaps, image lists, control trees, status bars
// and the console font.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include "kxqt/StatusPanels.h"
#include "kxqt/TreeModel.h"
#include "vantagegui/DpiScaling.h"

namespace {

// Each test sets the program's DPI and puts 96 back.
class DpiTest : public ::testing::Test {
 protected:
  // Runs even after a fatal assertion, so a test that stops halfway cannot leave its DPI to later
  // tests: the resolution and the values derived from it are shared by the whole program.
  void TearDown() override { SetProgramDpi(96); }
};

// The rows sit on both sides of each step. Class 1 begins at 111 and class 2 at 132. From 168 the
// image set stays at 144 while the target follows the screen, so the ratio of the two tells how
// much the images still have to grow: 192 / 144 gives 4 / 3.
TEST_F(DpiTest, ClassesOfScreenResolutions) {
  struct Case {
    int dpi, dpiClass, imageSet, icon, target;
  } cases[] = {
      {96, 0, 96, 16, 96},    {110, 0, 96, 16, 96},   {111, 1, 120, 20, 120}, {131, 1, 120, 20, 120},
      {132, 2, 144, 24, 144}, {167, 2, 144, 24, 144}, {168, 2, 144, 24, 168}, {192, 2, 144, 24, 192},
  };
  for (const auto &c : cases) {
    SetProgramDpi(c.dpi);
    EXPECT_EQ(ScreenDpi, c.dpi);
    EXPECT_EQ(DpiClass, c.dpiClass) << c.dpi;
    EXPECT_EQ(ImageSetDpi, c.imageSet) << c.dpi;
    EXPECT_EQ(SmallIconSize, c.icon) << c.dpi;
    EXPECT_EQ(ImageTargetDpi, c.target) << c.dpi;
  }
}

// Halves round away from zero: 19 * 144 / 96 is 28.5 and gives 29, and -7.5 gives -8. A zero
// divisor and a result too large for an int both give -1, so a caller cannot tell these from a
// true -1.
TEST_F(DpiTest, MulDivRoundsToTheNearest) {
  struct Case {
    int a, b, c, expected;
  } cases[] = {
      {22, 120, 125, 21}, {22, 120, 115, 23}, {3, 120, 96, 4}, {1, 120, 96, 1},        {19, 144, 96, 29},
      {-5, 3, 2, -8},     {5, -3, 2, -8},     {7, 1, 0, -1},   {0x7FFFFFFF, 2, 1, -1}, {100, 100, 100, 100},
  };
  for (const auto &c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

// Lengths are multiplied by DPI / 96 with the same rounding: 19 at 120 DPI is 23.75 and becomes
// 24.
TEST_F(DpiTest, ScaleForDpiAtFourResolutions) {
  struct Case {
    int dpi, length, expected;
  } cases[] = {{96, 100, 100},  {96, 19, 19},  {120, 100, 125}, {120, 19, 24},
               {144, 100, 150}, {144, 19, 29}, {192, 100, 200}, {192, 19, 38}};
  for (const auto &c : cases) {
    SetProgramDpi(c.dpi);
    EXPECT_EQ(ScaleForDpi(c.length), c.expected) << c.dpi;
  }
}

// The limit is worked out in whole numbers: 96 * 11 / 10 is 105, not 105.6, which is why 105
// already enlarges. The side is then 16 * 105 / 96 = 17.5, rounded to 18. A ratio below 1, such as
// 96 / 120, leaves the image as it is.
TEST_F(DpiTest, BitmapsAreOnlyEnlargedAndByATenthAtLeast) {
  struct Case {
    int numerator, denominator;
    QSize expected;
  } cases[] = {
      {105, 96, {18, 18}},  // 105 is not below 96 * 11 / 10
      {104, 96, {16, 16}},
      {96, 120, {16, 16}},
      {144, 96, {24, 24}},
  };
  for (const auto &c : cases) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The image is replaced in place, so each row starts from a new 16 by 16 one.
    RescaleBitmap(image, c.numerator, c.denominator);
    EXPECT_EQ(image.size(), c.expected) << c.numerator;
  }
}

TEST_F(DpiTest, ImageListsAreRebuiltAtTheNewSizeKeepingTransparency) {
  kx::qt::ImageList list(24, 24);
  for (int i = 0; i < 3; ++i) {
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Each image is a coloured square with a transparent border of 6 pixels, and the hue tells
    // which image it is. The painter is a temporary: it ends with this statement, before the image
    // is added to the list.
    QPainter(&image).fillRect(6, 6, 12, 12, QColor::fromHsv(i * 100, 200, 200));
    list.Add(image);
  }
  list.SetTag(0x008080);
  // Image 2 becomes overlay 1. This link, the tag and the count belong to the list and not to the
  // pixels, so they have to survive the rebuilding.
  list.SetOverlayImage(2, 1);
  SetProgramDpi(192);
  RescaleImageListForDpi(list);
  // 24 * 192 / 144 = 32.
  EXPECT_EQ(list.Width(), 32);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Tag(), 0x008080);
  EXPECT_EQ(list.OverlayImage(1), 2);
  EXPECT_EQ(qAlpha(list.Image(1).pixel(1, 1)), 0);
  // The square covered 6 to 17 and now covers about 8 to 23, so pixel 16 lies well inside it,
  // where smoothing at the edges cannot change the colour.
  EXPECT_EQ(list.Image(1).pixelColor(16, 16).rgb(), QColor::fromHsv(100, 200, 200).rgb());
  // At a resolution the image set was drawn for, nothing changes.
  SetProgramDpi(144);
  // The ratio is 144 / 144 here. The list stays at 32 and does not go back to 24, because scaling
  // starts from the present size and keeps no memory of the first one.
  RescaleImageListForDpi(list);
  EXPECT_EQ(list.Width(), 32);
}

TEST_F(DpiTest, FormsScaleTheirFreeControlsFontsAndTreeIndents) {
  QWidget form;
  form.resize(200, 100);
  auto *label = new QLabel("Agent", &form);
  label->setGeometry(10, 20, 100, 16);
  QFont pixelFont = label->font();
  pixelFont.setPixelSize(12);
  label->setFont(pixelFont);
  // This label gets no font of its own, unlike the one above.
  auto *inherits = new QLabel("Port", &form);
  inherits->setGeometry(10, 40, 50, 16);
  auto *bare = new kx::qt::TreeView(&form);
  auto *withImages = new kx::qt::TreeView(&form);
  kx::qt::ImageList images(16, 16);
  withImages->SetImageLists(&images);
  withImages->setIndentation(20);

  // As this call changes nothing, the next one still starts from the unscaled sizes.
  ScaleFormToScreenDpi(&form, false);  // 96 DPI: nothing
  EXPECT_EQ(form.size(), QSize(200, 100));
  EXPECT_EQ(label->geometry(), QRect(10, 20, 100, 16));

  // The factor is now 144 / 96 = 1.5 for positions, sizes and the pixel font.
  SetProgramDpi(144);
  ScaleFormToScreenDpi(&form, false);
  EXPECT_EQ(form.size(), QSize(300, 150));
  EXPECT_EQ(label->geometry(), QRect(15, 30, 150, 24));
  EXPECT_EQ(label->font().pixelSize(), 18);
  // Setting a font here would cut the label off from its parent's font, so a label that inherits
  // must be left without one.
  EXPECT_FALSE(inherits->testAttribute(Qt::WA_SetFont));
  // 29 is what 19 scales to (28.5 rounded up). The tree with an image list keeps the 20 set above.
  EXPECT_EQ(bare->indentation(), 29);
  EXPECT_EQ(withImages->indentation(), 20);
}

TEST_F(DpiTest, GlyphsGrowWhenTheScreenIsFinerThanTheImageSet) {
  QWidget window;
  auto *button = new QToolButton(&window);
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::blue);
  button->setIcon(QIcon(pixmap));
  button->setIconSize(QSize(16, 16));
  // A button without an icon has nothing to enlarge, so its icon size must stay at 16 even when
  // its neighbours grow.
  auto *noIcon = new QPushButton("OK", &window);
  noIcon->setIconSize(QSize(16, 16));
  auto *picture = new QLabel(&window);
  picture->setPixmap(pixmap);
  SetProgramDpi(144);  // the image set fits: nothing to do
  RescaleGlyphsForDpi(&window);
  EXPECT_EQ(button->iconSize(), QSize(16, 16));
  SetProgramDpi(192);
  RescaleGlyphsForDpi(&window);
  // The exact value is 21.33, rounded down. The label's pixmap follows the same ratio.
  EXPECT_EQ(button->iconSize(), QSize(21, 21));  // 16 * 192 / 144
  EXPECT_EQ(noIcon->iconSize(), QSize(16, 16));
  EXPECT_EQ(picture->pixmap().size(), QSize(21, 21));
}

// The wanted height is 22 * image set DPI / screen DPI. At 115 this is 22.96, so the bar grows to
// 23 and the window by the same pixel, which leaves the area above the bar unchanged. At 125 it is
// 21.12, and the bar is not made smaller.
TEST_F(DpiTest, StatusBarGrowsOnlyWhenTheImageSetIsTallerThanTheScreenWants) {
  struct Case {
    int dpi;
    int expectedBar;
    int windowGrowth;
  } cases[] = {{120, 22, 0}, {125, 22, 0}, {115, 23, 1}, {144, 22, 0}};
  for (const auto &c : cases) {
    SetProgramDpi(c.dpi);
    // A new window for each row, because growth is applied to the present heights and would add
    // up.
    QWidget window;
    window.resize(300, 200);
    auto *bar = new QStatusBar(&window);
    bar->setGeometry(0, 178, 300, 22);
    AdjustStatusBarForDpi(bar, DpiClass, &window);
    EXPECT_EQ(bar->height(), c.expectedBar) << c.dpi;
    EXPECT_EQ(window.height(), 200 + c.windowGrowth) << c.dpi;
  }
}

// A width is made of 2 * (1 + 5) for the edges, 20 for an icon at this class and 4 between
// neighbouring parts. One icon needs 12 + 20 = 32, three need 12 + 60 + 8 = 80. Text of 48 is
// scaled by the image set's 120 and not by the screen's 125, so it takes 60 and the panel 100.
TEST_F(DpiTest, StatusPanelWidthForIconsAndProtocolText) {
  kx::qt::StatusPanels bar;
  bar.SetPanels({200, 55, 55});
  SetProgramDpi(125);
  SetStatusPanelWidthForDpi(&bar, DpiClass, 1, 1, false);
  EXPECT_EQ(bar.PanelWidth(1), 32);
  EXPECT_EQ(StatusPanelWidthForDpi(3, false, 0), 2 * (1 + 5) + 3 * 20 + 2 * 4);
  EXPECT_EQ(StatusPanelWidthForDpi(1, true, 48), 2 * (1 + 5) + 20 + MulDiv(48, 120, 96) + 2 * 4);
  SetProgramDpi(120);
  SetStatusPanelWidthForDpi(&bar, DpiClass, 2, 1, false);
  // At exactly 120 DPI the panel keeps the width it was given.
  EXPECT_EQ(bar.PanelWidth(2), 55);
}

TEST_F(DpiTest, ConsoleFontIsFixedPitchAtElevenPoints) {
  QFont font;
  EXPECT_TRUE(CreateConsoleFont(font));
  EXPECT_TRUE(font.fixedPitch());
  // QFont holds what was asked for, QFontInfo the font really found. Checking both covers a
  // machine where the wanted family is missing and another one takes its place.
  EXPECT_TRUE(QFontInfo(font).fixedPitch()) << QFontInfo(font).family().toStdString();
  // 11 points at 96 DPI are 14.67 pixels, rounded to 15. At 144 DPI they are exactly 22.
  EXPECT_EQ(font.pixelSize(), MulDiv(11, 96, 72));
  EXPECT_EQ(font.families().value(0), "Consolas");
  SetProgramDpi(144);
  // The same font object is passed again, so the old pixel size has to be overwritten.
  CreateConsoleFont(font);
  EXPECT_EQ(font.pixelSize(), 22);
}

}  // namespace
