// Writing the profiles tree into export files of formats 1.0 and 2.0 and
// reading them back into a new import folder.
#include "querygui/SessionsExport.h"

#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"
#include "query/AgentProfile.h"
#include "query/XmlNarrow.h"
#include "snmpvalues/XmlAccess.h"

using namespace xmln;
using kx::qt::TreeItem;

namespace {

// The default namespace of the format 1.0 document element.
constexpr char kV1Namespace[] = "urn:korinex:vantage:agent-profiles";
constexpr char16_t kXsiNamespace[] = u"http://www.w3.org/2001/XMLSchema-instance";

std::string ItemText(const TSessionsStore &store, TreeItem item) {
  return store.Model().Item(item)->text.toStdString();
}

// The path in export comments: the texts from the root item down, each
// followed by "/" for folders, joined by "/" for profiles.
std::string CommentPath(const TSessionsStore &store, TreeItem item, bool profile) {
  std::vector<std::string> texts;
  for (TreeItem i = item; i != kx::qt::kTreeNone; i = store.Model().Parent(i))
    texts.insert(texts.begin(), ItemText(store, i));
  if (texts.size() == 1 && !profile) return texts[0];
  std::string path;
  for (size_t k = 0; k < texts.size(); ++k) {
    path += texts[k];
    if (!profile || k + 1 < texts.size()) path += "/";
  }
  return path;
}

const char *VersionWord(TSnmpProtocolVersion v) {
  return v == SPV_SNMPv2c ? "SNMPv2c" : v == SPV_SNMPv3 ? "SNMPv3" : "SNMPv1";
}

const char *LevelWord(TSecurityLevel l) {
  return l == slAuth ? "auth" : l == slAuthPriv ? "auth-priv" : "none";
}

// The format 1.0 profile element's content.
void WriteProfileV1(HQUILLDOC doc, HQUILLNODE element, const std::string &name, const TAgentProfile &ap) {
  Add(doc, element, "name", name);
  Add(doc, element, "agent_address", ap.sFAgentAddress);
  AddInt(doc, element, "agent_port", ap.dwFAgentSnmpPort);
  HQUILLNODE protocol = Add(doc, element, "protocol");
  Add(doc, protocol, "type", "SNMP");
  Add(doc, protocol, "version", VersionWord(ap.dwFSnmpProtocolVersion));
  AddInt(doc, protocol, "retransmits", ap.dwFRetransmits);
  AddInt(doc, protocol, "timeout", ap.dwFTimeout);
  if (ap.dwFSnmpProtocolVersion != SPV_SNMPv1) {
    AddBool(doc, protocol, "get_bulk", ap.bFUseGetBulk);
    if (ap.bFUseGetBulk) {
      AddInt(doc, protocol, "non_repeaters", ap.dwFNonRepeaters);
      AddInt(doc, protocol, "max_repetitions", ap.dwFMaxRepetitions);
    }
  }
  HQUILLNODE access = Add(doc, protocol, "access");
  if (ap.dwFSnmpProtocolVersion == SPV_SNMPv3) {
    Add(doc, access, "security_level", LevelWord(ap.dwFSecurityLevel));
    ap.FUsmUser->WriteUserToXmlProfile(doc, access, name);
  } else {
    Add(doc, access, "community", ap.sFCommunity);
    Add(doc, access, "set_community", ap.sFSetCommunity);
  }
}

// Walks the tree, keeping per level the element that receives its items.
template <typename WriteItem>
void WalkTree(const TSessionsStore &store, HQUILLNODE level0, WriteItem write) {
  std::map<int, HQUILLNODE> receivers{{0, level0}};
  for (TreeItem item : store.TreeOrder()) {
    const int depth = store.Depth(item);
    auto receiver = receivers.find(depth);
    if (receiver == receivers.end() || !receiver->second) continue;
    receivers[depth + 1] = write(item, receiver->second);
  }
}

bool IsFile(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A name that may become a file or folder inside the import folder.
bool AcceptableName(const std::string &name) {
  return !name.empty() && name != "." && name != ".." && !TSessionsStore::HasForbiddenChar(name);
}

// Chooses and creates the import folder; false when every name is taken.
bool MakeImportFolder(const std::string &root, TSessionsImportResult &result) {
  const std::string name = TSessionsStore::ImportFolderName(root);
  if (name.empty()) return false;
  result.folder = root + "/" + name;
  return mkdir(result.folder.c_str(), 0700) == 0;
}

// The folder's own name for the file: the tree's text drops what follows
// the last dot, so "a.b" and "a.c" would both read "a".
std::string FolderName(const TSessionsStore &store, TreeItem item, const TSessionDescriptor &d) {
  if (d.nNodeType == sntRoot) return ItemText(store, item);
  std::string path = d.sFileOrDirPath;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.empty() ? ItemText(store, item) : name;
}

bool IsRealFolder(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes the folder an imported folder goes to; one of the same name that
// this import already made receives its contents too.
bool MakeOrMergeFolder(const std::string &path) {
  return mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && IsRealFolder(path));
}

// The path a profile is saved under: its name, else the first free
// "name (n)" as a paste names it, so that two profiles of one stored name
// both arrive. Empty when all up to 100 are taken.
std::string FreeProfilePath(const std::string &folder, const std::string &name) {
  const std::string first = folder + "/" + name + kAgentProfileExtension;
  if (!TAgentProfile::SessionOrFolderExists(first)) return first;
  for (int n = 1; n <= 100; ++n) {
    const std::string path = folder + "/" + name + " (" + std::to_string(n) + ")" + kAgentProfileExtension;
    if (!TAgentProfile::SessionOrFolderExists(path)) return path;
  }
  return {};
}

bool SaveImported(TAgentProfile &ap, const std::string &folder, const std::string &name,
                  TSessionsImportResult &result) {
  const std::string path = FreeProfilePath(folder, name);
  if (path.empty() || !ap.SaveAgentProfileXml3(path)) {
    ++result.skipped;
    return false;
  }
  ++result.imported;
  return true;
}

uint32_t ChildNumber(HQUILLDOC doc, HQUILLNODE parent, const char *name, uint32_t current) {
  const int64_t v = ChildInt(doc, parent, name, -1);
  return v < 0 || v > UINT32_MAX ? current : static_cast<uint32_t>(v);
}

void ImportProfileV1(HQUILLDOC doc, HQUILLNODE element, const std::string &folder,
                     TSessionsImportResult &result) {
  const std::string name = Child(doc, element, "name");
  if (name.empty()) return;
  if (!AcceptableName(name)) {
    ++result.skipped;
    return;
  }
  TAgentProfile ap;
  ap.sFAgentProfileName = name;
  ap.sFAgentAddress = Child(doc, element, "agent_address", ap.sFAgentAddress);
  const uint32_t port = ChildNumber(doc, element, "agent_port", ap.dwFAgentSnmpPort);
  if (port <= 65535) ap.dwFAgentSnmpPort = port;  // a larger number names no port
  HQUILLNODE protocol = Find(doc, element, "protocol");
  if (!protocol) return;
  if (Find(doc, protocol, "version")) ap.SetsSnmpProtocolVersion(Child(doc, protocol, "version"));
  ap.dwFRetransmits = ChildNumber(doc, protocol, "retransmits", ap.dwFRetransmits);
  ap.dwFTimeout = ChildNumber(doc, protocol, "timeout", ap.dwFTimeout);
  ap.dwFNonRepeaters = ChildNumber(doc, protocol, "non_repeaters", ap.dwFNonRepeaters);
  ap.dwFMaxRepetitions = ChildNumber(doc, protocol, "max_repetitions", ap.dwFMaxRepetitions);
  ap.bFUseGetBulk = ChildBool(doc, protocol, "get_bulk", ap.bFUseGetBulk);
  if (HQUILLNODE access = Find(doc, protocol, "access")) {
    if (ap.dwFSnmpProtocolVersion == SPV_SNMPv3) {
      ap.dwFSecurityModel = smUsm;
      if (Find(doc, access, "security_level")) {
        const std::string level = Child(doc, access, "security_level");
        ap.dwFSecurityLevel = level == "auth" ? slAuth : level == "auth-priv" ? slAuthPriv : slNone;
      }
      TUsmUser user;
      if (user.ReadUserFromXmlProfile(doc, access, name)) ap.FUsmUser->Copy(user);
    } else {
      ap.sFCommunity = Child(doc, access, "community", ap.sFCommunity);
      ap.sFSetCommunity = Child(doc, access, "set_community", ap.sFSetCommunity);
    }
  }
  SaveImported(ap, folder, name, result);
}

// The element from node on (node itself or a later sibling), or null.
HQUILLNODE ElementFrom(HQUILLDOC doc, HQUILLNODE node) {
  while (node && QuillGetNodeType(doc, node) != QUILL_ELEMENT_NODE) node = QuillGetNextSibling(doc, node);
  return node;
}

// What reading one element of an import asks for next: to read its
// elements into a folder, and whether its container ends there.
struct TImportStep {
  std::optional<std::string> descendInto;
  bool endContainer = false;
};

// Reads the elements of container in document order, handing each to read
// with the folder its profiles go to. The containers being read form a stack,
// not a chain of calls, so that however deep a file nests its folders, no
// stack runs out.
template <class Read>
void ReadImportElements(HQUILLDOC doc, HQUILLNODE container, const std::string &folder, Read read) {
  struct Level {
    HQUILLNODE next;
    std::string folder;
  };
  std::vector<Level> levels{{ElementFrom(doc, QuillGetFirstChild(doc, container)), folder}};
  while (!levels.empty()) {
    HQUILLNODE element = levels.back().next;
    if (!element) {
      levels.pop_back();
      continue;
    }
    levels.back().next = ElementFrom(doc, QuillGetNextSibling(doc, element));
    TImportStep step = read(element, levels.back().folder);
    if (step.endContainer) levels.back().next = nullptr;
    if (step.descendInto)
      levels.push_back({ElementFrom(doc, QuillGetFirstChild(doc, element)), std::move(*step.descendInto)});
  }
}

// The first format: "root_folder" holds more elements, "folder" holds them
// in a folder of its name, "profile" is a profile.
void ImportElementsV1(HQUILLDOC doc, HQUILLNODE container, const std::string &folder,
                      TSessionsImportResult &result) {
  ReadImportElements(doc, container, folder, [&](HQUILLNODE element, const std::string &here) -> TImportStep {
    const std::string kind = Name(doc, element);
    if (kind == "root_folder") return {here};
    if (kind == "profile") ImportProfileV1(doc, element, here, result);
    if (kind != "folder") return {};
    const std::string name = Child(doc, element, "name");
    if (name.empty()) return {};
    const std::string path = here + "/" + name;
    if (!AcceptableName(name) || !MakeOrMergeFolder(path)) {
      ++result.skipped;
      return {};
    }
    return {path};
  });
}

// The second format nests the same way; a folder or profile without a name,
// or a folder that cannot be made, ends the reading of its container.
void ImportElementsV2(HQUILLDOC doc, HQUILLNODE container, const std::string &folder,
                      TSessionsImportResult &result) {
  ReadImportElements(doc, container, folder, [&](HQUILLNODE child, const std::string &here) -> TImportStep {
    const std::string kind = Name(doc, child);
    if (kind == "root_folder") return {here};
    if (kind != "folder" && kind != "profile") return {};
    const std::string name = Child(doc, child, "name");
    if (name.empty()) return {std::nullopt, true};
    if (!AcceptableName(name)) {
      ++result.skipped;
      return {};
    }
    if (kind == "profile") {
      TAgentProfile ap;
      if (ap.ImportAgentProfileXml3(doc, child)) SaveImported(ap, here, name, result);
      return {};
    }
    const std::string path = here + "/" + name;
    if (!MakeOrMergeFolder(path)) {
      ++result.skipped;
      return {std::nullopt, true};
    }
    return {path};
  });
}

TXmlDocument LoadAny(const std::string &fileName) {
  if (!IsFile(fileName)) return {};
  TXmlDocument document(QuillCreateDocument());
  // The path goes over as its bytes: a folder name need not be UTF-8.
  if (!document || QuillLoadFromFileA(document.Doc(), fileName.c_str()) != 1) return {};
  return document;
}

}  // namespace

bool IsExportFormatV1(const std::string &fileName) {
  return fileName.size() >= 4 && kx::EqualsNoCase(fileName.substr(fileName.size() - 4), ".apf");
}

TSessionsExportResult ExportAgentProfilesV2(const TSessionsStore &store, TreeItem selected,
                                            const std::string &fileName, bool bAll) {
  TSessionsExportResult result;
  if (store.Root() == kx::qt::kTreeNone) {
    result.nothingToDo = true;
    return result;
  }
  TXmlDocument document = XmlCreateVantageDocument(vantage_xml::AgentProfiles);
  if (!document) return result;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE profiles = XmlAddSection(doc, document.Root(), u"Profiles", u"profiles");
  bool failed = false;
  WalkTree(store, profiles, [&](TreeItem item, HQUILLNODE receiver) -> HQUILLNODE {
    const TSessionDescriptor *d = store.Descriptor(item);
    if (!d) return nullptr;
    if (d->nNodeType == sntProfile) {
      if (!bAll && item != selected) return nullptr;
      Comment(doc, receiver, " Profile: [" + CommentPath(store, item, true) + "] ");
      HQUILLNODE element = Add(doc, receiver, "profile");
      AddInt(doc, element, "idx", d->nNodePosition + 1);
      if (!failed) {
        TAgentProfile ap;
        (void)ap.LoadAgentProfileXml3(d->sFileOrDirPath);
        if (ap.ExportAgentProfileXml3(doc, element))
          ++result.count;
        else
          failed = true;
      }
      return nullptr;
    }
    Comment(doc, receiver, " Folder: [" + CommentPath(store, item, false) + "] ");
    HQUILLNODE element = Add(doc, receiver, d->nNodeType == sntRoot ? "root_folder" : "folder");
    Add(doc, element, "name", FolderName(store, item, *d));
    AddInt(doc, element, "idx", d->nNodeType == sntRoot ? 0 : d->nNodePosition);
    return element;
  });
  // Communities, passwords and keys: readable by the owner only.
  result.written = XmlSaveDocument(document, fileName, true);
  return result;
}

TSessionsExportResult ExportAgentProfilesV1(const TSessionsStore &store, TreeItem selected,
                                            const std::string &fileName, bool bAll) {
  TSessionsExportResult result;
  if (store.Root() == kx::qt::kTreeNone) {
    result.nothingToDo = true;
    return result;
  }
  // The maker's namespace is the default namespace of the whole document,
  // declared on the document element.
  TXmlDocument document(QuillCreateWriteDocumentA("korinex_vantage_agent_profiles", nullptr, nullptr));
  if (!document) return result;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE top = document.Root();
  if (!XmlAddAttributeString(doc, top, u"xmlns", W(kV1Namespace)) ||
      !XmlAddAttributeString(doc, top, u"xmlns:xsi", kXsiNamespace) ||
      !XmlAddAttributeString(doc, top, u"version", u"1.0"))
    return result;
  WalkTree(store, top, [&](TreeItem item, HQUILLNODE receiver) -> HQUILLNODE {
    const TSessionDescriptor *d = store.Descriptor(item);
    if (!d) return nullptr;
    if (d->nNodeType == sntProfile) {
      if (!bAll && item != selected) return nullptr;
      Comment(doc, receiver, " Profile: " + CommentPath(store, item, true) + " ");
      TAgentProfile ap;
      (void)ap.LoadAgentProfileXml3(d->sFileOrDirPath);
      WriteProfileV1(doc, Add(doc, receiver, "profile"), ItemText(store, item), ap);
      ++result.count;
      return nullptr;
    }
    Comment(doc, receiver, " Folder: " + CommentPath(store, item, false) + " ");
    HQUILLNODE element = Add(doc, receiver, d->nNodeType == sntRoot ? "root_folder" : "folder");
    Add(doc, element, "name", FolderName(store, item, *d));
    return element;
  });
  result.written = XmlSaveDocument(document, fileName, true);
  return result;
}

TSessionsImportResult ImportAgentProfilesV1(const std::string &fileName, const std::string &root) {
  TSessionsImportResult result;
  TXmlDocument document = LoadAny(fileName);
  if (!document || !MakeImportFolder(root, result)) return result;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE top = document.Root();
  if (Name(doc, top) != "korinex_vantage_agent_profiles" || AttrText(doc, top, "version") != "1.0")
    return result;
  ImportElementsV1(doc, top, result.folder, result);
  result.ok = true;
  return result;
}

TSessionsImportResult ImportAgentProfilesV2(const std::string &fileName, const std::string &root) {
  TSessionsImportResult result;
  TXmlDocument document = LoadAny(fileName);
  if (!document) return result;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE top = document.Root();
  if (Name(doc, top) != "korinex_vantage_agent_profiles") return result;
  if (AttrText(doc, top, "version") != "2.0") {
    result.badVersion = true;
    return result;
  }
  if (!MakeImportFolder(root, result)) return result;
  if (HQUILLNODE profiles = Find(doc, top, "profiles"))
    ImportElementsV2(doc, profiles, result.folder, result);
  result.ok = true;
  return result;
}

std::string ExportSummaryText(int count, const std::string &fileName) {
  return std::to_string(count) + " Vantage Agent Profile" + (count == 1 ? "" : "s") +
         " exported to file\r\n\r\n" + fileName + ".";
}

std::string ImportSummaryText(int count, const std::string &fileName, const std::string &folderName) {
  return std::to_string(count) + " Vantage Agent Profile" + (count == 1 ? "" : "s") +
         " imported from file\r\n\r\n" + fileName + "\r\n\r\nto folder\r\n\r\nSNMP Agent Profiles/" +
         folderName + ".";
}
