// The splitter that tells its details bar the width of its first column.
#include "kxui/SizeSplitterWnd.h"

#include "kxdocview/Application.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/ControlBar.h"
#include "kxdocview/MdiFrame.h"

namespace kx::ui {

// Passes the first column's width to the enclosing details bar once a splitter drag is accepted.
// StopTracking lets the base class finish, reads the width, then climbs the parents to the nearest
// CDetailsBarInterface, which gets it as a floating or docked width. A cancelled drag reports
// nothing.
CDetailsBarInterface::~CDetailsBarInterface() = default;

CSizeSplitterWnd::CSizeSplitterWnd(QWidget *parent) : kx::docview::SplitterWindow(parent) {}

CSizeSplitterWnd::~CSizeSplitterWnd() = default;

void CSizeSplitterWnd::StopTracking(bool accept) {
  kx::docview::SplitterWindow::StopTracking(accept);
  if (!accept) return;
  int width = 0, minimum = 0;
  GetColumnInfo(0, width, minimum);
  for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
    auto *details = dynamic_cast<CDetailsBarInterface *>(w);
    if (!details) continue;
    // A details parent that is no ControlBar counts as docked.
    auto *bar = dynamic_cast<kx::docview::ControlBar *>(w);
    if (bar && bar->IsBarFloating())
      details->SetFloatingSplitterWidth(width);
    else
      details->SetDockedSplitterWidth(width);
    return;
  }
}

void CSizeSplitterWnd::showEvent(QShowEvent *event) {
  kx::docview::SplitterWindow::showEvent(event);
  auto *app = kx::docview::Application::Instance();
  // Without an application or main frame, the indicators are left alone.
  if (kx::docview::MdiFrame *frame = app ? app->GetMainFrame() : nullptr)
    (void)frame->SetStatusIndicators({kx::docview::ID_SEPARATOR});
}

}  // namespace kx::ui
