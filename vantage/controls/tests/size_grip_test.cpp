// The size-grip panel: its corner sizes the dialog, only a grip sizing
// raises OnSize, and an unaligned panel is dragged without a mouse-down.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include "vantagecontrols/KxSizeGripPanel.h"

namespace {

// Sends a mouse event at a point of the widget, with the left button held.
void Mouse(QWidget *widget, QEvent::Type type, const QPoint &at) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

struct DialogFixture {
  explicit DialogFixture(bool aligned) {
    dialog.resize(400, 300);
    panel = new TKxSizeGripPanel(&dialog);
    if (aligned) {
      auto *layout = new QVBoxLayout(&dialog);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->addStretch();
      layout->addWidget(panel);
      panel->setFixedHeight(41);
    } else {
      panel->setGeometry(50, 50, 200, 41);
    }
    panel->OnSize = [this](TKxSizeGripPanel *) { ++sizes; };
    panel->OnMove = [this](TKxSizeGripPanel *) { ++moves; };
    panel->OnMouseDown = [this](TKxSizeGripPanel *, Qt::MouseButton, const QPoint &) { ++mouseDowns; };
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  }
  QPoint Corner() const { return {panel->width() - 3, panel->height() - 3}; }
  QWidget dialog;
  TKxSizeGripPanel *panel;
  int sizes = 0, moves = 0, mouseDowns = 0;
};

TEST(KxSizeGripPanelTest, TheCornerSizesTheDialogEvenWithTheGripHidden) {
  for (bool grip : {true, false}) {
    DialogFixture f(true);
    f.panel->SetShowGrip(grip);
    EXPECT_TRUE(f.panel->InSizingCorner(f.Corner()));
    EXPECT_FALSE(f.panel->InSizingCorner(QPoint(5, 5)));
    Mouse(f.panel, QEvent::MouseButtonPress, f.Corner());
    Mouse(f.panel, QEvent::MouseMove, f.Corner() + QPoint(60, 40));
    Mouse(f.panel, QEvent::MouseButtonRelease, f.Corner() + QPoint(60, 40));
    EXPECT_EQ(f.dialog.size(), QSize(460, 340)) << grip;
    QApplication::processEvents();
    EXPECT_EQ(f.sizes, 1) << grip;
    EXPECT_EQ(f.mouseDowns, 0) << grip;
  }
}

TEST(KxSizeGripPanelTest, OnlyAGripSizingRaisesOnSize) {
  DialogFixture f(true);
  f.dialog.resize(500, 350);
  QApplication::processEvents();
  EXPECT_EQ(f.panel->width(), 500);
  EXPECT_EQ(f.sizes, 0);
}

TEST(KxSizeGripPanelTest, APressOnAnAlignedPanelIsAPlainPress) {
  DialogFixture f(true);
  const QPoint before = f.panel->pos();
  Mouse(f.panel, QEvent::MouseButtonPress, QPoint(10, 10));
  Mouse(f.panel, QEvent::MouseMove, QPoint(40, 30));
  Mouse(f.panel, QEvent::MouseButtonRelease, QPoint(40, 30));
  EXPECT_EQ(f.mouseDowns, 1);
  EXPECT_EQ(f.panel->pos(), before);
  EXPECT_EQ(f.moves, 0);
}

TEST(KxSizeGripPanelTest, AnUnalignedPanelIsDraggedAndRaisesNoMouseDown) {
  DialogFixture f(false);
  Mouse(f.panel, QEvent::MouseButtonPress, QPoint(10, 10));
  EXPECT_TRUE(f.panel->IsMoving());
  Mouse(f.panel, QEvent::MouseMove, QPoint(40, 30));
  Mouse(f.panel, QEvent::MouseButtonRelease, QPoint(40, 30));
  EXPECT_EQ(f.panel->pos(), QPoint(80, 70));
  EXPECT_EQ(f.mouseDowns, 0);
  EXPECT_EQ(f.moves, 1);
  EXPECT_FALSE(f.panel->IsMoving());
}

TEST(KxSizeGripPanelTest, TheGripIsPaintedOnlyWhenShown) {
  DialogFixture f(true);
  const QRect grip = f.panel->GripRect().ToQRect().adjusted(0, 0, -1, -1);
  auto cornerPixels = [&] {
    const QImage image = f.panel->grab().toImage();
    const QColor face = image.pixelColor(grip.left() - 10, grip.center().y());
    int differing = 0;
    for (int y = grip.top(); y <= grip.bottom(); ++y)
      for (int x = grip.left(); x <= grip.right(); ++x)
        if (image.pixelColor(x, y) != face) ++differing;
    return differing;
  };
  const int shown = cornerPixels();
  f.panel->SetShowGrip(false);
  const int hidden = cornerPixels();
  EXPECT_GT(shown, hidden + 5);
}

}  // namespace
