// Time: the monotonic millisecond clock (with a source that tests replace)
// and the wall clock in the Win32 SYSTEMTIME form.
#pragma once

#include <cstdint>

#include "platform/types.h"

typedef struct _SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
} SYSTEMTIME, *LPSYSTEMTIME;

// 100-nanosecond intervals since 1601-01-01 UTC.
typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME, *LPFILETIME;

// Milliseconds since an arbitrary start, from CLOCK_MONOTONIC (or the test
// clock when one is set). GetTickCount wraps after 49.7 days as on Windows.
KX_PLATFORM_API DWORD GetTickCount();
KX_PLATFORM_API ULONGLONG GetTickCount64();

// Current UTC and local time.
KX_PLATFORM_API void GetSystemTime(SYSTEMTIME *time);
KX_PLATFORM_API void GetLocalTime(SYSTEMTIME *time);
KX_PLATFORM_API void GetSystemTimeAsFileTime(FILETIME *time);

namespace kx {

// The same clock as GetTickCount64. Code with long timers reads this so that
// tests can move time on without sleeping.
KX_PLATFORM_API uint64_t MonotonicMs();

// Replaces the source of MonotonicMs/GetTickCount/GetTickCount64 for the whole
// process (null restores CLOCK_MONOTONIC). Waits on handles and messages keep
// using the real clock: a test clock never makes a wait end early or late.
KX_PLATFORM_API void SetClockForTesting(uint64_t (*source)());
KX_PLATFORM_API void ResetClockForTesting();

// The real CLOCK_MONOTONIC in milliseconds, whatever the test clock says.
KX_PLATFORM_API uint64_t RealMonotonicMs();

}  // namespace kx
