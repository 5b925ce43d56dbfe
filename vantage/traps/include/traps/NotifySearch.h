// The console's side of the live search: the 28 rows of its options menu,
// the option bits turned into a search filter, and the search over a tab's
// notifications with its progress steps.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "traps/SnmpMessage.h"

// One row of the options menu: caption, registry value name, bit (-1 for a
// group caption) and default.
struct TNotifySearchOption {
  const char *caption;
  const char *registryName;
  int bit;
  bool defaultOn;
};
[[nodiscard]] const std::vector<TNotifySearchOption> &NotifySearchOptions();

// The 23 option bits as a filter.
[[nodiscard]] TSnmpMessageSearchFilter AssignSnmpMessageSearchFilterStructure(const std::vector<bool> &bits);

// What the search asks of the window while it runs.
struct TNotifySearchHooks {
  // Lets the window process pending messages (every 100 notifications).
  std::function<void()> processMessages;
  // Milliseconds since the search began.
  std::function<double()> elapsedMs;
  std::function<bool()> cancelled;
  // "Searching ... [N%]" (status -2).
  std::function<void(const std::string &)> progress;
};

// Appends the indexes of the matching notifications; false when cancelled.
// The list may shrink while messages are processed: the search then stops
// at its new end.
bool RunNotificationSearch(TSnmpMessageList &list, const std::string &pattern,
                           const TSnmpMessageSearchFilter &filter, std::vector<intptr_t> &results,
                           const TNotifySearchHooks &hooks);
