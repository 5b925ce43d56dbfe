// Which of its own crypto instructions the processor has, asked once.
#include "crypto/processor.h"

#include <atomic>

#include "processor_blocks.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace korinexcrypt {

namespace {

struct Features {
  bool sha = false;
  bool aes = false;
};

Features Detect() {
  Features f;
#if defined(__x86_64__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d)) {
    const bool ssse3 = (c & (1u << 9)) != 0, sse41 = (c & (1u << 19)) != 0;
    f.aes = (c & (1u << 25)) != 0;
    if (ssse3 && sse41 && __get_cpuid_count(7, 0, &a, &b, &c, &d)) f.sha = (b & (1u << 29)) != 0;
  }
#endif
  return f;
}

const Features &Present() {
  static const Features features = Detect();
  return features;
}

std::atomic<bool> gAllowed{true};

}  // namespace

bool ShaInstructionsInUse() {
  return gAllowed.load(std::memory_order_relaxed) && Present().sha;
}

bool AesInstructionsInUse() {
  return gAllowed.load(std::memory_order_relaxed) && Present().aes;
}

void AllowProcessorInstructions(bool allow) {
  gAllowed.store(allow, std::memory_order_relaxed);
}

}  // namespace korinexcrypt
