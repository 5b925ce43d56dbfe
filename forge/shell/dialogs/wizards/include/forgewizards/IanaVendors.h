// The list of private enterprise numbers that the new-module wizard looks an
// organisation up in: records read from a local copy of IANA's
// "enterprise-numbers" text, kept sorted by name without regard to case.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace forge {

struct IanaVendorEntry {
  std::string name;  // the organisation as the file writes it, leading spaces removed
  uint32_t number = 0;
};

// Negative, zero or positive by the whole names, compared without regard to
// case (bytes of multi-byte characters compare as they are).
int CompareIanaVendorNames(const IanaVendorEntry &a, const IanaVendorEntry &b);

// The process-wide list. It is sorted after every load, and searched by name.
class IanaVendorList {
 public:
  static IanaVendorList &Instance();

  std::vector<IanaVendorEntry> &Entries() { return entries_; }
  const std::vector<IanaVendorEntry> &Entries() const { return entries_; }
  void Clear() { entries_.clear(); }
  void Sort();
  // The entry whose name equals NAME without regard to case; null when none
  // (the list must be sorted).
  const IanaVendorEntry *Find(std::string_view name) const;

 private:
  std::vector<IanaVendorEntry> entries_;
};

// Reads the file's records one at a time: a header up to and including the
// record of number 0, then four lines per record (number, organisation,
// contact, e-mail). A line is read up to 4095 characters; the rest of a
// longer line is dropped.
class IanaRecordReader {
 public:
  explicit IanaRecordReader(std::istream &in) : in_(in) {}

  // Skips the header; false when the file ends before the record of number 0.
  bool SkipHeader();
  enum class Step { kRecord, kNothing, kEnd };
  // Reads the next record: kRecord fills ENTRY; kNothing when the record's
  // organisation is empty; kEnd at the end of the file.
  Step Next(IanaVendorEntry &entry);

 private:
  bool ReadLine(std::string &line);
  std::istream &in_;
};

// Every record of a whole text (a download is checked with it).
std::vector<IanaVendorEntry> ParseIanaVendors(const std::string &text);

// "MIB Update/enterprise-numbers.txt" in the suite's shared folder; the
// folders are made when missing.
std::string DefaultIanaNumbersPath();

// Byte counts in the short form of a file manager: "532 bytes", "1.52 KB",
// "15.2 KB", "152 KB", "1.48 MB".
std::string FormatByteSize(uint64_t bytes);

}  // namespace forge
