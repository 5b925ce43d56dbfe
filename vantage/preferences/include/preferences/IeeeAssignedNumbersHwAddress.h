// The IEEE hardware-address vendor table: which registered vendor a 48-bit
// MAC address belongs to, by the 24-bit and 36-bit blocks of the IEEE
// registration authority's lists, kept in the user's table file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/KxString.h"
#include "common/RBTree.h"
#include "conduit/conduit.h"

class IReportWindow;

// The entry kinds (TKxString::TagInt): a 24-bit or a 36-bit block.
constexpr int32_t kIeeeBlock24 = 1;
constexpr int32_t kIeeeBlock36 = 2;

class TIeeeAssignedNumbersHwAddress {
 public:
  // An empty table whose file is the user's "Ieee/IeeeAssignedNumbersHwAddresses.xml".
  TIeeeAssignedNumbersHwAddress();
  TIeeeAssignedNumbersHwAddress(const TIeeeAssignedNumbersHwAddress &) = delete;
  TIeeeAssignedNumbersHwAddress &operator=(const TIeeeAssignedNumbersHwAddress &) = delete;

  [[nodiscard]] const std::string &sXmlFileName() const { return sFXmlFileName; }
  void SetsXmlFileName(const std::string &fileName) { sFXmlFileName = fileName; }
  [[nodiscard]] bool bLongNamesAreLoaded() const { return bFLongNamesAreLoaded; }
  [[nodiscard]] uint32_t Count() const { return GetHwAddrCount(); }
  // The entries in ascending start order (Str: short name, Str2: registered
  // name, TagInt: kind, TagInt64/TagInt64_2: first and last address).
  [[nodiscard]] const TObjectRBTree<TKxString> &Entries() const { return FHwAddrMap; }

  bool Clear();
  // Replaces the contents by the file's entries (an empty name: the table's
  // file); true when the file's entry list was read to its end.
  bool LoadFromFileXml(const std::string &sFileName, bool bLoadAlsoLongNames);
  [[nodiscard]] bool SaveToFileXml(const std::string &sFileName) const;
  // True when the registered names are in memory; otherwise loads the file
  // with them and returns false.
  bool ReloadFromDiskIfNoLongNames();
  // Merges one of the registration authority's text lists. A missing or
  // unreadable file leaves the table unchanged and says so in sErrorMessage.
  void ParseIeeeFileAndMerge(const std::string &sTxtFileName, std::string &sErrorMessage,
                             int32_t &nAddedEntries, int32_t &nModifiedEntries, int32_t &nDuplicatedEntries,
                             bool bTwoLineFormat);
  // The vendor of a 6-byte address as " [Short_12:34:56]"; false and an
  // empty text when no block holds the address.
  bool FindOctets(const smiOCTETS &Octets, std::string &sOutputText) const;
  [[nodiscard]] uint32_t GetHwAddrCount() const;

  [[nodiscard]] static std::string GetMacPrefixPreety(const TKxString *sKxString);
  [[nodiscard]] static std::string GetMacPrefixPreetyXml(const TKxString *sKxString);
  // Reads a prefix written by GetMacPrefixPreetyXml back into kind, first
  // and last address.
  static bool ParseMacPrefixPreetyXml(const std::string &sMacXml, int32_t &nMacType, int64_t &n64MacMin,
                                      int64_t &n64MacMax);
  // The short name a registered name gets.
  [[nodiscard]] static std::string ShortName(const std::string &registeredName);

  // Fills the report window with the whole table and shows it.
  void IeeeAssignedNumbersHwAddressesView(IReportWindow &report) const;

 private:
  // A block's addresses and its entry, for lookups.
  struct TBlock {
    int64_t first;
    int64_t last;
    const TKxString *entry;
  };
  // Remakes FBlocks from the tree; every change of the tree ends with it.
  void IndexBlocks();
  // The block that starts at start, or nullptr.
  [[nodiscard]] const TBlock *StartingAt(int64_t start) const;

  std::string sFXmlFileName;
  bool bFLongNamesAreLoaded = false;
  TObjectRBTree<TKxString> FHwAddrMap;
  // The tree's blocks in ascending start order, side by side in memory:
  // a lookup searches them rather than walking the tree's scattered nodes.
  std::vector<TBlock> FBlocks;
};
