// A small owner-drawn push button showing a recorded picture (QPicture in
// place of an enhanced metafile) scaled into a few pixels, with a flat
// three-dimensional frame: the arrow buttons of the flat tab control.
#pragma once

#include <QAbstractButton>

#include "kxui/Export.h"

class QPicture;

namespace kx::ui {

class KXUI_API CKXMetaFileBtn : public QAbstractButton {
 public:
  explicit CKXMetaFileBtn(QWidget *parent = nullptr);
  ~CKXMetaFileBtn() override;

  // The pictures (not owned; any may be null).
  void SetMetaFiles(const QPicture *normal, const QPicture *pressed, const QPicture *focus,
                    const QPicture *disabled);
  // The picture's rectangle for a button of the given height, pressed or not.
  static QRect PictureRect(int height, bool pressed);
  // The picture drawn for a state.
  const QPicture *PictureFor(bool pressed, bool focused, bool disabled) const;

  QSize sizeHint() const override { return QSize(16, 16); }

 protected:
  void paintEvent(QPaintEvent *event) override;
  // A double click presses the button once more.
  void mouseDoubleClickEvent(QMouseEvent *event) override;

 private:
  const QPicture *normal_ = nullptr;
  const QPicture *pressed_ = nullptr;
  const QPicture *focus_ = nullptr;
  const QPicture *disabled_ = nullptr;
};

// Plays a picture recorded in units 0..100 into a rectangle.
KXUI_API void PlayPicture(QPainter &painter, const QPicture &picture, const QRect &rect);

}  // namespace kx::ui
