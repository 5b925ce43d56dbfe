// The metafile button: its frame and the picture's place for each state,
// drawn on an offscreen image, and the double click that presses twice.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPicture>
#include <QSignalSpy>
#include <QTest>

#include "kxqt/Colors.h"
#include "kxui/MetaFileBtn.h"

namespace {

using namespace kx::ui;
using kx::qt::SystemColor;

// A picture that fills its whole box with one colour.
std::unique_ptr<QPicture> Filled(const QColor &color) {
  auto picture = std::make_unique<QPicture>();
  QPainter painter(picture.get());
  painter.fillRect(QRect(0, 0, 100, 100), color);
  // Ends the recording before the picture is used.
  painter.end();
  // Sets the box to exactly the filled square, so that scaling it into the button's picture
  // rectangle colours that rectangle to its edges.
  picture->setBoundingRect(QRect(0, 0, 100, 100));
  return picture;
}

// Colours compared as the 8-bit values an image holds.
QRgb Rgb(const QColor &color) {
  return color.rgb();
}

QImage RenderButton(CKXMetaFileBtn &button) {
  QImage image(button.size(), QImage::Format_RGB32);
  // A colour the button does not use, so unpainted pixels stand out.
  image.fill(Qt::magenta);
  button.render(&image);
  return image;
}

TEST(MetaFileBtn, PictureRectangleByHeight) {
  struct Case {
    // The two-point QRect includes both corners, so (5, 4) to (7, 9) is 3 wide and 6 high. The
    // picture is twice as high as wide: 1 by 2 at height 10, 2 by 4 at 12, 3 by 6 at both 15 and
    // 18. Pressing moves it by (1, 1) without resizing it.
    int height;
    bool pressed;
    QRect rect;
  } cases[] = {{10, false, QRect(QPoint(5, 4), QPoint(5, 5))},
               {15, false, QRect(QPoint(5, 4), QPoint(7, 9))},
               {18, false, QRect(QPoint(5, 4), QPoint(7, 9))},
               {15, true, QRect(QPoint(6, 5), QPoint(8, 10))},
               {12, false, QRect(QPoint(5, 4), QPoint(6, 7))}};
  for (const auto &c : cases) EXPECT_EQ(CKXMetaFileBtn::PictureRect(c.height, c.pressed), c.rect) << c.height;
}

TEST(MetaFileBtn, FrameAndPictureForEachState) {
  // The button is given plain pointers, so the pictures are declared before it and outlive it.
  auto normal = Filled(Qt::black), disabled = Filled(QColor(128, 128, 128)), pressed = Filled(Qt::red);
  CKXMetaFileBtn button;
  button.resize(16, 18);
  button.SetMetaFiles(normal.get(), nullptr, nullptr, disabled.get());
  const QColor face = SystemColor(kx::qt::COLOR_BTNFACE), text = SystemColor(kx::qt::COLOR_BTNTEXT);
  const QColor highlight = SystemColor(kx::qt::COLOR_BTNHIGHLIGHT),
               shadow = SystemColor(kx::qt::COLOR_BTNSHADOW);

  QImage up = RenderButton(button);
  EXPECT_EQ(Rgb(up.pixelColor(3, 0)), Rgb(text)) << "dark line along the top";
  EXPECT_EQ(Rgb(up.pixelColor(15, 8)), Rgb(text)) << "and down the right";
  EXPECT_EQ(Rgb(up.pixelColor(0, 8)), Rgb(highlight));
  EXPECT_EQ(Rgb(up.pixelColor(8, 17)), Rgb(shadow));
  EXPECT_EQ(Rgb(up.pixelColor(5, 4)), Rgb(QColor(Qt::black))) << "picture from (5, 4)";
  EXPECT_EQ(Rgb(up.pixelColor(7, 9)), Rgb(QColor(Qt::black))) << "to (7, 9)";
  // This pixel and the next lie just outside the picture, one to the right and one below, which
  // pins its size at 3 by 6.
  EXPECT_EQ(Rgb(up.pixelColor(8, 9)), Rgb(face));
  EXPECT_EQ(Rgb(up.pixelColor(5, 10)), Rgb(face));

  button.setDown(true);
  QImage down = RenderButton(button);
  EXPECT_EQ(Rgb(down.pixelColor(0, 8)), Rgb(shadow)) << "shadow on the left when pressed";
  EXPECT_EQ(Rgb(down.pixelColor(8, 1)), Rgb(shadow)) << "and along the top inner edge";
  EXPECT_EQ(Rgb(down.pixelColor(15, 8)), Rgb(text));
  // There is no pressed picture yet, so the normal one is drawn, now from (6, 5) to (8, 10).
  EXPECT_EQ(Rgb(down.pixelColor(5, 4)), Rgb(face)) << "picture one pixel lower and further right";
  EXPECT_EQ(Rgb(down.pixelColor(6, 5)), Rgb(QColor(Qt::black)));
  EXPECT_EQ(Rgb(down.pixelColor(8, 10)), Rgb(QColor(Qt::black)));
  button.SetMetaFiles(normal.get(), pressed.get(), nullptr, disabled.get());
  EXPECT_EQ(Rgb(RenderButton(button).pixelColor(6, 5)), Rgb(QColor(Qt::red)))
      << "the pressed picture when there is one";
  button.setDown(false);

  button.setEnabled(false);
  // With the button up again the picture covers (5, 4) to (7, 9), so (6, 6) is inside it for this
  // check and those that follow.
  EXPECT_EQ(Rgb(RenderButton(button).pixelColor(6, 6)), Rgb(QColor(128, 128, 128)));
  button.SetMetaFiles(normal.get(), nullptr, nullptr, nullptr);
  EXPECT_EQ(Rgb(RenderButton(button).pixelColor(6, 6)), Rgb(QColor(Qt::black)))
      << "no disabled picture: the normal one";
  button.SetMetaFiles(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(Rgb(RenderButton(button).pixelColor(6, 6)), Rgb(face)) << "no picture: only the frame";
}

TEST(MetaFileBtn, ADoubleClickPressesTwice) {
  CKXMetaFileBtn button;
  button.resize(16, 18);
  button.show();
  QSignalSpy clicks(&button, &QAbstractButton::clicked);
  // What the window system delivers for a double click.
  const QPointF at(8, 8);
  // The buttons argument is the state after the event, hence none for a release. sendEvent
  // delivers at once, so the clicks can be counted without running the event loop.
  auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, button.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&button, &event);
  };
  send(QEvent::MouseButtonPress, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Qt::NoButton);
  // Qt sends the second press of a double click as this event in place of MouseButtonPress. The
  // button has to go down on it, or the last release would not count as a click and quick clicks
  // on a scroll arrow would be lost.
  send(QEvent::MouseButtonDblClick, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Qt::NoButton);
  EXPECT_EQ(clicks.count(), 2);
}

}  // namespace
