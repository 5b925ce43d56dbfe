// The per-session counters: send handles and privacy salts.
#include "core/session_counters.h"

#include <sys/random.h>

#include <cerrno>
#include <ctime>

namespace conduit {

namespace {

constexpr int32_t kLastSendHandle = 2147483646;
constexpr uint32_t kLastDesSalt = 0xFFFFFFFEu;
constexpr uint32_t kDesSaltRestart = 33;

uint32_t FirstDesSalt(uint64_t seed) {
  auto low = static_cast<uint32_t>(seed);
  return low > kLastDesSalt ? kDesSaltRestart : low;
}

}  // namespace

uint64_t RandomSeed64() {
  uint64_t value = 0;
  size_t got = 0;
  auto *p = reinterpret_cast<uint8_t *>(&value);
  while (got < sizeof value) {
    ssize_t n = getrandom(p + got, sizeof value - got, 0);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (errno != EINTR) {
      break;  // no random source at all: the clock below still varies the start
    }
  }
  if (got < sizeof value) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    value ^= (static_cast<uint64_t>(now.tv_sec) << 32) ^ static_cast<uint64_t>(now.tv_nsec);
  }
  return value;
}

SessionCounters::SessionCounters() : SessionCounters(RandomSeed64(), RandomSeed64()) {}

SessionCounters::SessionCounters(uint64_t desSeed, uint64_t aesSeed)
    : desSaltPrefix_(static_cast<uint32_t>(desSeed >> 32)),
      desSaltCounter_(FirstDesSalt(desSeed)),
      aesSaltCounter_(aesSeed) {}

int32_t SessionCounters::NextSendHandle() {
  MutexLock g(lock_);
  sendHandle_ = sendHandle_ >= kLastSendHandle ? 1 : sendHandle_ + 1;
  return sendHandle_;
}

uint32_t SessionCounters::NextDesSalt() {
  MutexLock g(lock_);
  uint32_t salt = desSaltCounter_;
  desSaltCounter_ = salt >= kLastDesSalt ? kDesSaltRestart : salt + 1;
  return salt;
}

uint64_t SessionCounters::NextAesSalt() {
  MutexLock g(lock_);
  return aesSaltCounter_++;
}

uint32_t SessionCounters::DesSaltCounter() {
  MutexLock g(lock_);
  return desSaltCounter_;
}

void SessionCounters::SetDesSaltCounter(uint32_t value) {
  MutexLock g(lock_);
  desSaltCounter_ = value;
}

uint64_t SessionCounters::AesSaltCounter() {
  MutexLock g(lock_);
  return aesSaltCounter_;
}

}  // namespace conduit
