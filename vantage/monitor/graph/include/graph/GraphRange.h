// The performance graph's Y range from the minimum and maximum of the last
// ticks, and the polling interval taken from its text.
#pragma once

#include <string>

struct TGraphYRange {
  double lo = 0;
  double hi = 100;
};

// The range rounded outward to a step of two units of the span's decade.
// fixLowerToZero and fixLowerMinus10 apply only to a minimum of 0 or more.
[[nodiscard]] TGraphYRange GraphYRange(double minimum, double maximum, bool fixLowerToZero,
                                       bool fixLowerMinus10);

inline constexpr int kGraphMaxPollingInterval = 7200;
// Seconds from the interval text: not a number, 0 or less give 1; above
// 7200 gives 7200.
[[nodiscard]] int GraphPollingInterval(const std::string &text);
