// Parsing Atlas's command line.
#include "atlasbatch/CommandLine.h"

#include <strings.h>

#include "atlascommon/ExportFormats.h"

namespace atlas {

namespace {

// A quoted value that ends in a backslash arrives with its closing quote.
std::string WithoutTrailingQuote(std::string value) {
  if (!value.empty() && value.back() == '"') value.pop_back();
  return value;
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
  } else if (strcasecmp(text.c_str(), "nologo") == 0) {
    showSplash = false;
  }
}

CAtlasCommandLineInfo ParseAtlasCommandLine(const std::vector<std::string> &args) {
  CAtlasCommandLineInfo info;
  for (const std::string &arg : args) {
    bool flag = !arg.empty() && (arg[0] == '-' || (arg[0] == '/' && arg.find('/', 1) == std::string::npos));
    info.ParseParam(flag ? arg.substr(1) : arg, flag);
  }
  return info;
}

}  // namespace atlas
