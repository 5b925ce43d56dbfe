// The enterprise-number list and the reading of IANA's text.
#include "forgewizards/IanaVendors.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/ascii_case.h"
#include "platform/folders.h"

namespace forge {

namespace {

constexpr size_t kLineLimit = 4095;

// Orders by lower-cased ASCII bytes, and a prefix comes before the longer name: "abc" against
// "ABCD" gives -1. Sort and Find both rest on this order.
int CompareNoCase(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int x = kx::AsciiToLower(static_cast<unsigned char>(a[i]));
    int y = kx::AsciiToLower(static_cast<unsigned char>(b[i]));
    if (x != y) return x - y;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The leading decimal integer after optional white space, 0 without one.
long LeadingNumber(const std::string &line) {
  errno = 0;
  long value = std::strtol(line.c_str(), nullptr, 10);
  // A number too large for long counts as 0, so Next passes over that line as if it held no
  // number.
  return errno == ERANGE ? 0 : value;
}

}  // namespace

int CompareIanaVendorNames(const IanaVendorEntry &a, const IanaVendorEntry &b) {
  return CompareNoCase(a.name, b.name);
}

IanaVendorList &IanaVendorList::Instance() {
  static IanaVendorList list;
  return list;
}

// The stable sort keeps entries with equal names in file order.
void IanaVendorList::Sort() {
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const IanaVendorEntry &a, const IanaVendorEntry &b) { return CompareIanaVendorNames(a, b) < 0; });
}

// Needs the list sorted by Sort, since it is a binary search. Among equal names it returns the
// first; the pointer lasts only until the entries change.
const IanaVendorEntry *IanaVendorList::Find(std::string_view name) const {
  auto at = std::lower_bound(entries_.begin(), entries_.end(), name,
                             [](const IanaVendorEntry &e, std::string_view n) { return CompareNoCase(e.name, n) < 0; });
  return at != entries_.end() && CompareNoCase(at->name, name) == 0 ? &*at : nullptr;
}

bool IanaRecordReader::ReadLine(std::string &line) {
  if (!std::getline(in_, line)) return false;
  // getline has already consumed the whole line, so the part cut off does not come back as another
  // line.
  if (line.size() > kLineLimit) line.resize(kLineLimit);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool IanaRecordReader::SkipHeader() {
  std::string line;
  while (ReadLine(line)) {
    if (!line.empty() && line[0] == '0') {
      // The line starting with '0' opens record 0. Its other three lines are skipped too, leaving
      // the stream at the next record.
      for (int i = 0; i < 3; ++i) ReadLine(line);
      return true;
    }
  }
  return false;
}

// A record is four lines: number, organisation and two that are ignored. Lines without a positive
// number are skipped until one is found, so reading recovers after stray text.
IanaRecordReader::Step IanaRecordReader::Next(IanaVendorEntry &entry) {
  std::string line;
  long number = 0;
  while (number <= 0) {
    if (!ReadLine(line)) return Step::kEnd;
    number = LeadingNumber(line);
  }
  std::string organisation;
  bool more = ReadLine(organisation);
  size_t start = organisation.find_first_not_of(' ');
  std::string ignored;
  ReadLine(ignored);
  ReadLine(ignored);
  // Checked only after all four lines are consumed, so a refused record does not shift the next
  // one. The entry is left unchanged.
  if (!more || start == std::string::npos || number > 0xFFFFFFFFL) return Step::kNothing;
  entry.name = organisation.substr(start);
  entry.number = static_cast<uint32_t>(number);
  return Step::kRecord;
}

std::vector<IanaVendorEntry> ParseIanaVendors(const std::string &text) {
  std::istringstream in(text);
  IanaRecordReader reader(in);
  std::vector<IanaVendorEntry> entries;
  if (!reader.SkipHeader()) return entries;
  IanaVendorEntry entry;
  for (;;) {
    IanaRecordReader::Step step = reader.Next(entry);
    if (step == IanaRecordReader::Step::kEnd) break;
    if (step == IanaRecordReader::Step::kRecord) entries.push_back(entry);
  }
  return entries;
}

// Also creates the folder, so asking for the path can change the disk.
std::string DefaultIanaNumbersPath() {
  const std::string folder = kx::SharedDataDir() + "/MIB Update";
  (void)kx::CreateFolderTree(folder, true);
  return folder + "/enterprise-numbers.txt";
}

std::string FormatByteSize(uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " bytes";
  static const char *const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
  double value = static_cast<double>(bytes) / 1024.0;
  int unit = 0;
  // Moving on at 1000 rather than 1024 keeps the number to three digits: 1,024,000 bytes are 1000
  // KB and come out as 0.97 MB.
  while (value >= 1000.0 && unit < 5) {
    value /= 1024.0;
    ++unit;
  }
  // Three significant digits, cut rather than rounded.
  char text[32];
  // Cutting keeps a value inside its branch: 10239 bytes give 9.99 KB, where rounding would print
  // 10.00 KB.
  if (value < 10)
    std::snprintf(text, sizeof text, "%.2f %s", static_cast<double>(static_cast<long long>(value * 100)) / 100,
                  units[unit]);
  else if (value < 100)
    std::snprintf(text, sizeof text, "%.1f %s", static_cast<double>(static_cast<long long>(value * 10)) / 10,
                  units[unit]);
  else
    std::snprintf(text, sizeof text, "%lld %s", static_cast<long long>(value), units[unit]);
  return text;
}

}  // namespace forge
