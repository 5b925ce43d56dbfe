// The older binary document: a bounds-checked reader of the class library's
// archive forms, the component records of every version, and the save road.
#include "forgefiles/LegacyDocument.h"

#include <cstring>
#include <filesystem>

#include "Placement.h"
#include "forgefiles/XmlDocument.h"
#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"
#include "kxdocview/Archive.h"
#include "platform/folders.h"

namespace forge {

namespace {

// The body starts at this offset whatever the length of the text in front. Header text, version
// and conversion mark lie before it.
constexpr size_t kHeaderSize = 128;
// Stands where the next record's signature would be and closes the component list. The type and
// revision tables may follow it.
constexpr uint32_t kEndMarker = 0x00767912;

// Reads little-endian values; any read past the end fails the reader for good.
class Reader {
 public:
  // Keeps a reference to the bytes, not a copy, so the string must outlive the reader.
  Reader(const std::string &bytes, size_t offset) : bytes_(bytes), at_(offset) {}
  bool Ok() const { return ok_; }
  // Looks at the position alone. After a failed read it can still be false, so it does not replace
  // a test of Ok.
  bool AtEnd() const { return at_ >= bytes_.size(); }
  // Gives 0 once the reader has failed, so a later Count of a non-zero number fails too.
  size_t Left() const { return ok_ && at_ <= bytes_.size() ? bytes_.size() - at_ : 0; }

  // The first byte is the lowest: 34 12 gives 0x1234. The inner cast to uint8_t keeps a char above
  // 0x7F from being sign-extended over the higher bits. A failed read gives 0 and leaves the
  // position alone. The width may be at most 8.
  uint64_t Unsigned(size_t width) {
    if (!Need(width)) return 0;
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i)
      v |= static_cast<uint64_t>(static_cast<uint8_t>(bytes_[at_ + i])) << (8 * i);
    at_ += width;
    return v;
  }
  uint8_t U8() { return static_cast<uint8_t>(Unsigned(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Unsigned(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Unsigned(4)); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  double F64() {
    // The bits are assembled as an integer and then copied, so the result does not depend on the
    // host's byte order, and no misaligned double is read.
    uint64_t bits = Unsigned(8);
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  std::string Bytes(size_t n) {
    if (!Need(n)) return {};
    std::string s = bytes_.substr(at_, n);
    at_ += n;
    return s;
  }
  // The class library's string, read by the shared archive codec.
  std::string String() {
    if (!ok_ || at_ > bytes_.size()) return Fail(), std::string();
    // A fresh archive reader starts at the current position, and its end position is taken back
    // afterwards. On an error at_ stays put and the reader fails for good, so the exception does
    // not leave this class.
    kx::docview::ArchiveReader archive(bytes_, at_);
    try {
      std::string text = archive.String();
      at_ = archive.Position();
      return text;
    } catch (const kx::docview::ArchiveError &) {
      return Fail(), std::string();
    }
  }
  // A count of items each at least minBytes long; fails when the bytes left cannot hold them.
  uint32_t Count(size_t minBytes) {
    uint32_t n = U32();
    // Dividing avoids the overflow that n * minBytes could have. With 100 bytes left and a minimum
    // of 18, up to 5 items pass and 6 fail. A damaged count is stopped here, before a caller loops
    // over it.
    if (minBytes > 0 && n > Left() / minBytes) Fail();
    return ok_ ? n : 0;
  }
  COleDateTime Date() {
    // A date takes 12 bytes: a 4-byte status and an 8-byte day value. A status above 2 is read as
    // 1.
    uint32_t status = U32();
    double days = F64();
    return COleDateTime::FromValue(days, static_cast<COleDateTime::DateTimeStatus>(status <= 2 ? status : 1));
  }
  void Fail() { ok_ = false; }

 private:
  bool Need(size_t n) {
    // Comparing n with the bytes left, rather than at_ + n with the size, cannot overflow. The min
    // keeps the subtraction from wrapping if at_ ever lies past the end.
    if (!ok_ || n > bytes_.size() - std::min(at_, bytes_.size())) {
      ok_ = false;
      return false;
    }
    return true;
  }
  const std::string &bytes_;
  size_t at_;
  bool ok_ = true;
};

// How deep revision copies may hold copies of their own in a record.
constexpr int kMaxCopyDepth = 16;

// The order of the reads in these methods is the file format, so a moved or added read shifts
// everything after it. Because a failed reader keeps returning zeros and empty strings, the
// methods read on without testing each value. Fields reports the failure at the end, and the
// half-filled component is dropped.
struct Loader {
  Reader &in;
  int version;
  int copyDepth = 0;  // the revision copies being read around the record now

  // A list of names.
  template <class Add>
  void Names(Add add) {
    uint32_t n = in.Count(1);
    for (uint32_t i = 0; i < n && in.Ok(); ++i) add(in.String().c_str());
  }
  std::unique_ptr<CSyntax> Syntax() {
    auto syntax = std::make_unique<CSyntax>();
    int base = in.I32();
    int kind = in.I32();
    std::string name = in.String();
    syntax->Set(base, kind, name.c_str());
    // An enumeration takes at least 5 bytes, 1 for the label and 4 for the number. A range takes
    // 8, for two numbers.
    uint32_t enums = in.Count(5);
    for (uint32_t i = 0; i < enums && in.Ok(); ++i) {
      // The label gets a statement of its own because C++ leaves the order of argument evaluation
      // open: with both reads inside the call, the number could be read first. The lower bound of
      // a range is taken out for the same reason.
      std::string label = in.String();
      syntax->AddEnum(label.c_str(), in.I32());
    }
    uint32_t ranges = in.Count(8);
    for (uint32_t i = 0; i < ranges && in.Ok(); ++i) {
      int32_t lo = in.I32();
      syntax->AddRange(lo, in.I32());
    }
    return syntax;
  }
  template <class Set>
  void OptionalSyntax(Set set) {
    // Just the value 1 announces a syntax. With any other value nothing further is read for it.
    if (in.I32() == 1) set(Syntax());
  }
  void DefVal(const std::function<void(const char *, int, int)> &set) {
    int type = in.I32();
    std::string text = in.String();
    // The empty mark is in the file from version 5 on. Older records get 0, and no bytes are
    // consumed for it.
    int empty = version >= 5 ? in.I32() : 0;
    set(text.c_str(), type, empty);
  }

  // The fields of a record from indent on, after kind, creation type and form view.
  bool Fields(CComponentNode &c, int *indent) {
    *indent = in.I32();
    c.SetSubId(in.I32());
    c.SetModuleName(in.String().c_str());
    c.SetName(in.String().c_str());
    std::string oid = in.String();
    c.SetCommentAbove(in.String().c_str());
    if (version >= 4) c.SetCommentBelow(in.String().c_str());
    // The sub-identifier is read before the OID string, so it is put back after SetOidString and
    // the stored value stands.
    int subId = c.GetSubId();
    c.SetOidString(oid.c_str());
    c.SetSubId(subId);
    if (version >= 6) {
      c.SetRevisionNumber(in.U16());
      // 18 bytes is the least a copy can begin with: 2 for its number and 16 for the signature,
      // kind, creation type and form view.
      uint32_t copies = in.Count(18);
      // Every copy's record holds a copy count of its own. A copy holds no
      // copies of its own when Forge writes it; a damaged file nesting copies
      // in copies without end would otherwise use up the stack.
      if (copies != 0 && copyDepth >= kMaxCopyDepth) return false;
      // Raised around the nested Record calls and lowered on both ways out, so the depth is right
      // again for the next sibling. A copy at depth 16 still loads if its own copy count is 0.
      ++copyDepth;
      for (uint32_t i = 0; i < copies && in.Ok(); ++i) {
        uint16_t number = in.U16();
        std::unique_ptr<CComponentNode> copy = Record();
        if (!copy) {
          --copyDepth;
          return false;
        }
        c.FileRevision(number, std::move(copy));
      }
      --copyDepth;
    }
    if (version >= 7) c.SetFlags(in.U8());
    // The class part comes last in a record, after the base fields, the copies and the flags.
    ClassFields(c);
    return in.Ok();
  }

  // A whole record after its signature.
  std::unique_ptr<CComponentNode> Record(int *indentOut = nullptr) {
    // Used for revision copies, whose signature is still unread. The main loop has already
    // consumed the signature as its tag and calls RecordAfterSignature directly.
    if (in.U32() != CComponentNode::kSignature) return nullptr;
    return RecordAfterSignature(indentOut);
  }
  std::unique_ptr<CComponentNode> RecordAfterSignature(int *indentOut) {
    int kind = in.I32();
    int creation = in.I32();
    int form = in.I32();
    if (!in.Ok()) return nullptr;
    std::unique_ptr<CComponentNode> c = CreateComponent(kind, creation, form);
    int indent = 0;
    // A null from CreateComponent and a failed field both drop the record. The indent is handed
    // out on success alone.
    if (!c || !Fields(*c, &indent)) return nullptr;
    if (indentOut != nullptr) *indentOut = indent;
    return c;
  }

  // Status comes first here. Module compliance and textual convention records store it after the
  // texts, which is why ClassFields reads theirs field by field instead of calling this.
  void Described(CDescribedComponent &c) {
    c.SetStatus(in.I32());
    c.SetDescription(in.String().c_str());
    c.SetReference(in.String().c_str());
  }

  void ClassFields(CComponentNode &component) {
    int kind = component.GetKind();
    if (kind == kKindRoot) {
      ComponentAs<CArborComponent>(&component)->SetSmiVersion(in.I32());
    } else if (IsObjectTypeKind(kind)) {
      auto &c = *ComponentAs<CObjectTypeComponent>(&component);
      c.SetAccess(in.I32());
      c.SetStatus(in.I32());
      DefVal([&](const char *t, int type, int empty) { c.SetDefVal(t, type, empty); });
      c.SetDescription(in.String().c_str());
      c.SetReference(in.String().c_str());
      c.SetImplied(in.I32());
      c.SetAugments(in.I32());
      // Units are in the file from version 3 on. For version 2 the index names follow the augments
      // value directly.
      if (version >= 3) c.SetUnits(in.String().c_str());
      Names([&](const char *n) { c.InsertIndex(n, -1); });
      OptionalSyntax([&](std::unique_ptr<CSyntax> s) { c.SetSyntax(std::move(s)); });
    } else if (kind == kKindTrap) {
      auto &c = *ComponentAs<CTrapComponent>(&component);
      c.SetDescription(in.String().c_str());
      c.SetEnterprise(in.String().c_str());
      c.SetReference(in.String().c_str());
      Names([&](const char *n) { c.AddObject(n); });
    } else if (kind == kKindTypeAssignment || kind == kKindInvalidType) {
      OptionalSyntax([&](std::unique_ptr<CSyntax> s) {
        ComponentAs<CTypeAssignmentComponent>(&component)->SetSyntax(std::move(s));
      });
    } else if (kind == kKindModuleIdentity) {
      auto &c = *ComponentAs<CModuleIdentityComponent>(&component);
      COleDateTime updated = in.Date();
      // A date that is not valid is read past but not stored, so the component keeps the date it
      // was made with.
      if (updated.IsValid()) c.SetLastUpdated(updated);
      c.SetContactInfo(in.String().c_str());
      c.SetDescription(in.String().c_str());
      c.SetOrganization(in.String().c_str());
      // A revision item takes at least 13 bytes: 12 for its date and 1 for its description.
      uint32_t n = in.Count(13);
      for (uint32_t i = 0; i < n && in.Ok(); ++i) {
        auto item = std::make_unique<CRevisionItem>();
        item->SetDate(in.Date());
        item->SetDescription(in.String().c_str());
        c.AddRevisionItem(std::move(item));
      }
    } else if (kind == kKindObjectIdentity) {
      Described(*ComponentAs<CDescribedComponent>(&component));
    } else if (kind == kKindObjectGroup || kind == kKindNotificationGroup) {
      auto &c = *ComponentAs<CGroupComponent>(&component);
      Described(c);
      Names([&](const char *n) { c.AddObject(n); });
    } else if (kind == kKindNotificationType) {
      auto &c = *ComponentAs<CNotificationTypeComponent>(&component);
      Described(c);
      Names([&](const char *n) { c.AddObject(n); });
    } else if (kind == kKindAgentCapabilities) {
      auto &c = *ComponentAs<CAgentCapabilitiesComponent>(&component);
      Described(c);
      c.SetProductRelease(in.String().c_str());
      // A module takes at least 9 bytes: 1 for its name and 4 each for the include count and the
      // variation count.
      uint32_t modules = in.Count(9);
      for (uint32_t m = 0; m < modules && in.Ok(); ++m) {
        auto module = std::make_unique<CACModuleItem>();
        module->SetModuleName(in.String().c_str());
        Names([&](const char *n) { module->AddInclude(n); });
        uint32_t variations = in.Count(18);
        for (uint32_t v = 0; v < variations && in.Ok(); ++v) {
          auto item = std::make_unique<CACVariationItem>();
          item->SetName(in.String().c_str());
          DefVal([&](const char *t, int type, int empty) { item->SetDefVal(t, type, empty); });
          item->SetDescription(in.String().c_str());
          item->SetAccess(in.I32());
          OptionalSyntax([&](std::unique_ptr<CSyntax> s) { item->SetSyntax(std::move(s)); });
          OptionalSyntax([&](std::unique_ptr<CSyntax> s) { item->SetWriteSyntax(std::move(s)); });
          Names([&](const char *n) { item->AddCreationRequirement(n); });
          module->AddVariation(std::move(item));
        }
        c.AddModule(std::move(module));
      }
    } else if (kind == kKindModuleCompliance) {
      auto &c = *ComponentAs<CModuleComplianceComponent>(&component);
      c.SetDescription(in.String().c_str());
      c.SetReference(in.String().c_str());
      c.SetStatus(in.I32());
      uint32_t modules = in.Count(9);
      for (uint32_t m = 0; m < modules && in.Ok(); ++m) {
        auto module = std::make_unique<CMCModuleItem>();
        module->SetModuleName(in.String().c_str());
        Names([&](const char *n) { module->AddMandatoryGroup(n); });
        // The shortest clause is 18 bytes: item type and access at 4 each, name and description at
        // 1 each, and two 4-byte syntax marks.
        uint32_t clauses = in.Count(18);
        for (uint32_t g = 0; g < clauses && in.Ok(); ++g) {
          auto item = std::make_unique<CMCGroupItem>();
          item->SetItemType(in.I32());
          item->SetName(in.String().c_str());
          item->SetDescription(in.String().c_str());
          item->SetMinAccess(in.I32());
          OptionalSyntax([&](std::unique_ptr<CSyntax> s) { item->SetSyntax(std::move(s)); });
          OptionalSyntax([&](std::unique_ptr<CSyntax> s) { item->SetWriteSyntax(std::move(s)); });
          module->AddGroupItem(std::move(item));
        }
        c.AddModule(std::move(module));
      }
    } else if (kind == kKindTextualConvention) {
      auto &c = *ComponentAs<CTextualConventionComponent>(&component);
      c.SetDescription(in.String().c_str());
      c.SetReference(in.String().c_str());
      c.SetDisplayHint(in.String().c_str());
      c.SetStatus(in.I32());
      OptionalSyntax([&](std::unique_ptr<CSyntax> s) { c.SetSyntax(std::move(s)); });
    }
  }

  // The broken-module object: the new-class tag, schema 1, "CBrokenMibInfo",
  // a record count and the compiler's records.
  bool Broken(CForgeDoc &document) {
    // The || runs from left to right, so the tag is read before the schema number.
    if (in.U16() != 0xFFFF || in.U16() != 1) return false;
    uint16_t nameLength = in.U16();
    if (in.Bytes(nameLength) != "CBrokenMibInfo") return false;
    auto broken = std::make_unique<CBrokenMibInfo>();
    uint32_t records = in.Count(24);
    for (uint32_t i = 0; i < records && in.Ok(); ++i) {
      // Count(1) serves as a length check: a length greater than the bytes left fails the reader,
      // and the following Bytes call returns an empty string.
      uint32_t classLength = in.Count(1);
      std::string className = in.Bytes(classLength);
      uint32_t kind = in.U32();
      uint32_t textLength = in.Count(1);
      std::string text = in.Bytes(textLength);
      uint32_t thread = in.U32();
      // A fixed value closes each record. A wrong length earlier in the record would put the
      // reader out of step, and that shows here.
      if (in.U32() != CSmiTypePdu::kMagic || !in.Ok()) return false;
      // Only the broken types are kept by name; an unlinked-node record is
      // read and dropped (the unlinked nodes are known by their own flags),
      // as the document's XML form holds no such record.
      if (kind == CSmiTypePdu::kTypeAssignment && className == "class CTypeAssignmentPdu")
        broken->AddTypeAssignment(std::make_unique<CTypeAssignmentPdu>(text.c_str(), thread));
      else if (kind != CSmiTypePdu::kUnlinked || className != "class CUnlinkedPdu")
        return false;
    }
    if (!in.Ok()) return false;
    // The document receives the collected records after the last one has been read, so a damaged
    // object does not leave partial broken-module data behind.
    document.SetBrokenInfo(std::move(broken));
    document.GetTreeView()->CreateInvalidFolders(true);
    return true;
  }
};

}  // namespace

// Returns 1 on success. A 0 with an empty message means the bytes do not carry this format's
// header, while other failures fill the message. Once the version has been accepted the document
// is changed as reading goes on, so after a later failure it may be partly filled.
int ReadLegacyDocumentBytes(CForgeDoc &document, const std::string &bytes, const std::string &path,
                            std::string *message) {
  message->clear();
  size_t textLength = std::strlen(kLegacyHeaderText);
  if (bytes.size() <= kHeaderSize || bytes.compare(0, textLength, kLegacyHeaderText) != 0) return 0;
  Reader header(bytes, textLength);
  // Just the low byte counts, taken as signed: 0x00000107 gives 7, and a low byte of 0xFF gives
  // -1, which the range test rejects.
  int version = static_cast<int8_t>(header.U32() & 0xFF);
  uint32_t converted = header.U32();
  if (version < 2 || version > 8) {
    *message = "Incorrect Forge file version.";
    return 0;
  }
  const std::string failed = "Could not properly load Forge document file '" + path + "'.";
  document.SetFileVersion(version);
  document.SetFlags(converted != 0 ? document.GetFlags() | CForgeDoc::kFlagConvertedToSmiV2
                                   : document.GetFlags());
  Reader in(bytes, kHeaderSize);
  Loader load{in, version};
  // From version 7 on, a non-zero value announces the broken-module object. The && order keeps
  // older files from losing 4 bytes to this test.
  if (version >= 7 && in.U32() != 0 && !load.Broken(document)) {
    *message = failed;
    return 0;
  }
  if (version >= 8) document.SetNamePrefix(in.String());
  // These two carry the placement state from record to record: PlaceLoadedComponent gets their
  // addresses along with the indent, so records must be placed in file order.
  ItemId current = kNoItem;
  bool unlinkedPlaced = false;
  for (;;) {
    if (in.AtEnd()) break;  // the whole file read: the records end here
    uint32_t tag = in.U32();
    // A failed read leaves the loop just as the end marker does, and the Ok test after the loop
    // tells them apart. Two stray bytes at the end, for example, fail the U32 and so the load.
    if (!in.Ok() || tag == kEndMarker) break;
    int indent = 0;
    // A tag that is neither the end marker nor the signature gives a null component and fails the
    // load.
    std::unique_ptr<CComponentNode> component =
        tag == CComponentNode::kSignature ? load.RecordAfterSignature(&indent) : nullptr;
    if (!component ||
        PlaceLoadedComponent(document, std::move(component), &current, &unlinkedPlaced, indent) == kNoItem) {
      *message = failed;
      return 0;
    }
  }
  if (!in.Ok()) {
    *message = failed;
    return 0;
  }
  // The tables are optional: a file that stops at the end marker, or right after a record, is
  // complete.
  if (!in.AtEnd()) {
    uint32_t types = in.Count(5);
    for (uint32_t i = 0; i < types && in.Ok(); ++i) {
      // Read in its own statement so that the name is taken before the number.
      std::string name = in.String();
      document.GetTreeView()->AddTypeEntry(name, in.I32());
    }
    // Runs once the type entries are in the tree, and the components were placed before them.
    document.RepairSyntaxes();
    if (version >= 6) {
      ComponentTree &tree = *document.GetTreeView();
      uint32_t items = in.Count(1);
      // With a count of 0 the last number and the modified mark are not read either.
      if (items != 0) {
        uint16_t last = in.U16();
        uint32_t modified = in.U32();
        tree.SetRevisionNumbers(last, last);
        tree.ClearRevisionRecords();
        for (uint32_t i = 0; i < items && in.Ok(); ++i) {
          auto record = std::make_unique<CRevisionControlItem>();
          record->SetDate(in.Date());
          record->SetDescription(in.String().c_str());
          record->SetName(in.String().c_str());
          record->SetNumber(in.U16());
          tree.AddRevisionRecord(std::move(record));
        }
        // Set after the records have been added, so the stored mark is the one that stands.
        tree.SetModifiedAfterRevision(modified != 0);
      }
    }
    if (!in.Ok()) {
      *message = failed;
      return 0;
    }
  }
  FinishLoadedCounts(document);
  const CArborComponent *root = document.GetTreeView()->GetRootComponent();
  document.SetTitle(root != nullptr ? root->GetModuleName() : "");
  // Comes last, so a freshly loaded document does not count as modified by its own loading.
  document.SetModifiedFlag(false);
  return 1;
}

int LoadLegacyDocument(CForgeDoc &document, const std::string &path, std::string *message) {
  // A regular file of bounded size only, opened without waiting: a FIFO
  // would hold the program for ever and a device such as /dev/zero fill
  // its memory.
  constexpr size_t kMaxLegacyDocumentBytes = 256u << 20;
  std::string bytes;
  // A file that cannot be read gets a message. One that can be read but lacks the header comes
  // back from ReadLegacyDocumentBytes with 0 and an empty message.
  if (!kx::ReadRegularFile(path, kMaxLegacyDocumentBytes, bytes)) {
    *message = "Could not properly load Forge document file '" + path + "'.";
    return 0;
  }
  return ReadLegacyDocumentBytes(document, bytes, path, message);
}

std::string XmlPathOfLegacyPath(const std::string &path) {
  std::filesystem::path p(path);
  // Names from Windows machines may carry the extension in any case.
  std::string extension = p.extension().string();
  // Folds ASCII letters alone, independent of the locale. "a/NET.FRG" becomes "a/NET.frgx", and a
  // path with another extension comes back with its extension unchanged.
  for (char &c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (extension == ".frg") p.replace_extension(".frgx");
  return p.string();
}

std::string ProposedSaveName(const std::string &title) {
  // The title is cut at the first of these characters: "NET#1" gives "NET.frgx". With none of them
  // present, find_first_of returns npos and substr keeps the whole title. An empty title gives
  // ".frgx".
  size_t cut = title.find_first_of("#%;/\\");
  return title.substr(0, cut) + ".frgx";
}

// Writes the XML form whatever format the document was loaded from, and uses the path as given.
// Mapping an older name to the new extension is the job of XmlPathOfLegacyPath. On success the
// message stays empty.
int SaveDocument(CForgeDoc &document, const std::string &path, std::string *message) {
  message->clear();
  if (SaveDocumentXml(document, path)) return 1;
  *message = "Could not save Forge document file '" + path + "'.";
  return 0;
}

}  // namespace forge
