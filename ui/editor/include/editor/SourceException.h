// The exception records in which the source editor reports file errors.
#pragma once

#include <cstdint>
#include <cstring>

#include "editor/Export.h"

namespace kx::editor {

// An error code and a message of at most 120 bytes (a longer one is cut).
class KXUI_API CSourceException {
 public:
  static constexpr size_t kMaxMessage = 120;

  CSourceException(int32_t code, const char *message) : code_(code) {
    size_t n = message ? strnlen(message, kMaxMessage) : 0;
    if (n) memcpy(message_, message, n);
    message_[n] = 0;
  }
  virtual ~CSourceException() = default;

  [[nodiscard]] int32_t Code() const { return code_; }
  [[nodiscard]] const char *Message() const { return message_; }

 private:
  int32_t code_;
  char message_[kMaxMessage + 1] = {};
};

// A file error while loading or saving: code 2, "File error.".
class KXUI_API CSrcFileException : public CSourceException {
 public:
  CSrcFileException() : CSourceException(2, "File error.") {}
};

}  // namespace kx::editor
