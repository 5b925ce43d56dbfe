// Atlas's stored settings: each one's section, key and default in one
// place. Stored profiles rely on the keys and defaults as they stand. Plain
// data without Qt, so that the exporters, which read their settings through
// a reader the shell hands them, name them too; the program reads and
// writes them through atlassettings/AtlasSettings.h.
#pragma once

namespace atlas {

// A number with the value a missing entry gives.
struct IntSetting {
  const char *section;
  const char *key;
  int fallback;
};
// A text; a missing entry reads as empty.
struct TextSetting {
  const char *section;
  const char *key;
};
// A block of bytes (column widths, window placement); missing: nothing.
struct BinarySetting {
  const char *section;
  const char *key;
};

namespace settings {

inline constexpr char kSettingsSection[] = "Settings";
inline constexpr char kLayoutSection[] = "Layout";

// Preferences: General page.
inline constexpr TextSetting kHelpPath{kSettingsSection, "Help Path"};
inline constexpr TextSetting kUserManualPath{kSettingsSection, "User Manual Path"};
inline constexpr TextSetting kAnvilPath{kSettingsSection, "Anvil Path"};
inline constexpr IntSetting kReadOnlySource{kSettingsSection, "ReadOnly Source", 1};
inline constexpr IntSetting kSplashAtStartup{kSettingsSection, "Splash At Startup", 1};
inline constexpr IntSetting kModernTheme{kSettingsSection, "EnableModernTheme", 1};

// Whether the control bars were shown when the layout was saved ("ShowModulesBar"
// is only written).
inline constexpr IntSetting kShowDetailsBar{kSettingsSection, "ShowDetailsBar", 1};
inline constexpr IntSetting kShowModulesBar{kSettingsSection, "ShowModulesBar", 1};

// Folders the file dialogs start in.
inline constexpr TextSetting kOpenPath{kSettingsSection, "Atlas Open Path"};
inline constexpr TextSetting kCompareOpenPath{kSettingsSection, "Compare Open Path"};
inline constexpr TextSetting kCompareSaveAsPath{kSettingsSection, "SaveAs Path"};
inline constexpr TextSetting kQueryFilterPath{kSettingsSection, "Filter Path"};
inline constexpr TextSetting kQueryCsvPath{kSettingsSection, "CSV_Path"};

// Whether the tip of the day shows at start: 0 shows it ("Tip" is the
// section the tip box itself keeps it in).
inline constexpr IntSetting kTipAtStartup{"Tip", "Startup", 0};

// Preferences: Exports page. The exporters read these afresh with each
// export. A missing "Traps as Notifications" exports traps as notifications
// while the page shows it unticked (ticked only for a stored 1); a missing
// colour (-1) is the page's and the exporters' default colour.
inline constexpr IntSetting kTrapsAsNotifications{kSettingsSection, "Traps as Notifications", -1};
inline constexpr IntSetting kExportComments{kSettingsSection, "ExportSMIComments", 0};
inline constexpr IntSetting kHtmlColorReserved{kSettingsSection, "HTMLColorReserved", -1};
inline constexpr IntSetting kHtmlColorComment{kSettingsSection, "HTMLColorComment", -1};
inline constexpr IntSetting kHtmlColorString{kSettingsSection, "HTMLColorString", -1};
inline constexpr IntSetting kHtmlColorNumber{kSettingsSection, "HTMLColorNumber", -1};
inline constexpr IntSetting kPdfColorReserved{kSettingsSection, "PDFColorReserved", -1};
inline constexpr IntSetting kPdfColorComment{kSettingsSection, "PDFColorComment", -1};
inline constexpr IntSetting kPdfColorString{kSettingsSection, "PDFColorString", -1};
inline constexpr IntSetting kPdfColorNumber{kSettingsSection, "PDFColorNumber", -1};
inline constexpr TextSetting kReportTitle{kSettingsSection, "Report Wizard Header Text"};
// The PDF page format's position in the page's list (0 "A4 Portrait").
inline constexpr IntSetting kPaperMode{kSettingsSection, "paper_mode", 0};
// The custom paper size in millimetres.
inline constexpr IntSetting kPaperWidth{kSettingsSection, "paper_width", 210};
inline constexpr IntSetting kPaperHeight{kSettingsSection, "paper_height", 297};

// Export folders (the Export Paths page and the exports' location dialog),
// and whether an export asks for each file's name (missing: it asks).
inline constexpr TextSetting kHtmlExportPath{kSettingsSection, "HTML Export Path"};
inline constexpr TextSetting kDhtmlExportPath{kSettingsSection, "DHTML Export Path"};
inline constexpr TextSetting kHtmlReportExportPath{kSettingsSection, "HTML Report Export Path"};
inline constexpr TextSetting kXmlExportPath{kSettingsSection, "XML Export Path"};
inline constexpr TextSetting kXmlSchemaExportPath{kSettingsSection, "XML Schema Export Path"};
inline constexpr TextSetting kPdfExportPath{kSettingsSection, "PDF Export Path"};
inline constexpr TextSetting kTxtExportPath{kSettingsSection, "TXT Export Path"};
inline constexpr TextSetting kMosyExportPath{kSettingsSection, "MOSY Export Path"};
inline constexpr TextSetting kYangExportPath{kSettingsSection, "YANG Export Path"};
inline constexpr TextSetting kReportWizardSavePath{kSettingsSection, "Report Wizard Save Path"};
inline constexpr TextSetting kCustomReportExportPath{kSettingsSection, "Custom Report Export Path"};
inline constexpr TextSetting kMibTreeExportPath{kSettingsSection, "MIB Tree Export Path"};
inline constexpr IntSetting kPromptForFileName{kSettingsSection, "Prompt for filename", -1};

// Report wizard: the folder the modules are added from, the report's
// content and whether the preview shows the index (-1 when missing: the
// wizard's own choice). Its save folder, HTML folder and title are the
// export folders' and the Exports page's.
inline constexpr TextSetting kReportWizardOpenPath{kSettingsSection, "Report Wizard Open Path"};
inline constexpr IntSetting kReportContent{kSettingsSection, "Report Content", -1};
inline constexpr IntSetting kReportPreview{kSettingsSection, "Report Preview", -1};

// The report wizard's node-property schemes and the custom report's
// presets, each a block in its own file format.
inline constexpr BinarySetting kReportSchemes{kSettingsSection, "Report Scheme"};
inline constexpr BinarySetting kCustomReportSchemes{kSettingsSection, "Custom Report Scheme"};

// RFC extract wizard: the folders of the RFC texts and of the extracted
// modules, whether sub-folders are scanned, and the file naming scheme
// (3, 1, 4 or 2; 0 when none was chosen).
inline constexpr TextSetting kRfcPath{kSettingsSection, "RFC Path"};
inline constexpr TextSetting kRfcExtractPath{kSettingsSection, "RFC Extract Path"};
inline constexpr IntSetting kRfcExtractSubfolders{kSettingsSection, "RFC Extract Subfolders", 0};
inline constexpr IntSetting kRfcExtractFileNames{kSettingsSection, "RFCExtractFileNames", 0};

// Layout.
inline constexpr BinarySetting kMainWindowPlacement{kLayoutSection, "Main Window"};
inline constexpr BinarySetting kModuleListColumns{kLayoutSection, "Columns"};

}  // namespace settings

}  // namespace atlas
