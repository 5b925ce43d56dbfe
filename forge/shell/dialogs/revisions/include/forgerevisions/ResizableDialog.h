// The base of the resizable revision dialogs: a minimum size the user cannot
// shrink below, and the placement remembered under the dialog's class name
// (restored when it opens, unless it was maximised).
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

namespace forge::revisions {

// Where placements are kept: the program hands in its store; without one
// the dialogs open at their default place.
struct DialogPlacement {
  // 1 restored, 3 maximised (not restored), -1 none kept.
  std::function<int(QWidget *window, const QString &name)> restore;
  std::function<void(const QWidget *window, const QString &name)> save;
};
void SetDialogPlacement(DialogPlacement placement);

class CResizableDlg : public QDialog {
 public:
  CResizableDlg(const char *placementName, int minWidth, int minHeight, QWidget *parent);
  void done(int result) override;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  bool placed_ = false;
};

}  // namespace forge::revisions
