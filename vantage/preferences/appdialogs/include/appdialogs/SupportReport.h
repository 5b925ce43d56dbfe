// The support information report: what the probes found about the program,
// the machine, the account, the display, memory, folders and registry keys,
// laid out as sections of text lines. Probes fill TSupportFacts; the report
// only formats them, so tests give facts of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "appdialogs/AboutIdentity.h"

class TPreferencesDlg;

// The time-zone information read at start-up (the main window's).
struct TTimeZoneFacts {
  enum Mode { Unknown = 0, Standard = 1, Daylight = 2 };
  Mode mode = Unknown;
  int32_t bias = 0;              // minutes, UTC minus standard local time
  int32_t daylightBias = 0;      // minutes added to bias in daylight time
  int32_t utcOffsetSeconds = 0;  // UTC minus local time now, in seconds
};
// This machine's time zone now.
TTimeZoneFacts SystemTimeZone();

struct TLoadedModuleFact {
  std::string name;
  bool loaded = false;
  std::string path;  // empty: the bare name is shown
  std::string version;
};
struct TProgramFileFact {
  std::string path;
  std::optional<std::string> version;  // nullopt: missing or without a version
};
struct TServiceFact {
  std::string label;
  bool running = false;
  std::string path;  // the running process's program, or an error text
  std::string version;
};
struct TMonitorFact {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool primary = false;
};
struct THeapClassFact {
  uint64_t blockSize = 0;
  uint64_t count = 0;
  uint64_t bytesInUse = 0;
  uint64_t reserved = 0;
};
struct TDirectoryFact {
  std::string label;
  std::string path;
  bool blankAfter = false;
};
struct TRegistryFact {
  std::string label;
  std::string access;  // "(N/A)", "(RO)", "(RW)", "(RWA)"
  bool blankBefore = false;
};

struct TSupportFacts {
  TAboutTexts about;
  std::string supportAddress;
  std::vector<std::string> installedProducts;
  std::string now;
  std::optional<TTimeZoneFacts> timeZone;
  std::vector<TLoadedModuleFact> modules;
  std::vector<TProgramFileFact> programFiles;
  std::vector<TServiceFact> services;
  std::string systemVersion;  // "6.1 Build 0"
  std::string servicePack;
  std::string userName, userDisplayName;
  bool administrator = false, elevated = false;
  std::string language, localeId, localeName, localeAbbreviation;
  std::string cpuArchitecture, cpuType, cpuLevel;
  int cpuCount = 0;
  TMonitorFact desktop;
  std::vector<TMonitorFact> monitors;
  int pixelsPerInch = 96, pixelsPerInchX = 96, pixelsPerInchY = 96;
  int imageTargetDpi = 96, imageDesignDpi = 96;
  uint64_t physical = 0, availPhysical = 0, pageFile = 0, availPageFile = 0, virtualTotal = 0,
           availVirtual = 0;
  bool processCounters = false;
  uint64_t workingSet = 0, peakWorkingSet = 0, pagefileUsage = 0, peakPagefileUsage = 0, pageFaults = 0;
  uint64_t heapUsed = 0, smallBlocks = 0, smallSize = 0, smallReserved = 0, mediumBlocks = 0, mediumSize = 0,
           mediumReserved = 0, largeBlocks = 0, largeSize = 0, largeReserved = 0;
  bool detailedMemory = false;
  std::vector<THeapClassFact> heapClasses;
  std::optional<uint64_t> handles;
  bool topDown = false;
  std::vector<TDirectoryFact> directories;  // access texts are probed when the report is built
  std::vector<TRegistryFact> registry;
};

// The report's lines. Headings, rules and blank lines go through the
// trimming adder, which drops the oldest lines while the text holds 29000
// characters or more, or more than 500 lines.
class TSupportReport {
 public:
  static constexpr size_t kMaxCharacters = 29000;
  static constexpr size_t kMaxLines = 500;

  void AddTrimmed(const std::string &line);
  void Add(const std::string &line);
  [[nodiscard]] const std::vector<std::string> &Lines() const { return lines_; }
  [[nodiscard]] std::string Text() const;
  // Lines ended by CR LF, no byte-order mark; false when the file cannot be written.
  [[nodiscard]] bool SaveToFile(const std::string &path) const;

  // The sections C1 to C12 from the facts; access texts of the folders come
  // from accessText (the real probe by default).
  void Build(const TSupportFacts &facts);

 private:
  void Heading(const std::string &title, bool blankBefore = true);
  void Data(const std::string &line) { Add("    " + line); }
  void Banner(const TSupportFacts &f);
  void Program(const TSupportFacts &f);
  void DateAndTime(const TSupportFacts &f);
  void Modules(const TSupportFacts &f);
  void OperatingSystem(const TSupportFacts &f);
  void User(const TSupportFacts &f);
  void Locale(const TSupportFacts &f);
  void Processor(const TSupportFacts &f);
  void Display(const TSupportFacts &f);
  void Memory(const TSupportFacts &f);
  void Directories(const TSupportFacts &f);
  void Registry(const TSupportFacts &f);

  std::vector<std::string> lines_;
  size_t characters_ = 0;
};

// "h:mh" of a count of units per hour part: the sign kept for offsets
// between -1 and -(unitsPerHour - 1) ("-0:30h").
std::string HoursText(int32_t value, int32_t unitsPerHour, int32_t unitsPerMinute);
// The access text of a file or folder ("(RW)", "(RO)", "(NOACC)", or
// "(ERROR(code): message)" with code 2 for a missing file and 3 for a
// missing folder on the way).
std::string AccessText(const std::string &path);
// "(ERROR(code): message)".
std::string ErrorText(int code);
// The Windows error number of an errno value for a path (2 or 3 for ENOENT).
int PathErrorCode(int error, const std::string &path);

// The facts of this machine; the display, the image scaling and the
// time-zone information are the windowed program's to add.
TSupportFacts CollectSupportFacts(const TPreferencesDlg *settings, const TAboutTexts &about);
