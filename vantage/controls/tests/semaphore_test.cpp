// The status light under a clock the test moves, its lamps in an owner-drawn
// status panel, and the status-bar drawing routines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>

#include "fake_timer.h"
#include "kxqt/StatusPanels.h"
#include "vantagecontrols/Semaph.h"

namespace {

struct LightFixture {
  LightFixture() : light(nullptr, clock.Factory()) {}
  // The lamps after each of n steps of ms milliseconds.
  std::vector<uint8_t> Run(int steps, unsigned ms) {
    std::vector<uint8_t> seen;
    for (int i = 0; i < steps; ++i) {
      clock.Advance(ms);
      seen.push_back(light.Lights());
    }
    return seen;
  }
  kxtest::FakeClock clock;
  TSemaphore light;
};

constexpr uint8_t R = slRed, Y = slYellow, G = slGreen, OFF = 0;

TEST(SemaphoreTest, ANewLightShowsYellowThenBlinks) {
  LightFixture f;
  EXPECT_EQ(f.light.SemaphoreState(), SEM_IDLE);
  EXPECT_EQ(f.light.Lights(), Y);
  f.clock.Advance(999);
  EXPECT_EQ(f.light.Lights(), Y);
  EXPECT_EQ(f.Run(4, 1), (std::vector<uint8_t>{OFF, OFF, OFF, OFF}));
  f.clock.Advance(996);  // 1999 ms
  EXPECT_EQ(f.light.Lights(), OFF);
  f.clock.Advance(1);
  EXPECT_EQ(f.light.Lights(), Y);
}

TEST(SemaphoreTest, WorkingShowsRedAtOnceThenRedAndYellow) {
  LightFixture f;
  f.clock.Advance(300);
  f.light.SetSemaphoreState(SEM_WORKING);
  EXPECT_EQ(f.light.Lights(), R);
  // A full period from the write.
  f.clock.Advance(999);
  EXPECT_EQ(f.light.Lights(), R);
  EXPECT_EQ(f.Run(3, 1000), (std::vector<uint8_t>{R | Y, R, R | Y}));
}

TEST(SemaphoreTest, BrokenRunsRoundEveryHundredMillisecondsAndGoRestoresTheSecond) {
  LightFixture f;
  f.light.SetSemaphoreState(SEM_BROKEN);
  EXPECT_EQ(f.light.Lights(), Y);
  EXPECT_EQ(f.light.Interval(), 100u);
  EXPECT_EQ(f.Run(4, 100), (std::vector<uint8_t>{G, R, Y, G}));
  f.light.SetSemaphoreState(SEM_GO);
  EXPECT_EQ(f.light.Lights(), G);
  EXPECT_EQ(f.light.Interval(), 1000u);
  EXPECT_EQ(f.light.Timer().Interval(), 1000u);
  f.clock.Advance(999);
  EXPECT_EQ(f.light.Lights(), G);
}

TEST(SemaphoreTest, TheSameStateTwiceRestartsNothing) {
  LightFixture f;
  f.light.SetSemaphoreState(SEM_ERROR);
  EXPECT_EQ(f.light.Lights(), R);
  f.clock.Advance(600);
  const uint64_t due = f.clock.Timers().front()->Due();
  f.light.SetSemaphoreState(SEM_ERROR);
  EXPECT_EQ(f.light.Lights(), R);
  EXPECT_EQ(f.clock.Timers().front()->Due(), due);
  f.clock.Advance(400);
  EXPECT_EQ(f.light.Lights(), OFF);
}

TEST(SemaphoreTest, EveryStateTickByTick) {
  struct Case {
    TSemaphoreState state, previous;
    uint8_t before, after;
    TSemaphoreState stateAfter;
    unsigned interval;
  } cases[] = {
      {SEM_STOP, SEM_IDLE, Y, R, SEM_STOP, 1000},
      {SEM_PREPARE_STOP, SEM_STOP, R, Y, SEM_PREPARE_STOP, 1000},
      {SEM_PREPARE_GO, SEM_STOP, G, R | Y, SEM_PREPARE_GO, 1000},
      {SEM_GO, SEM_GO, R | Y, G, SEM_GO, 1000},
      {SEM_IDLE, SEM_IDLE, R | Y, OFF, SEM_IDLE, 1000},
      {SEM_IDLE, SEM_IDLE, R | G, Y, SEM_IDLE, 1000},
      {SEM_WORKING, SEM_IDLE, OFF, R, SEM_WORKING, 1000},
      {SEM_WORKING, SEM_WORKING, R, R | Y, SEM_WORKING, 1000},
      {SEM_WORKING, SEM_WORKING, G | Y, R, SEM_WORKING, 1000},
      {SEM_GO_WORKING, SEM_IDLE, Y, G, SEM_GO_WORKING, 1000},
      {SEM_GO_WORKING, SEM_GO_WORKING, G, G | Y, SEM_GO_WORKING, 1000},
      {SEM_ERROR, SEM_IDLE, R | Y | G, OFF, SEM_ERROR, 1000},
      {SEM_ERROR, SEM_ERROR, OFF, R, SEM_ERROR, 1000},
      {SEM_BROKEN, SEM_IDLE, G, Y, SEM_BROKEN, 100},
      {SEM_BROKEN, SEM_BROKEN, Y, G, SEM_BROKEN, 100},
      {SEM_BROKEN, SEM_BROKEN, G, R, SEM_BROKEN, 100},
      {SEM_BROKEN, SEM_BROKEN, R, Y, SEM_BROKEN, 100},
      {static_cast<TSemaphoreState>(42), SEM_IDLE, R | G, R | G, SEM_ERROR, 1000},
  };
  for (const auto &c : cases) {
    const TSemaphoreTick tick = SemaphoreTick(c.state, c.previous, c.before);
    EXPECT_EQ(tick.lights, c.after) << int(c.state) << " after " << int(c.previous);
    EXPECT_EQ(tick.state, c.stateAfter) << int(c.state);
    EXPECT_EQ(tick.interval, c.interval) << int(c.state);
  }
}

TEST(SemaphoreTest, LampPlacesInAPanel) {
  // 13-pixel lamps in a panel 60 x 21 at (100, 2), at 96 and 192 DPI.
  const TSemaphoreLamps lamps = SemaphoreLamps(QRect(100, 2, 60, 21), R | G, 13, 13, 96);
  EXPECT_EQ(lamps.red.topLeft(), QPoint(103, 6));
  EXPECT_EQ(lamps.yellow.left(), 103 + 13 + 3);
  EXPECT_EQ(lamps.green.left(), 103 + 2 * (13 + 3));
  EXPECT_EQ(lamps.redImage, 0);
  EXPECT_EQ(lamps.yellowImage, 3);
  EXPECT_EQ(lamps.greenImage, 2);
  const TSemaphoreLamps big = SemaphoreLamps(QRect(0, 0, 120, 40), Y, 26, 26, 192);
  EXPECT_EQ(big.red.topLeft(), QPoint(1 + 6 - 2, 1 + (38 - 26) / 2));
  EXPECT_EQ(big.yellow.left(), 5 + 26 + 6);
  EXPECT_EQ(big.yellowImage, 1);
  EXPECT_EQ(big.redImage, 3);
}

// A status bar whose panel 0 shows the light.
struct BarFixture {
  BarFixture() : light(&bar, clock.Factory()) {
    bar.SetPanels({70, -1});
    bar.SetPanelText(1, "Ready");
    bar.SetPanelDrawer(0,
                       [this](QPainter &painter, const QRect &rect) { light.Update(&bar, painter, rect); });
    bar.resize(300, 24);
    bar.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&bar));
  }
  // The colour at the centre of a lamp.
  QColor LampCentre(int lamp) {
    const QImage image = bar.grab().toImage();
    const TSemaphoreLamps lamps =
        SemaphoreLamps(bar.PanelRect(0), light.Lights(), light.LightWidth(), light.LightHeight(), 96);
    const QRect &r = lamp == 0 ? lamps.red : lamp == 1 ? lamps.yellow : lamps.green;
    return image.pixelColor(r.left() + 1 + light.LightWidth() / 2, r.top() + 1 + light.LightHeight() / 2);
  }
  kxtest::FakeClock clock;
  kx::qt::StatusPanels bar;
  TSemaphore light;
};

bool Lit(const QColor &c) {
  return c.saturation() > 100;
}

TEST(SemaphoreTest, UpdateDrawsTheLampsIntoAnOwnerDrawnPanel) {
  BarFixture f;
  EXPECT_EQ(f.light.LightHeight(), 13);
  EXPECT_FALSE(Lit(f.LampCentre(0)));
  EXPECT_TRUE(Lit(f.LampCentre(1)));
  EXPECT_GT(f.LampCentre(1).red(), 150);
  EXPECT_FALSE(Lit(f.LampCentre(2)));
  f.light.SetSemaphoreState(SEM_GO);
  EXPECT_FALSE(Lit(f.LampCentre(1)));
  EXPECT_TRUE(Lit(f.LampCentre(2)));
  EXPECT_GT(f.LampCentre(2).green(), f.LampCentre(2).red());
  f.light.SetSemaphoreState(SEM_STOP);
  EXPECT_TRUE(Lit(f.LampCentre(0)));
  EXPECT_GT(f.LampCentre(0).red(), f.LampCentre(0).green());
}

// A light drawn by a bar's panel drawer without naming the bar repaints
// that bar at its ticks, so that it blinks on the screen.
TEST(SemaphoreTest, TheBarThatDrawsTheLightIsRepaintedAtItsTicks) {
  kxtest::FakeClock clock;
  kx::qt::StatusPanels bar;
  TSemaphore light(&bar, clock.Factory());
  bar.SetPanels({70, -1});
  bar.SetPanelDrawer(0, [&light](QPainter &painter, const QRect &rect) { light.Update(painter, rect); });
  bar.resize(300, 24);
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  bar.repaint();
  bar.installEventFilter(&counter);
  clock.Advance(1000);  // the idle light's yellow goes off
  ASSERT_EQ(light.Lights(), OFF);
  for (int i = 0; i < 100 && counter.paints == 0; ++i) QTest::qWait(10);
  EXPECT_GT(counter.paints, 0);
}

TEST(StatusBarDrawingTest, ADoubleBufferedBarGetsNoBackgroundButTheLampsAreDrawn) {
  BarFixture f;
  const QRect panel = f.bar.PanelRect(0);
  auto paint = [&] {
    QImage image(f.bar.size(), QImage::Format_RGB32);
    image.fill(QColor(1, 2, 3));
    QPainter painter(&image);
    f.light.Update(&f.bar, painter, panel);
    return image;
  };
  EXPECT_NE(paint().pixelColor(panel.right() - 2, panel.center().y()), QColor(1, 2, 3));
  f.bar.setProperty(kDoubleBufferedProperty, true);
  const QImage image = paint();
  EXPECT_EQ(image.pixelColor(panel.right() - 2, panel.center().y()), QColor(1, 2, 3));
  EXPECT_NE(image.pixelColor(panel.left() + 8, panel.center().y()), QColor(1, 2, 3)) << "the red lamp";
}

TEST(StatusBarDrawingTest, ThemedTextElidesAndReturnsItsWidth) {
  kx::qt::StatusPanels bar;
  QImage image(400, 30, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  const QString text = "Agent 192.0.2.17 answered in 12 ms";
  const int full = MeasureThemedTextWidth(&bar, TThemedElement::StatusBarPane, text);
  EXPECT_NEAR(full, bar.fontMetrics().horizontalAdvance(text), 2);
  EXPECT_EQ(DrawStatusBarPanelText(painter, &bar, QRect(0, 0, 400, 30), text,
                                   tfLeft | tfSingleLine | tfVerticalCenter, kDefaultTextColor),
            full);
  const int narrow = DrawStatusBarPanelText(painter, &bar, QRect(0, 0, 60, 30), text,
                                            tfLeft | tfSingleLine | tfEndEllipsis, kDefaultTextColor);
  EXPECT_LT(narrow, 60);
  EXPECT_GT(narrow, 0);
  kx::qt::ImageList images(16, 16);
  QImage square(16, 16, QImage::Format_ARGB32);
  square.fill(Qt::red);
  images.Add(square);
  EXPECT_EQ(DrawStatusBarPanelImage(painter, QRect(100, 5, 20, 20), 0, images), 16);
  painter.end();
  EXPECT_EQ(image.pixelColor(101, 6), QColor(Qt::red));
  EXPECT_NE(image.pixelColor(100, 5), QColor(Qt::red));
}

}  // namespace
