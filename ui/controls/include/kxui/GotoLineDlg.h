// The prompt for a line number of the source views: one number box, OK and
// Cancel.
#pragma once

#include "kxdocview/DialogBase.h"
#include "kxui/Export.h"

class QLineEdit;

namespace kx::ui {

class KXUI_API CGotoLineDlg : public docview::CDialogBase {
 public:
  // TITLE is "Goto" in the compiler front end and "Go To" in the module viewer.
  explicit CGotoLineDlg(const QString &title, QWidget *parent = nullptr);

  // The line number: 0 after construction, what the box holds after OK.
  int m_nLine = 0;
  [[nodiscard]] QLineEdit *LineBox() const { return edit_; }

  void accept() override;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  QLineEdit *edit_;
};

}  // namespace kx::ui
