// The InetAddress type table, its file and the older settings file.
#include "mibnode/InetAddressTypeData.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>

#include "common/MibNodeHelpers.h"
#include "common/MibServices.h"
#include "common/StaticFunctions.h"
#include "common/StaticTypes.h"
#include "common/ValueRendering.h"
#include "datafolders/data_file.h"
#include "lower_ascii.h"
#include "platform/text.h"
#include "snmpvalues/XmlAccess.h"

namespace {

// Remembers which InetAddress type belongs to which OID and uses that to find the textual
// convention that formats an address. A received INTEGER binding is stored under the OID of the
// column to its right; when an octet string later arrives with that OID, Find turns the stored
// type into a convention node, loading the MIB module if it has to. FList holds the lines in order
// with the type in the object slot, and index_ maps the lower-cased OID to the line, so both must
// change together. The XML functions carry the table to and from its file.
constexpr char kInetAddressMib[] = "INET-ADDRESS-MIB";
constexpr char kOldSection[] = "inetaddresstypes";  // "InetAddressTypes", as the reader lowers it
// The longest OID text of the table.
constexpr size_t kMaxOidText = 1408;

struct TTypeName {
  int type;
  const char *name;
  const char *convention;
};
// An empty convention means that the type is known but gives no formatting, so Find stops there
// just as it does for an unlisted type.
constexpr TTypeName kTypes[] = {
    {0, "unknown", ""},
    {1, "ipv4", "InetAddressIPv4"},
    {2, "ipv6", "InetAddressIPv6"},
    {3, "ipv4z", "InetAddressIPv4z"},
    {4, "ipv6z", "InetAddressIPv6z"},
    {16, "dns", "InetAddressDNS"},
};

const TTypeName *FindType(int type) {
  for (const TTypeName &t : kTypes) {
    if (t.type == type) return &t;
  }
  return nullptr;
}

// The number itself is stored in the pointer, so the object slot must never be dereferenced or
// freed; Type() converts it back.
void *TypeObject(int type) {
  return reinterpret_cast<void *>(static_cast<intptr_t>(type));
}

std::u16string Wide(const std::string &text) {
  return kx::Utf8ToUtf16(text);
}

// A received OID as the table's text; empty when it is too long.
std::string TableOidText(const smiOID &oid) {
  std::string text = OidToText(oid);
  // A text of 1408 characters or more is dropped rather than cut, because a shortened OID would
  // name a different object.
  return text.size() < kMaxOidText ? text : std::string();
}

bool ModuleRegistered(IMibMainWindow &mainWindow, const std::string &name) {
  TStringList &registered = mainWindow.RegisteredMibModules();
  for (int i = 0; i < registered.Count(); ++i) {
    if (kx::EqualsNoCase(registered[i], name)) return true;
  }
  return false;
}

}  // namespace

std::string InetAddressTypeName(int type) {
  const TTypeName *t = FindType(type);
  return t ? t->name : "";
}

std::string InetAddressTypeConvention(int type) {
  const TTypeName *t = FindType(type);
  return t ? t->convention : "";
}

TInetAddressTypeData::TInetAddressTypeData() {
  // Without a user root the file name stays empty, and SaveToFileXml then refuses to write.
  if (!GlobalParameters.szApplicationCurrentuserRootPath.empty()) {
    FFileName = GlobalParameters.szApplicationCurrentuserRootPath + "/InetAddress/InetAddress.iatx";
  }
  ReadRegIni();
}

TInetAddressTypeData::~TInetAddressTypeData() {
  WriteRegIni();
}

bool TInetAddressTypeData::DeleteListView() {
  FList.Clear();
  index_.clear();
  return true;
}

int TInetAddressTypeData::Type(int index) const {
  return static_cast<int>(reinterpret_cast<intptr_t>(FList.Objects(index)));
}

// Gives -1 for an OID that is not in the table, which differs from type 0, "unknown". Neither
// leads to a convention.
int TInetAddressTypeData::TypeOf(const std::string &oid) const {
  auto it = index_.find(LowerAscii(oid));
  return it == index_.end() ? -1 : Type(it->second);
}

// Does not look for an existing line, and emplace leaves a key that is already there alone; Add
// removes the old line before it comes here.
void TInetAddressTypeData::Append(const std::string &oid, int type) {
  const int line = FList.Add(oid, TypeObject(type));
  index_.emplace(LowerAscii(oid), line);
}

void TInetAddressTypeData::Reindex() {
  index_.clear();
  for (int i = 0; i < FList.Count(); ++i) index_.emplace(LowerAscii(FList[i]), i);
}

bool TInetAddressTypeData::Add(const std::string &oid, int type) {
  auto it = index_.find(LowerAscii(oid));
  if (it != index_.end()) {
    // An unchanged type keeps its line; a changed one is deleted and appended, so it moves to the
    // end of the list.
    if (Type(it->second) == type) return true;
    FList.Delete(it->second);
    Reindex();
  }
  Append(oid, type);
  return true;
}

bool TInetAddressTypeData::Add(const smiOID &oid, const smiVALUE &value) {
  if (value.syntax != SNMP_SYNTAX_INT) return false;
  TEngineOid nodeOid;
  if (!nodeOid.FromNode(FindNearestMibNode(oid))) return false;
  // The node must be shorter than the received OID, so that an instance part remains after the
  // column number.
  if (nodeOid.oid.len < 2 || nodeOid.oid.len >= oid.len || !oid.ptr) return false;
  TEngineOid column;
  // Works on a copy, so the OID of the received binding is not altered.
  if (SnmpOidCopy(&oid, &column.oid) != SNMPAPI_SUCCESS) return false;
  // Steps from the type column to the address column, which is taken to be the next one. With a
  // node ending in .1.5 and a received OID ending in .1.5.7, the entry is stored for .1.6.7.
  column.oid.ptr[nodeOid.oid.len - 1] += 1;
  const std::string text = TableOidText(column.oid);
  if (text.empty()) return false;
  return Add(text, value.value.sNumber);
}

bool TInetAddressTypeData::Find(const smiOID &oid, const smiVALUE &value, std::string *conventionName,
                                hVltNode *conventionNode) {
  // Both outputs are reset before the first check, so they hold nothing stale when the result is
  // false.
  conventionName->clear();
  *conventionNode = nullptr;
  if (value.syntax != SNMP_SYNTAX_OCTETS) return false;
  const std::string text = TableOidText(oid);
  if (text.empty()) return false;
  const std::string convention = InetAddressTypeConvention(TypeOf(text));
  if (convention.empty()) return false;
  const std::string special = "SmiTextualConvention." + convention;
  hVltNode node = VltMapStrToNode(special.c_str());
  IMibMainWindow &mainWindow = MibMainWindow();
  // A failed load blocks further attempts until the module lists change, so a stream of address
  // values does not retry it for each one.
  const bool retry = !loadFailed_ || loadFailedGeneration_ != mainWindow.ModuleListsGeneration();
  if (!node && retry && ModuleRegistered(mainWindow, kInetAddressMib)) {
    const bool loaded = VltLoadModule(kInetAddressMib);
    if (loaded) {
      mainWindow.MyCWrite2("[Loaded: ", TResultsRole::NormalText);
      mainWindow.MyCWrite2(kInetAddressMib, TResultsRole::Module);
      mainWindow.MyCWrite2("] ", TResultsRole::NormalText);
    }
    mainWindow.SpeedButtonRefreshLoadedModulesClick();
    // A module that does not load is tried again only after the next refresh.
    loadFailed_ = !loaded;
    // Taken after the refresh above; an earlier number could already be out of date and would
    // allow the same failing load again at once.
    loadFailedGeneration_ = mainWindow.ModuleListsGeneration();
    node = VltMapStrToNode(special.c_str());
  }
  if (!node) return false;
  *conventionNode = node;
  *conventionName = convention;
  return true;
}

bool TInetAddressTypeData::LoadFromFileXml(const std::string &fileName) {
  // The table is emptied before the file is read, so a failed load leaves it empty and not with
  // its former lines.
  DeleteListView();
  const bool own = fileName.empty() || fileName == FFileName;
  const std::string path = own ? FFileName : fileName;
  TXmlDocument document = XmlLoadVantageDocument(path, vantage_xml::InetAddresses, u"1.0");
  HQUILLDOC doc = document ? document.Doc() : nullptr;
  HQUILLNODE section = doc ? QuillFindChildW(doc, document.Root(), u"inet_addresses") : nullptr;
  // The own file is written back at every exit: one that is there but cannot
  // be read (a write cut short, an edit gone wrong) is moved aside first, so
  // the empty table of this run does not take the place of what it holds.
  std::error_code ec;
  if (!section && own && !path.empty() && std::filesystem::is_regular_file(path, ec))
    std::filesystem::rename(path, path + ".bad", ec);
  // A section without children also gives false, but such a file was readable and is not moved
  // aside.
  if (!section || !QuillGetFirstChild(doc, section)) return false;
  XmlForEachElement(doc, section, [&](HQUILLNODE item) {
    const std::string oid = kx::Utf16ToUtf8(XmlFindChild(doc, item, u"oid", u""));
    // A missing type_id becomes -1, and the item is then skipped, as is one without an OID.
    const int32_t type = XmlFindChildInteger(doc, item, u"type_id", -1);
    if (!oid.empty() && type >= 0) Append(oid, type);
  });
  return true;
}

bool TInetAddressTypeData::BuildDocumentAndSave(const std::string &path) const {
  TXmlDocument document = XmlCreateVantageDocument(vantage_xml::InetAddresses);
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE section = XmlAddSection(doc, document.Root(), u"Inet Addresses", u"inet_addresses");
  if (!section) return false;
  for (int i = 0; i < FList.Count(); ++i) {
    HQUILLNODE item = XmlAddItem(doc, section, u"Inet Address", i + 1, u"inet_address");
    // The type name is there for a human reader, since loading uses type_id alone. A type 7 would
    // be written with an empty name and still come back as 7.
    if (!item || !XmlAddNode(doc, item, u"oid", Wide(FList[i])) ||
        !XmlAddNode(doc, item, u"type", Wide(InetAddressTypeName(Type(i)))) ||
        !XmlAddNodeInteger(doc, item, u"type_id", Type(i))) {
      return false;
    }
  }
  return XmlSaveDocument(document, path);
}

bool TInetAddressTypeData::SaveToFileXml(const std::string &fileName) {
  const std::string path = fileName.empty() ? FFileName : fileName;
  if (path.empty()) return false;
  return BuildDocumentAndSave(path);
}

bool TInetAddressTypeData::LoadFromFile_OldV12(const std::string &fileName) {
  kx::CDataFile file;
  DWORD result = 0;
  // A file that does not load adds no lines and still counts as success.
  if (!file.Load(fileName, &result, 1)) return true;
  for (const kx::CDataFile::Key *key = file.GetFirstKey(kOldSection); key;
       key = file.GetNextKey(kOldSection)) {
    int32_t type = 0;
    const std::string &text = key->value;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), type);
    // The whole value must be a number: "4" gives 4, while "4x" or an empty value gives 0, the
    // unknown type.
    if (ec != std::errc() || end != text.data() + text.size()) type = 0;
    Append(key->name, type);
  }
  return true;
}

bool TInetAddressTypeData::UpgradeFromOldV12(const std::string &oldUserRoot) {
  DeleteListView();
  (void)LoadFromFile_OldV12(oldUserRoot + "/InetAddress/InetAddress.ini");
  // The result is that of the save alone; without an old file an empty table is written.
  return SaveToFileXml();
}
