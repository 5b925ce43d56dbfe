// The older binary document written: the class library's archive forms,
// one record per component with its revision copies, and the document's
// sections around them, all in the newest form the reader knows.
#include <cstring>
#include <functional>
#include <limits>

#include "forgefiles/LegacyDocument.h"
#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"
#include "kxdocview/Archive.h"

namespace forge {

namespace {

// The header text, the stored version and the SMIv2 flag share this block, and zero bytes fill the
// rest, so the body starts at offset 128. The two 32-bit values take 8 bytes, which leaves at most
// 120 for the text.
constexpr size_t kLegacyHeaderSize = 128;
// Written where the next record's signature would otherwise stand. No count of components goes
// ahead of them, so this value is what closes the list.
constexpr uint32_t kLegacyEndMarker = 0x00767912;
constexpr int kStoredVersion = 8;

// Appends little-endian values and archive strings; a string too long for
// the longest length prefix fails the writer for good.
class Archive {
 public:
  // Keeps a reference, so the string must outlive the writer. The owner may change the string
  // between writes, and the next value then lands at its new end.
  explicit Archive(std::string &out) : out_(out) {}
  // Nothing sets the flag back to true, and writing goes on after a failure, so one check after
  // the last write covers the whole document.
  bool Ok() const { return ok_; }

  void Unsigned(uint64_t v, size_t width) {
    // The lowest byte goes first whatever the host's byte order: U16(0x1234) appends 0x34, then
    // 0x12. The width must not exceed 8, because shifting a 64-bit value by 64 or more bits is
    // undefined.
    for (size_t i = 0; i < width; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  void U8(uint8_t v) { Unsigned(v, 1); }
  void U16(uint16_t v) { Unsigned(v, 2); }
  void U32(uint32_t v) { Unsigned(v, 4); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void Count(size_t n) {
    // The cut-down count is still appended, but the cleared flag makes the document writer give up
    // its bytes.
    if (n > std::numeric_limits<uint32_t>::max()) ok_ = false;
    U32(static_cast<uint32_t>(n));
  }
  // The class library's string, in the shared archive codec's form; a
  // string too long for a 32-bit length fails the writer.
  void String(const std::string &s) {
    if (s.size() > std::numeric_limits<uint32_t>::max()) ok_ = false;
    // The buffer moves into the codec and comes back with the string appended. Until Take returns,
    // out_ is a moved-from string that must not be read or appended to.
    kx::docview::ArchiveWriter archive(std::move(out_));
    archive.String(s);
    out_ = archive.Take();
  }
  // A null pointer is written as an empty string, so the two cannot be told apart once stored.
  void String(const char *s) { String(std::string(s != nullptr ? s : "")); }
  void Date(const COleDateTime &date) {
    U32(static_cast<uint32_t>(date.GetStatus()));
    double days = date.GetValue();
    uint64_t bits = 0;
    // The double is copied bit for bit into an integer so that Unsigned fixes its byte order. With
    // the status ahead of it a date takes 12 bytes.
    std::memcpy(&bits, &days, sizeof bits);
    Unsigned(bits, 8);
  }
  void Names(int count, const std::function<const char *(int)> &get) {
    Count(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) String(get(i));
  }

 private:
  std::string &out_;
  bool ok_ = true;
};

// Both lists are written whatever the kind, an unused one as a zero count. A syntax with one
// enumeration value and no ranges ends in 1, the label, the number and 0.
void StoreSyntax(Archive &a, const CSyntax &syntax) {
  a.I32(syntax.GetBaseType());
  a.I32(syntax.GetKind());
  a.String(syntax.TypeName());
  a.Count(static_cast<size_t>(syntax.EnumCount()));
  for (int i = 0; i < syntax.EnumCount(); ++i) {
    a.String(syntax.GetEnum(i)->GetLabel());
    a.I32(syntax.GetEnum(i)->GetNumber());
  }
  a.Count(static_cast<size_t>(syntax.RangeCount()));
  for (int i = 0; i < syntax.RangeCount(); ++i) {
    a.I32(syntax.GetRange(i)->GetLower());
    a.I32(syntax.GetRange(i)->GetUpper());
  }
}

// The presence flag (1 or 0) and, when present, the SYNTAX record.
void StoreOptionalSyntax(Archive &a, const CSyntax *syntax) {
  a.I32(syntax != nullptr ? 1 : 0);
  if (syntax != nullptr) StoreSyntax(a, *syntax);
}

// Module compliances and textual conventions store the same three values in another order, so they
// write them themselves instead of calling this.
void StoreDescribed(Archive &a, const CDescribedComponent &c) {
  a.I32(c.GetStatus());
  a.String(c.GetDescription());
  a.String(c.GetReference());
}

// Nothing in the output marks where these fields begin or end. A reader has only the kind from the
// record's head to go by, so the order of writes in each branch is the format itself, and a kind
// without a branch adds no bytes.
void StoreClassFields(Archive &a, const CComponentNode &component) {
  int kind = component.GetKind();
  if (kind == kKindRoot) {
    a.I32(ComponentAs<CArborComponent>(&component)->GetSmiVersion());
  } else if (IsObjectTypeKind(kind)) {
    const auto &c = *ComponentAs<CObjectTypeComponent>(&component);
    a.I32(c.GetAccess());
    a.I32(c.GetStatus());
    a.I32(c.GetDefValType());
    a.String(c.GetDefVal());
    a.I32(c.GetDefValEmpty());
    a.String(c.GetDescription());
    a.String(c.GetReference());
    a.I32(c.GetImplied());
    a.I32(c.GetAugments());
    a.String(c.GetUnits());
    // The import puts the names of INDEX and of AUGMENTS clauses into this one list; the augments
    // value written above tells which clause they belong to.
    a.Names(c.GetIndexCount(), [&](int i) { return c.GetIndex(i); });
    StoreOptionalSyntax(a, c.GetSyntax());
  } else if (kind == kKindTrap) {
    const auto &c = *ComponentAs<CTrapComponent>(&component);
    a.String(c.GetDescription());
    a.String(c.GetEnterprise());
    a.String(c.GetReference());
    a.Names(c.GetObjectCount(), [&](int i) { return c.GetObject(i); });
  } else if (kind == kKindTypeAssignment || kind == kKindInvalidType) {
    // An invalid type has the same fields as a valid one; only the kind in the head sets them
    // apart.
    StoreOptionalSyntax(a, ComponentAs<CTypeAssignmentComponent>(&component)->GetSyntax());
  } else if (kind == kKindModuleIdentity) {
    const auto &c = *ComponentAs<CModuleIdentityComponent>(&component);
    a.Date(c.GetLastUpdated());
    a.String(c.GetContactInfo());
    a.String(c.GetDescription());
    a.String(c.GetOrganization());
    a.Count(static_cast<size_t>(c.GetRevisionItemCount()));
    for (int i = 0; i < c.GetRevisionItemCount(); ++i) {
      a.Date(c.GetRevisionItem(i)->GetDate());
      a.String(c.GetRevisionItem(i)->GetDescription());
    }
  } else if (kind == kKindObjectIdentity) {
    StoreDescribed(a, *ComponentAs<CDescribedComponent>(&component));
  } else if (kind == kKindObjectGroup || kind == kKindNotificationGroup) {
    const auto &c = *ComponentAs<CGroupComponent>(&component);
    StoreDescribed(a, c);
    a.Names(c.GetObjectCount(), [&](int i) { return c.GetObject(i); });
  } else if (kind == kKindNotificationType) {
    const auto &c = *ComponentAs<CNotificationTypeComponent>(&component);
    StoreDescribed(a, c);
    a.Names(c.GetObjectCount(), [&](int i) { return c.GetObject(i); });
  } else if (kind == kKindAgentCapabilities) {
    const auto &c = *ComponentAs<CAgentCapabilitiesComponent>(&component);
    StoreDescribed(a, c);
    a.String(c.GetProductRelease());
    a.Count(static_cast<size_t>(c.GetModuleCount()));
    for (int m = 0; m < c.GetModuleCount(); ++m) {
      const CACModuleItem &module = *c.GetModule(m);
      a.String(module.GetModuleName());
      a.Names(module.GetIncludeCount(), [&](int i) { return module.GetInclude(i); });
      a.Count(module.Items().size());
      for (const auto &v : module.Items()) {
        a.String(v->GetName());
        a.I32(v->GetDefValType());
        a.String(v->GetDefVal());
        a.I32(v->GetDefValEmpty());
        a.String(v->GetDescription());
        a.I32(v->GetAccess());
        // SYNTAX and WRITE-SYNTAX carry separate presence flags, so a variation with neither still
        // takes two 32-bit zeros here.
        StoreOptionalSyntax(a, v->GetSyntax());
        StoreOptionalSyntax(a, v->GetWriteSyntax());
        a.Names(v->GetCreationRequirementCount(), [&](int i) { return v->GetCreationRequirement(i); });
      }
    }
  } else if (kind == kKindModuleCompliance) {
    const auto &c = *ComponentAs<CModuleComplianceComponent>(&component);
    a.String(c.GetDescription());
    a.String(c.GetReference());
    a.I32(c.GetStatus());
    a.Count(static_cast<size_t>(c.GetModuleCount()));
    for (int m = 0; m < c.GetModuleCount(); ++m) {
      const CMCModuleItem &module = *c.GetModule(m);
      a.String(module.GetModuleName());
      a.Names(module.GetMandatoryGroupCount(), [&](int i) { return module.GetMandatoryGroup(i); });
      a.Count(module.Items().size());
      for (const auto &g : module.Items()) {
        a.I32(g->GetItemType());
        a.String(g->GetName());
        a.String(g->GetDescription());
        a.I32(g->GetMinAccess());
        StoreOptionalSyntax(a, g->GetSyntax());
        StoreOptionalSyntax(a, g->GetWriteSyntax());
      }
    }
  } else if (kind == kKindTextualConvention) {
    const auto &c = *ComponentAs<CTextualConventionComponent>(&component);
    a.String(c.GetDescription());
    a.String(c.GetReference());
    a.String(c.GetDisplayHint());
    a.I32(c.GetStatus());
    StoreOptionalSyntax(a, c.GetSyntax());
  }
}

// A whole record: the head, the base fields with every revision copy (each
// a whole record at the owner's indent), the flags and the class's fields.
void StoreComponent(Archive &a, const CComponentNode &component, int indent) {
  a.U32(CComponentNode::kSignature);
  a.I32(component.GetKind());
  a.I32(component.GetCreationType());
  a.I32(component.GetFormView());
  // The depth comes from the caller because the component itself is not asked for its place in the
  // tree; revision copies therefore take the depth of their owner.
  a.I32(indent);
  a.I32(component.GetSubId());
  a.String(component.GetModuleName());
  a.String(component.GetName());
  a.String(component.GetOidString());
  a.String(component.GetCommentAbove());
  a.String(component.GetCommentBelow());
  a.U16(component.GetRevisionNumber());
  std::vector<const CComponentNode *> copies = component.RevisionCopies();
  a.Count(copies.size());
  for (const CComponentNode *copy : copies) {
    a.U16(copy->GetKey());
    // A copy's whole record sits inside its owner's, ahead of the owner's flags and class fields,
    // so a reader must finish the copy before it can go on with the owner. The recursion ends at
    // copies that have none of their own.
    StoreComponent(a, *copy, indent);
  }
  a.U8(component.GetFlags());
  StoreClassFields(a, component);
}

// The broken-module object in the class library's object form: the
// new-class tag, schema 1, the class name, then the record count and each
// compiler record (its class name, kind, name, thread and magic number).
void StoreBroken(Archive &a, const CBrokenMibInfo &broken) {
  static const char kClass[] = "CBrokenMibInfo";
  a.U16(0xFFFF);
  a.U16(1);
  // The length is 16 bits wide and 14 for this name. The characters follow without a terminator.
  a.U16(static_cast<uint16_t>(std::strlen(kClass)));
  std::string name = kClass;
  for (char ch : name) a.U8(static_cast<uint8_t>(ch));
  std::vector<const CSmiTypePdu *> records = broken.Records();
  a.Count(records.size());
  for (const CSmiTypePdu *record : records) {
    // Any record type other than kUnlinked is stored under the type assignment class.
    std::string className =
        record->GetType() == CSmiTypePdu::kUnlinked ? "class CUnlinkedPdu" : "class CTypeAssignmentPdu";
    std::string text = record->name.Text();
    // The texts of these records have a plain 32-bit length in front, not the archive string form
    // that String() writes.
    a.Count(className.size());
    for (char ch : className) a.U8(static_cast<uint8_t>(ch));
    a.U32(static_cast<uint32_t>(record->GetType()));
    a.Count(text.size());
    for (char ch : text) a.U8(static_cast<uint8_t>(ch));
    a.U32(record->GetThreadId());
    a.U32(record->magic);
  }
}

}  // namespace

// Gives 1 on success and 0 on failure. The caller's string is replaced only on success, so after a
// failure it still holds what it held before.
int WriteLegacyDocumentBytes(const CForgeDoc &document, std::string *bytes) {
  std::string out = kLegacyHeaderText;
  Archive a(out);
  a.U32(kStoredVersion);
  a.U32((document.GetFlags() & CForgeDoc::kFlagConvertedToSmiV2) ? 1 : 0);
  // The archive appends to this same string, so padding it here moves the next write to offset
  // 128. It has to follow the two header values and precede the body.
  out.resize(kLegacyHeaderSize, '\0');

  const CBrokenMibInfo *broken = document.GetBrokenInfo();
  // A missing object and one without broken items are both stored as a bare 0.
  bool hasBroken = broken != nullptr && broken->HasBrokenItems();
  a.U32(hasBroken ? 1 : 0);
  if (hasBroken) StoreBroken(a, *broken);
  a.String(document.GetNamePrefix());

  const ComponentTree &tree = *document.GetTreeView();
  // The records name no parent. The tree's shape lies in their preorder sequence together with the
  // depth in each, so neither may change alone.
  for (ItemId item = tree.GetFirstChild(kNoItem); item != kNoItem;
       item = tree.GetNextTreeItemPreorder(item, false)) {
    const CComponentNode *component = tree.GetTreeItemComponent(item);
    // Folders get no record of their own, but the walk continues from them to the items that
    // follow.
    if (component == nullptr || IsFolderKind(component->GetKind())) continue;
    StoreComponent(a, *component, tree.GetItemDepth(item));
  }
  a.U32(kLegacyEndMarker);

  // The types the document defines beyond the built-in ones.
  const TypeList &types = document.GetTypeList();
  size_t first = static_cast<size_t>(BaseTypeCount(document.GetSmiVersion()));
  // The sizes are unsigned, so a list shorter than the built-in count would wrap around in the
  // subtraction. The test gives 0 instead, and the loop below then has no rounds.
  a.Count(types.size() > first ? types.size() - first : 0);
  for (size_t i = first; i < types.size(); ++i) {
    a.String(types[i].name);
    a.I32(types[i].number);
  }

  // The revision control data: the count, and only when there are records
  // the last revision number, the modified mark and the records.
  std::vector<const CRevisionControlItem *> records = tree.RevisionRecords();
  a.Count(records.size());
  if (!records.empty()) {
    a.U16(tree.GetNextRevisionNumber());
    a.U32(tree.GetModifiedAfterRevision() ? 1 : 0);
    for (const CRevisionControlItem *record : records) {
      a.Date(record->GetDate());
      a.String(record->GetDescription());
      a.String(record->GetName());
      a.U16(record->GetNumber());
    }
  }
  if (!a.Ok()) return 0;
  *bytes = std::move(out);
  return 1;
}

}  // namespace forge
