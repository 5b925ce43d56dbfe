// Parsing Atlas's command line.
#include "atlasbatch/CommandLine.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "atlascommon/ExportFormats.h"
#include "platform/ascii_case.h"

namespace atlas {

namespace {

// A quoted value that ends in a backslash arrives with its closing quote.
std::string WithoutTrailingQuote(std::string value) {
  if (!value.empty() && value.back() == '"') value.pop_back();
  return value;
}

// Switches start with "-", or with "/" as on the original platform. An
// absolute path starts with "/" too, so a "/" argument is a switch when it
// holds no further "/", or when it is one of the value switches ("/o:/out",
// "/f:/data/a.smidb"), whose values are paths; an existing file's name is
// never a switch.
bool IsSwitch(const std::string &arg) {
  if (arg.empty()) return false;
  if (arg[0] == '-') return true;
  if (arg[0] != '/') return false;
  std::error_code error;
  if (std::filesystem::exists(arg, error)) return false;
  if (arg.find('/', 1) == std::string::npos) return true;
  return arg.size() >= 3 && arg[2] == ':' && std::strchr("efmo", arg[1]) != nullptr;
}

}  // namespace

void CAtlasCommandLineInfo::ParseParam(const std::string &text, bool flag) {
  if (!flag) {
    if (fileName.empty()) fileName = text;
    return;
  }
  std::string key = text.substr(0, 2), value = text.size() > 2 ? text.substr(2) : std::string();
  if (key == "e:") {
    int code = ExportFormatCodeOf(value);
    if (code != kFormatNone) {
      format = code;
    } else {
      unknownFormat = value;
    }
  } else if (key == "f:") {
    input = WithoutTrailingQuote(value);
    inputIsFile = true;
  } else if (key == "m:") {
    input = value;
    inputIsFile = false;
  } else if (key == "o:") {
    outputFolder = WithoutTrailingQuote(value);
  } else if (kx::AsciiCaseCompare(text.c_str(), "nologo") == 0) {
    showSplash = false;
  }
}

CAtlasCommandLineInfo ParseAtlasCommandLine(const std::vector<std::string> &args) {
  CAtlasCommandLineInfo info;
  for (const std::string &arg : args) {
    bool flag = IsSwitch(arg);
    info.ParseParam(flag ? arg.substr(1) : arg, flag);
  }
  return info;
}

}  // namespace atlas
