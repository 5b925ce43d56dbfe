// The boots and time that remote SNMPv3 engines last announced, the local
// engine's own boots and time, and the sweep that forgets engines no longer
// heard from or sent to (the timer thread runs it: session/engine_time_sweep.h).
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <vector>

namespace conduit {

// What the engine knows of one remote engine's clock.
struct EngineTimeNotion {
  uint32_t boots = 0;
  uint32_t time = 0;        // the engine time announced
  uint32_t latestTime = 0;  // the latest time received
  uint32_t localTime = 0;   // our clock (seconds) when it was stored
  int32_t life = 0;
  [[nodiscard]] bool Empty() const { return boots == 0 && time == 0 && latestTime == 0 && localTime == 0; }
};

class CEngineTimeNotionMap {
 public:
  static constexpr int32_t kLife = 6;
  static constexpr uint64_t kSweepPeriodMs = 60000;
  static constexpr uint32_t kBuckets = 10;

  CEngineTimeNotionMap() : buckets_(kBuckets) {}
  ~CEngineTimeNotionMap() = default;

  // The entry of an engine ID, created all zero when missing; its life starts
  // again. None, without an error, for an empty engine ID. Callers hold
  // Lock() while they use the entry.
  [[nodiscard]] EngineTimeNotion *FindOrCreate(const uint8_t *engineId, uint32_t length, int32_t *code);
  // The entry when present (no life renewal, nothing created).
  [[nodiscard]] EngineTimeNotion *Find(const uint8_t *engineId, uint32_t length);
  void Remove(const uint8_t *engineId, uint32_t length);
  void RemoveAll();
  [[nodiscard]] size_t Size();
  // One sweep: every entry loses one life; an entry at its last life goes.
  void Sweep();
  // The bucket of an engine ID: h = first byte, then h = h * (h * 21 + b).
  [[nodiscard]] static uint32_t Hash(const uint8_t *engineId, uint32_t length);

  // The map's own lock (inside EngineTimeLock()).
  [[nodiscard]] std::recursive_mutex &Lock() { return lock_; }

 private:
  struct Entry {
    std::vector<uint8_t> engineId;
    EngineTimeNotion notion;
  };
  Entry *Locate(const uint8_t *engineId, uint32_t length);

  std::vector<std::list<Entry>> buckets_;
  std::recursive_mutex lock_;
};

// The process's map and the engine-time lock held around every use of it
// by the security model and the exports.
[[nodiscard]] CEngineTimeNotionMap &EngineTimeMap();
[[nodiscard]] std::mutex &EngineTimeLock();

// The local engine's boots and time (the system clock in whole seconds
// since 1970).
[[nodiscard]] uint32_t LocalEngineBoots();
[[nodiscard]] uint32_t LocalEngineTime();

// The local engine's boots and time as its own messages announce them. Engine
// time is an INTEGER of 0..2147483647, which the calendar seconds outgrow on
// 2038-01-19: from then on the time starts again from 0 and the boots count
// one more, as for an engine whose time reached its maximum, so that a
// receiver neither reads a negative time nor takes the message for a replay.
struct AnnouncedEngineClock {
  uint32_t boots;
  uint32_t time;
};
[[nodiscard]] AnnouncedEngineClock LocalAnnouncedEngineClock();

// Seconds from since to now on the local engine clock. The clock is the
// calendar seconds in 32 bits, which start again from 0 on 2106-02-07: the
// difference is taken modulo 2^32, so that it runs on across that moment,
// and a clock set back (a difference of 2^31 or more) counts as no time.
inline uint32_t ElapsedEngineTime(uint32_t now, uint32_t since) {
  const uint32_t elapsed = now - since;
  return elapsed < 0x80000000u ? elapsed : 0;
}
// Replaces the clock that engine time is read from (seconds); none restores
// the system clock. For tests.
void SetEngineClockForTesting(std::function<uint32_t()> clock);

}  // namespace conduit
