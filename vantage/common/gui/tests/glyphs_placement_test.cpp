// Glyphs from image lists, image-list resources, fonts and placement.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include "vantagegui/GlyphsAndPlacement.h"

namespace {

// Draws the images side by side, each with a border of 4 pixels in the background colour around a
// filled square. Image i has the hue i * 30, so the pixel at 8, 8 of a 16-pixel image tells which
// image was taken, and a corner pixel tells whether the background became transparent.
QImage StripOf(int count, int side, QColor background) {
  QImage strip(count * side, side, QImage::Format_RGB32);
  strip.fill(background);
  QPainter p(&strip);
  for (int i = 0; i < count; ++i)
    p.fillRect(i * side + 4, 4, side - 8, side - 8, QColor::fromHsv(i * 30, 200, 200));
  return strip;
}

// The colour given by the caller wins, then the tag of the list, and olive is left for a list
// without a tag. clNone stands for no choice by the caller.
TEST(GlyphTest, TransparentColourComesFromTheCallerTheListOrOlive) {
  kx::qt::ImageList list(16, 16);
  EXPECT_EQ(GlyphTransparentColor(clNone, list), clOlive);
  list.SetTag(clGlyphFuchsia);
  EXPECT_EQ(GlyphTransparentColor(clNone, list), clGlyphFuchsia);
  EXPECT_EQ(GlyphTransparentColor(0x00112233, list), 0x00112233u);
}

TEST(GlyphTest, AListTaggedFuchsiaGivesGlyphsWithoutFuchsia) {
  kx::qt::ImageList list(16, 16);
  QImage image = StripOf(1, 16, QColor(Qt::magenta));
  // The strip has no alpha channel, so the background goes in opaque. It has to be removed when
  // the glyph is made, with the colour named by the tag.
  list.Add(image);  // the fuchsia is still in the image
  list.SetTag(clGlyphFuchsia);
  QToolButton button;
  // Passing clNone is what brings the list's tag into play. The assertion is fatal because without
  // an icon the pixel checks below mean nothing.
  ASSERT_TRUE(ApplySpeedButtonImage(&list, 0, &button, clNone));
  QImage glyph = button.icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(qAlpha(glyph.pixel(1, 1)), 0);
  EXPECT_EQ(qAlpha(glyph.pixel(8, 8)), 255);
  EXPECT_EQ(button.iconSize(), QSize(16, 16));
  EXPECT_TRUE(button.autoRaise());
}

// A missing list is no error: the call returns false and leaves the icon empty, but still sets the
// look of the button from the program-wide switch.
TEST(GlyphTest, WithoutAListOnlyTheFlatLookIsSet) {
  QToolButton button;
  SetFlatSpeedButtons(false);
  EXPECT_FALSE(ApplySpeedButtonImage(nullptr, 0, &button, clNone));
  EXPECT_FALSE(button.autoRaise());
  // Puts the shared switch back on, since the test above expects a raised-on-hover button and
  // tests may run in another order.
  SetFlatSpeedButtons(true);
  EXPECT_TRUE(button.icon().isNull());
}

TEST(GlyphTest, DisabledGlyphComesFromTheDisabledList) {
  kx::qt::ImageList normal, disabled;
  normal.LoadStrip(StripOf(3, 16, Qt::black), QColor(Qt::black));
  // Going through an 8-bit grey format drops the colour. The way back to RGB32 gives both strips
  // the same pixel format.
  disabled.LoadStrip(StripOf(3, 16, Qt::black)
                         .convertToFormat(QImage::Format_Grayscale8)
                         .convertToFormat(QImage::Format_RGB32),
                     QColor(Qt::black));
  QPushButton button;
  // Both indexes are 2, but each counts in its own list.
  ApplyBitBtnGlyph(normal, 2, disabled, 2, &button, clNone);
  QImage shown =
      button.icon().pixmap(16, 16, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
  QColor c = shown.pixelColor(8, 8);
  // Image 2 has the hue 60, where red and green are equal even in colour. It is the comparison of
  // green with blue that tells grey from yellow.
  EXPECT_EQ(c.red(), c.green());
  EXPECT_EQ(c.green(), c.blue());
  QImage bitmap;
  // Here the result goes into a plain image instead of a button. Image 1 has the hue 30.
  ApplyBitmapGlyph(normal, 1, bitmap, clNone);
  EXPECT_EQ(bitmap.size(), QSize(16, 16));
  EXPECT_EQ(bitmap.pixelColor(8, 8).rgb(), QColor::fromHsv(30, 200, 200).rgb());
}

// The four pairs of list and index fill, in this order, the normal, disabled and active pictures
// and the one of a pressed or checked button. Images 0 to 3 carry the hues 0, 30, 60 and 90, so
// two swapped states would show up as a wrong colour.
TEST(GlyphTest, FourStateGlyphsFillEveryModeOfTheButton) {
  kx::qt::ImageList list;
  list.LoadStrip(StripOf(4, 16, Qt::black), QColor(Qt::black));
  QToolButton button;
  ApplySpeedButtonGlyphs4(list, 0, list, 1, list, 2, list, 3, &button, clNone);
  auto colourOf = [&](QIcon::Mode mode, QIcon::State state) {
    return button.icon().pixmap(16, 16, mode, state).toImage().pixelColor(8, 8).rgb();
  };
  EXPECT_EQ(colourOf(QIcon::Normal, QIcon::Off), QColor::fromHsv(0, 200, 200).rgb());
  EXPECT_EQ(colourOf(QIcon::Disabled, QIcon::Off), QColor::fromHsv(30, 200, 200).rgb());
  EXPECT_EQ(colourOf(QIcon::Active, QIcon::Off), QColor::fromHsv(60, 200, 200).rgb());
  EXPECT_EQ(colourOf(QIcon::Normal, QIcon::On), QColor::fromHsv(90, 200, 200).rgb());
}

TEST(ImageResourceTest, AStripOfTenLoadsAsTenSquares) {
  // A resource is a name with a function that makes the image, so the tests need no resource file.
  kx::qt::RegisterBitmapResource("TEST_STRIP", [] { return StripOf(10, 16, QColor(0x80, 0x80, 0x80)); });
  kx::qt::RegisterBitmapResource("TEST_ONE_20", [] { return StripOf(1, 20, QColor(0x80, 0x80, 0x80)); });
  kx::qt::ImageList list;
  // The strip is 160 by 16. Its height gives the side of a square, and 160 / 16 gives the ten
  // images.
  ASSERT_TRUE(LoadImageListFromResource(list, "TEST_STRIP", 0x808080));
  EXPECT_EQ(list.Count(), 10);
  EXPECT_EQ(list.Width(), 16);
  EXPECT_EQ(list.Height(), 16);
  EXPECT_EQ(list.Tag(), 0x808080);
  // The corner of the last image had the colour passed as transparent, so the removal reached the
  // end of the strip.
  EXPECT_EQ(qAlpha(list.Image(9).pixel(0, 0)), 0);
  // A 20-pixel image does not fit a list of 16-pixel ones and is refused with -1. A fitting one
  // returns its index, which is 10 after the images 0 to 9.
  EXPECT_EQ(AddImageFromResource(list, "TEST_ONE_20", 0x808080), -1);
  kx::qt::RegisterBitmapResource("TEST_ONE_16", [] { return StripOf(1, 16, QColor(0x80, 0x80, 0x80)); });
  EXPECT_EQ(AddImageFromResource(list, "TEST_ONE_16", 0x808080), 10);
  EXPECT_FALSE(LoadImageListFromResource(list, "NO_SUCH_STRIP", 0x808080));
  // A load that fails leaves the list empty and does not keep the eleven images it held before.
  EXPECT_EQ(list.Count(), 0);
}

// A form is first fitted to the desktop, with 5 pixels to spare, and then to a monitor, without
// any. For the form at 1700, 900 this gives x = 1515 and y = 740, flush with the monitor's lower
// edge at 1040.
TEST(PlacementTest, FormsAreKeptOnTheDesktop) {
  const QRect desktop(0, 0, 1920, 1080);
  const QList<QRect> monitors{QRect(0, 0, 1920, 1040)};
  struct Case {
    QRect form;
    QRect expected;
  } cases[] = {
      {QRect(100, 100, 400, 300), QRect(100, 100, 400, 300)},
      // Hanging over the right edge: pulled in with 5 pixels to spare; over
      // the bottom: above the monitor's task bar.
      {QRect(1700, 300, 400, 300), QRect(1920 - 400 - 5, 300, 400, 300)},
      {QRect(1700, 900, 400, 300), QRect(1920 - 400 - 5, 1040 - 300, 400, 300)},
      // Larger than the monitor: its top-left corner stays on it.
      {QRect(300, 300, 2500, 1500), QRect(0, 0, 2500, 1500)},
      // Left of and above the desktop.
      {QRect(-500, -50, 400, 300), QRect(5, 5, 400, 300)},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FullyVisiblePlacement(c.form, desktop, monitors), c.expected) << c.form.x();
  // A form larger than the desktop is placed at 20, 20 before the monitor check.
  EXPECT_EQ(FullyVisiblePlacement(QRect(300, 300, 2500, 1500), desktop, {}), QRect(20, 20, 2500, 1500));
  // A form whose corner lies on no monitor goes fully onto the primary.
  const QList<QRect> two{QRect(0, 0, 1000, 800), QRect(1000, 200, 800, 600)};
  // The corner at 1100, 50 is right of the first monitor and above the second, which begins at y =
  // 200. The form moves to x = 1000 - 300 = 700 and keeps its y. Its corner at 1100, 300 lies on
  // the second monitor, so the next form stays.
  EXPECT_EQ(FullyVisiblePlacement(QRect(1100, 50, 300, 200), QRect(0, 0, 1800, 800), two),
            QRect(700, 50, 300, 200));
  EXPECT_EQ(FullyVisiblePlacement(QRect(1100, 300, 300, 200), QRect(0, 0, 1800, 800), two),
            QRect(1100, 300, 300, 200));
  // Both directions are pulled in to the edge itself: 1000 - 300 = 700 and 800 - 200 = 600.
  EXPECT_EQ(FullyOnMonitor(QRect(900, 700, 300, 200), QRect(0, 0, 1000, 800)), QRect(700, 600, 300, 200));
}

TEST(PlacementTest, FormOnTheOffscreenDesktopStays) {
  QWidget form;
  form.setGeometry(5000, 5000, 200, 100);
  EXPECT_TRUE(MakeFormFullyVisible(&form, true));
  // The check asks that the right edge end left of where the left edge was, so it does not depend
  // on the exact size of the screen.
  EXPECT_LT(form.frameGeometry().right(), 5000);
  // Starts as true, so that the false below proves the call wrote it.
  bool done = true;
  EXPECT_FALSE(MakeFormFullyVisibleOnMonitor(7, &form, done));
  EXPECT_FALSE(done);
}

TEST(FontTest, LogFontsAndScreenColours) {
  TLogFont log;
  log.height = -13;
  log.weight = 700;
  log.italic = true;
  log.pitchAndFamily = 0x31;
  log.faceName = "DejaVu Sans Mono";
  QFont font;
  EXPECT_TRUE(AssignFontFromHandle(log, font));
  // The negative height of the log font becomes a positive pixel size.
  EXPECT_EQ(font.pixelSize(), 13);
  EXPECT_TRUE(font.bold());
  EXPECT_TRUE(font.italic());
  EXPECT_TRUE(font.fixedPitch());
  EXPECT_FALSE(font.underline());
  // A fixed-pitch face that is missing or is no fixed-pitch font gives one
  // that is.
  for (const char *face : {"Courier New", "Monospace", "DejaVu Sans"}) {
    // The name is all that changes from round to round, so the request for a fixed pitch stays in
    // force for faces that cannot fulfil it.
    log.faceName = face;
    ASSERT_TRUE(AssignFontFromHandle(log, font));
    EXPECT_TRUE(QFontInfo(font).fixedPitch()) << face;
  }
  // The function counts colours and not bits: a 16-bit screen has 65536. The count is compared in
  // 64 bits, as 2 to the power of 32 would not fit in 32.
  EXPECT_GE(ScreenColorDepth(), uint64_t{1} << 16);
}

}  // namespace
