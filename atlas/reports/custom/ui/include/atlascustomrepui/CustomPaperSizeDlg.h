// "Custom Paper Size": a paper width and height in millimetres, each within
// 160 to 500, for the PDF export's custom paper.
#pragma once

#include <QDialog>
#include <QFont>

#include "kxdocview/DialogBase.h"

class QSpinBox;
class QPushButton;

namespace atlas {

class CCustomPaperSizeDlg : public kx::docview::CDialogBase {
 public:
  static constexpr int kMinimum = 160;
  static constexpr int kMaximum = 500;

  explicit CCustomPaperSizeDlg(QWidget *parent = nullptr);
  ~CCustomPaperSizeDlg() override;

  // 0 and nothing changed for a width outside the range; 0 with only the
  // width set for a height outside it; else 1.
  int SetPaperSize(int width, int height);
  // IDOK when the user confirmed a changed size, else IDCANCEL.
  int DoModal();

  void accept() override;

  int m_nWidth = 210, m_nHeight = 297;
  int m_nShownWidth = 210, m_nShownHeight = 297;
  int m_nEditWidth = 0, m_nEditHeight = 0;

  QSpinBox *WidthEdit() const { return width_; }
  QSpinBox *HeightEdit() const { return height_; }
  QPushButton *OkButton() const { return ok_; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void LoadControls();
  void OnEditLeft();

  QSpinBox *width_, *height_;
  QPushButton *ok_;
  QFont font_;
  bool loaded_ = false;
};

}  // namespace atlas
