// The library's pseudo-random generator. Its pool comes from the operating
// system's random source, so key material and Diffie-Hellman private values
// never depend on the clock.
#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "crypto/dh_key_change.h"
#include "crypto/hashes.h"

namespace korinexcrypt {

void SystemRandomBytes(uint8_t *out, size_t n) {
  size_t done = 0;
  while (done < n) {
    const ssize_t got = getrandom(out + done, n - done, 0);
    if (got > 0) {
      done += size_t(got);
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    break;
  }
  if (done < n) {
    // A kernel without getrandom: the device gives the same source.
    if (FILE *f = std::fopen("/dev/urandom", "rb")) {
      done += std::fread(out + done, 1, n - done, f);
      std::fclose(f);
    }
  }
  if (done < n) {
    std::random_device device;
    for (; done < n; ++done) out[done] = uint8_t(device());
  }
}

CPseudoRand::CPseudoRand() {
  std::fill(std::begin(pool_), std::end(pool_), uint8_t(0));
}

void CPseudoRand::Refill() {
  SystemRandomBytes(pool_, sizeof pool_);
}

uint32_t CPseudoRand::Next() {
  if (counter_ == 50) {
    Refill();
    counter_ = -1;
  }
  ++counter_;
  uint8_t d[kMd5DigestSize];
  Md5Context h;
  h.Update(pool_, sizeof pool_);
  h.Final(d);
  for (size_t i = 0; i < sizeof pool_; ++i) pool_[i] ^= d[i % kMd5DigestSize];
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) out = (out << 8) | uint8_t(d[i] ^ d[4 + i] ^ d[8 + i] ^ d[12 + i]);
  return out;
}

}  // namespace korinexcrypt
