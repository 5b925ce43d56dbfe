// Number helpers of the performance graph: the rounding of shown numbers
// and the syntax names of polled values.
#pragma once

#include <cstdint>
#include <string>

// The nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2);
// values beyond the signed 64-bit range saturate.
[[nodiscard]] int64_t RoundHalfEven(double value);
// The short name of an SMI syntax code ("cntr32", ...); empty when unknown.
[[nodiscard]] std::string GraphSyntaxText(uint32_t syntax);
// Case-insensitive comparison of two texts (ASCII letters folded): negative,
// zero or positive.
[[nodiscard]] int GraphCompareText(const std::string &a, const std::string &b);
