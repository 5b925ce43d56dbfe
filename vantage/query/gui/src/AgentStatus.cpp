// The run's agent status cache (window thread only).
#include "querygui/AgentStatus.h"

#include <chrono>
#include <unordered_map>
#include <utility>

namespace {

// Keeps the latest status value per path in one process-wide cache, along with the time of the
// last recording, taken from a replaceable clock.
struct StatusCache {
  std::unordered_map<std::string, int> values;
  double lastRecorded = 0;
  std::function<double()> clock;
};

StatusCache &Cache() {
  static StatusCache cache;
  return cache;
}

}  // namespace

double AgentStatusNow() {
  if (Cache().clock) return Cache().clock();
  using namespace std::chrono;
  // Seconds since the system clock's epoch become fractional days: 129600 s gives 1.5.
  return duration<double>(system_clock::now().time_since_epoch()).count() / 86400.0;
}

void SetAgentStatusClock(std::function<double()> clock) {
  Cache().clock = std::move(clock);
}

bool RecordAgentStatus(const std::string &path, int value) {
  Cache().values[path] = value;
  Cache().lastRecorded = AgentStatusNow();
  return true;
}

bool ForgetAgentStatus(const std::string &path) {
  Cache().values.erase(path);
  return true;
}

bool LookupAgentStatus(const std::string &path, int *value) {
  auto it = Cache().values.find(path);
  if (it == Cache().values.end()) return false;
  *value = it->second;
  return true;
}

void ClearAgentStatusCache() {
  // Only the values go; LastAgentStatusTime still gives the time of the last recording.
  Cache().values.clear();
}

double LastAgentStatusTime() {
  return Cache().lastRecorded;
}

void ResetAgentStatusCacheForTesting() {
  Cache().values.clear();
  Cache().lastRecorded = 0;
}
