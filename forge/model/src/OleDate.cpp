// Day counts from 30 December 1899 and their calendar parts. Before that day
// the whole days count backwards while the fraction still counts the time
// of day forwards.
#include "forgemodel/OleDate.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace forge {

namespace {

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(int y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy =
      (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int *y, int *m, int *d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(yoe + era * 400 + (*m <= 2 ? 1 : 0));
}

const long long kEpochDays = DaysFromCivil(1899, 12, 30);

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

COleDateTime COleDateTime::FromValue(double days, DateTimeStatus status) {
  // The day counts of 1 January 100 and of the day after 31 December 9999:
  // the years the calendar parts cover. A stored count outside them (or not
  // a number) is no date; split into parts it would overflow them.
  constexpr double kBeforeFirstDay = -657435.0, kAfterLastDay = 2958466.0;
  COleDateTime date;
  date.value_ = days;
  date.status_ = status;
  if (status == kValid && !(days > kBeforeFirstDay && days < kAfterLastDay)) date.status_ = kInvalid;
  return date;
}

COleDateTime COleDateTime::Now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return COleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                      local.tm_sec);
}

COleDateTime COleDateTime::NowUtc() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  return COleDateTime(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    value_ = 0;
    status_ = kInvalid;
    return 1;
  }
  long long days = DaysFromCivil(year, month, day) - kEpochDays;
  double fraction = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  value_ = days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
  status_ = kValid;
  return 0;
}

bool COleDateTime::Split(Parts *parts) const {
  if (status_ != kValid) return false;
  double whole = std::trunc(value_);
  double fraction = std::fabs(value_ - whole);
  long long seconds = std::llround(fraction * 86400.0);
  auto days = static_cast<long long>(whole);
  if (seconds >= 86400) {
    seconds -= 86400;
    days += value_ >= 0 ? 1 : -1;
  }
  CivilFromDays(days + kEpochDays, &parts->year, &parts->month, &parts->day);
  parts->hour = static_cast<int>(seconds / 3600);
  parts->minute = static_cast<int>(seconds / 60 % 60);
  parts->second = static_cast<int>(seconds % 60);
  return true;
}

int COleDateTime::GetYear() const {
  Parts p{};
  return Split(&p) ? p.year : -1;
}
int COleDateTime::GetMonth() const {
  Parts p{};
  return Split(&p) ? p.month : -1;
}
int COleDateTime::GetDay() const {
  Parts p{};
  return Split(&p) ? p.day : -1;
}
int COleDateTime::GetHour() const {
  Parts p{};
  return Split(&p) ? p.hour : -1;
}
int COleDateTime::GetMinute() const {
  Parts p{};
  return Split(&p) ? p.minute : -1;
}
int COleDateTime::GetSecond() const {
  Parts p{};
  return Split(&p) ? p.second : -1;
}

bool COleDateTime::operator==(const COleDateTime &other) const {
  if (status_ != other.status_) return false;
  return status_ != kValid || value_ == other.value_;
}

}  // namespace forge
