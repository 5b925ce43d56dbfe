// Colour references and system colours.
#include "kxqt/Colors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPalette>
#include <thread>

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
  EXPECT_FALSE(SystemFont(SystemFontKind::General).family().isEmpty());
}

// The fixed font is fixed pitch as the font system renders it, also where
// the desktop's "monospace" resolves to a font that it does not take for
// fixed pitch (as with Noto Sans Mono installed), and so is a font asked
// for fixed pitch under a family that is not.
TEST(ColorsTest, FixedFontsAreFixedPitchAsRendered) {
  const QFont fixed = SystemFont(SystemFontKind::Fixed);
  EXPECT_TRUE(QFontInfo(fixed).fixedPitch()) << QFontInfo(fixed).family().toStdString();
  const QFontMetrics metrics(fixed);
  EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiiiiiiiii")),
            metrics.horizontalAdvance(QStringLiteral("WWWWWWWWWW")));
  EXPECT_TRUE(QFontInfo(QFont(FixedPitchFamily())).fixedPitch()) << FixedPitchFamily().toStdString();
  for (const char *family : {"Monospace", "Courier New", "No Such Family", "DejaVu Sans"}) {
    QFont asked{QString::fromUtf8(family)};
    asked.setFixedPitch(true);
    EXPECT_TRUE(QFontInfo(FixedPitchFontFor(asked)).fixedPitch()) << family;
  }
}

// Asked first from a thread of its own, as a start asks beside the main
// thread, the fixed font is the one the main thread then gets, and is the
// same font the main thread finds for a request that thread never saw.
TEST(ColorsTest, TheFixedFontFoundOnAThreadIsTheMainThreads) {
  for (const char *family : {"Sans Serif Kx Thread Test", "DejaVu Sans Mono"}) {
    QFont asked{QString::fromUtf8(family)};
    asked.setFixedPitch(true);
    QFont fromThread;
    std::thread([&] { fromThread = FixedPitchFontFor(asked); }).join();
    EXPECT_EQ(FixedPitchFontFor(asked), fromThread) << family;
    EXPECT_TRUE(QFontInfo(fromThread).fixedPitch()) << family;
  }
}

}  // namespace
