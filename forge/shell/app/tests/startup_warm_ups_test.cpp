// The start-up's work beside the main thread: what it reads ahead leaves
// the pictures as the main thread alone would make them, the main thread's
// first icon look-up waits for the theme's, and the program still reaches
// its first paint and ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QSvgRenderer>
#include <optional>
#include <string>

#include "forgecommon/ShellImages.h"
#include "forgeshell/StartupWarmUps.h"
#include "kxqt/StyleIcons.h"
#include "kxqt/IconSet.h"
#include "platform/font_warmup.h"
#include "testsupport/loader_bindings.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace forge::shell {

using kx::qt::StandardIconReadWhenPainted;

namespace {

QImage WarmUpTestPixmap(const QIcon &icon, int side, QIcon::Mode mode) {
  return icon.pixmap(QSize(side, side), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The drawing of one of the icon set's files, read here and now.
QImage WarmUpTestFreshDrawing(const QString &name, int size) {
  QSvgRenderer renderer(QStringLiteral(":/kxqt/icons/") + name + QStringLiteral(".svg"));
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, size, size));
  painter.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

// The tool bar's pictures, among them ones the style draws from files of
// odd sizes and of two states, and the Components palette's drawings.
TEST(StartupWarmUps, PicturesMadeAfterTheWarmUpAreTheMainThreadsOwn) {
  QStyle *style = QApplication::style();
  {
    const IconWarmUp warmUp;
    AwaitIconTheme();
    for (QStyle::StandardPixmap which :
         {QStyle::SP_FileIcon, QStyle::SP_DialogApplyButton, QStyle::SP_DialogYesButton, QStyle::SP_DirIcon,
          QStyle::SP_TitleBarShadeButton, QStyle::SP_ToolBarVerticalExtensionButton, QStyle::SP_DialogHelpButton}) {
      const QIcon ours = StandardIconReadWhenPainted(*style, which);
      const QIcon styles = style->standardIcon(which);
      for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
        for (int side : {16, 24, 32})
          EXPECT_EQ(WarmUpTestPixmap(ours, side, mode), WarmUpTestPixmap(styles, side, mode))
              << "standard pixmap " << which << " side " << side << " mode " << mode;
    }
  }
  // The warm-up has ended: every drawing it read draws as one read here.
  int drawn = 0;
  for (const QString &name : ComponentGlyphNames()) {
    if (name.isEmpty() || name.contains(QLatin1Char('+'))) continue;
    ASSERT_TRUE(kx::qt::HasIcon(name)) << name.toStdString();
    EXPECT_EQ(kx::qt::RenderIcon(name, 20), WarmUpTestFreshDrawing(name, 20)) << name.toStdString();
    ++drawn;
  }
  EXPECT_GT(drawn, 10);
}

// The palette's strip drawn beside the main thread is the one the main
// thread draws; it is taken once, and only at the size it was drawn.
TEST(StartupWarmUps, ThePalettesStripIsTheMainThreadsOwn) {
  const int size = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
  EXPECT_FALSE(TakeComponentStrip(size));
  {
    const IconWarmUp warmUp;
    const std::optional<QImage> strip = TakeComponentStrip(size);
    ASSERT_TRUE(strip);
    EXPECT_EQ(*strip, kx::qt::RenderIconStrip(ComponentGlyphNames(), size));
    EXPECT_FALSE(TakeComponentStrip(size));
  }
  {
    const IconWarmUp warmUp;
    EXPECT_FALSE(TakeComponentStrip(size + 1));
    EXPECT_FALSE(TakeComponentStrip(size));
  }
}

// Without a warm-up, or once its theme look-up was awaited, the wait
// returns at once; a warm-up nobody waited for still ends.
TEST(StartupWarmUps, TheWaitEndsWithOrWithoutAWarmUp) {
  AwaitIconTheme();
  {
    const IconWarmUp unawaited;
  }
  {
    kx::StartFontConfigWarmUp();
    const IconWarmUp warmUp;
    AwaitIconTheme();
    AwaitIconTheme();
  }
  AwaitIconTheme();
}

// The program with its warm-ups reaches its first paint and ends there,
// on a fresh profile and on the one that start left.
TEST(StartupWarmUps, TheProgramReachesItsFirstPaint) {
  const kxtest::TempEnvironment env;
  for (const char *start : {"fresh profile", "second start"}) {
    const kxtest::ProgramOutput run = kxtest::RunProgram(
        {(kxtest::BinaryDir() / "forge").string()}, {"QT_QPA_PLATFORM=offscreen", "KX_EXIT_AT_FIRST_PAINT=1"});
    EXPECT_EQ(run.exitCode, 0) << start;
    EXPECT_NE(run.text.find("first paint"), std::string::npos) << start;
  }
}

// Qt Gui asks the program's own definition, not Qt Core's, whether to fill
// on the calling thread, whatever the order of the program's libraries: the
// window paints on the GUI thread.
TEST(StartupWarmUps, QtGuiAsksTheProgramWhereToFill) {
  const kxtest::TempEnvironment env;
  EXPECT_TRUE(kxtest::QtGuiAsksTheSuiteWhereToFill((kxtest::BinaryDir() / "forge").string()));
}

}  // namespace
}  // namespace forge::shell
