// Time stamps, memory load and date-time texts.
#include "snmpvalues/TimeStamps.h"

#include <langinfo.h>
#include <locale.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/clock.h"

namespace {

constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01 in days since 1899-12-30
constexpr int64_t kNanosecondsPerSecond = 1000000000;

std::atomic<int64_t> gFrequency{kNanosecondsPerSecond};

std::mutex gFormatLock;
bool gFormatSet = false;
TFormatSettings gFormat;  // guarded by gFormatLock

}  // namespace

// Read through a locale object, so that the process's own locale is left alone.
TFormatSettings RegionalFormatSettings() {
  TFormatSettings s{"%x", "%X"};
  locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return s;
  s.ShortDateFormat = nl_langinfo_l(D_FMT, locale);
  s.LongTimeFormat = nl_langinfo_l(T_FMT, locale);
  freelocale(locale);
  return s;
}

std::string RegionalDecimalSeparator() {
  std::string separator = ".";
  locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return separator;
  separator = nl_langinfo_l(RADIXCHAR, locale);
  freelocale(locale);
  return separator.empty() ? "." : separator;
}

namespace {

// Milliseconds since 1970 as if the local clock were UTC. Date-times from
// files may be anything: they are held to the years 1 to 9999 (not a number
// counts as the first day), so the arithmetic below never overflows.
int64_t LocalMilliseconds(double dateTime) {
  constexpr double kFirstDay = -693593.0, kLastDay = 2958466.0;
  if (!(dateTime >= kFirstDay)) dateTime = kFirstDay;
  if (dateTime > kLastDay) dateTime = kLastDay;
  return std::llround((dateTime - kUnixEpochDays) * 86400000.0);
}

// Splits a date-time into its broken-down fields and milliseconds.
std::tm BrokenDown(double dateTime, int *milliseconds) {
  int64_t ms = LocalMilliseconds(dateTime);
  int64_t rest = ms % 1000;
  if (rest < 0) rest += 1000;
  const time_t seconds = static_cast<time_t>((ms - rest) / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  if (milliseconds) *milliseconds = static_cast<int>(rest);
  return tm;
}

}  // namespace

int64_t PerformanceFrequency() {
  return gFrequency;
}

void SetPerformanceFrequencyForTesting(int64_t frequency) {
  gFrequency = frequency;
}

int64_t GetTimeStamp() {
  if (gFrequency == 0) return static_cast<int64_t>(kx::MonotonicMs());
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * kNanosecondsPerSecond + ts.tv_nsec;
}

double ElapsedMilliseconds(int64_t later, int64_t earlier) {
  const int64_t f = gFrequency;
  const double delta = static_cast<double>(later - earlier);
  return f ? delta / static_cast<double>(f) * 1000.0 : delta;
}

double ElapsedSeconds(int64_t later, int64_t earlier) {
  const int64_t f = gFrequency;
  const double delta = static_cast<double>(later - earlier);
  return f ? delta / static_cast<double>(f) : delta / 1000.0;
}

bool GetMemoryLoadPercent(int *percent) {
  if (!percent) return true;
  *percent = 100;
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  uint64_t total = 0, available = 0;
  while (std::getline(meminfo, line)) {
    std::istringstream in(line);
    std::string name;
    uint64_t kb = 0;
    in >> name >> kb;
    if (name == "MemTotal:") total = kb;
    if (name == "MemAvailable:") available = kb;
  }
  if (total > 0 && available <= total) *percent = static_cast<int>((total - available) * 100 / total);
  return true;
}

double NowDateTime() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  const double local = static_cast<double>(ts.tv_sec + tm.tm_gmtoff) + ts.tv_nsec / 1e9;
  return local / 86400.0 + kUnixEpochDays;
}

int64_t DateTimeToUnixLocal(double dateTime) {
  // The second the texts show: the whole seconds of the time to the
  // millisecond (a time at 05.6 s is second 5, as the windows show it; one
  // a hair below a whole second, from the arithmetic, is that second).
  const int64_t ms = LocalMilliseconds(dateTime);
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

int64_t DateTimeToUnixUtc(double dateTime) {
  const int64_t local = DateTimeToUnixLocal(dateTime);
  const time_t asUtc = static_cast<time_t>(local);
  std::tm tm{};
  gmtime_r(&asUtc, &tm);
  // mktime finds the offset in force at that local moment itself. Its
  // failure value is also the second before 1970: only a failure leaves the
  // weekday as it was.
  tm.tm_isdst = -1;
  tm.tm_wday = -1;
  const time_t utc = mktime(&tm);
  return utc == static_cast<time_t>(-1) && tm.tm_wday == -1 ? local : static_cast<int64_t>(utc);
}

double UnixToDateTime(int64_t seconds) {
  return static_cast<double>(seconds) / 86400.0 + kUnixEpochDays;
}

double UnixUtcToLocalDateTime(int64_t seconds) {
  const time_t utc = static_cast<time_t>(seconds);
  std::tm tm{};
  if (localtime_r(&utc, &tm) == nullptr) return UnixToDateTime(seconds);
  return UnixToDateTime(static_cast<int64_t>(timegm(&tm)));
}

TFormatSettings FormatSettings() {
  std::lock_guard<std::mutex> guard(gFormatLock);
  if (!gFormatSet) {
    gFormat = RegionalFormatSettings();
    gFormatSet = true;
  }
  return gFormat;
}

std::string DateTimePatternToStrftime(const std::string &pattern) {
  // A locale without AM/PM designators (German, French: they read the
  // 24-hour clock) would print a 12-hour time with nothing telling the
  // afternoon from the morning; there "AMPM" keeps the 24-hour clock.
  const char *am = nl_langinfo(AM_STR), *pm = nl_langinfo(PM_STR);
  const bool designators = (am && *am) || (pm && *pm);
  const bool twelve = designators && pattern.find("AMPM") != std::string::npos;
  std::string out;
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '%') {
      // A regional format's conversion, with its "-" flag ("%-d" of some
      // locales) kept whole so the letter is not read as this notation.
      const size_t length = pattern.compare(i, 2, "%-") == 0 && i + 2 < pattern.size() ? 3 : 2;
      out += pattern.substr(i, length);
      i += length;
      continue;
    }
    if (pattern.compare(i, 4, "AMPM") == 0) {
      if (designators)
        out += "%p";
      else if (!out.empty() && out.back() == ' ')
        out.pop_back();  // the blank that set the designator off
      i += 4;
      continue;
    }
    size_t n = 0;
    if (c == 'd' || c == 'M' || c == 'y' || c == 'h' || c == 'n' || c == 's')
      while (i + n < pattern.size() && pattern[i + n] == c) ++n;
    if (n == 0) {
      out += c;
      ++i;
      continue;
    }
    i += n;
    switch (c) {
      case 'd':
        out += n >= 4 ? "%A" : n == 3 ? "%a" : n == 2 ? "%d" : "%-d";
        break;
      case 'M':
        out += n >= 4 ? "%B" : n == 3 ? "%b" : n == 2 ? "%m" : "%-m";
        break;
      case 'y':
        out += n >= 3 ? "%Y" : "%y";
        break;
      case 'h':
        out += twelve ? (n >= 2 ? "%I" : "%-I") : (n >= 2 ? "%H" : "%-H");
        break;
      case 'n':
        out += n >= 2 ? "%M" : "%-M";
        break;
      default:
        out += n >= 2 ? "%S" : "%-S";
        break;
    }
  }
  return out;
}

std::string FormatBrokenDownTime(const std::string &pattern, const std::tm &tm) {
  if (pattern.empty()) return {};
  char text[256];
  size_t n = std::strftime(text, sizeof text, pattern.c_str(), &tm);
  if (n > 0) return std::string(text, n);
  // Nothing fits a line-sized buffer: a long custom format. No conversion
  // writes more than a long day or month name, so a buffer that grows with
  // the pattern holds the whole text (and an empty one stays empty).
  std::string wide(pattern.size() * 128 + sizeof text, '\0');
  n = std::strftime(wide.data(), wide.size(), pattern.c_str(), &tm);
  wide.resize(n);
  return wide;
}

void SetFormatSettings(const TFormatSettings &settings) {
  std::lock_guard<std::mutex> guard(gFormatLock);
  gFormat = settings;
  gFormatSet = true;
}

std::string DateTimeToText(double dateTime) {
  const TFormatSettings s = FormatSettings();
  const std::tm tm = BrokenDown(dateTime, nullptr);
  return FormatBrokenDownTime(s.ShortDateFormat, tm) + " " + FormatBrokenDownTime(s.LongTimeFormat, tm);
}

std::string DateToText(double dateTime) {
  return FormatBrokenDownTime(FormatSettings().ShortDateFormat, BrokenDown(dateTime, nullptr));
}

std::string TimeToTextMs(double dateTime) {
  int ms = 0;
  const std::tm tm = BrokenDown(dateTime, &ms);
  std::string time = FormatBrokenDownTime(FormatSettings().LongTimeFormat, tm);
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, ".%03d", ms);
  time.insert(MillisecondsPosition(time), suffix);
  return time;
}

size_t MillisecondsPosition(const std::string &time) {
  // A Turkish "ÖS" or a British "pm" is no " PM": the fraction went after it.
  for (const char *designator : {static_cast<const char *>(nl_langinfo(AM_STR)),
                                 static_cast<const char *>(nl_langinfo(PM_STR)), "AM", "PM"}) {
    if (!designator || !*designator) continue;
    const size_t at = time.find(std::string(" ") + designator);
    if (at != std::string::npos) return at;
  }
  return time.size();
}

std::string DateTimeToTextMs(double dateTime) {
  return DateToText(dateTime) + " " + TimeToTextMs(dateTime);
}
