// Modular exponentiation: Montgomery multiplication with fixed 4-bit windows
// for odd moduli, and the Chinese remainder theorem for even ones.
#include "crypto/bigint.h"

namespace korinexcrypt {

CMontSet::CMontSet(const CBigInt &modulus) : k_(modulus.Used()), n_(modulus.Words()), scratch_(k_ + 2) {
  // n' = -N^-1 mod 2^32 by Newton's iteration (each step doubles the bits).
  uint32_t inv = 1;
  for (int i = 0; i < 5; ++i) inv *= 2 - n_[0] * inv;
  nPrime_ = 0 - inv;
  CBigInt r2 = CBigInt(1).ShiftLeft(64 * k_).Mod(modulus);
  r2_ = r2.Words();
  r2_.resize(k_, 0);
  // R mod N = Montgomery product of R^2 and 1.
  std::vector<uint32_t> unit(k_, 0);
  unit[0] = 1;
  one_.resize(k_);
  Multiply(r2_.data(), unit.data(), one_.data());
}

void CMontSet::Multiply(const uint32_t *a, const uint32_t *b, uint32_t *out) const {
  // Coarsely integrated operand scanning: multiply by one word of b, then
  // reduce by one word, so the temporary never exceeds k + 2 words.
  uint32_t *t = scratch_.data();
  std::fill(scratch_.begin(), scratch_.end(), 0);
  const size_t k = k_;
  const uint32_t *n = n_.data();
  for (size_t i = 0; i < k; ++i) {
    uint64_t c = 0;
    const uint64_t bi = b[i];
    for (size_t j = 0; j < k; ++j) {
      c += t[j] + uint64_t(a[j]) * bi;
      t[j] = uint32_t(c);
      c >>= 32;
    }
    c += t[k];
    t[k] = uint32_t(c);
    t[k + 1] = uint32_t(c >> 32);
    const uint64_t m = uint32_t(t[0] * nPrime_);
    c = t[0] + m * n[0];
    c >>= 32;
    for (size_t j = 1; j < k; ++j) {
      c += t[j] + m * n[j];
      t[j - 1] = uint32_t(c);
      c >>= 32;
    }
    c += t[k];
    t[k - 1] = uint32_t(c);
    t[k] = t[k + 1] + uint32_t(c >> 32);
  }
  // The result is below 2N; subtract N once when it is not below N.
  bool geq = t[k] != 0;
  if (!geq) {
    geq = true;
    for (size_t i = k; i-- > 0;)
      if (t[i] != n[i]) {
        geq = t[i] > n[i];
        break;
      }
  }
  if (geq) {
    int64_t borrow = 0;
    for (size_t i = 0; i < k; ++i) {
      const int64_t d = int64_t(t[i]) - n[i] - borrow;
      borrow = d < 0;
      out[i] = uint32_t(d);
    }
  } else {
    std::copy(t, t + k, out);
  }
}

std::vector<uint32_t> CMontSet::ToMontgomery(const CBigInt &x) const {
  std::vector<uint32_t> w = x.Words();
  w.resize(k_, 0);
  std::vector<uint32_t> out(k_);
  Multiply(w.data(), r2_.data(), out.data());
  return out;
}

CBigInt CMontSet::FromMontgomery(const std::vector<uint32_t> &x) const {
  std::vector<uint32_t> unit(k_, 0), out(k_);
  unit[0] = 1;
  Multiply(x.data(), unit.data(), out.data());
  return CBigInt::FromWords(std::move(out));
}

CTable::CTable(const CMontSet &set, const std::vector<uint32_t> &base) {
  entries_[0] = set.One();
  entries_[1] = base;
  for (int j = 2; j < kCount; ++j) {
    entries_[j].resize(set.Words());
    set.Multiply(entries_[j - 1].data(), base.data(), entries_[j].data());
  }
}

namespace {

inline uint32_t Nibble(const CBigInt &e, size_t index) {
  const auto &w = e.Words();
  return (w[index / 8] >> (4 * (index % 8))) & 15;
}

CBigInt PowModOdd(const CBigInt &base, const CBigInt &e, const CBigInt &m) {
  CMontSet set(m);
  CTable table(set, set.ToMontgomery(base));
  size_t nibbles = (e.BitLength() + 3) / 4;
  std::vector<uint32_t> acc = table.Entry(Nibble(e, nibbles - 1));
  for (size_t i = nibbles - 1; i-- > 0;) {
    for (int s = 0; s < 4; ++s) set.Multiply(acc.data(), acc.data(), acc.data());
    const uint32_t nib = Nibble(e, i);
    if (nib)  // T[0] is the Montgomery one, so a zero window multiplies by 1
      set.Multiply(acc.data(), table.Entry(nib).data(), acc.data());
  }
  return set.FromMontgomery(acc);
}

// base^e mod 2^s with the same windows over plain products.
CBigInt PowModPowerOfTwo(const CBigInt &base, const CBigInt &e, size_t s) {
  std::array<CBigInt, 16> table;
  table[0] = CBigInt(1).LowBits(s);
  table[1] = base.LowBits(s);
  for (int j = 2; j < 16; ++j) table[j] = CBigInt::Multiply(table[j - 1], table[1]).LowBits(s);
  size_t nibbles = (e.BitLength() + 3) / 4;
  CBigInt acc = table[Nibble(e, nibbles - 1)];
  for (size_t i = nibbles - 1; i-- > 0;) {
    for (int k = 0; k < 4; ++k) acc = CBigInt::Multiply(acc, acc).LowBits(s);
    const uint32_t nib = Nibble(e, i);
    if (nib) acc = CBigInt::Multiply(acc, table[nib]).LowBits(s);
  }
  return acc;
}

}  // namespace

CBigInt CBigInt::PowMod(const CBigInt &base, const CBigInt &exponent, const CBigInt &modulus) {
  if (base.IsZero()) return CBigInt(0);
  if (exponent.IsZero()) return CBigInt(1);
  if (modulus.IsZero()) return CBigInt(0);
  CBigInt m = modulus;
  m.sign_ = 1;
  CBigInt b = base;
  if (b.sign_ < 0 || CompareMagnitude(b, m) >= 0) b = b.Mod(m);
  if (b.IsZero()) return CBigInt(0);
  if (m.IsOdd()) return PowModOdd(b, exponent, m);
  size_t s = 0;
  while (!m.TestBit(s)) ++s;
  const CBigInt q = m.ShiftRight(s);
  const CBigInt low = PowModPowerOfTwo(b, exponent, s);
  if (q.IsOne()) return low;
  // x = a2 + q * ((a1 - a2) * q^-1 mod 2^s) with a1 mod 2^s and a2 mod q.
  const CBigInt high = PowModOdd(b.Mod(q), exponent, q);
  const CBigInt powerOfTwo = CBigInt(1).ShiftLeft(s);
  CBigInt qInverse;
  if (!ModInverse(q, powerOfTwo, qInverse)) return CBigInt(0);
  const CBigInt h = Multiply(Subtract(low, high), qInverse).Mod(powerOfTwo);
  return Add(high, Multiply(q, h));
}

}  // namespace korinexcrypt
