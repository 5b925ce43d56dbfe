// Private: the RTF tokenizer.
#include "rtf_tokenizer.h"

#include <algorithm>
#include <limits>

namespace kx::qt::rtf {
namespace {

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Bytes that end a text run. Line breaks and NUL bytes carry nothing in RTF.
bool EndsText(char c) {
  return c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n' || c == '\0';
}

}  // namespace

Token Tokenizer::Next() {
  while (pos_ < input_.size()) {
    char c = input_[pos_];
    Token token;
    switch (c) {
      case '{':
        ++pos_;
        token.kind = Token::Kind::kGroupStart;
        return token;
      case '}':
        ++pos_;
        token.kind = Token::Kind::kGroupEnd;
        return token;
      case '\\':
        token = ReadControl();
        if (token.kind != Token::Kind::kEnd) return token;
        continue;  // a truncated escape: dropped
      case '\r':
      case '\n':
      case '\0':
        ++pos_;
        continue;
      default: {
        size_t start = pos_;
        while (pos_ < input_.size() && !EndsText(input_[pos_])) ++pos_;
        token.kind = Token::Kind::kText;
        token.text = input_.substr(start, pos_ - start);
        return token;
      }
    }
  }
  return Token{};
}

void Tokenizer::SkipBytes(size_t count) {
  pos_ += std::min(count, input_.size() - pos_);
}

// At a backslash. Returns a token of kind kEnd when the escape is truncated
// (the bytes it had are consumed).
Token Tokenizer::ReadControl() {
  if (pos_ + 1 >= input_.size()) {
    pos_ = input_.size();
    return Token{};
  }
  char c = input_[pos_ + 1];
  if (IsLetter(c)) return ReadControlWord();
  if (c == '\'') return ReadHexByte();
  pos_ += 2;
  Token token;
  if (c == '\r' || c == '\n') {
    // A backslash before a line break is a paragraph mark.
    token.kind = Token::Kind::kControlWord;
    token.word = "par";
    return token;
  }
  token.kind = Token::Kind::kControlSymbol;
  token.symbol = c;
  return token;
}

Token Tokenizer::ReadControlWord() {
  Token token;
  token.kind = Token::Kind::kControlWord;
  size_t start = ++pos_;
  while (pos_ < input_.size() && IsLetter(input_[pos_])) ++pos_;
  token.word = input_.substr(start, pos_ - start);
  bool negative = pos_ + 1 < input_.size() && input_[pos_] == '-' && IsDigit(input_[pos_ + 1]);
  if (negative) ++pos_;
  if (pos_ < input_.size() && IsDigit(input_[pos_])) {
    // Every digit belongs to the word; the value saturates at the int range.
    constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
    int64_t value = 0;
    while (pos_ < input_.size() && IsDigit(input_[pos_])) {
      value = std::min<int64_t>(value * 10 + (input_[pos_] - '0'), kLimit + 1);
      ++pos_;
    }
    if (negative) value = -value;
    token.hasParam = true;
    token.param = static_cast<int32_t>(std::clamp<int64_t>(value, -kLimit - 1, kLimit));
  }
  if (pos_ < input_.size() && input_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word
  return token;
}

Token Tokenizer::ReadHexByte() {
  pos_ += 2;
  int high = pos_ < input_.size() ? HexValue(input_[pos_]) : -1;
  int low = pos_ + 1 < input_.size() ? HexValue(input_[pos_ + 1]) : -1;
  if (high < 0 || low < 0) {
    if (high >= 0) ++pos_;  // the one hex digit of a truncated escape goes with it
    return Token{};
  }
  pos_ += 2;
  Token token;
  token.kind = Token::Kind::kHexByte;
  token.byte = static_cast<uint8_t>(high * 16 + low);
  return token;
}

}  // namespace kx::qt::rtf
