// Reads a mapped database's record chain into the module's nodes, lists,
// SEQUENCE entries, name tables, string table and header values. The chain
// is checked whole first (the format library's checked walk); then one array
// of nodes, one of list elements and one of SEQUENCE entries is made, and the
// records are read in place: names, texts and OIDs stay in the mapped file,
// and the other values of a node are read from its record when asked for.
#include <atomic>
#include <new>
#include <unordered_set>

#include "loaded_module.h"

namespace vault {
namespace {

using smidb::RecordView;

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

bool IsElementKind(uint32_t kind) {
  return kind == smidb::kListElement || kind == smidb::kRevision || kind == smidb::kComplianceModule ||
         kind == smidb::kComplianceItem || kind == smidb::kSupports || kind == smidb::kVariation;
}

// A text of a checked record: null when absent.
const char *TextOf(const RecordView &record, uint32_t slot) {
  std::optional<std::string_view> text = record.Text(slot);
  return text ? text->data() : nullptr;
}

void ReadHeaderValues(const RecordView &record, ModuleHeader &h, bool withCreationTime) {
  namespace mh = smidb::module_header;
  h.present = true;
  h.version = record.U32(mh::kVersion);
  if (withCreationTime) h.created = record.U32(mh::kCreated);
  h.banner = TextOf(record, mh::kBanner);
  h.moduleName = TextOf(record, mh::kModuleName);
  h.rootOid = TextOf(record, mh::kRootOid);
  h.flags = record.U32(mh::kFlags);
  if (record.Class() >= 3) {
    h.source1 = TextOf(record, mh::kSource1);
    h.source2 = TextOf(record, mh::kSource2);
    h.checksum = record.U32(mh::kChecksum);
    h.firstComment = TextOf(record, mh::kFirstComment);
    h.lastComment = TextOf(record, mh::kLastComment);
    h.lastOid = TextOf(record, mh::kLastOid);
  }
}

uint32_t ModuleIndexOf(const RecordView &record) {
  switch (record.Kind()) {
    case smidb::kOidValue:
      return record.U32(smidb::oid_value::kModule);
    case smidb::kTrapType:
      return record.U32(smidb::trap_type::kModule);
    case smidb::kModuleIdentity:
      return record.U32(smidb::module_identity::kModule);
    case smidb::kTextualConvention:
      return record.U32(smidb::textual_convention::kModule);
    case smidb::kTypeAssignment:
      return record.U32(smidb::type_assignment::kModule);
    case smidb::kAgentCapabilities:
      return record.U32(smidb::agent_capabilities::kModule);
    default:
      return record.U32(smidb::object::kModule);
  }
}

// Reads the chain once checked: the header values, the string table, one
// node per definition and one entry per SEQUENCE name. The records that
// follow a definition or a SEQUENCE (its lists and clauses) are left for
// ListReader.
class RecordParser {
 public:
  explicit RecordParser(LoadedModule &module) : module_(module) {}
  bool Run();

 private:
  bool Check(size_t *nodes, size_t *sequences, size_t *elements);
  void OpenSequence(const RecordView &record);
  void MakeNode(const RecordView &record);

  LoadedModule &module_;
  std::unordered_set<std::string_view> sequenceNames_;
};

// The checked walk: the whole chain must read before anything is made.
bool RecordParser::Check(size_t *nodes, size_t *sequences, size_t *elements) {
  smidb::ChainReader chain(module_.view.Data(), module_.view.Size());
  RecordView record(nullptr, 0, 0);
  while (chain.Next(&record)) {
    if (IsDefinitionKind(record.Kind())) ++*nodes;
    if (record.Kind() == smidb::kSequence) ++*sequences;
    if (IsElementKind(record.Kind())) ++*elements;
  }
  return chain.Complete();
}

bool RecordParser::Run() {
  if (!module_.view.Data()) return false;
  size_t nodes = 0, sequences = 0, elements = 0;
  if (!Check(&nodes, &sequences, &elements)) return false;
  module_.elementRecords = elements;
  module_.nodes = std::make_unique<MibNode[]>(nodes);
  module_.sequenceEntries = std::make_unique<SequenceEntry[]>(sequences);
  const uint8_t *data = module_.view.Data();
  uint64_t size = module_.view.Size();
  for (uint64_t offset = 0;;) {
    RecordView record(data, size, offset);
    switch (record.Kind()) {
      case smidb::kModuleHeader:
        ReadHeaderValues(record, module_.header, true);
        break;
      case smidb::kString:
        module_.strings.push_back(TextOf(record, smidb::string_rec::kText));
        break;
      case smidb::kSequence:
        OpenSequence(record);
        break;
      default:
        if (IsDefinitionKind(record.Kind())) MakeNode(record);
        break;
    }
    if (record.Next() == 0) break;
    offset = record.Next();
  }
  module_.sequences.Freeze();
  module_.traps.Freeze();
  module_.textualConventions.Freeze();
  module_.typeAssignments.Freeze();
  RegisterHandles(module_.nodes.get(), module_.nodeCount, sizeof(MibNode), HandleKind::kNode);
  RegisterHandles(module_.sequenceEntries.get(), module_.sequenceCount, sizeof(SequenceEntry),
                  HandleKind::kSequence);
  return true;
}

// A repeated SEQUENCE name keeps the first definition (and its members).
void RecordParser::OpenSequence(const RecordView &record) {
  std::string_view name = record.Text(smidb::sequence::kName).value_or(std::string_view());
  if (!sequenceNames_.insert(name).second) return;
  SequenceEntry *entry = &module_.sequenceEntries[module_.sequenceCount++];
  entry->name = name;
  entry->value = record.U32(16);
  entry->module = &module_;
  entry->nodeClass = kClassEntry;
  entry->treeEntry = entry;
  entry->embedded.nodeClass = kClassOidValue;
  entry->embedded.construct = smidb::kSequence;
  entry->embedded.module = &module_;
  entry->embedded.record = module_.view.Data() + record.Offset();
  entry->embedded.treeEntry = entry;
  entry->embedded.inTree = false;
  module_.sequences.Add(name, entry);
}

void RecordParser::MakeNode(const RecordView &record) {
  uint32_t kind = record.Kind();
  MibNode *node = &module_.nodes[module_.nodeCount++];
  node->construct = kind;
  node->nodeClass = ClassOfConstruct(kind);
  node->module = &module_;
  node->record = module_.view.Data() + record.Offset();
  node->inTree =
      !(kind == smidb::kTrapType || kind == smidb::kTextualConvention || kind == smidb::kTypeAssignment);
  node->name = TextOf(record, 16);
  if (smidb::CarriesOid(kind)) (void)record.OidInPlace(&node->oid.arcs, &node->oid.count);
  const char *defining = module_.String(ModuleIndexOf(record));
  node->definingModule = defining ? defining : module_.moduleName.c_str();
  if (IsLinkable(*node)) ++module_.linkedCount;
  if (node->name) {
    std::string_view key(node->name);
    if (kind == smidb::kTrapType) module_.traps.Add(key, node);
    if (kind == smidb::kTextualConvention) module_.textualConventions.Add(key, node);
    if (kind == smidb::kTypeAssignment) module_.typeAssignments.Add(key, node);
  }
}

enum class ClauseState { kNone, kInModule, kInGroupOrObject, kInSupports, kInVariation };

// Reads the lists of one definition node (the list and clause records from
// its own record to the next definition) or of one SEQUENCE (the list
// records directly after it) into one array of elements. The attach rules
// are those of the record order: a list record goes to the node, or in a
// MODULE-COMPLIANCE or AGENT-CAPABILITIES to its current clause; list
// records directly after a SEQUENCE record belong to that SEQUENCE alone.
class ListReader {
 public:
  ListReader(LoadedModule &module, MibNode &owner) : module_(module), owner_(owner) {}
  void Run();

 private:
  [[nodiscard]] size_t CountElements(uint64_t from, bool sequence) const;
  void Handle(const RecordView &record);
  void AttachListRecord(const RecordView &record);
  void HandleClauseRecord(const RecordView &record);
  ListElement *NewElement(const RecordView &record, uint32_t listCode, uint32_t kind);
  void Append(MibNode &owner, ListElement *element);

  LoadedModule &module_;
  MibNode &owner_;
  ListElement *block_ = nullptr;
  size_t capacity_ = 0, used_ = 0;
  ListElement *clause_ = nullptr;
  ListElement *subClause_ = nullptr;
  ClauseState state_ = ClauseState::kNone;
  bool inSequence_ = false;  // list records that follow a SEQUENCE record are not the node's
};

// The records of the owner's lists that may become elements (an upper bound).
size_t ListReader::CountElements(uint64_t from, bool sequence) const {
  size_t count = 0;
  const uint8_t *data = module_.view.Data();
  for (uint64_t offset = from; offset != 0;) {
    RecordView record(data, module_.view.Size(), offset);
    uint32_t kind = record.Kind();
    if (sequence ? kind != smidb::kListElement : IsDefinitionKind(kind)) break;
    if (IsElementKind(kind)) ++count;
    offset = record.Next();
  }
  return count;
}

void ListReader::Run() {
  owner_.listsRead = true;
  RecordView own = module_.RecordOf(owner_);
  if (!own.Valid() || own.Next() == 0) return;
  bool sequence = owner_.construct == smidb::kSequence;
  capacity_ = CountElements(own.Next(), sequence);
  if (capacity_ == 0) return;
  block_ = module_.TakeElements(capacity_);
  if (!block_) return;
  const uint8_t *data = module_.view.Data();
  for (uint64_t offset = own.Next(); offset != 0;) {
    RecordView record(data, module_.view.Size(), offset);
    uint32_t kind = record.Kind();
    if (sequence ? kind != smidb::kListElement : IsDefinitionKind(kind)) break;
    if (sequence) {
      Append(owner_, NewElement(record, record.U32(smidb::list_element::kListCode),
                                record.U32(smidb::list_element::kElementKind)));
    } else {
      Handle(record);
    }
    offset = record.Next();
  }
  module_.ReturnElements(capacity_ - used_);
}

void ListReader::Handle(const RecordView &record) {
  uint32_t kind = record.Kind();
  if (kind != smidb::kListElement) inSequence_ = false;
  switch (kind) {
    case smidb::kListElement:
      if (!inSequence_) AttachListRecord(record);
      return;
    case smidb::kSequence:
      state_ = ClauseState::kNone;
      inSequence_ = true;
      return;
    default:
      HandleClauseRecord(record);
      return;
  }
}

ListElement *ListReader::NewElement(const RecordView &record, uint32_t listCode, uint32_t kind) {
  ListElement *element = new (&block_[used_++]) ListElement();
  element->nodeClass = kClassOidValue;
  element->inTree = false;
  element->listsRead = true;  // its own lists are read with its owner's
  element->module = &module_;
  element->record = module_.view.Data() + record.Offset();
  element->construct = record.Kind();
  element->listCode = listCode;
  element->elementKind = kind;
  return element;
}

// Lists keep record order; a node's lists keep the order of their first elements.
void ListReader::Append(MibNode &owner, ListElement *element) {
  if (!owner.module) owner.module = &module_;
  element->owner = &owner;
  ListElement **link = &owner.lists;
  for (ListElement *head = owner.lists; head; head = head->nextList) {
    if (head->listCode == element->listCode) {
      head->last->next = element;
      head->last = element;
      return;
    }
    link = &head->nextList;
  }
  *link = element;
  element->last = element;
}

void ListReader::AttachListRecord(const RecordView &record) {
  MibNode *owner = nullptr;
  switch (owner_.construct) {
    case smidb::kOidValue:
    case smidb::kObjectType:
    case smidb::kNotificationType:
    case smidb::kTrapType:
    case smidb::kObjectGroup:
    case smidb::kNotificationGroup:
    case smidb::kTextualConvention:
    case smidb::kTypeAssignment:
      owner = &owner_;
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
  Append(*owner, NewElement(record, record.U32(smidb::list_element::kListCode),
                            record.U32(smidb::list_element::kElementKind)));
}

void ListReader::HandleClauseRecord(const RecordView &record) {
  uint32_t kind = record.Kind();
  uint32_t construct = owner_.construct;
  switch (kind) {
    case smidb::kRevision: {
      state_ = ClauseState::kNone;
      if (construct != smidb::kModuleIdentity) return;
      ListElement *e = NewElement(record, smidb::kListRevisions, smidb::kElemRevision);
      e->firstText = TextOf(record, smidb::revision::kDate);
      e->secondText = TextOf(record, smidb::revision::kDescription);
      Append(owner_, e);
      return;
    }
    case smidb::kComplianceModule:
    case smidb::kSupports: {
      state_ = ClauseState::kNone;
      bool compliance = kind == smidb::kComplianceModule;
      if (construct != (compliance ? smidb::kModuleCompliance : smidb::kAgentCapabilities)) return;
      ListElement *e = NewElement(record, compliance ? smidb::kListComplianceModules : smidb::kListSupports,
                                  compliance ? smidb::kElemComplianceModule : smidb::kElemSupports);
      e->firstText = TextOf(record, smidb::clause_module::kName);
      Append(owner_, e);
      clause_ = e;
      subClause_ = nullptr;
      state_ = compliance ? ClauseState::kInModule : ClauseState::kInSupports;
      return;
    }
    case smidb::kComplianceItem: {
      if (construct != smidb::kModuleCompliance ||
          (state_ != ClauseState::kInModule && state_ != ClauseState::kInGroupOrObject)) {
        return;
      }
      uint32_t marker = record.U32(smidb::compliance_item::kMarker);
      if (clause_ && (marker == smidb::compliance_item::kMarkerGroup ||
                      marker == smidb::compliance_item::kMarkerObject)) {
        ListElement *e = NewElement(record, smidb::kListComplianceItems, smidb::kElemComplianceItem);
        e->clauseMarker = marker;
        e->firstText =
            TextOf(record, marker == smidb::compliance_item::kMarkerGroup ? smidb::compliance_item::kGroup
                                                                          : smidb::compliance_item::kObject);
        e->secondText = TextOf(record, smidb::compliance_item::kDescription);
        Append(*clause_, e);
        subClause_ = e;
      }
      state_ = ClauseState::kInGroupOrObject;
      return;
    }
    case smidb::kVariation: {
      if (construct != smidb::kAgentCapabilities ||
          (state_ != ClauseState::kInSupports && state_ != ClauseState::kInVariation)) {
        return;
      }
      if (clause_) {
        ListElement *e = NewElement(record, smidb::kListVariations, smidb::kElemVariation);
        e->firstText = TextOf(record, smidb::variation::kName);
        e->secondText = TextOf(record, smidb::variation::kDescription);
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

bool IsLinkable(const MibNode &node) {
  if (!node.inTree || !node.name) return false;
  if (node.nodeClass == kClassTrapType || node.nodeClass == kClassTextualConvention ||
      node.nodeClass == kClassTypeAssignment) {
    return false;
  }
  return !node.oid.Empty() && node.oid.count <= kMaxLinkedOidLength;
}

ListElement *ListsOf(MibNode &node) {
  if (!node.listsRead && node.module) ListReader(*node.module, node).Run();
  return node.lists;
}

bool ParseModuleRecords(LoadedModule &module) {
  // A chain that does not read is refused before anything is made.
  return RecordParser(module).Run();
}

bool ReadModuleHeaderOnly(LoadedModule &module) {
  const uint8_t *data = module.view.Data();
  if (!data) return true;
  RecordView first(data, module.view.Size(), 0);
  if (!first.Valid() || !smidb::ClassAccepted(first.Kind(), first.Class())) return true;
  if (first.Kind() != smidb::kModuleHeader) return false;
  // A header whose texts or version do not read leaves the values empty; the
  // creation time is not taken by a header-only read.
  smidb::ChainReader chain(data, module.view.Size());
  RecordView checked(nullptr, 0, 0);
  if (chain.Next(&checked)) ReadHeaderValues(checked, module.header, false);
  return true;
}

namespace {

// The source line and comment that records of class FROM_CLASS and later carry.
void ReadLineAndComment(const RecordView &record, uint32_t fromClass, uint32_t line, uint32_t comment,
                        NodeFields &f) {
  if (record.Class() < fromClass) return;
  f.line = record.U32(line);
  f.comment = TextOf(record, comment);
}

// The codes of a definition with a syntax: syntax, status, access and the two name indexes.
void ReadSyntaxCodes(const RecordView &record, uint32_t syntax, uint32_t status, uint32_t access,
                     uint32_t baseName, uint32_t syntaxName, NodeFields &f) {
  f.syntax = record.U32(syntax);
  f.status = record.U32(status);
  f.access = record.U32(access);
  f.baseNameIndex = record.U32(baseName);
  f.syntaxNameIndex = record.U32(syntaxName);
}

// The fields of the node asked about last: a report reads the values of one
// node one call after another, each of which needs its fields. Every
// exported call holds the library's interface lock, which guards the memo;
// freeing any module's nodes forgets it (their memory may then hold another
// node).
struct FieldsMemo {
  const MibNode *node = nullptr;
  uint64_t generation = 0;
  NodeFields fields;
};
FieldsMemo gFieldsMemo;
std::atomic<uint64_t> gNodeGeneration{1};

NodeFields ReadFieldsOf(const MibNode &node);

}  // namespace

void ForgetNodeFields() {
  gNodeGeneration.fetch_add(1, std::memory_order_relaxed);
}

const NodeFields &FieldsOf(const MibNode &node) {
  const uint64_t generation = gNodeGeneration.load(std::memory_order_relaxed);
  if (gFieldsMemo.node == &node && gFieldsMemo.generation == generation) return gFieldsMemo.fields;
  gFieldsMemo = FieldsMemo{&node, generation, ReadFieldsOf(node)};
  return gFieldsMemo.fields;
}

namespace {

NodeFields ReadFieldsOf(const MibNode &node) {
  NodeFields f;
  // A list element answers its source line only (elements are the only
  // objects made from these record kinds).
  if (IsElementKind(node.construct)) {
    f.line = ElementLine(static_cast<const ListElement &>(node));
    return f;
  }
  if (!node.module || !IsDefinitionKind(node.construct)) return f;
  RecordView record = node.module->RecordOf(node);
  if (!record.Valid()) return f;
  if (node.construct != smidb::kTypeAssignment) f.description = TextOf(record, 36);
  switch (node.construct) {
    case smidb::kOidValue:
      ReadLineAndComment(record, 2, smidb::oid_value::kLine, smidb::oid_value::kComment, f);
      break;
    case smidb::kObjectType:
    case smidb::kNotificationType: {
      namespace o = smidb::object;
      ReadSyntaxCodes(record, o::kSyntax, o::kStatus, o::kAccess, o::kBaseName, o::kSyntaxName, f);
      bool object = node.construct == smidb::kObjectType;
      if (object) f.tableMarker = record.U32(o::kTableMarker);
      if (record.Class() >= 2) {
        f.reference = TextOf(record, o::kReference);
        if (object) f.units = TextOf(record, o::kUnits);
      }
      ReadLineAndComment(record, 3, o::kLine, o::kComment, f);
      break;
    }
    case smidb::kTrapType:
      f.reference = TextOf(record, smidb::trap_type::kReference);
      f.enterpriseIndex = record.U32(smidb::trap_type::kEnterprise);
      f.trapNumber = record.U32(smidb::trap_type::kNumber);
      ReadLineAndComment(record, 2, smidb::trap_type::kLine, smidb::trap_type::kComment, f);
      break;
    case smidb::kObjectIdentity:
    case smidb::kObjectGroup:
    case smidb::kNotificationGroup:
    case smidb::kModuleCompliance:
      f.status = record.U32(smidb::object::kStatus);
      f.reference = TextOf(record, smidb::object::kReference);
      ReadLineAndComment(record, 2, smidb::object::kLine, smidb::object::kComment, f);
      break;
    case smidb::kModuleIdentity: {
      namespace m = smidb::module_identity;
      f.reference = TextOf(record, m::kReference);
      f.lastUpdated = TextOf(record, m::kLastUpdated);
      f.organization = TextOf(record, m::kOrganization);
      f.contactInfo = TextOf(record, m::kContactInfo);
      ReadLineAndComment(record, 2, m::kLine, m::kComment, f);
      break;
    }
    case smidb::kTextualConvention: {
      namespace t = smidb::textual_convention;
      f.reference = TextOf(record, t::kReference);
      f.displayHint = TextOf(record, t::kDisplayHint);
      ReadSyntaxCodes(record, t::kSyntax, t::kStatus, t::kAccess, t::kBaseName, t::kSyntaxName, f);
      ReadLineAndComment(record, 2, t::kLine, t::kComment, f);
      break;
    }
    case smidb::kAgentCapabilities: {
      namespace a = smidb::agent_capabilities;
      f.reference = TextOf(record, a::kReference);
      f.productRelease = TextOf(record, a::kProductRelease);
      f.status = record.U32(a::kStatus);
      ReadLineAndComment(record, 2, a::kLine, a::kComment, f);
      break;
    }
    case smidb::kTypeAssignment: {
      namespace t = smidb::type_assignment;
      ReadSyntaxCodes(record, t::kSyntax, t::kStatus, t::kAccess, t::kBaseName, t::kSyntaxName, f);
      ReadLineAndComment(record, 2, t::kLine, t::kComment, f);
      break;
    }
    default:
      break;
  }
  return f;
}

}  // namespace

uint32_t ElementLine(const ListElement &element) {
  if (!element.module) return 0;
  RecordView record = element.module->RecordOf(element);
  if (!record.Valid()) return 0;
  bool current = record.Class() >= 2;
  switch (record.Kind()) {
    case smidb::kListElement:
      return record.U32(smidb::list_element::kLine);
    case smidb::kRevision:
      return current ? record.U32(smidb::revision::kLine) : 0;
    case smidb::kComplianceModule:
    case smidb::kSupports:
      return current ? record.U32(smidb::clause_module::kLine) : 0;
    case smidb::kComplianceItem:
      return current ? record.U32(smidb::compliance_item::kLine) : 0;
    case smidb::kVariation:
      return current ? record.U32(smidb::variation::kLine) : 0;
    default:
      return 0;
  }
}

}  // namespace vault
