// The traffic counters of the program's own SNMP engine as the statistics
// window shows them: seventeen counters read from the engine's counter
// tables, with their change over the last interval, the average per second
// and the peaks. One object lives as long as the main window, so values and
// peaks survive closing and reopening the window.
#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

struct TStatisticsCounter {
  std::string name;
  int32_t index30 = -1;   // entry of the engine's general table, -1 none
  int32_t index64 = -1;   // entry of the 64-bit table, -1 none
  int32_t direction = 0;  // 1 out, 2 in
  int32_t image = -1;
  uint64_t current = 0;
  uint64_t base = 0;
  int64_t delta = 0;
  int64_t peakDelta = 0;
  std::chrono::system_clock::time_point peakDeltaTime{};
  double average = 0;
  double peakAverage = 0;
  std::chrono::system_clock::time_point peakAverageTime{};
};

class TSnmpStatisticsData : public QObject {
 public:
  static constexpr int kCounters = 17;
  static constexpr int kColumns = 8;
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  // The engine's tables: entries of 20 bytes (type, then the 32-bit value),
  // and the 64-bit counters; null tables read as 0.
  struct Tables {
    const uint8_t *general = nullptr;
    size_t generalEntries = 0;
    const uint64_t *counters64 = nullptr;
    size_t counters64Entries = 0;
  };
  // The engine's tables (KxSnmpCountersMonitor) and the system clock.
  explicit TSnmpStatisticsData(QObject *owner);
  TSnmpStatisticsData(QObject *owner, Tables tables, Clock clock);

  bool CalculateStatistics();
  bool ResetStatistics(bool bResetAlsoValuesValues);
  [[nodiscard]] bool GetColumn(int index, std::string *name) const;
  // The counter's row: value is the current minus the base.
  struct Row {
    std::string name;
    int32_t direction = 0;
    int32_t image = -1;
    int32_t interval = 1;
    uint64_t value = 0;
    int64_t delta = 0;
    int64_t peakDelta = 0;
    std::chrono::system_clock::time_point peakDeltaTime{};
    double average = 0;
    double peakAverage = 0;
    std::chrono::system_clock::time_point peakAverageTime{};
  };
  [[nodiscard]] bool GetData(int index, Row *row) const;
  [[nodiscard]] bool GetDataDirection(int index, int32_t *direction) const;
  [[nodiscard]] int32_t Interval() const { return interval_; }

 private:
  void Init();
  [[nodiscard]] uint64_t Reading(const TStatisticsCounter &c) const;
  std::chrono::system_clock::time_point NextSample();

  Tables tables_;
  Clock clock_;
  TStatisticsCounter FStatisticCounters[kCounters];
  std::chrono::system_clock::time_point last_{};
  int32_t interval_ = 0;
};
