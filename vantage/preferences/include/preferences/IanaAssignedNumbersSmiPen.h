// The IANA enterprise-number table: the SMI network management private
// enterprise numbers (arcs under 1.3.6.1.4.1) with short names of the
// program's own making, kept in the user's table file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/KxString.h"
#include "common/RBTree.h"

class IReportWindow;

class TIanaAssignedNumbersSmiPen {
 public:
  // An empty table whose file is the user's "Iana/IanaAssignedNumbersSmiPen.xml".
  TIanaAssignedNumbersSmiPen();
  TIanaAssignedNumbersSmiPen(const TIanaAssignedNumbersSmiPen &) = delete;
  TIanaAssignedNumbersSmiPen &operator=(const TIanaAssignedNumbersSmiPen &) = delete;

  [[nodiscard]] const std::string &sXmlFileName() const { return sFXmlFileName; }
  void SetsXmlFileName(const std::string &fileName) { sFXmlFileName = fileName; }
  [[nodiscard]] uint32_t Count() const { return GetHwAddrCount(); }
  // The entries in ascending number order (Str: short name, Str2 to Str4:
  // organisation, contact and e-mail of merged entries, TagInt: the number).
  [[nodiscard]] const TObjectRBTree<TKxString> &Entries() const { return FSmiPenMap; }

  bool Clear();
  // Replaces the contents by the file's entries (an empty name: the table's
  // file); the table never holds more than numbers and short names, so the
  // flag changes nothing.
  bool LoadFromFileXml(const std::string &sFileName, bool bLoadAlsoLongNames);
  [[nodiscard]] bool SaveToFileXml(const std::string &sFileName) const;
  // Does nothing: the table has no names to reload.
  bool ReloadFromDiskIfNoLongNames() { return false; }
  // Merges IANA's four-line list; bTwoLineFormat is not used.
  void ParseIanaSmiPenFileAndMerge(const std::string &sTxtFileName, std::string &sErrorMessage,
                                   int32_t &nAddedEntries, int32_t &nModifiedEntries,
                                   int32_t &nDuplicatedEntries, bool bTwoLineFormat);
  [[nodiscard]] uint32_t GetHwAddrCount() const;

  // The short name an organisation line gets.
  [[nodiscard]] static std::string ShortName(const std::string &organisation);

  void IanaAssignedNumbersSmiPenView(IReportWindow &report) const;

 private:
  std::string sFXmlFileName;
  bool bFLongNamesAreLoaded = false;
  TObjectRBTree<TKxString> FSmiPenMap;
};
