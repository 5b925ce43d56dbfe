// The IEEE hardware-address vendor table: the table file, the merge of the
// registration authority's text lists, the short names and the lookup.
#include "preferences/IeeeAssignedNumbersHwAddress.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "AssignedNumbersFile.h"
#include "AssignedNumbersText.h"
#include "common/StaticTypes.h"
#include "platform/text.h"
#include "preferences/PreferencesEnvironment.h"
#include "snmpvalues/XmlAccess.h"

namespace an = assigned_numbers;

namespace {

constexpr char kIeeeTableFolder[] = "/Ieee/";
constexpr char kIeeeTableFile[] = "IeeeAssignedNumbersHwAddresses.xml";
constexpr char16_t kIeeeOrigin[] = u" Hardware MAC Addresses (From: https://standards-oui.ieee.org) ";
// The short name of the registration authority's own 24-bit blocks, which
// never replaces a 36-bit block that starts at the same address.
constexpr char kRegistrationShortName[] = "IeeeRegistration";
// The cut is made on the text right after "(hex)", before it is trimmed, so leading blanks and
// tabs count towards the hundred characters.
constexpr size_t kMaxRegisteredNameCharacters = 100;

// ShortName tries these before the skip and join words, so a registered name matched here is not
// examined by the other two lists.
const an::TPhraseRule kIeeePhraseRules[] = {
    {"Research In Motion ", "RIM"},   {"Hewlett ", "Hewlett-Packard"}, {"3 Com ", nullptr},
    {"Cisco Systems ", "Cisco"},      {"Texas Instruments ", nullptr}, {"Hon Hai Precision ", "Foxconn"},
    {"Juniper Networks ", "Juniper"}, {"Extreme Networks ", nullptr},  {"Silicon Graphics ", "SGI"},
};

// When the whole first word of a name matches one of these, without regard to case, the second
// word alone becomes the short name: "Shanghai Example Ltd" gives "Example".
const char *const kSkipWords[] = {"The",      "ShenZhen", "Shanghai",  "Chengdu", "Beijing",  "Zhejiang",
                                  "Jiangsu",  "Jiangxi",  "SuZhou",    "WuHan",   "ZhuHai",   "KunShan",
                                  "HangZhou", "Fujian",   "Guangzhou", "Nanjing", "Guangdong"};

// A first word found here says too little by itself, so ShortName joins the second word to it
// without a blank: "Advanced Micro Devices" gives "AdvancedMicro". The digits match just a first
// word that is that single digit, not a word that begins with it.
const char *const kJoinWords[] = {
    "China",     "Japan",      "Nippon",     "Taiwan",     "Korea",       "Tokyo",
    "Advanced",  "Allied",     "American",   "Applied",    "Audio",       "Bay",
    "Broadband", "Cambridge",  "Computer",   "Control",    "Data",        "Delta",
    "Digital",   "Electronic", "Embedded",   "General",    "Global",      "IEEE",
    "Image",     "Industrial", "Innovative", "Integrated", "Intelligent", "International",
    "IP",        "IT",         "Logic",      "Media",      "Micro",       "Mobile",
    "Motion",    "National",   "Network",    "New",        "Open",        "Optical",
    "Pacific",   "Packet",     "PC",         "Power",      "Radio",       "Real",
    "Red",       "Scientific", "Silicon",    "Smart",      "System",      "Techno",
    "Telecom",   "United",     "Universal",  "Western",    "Wireless",    "0",
    "1",         "2",          "3",          "4",          "5",           "6",
    "7",         "8",          "9"};

// The start address alone is the key. Block size and end address take no part, so a 24-bit block
// and a 36-bit block with the same start compete for one place in the map.
int CompareStarts(const TKxString *left, const TKxString *right) {
  if (!left || !right) return -1;
  return left->TagInt64 < right->TagInt64 ? -1 : left->TagInt64 > right->TagInt64 ? 1 : 0;
}

// Lower case is refused. The list parsers raise their text to upper case first, while
// ParseMacPrefixPreetyXml does not, so a table file must hold upper-case digits.
bool IsUpperHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// An empty text passes, which is why the callers settle the length before they ask.
bool AllUpperHex(std::string_view text) {
  for (char c : text)
    if (!IsUpperHex(c)) return false;
  return true;
}

// std::stoull throws on text that does not start with a number, so callers check the digits with
// AllUpperHex first. Twelve digits make 48 bits, which fit a signed 64-bit value without touching
// the sign.
int64_t HexValue(std::string_view digits) {
  return static_cast<int64_t>(std::stoull(std::string(digits), nullptr, 16));
}

// Whole words are compared, not beginnings: "Network" does not match "Networks".
bool IsMatching(std::span<const char *const> words, std::string_view word) {
  for (const char *w : words)
    if (an::EqualsNoCase(w, word)) return true;
  return false;
}

// The registered name as the lists write it, with their HTML escapes undone.
std::string CleanRegisteredName(std::string_view name) {
  // The order matters. The &quot; escape first becomes a quotation mark, which the next rule
  // removes, and the doubly escaped ampersand is handled before the single one, so that
  // "A&amp;amp;B" becomes "A&B" in one step.
  static const std::pair<const char *, const char *> kReplacements[] = {
      {"&#39;", "'"}, {"&quot;", "\""}, {"\"", ""}, {"&amp;amp;", "&"}, {"&amp;", "&"}};
  std::string text(an::Trim(name));
  // The text is trimmed again after each replacement, because removing a quotation mark at either
  // end can expose a blank.
  for (const auto &[what, with] : kReplacements)
    if (an::ContainsNoCase(text, what)) text = std::string(an::Trim(an::ReplaceAllNoCase(text, what, with)));
  return text;
}

// The six digits of an entry line's prefix ("AC-DE-48   (hex)"), or nullopt.
std::optional<std::string> EntryLinePrefix(std::string_view line, size_t &hexAt) {
  // hexAt is written even when no prefix is found, and then may be npos; MakeEntry uses it only
  // after the prefix was accepted.
  hexAt = line.find("(hex)");
  if (hexAt == std::string_view::npos || an::CharacterCount(line.substr(0, hexAt)) + 1 < 9)
    return std::nullopt;
  const std::string prefix = an::UpperAscii(an::Trim(line.substr(0, hexAt)));
  // The exact length makes the fixed positions below valid: digits at 0-1, 3-4 and 6-7, with the
  // characters at 2 and 5 dropped. "ac-de-48" becomes "ACDE48".
  if (prefix.size() != 8) return std::nullopt;
  std::string digits = prefix.substr(0, 2) + prefix.substr(3, 2) + prefix.substr(6, 2);
  if (!AllUpperHex(digits)) return std::nullopt;
  return digits;
}

// The first and last six digits of a range line ("F2F000-F2FFFF   (base 16)").
std::optional<std::pair<std::string, std::string>> RangeLine(std::string_view line) {
  size_t at = line.find("(base 16)");
  if (at == std::string_view::npos || an::CharacterCount(line.substr(0, at)) + 1 < 15) return std::nullopt;
  const std::string range = an::UpperAscii(an::Trim(line.substr(0, at)));
  // The length test has to stay first, since the index and the substr calls after it rely on 13
  // characters: six digits, a dash and six digits. Text beyond the thirteenth character is
  // ignored.
  if (range.size() < 13 || range[6] != '-' || !AllUpperHex(range.substr(0, 6)) ||
      !AllUpperHex(range.substr(7, 6)))
    return std::nullopt;
  return std::make_pair(range.substr(0, 6), range.substr(7, 6));
}

// One entry from the entry line at index (and, in the two-line format, the
// range line after it, which is consumed).
std::unique_ptr<TKxString> MakeEntry(const an::TListLines &lines, size_t &index, bool twoLineFormat) {
  size_t hexAt = 0;
  // A null result means that the line starts no entry. Headings, address lines and blank lines of
  // a list end here, with index left where it was.
  std::optional<std::string> digits = EntryLinePrefix(lines[index], hexAt);
  if (!digits) return nullptr;
  std::string_view rest = lines[index].substr(hexAt + 5);
  std::string name = CleanRegisteredName(an::FirstCharacters(rest, kMaxRegisteredNameCharacters));
  auto entry = std::make_unique<TKxString>();
  if (twoLineFormat) {
    // An entry line that is the last line of the list has no range line to read, so this test must
    // come before index is advanced.
    if (index + 1 >= lines.size()) return nullptr;
    auto range = RangeLine(lines[++index]);
    if (!range) return nullptr;
    entry->TagInt = kIeeeBlock36;
    // The range line carries the low six digits of both ends. Prefix ACDE48 with the range
    // F2F000-F2FFFF gives ACDE48F2F000 to ACDE48F2FFFF, which is 4096 addresses. The block kind
    // follows from the list's format, not from the width of the range.
    entry->TagInt64 = HexValue(*digits + range->first);
    entry->TagInt64_2 = HexValue(*digits + range->second);
  } else {
    entry->TagInt = kIeeeBlock24;
    // A 24-bit prefix owns every value of the low three octets: ACDE48 spans ACDE48000000 to
    // ACDE48FFFFFF.
    entry->TagInt64 = HexValue(*digits + "000000");
    entry->TagInt64_2 = HexValue(*digits + "FFFFFF");
  }
  // The main string holds the short name and string 2 the full name. The short name must be
  // derived first, because the next line moves name away.
  entry->SetStr(TIeeeAssignedNumbersHwAddress::ShortName(name));
  entry->SetString(2, std::move(name));
  return entry;
}

// Both nibbles are masked, so a caller may pass an address that is merely shifted; bits above the
// low eight are ignored.
std::string HexByte(int64_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[(value >> 4) & 15], kDigits[value & 15]};
}

}  // namespace

// The default path is put together once, here, so GlobalParameters must already hold the user's
// root path. The table starts empty, and a load or a merge fills it.
TIeeeAssignedNumbersHwAddress::TIeeeAssignedNumbersHwAddress()
    : sFXmlFileName(GlobalParameters.szApplicationCurrentuserRootPath + kIeeeTableFolder + kIeeeTableFile),
      FHwAddrMap(CompareStarts, true) {}

// FBlocks points into entries that the map holds, so the two are emptied together. Resetting the
// long-name flag makes the next ReloadFromDiskIfNoLongNames read the file again.
bool TIeeeAssignedNumbersHwAddress::Clear() {
  FHwAddrMap.Clear();
  FBlocks.clear();
  bFLongNamesAreLoaded = false;
  return true;
}

uint32_t TIeeeAssignedNumbersHwAddress::GetHwAddrCount() const {
  return static_cast<uint32_t>(FHwAddrMap.Count());
}

// The choice runs from the most specific rule to the least: a phrase rule, then a skip word, then
// a join word, else the first word itself. The lists are consulted once, so a second word taken
// after a skip word is not tested again.
std::string TIeeeAssignedNumbersHwAddress::ShortName(const std::string &registeredName) {
  const std::string_view name = registeredName;
  const size_t blank = name.find(' ');
  const std::string_view first = name.substr(0, blank);
  // Lists separate some names' words by two blanks ("Shenzhen  Tongfang ..."):
  // the second word starts after the run of blanks, never as an empty word.
  const size_t secondAt = blank == std::string_view::npos ? 0 : name.find_first_not_of(' ', blank);
  // With a single word secondAt is 0 and second is that whole word, so a company registered just
  // as a skip word keeps it as its short name. The join branch tests blank for the same case, to
  // avoid doubling the word.
  const std::string_view second =
      secondAt == std::string_view::npos ? name : name.substr(secondAt, name.find(' ', secondAt) - secondAt);
  std::string shortName = an::Capitalize(first);
  if (auto phrase = an::ApplyPhraseRules(kIeeePhraseRules, name)) {
    shortName = *phrase;
  } else if (IsMatching(kSkipWords, shortName)) {
    shortName = an::Capitalize(second);
  } else if (IsMatching(kJoinWords, shortName)) {
    shortName = an::Capitalize(shortName) + (blank == std::string_view::npos ? "" : an::Capitalize(second));
  }
  // "Example,Inc" is cut to "Example". A comma in first place is left, since cutting there would
  // leave an empty name.
  const size_t comma = shortName.find(',');
  if (comma != std::string::npos && comma >= 1) shortName.resize(comma);
  return shortName;
}

void TIeeeAssignedNumbersHwAddress::ParseIeeeFileAndMerge(const std::string &sTxtFileName,
                                                          std::string &sErrorMessage, int32_t &nAddedEntries,
                                                          int32_t &nModifiedEntries,
                                                          int32_t &nDuplicatedEntries, bool bTwoLineFormat) {
  an::TListMerge merge;
  merge.makeEntry = [bTwoLineFormat](const an::TListLines &lines, size_t &index) {
    return MakeEntry(lines, index, bTwoLineFormat);
  };
  // This has to be the same field that CompareStarts orders by, so that an entry's key and its
  // place in the map agree.
  merge.key = [](const TKxString &entry) { return entry.TagInt64; };
  // The registration authority's own name never replaces a block's.
  merge.replaces = [](const TKxString &held, const TKxString &fresh) {
    // A change is judged by the short name alone; a fresh entry whose full name differs but whose
    // short name is equal does not count as a replacement. The comparison with
    // kRegistrationShortName is exact, so that constant must be spelt just as ShortName builds it.
    return held.Str() != fresh.Str() && fresh.Str() != kRegistrationShortName;
  };
  an::TMergeCounts counts;
  an::MergeListFile(sTxtFileName, merge, FHwAddrMap, sErrorMessage, counts);
  // The merge can add and replace entries, which leaves the pointers in FBlocks out of date, so
  // the index is rebuilt before anything can look up an address.
  IndexBlocks();
  nAddedEntries = counts.added;
  nModifiedEntries = counts.modified;
  nDuplicatedEntries = counts.duplicated;
}

// Flattens the map into an array for binary search. The entry pointers are borrowed, so this must
// run after each change to the map. The walk goes in the map's order, by ascending start, and that
// is the order StartingAt depends on.
void TIeeeAssignedNumbersHwAddress::IndexBlocks() {
  FBlocks.clear();
  FBlocks.reserve(static_cast<size_t>(FHwAddrMap.Count()));
  for (auto *node = FHwAddrMap.First(); node; node = FHwAddrMap.Next(node)) {
    const TKxString *entry = TObjectRBTree<TKxString>::ValueOf(node);
    FBlocks.push_back({entry->TagInt64, entry->TagInt64_2, entry});
  }
}

// Finds an exact start, not the nearest one below it. The returned pointer goes into FBlocks and
// lasts until the next rebuild.
const TIeeeAssignedNumbersHwAddress::TBlock *TIeeeAssignedNumbersHwAddress::StartingAt(int64_t start) const {
  auto at = std::lower_bound(FBlocks.begin(), FBlocks.end(), start,
                             [](const TBlock &block, int64_t key) { return block.first < key; });
  return at == FBlocks.end() || at->first != start ? nullptr : &*at;
}

// The entry that starts at the address's 36-bit block, else the one that
// starts at its 24-bit prefix; the entry must hold the address (a 36-bit
// block that took its prefix's first place does not hold the rest of the
// prefix). Both are looked up by their exact start: a list's range line may
// start a block inside another one, and such an entry lying between a block's
// start and the address must not hide the block.
bool TIeeeAssignedNumbersHwAddress::FindOctets(const smiOCTETS &Octets, std::string &sOutputText) const {
  sOutputText.clear();
  if (Octets.len != 6 || !Octets.ptr) return false;
  int64_t address = 0;
  // The first octet ends up highest, the same layout HexValue gives to the starts: AC DE 48 F2 F1
  // 23 becomes 0xACDEF8 style order, that is 0xACDE48F2F123.
  for (int i = 0; i < 6; ++i) address = (address << 8) | Octets.ptr[i];
  // Clearing the low 12 bits turns ACDE48F2F123 into ACDE48F2F000. If no block starts there,
  // clearing 24 bits tries ACDE48000000.
  const TBlock *block = StartingAt(address & 0xFFFFFFFFF000LL);
  if (!block) block = StartingAt(address & 0xFFFFFF000000LL);
  // With a 36-bit entry at ACDE48000000 that ends at ACDE48000FFF, the address ACDE48123456 finds
  // it through the 24-bit start but lies beyond its end, so there is no match.
  if (!block || address > block->last) return false;
  const TKxString *entry = block->entry;
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Nine characters without a terminator, three for each low octet; hence the explicit length in
  // the append. ACDE48F2F123 with the short name Example gives " [Example_F2:F1:23]".
  char octets[9] = {};
  for (int i = 0; i < 3; ++i) {
    const auto octet = static_cast<int>((address >> (16 - 8 * i)) & 255);
    octets[3 * i] = kDigits[octet >> 4];
    octets[3 * i + 1] = kDigits[octet & 15];
    octets[3 * i + 2] = i < 2 ? ':' : ']';
  }
  sOutputText.reserve(entry->Str().size() + 12);
  sOutputText.append(" [").append(entry->Str()).append("_").append(octets, 9);
  return true;
}

// A 24-bit block reads "AC:DE:48" and a 36-bit block "AC:DE:48:F2:F0:00/36". In the longer form
// the ninth digit is the last one that belongs to the prefix, so the rest is written as fixed
// zeros. Null or an entry of another kind gives an empty text.
std::string TIeeeAssignedNumbersHwAddress::GetMacPrefixPreety(const TKxString *sKxString) {
  if (!sKxString || (sKxString->TagInt != kIeeeBlock24 && sKxString->TagInt != kIeeeBlock36)) return "";
  std::string digits;
  for (int shift = 40; shift >= 0; shift -= 8) digits += HexByte(sKxString->TagInt64 >> shift);
  std::string text = digits.substr(0, 2) + ":" + digits.substr(2, 2) + ":" + digits.substr(4, 2);
  if (sKxString->TagInt == kIeeeBlock36)
    text += ":" + digits.substr(6, 2) + ":" + digits.substr(8, 1) + "0:00/36";
  return text;
}

// This is the form SaveToFileXml stores and ParseMacPrefixPreetyXml reads back; a change to the
// text must be made on both sides.
std::string TIeeeAssignedNumbersHwAddress::GetMacPrefixPreetyXml(const TKxString *sKxString) {
  return GetMacPrefixPreety(sKxString);
}

// The length selects the form: 8 characters for a 24-bit block, 20 for a 36-bit one. Text of
// another length returns true with nMacType 0, so a caller has to test both the result and the
// type, as LoadFromFileXml does.
bool TIeeeAssignedNumbersHwAddress::ParseMacPrefixPreetyXml(const std::string &sMacXml, int32_t &nMacType,
                                                            int64_t &n64MacMin, int64_t &n64MacMax) {
  nMacType = 0;
  n64MacMin = n64MacMax = 0;
  const std::string text(an::Trim(sMacXml));
  // Indexes the text without a bounds check, so each use comes after the length test in the same
  // condition.
  auto separatorsAt = [&](std::initializer_list<size_t> positions) {
    for (size_t p : positions)
      if (text[p] != ':') return false;
    return true;
  };
  std::string digits;
  if (text.size() == 8 && separatorsAt({2, 5})) {
    nMacType = kIeeeBlock24;
    digits = text.substr(0, 2) + text.substr(3, 2) + text.substr(6, 2);
  } else if (text.size() == 20 && separatorsAt({2, 5, 8, 11, 14}) && text.substr(17) == "/36") {
    nMacType = kIeeeBlock36;
    digits =
        text.substr(0, 2) + text.substr(3, 2) + text.substr(6, 2) + text.substr(9, 2) + text.substr(12, 1);
  } else {
    return text.size() != 8 && text.size() != 20;
  }
  if (!AllUpperHex(digits)) return false;
  // The prefix is filled up to twelve digits: six and six for a 24-bit block, nine and three for a
  // 36-bit one. "ACDE48F2F" gives ACDE48F2F000 as the minimum and ACDE48F2FFFF as the maximum.
  const std::string fill = nMacType == kIeeeBlock24 ? "000000" : "000";
  n64MacMin = HexValue(digits + fill);
  n64MacMax = HexValue(digits + std::string(fill.size(), 'F'));
  return true;
}

// True means the long names were there and nothing changed. False means the table was emptied and
// read again, whatever the outcome of the read, so entry pointers taken before the call are no
// longer valid.
bool TIeeeAssignedNumbersHwAddress::ReloadFromDiskIfNoLongNames() {
  if (bFLongNamesAreLoaded) return true;
  Clear();
  LoadFromFileXml(sFXmlFileName, true);
  return false;
}

// The table is emptied before the file is looked for, so a missing file leaves it empty rather
// than as it was. An empty file name selects the default path.
bool TIeeeAssignedNumbersHwAddress::LoadFromFileXml(const std::string &sFileName, bool bLoadAlsoLongNames) {
  Clear();
  const std::string path = sFileName.empty() ? sFXmlFileName : sFileName;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return false;
  bFLongNamesAreLoaded = bLoadAlsoLongNames;
  // The order here fixes the order of item.values below: the prefix first, then the short name.
  static const char16_t *const kAttributes[] = {u"m", u"n"};
  const an::TTableFileShape shape{vantage_xml::IeeeHardwareAddresses, "1.0", "macs", kAttributes,
                                  bLoadAlsoLongNames};
  const bool read = an::ReadTableFile(path, shape, [&](const an::TTableFileItem &item) {
    const std::string &prefix = item.values[0], &shortName = item.values[1];
    if (item.name != "mac" || prefix.empty() || shortName.empty()) return;
    auto entry = std::make_unique<TKxString>();
    // A prefix in neither written form is skipped rather than kept under the key 0.
    if (!ParseMacPrefixPreetyXml(prefix, entry->TagInt, entry->TagInt64, entry->TagInt64_2) ||
        entry->TagInt == 0)
      return;
    entry->SetStr(shortName);
    if (bLoadAlsoLongNames) entry->SetString(2, std::string(item.text));
    bool existed = false;
    // The map takes the entry over only when its start is new. For a repeated start the first one
    // in the file stays, and the unique_ptr deletes the later one.
    FHwAddrMap.Add(entry.get(), existed);
    if (!existed) entry.release();
  });
  // A file refused part-way leaves no fragment of it.
  if (!read) FHwAddrMap.Clear();
  IndexBlocks();
  return read;
}

// The element text is the full name held in memory, so the long names need to be loaded before the
// table file is written over. An empty file name selects the default path.
bool TIeeeAssignedNumbersHwAddress::SaveToFileXml(const std::string &sFileName) const {
  const std::string path = sFileName.empty() ? sFXmlFileName : sFileName;
  TXmlDocument document = XmlCreateVantageDocument(vantage_xml::IeeeHardwareAddresses);
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  if (!XmlAddComment(doc, document.Root(), kIeeeOrigin)) return false;
  HQUILLNODE macs = XmlAddNode(doc, document.Root(), u"macs", u"");
  if (!macs) return false;
  for (auto *node = FHwAddrMap.First(); node; node = FHwAddrMap.Next(node)) {
    const TKxString *entry = TObjectRBTree<TKxString>::ValueOf(node);
    HQUILLNODE mac = XmlAddNode(doc, macs, u"mac", kx::Utf8ToUtf16(entry->GetString(2)));
    if (!mac || !XmlAddAttributeString(doc, mac, u"m", kx::Utf8ToUtf16(GetMacPrefixPreetyXml(entry))) ||
        !XmlAddAttributeString(doc, mac, u"n", kx::Utf8ToUtf16(entry->Str())))
      break;
  }
  return XmlSaveDocument(document, path);
}

void TIeeeAssignedNumbersHwAddress::IeeeAssignedNumbersHwAddressesView(IReportWindow &report) const {
  report.SetCaption("IEEE Assigned MAC Addresses (Prefixes)");
  report.SetNewColumnNames("MAC Address (Prefix)", "Short Name", "Name");
  if (FHwAddrMap.Count() == 0) report.AddItem("", "No entries", "", kNoEntriesImageIndex);
  // Rows appear in ascending address order, as the map holds them, and all are added before the
  // modal window opens.
  for (auto *node = FHwAddrMap.First(); node; node = FHwAddrMap.Next(node)) {
    const TKxString *entry = TObjectRBTree<TKxString>::ValueOf(node);
    report.AddItem(GetMacPrefixPreety(entry), entry->Str(), entry->GetString(2), -1);
  }
  report.ShowModal();
}
