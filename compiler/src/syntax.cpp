// Checks and prints of syntax descriptions and SEQUENCE types.
#include "syntax.h"

#include <cinttypes>
#include <set>
#include <unordered_set>
#include <utility>

#include "scanner.h"

namespace anvil {

// Deep copy: the new object has its own named numbers and ranges, so changing one side leaves the
// other alone. A null source gives null, so optional syntaxes can be passed unchecked.
std::unique_ptr<CSyntax> CopySyntax(const std::unique_ptr<CSyntax> &s) {
  return s ? std::make_unique<CSyntax>(*s) : nullptr;
}

namespace {

// Reduces a keyword code to one representative of its group; a code not listed stands for itself.
// The mapping takes a single step, so a representative must not itself be mapped to something
// else.
int32_t BaseTypeClass(int32_t code) {
  switch (code) {
    case kKwInteger32:
      return kKwINTEGER;
    case kKwGauge:
    case kKwUnsigned32:
    case kKwUInteger32:
      return kKwGauge32;
    case kKwCounter:
      return kKwCounter32;
    case kKwNetworkAddress:
      return kKwIpAddress;
    case kKwBITS:
      return kKwOCTET;
    default:
      return code;
  }
}

}  // namespace

bool SameBaseType(int32_t a, int32_t b) {
  return BaseTypeClass(a) == BaseTypeClass(b);
}

// Checks each range against its direct predecessor only, so ranges are expected in ascending
// order. A false from the sink ends the check at once; otherwise it goes on to the next range, and
// the result is true even after warnings.
bool CSyntax::CheckRanges(CMessageSink &sink) const {
  int64_t previousUpper = 0;
  const bool unsignedType = code_ == kKwUnsigned32;
  for (size_t i = 0; i < ranges_.size(); ++i) {
    const CSize &r = ranges_[i];
    auto lowU = static_cast<uint32_t>(r.lower), upU = static_cast<uint32_t>(r.upper);
    if (ranges_.size() > 1 && i > 0) {
      // Touching bounds count as overlap: 1..5 | 5..9 is reported because 5 >= 5, while 1..5 |
      // 6..9 passes. For Unsigned32 the low 32 bits are compared as unsigned, so a bound held as
      // -1 ranks as 4294967295.
      bool overlap = unsignedType ? static_cast<uint32_t>(previousUpper) >= lowU : previousUpper >= r.lower;
      if (overlap && !sink.Warning(17, line_)) return false;
    }
    bool reversed;
    if (unsignedType) {
      reversed = upU < lowU;
    } else if (r.lower < 0) {
      reversed = r.upper < r.lower;
    } else {
      reversed = upU < lowU;
    }
    if (reversed && !sink.Warning(18, line_)) return false;
    previousUpper = r.upper;
  }
  return true;
}

// One warning 19 for each named number whose value or label an earlier one has.
bool CSyntax::CheckNamedNumbers(CMessageSink &sink) const {
  std::unordered_set<int32_t> values;
  std::unordered_set<std::string> labels;
  values.reserve(named_.size());
  for (const auto &e : named_) {
    // Value and label are both entered even when one is already a repeat. With a(1), b(1), b(2),
    // the second is reported for its value and the third for its label, which the second had
    // recorded.
    bool repeated = !values.insert(e.Value()).second;
    if (e.Name() && !labels.insert(*e.Name()).second) repeated = true;
    if (repeated && !sink.Warning(19, line_)) return false;
  }
  return true;
}

// One-way check: each named number here must occur in the other syntax with the same value and the
// same label, and extra ones over there are not reported. With up(1) here and up(2) there, warning
// 20 names "up" and this type.
bool CSyntax::CheckAgainst(CMessageSink &sink, const CSyntax &other) const {
  std::set<std::pair<int32_t, Text>> known;
  for (const auto &o : other.named_) known.emplace(o.Value(), o.Name());
  for (const auto &e : named_) {
    bool found = known.count({e.Value(), e.Name()}) != 0;
    if (!found &&
        !sink.Warning(20, line_, e.Name() ? e.Name()->c_str() : "", typeName_ ? typeName_->c_str() : ""))
      return false;
  }
  return true;
}

// Writes the pieces without a closing line break, which lets the sequence print put a comma or
// line end after them. Two single sizes of an OCTET type come out as (SIZE(8 | 11)).
void CSyntax::Print() const {
  LogMessage(kOutListing, "%s ", typeName_ ? typeName_->c_str() : "(null)");
  if (!named_.empty()) {
    LogMessage(kOutListing, "{");
    for (size_t i = 0; i < named_.size(); ++i)
      LogMessage(kOutListing, "%s%s(%d)", i ? ", " : "",
                 named_[i].Name() ? named_[i].Name()->c_str() : "(null)", named_[i].Value());
    LogMessage(kOutListing, "}");
  }
  if (!ranges_.empty()) {
    LogMessage(kOutListing, "(");
    if (code_ == kKwOCTET) LogMessage(kOutListing, "SIZE(");
    for (size_t i = 0; i < ranges_.size(); ++i) {
      if (i) LogMessage(kOutListing, " | ");
      if (ranges_[i].lower == ranges_[i].upper) {
        LogMessage(kOutListing, "%" PRId64, ranges_[i].lower);
      } else {
        LogMessage(kOutListing, "%" PRId64 "..%" PRId64, ranges_[i].lower, ranges_[i].upper);
      }
    }
    if (code_ == kKwOCTET) LogMessage(kOutListing, ")");
    LogMessage(kOutListing, ")");
  }
}

// The copy owns fresh syntaxes; its matched flag is not carried over and starts false.
std::unique_ptr<CSequenceEntry> CSequenceEntry::Copy() const {
  auto e = std::make_unique<CSequenceEntry>();
  e->name = name;
  e->syntax = CopySyntax(syntax);
  e->baseSyntax = CopySyntax(baseSyntax);
  e->line = line;
  return e;
}

CSequenceEntry *CSequence::FindEntry(const std::string &entryName) const {
  for (const auto &e : entries)
    if (e && e->name && *e->name == entryName) return e.get();
  return nullptr;
}

// Entries are copied deeply, while the module pointer is shared and not owned. The referenced flag
// starts false in the copy. No entry may be null here.
std::unique_ptr<CSequence> CSequence::Copy() const {
  auto s = std::make_unique<CSequence>();
  s->module = module;
  s->name = name;
  s->line = line;
  for (const auto &e : entries) s->entries.push_back(e->Copy());
  return s;
}

void CSequence::Print() const {
  LogMessage(kOutListing, "\n%s ::= {", name ? name->c_str() : "(null)");
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto &e = entries[i];
    LogMessage(kOutListing, "%s\n\t%s\t", i ? "," : "", e->name ? e->name->c_str() : "(null)");
    if (e->syntax) e->syntax->Print();
  }
  LogMessage(kOutListing, "\n}\n");
}

// The list keeps ownership of the sequence returned. With duplicate names the earliest added wins,
// and the search ends at the first null or unnamed sequence.
CSequence *CSequenceList::Find(const std::string &name) const {
  for (const auto &s : list_) {
    if (!s || !s->name) break;
    if (*s->name == name) return s.get();
  }
  return nullptr;
}

// A null name prints the whole list in the order of adding.
void CSequenceList::PrintSequences(const char *name) const {
  LogMessage(kOutListing, "\n\nPrinting Sequences.");
  if (name) {
    if (CSequence *s = Find(name)) {
      s->Print();
    } else {
      LogMessage(kOutListing, "\nSequence not found.");
    }
  } else {
    for (const auto &s : list_) s->Print();
  }
  LogMessage(kOutListing, "\nPrint complete.");
}

}  // namespace anvil
