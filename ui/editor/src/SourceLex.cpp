// The configurable line lexer and the reserved-word table.
#include "editor/SourceLex.h"

#include <cstring>

#include "editor/SourceDoc.h"

namespace kx::editor {

namespace {

// Folds only the ASCII letters; bytes of multi-byte characters pass through unchanged.
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsWordStart(char c) {
  return IsLexAlpha(c) || c == '_';
}
bool IsWordPart(char c) {
  return IsLexAlpha(c) || IsLexDigit(c) || c == '_';
}

}  // namespace

void CSourceLex::BeginLine(CSourceDoc *document, int line) {
  document_ = document;
  line_ = line;
  lineStart_ = document->GetLine(line);
  int length = document->GetLineLength(line);
  if (!lineStart_) {
    lineStart_ = "";
    length = 0;
  }
  lineEnd_ = lineStart_ + length;
  cursor_ = lineStart_;
  tokenLength_ = 0;
  state = line > 0 ? static_cast<uint16_t>(document->GetLineFlags(line - 1) & LINEFLAG_STATE_MASK) : 0;
}

// An empty delimiter never matches, which is how an unset comment marker switches its feature off.
bool CSourceLex::StartsWith(const std::string &text) const {
  return !text.empty() && static_cast<size_t>(lineEnd_ - cursor_) >= text.size() &&
         memcmp(cursor_, text.data(), text.size()) == 0;
}

int CSourceLex::CharLength(const char *p) const {
  return Utf8CharLength(p, static_cast<int>(lineEnd_ - p));
}

// Closes the token that runs from begin to the cursor. The start is reported as an offset into the
// line, so callers need no pointers.
int CSourceLex::Token(const char *begin, int kind, int &start, int &length) {
  start = static_cast<int>(begin - lineStart_);
  length = tokenLength_ = static_cast<int>(cursor_ - begin);
  return kind;
}

// Called until it returns TOKEN_END. The order of the tests matters: an open comment or string
// claims the text before anything else, so a comment marker inside a string stays string text.
// Except at the end, every token moves the cursor forward, which is what ends the caller's loop.
int CSourceLex::NextToken(int &start, int &length) {
  const char *begin = cursor_;
  if (AtEnd()) return Token(begin, TOKEN_END, start, length);
  if (!(state & STATE_COMMENT) && StartsWith(blockCommentStart)) {
    cursor_ += blockCommentStart.size();
    state |= STATE_COMMENT;
  }
  if (state & STATE_COMMENT) {
    const char *close = nullptr;
    if (!blockCommentEnd.empty()) {
      for (const char *p = cursor_; p + blockCommentEnd.size() <= lineEnd_; ++p)
        if (memcmp(p, blockCommentEnd.data(), blockCommentEnd.size()) == 0) {
          close = p;
          break;
        }
    }
    if (close) {
      cursor_ = close + blockCommentEnd.size();
      state &= ~STATE_COMMENT;
    } else {
      // No closing marker on this line: the rest is comment, and STATE_COMMENT stays set for the
      // next line.
      cursor_ = lineEnd_;
    }
    return Token(begin, TOKEN_COMMENT, start, length);
  }
  if (quoteChar && *cursor_ == quoteChar) {
    ++cursor_;
    state |= STATE_STRING;
  }
  if (state & STATE_STRING) return StringToken(begin, start, length);
  if (StartsWith(lineCommentStart)) {
    cursor_ = lineEnd_;
    return Token(begin, TOKEN_COMMENT, start, length);
  }
  if (options & LEX_DIRECTIVES) {
    if (*cursor_ == '#') {
      ++cursor_;
      state |= STATE_DIRECTIVE;
    }
    if (state & STATE_DIRECTIVE) return DirectiveToken(begin, start, length);
  }
  char c = *cursor_;
  if (IsLexSpace(c)) {
    while (!AtEnd() && IsLexSpace(*cursor_)) ++cursor_;
    return Token(begin, TOKEN_SPACE, start, length);
  }
  if (IsWordStart(c)) {
    while (!AtEnd() && IsWordPart(*cursor_)) ++cursor_;
    int kind = IsReservedWord(begin, static_cast<int>(cursor_ - begin)) ? TOKEN_RESERVED : TOKEN_IDENTIFIER;
    return Token(begin, kind, start, length);
  }
  if (IsLexDigit(c)) return NumberToken(begin, start, length);
  if ((options & LEX_CHARLITERALS) && c == '\'') {
    const char *close =
        static_cast<const char *>(memchr(cursor_ + 1, '\'', static_cast<size_t>(lineEnd_ - cursor_ - 1)));
    // An unclosed quote takes the rest of the line but is reported as TOKEN_OTHER, not as a
    // character literal.
    cursor_ = close ? close + 1 : lineEnd_;
    return Token(begin, close ? TOKEN_CHAR : TOKEN_OTHER, start, length);
  }
  // Steps over a whole UTF-8 character, so that no token ends in the middle of one.
  cursor_ += CharLength(cursor_);
  return Token(begin, TOKEN_OTHER, start, length);
}

// Without a closing quote STATE_STRING stays set, and EndLine decides whether it reaches the next
// line. With a double quote as quoteChar and LEX_ESCAPES on, "a\"b" is one token of 6 bytes, as
// the escaped quote is skipped.
int CSourceLex::StringToken(const char *begin, int &start, int &length) {
  while (!AtEnd()) {
    char c = *cursor_++;
    if ((options & LEX_ESCAPES) && c == '\\') {
      if (!AtEnd()) ++cursor_;
      continue;
    }
    if (c == quoteChar) {
      state &= ~STATE_STRING;
      break;
    }
  }
  return Token(begin, TOKEN_STRING, start, length);
}

// Stops in front of a comment but leaves STATE_DIRECTIVE set, so text behind a block comment on
// the same line is directive again. Quotes are tracked so that the // in #include "a//b" does not
// count as a comment.
int CSourceLex::DirectiveToken(const char *begin, int &start, int &length) {
  while (!AtEnd()) {
    if (!(state & STATE_STRING) && (StartsWith(blockCommentStart) || StartsWith(lineCommentStart))) break;
    char c = *cursor_;
    if ((state & STATE_STRING) && (options & LEX_ESCAPES) && c == '\\') {
      cursor_ += (lineEnd_ - cursor_ >= 2) ? 2 : 1;
      continue;
    }
    if (quoteChar && c == quoteChar) state ^= STATE_STRING;
    ++cursor_;
  }
  if (cursor_ == begin) cursor_ += CharLength(cursor_);  // never an empty token
  return Token(begin, TOKEN_DIRECTIVE, start, length);
}

int CSourceLex::NumberToken(const char *begin, int &start, int &length) {
  auto digits = [&] {
    while (!AtEnd() && IsLexDigit(*cursor_)) ++cursor_;
  };
  // strchr also finds the set's terminating zero, so a zero byte in the text has to be ruled out
  // first.
  auto at = [&](const char *p, const char *set) { return p < lineEnd_ && *p && strchr(set, *p) != nullptr; };
  digits();
  if (!AtEnd() && *cursor_ == '.') {
    ++cursor_;
    digits();
    if (options & LEX_CNUMBERS) {
      if (at(cursor_, "eE")) {
        const char *p = cursor_ + 1;
        if (at(p, "+-")) ++p;
        // The exponent is taken only if a digit follows: 1.5e+3 is one token, while 1.5e+ ends
        // after 1.5.
        if (p < lineEnd_ && IsLexDigit(*p)) {
          cursor_ = p;
          digits();
        }
      }
      if (at(cursor_, "FLfl")) ++cursor_;
    }
    return Token(begin, TOKEN_REAL, start, length);
  }
  if (options & LEX_CNUMBERS) {
    if (at(cursor_, "LUlu")) {
      ++cursor_;
    } else if (at(cursor_, "x")) {
      ++cursor_;
      digits();
    }
  }
  return Token(begin, TOKEN_INTEGER, start, length);
}

// Strings and directives end with the line unless LEX_CONTINUATION is on and the last non-blank
// character is a backslash. An open block comment is carried on in either case. The result is that
// of StoreState.
int CSourceLex::EndLine() {
  bool keep = false;
  if (options & LEX_CONTINUATION) {
    const char *p = lineEnd_;
    while (p > lineStart_ && IsLexSpace(p[-1])) --p;
    keep = p > lineStart_ && p[-1] == '\\';
  }
  if (!keep) state &= ~(STATE_STRING | STATE_DIRECTIVE);
  return StoreState();
}

// Replaces only the state bits and keeps the line's other flags. Returns 1 if the stored state
// changed, which means the next line now starts differently and its old tokens may no longer hold.
// The document is let go here, so a second call without BeginLine stores nothing and returns 0.
int CSourceLex::StoreState() {
  int changed = 0;
  if (document_) {
    uint16_t flags = document_->GetLineFlags(line_);
    uint16_t low = static_cast<uint16_t>(state & LINEFLAG_STATE_MASK);
    if ((flags & LINEFLAG_STATE_MASK) != low) {
      document_->SetLineFlags(line_, static_cast<uint16_t>((flags & ~LINEFLAG_STATE_MASK) | low));
      changed = 1;
    }
  }
  document_ = nullptr;
  return changed;
}

// With this answer NextToken reports each word as TOKEN_IDENTIFIER.
int CSourceLex::IsReservedWord(const char *, int) {
  return 0;
}

// ---------------------------------------------------------------------------

void CSourceRWTable::AddWord(const char *word) {
  // Words are grouped by length: a five-letter word goes into lists_[5], for which the table needs
  // 6 entries.
  size_t length = strlen(word);
  if (lists_.size() < length + 1) lists_.resize(length + 1);
  lists_[length].emplace_back(word);
}

// Compares only with words of the same length, so indexing a candidate up to length stays in range
// and word needs no terminator. If matchCase is 0, both sides are folded to lower case.
int CSourceRWTable::Lookup(const char *word, int length, int matchCase) const {
  if (length < 0 || static_cast<size_t>(length) >= lists_.size()) return 0;
  for (const std::string &candidate : lists_[static_cast<size_t>(length)]) {
    bool equal = true;
    for (int i = 0; i < length && equal; ++i)
      equal = matchCase ? candidate[static_cast<size_t>(i)] == word[i]
                        : Lower(candidate[static_cast<size_t>(i)]) == Lower(word[i]);
    if (equal) return 1;
  }
  return 0;
}

}  // namespace kx::editor
