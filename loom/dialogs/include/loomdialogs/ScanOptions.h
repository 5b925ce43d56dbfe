// The options of the scan and batch-compile dialog without a window: the
// three modes with their titles, shown controls and profile values, the
// defaults, and the shared history of the last ten folders.
#pragma once

#include <string>
#include <vector>

#include "loomcompiling/SettingsProfile.h"

namespace loom {

enum ScanMode { kModeBatchCompile = 1, kModeScanSources = 2, kModeScanDatabases = 3 };

inline constexpr char kScanHistorySection[] = "ComboBox Scan";
inline constexpr int kScanHistorySize = 10;

struct CScanOptions {
  explicit CScanOptions(int mode) : mode(mode) {}

  int mode;
  std::string folder;
  int registerFiles = 1;
  int overwrite = 0;
  int displayAll = 0;
  int includeSubfolders = 0;
  int useCompilerMode = 1;
  int stopAfterFirstError = 0;

  const char *Title() const;
  // Resource numbers of the check boxes the mode shows and hides.
  std::vector<int> ShownControls() const;
  std::vector<int> HiddenControls() const;
  // The mode's profile values ("Settings"); in modes 2 and 3 the overwrite
  // box is cleared when "Register files" is off.
  void Load(const CProfile &profile);
  void Save(const CProfile &profile) const;
  // The "Default" button: the mode's check boxes, never the folder.
  void SetDefaults();
  // What "..." puts into the folder box for a chosen folder.
  std::string BrowsedFolderText(const std::string &chosen) const;
};

// Section "ComboBox Scan": values "0" … "9", newest first, up to the first
// missing or empty one.
std::vector<std::string> LoadFolderHistory(const CProfile &profile);
// Writes entries 0 to 9, stopping at the first empty one.
void SaveFolderHistory(const CProfile &profile, const std::vector<std::string> &history);
// OK's rule: a folder that no entry starts with (ignoring case) goes first.
void AddToFolderHistory(std::vector<std::string> &history, const std::string &folder);

}  // namespace loom
