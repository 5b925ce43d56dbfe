// A one-line edit with a button at each end (search boxes): each button
// shows an image of the edit's image list by state (normal, hot, pressed,
// disabled), has a hint and a click handler.
#pragma once

#include <QLineEdit>
#include <QWidget>
#include <functional>

namespace kx::qt {
class ImageList;
}

class TButtonedEdit;

class TEditButton : public QWidget {
 public:
  explicit TEditButton(TButtonedEdit *edit);

  int ImageIndex = -1;
  int HotImageIndex = -1;
  int PressedImageIndex = -1;
  int DisabledImageIndex = -1;
  std::function<void()> OnClick;

  void SetHint(const QString &hint) { setToolTip(hint); }
  [[nodiscard]] QString Hint() const { return toolTip(); }
  // The image index the button shows in its present state.
  [[nodiscard]] int ShownImageIndex() const;
  // As a click of the mouse.
  void Click();

  void setVisible(bool visible) override;
  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  TButtonedEdit *edit_;
  bool hot_ = false;
  bool pressed_ = false;
};

class TButtonedEdit : public QLineEdit {
 public:
  explicit TButtonedEdit(QWidget *parent = nullptr);

  [[nodiscard]] TEditButton *LeftButton() const { return left_; }
  [[nodiscard]] TEditButton *RightButton() const { return right_; }
  void SetImages(const kx::qt::ImageList *images);
  [[nodiscard]] const kx::qt::ImageList *Images() const { return images_; }
  // The grey text shown while the edit is empty.
  void SetTextHint(const QString &hint) { setPlaceholderText(hint); }

  std::function<void()> OnChange;
  std::function<void(int key)> OnKeyUp;
  std::function<void()> OnEnter;
  std::function<void()> OnExit;

  // Places the buttons and keeps the text clear of them.
  void LayoutButtons();

 protected:
  void resizeEvent(QResizeEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;

 private:
  TEditButton *left_;
  TEditButton *right_;
  const kx::qt::ImageList *images_ = nullptr;
};
