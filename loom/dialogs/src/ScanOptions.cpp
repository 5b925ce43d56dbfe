// The scan and batch-compile options and the folder history.
#include "loomdialogs/ScanOptions.h"

#include <QString>
#include <algorithm>

#include "loomcompiling/BuildSettings.h"

namespace loom {

namespace {

struct ModeKeys {
  const char *title;
  const char *path;
  const char *subfolders;
  const char *registerFiles;  // modes 2 and 3
  const char *overwrite;
  const char *displayAll;  // mode 1
  const char *compilerMode;
  const char *stopAfterError;
};

const ModeKeys &Keys(int mode) {
  static const ModeKeys kBatch{"Batch Compile",
                               "BatchCompilePath",
                               "BatchCompileIncludeSubfolders",
                               nullptr,
                               nullptr,
                               "BatchCompileDisplayAllMibModules",
                               "BatchCompileUseCompilerMode",
                               "BatchCompileStopAfterFirstError"};
  static const ModeKeys kSources{"Scan For Source Files",
                                 "ScanSourceFilesPath",
                                 "ScanSourceFilesIncludeSubfolders",
                                 "ScanSourceFilesRegisterFiles",
                                 "ScanSourceFilesOverwriteRegistry",
                                 nullptr,
                                 nullptr,
                                 nullptr};
  static const ModeKeys kDatabases{"Scan For Database Files",
                                   "ScanDatabaseFilesPath",
                                   "ScanDatabaseFilesIncludeSubfolders",
                                   "ScanDatabaseFilesRegisterFiles",
                                   "ScanDatabaseFilesOverwriteRegistry",
                                   nullptr,
                                   nullptr,
                                   nullptr};
  return mode == kModeBatchCompile ? kBatch : mode == kModeScanDatabases ? kDatabases : kSources;
}

}  // namespace

const char *CScanOptions::Title() const {
  return Keys(mode).title;
}

std::vector<int> CScanOptions::ShownControls() const {
  if (mode == kModeBatchCompile) return {1052, 1051, 1063, 1001, 1125};
  return {1052, 1047, 1050, 1063};
}

std::vector<int> CScanOptions::HiddenControls() const {
  if (mode == kModeBatchCompile) return {1047, 1050};
  return {1051, 1001, 1125};
}

void CScanOptions::Load(const CProfile &profile) {
  const ModeKeys &keys = Keys(mode);
  folder = profile.GetString(kSettingsSection, keys.path, "");
  includeSubfolders = profile.GetInt(kSettingsSection, keys.subfolders, 0);
  if (mode == kModeBatchCompile) {
    displayAll = profile.GetInt(kSettingsSection, keys.displayAll, 0);
    useCompilerMode = profile.GetInt(kSettingsSection, keys.compilerMode, 1);
    stopAfterFirstError = profile.GetInt(kSettingsSection, keys.stopAfterError, 0);
  } else {
    registerFiles = profile.GetInt(kSettingsSection, keys.registerFiles, 1);
    overwrite = profile.GetInt(kSettingsSection, keys.overwrite, 0);
    if (!registerFiles) overwrite = 0;
  }
}

void CScanOptions::Save(const CProfile &profile) const {
  const ModeKeys &keys = Keys(mode);
  (void)profile.WriteString(kSettingsSection, keys.path, folder);
  (void)profile.WriteInt(kSettingsSection, keys.subfolders, includeSubfolders);
  if (mode == kModeBatchCompile) {
    (void)profile.WriteInt(kSettingsSection, keys.displayAll, displayAll);
    (void)profile.WriteInt(kSettingsSection, keys.compilerMode, useCompilerMode);
    (void)profile.WriteInt(kSettingsSection, keys.stopAfterError, stopAfterFirstError);
  } else {
    (void)profile.WriteInt(kSettingsSection, keys.registerFiles, registerFiles);
    (void)profile.WriteInt(kSettingsSection, keys.overwrite, overwrite);
  }
}

void CScanOptions::SetDefaults() {
  includeSubfolders = 0;
  if (mode == kModeBatchCompile) {
    displayAll = 0;
    stopAfterFirstError = 0;
    useCompilerMode = 1;
  } else {
    overwrite = 0;
    registerFiles = 1;
  }
}

std::string CScanOptions::BrowsedFolderText(const std::string &chosen) const {
  std::string text = chosen;
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text + (mode == kModeScanDatabases ? "/*.smidb" : "/*.*");
}

std::vector<std::string> LoadFolderHistory(const CProfile &profile) {
  std::vector<std::string> history;
  for (int i = 0; i < kScanHistorySize; ++i) {
    const std::string value = profile.GetString(kScanHistorySection, std::to_string(i), "");
    if (value.empty()) break;
    history.push_back(value);
  }
  return history;
}

void SaveFolderHistory(const CProfile &profile, const std::vector<std::string> &history) {
  for (size_t i = 0; i < history.size() && i < kScanHistorySize; ++i) {
    if (history[i].empty()) break;
    (void)profile.WriteString(kScanHistorySection, std::to_string(i), history[i]);
  }
}

void AddToFolderHistory(std::vector<std::string> &history, const std::string &folder) {
  const QString wanted = QString::fromStdString(folder);
  const bool known = std::any_of(history.begin(), history.end(), [&](const std::string &entry) {
    return QString::fromStdString(entry).startsWith(wanted, Qt::CaseInsensitive);
  });
  if (!known) history.insert(history.begin(), folder);
}

}  // namespace loom
