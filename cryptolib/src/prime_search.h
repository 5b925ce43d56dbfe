// Sable's prime search: a sieve over 600 even offsets above an odd start
// value, then four Fermat tests on each candidate that no small prime divides.
#pragma once

#include "crypto/bigint.h"

namespace KxSnmpCrypt {

using korinexcrypt::CBigInt;

inline constexpr int kPrimeSearchMaxOffset = 1200;

// Searches start + 2 .. start + 1200 (start made odd; a random value of
// ceil(bits / 32) words when start is null). The search state (offset and
// residues) is kept in search; result receives each candidate in turn.
[[nodiscard]] bool FindPrime(CBigInt &search, int bits, CBigInt &result, const CBigInt *start);

}  // namespace KxSnmpCrypt
