// The compiler family's growable string as Forge uses it: a C-heap buffer
// of whole blocks, and the out-of-memory exception it throws.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace forge {

class CKXOutOfMemory : public std::runtime_error {
 public:
  CKXOutOfMemory() : std::runtime_error("Out of memory") {}
};

class CKXString {
 public:
  static constexpr int32_t kDefaultBlockSize = 512;

  CKXString() = default;
  explicit CKXString(const char *text) { *this = text; }
  CKXString(const CKXString &other);
  CKXString &operator=(const CKXString &other);
  CKXString &operator=(const char *text);
  ~CKXString();

  // Makes the buffer hold n / block size + 1 blocks (growing or shrinking);
  // throws CKXOutOfMemory and keeps the old buffer when that fails.
  void Grow(int32_t n);
  // A buffer the caller fills with n bytes; the length becomes n when it
  // was shorter.
  char *GetBuffer(int32_t n);
  // Sets the length (-1: up to the terminator already in the buffer) and
  // writes the terminator.
  void ReleaseBuffer(int32_t n = -1);
  void Empty();

  const char *Text() const { return text_ != nullptr ? text_ : ""; }
  int32_t Length() const { return length_; }
  int32_t BlockSize() const { return blockSize_; }
  int32_t BlockCount() const { return blockCount_; }
  // Byte-wise, case-sensitive comparison with a text (strcmp's sign).
  int Compare(const char *text) const;

 private:
  char *text_ = nullptr;
  int32_t length_ = 0;
  int32_t blockSize_ = kDefaultBlockSize;
  int32_t blockCount_ = 0;
};

}  // namespace forge
