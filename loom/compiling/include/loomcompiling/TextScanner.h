// The token reader over the compiler's collected output: a line-by-line text
// buffer and an ASN.1-flavoured scanner ("--" comments, words with "-", "::="
// as one token) whose six token objects are made once and reused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace loom {

// Token kinds. A word that is a keyword takes the keyword's code instead of
// kWord; a special character takes its own code (below).
enum TokenKind : int {
  kTokenNone = 0,
  kTokenWord = 1,
  kTokenNumber = 2,
  kTokenString = 3,
  kTokenEnd = 4,
  kTokenError = 5,  // shared with the keyword "Error"
};

// Codes of the special characters.
enum SpecialCode : int {
  kSpecialOpenParen = 7,
  kSpecialCloseParen = 8,
  kSpecialMinus = 9,
  kSpecialPlus = 10,
  kSpecialEquals = 11,
  kSpecialOpenBrace = 12,
  kSpecialCloseBrace = 13,
  kSpecialColon = 14,
  kSpecialSemicolon = 15,
  kSpecialComma = 18,
  kSpecialDot = 19,
  kSpecialRange = 25,  // ".."
  kSpecialBar = 27,
  kSpecialAssign = 21,  // "::" and the character after it ("::=")
};

// Codes of the keywords the compiler prints.
enum KeywordCode : int {
  kKeywordError = 5,
  kKeywordWarning = 32,
  kKeywordOk = 33,
  kKeywordFailed = 34,
  kKeywordSaved = 35,
  kKeywordSaving = 36,
  kKeywordCompiling = 37,
  kKeywordCompiled = 38,
  kKeywordRegistered = 39,
  kKeywordRegistering = 40,
  kKeywordDone = 41,
  kKeywordReading = 42,
  kKeywordRead = 43,
  kKeywordRegistry = 44,
  kKeywordFinished = 45,
  kKeywordInfo = 46,
  kKeywordScanning = 47,
  kKeywordScaned = 48,
};

// Error codes a token carries.
constexpr int kTokenErrorBadSpecial = 1;
constexpr int kTokenErrorUnclosedString = 18;

// The whole text and the current line. Lines end at a line feed, or at one
// or more carriage returns together with the character after them when that
// is a blank, a control character or above 127 (so "\r\n" is one line end).
// The end of each line reads as a line feed; the end of the text as 127.
class CSourceStringBuffer {
 public:
  static constexpr char kEndOfText = 127;

  // Loads the text (a copy when copy is set, else the caller's text, which
  // must outlive the buffer's use) and its first line.
  bool SetText(std::string_view text, bool copy);
  char Current() const;
  // Advances and returns the new current character, loading the next line
  // after the end of the current one; stays at the end of the text.
  char Next();
  // One character back within the current line.
  void Back();
  // Counts the lines loaded, so that a reader can tell when a new one began.
  size_t LineNumber() const { return lineNumber_; }
  // Leaves the rest of the current line, so that the next character is the
  // next line's first.
  void SkipRestOfLine();
  // The rest of the current line (carriage returns left out), consumed.
  std::string_view RestOfLine() const;
  bool AtEnd() const { return atEnd_; }

 private:
  void LoadLine();

  std::string owned_;
  std::string_view text_;
  size_t consumed_ = 0;  // characters of text_ taken into lines so far
  std::string line_;
  size_t position_ = 0;  // in line_; line_.size() is the line's end
  size_t lineNumber_ = 0;
  bool atEnd_ = true;
};

// One token. The scanner keeps one object per kind and refills it, so a
// token stays valid only until the next call.
class CToken {
 public:
  virtual ~CToken() = default;
  // Reads the token from the buffer; false on a failure (errorCode says which).
  virtual bool Read(CSourceStringBuffer &buffer) = 0;

  int kind = kTokenNone;
  int errorCode = 0;
  int digitCount = 0;
  bool overflow = false;
  bool lineStart = false;  // no token before this one on its line
  uint64_t number = 0;
  std::string value;  // the text of a string token, without its quotes
  std::string text;   // the characters read
};

class CWordToken : public CToken {
 public:
  bool Read(CSourceStringBuffer &buffer) override;
};
class CNumberToken : public CToken {
 public:
  bool Read(CSourceStringBuffer &buffer) override;
};
class CStringToken : public CToken {
 public:
  bool Read(CSourceStringBuffer &buffer) override;
};
class CSpecialToken : public CToken {
 public:
  bool Read(CSourceStringBuffer &buffer) override;
};
class CEOFToken : public CToken {
 public:
  bool Read(CSourceStringBuffer &buffer) override;
};
class CErrorToken : public CToken {
 public:
  bool Read(CSourceStringBuffer &buffer) override;
};

// The character classes of the scanner.
enum CharClass : int {
  kClassWord = 0,
  kClassDigit = 1,
  kClassSpecial = 2,
  kClassQuote = 3,
  kClassBlank = 4,
  kClassEnd = 5,
  kClassError = 8,
};
CharClass ClassOf(char c);

class CTextScanner {
 public:
  void SetBuffer(CSourceStringBuffer *buffer) {
    buffer_ = buffer;
    lastTokenLine_ = 0;
  }
  // Skips blanks and comments and returns the next token, filled.
  CToken &NextToken();
  // The rest of the current line, carriage returns left out; false at the end of the text.
  bool ReadRestOfLine(std::string &line);

 private:
  void SkipBlanksAndComments();

  CSourceStringBuffer *buffer_ = nullptr;
  size_t lastTokenLine_ = 0;  // the line on which the last token ended
  CWordToken word_;
  CNumberToken number_;
  CStringToken string_;
  CSpecialToken special_;
  CEOFToken end_;
  CErrorToken error_;
};

}  // namespace loom
