// The splitter of source views: the active pane, and the wheel passed to
// every source view of the active row.
#include "editor/SourceSplitterWnd.h"

#include <QApplication>
#include <vector>

#include "editor/SourceFrameworkView.h"
#include "kxdocview/ChildFrame.h"
#include "kxdocview/ClassRegistry.h"

namespace kx::editor {

KXDV_WINDOW_CLASS(CSourceSplitterWnd);

CSourceSplitterWnd::CSourceSplitterWnd(QWidget *parent) : kx::docview::SplitterWindow(parent) {}

QWidget *CSourceSplitterWnd::GetActivePane() const {
  auto paneOf = [this](QWidget *w) -> QWidget * {
    for (; w; w = w->parentWidget())
      if (w->parentWidget() == this) return w;
    return nullptr;
  };
  kx::docview::ChildFrame *frame = nullptr;
  for (QWidget *w = parentWidget(); w && !frame; w = w->parentWidget())
    frame = dynamic_cast<kx::docview::ChildFrame *>(w);
  if (frame && frame->GetActiveView())
    if (QWidget *pane = paneOf(frame->GetActiveView())) return pane;
  return paneOf(QApplication::focusWidget());
}

bool CSourceSplitterWnd::OnMouseWheel(int delta) {
  QWidget *active = GetActivePane();
  if (!active) return false;
  // A row splitter holds one row; in a column of rows the active pane is its row alone.
  std::vector<QWidget *> row;
  if (GetRowCount() == 1) {
    for (int c = 0; c < GetColumnCount(); ++c)
      if (QWidget *pane = GetPane(0, c)) row.push_back(pane);
  } else {
    row.push_back(active);
  }
  for (QWidget *pane : row)
    if (auto *view = dynamic_cast<CSourceViewMfc *>(pane)) view->OnMouseWheel(delta);
  return true;
}

}  // namespace kx::editor
