// DISPLAY-HINT parsing and formatting of INTEGER and OCTET STRING values.
//
// The text and the work are bounded by the caller's buffer: a hint may ask
// for millions of decimal places or digits, and a value may repeat a rule
// thousands of times, but nothing is produced or visited beyond what fits.
#include "mibnode/MibDisplayHint.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "common/MibNodeHelpers.h"
#include "common/MibServices.h"
#include "common/ValueRendering.h"
#include "platform/text.h"

namespace {

// The hint text is read into a buffer of this many characters.
constexpr size_t kHintBuffer = 1024;
// The most rule visits of one octet-string formatting.
constexpr int kMaxRuleVisits = 10240;
// The UTF-8 format considers at most this many octets of the value.
constexpr size_t kMaxUtf8Octets = 4000;
// The String form's text is bounded too.
constexpr size_t kStringCapacity = 65536;

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The kind sits in bits 24 to 27 of the rule word, above the 24-bit number.
uint32_t RuleKind(uint32_t rule) {
  return (rule >> 24) & 0x0F;
}

uint32_t RuleNumber(uint32_t rule) {
  return rule & kHintNumberMask;
}

bool RuleRepeats(uint32_t rule) {
  return rule & kHintRepeat;
}

// A number above the mask would lose its high bits here, so both parsers refuse such a hint before
// they build the rule.
uint32_t MakeRule(uint32_t kind, bool numberPresent, bool repeat, uint32_t number) {
  return (kind << 24) | (numberPresent ? kHintNumberPresent : 0) | (repeat ? kHintRepeat : 0) |
         (number & kHintNumberMask);
}

// Text that never grows beyond its limit; once full, formatting stops.
class TBoundedText {
 public:
  // The text is borrowed and must outlive this object. The limit covers the whole text, including
  // what it held before.
  TBoundedText(std::string *text, size_t limit) : text_(text), limit_(limit) {}
  [[nodiscard]] bool Full() const { return text_->size() >= limit_; }
  void Append(std::string_view s) {
    // The Full() test also keeps the subtraction from wrapping below zero. The cut counts bytes
    // and may split a UTF-8 character, which TrimPartialUtf8 repairs at the end.
    if (!Full()) text_->append(s.substr(0, limit_ - text_->size()));
  }
  void Append(char c) {
    if (!Full()) text_->push_back(c);
  }
  void AppendRepeated(char c, size_t count) {
    // The count is cut to the room left before anything is written, so a hint asking for millions
    // of zeros costs no more than the buffer.
    if (!Full()) text_->append(std::min(count, limit_ - text_->size()), c);
  }

 private:
  std::string *text_;
  size_t limit_;
};

// Cuts a partial UTF-8 sequence off the end of a text that was bounded.
void TrimPartialUtf8(std::string *text) {
  size_t end = text->size();
  size_t start = end;
  // Steps back over at most three continuation bytes, the most a UTF-8 character can have.
  while (start > 0 && (static_cast<unsigned char>((*text)[start - 1]) & 0xC0) == 0x80 && end - start < 3)
    --start;
  if (start == 0) return;
  const unsigned char lead = static_cast<unsigned char>((*text)[start - 1]);
  size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // For a text ending in E2 82 the lead byte asks for three bytes and two are there, so both go. A
  // complete character or plain ASCII at the end stays.
  if (lead >= 0xC0 && end - (start - 1) < need) text->resize(start - 1);
}

// The n-th character (0 or 1) of a separator text, a whole UTF-8 sequence.
std::string_view SeparatorChar(const std::string &text, size_t n) {
  size_t start = 0;
  for (size_t i = 0;; ++i) {
    // An empty result means that the separator has no such character; VisitSeparator relies on
    // this to see whether a terminator exists.
    if (start >= text.size()) return {};
    size_t end = start + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    if (i == n) return std::string_view(text).substr(start, end - start);
    start = end;
  }
}

void AppendHexNumber(TBoundedText &out, uint32_t value, size_t minDigits) {
  // Eight digits hold any 32-bit number. They are produced lowest first and written out backwards,
  // and the do loop makes zero give one digit.
  char digits[8];
  size_t n = 0;
  do {
    digits[n++] = kHexDigits[value & 15];
    value >>= 4;
  } while (value);
  // Pads on the left: the value 10 with at least four digits gives 000A.
  if (minDigits > n) out.AppendRepeated('0', minDigits - n);
  while (n > 0) out.Append(digits[--n]);
}

void AppendDecimal(TBoundedText &out, uint64_t value) {
  // The longest 64-bit number has 20 decimal digits, so the conversion cannot run out of room.
  char digits[24];
  out.Append(std::string_view(digits, std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
}

// One application of a numeric format to value[0..n). Hexadecimal shows
// every octet, however many the rule takes (a UUID's "6x" node field, say);
// the other kinds read the octets into a 32-bit number.
void AppendNumeric(TBoundedText &out, uint32_t kind, const BYTE *bytes, size_t n) {
  if (kind == hrHex) {
    for (size_t i = 0; i < n && !out.Full(); ++i) {
      out.Append(kHexDigits[bytes[i] >> 4]);
      out.Append(kHexDigits[bytes[i] & 15]);
    }
    return;
  }
  uint32_t number = 0;
  // The first octet is the most significant: 01 02 becomes 258.
  for (size_t i = 0; i < n; ++i) number = (number << 8) | bytes[i];
  std::string text;
  switch (kind) {
    case hrDecimal:
      AppendDecimal(out, number);
      break;
    case hrOctal:
      IntToOctalText(&text, number);
      out.Append(text);
      break;
    case hrBinary:
      IntToBinaryText(&text, number, 8, false);
      out.Append(text);
      break;
    default:
      AppendHexNumber(out, number, 2 * n);
      break;
  }
}

void AppendAscii(TBoundedText &out, const BYTE *bytes, size_t n) {
  IMibPreferences &preferences = MibPreferences();
  // The marker needs both preference settings; otherwise an unprintable octet is shown as its hex
  // code, such as <0A> for a line feed.
  const bool useMarker = preferences.ResolveOctetsMode() == 3 && preferences.ResolveNonPrintableMode() == 2;
  const std::string marker = useMarker ? preferences.ResolveNonPrintableMarker() : std::string();
  for (size_t i = 0; i < n && !out.Full(); ++i) {
    const BYTE b = bytes[i];
    if (b >= 0x20 && b <= 0x7E) {
      out.Append(static_cast<char>(b));
    } else if (useMarker) {
      out.Append(marker);
    } else {
      const char hex[4] = {'<', kHexDigits[b >> 4], kHexDigits[b & 15], '>'};
      out.Append(std::string_view(hex, 4));
    }
  }
}

// The octets decoded as UTF-8; invalid sequences as the platform's
// conversion replaces them.
void AppendUtf8(TBoundedText &out, const BYTE *bytes, size_t n) {
  std::string_view raw(reinterpret_cast<const char *>(bytes), n);
  // The round trip through UTF-16 keeps malformed input out of the result, which therefore stays
  // valid UTF-8 until the bound cuts it.
  out.Append(kx::Utf16ToUtf8(kx::Utf8ToUtf16(raw)));
}

// The formatting of an octet string, one rule visit at a time.
class TOctetFormatter {
 public:
  TOctetFormatter(const std::vector<uint32_t> &rules, const std::vector<std::string> &texts,
                  const BYTE *bytes, size_t length, TBoundedText &out)
      : rules_(rules), texts_(texts), bytes_(bytes), length_(length), out_(out) {
    // Finds the rule at which a value longer than its hint resumes; it stays -1 when the hint has
    // separators only.
    for (size_t i = 0; i < rules.size(); ++i) {
      if (RuleKind(rules[i]) != hrSeparator) lastFormat_ = static_cast<int>(i);
    }
  }

  void Run() {
    size_t index = 0;
    // The visit limit ends the loop even for rules that add no text and use up no octets.
    for (int visits = 0; visits < kMaxRuleVisits && !out_.Full(); ++visits) {
      if (index == rules_.size()) {
        if (Left() == 0 || lastFormat_ < 0) return;
        // Octets left at the end of the hint are formatted by going back to the last format and
        // the separators behind it. "1x:" with 0A 0B 0C gives 0A:0B:0C, and the last colon is left
        // out because no octets remain.
        index = static_cast<size_t>(lastFormat_);
      }
      const bool goOn = RuleKind(rules_[index]) == hrSeparator ? VisitSeparator(index) : VisitFormat(index);
      if (!goOn) return;
      ++index;
    }
  }

 private:
  // position_ can stand one past the length, so a plain subtraction would wrap around to a huge
  // count.
  size_t Left() const { return position_ < length_ ? length_ - position_ : 0; }

  bool VisitSeparator(size_t index) {
    const std::string &text = texts_[index];
    const bool afterRepeat = previousRepeated_;
    // Cleared at once, so the terminator rule applies just to the separator directly behind a
    // repeating format.
    previousRepeated_ = false;
    if (Left() == 0 || text.empty()) return true;
    const std::string_view terminator = SeparatorChar(text, 1);
    if (afterRepeat) {
      if (!terminator.empty()) {
        // Behind a repeated group the second character ends the group. With a single character
        // that one is used instead, unless the group was empty.
        out_.Append(terminator);
      } else if (lastRepeatCount_ != 0) {
        out_.Append(SeparatorChar(text, 0));
      }
    } else {
      out_.Append(SeparatorChar(text, 0));
    }
    return true;
  }

  bool VisitFormat(size_t index) {
    const uint32_t rule = rules_[index];
    const size_t n = RuleNumber(rule);
    size_t count = 1;
    previousRepeated_ = RuleRepeats(rule);
    if (previousRepeated_) {
      if (Left() == 0) return false;
      // A repeating format takes its count from the value itself. "*1x:." with 02 0A 0B 01 0C
      // gives 0A:0B.0C: two octets joined by the colon, the full stop as terminator, then a group
      // of one.
      count = bytes_[position_++];
      lastRepeatCount_ = count;
    }
    const bool separatorNext =
        index + 1 < rules_.size() && RuleKind(rules_[index + 1]) == hrSeparator && !texts_[index + 1].empty();
    for (size_t i = 0; i < count && !out_.Full(); ++i) {
      // Between the repetitions comes the first separator character; the visit to the separator
      // rule itself adds what follows the whole group.
      if (i > 0 && separatorNext && Left() > 0) out_.Append(SeparatorChar(texts_[index + 1], 0));
      if (n == 0) {
        // A zero length uses up no octets. As the last format it would be resumed for ever without
        // progress, so formatting ends there; earlier in the hint it is passed over.
        if (static_cast<int>(index) == lastFormat_) return false;
        continue;
      }
      if (!Apply(RuleKind(rule), n)) return false;
    }
    return true;
  }

  // One application of a format of n octets; false when formatting stops.
  bool Apply(uint32_t kind, size_t n) {
    // Text formats accept fewer octets than asked for, so "255a" shows a five-octet value whole.
    // Numeric formats need the full count: "4d" with three octets left shows nothing and stops.
    switch (kind) {
      case hrAscii:
        if (position_ >= length_) return false;
        AppendAscii(out_, bytes_ + position_, std::min(n, Left()));
        break;
      case hrUtf8: {
        if (position_ >= length_) return false;
        // The search starts at the beginning of the value and not at the current position, so text
        // behind the first zero octet is not shown by any later UTF-8 rule either.
        const void *zero = std::memchr(bytes_, 0, length_);
        size_t limit = zero ? static_cast<size_t>(static_cast<const BYTE *>(zero) - bytes_) : length_;
        limit = std::min(limit, kMaxUtf8Octets);
        if (position_ < limit) AppendUtf8(out_, bytes_ + position_, std::min(n, limit - position_));
        break;
      }
      default:
        if (Left() < n) return false;
        AppendNumeric(out_, kind, bytes_ + position_, n);
        break;
    }
    // Going beyond the end is recorded as length + 1 whatever the size of n; Left() then gives 0
    // and the loop can finish.
    position_ = n > length_ - std::min(position_, length_) ? length_ + 1 : position_ + n;
    return true;
  }

  // Both lists and the octets are references or pointers to the caller's data, which must stay
  // unchanged while the formatter runs. The two lists run in parallel, one text for each rule.
  const std::vector<uint32_t> &rules_;
  const std::vector<std::string> &texts_;
  const BYTE *bytes_;
  size_t length_;
  TBoundedText &out_;
  size_t position_ = 0;
  int lastFormat_ = -1;
  bool previousRepeated_ = false;
  // Keeps the count of the latest repeating format for VisitSeparator, which runs after that
  // format's visit has ended.
  size_t lastRepeatCount_ = 0;
};

}  // namespace

// Fails when there is no digit at pos or the number does not fit 32 bits, and sets *digits on
// success only. "255a" from position 0 gives 255 and 3.
bool ParseHintNumber(const std::string &text, size_t pos, uint32_t *number, size_t *digits) {
  size_t end = pos;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  if (end == pos) return false;
  auto [ptr, ec] = std::from_chars(text.data() + pos, text.data() + end, *number);
  if (ec != std::errc() || ptr != text.data() + end) return false;
  *digits = end - pos;
  return true;
}

bool TMibDisplayHint::SetNode(hVltNode node, bool *hasHint) {
  // Returns before *hasHint is touched when the preference is off, so give that variable a value
  // before the call.
  if (!MibPreferences().ResolveValueThroughDisplayHint()) return false;
  if (hasHint) *hasHint = false;
  m_hMibNode = node;
  LONG construct = 0, syntax = 0;
  // Hints are taken from textual conventions alone, and further down from those based on an
  // integer or an octet string, the two forms this class can format.
  if (!ReadNodeInt(node, VLT_ITEM_TYPE, &construct) || construct != VLT_TYPE_TEXTUAL_CONVENTION) return false;
  if (!ReadNodeInt(node, VLT_ITEM_SYNTAX, &syntax) ||
      (syntax != SNMP_SYNTAX_INT && syntax != SNMP_SYNTAX_OCTETS)) {
    return false;
  }
  std::string hint;
  if (!ReadNodeText(node, VLT_ITEM_DISPLAY_HINT, kHintBuffer, &hint)) return false;
  SetHint(hint, static_cast<uint32_t>(syntax));
  if (hasHint) *hasHint = true;
  return true;
}

// Stores the hint without judging it. Parsing waits until a value is printed, so a malformed hint
// shows up as a false result there.
void TMibDisplayHint::SetHint(const std::string &hint, uint32_t syntax) {
  m_nRulesList.clear();
  m_nSeparatorsList.clear();
  m_sDisplayHint = hint;
  m_bDisplayHint = true;
  m_nSyntax = syntax;
}

bool TMibDisplayHint::PrintThroughTcDisplayHint(const smiVALUE &value, std::string *text, size_t capacity) {
  text->clear();
  if (!m_bDisplayHint || capacity == 0) return false;
  bool done = false;
  if (m_nSyntax == SNMP_SYNTAX_INT) {
    // One place of the capacity is kept back for a terminating zero in the caller's buffer: a
    // capacity of 10 allows 9 bytes of text.
    done = FormatIntegerValue(value, text, capacity - 1);
  } else if (m_nSyntax == SNMP_SYNTAX_OCTETS) {
    done = FormatOctetStringValue(value, text, capacity - 1);
  }
  if (!done) {
    // A formatter may have written part of its text before it failed, so the text is emptied and
    // the caller can fall back to another form.
    text->clear();
    return false;
  }
  TrimPartialUtf8(text);
  return true;
}

bool TMibDisplayHint::PrintThroughTcDisplayHintString(const smiVALUE &value, std::string *text) {
  return PrintThroughTcDisplayHint(value, text, kStringCapacity);
}

void TMibDisplayHint::AddIntegerHintRule(uint32_t kind, bool numberPresent, uint32_t number) {
  m_nRulesList.push_back(MakeRule(kind, numberPresent, false, number));
  // An integer hint has one rule and no separators; the hint is stored here to keep the two lists
  // equally long.
  m_nSeparatorsList.push_back(m_sDisplayHint);
}

void TMibDisplayHint::AddOctetHintRule(uint32_t kind, bool repeat, uint32_t number, std::string text) {
  m_nRulesList.push_back(MakeRule(kind, kind != hrSeparator, repeat, number));
  m_nSeparatorsList.push_back(std::move(text));
}

bool TMibDisplayHint::ParseIntegerHint() {
  m_nRulesList.clear();
  m_nSeparatorsList.clear();
  const size_t first = m_sDisplayHint.find_first_not_of(' ');
  // The trimmed hint replaces the stored one, so parsing it again for the next value gives the
  // same rules.
  m_sDisplayHint = first == std::string::npos ? std::string() : m_sDisplayHint.substr(first);
  const std::string &hint = m_sDisplayHint;
  if (hint.empty()) return false;
  // The first letter decides and must be lower case. What follows b, o or x is not looked at.
  switch (hint[0]) {
    case 'b':
      AddIntegerHintRule(hrBinary, false, 0);
      return true;
    case 'o':
      AddIntegerHintRule(hrOctal, false, 0);
      return true;
    case 'x':
      AddIntegerHintRule(hrHex, false, 0);
      return true;
    case 'd':
      break;
    default:
      return false;
  }
  // "d-2" asks for two decimal places, while "d-" alone is too short for this branch and counts as
  // plain "d". A "d-" followed by something other than a digit is refused.
  if (hint.size() > 2 && hint[1] == '-') {
    uint32_t places = 0;
    size_t digits = 0;
    // A number wider than the rule word's 24 bits makes the hint unusable.
    if (!ParseHintNumber(hint, 2, &places, &digits) || places > kHintNumberMask) return false;
    AddIntegerHintRule(hrDecimal, true, places);
    return true;
  }
  AddIntegerHintRule(hrDecimal, false, 0);
  return true;
}

bool TMibDisplayHint::FormatIntegerValue(const smiVALUE &value, std::string *text, size_t capacity) {
  if (value.syntax != SNMP_SYNTAX_INT || !ParseIntegerHint()) return false;
  const uint32_t rule = m_nRulesList.front();
  const int32_t number = value.value.sNumber;
  // Binary, octal and hex show the bit pattern, so -1 appears as FFFFFFFF and not with a minus
  // sign.
  const uint32_t bits = static_cast<uint32_t>(number);
  TBoundedText out(text, capacity);
  std::string digits;
  switch (RuleKind(rule)) {
    case hrBinary:
      IntToBinaryText(&digits, bits, 1, true);
      out.Append(digits + " (bin)");
      return true;
    case hrOctal:
      IntToOctalText(&digits, bits);
      out.Append(digits + " (oct)");
      return true;
    case hrHex:
      AppendHexNumber(out, bits, 1);
      out.Append(" (hex)");
      return true;
    default:
      break;
  }
  const size_t places = RuleNumber(rule);
  // "d-0" ends up here together with plain "d", and no decimal point is written.
  if (places == 0) {
    digits = std::to_string(number);
    out.Append(digits);
    return true;
  }
  // Widened to 64 bits before negating, because -2147483648 has no positive counterpart in 32
  // bits.
  const uint64_t magnitude = number < 0 ? uint64_t(0) - static_cast<uint64_t>(static_cast<int64_t>(number))
                                        : static_cast<uint64_t>(number);
  digits = std::to_string(magnitude);
  const std::string point = MibPreferences().FormatDisplayHintDecimalPointChar();
  if (number < 0) out.Append('-');
  // With "d-2", 5 has fewer digits than places and is filled up to 0.05, and 12 gives 0.12.
  if (digits.size() <= places) {
    out.Append('0');
    out.Append(point);
    out.AppendRepeated('0', places - digits.size());
    out.Append(digits);
  } else {
    // With more digits than places the text is split: 1234 with "d-2" gives 12.34.
    out.Append(std::string_view(digits).substr(0, digits.size() - places));
    out.Append(point);
    out.Append(std::string_view(digits).substr(digits.size() - places));
  }
  return true;
}

bool TMibDisplayHint::ParseOctetStringHint() {
  m_nRulesList.clear();
  m_nSeparatorsList.clear();
  const size_t first = m_sDisplayHint.find_first_not_of(' ');
  m_sDisplayHint = first == std::string::npos ? std::string() : m_sDisplayHint.substr(first);
  const std::string &hint = m_sDisplayHint;
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  size_t pos = 0;
  // Reads separators, an optional asterisk, a length and a format letter in turn. "1d.1d" gives
  // three rules: a format, the separator "." and a format.
  while (pos < hint.size()) {
    const size_t start = pos;
    while (pos < hint.size() && !isDigit(hint[pos]) && hint[pos] != '*') ++pos;
    if (pos > start) {
      AddOctetHintRule(hrSeparator, false, 0, hint.substr(start, pos - start));
      continue;
    }
    bool repeat = false;
    if (hint[pos] == '*') {
      repeat = true;
      // An incomplete end, here an asterisk with nothing behind it, stops the parsing but keeps
      // the rules found so far.
      if (++pos == hint.size()) break;
    }
    uint32_t number = 0;
    size_t digits = 0;
    if (!ParseHintNumber(hint, pos, &number, &digits)) break;
    // A length wider than the rule word's 24 bits makes the hint unusable.
    if (number > kHintNumberMask) {
      m_nRulesList.clear();
      m_nSeparatorsList.clear();
      return false;
    }
    // Remembered so that the text stored for the rule starts at the number and leaves out an
    // asterisk.
    const size_t digitsStart = pos;
    pos += digits;
    if (pos == hint.size()) break;
    static constexpr std::string_view kLetters = "abdotx";
    static constexpr uint32_t kKinds[] = {hrAscii, hrBinary, hrDecimal, hrOctal, hrUtf8, hrHex};
    const size_t letter = kLetters.find(hint[pos]);
    if (letter != std::string_view::npos) {
      // The letter's position in kLetters selects the kind, so the two tables must keep the same
      // order. An unknown letter is skipped without adding a rule.
      AddOctetHintRule(kKinds[letter], repeat, number, hint.substr(digitsStart, digits + 1));
    }
    ++pos;
  }
  return !m_nRulesList.empty();
}

bool TMibDisplayHint::FormatOctetStringValue(const smiVALUE &value, std::string *text, size_t capacity) {
  if (value.syntax != SNMP_SYNTAX_OCTETS || !ParseOctetStringHint()) return false;
  const BYTE *bytes = value.value.string.ptr;
  // A null pointer counts as an empty value whatever length it carries, so the formatter never
  // reads through it.
  const size_t length = bytes ? value.value.string.len : 0;
  TBoundedText out(text, capacity);
  TOctetFormatter(m_nRulesList, m_nSeparatorsList, bytes, length, out).Run();
  // A parsed hint counts as success even when the value ran out at once, so an empty octet string
  // gives true and an empty text.
  return true;
}
