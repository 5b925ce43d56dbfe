// The header measured in the font it paints its sections in.
#include "kxqt/HeaderView.h"

#include <QIcon>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionHeaderV2>
#include <QTreeView>

namespace kx::qt {

// Measures each header section in the font the model gives for it, or in the header's own font
// when it gives none. InstallOn() puts such a header on a tree view, and Qt then calls
// sectionSizeFromContents() whenever it needs a section's natural size.
HeaderView::HeaderView(Qt::Orientation orientation, QWidget *parent) : QHeaderView(orientation, parent) {}

HeaderView *HeaderView::InstallOn(QTreeView &view) {
  auto *header = new HeaderView(Qt::Horizontal, &view);
  header->setSectionsMovable(true);
  header->setStretchLastSection(true);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  view.setHeader(header);
  return header;
}

QSize HeaderView::sectionSizeFromContents(int logicalIndex) const {
  QAbstractItemModel *rows = model();
  // Qt's own method measures in bold, which suits sections that are highlighted; the rest are
  // measured below in their actual weight.
  if (highlightSections() || !rows) return QHeaderView::sectionSizeFromContents(logicalIndex);
  // Polishing can change the font, so it has to come before font() is read.
  ensurePolished();
  const Qt::Orientation side = orientation();
  const QVariant hint = rows->headerData(logicalIndex, side, Qt::SizeHintRole);
  // A size set by the model wins over any measuring.
  if (hint.isValid()) return hint.toSize();
  QStyleOptionHeaderV2 option;
  initStyleOption(&option);
  option.section = logicalIndex;
  const QVariant face = rows->headerData(logicalIndex, side, Qt::FontRole);
  option.fontMetrics =
      QFontMetrics(face.isValid() && face.canConvert<QFont>() ? face.value<QFont>() : font());
  option.text = rows->headerData(logicalIndex, side, Qt::DisplayRole).toString();
  const QVariant decoration = rows->headerData(logicalIndex, side, Qt::DecorationRole);
  option.icon = decoration.value<QIcon>();
  // The decoration may be a pixmap instead of an icon.
  if (option.icon.isNull()) option.icon = QIcon(decoration.value<QPixmap>());
  // Room for the indicator whichever way it points.
  if (isSortIndicatorShown()) option.sortIndicator = QStyleOptionHeader::SortDown;
  return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
}

}  // namespace kx::qt
