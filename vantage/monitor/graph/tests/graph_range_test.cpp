// The graph's Y range from the ring's minimum and maximum (including
// all-negative values, which keep their own upper bound), and the polling
// interval limits.
#include <gtest/gtest.h>

#include <cmath>

#include "graph/GraphFifo.h"
#include "graph/GraphRange.h"

namespace {

TEST(GraphRangeTest, RoundedOutward) {
  struct Row {
    double m, M;
    bool zero, minus10;
    double lo, hi;
  };
  const Row rows[] = {
      {0, 0, false, false, 0, 100},
      {3, 47, false, false, 2, 48},
      {0.5, 0.9, false, false, 0.4, 1.0},
      {-5, 20, false, false, -6, 22},
      {100, 100, false, false, 100, 100.2},
      {3, 47, true, false, 0, 48},
      {-5, 20, true, false, -6, 22},
      {10, 110, false, true, -20, 120},
      // All-negative samples: the upper bound follows the true maximum.
      {-5, -1, false, false, -5.2, -1.0},
      {-300, -120, false, false, -320, -120},
      {-300, -120, true, false, -320, -120},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.m << ".." << r.M);
    const TGraphYRange range = GraphYRange(r.m, r.M, r.zero, r.minus10);
    EXPECT_NEAR(range.lo, r.lo, 1e-9);
    EXPECT_NEAR(range.hi, r.hi, 1e-9);
  }
}

// A steady value too large for a step of a unit still gets a range around
// it, narrow for its size: an empty one is refused by the chart, which then
// keeps an axis the line is not on.
TEST(GraphRangeTest, SteadyLargeValueGetsARangeAroundIt) {
  for (const double v : {2e15, 1e16, 1.8446744073709552e19, -1e16, 1.8e25}) {
    SCOPED_TRACE(v);
    const TGraphYRange range = GraphYRange(v, v, false, false);
    EXPECT_LT(range.lo, range.hi);
    EXPECT_LE(range.lo, v);
    EXPECT_GE(range.hi, v);
    EXPECT_LE(range.hi - range.lo, std::fabs(v) * 1e-6);
  }
}

TEST(GraphRangeTest, FromTheRingOfNegativeTicks) {
  TGraphFifo fifo;
  fifo.Insert(-40, -12);
  fifo.Insert(-35, -20);
  double m = 0, M = 0;
  ASSERT_TRUE(fifo.GetMinMax(m, M));
  const TGraphYRange range = GraphYRange(m, M, false, false);
  EXPECT_LT(range.hi, 0);  // not pulled up to 0
  EXPECT_LE(range.lo, -40);
  EXPECT_GE(range.hi, -12);
}

TEST(GraphRangeTest, PollingIntervalLimits) {
  const std::pair<const char *, int> rows[] = {
      {"0", 1},       {"-5", 1},      {"abc", 1}, {"", 1},  {"5", 5},
      {"7200", 7200}, {"9999", 7200}, {"12x", 1}, {"1", 1}, {"99999999999999999999", 1}};
  for (const auto &[text, seconds] : rows) EXPECT_EQ(GraphPollingInterval(text), seconds) << text;
}

}  // namespace
