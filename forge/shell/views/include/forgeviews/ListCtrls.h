// The list controls of Forge's bars and dialogs: the row list that
// highlights the label, the row or the row out to the edge and lets a
// subclass colour each cell; the list that shows a message while it is
// empty; and the report list that shows the whole text of a cut-off cell in
// a title tip placed over the cell.
#pragma once

#include <QColor>
#include <QString>
#include <QTreeWidget>

namespace kx::ui {
class ToolTipCtrl;
}

namespace forge::views {

class CKXRowListCtrl : public QTreeWidget {
 public:
  enum HighlightMode : int { kHighlightLabel = 0, kHighlightRow = 1, kHighlightAllColumns = 2 };

  explicit CKXRowListCtrl(QWidget *parent = nullptr);

  // Modes 0 to 2 are taken and the list repainted; the previous mode comes
  // back (larger values are ignored).
  int SetHighlightMode(int mode);
  int HighlightMode() const { return mode_; }
  bool HasListFocus() const { return hasFocus_; }

  // A colour of the subclass's own for a cell; false for the default.
  virtual bool GetCellBackColor(int row, int column, QColor *colour) const;
  virtual bool GetCellTextColor(int row, int column, QColor *colour) const;

  // The rectangle the highlight of a row fills (viewport coordinates).
  QRect HighlightRect(int row) const;

 protected:
  void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;

 private:
  int mode_ = kHighlightRow;
  bool hasFocus_ = false;
};

// A list that shows its message in red in the empty area while it has no rows.
class CKxListCtrl : public QTreeWidget {
 public:
  explicit CKxListCtrl(const QString &message, QWidget *parent = nullptr);
  const QString &Message() const { return message_; }
  void SetMessage(const QString &message);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QString message_;
};

// A report list whose cut-off cells show their whole text in a title tip.
class CToolTipListCtrl : public QTreeWidget {
 public:
  explicit CToolTipListCtrl(QWidget *parent = nullptr);
  ~CToolTipListCtrl() override;

  kx::ui::ToolTipCtrl *TitleTip() const { return tip_; }
  // The text offset of a cell: 5 after the first column, for column 0 the
  // label's distance from the cell's left edge plus one.
  int TextOffset(const QModelIndex &index) const;

 protected:
  void mouseMoveEvent(QMouseEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  kx::ui::ToolTipCtrl *tip_;
};

}  // namespace forge::views
