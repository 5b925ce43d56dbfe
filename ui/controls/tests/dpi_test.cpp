// Resolution classes, scaled lengths, stretched strips and image lists, tool
// bars and the system fonts of dialogs.
#include "kxui/Dpi.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>

namespace {

using namespace kx::ui;

// Restores the defaults after each test.
class Dpi : public ::testing::Test {
 protected:
  // The resolution set by SetScreenDpi outlives the test that set it, so a test ending at 192
  // would otherwise change the sizes seen by the next.
  void TearDown() override { InitDpiDefaults(); }
};

// A strip of square images of one side: the first stored pixel (bottom left)
// in the mask colour, every image with a coloured centre.
QImage Strip(int side, int count, QColor mask) {
  QImage image(side * count, side, QImage::Format_RGB32);
  image.fill(QColor(10, 200, 30));
  // The centre of image i lies at i * side + side / 2, so with a side of 16 the blue pixels are at
  // x = 8, 24 and 40.
  for (int i = 0; i < count; ++i) image.setPixelColor(i * side + side / 2, side / 2, QColor(0, 0, 255));
  // QImage counts rows from the top, so the bottom left pixel is at y = side - 1. The second
  // masked pixel, at the bottom right, shows that the colour is masked wherever it occurs.
  image.setPixelColor(0, side - 1, mask);
  image.setPixelColor(side - 1, side - 1, mask);
  return image;
}

TEST_F(Dpi, ClassesAndTargetResolutions) {
  // The pairs 110/111, 131/132 and 167/168 sit on both sides of a switch. At 168 and 192 the
  // target is the resolution itself, though the class stays 2. The image size is 16 * target / 96,
  // so 168 gives 28.
  struct Case {
    int dpi, dpiClass, target, imageSize;
  } cases[] = {{96, 0, 96, 16},   {110, 0, 96, 16},  {111, 1, 120, 20}, {120, 1, 120, 20}, {131, 1, 120, 20},
               {132, 2, 144, 24}, {144, 2, 144, 24}, {167, 2, 144, 24}, {168, 2, 168, 28}, {192, 2, 192, 32}};
  for (const auto &c : cases) {
    SetScreenDpi(c.dpi);
    EXPECT_EQ(GetDpiClass(), c.dpiClass) << c.dpi;
    EXPECT_EQ(GetDpiValues().targetDpi, c.target) << c.dpi;
    EXPECT_EQ(GetScaledImageSize(), c.imageSize) << c.dpi;
  }
  SetScreenDpi(120);
  // 10 * 120 / 96 is 12.5.
  EXPECT_EQ(ScaleByDpi(10), 13) << "12.5 rounds up";
  EXPECT_EQ(ScaleByDpi(96), 120);
}

TEST_F(Dpi, StripsStretchOnlyAboveTheClassResolution) {
  kx::qt::RegisterBitmapResource("7001", [] { return Strip(24, 10, QColor(255, 0, 255)); });
  // The stored images are 24 pixels high, the size for 144. At 192 they grow by 192 / 144 to 32,
  // so ten images make 320; at 96 and 120 the strip is not shrunk.
  struct Case {
    int dpi;
    QSize size;
  } cases[] = {{96, {240, 24}}, {120, {240, 24}}, {144, {240, 24}}, {192, {320, 32}}};
  for (const auto &c : cases) {
    SetScreenDpi(c.dpi);
    QImage bitmap;
    ASSERT_TRUE(LoadScaledBitmap(bitmap, 7001, true));
    EXPECT_EQ(bitmap.size(), c.size) << c.dpi;
  }
  QImage missing;
  EXPECT_FALSE(LoadScaledBitmap(missing, 7999, true));
}

TEST_F(Dpi, StretchKeepsImagesSquareAndNeverShrinks) {
  // A width of 250 holds ten whole images of 24, so the square mode gives 10 * 32 = 320, while
  // plain scaling gives 250 * 4 / 3 = 333. A ratio below one leaves the size alone and still
  // succeeds.
  struct Case {
    QSize before;
    int numerator, denominator;
    bool square;
    QSize after;
  } cases[] = {{{240, 24}, 192, 144, true, {320, 32}},
               {{250, 24}, 192, 144, true, {320, 32}},
               {{250, 24}, 192, 144, false, {333, 32}},
               {{240, 24}, 96, 96, true, {240, 24}},
               {{240, 24}, 96, 144, true, {240, 24}}};
  for (const auto &c : cases) {
    QImage image(c.before, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(StretchBitmap(image, c.numerator, c.denominator, c.square));
    EXPECT_EQ(image.size(), c.after) << c.before.width() << " " << c.numerator << "/" << c.denominator;
  }
}

TEST_F(Dpi, ImageListMasksTheFirstStoredPixelsColour) {
  // Grey as the mask shows that the transparent colour is read from the strip itself.
  kx::qt::RegisterBitmapResource("7002", [] { return Strip(16, 3, QColor(128, 128, 128)); });
  EXPECT_EQ(FirstStoredPixel(Strip(16, 3, QColor(1, 2, 3))), QColor(1, 2, 3));
  kx::qt::ImageList list;
  ASSERT_TRUE(CreateScaledImageList(list, 7002));
  ASSERT_EQ(list.Count(), 3);
  QImage first = list.Image(0);
  EXPECT_EQ(first.pixelColor(0, 15).alpha(), 0) << "the mask colour is transparent";
  EXPECT_EQ(first.pixelColor(15, 15).alpha(), 0);
  EXPECT_EQ(first.pixelColor(8, 8), QColor(0, 0, 255));
  // The top left pixel stays opaque, which tells the first stored pixel from the first one in
  // QImage's order.
  EXPECT_EQ(first.pixelColor(0, 0), QColor(10, 200, 30));
  EXPECT_FALSE(AddBitmapToImageList(list, 7998));
  // A failed load leaves the images already in the list untouched.
  EXPECT_EQ(list.Count(), 3);
  // At 192 dots per inch the list is made at 32 pixels from the 24-pixel set.
  kx::qt::RegisterBitmapResource("7003", [] { return Strip(24, 2, QColor(255, 0, 255)); });
  SetScreenDpi(192);
  ASSERT_TRUE(CreateScaledImageList(list, 7003));
  EXPECT_EQ(list.Width(), 32);
  // Creating the list again replaces its content: two images, not five.
  EXPECT_EQ(list.Count(), 2);
}

TEST_F(Dpi, ToolBarTakesTheScaledSizesAndBothImageLists) {
  kx::qt::RegisterBitmapResource("7004", [] { return Strip(20, 2, QColor(255, 0, 255)); });
  kx::qt::RegisterBitmapResource("7005", [] { return Strip(20, 2, QColor(255, 0, 255)); });
  SetScreenDpi(120);
  QToolBar bar;
  QAction *open = bar.addAction(QStringLiteral("Open"));
  // The separator must not use up a picture. If it did, Save would need a third image, which the
  // strips do not have.
  bar.addSeparator();
  QAction *save = bar.addAction(QStringLiteral("Save"));
  kx::qt::ImageList normal, disabled;
  ASSERT_TRUE(ScaleToolBarImages(&bar, normal, 7004, disabled, 7005));
  EXPECT_EQ(bar.iconSize(), QSize(20, 20));
  EXPECT_EQ(bar.minimumHeight(), 20 + 13);
  auto *button = qobject_cast<QToolButton *>(bar.widgetForAction(save));
  ASSERT_NE(button, nullptr);
  // At 120 the margins are 8.75 and 7.5, rounded to 9 and 8, so the button is 29 by 28.
  EXPECT_EQ(button->size(), QSize(20 + ScaleByDpi(7), 20 + ScaleByDpi(6)));
  EXPECT_FALSE(open->icon().isNull());
  EXPECT_FALSE(save->icon().pixmap(20, QIcon::Disabled).isNull());
}

TEST_F(Dpi, DialogFontsReachDirectChildControlsOnly) {
  QDialog dialog;
  QFont designed(QStringLiteral("DejaVu Sans Mono"), 14);
  dialog.setFont(designed);
  auto *edit = new QLineEdit(&dialog);
  auto *button = new QPushButton(QStringLiteral("OK"), &dialog);
  auto *slider = new QSlider(&dialog);  // not a kind that takes the font
  auto *group = new QGroupBox(&dialog);
  auto *grandchild = new QLineEdit(group);
  QFont font;
  ASSERT_TRUE(SetDialogFonts(font, &dialog));
  // Were the system font the same as the designed one, the checks below could not tell them apart.
  ASSERT_NE(font, designed);
  EXPECT_EQ(dialog.font(), font);
  EXPECT_EQ(edit->font(), font);
  EXPECT_EQ(button->font(), font);
  // Qt hands a parent's font down to children that set none, so this also shows that the dialog's
  // new font does not reach the slider by inheritance.
  EXPECT_EQ(slider->font(), designed);
  EXPECT_EQ(group->font(), designed);
  EXPECT_EQ(grandchild->font(), designed) << "grandchildren are not visited";
  EXPECT_FALSE(SetDialogFonts(font, nullptr));
  EXPECT_FALSE(SetWindowIconTitleFont(font, nullptr));
  // Without a status bar the call still succeeds, unlike the two above with no window.
  EXPECT_TRUE(SetStatusBarFont(font, nullptr));
}

}  // namespace
