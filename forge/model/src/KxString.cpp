// The growable string of whole blocks on the C heap.
#include "forgemodel/KxString.h"

#include <cstdlib>
#include <cstring>

namespace forge {

CKXString::CKXString(const CKXString &other) {
  *this = other;
}

CKXString &CKXString::operator=(const CKXString &other) {
  if (this == &other) return *this;
  Grow(other.length_ + 1);
  std::memset(text_, 0, static_cast<size_t>(other.length_) + 1);
  std::memcpy(text_, other.Text(), static_cast<size_t>(other.length_));
  length_ = other.length_;
  return *this;
}

CKXString &CKXString::operator=(const char *text) {
  if (text == nullptr) text = "";
  size_t length = std::strlen(text);
  if (length >= static_cast<size_t>(INT32_MAX) - static_cast<size_t>(blockSize_)) throw CKXOutOfMemory();
  Grow(static_cast<int32_t>(length));
  std::memcpy(text_, text, length + 1);
  length_ = static_cast<int32_t>(length);
  return *this;
}

CKXString::~CKXString() {
  std::free(text_);
}

void CKXString::Grow(int32_t n) {
  if (n < 0) n = 0;
  int32_t blocks = n / blockSize_ + 1;
  if (blocks == blockCount_) return;
  void *buffer = std::realloc(text_, static_cast<size_t>(blocks) * static_cast<size_t>(blockSize_));
  if (buffer == nullptr) throw CKXOutOfMemory();
  text_ = static_cast<char *>(buffer);
  blockCount_ = blocks;
  if (length_ >= blocks * blockSize_) {
    length_ = blocks * blockSize_ - 1;
    text_[length_] = '\0';
  }
}

char *CKXString::GetBuffer(int32_t n) {
  if (length_ < n + 1) {
    Grow(n);
    if (length_ < n) length_ = n;
    text_[length_] = '\0';
  }
  return text_;
}

void CKXString::ReleaseBuffer(int32_t n) {
  if (n == -1)
    n = text_ != nullptr
            ? static_cast<int32_t>(strnlen(text_, static_cast<size_t>(blockCount_) * blockSize_ - 1))
            : 0;
  length_ = n;
  Grow(length_ + 1);
  text_[length_] = '\0';
}

void CKXString::Empty() {
  std::free(text_);
  text_ = nullptr;
  length_ = 0;
  blockCount_ = 0;
}

int CKXString::Compare(const char *text) const {
  return std::strcmp(Text(), text != nullptr ? text : "");
}

}  // namespace forge
