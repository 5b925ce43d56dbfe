// The agent status of each profile path for the whole run: what the agent
// profiles window learned by polling, so that it shows the last known
// states at once when it opens again.
#pragma once

#include <functional>
#include <string>

// Status values (the state image of a profile item).
enum TAgentStatus : int {
  asNone = -1,
  asNoAnswer = 1,
  asReport = 2,
  asAnswered = 3,
  asContacting = 4,
};

bool RecordAgentStatus(const std::string &path, int value);
bool ForgetAgentStatus(const std::string &path);
bool LookupAgentStatus(const std::string &path, int *value);
void ClearAgentStatusCache();
// The time of the last recorded status (days, as the clock counts); 0 at start.
double LastAgentStatusTime();

// The clock in days (the default counts from the Unix epoch); tests set their own.
void SetAgentStatusClock(std::function<double()> clock);
double AgentStatusNow();
// Forgets everything, the last-recorded time included (a new run).
void ResetAgentStatusCacheForTesting();
