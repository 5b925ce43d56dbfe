// A date and time as the document files carry it: a day count from
// 30 December 1899 (the fraction is the time of day) and a status.
#pragma once

#include <string>

namespace forge {

class COleDateTime {
 public:
  enum DateTimeStatus : int { kValid = 0, kInvalid = 1, kNull = 2 };

  COleDateTime() = default;
  COleDateTime(int year, int month, int day, int hour, int minute, int second) {
    SetDateTime(year, month, day, hour, minute, second);
  }
  static COleDateTime FromValue(double days, DateTimeStatus status);
  static COleDateTime Now();
  // The time now in UTC: SMI's LAST-UPDATED and REVISION values are UTC.
  static COleDateTime NowUtc();

  // Sets the value from its parts; a part outside its range (years 100 to
  // 9999) makes the date invalid. 0 when valid, else 1.
  int SetDateTime(int year, int month, int day, int hour, int minute, int second);
  DateTimeStatus GetStatus() const { return status_; }
  void SetStatus(DateTimeStatus status) { status_ = status; }
  bool IsValid() const { return status_ == kValid; }
  double GetValue() const { return value_; }

  // Parts of a valid date; -1 otherwise.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;

  // Earlier than: false whenever either date is not valid.
  bool operator<(const COleDateTime &other) const {
    return IsValid() && other.IsValid() && value_ < other.value_;
  }
  // Same status and, for valid dates, the same value.
  bool operator==(const COleDateTime &other) const;

 private:
  struct Parts {
    int year, month, day, hour, minute, second;
  };
  bool Split(Parts *parts) const;

  double value_ = 0;
  DateTimeStatus status_ = kNull;
};

}  // namespace forge
