// The MIB page's lists panel and its divider; the column widths of the
// group list.
#include <QMouseEvent>
#include <algorithm>

#include "main/MainRules.h"
#include "main/MibPageLayout.h"

TMibListsPanel::TMibListsPanel(QWidget *parent, int32_t *top, int margin)
    : QWidget(parent), top_(top), margin_(margin) {
  setObjectName(QStringLiteral("MibListsPanel"));
}

void TMibListsPanel::SetParts(QWidget *loadedBox, TMibListSplitterPanel *divider, QWidget *lowerLists) {
  loadedBox_ = loadedBox;
  divider_ = divider;
  lowerLists_ = lowerLists;
  Relayout();
}

void TMibListsPanel::Drag(int delta) {
  *top_ += delta;
  Relayout();
}

void TMibListsPanel::Relayout() {
  if (!loadedBox_ || !divider_ || !lowerLists_) return;
  const int dividerHeight = divider_->sizeHint().height();
  *top_ = DragMibSplitter(*top_, dividerHeight, height(), margin_);
  const int w = width();
  const int loadedHeight = std::max(0, height() - *top_);
  loadedBox_->setGeometry(0, 0, w, loadedHeight);
  divider_->setGeometry(0, loadedHeight, w, dividerHeight);
  lowerLists_->setGeometry(0, loadedHeight + dividerHeight, w, std::max(0, *top_ - dividerHeight));
}

void TMibListsPanel::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  Relayout();
}

void TMibListsPanel::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  Relayout();
}

TMibListSplitterPanel::TMibListSplitterPanel(TMibListsPanel *panel) : QWidget(panel), panel_(panel) {
  setObjectName(QStringLiteral("MibListSplitterPanel"));
  setCursor(Qt::SplitVCursor);
}

void TMibListSplitterPanel::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  startY_ = event->position().toPoint().y();
  dragging_ = true;
}

void TMibListSplitterPanel::mouseMoveEvent(QMouseEvent *event) {
  if (!dragging_) return QWidget::mouseMoveEvent(event);
  // The divider moves with the drag, so the distance from where the press
  // was in it is the step since the last move.
  panel_->Drag(startY_ - event->position().toPoint().y());
}

void TMibListSplitterPanel::mouseReleaseEvent(QMouseEvent *event) {
  if (!dragging_) return QWidget::mouseReleaseEvent(event);
  panel_->Drag(startY_ - event->position().toPoint().y());
  startY_ = 0;
  dragging_ = false;
}

int PaddedColumnWidth(const QFontMetrics &metrics, const QString &caption,
                      const std::vector<QString> &texts) {
  const QString pad = QStringLiteral("AAAA");
  int width = metrics.horizontalAdvance(caption + pad);
  for (const QString &text : texts) width = std::max(width, metrics.horizontalAdvance(text + pad));
  return width;
}
