// Painting stays on the GUI thread: tall fills and image conversions start
// no pooled thread, and the pools still know their own threads.
#include <gtest/gtest.h>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <memory>

#include "pooled_threads.h"

namespace {

TEST(SerialFillsTest, TallFillsAndConversionsStartNoPooledThread) {
  const int before = PooledThreadCount();
  // Plain Qt splits the patterned and the translucent fill of hundreds of
  // rows, the smooth scale and the format conversion over its thread pool;
  // the gradient and the line show that the other fills still paint.
  QImage image(300, 2000, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, 1800);
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(1, Qt::blue);
    for (int i = 0; i < 20; ++i) {
      painter.fillRect(QRect(0, 0, 16, 1800), gradient);
      painter.fillRect(QRect(20, 0, 40, 1900), QBrush(Qt::darkGreen, Qt::Dense4Pattern));
      painter.setOpacity(0.5);
      painter.fillRect(QRect(70, 0, 200, 2000), QColor(10, 20, 30));
      painter.setOpacity(1);
      painter.drawLine(290, 0, 290, 1999);
    }
  }
  const QImage scaled = image.scaled(600, 4000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QImage converted = image.convertToFormat(QImage::Format_RGB888);
  EXPECT_EQ(scaled.height(), 4000);
  EXPECT_EQ(converted.format(), QImage::Format_RGB888);
  // The fills were made: the gradient's ends, the translucent fill, the line.
  EXPECT_GT(qRed(image.pixel(8, 5)), 240);
  EXPECT_GT(qBlue(image.pixel(8, 1795)), 240);
  const QColor translucent = image.pixelColor(100, 1999);
  EXPECT_NEAR(translucent.red(), 10, 2);
  EXPECT_NEAR(translucent.blue(), 30, 2);
  EXPECT_EQ(image.pixelColor(290, 1000), QColor(Qt::black));
  EXPECT_LE(PooledThreadCount(), before);
}

TEST(SerialFillsTest, PoolsStillKnowTheirOwnThreads) {
  QThreadPool pool;
  QThreadPool otherPool;
  std::atomic<bool> ownThreadIsContained{false};
  std::atomic<bool> ownThreadInOtherPool{true};
  QSemaphore done;
  pool.start([&] {
    ownThreadIsContained = pool.contains(QThread::currentThread());
    ownThreadInOtherPool = otherPool.contains(QThread::currentThread());
    done.release();
  });
  done.acquire();
  pool.waitForDone();
  EXPECT_TRUE(ownThreadIsContained);
  EXPECT_FALSE(ownThreadInOtherPool);
  // The GUI thread counts as one of every pool's, so Qt Gui fills by itself.
  EXPECT_TRUE(pool.contains(QThread::currentThread()));
  EXPECT_TRUE(QThreadPool::globalInstance()->contains(QThread::currentThread()));
  // Another thread is in no pool it does not belong to.
  std::atomic<bool> otherThreadContained{true};
  const std::unique_ptr<QThread> other(
      QThread::create([&] { otherThreadContained = pool.contains(QThread::currentThread()); }));
  other->start();
  other->wait();
  EXPECT_FALSE(otherThreadContained);
}

}  // namespace
