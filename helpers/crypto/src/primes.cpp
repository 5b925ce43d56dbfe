// Random big integers, the Fermat and primality tests and the prime search.
#include "crypto/bigint.h"
#include "crypto/dh_key_change.h"

namespace korinexcrypt {

CBigInt CBigInt::Random(size_t words) {
  CPseudoRand generator;
  std::vector<uint32_t> w(words ? words : 1, 0);
  for (size_t i = 0; i < words; ++i) w[i] = generator.Next();
  return FromWords(std::move(w));
}

CBigInt CBigInt::RandomRange(const CBigInt &low, const CBigInt &high) {
  CBigInt d = Subtract(high, low);
  const bool swap = d.sign_ < 0;
  const CBigInt &lo = swap ? high : low;
  d.sign_ = 1;
  if (d.IsZero()) return lo;
  CBigInt r = Random(d.Used());
  while (CompareMagnitude(r, d) >= 0) r = r.ShiftRight(1);
  return Add(r, lo);
}

bool CBigInt::FermatTest(int rounds) const {
  const CBigInt one(1);
  const CBigInt nMinusOne = Subtract(*this, one);
  for (int i = 0; i < rounds; ++i) {
    // A base drawn as n - 1 becomes n itself once its lowest bit is set, and
    // n to any power is 0 modulo n: a prime would be declared composite. Such
    // a base is drawn again.
    CBigInt a;
    do {
      a = RandomRange(one, *this);
      a.SetLowestBit();
    } while (CompareMagnitude(a, *this) >= 0);
    if (!PowMod(a, nMinusOne, *this).IsOne()) return false;
  }
  return true;
}

bool CBigInt::IsPrime() const {
  const auto &primes = SmallPrimes();
  if (sign_ < 0 || BitLength() < 2) return false;
  if (words_.size() == 1)
    for (size_t i = 0; i < kTrialPrimeCount; ++i)
      if (words_[0] == primes[i]) return true;
  if (!IsOdd()) return false;
  for (size_t i = 0; i < kTrialPrimeCount; ++i)
    if (ModSmall(primes[i]) == 0) return false;
  for (int i = 0; i < 5; ++i)
    if (!FermatTest(4)) return false;
  return true;
}

bool CBigInt::FindPrime(int bits, CBigInt &result, const CBigInt *start, int maxStep) {
  const auto &primes = SmallPrimes();
  CBigInt c;
  if (start) {
    c = *start;
  } else {
    if (bits <= 0) return false;
    c = Random((size_t(bits) + 31) / 32);
  }
  c.SetLowestBit();
  residues.resize(kSmallPrimeCount);
  for (size_t i = 0; i < kSmallPrimeCount; ++i) residues[i] = c.ModSmall(primes[i]);
  result = c;
  for (step = 2; step <= maxStep; step += 2) {
    bool sieved = false;
    for (size_t i = 0; i < kSmallPrimeCount; ++i)
      if ((residues[i] + uint32_t(step)) % primes[i] == 0) {
        sieved = true;
        break;
      }
    if (sieved) continue;
    result = Add(c, CBigInt(step));
    if (result.FermatTest(4)) return true;
  }
  return false;
}

}  // namespace korinexcrypt
