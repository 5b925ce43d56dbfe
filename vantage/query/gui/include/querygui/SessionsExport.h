// Agent profile export files: the profiles tree (or the selected profile)
// written into one file of format 1.0 (".apf") or 2.0 (".apfx" and every
// other extension), and such files read back into a new import folder.
#pragma once

#include <string>

#include "querygui/SessionsStore.h"

struct TSessionsExportResult {
  bool written = false;
  bool nothingToDo = false;
  int count = 0;
};

// Walks the tree as shown; with bAll false only the selected profile is
// written (folders always are). The file is replaced whole.
TSessionsExportResult ExportAgentProfilesV1(const TSessionsStore &store, kx::qt::TreeItem selected,
                                            const std::string &fileName, bool bAll);
TSessionsExportResult ExportAgentProfilesV2(const TSessionsStore &store, kx::qt::TreeItem selected,
                                            const std::string &fileName, bool bAll);

struct TSessionsImportResult {
  bool ok = false;
  // The root is right but the version is not (format 2.0).
  bool badVersion = false;
  int imported = 0;
  // Profiles and folders passed over for a name that is empty, "." or
  // "..", or holds a forbidden character. A folder whose name this import
  // already made merges into it; a profile whose name is taken is saved
  // as "name (n)".
  int skipped = 0;
  // The import folder made (full path), empty when none.
  std::string folder;
};

// Both read into a new folder "Imported" (or "Imported (n)") of root; with
// every such name up to 1000 taken nothing is imported.
TSessionsImportResult ImportAgentProfilesV1(const std::string &fileName, const std::string &root);
TSessionsImportResult ImportAgentProfilesV2(const std::string &fileName, const std::string &root);

// Whether a file name asks for format 1.0 (".apf", any letter case).
bool IsExportFormatV1(const std::string &fileName);

// The summary texts.
std::string ExportSummaryText(int count, const std::string &fileName);
std::string ImportSummaryText(int count, const std::string &fileName, const std::string &folderName);
inline constexpr char kSessionsTitle[] = "Korinex Vantage - SNMP Agent Profiles";
