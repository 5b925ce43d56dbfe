// The save step: database paths, the string table and the records of every
// node, SEQUENCE, trap and type of a compiled module.
#include "smidb_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include "oid_tree.h"
#include "scanner.h"

namespace anvil {
namespace {

using smidb::RecordBuilder;

// Keyword tokens are mapped to separate stored numbers, so the scanner's token values do not reach
// the database. A token outside the five listed becomes kStatusNone.
uint32_t StatusCode(int32_t token) {
  switch (token) {
    case kKwmandatory:
      return smidb::kStatusMandatory;
    case kKwoptional:
      return smidb::kStatusOptional;
    case kKwobsolete:
      return smidb::kStatusObsolete;
    case kKwdeprecated:
      return smidb::kStatusDeprecated;
    case kKwcurrent:
      return smidb::kStatusCurrent;
    default:
      return smidb::kStatusNone;
  }
}

uint32_t AccessCode(int32_t token) {
  switch (token) {
    case kKwread_only:
      return smidb::kAccessReadOnly;
    case kKwread_write:
      return smidb::kAccessReadWrite;
    case kKwwrite_only:
      return smidb::kAccessWriteOnly;
    case kKwnot_accessible:
      return smidb::kAccessNotAccessible;
    case kKwread_create:
      return smidb::kAccessReadCreate;
    case kKwnot_implemented:
      return smidb::kAccessNotImplemented;
    case kKwaccessible_for_notify:
      return smidb::kAccessForNotify;
    default:
      return smidb::kAccessNone;
  }
}

// Several source names fold into one stored code because they share an SNMP encoding: Counter and
// Counter32 both give kSyntaxCounter, Gauge32 and Unsigned32 both give kSyntaxGauge. A keyword
// without a case here is stored as kSyntaxOther.
uint32_t SyntaxCode(int32_t token) {
  switch (token) {
    case 0:
    case kKwIDENTIFIER:
      return smidb::kSyntaxNone;
    case kKwINTEGER:
    case kKwInteger32:
      return smidb::kSyntaxInteger;
    // OCTET and OBJECT stand for the two-word types OCTET STRING and OBJECT IDENTIFIER; BITS is
    // carried as an octet string in SNMP.
    case kKwOCTET:
    case kKwBITS:
      return smidb::kSyntaxOctetString;
    case kKwOBJECT:
      return smidb::kSyntaxOid;
    case kKwSEQUENCE:
      return smidb::kSyntaxSequence;
    case kKwIpAddress:
    case kKwNetworkAddress:
      return smidb::kSyntaxIpAddress;
    case kKwCounter:
    case kKwCounter32:
      return smidb::kSyntaxCounter;
    case kKwGauge:
    case kKwGauge32:
    case kKwUnsigned32:
    case kKwUInteger32:
      return smidb::kSyntaxGauge;
    case kKwTimeTicks:
      return smidb::kSyntaxTimeTicks;
    case kKwOpaque:
      return smidb::kSyntaxOpaque;
    case kKwNsapAddress:
      return smidb::kSyntaxNsapAddress;
    case kKwCounter64:
      return smidb::kSyntaxCounter64;
    default:
      return smidb::kSyntaxOther;
  }
}

uint32_t DefValKind(int32_t kind) {
  switch (kind) {
    case kDvInteger:
      return smidb::kDefValNumber;
    case kDvString:
      return smidb::kDefValString;
    case kDvBinary:
      return smidb::kDefValBinary;
    case kDvHex:
      return smidb::kDefValHex;
    case kDvOid:
      return smidb::kDefValOid;
    case kDvName:
      return smidb::kDefValName;
    default:
      return smidb::kDefValOther;
  }
}

// The resolved syntax wins over the declared one when there is one. With neither present the
// result is null, so callers test it before using Code(). The pointer is borrowed; the unique_ptr
// keeps ownership.
const CSyntax *Base(const std::unique_ptr<CSyntax> &syntax, const std::unique_ptr<CSyntax> &base) {
  return base ? base.get() : syntax.get();
}

// A conceptual table and its row are SEQUENCE (48) to every reader, whatever
// name the row's SYNTAX gives its SEQUENCE type.
uint32_t ObjectSyntaxCode(const CObjectType &object, const CSyntax *base) {
  if (object.objectClass == kClassTable || object.objectClass == kClassRow) return smidb::kSyntaxSequence;
  return SyntaxCode(base ? base->Code() : 0);
}

// Builds the records of one module in memory.
class CDatabaseBuilder {
 public:
  // References are kept, so the options, module, string table and output must outlive the builder.
  // The string table may still be empty here: BuildDatabase fills it after Header and before
  // Strings.
  CDatabaseBuilder(const SaveContext &ctx, CMibModule &module, const CStringTable &strings,
                   std::vector<uint8_t> &out)
      : opts_(*ctx.options), module_(module), strings_(strings), out_(out) {}

  bool Header(const std::string &rootOid, const Text &lastOid, time_t created);
  void Strings();
  bool Node(CSmiNode *node);
  void Sequences();
  void Traps();
  void Types();
  // Must be the last record. Its next offset is 0, which ends the chain; bytes appended after it
  // could not be reached by following offsets.
  void End() { Emit(RecordBuilder(smidb::kEnd), true); }

 private:
  // Looks up strings that BuildStringTable has gathered. A new Index call in a record needs a
  // matching Add there, or the name has no entry to point at.
  uint32_t Index(const std::string &s) const { return strings_.IndexOf(s); }
  uint32_t Index(const Text &s) const { return strings_.IndexOf(s); }
  uint32_t NameIndex(const CSyntax *s) const {
    return s && s->TypeName() ? Index(*s->TypeName()) : smidb::kNoString;
  }
  // Returns an unset Text when the option drops descriptions, and HeaderFlags tells readers so.
  // Comments work the other way round and are dropped unless keepComments is set.
  Text Description(const Text &t) const { return opts_.noDescriptions ? Text() : t; }
  Text Comment(const Text &t) const { return opts_.keepComments ? t : Text(); }
  uint32_t HeaderFlags() const;
  // Links the records into a forward chain: each one stores the offset at which the next begins.
  // With 100 bytes already in out_ and a record of 40, next is 140. The offset counts from the
  // start of out_, so nothing may be inserted in front later, and the fields must be set before
  // this call because Finish produces the final bytes.
  void Emit(RecordBuilder &r, bool last = false) {
    uint64_t next = last ? 0 : out_.size() + r.Size();
    const auto &bytes = r.Finish(next);
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }
  void Emit(RecordBuilder &&r, bool last = false) { Emit(r, last); }
  void List(uint32_t list, uint32_t kind, uint32_t first, uint32_t second, uint32_t str, uint32_t flag = 0);
  void SyntaxLists(const CSyntax *s, uint32_t namedList, uint32_t rangeList);
  void NameList(uint32_t list, uint32_t kind, const std::vector<std::string> &names, uint32_t second = 0);
  void DefVals(const std::unique_ptr<CDefVal> &dv);
  bool Members(CObjectType *object);
  void ObjectRecord(uint32_t kind, CSmiNode *n, const Text &description, const Text &reference,
                    int32_t status);
  void ComplianceRecords(CModuleCompliance *mc);
  void CapabilitiesRecords(CAgentCapabilities *ac);

  const CStartupOptions &opts_;
  CMibModule &module_;
  const CStringTable &strings_;
  std::vector<uint8_t> &out_;
  // Source line stamped on list elements and on the records nested under a node. Node, Sequences,
  // Traps and Types set it before they emit anything, because List takes no line argument.
  int32_t line_ = 0;
};

// One layout serves the different lists; the meaning of first, second and str follows from the
// element kind. No owner is stored, so an element belongs to the record it follows and must be
// emitted before the next owner's record.
void CDatabaseBuilder::List(uint32_t list, uint32_t kind, uint32_t first, uint32_t second, uint32_t str,
                            uint32_t flag) {
  RecordBuilder r(smidb::kListElement);
  r.SetU32(smidb::list_element::kListCode, list);
  r.SetU32(smidb::list_element::kElementKind, kind);
  r.SetU32(smidb::list_element::kFirst, first);
  r.SetU32(smidb::list_element::kSecond, second);
  r.SetU32(smidb::list_element::kString, str);
  r.SetU32(smidb::list_element::kFlag, flag);
  r.SetI32(smidb::list_element::kLine, line_);
  Emit(r);
}

// Callers pass the declared syntax, not the resolved base, so the restrictions saved are those
// written at this place. Values are stored as 32-bit patterns: a range of -5..10 has lower bound
// 4294967291, and a reader must convert it back to signed. A named number has its value in both
// first and second.
void CDatabaseBuilder::SyntaxLists(const CSyntax *s, uint32_t namedList, uint32_t rangeList) {
  if (!s) return;
  for (const auto &e : s->NamedNumbers())
    List(namedList, smidb::kElemNamedNumber, static_cast<uint32_t>(e.Value()),
         static_cast<uint32_t>(e.Value()), Index(e.Name()));
  for (const auto &r : s->Ranges())
    List(rangeList, smidb::kElemRange, static_cast<uint32_t>(r.lower), static_cast<uint32_t>(r.upper),
         smidb::kNoString);
}

void CDatabaseBuilder::NameList(uint32_t list, uint32_t kind, const std::vector<std::string> &names,
                                uint32_t second) {
  for (const auto &n : names) List(list, kind, 0, second, Index(n));
}

void CDatabaseBuilder::DefVals(const std::unique_ptr<CDefVal> &dv) {
  if (!dv) return;
  // One element is written per value, so a default holding two values becomes two elements of the
  // same kind.
  for (const auto &v : dv->Values())
    List(smidb::kListDefVal, smidb::kElemDefVal, DefValKind(dv->Kind()), smidb::kNoString, Index(v));
}

// Readers show "descriptions in database" unless bit 1 is set and the SMI
// version the module conforms to from bits 4 and 5, so the header says both.
uint32_t CDatabaseBuilder::HeaderFlags() const {
  uint32_t flags = opts_.saveSequences ? smidb::module_header::kFlagSequences : 0;
  if (opts_.noDescriptions) flags |= smidb::module_header::kFlagNoDescriptions;
  if (module_.smiVersion == 1) flags |= smidb::module_header::kFlagSmiV1;
  if (module_.smiVersion == 2) flags |= smidb::module_header::kFlagSmiV2;
  return flags;
}

// Must be the first record emitted. It stores its strings as text, with no string index, which is
// why it can be written before the string table is filled.
bool CDatabaseBuilder::Header(const std::string &rootOid, const Text &lastOid, time_t created) {
  RecordBuilder r(smidb::kModuleHeader);
  r.SetU32(smidb::module_header::kVersion, smidb::kFormatVersion);
  // The header field has 32 bits, so the low half of a 64-bit time is kept; the value wraps to 0
  // at 4294967296 seconds, in the year 2106.
  r.SetU32(smidb::module_header::kCreated, static_cast<uint32_t>(static_cast<uint64_t>(created)));
  r.SetText(smidb::module_header::kBanner, ModuleBanner(module_.name, created));
  r.SetText(smidb::module_header::kModuleName, module_.name);
  r.SetText(smidb::module_header::kRootOid, rootOid);
  r.SetU32(smidb::module_header::kFlags, HeaderFlags());
  r.SetU32(smidb::module_header::kFill55, smidb::module_header::kFill55Value);
  r.SetU32(smidb::module_header::kChecksum, module_.checksum);
  r.SetText(smidb::module_header::kFirstComment, Comment(module_.firstComment));
  r.SetText(smidb::module_header::kLastComment, Comment(module_.lastComment));
  r.SetI32(smidb::module_header::kMinusOne, -1);
  r.SetText(smidb::module_header::kLastOid, lastOid);
  r.SetU32(smidb::module_header::kFillAA, smidb::module_header::kFillAAValue);
  Emit(r);
  return true;
}

// The position in All() is written out as the index that other records refer to, so the table must
// not change between this call and the last record.
void CDatabaseBuilder::Strings() {
  const auto &all = strings_.All();
  for (size_t i = 0; i < all.size(); ++i) {
    RecordBuilder r(smidb::kString);
    r.SetU32(smidb::string_rec::kIndex, static_cast<uint32_t>(i));
    r.SetText(smidb::string_rec::kText, all[i]);
    Emit(r);
  }
}

// Shared by object types, notifications, object identities, groups and compliance statements,
// which use one record layout. kind is the record kind, and passing kObjectType promises that n is
// a CObjectType, since the cast below is unchecked. Name and module must be set; Node tests both
// first.
void CDatabaseBuilder::ObjectRecord(uint32_t kind, CSmiNode *n, const Text &description,
                                    const Text &reference, int32_t status) {
  RecordBuilder r(kind);
  r.SetText(smidb::object::kName, *n->name);
  r.SetOid(n->oid);
  r.SetText(smidb::object::kDescription, Description(description));
  r.SetU32(smidb::object::kStatus, StatusCode(status));
  r.SetU32(smidb::object::kModule, Index(n->module->name));
  // Presets both type names to none for the kinds that have no SYNTAX; the object branch
  // overwrites them.
  r.SetU32(smidb::object::kBaseName, smidb::kNoString);
  r.SetU32(smidb::object::kSyntaxName, smidb::kNoString);
  r.SetText(smidb::object::kReference, reference);
  if (kind == smidb::kObjectType) {
    auto *o = static_cast<CObjectType *>(n);
    const CSyntax *base = Base(o->syntax, o->baseSyntax);
    r.SetU32(smidb::object::kSyntax, ObjectSyntaxCode(*o, base));
    r.SetU32(smidb::object::kAccess, AccessCode(o->access));
    // Two names are stored: the resolved type and the one written in the source. When no
    // baseSyntax exists, both fields hold the same index.
    r.SetU32(smidb::object::kBaseName, NameIndex(base));
    r.SetU32(smidb::object::kSyntaxName, NameIndex(o->syntax.get()));
    // ObjectSyntaxCode gives tables and rows the same code, so this marker is what tells them
    // apart.
    r.SetU32(smidb::object::kTableMarker, o->objectClass == kClassTable ? smidb::object::kMarkerTable
                                          : o->objectClass == kClassRow ? smidb::object::kMarkerRow
                                                                        : smidb::object::kMarkerOther);
    r.SetText(smidb::object::kUnits, o->units);
  }
  r.SetI32(smidb::object::kLine, n->line);
  r.SetText(smidb::object::kComment, Comment(n->comment));
  Emit(r);
}

// The SEQUENCE of a table, looked up in the saved module first, then in the defining module.
CSequence *FindSequence(const CMibModule &saved, const CSmiNode *n, const std::string &name) {
  if (CSequence *s = saved.sequences.Find(name)) return s;
  return n->module ? n->module->sequences.Find(name) : nullptr;
}

// Goes from a row to its table through the parent of Final(), the node to which same-OID nodes are
// attached. The table may itself be such an attached node, so when the parent is something else,
// its sameOid list is searched too. The first match wins; a row without a parent gives null.
CObjectType *TableOf(CSmiNode *row) {
  CSmiNode *parent = row->Final()->parent;
  if (!parent) return nullptr;
  auto isTable = [](CSmiNode *c) {
    // The kind is tested before the cast. A table without a SYNTAX does not count, so its row is
    // treated as having no table and Members fails the save.
    return c->kind == kNodeObjectType && static_cast<CObjectType *>(c)->objectClass == kClassTable &&
           static_cast<CObjectType *>(c)->syntax;
  };
  if (isTable(parent)) return static_cast<CObjectType *>(parent);
  for (CSmiNode *a : parent->sameOid)
    if (isTable(a)) return static_cast<CObjectType *>(a);
  return nullptr;
}

bool CDatabaseBuilder::Members(CObjectType *o) {
  const CSyntax *syntax = o->syntax.get();
  if (o->objectClass == kClassRow) {
    CObjectType *table = TableOf(o);
    if (!table) return false;
    // A row names its type directly, while the table's SEQUENCE OF supplies the element type, so
    // the row borrows the table's syntax. For ifTable with SEQUENCE OF IfEntry, both ifTable and
    // ifEntry get the IfEntry columns.
    syntax = table->syntax.get();
  }
  if (!syntax || !syntax->ElementType()) return true;
  CSequence *seq = FindSequence(module_, o, *syntax->ElementType());
  // An unresolved SEQUENCE is tolerated from operation mode 2 upward, where the object is saved
  // without its columns; below 2 it fails the save.
  if (!seq) return opts_.operationMode >= 2;
  for (const auto &m : seq->entries) {
    const CSyntax *base = Base(m->syntax, m->baseSyntax);
    List(smidb::kListSequenceMembers, smidb::kElemSequenceMember, SyntaxCode(base ? base->Code() : 0),
         NameIndex(m->syntax.get()), Index(m->name));
  }
  return true;
}

// Order carries the structure: a module record, its mandatory groups, then each item with its own
// syntax lists. Moving a list away from its item would attach it to something else. Names of
// modules and items are stored as text, so they need no entry in the string table.
void CDatabaseBuilder::ComplianceRecords(CModuleCompliance *mc) {
  for (const auto &m : mc->modules) {
    RecordBuilder r(smidb::kComplianceModule);
    r.SetText(smidb::clause_module::kName, m.moduleName);
    r.SetU32(smidb::clause_module::kListCode, smidb::kListComplianceModules);
    r.SetU32(smidb::clause_module::kElementKind, smidb::kElemComplianceModule);
    r.SetI32(smidb::clause_module::kLine, line_);
    Emit(r);
    NameList(smidb::kListMandatoryGroups, smidb::kElemMandatoryGroup, m.mandatoryGroups);
    for (const auto &g : m.items) {
      RecordBuilder c(smidb::kComplianceItem);
      // Kind 2 is an OBJECT clause; other items are written as groups, which store their name in
      // another field and leave the syntax and access fields unset.
      bool object = g.itemKind == 2;
      c.SetText(object ? smidb::compliance_item::kObject : smidb::compliance_item::kGroup, g.name);
      c.SetText(smidb::compliance_item::kDescription, Description(g.description));
      c.SetU32(smidb::compliance_item::kListCode, smidb::kListComplianceItems);
      c.SetU32(smidb::compliance_item::kElementKind, smidb::kElemComplianceItem);
      c.SetU32(smidb::compliance_item::kMarker,
               object ? smidb::compliance_item::kMarkerObject : smidb::compliance_item::kMarkerGroup);
      if (object) {
        const CSyntax *base = Base(g.syntax, g.baseSyntax);
        const CSyntax *wbase = Base(g.writeSyntax, g.baseWriteSyntax);
        c.SetU32(smidb::compliance_item::kSyntax, base ? SyntaxCode(base->Code()) : 0);
        c.SetU32(smidb::compliance_item::kBaseName, NameIndex(base));
        c.SetU32(smidb::compliance_item::kSyntaxName, NameIndex(g.syntax.get()));
        c.SetU32(smidb::compliance_item::kWriteSyntax, wbase ? SyntaxCode(wbase->Code()) : 0);
        c.SetU32(smidb::compliance_item::kWriteBaseName, NameIndex(wbase));
        c.SetU32(smidb::compliance_item::kWriteSyntaxName, NameIndex(g.writeSyntax.get()));
        c.SetU32(smidb::compliance_item::kMinAccess, AccessCode(g.minAccess));
      }
      c.SetI32(smidb::compliance_item::kLine, line_);
      Emit(c);
      if (object) {
        SyntaxLists(g.syntax.get(), smidb::kListNamedNumbers, smidb::kListRanges);
        // Write restrictions go under their own list codes, because both sets follow the same item
        // and a reader could not tell them apart otherwise.
        SyntaxLists(g.writeSyntax.get(), smidb::kListWriteNamedNumbers, smidb::kListWriteRanges);
      }
    }
  }
}

// Follows the same nesting as ComplianceRecords: the supported module, its INCLUDES names, then
// each variation with its lists. line_ still holds the line of the owning node, so nested records
// point there and not at their own clause.
void CDatabaseBuilder::CapabilitiesRecords(CAgentCapabilities *ac) {
  for (const auto &m : ac->modules) {
    RecordBuilder r(smidb::kSupports);
    r.SetText(smidb::clause_module::kName, m.moduleName);
    r.SetU32(smidb::clause_module::kListCode, smidb::kListSupports);
    r.SetU32(smidb::clause_module::kElementKind, smidb::kElemSupports);
    r.SetI32(smidb::clause_module::kLine, line_);
    Emit(r);
    NameList(smidb::kListIncludes, smidb::kElemInclude, m.includes);
    for (const auto &v : m.variations) {
      RecordBuilder c(smidb::kVariation);
      c.SetText(smidb::variation::kName, v.name);
      c.SetText(smidb::variation::kDescription, Description(v.description));
      c.SetU32(smidb::variation::kListCode, smidb::kListVariations);
      c.SetU32(smidb::variation::kElementKind, smidb::kElemVariation);
      const CSyntax *base = Base(v.syntax, v.baseSyntax);
      const CSyntax *wbase = Base(v.writeSyntax, v.baseWriteSyntax);
      c.SetU32(smidb::variation::kSyntax, base ? SyntaxCode(base->Code()) : 0);
      c.SetU32(smidb::variation::kBaseName, NameIndex(base));
      c.SetU32(smidb::variation::kSyntaxName, NameIndex(v.syntax.get()));
      c.SetU32(smidb::variation::kWriteSyntax, wbase ? SyntaxCode(wbase->Code()) : 0);
      c.SetU32(smidb::variation::kWriteBaseName, NameIndex(wbase));
      c.SetU32(smidb::variation::kWriteSyntaxName, NameIndex(v.writeSyntax.get()));
      c.SetU32(smidb::variation::kAccess, AccessCode(v.access));
      c.SetI32(smidb::variation::kLine, line_);
      Emit(c);
      SyntaxLists(v.syntax.get(), smidb::kListNamedNumbers, smidb::kListRanges);
      SyntaxLists(v.writeSyntax.get(), smidb::kListWriteNamedNumbers, smidb::kListWriteRanges);
      DefVals(v.defVal);
      NameList(smidb::kListCreationRequires, smidb::kElemCreationRequires, v.creationRequires,
               smidb::kNoString);
    }
  }
}

// Writes the node's main record first and its lists after it. OID, name and module are tested here
// once, since the branches and helpers dereference name and module without asking. False makes
// BuildDatabase give up the save.
bool CDatabaseBuilder::Node(CSmiNode *n) {
  if (n->oid.empty() || !n->name || !n->module) return false;
  line_ = n->line;
  switch (n->kind) {
    case kNodeObjectType: {
      auto *o = static_cast<CObjectType *>(n);
      ObjectRecord(smidb::kObjectType, n, o->description, o->reference, o->status);
      SyntaxLists(o->syntax.get(), smidb::kListNamedNumbers, smidb::kListRanges);
      // The flag marks an IMPLIED index part. It is asked for by position, so INDEX { a, IMPLIED b
      // } yields flags 0 and 1.
      for (size_t i = 0; i < o->index.size(); ++i)
        List(smidb::kListIndex, smidb::kElemIndex, 0, smidb::kNoString, Index(o->index[i]),
             o->IsImplied(i) ? 1 : 0);
      NameList(smidb::kListAugments, smidb::kElemAugments, o->augments, smidb::kNoString);
      DefVals(o->defVal);
      return Members(o);
    }
    case kNodeNotificationType: {
      auto *t = static_cast<CNotificationType *>(n);
      ObjectRecord(smidb::kNotificationType, n, t->description, t->reference, t->status);
      NameList(smidb::kListObjects, smidb::kElemObject, t->objects);
      return true;
    }
    case kNodeObjectIdentity: {
      auto *t = static_cast<CObjectIdentity *>(n);
      ObjectRecord(smidb::kObjectIdentity, n, t->description, t->reference, t->status);
      return true;
    }
    // Both group kinds are held as CObjectGroup; the record kind and the list code tell them apart
    // in the database.
    case kNodeObjectGroup:
    case kNodeNotificationGroup: {
      auto *g = static_cast<CObjectGroup *>(n);
      bool notifications = n->kind == kNodeNotificationGroup;
      ObjectRecord(notifications ? smidb::kNotificationGroup : smidb::kObjectGroup, n, g->description,
                   g->reference, g->status);
      if (notifications) {
        NameList(smidb::kListNotifications, smidb::kElemNotification, g->members);
      } else {
        NameList(smidb::kListObjects, smidb::kElemObject, g->members);
      }
      return true;
    }
    case kNodeModuleIdentity: {
      auto *id = static_cast<CModuleIdentity *>(n);
      RecordBuilder r(smidb::kModuleIdentity);
      r.SetText(smidb::module_identity::kName, *n->name);
      r.SetOid(n->oid);
      r.SetText(smidb::module_identity::kDescription, Description(id->description));
      r.SetText(smidb::module_identity::kLastUpdated, id->lastUpdated);
      r.SetText(smidb::module_identity::kOrganization, id->organization);
      r.SetText(smidb::module_identity::kContactInfo, id->contactInfo);
      r.SetU32(smidb::module_identity::kModule, Index(n->module->name));
      r.SetI32(smidb::module_identity::kLine, n->line);
      r.SetText(smidb::module_identity::kComment, Comment(n->comment));
      Emit(r);
      for (const auto &rev : id->revisions) {
        RecordBuilder v(smidb::kRevision);
        v.SetText(smidb::revision::kDate, rev.date);
        v.SetText(smidb::revision::kDescription, rev.description);
        v.SetU32(smidb::revision::kListCode, smidb::kListRevisions);
        v.SetU32(smidb::revision::kElementKind, smidb::kElemRevision);
        v.SetI32(smidb::revision::kLine, n->line);
        Emit(v);
      }
      return true;
    }
    case kNodeModuleCompliance: {
      auto *mc = static_cast<CModuleCompliance *>(n);
      ObjectRecord(smidb::kModuleCompliance, n, mc->description, mc->reference, mc->status);
      ComplianceRecords(mc);
      return true;
    }
    case kNodeAgentCapabilities: {
      auto *ac = static_cast<CAgentCapabilities *>(n);
      RecordBuilder r(smidb::kAgentCapabilities);
      r.SetText(smidb::agent_capabilities::kName, *n->name);
      r.SetOid(n->oid);
      r.SetText(smidb::agent_capabilities::kDescription, Description(ac->description));
      r.SetText(smidb::agent_capabilities::kReference, ac->reference);
      r.SetText(smidb::agent_capabilities::kProductRelease, ac->productRelease);
      r.SetU32(smidb::agent_capabilities::kStatus, StatusCode(ac->status));
      r.SetU32(smidb::agent_capabilities::kModule, Index(n->module->name));
      r.SetI32(smidb::agent_capabilities::kLine, n->line);
      r.SetText(smidb::agent_capabilities::kComment, Comment(n->comment));
      Emit(r);
      CapabilitiesRecords(ac);
      return true;
    }
    // Remaining node kinds are saved with just their name, OID, module, line and comment.
    default: {
      RecordBuilder r(smidb::kOidValue);
      r.SetText(smidb::oid_value::kName, *n->name);
      r.SetOid(n->oid);
      r.SetU32(smidb::oid_value::kModule, Index(n->module->name));
      r.SetI32(smidb::oid_value::kLine, n->line);
      r.SetText(smidb::oid_value::kComment, Comment(n->comment));
      Emit(r);
      return true;
    }
  }
}

// Writes this module's SEQUENCE definitions with their members, whether or not a table uses them.
// BuildDatabase calls it when saveSequences is set, and kFlagSequences in the header announces the
// records.
void CDatabaseBuilder::Sequences() {
  for (const auto &seq : module_.sequences.All()) {
    if (seq->module != &module_) continue;
    line_ = seq->line;
    RecordBuilder r(smidb::kSequence);
    r.SetText(smidb::sequence::kName, seq->name);
    r.SetI32(smidb::sequence::kLine, seq->line);
    Emit(r);
    for (const auto &m : seq->entries) {
      const CSyntax *base = Base(m->syntax, m->baseSyntax);
      List(smidb::kListSequenceMembers, smidb::kElemSequenceMember, SyntaxCode(base ? base->Code() : 0),
           NameIndex(m->syntax.get()), Index(m->name));
    }
  }
}

// Traps are kept outside the node tree and are identified by enterprise and number, not by an OID.
// BuildStringTable has already refused a trap without a module or enterprise, so both lookups have
// a name to work with.
void CDatabaseBuilder::Traps() {
  for (const auto &t : module_.traps.All()) {
    line_ = t->line;
    RecordBuilder r(smidb::kTrapType);
    r.SetText(smidb::trap_type::kName, t->name);
    r.SetText(smidb::trap_type::kDescription, Description(t->description));
    r.SetText(smidb::trap_type::kReference, t->reference);
    r.SetU32(smidb::trap_type::kEnterprise, Index(t->enterprise));
    r.SetU32(smidb::trap_type::kNumber, t->number);
    r.SetU32(smidb::trap_type::kModule, t->module ? Index(t->module->name) : smidb::kNoString);
    r.SetI32(smidb::trap_type::kLine, t->line);
    r.SetText(smidb::trap_type::kComment, Comment(t->comment));
    Emit(r);
    NameList(smidb::kListVariables, smidb::kElemVariable, t->variables);
  }
}

void CDatabaseBuilder::Types() {
  for (const auto &s : module_.symbols.All()) {
    // A symbol that is just declared has no definition to store and is skipped, although
    // BuildStringTable still adds its name.
    if (s->declaredOnly || !s->name) continue;
    line_ = s->line;
    const CSyntax *base = Base(s->syntax, s->baseSyntax);
    uint32_t moduleIndex = s->module ? Index(s->module->name) : smidb::kNoString;
    // A textual convention keeps description, reference, status and display hint; a plain type
    // assignment gets a shorter record without them. Both are followed by the same lists.
    if (s->textualConvention) {
      RecordBuilder r(smidb::kTextualConvention);
      r.SetText(smidb::textual_convention::kName, *s->name);
      r.SetText(smidb::textual_convention::kDescription, Description(s->description));
      r.SetText(smidb::textual_convention::kReference, s->reference);
      r.SetText(smidb::textual_convention::kDisplayHint, s->displayHint);
      r.SetU32(smidb::textual_convention::kSyntax, SyntaxCode(base ? base->Code() : 0));
      r.SetU32(smidb::textual_convention::kStatus, StatusCode(s->status));
      r.SetU32(smidb::textual_convention::kModule, moduleIndex);
      r.SetU32(smidb::textual_convention::kBaseName, NameIndex(base));
      r.SetU32(smidb::textual_convention::kSyntaxName, NameIndex(s->syntax.get()));
      r.SetI32(smidb::textual_convention::kLine, s->line);
      r.SetText(smidb::textual_convention::kComment, Comment(s->comment));
      Emit(r);
    } else {
      RecordBuilder r(smidb::kTypeAssignment);
      r.SetText(smidb::type_assignment::kName, *s->name);
      r.SetU32(smidb::type_assignment::kSyntax, SyntaxCode(base ? base->Code() : 0));
      r.SetU32(smidb::type_assignment::kModule, moduleIndex);
      r.SetU32(smidb::type_assignment::kBaseName, NameIndex(base));
      r.SetU32(smidb::type_assignment::kSyntaxName, NameIndex(s->syntax.get()));
      r.SetI32(smidb::type_assignment::kLine, s->line);
      r.SetText(smidb::type_assignment::kComment, Comment(s->comment));
      Emit(r);
    }
    // For Percent ::= INTEGER (0..100), one range element with 0 and 100 follows the type's
    // record.
    SyntaxLists(s->syntax.get(), smidb::kListNamedNumbers, smidb::kListRanges);
  }
}

// Gathers what NameIndex and SyntaxLists look up later: the type name and the labels of named
// numbers. Ranges hold numbers alone and add nothing.
void AddSyntax(CStringTable &t, const CSyntax *s) {
  if (!s) return;
  if (s->TypeName()) t.Add(*s->TypeName());
  for (const auto &e : s->NamedNumbers())
    if (e.Name()) t.Add(*e.Name());
}

void AddAll(CStringTable &t, const std::vector<std::string> &names) {
  for (const auto &n : names) t.Add(n);
}

void AddSequence(CStringTable &t, const CSequence &seq) {
  for (const auto &m : seq.entries) {
    if (m->name) t.Add(*m->name);
    AddSyntax(t, m->baseSyntax.get());
    AddSyntax(t, m->syntax.get());
  }
}

}  // namespace

// Day and month names come from fixed English tables, because strftime would take them from the
// locale. For 5 March 2024, 09:07:02 local time, the text ends in Created Tue Mar 05 09:07:02
// 2024, a newline and a full stop: the newline is part of the format.
std::string ModuleBanner(const std::string &moduleName, time_t created) {
  struct tm local {};
  localtime_r(&created, &local);
  static const char *const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char when[64];
  snprintf(when, sizeof when, "%s %s %02d %02d:%02d:%02d %04d\n", kDays[local.tm_wday % 7],
           kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
           local.tm_year + 1900);
  std::string banner =
      "SMI module database created with Korinex Anvil 2016 Version 10.00 Build 1010 (64-bit) Module '" +
      moduleName + "'. Version 3. Created " + when + ".";
  // A very long module name can push the text past 4095 characters; the tail with the date is then
  // cut.
  if (banner.size() > 4095) banner.resize(4095);
  return banner;
}

// The module's first own node in walk order. A root (iso, ccitt) made on
// demand in a module that imports no SMI module and a node the compiler
// named itself are passed over: a root of "1" would claim every OID. The
// arcs the module names with their numbers (org(3), dod(6)) are the
// module's own nodes, listed in its tree, so they count: the tree windows
// show a module's nodes from its root down.
std::string RootOidText(const CMibModule &module) {
  for (CSmiNode *n = module.firstNode; n; n = NextNode(n)) {
    if (n->module != &module) continue;
    const bool root = n->oidText.find('.') == std::string::npos;
    // An OID text without a dot is a root, so 1 is passed over when it was made for a path. If 1.3
    // was also made for the path but has its name from the module, as org(3) does, the walk stops
    // there and returns 1.3.
    if (n->madeForPath && (root || n->generatedName)) continue;
    // The walk stops here; a node attached to another one leaves that node's
    // cursor inside its list, and the next walk would pass over the rest of
    // it (the string table would miss this module's name).
    n->Final()->sameOidCursor = 0;
    return n->oidText;
  }
  return "None";
}

// Moves to the last sibling, then down to the first child, and repeats until neither exists. From
// 1.1 with sibling 1.2, whose children are 1.2.1 and 1.2.2, it goes through 1.2 and 1.2.1 and ends
// at 1.2.2. Children of earlier siblings are passed by.
std::string LastOidText(const CMibModule &module) {
  CSmiNode *n = module.firstNode;
  if (!n) return std::string();
  for (;;) {
    if (n->nextSibling) {
      n = n->nextSibling;
    } else if (n->firstChild) {
      n = n->firstChild;
    } else {
      return n->oidText;
    }
  }
}

// Mirrors the record writers: a string they look up by index must be added here in advance. It
// fails on a module without a name, a node or defined symbol without a module, and a trap without
// a module or enterprise.
bool BuildStringTable(const CMibModule &module, CStringTable &t) {
  if (module.name.empty()) return false;
  t = CStringTable();
  // A SEQUENCE found through a table or row may live in another module, so these are collected
  // during the walk and added after the module's own. A table and its row can put the same one in
  // twice.
  std::vector<const CSequence *> used;
  for (CSmiNode *n = module.firstNode; n; n = NextNode(n)) {
    if (!n->module) return false;
    t.Add(n->module->name);
    switch (n->kind) {
      case kNodeObjectType: {
        auto *o = static_cast<CObjectType *>(n);
        AddSyntax(t, o->syntax.get());
        AddSyntax(t, o->baseSyntax.get());
        AddAll(t, o->index);
        AddAll(t, o->augments);
        if (o->defVal) AddAll(t, o->defVal->Values());
        // Takes the syntax the same way as Members, so that both find the same SEQUENCE. A row
        // without a table adds nothing here; the save fails later, in Members.
        const CSyntax *s =
            o->objectClass == kClassRow ? (TableOf(o) ? TableOf(o)->syntax.get() : nullptr) : o->syntax.get();
        if (s && s->ElementType())
          if (const CSequence *seq = FindSequence(module, o, *s->ElementType())) used.push_back(seq);
        break;
      }
      case kNodeNotificationType:
        AddAll(t, static_cast<CNotificationType *>(n)->objects);
        break;
      case kNodeObjectGroup:
      case kNodeNotificationGroup:
        AddAll(t, static_cast<CObjectGroup *>(n)->members);
        break;
      case kNodeModuleCompliance:
        for (const auto &m : static_cast<CModuleCompliance *>(n)->modules) {
          AddAll(t, m.mandatoryGroups);
          for (const auto &g : m.items) {
            // Other items are stored without type names, so they need no strings here.
            if (g.itemKind != 2) continue;
            AddSyntax(t, g.syntax.get());
            AddSyntax(t, g.baseSyntax.get());
            AddSyntax(t, g.writeSyntax.get());
            AddSyntax(t, g.baseWriteSyntax.get());
          }
        }
        break;
      case kNodeAgentCapabilities:
        for (const auto &m : static_cast<CAgentCapabilities *>(n)->modules) {
          AddAll(t, m.includes);
          for (const auto &v : m.variations) {
            AddSyntax(t, v.syntax.get());
            AddSyntax(t, v.baseSyntax.get());
            AddSyntax(t, v.writeSyntax.get());
            AddSyntax(t, v.baseWriteSyntax.get());
            if (v.defVal) AddAll(t, v.defVal->Values());
            AddAll(t, v.creationRequires);
          }
        }
        break;
      default:
        break;
    }
  }
  for (const auto &s : module.symbols.All()) {
    if (!s->name) continue;
    // The name goes in before the declaredOnly test, so names without a definition also get an
    // entry; their module and syntaxes are not looked at.
    t.Add(*s->name);
    if (s->declaredOnly) continue;
    if (!s->module) return false;
    t.Add(s->module->name);
    AddSyntax(t, s->baseSyntax.get());
    AddSyntax(t, s->syntax.get());
  }
  for (const auto &seq : module.sequences.All()) AddSequence(t, *seq);
  for (const CSequence *seq : used) AddSequence(t, *seq);
  for (const auto &trap : module.traps.All()) {
    if (!trap->module || !trap->enterprise) return false;
    t.Add(trap->module->name);
    t.Add(*trap->enterprise);
    AddAll(t, trap->variables);
  }
  return true;
}

// Fills out from the start; after a false result it can hold a header and some records, so callers
// must discard it. The order is fixed: header, strings, nodes, then optional SEQUENCEs, traps,
// types and the end record.
bool BuildDatabase(const SaveContext &ctx, CMibModule &module, std::vector<uint8_t> &out) {
  out.clear();
  CStringTable strings;
  CDatabaseBuilder builder(ctx, module, strings, out);
  std::string root = module.rootOid ? *module.rootOid : RootOidText(module);
  std::string last = LastOidText(module);
  // An unset Text stands for a tree with no nodes. A non-zero ctx.now replaces the clock, which
  // makes the time stamp repeatable.
  builder.Header(root, last.empty() ? Text() : Text(last), ctx.now ? ctx.now : time(nullptr));
  if (!BuildStringTable(module, strings)) return false;
  builder.Strings();
  for (CSmiNode *n = module.firstNode; n; n = NextNode(n))
    if (!builder.Node(n)) return false;
  if (ctx.options->saveSequences) builder.Sequences();
  builder.Traps();
  builder.Types();
  builder.End();
  return true;
}

}  // namespace anvil
