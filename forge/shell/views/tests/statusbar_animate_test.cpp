// The busy animation: its own animation plays over the pane, at least 20
// pixels wide, and follows the pane when the status bar is resized.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMovie>
#include <QResizeEvent>

#include "forgeviews/StatusbarAnimate.h"

namespace forge::views {
namespace {

TEST(StatusbarAnimate, PlaysOverItsPaneAndFollowsAResize) {
  QWidget bar;
  bar.resize(400, 22);
  int paneWidth = 30;
  // Pane 5 lies at the right end of the bar.
  auto pane = [&](int index) { return index == 5 ? QRect(bar.width() - paneWidth, 0, paneWidth, 22) : QRect(); };
  CStatusbarAnimate animate;
  EXPECT_FALSE(animate.Create(nullptr, pane, 5));
  ASSERT_TRUE(animate.Create(&bar, pane, 5));
  bar.show();
  EXPECT_EQ(animate.Movie()->frameCount(), 8);
  EXPECT_EQ(animate.Movie()->state(), QMovie::Running);
  EXPECT_EQ(animate.geometry(), QRect(371, 1, 28, 20));
  bar.resize(600, 22);
  QApplication::processEvents();
  EXPECT_EQ(animate.geometry(), QRect(571, 1, 28, 20));
  // A narrow pane: 20 pixels, widened to the left.
  paneWidth = 10;
  ASSERT_TRUE(animate.Reposition());
  EXPECT_EQ(animate.geometry().width(), 20);
  EXPECT_EQ(animate.geometry().right(), 598);
  EXPECT_FALSE(animate.Movie()->currentImage().isNull());
}

}  // namespace
}  // namespace forge::views
