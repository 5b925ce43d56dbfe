// The custom report presets: the list of named schemes, its rules (add,
// replace, remove, apply) and the binary block it is stored as.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "atlascustomrep/CustomReportData.h"

namespace atlas {

using CustomReportRecords = std::array<CCustomReportNodeData, kCustomReportTypeCount>;

// The header text at the start of the stored block.
inline constexpr std::string_view kCustomReportSchemeHeader = "Atlas Custom Report Scheme File";
inline constexpr size_t kSchemeHeaderBlock = 128;

class CCustomReportSchemeList {
 public:
  // Replaces a scheme of exactly NAME (case-sensitive) by a new one holding
  // copies of RECORDS, appended at the end; 0 and no change for an empty name.
  int AddScheme(const std::string &name, const CustomReportRecords &records);
  // Removes the first scheme named NAME; 1 when one was removed.
  int RemoveScheme(const std::string &name);
  // Copies record i of SCHEME into slot i (every field); records beyond the
  // twelfth are ignored. A damaged record keeps the slot's type, and an
  // enabled flag other than 1 becomes 0.
  static void ApplyScheme(const CCustomReportScheme &scheme, CustomReportRecords &records);
  void DeleteAllSchemes() { m_arrSchemes.clear(); }
  // The first scheme named NAME, or null.
  CCustomReportScheme *Find(const std::string &name) const;

  // The stored block: the 128-byte header block, the count and the schemes;
  // nothing when a text is too long for the store.
  std::optional<std::string> Store() const;
  // Appends the schemes of BLOCK read completely; a short block, a changed
  // header or a cut stops silently with what was read before.
  void Load(std::string_view block);

  std::vector<std::unique_ptr<CCustomReportScheme>> m_arrSchemes;
};

}  // namespace atlas
