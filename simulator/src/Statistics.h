// Mimic's traffic statistics: fifteen engine counters with their changes,
// rates and peaks, reported as a console table or as XML documents.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "SimulatorConfig.h"

struct StatisticsLine {
  const char *shortName;
  const char *longName;
  int firstIndex;  // into the engine's first table (32-bit counters), or -1
  int thirdIndex;  // into the engine's third table (64-bit counters), or -1
  int64_t previous = 0;
  int64_t delta = 0;
  int64_t peakDelta = 0;
  int64_t peakDeltaTime = 0;
  double average = 0;
  double peakAverage = 0;
  int64_t peakAverageTime = 0;
};

// What the XML document reports besides the counters.
struct StatisticsContext {
  const SimulatorConfig *config = nullptr;
  int processId = 0;
  bool sessionsOpen = false;
  std::array<bool, 3> listening{false, false, false};  // IPv4, IPv6, IPX
  std::array<int, 3> ports{0, 0, 0};
  int64_t timeZoneOffset = 0;  // seconds, UTC minus local time
};

// One reading of the clocks: the UTC seconds (fractional) that the reports
// show and stamp the peaks with, and the monotonic seconds that time the
// intervals between updates and reports, which a wall clock set back or
// forward would make negative or years long.
struct StatisticsTime {
  double utc = 0;
  double monotonic = 0;
};

class SimulatorStatistics {
 public:
  static constexpr int kLines = 15;

  SimulatorStatistics();
  explicit SimulatorStatistics(const StatisticsTime &start);

  // The engine's counter tables (either may be null).
  void SetTables(const uint8_t *first, const uint64_t *third) {
    first_ = first;
    third_ = third;
  }
  // Takes the counters.
  void UpdateStatistics(const StatisticsTime &now);
  void PrintStatistics(FILE *out, const StatisticsTime &now);
  void WriteStatisticsXml(FILE *out, bool first, const StatisticsTime &now, const StatisticsContext &context);

  const StatisticsLine &Line(int i) const { return lines_[i]; }
  int64_t Number() const { return number_; }

 private:
  std::array<StatisticsLine, kLines> lines_;
  const uint8_t *first_ = nullptr;
  const uint64_t *third_ = nullptr;
  double lastUpdate_;           // UTC
  double lastUpdateMonotonic_;  // the same moment on the monotonic clock
  double lastOutputMonotonic_;
  int64_t number_ = 0;
};

// The seconds since 1970 (UTC) as a fractional number.
double NowSeconds();
// The wall and the monotonic clock read together.
StatisticsTime NowStatisticsTime();
// UTC minus local time, in seconds.
int64_t LocalTimeZoneOffset();
