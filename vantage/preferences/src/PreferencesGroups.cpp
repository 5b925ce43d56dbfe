// The groups whose reads add rules to their table: program paths, date
// formats, the visual theme, transport bindings, node-information fonts and
// the list addresses.
#include <sys/stat.h>

#include <algorithm>

#include "PreferenceRegistry.h"
#include "common/RegistryIniFile.h"
#include "preferences/PreferenceDescriptors.h"
#include "preferences/PreferencesDlg.h"

namespace {

constexpr char kVantageKey[] = "Preferences\\Vantage";

bool IsExistingFile(const std::string &path) {
  struct stat info {};
  return !path.empty() && path.front() == '/' && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsExistingFolder(const std::string &path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Removes every character of code 32 or less at both ends.
std::string TrimControls(const std::string &text) {
  size_t start = 0, end = text.size();
  while (start < end && static_cast<unsigned char>(text[start]) <= 32) ++start;
  while (end > start && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return text.substr(start, end - start);
}

}  // namespace

// ---- General ------------------------------------------------------------------

void TPreferencesDlg::ReadRegIniGeneral() {
  ReadGroup("General");
  if (!environment_.SplashWindowExists()) bFSplashOnStartup = false;
  ReadGeneralPaths();
  environment_.SetApplicationHelpFile(sFHelpFile);
}

// The compiler front end is always found by its absolute path: a stored path
// that names no existing file by an absolute path (the old relative default
// among them) becomes "loom" beside the running program, and that path is
// stored at once when the file is there. The help file and the user manual
// in the documentation folder replace the stored paths whenever they exist.
void TPreferencesDlg::ReadGeneralPaths() {
  auto writeAtOnce = [](const char *name, const std::string &path) {
    TPreferenceRegistry registry(HKEY_CURRENT_USER, kVantageRegistryRoot, true);
    registry.WriteText(kVantageKey, name, path);
  };
  const std::string program = environment_.ProgramFolder();
  if (!IsExistingFile(sFCompilerFile) && !program.empty()) {
    sFCompilerFile = program + "/loom";
    if (IsExistingFile(sFCompilerFile)) writeAtOnce("Anvil Path", sFCompilerFile);
  }
  const std::string documentation = environment_.DocumentationFolder();
  if (documentation.empty()) return;
  TPreferenceRegistry stored(HKEY_CURRENT_USER, kVantageRegistryRoot, false);
  const struct {
    const char *valueName;
    const char *fileName;
    std::string *field;
  } documents[] = {{"Help file", "/vantage.html", &sFHelpFile},
                   {"User manual file", "/Vantage.pdf", &sFUsersGuideFile}};
  for (const auto &document : documents) {
    const std::string candidate = documentation + document.fileName;
    std::string text;
    if (IsExistingFolder(documentation) && IsExistingFile(candidate)) {
      writeAtOnce(document.valueName, candidate);
      *document.field = candidate;
    } else if (!stored.ReadText(kVantageKey, document.valueName, text)) {
      *document.field = candidate;
    }
  }
}

// ---- DateTime -------------------------------------------------------------------

void TPreferencesDlg::ReadRegIniDateTime() {
  ReadGroup("DateTime");
  const TDateTimeFormats regional = environment_.ProgramFormats();
  if (sFGeneralDateTimeShortDateFormat.empty()) sFGeneralDateTimeShortDateFormat = regional.ShortDateFormat;
  if (sFGeneralDateTimeLongDateFormat.empty()) sFGeneralDateTimeLongDateFormat = regional.LongDateFormat;
  if (sFGeneralDateTimeShortTimeFormat.empty()) sFGeneralDateTimeShortTimeFormat = regional.ShortTimeFormat;
  if (sFGeneralDateTimeLongTimeFormat.empty()) sFGeneralDateTimeLongTimeFormat = regional.LongTimeFormat;
  SystemSettingsChangeUpdateDateTime();
}

void TPreferencesDlg::SystemSettingsChangeUpdateDateTime() {
  if (!bFGeneralDateTimeEnableCustomFormat) return;
  environment_.SetProgramFormats({sFGeneralDateTimeShortDateFormat, sFGeneralDateTimeLongDateFormat,
                                  sFGeneralDateTimeShortTimeFormat, sFGeneralDateTimeLongTimeFormat});
}

// ---- VisualThemes ---------------------------------------------------------------

void TPreferencesDlg::ReadRegIniVisualThemes() {
  ReadGroup("VisualThemes");
  // Every run starts with the modern theme, whatever was stored.
  nFGeneralVisualThemesVantageVisualStyle = vtvsModernXp;
  bFGeneralVisualThemesVantageFlatSpeedButtons = bFGeneralVisualThemesVantageFlatSpeedButtonsRegistry;
  if (environment_.UpgradeFromOlderVersion()) bFGeneralVisualThemesVantageFlatSpeedButtons = true;
}

// ---- Transport ------------------------------------------------------------------

void TPreferencesDlg::ReadRegIniTransport() {
  ReadGroup("Transport");
  bFTransportInstalledIp = bFTransportAvailableIp = environment_.IsTransportAvailable(1);
  bFTransportInstalledIpx = bFTransportAvailableIpx = environment_.IsTransportAvailable(2);
  bFTransportInstalledIp6 = bFTransportAvailableIp6 = environment_.IsTransportAvailable(3);
  const std::pair<int, std::string *> bindings[] = {{1, &sFTransportBindingInterfaceIp},
                                                    {3, &sFTransportBindingInterfaceIp6},
                                                    {2, &sFTransportBindingInterfaceIpx}};
  for (const auto &[transport, address] : bindings)
    if (!IsBindingInterfacePresent(transport, *address)) address->clear();
}

bool TPreferencesDlg::IsBindingInterfacePresent(int transport, const std::string &address) const {
  if (!environment_.IsTransportAvailable(transport)) return false;
  const std::vector<std::string> addresses = environment_.LocalAddresses(transport);
  return std::find(addresses.begin(), addresses.end(), address) != addresses.end();
}

// ---- NodeInfo -------------------------------------------------------------------

void TPreferencesDlg::ReadRegIniNodeInfo() {
  ReadGroup("NodeInfo");
  // A font without a stored name is the system's, at its own size.
  if (FMibNodeInfoVariableFont.Name.empty()) FMibNodeInfoVariableFont = environment_.IconTitleFont();
  if (FMibNodeInfoFixedFont.Name.empty()) FMibNodeInfoFixedFont = environment_.ConsoleFont();
}

// ---- IeeeAssignedNumbers, IanaAssignedNumbers ------------------------------------

void TPreferencesDlg::ReplaceFormerAddress(std::string &address, const char *former, const char *current) {
  if (TrimControls(address) == former) address = current;
}

void TPreferencesDlg::ReadRegIniIeeeAssignedNumbers() {
  ReadGroup("IeeeAssignedNumbers");
  ReplaceFormerAddress(sFUrlIeeeAssignedNumbersOui24, kFormerUrlIeeeOui24, kDefaultUrlIeeeOui24);
  ReplaceFormerAddress(sFUrlIeeeAssignedNumbersOui36, kFormerUrlIeeeOui36, kDefaultUrlIeeeOui36);
  ReplaceFormerAddress(sFUrlIeeeAssignedNumbersIab36, kFormerUrlIeeeIab36, kDefaultUrlIeeeIab36);
}

void TPreferencesDlg::ReadRegIniIanaAssignedNumbers() {
  ReadGroup("IanaAssignedNumbers");
  ReplaceFormerAddress(sFUrlIanaAssignedNumbersSmiPrivateEnterprideNumbers, kFormerUrlIanaSmiPen,
                       kDefaultUrlIanaSmiPen);
}
