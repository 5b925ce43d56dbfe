// Sable's prime search.
#include "prime_search.h"

namespace KxSnmpCrypt {

namespace {

// The remainder of the magnitude of x modulo p, formed bit by bit from the
// most significant set bit down, so no big-number division is needed.
uint32_t Residue(const CBigInt &x, uint32_t p) {
  uint32_t r = 0;
  for (size_t bit = x.BitLength(); bit-- > 0;) {
    r = 2 * r + (x.TestBit(bit) ? 1 : 0);
    if (r >= p) r -= p;
  }
  return r;
}

}  // namespace

bool FindPrime(CBigInt &search, int bits, CBigInt &result, const CBigInt *start) {
  CBigInt s;
  if (start) {
    s = *start;
  } else {
    if (bits <= 0) return false;
    s = CBigInt::Random((size_t(bits) + 31) / 32);
  }
  s.SetLowestBit();
  const auto &primes = korinexcrypt::SmallPrimes();
  search.residues.resize(primes.size());
  for (size_t i = 0; i < primes.size(); ++i) search.residues[i] = Residue(s, primes[i]);
  result = s;
  for (search.step = 2; search.step <= kPrimeSearchMaxOffset; search.step += 2) {
    const uint32_t c = uint32_t(search.step);
    bool divisible = false;
    for (size_t i = 0; i < primes.size() && !divisible; ++i)
      divisible = (search.residues[i] + c) % primes[i] == 0;
    if (divisible) continue;
    result = CBigInt::Add(s, CBigInt(search.step));
    if (result.FermatTest(4)) return true;
  }
  return false;
}

}  // namespace KxSnmpCrypt
