// The base of the resizable revision dialogs: a minimum size the user cannot
// shrink below, and the placement remembered under the dialog's class name
// (restored when it opens, unless it was maximised).
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "kxdocview/DialogBase.h"

namespace forge::revisions {

// Where the dialogs keep their placements, by the dialog's class name (the
// program's layout records).
class DialogPlacements {
 public:
  virtual ~DialogPlacements() = default;
  // The kept record (QWidget::saveGeometry bytes); nothing when none is kept
  // or the record is one a dialog does not take back (a maximised one).
  [[nodiscard]] virtual std::optional<QByteArray> DialogPlacement(const QString &name) const = 0;
  virtual void KeepDialogPlacement(const QString &name, const QByteArray &placement) = 0;
};

class CResizableDlg : public kx::docview::CDialogBase {
 public:
  CResizableDlg(const char *placementName, int minWidth, int minHeight, QWidget *parent);
  void done(int result) override;

  // The store of the placement; without one the dialog opens at its default
  // place and keeps nothing. Set before the dialog opens.
  void SetPlacements(DialogPlacements *placements) { placements_ = placements; }
  [[nodiscard]] DialogPlacements *Placements() const { return placements_; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  DialogPlacements *placements_ = nullptr;
  bool placed_ = false;
};

}  // namespace forge::revisions
