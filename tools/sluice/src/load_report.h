// What the load lines of the dump tool say beyond OK and FAILED: why a module
// did not load (for a damaged database, what is wrong with it), and the total
// load time of the successful loads.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

namespace sluice {

// The words after "FAILED " for a load of NAME that failed with ERROR: the
// library's reason, and for a database that cannot be read the first fault
// of its record chain. Empty when there is nothing to add.
[[nodiscard]] std::string LoadFailureText(const char *name, DWORD error);

// The database file a load name stands for: the path after "SmiFile:", or the
// "Database Path" of the module's registration; empty when there is none.
[[nodiscard]] std::string DatabasePathOf(const std::string &name);

// Sums the measured times of the successful loads; the total is converted to
// milliseconds once, so loads shorter than a millisecond still count.
class LoadTotal {
 public:
  void Add(int64_t nanoseconds) { nanoseconds_ += nanoseconds; }
  [[nodiscard]] long long Milliseconds() const { return static_cast<long long>(nanoseconds_ / 1000000); }

 private:
  int64_t nanoseconds_ = 0;
};

}  // namespace sluice
