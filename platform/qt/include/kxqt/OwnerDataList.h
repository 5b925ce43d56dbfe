// The owner-data list: a report-style list whose rows the owner keeps. The
// model knows only the row count and asks callbacks for texts, images and
// colours of the rows it shows, so 100,000 rows cost no items. The view adds
// the sort indicator the owner sets, alternate row colours that continue as
// stripes below the last row, in-place editing, multi-select and drag
// reordering.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QItemSelectionModel>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "kxqt/Export.h"

namespace kx::qt {

class ImageList;

struct ListColumn {
  QString title;
  int width = 100;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  bool editable = false;
};

// Colours of one cell; an invalid colour keeps the view's own.
struct CellColors {
  QColor text;
  QColor background;
  bool bold = false;
};

class KXQT_API OwnerDataListModel : public QAbstractTableModel {
 public:
  using TextCallback = std::function<QString(int row, int column)>;
  using ImageCallback = std::function<int(int row)>;
  using ColorCallback = std::function<CellColors(int row, int column)>;
  using EditCallback = std::function<bool(int row, int column, const QString &text)>;
  // Moves the rows (ascending) so that they stand before destination.
  using MoveCallback = std::function<bool(const std::vector<int> &rows, int destination)>;
  // A row's check box in the first column: -1 none, 0 clear, 1 ticked.
  using CheckCallback = std::function<int(int row)>;
  // The user clicked a row's check box.
  using CheckToggleCallback = std::function<void(int row)>;

  explicit OwnerDataListModel(QObject *parent = nullptr);
  ~OwnerDataListModel() override;

  void SetColumns(std::vector<ListColumn> columns);
  const std::vector<ListColumn> &Columns() const { return columns_; }
  // The owner's row count; the view forgets what it showed and asks again.
  void SetRowCount(int rows);
  // Appends rows at the end without a reset, so that the selection and the
  // scroll position stay (a smaller count resets as SetRowCount does).
  void GrowRowCount(int rows);
  int RowCount() const { return rows_; }
  // The owner changed these rows (inclusive).
  void RefreshRows(int first, int last);

  void SetTextCallback(TextCallback callback) { text_ = std::move(callback); }
  void SetImageCallback(ImageCallback callback) { image_ = std::move(callback); }
  void SetColorCallback(ColorCallback callback) { colors_ = std::move(callback); }
  void SetEditCallback(EditCallback callback) { edit_ = std::move(callback); }
  void SetMoveCallback(MoveCallback callback) { move_ = std::move(callback); }
  void SetCheckCallbacks(CheckCallback check, CheckToggleCallback toggle) {
    check_ = std::move(check);
    toggle_ = std::move(toggle);
  }
  void SetImageList(const ImageList *images) { images_ = images; }

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  Qt::DropActions supportedDropActions() const override;
  QStringList mimeTypes() const override;
  QMimeData *mimeData(const QModelIndexList &indexes) const override;
  bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                    const QModelIndex &parent) override;

 private:
  std::vector<ListColumn> columns_;
  int rows_ = 0;
  TextCallback text_;
  ImageCallback image_;
  ColorCallback colors_;
  EditCallback edit_;
  MoveCallback move_;
  CheckCallback check_;
  CheckToggleCallback toggle_;
  const ImageList *images_ = nullptr;
};

class KXQT_API OwnerDataListView : public QTreeView {
 public:
  explicit OwnerDataListView(QWidget *parent = nullptr);
  ~OwnerDataListView() override;

  // Sets the model and takes its column widths.
  void SetListModel(OwnerDataListModel *model);
  OwnerDataListModel *ListModel() const { return model_; }

  // The arrow in a column header; column -1 hides it.
  void SetSortIndicator(int column, Qt::SortOrder order);
  // Called when the user clicks a column header.
  void SetColumnClickHandler(std::function<void(int column)> handler) { columnClick_ = std::move(handler); }

  // Alternate rows in this colour (an invalid colour turns them off); the
  // stripes go on below the last row to the bottom of the view.
  void SetAlternateRowColor(const QColor &color);
  QColor AlternateRowColor() const { return alternate_; }
  void SetStripedEmptyArea(bool on);
  bool StripedEmptyArea() const { return striped_; }

  // Lets the user drag rows to a new place (the model's move callback decides).
  void SetDragReorder(bool on);

  // Selected rows, ascending.
  std::vector<int> SelectedRows() const;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  OwnerDataListModel *model_ = nullptr;
  std::function<void(int)> columnClick_;
  QColor alternate_;
  bool striped_ = true;
};

// The items chosen in an owner-data list, by a key of the item each row
// shows. A reset of the list (a new row count, a search's hits, a new
// order) drops the view's selection without a signal: the owner takes the
// keys before it and selects the same items again after it, wherever they
// stand now.
template <class Key>
struct ChosenKeys {
  // The key of the item a row shows; nullopt for a row that shows none.
  using KeyOfRow = std::function<std::optional<Key>(int row)>;

  std::vector<Key> selected;
  std::optional<Key> current;

  [[nodiscard]] bool Empty() const { return selected.empty() && !current; }

  // The keys of the selected rows and of the current row.
  static ChosenKeys Take(const OwnerDataListView &list, const KeyOfRow &keyOfRow) {
    ChosenKeys keys;
    for (int row : list.SelectedRows())
      if (std::optional<Key> key = keyOfRow(row)) keys.selected.push_back(std::move(*key));
    if (const QModelIndex at = list.currentIndex(); at.isValid()) keys.current = keyOfRow(at.row());
    return keys;
  }

  // Selects the rows that show a chosen item and makes the current item's
  // row current (the first selected row when no row shows it); returns
  // whether any row shows a selected item. Rows that show none stay as
  // they are.
  bool SelectAgain(OwnerDataListView &list, const KeyOfRow &keyOfRow) const {
    OwnerDataListModel *model = list.ListModel();
    if (Empty() || !model) return false;
    std::vector<Key> wanted = selected;
    std::sort(wanted.begin(), wanted.end());
    // One range over every column for each run of adjacent rows: the
    // selection model tests a row against every range, so a range per row
    // made every later test of 30,000 chosen rows (painting, reading the
    // selection) take seconds; and ranges that name whole rows need no
    // widening to rows, which merges each range with all before it.
    QItemSelection selection;
    const int lastColumn = std::max(0, model->columnCount() - 1);
    int first = -1, currentRow = -1, runStart = -1;
    auto endRun = [&](int last) {
      if (runStart >= 0) selection.select(model->index(runStart, 0), model->index(last, lastColumn));
      runStart = -1;
    };
    for (int row = 0; row < model->RowCount(); ++row) {
      const std::optional<Key> key = keyOfRow(row);
      if (key && currentRow < 0 && current && *key == *current) currentRow = row;
      if (!key || !std::binary_search(wanted.begin(), wanted.end(), *key)) {
        endRun(row - 1);
        continue;
      }
      if (runStart < 0) runStart = row;
      if (first < 0) first = row;
    }
    endRun(model->RowCount() - 1);
    QItemSelectionModel *selectionModel = list.selectionModel();
    if (currentRow < 0) currentRow = first;
    if (currentRow >= 0)
      selectionModel->setCurrentIndex(model->index(currentRow, 0), QItemSelectionModel::NoUpdate);
    if (first < 0) return false;
    selectionModel->select(selection, QItemSelectionModel::ClearAndSelect);
    return true;
  }
};

// The items a user chose, kept over every reset of the list until the
// owner forgets them: they follow each change of the selection and of the
// current row that the user makes, and Restore selects them again. A
// search's reset thus finds the items chosen before the search as well as
// those chosen among its hits.
template <class Key>
class KeptSelection {
 public:
  using KeyOfRow = typename ChosenKeys<Key>::KeyOfRow;

  // The list's model and selection model must be set.
  KeptSelection(OwnerDataListView &list, KeyOfRow keyOfRow)
      : list_(list), keyOfRow_(std::move(keyOfRow)), context_(std::make_unique<QObject>()) {
    QItemSelectionModel *selection = list.selectionModel();
    // A click that narrows the selection to a row already current (one that
    // Restore made current) signals no change of the current row: the
    // current item is taken with the selection too.
    QObject::connect(selection, &QItemSelectionModel::selectionChanged, context_.get(), [this] {
      if (restoring_) return;
      ChosenKeys<Key> taken = ChosenKeys<Key>::Take(list_, keyOfRow_);
      keys_.selected = std::move(taken.selected);
      if (list_.currentIndex().isValid()) keys_.current = std::move(taken.current);
    });
    QObject::connect(selection, &QItemSelectionModel::currentChanged, context_.get(),
                     [this](const QModelIndex &at) {
                       if (!restoring_ && at.isValid()) keys_.current = keyOfRow_(at.row());
                     });
  }

  [[nodiscard]] const std::vector<Key> &Keys() const { return keys_.selected; }
  // Drops the keys, as when the items may be gone (a key could come back
  // for another item).
  void Forget() { keys_ = {}; }
  // Drops the keys of items that are gone, keeping the others.
  void KeepOnly(const std::function<bool(const Key &)> &present) {
    std::erase_if(keys_.selected, [&present](const Key &key) { return !present(key); });
    if (keys_.current && !present(*keys_.current)) keys_.current.reset();
  }
  // Selects the rows that show a kept item and returns whether any does.
  // The items no row shows stay kept while the list hides some (a search's
  // hits, rows about to be shown again); with every item shown, they are
  // gone and forgotten, so that one coming back later is not selected.
  bool Restore(bool everyItemShown) {
    if (keys_.selected.empty()) return false;
    restoring_ = true;
    const bool any = keys_.SelectAgain(list_, keyOfRow_);
    restoring_ = false;
    if (everyItemShown) {
      const ChosenKeys<Key> shown = ChosenKeys<Key>::Take(list_, keyOfRow_);
      keys_.selected = shown.selected;
      if (!any) keys_.current.reset();
    }
    return any;
  }

 private:
  OwnerDataListView &list_;
  KeyOfRow keyOfRow_;
  ChosenKeys<Key> keys_;
  // Restore's own selecting is not the user's choice.
  bool restoring_ = false;
  // Owns the connections: they end with this object, not with the list.
  std::unique_ptr<QObject> context_;
};

}  // namespace kx::qt
