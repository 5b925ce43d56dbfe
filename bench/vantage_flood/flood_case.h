// What the cases of the flood benchmark share: the line each prints, the
// sampling of a process's memory while work goes on, and the console's case
// (in a file of its own: the console's header and the main window's do not
// meet in one file).
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "testsupport/resident.h"

namespace floodbench {

// What one case prints: its name, the three figures and a note.
inline void Report(const char *name, long before, long peak, long after, const std::string &note) {
  std::printf("%-20s %10.1f %10.1f %10.1f   %s\n", name, before / 1024.0, peak / 1024.0, after / 1024.0,
              note.c_str());
  std::fflush(stdout);
}

// Runs work until it returns false, sampling pid's memory every 50 ms; the peak.
inline long SampleWhile(pid_t pid, const std::function<bool()> &work) {
  long peak = kxtest::ResidentKiB(pid);
  std::chrono::steady_clock::time_point next = std::chrono::steady_clock::now();
  while (work())
    if (std::chrono::steady_clock::now() >= next) {
      peak = std::max(peak, kxtest::ResidentKiB(pid));
      next += std::chrono::milliseconds(50);
    }
  return std::max(peak, kxtest::ResidentKiB(pid));
}

// 150,000 SNMPv2c traps in 20 s through the trap service to the notification
// console; 0 when its live list stayed within its limit.
int ConsoleTraps();

}  // namespace floodbench
