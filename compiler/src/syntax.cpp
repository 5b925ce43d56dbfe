// Checks and prints of syntax descriptions and SEQUENCE types.
#include "syntax.h"

#include <cinttypes>

#include "scanner.h"

namespace anvil {

std::unique_ptr<CSyntax> CopySyntax(const std::unique_ptr<CSyntax> &s) {
  return s ? std::make_unique<CSyntax>(*s) : nullptr;
}

bool CSyntax::CheckRanges(CMessageSink &sink) const {
  int64_t previousUpper = 0;
  const bool unsignedType = code_ == kKwUnsigned32;
  for (size_t i = 0; i < ranges_.size(); ++i) {
    const CSize &r = ranges_[i];
    auto lowU = static_cast<uint32_t>(r.lower), upU = static_cast<uint32_t>(r.upper);
    if (ranges_.size() > 1 && i > 0) {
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

bool CSyntax::CheckNamedNumbers(CMessageSink &sink) const {
  for (size_t i = 0; i < named_.size(); ++i) {
    for (size_t j = i + 1; j < named_.size(); ++j) {
      const auto &a = named_[i], &b = named_[j];
      bool sameName = a.Name() && b.Name() && *a.Name() == *b.Name();
      if ((a.Value() == b.Value() || sameName) && !sink.Warning(19, line_)) return false;
    }
  }
  return true;
}

bool CSyntax::CheckAgainst(CMessageSink &sink, const CSyntax &other) const {
  for (const auto &e : named_) {
    bool found = false;
    for (const auto &o : other.named_)
      if (o.Value() == e.Value() && o.Name() == e.Name()) found = true;
    if (!found &&
        !sink.Warning(20, line_, e.Name() ? e.Name()->c_str() : "", typeName_ ? typeName_->c_str() : ""))
      return false;
  }
  return true;
}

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

CSequence *CSequenceList::Find(const std::string &name) const {
  for (const auto &s : list_) {
    if (!s || !s->name) break;
    if (*s->name == name) return s.get();
  }
  return nullptr;
}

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
