// The node images, drawn with the painter: a module is a small book, the
// failure mark a red cross, and each construct a coloured shape of its own.
#include "atlasdepends/DependImages.h"

#include <QPainter>
#include <QPainterPath>

namespace atlas {

namespace {

// Draws every picture the dependency window uses, so no image files are needed. LoadDependImages
// paints 49 pictures of 16 by 16 pixels in index order, which makes a picture's index its place in
// the list. ImportImage returns such indexes, 48 being the highest, so kCount must stay above
// every index handed out.
constexpr int kCount = 49;

QImage Blank() {
  QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it has to be cleared before anything is painted on it.
  image.fill(Qt::transparent);
  return image;
}

void Book(QPainter &p, bool open) {
  p.setPen(QColor(30, 60, 120));
  p.setBrush(open ? QColor(250, 230, 140) : QColor(70, 120, 200));
  if (open) {
    p.drawPolygon(QPolygon({QPoint(1, 4), QPoint(7, 3), QPoint(8, 13), QPoint(1, 13)}));
    p.drawPolygon(QPolygon({QPoint(8, 3), QPoint(14, 4), QPoint(14, 13), QPoint(8, 13)}));
  } else {
    p.drawRect(3, 2, 10, 12);
    p.setPen(QColor(230, 230, 240));
    p.drawLine(5, 5, 11, 5);
    p.drawLine(5, 8, 11, 8);
  }
}

void Cross(QPainter &p) {
  // The cross keeps to the lower right quarter, so the picture it is laid over stays recognisable.
  p.setPen(QPen(QColor(220, 20, 20), 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(8, 8, 14, 14);
  p.drawLine(14, 8, 8, 14);
}

// A shape and a colour per construct picture.
void Construct(QPainter &p, int index) {
  static const QColor colours[] = {QColor(120, 120, 120), QColor(40, 130, 60),  QColor(200, 120, 20),
                                   QColor(40, 110, 190),  QColor(150, 60, 160), QColor(190, 60, 60),
                                   QColor(20, 140, 140),  QColor(110, 90, 40)};
  // The shapes repeat but the colours tell them apart: 30, 31, 32, 35, 36 and 37 all fall to the
  // diamond below and take colours 6, 7, 0, 3, 4 and 5.
  const QColor colour = colours[index % 8];
  p.setPen(colour.darker(150));
  p.setBrush(colour);
  switch (index) {
    case 0:  // a plain arc of the tree
      p.drawEllipse(4, 4, 8, 8);
      break;
    case 2:  // a table
    case 20:
      p.setBrush(Qt::white);
      p.drawRect(2, 3, 12, 10);
      p.drawLine(2, 7, 14, 7);
      p.drawLine(8, 3, 8, 13);
      // Picture 20 is the table of picture 2 with its lower left cell filled.
      if (index == 20) p.fillRect(3, 8, 5, 5, colour);
      break;
    case 6:  // a row
      p.setBrush(Qt::white);
      p.drawRect(2, 5, 12, 6);
      p.fillRect(3, 6, 11, 5, colour);
      break;
    case 4:  // a scalar object
      p.drawRect(4, 4, 8, 8);
      break;
    case 29:  // notifications and traps
    case 26:
      p.drawPolygon(QPolygon({QPoint(8, 1), QPoint(15, 14), QPoint(1, 14)}));
      break;
    case 34:  // textual conventions and types
    case 48:
      p.setBrush(Qt::white);
      p.drawRect(2, 2, 12, 12);
      p.setPen(colour);
      p.drawText(QRect(2, 2, 12, 12), Qt::AlignCenter, index == 34 ? QStringLiteral("T") : QStringLiteral("="));
      break;
    default: {
      QPainterPath diamond;
      diamond.moveTo(8, 1);
      diamond.lineTo(15, 8);
      diamond.lineTo(8, 15);
      diamond.lineTo(1, 8);
      diamond.closeSubpath();
      p.drawPath(diamond);
      break;
    }
  }
}

}  // namespace

void LoadDependImages(kx::qt::ImageList &list) {
  list = kx::qt::ImageList(16, 16);
  for (int index = 0; index < kCount; ++index) {
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (index == kImageModule || index == kImageModuleSelected)
      Book(p, index == kImageModuleSelected);
    else if (index == kImageFailureMark)
      Cross(p);
    else
      Construct(p, index);
    // Painting ends before the image is passed on, so the list receives a finished picture with no
    // painter active on it.
    p.end();
    (void)list.Add(image);
  }
  // The overlay refers to a picture by index, so it is set once the loop has added them all.
  list.SetOverlayImage(kImageFailureMark, kOverlayFailure);
}

int ImportImage(int kind, bool parentIsRow, bool isRow, bool isTable) {
  switch (kind) {
    case 1: return 37;
    case 2: return 30;
    // The order of the tests decides: a node that is both row and table gets 6, and one whose
    // parent is a row gets 20 whatever else it is.
    case 3: return parentIsRow ? 20 : isRow ? 6 : isTable ? 2 : 4;
    case 4: return 29;
    case 5: return 31;
    case 6: return 35;
    case 7: return 36;
    case 8: return 0;
    case 9: return 26;
    case 10: return 32;
    case 11: return 34;
    case 12: return 48;
    default: return 0;
  }
}

}  // namespace atlas
