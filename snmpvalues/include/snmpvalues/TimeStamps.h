// Elapsed-time stamps, the memory load, and the conversions and texts of
// date-times (days since 1899-12-30 as a double, in local time).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// A time stamp: counter ticks when the counter frequency is not 0, else
// milliseconds of the tick count.
int64_t GetTimeStamp();
double ElapsedMilliseconds(int64_t later, int64_t earlier);
double ElapsedSeconds(int64_t later, int64_t earlier);
// Counts per second of the high-resolution counter; 0 when there is none.
int64_t PerformanceFrequency();
// Replaces the frequency (0: stamps in tick-count milliseconds), for tests.
void SetPerformanceFrequencyForTesting(int64_t frequency);

// The percentage of physical memory in use; always true.
bool GetMemoryLoadPercent(int *percent);

// The local clock now, as a date-time.
double NowDateTime();
// The local date-time counted as seconds since 1970-01-01 as if the local
// clock were UTC.
int64_t DateTimeToUnixLocal(double dateTime);
// The true Unix time of a local date-time, with the zone's offset in force
// at that moment (daylight or standard time).
int64_t DateTimeToUnixUtc(double dateTime);
// Seconds since 1970 as a date-time (no zone applied).
double UnixToDateTime(int64_t seconds);
// A true Unix time as the local date-time of that moment here.
double UnixUtcToLocalDateTime(int64_t seconds);

// The program's date and time formats (strftime patterns). By default the
// user's regional formats (LC_TIME); the program or a test may set others.
struct TFormatSettings {
  std::string ShortDateFormat;
  std::string LongTimeFormat;
};
TFormatSettings FormatSettings();
void SetFormatSettings(const TFormatSettings &settings);
// The user's regional formats as the locale (LC_TIME) gives them now.
TFormatSettings RegionalFormatSettings();
// A format of the preferences' notation (d dd ddd dddd, M MM MMM MMMM, yy
// yyyy, h hh, n nn, s ss, AMPM for the 12-hour clock; other characters
// copied) as a strftime pattern; "%" and the letter after it pass unchanged.
std::string DateTimePatternToStrftime(const std::string &pattern);
// A broken-down time through a strftime pattern, the whole text however
// long the pattern (empty for an empty pattern).
std::string FormatBrokenDownTime(const std::string &pattern, const std::tm &tm);
// The decimal separator of the user's regional number format ("." when the
// locale cannot be had).
std::string RegionalDecimalSeparator();

// The date text, a blank and the time text in the program's formats.
std::string DateTimeToText(double dateTime);
// The same with the milliseconds (".042") after the seconds: before the
// AM/PM designator in a 12-hour format, else at the end.
std::string DateTimeToTextMs(double dateTime);
// Its two parts: the date text, and the time text with the milliseconds.
std::string DateToText(double dateTime);
std::string TimeToTextMs(double dateTime);
// Where the milliseconds go in a time text: before the blank and the AM/PM
// designator that follow the seconds (the locale's own, as %p writes them,
// or "AM"/"PM"), else at the end.
size_t MillisecondsPosition(const std::string &time);
