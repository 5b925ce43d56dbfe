// The project's own icon set.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <map>

#include "kxqt/IconSet.h"

namespace {

using namespace kx::qt;

// Opaque pixels of exactly a mask colour would vanish when a strip is loaded.
bool HasOpaquePixelOf(const QImage &image, QRgb colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      QRgb p = image.pixel(x, y);
      if (qAlpha(p) == 255 && (p & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
    }
  return false;
}

TEST(IconSetTest, EveryIconDrawsAtEverySizeAndKeepsClearOfMaskColours) {
  const QStringList names = IconNames();
  ASSERT_GT(names.size(), 100);
  for (const QString &name : names) {
    for (int size : {16, 20, 24}) {
      QImage image = RenderIcon(name, size);
      ASSERT_EQ(image.size(), QSize(size, size)) << name.toStdString();
      int opaque = 0;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) opaque += qAlpha(image.pixel(x, y)) > 0;
      EXPECT_GT(opaque, size) << name.toStdString() << " looks empty at " << size;
      for (QRgb mask : {qRgb(0x80, 0x80, 0x80), qRgb(0x80, 0x80, 0x00), qRgb(0xFF, 0x00, 0xFF)})
        EXPECT_FALSE(HasOpaquePixelOf(image, mask)) << name.toStdString() << " at " << size;
    }
  }
}

TEST(IconSetTest, BadgesAndUnknownNames) {
  EXPECT_TRUE(HasIcon("envelope+arrow-down"));
  EXPECT_FALSE(HasIcon("envelope+no-such-badge"));
  EXPECT_FALSE(HasIcon(""));
  EXPECT_TRUE(RenderIcon("no-such-icon", 16).isNull());
  QImage plain = RenderIcon("envelope", 16), badged = RenderIcon("envelope+arrow-down", 16);
  EXPECT_NE(plain, badged);
  // The badge stays in the lower right corner.
  EXPECT_EQ(plain.copy(0, 0, 6, 6), badged.copy(0, 0, 6, 6));
  QImage strip = RenderIconStrip({"folder", "unknown", "table"}, 20);
  EXPECT_EQ(strip.size(), QSize(60, 20));
  EXPECT_EQ(qAlpha(strip.pixel(30, 10)), 0);
  EXPECT_EQ(strip.copy(40, 0, 20, 20), RenderIcon("table", 20));
  EXPECT_EQ(ProjectIcon("print").availableSizes().size(), 4);
}

// An icon drawn again is the one drawn before, for its own name and size
// only; what a caller paints into its copy reaches no other copy.
TEST(IconSetTest, IconsDrawnAgainAreTheSameAndCopiesStayApart) {
  const QImage first = RenderIcon(QStringLiteral("folder"), 18);
  ASSERT_EQ(first.size(), QSize(18, 18));
  QImage painted = RenderIcon(QStringLiteral("folder"), 18);
  EXPECT_EQ(painted, first);
  painted.fill(Qt::red);
  EXPECT_NE(painted, first);
  EXPECT_EQ(RenderIcon(QStringLiteral("folder"), 18), first);
  EXPECT_EQ(RenderIcon(QStringLiteral("folder"), 19).size(), QSize(19, 19));
  EXPECT_NE(RenderIcon(QStringLiteral("folder+star"), 18), first);
  EXPECT_EQ(RenderIconStrip({QStringLiteral("folder"), QStringLiteral("folder")}, 18).copy(18, 0, 18, 18),
            first);
  EXPECT_TRUE(RenderIcon(QStringLiteral("no-such-icon"), 18).isNull());
  EXPECT_TRUE(RenderIcon(QStringLiteral("folder"), 0).isNull());
}

// The icon a window gets is drawn on first use, and gives what an icon made
// of the four drawn sizes gives: the same images at a drawn size, between
// sizes and in other modes, the same sizes, the same painting; a name without
// a drawing is a null icon.
TEST(IconSetTest, ProjectIconGivesWhatTheDrawnSizesGive) {
  QIcon drawn;
  for (int size : {16, 20, 24, 32})
    drawn.addPixmap(QPixmap::fromImage(RenderIcon("envelope+arrow-down", size)));
  const QIcon icon = ProjectIcon("envelope+arrow-down");
  EXPECT_FALSE(icon.isNull());
  EXPECT_EQ(icon.availableSizes(), drawn.availableSizes());
  // The drawn sizes (taken from one drawing), sizes between and beyond them
  // (from the icon of all sizes), and a size that is not square.
  for (const QSize want : {QSize(16, 16), QSize(20, 20), QSize(24, 24), QSize(32, 32), QSize(18, 18),
                           QSize(40, 40), QSize(24, 16)}) {
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
      for (QIcon::State state : {QIcon::Off, QIcon::On}) {
        EXPECT_EQ(icon.actualSize(want, mode, state), drawn.actualSize(want, mode, state)) << want.width();
        EXPECT_EQ(icon.pixmap(want, 1.0, mode, state).toImage(),
                  drawn.pixmap(want, 1.0, mode, state).toImage())
            << want.width() << "x" << want.height() << " mode " << mode << " state " << state;
      }
    }
  }
  auto painted = [](const QIcon &which, const QRect &box, QIcon::Mode mode) {
    QImage canvas(40, 30, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    which.paint(&painter, box, Qt::AlignCenter, mode);
    painter.end();
    return canvas;
  };
  for (const QRect &box : {QRect(3, 2, 30, 22), QRect(5, 4, 24, 24), QRect(1, 1, 16, 16)})
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
      EXPECT_EQ(painted(icon, box, mode), painted(drawn, box, mode)) << box.width() << " mode " << mode;
  // The same name gives the same icon; a copy given a picture of its own
  // leaves the shared one as it was.
  EXPECT_EQ(ProjectIcon("envelope+arrow-down").cacheKey(), icon.cacheKey());
  QIcon changed = ProjectIcon("print");
  changed.addPixmap(QPixmap::fromImage(RenderIcon("table", 48)));
  EXPECT_EQ(changed.availableSizes().size(), 5);
  EXPECT_EQ(ProjectIcon("print").availableSizes().size(), 4);
  for (const char *missing : {"no-such-icon", "envelope+no-such-badge", "envelope+", ""}) {
    EXPECT_TRUE(ProjectIcon(missing).isNull()) << missing;
    EXPECT_TRUE(ProjectIcon(missing).pixmap(16, 16).isNull()) << missing;
  }
}

}  // namespace

namespace {

// An icon made on first use: nothing is made while it is only stored and
// copied, it is made once for all copies, and it then gives what the made
// icon gives.
TEST(IconSetTest, DeferredIconIsMadeOnceWhenFirstMeasured) {
  int made = 0;
  QIcon source;
  source.addPixmap(QPixmap::fromImage(RenderIcon("folder", 16)));
  source.addPixmap(QPixmap::fromImage(RenderIcon("folder", 32)));
  const QIcon icon = DeferredIcon([&] {
    ++made;
    return source;
  });
  const QIcon copy = icon;
  EXPECT_EQ(made, 0);
  EXPECT_EQ(copy.actualSize(QSize(24, 24)), source.actualSize(QSize(24, 24)));
  EXPECT_EQ(icon.pixmap(QSize(20, 20), 1.0).toImage(), source.pixmap(QSize(20, 20), 1.0).toImage());
  EXPECT_FALSE(icon.isNull());
  EXPECT_EQ(icon.availableSizes(), source.availableSizes());
  EXPECT_EQ(made, 1);
  int madeNull = 0;
  const QIcon empty = DeferredIcon([&] {
    ++madeNull;
    return QIcon();
  });
  EXPECT_TRUE(empty.isNull());
  EXPECT_TRUE(empty.pixmap(16, 16).isNull());
  EXPECT_EQ(madeNull, 1);
}

}  // namespace

namespace {

// A prefetch draws on its own thread what RenderIcon draws, hands each
// drawing over once at the prefetched size, and leaves other sizes and
// unknown names to RenderIcon itself.
TEST(IconSetTest, PrefetchedIconsAreTheDrawnOnesHandedOverOnce) {
  const QStringList names = {QStringLiteral("open"), QStringLiteral("save"), QStringLiteral("no-such-icon"),
                             QStringLiteral("open"), QStringLiteral("print+star")};
  std::map<QString, QImage> expected;
  for (const QString &name : names) expected[name] = RenderIcon(name, 22);
  PrefetchIcons(names, 22);
  for (const QString &name : names) EXPECT_EQ(RenderIcon(name, 22), expected[name]) << name.toStdString();
  // Taken once: the next drawing is a new one, with the same pixels.
  EXPECT_EQ(RenderIcon(QStringLiteral("open"), 22), expected[QStringLiteral("open")]);
  EXPECT_TRUE(RenderIcon(QStringLiteral("no-such-icon"), 22).isNull());
  EXPECT_EQ(RenderIcon(QStringLiteral("save"), 16).size(), QSize(16, 16));
  // A prefetch of its own for another size, and the project icon of a tool bar.
  PrefetchIcons({QStringLiteral("magnifier")}, 20);
  const QIcon icon = ProjectIcon(QStringLiteral("magnifier"));
  EXPECT_EQ(icon.pixmap(20, 20).toImage().convertToFormat(QImage::Format_ARGB32),
            RenderIcon(QStringLiteral("magnifier"), 20));
  // Nothing to prefetch, or no size: nothing starts.
  PrefetchIcons({}, 20);
  PrefetchIcons({QStringLiteral("open")}, 0);
  EXPECT_EQ(RenderIcon(QStringLiteral("open"), 20).size(), QSize(20, 20));
}

}  // namespace

namespace {

// A project icon knows whether it is null without reading its drawing; its
// answer is HasIcon's for every icon of the set, badged or not, and for
// names without a drawing.
TEST(IconSetTest, ProjectIconNullnessIsHasIcons) {
  QStringList names = IconNames();
  ASSERT_FALSE(names.isEmpty());
  names << QStringLiteral("no-such-icon") << QStringLiteral("envelope+no-such-badge")
        << QStringLiteral("envelope+arrow-down") << QStringLiteral("+envelope");
  for (const QString &name : names)
    EXPECT_EQ(ProjectIcon(name).isNull(), !HasIcon(name)) << name.toStdString();
}

}  // namespace
