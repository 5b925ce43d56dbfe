// The counters that one session draws from while its application's threads
// and its I/O thread send at once: the send handle of its requests and the
// salts of its privacy. Each draw is one step under one lock, so no two
// messages get the same handle or the same salt (and IV).
#pragma once

#include <cstdint>

#include "core/annotated_mutex.h"

namespace conduit {

class SessionCounters {
 public:
  // The salts start at random values, so that none repeats under one key
  // across sessions or runs.
  SessionCounters();

  // The next send handle: 2 to 2147483646, then 1 again.
  [[nodiscard]] int32_t NextSendHandle() KX_EXCLUDES(lock_);
  // The DES salt's fixed high half and its low half, moving on
  // (0xFFFFFFFE is followed by 33).
  [[nodiscard]] uint32_t DesSaltPrefix() const { return desSaltPrefix_; }
  [[nodiscard]] uint32_t NextDesSalt() KX_EXCLUDES(lock_);
  // The AES salt, moving on.
  [[nodiscard]] uint64_t NextAesSalt() KX_EXCLUDES(lock_);

  // Where the salts stand (for tests of the wrap).
  [[nodiscard]] uint32_t DesSaltCounter() KX_EXCLUDES(lock_);
  void SetDesSaltCounter(uint32_t value) KX_EXCLUDES(lock_);
  [[nodiscard]] uint64_t AesSaltCounter() KX_EXCLUDES(lock_);

 private:
  SessionCounters(uint64_t desSeed, uint64_t aesSeed);

  Mutex lock_;
  const uint32_t desSaltPrefix_;
  int32_t sendHandle_ KX_GUARDED_BY(lock_) = 1;
  uint32_t desSaltCounter_ KX_GUARDED_BY(lock_);
  uint64_t aesSaltCounter_ KX_GUARDED_BY(lock_);
};

// 64 random bits from the operating system.
[[nodiscard]] uint64_t RandomSeed64();

}  // namespace conduit
