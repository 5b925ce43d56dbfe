// Private: splits RTF bytes into group marks, control words, control
// symbols and text runs. Never fails; every byte is either part of a token
// or skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kx::qt::rtf {

struct Token {
  enum class Kind {
    kEnd,
    kGroupStart,
    kGroupEnd,
    kControlWord,    // word, with param when hasParam
    kControlSymbol,  // symbol: the character after the backslash (not a letter, not ')
    kHexByte,        // \'hh: byte
    kText,           // text: bytes up to the next special character (never empty)
  };
  Kind kind = Kind::kEnd;
  std::string_view word;
  bool hasParam = false;
  int32_t param = 0;
  char symbol = 0;
  uint8_t byte = 0;
  std::string_view text;
};

class Tokenizer {
 public:
  explicit Tokenizer(std::string_view input) : input_(input) {}

  Token Next();
  // Skips up to count raw bytes (the data of \binN); fewer when the input ends.
  void SkipBytes(size_t count);

 private:
  Token ReadControl();
  Token ReadControlWord();
  Token ReadHexByte();

  std::string_view input_;
  size_t pos_ = 0;
};

}  // namespace kx::qt::rtf
