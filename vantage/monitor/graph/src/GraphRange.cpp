// The Y range and the polling interval of the performance graph.
#include "graph/GraphRange.h"

#include <algorithm>
#include <charconv>
#include <cmath>

TGraphYRange GraphYRange(double minimum, double maximum, bool fixLowerToZero, bool fixLowerMinus10) {
  double lo = minimum;
  const double hi = maximum;
  if (fixLowerToZero && minimum >= 0)
    lo = 0;
  else if (fixLowerMinus10 && minimum >= 0)
    lo = -(maximum - minimum) * 0.1;
  if (lo == 0 && hi == 0) return {0, 100};
  // Rounded to 12 significant digits first, so that 100 / 0.2 counts as 500.
  const auto steps = [](double value) { return std::round(value * 1e9) / 1e9; };
  const auto rounded = [&](double span) -> TGraphYRange {
    const double unit = std::pow(10.0, std::trunc(std::log10(std::fabs(span))) - 1);
    const double step = 2 * unit;
    double newLo = lo > 0 ? std::trunc(steps(lo / step)) * step : std::trunc(steps(lo / step - 1)) * step;
    const double newHi =
        hi > 0 ? std::trunc(steps(hi / step + 1)) * step : std::trunc(steps(hi / step)) * step;
    if (lo >= 0 && newLo < 0) newLo = 0;
    return {newLo, newHi};
  };
  const double span = hi - lo;
  const TGraphYRange range = rounded(span == 0 ? 1 : span);
  if (range.lo < range.hi) return range;
  // A steady value so large (2e15 and up) that a step of a unit is below its
  // precision rounds to an empty range, which the chart refuses, keeping an
  // axis the line is not on: the step then follows the value's size.
  return rounded(std::max(std::fabs(lo), std::fabs(hi)) * 1e-6);
}

int GraphPollingInterval(const std::string &text) {
  long long value = -1;
  const char *end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) value = -1;
  if (value <= 0) return 1;
  if (value > kGraphMaxPollingInterval) return kGraphMaxPollingInterval;
  return static_cast<int>(value);
}
