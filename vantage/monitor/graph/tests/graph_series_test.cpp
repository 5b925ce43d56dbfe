// Graph series: the sample computation for raw values, deltas and rates
// (first samples, statistics, counter wraps), the minimum/maximum ring, the
// legend comparers, the creation order, rounding of shown numbers, and the
// hand-over of the descriptor to a polling thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "graph/GraphFifo.h"
#include "graph/GraphLineDescriptor.h"
#include "graph/GraphNumbers.h"
#include "platform/clock.h"

namespace {

uint64_t g_now = 0;
uint64_t TestClock() {
  return g_now;
}

class GraphSeriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_now = 1000;
    kx::SetClockForTesting(&TestClock);
  }
  void TearDown() override { kx::ResetClockForTesting(); }

  // One polled value at the test clock's time ms.
  static void Poll(TGraphLineDescriptor &series, uint32_t syntax, uint64_t value, uint64_t ms) {
    g_now = ms;
    smiVALUE v{};
    v.syntax = syntax;
    if (syntax == SNMP_SYNTAX_CNTR64) {
      v.value.hNumber.hipart = static_cast<smiUINT32>(value >> 32);
      v.value.hNumber.lopart = static_cast<smiUINT32>(value);
    } else if (syntax == SNMP_SYNTAX_INT) {
      v.value.sNumber = static_cast<smiINT>(static_cast<int64_t>(value));
    } else {
      v.value.uNumber = static_cast<smiUINT32>(value);
    }
    series.Descriptor()->SetValue(v);
  }
  static double Sample(TGraphLineDescriptor &series) {
    double out = -1;
    int64_t actual = 0;
    uint32_t syntax = 0;
    EXPECT_TRUE(series.CalculateValues(out, actual, syntax));
    return out;
  }
};

struct SampleCase {
  const char *name;
  TNormalizes normalize;
  uint32_t syntax;
  std::vector<uint64_t> values;  // one poll per calculation, 2000 ms apart
  std::vector<double> samples;
};

TEST_F(GraphSeriesTest, SamplesByCalculation) {
  const uint64_t k32 = uint64_t{1} << 32;
  const SampleCase cases[] = {
      {"raw from the first sample", GPS_NORM_NONE, SNMP_SYNTAX_GAUGE32, {9, 1, 2, 4}, {9, 1, 2, 4}},
      {"raw negative integer",
       GPS_NORM_NONE,
       SNMP_SYNTAX_INT,
       {static_cast<uint64_t>(-7), static_cast<uint64_t>(-3)},
       {-7, -3}},
      {"delta: two zeros first", GPS_NORM_DELTA, SNMP_SYNTAX_CNTR32, {10, 15, 25, 30}, {0, 0, 10, 5}},
      {"a stored per-interval series is a delta too",
       GPS_NORM_DELTA_DIV_INTERVAL,
       SNMP_SYNTAX_CNTR32,
       {10, 15, 25},
       {0, 0, 10}},
      {"delta of a falling gauge is negative",
       GPS_NORM_DELTA,
       SNMP_SYNTAX_GAUGE32,
       {50, 40, 30},
       {0, 0, -10}},
      {"rate over 2000 ms", GPS_NORM_DELTA_DIV_SECOND, SNMP_SYNTAX_CNTR32, {0, 100, 250}, {0, 0, 75}},
      {"Counter32 wrap", GPS_NORM_DELTA, SNMP_SYNTAX_CNTR32, {1, k32 - 6, 5}, {0, 0, 11}},
      {"Counter64 wrap", GPS_NORM_DELTA, SNMP_SYNTAX_CNTR64, {1, ~uint64_t{0} - 2, 4}, {0, 0, 7}},
      {"Counter64 above 2^53 exact",
       GPS_NORM_DELTA,
       SNMP_SYNTAX_CNTR64,
       {1, (uint64_t{1} << 60), (uint64_t{1} << 60) + 3},
       {0, 0, 3}},
      {"Counter32 wrap per second",
       GPS_NORM_DELTA_DIV_SECOND,
       SNMP_SYNTAX_CNTR32,
       {1, k32 - 1000, 3000},
       {0, 0, 2000}},
      // TimeTicks count modulo 2^32 as Counter32 does (an uptime of 497 days).
      {"TimeTicks wrap", GPS_NORM_DELTA, SNMP_SYNTAX_TIMETICKS, {1, k32 - 100, 100}, {0, 0, 200}},
      {"TimeTicks wrap per second",
       GPS_NORM_DELTA_DIV_SECOND,
       SNMP_SYNTAX_TIMETICKS,
       {1, k32 - 100, 100},
       {0, 0, 100}},
  };
  for (const SampleCase &c : cases) {
    SCOPED_TRACE(c.name);
    TGraphLineDescriptor series;
    series.nNormalize = c.normalize;
    for (size_t i = 0; i < c.values.size(); ++i) {
      Poll(series, c.syntax, c.values[i], 2000 * (i + 1));
      EXPECT_DOUBLE_EQ(Sample(series), c.samples[i]) << "sample " << i;
    }
  }
}

// The polls come a little more often than the samples (every 1.5 s against
// 2 s here), so a sample spans one poll or two: a delta per interval is the
// change scaled to the interval, the same for a steady count either way.
TEST_F(GraphSeriesTest, DeltaPerIntervalIsScaledToTheInterval) {
  TGraphLineDescriptor series;
  series.nNormalize = GPS_NORM_DELTA;
  const std::vector<std::vector<std::pair<uint64_t, uint64_t>>> polls = {
      {{1500, 150}}, {{3000, 300}}, {{4500, 450}}, {{6000, 600}, {7500, 750}}, {{9000, 900}}};
  const std::vector<double> samples = {0, 0, 200, 200, 200};
  for (size_t i = 0; i < polls.size(); ++i) {
    for (const auto &[ms, value] : polls[i]) Poll(series, SNMP_SYNTAX_TIMETICKS, value, ms);
    double out = -1;
    int64_t actual = 0;
    uint32_t syntax = 0;
    EXPECT_TRUE(series.CalculateValues(out, actual, syntax, 2000));
    EXPECT_DOUBLE_EQ(out, samples[i]) << "sample " << i;
  }
}

// A time-out stores 0 with the poll counted (the thread's way of showing the
// agent down); a change per poll takes the answers on either side of it.
TEST_F(GraphSeriesTest, ATimeOutIsNoChangeOfACounter) {
  for (const TNormalizes normalize : {GPS_NORM_DELTA, GPS_NORM_DELTA_DIV_SECOND}) {
    SCOPED_TRACE(normalize);
    TGraphLineDescriptor series;
    series.nNormalize = normalize;
    const auto answer = [&](uint64_t value, uint64_t ms) {
      series.Descriptor()->SetPollingState(PS_UP);
      Poll(series, SNMP_SYNTAX_CNTR32, value, ms);
      return Sample(series);
    };
    const auto timeOut = [&](uint64_t ms) {
      series.Descriptor()->SetPollingState(PS_DOWN);
      Poll(series, SNMP_SYNTAX_GAUGE32, 0, ms);
      return Sample(series);
    };
    const double perPoll = normalize == GPS_NORM_DELTA ? 1 : 0.5;  // the polls are 2000 ms apart
    EXPECT_EQ(answer(3000000000u, 2000), 0);
    EXPECT_EQ(answer(3000001000u, 4000), 0);
    EXPECT_DOUBLE_EQ(answer(3000002000u, 6000), 1000 * perPoll);
    EXPECT_EQ(timeOut(8000), 0);
    EXPECT_EQ(timeOut(10000), 0);
    // Three polls' worth since the last answer: per second it is the same rate.
    EXPECT_DOUBLE_EQ(answer(3000005000u, 12000), normalize == GPS_NORM_DELTA ? 3000 : 500);
    EXPECT_DOUBLE_EQ(answer(3000006000u, 14000), 1000 * perPoll);
    EXPECT_GE(series.doubleMin, 0);
    EXPECT_LE(series.doubleMax, 3000);
  }
  // Raw values show the time-out as 0, as before.
  TGraphLineDescriptor raw;
  Poll(raw, SNMP_SYNTAX_GAUGE32, 7, 2000);
  EXPECT_EQ(Sample(raw), 7);
  raw.Descriptor()->SetPollingState(PS_DOWN);
  Poll(raw, SNMP_SYNTAX_GAUGE32, 0, 4000);
  EXPECT_EQ(Sample(raw), 0);
}

// A time-out or an exception answer is drawn as 0 on a raw-value series, but
// it is no reading of the object: Last, Average, Min and Max keep to the
// values read (a gauge between 60 and 90 showed a minimum of 0).
TEST_F(GraphSeriesTest, ARawSeriesKeepsItsStatisticsToTheValuesRead) {
  struct Reading {
    bool down;
    uint32_t syntax;
    uint64_t value;
    double sample;
  };
  const Reading polls[] = {{false, SNMP_SYNTAX_GAUGE32, 70, 70},      {false, SNMP_SYNTAX_GAUGE32, 80, 80},
                           {true, SNMP_SYNTAX_GAUGE32, 0, 0},         {false, SNMP_SYNTAX_GAUGE32, 90, 90},
                           {false, SNMP_SYNTAX_NOSUCHINSTANCE, 0, 0}, {false, SNMP_SYNTAX_GAUGE32, 60, 60}};
  TGraphLineDescriptor series;
  for (size_t i = 0; i < std::size(polls); ++i) {
    series.Descriptor()->SetPollingState(polls[i].down ? PS_DOWN : PS_UP);
    Poll(series, polls[i].syntax, polls[i].value, 2000 * (i + 1));
    EXPECT_DOUBLE_EQ(Sample(series), polls[i].sample) << "sample " << i;
  }
  // The first sample stays out, as ever: 80, 90 and 60 count.
  EXPECT_EQ(series.doubleMin, 60);
  EXPECT_EQ(series.doubleMax, 90);
  EXPECT_EQ(series.doubleAverage, 76);
  EXPECT_EQ(series.doubleLast, 60);
}

// An agent's restart sets its counters back: a fall by more than half the
// range is no wrap and gives no sample; the change is then counted from the
// new value. An object that answers an exception for a while is passed over
// as a time-out is, for counters and gauges alike.
TEST_F(GraphSeriesTest, ARestartAndAVanishedObjectGiveNoSample) {
  const uint64_t k32 = uint64_t{1} << 32;
  struct Reading {
    uint32_t syntax;
    uint64_t value;
    double sample;
  };
  struct Case {
    const char *name;
    TNormalizes normalize;
    std::vector<Reading> polls;  // 2000 ms apart
  };
  const Case cases[] = {
      {"Counter32 restart",
       GPS_NORM_DELTA,
       {{SNMP_SYNTAX_CNTR32, 100, 0},
        {SNMP_SYNTAX_CNTR32, 200, 0},
        {SNMP_SYNTAX_CNTR32, 300, 100},
        {SNMP_SYNTAX_CNTR32, 40, 0},
        {SNMP_SYNTAX_CNTR32, 90, 50}}},
      {"Counter64 restart per second",
       GPS_NORM_DELTA_DIV_SECOND,
       {{SNMP_SYNTAX_CNTR64, 3000, 0},
        {SNMP_SYNTAX_CNTR64, 5000, 0},
        {SNMP_SYNTAX_CNTR64, 4000, 0},
        {SNMP_SYNTAX_CNTR64, 4200, 100}}},
      {"a wrap just under half the range is still a wrap",
       GPS_NORM_DELTA,
       {{SNMP_SYNTAX_CNTR32, 0, 0},
        {SNMP_SYNTAX_CNTR32, k32 - 10, 0},
        {SNMP_SYNTAX_CNTR32, (k32 >> 1) - 11, double((k32 >> 1) - 1)},
        {SNMP_SYNTAX_CNTR32, (k32 >> 1) - 1, 10}}},
      {"sysUpTime set back by the agent's restart",
       GPS_NORM_DELTA_DIV_SECOND,
       {{SNMP_SYNTAX_TIMETICKS, 900000, 0},
        {SNMP_SYNTAX_TIMETICKS, 900200, 0},
        {SNMP_SYNTAX_TIMETICKS, 900400, 100},
        {SNMP_SYNTAX_TIMETICKS, 150, 0},
        {SNMP_SYNTAX_TIMETICKS, 350, 100}}},
      {"an INTEGER that turns into a Counter32",
       GPS_NORM_DELTA,
       {{SNMP_SYNTAX_INT, uint64_t(-20), 0},
        {SNMP_SYNTAX_INT, uint64_t(-5), 0},
        {SNMP_SYNTAX_CNTR32, 10, 0},
        {SNMP_SYNTAX_CNTR32, 30, 20}}},
      {"a Gauge32 that turns into a Counter32 below it",
       GPS_NORM_DELTA_DIV_SECOND,
       {{SNMP_SYNTAX_GAUGE32, 4000000000u, 0},
        {SNMP_SYNTAX_GAUGE32, 4000000000u, 0},
        {SNMP_SYNTAX_CNTR32, 1000, 0},
        {SNMP_SYNTAX_CNTR32, 3000, 1000}}},
      {"a Counter32 that turns into a Counter64",
       GPS_NORM_DELTA,
       {{SNMP_SYNTAX_CNTR32, 100, 0},
        {SNMP_SYNTAX_CNTR32, 200, 0},
        {SNMP_SYNTAX_CNTR64, k32 * 7, 0},
        {SNMP_SYNTAX_CNTR64, k32 * 7 + 50, 50}}},
      {"a counter that goes away and comes back",
       GPS_NORM_DELTA,
       {{SNMP_SYNTAX_CNTR32, 500, 0},
        {SNMP_SYNTAX_CNTR32, 600, 0},
        {SNMP_SYNTAX_NOSUCHINSTANCE, 0, 0},
        {SNMP_SYNTAX_NOSUCHOBJECT, 0, 0},
        {SNMP_SYNTAX_CNTR32, 900, 300},
        {SNMP_SYNTAX_CNTR32, 1000, 100}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TGraphLineDescriptor series;
    series.nNormalize = c.normalize;
    for (size_t i = 0; i < c.polls.size(); ++i) {
      Poll(series, c.polls[i].syntax, c.polls[i].value, 2000 * (i + 1));
      EXPECT_DOUBLE_EQ(Sample(series), c.polls[i].sample) << "sample " << i;
    }
    EXPECT_GE(series.doubleMin, 0);
  }
}

TEST_F(GraphSeriesTest, NoPollGivesZeroAndLeavesStatistics) {
  TGraphLineDescriptor series;
  EXPECT_EQ(Sample(series), 0);
  EXPECT_EQ(Sample(series), 0);  // a calculation without value
  EXPECT_EQ(series.nGetValueCount, 0);
  Poll(series, SNMP_SYNTAX_GAUGE32, 5, 3000);
  EXPECT_EQ(Sample(series), 5);
  EXPECT_EQ(series.doubleMin, 5);
  EXPECT_EQ(series.doubleMax, 5);
}

// The poll times are a 32-bit millisecond tick count, which wraps after
// 49.7 days of the system's uptime: the time between two polls across the
// wrap is the short span, not the whole count back.
TEST_F(GraphSeriesTest, RatesAcrossTheTickCountWrap) {
  const uint64_t k32 = uint64_t{1} << 32;
  struct Case {
    TNormalizes normalize;
    uint32_t intervalMs;
    double sample;
  };
  for (const Case c : {Case{GPS_NORM_DELTA_DIV_SECOND, 0, 100}, Case{GPS_NORM_DELTA, 2000, 200},
                       Case{GPS_NORM_DELTA, 1000, 100}}) {
    SCOPED_TRACE(c.normalize);
    TGraphLineDescriptor series;
    series.nNormalize = c.normalize;
    const std::pair<uint64_t, uint64_t> polls[] = {{k32 - 3000, 0}, {k32 - 1000, 100}, {k32 + 1000, 300}};
    double out = -1;
    for (const auto &[ms, value] : polls) {
      Poll(series, SNMP_SYNTAX_CNTR32, value, ms);
      int64_t actual = 0;
      uint32_t syntax = 0;
      ASSERT_TRUE(series.CalculateValues(out, actual, syntax, c.intervalMs));
    }
    EXPECT_DOUBLE_EQ(out, c.sample);
  }
}

TEST_F(GraphSeriesTest, RateWithSamePollTimeIsThePlainDifference) {
  TGraphLineDescriptor series;
  series.nNormalize = GPS_NORM_DELTA_DIV_SECOND;
  Poll(series, SNMP_SYNTAX_CNTR32, 10, 5000);
  Sample(series);
  Poll(series, SNMP_SYNTAX_CNTR32, 20, 6000);
  Sample(series);
  // A calculation that finds the same poll time (no new value) again.
  Poll(series, SNMP_SYNTAX_CNTR32, 50, 6000);
  EXPECT_EQ(Sample(series), 30);
}

TEST_F(GraphSeriesTest, StatisticsSkipTheFirstSampleAndTruncateTheAverage) {
  TGraphLineDescriptor series;
  const uint64_t values[] = {9, 1, 2, 4};
  for (size_t i = 0; i < 4; ++i) {
    Poll(series, SNMP_SYNTAX_GAUGE32, values[i], 1000 * (i + 1));
    Sample(series);
  }
  EXPECT_EQ(series.doubleAverage, 2);  // 7 / 3
  EXPECT_EQ(series.doubleMin, 1);
  EXPECT_EQ(series.doubleMax, 4);
  EXPECT_EQ(series.doubleLast, 4);

  // Negative averages truncate toward zero; all-negative samples give a
  // negative maximum.
  TGraphLineDescriptor negative;
  negative.nNormalize = GPS_NORM_NONE;
  const int64_t neg[] = {-1, -4, -3};
  for (size_t i = 0; i < 3; ++i) {
    Poll(negative, SNMP_SYNTAX_INT, static_cast<uint64_t>(neg[i]), 1000 * (i + 1));
    Sample(negative);
  }
  EXPECT_EQ(negative.doubleAverage, -3);  // -7 / 2 = -3.5
  EXPECT_EQ(negative.doubleMax, -3);
  EXPECT_EQ(negative.doubleMin, -4);
}

// A change needs two readings: the zero shown before the second one is no
// change of the counter and stays out of Last, Average, Min and Max (a steady
// 1000 per second showed a minimum of 0 and a lower average).
TEST_F(GraphSeriesTest, DeltaStatisticsStartWithTheFirstChange) {
  for (const TNormalizes normalize : {GPS_NORM_DELTA, GPS_NORM_DELTA_DIV_SECOND}) {
    SCOPED_TRACE(normalize);
    TGraphLineDescriptor series;
    series.nNormalize = normalize;
    const uint64_t values[] = {5000, 6000, 7000, 9000};
    for (size_t i = 0; i < 4; ++i) {
      Poll(series, SNMP_SYNTAX_CNTR32, values[i], 1000 * (i + 1));
      Sample(series);
    }
    EXPECT_EQ(series.doubleMin, 1000);
    EXPECT_EQ(series.doubleMax, 2000);
    EXPECT_EQ(series.doubleAverage, 1500);
    EXPECT_EQ(series.doubleLast, 2000);
  }
}

TEST_F(GraphSeriesTest, InitializeValuesStartsAfresh) {
  TGraphLineDescriptor series;
  series.nNormalize = GPS_NORM_DELTA;
  for (uint64_t i = 1; i <= 3; ++i) {
    Poll(series, SNMP_SYNTAX_CNTR32, i * 100, i * 1000);
    Sample(series);
  }
  EXPECT_EQ(series.doubleLast, 100);
  series.InitializeValues();
  EXPECT_TRUE(series.bFirstRun);
  EXPECT_EQ(series.Descriptor()->nPollCount(), 0);
  EXPECT_EQ(series.Descriptor()->dwLastPollTime(), 0u);
  Poll(series, SNMP_SYNTAX_CNTR32, 1000, 9000);
  EXPECT_EQ(Sample(series), 0);
  Poll(series, SNMP_SYNTAX_CNTR32, 1100, 10000);
  EXPECT_EQ(Sample(series), 0);
  Poll(series, SNMP_SYNTAX_CNTR32, 1300, 11000);
  EXPECT_EQ(Sample(series), 200);
}

TEST_F(GraphSeriesTest, SetValueBySyntax) {
  struct Row {
    uint32_t syntax;
    smiUINT32 hi, lo;
    bool ok;
    int64_t signedValue;
    uint64_t unsignedValue;
    double value;
  };
  const Row rows[] = {
      {SNMP_SYNTAX_INT, 0, static_cast<smiUINT32>(-1), true, -1, 1, -1},
      {SNMP_SYNTAX_CNTR32, 0, 0xFFFFFFFFu, true, 0xFFFFFFFFll, 0xFFFFFFFFull, 4294967295.0},
      {SNMP_SYNTAX_TIMETICKS, 0, 12345, true, 12345, 12345, 12345},
      {SNMP_SYNTAX_CNTR64, 0xFFFFFFFFu, 0xFFFFFFFFu, true, -1, ~uint64_t{0}, 18446744073709551615.0},
      {SNMP_SYNTAX_OCTETS, 0, 0, true, 0, 0, 0},
      {SNMP_SYNTAX_NOSUCHOBJECT, 0, 0, false, 0, 0, 0},
      {3, 0, 0, false, 0, 0, 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.syntax);
    TSnmpDescriptor d;
    smiVALUE v{};
    v.syntax = r.syntax;
    if (r.syntax == SNMP_SYNTAX_CNTR64) {
      v.value.hNumber = {r.hi, r.lo};
    } else if (r.syntax != SNMP_SYNTAX_OCTETS) {
      v.value.uNumber = r.lo;
    }
    g_now = 4242;
    EXPECT_EQ(d.SetValue(v), r.ok);
    EXPECT_EQ(d.n64CurrentValue(), r.signedValue);
    EXPECT_EQ(d.dw64CurrentValue(), r.unsignedValue);
    EXPECT_DOUBLE_EQ(d.doubleCurrentValue(), r.value);
    EXPECT_EQ(d.dwCurrentValueSyntax(), r.syntax);
    EXPECT_EQ(d.nPollCount(), 1);
    EXPECT_EQ(d.dwLastPollTime(), 4242u);
  }
}

TEST(GraphFifoTest, RangeStartsFromTheFirstSlot) {
  TGraphFifo fifo;
  double lo = 1, hi = 1;
  EXPECT_FALSE(fifo.GetMinMax(lo, hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
  fifo.Insert(-5, -1);
  EXPECT_TRUE(fifo.GetMinMax(lo, hi));
  EXPECT_EQ(lo, -5);
  EXPECT_EQ(hi, -1);  // all-negative values keep their true maximum
  fifo.Insert(3e12, 5e12);
  EXPECT_EQ(fifo.GetMin(), -5);
  EXPECT_EQ(fifo.GetMax(), 5e12);  // above 2^31
}

TEST(GraphFifoTest, WrapsAfterItsSizeAndForgetsOldTicks) {
  TGraphFifo fifo;
  EXPECT_EQ(fifo.Size(), 101);
  fifo.Insert(-100, 100);
  for (int i = 1; i < 101; ++i) fifo.Insert(i, i);
  EXPECT_EQ(fifo.Index(), 0);
  EXPECT_TRUE(fifo.Overlapped());
  EXPECT_EQ(fifo.GetMin(), -100);  // all 101 slots count
  fifo.Insert(1, 1);               // overwrites the oldest
  EXPECT_EQ(fifo.GetMin(), 1);
  EXPECT_EQ(fifo.GetMax(), 100);
  fifo.SetSize(3);
  EXPECT_EQ(fifo.Size(), 3);
  EXPECT_FALSE(fifo.Overlapped());
  EXPECT_EQ(fifo.GetMax(), 0);
}

TEST(GraphNumbersTest, RoundHalfToEven) {
  const std::pair<double, int64_t> rows[] = {
      {0.5, 0}, {1.5, 2},  {2.5, 2},           {-2.5, -2},          {-3.5, -4}, {2.4, 2},
      {2.6, 3}, {-0.4, 0}, {1e300, INT64_MAX}, {-1e300, INT64_MIN}, {NAN, 0}};
  for (const auto &[in, out] : rows) EXPECT_EQ(RoundHalfEven(in), out) << in;
}

TEST(GraphNumbersTest, SyntaxTexts) {
  EXPECT_EQ(GraphSyntaxText(65), "cntr32");
  EXPECT_EQ(GraphSyntaxText(70), "cntr64");
  EXPECT_EQ(GraphSyntaxText(3), "");
  EXPECT_EQ(GraphSyntaxText(128), "");
}

TEST(GraphComparersTest, KeysThenTitles) {
  TGraphLineDescriptor a, b;
  a.sGraphLineTitle = "alpha";
  b.sGraphLineTitle = "Beta";
  EXPECT_LT(CompareByLine(&a, &b), 0);  // equal line: by title, without case
  EXPECT_GT(CompareByLineDesc(&a, &b), 0);
  EXPECT_LT(CompareByOrderAdded(&a, &b), 0);
  EXPECT_EQ(CompareByOrderAdded(&a, &a), 0);
  EXPECT_EQ(CompareByTitle(&a, &a), 0);
  EXPECT_EQ(CompareByTitle(nullptr, &a), -1);
  EXPECT_EQ(CompareByTitleDesc(nullptr, &a), 1);
  a.nColor = 0x00FF00;
  EXPECT_GT(CompareByLine(&a, &b), 0);
  a.ap->SetdwAgentSnmpPort(1161);
  b.ap->SetdwAgentSnmpPort(161);
  EXPECT_EQ(CompareByAgentPort(&a, &b), 1);
  EXPECT_EQ(CompareByAgentPortDesc(&a, &b), -1);
  a.ap->SetdwSnmpProtocolVersion(SPV_SNMPv3);
  EXPECT_EQ(CompareBySnmpVersion(&a, &b), 1);
  a.SetPollingState(PS_DOWN);
  b.SetPollingState(PS_UP);
  EXPECT_EQ(CompareByPollingState(&a, &b), 1);
  a.SetsStatus("Error: Request timed out.");
  b.SetsStatus("");
  EXPECT_GT(CompareByStatus(&a, &b), 0);
}

TEST(GraphComparersTest, CreationOrderIsConsecutive) {
  TGraphLineDescriptor first;
  TGraphLineDescriptor second;
  EXPECT_EQ(second.nOrderAdded(), first.nOrderAdded() + 1);
  EXPECT_GE(first.nOrderAdded(), 1);
}

class RecordingThread : public IGraphPollingThread {
 public:
  bool AddDescriptor(TSnmpDescriptor *sdd) override {
    calls.push_back("add");
    object = sdd->sFObject + "/" + sdd->sFIndex;
    fingerprint = sdd->ap->sTlsAgentFingerprint();
    return true;
  }
  bool UpdateDescriptor(TSnmpDescriptor *) override {
    calls.push_back("update");
    return true;
  }
  bool RemoveDescriptor(TSnmpDescriptor *) override {
    calls.push_back("remove");
    return true;
  }
  std::vector<std::string> calls;
  std::string object, fingerprint;
};

TEST(GraphThreadHandOverTest, CopiesSettingsAndFingerprintAndRemovesOnDestruction) {
  RecordingThread thread;
  SetGraphFingerprintLookup([](const std::string &address, uint32_t port, std::string &fp, std::string &alg) {
    if (address != "127.0.0.1" || port != 10161) return false;
    fp = "AB:CD";
    alg = "SHA-256";
    return true;
  });
  {
    TGraphLineDescriptor series;
    EXPECT_FALSE(series.AddDataDescriptorToThread(nullptr));
    EXPECT_FALSE(series.UpdateDataDescriptorInThread());
    EXPECT_FALSE(series.RemoveDataDescriptorFromThread());
    series.sObject = "1.3.6.1.2.1.2.2.1.10";
    series.sIndex = "1";
    series.ap->SetsAgentAddress("127.0.0.1");
    series.ap->SetdwAgentSnmpPort(10161);
    series.ap->SetdwSnmpProtocolVersion(SPV_SNMPv3);
    series.ap->SetdwSecurityModel(smTsm);
    EXPECT_TRUE(series.AddDataDescriptorToThread(&thread));
    EXPECT_EQ(thread.object, "1.3.6.1.2.1.2.2.1.10/1");
    EXPECT_EQ(thread.fingerprint, "AB:CD");
    EXPECT_TRUE(series.UpdateDataDescriptorInThread());
  }
  SetGraphFingerprintLookup(nullptr);
  EXPECT_EQ(thread.calls, (std::vector<std::string>{"add", "update", "remove"}));
}

}  // namespace
