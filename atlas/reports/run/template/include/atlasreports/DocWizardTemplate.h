// The report wizard's choices in one object: the modules to report on, the
// formats, the contents of the HTML report page, the node properties shown
// per definition kind, the folder and the index title, and the named
// node-property schemes the user keeps. The wizard pages fill it, the report
// runs read it; the schemes live in the settings value "Report Scheme" as a
// binary archive (a 128-byte header block, then the schemes).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace atlas {

// A module of the report: a registered module name, or the full path of a
// compiled-module file (loaded as "SmiFile:" and the path) when m_bFile is 1.
struct CDocWModuleEntry {
  std::string m_strName;
  int32_t m_bFile = 0;
};

// The properties (database item codes, in tree order) shown for one
// definition kind (a database node kind 1..12).
struct CDocWCustomInfo {
  int32_t m_nKind = -1;
  std::vector<int32_t> m_arrProperties;

  bool operator==(const CDocWCustomInfo &) const = default;
};

// A named copy of a node-property selection.
struct CDocWScheme {
  std::string m_strName;
  std::vector<CDocWCustomInfo> m_arrEntries;
};

// Where the template keeps its binary settings value and how it tells the
// user that writing failed. The shell gives the program's profile; tests give
// a map.
class ReportSettingsStore {
 public:
  virtual ~ReportSettingsStore() = default;
  // The binary value ENTRY of SECTION, or nothing when it is missing.
  virtual std::optional<std::string> ReadBinary(const std::string &section, const std::string &entry) = 0;
  // False when the store refused the value (the old one then stays).
  virtual bool WriteBinary(const std::string &section, const std::string &entry, std::string_view bytes) = 0;
  // An error message box (error icon, OK).
  virtual void ShowError(const std::string &text) = 0;
};

class CDocWizardTemplate {
 public:
  CDocWizardTemplate() = default;
  virtual ~CDocWizardTemplate() = default;
  CDocWizardTemplate(const CDocWizardTemplate &) = delete;
  CDocWizardTemplate &operator=(const CDocWizardTemplate &) = delete;

  // Working values of a run: the module being reported.
  std::string m_strCurrentModule;
  std::string m_strIndexTitle;
  std::vector<CDocWModuleEntry> m_arrModules;
  int32_t m_bCurrentIsFile = 0;
  // HTML report contents.
  int32_t m_bMibDefinition = 0;
  int32_t m_bDependencies = 0;
  int32_t m_bBasicInfo = 0;
  int32_t m_bFullTree = 0;
  int32_t m_bNodeProperties = 0;
  // Open index.html in the default browser when the run ends.
  int32_t m_bShowIndex = 0;
  // Formats.
  int32_t m_bHtml = 0;
  int32_t m_bDynamicHtml = 0;
  int32_t m_bHtmlReport = 0;
  int32_t m_bXml = 0;
  int32_t m_bXmlSchema = 0;
  int32_t m_bPdf = 0;
  int32_t m_bText = 0;
  int32_t m_bMosy = 0;
  int32_t m_bYang = 0;
  // -1 not chosen yet, 0 every format and content, 1 the flags that are 1.
  int32_t m_nFormatMode = -1;
  int32_t m_bHtmlReportOnly = 0;
  std::string m_strFolder;
  // The module's definition page name (module name and ".html") while its
  // report page is built.
  std::string m_strCurrentPage;
  std::vector<CDocWCustomInfo> m_arrNodeProperties;
  std::vector<CDocWScheme> m_arrSchemes;

  // A flag counts when it is 1 or every format was chosen.
  bool Chosen(int32_t flag) const { return flag == 1 || m_nFormatMode == 0; }

  // Appends the schemes of the "Settings" value "Report Scheme"; a missing,
  // short, foreign or cut value adds what it holds in whole schemes, silently.
  void LoadFromRegistry(ReportSettingsStore &store);
  // Stores the scheme data as "Report Scheme"; when the store refuses it shows
  // "Error writing to the file." and the old value stays. False then.
  bool SaveToRegistry(ReportSettingsStore &store) const;

  // The scheme data of m_arrSchemes, byte for byte as stored.
  std::string WriteSchemeData() const;
  // Appends the schemes that DATA holds in whole.
  void ReadSchemeData(std::string_view data);

  // One entry per offered kind in tree order, each with every property of
  // its kind in tree order, in place of the selection.
  void SelectAllNodeProperties();
  void ClearNodeProperties() { m_arrNodeProperties.clear(); }
  void ClearModules() { m_arrModules.clear(); }

  // 0 for an empty name; else replaces a scheme of exactly that name (it
  // moves to the end) by a copy of the selection and gives 1.
  int32_t SaveScheme(const std::string &name);
  // Deletes the first scheme of exactly that name: 1, or 0 when none.
  int32_t DeleteScheme(const std::string &name);

  // "OBJECT-TYPE" and the like for kinds 1..12; 0 and OUT unchanged otherwise.
  static int32_t GetDefinitionKindName(int32_t kind, std::string &out);
  // The tree label of a property code ("Objects" for 24); 0 and OUT unchanged
  // for codes that are no property.
  static int32_t GetNodePropertyLabel(int32_t code, std::string &out);
};

// The kinds the wizard offers, in tree order (kind 8 is named but never offered).
const std::vector<int32_t> &OfferedDefinitionKinds();
// The properties offered for KIND, in tree order (none for kinds not offered).
const std::vector<int32_t> &OfferedNodeProperties(int32_t kind);
// The tree label of an offered kind ("OBJECT TYPE"); empty otherwise.
std::string DefinitionKindTreeLabel(int32_t kind);

inline constexpr const char *kReportSchemeHeader = "Atlas DocWizard Scheme File";
inline constexpr size_t kReportSchemeHeaderSize = 128;

}  // namespace atlas
