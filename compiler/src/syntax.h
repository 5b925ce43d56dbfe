// Syntax descriptions (base type, name, named numbers, ranges) and SEQUENCE types.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "options.h"
#include "values.h"

namespace anvil {

// Where the consistency checks of a syntax report; answers false to stop (error limit).
class CMessageSink {
 public:
  virtual ~CMessageSink() = default;
  virtual bool Error(int number, int32_t line, const char *arg1 = nullptr, const char *arg2 = nullptr) = 0;
  virtual bool Warning(int number, int32_t line, const char *arg1 = nullptr, const char *arg2 = nullptr) = 0;
  virtual bool Info(int number, int32_t line, const char *arg1 = nullptr, const char *arg2 = nullptr) = 0;
};

struct CSize {
  int64_t lower = 0;
  int64_t upper = 0;
};

class CSyntax {
 public:
  bool SetType(const char *name, int32_t code) {
    if (!name) return false;
    typeName_ = name;
    code_ = code;
    return true;
  }
  bool SetElementType(const char *name) {
    if (!name) return false;
    elementType_ = name;
    return true;
  }
  void AddNamedNumber(const CEnumeratedElement &e) { named_.push_back(e); }
  void AddRange(const CSize &r) { ranges_.push_back(r); }
  void SetLine(int32_t line) { line_ = line; }
  // A type named before the module defines it: resolved when the module ends.
  void SetForward(bool forward) { forward_ = forward; }
  bool Forward() const { return forward_; }

  int32_t Code() const { return code_; }
  const Text &TypeName() const { return typeName_; }
  const Text &ElementType() const { return elementType_; }
  int32_t Line() const { return line_; }
  const std::vector<CEnumeratedElement> &NamedNumbers() const { return named_; }
  const std::vector<CSize> &Ranges() const { return ranges_; }
  std::vector<CEnumeratedElement> &NamedNumbers() { return named_; }

  // The copy of a syntax fails for one without code or name.
  bool Valid() const { return code_ != 0 && typeName_.has_value(); }

  bool CheckRanges(CMessageSink &sink) const;
  bool CheckNamedNumbers(CMessageSink &sink) const;
  bool CheckAgainst(CMessageSink &sink, const CSyntax &other) const;
  void Print() const;

 private:
  int32_t code_ = 0;
  Text typeName_;
  Text elementType_;
  int32_t line_ = -1;
  bool forward_ = false;
  std::vector<CEnumeratedElement> named_;
  std::vector<CSize> ranges_;
};

class CMibModule;

struct CSequenceEntry {
  std::unique_ptr<CSyntax> syntax;
  std::unique_ptr<CSyntax> baseSyntax;
  Text name;
  int32_t line = -1;
  bool matched = false;

  std::unique_ptr<CSequenceEntry> Copy() const;
};

class CSequence {
 public:
  std::vector<std::unique_ptr<CSequenceEntry>> entries;
  Text name;
  bool referenced = false;
  CMibModule *module = nullptr;
  int32_t line = -1;

  CSequenceEntry *FindEntry(const std::string &entryName) const;
  std::unique_ptr<CSequence> Copy() const;
  void Print() const;
};

class CSequenceList {
 public:
  void Add(std::unique_ptr<CSequence> s) { list_.push_back(std::move(s)); }
  CSequence *Find(const std::string &name) const;
  void PrintSequences(const char *name) const;
  const std::vector<std::unique_ptr<CSequence>> &All() const { return list_; }

 private:
  std::vector<std::unique_ptr<CSequence>> list_;
};

std::unique_ptr<CSyntax> CopySyntax(const std::unique_ptr<CSyntax> &s);

// True when two base-type keyword codes name one type: INTEGER and Integer32;
// Gauge, Gauge32, Unsigned32 and UInteger32; Counter and Counter32; IpAddress
// and NetworkAddress; OCTET STRING and BITS (the same tag and encoding).
bool SameBaseType(int32_t a, int32_t b);

}  // namespace anvil
