// The MIB source lexer: strings run over lines, "--" comments end at the line's
// end (or at the next "--" with strict ASN.1 comments), words may hold '-'.
#include "editor/MibLex.h"

#include <cstring>
#include <new>
#include <string>

#include "editor/SourceDoc.h"

namespace kx::editor {

// AddWordList splits this at white space. The literals are joined into one string, so each piece
// must end in a space, or the last word of one row and the first of the next would become a single
// word.
const char *const kMibReservedWordList =
    "OF END SMI BITS FROM SIZE BEGIN GROUP OCTET UNITS INDEX MODULE ACCESS STATUS STRING SYNTAX OBJECT "
    "DEFVAL INTEGER OBJECTS IMPLIED IMPORTS AUGMENTS SUPPORTS REVISION SEQUENCE INCLUDES TRAP-TYPE "
    "VARIABLES VARIATION REFERENCE ENTERPRISE IDENTIFIER MAX-ACCESS MIN-ACCESS OBJECT-TYPE DEFINITIONS "
    "DESCRIPTION CONTACT-INFO DISPLAY-HINT OBJECT-GROUP LAST-UPDATED WRITE-SYNTAX ORGANIZATION "
    "NOTIFICATIONS PRODUCT-RELEASE MODULE-IDENTITY OBJECT-IDENTITY MANDATORY-GROUPS CREATION-REQUIRES "
    "NOTIFICATION-TYPE MODULE-COMPLIANCE NOTIFICATION-GROUP AGENT-CAPABILITIES TEXTUAL-CONVENTION ";

// Split in the same way. WordToken tries the reserved words first, so a word on both lists would
// be coloured as reserved.
const char *const kMibKeywordList =
    "Integer32 Counter Counter32 Unsigned32 Gauge Gauge32 Counter Counter32 Counter64 TimeTicks IpAddress "
    "NetworkAddress Opaque current deprecated obsolete optional mandatory read-only read-write write-only "
    "read-create not-accessible accessible-for-notify ";

namespace {

// A hyphen may begin a word, so "-5" is one word token and not an integer. A double hyphen does
// not get here, because NextToken tests for a comment first.
bool IsWordStart(char c) {
  return IsLexAlpha(c) || c == '_' || c == '-';
}
bool IsWordPart(char c) {
  return IsLexAlpha(c) || IsLexDigit(c) || c == '_' || c == '-';
}

}  // namespace

CMIBLex::CMIBLex() {
  options = LEX_CONTINUATION | LEX_DIRECTIVES | LEX_CNUMBERS | LEX_CHARLITERALS | LEX_ESCAPES;
  quoteChar = '"';
  // NextToken steps over exactly two characters when it meets this marker, so a marker of another
  // length needs that step changed as well.
  lineCommentStart = "--";
}

// Returns the token at the cursor and moves past it. Comment and string flags in state carry over
// between calls, so the tests for them come before the tests on the character itself, and their
// order matters.
int CMIBLex::NextToken(int &start, int &length) {
  const char *begin = cursor_;
  if (AtEnd()) {
    // Reached with the flag set when "--" were the last characters of the line and no comment body
    // follows.
    state &= ~STATE_COMMENT;
    return Token(begin, TOKEN_END, start, length);
  }
  if (state & STATE_COMMENT) return CommentToken(begin, start, length);
  if (*cursor_ == '"') {
    ++cursor_;
    if (state & STATE_STRING) {
      // The quote closes a string carried over from an earlier line.
      state &= ~STATE_STRING;
      return Token(begin, TOKEN_STRING, start, length);
    }
    // An opening quote falls through to the search below, so "abc" with both quotes is a single
    // token.
    state |= STATE_STRING;
  }
  if (state & STATE_STRING) {
    const char *close =
        static_cast<const char *>(memchr(cursor_, '"', static_cast<size_t>(lineEnd_ - cursor_)));
    if (close) {
      cursor_ = close + 1;
      state &= ~STATE_STRING;
    } else {
      // Without a closing quote the rest of the line is string and the flag stays set, so the next
      // line starts inside the string. A quote that ends the line is a token of its own and opens
      // a string in the same way.
      cursor_ = lineEnd_;
    }
    return Token(begin, TOKEN_STRING, start, length);
  }
  if (StartsWith(lineCommentStart)) {
    // A comment comes out as two tokens of the same kind, the marker here and the body from the
    // next call.
    cursor_ += 2;
    state |= STATE_COMMENT;
    return Token(begin, TOKEN_COMMENT, start, length);
  }
  char c = *cursor_;
  if (IsLexSpace(c)) {
    while (!AtEnd() && IsLexSpace(*cursor_)) ++cursor_;
    return Token(begin, TOKEN_SPACE, start, length);
  }
  if (IsWordStart(c)) return WordToken(begin, start, length);
  if (IsLexDigit(c)) {
    while (!AtEnd() && IsLexDigit(*cursor_)) ++cursor_;
    return Token(begin, TOKEN_INTEGER, start, length);
  }
  // At least one character must follow the quote on the line; a quote at the very end becomes an
  // ordinary other token.
  if (c == '\'' && lineEnd_ - cursor_ >= 2) return QuotedToken(begin, start, length);
  cursor_ += CharLength(cursor_);
  return Token(begin, TOKEN_OTHER, start, length);
}

// The body of a comment whose "--" the previous call returned.
int CMIBLex::CommentToken(const char *begin, int &start, int &length) {
  cursor_ = lineEnd_;
  if (strictComments) {
    // With strict comments the closing "--" belongs to the comment and lexing goes on behind it:
    // after the marker, " a -- B" gives the comment " a --", then a space and the word B.
    for (const char *p = begin; p + 1 < lineEnd_; ++p)
      if (p[0] == '-' && p[1] == '-') {
        cursor_ = p + 2;
        break;
      }
  }
  state &= ~STATE_COMMENT;
  return Token(begin, TOKEN_COMMENT, start, length);
}

int CMIBLex::WordToken(const char *begin, int &start, int &length) {
  ++cursor_;
  while (!AtEnd() && IsWordPart(*cursor_)) {
    // With strict comments "abc--x" is the word abc followed by a comment; otherwise it is one
    // word. A single hyphen stays inside the word in both modes, as "read-only" needs.
    if (strictComments && cursor_[0] == '-' && cursor_ + 1 < lineEnd_ && cursor_[1] == '-') break;
    ++cursor_;
  }
  int n = static_cast<int>(cursor_ - begin);
  int kind = TOKEN_IDENTIFIER;
  if (IsReservedWord(begin, n))
    kind = TOKEN_MIB_RESERVED;
  else if (IsKeyword(begin, n))
    kind = TOKEN_MIB_KEYWORD;
  return Token(begin, kind, start, length);
}

// A single-quoted literal up to the next quote on the line; without one the
// rest of the line is one other token.
int CMIBLex::QuotedToken(const char *begin, int &start, int &length) {
  // The search begins behind the opening quote, which would otherwise be found as its own end.
  // 'FF'H gives the literal 'FF' and then the word H.
  const char *close =
      static_cast<const char *>(memchr(cursor_ + 1, '\'', static_cast<size_t>(lineEnd_ - cursor_ - 1)));
  cursor_ = close ? close + 1 : lineEnd_;
  return Token(begin, close ? TOKEN_CHAR : TOKEN_OTHER, start, length);
}

int CMIBLex::EndLine() {
  // A string stays open over the line's end; a comment never does.
  state &= ~STATE_COMMENT;
  // The result steers RelexLines: on zero it may stop, on any other value it goes on to the next
  // line.
  return StoreState();
}

int CMIBLex::IsReservedWord(const char *word, int length) {
  return reservedWords.Lookup(word, length, 1);
}

int CMIBLex::IsKeyword(const char *word, int length) {
  return keywords.Lookup(word, length, 1);
}

// Returns 0 just for a null argument; an empty list adds nothing and still returns 1. A failed
// allocation leaves as an exception, which LoadMibWordTables catches.
int AddWordList(const char *list, CSourceRWTable *table) {
  if (!list || !table) return 0;
  const char *p = list;
  std::string word;
  for (;;) {
    while (*p && IsLexSpace(*p)) ++p;
    if (!*p) return 1;
    const char *begin = p;
    while (*p && !IsLexSpace(*p)) ++p;
    word.assign(begin, static_cast<size_t>(p - begin));
    table->AddWord(word.c_str());
  }
}

// One lexer serves all MIB documents. Its cursor and state belong to the line being lexed, so a
// line must be started with BeginLine and read to its end before another is begun.
CMIBLex &GetMibLexer() {
  static CMIBLex lexer;
  return lexer;
}

int LoadMibWordTables() {
  static bool loaded = false;
  if (loaded) return 1;
  CMIBLex &lexer = GetMibLexer();
  try {
    if (!AddWordList(kMibReservedWordList, &lexer.reservedWords) ||
        !AddWordList(kMibKeywordList, &lexer.keywords))
      return 0;
  } catch (const std::bad_alloc &) {
    return 0;
  }
  // Set only after both lists are in, so a load that failed is tried again by the next call.
  loaded = true;
  return 1;
}

}  // namespace kx::editor
