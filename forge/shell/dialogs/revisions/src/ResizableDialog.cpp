// Minimum size and remembered placement of the resizable revision dialogs.
#include "forgerevisions/ResizableDialog.h"

#include <utility>

namespace forge::revisions {

namespace {
DialogPlacement &Placement() {
  static DialogPlacement placement;
  return placement;
}
}  // namespace

void SetDialogPlacement(DialogPlacement placement) {
  Placement() = std::move(placement);
}

CResizableDlg::CResizableDlg(const char *placementName, int minWidth, int minHeight, QWidget *parent)
    : QDialog(parent) {
  setObjectName(QString::fromLatin1(placementName));
  setSizeGripEnabled(true);
  setMinimumSize(minWidth, minHeight);
}

void CResizableDlg::showEvent(QShowEvent *event) {
  if (!placed_) {
    placed_ = true;
    if (Placement().restore) (void)Placement().restore(this, objectName());
  }
  QDialog::showEvent(event);
}

void CResizableDlg::done(int result) {
  if (Placement().save && isVisible()) Placement().save(this, objectName());
  QDialog::done(result);
}

}  // namespace forge::revisions
