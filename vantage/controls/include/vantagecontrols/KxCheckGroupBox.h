// TKxCheckGroupBox: a group box whose caption carries a check box; checking
// it enables the controls directly inside the box, clearing it disables
// them. TKxColorCheckBox: a check box that draws itself and can show its
// caption in another colour.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <functional>

#include "kxqt/Colors.h"
#include "vantagecontrols/ControlSupport.h"

// The style element of the check box, by the control's state.
enum class TCheckBoxElement {
  CheckedNormal,
  UncheckedNormal,
  CheckedHot,
  UncheckedHot,
  CheckedDisabled,
  UncheckedDisabled
};
[[nodiscard]] TCheckBoxElement CheckBoxElementFor(bool enabledCheckBox, bool checked, bool hot,
                                                  bool controlEnabled);

// Sizes of the check box and the caption beside it, at a DPI.
struct TCheckBoxMetrics {
  explicit TCheckBoxMetrics(int dpi);
  int dpi;
  int sizeHeight;     // nFCheckBoxSizeHeight
  int sizeWidth;      // nFCheckBoxSizeWidth
  int textSeparator;  // nFCheckBoxTextSeparator
  int leftSeparator;  // nFCheckBoxLeftSeparator
  int pictureWidth;   // xx_w
  int pictureHeight;  // xx_h
};

// The three rectangles of the caption area of a check group box: the whole
// area, the check box and the caption. captionWidth and zeroHeight are text
// measures of the box's font; aligned: the box is aligned in its parent.
struct TCheckGroupBoxRects {
  TRect checkBox;
  TRect bitmap;
  TRect caption;
};
[[nodiscard]] TCheckGroupBoxRects CheckGroupBoxRects(const TCheckBoxMetrics &metrics, int captionWidth,
                                                     int zeroHeight, bool styled, bool aligned);

class TKxCheckGroupBox : public QGroupBox {
 public:
  using NotifyEvent = std::function<void(TKxCheckGroupBox *sender)>;

  explicit TKxCheckGroupBox(const QString &caption = QString(), QWidget *parent = nullptr);

  [[nodiscard]] bool Checked() const { return FChecked; }
  void SetChecked(bool checked);
  [[nodiscard]] bool EnabledCheckBox() const { return FEnabledCheckBox; }
  void SetEnabledCheckBox(bool enabled);
  // The caption: drawn beside the check box, while the frame keeps two
  // blanks as its own title.
  void SetCaption(const QString &caption);
  [[nodiscard]] const QString &LocalCaption() const { return FLocalCaption; }
  // Enables or disables the controls directly inside the box.
  virtual void EnableChildControls(bool enabled);
  // Once the box's controls are in place: they follow Checked.
  void Loaded();
  [[nodiscard]] bool IsHot() const { return FHotTrack; }
  // Whether the box stands aligned in its parent (placed by a layout).
  [[nodiscard]] bool IsAligned() const;

  [[nodiscard]] TCheckGroupBoxRects Rects() const;
  [[nodiscard]] TRect CheckBoxRect() const { return FCheckBoxRect; }

  NotifyEvent OnCheckBoxClick;

 protected:
  bool event(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;

 private:
  void SetHot(bool hot);

  bool FChecked = true;
  bool FEnabledCheckBox = true;
  TRect FCheckBoxRect;
  bool FHotTrack = false;
  QString FLocalCaption;
  TCheckBoxMetrics metrics_;
};

class TKxColorCheckBox : public QCheckBox {
 public:
  explicit TKxColorCheckBox(const QString &text = QString(), QWidget *parent = nullptr);

  [[nodiscard]] COLORREF AlternateTextColor() const { return FAlternateTextColor; }
  void SetAlternateTextColor(COLORREF color);
  // The colour the caption is drawn in now.
  [[nodiscard]] QColor CaptionColor() const;
  [[nodiscard]] bool IsHot() const { return FHotTrack; }

  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  bool hitButton(const QPoint &pos) const override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  bool FHotTrack = false;
  COLORREF FAlternateTextColor = kx::qt::kColorNone;
  TCheckBoxMetrics metrics_;
};
