// The engine-time map of remote SNMPv3 engines and the local engine's clock.
#include "security/engine_time_map.h"

#include <ctime>
#include <utility>

#include "core/engine_state.h"

namespace conduit {

namespace {

// Also held while the test clock runs, so it cannot be replaced in mid-call. The mutex is not
// recursive: a test clock must not itself ask for the engine time.
std::mutex gClockLock;

// The clock that tests put in place of the calendar; lives until the
// process ends, since the engine's threads read it during its unload.
std::function<uint32_t()> &TestClock() {
  static auto *clock = new std::function<uint32_t()>();
  return *clock;
}

}  // namespace

uint32_t CEngineTimeNotionMap::Hash(const uint8_t *engineId, uint32_t length) {
  if (length == 0 || engineId == nullptr) return 0;
  uint32_t h = engineId[0];
  // Unsigned arithmetic wraps modulo 2^32. For the bytes 1, 2: 1 x (1 x 21 + 2) = 23, bucket 3.
  for (uint32_t i = 1; i < length; ++i) h = h * (h * 21u + engineId[i]);
  return h % kBuckets;
}

// Callers hold lock_. The length is compared first, so std::equal never reads past the given ID.
CEngineTimeNotionMap::Entry *CEngineTimeNotionMap::Locate(const uint8_t *engineId, uint32_t length) {
  for (Entry &e : buckets_[Hash(engineId, length)])
    if (e.engineId.size() == length && std::equal(e.engineId.begin(), e.engineId.end(), engineId)) return &e;
  return nullptr;
}

EngineTimeNotion *CEngineTimeNotionMap::FindOrCreate(const uint8_t *engineId, uint32_t length,
                                                     int32_t *code) {
  *code = 0;
  if (engineId == nullptr || length == 0) return nullptr;
  std::lock_guard lock(lock_);
  Entry *entry = Locate(engineId, length);
  if (entry == nullptr) {
    auto &bucket = buckets_[Hash(engineId, length)];
    // List nodes stay put when others are added, so the returned pointer lasts until this entry is
    // removed. The caller's own hold on the recursive lock keeps a sweep from doing that.
    bucket.push_front(Entry{std::vector<uint8_t>(engineId, engineId + length), {}});
    entry = &bucket.front();
  }
  // Renewed here but not in Find, so merely looking an engine up does not keep it alive.
  entry->notion.life = kLife;
  return &entry->notion;
}

EngineTimeNotion *CEngineTimeNotionMap::Find(const uint8_t *engineId, uint32_t length) {
  if (engineId == nullptr || length == 0) return nullptr;
  std::lock_guard lock(lock_);
  Entry *entry = Locate(engineId, length);
  return entry ? &entry->notion : nullptr;
}

void CEngineTimeNotionMap::Remove(const uint8_t *engineId, uint32_t length) {
  std::lock_guard lock(lock_);
  auto &bucket = buckets_[Hash(engineId, length)];
  bucket.remove_if([&](const Entry &e) {
    return e.engineId.size() == length && std::equal(e.engineId.begin(), e.engineId.end(), engineId);
  });
}

void CEngineTimeNotionMap::RemoveAll() {
  std::lock_guard lock(lock_);
  for (auto &bucket : buckets_) bucket.clear();
}

size_t CEngineTimeNotionMap::Size() {
  std::lock_guard lock(lock_);
  size_t n = 0;
  for (auto &bucket : buckets_) n += bucket.size();
  return n;
}

void CEngineTimeNotionMap::Sweep() {
  std::lock_guard lock(lock_);
  // Tests the life before lowering it: an entry set to 6 survives five sweeps and goes in the
  // sixth.
  for (auto &bucket : buckets_) bucket.remove_if([](Entry &e) { return e.notion.life-- <= 1; });
}

CEngineTimeNotionMap &EngineTimeMap() {
  static auto *map = new CEngineTimeNotionMap();  // lives until the process ends
  return *map;
}

std::mutex &EngineTimeLock() {
  static std::mutex lock;
  return lock;
}

uint32_t LocalEngineBoots() {
  return Engine().localEngineBoots.load();
}

uint32_t LocalEngineTime() {
  std::lock_guard lock(gClockLock);
  const std::function<uint32_t()> &clock = TestClock();
  // An empty function means no test clock is set.
  return clock ? clock() : static_cast<uint32_t>(std::time(nullptr));
}

AnnouncedEngineClock LocalAnnouncedEngineClock() {
  constexpr uint32_t kMaxEngineValue = 0x7FFFFFFFu;
  const uint32_t seconds = LocalEngineTime();
  const uint32_t boots = LocalEngineBoots();
  // 0 or 1, the top bit of the seconds. With seconds 0x80000005 and boots 4, the result is boots 5
  // and time 5.
  const uint32_t wraps = seconds >> 31;
  // Subtracting from the maximum avoids overflow in the comparison; boots stop at the maximum
  // instead of wrapping.
  return {boots >= kMaxEngineValue - wraps ? kMaxEngineValue : boots + wraps, seconds & kMaxEngineValue};
}

void SetEngineClockForTesting(std::function<uint32_t()> clock) {
  std::lock_guard lock(gClockLock);
  TestClock() = std::move(clock);
}

}  // namespace conduit
