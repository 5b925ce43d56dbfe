// The end-of-session signals: SIGTERM and SIGHUP reach the event loop as
// calls (never inside the handler), one instance at a time, and the previous
// handlers come back afterwards.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <vector>

#include "kxqt/TerminationSignals.h"

namespace {

TEST(TerminationSignalsTest, SignalsReachTheEventLoopAndHandlersComeBack) {
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &before), 0);
  std::vector<int> received;
  {
    kx::qt::TerminationSignals endSignals([&](int number) { received.push_back(number); });
    ASSERT_TRUE(endSignals.Installed());
    kx::qt::TerminationSignals second([](int) { ADD_FAILURE() << "second instance called"; });
    EXPECT_FALSE(second.Installed());
    ASSERT_EQ(raise(SIGHUP), 0);
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_TRUE(received.empty());
    // Events are processed directly: an earlier test of this program ended
    // the application's loop, so that no event loop runs here any more.
    for (int turn = 0; turn < 1000 && received.size() < 2; ++turn)
      QCoreApplication::processEvents();
    EXPECT_EQ(received, (std::vector<int>{SIGHUP, SIGTERM}));
  }
  struct sigaction after {};
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// A program that ends because of one signal gets the next one while it saves
// and cleans up (a log-out sends SIGTERM and SIGHUP one right after the
// other): once the object that turned them into calls has gone, they are
// ignored rather than ending the process with their default action.
TEST(TerminationSignalsTest, SignalsAreIgnoredAfterwardsWhenAskedSoTheEndGoesOn) {
  struct sigaction before[2] = {};
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &before[0]), 0);
  ASSERT_EQ(sigaction(SIGHUP, nullptr, &before[1]), 0);
  std::vector<int> received;
  {
    kx::qt::TerminationSignals endSignals([&](int number) { received.push_back(number); });
    ASSERT_TRUE(endSignals.Installed());
    endSignals.IgnoreAfterwards();
    ASSERT_EQ(raise(SIGTERM), 0);
    for (int turn = 0; turn < 1000 && received.empty(); ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(received, (std::vector<int>{SIGTERM}));
  }
  struct sigaction after {};
  for (int number : {SIGTERM, SIGHUP}) {
    ASSERT_EQ(sigaction(number, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, SIG_IGN) << number;
  }
  // Still here after both: with the default action either would end the
  // test program now.
  if (after.sa_handler == SIG_IGN) {
    ASSERT_EQ(raise(SIGHUP), 0);
    ASSERT_EQ(raise(SIGTERM), 0);
  }
  EXPECT_EQ(received, (std::vector<int>{SIGTERM}));
  ASSERT_EQ(sigaction(SIGTERM, &before[0], nullptr), 0);
  ASSERT_EQ(sigaction(SIGHUP, &before[1], nullptr), 0);
}

}  // namespace
