// The "File" menu's recent agent profiles: which history entries are shown
// (numbered from 1 with the digit as accelerator) and which stay in the
// history.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TRecentSessionEntry {
  std::string caption;  // "&1 Lab/router"
  std::string path;     // the profile file's full path
};

struct TRecentSessionsPlan {
  std::vector<TRecentSessionEntry> entries;
  // The history as it must be stored; rewrite when it differs from the one read.
  std::vector<std::string> kept;
  bool rewrite = false;
};

constexpr int kRecentSessionItems = 9;

// history: most recent first. An entry whose file is missing or whose
// display name is empty is left out; the first entry outside folder (a
// leading-text comparison) ends the list; at most nine are looked at.
[[nodiscard]] TRecentSessionsPlan PlanRecentSessions(
    const std::vector<std::string> &history, const std::string &folder,
    const std::function<bool(const std::string &path)> &exists,
    const std::function<std::string(const std::string &path)> &displayName);
