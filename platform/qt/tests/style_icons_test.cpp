// The tool bar's standard icons read in the sizes painted give what the
// style's own icons give: the same images in every size, mode, state and
// pixel ratio, the same sizes and nullness, also when a copy is given more.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <utility>
#include <vector>

#include "kxqt/StyleIcons.h"

namespace {

using kx::qt::StandardIconReadWhenPainted;

const QIcon::Mode kStyleIconModes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};
const QIcon::State kStyleIconStates[] = {QIcon::Off, QIcon::On};
const int kStyleIconSides[] = {1, 8, 12, 15, 16, 17, 20, 22, 24, 31, 32, 33, 48, 64, 96, 127, 128, 129, 256};

QImage StyleIconImage(const QIcon &icon, int side, qreal ratio, QIcon::Mode mode, QIcon::State state) {
  const QPixmap pixmap = icon.pixmap(QSize(side, side), ratio, mode, state);
  return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// What a widget's painter gets from the icon in a square of that side.
QImage StyleIconPainted(const QIcon &icon, int side, QIcon::Mode mode, QIcon::State state) {
  QImage image(side + 4, side + 4, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  icon.paint(&painter, QRect(2, 2, side, side), Qt::AlignCenter, mode, state);
  painter.end();
  return image;
}

// The name of the icon's engine, as an icon written to a stream begins.
QString StyleIconEngineKey(const QIcon &icon) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << icon;
  QDataStream in(bytes);
  QString key;
  in >> key;
  return key;
}

void ExpectSameStyleIcon(const QIcon &ours, const QIcon &style, const char *what) {
  ASSERT_EQ(ours.isNull(), style.isNull()) << what;
  for (QIcon::Mode mode : kStyleIconModes)
    for (QIcon::State state : kStyleIconStates) {
      for (int side : kStyleIconSides) {
        const QSize size(side, side);
        EXPECT_EQ(ours.actualSize(size, mode, state), style.actualSize(size, mode, state))
            << what << " side " << side << " mode " << mode << " state " << state;
        for (qreal ratio : {1.0, 2.0})
          EXPECT_EQ(StyleIconImage(ours, side, ratio, mode, state), StyleIconImage(style, side, ratio, mode, state))
              << what << " side " << side << " ratio " << ratio << " mode " << mode << " state " << state;
        EXPECT_EQ(StyleIconPainted(ours, side, mode, state), StyleIconPainted(style, side, mode, state))
            << what << " painted, side " << side << " mode " << mode << " state " << state;
      }
      EXPECT_EQ(ours.availableSizes(mode, state), style.availableSizes(mode, state)) << what;
    }
}

TEST(StyleIcons, EveryStandardIconGivesTheStylesImages) {
  QStyle *style = QApplication::style();
  int read = 0;
  // Past the last standard pixmap the style gives null icons.
  for (int which = 0; which < 128; ++which) {
    const auto pixmap = static_cast<QStyle::StandardPixmap>(which);
    const QIcon style_icon = style->standardIcon(pixmap);
    if (style_icon.isNull()) continue;
    const QIcon ours = StandardIconReadWhenPainted(*style, pixmap);
    read += StyleIconEngineKey(ours) != StyleIconEngineKey(style_icon);
    ExpectSameStyleIcon(ours, style_icon, qPrintable(QStringLiteral("standard pixmap %1").arg(which)));
  }
  // The style's file pictures (the tool bar's among them) are read when painted.
  EXPECT_GT(read, 20);
}

// Icons whose pictures were read ahead on a thread (the tool bar's size)
// give the same images as the style's, also those whose files are not of
// their stated sizes, in every size asked before and after the one read.
TEST(StyleIcons, PicturesReadAheadGiveTheStylesImages) {
  QStyle *style = QApplication::style();
  const int side = style->pixelMetric(QStyle::PM_ToolBarIconSize);
  for (bool paintedFirst : {true, false}) {
    std::vector<std::pair<QIcon, QStyle::StandardPixmap>> icons;
    {
      const kx::qt::StandardIconsReadAhead readAhead(QSize(side, side));
      for (int which = 0; which < 128; ++which) {
        const auto pixmap = static_cast<QStyle::StandardPixmap>(which);
        if (!style->standardIcon(pixmap).isNull()) icons.emplace_back(StandardIconReadWhenPainted(*style, pixmap), pixmap);
      }
    }
    for (auto &[ours, pixmap] : icons) {
      const QIcon style_icon = style->standardIcon(pixmap);
      // The tool bar's paint, a disabled button's, takes the picture read ahead.
      if (paintedFirst) {
        EXPECT_EQ(StyleIconImage(ours, side, 1.0, QIcon::Disabled, QIcon::Off),
                  StyleIconImage(style_icon, side, 1.0, QIcon::Disabled, QIcon::Off))
            << "standard pixmap " << pixmap;
      }
      ExpectSameStyleIcon(ours, style_icon, qPrintable(QStringLiteral("read ahead, standard pixmap %1").arg(pixmap)));
    }
  }
  kx::qt::EndStandardIconReadAhead();
}

TEST(StyleIcons, TheToolBarsPictureIsReadInTheSizeShown) {
  QStyle *style = QApplication::style();
  const QIcon ours = StandardIconReadWhenPainted(*style, QStyle::SP_DialogSaveButton);
  const QIcon style_icon = style->standardIcon(QStyle::SP_DialogSaveButton);
  const int side = style->pixelMetric(QStyle::PM_ToolBarIconSize);
  EXPECT_EQ(StyleIconImage(ours, side, 1.0, QIcon::Disabled, QIcon::Off),
            StyleIconImage(style_icon, side, 1.0, QIcon::Disabled, QIcon::Off));
  EXPECT_EQ(StyleIconImage(ours, side, 1.0, QIcon::Normal, QIcon::Off),
            StyleIconImage(style_icon, side, 1.0, QIcon::Normal, QIcon::Off));
}

TEST(StyleIcons, ACopyGivenMoreGivesWhatTheStylesCopyGives) {
  QStyle *style = QApplication::style();
  QIcon ours = StandardIconReadWhenPainted(*style, QStyle::SP_FileIcon);
  QIcon style_icon = style->standardIcon(QStyle::SP_FileIcon);
  QPixmap red(24, 24);
  red.fill(Qt::red);
  QPixmap blue(20, 20);
  blue.fill(Qt::blue);
  for (QIcon *icon : {&ours, &style_icon}) {
    icon->addPixmap(red, QIcon::Normal, QIcon::On);
    icon->addPixmap(blue, QIcon::Disabled, QIcon::Off);
  }
  ExpectSameStyleIcon(ours, style_icon, "with pixmaps added");
}

}  // namespace
