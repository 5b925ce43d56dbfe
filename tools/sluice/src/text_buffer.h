// A text with a fixed capacity in bytes (terminator included): the reports
// render every field into a buffer of a set size and cut what does not fit.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

namespace sluice {

class TextBuffer {
 public:
  explicit TextBuffer(size_t size) : size_(size) {}

  void Set(std::string_view text) {
    text_.clear();
    Append(text);
  }
  void Clear() { text_.clear(); }
  // Appends as much of TEXT as still fits; a full buffer takes nothing more.
  void Append(std::string_view text);
  void AppendF(const char *format, ...) __attribute__((format(printf, 2, 3)));
  // Appends VALUE in decimal, right-aligned with blanks to WIDTH characters
  // (at most 20), as printf's "%*lld" writes it.
  void AppendInt(long long value, size_t width = 0);
  // Room for a text that grows piece by piece (never more than the capacity).
  void Reserve(size_t size) { text_.reserve(size < size_ ? size : size_); }

  [[nodiscard]] const std::string &Text() const { return text_; }
  [[nodiscard]] const char *c_str() const { return text_.c_str(); }
  [[nodiscard]] bool Empty() const { return text_.empty(); }
  [[nodiscard]] size_t Size() const { return size_; }

 private:
  size_t size_;
  std::string text_;
};

// printf into a std::string.
std::string Printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string VPrintf(const char *format, va_list args);

}  // namespace sluice
