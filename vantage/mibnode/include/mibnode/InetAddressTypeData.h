// TInetAddressTypeData: which kind of address the agent reported for each
// InetAddress instance. A shown InetAddressType value is recorded under the
// OID of the InetAddress column beside it (same row); a shown InetAddress
// value then finds the textual convention whose DISPLAY-HINT formats it.
// The table lives on in "InetAddress.iatx". User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "common/StringList.h"
#include "conduit/conduit.h"
#include "vault/vault.h"

// The address type's name in the file ("ipv4" ...), empty for numbers
// outside the table.
std::string InetAddressTypeName(int type);
// The textual convention of the type ("InetAddressIPv4" ...), empty for
// "unknown" (0) and numbers outside the table.
std::string InetAddressTypeConvention(int type);

class TInetAddressTypeData {
 public:
  // An empty table bound to the user's file (read by the owner with
  // LoadFromFileXml).
  TInetAddressTypeData();
  ~TInetAddressTypeData();
  TInetAddressTypeData(const TInetAddressTypeData &) = delete;
  TInetAddressTypeData &operator=(const TInetAddressTypeData &) = delete;

  // The settings hooks of the original program; they do nothing.
  void ReadRegIni() {}
  void WriteRegIni() {}

  // Empties the table; always true.
  bool DeleteListView();
  // Records type under the OID text: an equal line stays, a line of the OID
  // with another type is replaced by a new last line. Always true.
  bool Add(const std::string &oid, int type);
  // Records a received InetAddressType value under the OID of the next
  // column of the same row; false for a value that is not INTEGER or an OID
  // that is no instance of a known node.
  bool Add(const smiOID &oid, const smiVALUE &value);
  // The textual convention of a received InetAddress value's recorded type:
  // its name and node. Loads INET-ADDRESS-MIB when it is registered but not
  // loaded (one failed attempt per refresh of the module lists).
  bool Find(const smiOID &oid, const smiVALUE &value, std::string *conventionName, hVltNode *conventionNode);

  // Empties the table and reads the file (the table's own when empty).
  bool LoadFromFileXml(const std::string &fileName = "");
  // Writes the table to the file (the table's own when empty); nothing is
  // written when the document cannot be built.
  bool SaveToFileXml(const std::string &fileName = "");
  // Appends the entries of the older settings file ("InetAddressTypes"
  // section: OID = type); always true.
  bool LoadFromFile_OldV12(const std::string &fileName);
  // The upgrade from the older version: the older user root's
  // "InetAddress/InetAddress.ini" becomes the new file.
  bool UpgradeFromOldV12(const std::string &oldUserRoot);

  [[nodiscard]] int Count() const { return FList.Count(); }
  [[nodiscard]] const std::string &Oid(int index) const { return FList[index]; }
  [[nodiscard]] int Type(int index) const;
  // The type recorded for the OID text, or -1.
  [[nodiscard]] int TypeOf(const std::string &oid) const;
  [[nodiscard]] const std::string &FileName() const { return FFileName; }

 private:
  void Append(const std::string &oid, int type);
  void Reindex();
  [[nodiscard]] bool BuildDocumentAndSave(const std::string &path) const;

  TStringList FList;
  std::string FFileName;
  // The first line of each OID text (lower case), for look-ups in tables
  // of a hundred thousand lines.
  std::unordered_map<std::string, int> index_;
  // The module-list generation after the last failed load of
  // INET-ADDRESS-MIB (none yet: no value).
  bool loadFailed_ = false;
  uint64_t loadFailedGeneration_ = 0;
};
