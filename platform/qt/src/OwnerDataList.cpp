// The owner-data list model and its view.
#include "kxqt/OwnerDataList.h"

#include <QDataStream>
#include <QHeaderView>
#include <QIODevice>
#include <QMimeData>
#include <QPainter>
#include <algorithm>

#include "kxqt/HeaderView.h"
#include "kxqt/ImageList.h"

namespace kx::qt {
namespace {

// Presents a flat table whose cell contents stay with the owner: the model holds only the columns
// and a row count, and asks callbacks for text, images, check marks and colours when a view wants
// them. Edits, check toggles and row moves leave through callbacks as well, and an accepted one is
// followed by dataChanged so that views ask again. The owner reports its own changes through the
// row count and refresh methods. Columns belong in the model before the view takes it, because
// their widths are copied at that moment.
const char *const kRowsMime = "application/x-korinex-list-rows";

}  // namespace

OwnerDataListModel::OwnerDataListModel(QObject *parent) : QAbstractTableModel(parent) {}
OwnerDataListModel::~OwnerDataListModel() = default;

void OwnerDataListModel::SetColumns(std::vector<ListColumn> columns) {
  beginResetModel();
  columns_ = std::move(columns);
  endResetModel();
}

// A full reset: attached views lose their selection and current row, even when the count stays the
// same. A negative count becomes zero.
void OwnerDataListModel::SetRowCount(int rows) {
  beginResetModel();
  rows_ = std::max(0, rows);
  endResetModel();
}

// Announces added rows as an insertion, so selection and current row survive while a list fills.
// Growing from 100 to 150 inserts rows 100 to 149. A smaller count falls back to the reset, and an
// equal one signals nothing, so changed contents then need RefreshRows.
void OwnerDataListModel::GrowRowCount(int rows) {
  if (rows < rows_) {
    SetRowCount(rows);
    return;
  }
  if (rows == rows_) return;
  beginInsertRows(QModelIndex(), rows_, rows - 1);
  rows_ = rows;
  endInsertRows();
}

// Tells views to ask again for rows first to last, both included, after clamping them to the list.
// With 10 rows, -5 to 50 becomes 0 to 9; with no rows, last becomes -1 and nothing is emitted.
void OwnerDataListModel::RefreshRows(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, rows_ - 1);
  if (first > last || columns_.empty()) return;
  Q_EMIT dataChanged(index(first, 0), index(last, static_cast<int>(columns_.size()) - 1));
}

// A valid parent is a row, and rows have no children; only the root has any.
int OwnerDataListModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : rows_;
}

int OwnerDataListModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant OwnerDataListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= rows_) return {};
  const int row = index.row(), column = index.column();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return text_ ? text_(row, column) : QString();
    case Qt::DecorationRole:
      if (column == 0 && image_ && images_) {
        // The owner may answer with an index outside the image list, such as -1, for a row without
        // an image.
        int image = image_(row);
        if (image >= 0 && image < images_->Count()) return images_->Pixmap(image);
      }
      return {};
    case Qt::CheckStateRole: {
      // The callback has three answers: negative for no check box at all, zero for unchecked,
      // positive for checked. Columns other than the first count as negative.
      const int state = column == 0 && check_ ? check_(row) : -1;
      if (state < 0) return {};
      return state ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole:
      return static_cast<int>(columns_[static_cast<size_t>(column)].alignment);
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
    case Qt::FontRole: {
      if (!colors_) return {};
      CellColors colors = colors_(row, column);
      if (role == Qt::FontRole) {
        if (!colors.bold) return {};
        QFont font;
        font.setBold(true);
        return font;
      }
      const QColor &color = role == Qt::ForegroundRole ? colors.text : colors.background;
      // An invalid colour becomes an empty variant, which leaves the view's own palette in force.
      return color.isValid() ? QVariant(color) : QVariant();
    }
    default:
      return {};
  }
}

bool OwnerDataListModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  if (role == Qt::CheckStateRole && index.isValid() && index.column() == 0 && toggle_) {
    // The requested value is not passed on: the callback gets the row alone and does the flipping,
    // and the signal then makes views read the state back through check_.
    toggle_(index.row());
    Q_EMIT dataChanged(index, index);
    return true;
  }
  if (role != Qt::EditRole || !index.isValid() || !edit_) return false;
  // A refusal by the owner emits nothing, so views keep showing the old text.
  if (!edit_(index.row(), index.column(), value.toString())) return false;
  Q_EMIT dataChanged(index, index);
  return true;
}

QVariant OwnerDataListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size())) return {};
  if (role == Qt::DisplayRole) return columns_[static_cast<size_t>(section)].title;
  if (role == Qt::TextAlignmentRole)
    return static_cast<int>(columns_[static_cast<size_t>(section)].alignment);
  return {};
}

Qt::ItemFlags OwnerDataListModel::flags(const QModelIndex &index) const {
  // The invalid index stands for the root. Only it accepts drops, since rows lack the drop flag
  // below, so a reorder places rows between others rather than inside one.
  if (!index.isValid()) return move_ ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
  if (edit_ && columns_[static_cast<size_t>(index.column())].editable) flags |= Qt::ItemIsEditable;
  if (move_) flags |= Qt::ItemIsDragEnabled;
  if (check_ && index.column() == 0) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

Qt::DropActions OwnerDataListModel::supportedDropActions() const {
  return move_ ? Qt::MoveAction : Qt::IgnoreAction;
}

QStringList OwnerDataListModel::mimeTypes() const {
  return {QString::fromLatin1(kRowsMime)};
}

// Packs the dragged rows as a count followed by the row numbers, ascending, which is the layout
// dropMimeData reads back. The caller owns the returned object.
QMimeData *OwnerDataListModel::mimeData(const QModelIndexList &indexes) const {
  std::vector<int> rows;
  for (const auto &index : indexes)
    if (index.isValid()) rows.push_back(index.row());
  // A selected row arrives once per column: rows 4 and 2 in a three-column list give six indexes,
  // which shrink to 2, 4 and are written as 2, 2, 4.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  stream << static_cast<qint32>(rows.size());
  for (int row : rows) stream << static_cast<qint32>(row);
  auto *mime = new QMimeData;
  mime->setData(QString::fromLatin1(kRowsMime), bytes);
  return mime;
}

bool OwnerDataListModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                      const QModelIndex &parent) {
  if (!move_ || action != Qt::MoveAction || !data || !data->hasFormat(QString::fromLatin1(kRowsMime)))
    return false;
  QDataStream stream(data->data(QString::fromLatin1(kRowsMime)));
  qint32 count = 0;
  stream >> count;
  // Checked before the loop, so a wrong count cannot make it run past the number of rows in the
  // list.
  if (count <= 0 || count > rows_) return false;
  std::vector<int> rows;
  for (qint32 i = 0; i < count; ++i) {
    qint32 r = -1;
    stream >> r;
    if (stream.status() != QDataStream::Ok || r < 0 || r >= rows_) return false;
    rows.push_back(r);
  }
  // Dropped on a row: before it; dropped between rows: at that place; below
  // the last row: at the end.
  int destination = row >= 0 ? row : parent.isValid() ? parent.row() : rows_;
  // The owner does the reordering. The destination runs from 0 to rows_, where rows_ means after
  // the last row.
  if (!move_(rows, std::clamp(destination, 0, rows_))) return false;
  // The count is unchanged by a move, so a refresh is enough and avoids the reset that would clear
  // the selection.
  RefreshRows(0, rows_ - 1);
  return true;
}

OwnerDataListView::OwnerDataListView(QWidget *parent) : QTreeView(parent) {
  // Its sections are never painted bold: measured in their own font.
  HeaderView::InstallOn(*this);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  // Lets the tree measure one row and use that height for all, which keeps long lists quick; every
  // row must then really be of equal height.
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  header()->setSectionsClickable(true);
  header()->setSortIndicatorShown(false);
  header()->setStretchLastSection(false);
  connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
    // Tested at each click, so the handler may be set or replaced after construction.
    if (columnClick_) columnClick_(column);
  });
}

OwnerDataListView::~OwnerDataListView() = default;

// The model must not be null, and the view does not take ownership of it. setModel comes before
// the widths because the header has no sections to size until then.
void OwnerDataListView::SetListModel(OwnerDataListModel *model) {
  model_ = model;
  setModel(model);
  const auto &columns = model->Columns();
  for (size_t i = 0; i < columns.size(); ++i) setColumnWidth(static_cast<int>(i), columns[i].width);
}

// Only draws the arrow; the rows are not sorted here. A negative column hides it.
void OwnerDataListView::SetSortIndicator(int column, Qt::SortOrder order) {
  header()->setSortIndicatorShown(column >= 0);
  header()->setSortIndicator(column, order);
}

void OwnerDataListView::SetAlternateRowColor(const QColor &color) {
  alternate_ = color;
  setAlternatingRowColors(color.isValid());
  if (color.isValid()) {
    QPalette p = palette();
    p.setColor(QPalette::AlternateBase, color);
    setPalette(p);
  }
  viewport()->update();
}

void OwnerDataListView::SetStripedEmptyArea(bool on) {
  striped_ = on;
  viewport()->update();
}

// Has an effect only with a model that has a move callback, as its flags otherwise allow neither
// drag nor drop. Move is the default action because dropMimeData refuses any other.
void OwnerDataListView::SetDragReorder(bool on) {
  setDragEnabled(on);
  setAcceptDrops(on);
  setDropIndicatorShown(on);
  setDragDropMode(on ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
  setDefaultDropAction(Qt::MoveAction);
}

// Returns the selected rows ascending and without duplicates, whatever order they were chosen in.
std::vector<int> OwnerDataListView::SelectedRows() const {
  std::vector<int> rows;
  QItemSelectionModel *selection = selectionModel();
  if (!selection || !model()) return rows;
  // Read from the ranges: the selection model's own list of selected rows
  // tests each row against every range, which takes seconds for thousands
  // of rows chosen one by one. A range over all columns selects its rows; a
  // row under a range over some columns only is selected when all its
  // columns are, as the selection model decides.
  const int lastColumn = model()->columnCount() - 1;
  std::vector<int> partly;
  for (const QItemSelectionRange &range : selection->selection()) {
    if (!range.isValid() || range.parent().isValid()) continue;
    const bool whole = range.left() == 0 && range.right() == lastColumn;
    for (int row = range.top(); row <= range.bottom(); ++row) (whole ? rows : partly).push_back(row);
  }
  std::sort(partly.begin(), partly.end());
  partly.erase(std::unique(partly.begin(), partly.end()), partly.end());
  // With three columns, row 5 covered by one range over columns 0 and 1 and another over column 2
  // is listed twice in partly, tested once after the duplicates go, and found selected.
  for (int row : partly)
    if (selection->isRowSelected(row, QModelIndex())) rows.push_back(row);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void OwnerDataListView::paintEvent(QPaintEvent *event) {
  QTreeView::paintEvent(event);
  if (!striped_ || !alternate_.isValid() || !model_) return;
  // Continue the alternate rows below the last row, as far as the view goes.
  const int rows = model_->RowCount();
  int rowHeight = 0, top = 0;
  if (rows > 0) {
    QRect last = visualRect(model_->index(rows - 1, 0));
    rowHeight = last.height();
    top = last.bottom() + 1;
  } else {
    // With no row to measure, the height is estimated from the font and the icon size.
    rowHeight = std::max(fontMetrics().height() + 4, iconSize().height() + 2);
  }
  if (rowHeight <= 0 || top >= viewport()->height()) return;
  QPainter painter(viewport());
  const int width = viewport()->width();
  // Counting on from the real rows keeps the alternation unbroken: after three rows (0 to 2), the
  // first empty stripe is row 3, which is odd and gets the colour.
  for (int row = rows, y = top; y < viewport()->height(); ++row, y += rowHeight)
    if (row % 2 == 1) painter.fillRect(0, y, width, rowHeight, alternate_);
}

}  // namespace kx::qt
