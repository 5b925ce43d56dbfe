// The custom report presets and their stored block.
#include "atlascustomrep/CustomReportSchemes.h"

#include <limits>

#include "kxdocview/Archive.h"

namespace atlas {

namespace {

// The smallest scheme: an empty name and a record count.
constexpr size_t kMinSchemeBytes = 1 + 4;

void WriteRecord(kx::docview::ArchiveWriter &out, const CCustomReportNodeData &record) {
  out.I32(record.m_nNodeType);
  out.I32(record.m_bEnabled);
  out.String(record.m_strFormat);
  out.I32(record.m_bAutoNewLine);
}

std::unique_ptr<CCustomReportNodeData> ReadRecord(kx::docview::ArchiveReader &in) {
  auto record = std::make_unique<CCustomReportNodeData>();
  record->m_nNodeType = in.I32();
  record->m_bEnabled = in.I32();
  record->m_strFormat = in.String();
  record->m_bAutoNewLine = in.I32();
  return record;
}

// A text longer than the 32-bit length prefix can tell cannot be stored.
bool Storable(const std::string &text) {
  return text.size() < std::numeric_limits<uint32_t>::max();
}

}  // namespace

int CCustomReportSchemeList::AddScheme(const std::string &name, const CustomReportRecords &records) {
  if (name.empty()) return 0;
  RemoveScheme(name);
  auto scheme = std::make_unique<CCustomReportScheme>();
  scheme->m_strName = name;
  for (const CCustomReportNodeData &record : records)
    scheme->m_arrNodeData.push_back(std::make_unique<CCustomReportNodeData>(record));
  m_arrSchemes.push_back(std::move(scheme));
  return 1;
}

int CCustomReportSchemeList::RemoveScheme(const std::string &name) {
  for (auto it = m_arrSchemes.begin(); it != m_arrSchemes.end(); ++it) {
    if ((*it)->m_strName == name) {
      m_arrSchemes.erase(it);
      return 1;
    }
  }
  return 0;
}

void CCustomReportSchemeList::ApplyScheme(const CCustomReportScheme &scheme, CustomReportRecords &records) {
  for (size_t i = 0; i < scheme.m_arrNodeData.size() && i < records.size(); ++i) {
    if (!scheme.m_arrNodeData[i]) continue;
    CCustomReportNodeData record = *scheme.m_arrNodeData[i];
    // Only a damaged store holds a record of another type than its slot, or
    // an enabled flag other than 0 and 1: the slot keeps its own type (the
    // dialog lists and edits it under that type) and the type stays off, as
    // a fresh record is, so the check marks show what gets generated.
    const int slotType = GetNodeTypeOfSlot(static_cast<int>(i));
    if (record.m_nNodeType != slotType) record.m_nNodeType = slotType;
    if (record.m_bEnabled != 1) record.m_bEnabled = 0;
    records[i] = std::move(record);
  }
}

CCustomReportScheme *CCustomReportSchemeList::Find(const std::string &name) const {
  for (const auto &scheme : m_arrSchemes)
    if (scheme->m_strName == name) return scheme.get();
  return nullptr;
}

std::optional<std::string> CCustomReportSchemeList::Store() const {
  std::string header(kSchemeHeaderBlock, '\0');
  header.replace(0, kCustomReportSchemeHeader.size(), kCustomReportSchemeHeader);
  header[kCustomReportSchemeHeader.size()] = 1;
  kx::docview::ArchiveWriter out(std::move(header));
  out.I32(static_cast<int32_t>(m_arrSchemes.size()));
  for (const auto &scheme : m_arrSchemes) {
    if (!Storable(scheme->m_strName)) return std::nullopt;
    out.String(scheme->m_strName);
    out.I32(static_cast<int32_t>(scheme->m_arrNodeData.size()));
    for (const auto &record : scheme->m_arrNodeData) {
      if (!Storable(record->m_strFormat)) return std::nullopt;
      WriteRecord(out, *record);
    }
  }
  return out.Take();
}

void CCustomReportSchemeList::Load(std::string_view block) {
  if (block.size() <= kSchemeHeaderBlock) return;
  if (block.substr(0, kCustomReportSchemeHeader.size()) != kCustomReportSchemeHeader) return;
  // The version byte behind the header text is not examined.
  kx::docview::ArchiveReader in(block, kSchemeHeaderBlock);
  try {
    const int32_t count = in.I32();
    for (int32_t i = 0; i < count; ++i) {
      auto scheme = std::make_unique<CCustomReportScheme>();
      scheme->m_strName = in.String();
      const int32_t records = in.I32();
      if (records < 0) return;
      for (int32_t r = 0; r < records; ++r) {
        // A count beyond what the bytes can hold is a cut block.
        if (in.Left() < 4 + 4 + 1 + 4) return;
        scheme->m_arrNodeData.push_back(ReadRecord(in));
      }
      m_arrSchemes.push_back(std::move(scheme));
      if (in.Left() < kMinSchemeBytes && i + 1 < count) return;
    }
  } catch (const kx::docview::ArchiveError &) {
    // A cut block keeps the schemes read completely before it.
  }
}

}  // namespace atlas
