// Vantage's image lists: every resource loads at every DPI class with no
// empty picture, and the indexes the windows name exist.
#include <gtest/gtest.h>

#include "kxqt/IconSet.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/VantageImages.h"

namespace {

bool Empty(const QImage &image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 0) return false;
  return true;
}

TEST(VantageImagesTest, EveryListLoadsAtEveryClassWithTheWindowsMaskColours) {
  RegisterVantageImages();
  for (const QString &base : VantageImageListNames()) {
    const QStringList glyphs = VantageImageListGlyphs(base);
    for (const QString &glyph : glyphs) EXPECT_TRUE(kx::qt::HasIcon(glyph)) << glyph.toStdString();
    for (int dpiClass = 0; dpiClass < 3; ++dpiClass) {
      for (COLORREF mask : {0x808080u, 0x008080u}) {
        kx::qt::ImageList list;
        QString name = kx::qt::FamilyResourceName(base, dpiClass);
        ASSERT_TRUE(LoadImageListFromResource(list, name, mask)) << name.toStdString();
        const int size = base == "STATUS_LIGHTS_IMAGE_LIST_MODERN" ? 13 + 4 * dpiClass : 16 + 4 * dpiClass;
        EXPECT_EQ(list.Width(), size) << name.toStdString();
        EXPECT_GE(list.Count(), glyphs.size()) << name.toStdString();
        for (int i = 0; i < list.Count(); ++i) {
          // "empty" is the drawn no-state picture, a dashed ring: not blank.
          EXPECT_FALSE(Empty(list.Image(i))) << name.toStdString() << " image " << i;
        }
      }
    }
  }
}

TEST(VantageImagesTest, IndexesTheWindowsUseExist) {
  RegisterVantageImages();
  struct Case {
    const char *resource;
    int highestIndex;
  } cases[] = {
      {"MIB_IMAGE_LIST_MODERN", 48},
      {"ACTIONS_IMAGE_LIST_MODERN", 69},
      {"ACTIONS_IMAGE_LIST_MODERN_DISABLED", 69},
      {"BUTTONS_IMAGE_LIST_MODERN", 34},
      {"BUTTONS_IMAGE_LIST_MODERN_DISABLED_144", 34},
      {"STATUS_LIGHTS_IMAGE_LIST_MODERN_120", 3},
      {"SEARCH_EDIT_IMAGE_LIST", 6},
      {"STATUS_CENTER_IMAGE_LIST_MODERN", 8},
      {"CHECK_STATE_IMAGES_MODERN", 3},
      {"ACTIONS_IMAGE_LIST", 19},
      {"WINDOWS_IMAGE_LIST_MODERN", 18},
  };
  for (const auto &c : cases) {
    kx::qt::ImageList list;
    ASSERT_TRUE(LoadImageListFromResource(list, c.resource, 0x808080)) << c.resource;
    EXPECT_GT(list.Count(), c.highestIndex) << c.resource;
  }
  // The pending animation has six frames, nine at the larger sizes.
  kx::qt::ImageList pending;
  ASSERT_TRUE(LoadImageListFromResource(pending, "PENDING_IMAGE_LIST", 0x008080));
  EXPECT_EQ(pending.Count(), 6);
  ASSERT_TRUE(LoadImageListFromResource(pending, "PENDING_IMAGE_LIST_120", 0x008080));
  EXPECT_EQ(pending.Count(), 9);
  // Disabled twins are grey.
  kx::qt::ImageList disabled;
  ASSERT_TRUE(LoadImageListFromResource(disabled, "ACTIONS_IMAGE_LIST_MODERN_DISABLED", 0x808080));
  QImage stop = disabled.Image(aiAbort);
  QColor c = stop.pixelColor(8, 8);
  EXPECT_EQ(c.red(), c.green());
}

// Picture 67 of the actions stands for time: the timer operations and the
// time rows of the console and simulator reports. It shows no warning sign,
// and differs from the pending animation the running operations show.
TEST(VantageImagesTest, TheTimePictureIsNoWarningSign) {
  RegisterVantageImages();
  kx::qt::ImageList actions, security, pending;
  ASSERT_TRUE(LoadImageListFromResource(actions, "ACTIONS_IMAGE_LIST_MODERN", 0x808080));
  ASSERT_TRUE(LoadImageListFromResource(security, "SECURITY_IMAGE_LIST_MODERN", 0x808080));
  ASSERT_TRUE(LoadImageListFromResource(pending, "PENDING_IMAGE_LIST", 0x808080));
  const QImage time = actions.Image(aiTime);
  const struct {
    const char *what;
    const kx::qt::ImageList &list;
    int image;
  } others[] = {
      {"warning sign", security, 5}, {"pending hourglass", pending, 0}, {"status", actions, aiStatus}};
  for (const auto &o : others) EXPECT_NE(time, o.list.Image(o.image)) << o.what;
}

TEST(VantageImagesTest, WindowIcons) {
  EXPECT_FALSE(VantageWindowIcon("MICON_INFO").isNull());
  EXPECT_FALSE(VantageWindowIcon("MICON_INFO_MODERN").isNull());
  EXPECT_FALSE(VantageWindowIcon("micon_mimic_modern").isNull());
  EXPECT_TRUE(VantageWindowIcon("MICON_NONE").isNull());
}

}  // namespace
