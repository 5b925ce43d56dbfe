// The owner-data list: a report-style list whose rows the owner keeps. The
// model knows only the row count and asks callbacks for texts, images and
// colours of the rows it shows, so 100,000 rows cost no items. The view adds
// the sort indicator the owner sets, alternate row colours that continue as
// stripes below the last row, in-place editing, multi-select and drag
// reordering.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QTreeView>
#include <functional>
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

}  // namespace kx::qt
