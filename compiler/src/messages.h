// Numbered errors, warnings and infos of the compiler, with their counters and the error limit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace anvil {

inline constexpr int kErrorCount = 56, kWarningCount = 33, kInfoCount = 8;
inline constexpr int kErrTooManyErrors = 52;
inline constexpr size_t kMessageMax = 1023;

// Process-wide message state of one run.
struct MessageState {
  int32_t errors = 0;
  int32_t warnings = 0;
  int32_t errorLimit = 100;  // 0: no limit
  int32_t status = 0;        // number of the last error reported, 52 once the limit is reached
};
MessageState &Messages();

const char *ErrorText(int number);
const char *WarningText(int number);
const char *InfoText(int number);

// file may be null (then the short form without file and line is used);
// the arguments fill the "%s" places of the text in order.
bool ReportError(int number, const char *file, int32_t line, const char *arg1, const char *arg2, bool print);
bool ReportWarning(int number, const char *file, int32_t line, const char *arg1, const char *arg2,
                   bool print);
bool ReportInfo(int number, const char *file, int32_t line, const char *arg1, const char *arg2, bool print);

}  // namespace anvil
