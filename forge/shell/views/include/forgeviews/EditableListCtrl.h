// A report list whose cells are edited in place: a double click on a cell
// (or F2 on the selected row) opens the column's editor over the cell (an
// edit box, a drop-down list) or runs the column's own editor; cells can be
// locked. CColumnEditListCtrl is the list of a table's columnar objects in
// the table editor.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace forge::views {

enum EditorKind : int { kEditorNone = 0, kEditorText = 1, kEditorList = 2, kEditorCustom = 3 };

// The in-place editors: Enter commits, Escape drops, losing the focus commits.
class CListEdit : public QLineEdit {
 public:
  explicit CListEdit(QWidget *parent);
  std::function<void(bool drop)> onEnd;

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;

 private:
  bool ended_ = false;
};

class CListCombo : public QComboBox {
 public:
  explicit CListCombo(QWidget *parent);
  std::function<void(bool drop)> onEnd;

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;

 private:
  bool ended_ = false;
};

class CEditableListCtrl : public QTreeWidget {
 public:
  explicit CEditableListCtrl(QWidget *parent = nullptr);
  ~CEditableListCtrl() override;

  // Adds a column at the end: its heading, alignment, width in percent of
  // the list's current width, editor kind and choices; its index, or -1.
  int AddColumn(const QString &heading, Qt::Alignment format, int widthPercent, int editorKind,
                const QStringList *choices = nullptr);
  // A locked cell opens no editor; the lock goes with its row when rows
  // are taken out or put in above it.
  void LockCell(int row, int column);
  bool IsCellLocked(int row, int column) const;
  // The column's text editor takes decimal digits only.
  void SetDigitsOnly(int column);

  void SetEditCell(int row, int column) {
    editRow_ = row;
    editColumn_ = column;
  }
  int EditRow() const { return editRow_; }
  int EditColumn() const { return editColumn_; }
  // Opens the editor of the edit cell; true when one opened or a custom value was taken.
  bool BeginEdit();
  // Closes the open editor, keeping its text unless drop.
  void EndEdit(bool drop);
  QWidget *Editor() const { return editor_; }

  QString CellText(int row, int column) const;
  void SetCellText(int row, int column, const QString &text);

  // The custom editor of a column of kind 3: the new text of the cell.
  virtual QString EditCellValue(int row, int column, const QString &text);
  // After an in-place edit ended.
  virtual void OnCellEdited(int row, int column, const QString &text, bool changed);

 protected:
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;

 private:
  struct Column {
    int kind;
    QStringList choices;
    bool digitsOnly = false;
  };
  std::vector<Column> columns_;
  int editRow_ = -1;
  int editColumn_ = -1;
  QWidget *editor_ = nullptr;
};

// One columnar object as the table editor's column page holds it.
struct ColumnPageData {
  QString name;
  QString syntax;
  QString access;
  QString status;
  QString subId;
  int creationType = 0;  // 1: imported from a compiled module
  int revision = 0;      // the revision number it carries; 0 none
};

// What the list needs of the table editor page.
class TableEditorPage {
 public:
  virtual ~TableEditorPage() = default;
  virtual ColumnPageData *ColumnPage(int row) = 0;
  virtual void SetModified() = 0;
  // The SYNTAX dialog on a column page: the new SYNTAX text, or none when cancelled.
  virtual bool EditSyntax(ColumnPageData &page, QString *syntax) = 0;
  virtual int SmiVersion() const = 0;
  // The revision the tree shows and the next revision number.
  virtual int ShownRevision() const = 0;
  virtual int NextRevision() const = 0;
};

class CColumnEditListCtrl : public CEditableListCtrl {
 public:
  CColumnEditListCtrl(TableEditorPage &page, const QStringList &accessNames, const QStringList &statusNames,
                      QWidget *parent = nullptr);

  // Appends the row of one columnar object and locks what may not change.
  void AddColumnRow(const ColumnPageData &column);

  QString EditCellValue(int row, int column, const QString &text) override;
  void OnCellEdited(int row, int column, const QString &text, bool changed) override;

 private:
  TableEditorPage &page_;
};

}  // namespace forge::views
