// Date-times in several time zones across their daylight-saving changes,
// the texts with milliseconds in 12- and 24-hour formats, elapsed times and
// the memory load.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "platform/clock.h"
#include "snmpvalues/TimeStamps.h"
#include "testsupport/compiled_locale.h"

namespace {

// A date-time (days since 1899-12-30) of a calendar date and time of day.
double DateTime(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  const time_t midnight = timegm(&tm);
  return (static_cast<double>(midnight) + hour * 3600 + minute * 60 + second + ms / 1000.0) / 86400.0 +
         25569.0;
}

class ZoneScope {
 public:
  explicit ZoneScope(const char *zone) {
    const char *old = getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneScope() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

TEST(TimeStamps, LocalDateTimesToUtcAcrossDaylightSavingChanges) {
  struct Case {
    const char *zone;
    int year, month, day, hour, minute;
    int64_t utc;
  } cases[] = {
      {"UTC", 1970, 1, 1, 0, 0, 0},
      {"Europe/Berlin", 1970, 1, 1, 1, 0, 0},  // UTC+1 in winter
      // Berlin leaves winter time at 02:00 on 31 March 2024: before and after.
      {"Europe/Berlin", 2024, 3, 31, 1, 30, 1711845000},
      {"Europe/Berlin", 2024, 3, 31, 3, 30, 1711848600},
      {"Europe/Berlin", 2024, 7, 1, 12, 0, 1719828000},
      {"Europe/Berlin", 2024, 10, 27, 4, 0, 1729998000},
      {"America/New_York", 2024, 3, 10, 1, 59, 1710053940},
      {"America/New_York", 2024, 3, 10, 3, 1, 1710054060},
      {"America/New_York", 2024, 11, 3, 12, 0, 1730653200},
      {"Australia/Sydney", 2024, 1, 15, 10, 0, 1705273200},  // southern summer: UTC+11
      {"Asia/Kolkata", 2024, 6, 1, 5, 30, 1717200000},
  };
  for (const Case &c : cases) {
    ZoneScope zone(c.zone);
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.month) + "/" + std::to_string(c.day));
    const double local = DateTime(c.year, c.month, c.day, c.hour, c.minute, 0);
    EXPECT_EQ(DateTimeToUnixUtc(local), c.utc);
    EXPECT_EQ(DateTimeToUnixLocal(UnixToDateTime(c.utc)), c.utc);
  }
  // A time within a second counts as that second, as its text shows it.
  ZoneScope zone("UTC");
  EXPECT_EQ(DateTimeToUnixLocal(DateTime(2024, 5, 17, 13, 5, 7, 600)), 1715951107);
  EXPECT_EQ(DateTimeToUnixLocal(DateTime(2024, 5, 17, 13, 5, 7, 999)), 1715951107);
  EXPECT_EQ(DateTimeToUnixLocal(DateTime(1969, 12, 31, 23, 59, 59, 500)), -1);
}

// The local time of the second before 1970 in UTC is a time like any other,
// not the clock library's failure value.
TEST(TimeStamps, TheLocalTimeOfTheSecondBeforeTheEpochGivesMinusOne) {
  struct Case {
    const char *zone;
    int year, month, day, hour, minute, second;
  } cases[] = {
      {"Europe/Berlin", 1970, 1, 1, 0, 59, 59},
      {"America/New_York", 1969, 12, 31, 18, 59, 59},
      {"Asia/Kolkata", 1970, 1, 1, 5, 29, 59},
  };
  for (const Case &c : cases) {
    ZoneScope zone(c.zone);
    SCOPED_TRACE(c.zone);
    EXPECT_EQ(DateTimeToUnixUtc(DateTime(c.year, c.month, c.day, c.hour, c.minute, c.second)), -1);
    EXPECT_EQ(DateTimeToUnixUtc(DateTime(c.year, c.month, c.day, c.hour, c.minute, c.second) + 1.0 / 86400),
              0);
  }
}

TEST(TimeStamps, TextsWithMillisecondsIn12And24HourFormats) {
  const double afternoon = DateTime(2024, 5, 17, 13, 5, 7, 42);
  struct Case {
    TFormatSettings settings;
    const char *text;
  } cases[] = {
      {{"%m/%d/%Y", "%I:%M:%S %p"}, "05/17/2024 01:05:07.042 PM"},
      {{"%d.%m.%Y", "%H:%M:%S"}, "17.05.2024 13:05:07.042"},
      {{"%Y-%m-%d", "%l:%M:%S %p"}, "2024-05-17  1:05:07.042 PM"},
  };
  for (const Case &c : cases) {
    SetFormatSettings(c.settings);
    EXPECT_EQ(DateTimeToTextMs(afternoon), c.text);
  }
  SetFormatSettings({"%m/%d/%Y", "%I:%M:%S %p"});
  EXPECT_EQ(DateTimeToTextMs(DateTime(2024, 5, 17, 9, 0, 0)), "05/17/2024 09:00:00.000 AM");
  EXPECT_EQ(DateTimeToText(afternoon), "05/17/2024 01:05:07 PM");
  SetFormatSettings({"%Y-%m-%d", "%H:%M:%S"});
  EXPECT_EQ(DateTimeToTextMs(DateTime(2024, 5, 17, 23, 59, 59, 999)), "2024-05-17 23:59:59.999");
}

// A custom format may be as long as the user types it: a text longer than a
// line of the results is still printed whole, not as nothing.
TEST(TimeStamps, ALongFormatGivesItsWholeText) {
  const double afternoon = DateTime(2024, 5, 17, 13, 5, 7, 42);
  const std::string words(300, '-');
  SetFormatSettings({words + "%Y", "%H:%M:%S" + words});
  EXPECT_EQ(DateToText(afternoon), words + "2024");
  EXPECT_EQ(DateTimeToText(afternoon), words + "2024 13:05:07" + words);
  SetFormatSettings({"%Y-%m-%d", "%H:%M:%S"});
}

TEST(TimeStamps, TheRegionalFormatsOfA12And24HourLocale) {
  KXTEST_REQUIRE_TOOL("localedef");
  const double afternoon = DateTime(2024, 5, 17, 13, 5, 7, 42);
  struct Case {
    const char *locale;
    const char *text;
  } cases[] = {{"en_US.UTF-8", "05/17/2024 01:05:07.042 PM"}, {"de_DE.UTF-8", "17.05.2024 13:05:07.042"}};
  for (const Case &c : cases) {
    kxtest::CompiledLocale locale(c.locale);
    ASSERT_TRUE(locale.Ok()) << c.locale;
    SetFormatSettings(RegionalFormatSettings());
    EXPECT_EQ(DateTimeToTextMs(afternoon), c.text);
  }
  SetFormatSettings(RegionalFormatSettings());
}

uint64_t gNow = 0;
uint64_t TestClock() {
  return gNow;
}

// The preferences' notation becomes strftime patterns; regional formats in
// the C library's own notation, "-" flags included, pass unchanged.
TEST(TimeStamps, PreferenceNotationAsStrftimePatterns) {
  const struct {
    const char *notation, *pattern;
  } cases[] = {
      {"dd/MM/yyyy", "%d/%m/%Y"},
      {"dddd d MMMM yy", "%A %-d %B %y"},
      {"ddd MMM", "%a %b"},
      {"hh:nn:ss AMPM", "%I:%M:%S %p"},
      {"h:n:s", "%-H:%-M:%-S"},
      {"%m/%d/%y", "%m/%d/%y"},
      {"%-d/%-m/%y", "%-d/%-m/%y"},
      {"%-d.%-m.%Y", "%-d.%-m.%Y"},
      {"%e-%m-%Y", "%e-%m-%Y"},
      {"100%", "100%"},
      {"%-", "%-"},
  };
  for (const auto &c : cases) EXPECT_EQ(DateTimePatternToStrftime(c.notation), c.pattern) << c.notation;
}

// The 12-hour clock of "AMPM" with the locale's designator, the milliseconds
// before it; a locale that has none keeps the 24-hour clock, so an
// afternoon's time never reads as the morning's.
TEST(TimeStamps, TwelveHourClockOnlyWhereTheLocaleHasADesignator) {
  KXTEST_REQUIRE_TOOL("localedef");
  const double afternoon = DateTime(2024, 5, 17, 14, 5, 7, 42);
  const struct {
    const char *locale, *pattern, *text;
  } cases[] = {
      {"en_US.UTF-8", "%I:%M:%S %p", "02:05:07.042 PM"},
      {"de_DE.UTF-8", "%H:%M:%S", "14:05:07.042"},
      {"fr_FR.UTF-8", "%H:%M:%S", "14:05:07.042"},
      // The milliseconds stay after the seconds whatever the designator reads.
      {"tr_TR.UTF-8", "%I:%M:%S %p", "02:05:07.042 \u00D6S"},
      {"en_GB.UTF-8", "%I:%M:%S %p", "02:05:07.042 pm"},
  };
  const std::string before = std::setlocale(LC_ALL, nullptr);
  for (const auto &c : cases) {
    kxtest::CompiledLocale locale(c.locale);
    ASSERT_TRUE(locale.Ok()) << c.locale;
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr) << c.locale;
    const std::string pattern = DateTimePatternToStrftime("hh:nn:ss AMPM");
    SetFormatSettings({"%Y-%m-%d", pattern});
    const std::string text = TimeToTextMs(afternoon);
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(pattern, c.pattern) << c.locale;
    EXPECT_EQ(text, c.text) << c.locale;
  }
  EXPECT_EQ(DateTimePatternToStrftime("hh:nn:ss AMPM"), "%I:%M:%S %p");
  SetFormatSettings(RegionalFormatSettings());
}

TEST(TimeStamps, ElapsedTimeWithAndWithoutACounter) {
  const int64_t frequency = PerformanceFrequency();
  ASSERT_GT(frequency, 0);
  SetPerformanceFrequencyForTesting(0);
  kx::SetClockForTesting(&TestClock);
  gNow = 100000;
  const int64_t a = GetTimeStamp();
  gNow += 1500;
  const int64_t b = GetTimeStamp();
  kx::ResetClockForTesting();
  EXPECT_DOUBLE_EQ(ElapsedMilliseconds(b, a), 1500.0);
  EXPECT_DOUBLE_EQ(ElapsedSeconds(b, a), 1.5);
  SetPerformanceFrequencyForTesting(frequency);
  EXPECT_DOUBLE_EQ(ElapsedMilliseconds(frequency * 3, frequency), 2000.0);
  EXPECT_DOUBLE_EQ(ElapsedSeconds(frequency * 3, frequency), 2.0);
  const int64_t c = GetTimeStamp(), d = GetTimeStamp();
  EXPECT_GE(ElapsedMilliseconds(d, c), 0.0);
}

TEST(TimeStamps, MemoryLoad) {
  int percent = -1;
  EXPECT_TRUE(GetMemoryLoadPercent(&percent));
  EXPECT_GE(percent, 0);
  EXPECT_LE(percent, 100);
}

}  // namespace

// Date-times read from files may be anything: texts of values outside the
// years 1 to 9999 are those of the nearest end, never an overflow.
TEST(TimeStamps, TextsOfDateTimesOutsideTheCalendar) {
  const double cases[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e300, 9.2e18};
  const std::string first = DateTimeToText(-693593.0), last = DateTimeToText(2958466.0);
  EXPECT_FALSE(first.empty());
  for (double v : cases) {
    const std::string text = DateTimeToTextMs(v);
    EXPECT_FALSE(text.empty()) << v;
    EXPECT_EQ(DateTimeToText(v), v > 0 ? last : first) << v;
  }
}
