// Minimum size and remembered placement of the resizable revision dialogs.
#include "forgerevisions/ResizableDialog.h"

namespace forge::revisions {

CResizableDlg::CResizableDlg(const char *placementName, int minWidth, int minHeight, QWidget *parent)
    : kx::docview::CDialogBase(parent) {
  setObjectName(QString::fromLatin1(placementName));
  setSizeGripEnabled(true);
  setMinimumSize(minWidth, minHeight);
}

void CResizableDlg::showEvent(QShowEvent *event) {
  // The kept placement once, at the first opening; the base then keeps the
  // dialog on the screen.
  if (!placed_) {
    placed_ = true;
    if (placements_ != nullptr) {
      if (std::optional<QByteArray> placement = placements_->DialogPlacement(objectName()))
        (void)RestorePlacement(*placement);
    }
  }
  CDialogBase::showEvent(event);
}

void CResizableDlg::done(int result) {
  if (placements_ != nullptr && isVisible()) placements_->KeepDialogPlacement(objectName(), SavePlacement());
  CDialogBase::done(result);
}

}  // namespace forge::revisions
