// Reads a mapped database's record chain into the module's nodes, lists,
// SEQUENCE entries, name maps, string table and header values. Every record,
// text and OID is checked against the file before it is used; the chain's
// next offsets only ever grow, so a hostile file cannot make the walk loop.
#include <algorithm>

#include "loaded_module.h"

namespace vault {
namespace {

using smidb::RecordView;

// A present text (non-zero length) must lie inside the file and end in its
// zero; otherwise the record, and with it the file, is refused.
const char *TextOf(const RecordView &record, uint32_t slot, bool &bad) {
  if (record.U32(slot + 4) == 0) return nullptr;
  std::optional<std::string_view> text = record.Text(slot);
  if (!text) {
    bad = true;
    return nullptr;
  }
  return text->data();
}

// Classes (layout versions) each kind accepts.
bool ClassAccepted(uint32_t kind, uint32_t cls) {
  switch (kind) {
    case smidb::kModuleHeader:
      return cls == 2 || cls == 3;
    case smidb::kEnd:
      return true;
    case smidb::kString:
      return cls == 1;
    case smidb::kObjectType:
    case smidb::kListElement:
    case smidb::kNotificationType:
      return cls >= 1 && cls <= 3;
    default:
      return kind >= 1 && kind <= smidb::kLastKind && (cls == 1 || cls == 2);
  }
}

NodeClass ClassOfConstruct(uint32_t kind) {
  switch (kind) {
    case smidb::kOidValue:
      return kClassOidValue;
    case smidb::kObjectType:
      return kClassObjectType;
    case smidb::kNotificationType:
      return kClassNotificationType;
    case smidb::kTrapType:
      return kClassTrapType;
    case smidb::kObjectIdentity:
      return kClassObjectIdentity;
    case smidb::kObjectGroup:
      return kClassObjectGroup;
    case smidb::kNotificationGroup:
      return kClassNotificationGroup;
    case smidb::kModuleIdentity:
      return kClassModuleIdentity;
    case smidb::kTextualConvention:
      return kClassTextualConvention;
    case smidb::kModuleCompliance:
      return kClassModuleCompliance;
    case smidb::kAgentCapabilities:
      return kClassAgentCapabilities;
    case smidb::kTypeAssignment:
      return kClassTypeAssignment;
    default:
      return static_cast<NodeClass>(0);
  }
}

bool IsDefinitionKind(uint32_t kind) {
  return ClassOfConstruct(kind) != 0;
}

// Copies the module header's values; false for a format version the class does not allow.
bool ReadHeaderValues(const RecordView &record, ModuleHeader &h, bool withCreationTime, bool &bad_) {
  namespace mh = smidb::module_header;
  uint32_t version = record.U32(mh::kVersion);
  if (record.Class() == 3 ? version != 3 : (version != 2 && version != 3)) return false;
  h.present = true;
  h.version = version;
  if (withCreationTime) h.created = record.U32(mh::kCreated);
  h.banner = TextOf(record, mh::kBanner, bad_);
  h.moduleName = TextOf(record, mh::kModuleName, bad_);
  h.rootOid = TextOf(record, mh::kRootOid, bad_);
  h.flags = record.U32(mh::kFlags);
  if (record.Class() >= 3) {
    h.source1 = TextOf(record, mh::kSource1, bad_);
    h.source2 = TextOf(record, mh::kSource2, bad_);
    h.checksum = record.U32(mh::kChecksum);
    h.firstComment = TextOf(record, mh::kFirstComment, bad_);
    h.lastComment = TextOf(record, mh::kLastComment, bad_);
    h.lastOid = TextOf(record, mh::kLastOid, bad_);
  }
  return true;
}

enum class ClauseState { kNone, kInModule, kInGroupOrObject, kInSupports, kInVariation };

class RecordParser {
 public:
  explicit RecordParser(LoadedModule &module) : module_(module) {}
  bool Run();

 private:
  bool Handle(const RecordView &record);
  void OpenSequence(const RecordView &record);
  bool MakeNode(const RecordView &record);
  void SetClassFields(MibNode &node, const RecordView &record);
  void AttachListRecord(const RecordView &record);
  void HandleClauseRecord(const RecordView &record);
  ListElement *NewElement(const RecordView &record, uint32_t listCode, uint32_t kind);
  void Append(MibNode &owner, ListElement *element);
  void GiveModule(MibNode &owner);

  LoadedModule &module_;
  MibNode *last_ = nullptr;
  ListElement *clause_ = nullptr;
  ListElement *subClause_ = nullptr;
  ClauseState state_ = ClauseState::kNone;
  // Members that follow a SEQUENCE record belong to it (and only to it); a
  // repeated SEQUENCE name keeps the first definition and drops its members.
  bool inSequence_ = false;
  bool bad_ = false;  // a text reference outside the file was met
  SequenceEntry *openSequence_ = nullptr;
};

bool RecordParser::Run() {
  const uint8_t *data = module_.view.Data();
  uint64_t size = module_.view.Size();
  if (!data) return false;
  uint64_t offset = 0;
  for (;;) {
    RecordView record(data, size, offset);
    if (!record.Valid()) return false;
    if (!ClassAccepted(record.Kind(), record.Class())) return false;
    if (!Handle(record) || bad_) return false;
    if (record.Next() == 0) return true;
    offset = record.Next();
  }
}

bool RecordParser::Handle(const RecordView &record) {
  uint32_t kind = record.Kind();
  if (kind != smidb::kListElement) {
    inSequence_ = false;
    openSequence_ = nullptr;
  }
  switch (kind) {
    case smidb::kModuleHeader:
      return ReadHeaderValues(record, module_.header, true, bad_);
    case smidb::kEnd:
      return true;
    case smidb::kString:
      module_.strings.push_back(TextOf(record, smidb::string_rec::kText, bad_));
      return true;
    case smidb::kListElement:
      if (!inSequence_) {
        AttachListRecord(record);
      } else if (openSequence_) {
        Append(openSequence_->embedded, NewElement(record, record.U32(smidb::list_element::kListCode),
                                                   record.U32(smidb::list_element::kElementKind)));
      }
      return true;
    case smidb::kSequence:
      OpenSequence(record);
      return true;
    default:
      break;
  }
  if (IsDefinitionKind(kind)) return MakeNode(record);
  HandleClauseRecord(record);
  return true;
}

void RecordParser::OpenSequence(const RecordView &record) {
  state_ = ClauseState::kNone;
  inSequence_ = true;
  const char *name = TextOf(record, smidb::sequence::kName, bad_);
  std::string_view key = name ? std::string_view(name) : std::string_view();
  if (module_.sequences.count(key)) return;
  auto entry = std::make_unique<SequenceEntry>();
  entry->name = std::string(key);
  entry->value = record.U32(16);
  entry->module = &module_;
  entry->nodeClass = kClassEntry;
  entry->treeEntry = entry.get();
  entry->embedded.nodeClass = kClassOidValue;
  entry->embedded.construct = smidb::kSequence;
  entry->embedded.module = &module_;
  entry->embedded.treeEntry = entry.get();
  entry->embedded.inTree = false;
  RegisterHandle(entry.get());
  RegisterHandle(&entry->embedded);
  openSequence_ = entry.get();
  std::string_view stored(entry->name);
  module_.sequences.emplace(stored, std::move(entry));
}

bool RecordParser::MakeNode(const RecordView &record) {
  uint32_t kind = record.Kind();
  auto node = std::make_unique<MibNode>();
  node->construct = kind;
  node->nodeClass = ClassOfConstruct(kind);
  node->module = &module_;
  node->inTree =
      !(kind == smidb::kTrapType || kind == smidb::kTextualConvention || kind == smidb::kTypeAssignment);
  node->name = TextOf(record, 16, bad_);
  if (kind != smidb::kTrapType && kind != smidb::kTextualConvention && kind != smidb::kTypeAssignment) {
    if (!record.Oid(node->oid)) return false;
  }
  // Description: 24/28 for the clause kinds is never a node; definitions keep it at 36/40.
  if (kind != smidb::kTypeAssignment) node->description = TextOf(record, 36, bad_);
  SetClassFields(*node, record);
  uint32_t moduleIndex = 0;
  switch (kind) {
    case smidb::kOidValue:
      moduleIndex = record.U32(smidb::oid_value::kModule);
      break;
    case smidb::kTrapType:
      moduleIndex = record.U32(smidb::trap_type::kModule);
      break;
    case smidb::kModuleIdentity:
      moduleIndex = record.U32(smidb::module_identity::kModule);
      break;
    case smidb::kTextualConvention:
      moduleIndex = record.U32(smidb::textual_convention::kModule);
      break;
    case smidb::kTypeAssignment:
      moduleIndex = record.U32(smidb::type_assignment::kModule);
      break;
    case smidb::kAgentCapabilities:
      moduleIndex = record.U32(smidb::agent_capabilities::kModule);
      break;
    default:
      moduleIndex = record.U32(smidb::object::kModule);
      break;
  }
  const char *defining = module_.String(moduleIndex);
  node->definingModule = defining ? defining : module_.moduleName.c_str();

  MibNode *raw = node.get();
  if (last_) last_->nextInModule = raw;
  RegisterHandle(raw);
  module_.nodes.push_back(std::move(node));
  if (raw->name) {
    std::string_view key(raw->name);
    if (kind == smidb::kTrapType) module_.traps.emplace(key, raw);
    if (kind == smidb::kTextualConvention) module_.textualConventions.emplace(key, raw);
    if (kind == smidb::kTypeAssignment) module_.typeAssignments.emplace(key, raw);
  }
  last_ = raw;
  state_ = ClauseState::kNone;
  clause_ = nullptr;
  subClause_ = nullptr;
  return true;
}

// Texts and codes by kind and class: older classes carry fewer of them.
void RecordParser::SetClassFields(MibNode &node, const RecordView &record) {
  uint32_t cls = record.Class();
  switch (record.Kind()) {
    case smidb::kOidValue:
      if (cls >= 2) {
        node.line = record.U32(smidb::oid_value::kLine);
        node.comment = TextOf(record, smidb::oid_value::kComment, bad_);
      }
      break;
    case smidb::kObjectType:
    case smidb::kNotificationType: {
      namespace o = smidb::object;
      node.syntax = record.U32(o::kSyntax);
      node.status = record.U32(o::kStatus);
      node.access = record.U32(o::kAccess);
      node.baseNameIndex = record.U32(o::kBaseName);
      node.syntaxNameIndex = record.U32(o::kSyntaxName);
      if (record.Kind() == smidb::kObjectType) node.tableMarker = record.U32(o::kTableMarker);
      if (cls >= 2) {
        node.reference = TextOf(record, o::kReference, bad_);
        if (record.Kind() == smidb::kObjectType) node.units = TextOf(record, o::kUnits, bad_);
      }
      if (cls >= 3) {
        node.line = record.U32(o::kLine);
        node.comment = TextOf(record, o::kComment, bad_);
      }
      break;
    }
    case smidb::kTrapType: {
      namespace t = smidb::trap_type;
      node.reference = TextOf(record, t::kReference, bad_);
      node.enterpriseIndex = record.U32(t::kEnterprise);
      node.trapNumber = record.U32(t::kNumber);
      if (cls >= 2) {
        node.line = record.U32(t::kLine);
        node.comment = TextOf(record, t::kComment, bad_);
      }
      break;
    }
    case smidb::kObjectIdentity:
    case smidb::kObjectGroup:
    case smidb::kNotificationGroup:
    case smidb::kModuleCompliance: {
      namespace o = smidb::object;
      node.status = record.U32(o::kStatus);
      node.reference = TextOf(record, o::kReference, bad_);
      if (cls >= 2) {
        node.line = record.U32(o::kLine);
        node.comment = TextOf(record, o::kComment, bad_);
      }
      break;
    }
    case smidb::kModuleIdentity: {
      namespace m = smidb::module_identity;
      node.reference = TextOf(record, m::kReference, bad_);
      node.lastUpdated = TextOf(record, m::kLastUpdated, bad_);
      node.organization = TextOf(record, m::kOrganization, bad_);
      node.contactInfo = TextOf(record, m::kContactInfo, bad_);
      if (cls >= 2) {
        node.line = record.U32(m::kLine);
        node.comment = TextOf(record, m::kComment, bad_);
      }
      break;
    }
    case smidb::kTextualConvention: {
      namespace t = smidb::textual_convention;
      node.reference = TextOf(record, t::kReference, bad_);
      node.displayHint = TextOf(record, t::kDisplayHint, bad_);
      node.syntax = record.U32(t::kSyntax);
      node.status = record.U32(t::kStatus);
      node.access = record.U32(t::kAccess);
      node.baseNameIndex = record.U32(t::kBaseName);
      node.syntaxNameIndex = record.U32(t::kSyntaxName);
      if (cls >= 2) {
        node.line = record.U32(t::kLine);
        node.comment = TextOf(record, t::kComment, bad_);
      }
      break;
    }
    case smidb::kAgentCapabilities: {
      namespace a = smidb::agent_capabilities;
      node.reference = TextOf(record, a::kReference, bad_);
      node.productRelease = TextOf(record, a::kProductRelease, bad_);
      node.status = record.U32(a::kStatus);
      if (cls >= 2) {
        node.line = record.U32(a::kLine);
        node.comment = TextOf(record, a::kComment, bad_);
      }
      break;
    }
    case smidb::kTypeAssignment: {
      namespace t = smidb::type_assignment;
      node.syntax = record.U32(t::kSyntax);
      node.status = record.U32(t::kStatus);
      node.access = record.U32(t::kAccess);
      node.baseNameIndex = record.U32(t::kBaseName);
      node.syntaxNameIndex = record.U32(t::kSyntaxName);
      if (cls >= 2) {
        node.line = record.U32(t::kLine);
        node.comment = TextOf(record, t::kComment, bad_);
      }
      break;
    }
    default:
      break;
  }
}

ListElement *RecordParser::NewElement(const RecordView &record, uint32_t listCode, uint32_t kind) {
  auto element = std::make_unique<ListElement>();
  element->nodeClass = kClassOidValue;
  element->inTree = false;
  element->module = &module_;
  element->listCode = listCode;
  element->elementKind = kind;
  element->record = record;
  if (record.Kind() == smidb::kListElement) element->line = record.U32(smidb::list_element::kLine);
  ListElement *raw = element.get();
  RegisterHandle(raw);
  module_.elements.push_back(std::move(element));
  return raw;
}

void RecordParser::GiveModule(MibNode &owner) {
  if (!owner.module) owner.module = &module_;
}

// Lists keep record order; a node's lists keep the order of their first elements.
void RecordParser::Append(MibNode &owner, ListElement *element) {
  element->owner = &owner;
  for (ListElement *head : owner.listHeads) {
    if (head->listCode != element->listCode) continue;
    ListElement *tail = head;
    while (tail->next) tail = tail->next;
    tail->next = element;
    return;
  }
  owner.listHeads.push_back(element);
}

void RecordParser::AttachListRecord(const RecordView &record) {
  if (!last_) return;
  MibNode *owner = nullptr;
  switch (last_->construct) {
    case smidb::kOidValue:
    case smidb::kObjectType:
    case smidb::kNotificationType:
    case smidb::kTrapType:
    case smidb::kObjectGroup:
    case smidb::kNotificationGroup:
    case smidb::kTextualConvention:
    case smidb::kTypeAssignment:
      owner = last_;
      state_ = ClauseState::kNone;
      break;
    case smidb::kModuleCompliance:
      if (state_ == ClauseState::kInModule) owner = clause_;
      if (state_ == ClauseState::kInGroupOrObject) owner = subClause_;
      break;
    case smidb::kAgentCapabilities:
      if (state_ == ClauseState::kInSupports) owner = clause_;
      if (state_ == ClauseState::kInVariation) owner = subClause_;
      break;
    default:
      break;
  }
  if (!owner) return;
  GiveModule(*owner);
  ListElement *element = NewElement(record, record.U32(smidb::list_element::kListCode),
                                    record.U32(smidb::list_element::kElementKind));
  Append(*owner, element);
}

void RecordParser::HandleClauseRecord(const RecordView &record) {
  uint32_t kind = record.Kind();
  uint32_t cls = record.Class();
  uint32_t lastConstruct = last_ ? last_->construct : 0;
  switch (kind) {
    case smidb::kRevision: {
      state_ = ClauseState::kNone;
      if (lastConstruct != smidb::kModuleIdentity) return;
      ListElement *e = NewElement(record, smidb::kListRevisions, smidb::kElemRevision);
      e->firstText = TextOf(record, smidb::revision::kDate, bad_);
      e->secondText = TextOf(record, smidb::revision::kDescription, bad_);
      if (cls >= 2) e->line = record.U32(smidb::revision::kLine);
      Append(*last_, e);
      return;
    }
    case smidb::kComplianceModule:
    case smidb::kSupports: {
      state_ = ClauseState::kNone;
      bool compliance = kind == smidb::kComplianceModule;
      if (lastConstruct != (compliance ? smidb::kModuleCompliance : smidb::kAgentCapabilities)) return;
      ListElement *e = NewElement(record, compliance ? smidb::kListComplianceModules : smidb::kListSupports,
                                  compliance ? smidb::kElemComplianceModule : smidb::kElemSupports);
      e->firstText = TextOf(record, smidb::clause_module::kName, bad_);
      if (cls >= 2) e->line = record.U32(smidb::clause_module::kLine);
      Append(*last_, e);
      clause_ = e;
      subClause_ = nullptr;
      state_ = compliance ? ClauseState::kInModule : ClauseState::kInSupports;
      return;
    }
    case smidb::kComplianceItem: {
      if (lastConstruct != smidb::kModuleCompliance ||
          (state_ != ClauseState::kInModule && state_ != ClauseState::kInGroupOrObject)) {
        return;
      }
      uint32_t marker = record.U32(smidb::compliance_item::kMarker);
      if (clause_ && (marker == smidb::compliance_item::kMarkerGroup ||
                      marker == smidb::compliance_item::kMarkerObject)) {
        ListElement *e = NewElement(record, smidb::kListComplianceItems, smidb::kElemComplianceItem);
        e->clauseMarker = marker;
        e->firstText =
            TextOf(record,
                   marker == smidb::compliance_item::kMarkerGroup ? smidb::compliance_item::kGroup
                                                                  : smidb::compliance_item::kObject,
                   bad_);
        e->secondText = TextOf(record, smidb::compliance_item::kDescription, bad_);
        if (cls >= 2) e->line = record.U32(smidb::compliance_item::kLine);
        GiveModule(*clause_);
        Append(*clause_, e);
        subClause_ = e;
      }
      state_ = ClauseState::kInGroupOrObject;
      return;
    }
    case smidb::kVariation: {
      if (lastConstruct != smidb::kAgentCapabilities ||
          (state_ != ClauseState::kInSupports && state_ != ClauseState::kInVariation)) {
        return;
      }
      if (clause_) {
        ListElement *e = NewElement(record, smidb::kListVariations, smidb::kElemVariation);
        e->firstText = TextOf(record, smidb::variation::kName, bad_);
        e->secondText = TextOf(record, smidb::variation::kDescription, bad_);
        if (cls >= 2) e->line = record.U32(smidb::variation::kLine);
        GiveModule(*clause_);
        Append(*clause_, e);
        subClause_ = e;
      }
      state_ = ClauseState::kInVariation;
      return;
    }
    default:
      return;
  }
}

}  // namespace

bool ParseModuleRecords(LoadedModule &module) {
  return RecordParser(module).Run();
}

bool ReadModuleHeaderOnly(LoadedModule &module) {
  const uint8_t *data = module.view.Data();
  if (!data) return true;
  RecordView record(data, module.view.Size(), 0);
  if (!record.Valid() || !ClassAccepted(record.Kind(), record.Class())) return true;
  if (record.Kind() != smidb::kModuleHeader) return false;
  // The creation time is not taken by a header-only read.
  bool bad = false;
  if (!ReadHeaderValues(record, module.header, false, bad) || bad) module.header = ModuleHeader();
  return true;
}

}  // namespace vault
