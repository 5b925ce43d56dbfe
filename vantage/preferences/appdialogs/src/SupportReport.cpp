// The support report's layout, section by section.
#include "appdialogs/SupportReport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/folders.h"

namespace {

// Turns a set of collected facts into the plain-text support report. Build clears the old text and
// runs the sections in a fixed order; they write through Heading, Data and Add into a list of
// lines with a running character count. AddTrimmed drops the oldest lines once the limits are
// reached, and Text and SaveToFile join what is left. The free functions format hours, error codes
// and access rights, and AccessText probes the file system while the report is being built.
std::string Format(const char *format, auto... values) {
  char buffer[256];
  // Longer results are cut to 255 characters, which suits the short table rows built here.
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

std::string Kb(uint64_t bytes) {
  return KilobytesText(bytes);
}

// " B" up to 1024 bytes, else kilobytes.
std::string BytesOrKb(uint64_t bytes) {
  if (bytes <= 1024) return GroupThousands(bytes) + " B";
  return Kb(bytes);
}

// Judges by where the monitor lies relative to the desktop origin, and the first match wins. Edges
// -1920 to 0 give Left; left 0 with top 1080 gives Bottom; a second monitor placed at 0,0 gets no
// text. The names are padded to the eight characters of the Position column.
std::string MonitorPosition(const TMonitorFact &m) {
  if (m.primary) return " Primary";
  if (m.left < 0 && m.right <= 0) return "    Left";
  if (m.top < 0 && m.bottom <= 0) return "     Top";
  if (m.left > 0 && m.right > 0) return "   Right";
  if (m.top > 0 && m.bottom > 0) return "  Bottom";
  return "";
}

}  // namespace

// Takes the value in any unit: 19800 with 3600 and 60 gives 5:30h, and so does 330 with 60 and 1.
std::string HoursText(int32_t value, int32_t unitsPerHour, int32_t unitsPerMinute) {
  const int32_t hours = value / unitsPerHour;
  const int32_t minutes = (value < 0 ? -value : value) % unitsPerHour / unitsPerMinute;
  // Division drops the sign when the hours come to 0, so it is put back by hand: -1800 seconds
  // gives -0:30h. From a full hour on, the number carries its own sign.
  const std::string sign = value < 0 && hours == 0 ? "-" : "";
  return sign + std::to_string(hours) + ":" + std::to_string(minutes) + "h";
}

// Maps errno values to the codes ErrorText has its own wording for; others pass through and get
// the system's text.
int PathErrorCode(int error, const std::string &path) {
  if (error == ENOENT) {
    const size_t slash = path.find_last_of('/');
    const std::string parent = slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
    // Tells an absent file from an absent folder: /etc/none gives 2 because /etc exists,
    // /none/file gives 3. A path without a folder part is checked against the root.
    return access(parent.c_str(), F_OK) == 0 ? 2 : 3;
  }
  if (error == ENOTDIR) return 3;
  if (error == EACCES || error == EPERM) return 5;
  if (error == ENAMETOOLONG) return 206;
  return error;
}

std::string ErrorText(int code) {
  std::string message;
  switch (code) {
    case 2:
      message = "The system cannot find the file specified";
      break;
    case 3:
      message = "The system cannot find the path specified";
      break;
    case 5:
      message = "Access is denied";
      break;
    case 206:
      message = "The filename or extension is too long";
      break;
    default:
      message = std::strerror(code);
      break;
  }
  while (!message.empty() && (message.back() == ' ' || message.back() == '.')) message.pop_back();
  return "(ERROR(" + std::to_string(code) + "): " + message + ")";
}

// Tests with the effective user's rights, where plain access() would use the real user's. The
// result is an error text, (NOACC), (RO) or (RW); a path that cannot be read is (NOACC) even if it
// can be written.
std::string AccessText(const std::string &path) {
  if (path.empty() || faccessat(AT_FDCWD, path.c_str(), F_OK, AT_EACCESS) != 0)
    return ErrorText(PathErrorCode(path.empty() ? ENOENT : errno, path));
  if (faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0) return "(NOACC)";
  return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? "(RW)" : "(RO)";
}

// ---- the adders ----

void TSupportReport::AddTrimmed(const std::string &line) {
  // Checked before the new line goes in, so the report may end up one line beyond either limit.
  // Removal starts at the top, which makes the banner the first part to go.
  while (!lines_.empty() && (characters_ >= kMaxCharacters || lines_.size() > kMaxLines)) {
    // Mirrors the sum in Add and must read the line's size before the erase.
    characters_ -= lines_.front().size() + 2;
    lines_.erase(lines_.begin());
  }
  Add(line);
}

void TSupportReport::Add(const std::string &line) {
  lines_.push_back(line);
  characters_ += line.size() + 2;  // with its line break
}

// Its length equals characters_, since both count two characters of line break per line, including
// the last.
std::string TSupportReport::Text() const {
  std::string text;
  for (const std::string &line : lines_) text += line + "\r\n";
  return text;
}

bool TSupportReport::SaveToFile(const std::string &path) const {
  // Written beside an older report and renamed over it: a full disk keeps
  // the older one whole. A file made private for mailing stays private.
  return kx::WriteFileAtomic(path, Text(), kx::ReplacedFileMode(path));
}

void TSupportReport::Heading(const std::string &title, bool blankBefore) {
  if (blankBefore) AddTrimmed("");
  AddTrimmed(title);
  // The underline is as long as the title: "Memory:" gets seven dashes.
  AddTrimmed(std::string(title.size(), '-'));
}

// ---- the sections ----

void TSupportReport::Build(const TSupportFacts &f) {
  // Lines and count are reset together, so that building again replaces the report and the limits
  // start from zero.
  lines_.clear();
  characters_ = 0;
  Banner(f);
  Program(f);
  DateAndTime(f);
  Modules(f);
  OperatingSystem(f);
  User(f);
  Locale(f);
  Processor(f);
  Display(f);
  Memory(f);
  Directories(f);
  Registry(f);
}

void TSupportReport::Banner(const TSupportFacts &f) {
  const std::string rule(72, '=');
  for (const std::string &line :
       {rule, std::string("The following support information is collected in order to help"),
        std::string("Korinex support team replicate and troubleshoot technical problems."), std::string(),
        std::string("Please save this information to a file and e-mail that file to"),
        "<" + f.supportAddress + "> along with a concise description of the problem.", std::string(),
        std::string("Privacy statement: This information will be kept confidential and will"),
        std::string("only be used to reproduce the problem you are reporting. The information"),
        std::string("does not include any passwords or other sensitive data."), rule, std::string(),
        std::string()})
    AddTrimmed(line);
}

void TSupportReport::Program(const TSupportFacts &f) {
  // No blank line is asked for, because the banner already ends with two.
  Heading("Program:", false);
  Data(f.about.LabelAppName);
  Data(f.about.LabelAppOtherStuff);
  Data(f.about.LabelAppVersion);
  for (const std::string &product : f.installedProducts) Data("Installed product name: [" + product + "]");
}

void TSupportReport::DateAndTime(const TSupportFacts &f) {
  Heading("Date and Time:");
  Data(f.now);
  // Without time zone facts the section ends after the date.
  if (!f.timeZone) return;
  const TTimeZoneFacts &tz = *f.timeZone;
  const int32_t s = tz.utcOffsetSeconds;
  // This offset is in seconds and the two biases below are in minutes, hence the different units.
  // An offset of -19800 reads "-5:30h [-19800s]".
  Data("Time zone GMT/UTC bias:  " + HoursText(s, 3600, 60) + " [" + std::to_string(s) + "s]");
  Data("Time zone:               " + HoursText(tz.bias, 60, 1));
  if (tz.mode == TTimeZoneFacts::Daylight)
    Data("Time zone DST effective: Yes [" + HoursText(tz.daylightBias, 60, 1) + "]");
  else if (tz.mode == TTimeZoneFacts::Standard)
    Data("Time zone DST effective: No");
}

void TSupportReport::Modules(const TSupportFacts &f) {
  Heading("Modules:");
  for (const TLoadedModuleFact &m : f.modules) {
    // A loaded module shows its path, or its name when the path is unknown.
    if (m.loaded)
      Data((m.path.empty() ? m.name : m.path) + "  [" + m.version + "]");
    else
      Data(m.name + " (N/A)");
  }
  Add("");
  for (const TProgramFileFact &p : f.programFiles)
    Data(p.path + " " + (p.version ? "[" + *p.version + "]" : ""));
  for (size_t i = 0; i < f.services.size(); ++i) {
    const TServiceFact &s = f.services[i];
    Add("");
    Data(s.label + (s.running ? "Yes" : "No"));
    // The version appears only beside a known path, so a service that is not running leaves the
    // line without brackets.
    Data("Path: " + s.path + " " + (s.path.empty() || s.version.empty() ? "" : "[" + s.version + "]"));
  }
}

void TSupportReport::OperatingSystem(const TSupportFacts &f) {
  Heading("Operating System:");
  Data(f.about.LabelVersion);
  Data(f.systemVersion);
  Data(f.servicePack);
}

void TSupportReport::User(const TSupportFacts &f) {
  Heading("User Name:");
  Data("User name:         [" + f.userName + "]");
  Data("User display name: [" + f.userDisplayName + "]");
  Data(std::string("Administrator:     ") + (f.administrator ? "Yes" : "No"));
  Data(std::string("Elevation:         ") + (f.elevated ? "Yes" : "No"));
}

void TSupportReport::Locale(const TSupportFacts &f) {
  Heading("Locale:");
  Data("System language:       " + f.language);
  Data("User locale ID:        " + f.localeId);
  Data("User locale name:      " + f.localeName);
  Data("User locale abbr name: " + f.localeAbbreviation);
}

void TSupportReport::Processor(const TSupportFacts &f) {
  Heading("Processor:");
  Data("CPU Architecture:  " + f.cpuArchitecture);
  Data("CPU Type:          " + f.cpuType);
  Data("CPU Level          " + f.cpuLevel);
  Data("Number of CPUs:    " + std::to_string(f.cpuCount));
}

void TSupportReport::Display(const TSupportFacts &f) {
  Heading("Display:");
  Data("           ID   Left    Top  Right Bottom  Width Height Position");
  Data("          --- ------ ------ ------ ------ ------ ------ --------");
  const TMonitorFact &d = f.desktop;
  // The label is four characters wider than the monitors' one, which leaves the ID column blank
  // and lines up the numbers.
  Data("Desktop:      " + Format("%6d %6d %6d %6d %6d %6d", d.left, d.top, d.right, d.bottom,
                                 d.right - d.left, d.bottom - d.top));
  for (size_t i = 0; i < f.monitors.size(); ++i) {
    const TMonitorFact &m = f.monitors[i];
    // The position string is a temporary; it lives until the whole statement ends, so c_str()
    // stays valid during the formatting.
    Data("Monitor:  " + Format("%3d %6d %6d %6d %6d %6d %6d %s", static_cast<int>(i + 1), m.left, m.top,
                               m.right, m.bottom, m.right - m.left, m.bottom - m.top,
                               MonitorPosition(m).c_str()));
  }
  // 96 pixels per inch count as 100%, so 144 is shown as 150%.
  Data("Pixels Per Inch:  " + Format("%3d (%d%%)", f.pixelsPerInch, f.pixelsPerInch * 100 / 96));
  Data("Pixels Per Inch y: " + std::to_string(f.pixelsPerInchY));
  Data("Pixels Per Inch x: " + std::to_string(f.pixelsPerInchX));
  // The second test also keeps a design value of 0 out of the division below. A target of 192 over
  // a design of 96 prints 200%.
  if (f.imageTargetDpi == f.imageDesignDpi || f.imageDesignDpi <= 0)
    Data("Images upscaling:  No");
  else
    Data("Images upscaling:  " + Format("%3d/%3d (%d%%)", f.imageTargetDpi, f.imageDesignDpi,
                                        f.imageTargetDpi * 100 / f.imageDesignDpi));
}

void TSupportReport::Memory(const TSupportFacts &f) {
  Heading("Memory:");
  Data("Physical:         " + Kb(f.physical));
  Data("Avail. Physical:  " + Kb(f.availPhysical));
  Data("Page file:        " + Kb(f.pageFile));
  Data("Avail. Page File: " + Kb(f.availPageFile));
  Data("Virtual:          " + Kb(f.virtualTotal));
  Data("Avail. Virtual:   " + Kb(f.availVirtual));
  // The process figures are left out as a block when they could not be read, rather than shown as
  // zeros.
  if (f.processCounters) {
    Add("");
    Data("Process working set:      " + Kb(f.workingSet));
    Data("Process peak working set: " + Kb(f.peakWorkingSet));
    Data("Process pagefile usage:   " + Kb(f.pagefileUsage));
    Data("Process peak pf. usage:   " + Kb(f.peakPagefileUsage));
    Data("Process page faults:      " + GroupThousands(f.pageFaults));
  }
  Add("");
  Data("MM Memory Used:   " + Kb(f.heapUsed));
  Data("MM Small Blocks:  " + GroupThousands(f.smallBlocks));
  Data("MM SB Size:       " + Kb(f.smallSize));
  Data("MM SB Reserved:   " + Kb(f.smallReserved));
  Data("MM Medium Blocks: " + GroupThousands(f.mediumBlocks));
  Data("MM MB Size:       " + Kb(f.mediumSize));
  Data("MM MB Reserved:   " + Kb(f.mediumReserved));
  Data("MM Large Blocks:  " + GroupThousands(f.largeBlocks));
  Data("MM LB Size:       " + Kb(f.largeSize));
  Data("MM LB Reserved:   " + Kb(f.largeReserved));
  if (f.detailedMemory) {
    Add("");
    Data("   No     Size      Count         Memory       Reserved");
    Data("----- -------- ---------- -------------- --------------");
    for (size_t i = 0; i < f.heapClasses.size(); ++i) {
      const THeapClassFact &c = f.heapClasses[i];
      // The widths follow the dashes of the header above: "%4d:" fills the first five, then 8, 10,
      // 14 and 14.
      Data(Format("%4d: %8s %10s %14s %14s", static_cast<int>(i + 1), GroupThousands(c.blockSize).c_str(),
                  GroupThousands(c.count).c_str(), BytesOrKb(c.bytesInUse).c_str(),
                  BytesOrKb(c.reserved).c_str()));
    }
  }
  Add("");
  // An unknown count leaves the value blank, which sets it apart from a real 0.
  Data("Process handles:  " + (f.handles ? std::to_string(*f.handles) : std::string()));
  Data(std::string("Top-Down Mem.x64: ") + (f.topDown ? "Top-Down Enabled" : "Normal"));
}

void TSupportReport::Directories(const TSupportFacts &f) {
  Heading("Directories:");
  for (const TDirectoryFact &d : f.directories) {
    // The labels bring their own opening bracket and this line closes it, as in "System:
    // [/usr/lib] (RO)".
    Data(d.label + d.path + "] " + AccessText(d.path));
    if (d.blankAfter) Add("");
  }
}

void TSupportReport::Registry(const TSupportFacts &f) {
  Heading("Registry:");
  for (const TRegistryFact &r : f.registry) {
    if (r.blankBefore) Add("");
    // Unlike the directories, the access text was worked out when the facts were collected.
    Data(r.label + r.access);
  }
}
