// The DEFVAL dialog's classification and value checks.
#include "forgeclauses/DefvalRules.h"

#include <QRegularExpression>
#include <QString>
#include <cstdint>

#include "forgemodel/ComponentKinds.h"
#include "forgemodel/TypeList.h"

namespace forge::clauses {

namespace {
// Holds the rules behind the default value dialog: which kinds a base type accepts, how the edit
// field behaves for each kind, and whether typed text is valid. The functions keep no state and
// are tied together by the kind and base numbers passed in, a kind also serving as a bit position
// in the mask of permitted kinds. A check answers with a message for the user, or an empty string
// when the text is acceptable. The last two functions supply tab titles and the window caption for
// the description dialog.
constexpr int kNumbers = KindBit(kDefValBinary) | KindBit(kDefValHex) | KindBit(kDefValInteger);
// Modes of the numeric edit.
constexpr int kEditFree = 0, kEditDecimal = 1, kEditBinary = 2, kEditHex = 4;

// The integer types, whose values hold 32 bits.
bool IsIntegerBase(int base) {
  return base == kTypeInteger || base == kTypeInteger32 || base == kTypeGauge || base == kTypeTimeTicks ||
         base == kTypeUnsigned32 || base == kTypeGauge32;
}

// Whether a binary or hexadecimal string of an integer type has more
// significant digits than 32 bits hold (leading zeros do not count).
bool WiderThan32Bits(const std::string &digits, int bitsPerDigit) {
  // Each digit after the leading zeros counts in full. Hexadecimal "00FFFFFFFF" leaves 8 digits, 8
  // * 4 = 32 bits, and fits; "0100000000" leaves 9 digits, 36 bits, and does not.
  const size_t first = digits.find_first_not_of('0');
  // Text of zeros alone has no significant digit; returning here also keeps npos out of the
  // subtraction below.
  if (first == std::string::npos) return false;
  return (digits.size() - first) * bitsPerDigit > 32;
}
}  // namespace

// The result lists the mask of permitted kinds, the kind to preset when none is stored, and
// whether the type refuses a default value altogether.
DefvalClass ClassifyDefval(int base, int refinement) {
  switch (base) {
    case kTypeUnresolved:
      // No SYNTAX to go by (a VARIATION that keeps its object's): no kind,
      // and the value is written as it is typed.
      return {0, -1, false};
    case kTypeInteger:
      // Refinement 2 is the enumerated list, whose default is one of its labels, so the number
      // kinds are withdrawn.
      if (refinement == 2) return {KindBit(kDefValName), kDefValName, false};
      return {kNumbers, kDefValBinary, false};
    case kTypeOctetString:
      return {KindBit(kDefValBinary) | KindBit(kDefValHex) | KindBit(kDefValString), kDefValBinary, false};
    case kTypeObjectIdentifier:
      return {KindBit(kDefValOid) | KindBit(kDefValName), kDefValName, false};
    case kTypeGauge:
    case kTypeTimeTicks:
    case kTypeGauge32:
    case kTypeInteger32:
    case kTypeUnsigned32:
      return {kNumbers, kDefValBinary, false};
    case kTypeCounter:
    case kTypeCounter32:
    case kTypeCounter64:
      // SMI allows no DEFVAL on a counter.
      return {0, -1, true};
    case kTypeIpAddress:
    case kTypeNetworkAddress:
    case kTypeOpaque:
      return {KindBit(kDefValHex) | KindBit(kDefValInteger), kDefValHex, false};
    case kTypeBits:
      return {KindBit(kDefValName), kDefValName, false};
    default:
      // 0x3f sets all six kind bits, and kKeepKind tells the dialog to preset nothing.
      return {0x3f, kKeepKind, false};
  }
}

// The result gives the edit mode, whether a minus may be typed, and whether the Empty box is
// offered. The base matters just for names: a BITS value may be an empty set, a single name may
// not.
DefvalKindRule RuleOfKind(int kind, int base) {
  switch (kind) {
    case kDefValBinary:
      return {kEditBinary, false, true};
    case kDefValHex:
      return {kEditHex, false, true};
    case kDefValString:
      return {kEditFree, false, true};
    case kDefValOid:
      return {kEditFree, false, false};
    case kDefValInteger:
      return {kEditDecimal, true, false};
    case kDefValName:
      return {kEditFree, false, base == kTypeBits};
    default:
      // Mode -1 makes the dialog leave the field's mode as it is.
      return {-1, false, false};
  }
}

namespace {

bool IsLetter(const QString &word) { return !word.isEmpty() && word.at(0).isLetter(); }

bool IsNameWord(const QString &word) {
  if (!IsLetter(word)) return false;
  for (QChar c : word)
    if (!c.isLetterOrNumber() && c != u'-') return false;
  return true;
}

// Empty text passes, since no character breaks the rule.
bool AllOf(const std::string &text, const char *set) {
  for (char c : text)
    if (std::string(set).find(c) == std::string::npos) return false;
  return true;
}

}  // namespace

std::string CheckDefvalText(int kind, int base, const std::string &text, bool empty) {
  if (empty) return {};
  // The trimmed copy serves identifiers, integers and names. Binary and hexadecimal text is
  // checked untrimmed, so a stray blank is refused there.
  const QString value = QString::fromStdString(text).trimmed();
  switch (kind) {
    case kDefValBinary:
      if (!AllOf(text, "01")) return "A binary string holds only the digits 0 and 1.";
      // Eight binary digits make one octet: "00000101" passes, "101" does not.
      if (text.size() % 8 != 0) return "A binary string needs its digits in groups of eight.";
      if (IsIntegerBase(base) && WiderThan32Bits(text, 1)) return "The value must fit into 32 bits.";
      return {};
    case kDefValHex:
      if (!AllOf(text, "0123456789abcdefABCDEF")) return "A hexadecimal string holds only hexadecimal digits.";
      if (text.size() % 2 != 0) return "A hexadecimal string needs its digits in pairs.";
      if (IsIntegerBase(base) && WiderThan32Bits(text, 4)) return "The value must fit into 32 bits.";
      return {};
    case kDefValString:
      if (text.find('"') != std::string::npos) return "A character string cannot hold a double quote.";
      return {};
    case kDefValOid: {
      if (value.isEmpty()) return "An object identifier needs a value.";
      if (IsNameWord(value)) return {};
      // A dotted OID: numbers, or a name followed by numbers.
      const QStringList arcs = value.split(u'.');
      for (qsizetype i = 0; i < arcs.size(); ++i) {
        bool ok = false;
        (void)arcs[i].toUInt(&ok);
        if (!ok && !(i == 0 && IsNameWord(arcs[i])))
          return "An object identifier is a name or numbers separated by dots.";
      }
      return {};
    }
    case kDefValInteger: {
      bool ok = false;
      // Reading 64 bits lets 4294967296 parse as a number and then get the message about its
      // range, not the one about decimal numbers.
      const qlonglong number = value.toLongLong(&ok);
      if (!ok) return "An integer needs a decimal number.";
      // The integer types hold 32 bits; a larger value cannot be written.
      switch (base) {
        case kTypeInteger:
        case kTypeInteger32:
          if (number < INT32_MIN || number > INT32_MAX)
            return "The value must lie between -2147483648 and 2147483647.";
          break;
        case kTypeGauge:
        case kTypeTimeTicks:
        case kTypeUnsigned32:
        case kTypeGauge32:
          if (number < 0 || number > UINT32_MAX) return "The value must lie between 0 and 4294967295.";
          break;
        // Other bases, such as an IP address given as an integer, need just a readable number.
        default:
          break;
      }
      return {};
    }
    case kDefValName: {
      if (base == kTypeBits) {
        const QStringList names = value.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
        for (const QString &name : names)
          if (!IsNameWord(name)) return "The names of BITS start with a letter and are separated by commas.";
        return {};
      }
      if (!IsNameWord(value)) return "A name starts with a letter and holds letters, digits and hyphens.";
      return {};
    }
    default:
      return {};
  }
}

// BITS names are brought to one form, so "a,b  c" becomes "a, b, c". Other text is returned
// exactly as typed.
std::string DefvalTextToKeep(int kind, int base, const std::string &text) {
  if (kind != kDefValName || base != kTypeBits) return text;
  const QStringList names =
      QString::fromStdString(text).split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
  return names.join(QStringLiteral(", ")).toStdString();
}

const char *TabTitle(int bit) {
  switch (bit) {
    case kTabDescriptionBit:
      return "Description";
    case kTabReferenceBit:
      return "Reference";
    case kTabCommentBit:
      return "Comment";
    case kTabContactBit:
      return "Contact info";
    case kTabReleaseBit:
      return "Product Release";
    case kTabHintBit:
      return "Display Hint";
    default:
      return "";
  }
}

std::string DescriptionCaption(int mask) {
  std::string caption;
  for (int bit : kTabOrder) {
    if ((mask & bit) == 0) continue;
    // The separator goes in front of the next title and depends on that title alone: description,
    // reference and comment in this order give "Description, Reference and Comment", while a lone
    // comment gives "Comment".
    if (!caption.empty()) caption += bit == kTabCommentBit ? " and " : ", ";
    caption += TabTitle(bit);
  }
  return caption;
}

}  // namespace forge::clauses
