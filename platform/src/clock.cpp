// The monotonic millisecond clock with a replaceable source, and wall time.
#include "platform/clock.h"

#include <sys/time.h>
#include <time.h>

#include <atomic>

namespace {

// Null selects the real clock. Atomic, as one thread may swap the source while others read the
// time.
std::atomic<uint64_t (*)()> gTestClock{nullptr};

void FillSystemTime(const struct tm &tm, long milliseconds, SYSTEMTIME *out) {
  // struct tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  out->wYear = static_cast<WORD>(tm.tm_year + 1900);
  out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  out->wDay = static_cast<WORD>(tm.tm_mday);
  out->wHour = static_cast<WORD>(tm.tm_hour);
  out->wMinute = static_cast<WORD>(tm.tm_min);
  out->wSecond = static_cast<WORD>(tm.tm_sec);
  out->wMilliseconds = static_cast<WORD>(milliseconds);
}

void WallTime(SYSTEMTIME *out, bool local) {
  if (!out) return;
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tm;
  time_t seconds = ts.tv_sec;
  if (local) {
    localtime_r(&seconds, &tm);
  } else {
    gmtime_r(&seconds, &tm);
  }
  // The division cuts rather than rounds, so 999999999 ns gives 999 and never 1000.
  FillSystemTime(tm, ts.tv_nsec / 1000000, out);
}

}  // namespace

namespace kx {

uint64_t RealMonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Example: 2 s and 345678901 ns give 2345.
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

uint64_t MonotonicMs() {
  auto source = gTestClock.load(std::memory_order_acquire);
  // The pointer is loaded once, so a reset between the test and the call cannot lead to a call
  // through null.
  return source ? source() : RealMonotonicMs();
}

void SetClockForTesting(uint64_t (*source)()) {
  gTestClock.store(source, std::memory_order_release);
}

void ResetClockForTesting() {
  SetClockForTesting(nullptr);
}

}  // namespace kx

DWORD GetTickCount() {
  // Keeps the low 32 bits, which wrap to 0 every 4294967296 ms, about 49.7 days.
  return static_cast<DWORD>(kx::MonotonicMs());
}

ULONGLONG GetTickCount64() {
  return kx::MonotonicMs();
}

void GetSystemTime(SYSTEMTIME *time) {
  WallTime(time, false);
}

void GetLocalTime(SYSTEMTIME *time) {
  WallTime(time, true);
}
