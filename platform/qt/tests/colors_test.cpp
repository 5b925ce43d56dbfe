// Colour references and system colours.
#include "kxqt/Colors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

namespace {

using namespace kx::qt;

TEST(ColorsTest, ColorRefsAndSystemReferences) {
  const QPalette palette = QApplication::palette();
  struct Case {
    COLORREF ref;
    QColor expected;
  } cases[] = {
      {0x00008080, QColor(0x80, 0x80, 0x00)},
      {0x000000FF, QColor(255, 0, 0)},
      {0x00FF0000, QColor(0, 0, 255)},
      {0x8000000F, palette.color(QPalette::Active, QPalette::Button)},
      {0xFF00000F, palette.color(QPalette::Active, QPalette::Button)},
      {0xFF000005, palette.color(QPalette::Active, QPalette::Base)},
      {0x8000000D, palette.color(QPalette::Active, QPalette::Highlight)},
      {0xFF000011, palette.color(QPalette::Disabled, QPalette::Text)},
      {kColorNone, QColor()},
      {kColorDefault, QColor()},
      {0x80000063, QColor()},
  };
  for (const auto &c : cases) EXPECT_EQ(ColorFromRef(c.ref), c.expected) << std::hex << c.ref;
  EXPECT_EQ(ColorRefFromColor(QColor(0x12, 0x34, 0x56)), 0x00563412u);
  EXPECT_EQ(ColorRefFromColor(QColor()), kColorNone);
  EXPECT_EQ(MakeColorRef(0x80, 0x80, 0), 0x008080u);
}

TEST(ColorsTest, SystemFontsExist) {
  EXPECT_TRUE(SystemFont(SystemFontKind::Fixed).fixedPitch() ||
              !SystemFont(SystemFontKind::Fixed).family().isEmpty());
  EXPECT_FALSE(SystemFont(SystemFontKind::General).family().isEmpty());
}

}  // namespace
