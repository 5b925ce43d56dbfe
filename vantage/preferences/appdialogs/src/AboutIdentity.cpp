// Identity texts: the build's version, the system's name, the memory size.
#include "appdialogs/AboutIdentity.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <fstream>
#include <sstream>

#include "appdialogs/CheckForUpdates.h"

const TMakerTexts &MakerTexts() {
  static const TMakerTexts texts;
  return texts;
}

std::string VersionLine(const std::optional<std::string> &version) {
  return "Version " + (version && !version->empty() ? *version : std::string("<Not Available>")) +
         " UR (64-bit)";
}

std::string OperatingSystemLine(const std::optional<std::string> &prettyName,
                                const std::optional<std::string> &kernelRelease) {
  if (!prettyName || prettyName->empty()) return "Version  <by app>";
  return "Running on " + *prettyName + " (Build " + kernelRelease.value_or("") + ")";
}

std::string GroupThousands(uint64_t value) {
  if (value == 0) return {};
  std::string digits = std::to_string(value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

std::string KilobytesText(uint64_t bytes) {
  return GroupThousands(bytes / 1024) + " KB";
}

std::optional<std::string> PrettyNameOf(const std::string &osRelease) {
  std::istringstream lines(osRelease);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    std::string value = line.substr(12);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return value;
  }
  return std::nullopt;
}

TIdentityProbes SystemIdentityProbes() {
  TIdentityProbes probes;
  probes.fileVersion = []() -> std::optional<std::string> {
    const std::optional<TProgramVersion> v = ReadProgramVersion();
    if (!v) return std::nullopt;
    return std::to_string(v->major) + "." + std::to_string(v->minor) + "." + std::to_string(v->release) +
           "." + std::to_string(v->build);
  };
  probes.prettyName = []() -> std::optional<std::string> {
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
      std::ifstream in(path);
      if (!in) continue;
      std::stringstream text;
      text << in.rdbuf();
      return PrettyNameOf(text.str());
    }
    return std::nullopt;
  };
  probes.kernelRelease = []() -> std::optional<std::string> {
    utsname names{};
    if (uname(&names) != 0) return std::nullopt;
    return std::string(names.release);
  };
  probes.physicalMemory = []() -> uint64_t {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return 0;
    return static_cast<uint64_t>(info.totalram) * info.mem_unit;
  };
  return probes;
}

TAboutTexts BuildAboutTexts(const TIdentityProbes &probes, const TMakerTexts &maker) {
  TAboutTexts t;
  t.LabelAppName = maker.programName;
  t.LabelAppOtherStuff = maker.editionName;
  t.sVantageEditionName = maker.programName + " " + maker.editionName;
  std::string withoutYear = maker.programName;
  if (const size_t blank = withoutYear.find_last_of(' ');
      blank != std::string::npos &&
      withoutYear.find_first_not_of("0123456789", blank + 1) == std::string::npos)
    withoutYear.resize(blank);
  t.sVantageEditionNameMainFormCaption = withoutYear + " " + maker.editionName;
  t.caption = "About " + t.sVantageEditionName;
  t.LabelAppVersion = VersionLine(probes.fileVersion ? probes.fileVersion() : std::nullopt);
  t.LabelCopyright = maker.copyright;
  t.LabelVersion = OperatingSystemLine(probes.prettyName ? probes.prettyName() : std::nullopt,
                                       probes.kernelRelease ? probes.kernelRelease() : std::nullopt);
  t.LabelPhysMemory = KilobytesText(probes.physicalMemory ? probes.physicalMemory() : 0);
  return t;
}
