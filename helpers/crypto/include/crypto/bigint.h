// CBigInt: a signed multi-precision integer of 32-bit words, with the
// Montgomery arithmetic (CMontSet, CTable) of its modular exponentiation and
// the primality test and prime search built on it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korinexcrypt {

// The 1,027 odd primes from 3 to 8191; the trial division of the primality
// test uses the first kTrialPrimeCount of them (3 to 251).
inline constexpr size_t kSmallPrimeCount = 1027;
inline constexpr size_t kTrialPrimeCount = 53;
const std::array<uint32_t, kSmallPrimeCount> &SmallPrimes();

class CBigInt {
 public:
  CBigInt();
  explicit CBigInt(int32_t value);
  CBigInt(const CBigInt &other);
  CBigInt(CBigInt &&other) noexcept = default;
  CBigInt &operator=(const CBigInt &other);
  CBigInt &operator=(CBigInt &&other) noexcept = default;
  virtual ~CBigInt();

  void SetInt(int32_t value);
  [[nodiscard]] static CBigInt FromWords(std::vector<uint32_t> words, int32_t sign = 1);
  // Bytes least significant first (ceil(n / 4) words).
  [[nodiscard]] static CBigInt FromBytesLE(const uint8_t *bytes, size_t n);
  // Bytes most significant first, as numbers cross the wire.
  [[nodiscard]] static CBigInt FromBytesBE(const uint8_t *bytes, size_t n);
  // 4 x used bytes: the words least significant first, each little-endian.
  [[nodiscard]] std::vector<uint8_t> ToBytesLE() const;
  // 4 x used bytes, most significant first (leading zero bytes of the top
  // word kept).
  [[nodiscard]] std::vector<uint8_t> ToBytesBE() const;

  [[nodiscard]] int32_t Sign() const { return sign_; }
  [[nodiscard]] size_t Used() const { return words_.size(); }
  [[nodiscard]] const std::vector<uint32_t> &Words() const { return words_; }
  [[nodiscard]] bool IsZero() const { return words_.size() <= 1 && (words_.empty() || words_[0] == 0); }
  [[nodiscard]] bool IsOdd() const { return !words_.empty() && (words_[0] & 1); }
  [[nodiscard]] bool IsOne() const { return words_.size() == 1 && words_[0] == 1 && sign_ > 0; }
  [[nodiscard]] size_t BitLength() const;
  [[nodiscard]] bool TestBit(size_t bit) const;
  void SetLowestBit();

  [[nodiscard]] static int CompareMagnitude(const CBigInt &a, const CBigInt &b);
  [[nodiscard]] static CBigInt Add(const CBigInt &a, const CBigInt &b);
  [[nodiscard]] static CBigInt Subtract(const CBigInt &a, const CBigInt &b);
  [[nodiscard]] static CBigInt Multiply(const CBigInt &a, const CBigInt &b);
  [[nodiscard]] CBigInt ShiftLeft(size_t bits) const;
  [[nodiscard]] CBigInt ShiftRight(size_t bits) const;
  // Quotient and remainder by long division; the remainder keeps the
  // dividend's sign. A zero divisor gives empty results (sign 0) and false.
  static bool DivMod(const CBigInt &a, const CBigInt &b, CBigInt *quotient, CBigInt *remainder);
  [[nodiscard]] uint32_t ModSmall(uint32_t m) const;
  // The value reduced into [0, m).
  [[nodiscard]] CBigInt Mod(const CBigInt &m) const;
  // a^-1 mod m by the extended Euclidean algorithm; false when none exists.
  [[nodiscard]] static bool ModInverse(const CBigInt &a, const CBigInt &m, CBigInt &inverse);
  // The low bits of the magnitude.
  [[nodiscard]] CBigInt LowBits(size_t bits) const;

  // Random numbers from the library's pseudo-random generator.
  [[nodiscard]] static CBigInt Random(size_t words);
  [[nodiscard]] static CBigInt RandomRange(const CBigInt &low, const CBigInt &high);

  [[nodiscard]] static CBigInt PowMod(const CBigInt &base, const CBigInt &exponent, const CBigInt &modulus);

  // Fermat test of an odd value: rounds random bases.
  [[nodiscard]] bool FermatTest(int rounds = 4) const;
  // Trial division by the primes up to 251, then five Fermat tests.
  [[nodiscard]] bool IsPrime() const;
  // Searches start + 2, start + 4, ... start + maxStep (start made odd, or a
  // random odd value of ceil(bits / 32) words when start is null) for a value
  // that no small prime divides and that passes the Fermat test.
  [[nodiscard]] bool FindPrime(int bits, CBigInt &result, const CBigInt *start, int maxStep = 600);

  // Scratch of the prime search (not copied with the value).
  int32_t step = 0;
  std::vector<uint32_t> residues;

 private:
  void Trim();
  int32_t sign_ = 1;
  std::vector<uint32_t> words_;
};

// Montgomery arithmetic for one odd modulus N of k words.
class CMontSet {
 public:
  explicit CMontSet(const CBigInt &modulus);
  virtual ~CMontSet() = default;
  [[nodiscard]] size_t Words() const { return k_; }
  // out = a * b * R^-1 mod N; a, b and out hold k words each (out may alias).
  void Multiply(const uint32_t *a, const uint32_t *b, uint32_t *out) const;
  [[nodiscard]] std::vector<uint32_t> ToMontgomery(const CBigInt &x) const;
  [[nodiscard]] CBigInt FromMontgomery(const std::vector<uint32_t> &x) const;
  [[nodiscard]] const std::vector<uint32_t> &One() const { return one_; }

 private:
  size_t k_;
  std::vector<uint32_t> n_;
  std::vector<uint32_t> r2_;
  std::vector<uint32_t> one_;  // R mod N
  uint32_t nPrime_;
  mutable std::vector<uint32_t> scratch_;
};

// The sixteen powers base^0 .. base^15 in Montgomery form of a 4-bit window.
class CTable {
 public:
  CTable(const CMontSet &set, const std::vector<uint32_t> &base);
  virtual ~CTable() = default;
  [[nodiscard]] const std::vector<uint32_t> &Entry(size_t i) const { return entries_[i]; }
  static constexpr int kCount = 16;

 private:
  std::array<std::vector<uint32_t>, kCount> entries_;
};

}  // namespace korinexcrypt
