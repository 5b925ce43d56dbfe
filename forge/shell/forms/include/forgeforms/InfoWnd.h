// A small borderless pop-up that shows one line of hint text beside a
// control in the tooltip colours without taking the focus.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

namespace forge::forms {

class CInfoWnd : public QWidget {
 public:
  enum Placement : int { kAbove = 0, kBelow = 1, kLeft = 2, kRight = 8 };

  CInfoWnd();
  // Remembers the owner control; the window is a frameless tool window.
  bool Create(QWidget *owner);
  // Shows the text (with a blank before and after) beside the owner;
  // nothing when the window is visible already or no window of the program
  // is active.
  void Show(QWidget *owner, const QString &text);
  void Hide();
  bool IsShown() const { return shown_; }
  QString Text() const { return text_; }
  QRect TextRect() const { return textRect_; }

  int horizontalGap = 2;
  int verticalGap = 2;
  int placement = kAbove;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QWidget *owner_ = nullptr;
  QString text_;
  QRect textRect_;
  bool shown_ = false;
};

}  // namespace forge::forms
