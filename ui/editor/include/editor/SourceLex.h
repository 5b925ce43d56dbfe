// The line lexer that colours source documents, and the reserved-word table
// that derived lexers look words up in. A lexer starts each line in the state
// the previous line ended in and stores the end state in the low byte of the
// line's flag word, so comments and strings can run over several lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/Export.h"

namespace kx::editor {

class CSourceDoc;

// Option bits.
enum : int {
  LEX_CONTINUATION = 0x01,  // a final backslash continues an open string or directive
  LEX_DIRECTIVES = 0x02,    // # starts a preprocessor directive
  LEX_CNUMBERS = 0x04,      // exponents, suffixes and x after the digits
  LEX_CHARLITERALS = 0x08,  // single quotes enclose character literals
  LEX_ESCAPES = 0x10,       // a backslash in a string escapes the next byte
};

// State bits, kept in the low byte of each line's flag word.
inline constexpr uint16_t STATE_COMMENT = 0x01;
inline constexpr uint16_t STATE_STRING = 0x02;
inline constexpr uint16_t STATE_DIRECTIVE = 0x04;

// Token kinds; they index the token colour table.
enum : int {
  TOKEN_END = 0,
  TOKEN_SPACE = 1,
  TOKEN_OTHER = 2,
  TOKEN_INTEGER = 3,
  TOKEN_REAL = 4,
  TOKEN_IDENTIFIER = 5,
  TOKEN_STRING = 6,
  TOKEN_COMMENT = 7,
  TOKEN_DIRECTIVE = 8,
  TOKEN_CHAR = 9,
  TOKEN_RESERVED = 10,
};

class KXUI_API CSourceLex {
 public:
  CSourceLex() = default;
  virtual ~CSourceLex() = default;
  CSourceLex(const CSourceLex &) = delete;
  CSourceLex &operator=(const CSourceLex &) = delete;

  virtual void BeginLine(CSourceDoc *document, int line);
  // The kind of the next token, its start column and its length in bytes.
  virtual int NextToken(int &start, int &length);
  // Answers 1 when the line's stored end state changed.
  virtual int EndLine();
  virtual int IsReservedWord(const char *word, int length);

  std::string blockCommentStart;
  std::string blockCommentEnd;
  std::string lineCommentStart;
  char quoteChar = 0;
  int options = 0;
  uint16_t state = 0;

 protected:
  [[nodiscard]] bool AtEnd() const { return cursor_ >= lineEnd_; }
  [[nodiscard]] bool StartsWith(const std::string &text) const;
  // Finishes a token that began at begin: start column, length, and the kind.
  int Token(const char *begin, int kind, int &start, int &length);
  // Stores the state in the line's flag word and lets the document go.
  int StoreState();
  // One character: a valid multi-byte UTF-8 sequence or a single byte.
  [[nodiscard]] int CharLength(const char *p) const;

  CSourceDoc *document_ = nullptr;
  int line_ = 0;
  const char *lineStart_ = nullptr;
  const char *lineEnd_ = nullptr;
  const char *cursor_ = nullptr;
  int tokenLength_ = 0;

 private:
  int StringToken(const char *begin, int &start, int &length);
  int DirectiveToken(const char *begin, int &start, int &length);
  int NumberToken(const char *begin, int &start, int &length);
};

// Words bucketed by length: list n holds the words of n bytes.
class KXUI_API CSourceRWTable {
 public:
  void AddWord(const char *word);
  [[nodiscard]] int Lookup(const char *word, int length, int matchCase) const;

  char commentChar = ';';

 private:
  std::vector<std::vector<std::string>> lists_;
};

[[nodiscard]] inline bool IsLexSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
[[nodiscard]] inline bool IsLexDigit(char c) {
  return c >= '0' && c <= '9';
}
[[nodiscard]] inline bool IsLexAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace kx::editor
