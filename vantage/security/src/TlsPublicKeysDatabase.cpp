// The TLS public-key database and its XML file.
#include "security/TlsPublicKeysDatabase.h"

#include <sys/stat.h>

#include "common/StaticTypes.h"
#include "platform/text.h"
#include "snmpvalues/TimeStamps.h"
#include "snmpvalues/XmlAccess.h"

namespace {

// Remembers which TLS fingerprint was accepted or denied for each agent address and port. Entries
// live in a sorted tree under a key built from both, and the file holds only those marked for
// saving. In an entry, TagInt is the port, TagInt64 is 1 for accepted, TagBoolean marks it for
// saving and TagDateTime is the time of acceptance. One non-recursive mutex guards the tree and
// the flags, so a method that holds it must not call another that takes it.
std::u16string W(const std::string &text) {
  return kx::Utf8ToUtf16(text);
}

// Ordinal comparison of the keys' UTF-16 code units; an absent item first.
int CompareKeys(const TKxString *a, const TKxString *b) {
  if (!a || !b) return a ? 1 : (b ? -1 : 0);
  // Keys order as text and not by number, so "host|10" comes before "host|9" in the tree and in
  // the saved file.
  const std::u16string x = W(a->Str()), y = W(b->Str());
  return x < y ? -1 : (x > y ? 1 : 0);
}

// present tells a missing child from an empty one, as both give empty text.
std::string ChildText(HQUILLDOC doc, HQUILLNODE parent, const char16_t *name, bool *present) {
  HQUILLNODE node = QuillFindChildW(doc, parent, name);
  *present = node != nullptr;
  return node ? XmlGetNodeText(doc, node, std::string()) : std::string();
}

}  // namespace

// The default path is fixed here, so GlobalParameters must hold the user's root folder before the
// database is constructed.
TTlsPublicKeysDatabase::TTlsPublicKeysDatabase()
    : sFXmlFileName(GlobalParameters.szApplicationCurrentuserRootPath + "/Tls/TlsPublicKeysDatabase.xml"),
      FTlsPublicKeysMap(std::make_unique<TObjectRBTree<TKxString>>(&CompareKeys, true)) {}

TTlsPublicKeysDatabase::~TTlsPublicKeysDatabase() = default;

// The address is used exactly as spelled, so "Host" and "host" are two peers even on the same
// port.
std::string TTlsPublicKeysDatabase::Key(const std::string &address, int32_t port) {
  return address + "|" + std::to_string(port);
}

// The caller must hold lock_ and must not keep the pointer after releasing it, since the entry may
// be deleted or replaced. A probe with just the key is enough, because CompareKeys looks at
// nothing else.
TKxString *TTlsPublicKeysDatabase::FindLocked(const std::string &key) const {
  TKxString probe;
  probe.SetStr(key);
  return TRBTree<TKxString>::ValueOf(FTlsPublicKeysMap->Find(&probe));
}

bool TTlsPublicKeysDatabase::bModified() const {
  std::lock_guard<std::mutex> g(lock_);
  return bFModified;
}

int32_t TTlsPublicKeysDatabase::GetTlsPublicKeysCount() const {
  std::lock_guard<std::mutex> g(lock_);
  return FTlsPublicKeysMap->Count();
}

bool TTlsPublicKeysDatabase::AddAcceptedFingerprint(const std::string &sAddress, int32_t nPort,
                                                    const std::string &sFqdn, const std::string &sFingerprint,
                                                    const std::string &sFingerprintAlgorithm,
                                                    bool bSaveFingerprint, const std::string &sPublicKey) {
  const double now = NowDateTime();
  const std::string key = Key(sAddress, nPort);
  std::lock_guard<std::mutex> g(lock_);
  TKxString probe;
  probe.SetStr(key);
  // The old entry goes first, so the new one replaces it completely, a denied one included. If
  // bSaveFingerprint is false, an entry saved earlier therefore drops out of the file at the next
  // save.
  if (auto *node = FTlsPublicKeysMap->Find(&probe)) FTlsPublicKeysMap->Delete(node);
  auto entry = std::make_unique<TKxString>(key, sAddress, sFqdn, sFingerprint, sFingerprintAlgorithm,
                                           sPublicKey, "", "", "");
  entry->TagInt = nPort;
  entry->TagDateTime = now;
  entry->TagBoolean = bSaveFingerprint;
  entry->TagInt64 = 1;
  // release() hands the entry over to the tree.
  FTlsPublicKeysMap->Add(entry.release());
  bFModified = true;
  return true;
}

std::string TTlsPublicKeysDatabase::FindAcceptedFingerprint(const std::string &sAddress,
                                                            int32_t nPort) const {
  std::string algorithm;
  // The algorithm is fetched and dropped; taking lock_ here would deadlock, because
  // FindFingerprint takes it.
  return FindAcceptedFingerprint(sAddress, nPort, algorithm);
}

std::string TTlsPublicKeysDatabase::FindAcceptedFingerprint(const std::string &sAddress, int32_t nPort,
                                                            std::string &sFingerprintAlgorithm) const {
  return FindFingerprint(sAddress, nPort, false, sFingerprintAlgorithm);
}

std::string TTlsPublicKeysDatabase::FindFingerprint(const std::string &sAddress, int32_t nPort,
                                                    bool savedOnly,
                                                    std::string &sFingerprintAlgorithm) const {
  // Cleared before the search, so a miss leaves no algorithm from an earlier call. An empty result
  // means no usable entry.
  sFingerprintAlgorithm.clear();
  std::lock_guard<std::mutex> g(lock_);
  const TKxString *entry = FindLocked(Key(sAddress, nPort));
  // A denied certificate is never the peer to expect.
  if (!entry || entry->TagInt64 != 1 || (savedOnly && !entry->TagBoolean)) return {};
  // String numbers follow the order of the constructor's arguments: 2 is the address, 3 the FQDN,
  // 4 the fingerprint and 5 its algorithm. SaveToFileXml relies on the same numbers.
  sFingerprintAlgorithm = entry->GetString(5);
  return entry->GetString(4);
}

std::string TTlsPublicKeysDatabase::FindSavedFingerprint(const std::string &sAddress, int32_t nPort,
                                                         std::string &sFingerprintAlgorithm) const {
  return FindFingerprint(sAddress, nPort, true, sFingerprintAlgorithm);
}

bool TTlsPublicKeysDatabase::DeleteAcceptedFingerprint(const std::string &sAddress, int32_t nPort) {
  std::lock_guard<std::mutex> g(lock_);
  TKxString probe;
  probe.SetStr(Key(sAddress, nPort));
  auto *node = FTlsPublicKeysMap->Find(&probe);
  // A miss leaves bFModified alone, so it causes no needless save.
  if (!node) return false;
  FTlsPublicKeysMap->Delete(node);
  // The file loses the entry at the next save.
  bFModified = true;
  return true;
}

bool TTlsPublicKeysDatabase::bLoadedFileDamaged() const {
  std::lock_guard<std::mutex> g(lock_);
  return bFLoadedFileDamaged;
}

// Replaces the contents of the tree, which is emptied first and so stays empty after a failure.
// False covers a missing file, an unreadable one and an empty list; bLoadedFileDamaged singles out
// a file that exists but yields no "pubks" section.
bool TTlsPublicKeysDatabase::LoadFromFileXml(const std::string &sFileName) {
  std::lock_guard<std::mutex> g(lock_);
  FTlsPublicKeysMap->Clear();
  bFLoadedFileDamaged = false;
  const std::string path = sFileName.empty() ? sFXmlFileName : sFileName;
  struct stat st;
  const bool present = stat(path.c_str(), &st) == 0;
  TXmlDocument document = XmlLoadVantageDocument(path, vantage_xml::TlsPublicKeysDatabase, u"1.0");
  HQUILLDOC doc = document ? document.Doc() : nullptr;
  HQUILLNODE pubks = doc ? QuillFindChildW(doc, document.Root(), u"pubks") : nullptr;
  // An empty "pubks" is what a run with only run-long entries writes.
  if (!pubks) bFLoadedFileDamaged = present;
  if (!pubks || !QuillGetFirstChild(doc, pubks)) return false;
  XmlForEachElement(doc, pubks, [&](HQUILLNODE pubk) {
    if (XmlGetNodeName(doc, pubk, u"") != u"pubk") return;
    bool present = false;
    const std::string address = ChildText(doc, pubk, u"addr", &present);
    const int32_t port = XmlFindChildInteger(doc, pubk, u"port", 0);
    const std::string fqdn = ChildText(doc, pubk, u"fqdn", &present);
    const std::string fingerprint = ChildText(doc, pubk, u"fingerprint", &present);
    const std::string algorithm = ChildText(doc, pubk, u"fingerprint_algorithm", &present);
    const std::string publicKey = ChildText(doc, pubk, u"public_key", &present);
    const int64_t acceptUnix = XmlFindChildInt64(doc, pubk, u"accept_time_unix", 0);
    HQUILLNODE status = QuillFindChildW(doc, pubk, u"status");
    // Only the exact word "accepted" counts; a missing, empty or unknown status makes the entry a
    // denied one.
    const std::string statusText =
        status ? XmlGetNodeText(doc, status, std::string("denied")) : std::string();
    // Entries without an address, port or fingerprint are skipped. Port 0 is also what a missing
    // port element reads as.
    if (address.empty() || port == 0 || fingerprint.empty()) return;
    auto entry = std::make_unique<TKxString>(Key(address, port), address, fqdn, fingerprint, algorithm,
                                             publicKey, "", "", "");
    entry->TagInt = port;
    entry->TagInt64 = statusText == "accepted" ? 1 : 0;
    entry->TagDateTime = UnixToDateTime(acceptUnix);
    // It came from the file, so the next save must write it back.
    entry->TagBoolean = true;
    bool existed = false;
    // The tree owns the entry only if the key was new. For a duplicate, entry keeps ownership and
    // frees it at the end of this pass.
    FTlsPublicKeysMap->Add(entry.get(), existed);
    if (!existed) entry.release();  // the first entry of a key stays
  });
  return true;
}

bool TTlsPublicKeysDatabase::SaveToFileXml(const std::string &sFileName) {
  std::lock_guard<std::mutex> g(lock_);
  // Without changes nothing is written and the call still succeeds, even when another file name is
  // given.
  if (!bFModified) return true;
  const std::string path = sFileName.empty() ? sFXmlFileName : sFileName;
  TXmlDocument document = XmlCreateVantageDocument(vantage_xml::TlsPublicKeysDatabase);
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE pubks = XmlAddSection(doc, document.Root(), u"TLS Public Keys Database", u"pubks");
  if (!pubks) return false;
  int written = 0;
  for (auto *node = FTlsPublicKeysMap->First(); node; node = FTlsPublicKeysMap->Next(node)) {
    const TKxString *e = TRBTree<TKxString>::ValueOf(node);
    // Entries accepted only for this run stay out of the file. If there are no others, "pubks" is
    // written empty, which LoadFromFileXml does not treat as damage.
    if (!e || !e->TagBoolean) continue;
    // Numbered by what has been written and not by place in the tree, so skipped entries leave no
    // gaps.
    HQUILLNODE pubk = XmlAddItem(doc, pubks, u"Public Key", written + 1, u"pubk");
    if (!pubk) break;
    ++written;
    XmlAddNode(doc, pubk, u"addr", W(e->GetString(2)));
    XmlAddNodeInteger(doc, pubk, u"port", e->TagInt);
    XmlAddNode(doc, pubk, u"fqdn", W(e->GetString(3)));
    XmlAddNode(doc, pubk, u"fingerprint", W(e->GetString(4)));
    XmlAddNode(doc, pubk, u"fingerprint_algorithm", W(e->GetString(5)));
    XmlAddNode(doc, pubk, u"status", e->TagInt64 == 1 ? u"accepted" : u"denied");
    // Denied entries get no time elements, so loading them falls back to a Unix time of 0. Of the
    // three forms written, LoadFromFileXml reads only accept_time_unix.
    if (e->TagInt64 == 1) {
      XmlAddNode(doc, pubk, u"accept_time", W(DateTimeToText(e->TagDateTime)));
      XmlAddNodeInt64(doc, pubk, u"accept_time_unix", DateTimeToUnixLocal(e->TagDateTime));
      XmlAddNodeInt64(doc, pubk, u"accept_time_unix_utc", DateTimeToUnixUtc(e->TagDateTime));
    }
  }
  return XmlSaveDocument(document, path);
}
