// Static splitter windows on QSplitter: a grid of one row or one column,
// panes by class name or attached, and the end-of-tracking hook.
#include "kxdocview/SplitterWindow.h"

#include <QMouseEvent>
#include <QSplitterHandle>

#include "kxdocview/ChildFrame.h"
#include "kxdocview/ClassRegistry.h"
#include "kxdocview/Document.h"
#include "kxdocview/Notify.h"
#include "kxdocview/View.h"

namespace kx::docview {
namespace {
// Arranges child windows along one axis of a QSplitter and addresses them by row and column.
// CreateStatic must come first: it fills the splitter with blank placeholder widgets and sizes the
// parallel lists of panes, ideal sizes and minimums. CreateView and AttachPane then swap a
// placeholder for a real window, and DetachPane swaps one back in, so the splitter's widget
// indexes keep matching those lists. Ideal sizes are only recorded until RecalcLayout hands them
// to the splitter. The divider made by createHandle calls StopTracking after a drag.
constexpr int kMaxPanes = 16;
}  // namespace

// A divider that tells its splitter when the user lets go of it.
class SplitterWindow::Handle : public QSplitterHandle {
 public:
  Handle(Qt::Orientation orientation, SplitterWindow *splitter)
      : QSplitterHandle(orientation, splitter), owner_(splitter) {}

 protected:
  void mousePressEvent(QMouseEvent *event) override {
    // Only a left press arms the flag, so the release of another button, or one without a press
    // here, doesn't report an end of tracking.
    if (event->button() == Qt::LeftButton) tracking_ = true;
    QSplitterHandle::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    // The base class finishes the drag first, so StopTracking overrides that read the pane sizes
    // see the final ones.
    QSplitterHandle::mouseReleaseEvent(event);
    if (tracking_ && event->button() == Qt::LeftButton) {
      tracking_ = false;
      owner_->StopTracking(true);
    }
  }

 private:
  SplitterWindow *owner_;
  bool tracking_ = false;
};

SplitterWindow::SplitterWindow(QWidget *parent) : QSplitter(parent) {
  // Dragging a divider stops at a pane's smallest size instead of folding the pane away.
  setChildrenCollapsible(false);
}

SplitterWindow::~SplitterWindow() = default;

// Succeeds once per splitter and accepts only a single row or column of up to kMaxPanes panes: 1 x
// 2 works, 2 x 2 is refused. By the time the product is taken one factor is 1, so it can't
// overflow.
bool SplitterWindow::CreateStatic(int rows, int columns, int id) {
  if (rows_ > 0 || rows < 1 || columns < 1 || (rows > 1 && columns > 1) || rows * columns > kMaxPanes)
    return false;
  rows_ = rows;
  columns_ = columns;
  SetControlId(this, id);
  // One row puts its panes side by side, which QSplitter calls horizontal.
  setOrientation(rows == 1 ? Qt::Horizontal : Qt::Vertical);
  const int count = rows * columns;
  panes_.assign(static_cast<size_t>(count), nullptr);
  ideal_.assign(static_cast<size_t>(count), 0);
  minimum_.assign(static_cast<size_t>(count), 0);
  // The splitter owns these placeholders. They hold each index until a window replaces them, so
  // pane 1 can be filled while pane 0 is still blank.
  for (int i = 0; i < count; ++i) addWidget(new QWidget);  // an empty pane
  return true;
}

// Maps a cell to its place in the splitter, or -1 when it lies outside the grid. With 1 x 2, (0,
// 1) gives 1 and (0, 2) gives -1. Before CreateStatic both counts are 0, so every cell gives -1
// and callers never touch the empty lists.
int SplitterWindow::IndexOf(int row, int column) const {
  if (row < 0 || column < 0 || row >= rows_ || column >= columns_) return -1;
  return rows_ == 1 ? column : row;
}

bool SplitterWindow::CreateView(int row, int column, const QString &className, QSize initialSize,
                                CreateContext *context) {
  const int index = IndexOf(row, column);
  if (index < 0 || panes_[static_cast<size_t>(index)]) return false;
  // Made without a parent: a child of the splitter would join it as a pane
  // of its own at once.
  QWidget *window = CreateWindowByClass(className, nullptr);
  if (!window) return false;
  // Windows that are not views are welcome as panes too; they just join no document. A view joins
  // before AttachPane shows it.
  if (auto *view = dynamic_cast<View *>(window); view && context && context->document)
    context->document->AddView(view);
  if (!AttachPane(row, column, window)) {
    // The window has no parent at this point, so nothing else would delete it. A view's destructor
    // also takes it off its document.
    delete window;
    return false;
  }
  // Only the extent along the splitter counts: QSize(150, 0) in a row records 150. A 0 means no
  // wish, and RecalcLayout then gives the pane a share of what is left.
  ideal_[static_cast<size_t>(index)] =
      orientation() == Qt::Horizontal ? initialSize.width() : initialSize.height();
  return true;
}

bool SplitterWindow::AttachPane(int row, int column, QWidget *window) {
  const int index = IndexOf(row, column);
  if (index < 0 || !window || panes_[static_cast<size_t>(index)]) return false;
  // replaceWidget returns null, changing nothing, when the window is already a child of the
  // splitter. On success the splitter owns the window, and the parentless placeholder is ours to
  // delete.
  QWidget *placeholder = replaceWidget(index, window);
  if (!placeholder) return false;
  delete placeholder;
  panes_[static_cast<size_t>(index)] = window;
  window->show();
  return true;
}

QWidget *SplitterWindow::DetachPane(int row, int column) {
  const int index = IndexOf(row, column);
  if (index < 0 || !panes_[static_cast<size_t>(index)]) return nullptr;
  // A fresh placeholder takes the slot, so the other panes keep their indexes and AttachPane can
  // fill this one again.
  QWidget *window = replaceWidget(index, new QWidget);
  if (!window) return nullptr;
  panes_[static_cast<size_t>(index)] = nullptr;
  // The window stays in the window tree, hidden, for its owner to place again.
  window->hide();
  // replaceWidget leaves the window without a parent. It goes to the splitter's own parent, not
  // the splitter, where it would become a new pane.
  window->setParent(parentWidget());
  window->hide();
  return window;
}

QWidget *SplitterWindow::GetPane(int row, int column) const {
  const int index = IndexOf(row, column);
  return index < 0 ? nullptr : panes_[static_cast<size_t>(index)];
}

// Takes the result of IndexOf, so a cell outside the grid is ignored.
void SplitterWindow::SetInfo(int index, int ideal, int minimum) {
  if (index < 0) return;
  ideal_[static_cast<size_t>(index)] = ideal;
  minimum_[static_cast<size_t>(index)] = minimum;
}

// The current size is what the splitter shows now, not the recorded ideal; both outputs are 0 for
// a cell outside the grid.
void SplitterWindow::GetInfo(int index, int &current, int &minimum) const {
  current = minimum = 0;
  if (index < 0) return;
  const QList<int> now = sizes();
  current = index < now.size() ? now[index] : 0;
  minimum = minimum_[static_cast<size_t>(index)];
}

void SplitterWindow::SetColumnInfo(int column, int ideal, int minimum) {
  if (rows_ == 1) SetInfo(IndexOf(0, column), ideal, minimum);
}

void SplitterWindow::GetColumnInfo(int column, int &current, int &minimum) const {
  if (rows_ == 1) {
    GetInfo(IndexOf(0, column), current, minimum);
  } else {
    // A single column spans the splitter's width.
    current = column == 0 ? width() : 0;
    minimum = 0;
  }
}

void SplitterWindow::SetRowInfo(int row, int ideal, int minimum) {
  if (columns_ == 1) SetInfo(IndexOf(row, 0), ideal, minimum);
}

void SplitterWindow::GetRowInfo(int row, int &current, int &minimum) const {
  if (columns_ == 1) {
    GetInfo(IndexOf(row, 0), current, minimum);
  } else {
    // A single row spans the splitter's height, so there is no divider position to report.
    current = row == 0 ? height() : 0;
    minimum = 0;
  }
}

// Applies the recorded ideal sizes. With 395 pixels for panes and ideals of 150 and 0, given is
// 150, one pane is open, and the sizes become 150 and 245. Several open panes split the rest
// evenly, and get 0 when the ideals already use up the space.
void SplitterWindow::RecalcLayout() {
  // Panes without an ideal size share what the others leave.
  const int total = (orientation() == Qt::Horizontal ? width() : height()) - handleWidth() * (count() - 1);
  int given = 0, open = 0;
  for (int ideal : ideal_) {
    if (ideal > 0)
      given += ideal;
    else
      ++open;
  }
  // With no ideal recorded the present sizes stay, including those the user dragged.
  if (given == 0) return;
  QList<int> wanted;
  for (int ideal : ideal_) wanted << (ideal > 0 ? ideal : std::max(0, total - given) / std::max(open, 1));
  // If the sizes don't add up to the splitter's extent, QSplitter spreads the difference over the
  // panes by their relative weight.
  setSizes(wanted);
}

// A hook for subclasses; the divider calls it with true after a left-button drag or click.
void SplitterWindow::StopTracking(bool) {}

QSplitterHandle *SplitterWindow::createHandle() {
  return new Handle(orientation(), this);
}

}  // namespace kx::docview
