// What Atlas's preference pages decide without a window: the default paths
// of the General page, the paper formats of the Exports page with their
// sizes and default colours, the folders of the Export Paths page and the
// naming schemes of the RFC extract wizard.
#pragma once

#include <QString>
#include <array>

#include "atlassettings/AtlasSettings.h"

namespace atlas {

// General page: help file, user manual and the program "Edit with" starts.
struct GeneralPaths {
  QString help, manual, program;
};
// <folder above the program's folder>/Doc/<program name>.html and
// .../Doc/Atlas.pdf (the program file's own path in place of that folder
// when it cannot be cut twice), and <program folder>/loom.
GeneralPaths DefaultGeneralPaths(const QString &programFile);
// STORED when it is not empty and names an existing file, else FALLBACK.
QString ExistingFileOr(const QString &stored, const QString &fallback);
// STORED when it names an existing folder, else FALLBACK.
QString ExistingFolderOr(const QString &stored, const QString &fallback);

// Exports page: the eight colours (COLORREF 0x00BBGGRR) by setting.
struct ExportColour {
  IntSetting setting;
  unsigned defaultColour;
};
inline constexpr std::array<ExportColour, 8> kExportColours = {{
    {settings::kHtmlColorReserved, 0xCC0000},
    {settings::kHtmlColorComment, 0x006600},
    {settings::kHtmlColorString, 0x000099},
    {settings::kHtmlColorNumber, 0xCC9900},
    {settings::kPdfColorReserved, 0xCC0000},
    {settings::kPdfColorComment, 0x006600},
    {settings::kPdfColorString, 0x000099},
    {settings::kPdfColorNumber, 0xCC9900},
}};
inline constexpr char kReportTitleDefault[] = "Korinex Atlas - SMI Report";
inline constexpr std::array<const char *, 7> kPaperFormats = {
    "A4 Portrait",     "A4 Landscape",     "A3 Portrait", "A3 Landscape",
    "Letter Portrait", "Letter Landscape", "Custom Size"};
inline constexpr int kCustomPaperFormat = 6;
// The size in millimetres of format INDEX; "Custom Size" (and anything
// unknown) is the stored custom size.
void PaperFormatSize(int index, int customWidth, int customHeight, int &width, int &height);

// Export Paths page: label and setting of each folder, in page order.
struct ExportFolder {
  const char *label;
  TextSetting folder;
};
inline constexpr std::array<ExportFolder, 11> kExportFolders = {{
    {"HTML:", settings::kHtmlExportPath},
    {"Dynamic HTML:", settings::kDhtmlExportPath},
    {"HTML Report:", settings::kHtmlReportExportPath},
    {"XML:", settings::kXmlExportPath},
    {"PDF:", settings::kPdfExportPath},
    {"TXT:", settings::kTxtExportPath},
    {"MOSY:", settings::kMosyExportPath},
    {"YANG:", settings::kYangExportPath},
    {"Report Wizard:", settings::kReportWizardSavePath},
    {"Custom Report:", settings::kCustomReportExportPath},
    {"MIB Tree:", settings::kMibTreeExportPath},
}};

// RFC extract wizard: the naming schemes by radio position, the value
// "RFCExtractFileNames" stores for each and the preview of each.
struct RfcNaming {
  const char *text;
  int value;
  const char *preview;
};
inline constexpr std::array<RfcNaming, 4> kRfcNamings = {{
    {"<MIB_MODULE_NAME>.my", 3, "Printer-MIB.my\nBRIDGE-MIB.my\nSNMPv2-MIB.my\nRMON-MIB.my"},
    {"<MIB_MODULE_NAME>_<RFC_NAME>.my", 1,
     "Printer-MIB_RFC1759.my\nBRIDGE-MIB_RFC1493.my\nSNMPv2-MIB_RFC3418.my\nRMON-MIB_RFC2819.my"},
    {"<RFC_NAME>.my", 4, "RFC1759.my\nRFC1493.my\nRFC3418.my\nRFC2819.my"},
    {"<RFC_NAME>_<MIB_MODULE_NAME>.my", 2,
     "RFC1759_Printer-MIB.my\nRFC1493_BRIDGE-MIB.my\nRFC3418_SNMPv2-MIB.my\nRFC2819_RMON-MIB.my"},
}};
inline constexpr int kRfcNamingWhenNoneChosen = 3;
// The radio position of a stored value; -1 for any other value.
int RfcNamingPosition(int stored);

}  // namespace atlas
