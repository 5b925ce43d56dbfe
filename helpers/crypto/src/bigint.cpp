// CBigInt arithmetic: construction, byte forms, signed addition and
// subtraction, multiplication, shifts, long division and inverses.
#include "crypto/bigint.h"

#include <algorithm>

namespace korinexcrypt {

namespace {

// Collects odd primes from 3 upwards by trial division at compile time; 2 is not in the table, so
// evenness has to be tested separately.
constexpr std::array<uint32_t, kSmallPrimeCount> MakeSmallPrimes() {
  std::array<uint32_t, kSmallPrimeCount> primes{};
  size_t count = 0;
  for (uint32_t n = 3; n < 8192 && count < kSmallPrimeCount; n += 2) {
    bool prime = true;
    for (uint32_t d = 3; d * d <= n; d += 2)
      if (n % d == 0) {
        prime = false;
        break;
      }
    if (prime) primes[count++] = n;
  }
  return primes;
}

constexpr std::array<uint32_t, kSmallPrimeCount> kSmallPrimes = MakeSmallPrimes();
// Pins the table's size: a larger count would leave zeros at the end, a smaller one would stop
// before 8191. The next line pins the shorter trial run to the primes that fit in a byte.
static_assert(kSmallPrimes[kSmallPrimeCount - 1] == 8191);
static_assert(kSmallPrimes[kTrialPrimeCount - 1] == 251);

using WordVec = std::vector<uint32_t>;

// Compares by word count first, which is right only for trimmed numbers; a leading zero word would
// make a small value look larger.
int CompareWords(const WordVec &a, const WordVec &b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

WordVec AddWords(const WordVec &a, const WordVec &b) {
  const WordVec &longer = a.size() >= b.size() ? a : b;
  const WordVec &shorter = a.size() >= b.size() ? b : a;
  // One word more than the longer operand leaves room for the final carry: 0xffffffff + 1 gives
  // the words {0, 1}. FromWords trims the word if it stays zero.
  WordVec r(longer.size() + 1);
  uint64_t carry = 0;
  for (size_t i = 0; i < longer.size(); ++i) {
    carry += uint64_t(longer[i]) + (i < shorter.size() ? shorter[i] : 0);
    r[i] = uint32_t(carry);
    carry >>= 32;
  }
  r[longer.size()] = uint32_t(carry);
  return r;
}

// a - b for |a| >= |b|.
WordVec SubtractWords(const WordVec &a, const WordVec &b) {
  WordVec r(a.size());
  int64_t borrow = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    // The signed 64-bit difference shows a borrow by going negative, and the cast to 32 bits then
    // wraps it: {0, 1} - {1} gives {0xffffffff, 0}.
    int64_t d = int64_t(a[i]) - (i < b.size() ? b[i] : 0) - borrow;
    borrow = d < 0;
    r[i] = uint32_t(d);
  }
  return r;
}

}  // namespace

const std::array<uint32_t, kSmallPrimeCount> &SmallPrimes() {
  return kSmallPrimes;
}

CBigInt::CBigInt() : words_(1, 0) {}
CBigInt::CBigInt(int32_t value) {
  SetInt(value);
}
CBigInt::CBigInt(const CBigInt &other) : sign_(other.sign_), words_(other.words_) {}
CBigInt::~CBigInt() = default;

CBigInt &CBigInt::operator=(const CBigInt &other) {
  sign_ = other.sign_;
  words_ = other.words_;
  return *this;
}

void CBigInt::SetInt(int32_t value) {
  sign_ = value < 0 ? -1 : 1;
  // Negating in unsigned arithmetic gives the right magnitude even for INT32_MIN, 0x80000000,
  // where signed negation would overflow.
  words_.assign(1, value < 0 ? uint32_t(0) - uint32_t(value) : uint32_t(value));
}

// Restores the stored form: no leading zero words, and at least one word, so zero is a single 0.
// The sign is left alone.
void CBigInt::Trim() {
  while (words_.size() > 1 && words_.back() == 0) words_.pop_back();
  if (words_.empty()) words_.push_back(0);
}

// Builds a number from words, least significant first, and trims it. A zero keeps whatever sign is
// passed, so callers that need a positive zero set it themselves.
CBigInt CBigInt::FromWords(std::vector<uint32_t> words, int32_t sign) {
  CBigInt r;
  r.words_ = std::move(words);
  r.sign_ = sign;
  r.Trim();
  return r;
}

CBigInt CBigInt::FromBytesLE(const uint8_t *bytes, size_t n) {
  // Rounds up to whole words and adds one, so that n = 0 still yields a word; the surplus is
  // trimmed.
  WordVec w((n + 3) / 4 + 1, 0);
  for (size_t i = 0; i < n; ++i) w[i / 4] |= uint32_t(bytes[i]) << (8 * (i % 4));
  return FromWords(std::move(w));
}

CBigInt CBigInt::FromBytesBE(const uint8_t *bytes, size_t n) {
  WordVec w((n + 3) / 4 + 1, 0);
  // Reads from the end of the buffer, so 01 02 03 04 05 becomes the words {0x02030405, 0x01}.
  for (size_t i = 0; i < n; ++i) w[i / 4] |= uint32_t(bytes[n - 1 - i]) << (8 * (i % 4));
  return FromWords(std::move(w));
}

// The length is always a multiple of 4: the value 1 gives 01 00 00 00, and ToBytesBE gives 00 00
// 00 01. A caller that needs an exact length must strip or pad. The sign is not written.
std::vector<uint8_t> CBigInt::ToBytesLE() const {
  std::vector<uint8_t> out(4 * words_.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = uint8_t(words_[i / 4] >> (8 * (i % 4)));
  return out;
}

std::vector<uint8_t> CBigInt::ToBytesBE() const {
  std::vector<uint8_t> out = ToBytesLE();
  std::reverse(out.begin(), out.end());
  return out;
}

size_t CBigInt::BitLength() const {
  for (size_t i = words_.size(); i-- > 0;)
    if (words_[i]) return 32 * i + (32 - size_t(__builtin_clz(words_[i])));
  return 0;
}

bool CBigInt::TestBit(size_t bit) const {
  return bit / 32 < words_.size() && ((words_[bit / 32] >> (bit % 32)) & 1);
}

void CBigInt::SetLowestBit() {
  if (words_.empty()) words_.push_back(0);
  words_[0] |= 1;
}

int CBigInt::CompareMagnitude(const CBigInt &a, const CBigInt &b) {
  return CompareWords(a.words_, b.words_);
}

// Equal signs add the magnitudes; otherwise the smaller magnitude is taken from the larger, as
// SubtractWords requires, and the larger one's sign is kept.
CBigInt CBigInt::Add(const CBigInt &a, const CBigInt &b) {
  if (a.sign_ == b.sign_) return FromWords(AddWords(a.words_, b.words_), a.sign_);
  if (CompareWords(a.words_, b.words_) >= 0) return FromWords(SubtractWords(a.words_, b.words_), a.sign_);
  return FromWords(SubtractWords(b.words_, a.words_), b.sign_);
}

CBigInt CBigInt::Subtract(const CBigInt &a, const CBigInt &b) {
  CBigInt negated = b;
  negated.sign_ = -b.sign_;
  CBigInt r = Add(a, negated);
  // -5 - (-5) leaves Add with a zero that carries a's negative sign, so the sign is reset here.
  if (r.IsZero()) r.sign_ = 1;
  return r;
}

CBigInt CBigInt::Multiply(const CBigInt &a, const CBigInt &b) {
  WordVec r(a.words_.size() + b.words_.size(), 0);
  for (size_t i = 0; i < a.words_.size(); ++i) {
    uint64_t carry = 0;
    const uint64_t ai = a.words_[i];
    for (size_t j = 0; j < b.words_.size(); ++j) {
      // This cannot overflow: the largest product plus a 32-bit digit and a 32-bit carry is
      // exactly 2^64 - 1.
      carry += ai * b.words_[j] + r[i + j];
      r[i + j] = uint32_t(carry);
      carry >>= 32;
    }
    r[i + b.words_.size()] = uint32_t(carry);
  }
  CBigInt product = FromWords(std::move(r), a.sign_ * b.sign_);
  if (product.IsZero()) product.sign_ = 1;
  return product;
}

CBigInt CBigInt::ShiftLeft(size_t bits) const {
  const size_t wordShift = bits / 32, bitShift = bits % 32;
  WordVec r(words_.size() + wordShift + 1, 0);
  for (size_t i = 0; i < words_.size(); ++i) {
    // Widening to 64 bits splits the shifted word into two halves and avoids a shift by 32, which
    // would be undefined, when bitShift is 0.
    const uint64_t v = uint64_t(words_[i]) << bitShift;
    r[i + wordShift] |= uint32_t(v);
    r[i + wordShift + 1] |= uint32_t(v >> 32);
  }
  return FromWords(std::move(r), sign_);
}

// Shifts the magnitude and keeps the sign, so negative values round towards zero: -5 shifted by 1
// is -2.
CBigInt CBigInt::ShiftRight(size_t bits) const {
  const size_t wordShift = bits / 32, bitShift = bits % 32;
  if (wordShift >= words_.size()) return FromWords(WordVec(1, 0), 1);
  WordVec r(words_.size() - wordShift, 0);
  for (size_t i = 0; i < r.size(); ++i) {
    uint64_t v = words_[i + wordShift];
    if (i + wordShift + 1 < words_.size()) v |= uint64_t(words_[i + wordShift + 1]) << 32;
    r[i] = uint32_t(v >> bitShift);
  }
  CBigInt result = FromWords(std::move(r), sign_);
  if (result.IsZero()) result.sign_ = 1;
  return result;
}

// Truncating division: -7 by 3 gives quotient -2 and remainder -1. Either result pointer may be
// null. A zero divisor returns false and leaves the results with no words and sign 0.
bool CBigInt::DivMod(const CBigInt &a, const CBigInt &b, CBigInt *quotient, CBigInt *remainder) {
  if (b.IsZero()) {
    for (CBigInt *r : {quotient, remainder})
      if (r) {
        r->words_.clear();
        r->sign_ = 0;
      }
    return false;
  }
  // Shift-and-subtract over the dividend's bits, on plain word arrays: the
  // running remainder stays below 2 x divisor, one word longer at most.
  const WordVec &d = b.words_;
  const size_t n = d.size();
  WordVec q(a.words_.size(), 0);
  WordVec r(n + 1, 0);
  for (size_t bit = a.BitLength(); bit-- > 0;) {
    // Brings down the next dividend bit into the running remainder. For 7 / 3 the remainder goes
    // 1, then 3, which is reduced to 0 and sets quotient bit 1, then 1: quotient 2, remainder 1.
    uint32_t carry = (a.words_[bit / 32] >> (bit % 32)) & 1;
    for (size_t i = 0; i <= n; ++i) {
      const uint32_t next = r[i] >> 31;
      r[i] = (r[i] << 1) | carry;
      carry = next;
    }
    // A bit in the extra top word means the remainder already exceeds the divisor; otherwise the
    // words are compared from the top, and equality counts as fitting.
    bool geq = r[n] != 0;
    if (!geq) {
      geq = true;
      for (size_t i = n; i-- > 0;)
        if (r[i] != d[i]) {
          geq = r[i] > d[i];
          break;
        }
    }
    if (geq) {
      int64_t borrow = 0;
      for (size_t i = 0; i <= n; ++i) {
        const int64_t diff = int64_t(r[i]) - (i < n ? d[i] : 0) - borrow;
        borrow = diff < 0;
        r[i] = uint32_t(diff);
      }
      q[bit / 32] |= 1u << (bit % 32);
    }
  }
  if (quotient) {
    *quotient = FromWords(std::move(q), a.sign_ * b.sign_);
    if (quotient->IsZero()) quotient->sign_ = 1;
  }
  if (remainder) {
    *remainder = FromWords(std::move(r), a.sign_);
    if (remainder->IsZero()) remainder->sign_ = 1;
  }
  return true;
}

uint32_t CBigInt::ModSmall(uint32_t m) const {
  if (m == 0) return 0;
  uint64_t r = 0;
  // Since r stays below m, the shifted remainder and the next word fit in 64 bits. Only the
  // magnitude is reduced; the sign is ignored.
  for (size_t i = words_.size(); i-- > 0;) r = ((r << 32) | words_[i]) % m;
  return uint32_t(r);
}

// Brings the result into 0 to |m| - 1: DivMod leaves -1 for -7 mod 3, and adding 3 gives 2. For m
// = 0 it returns the emptied remainder.
CBigInt CBigInt::Mod(const CBigInt &m) const {
  CBigInt r;
  if (!DivMod(*this, m, nullptr, &r)) return r;
  if (r.sign_ < 0 && !r.IsZero()) {
    CBigInt positive = m;
    positive.sign_ = 1;
    r = Add(r, positive);
  }
  return r;
}

bool CBigInt::ModInverse(const CBigInt &a, const CBigInt &m, CBigInt &inverse) {
  if (m.IsZero()) return false;
  CBigInt oldR = a.Mod(m), r = m, oldS(1), s(0);
  r.sign_ = 1;
  // Extended Euclid. Each pass keeps oldR congruent to oldS * a modulo m. For a = 3 and m = 7,
  // oldS ends at -2 with oldR = 1, and Mod turns that into 5; 3 * 5 = 15 is 1 modulo 7.
  while (!r.IsZero()) {
    CBigInt q, rem;
    DivMod(oldR, r, &q, &rem);
    oldR = std::move(r);
    r = std::move(rem);
    CBigInt nextS = Subtract(oldS, Multiply(q, s));
    oldS = std::move(s);
    s = std::move(nextS);
  }
  // An inverse exists only if the greatest common divisor is 1; otherwise the caller's inverse is
  // left unchanged.
  if (!oldR.IsOne()) return false;
  inverse = oldS.Mod(m);
  return true;
}

CBigInt CBigInt::LowBits(size_t bits) const {
  WordVec w((bits + 31) / 32, 0);
  for (size_t i = 0; i < w.size() && i < words_.size(); ++i) w[i] = words_[i];
  // Masks the top word when bits is not a multiple of 32: 40 bits keep two words, the second cut
  // to 8 bits. The result is the magnitude modulo 2^bits, always positive.
  if (bits % 32 && !w.empty()) w.back() &= (1u << (bits % 32)) - 1;
  if (w.empty()) w.push_back(0);
  return FromWords(std::move(w), 1);
}

}  // namespace korinexcrypt
