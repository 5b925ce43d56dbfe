// The document's XML file: the document element and its sections, the walk
// over the tree that writes the components, and the placement of the
// components read back.
#include "forgefiles/XmlDocument.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Placement.h"
#include "XmlNodes.h"
#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ComponentFactory.h"
#include "platform/folders.h"

namespace forge {

namespace {
// How an invalid date is written.
constexpr const char *kInvalidDateText = "Invalid DateTime";
}  // namespace

using xmlnodes::ElementName;
using xmlnodes::Elements;
using xmlnodes::OutNode;
using xmlnodes::Writer;

namespace {

// Releases a Quill document read when the scope ends.
struct QuillHandle {
  HQUILLDOC doc = nullptr;
  ~QuillHandle() {
    if (doc != nullptr) xmlnodes::Quill().QuillReleaseDocument(doc);
  }
};

bool WriteBroken(Writer &w, OutNode root, const CBrokenMibInfo &broken) {
  OutNode e = w.Element(root, "broken_mib_info");
  for (const CSmiTypePdu *record : broken.Records()) {
    OutNode r = w.Element(e, "smi_type_pdu");
    w.Signed(r, "type", record->GetType());
    w.Attr(r, "name", record->name.Text());
    w.Unsigned(r, "thread_id", record->GetThreadId());
  }
  return w.Ok();
}

bool WriteTypes(Writer &w, OutNode root, const CForgeDoc &document) {
  OutNode e = w.Element(root, "syntaxes");
  const TypeList &types = document.GetTypeList();
  for (size_t i = static_cast<size_t>(BaseTypeCount(document.GetSmiVersion())); i < types.size(); ++i) {
    OutNode s = w.Element(e, "syntax");
    w.Attr(s, "name", types[i].name);
    w.Signed(s, "value", types[i].number);
  }
  return w.Ok();
}

bool WriteRevisionControl(Writer &w, OutNode root, const ComponentTree &tree) {
  OutNode e = w.Element(root, "revision_control");
  w.Unsigned(e, "last_revision_number", tree.GetNextRevisionNumber());
  w.Unsigned(e, "modified_after_revision", tree.GetModifiedAfterRevision() ? 1 : 0);
  for (const CRevisionControlItem *record : tree.RevisionRecords()) {
    OutNode r = w.Element(e, "revision_item");
    w.Attr(r, "date", DateToXmlText(record->GetDate()));
    w.Attr(r, "description", record->GetDescription());
    OutNode c = w.Element(r, "revision_control_item");
    w.Attr(c, "name", record->GetName());
    w.Unsigned(c, "number", record->GetNumber());
  }
  return w.Ok();
}

// Fills the document being written; false on the first failure.
bool BuildDocument(xmlout::Document &doc, CForgeDoc &document) {
  Writer w(doc);
  OutNode root = doc.Root();
  if (root == nullptr) return false;
  w.Unsigned(root, "version", static_cast<uint32_t>(document.GetFileVersion()));
  w.Attr(root, "name_prefix", document.GetNamePrefix());
  w.Attr(root, "converted_to_smiv2",
         (document.GetFlags() & CForgeDoc::kFlagConvertedToSmiV2) ? "true" : "false");
  if (!w.Ok()) return false;
  if (const CBrokenMibInfo *broken = document.GetBrokenInfo();
      broken != nullptr && !WriteBroken(w, root, *broken))
    return false;
  const ComponentTree &tree = *document.GetTreeView();
  for (ItemId item = tree.GetFirstChild(kNoItem); item != kNoItem;
       item = tree.GetNextTreeItemPreorder(item, false)) {
    const CComponentNode *component = tree.GetTreeItemComponent(item);
    if (component == nullptr || IsFolderKind(component->GetKind())) continue;
    if (!WriteComponentXml(doc, root, *component, tree.GetItemDepth(item))) return false;
  }
  return WriteTypes(w, root, document) && WriteRevisionControl(w, root, tree);
}

// The document's whole text, pretty-printed for a file or on one line.
bool DocumentText(CForgeDoc &document, bool pretty, std::string *text) {
  xmlout::Document doc("forge_doc");
  return BuildDocument(doc, document) && doc.Write(pretty, text);
}

bool ReadBroken(HQUILLDOC doc, HQUILLNODE e, CForgeDoc &document) {
  auto broken = std::make_unique<CBrokenMibInfo>();
  for (HQUILLNODE r : Elements(doc, e)) {
    if (ElementName(doc, r) != "smi_type_pdu") continue;
    int type = 0, thread = 0;
    std::string name;
    if (!xmlnodes::Int(doc, r, "type", &type) || !xmlnodes::Attr(doc, r, "name", &name) ||
        !xmlnodes::Int(doc, r, "thread_id", &thread))
      return false;
    // Only type assignments are kept by name; an unlinked-node record or
    // an unknown kind here is a damaged document.
    if (type != CSmiTypePdu::kTypeAssignment) return false;
    broken->AddTypeAssignment(std::make_unique<CTypeAssignmentPdu>(name.c_str(), static_cast<uint32_t>(thread)));
  }
  document.SetBrokenInfo(std::move(broken));
  document.GetTreeView()->CreateInvalidFolders(true);
  return true;
}

bool ReadTypes(HQUILLDOC doc, HQUILLNODE e, CForgeDoc &document) {
  for (HQUILLNODE s : Elements(doc, e)) {
    if (ElementName(doc, s) != "syntax") continue;
    std::string name;
    int value = 0;
    if (!xmlnodes::Attr(doc, s, "name", &name) || !xmlnodes::Int(doc, s, "value", &value)) return false;
    document.GetTreeView()->AddTypeEntry(name, value);
  }
  return true;
}

bool ReadRevisionControl(HQUILLDOC doc, HQUILLNODE e, ComponentTree &tree) {
  int last = 0, modified = 0;
  if (!xmlnodes::Int(doc, e, "last_revision_number", &last) ||
      !xmlnodes::Int(doc, e, "modified_after_revision", &modified))
    return false;
  tree.SetRevisionNumbers(static_cast<uint16_t>(last), static_cast<uint16_t>(last));
  tree.ClearRevisionRecords();
  for (HQUILLNODE r : Elements(doc, e)) {
    if (ElementName(doc, r) != "revision_item") continue;
    std::string date, description, name;
    int number = 0;
    HQUILLNODE c = xmlnodes::FindElement(doc, r, "revision_control_item");
    if (c == nullptr || !xmlnodes::Attr(doc, r, "date", &date) ||
        !xmlnodes::Attr(doc, r, "description", &description) || !xmlnodes::Attr(doc, c, "name", &name) ||
        !xmlnodes::Int(doc, c, "number", &number))
      return false;
    auto record = std::make_unique<CRevisionControlItem>();
    COleDateTime when;
    DateFromXmlText(date, &when);
    record->SetDate(when);
    record->SetDescription(description.c_str());
    record->SetName(name.c_str());
    record->SetNumber(static_cast<uint16_t>(number));
    tree.AddRevisionRecord(std::move(record));
  }
  // Set last: the records read above are no change after the last revision.
  tree.SetModifiedAfterRevision(modified != 0);
  return true;
}

}  // namespace

// Places one component read from a file in the tree; shared with the
// older binary reader, which puts a component without parent at the top.
ItemId PlaceLoadedComponent(CForgeDoc &document, std::unique_ptr<CComponentNode> component, ItemId *current,
                            bool *unlinkedPlaced, int indent) {
  ComponentTree &tree = *document.GetTreeView();
  int kind = component->GetKind();
  if (kind == kKindRoot) {
    int version = ComponentAs<CArborComponent>(component.get())->GetSmiVersion();
    if (!tree.ReplaceRootComponent(std::move(component))) return kNoItem;
    document.SetSmiVersion(version);
    *current = tree.GetRootItem();
    return *current;
  }
  ItemId folder = kNoItem;
  if (kind == kKindTrap) folder = tree.GetTrapFolder();
  if (kind == kKindTypeAssignment) folder = tree.GetTaFolder();
  if (kind == kKindTextualConvention) folder = tree.GetTcFolder();
  if (kind == kKindInvalidType) folder = tree.GetInvalidTypeFolder();
  bool foldered = kind == kKindTrap || kind == kKindTypeAssignment || kind == kKindTextualConvention ||
                  kind == kKindInvalidType;
  ItemId parent = kNoItem;
  if (foldered) {
    parent = folder != kNoItem ? folder : tree.GetFirstChild(kNoItem);
  } else if (component->IsUnlinked() && !*unlinkedPlaced && tree.GetUnlinkedFolder() != kNoItem) {
    parent = tree.GetUnlinkedFolder();
    *unlinkedPlaced = true;
  } else if (*current != kNoItem) {
    // Counted wide: an indent near the most negative number climbs past
    // the root instead of overflowing.
    long long levels = static_cast<long long>(tree.GetItemDepth(*current)) - indent + 1;
    parent = *current;
    for (long long i = 0; i < levels && parent != kNoItem; ++i) parent = tree.GetParent(parent);
  }
  // Both readers use the first top-level item here: a component hung at
  // the top level beside the folders would lie outside the module, where
  // neither the SMI export nor a save and reopen keeps it.
  if (parent == kNoItem) parent = tree.GetFirstChild(kNoItem);
  InsertResult inserted = tree.InsertComponent(std::move(component), parent, kInsertLast, false, true, true);
  if (inserted.item != kNoItem && !foldered) *current = inserted.item;
  return inserted.item;
}

void FinishLoadedCounts(CForgeDoc &document) {
  ComponentTree &tree = *document.GetTreeView();
  tree.SetDefaultNameCounter(tree.GetNodeCount());
  // A module compiled from source keeps its broken-module record, and its
  // file the record, even when nothing was broken. The folder made for the
  // record then holds nothing and would tell the user that the module needs
  // repair and cannot be exported: it goes when nothing broken was read.
  if (tree.GetInvalidFolder() != kNoItem && tree.GetInvalidTypeCount() == 0) (void)tree.RemoveInvalidFolders();
}

int WriteDocumentXmlBytes(CForgeDoc &document, std::string *bytes, bool indented) {
  std::string text;
  if (!DocumentText(document, indented, &text)) return 0;
  *bytes = std::move(text);
  return 1;
}

int SaveDocumentXml(CForgeDoc &document, const std::string &path) {
  std::string text;
  if (path.empty() || !DocumentText(document, true, &text)) return 0;
  // Written beside the target and renamed over it: a failed write never
  // leaves a truncated document behind. A file replaced keeps its
  // permission bits.
  if (!kx::WriteFileAtomic(path, text, kx::ReplacedFileMode(path))) return 0;
  document.SetModifiedFlag(false);
  return 1;
}

namespace {

int ReadLoaded(CForgeDoc &document, HQUILLDOC doc) {
  HQUILLNODE root = xmlnodes::Quill().QuillGetRootNode(doc);
  std::string prefix, converted;
  if (root == nullptr || ElementName(doc, root) != "forge_doc" ||
      !xmlnodes::Attr(doc, root, "name_prefix", &prefix) ||
      !xmlnodes::Attr(doc, root, "converted_to_smiv2", &converted))
    return 0;
  document.SetNamePrefix(prefix);
  uint32_t flags = document.GetFlags() & ~CForgeDoc::kFlagConvertedToSmiV2;
  document.SetFlags(converted == "true" ? flags | CForgeDoc::kFlagConvertedToSmiV2 : flags);
  ComponentTree &tree = *document.GetTreeView();
  ItemId current = kNoItem;
  bool unlinkedPlaced = false;
  // A file may list its sections in any order. The broken-module record
  // comes first: it makes the folders its components are placed in. The
  // defined types are added once the components are placed: the root
  // component sets the SMI version, which starts the type list afresh. The
  // revision control comes last: each component placed marks the document
  // changed after its last revision.
  for (HQUILLNODE e : Elements(doc, root))
    if (ElementName(doc, e) == "broken_mib_info" && !ReadBroken(doc, e, document)) return 0;
  std::vector<HQUILLNODE> typeSections, revisionSections;
  for (HQUILLNODE e : Elements(doc, root)) {
    std::string name = ElementName(doc, e);
    if (name == "syntaxes") {
      typeSections.push_back(e);
    } else if (name == "revision_control") {
      revisionSections.push_back(e);
    } else if (name == "component_node") {
      std::unique_ptr<CComponentNode> component = ReadComponentXml(doc, e);
      if (!component) continue;
      int indent = 0;
      xmlnodes::Int(doc, e, "indent", &indent);
      if (PlaceLoadedComponent(document, std::move(component), &current, &unlinkedPlaced, indent) == kNoItem)
        return 0;
    }
  }
  for (HQUILLNODE e : typeSections)
    if (!ReadTypes(doc, e, document)) return 0;
  for (HQUILLNODE e : revisionSections)
    if (!ReadRevisionControl(doc, e, tree)) return 0;
  FinishLoadedCounts(document);
  document.SetTitle(tree.GetRootComponent() != nullptr ? tree.GetRootComponent()->GetModuleName() : "");
  document.SetModifiedFlag(false);
  document.RepairSyntaxes();
  return 1;
}

}  // namespace

int ReadDocumentXmlBytes(CForgeDoc &document, const std::string &bytes) {
  if (!xmlnodes::EnsureQuill()) return 0;
  QuillHandle handle{xmlnodes::Quill().QuillCreateDocument()};
  if (handle.doc == nullptr ||
      !xmlnodes::Quill().QuillLoadFromBufA(handle.doc, bytes.data(), static_cast<DWORD>(bytes.size())))
    return 0;
  return ReadLoaded(document, handle.doc);
}

int LoadDocumentXml(CForgeDoc &document, const std::string &path) {
  if (!xmlnodes::EnsureQuill()) return 0;
  QuillHandle handle{xmlnodes::Quill().QuillCreateDocument()};
  if (handle.doc == nullptr || !xmlnodes::Quill().QuillLoadFromFileA(handle.doc, path.c_str())) return 0;
  return ReadLoaded(document, handle.doc);
}

std::string DateToXmlText(const COleDateTime &date) {
  // An invalid date keeps a text that reads back invalid (the check then
  // still reports it); a null one is empty.
  if (date.GetStatus() == COleDateTime::kInvalid) return kInvalidDateText;
  if (!date.IsValid()) return {};
  char text[32];
  if (date.GetHour() == 0 && date.GetMinute() == 0 && date.GetSecond() == 0)
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.GetYear(), date.GetMonth(), date.GetDay());
  else
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.GetYear(), date.GetMonth(),
                  date.GetDay(), date.GetHour(), date.GetMinute(), date.GetSecond());
  return text;
}

bool DateFromXmlText(const std::string &text, COleDateTime *date) {
  *date = COleDateTime();
  if (text.empty()) return true;
  // Unreadable text gives an invalid date.
  date->SetStatus(COleDateTime::kInvalid);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail[8] = {0};
  int n = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &n) == 3) {
    if (text[static_cast<size_t>(n)] != '\0' &&
        std::sscanf(text.c_str() + n, " %2d:%2d:%2d", &h, &mi, &s) != 3)
      return false;
  } else if (std::sscanf(text.c_str(), "%d/%d/%d%n", &mo, &d, &y, &n) == 3) {
    // The older form: month/day/year and a time of day, 12- or 24-hour.
    if (text[static_cast<size_t>(n)] != '\0') {
      int got = std::sscanf(text.c_str() + n, " %d:%d:%d %7s", &h, &mi, &s, tail);
      if (got < 3) return false;
      if (got == 4 && (std::strcmp(tail, "PM") == 0 || std::strcmp(tail, "pm") == 0) && h < 12) h += 12;
      if (got == 4 && (std::strcmp(tail, "AM") == 0 || std::strcmp(tail, "am") == 0) && h == 12) h = 0;
    }
  } else {
    return false;
  }
  return date->SetDateTime(y, mo, d, h, mi, s) == 0;
}

}  // namespace forge
