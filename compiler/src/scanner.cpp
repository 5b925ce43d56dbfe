// Scanning of SMI source text into tokens.
#include "scanner.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace anvil {
namespace {

// Turns SMI source text into tokens, one per call of CTextScanner::NextToken. That method skips
// blanks and comments, looks up the class of the current character and lets the token object for
// that class read from the shared source. A successful Scan starts on its token's first character
// and leaves the source just past its last one, so the next call can carry on from there. Words
// are also looked up in the keyword table, which replaces the identifier code with the keyword's
// own.
std::array<int32_t, 256> g_classes;
// The first CharClassOf call fills the table; filling it again gives the same contents.
bool g_classesFilled = false;

using Op = KeywordOp;

// Each entry holds the spelling, token code, operation and a kind. Find hides kinds below 2, so
// IMPLICIT scans as a plain identifier, while the other kinds are passed on in keywordKind. Letter
// case counts: "Gauge" is a keyword, "GAUGE" is not. Order matters only if two entries share a
// spelling, when the first would win.
const std::vector<CKeywordEntry> kKeywords = {
    {"OF", kKwOF, Op::kNone, 2},
    {"END", kKwEND, Op::kModuleEnd, 2},
    {"BIT", kKwBIT, Op::kHistoricType, 9},
    {"BITS", kKwBITS, Op::kNone, 2},
    {"SMI", kKwSMI, Op::kSmiDeclaration, 2},
    {"FROM", kKwFROM, Op::kImportSource, 2},
    {"SIZE", kKwSIZE, Op::kNone, 2},
    {"BEGIN", kKwBEGIN, Op::kNone, 2},
    {"GROUP", kKwGROUP, Op::kNone, 2},
    {"OCTET", kKwOCTET, Op::kNone, 2},
    {"UNITS", kKwUNITS, Op::kNone, 2},
    {"Gauge", kKwGauge, Op::kNone, 2},
    {"INDEX", kKwINDEX, Op::kNone, 2},
    {"MACRO", kKwMACRO, Op::kMacroDefinition, 2},
    {"MODULE", kKwMODULE, Op::kComplianceModule, 2},
    {"ACCESS", kKwACCESS, Op::kAccessValue, 2},
    {"STATUS", kKwSTATUS, Op::kStatusValue, 2},
    {"SYNTAX", kKwSYNTAX, Op::kSyntax, 2},
    {"OBJECT", kKwOBJECT, Op::kObjectIdentifier, 2},
    {"STRING", kKwSTRING, Op::kNone, 2},
    {"CHOICE", kKwCHOICE, Op::kChoice, 2},
    {"Opaque", kKwOpaque, Op::kNone, 2},
    {"DEFVAL", kKwDEFVAL, Op::kDefaultValue, 2},
    {"INTEGER", kKwINTEGER, Op::kNone, 2},
    {"Counter", kKwCounter, Op::kNone, 2},
    {"Gauge32", kKwGauge32, Op::kNone, 2},
    {"OBJECTS", kKwOBJECTS, Op::kNone, 2},
    {"IMPLIED", kKwIMPLIED, Op::kNone, 2},
    {"IMPORTS", kKwIMPORTS, Op::kNone, 2},
    {"EXPORTS", kKwEXPORTS, Op::kNone, 2},
    {"AUGMENTS", kKwAUGMENTS, Op::kNone, 2},
    {"IMPLICIT", kKwIMPLICIT, Op::kNone, 1},
    {"SUPPORTS", kKwSUPPORTS, Op::kSupports, 2},
    {"REVISION", kKwREVISION, Op::kNone, 2},
    {"SEQUENCE", kKwSEQUENCE, Op::kSequence, 2},
    {"INCLUDES", kKwINCLUDES, Op::kNone, 2},
    {"optional", kKwoptional, Op::kNone, 2},
    {"IpAddress", kKwIpAddress, Op::kNone, 2},
    {"TRAP-TYPE", kKwTRAP_TYPE, Op::kTrapType, 2},
    {"IDENTIFIER", kKwIDENTIFIER, Op::kNone, 2},
    {"Counter32", kKwCounter32, Op::kNone, 2},
    {"TimeTicks", kKwTimeTicks, Op::kNone, 2},
    {"Counter64", kKwCounter64, Op::kNone, 2},
    {"VARIABLES", kKwVARIABLES, Op::kNone, 2},
    {"VARIATION", kKwVARIATION, Op::kVariation, 2},
    {"REFERENCE", kKwREFERENCE, Op::kNone, 2},
    {"Integer32", kKwInteger32, Op::kNone, 2},
    {"UInteger32", kKwUInteger32, Op::kHistoricType, 8},
    {"ENTERPRISE", kKwENTERPRISE, Op::kNone, 2},
    {"Unsigned32", kKwUnsigned32, Op::kNone, 2},
    {"MAX-ACCESS", kKwMAX_ACCESS, Op::kAccessValue, 2},
    {"MIN-ACCESS", kKwMIN_ACCESS, Op::kAccessValue, 2},
    {"OBJECT-TYPE", kKwOBJECT_TYPE, Op::kObjectType, 2},
    {"DEFINITIONS", kKwDEFINITIONS, Op::kModuleHeader, 2},
    {"NsapAddress", kKwNsapAddress, Op::kNone, 8},
    {"DESCRIPTION", kKwDESCRIPTION, Op::kNone, 2},
    {"CONTACT-INFO", kKwCONTACT_INFO, Op::kNone, 2},
    {"DISPLAY-HINT", kKwDISPLAY_HINT, Op::kNone, 2},
    {"OBJECT-GROUP", kKwOBJECT_GROUP, Op::kObjectGroup, 2},
    {"LAST-UPDATED", kKwLAST_UPDATED, Op::kNone, 2},
    {"WRITE-SYNTAX", kKwWRITE_SYNTAX, Op::kWriteSyntax, 2},
    {"ORGANIZATION", kKwORGANIZATION, Op::kNone, 2},
    {"NOTIFICATIONS", kKwNOTIFICATIONS, Op::kNone, 2},
    {"NetworkAddress", kKwNetworkAddress, Op::kNone, 2},
    {"PRODUCT-RELEASE", kKwPRODUCT_RELEASE, Op::kNone, 2},
    {"MODULE-IDENTITY", kKwMODULE_IDENTITY, Op::kModuleIdentity, 2},
    {"OBJECT-IDENTITY", kKwOBJECT_IDENTITY, Op::kObjectIdentity, 2},
    {"not-implemented", kKwnot_implemented, Op::kNone, 2},
    {"MANDATORY-GROUPS", kKwMANDATORY_GROUPS, Op::kNone, 2},
    {"CREATION-REQUIRES", kKwCREATION_REQUIRES, Op::kNone, 2},
    {"NOTIFICATION-TYPE", kKwNOTIFICATION_TYPE, Op::kNotificationType, 2},
    {"MODULE-COMPLIANCE", kKwMODULE_COMPLIANCE, Op::kModuleCompliance, 2},
    {"NOTIFICATION-GROUP", kKwNOTIFICATION_GROUP, Op::kNotificationGroup, 2},
    {"AGENT-CAPABILITIES", kKwAGENT_CAPABILITIES, Op::kAgentCapabilities, 2},
    {"TEXTUAL-CONVENTION", kKwTEXTUAL_CONVENTION, Op::kTextualConvention, 2},
    {"current", kKwcurrent, Op::kNone, 2},
    {"obsolete", kKwobsolete, Op::kNone, 2},
    {"mandatory", kKwmandatory, Op::kNone, 2},
    {"read-only", kKwread_only, Op::kNone, 2},
    {"deprecated", kKwdeprecated, Op::kNone, 2},
    {"read-write", kKwread_write, Op::kNone, 2},
    {"read-create", kKwread_create, Op::kNone, 2},
    {"not-accessible", kKwnot_accessible, Op::kNone, 2},
    {"accessible-for-notify", kKwaccessible_for_notify, Op::kNone, 2},
    {"write-only", kKwwrite_only, Op::kNone, 2},
};

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Expects a character that IsHexDigit accepts: 'b' gives 1 + 10 = 11.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

}  // namespace

void FillCharClasses() {
  for (int b = 0; b < 256; ++b) {
    // Characters that no branch below claims, such as a tab, '#' or the '\0' that ends a line,
    // stay blank and are skipped between tokens.
    int32_t cls = kClassBlank;
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' || b == '/') {
      cls = kClassWord;
    } else if (b >= '0' && b <= '9') {
      cls = kClassDigit;
    } else if (strchr("-+*^=,.><()[]{};:$|'", b) != nullptr && b != 0) {
      // strchr also matches the null that ends its string, so the test for b != 0 is what keeps
      // line ends blank.
      cls = kClassSpecial;
    } else if (b == '"') {
      cls = kClassQuote;
    } else if (b == 127) {
      cls = kClassEnd;
    } else if (b == 255) {
      // 255 must be tested before the range from 128 upwards, which would otherwise take it as an
      // error.
      cls = kClassBinary;
    } else if (b >= 128) {
      cls = kClassError;
    } else if (b == 27) {
      cls = kClassEscape;
    }
    g_classes[b] = cls;
  }
  g_classesFilled = true;
}

int32_t CharClassOf(char c) {
  if (!g_classesFilled) FillCharClasses();
  // char may be signed, so without the cast bytes from 128 upwards would give a negative index.
  return g_classes[static_cast<unsigned char>(c)];
}

const std::vector<CKeywordEntry> &CKeywordTable::Entries() {
  return kKeywords;
}

CKeywordTable::CKeywordTable() {
  // Groups the entries by length. The buckets point into kKeywords, so that list must be
  // initialised before a table is built and must not change afterwards. The longest spelling is
  // "accessible-for-notify" with 21 characters; a longer one must still fit the buckets.
  for (const auto &e : kKeywords) buckets_[strlen(e.text)].push_back(&e);
}

const CKeywordEntry *CKeywordTable::Find(const std::string &text) const {
  // Long identifiers are ordinary input; this test keeps their length from indexing past the
  // buckets.
  if (text.size() > kMaxLength) return nullptr;
  for (const CKeywordEntry *e : buckets_[text.size()])
    if (text == e->text) return e->kind >= 2 ? e : nullptr;
  return nullptr;
}

bool CWordToken::Scan(CCharSource &source) {
  text.Clear();
  wordFlags = 0;
  char c = source.CurrentChar();
  for (;;) {
    int32_t cls = CharClassOf(c);
    if (cls == kClassWord || cls == kClassDigit) {
      text.Append(c);
      c = source.NextChar();
    } else if (c == '-') {
      // A hyphen belongs to the word, as in "read-only", so the character after it has to be read
      // before deciding.
      char d = source.NextChar();
      if (strictComments && d == '-') {
        // Goes back to the first hyphen so that SkipBlanksAndComments sees the whole "--". Without
        // strict comments "a--b" is one word.
        source.StepBack();
        break;
      }
      text.Append('-');
      c = d;
    } else {
      break;
    }
  }
  code = kTokIdentifier;
  op = KeywordOp::kNone;
  keywordKind = 0;
  // Without a keyword table every word remains an identifier.
  if (keywords_) {
    if (const CKeywordEntry *e = keywords_->Find(text.Str())) {
      code = e->code;
      op = e->op;
      keywordKind = e->kind;
    }
  }
  return true;
}

// Reads digits of the given base; answers how many were read.
int CNumberToken::ReadDigits(CCharSource &source, double &value, int base) {
  int count = 0;
  char c = source.CurrentChar();
  while (base == 16 ? IsHexDigit(c) : (c >= '0' && c <= '9')) {
    text.Append(c);
    ++digits_;
    // digits_ runs on across calls, so the integer and fraction parts share the limit of 20.
    // Further digits are still consumed but no longer change the value, and Scan then fails with
    // error 9.
    if (digits_ <= 20) {
      value = value * base + HexValue(c);
    } else {
      tooMany_ = true;
    }
    ++count;
    c = source.NextChar();
  }
  return count;
}

bool CNumberToken::Scan(CCharSource &source) {
  text.Clear();
  code = kTokError;
  valueType = 1;
  digits_ = 0;
  tooMany_ = false;
  intValue = 0;
  realValue = 0;
  double value = 0;
  char c = source.CurrentChar();
  if (c < '0' || c > '9') {
    errorNumber = 6;
    return false;
  }
  int intDigits = ReadDigits(source, value, 10);
  int fraction = 0;
  c = source.CurrentChar();
  // The digit before the 'x' is already in value and counts towards the limit. For "0x1F" the
  // value goes 0, then 0 * 16 + 1 = 1, then 1 * 16 + 15 = 31.
  if (intDigits == 1 && c == 'x') {
    c = source.NextChar();
    if (!IsHexDigit(c)) {
      errorNumber = 6;
      return false;
    }
    ReadDigits(source, value, 16);
    c = source.CurrentChar();
  } else if (c == '.') {
    char d = source.NextChar();
    if (d == '.') {
      // In a range such as "1..5" the number ends at 1; stepping back leaves both dots for
      // CSpecialToken.
      source.StepBack();
    } else {
      valueType = 2;
      text.Append('.');
      fraction = ReadDigits(source, value, 10);
      if (fraction == 0) {
        errorNumber = 7;
        return false;
      }
    }
    c = source.CurrentChar();
  }
  int exponent = 0;
  if (c == 'E' || c == 'e') {
    valueType = 2;
    text.Append(c);
    c = source.NextChar();
    bool negative = false;
    if (c == '+' || c == '-') {
      negative = c == '-';
      text.Append(c);
      source.NextChar();
    }
    bool tooManyBefore = tooMany_;
    // The exponent gets a digit limit of its own instead of using up what the mantissa left.
    digits_ = 0;
    double expValue = 0;
    if (ReadDigits(source, expValue, 10) == 0) {
      errorNumber = 8;
      return false;
    }
    tooMany_ = tooMany_ || tooManyBefore;
    // The cap keeps the conversion to int in range; an exponent that large fails the range check
    // below anyway.
    exponent = static_cast<int>(expValue > 1e6 ? 1e6 : expValue);
    if (negative) exponent = -exponent;
  }
  if (tooMany_) {
    errorNumber = 9;
    return false;
  }
  // The fraction digits were read as if they were whole, so they are taken off the exponent.
  // "1.5e3" has value 15, fraction 1 and exponent 3, so e is 2 and the result 15 * 100 = 1500.
  int e = exponent - fraction;
  // Checks the magnitude before scaling: "1e36" gives 36 + 1 = 37 and passes, "1e37" gives 38 and
  // fails with error 10.
  if (!(e + intDigits > -38 && e + intDigits < 38)) {
    errorNumber = 10;
    return false;
  }
  if (e != 0) value *= std::pow(10.0f, static_cast<float>(e));
  if (valueType == 1) {
    // Truncate to 32 bits without undefined conversions of large doubles.
    double wrapped = std::fmod(value, 4294967296.0);
    // Integers wrap modulo 2^32 and are then read as signed: 4294967295 becomes -1 and 4294967296
    // becomes 0.
    intValue = static_cast<int32_t>(static_cast<uint32_t>(wrapped));
  } else {
    realValue = value;
  }
  code = kTokNumber;
  return true;
}

bool CStringToken::Scan(CCharSource &source) {
  text.Clear();
  stringValue.clear();
  source.NextChar();  // skip the opening quote
  for (;;) {
    // Each line's characters up to the closing quote are taken at once.
    std::string_view run = source.Run();
    // find answers npos when the run has no quote, and min turns that into the whole run.
    size_t take = std::min(run.find('"'), run.size());
    text.Append(run.substr(0, take));
    char c = source.Skip(take);
    if (c == '"') break;
    if (c == kEndOfText) {
      code = kTokError;
      errorNumber = 18;
      return false;
    }
    // A line end arrives as '\0' and is stored as a newline, so a string over several lines keeps
    // its breaks. No escapes are handled: the next quote ends the string.
    text.Append(c == '\0' ? '\n' : c);
    source.NextChar();
  }
  valueType = 4;
  stringValue = text.Str();
  source.NextChar();
  code = kTokString;
  return true;
}

bool CSpecialToken::Scan(CCharSource &source) {
  text.Clear();
  char c = source.CurrentChar();
  text.Append(c);
  errorNumber = 0;
  switch (c) {
    case '(':
      code = kTokLParen;
      break;
    case ')':
      code = kTokRParen;
      break;
    case '-':
      code = kTokMinus;
      break;
    case '+':
      code = kTokPlus;
      break;
    case '=':
      code = kTokEquals;
      break;
    case '{':
      code = kTokLBrace;
      break;
    case '}':
      code = kTokRBrace;
      break;
    case ';':
      code = kTokSemicolon;
      break;
    case ',':
      code = kTokComma;
      break;
    case '|':
      code = kTokBar;
      break;
    case '[':
      code = kTokLBracket;
      break;
    case ']':
      code = kTokRBracket;
      break;
    case '\'':
      code = kTokApostrophe;
      break;
    case '.':
      code = kTokDot;
      // This look-ahead has already moved past the first dot, so the case returns by itself; the
      // shared NextChar at the end would swallow a character of the next token.
      if (source.NextChar() == '.') {
        text.Append('.');
        code = kTokRange;
        source.NextChar();
      }
      return true;
    case ':':
      code = kTokColon;
      if (source.NextChar() == ':') {
        text.Clear();
        for (const char *p = "::="; *p; ++p) text.Append(*p);
        code = kTokAssign;
        source.NextChar();  // the third character, whatever it is
        source.NextChar();
      }
      return true;
    default:
      // Reached by '*', '^', '<', '>' and '$', which are classed as special but have no token code
      // here.
      code = kTokError;
      errorNumber = 1;
      source.NextChar();
      return false;
  }
  source.NextChar();
  return true;
}

bool CBinaryToken::Scan(CCharSource &source) {
  text.Clear();
  code = kTokBinary;
  binaryKey = 0;
  // The marker byte and a four-byte key; a source file resolves no key.
  for (int i = 0; i < 4; ++i) {
    char c = source.NextChar();
    if (c == kEndOfText) {
      errorNumber = 18;
      return false;
    }
    // The first byte ends up highest: 1, 2, 3, 4 give 0x01020304. The cast stops a signed char
    // from spreading its sign bit over the key.
    binaryKey = (binaryKey << 8) | static_cast<unsigned char>(c);
  }
  source.NextChar();
  if (!source.ResolveBinaryKey(binaryKey)) {
    errorNumber = 18;
    return false;
  }
  return true;
}

bool CErrorToken::Scan(CCharSource &source) {
  text.Clear();
  text.Append(source.CurrentChar());
  // The character is consumed even though it is an error; otherwise NextToken would meet it again
  // on each call.
  source.NextChar();
  code = kTokError;
  errorNumber = 1;
  return false;
}

void CTextScanner::CollectComment(char c, bool &lineStart) {
  if (!keepComments_) return;
  // The newline goes before the first character of a new line's comment, not after the old one, so
  // the text never starts with a break and empty comments add nothing.
  if (lineStart && !comments.Empty()) comments.Append('\n');
  lineStart = false;
  comments.Append(c);
}

void CTextScanner::SkipBlanksAndComments() {
  bool lineStart = true;
  for (;;) {
    char c = source_->CurrentChar();
    while (CharClassOf(c) == kClassBlank) {
      if (c == '\0') lineStart = true;
      c = source_->NextChar();
    }
    if (c != '-') return;
    if (source_->NextChar() != '-') {
      // A single hyphen is a token of its own, so it is put back for NextToken to read as a minus.
      source_->StepBack();
      return;
    }
    // A comment runs to the end of the line, or, with strict comments, to the next "--".
    c = source_->NextChar();
    if (!strictComments_) {
      std::string_view run = source_->Run();
      if (!run.empty()) {
        if (keepComments_) {
          // The first character goes through CollectComment to get the line break if one is due;
          // the rest of the run can then be appended in one piece.
          CollectComment(run[0], lineStart);
          comments.Append(run.substr(1));
        }
        c = source_->Skip(run.size());
      }
    }
    for (;;) {
      // The line end is left unread so that the blank loop above sees it and sets lineStart again.
      if (c == '\0' || c == kEndOfText) break;
      if (strictComments_ && c == '-') {
        char d = source_->NextChar();
        if (d == '-') {
          // Moves past the closing "--"; the outer loop then goes on with the same line, where a
          // token may follow.
          source_->NextChar();
          break;
        }
        c = d;
        continue;
      }
      CollectComment(c, lineStart);
      c = source_->NextChar();
    }
  }
}

CToken *CTextScanner::NextToken() {
  SkipBlanksAndComments();
  char c = source_->CurrentChar();
  CToken *token;
  switch (CharClassOf(c)) {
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
    case kClassEnd:
      token = &eof_;
      break;
    case kClassBinary:
      token = &binary_;
      break;
    default:
      // Takes the error and escape classes, so both give error 1.
      token = &error_;
      break;
  }
  // The result is not passed on; a failed number or string shows as kTokError in its code, with
  // the reason in errorNumber.
  token->Scan(*source_);
  // The token is a member of the scanner and is overwritten by the next token of its class, so
  // callers must copy what they need to keep and must not delete it.
  return token;
}

bool CTextScanner::ReadRestOfLine(char *buffer, size_t size) {
  if (size == 0) return false;
  size_t n = 0;
  char c = source_->CurrentChar();
  while (c != '\0') {
    if (c == kEndOfText) {
      buffer[n] = 0;
      return false;
    }
    // Characters that do not fit are read but dropped, with one place kept for the null: size 4
    // and "abcdef" store "abc". Carriage returns are left out.
    if (c != '\r' && n + 1 < size) buffer[n++] = c;
    c = source_->NextChar();
  }
  // The line end stays the current character. A false result at the end of the text may still come
  // with characters in the buffer.
  buffer[n] = 0;
  return true;
}

}  // namespace anvil
