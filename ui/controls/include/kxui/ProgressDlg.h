// The progress dialog a long operation keeps open while it works: a text
// line, a progress bar and a Cancel button that only sets a flag for the
// owner to read (the dialog stays open until its owner ends it).
#pragma once

#include <QString>

#include "kxdocview/DialogBase.h"
#include "kxui/Export.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kx::ui {

class KXUI_API CProgressDlg : public docview::CDialogBase {
 public:
  // Control ids of the dialog.
  static constexpr int kTextId = 1057;
  static constexpr int kProgressId = 1056;
  static constexpr int kCancelId = 1040;

  explicit CProgressDlg(QWidget *parent = nullptr);
  ~CProgressDlg() override;

  void SetText(const QString &text);
  QString Text() const { return text_; }
  // Shows the Cancel button for a 1, hides it otherwise.
  void ShowCancelButton(int show);
  bool IsCancelled() const { return cancelled_ != 0; }
  // The bar the owner moves.
  QProgressBar *Progress() const { return progress_; }
  QPushButton *CancelButton() const { return cancel_; }

  // Runs whenever the dialog is shown: clears the cancelled flag.
  virtual bool OnInitDialog();

  // Esc and the close box count as Cancel: the flag is set, the dialog stays.
  void reject() override;

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

 private:
  void OnCancel();

  QLabel *label_;
  QProgressBar *progress_;
  QPushButton *cancel_;
  QString text_;
  int cancelled_ = 0;
};

}  // namespace kx::ui
