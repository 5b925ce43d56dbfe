// The snapshot tree's view: the header above the tree, the delegate that
// paints the columns, the pop-up menu with copy, copy OID, find, properties,
// expand and collapse.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>

#include "kxqt/Colors.h"
#include "kxqt/FindDialog.h"
#include "snapshotgui/SnapshotServices.h"
#include "snapshotgui/SnapshotTree.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/VantageImages.h"

using kx::qt::kTreeNone;
using kx::qt::TreeItem;

namespace {

constexpr int kMargin = 4;
// Used both as the tree's own indentation and for the right-hand OID column, which the delegate
// indents by hand; the two halves line up only while they share it.
constexpr int kIndent = 19;

// The compare glyphs of the status column by equality status.
int EqualityGlyph(TEqualityStatus status) {
  switch (status) {
    case esEqual:
      return 3;
    case esNotEqual:
      return 4;
    case esOnlyLeftSide:
      return 5;
    case esOnlyRightSide:
      return 6;
    case esNotEqualSyntaxNotSame:
      return 7;
    default:
      return -1;
  }
}

// The tree: fills each whole row (the indentation too) with its background.
class TSnapshotTreeWidget : public TKxTreeView {
 public:
  TSnapshotTreeWidget(TSnapshotTree &tree, QWidget *parent) : TKxTreeView(parent), tree_(tree) {}

 protected:
  // The stripe is painted before the base class draws, so the expand marks and the cells land on
  // top of it. The delegate's own rectangle starts after the indentation and could not colour that
  // part. Selected rows are left to the delegate.
  void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
    const TSnmpAgentSnapshotDescriptor *row = tree_.Record(tree_.Model().ItemOf(index));
    const auto &prefs = SnapshotPreferences();
    if (row && (row->m_nAbsoluteIndex & 1) && prefs.bUseAlternateLineColorInLists &&
        !selectionModel()->isSelected(index))
      painter->fillRect(option.rect, kx::qt::ColorFromRef(prefs.nAlternateLineColorInLists));
    TKxTreeView::drawRow(painter, option, index);
  }

 private:
  TSnapshotTree &tree_;
};

}  // namespace

// Splits a fixed total between a dragged column and its neighbour, so the neighbour's right edge
// stays put. With left 100, right 300 and minimum 10, a wanted 250 becomes 190 and 10. If the
// neighbour may not grow beyond its starting 80, a wanted 50 is raised to 120, leaving 80.
TPairWidths PairResizeWidths(int wanted, int left, int nextRight, int nextStart, bool nextMayGrow,
                             int minimum) {
  const int total = nextRight - left;
  int width = std::clamp(wanted, minimum, std::max(minimum, total - minimum));
  if (!nextMayGrow) width = std::max(width, total - nextStart);
  return {width, total - width};
}

TSnapshotTreeDelegate::TSnapshotTreeDelegate(TSnapshotTreeView *view)
    : QStyledItemDelegate(view), view_(view) {}

// Every row gets this height, since the view uses uniform rows. The width is nominal; SyncHeader
// sets the real one.
QSize TSnapshotTreeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
  return {100, std::max(18, option.fontMetrics.height() + 4)};
}

// The tree has a single column; this method paints all visible columns into it, taking their
// positions from the separate header. Any change to the header's sections therefore needs a
// repaint, which SyncHeader requests.
void TSnapshotTreeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const {
  TSnapshotTree &tree = view_->Tree();
  QHeaderView *header = view_->Header();
  const TreeItem item = tree.Model().ItemOf(index);
  const QRect rect = option.rect;
  // The last pixel of the last column in viewport coordinates: with a header length of 600
  // scrolled by 100 it is 499.
  const int right = header->length() - header->offset() - 1;
  painter->save();
  TSnapshotRowTexts texts;
  if (!tree.RowTexts(item, texts)) {
    painter->fillRect(QRect(rect.left(), rect.top(), right - rect.left(), rect.height()),
                      option.palette.base());
    painter->setPen(Qt::red);
    painter->drawText(rect, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Error in control (pasd)"));
    painter->restore();
    return;
  }
  // RowTexts succeeded, so the item has a record and the pointer is not null.
  const TSnmpAgentSnapshotDescriptor *row = tree.Record(item);
  const auto &prefs = SnapshotPreferences();
  const bool selected = option.state & QStyle::State_Selected;
  const bool focus = view_->TreeView()->hasFocus();
  QColor background = option.palette.color(QPalette::Base);
  // Selection takes precedence over the stripe, and it is shown in the button colour while the
  // tree lacks the focus.
  if (selected)
    background = option.palette.color(focus ? QPalette::Highlight : QPalette::Button);
  else if ((row->m_nAbsoluteIndex & 1) && prefs.bUseAlternateLineColorInLists)
    background = kx::qt::ColorFromRef(prefs.nAlternateLineColorInLists);
  painter->fillRect(QRect(rect.left(), rect.top(), std::max(0, right - rect.left() + 1), rect.height()),
                    background);
  const bool two = tree.TwoSided();
  painter->setPen(option.palette.color(QPalette::Button));
  // Draws dividers at the right edge of these columns only: around the status column when there
  // are two sides, otherwise after the tree and syntax columns.
  for (int column : two ? std::vector<int>{2, 3} : std::vector<int>{0, 1}) {
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
    painter->drawLine(x, rect.top(), x, rect.bottom());
  }
  auto colour = [&](COLORREF ref) {
    return selected && focus ? option.palette.color(QPalette::HighlightedText) : kx::qt::ColorFromRef(ref);
  };
  // The text is cut to its first 1000 bytes before it is measured, so a very long value does not
  // slow down each paint. A column too narrow for its margins draws nothing.
  auto drawText = [&](int left, int cellRight, const std::string &text, COLORREF ref) {
    if (cellRight <= left || text.empty()) return;
    const QString shown = option.fontMetrics.elidedText(QString::fromStdString(text.substr(0, 1000)),
                                                        Qt::ElideRight, cellRight - left);
    painter->setPen(colour(ref));
    painter->drawText(QRect(left, rect.top(), cellRight - left, rect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  };
  int image = -1, selectedImage = -1;
  tree.RowImages(item, image, selectedImage);
  const kx::qt::ImageList &images = view_->MibImages();
  // The icon is left out when it does not fit or when the side has no OID text, but the text keeps
  // the same offset, so it does not jump while a column is being resized.
  auto drawOid = [&](int left, int cellRight, const std::string &text) {
    if (!text.empty() && left + images.Width() <= cellRight) {
      const QPixmap pixmap =
          images.Icon(selected ? selectedImage : image).pixmap(images.Width(), images.Height());
      painter->drawPixmap(left, rect.top() + (rect.height() - images.Height()) / 2, pixmap);
    }
    drawText(left + images.Width() + kMargin, cellRight, text, prefs.nQueryResultsColorOid);
  };
  // Insets a section by 4 pixels on the left and 8 on the right: one at 300 that is 50 wide gives
  // 304 to 342.
  auto cell = [&](int column, int &left, int &cellRight) {
    const int x = header->sectionViewportPosition(column);
    left = x + kMargin;
    cellRight = x + header->sectionSize(column) - kMargin - 4;
  };
  int left = 0, cellRight = 0;
  cell(0, left, cellRight);
  // The view has already moved the rectangle right by the row's depth, so the larger of the two
  // positions keeps the left OID clear of the expand marks.
  drawOid(std::max(left, rect.left() + 2), cellRight, texts.oid);
  cell(1, left, cellRight);
  drawText(left, cellRight, texts.syntax, prefs.nQueryResultsColorSyntax);
  cell(2, left, cellRight);
  drawText(left, cellRight, texts.value, prefs.nQueryResultsColorValue);
  if (two) {
    const int glyph = EqualityGlyph(texts.status);
    cell(3, left, cellRight);
    if (glyph >= 0) {
      const kx::qt::ImageList &compare = view_->CompareImages();
      const int x = header->sectionViewportPosition(3) + header->sectionSize(3) / 2 - compare.Height() / 2;
      painter->drawPixmap(x, rect.top() + (rect.height() - compare.Height()) / 2,
                          compare.Icon(glyph).pixmap(compare.Width(), compare.Height()));
    }
    cell(4, left, cellRight);
    // The view indents only the left column, so here the depth is added by hand to repeat the tree
    // shape on the right.
    drawOid(left + tree.Depth(item) * kIndent, cellRight, texts.rightOid);
    cell(5, left, cellRight);
    drawText(left, cellRight, texts.rightSyntax, prefs.nQueryResultsColorSyntax);
    cell(6, left, cellRight);
    drawText(left, cellRight, texts.rightValue, prefs.nQueryResultsColorValue);
  }
  painter->restore();
}

// Stacks a header of its own above a tree whose header is hidden. Much of the order matters: the
// tree exists before the widths are set, and the model is attached before the selection model is
// used.
TSnapshotTreeView::TSnapshotTreeView(TSnapshotTree &tree, QWidget *parent) : QWidget(parent), tree_(tree) {
  RegisterVantageImages();
  (void)LoadImageListFromResource(mibImages_, "MIB_IMAGE_LIST_MODERN", 0x808080);
  (void)LoadImageListFromResource(compareImages_, "MIB_COMPARE_IMAGE_LIST_MODERN", 0x008080);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const bool two = tree.TwoSided();
  // A model without rows that serves only to give the header its captions and its number of
  // sections.
  captions_ = new QStandardItemModel(0, two ? 7 : 3, this);
  captions_->setHorizontalHeaderLabels(
      two ? QStringList{"MIB Tree", "Syntax", "Value", "ST", "MIB Tree", "Syntax", "Value"}
          : QStringList{"MIB Tree", "Syntax", "Value"});
  header_ = new QHeaderView(Qt::Horizontal, this);
  header_->setModel(captions_);
  header_->setSectionsClickable(false);
  header_->setStretchLastSection(false);
  header_->setMinimumSectionSize(10);
  header_->setSectionResizeMode(QHeaderView::Interactive);
  // A header in a layout would take a scroll area's minimum height (three
  // rows tall): it keeps the height its captions need.
  header_->setFixedHeight(header_->sizeHint().height());
  layout->addWidget(header_);
  view_ = new TSnapshotTreeWidget(tree, this);
  view_->SetTreeModel(&tree.Model());
  view_->setItemDelegate(new TSnapshotTreeDelegate(this));
  view_->header()->hide();
  view_->header()->setStretchLastSection(false);
  view_->setUniformRowHeights(true);
  view_->setFrameShape(QFrame::NoFrame);
  view_->setIndentation(kIndent);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  view_->setExpandsOnDoubleClick(true);
  layout->addWidget(view_, 1);
  // This calls FillWidthWithValues, which needs view_ and its scroll bar. It runs before
  // sectionResized is connected, so the initial widths are not taken for user drags.
  SetColumnWidths(two ? std::vector<int>{300, 50, 50, 30, 300, 50, 50} : std::vector<int>{300, 50, 300});
  // The header is outside the scrolling tree, so it has to be shifted by hand to stay over its
  // columns.
  connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int v) { header_->setOffset(v); });
  header_->setMaximumSectionSize(10000);
  // A header receives its mouse events on its viewport, so the filter goes there and not on the
  // header itself.
  header_->viewport()->installEventFilter(this);
  connect(header_, &QHeaderView::sectionResized, this, &TSnapshotTreeView::SectionResized);
  // Opening or closing a branch changes which rows are on screen, and so the striping of all rows
  // below it.
  connect(view_, &QTreeView::expanded, this, [this] { Renumber(); });
  connect(view_, &QTreeView::collapsed, this, [this] { Renumber(); });
  connect(view_, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
    if (OnDoubleClick) OnDoubleClick(tree_.Model().ItemOf(index));
  });
  // Setting a model gives a view a new selection model, so this connection has to come after
  // SetTreeModel and would be lost if the model were set again.
  connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex &current) {
            const TreeItem item = tree_.Model().ItemOf(current);
            auto &services = SnapshotWindowServices();
            if (item != kTreeNone && services.nodePropertiesFollowSelection && services.showNodeProperties &&
                services.nodePropertiesFollowSelection())
              services.showNodeProperties(tree_.OidText(item));
            if (OnSelectionChanged) OnSelectionChanged(item);
          });
  connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    // A right click first selects the row under the pointer, so the menu acts on that row; with
    // Ctrl held the selection stays as it was.
    const bool held = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
    const QModelIndex index = view_->indexAt(at);
    if (index.isValid() && !held) view_->setCurrentIndex(index);
    menu_->popup(view_->viewport()->mapToGlobal(at));
  });
  BuildMenu();
}

TSnapshotTreeView::~TSnapshotTreeView() = default;

void TSnapshotTreeView::BuildMenu() {
  menu_ = new QMenu(this);
  RegisterVantageImages();
  kx::qt::ImageList actions(16, 16);
  (void)LoadImageListFromResource(actions, "ACTIONS_IMAGE_LIST_MODERN", 0x808080);
  const bool images = SnapshotPreferences().bMenuImages;
  // Each action is added to this widget as well as to the menu. With the children context its
  // shortcut works while the tree or the header has the focus and the menu is closed. An image
  // below 0 means no icon.
  auto add = [&](const QString &caption, const QKeySequence &key, int image, auto handler) {
    auto *action = new QAction(caption, this);
    if (images && image >= 0) action->setIcon(actions.Icon(image));
    if (!key.isEmpty()) action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, handler);
    addAction(action);
    return action;
  };
  ActionExpand = add(QStringLiteral("Expand"), {}, 28, [this] { ExpandSelected(true); });
  ActionCollapse = add(QStringLiteral("Collapse"), {}, 29, [this] { ExpandSelected(false); });
  ActionFind = add(QStringLiteral("Find"), QKeySequence(Qt::CTRL | Qt::Key_F), 24, [this] { Find(); });
  ActionFindNext = add(QStringLiteral("Find Next"), QKeySequence(Qt::Key_F3), 25, [this] { FindNext(true); });
  ActionFindPrev =
      add(QStringLiteral("Find Prev"), QKeySequence(Qt::CTRL | Qt::Key_F3), 26, [this] { FindNext(false); });
  ActionCopy = add(QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), 23, [this] { Copy(); });
  ActionCopyOid = add(QStringLiteral("&Copy OID"), QKeySequence(Qt::Key_Escape), -1, [this] { CopyOid(); });
  ActionProperties =
      add(QStringLiteral("&Properties..."), QKeySequence(Qt::CTRL | Qt::Key_D), 9, [this] { Properties(); });
  // Decided once, while the menu is built, so the service must be in place before the view is
  // created for the item to be enabled.
  ActionProperties->setEnabled(static_cast<bool>(SnapshotWindowServices().showNodeProperties));
  menu_->addActions({ActionExpand, ActionCollapse});
  menu_->addSeparator();
  menu_->addActions({ActionFind, ActionFindNext, ActionFindPrev});
  menu_->addSeparator();
  menu_->addActions({ActionCopy, ActionCopyOid});
  menu_->addSeparator();
  menu_->addAction(ActionProperties);
}

QStringList TSnapshotTreeView::Captions() const {
  QStringList captions;
  for (int i = 0; i < captions_->columnCount(); ++i)
    captions << captions_->headerData(i, Qt::Horizontal).toString();
  return captions;
}

// Sets the columns' own widths, then lets the value columns take up the spare room. Surplus
// entries are ignored and widths below 10 are raised to it. The flag keeps SectionResized from
// treating these changes as a drag.
void TSnapshotTreeView::SetColumnWidths(const std::vector<int> &widths) {
  extra_.assign(static_cast<size_t>(header_->count()), 0);
  pairResizing_ = true;
  for (size_t i = 0; i < widths.size() && static_cast<int>(i) < header_->count(); ++i)
    header_->resizeSection(static_cast<int>(i), std::max(10, widths[i]));
  pairResizing_ = false;
  FillWidthWithValues();
}

// Returns the widths without the share added to fill the window, so they can be passed back to
// SetColumnWidths without growing. A value column of 300 that was stretched by 120 is reported as
// 300, not 420.
std::vector<int> TSnapshotTreeView::ColumnWidths() const {
  std::vector<int> widths;
  for (int i = 0; i < header_->count(); ++i)
    widths.push_back(header_->sectionSize(i) - extra_.at(static_cast<size_t>(i)));
  return widths;
}

void TSnapshotTreeView::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  FillWidthWithValues();
}

// Gives the unused width to the value columns and records each share in extra_. The old shares are
// taken off first; otherwise they would count as used width and the columns could not shrink again
// with the window.
void TSnapshotTreeView::FillWidthWithValues() {
  extra_.resize(static_cast<size_t>(header_->count()), 0);
  const std::vector<int> values = tree_.TwoSided() ? std::vector<int>{2, 6} : std::vector<int>{2};
  pairResizing_ = true;
  for (int section : values) {
    int &extra = extra_[static_cast<size_t>(section)];
    header_->resizeSection(section, header_->sectionSize(section) - extra);
    extra = 0;
  }
  const int free = view_->viewport()->width() - header_->length();
  for (size_t i = 0; free > 0 && i < values.size(); ++i) {
    const int count = static_cast<int>(values.size());
    // The last column also takes the remainder, so no pixel is left over: 101 spare pixels over
    // two columns give 50 and 51.
    const int share = free / count + (i + 1 == values.size() ? free % count : 0);
    extra_[static_cast<size_t>(values[i])] = share;
    header_->resizeSection(values[i], header_->sectionSize(values[i]) + share);
  }
  pairResizing_ = false;
  SyncHeader();
}

// Makes the tree's single column as wide as all sections together, which gives the horizontal
// scroll bar its range, and repaints because the delegate reads the header. Call it after any
// change of section widths.
void TSnapshotTreeView::SyncHeader() {
  view_->header()->resizeSection(0, header_->length());
  header_->setOffset(view_->horizontalScrollBar()->value());
  view_->viewport()->update();
}

// Marks the start and end of a header drag. The event is only watched and still goes on to the
// header, which does the resizing.
bool TSnapshotTreeView::eventFilter(QObject *watched, QEvent *event) {
  if (watched == header_->viewport()) {
    if (event->type() == QEvent::MouseButtonPress) {
      ctrlDrag_ = static_cast<QMouseEvent *>(event)->modifiers() & Qt::ControlModifier;
      pairSection_ = ctrlSection_ = -1;
    } else if (event->type() == QEvent::MouseButtonRelease) {
      // The section is saved before the state is reset, so EndCtrlDrag runs with the drag already
      // closed.
      const int section = ctrlSection_;
      ctrlDrag_ = false;
      pairSection_ = ctrlSection_ = -1;
      if (section >= 0) EndCtrlDrag(section);
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Handles a width changed by the user. A plain drag changes one column; a Ctrl drag moves the
// border between two columns and keeps their total.
void TSnapshotTreeView::SectionResized(int section, int oldSize, int newSize) {
  // The resizeSection calls below raise this same signal; without the flag they would be handled
  // as new drags and recurse.
  if (pairResizing_) return;
  // A width the user drags is the column's own.
  if (static_cast<size_t>(section) < extra_.size()) extra_[static_cast<size_t>(section)] = 0;
  const bool two = tree_.TwoSided();
  const bool ctrl = ctrlDrag_ || (QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
  // The status column keeps its width; the value column before it and the
  // last column have no partner.
  const bool paired = ctrl && section + 1 < header_->count() && !(two && (section == 2 || section == 3));
  if (ctrl) ctrlSection_ = section;
  pairResizing_ = true;
  if (ctrl && two && section == 3) {
    // A Ctrl drag on the status column is undone by putting it back to its fixed 30 pixels.
    header_->resizeSection(3, 30);
  } else if (paired) {
    // The geometry is captured once per drag, since this slot runs for each mouse move and both
    // widths keep changing. With left 300, an old size of 50 and a neighbour of 50 the fixed right
    // edge is 400; dragging to 70 then leaves the neighbour 30.
    if (pairSection_ != section) {
      pairSection_ = section;
      pairLeft_ = header_->sectionPosition(section);
      pairNextStart_ = header_->sectionSize(section + 1);
      pairNextRight_ = pairLeft_ + oldSize + pairNextStart_;
    }
    // For section 1 the neighbour, the value column, may not grow beyond its width at the start,
    // so from 50 and 50 a drag down to 30 leaves the syntax column at 50.
    const TPairWidths w = PairResizeWidths(newSize, pairLeft_, pairNextRight_, pairNextStart_, section != 1);
    if (w.section != newSize) header_->resizeSection(section, w.section);
    header_->resizeSection(section + 1, w.next);
  }
  pairResizing_ = false;
  SyncHeader();
}

// After a Ctrl drag in a two-sided tree, keeps the left half at least as wide as the address bar
// needs. The shortfall goes to the column after the dragged one, or to the value column itself.
// With widths 100, 50 and 50 the edge is 203, so a minimum of 250 adds 47.
void TSnapshotTreeView::EndCtrlDrag(int section) {
  if (!tree_.TwoSided() || section > 2 || !AddressBarMinimum) return;
  const int minimum = AddressBarMinimum();
  const int edge = header_->sectionSize(0) + header_->sectionSize(1) + header_->sectionSize(2) + 3;
  if (edge >= minimum) return;
  const int widened = section < 2 ? section + 1 : 2;
  pairResizing_ = true;
  header_->resizeSection(widened, header_->sectionSize(widened) + minimum - edge);
  pairResizing_ = false;
  SyncHeader();
}

// Stripe colours follow the numbers, so the repaint belongs to the renumbering.
void TSnapshotTreeView::Renumber() {
  tree_.Renumber([this](TreeItem item) { return view_->IsExpanded(item); });
  view_->viewport()->update();
}

// Opens the first top-level branch completely and brings the view up to date; call it after the
// tree's items have been made.
void TSnapshotTreeView::ShowBuilt() {
  const TreeItem first = tree_.Model().FirstChild(kx::qt::kTreeRoot);
  if (first != kTreeNone) {
    // Each expansion would otherwise emit a signal and renumber the whole tree; with signals
    // blocked it is done once, below.
    const QSignalBlocker block(view_);
    // The first node lays the view out once, after all expansions; below it
    // only nodes with children are expanded (the view's own recursion also
    // remembers every leaf as expanded, which shows nothing and costs a
    // persistent index per row).
    const kx::qt::TreeModel &model = tree_.Model();
    view_->expandRecursively(model.IndexOf(first), 0);
    // A stack of open branches replaces recursion. The order in which they are opened does not
    // matter, as all are opened before the numbering.
    std::vector<TreeItem> branches{first};
    while (!branches.empty()) {
      const TreeItem parent = branches.back();
      branches.pop_back();
      for (TreeItem c = model.FirstChild(parent); c != kTreeNone; c = model.NextSibling(c)) {
        if (model.FirstChild(c) == kTreeNone) continue;
        view_->expand(model.IndexOf(c));
        branches.push_back(c);
      }
    }
  }
  Renumber();
  if (first != kTreeNone) view_->scrollTo(tree_.Model().IndexOf(first));
  SyncHeader();
}

TreeItem TSnapshotTreeView::Selected() const {
  return view_->CurrentItem();
}

void TSnapshotTreeView::Select(TreeItem item) {
  view_->SelectItem(item);
  view_->EnsureVisible(item);
}

// The copy renders every row, also those in closed branches, and can take a while on a large
// snapshot, hence the wait cursor.
void TSnapshotTreeView::Copy() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QApplication::clipboard()->setText(tree_.CopyText(Captions()));
  QApplication::restoreOverrideCursor();
}

void TSnapshotTreeView::CopyOid() {
  QApplication::clipboard()->setText(QString::fromStdString(tree_.OidText(Selected())));
}

void TSnapshotTreeView::Properties() {
  const std::string oid = tree_.OidText(Selected());
  if (!oid.empty() && SnapshotWindowServices().showNodeProperties)
    SnapshotWindowServices().showNodeProperties(oid);
}

// Opens or closes the selected item with everything below it. Signals are blocked for the same
// reason as in ShowBuilt, so Renumber has to be called by hand afterwards.
void TSnapshotTreeView::ExpandSelected(bool expand) {
  const TreeItem item = Selected();
  if (item == kTreeNone) return;
  const QModelIndex index = tree_.Model().IndexOf(item);
  {
    const QSignalBlocker block(view_);
    if (expand) {
      view_->expandRecursively(index);
    } else {
      // Closes the children before their parent, so a branch that is opened again later shows its
      // first level only.
      std::function<void(const QModelIndex &)> collapse = [&](const QModelIndex &i) {
        for (int r = 0; r < tree_.Model().rowCount(i); ++r) collapse(tree_.Model().index(r, 0, i));
        view_->collapse(i);
      };
      collapse(index);
    }
  }
  Renumber();
  if (expand) view_->scrollTo(index);
}

// Made on first use and then kept, so the search text and options last between searches. This
// widget is its parent and deletes it.
kx::qt::FindDialog *TSnapshotTreeView::FindDialog() {
  if (!find_) {
    find_ = new kx::qt::FindDialog(this);
    find_->SetCaption(QStringLiteral("Find Object In Mib Tree..."));
    find_->SetFindHandler([this](const QString &text, const kx::qt::FindOptions &options) {
      Search(text, options.matchCase, options.wholeWord, options.down);
    });
  }
  return find_;
}

// The search starts from the item selected when the dialog opens; after that Search moves the
// start to each match, so searching again goes on from there.
void TSnapshotTreeView::Find() {
  findStart_ = Selected();
  kx::qt::FindDialog *dialog = FindDialog();
  kx::qt::FindOptions options = dialog->Options();
  options.hideUpDown = false;
  dialog->SetOptions(options);
  dialog->move(view_->mapToGlobal(QPoint(0, 0)));
  dialog->Execute();
}

// Starts from the current selection, which the user may have changed since the last match. The
// direction comes from the key pressed and not from the dialog; with no text yet the dialog opens
// instead.
void TSnapshotTreeView::FindNext(bool down) {
  findStart_ = Selected();
  kx::qt::FindDialog *dialog = FindDialog();
  if (dialog->FindText().isEmpty()) return Find();
  const kx::qt::FindOptions options = dialog->Options();
  Search(dialog->FindText(), options.matchCase, options.wholeWord, down);
}

// Shared by the dialog and the Find Next keys. When nothing is found, the selection and the start
// stay as they were, so the user can try another text from the same place.
void TSnapshotTreeView::Search(const QString &text, bool matchCase, bool wholeWord, bool down) {
  const TreeItem found = tree_.Find(findStart_, text, matchCase, wholeWord, down);
  if (found == kTreeNone) {
    SnapshotInformation(this, QStringLiteral("Search string '") + text + QStringLiteral("' not found."));
    return;
  }
  findStart_ = found;
  Select(found);
  if (find_) find_->CloseDialog();
  // The delegate paints the selection in the highlight colour only while the tree has the focus,
  // so this makes the match stand out.
  view_->setFocus();
}
