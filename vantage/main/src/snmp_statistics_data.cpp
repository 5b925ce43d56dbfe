// The statistics window's counters: readings from the engine's counter
// tables, samples and resets.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "conduit/conduit.h"
#include "main/SnmpStatisticsData.h"

namespace {

// Turns raw counter tables into values, deltas, averages and peaks for display. A fixed table
// gives each counter its name, direction and its index in the two engine tables; Init() copies
// this into FStatisticCounters. CalculateStatistics() and ResetStatistics() both take their time
// step from NextSample() and their numbers from Reading(), and GetData() hands out the stored
// results without reading again. A reset should precede the first calculation, because the
// counters start at 0 and the first delta would otherwise be the engine's whole total.
struct TCounterDefinition {
  const char *name;
  int32_t index30;
  int32_t index64;
  int32_t direction;
  int32_t image;
};

// The statistics window compares a row's direction with the plain numbers 1 and 2 to pick its
// colour, so these values must stay in step with it.
constexpr int32_t kOut = 1, kIn = 2;
// The row number here is the index used by GetData() and thus the row in the list. An index of -1
// means the counter has no entry in that table.
constexpr TCounterDefinition kDefinitions[TSnmpStatisticsData::kCounters] = {
    {"snmpOutPduOctets", -1, 1, kOut, -1},
    {"snmpInPduOctets", -1, 0, kIn, -1},
    {"snmpOutPackets", 1, 3, kOut, 65},
    {"snmpInPackets", 0, 2, kIn, 65},
    {"snmpOutPduOIDs", -1, 5, kOut, -1},
    {"snmpInPduOIDs", -1, 4, kIn, -1},
    {"snmpOutGetRequests", 22, 30, kOut, 39},
    {"snmpOutGetNextRequests", 23, 31, kOut, 40},
    {"snmpOutGetBulkRequests", -1, 32, kOut, 41},
    {"snmpOutSetRequests", -1, 33, kOut, 42},
    {"snmpInGetResponses", 16, 21, kIn, 46},
    {"snmpOutTraps", 26, 35, kOut, 44},
    {"snmpInTraps", 17, 22, kIn, 44},
    {"snmpOutInforms", -1, 37, kOut, 45},
    {"snmpInInforms", -1, 24, kIn, 45},
    {"snmpOutReports", -1, 38, kOut, 47},
    {"snmpInReports", -1, 25, kIn, 47}};

constexpr const char *kColumnNames[TSnmpStatisticsData::kColumns] = {
    "Name",       "Value",           "Delta",          "Average/s",
    "Peak Delta", "Peak Delta Time", "Peak Average/s", "Peak Average/s Time"};

// The engine's tables: 29 entries of 20 bytes and 81 64-bit counters.
TSnmpStatisticsData::Tables EngineTables() {
  LPVOID general = nullptr, security = nullptr, counters = nullptr;
  TSnmpStatisticsData::Tables t;
  // The tables belong to the engine and only their addresses are kept, so later readings see its
  // live counters.
  if (KxSnmpCountersMonitor(&general, &security, &counters) != SNMPAPI_SUCCESS) return t;
  t.general = static_cast<const uint8_t *>(general);
  // A table that was not supplied gets a length of 0 as well as a null pointer, and Reading()
  // checks both.
  t.generalEntries = general ? 29 : 0;
  t.counters64 = static_cast<const uint64_t *>(counters);
  t.counters64Entries = counters ? 81 : 0;
  return t;
}

}  // namespace

TSnmpStatisticsData::TSnmpStatisticsData(QObject *owner)
    : TSnmpStatisticsData(owner, EngineTables(), [] { return std::chrono::system_clock::now(); }) {}

// Tables and clock are passed in, so the counters can run on other data or a set time. The clock
// must be callable, as Init() already asks it for the time.
TSnmpStatisticsData::TSnmpStatisticsData(QObject *owner, Tables tables, Clock clock)
    : QObject(owner), tables_(tables), clock_(std::move(clock)) {
  Init();
}

void TSnmpStatisticsData::Init() {
  for (int i = 0; i < kCounters; ++i) {
    TStatisticsCounter &c = FStatisticCounters[i];
    c = TStatisticsCounter{};
    c.name = kDefinitions[i].name;
    c.index30 = kDefinitions[i].index30;
    c.index64 = kDefinitions[i].index64;
    c.direction = kDefinitions[i].direction;
    c.image = kDefinitions[i].image;
  }
  last_ = clock_();
  interval_ = 0;
}

// Prefers the 64-bit table and falls back to the 32-bit one when the first is absent or too short.
// A counter found in neither reads as 0.
uint64_t TSnmpStatisticsData::Reading(const TStatisticsCounter &c) const {
  if (c.index64 >= 0 && tables_.counters64 && static_cast<size_t>(c.index64) < tables_.counters64Entries) {
    uint64_t value = 0;
    std::memcpy(&value, tables_.counters64 + c.index64, sizeof value);
    return value;
  }
  if (c.index30 >= 0 && tables_.general && static_cast<size_t>(c.index30) < tables_.generalEntries) {
    uint32_t value = 0;
    // An entry takes 20 bytes and its 32-bit count sits 4 bytes in: index 26 is read at byte 26 *
    // 20 + 4 = 524. memcpy avoids any demand on the alignment of the byte table.
    std::memcpy(&value, tables_.general + static_cast<size_t>(c.index30) * 20 + 4, sizeof value);
    return value;
  }
  return 0;
}

// Closes the current interval and opens the next one, so it must be called exactly once per
// sample; a second call would measure almost no time.
std::chrono::system_clock::time_point TSnmpStatisticsData::NextSample() {
  const auto now = clock_();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - last_).count();
  // The interval divides the delta later, so it is at least 1, also when the clock was set back.
  // Fractions are cut: 2.9 seconds count as 2.
  interval_ = seconds < 1 ? 1 : static_cast<int32_t>(std::min<int64_t>(seconds, INT32_MAX));
  last_ = now;
  return now;
}

bool TSnmpStatisticsData::CalculateStatistics() {
  const auto now = NextSample();
  for (TStatisticsCounter &c : FStatisticCounters) {
    const uint64_t reading = Reading(c);
    // The unsigned difference is read as signed, so a reading of 90 after 100 gives -10 and not a
    // huge positive number.
    c.delta = static_cast<int64_t>(reading - c.current);
    // With >= an equal delta moves the peak time forward, so the time shown is that of the latest
    // sample to reach the peak.
    if (c.delta >= c.peakDelta) {
      c.peakDelta = c.delta;
      c.peakDeltaTime = now;
    }
    c.current = reading;
    // A delta of 50 over 10 seconds gives 5.0 per second. The cast keeps the fraction that integer
    // division would drop.
    c.average = static_cast<double>(c.delta) / interval_;
    if (c.average >= c.peakAverage) {
      c.peakAverage = c.average;
      c.peakAverageTime = now;
    }
  }
  return true;
}

bool TSnmpStatisticsData::ResetStatistics(bool bResetAlsoValuesValues) {
  const auto now = NextSample();
  for (TStatisticsCounter &c : FStatisticCounters) {
    // Taking the present reading as current makes the next delta cover only what happens after the
    // reset.
    c.current = Reading(c);
    // The base is what GetData() subtracts: with a base of 1000 and a reading of 1200 the row
    // shows 200.
    if (bResetAlsoValuesValues) c.base = c.current;
    c.delta = c.peakDelta = 0;
    c.average = c.peakAverage = 0;
    c.peakDeltaTime = c.peakAverageTime = now;
  }
  return true;
}

bool TSnmpStatisticsData::GetColumn(int index, std::string *name) const {
  if (index < 0 || index >= kColumns) return false;
  *name = kColumnNames[index];
  return true;
}

// Returns false outside the table and leaves the row untouched, which callers use as the end of
// their loop.
bool TSnmpStatisticsData::GetData(int index, Row *row) const {
  if (index < 0 || index >= kCounters) return false;
  const TStatisticsCounter &c = FStatisticCounters[index];
  row->name = c.name;
  row->direction = c.direction;
  row->image = c.image;
  // The interval is 0 until the first sample; the row reports 1 then, so it can be used as a
  // divisor.
  row->interval = interval_ < 1 ? 1 : interval_;
  row->value = c.current - c.base;
  row->delta = c.delta;
  row->peakDelta = c.peakDelta;
  row->peakDeltaTime = c.peakDeltaTime;
  row->average = c.average;
  row->peakAverage = c.peakAverage;
  row->peakAverageTime = c.peakAverageTime;
  return true;
}

bool TSnmpStatisticsData::GetDataDirection(int index, int32_t *direction) const {
  if (index < 0 || index >= kCounters) return false;
  *direction = FStatisticCounters[index].direction;
  return true;
}
