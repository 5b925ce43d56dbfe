// The report wizard's template: the label tables, the scheme operations and
// the scheme data in the settings store.
#include "atlasreports/DocWizardTemplate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

#include "atlassettingkeys/SettingKeys.h"
#include "kxdocview/Archive.h"

namespace atlas {

namespace {

// Rows hold string literals and a property list. FindKind hands out pointers into the table, which
// stay valid because it is static and const.
struct KindRow {
  int32_t kind;
  const char *name;
  const char *treeLabel;  // null: never offered
  // The order matters: SelectAllNodeProperties copies it as it stands, and the report writes its
  // rows in that order. For kind 1 the last update (4) comes first and the description (7) last.
  std::vector<int32_t> properties;
};

const std::vector<KindRow> &KindTable() {
  static const std::vector<KindRow> table = {
      {1, "MODULE-IDENTITY", "MODULE IDENTITY", {4, 5, 6, 8, 10, 7}},
      {2, "OBJECT-IDENTITY", "OBJECT IDENTITY", {9, 10, 7}},
      {3, "OBJECT-TYPE", "OBJECT TYPE", {51, 11, 12, 13, 52, 19, 20, 9, 21, 22, 23, 10, 7}},
      {4, "NOTIFICATION-TYPE", "NOTIFICATION TYPE", {24, 9, 10, 7}},
      {5, "OBJECT-GROUP", "OBJECT GROUP", {24, 9, 10, 7}},
      {6, "MODULE-COMPLIANCE", "MODULE COMPLIANCE", {9, 28, 10, 7}},
      {7, "AGENT-CAPABILITIES", "AGENT CAPABILITIES", {29, 9, 30, 10, 7}},
      {8, "OBJECT-IDENTIFIER", nullptr, {}},
      {9, "TRAP-TYPE", "TRAP TYPE", {26, 25, 47, 10, 7}},
      {10, "NOTIFICATION-GROUP", "NOTIFICATION GROUP", {55, 9, 10, 7}},
      {11, "TEXTUAL-CONVENTION", "TEXTUAL CONVENTION", {51, 11, 12, 13, 9, 15, 10, 7}},
      {12, "TYPE-ASSIGNMENT", "TYPE ASSIGNMENT", {51, 11, 12, 13}},
  };
  return table;
}

// Returns null for a kind outside the table, such as 0 or 13, so callers test the result before
// they read the row.
const KindRow *FindKind(int32_t kind) {
  for (const KindRow &row : KindTable())
    if (row.kind == kind) return &row;
  return nullptr;
}

const std::map<int32_t, const char *> &PropertyLabels() {
  static const std::map<int32_t, const char *> labels = {
      {4, "Last updated"},  {5, "Organization"}, {6, "Contact"},          {7, "Description"},
      {8, "Revisions"},     {9, "Status"},       {10, "Reference"},       {11, "Composed syntax"},
      {12, "Size list"},    {13, "Value list"},  {15, "Display hint"},    {19, "Units"},
      {20, "Max Access"},   {21, "Indexes"},     {22, "Augments"},        {23, "Default value"},
      {24, "Objects"},      {25, "Enterprise"},  {26, "Int. value"},      {28, "MC Modules"},
      {29, "Product release"}, {30, "AC Modules"}, {47, "Variables"},     {51, "Base syntax"},
      {52, "Sequence"},     {55, "Notifications"},
  };
  return labels;
}

}  // namespace

// Separate from KindTable and in its own order: 10 follows 5, and 8 is absent because it has no
// tree label. A new kind that is to be offered needs an entry in both places.
const std::vector<int32_t> &OfferedDefinitionKinds() {
  static const std::vector<int32_t> kinds = {1, 2, 3, 4, 5, 10, 6, 7, 12, 9, 11};
  return kinds;
}

// An unknown kind and a kind without a tree label both yield the same static empty list, so the
// returned reference is valid in every case.
const std::vector<int32_t> &OfferedNodeProperties(int32_t kind) {
  static const std::vector<int32_t> none;
  const KindRow *row = FindKind(kind);
  return row && row->treeLabel ? row->properties : none;
}

// The label is tested first because building a std::string from a null pointer is undefined.
std::string DefinitionKindTreeLabel(int32_t kind) {
  const KindRow *row = FindKind(kind);
  return row && row->treeLabel ? row->treeLabel : std::string();
}

// Kind 8 has a name here although it is not offered. On 0 the caller's string is left unchanged.
int32_t CDocWizardTemplate::GetDefinitionKindName(int32_t kind, std::string &out) {
  const KindRow *row = FindKind(kind);
  if (!row) return 0;
  out = row->name;
  return 1;
}

int32_t CDocWizardTemplate::GetNodePropertyLabel(int32_t code, std::string &out) {
  const auto it = PropertyLabels().find(code);
  if (it == PropertyLabels().end()) return 0;
  out = it->second;
  return 1;
}

// Replaces the current selection. Kind 8 gets no entry, and BuildNodeProperties skips a kind
// without one.
void CDocWizardTemplate::SelectAllNodeProperties() {
  m_arrNodeProperties.clear();
  for (int32_t kind : OfferedDefinitionKinds()) m_arrNodeProperties.push_back({kind, OfferedNodeProperties(kind)});
}

// Saving under an existing name deletes the old scheme and appends the new one, so it moves to the
// end: with A and B stored, saving A leaves B, A. The selection is copied, so later changes to it
// do not alter the scheme.
int32_t CDocWizardTemplate::SaveScheme(const std::string &name) {
  if (name.empty()) return 0;
  DeleteScheme(name);
  m_arrSchemes.push_back({name, m_arrNodeProperties});
  return 1;
}

int32_t CDocWizardTemplate::DeleteScheme(const std::string &name) {
  const auto it = std::find_if(m_arrSchemes.begin(), m_arrSchemes.end(),
                               [&](const CDocWScheme &scheme) { return scheme.m_strName == name; });
  if (it == m_arrSchemes.end()) return 0;
  m_arrSchemes.erase(it);
  return 1;
}

// Missing or empty data leaves the template as it was. Schemes that are read are added after those
// already in m_arrSchemes.
void CDocWizardTemplate::LoadFromRegistry(ReportSettingsStore &store) {
  const std::optional<std::string> data =
      store.ReadBinary(settings::kReportSchemes.section, settings::kReportSchemes.key);
  if (!data || data->empty()) return;
  ReadSchemeData(*data);
}

bool CDocWizardTemplate::SaveToRegistry(ReportSettingsStore &store) const {
  if (store.WriteBinary(settings::kReportSchemes.section, settings::kReportSchemes.key, WriteSchemeData()))
    return true;
  store.ShowError("Error writing to the file.");
  return false;
}

// ReadSchemeData must read the fields in exactly this order. Scheme and entry counts are written
// with I32, the code count with Count; mixing them up would shift everything after.
std::string CDocWizardTemplate::WriteSchemeData() const {
  // Zero-filled, so the bytes after the text and the version are padding. The text must be shorter
  // than the header for the version byte to fit.
  std::string header(kReportSchemeHeaderSize, '\0');
  const size_t textLength = std::strlen(kReportSchemeHeader);
  std::memcpy(header.data(), kReportSchemeHeader, textLength);
  header[textLength] = 1;  // the version
  kx::docview::ArchiveWriter out(std::move(header));
  out.I32(static_cast<int32_t>(m_arrSchemes.size()));
  for (const CDocWScheme &scheme : m_arrSchemes) {
    out.String(scheme.m_strName);
    out.I32(static_cast<int32_t>(scheme.m_arrEntries.size()));
    for (const CDocWCustomInfo &entry : scheme.m_arrEntries) {
      out.I32(entry.m_nKind);
      out.Count(entry.m_arrProperties.size());
      for (int32_t code : entry.m_arrProperties) out.I32(code);
    }
  }
  return out.Take();
}

void CDocWizardTemplate::ReadSchemeData(std::string_view data) {
  // Data no longer than the header holds no scheme count. The test also guarantees that the
  // comparison below stays within the data.
  if (data.size() <= kReportSchemeHeaderSize) return;
  const size_t textLength = std::strlen(kReportSchemeHeader);
  // Only the text is compared: the version byte and the padding are not used.
  if (data.compare(0, textLength, kReportSchemeHeader) != 0) return;
  kx::docview::ArchiveReader in(data, kReportSchemeHeaderSize);
  try {
    const int32_t schemes = in.I32();
    // A zero or negative count simply runs no pass.
    for (int32_t s = 0; s < schemes; ++s) {
      CDocWScheme scheme;
      scheme.m_strName = in.String();
      const int32_t entries = in.I32();
      for (int32_t e = 0; e < entries; ++e) {
        CDocWCustomInfo entry;
        entry.m_nKind = in.I32();
        // The 4 is the size in bytes of one stored code. The count goes through Checked before it
        // sizes the reserve.
        const uint64_t codes = in.Checked(in.Count(), 4);
        entry.m_arrProperties.reserve(codes);
        for (uint64_t c = 0; c < codes; ++c) entry.m_arrProperties.push_back(in.I32());
        scheme.m_arrEntries.push_back(std::move(entry));
      }
      // Added only once all its entries are read, so an ArchiveError halfway drops this scheme
      // alone.
      m_arrSchemes.push_back(std::move(scheme));
    }
  } catch (const kx::docview::ArchiveError &) {
    // Data that ends inside a scheme: the whole schemes before it stay.
  }
}

}  // namespace atlas
