// TSearchDlg: a small frameless window with one line of text and a progress
// bar, shown while the user-interface thread does a long job (loading MIB
// modules, resolving unloaded modules, reading snapshots, saving captures).
// It takes no input and cannot be cancelled: the job drives it between its
// own steps.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;

// The bar's position for step current of max steps: current * 100 / max,
// at most 100; -1 (the bar stays) when max is 0 or negative.
int SearchProgressPercent(int current, int max);

class TSearchDlg : public QDialog {
 public:
  // FormCreate: scaled for the screen, "Searching...", no steps, bar at 0.
  explicit TSearchDlg(QWidget *owner = nullptr);

  // Stores the text; while the window is visible it shows it at once.
  void SetCaption(const QString &sCaption);
  // Stores the text only.
  void SetTitle(const QString &sTitle);
  // Sets the bar for step nCurrentModule of nMaxModulesCount and brings the
  // window to the front.
  void SetProgress(int nCurrentModule);
  // Places the window over the centre of owner (of the screen without one).
  void CenterOn(QWidget *owner);

  QString sFCaption;
  QString sFTitle;
  int nMaxModulesCount = 0;

  QLabel *LabelDialog = nullptr;
  QProgressBar *ProgressBar1 = nullptr;

 protected:
  // FormShow: the system user-interface font, then the stored caption.
  void showEvent(QShowEvent *event) override;
};
