// The text buffer, the token objects and the scanner over compiler output.
#include "loomcompiling/TextScanner.h"

#include <array>
#include <limits>

#include "loomcompiling/OutputParser.h"

namespace loom {
namespace {

// One word of the table and the token kind that CWordToken::Read gives it.
struct Keyword {
  std::string_view word;
  int code;
};

// The words the compiler prints that the jobs look for. "Scaned" is kept as
// the table has always had it; the compiler's "Scanned" is a plain word.
constexpr Keyword kKeywords[] = {
    {"OK", kKeywordOk},
    {"Read", kKeywordRead},
    {"Info", kKeywordInfo},
    {"Done", kKeywordDone},
    {"Saved", kKeywordSaved},
    {"Error", kKeywordError},
    {"Saving", kKeywordSaving},
    {"Failed", kKeywordFailed},
    {"Scaned", kKeywordScaned},
    {"Warning", kKeywordWarning},
    {"Reading", kKeywordReading},
    {"Compiled", kKeywordCompiled},
    {"Registry", kKeywordRegistry},
    {"Finished", kKeywordFinished},
    {"Scanning", kKeywordScanning},
    {"Compiling", kKeywordCompiling},
    {"Registered", kKeywordRegistered},
    {"Registering", kKeywordRegistering},
};
// The length of "Registering". A longer word in the table needs a larger number here, or it is
// never compared.
constexpr size_t kLongestKeyword = 11;

// Later lines override earlier ones, so the broad ranges must come first and the single characters
// last.
constexpr std::array<CharClass, 256> MakeClasses() {
  std::array<CharClass, 256> classes{};
  // ASCII characters not named below, such as "#", "%" or a tab, stay blanks and are skipped
  // between tokens.
  for (int c = 0; c < 128; ++c) classes[c] = kClassBlank;
  // Bytes from 128 up belong to words, so UTF-8 letters do not split a word.
  for (int c = 128; c < 256; ++c) classes[c] = kClassWord;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = kClassWord;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = kClassWord;
  for (char c : {'_', '/', '\'', '~'}) classes[static_cast<unsigned char>(c)] = kClassWord;
  for (int c = '0'; c <= '9'; ++c) classes[c] = kClassDigit;
  for (char c : std::string_view("-+*.,()$^=><][}{;:|"))
    classes[static_cast<unsigned char>(c)] = kClassSpecial;
  classes['"'] = kClassQuote;
  classes[127] = kClassEnd;
  classes[27] = kClassError;
  return classes;
}
constexpr std::array<CharClass, 256> kClasses = MakeClasses();

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a hexadecimal digit, which the caller has checked: "f" gives 5 + 10 = 15.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

}  // namespace

CharClass ClassOf(char c) {
  // Without the cast, bytes from 128 up would be negative indexes where char is signed.
  return kClasses[static_cast<unsigned char>(c)];
}

// ---------------------------------------------------------------------------
// CSourceStringBuffer
// ---------------------------------------------------------------------------

bool CSourceStringBuffer::SetText(std::string_view text, bool copy) {
  // Refuses a view without data; an empty text with a valid pointer is accepted and is at its end
  // at once.
  if (text.data() == nullptr) return false;
  if (copy) {
    owned_.assign(text);
    text_ = owned_;
  } else {
    owned_.clear();
    // Without a copy the buffer only points into the caller's text, which must outlive the
    // reading.
    text_ = text;
  }
  consumed_ = 0;
  lineNumber_ = 0;
  // Loads the first line, so that Current works without a call to Next.
  LoadLine();
  return true;
}

void CSourceStringBuffer::LoadLine() {
  line_.clear();
  position_ = 0;
  // The end is reached only when nothing is left, so "a" with a line break after it is one line,
  // not two.
  if (consumed_ >= text_.size()) {
    atEnd_ = true;
    return;
  }
  atEnd_ = false;
  ++lineNumber_;
  while (consumed_ < text_.size()) {
    char c = text_[consumed_];
    if (c == '\n') {
      ++consumed_;
      return;
    }
    // A run of CRs ends a single line.
    if (c == '\r') {
      while (consumed_ < text_.size() && text_[consumed_] == '\r') ++consumed_;
      if (consumed_ < text_.size()) {
        unsigned char after = static_cast<unsigned char>(text_[consumed_]);
        // Takes the LF of a CR LF pair, and likewise a blank, a control character or a byte from
        // 128 up in that place.
        if (after <= 32 || after >= 128) ++consumed_;
      }
      return;
    }
    line_.push_back(c);
    ++consumed_;
  }
}

// The line break is not stored in line_; it is shown as a line feed after the last character, even
// on a last line that has none. Since kEndOfText can also occur inside the text, callers ask AtEnd
// for the real end.
char CSourceStringBuffer::Current() const {
  if (atEnd_) return kEndOfText;
  return position_ < line_.size() ? line_[position_] : '\n';
}

// For the line "ab" the steps are "a", "b", the line feed, and only then the first character of
// the next line.
char CSourceStringBuffer::Next() {
  if (atEnd_) return kEndOfText;
  if (position_ < line_.size()) {
    ++position_;
  } else {
    LoadLine();
  }
  return Current();
}

// Goes back within the current line only; at its start this does nothing.
void CSourceStringBuffer::Back() {
  if (!atEnd_ && position_ > 0) --position_;
}

void CSourceStringBuffer::SkipRestOfLine() {
  // Leaves the position on the line feed, so the next call of Next loads the following line.
  position_ = line_.size();
}

// The view points into line_ and is valid only until another line is loaded.
std::string_view CSourceStringBuffer::RestOfLine() const {
  if (atEnd_) return {};
  return std::string_view(line_).substr(position_);
}

// ---------------------------------------------------------------------------
// Tokens
// ---------------------------------------------------------------------------

bool CWordToken::Read(CSourceStringBuffer &buffer) {
  text.clear();
  char c = buffer.Current();
  // A word may go on with digits and hyphens, so "ABC-12" is one token, and "--" inside a word
  // starts no comment.
  while (!buffer.AtEnd() && (ClassOf(c) == kClassWord || ClassOf(c) == kClassDigit || c == '-')) {
    text.push_back(c);
    c = buffer.Next();
  }
  // A plain word unless the table has exactly this spelling: "Error" is a keyword, "error" is not.
  kind = kTokenWord;
  number = 0;
  if (text.size() <= kLongestKeyword) {
    for (const Keyword &k : kKeywords) {
      if (k.word == text) {
        kind = k.code;
        break;
      }
    }
  }
  return true;
}

bool CNumberToken::Read(CSourceStringBuffer &buffer) {
  text.clear();
  number = 0;
  digitCount = 0;
  overflow = false;
  kind = kTokenNumber;
  unsigned base = 10;
  auto add = [&](char c) {
    // The text keeps each digit even after an overflow; only number stops changing.
    text.push_back(c);
    ++digitCount;
    // The largest 64-bit value has 20 decimal digits. Leading zeros count here as well.
    if (overflow || digitCount > 20) {
      overflow = true;
      return;
    }
    const uint64_t digit = static_cast<uint64_t>(DigitValue(c));
    // Tested before the multiplication, which would wrap around. In base 10, 1844674407370955161
    // may still take a 5, which gives the largest value, but not a 6.
    if (number > (std::numeric_limits<uint64_t>::max() - digit) / base) {
      overflow = true;
      return;
    }
    number = number * base + digit;
  };
  add(buffer.Current());
  char c = buffer.Next();
  // "0x1F" gives 31, with the prefix kept in the text. Only a small "x" counts: "0X1F" is the
  // number 0 followed by a word.
  if (text == "0" && c == 'x') {
    text.push_back(c);
    base = 16;
    c = buffer.Next();
  }
  while (!buffer.AtEnd() && (base == 16 ? IsHexDigit(c) : (c >= '0' && c <= '9'))) {
    add(c);
    c = buffer.Next();
  }
  return true;
}

bool CStringToken::Read(CSourceStringBuffer &buffer) {
  value.clear();
  text = "\"";
  // Steps over the opening quote. The string may run over several lines, each break becoming a
  // line feed in value, and a backslash has no special meaning.
  char c = buffer.Next();
  for (;;) {
    // The end is asked for with AtEnd, since a character 127 may be part of the string.
    if (buffer.AtEnd()) {
      kind = kTokenError;
      errorCode = kTokenErrorUnclosedString;
      return false;
    }
    if (c == '"') {
      text.push_back(c);
      buffer.Next();
      kind = kTokenString;
      return true;
    }
    value.push_back(c);
    text.push_back(c);
    c = buffer.Next();
  }
}

bool CSpecialToken::Read(CSourceStringBuffer &buffer) {
  const char c = buffer.Current();
  text.assign(1, c);
  int code = kTokenNone;
  switch (c) {
    case '(':
      code = kSpecialOpenParen;
      break;
    case ')':
      code = kSpecialCloseParen;
      break;
    case '-':
      code = kSpecialMinus;
      break;
    case '+':
      code = kSpecialPlus;
      break;
    case '=':
      code = kSpecialEquals;
      break;
    case '{':
      code = kSpecialOpenBrace;
      break;
    case '}':
      code = kSpecialCloseBrace;
      break;
    case ';':
      code = kSpecialSemicolon;
      break;
    case ',':
      code = kSpecialComma;
      break;
    case '|':
      code = kSpecialBar;
      break;
    case ':': {
      // Next has already moved past the first colon, so these cases return without the step at the
      // end of the method. The dot below works the same way.
      if (buffer.Next() != ':') {
        kind = kSpecialColon;
        return true;
      }
      text.push_back(':');
      // "::" and whatever follows it: "::=".
      text.push_back(buffer.Next());
      // The third character is taken without a test, and this moves past it.
      buffer.Next();
      kind = kSpecialAssign;
      return true;
    }
    case '.': {
      if (buffer.Next() == '.') {
        text.push_back('.');
        buffer.Next();
        kind = kSpecialRange;
      } else {
        kind = kSpecialDot;
      }
      return true;
    }
    default:
      // "*", "$", "^", "<", ">", "[" and "]" have no code: a failure that
      // leaves the kind as it was.
      buffer.Next();
      errorCode = kTokenErrorBadSpecial;
      return false;
  }
  buffer.Next();
  kind = code;
  return true;
}

bool CEOFToken::Read(CSourceStringBuffer &) {
  // Consumes nothing, so further calls of NextToken at the end give this token again.
  text.clear();
  kind = kTokenEnd;
  return true;
}

bool CErrorToken::Read(CSourceStringBuffer &buffer) {
  text.assign(1, buffer.Current());
  // The bad character must be consumed, or the scanner would meet it again on each call.
  buffer.Next();
  kind = kTokenError;
  return true;
}

// ---------------------------------------------------------------------------
// CTextScanner
// ---------------------------------------------------------------------------

void CTextScanner::SkipBlanksAndComments() {
  for (;;) {
    if (buffer_->AtEnd()) return;
    const char c = buffer_->Current();
    // A stray character 127 inside the text is no end of it.
    if (ClassOf(c) == kClassBlank || c == CSourceStringBuffer::kEndOfText) {
      buffer_->Next();
      continue;
    }
    if (c == '-') {
      // One hyphen may be a minus sign, so the next character is looked at and Back undoes the
      // step. This works at the end of a line too, because the line feed still belongs to that
      // line.
      if (buffer_->Next() == '-') {
        buffer_->SkipRestOfLine();
        continue;
      }
      buffer_->Back();
    }
    return;
  }
}

// Returns a reference to one of the scanner's own token objects; a later token of the same type
// overwrites it.
CToken &CTextScanner::NextToken() {
  SkipBlanksAndComments();
  CToken *token = &error_;
  if (buffer_->AtEnd()) {
    token = &end_;
  } else {
    switch (ClassOf(buffer_->Current())) {
      case kClassWord:
        token = &word_;
        break;
      case kClassDigit:
        token = &number_;
        break;
      case kClassSpecial:
        token = &special_;
        break;
      case kClassQuote:
        token = &string_;
        break;
      default:
        token = &error_;
        break;
    }
  }
  // Taken after the blanks and comments are skipped, so it is the line on which the token itself
  // begins.
  const size_t startLine = buffer_->LineNumber();
  // The token objects are reused, and an error from an earlier read would otherwise remain.
  token->errorCode = 0;
  token->lineStart = startLine != lastTokenLine_;
  token->Read(*buffer_);
  // The line where the token ended: what follows the closing quote of a string over several lines
  // is not a line start.
  lastTokenLine_ = buffer_->LineNumber();
  return *token;
}

bool CTextScanner::ReadRestOfLine(std::string &line) {
  if (buffer_->AtEnd()) return false;
  line.assign(buffer_->RestOfLine());
  buffer_->SkipRestOfLine();
  // Steps over the line feed, so the next token or line comes from the following line.
  buffer_->Next();
  return true;
}

// ---------------------------------------------------------------------------
// COutputParser
// ---------------------------------------------------------------------------

bool COutputParser::SetText(std::string_view text, bool copy) {
  // The scanner reads through this pointer, so it is set before any token can be asked for.
  scanner_.SetBuffer(&buffer_);
  return buffer_.SetText(text, copy);
}

}  // namespace loom
