// The checks of one SYNTAX or one DEFVAL: the refinements each base type
// admits per SMI version, ranges, enumerations and named bits, the syntax
// of index objects, refinements of named types and default values.
#include <cstdlib>
#include <set>
#include <vector>

#include "CheckText.h"
#include "forgechecks/ConsistencyCheck.h"

namespace forge {

namespace {

// Types whose range bounds are compared as unsigned numbers.
bool IsUnsignedType(int type) {
  return type == kTypeOctetString || type == kTypeGauge || type == kTypeOpaque || type == kTypeUnsigned32 ||
         type == kTypeGauge32;
}

bool IsValueType(int type, std::initializer_list<int> valid) {
  for (int v : valid)
    if (v == type) return true;
  return false;
}

// The test spells out the ranges so the result doesn't depend on the locale, and it takes a char
// of any sign without the cast that isxdigit would need.
bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Compares the bounds as stored. Signedness plays no part, because two equal bit patterns stay
// equal under either reading.
bool RangesEqual(const CRange &a, const CRange &b) {
  return a.GetLower() == b.GetLower() && a.GetUpper() == b.GetUpper();
}

}  // namespace

// Tests the syntax in three stages: what its direct base type admits in this SMI version, then the
// index rules if index is nonzero, then the refinement against the named types above it. The name
// is used only in the index messages.
void CForgeChecker::CheckSyntax(const CSyntax *syntax, ItemId item, const char *name, int index) {
  if (syntax == nullptr) return;
  const int direct = doc_.DirectBaseTypeOf(syntax);
  const char *typeName = syntax->TypeName().c_str();
  const bool enums = syntax->EnumCount() > 0, ranges = syntax->RangeCount() > 0;
  const bool v2 = IsV2();
  auto noEnums = [&](const char *format) {
    if (enums) AddLog(kSeverityError, Fmt(format, typeName), item);
  };
  auto noRanges = [&]() {
    if (ranges)
      AddLog(kSeverityError, Fmt("Size or range specifiers for syntax \"%s\" are not allowed.", typeName),
             item);
  };
  auto invalid = [&]() { AddLog(kSeverityError, "Invalid syntax.", item); };
  switch (direct) {
    case -1:
      break;  // a defined type: its own definition is checked where it stands
    case kTypeInteger:
      // Both branches run the same two checks in opposite order, which changes only the order of
      // the messages. The SMIv2 branch also warns about a bare INTEGER that has neither ranges nor
      // enumerations.
      if (v2) {
        if (!ranges && !enums)
          AddLog(kSeverityWarning, "Syntax INTEGER in SMIv2 is required to have range specified.", item);
        CheckEnumerations(syntax, item);
        CheckRanges(syntax, item, 0);
      } else {
        CheckRanges(syntax, item, 0);
        CheckEnumerations(syntax, item);
      }
      break;
    case kTypeInteger32:
    case kTypeUnsigned32:
      if (!v2) {
        // The break leaves only the switch. After an invalid type the index and refinement stages
        // below still run, so one syntax can collect messages from several stages.
        invalid();
        break;
      }
      noEnums("Enumerated values are not allowed for \"%s\".");
      CheckRanges(syntax, item, direct == kTypeUnsigned32 ? 1 : 0);
      break;
    case kTypeOctetString:
    case kTypeOpaque:
    case kTypeGauge:
    case kTypeGauge32:
      // Gauge is admitted only in SMIv1 and Gauge32 only in SMIv2. The other two types of this
      // group pass in both versions.
      if ((direct == kTypeGauge && v2) || (direct == kTypeGauge32 && !v2)) {
        invalid();
        break;
      }
      noEnums("Enumerated values are not allowed for \"%s\".");
      CheckRanges(syntax, item, 1);
      break;
    case kTypeObjectIdentifier:
    case kTypeTimeTicks:
    case kTypeIpAddress:
    case kTypeCounter:
    case kTypeNetworkAddress:
    case kTypeCounter32:
    case kTypeCounter64:
      // Counter and NetworkAddress belong to SMIv1, Counter32 and Counter64 to SMIv2. The
      // remaining types of this group pass in both, and none of them may carry enumerations or
      // ranges.
      if ((v2 && (direct == kTypeCounter || direct == kTypeNetworkAddress)) ||
          (!v2 && (direct == kTypeCounter32 || direct == kTypeCounter64))) {
        invalid();
        break;
      }
      // The SMIv2 text has no blank before the name.
      noEnums(v2 ? "Enumerated values are not allowed for\"%s\"."
                 : "Enumerated values are not allowed for \"%s\".");
      noRanges();
      break;
    case kTypeBits:
      if (!v2) {
        invalid();
        break;
      }
      noRanges();
      CheckEnumerations(syntax, item);
      break;
    default:
      invalid();
      break;
  }
  // The syntax from which the refinement climb starts. The index check may move it up the chain:
  // an index object of a named type without own ranges, where that type is INTEGER (1..10),
  // continues from the type's definition instead of from the object.
  const CSyntax *stopped = syntax;
  if (index) CheckIndexSyntax(syntax, item, name, &stopped);
  // The refinement up the chain of named types.
  const CSyntax *ancestor = doc_.FindDefiningSyntax(stopped);
  // The limit of 64 steps ends the loop when type definitions refer to each other in a circle.
  for (int steps = 0; ancestor != nullptr && steps < 64; ++steps) {
    int same = 0;
    // A return of 0 means the error is already logged. Stopping here keeps the same bad refinement
    // from being reported again for each type further up.
    if (!CheckRefinement(stopped, item, &same, ancestor)) break;
    if (same) {
      AddLog(kSeverityInformation, "Syntax specifies the same ranges or enumerated values as base syntax.",
             item);
      break;
    }
    ancestor = doc_.FindDefiningSyntax(ancestor);
  }
}

// Climbs from the syntax to the first one that has ranges or enumerations and judges the index by
// that one alone. Whenever it climbs, it moves *stopped along, so the caller resumes from the same
// place; if it returns before climbing, *stopped keeps the value the caller gave it. After 64
// steps it gives up without a message.
void CForgeChecker::CheckIndexSyntax(const CSyntax *syntax, ItemId item, const char *name,
                                     const CSyntax **stopped) {
  const int type = TypeNumber(syntax);
  if (type == kTypeCounter || type == kTypeCounter32 || type == kTypeCounter64) {
    AddLog(kSeverityError, Fmt("Index item \"%s\" has syntax not allowed for index items.", name), item);
    return;
  }
  // Other base types, such as strings and addresses, return here without a message and need no
  // range.
  if (type != kTypeInteger && type != kTypeInteger32 && type != kTypeUnsigned32 && type != kTypeGauge &&
      type != kTypeGauge32)
    return;
  const bool signedType = type == kTypeInteger || type == kTypeInteger32;
  const CSyntax *s = syntax;
  for (int steps = 0; steps < 64; ++steps) {
    if (s->RangeCount() > 0 || s->EnumCount() > 0) {
      // Gathers the lower bounds in 64 bits. For an unsigned type a stored -1 becomes 4294967295,
      // so a large bound isn't mistaken for a negative one.
      std::vector<int64_t> values;
      for (int i = 0; i < s->RangeCount(); ++i)
        values.push_back(signedType
                             ? static_cast<int64_t>(s->GetRange(i)->GetLower())
                             : static_cast<int64_t>(static_cast<uint32_t>(s->GetRange(i)->GetLower())));
      // Enumeration numbers stand in for lower bounds only when there are no ranges.
      if (s->RangeCount() == 0)
        for (int i = 0; i < s->EnumCount(); ++i) values.push_back(s->GetEnum(i)->GetNumber());
      // The first negative or zero value in stored order ends the check, so an index yields at
      // most one of these two messages.
      for (int64_t v : values) {
        if (signedType && v < 0) {
          AddLog(
              kSeverityError,
              Fmt("Index item \"%s\" must be defined with SYNTAX that specifies a non-negative range.", name),
              item);
          return;
        }
        if (v == 0) {
          AddLog(kSeverityInformation,
                 Fmt("The use of zero as value for index item \"%s\" should be avoided.", name), item);
          return;
        }
      }
      return;
    }
    const CSyntax *next = doc_.FindDefiningSyntax(s);
    // The chain of named types has ended and no level gave ranges or enumerations.
    if (next == nullptr) {
      AddLog(kSeverityError,
             Fmt("Index item \"%s\" must be defined with syntax that includes a range.", name), item);
      return;
    }
    s = next;
    *stopped = s;
  }
}

void CForgeChecker::CheckRanges(const CSyntax *syntax, ItemId item, int positivity) {
  if (syntax == nullptr) return;
  const int type = TypeNumber(syntax);
  const bool unsignedType = IsUnsignedType(type);
  // Widens a bound so that all comparisons happen in 64 bits. A stored -1 stays -1 for INTEGER but
  // counts as 4294967295 for Gauge32; without this, a range up to the top of the unsigned scale
  // would seem to end below its start.
  auto bound = [unsignedType](int32_t v) -> int64_t {
    return unsignedType ? static_cast<int64_t>(static_cast<uint32_t>(v)) : v;
  };
  const char *typeName = syntax->TypeName().c_str();
  for (int i = 0; i < syntax->RangeCount(); ++i) {
    const CRange *a = syntax->GetRange(i);
    if (positivity && !unsignedType && (a->GetLower() < 0 || a->GetUpper() < 0))
      AddLog(kSeverityError, "Range should be positive.", item);
    for (int j = i + 1; j < syntax->RangeCount(); ++j) {
      const CRange *b = syntax->GetRange(j);
      // Passes when the later range starts above this one's end. With (1..10 | 5..20), 5 is not
      // above 10 and 20 reaches 1, so they overlap. With (10..20 | 1..5), 1 is not above 20 but 5
      // stays below 10, so only the order is reported.
      if (bound(b->GetLower()) > bound(a->GetUpper())) continue;
      // A later range that starts at or below this one's end: overlapping
      // when the two share a value, else merely out of order.
      if (bound(b->GetUpper()) >= bound(a->GetLower()))
        AddLog(kSeverityError, Fmt("Ranges of syntax \"%s\" overlapping.", typeName), item);
      else
        AddLog(kSeverityWarning, Fmt("Ranges of syntax \"%s\" are not in ascending order.", typeName), item);
    }
  }
}

// Serves both enumerated integers and BITS. The rules on position apply only when the base type is
// BITS; the tests of labels and repeated numbers apply to both.
void CForgeChecker::CheckEnumerations(const CSyntax *syntax, ItemId item) {
  if (syntax == nullptr) return;
  const bool bits = TypeNumber(syntax) == kTypeBits;
  std::set<std::string> labels;
  bool first = true;
  int32_t previous = 0;
  for (int i = 0; i < syntax->EnumCount(); ++i) {
    const CEnum *e = syntax->GetEnum(i);
    const std::string &label = e->GetLabel();
    // An item without a label is passed over before first and previous are updated, so the next
    // bit is compared with the last labelled one.
    if (label.empty()) continue;
    if (!labels.insert(label).second)
      AddLog(kSeverityError, Fmt("Label \"%s\" in enumerated item already used.", label.c_str()), item);
    std::string message;
    int severity = kSeverityWarning;
    // The severity starts as a warning, and its address is passed along so that CheckItemName can
    // choose another.
    if (!doc_.CheckItemName(label.c_str(), &message, 1, &severity)) AddLog(severity, message, item);
    if (IsV1() && e->GetNumber() <= 0)
      AddLog(kSeverityError, "Enumerated value in SMIv1 should be greater than zero.", item);
    // Positions 0, 1, 2 pass. With 0, 2, 3 only the 2 is reported: previous is updated even after
    // an error, so 3 is measured against 2 and one gap gives one message.
    if (bits) {
      if (e->GetNumber() < 0)
        AddLog(kSeverityError, "Position of bit cannot be negative.", item);
      else if (first && e->GetNumber() != 0)
        AddLog(kSeverityError, "First named bit for BITS must be position zero.", item);
      else if (!first && e->GetNumber() != previous + 1)
        AddLog(kSeverityError, "Named bits for BITS must be in contiguous positions.", item);
    }
    first = false;
    previous = e->GetNumber();
    // Looks only at later items, so each pair is reported once. A number used three times makes
    // three pairs and so three messages.
    for (int j = i + 1; j < syntax->EnumCount(); ++j)
      if (syntax->GetEnum(j)->GetNumber() == e->GetNumber())
        AddLog(kSeverityError, Fmt("Value \"%d\" already used.", e->GetNumber()), item);
  }
}

// Tests one syntax against one ancestor, by default the nearest definition. A return of 0 means
// the subset test failed and was logged; 1 lets the caller climb on, also when there is nothing to
// compare. *same is cleared first and becomes 1 only for equal sets.
int CForgeChecker::CheckRefinement(const CSyntax *syntax, ItemId item, int *same, const CSyntax *ancestor) {
  if (same != nullptr) *same = 0;
  if (syntax == nullptr) return 1;
  if (ancestor == nullptr) ancestor = doc_.FindDefiningSyntax(syntax);
  if (ancestor == nullptr) return 1;
  const std::string message = Fmt("SYNTAX \"%s\" is not a proper refinement.", syntax->TypeName().c_str());
  const bool ranges = syntax->RangeCount() > 0, enums = syntax->EnumCount() > 0;
  const bool ancestorRanges = ancestor->RangeCount() > 0, ancestorEnums = ancestor->EnumCount() > 0;
  if ((enums && ancestorRanges) || (ranges && ancestorEnums)) {
    AddLog(kSeverityError, message, item);
    return 1;
  }
  bool sameness = false, failed = false;
  if (ranges && ancestorRanges) {
    const bool unsignedType = IsUnsignedType(TypeNumber(syntax));
    sameness = true;
    for (int i = 0; i < syntax->RangeCount() && !failed; ++i) {
      const CRange &r = *syntax->GetRange(i);
      bool equal = false, within = false;
      // Each range must equal or lie inside a single ancestor range; ancestor ranges are not
      // joined. Against (1..10 | 20..30), the range 2..5 fits the first, while 5..25 fits neither
      // and fails.
      for (int j = 0; j < ancestor->RangeCount(); ++j) {
        if (RangesEqual(r, *ancestor->GetRange(j)))
          equal = true;
        else if (ancestor->GetRange(j)->Contains(&r, unsignedType))
          within = true;
      }
      if (equal) continue;
      if (within)
        sameness = false;
      else
        failed = true;
    }
    // Equal ranges alone don't make the sets the same: (1..10) against (1..10 | 20..30) matches
    // its one range but leaves out the other, so it counts as a true refinement.
    if (sameness) sameness = syntax->RangeCount() == ancestor->RangeCount();
  }
  if (enums && ancestorEnums) {
    // Enumerations may drop items but not add or renumber them. Label and number must both match,
    // in whatever order the items stand; a full match with equal counts is reported as the same.
    if (syntax->EnumCount() > ancestor->EnumCount()) failed = true;
    for (int i = 0; i < syntax->EnumCount() && !failed; ++i) {
      const CEnum &e = *syntax->GetEnum(i);
      bool found = false;
      for (int j = 0; j < ancestor->EnumCount() && !found; ++j)
        found = ancestor->GetEnum(j)->GetLabel() == e.GetLabel() &&
                ancestor->GetEnum(j)->GetNumber() == e.GetNumber();
      if (!found) failed = true;
    }
    if (!failed && syntax->EnumCount() == ancestor->EnumCount()) sameness = true;
  }
  if (failed) {
    AddLog(kSeverityError, message, item);
    return 0;
  }
  if (same != nullptr) *same = sameness ? 1 : 0;
  return 1;
}

// The return value tells only whether the base type admits this kind of value. Faults in the text
// itself are logged and mostly leave the result at 1, so callers can't read 1 as "no messages". An
// empty text passes.
int CForgeChecker::CheckDefval(const CSyntax *syntax, const char *text, int type, ItemId item) {
  if (syntax == nullptr || Empty(text)) return 1;
  const std::string value(text);
  // An odd length such as "0A1" ends the test before the digits are looked at, so a value gets at
  // most one message. With digits false, as for Opaque, only the length is tested.
  auto hexTests = [&](bool digits) {
    if (value.size() % 2 != 0) {
      AddLog(kSeverityError, "Hexadecimal DEFVAL string should contain an even number of digits.", item);
      return;
    }
    if (!digits) return;
    for (char c : value)
      if (!IsHexDigit(c)) {
        AddLog(kSeverityError, "Invalid hexadecimal string in DEFVAL clause.", item);
        return;
      }
  };
  switch (TypeNumber(syntax)) {
    case kTypeInteger:
      return IsValueType(type, {kDefValBinary, kDefValHex, kDefValInteger, kDefValName}) ? 1 : 0;
    case kTypeInteger32:
      return IsValueType(type, {kDefValBinary, kDefValHex, kDefValInteger}) ? 1 : 0;
    case kTypeOctetString:
      if (type == kDefValHex) {
        hexTests(true);
      } else if (type == kDefValBinary) {
        // Eight binary digits make one octet, so "0101" is reported for its length and its digits
        // are not examined.
        if (value.size() % 8 != 0)
          AddLog(kSeverityError, "Binary DEFVAL string should contain a multiple of 8 digits.", item);
        else if (value.find_first_not_of("01") != std::string::npos)
          AddLog(kSeverityError, "Invalid binary string in DEFVAL clause.", item);
      }
      return IsValueType(type, {kDefValBinary, kDefValHex, kDefValString}) ? 1 : 0;
    case kTypeObjectIdentifier:
      if (type == kDefValName && Find(text) == kNoItem)
        AddLog(kSeverityWarning, Fmt("Could not find the item \"%s\" specified in DEFVAL clause", text),
               item);
      return IsValueType(type, {kDefValOid, kDefValName}) ? 1 : 0;
    case kTypeGauge:
    case kTypeTimeTicks:
    case kTypeUnsigned32:
    case kTypeGauge32:
      // The text is read as decimal whatever its kind. "-5" is reported, while text that doesn't
      // begin with a number, such as "FF", reads as 0 and passes.
      if (std::strtoll(text, nullptr, 10) < 0)
        AddLog(kSeverityError, "Only positive values are allowed for a DEFVAL clause.", item);
      return IsValueType(type, {kDefValBinary, kDefValHex, kDefValInteger}) ? 1 : 0;
    case kTypeCounter:
    case kTypeCounter32:
    case kTypeCounter64:
      AddLog(kSeverityError, "DEFVAL clause not allowed for this syntax.", item);
      return 0;
    case kTypeIpAddress:
    case kTypeNetworkAddress:
      if (type == kDefValHex) {
        // Eight hex digits are the four octets of an address. A wrong length is logged but the
        // kind is still accepted; outside hex, only the integer written exactly "0" is.
        if (value.size() != 8) AddLog(kSeverityError, "DEFVAL string should contain 8 hex digits.", item);
        return 1;
      }
      return type == kDefValInteger && value == "0" ? 1 : 0;
    case kTypeOpaque:
      if (type != kDefValHex) return 0;
      hexTests(false);
      return 1;
    case kTypeBits:
      return type == kDefValName ? 1 : 0;
    default:
      return 0;
  }
}

}  // namespace forge
