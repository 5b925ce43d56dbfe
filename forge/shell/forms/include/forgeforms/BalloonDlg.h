// The speech balloon that appears once beside the "Invalid or missing
// items" folder: an ellipse with a pointer on its left, painted by hand,
// shaped so that clicks outside it reach the windows below; it closes at
// the first click or when it loses the focus.
#pragma once

#include <QFont>
#include <QRegion>

#include "kxdocview/DialogBase.h"

namespace forge::forms {

class CBalloonDlg : public kx::docview::CDialogBase {
 public:
  explicit CBalloonDlg(QWidget *parent = nullptr);
  // The queued "show yourself" the tree view posts after placing it.
  void PostShow();
  QRect TextRect() const { return textRect_; }
  QRegion Shape() const { return ellipse_.united(pointer_); }
  QString Text() const { return text_; }
  // Whether the text is drawn wrapped (wider than the text rectangle).
  bool DrawsWrapped() const;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  void Dismiss();

  QRegion ellipse_;
  QRegion pointer_;
  QRect textRect_;
  QFont font_;
  QString text_;
};

}  // namespace forge::forms
