// The splitter of source views: the wheel keeps the scrolling of side-by-side
// panes together.
#pragma once

#include <QWidget>

#include "editor/Export.h"
#include "kxdocview/SplitterWindow.h"

namespace kx::editor {

// The splitter of source views: the wheel scrolls every source view in the
// active pane's row. (A grid is two splitters nested: each row its own.)
class KXUI_API CSourceSplitterWnd : public kx::docview::SplitterWindow {
 public:
  static constexpr const char *kRuntimeClassName = "CSourceSplitterWnd";

  explicit CSourceSplitterWnd(QWidget *parent = nullptr);
  // The pane that holds the active view of the frame, or the focus; null when none.
  [[nodiscard]] QWidget *GetActivePane() const;
  // The wheel over one of the panes; false when it was consumed without a pane.
  bool OnMouseWheel(int delta);
};

}  // namespace kx::editor
