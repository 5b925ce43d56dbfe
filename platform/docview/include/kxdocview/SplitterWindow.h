// Static splitter windows: one row of columns or one column of rows (the
// programs nest two splitters for anything more), whose panes are made by
// class name or are existing windows attached and detached again (a
// detached pane is hidden and kept, never destroyed). StopTracking runs when
// the user lets go of a divider.
#pragma once

#include <QSplitter>
#include <vector>

#include "kxdocview/Export.h"

namespace kx::docview {

struct CreateContext;

class KXDV_API SplitterWindow : public QSplitter {
 public:
  explicit SplitterWindow(QWidget *parent = nullptr);
  ~SplitterWindow() override;

  // Makes rows x columns empty panes; one of the two must be 1 (false
  // otherwise, and for fewer than one or more than 16 panes).
  bool CreateStatic(int rows, int columns, int id = 0xE900);
  int GetRowCount() const { return rows_; }
  int GetColumnCount() const { return columns_; }

  // Makes the pane a new window of the class (a view joins the context's
  // document); false for an unknown class or a pane outside the grid.
  bool CreateView(int row, int column, const QString &className, QSize initialSize,
                  CreateContext *context = nullptr);
  // Puts an existing window into an empty pane; false when the pane is
  // outside the grid or holds a window already.
  bool AttachPane(int row, int column, QWidget *window);
  // Takes the window out of its pane (hidden, parented to the splitter's
  // parent) and leaves the pane empty; null when the pane was empty.
  QWidget *DetachPane(int row, int column);
  // The window of a pane; null when the pane is empty or outside the grid.
  QWidget *GetPane(int row, int column) const;

  void SetColumnInfo(int column, int ideal, int minimum);
  void GetColumnInfo(int column, int &current, int &minimum) const;
  void SetRowInfo(int row, int ideal, int minimum);
  void GetRowInfo(int row, int &current, int &minimum) const;
  // Applies the ideal sizes.
  void RecalcLayout();

  // The user let go of a divider; accept is false when the drag was cancelled.
  virtual void StopTracking(bool accept);

 protected:
  QSplitterHandle *createHandle() override;

 private:
  class Handle;
  int IndexOf(int row, int column) const;
  void SetInfo(int index, int ideal, int minimum);
  void GetInfo(int index, int &current, int &minimum) const;

  int rows_ = 0, columns_ = 0;
  std::vector<QWidget *> panes_;  // null for an empty pane
  std::vector<int> ideal_, minimum_;
};

}  // namespace kx::docview
