// The tree view and its item delegate.
#include <QApplication>
#include <QPainter>

#include "kxqt/BranchLines.h"
#include "kxqt/ImageList.h"
#include "kxqt/TreeModel.h"

namespace kx::qt {

// Shows the items of a TreeModel with an optional state image, an image and a label, and tells
// which of these parts a point lies on. LayoutFor is the one place that computes where the parts
// go: painting, the label editor and HitTest ask it, so what is drawn and what is hit agree. The
// view keeps its own pointer to the model beside the one QTreeView holds, and the item methods
// turn a TreeItem into an index through it. Until SetTreeModel gives a model, those methods do
// nothing or answer false or kTreeNone.
TreeItemDelegate::TreeItemDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

// Only the pointers are kept, so the lists must outlive their use here. Null means that kind of
// image is neither drawn nor given room.
void TreeItemDelegate::SetImageLists(const ImageList *images, const ImageList *stateImages) {
  images_ = images;
  stateImages_ = stateImages;
}

// Places the parts from left to right; a part that is absent keeps a null rectangle. In a row from
// x 0, 100 wide, with both images 16 wide, the state image starts at 1, the image at 19 and the
// text at 37, with at most 63 left for it.
TreeItemDelegate::Layout TreeItemDelegate::LayoutFor(const QStyleOptionViewItem &option,
                                                     const QModelIndex &index) const {
  Layout layout;
  const QRect &r = option.rect;
  int x = r.left() + 1;
  auto place = [&](int width, int height) {
    QRect box(x, r.top() + (r.height() - height) / 2, width, height);
    x += width + 2;
    return box;
  };
  // A state image of 0 takes no room, so the image and label of that row move left.
  if (stateImages_ && index.data(TreeModel::StateImageRole).toInt() > 0)
    layout.state = place(stateImages_->Width(), stateImages_->Height());
  if (images_) layout.image = place(images_->Width(), images_->Height());
  int textWidth = option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 6;
  QFont font = index.data(Qt::FontRole).value<QFont>();
  // An item with a font of its own is measured in that font, not the view's.
  if (index.data(Qt::FontRole).isValid())
    textWidth = QFontMetrics(font).horizontalAdvance(index.data().toString()) + 6;
  // QRect::right() is the last column inside, hence the + 1. The max keeps the width from going
  // negative when the images already fill a narrow row.
  layout.text = QRect(x, r.top(), std::min(textWidth, std::max(0, r.right() + 1 - x)), r.height());
  return layout;
}

void TreeItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QWidget *widget = option.widget;
  QStyle *style = widget ? widget->style() : QApplication::style();
  // Background and selection as the style draws them, without text or icon.
  QStyleOptionViewItem panel = opt;
  panel.text.clear();
  panel.icon = QIcon();
  panel.features &= ~QStyleOptionViewItem::HasDecoration;
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, widget);

  const Layout layout = LayoutFor(opt, index);
  const bool selected = opt.state & QStyle::State_Selected;
  const bool enabled = opt.state & QStyle::State_Enabled;
  // A non-null rectangle also means that stateImages_ is set, as LayoutFor fills it only then.
  if (!layout.state.isNull())
    stateImages_->Draw(*painter, index.data(TreeModel::StateImageRole).toInt(), layout.state.topLeft(),
                       enabled);
  if (images_) {
    int image = index.data(selected ? TreeModel::SelectedImageRole : TreeModel::ImageRole).toInt();
    images_->Draw(*painter, image, layout.image.topLeft(), enabled);
    int overlay = index.data(TreeModel::OverlayRole).toInt();
    if (overlay > 0) images_->DrawOverlay(*painter, overlay, layout.image.topLeft());
  }
  // The font and pen set below must not leak into the next item, which is drawn with the same
  // painter.
  painter->save();
  painter->setFont(opt.font);
  QPalette::ColorGroup group = enabled ? QPalette::Normal : QPalette::Disabled;
  painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
  // The label's box is 6 wider than its text and this takes off 4, so text is elided only when the
  // row cuts the box short: an advance of 50 gives a box of 56 and leaves 52.
  QRect textRect = layout.text.adjusted(3, 0, -1, 0);
  painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(opt.font).elidedText(opt.text, Qt::ElideRight, textRect.width()));
  if (opt.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    // Copies just the part that all style options share, such as state and palette; the rectangle
    // is then narrowed to the label.
    focus.QStyleOption::operator=(opt);
    focus.rect = layout.text;
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
  }
  painter->restore();
}

// The editor starts where the label does and runs to the row's right edge, leaving the images in
// view and room for a longer text.
void TreeItemDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  QRect box = option.rect;
  box.setLeft(LayoutFor(opt, index).text.left());
  editor->setGeometry(box);
}

// Room for a state image is counted whenever there is such a list, even for an item that shows
// none. A font 17 high with images 20 high gives max(21, 22) = 22.
QSize TreeItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
  int height = option.fontMetrics.height() + 4;
  int width = option.fontMetrics.horizontalAdvance(index.data().toString()) + 8;
  if (images_) {
    height = std::max(height, images_->Height() + 2);
    width += images_->Width() + 2;
  }
  if (stateImages_) width += stateImages_->Width() + 2;
  return {width, height};
}

// The delegate is a child of the view, which deletes it; setItemDelegate itself takes no
// ownership.
TreeView::TreeView(QWidget *parent) : QTreeView(parent), delegate_(new TreeItemDelegate(this)) {
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setItemDelegate(delegate_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

TreeView::~TreeView() = default;

void TreeView::SetBranchLines(bool on) {
  if (branchLines_ == on) return;
  branchLines_ = on;
  viewport()->update();
}

void TreeView::drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const {
  // The lines go over the branch area's background and leave the expand
  // indicators free.
  QTreeView::drawBranches(painter, rect, index);
  if (branchLines_) DrawBranchLines(*this, *painter, rect, index);
}

// Models must be set through here: setModel alone would leave model_ pointing at the former one.
void TreeView::SetTreeModel(TreeModel *model) {
  model_ = model;
  setModel(model);
}

void TreeView::SetImageLists(const ImageList *images, const ImageList *stateImages) {
  images_ = images;
  delegate_->SetImageLists(images, stateImages);
  if (images) setIconSize(QSize(images->Width(), images->Height()));
  // Uniform rows: the height comes from the first row, so ask again.
  scheduleDelayedItemsLayout();
  viewport()->update();
}

TreeItem TreeView::CurrentItem() const {
  return model_ ? model_->ItemOf(currentIndex()) : kTreeNone;
}

void TreeView::SelectItem(TreeItem item) {
  if (!model_) return;
  QModelIndex index = model_->IndexOf(item);
  setCurrentIndex(index);
}

// QTreeView::scrollTo also expands the collapsed parents of the item.
void TreeView::EnsureVisible(TreeItem item) {
  if (!model_) return;
  scrollTo(model_->IndexOf(item));
}

void TreeView::Expand(TreeItem item, bool on) {
  if (model_) setExpanded(model_->IndexOf(item), on);
}

bool TreeView::IsExpanded(TreeItem item) const {
  return model_ && isExpanded(model_->IndexOf(item));
}

// Visible means that every ancestor is expanded; the item may still be scrolled out of view. A
// top-level item has no ancestors and so passes.
bool TreeView::IsVisibleItem(TreeItem item) const {
  if (!model_ || !model_->IsValid(item)) return false;
  for (TreeItem p = model_->Parent(item); p != kTreeNone; p = model_->Parent(p))
    if (!isExpanded(model_->IndexOf(p))) return false;
  return true;
}

// Points are in viewport coordinates. Outside the viewport the flags may combine and no item is
// looked up: (-5, 120) in a view 200 by 100 gives TVHT_BELOW with TVHT_TOLEFT.
TreeHit TreeView::HitTest(const QPoint &point) const {
  TreeHit hit;
  unsigned outside = 0;
  if (point.y() < 0) outside |= TVHT_ABOVE;
  if (point.y() >= viewport()->height()) outside |= TVHT_BELOW;
  if (point.x() < 0) outside |= TVHT_TOLEFT;
  if (point.x() >= viewport()->width()) outside |= TVHT_TORIGHT;
  if (outside) {
    hit.flags = outside;
    return hit;
  }
  QModelIndex index = indexAt(point);
  if (!index.isValid() || !model_) {
    // Left of an item's rectangle (its indentation) still names the item.
    QModelIndex row = indexAt(QPoint(viewport()->width() - 1, point.y()));
    if (!row.isValid() || !model_) return hit;
    index = row;
  }
  hit.item = model_->ItemOf(index);
  QRect rect = visualRect(index);
  if (point.x() < rect.left()) {
    // The button is the last indentation step before the item. With the item at 40 and steps of
    // 20, x 25 is on the button if the item has children, and x 10 is indentation.
    bool onButton = model_->hasChildren(index) && point.x() >= rect.left() - indentation();
    hit.flags = onButton ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    return hit;
  }
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = rect;
  // The option carries the row's rectangle, as in painting, so the boxes match those drawn. The
  // icon's range runs up to the text, taking in the gap between them, and is tested by x alone.
  auto layout = delegate_->LayoutFor(option, index);
  if (layout.state.contains(point))
    hit.flags = TVHT_ONITEMSTATEICON;
  else if (!layout.image.isNull() && point.x() >= layout.image.left() && point.x() < layout.text.left())
    hit.flags = TVHT_ONITEMICON;
  else if (layout.text.contains(point))
    hit.flags = TVHT_ONITEMLABEL;
  else
    hit.flags = TVHT_ONITEMRIGHT;
  return hit;
}

}  // namespace kx::qt
