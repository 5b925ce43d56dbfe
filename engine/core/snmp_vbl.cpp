// Variable bindings and variable-binding lists.
#include "core/snmp_vbl.h"

#include <cstring>

#include "core/ber.h"
#include "core/engine_heap.h"

namespace conduit {

// Deep-copies an identifier into engine heap memory. Whatever target held before is overwritten,
// not freed, so the caller must release it first.
bool CopyOid(const smiOID &source, smiOID *target) {
  // Emptying the target first means each early return leaves a length of 0 with a null pointer.
  // The length is set only once the arcs are in place.
  target->len = 0;
  target->ptr = nullptr;
  if (source.len == 0) return true;
  // A source that claims arcs but has no array is refused, while an empty one above succeeds
  // without an allocation.
  if (source.ptr == nullptr) return false;
  auto *array = static_cast<smiUINT32 *>(EngineAllocArray(source.len, sizeof(smiUINT32)));
  if (array == nullptr) return false;
  std::memcpy(array, source.ptr, size_t{source.len} * sizeof(smiUINT32));
  target->ptr = array;
  target->len = source.len;
  return true;
}

// Copies by syntax class, with octets and identifiers getting their own storage. Like CopyOid, it
// overwrites the target without freeing it.
bool CopyValue(const smiVALUE &source, smiVALUE *target) {
  std::memset(target, 0, sizeof *target);
  uint32_t syntax = source.syntax;
  target->syntax = syntax;
  if (IsNumberSyntax(syntax)) {
    // uNumber carries the 32 bits of signed integers too, so the sign survives the copy.
    target->value.uNumber = source.value.uNumber;
  } else if (IsOctetSyntax(syntax)) {
    const smiOCTETS &octets = source.value.string;
    if (octets.len == 0) return true;
    if (octets.ptr == nullptr) return false;
    return AssignOctets(&target->value.string, octets.len, octets.ptr);
  } else if (syntax == SNMP_SYNTAX_OID) {
    return CopyOid(source.value.oid, &target->value.oid);
  } else if (syntax == SNMP_SYNTAX_CNTR64) {
    target->value.hNumber = source.value.hNumber;
  } else if (syntax == SNMP_SYNTAX_NOSUCHOBJECT || syntax == SNMP_SYNTAX_NOSUCHINSTANCE ||
             syntax == SNMP_SYNTAX_ENDOFMIBVIEW) {
    target->value.empty = 0;
  } else {
    // A syntax outside the handled classes becomes a null value, and the copy still counts as a
    // success.
    target->syntax = SNMP_SYNTAX_NULL;
  }
  return true;
}

CSnmpVb::CSnmpVb() {
  value_.syntax = SNMP_SYNTAX_NULL;
}

namespace {

uint32_t *ArcsOf(std::vector<uint32_t> &arcs) {
  return arcs.empty() ? nullptr : arcs.data();
}

}  // namespace

// Takes over the vectors of a decoded binding instead of copying them. name_ and value_ then point
// into those vectors, and decoded_ tells Release that the pointers are not separate heap blocks.
CSnmpVb::CSnmpVb(WireVarBind &&decoded)
    : decoded_(true),
      nameArcs_(std::move(decoded.name)),
      valueOctets_(std::move(decoded.value.octets)),
      valueArcs_(std::move(decoded.value.oid)) {
  name_ = smiOID{static_cast<smiUINT32>(nameArcs_.size()), ArcsOf(nameArcs_)};
  // Only the vectors were moved out of decoded, so its syntax and number are still readable here.
  const uint32_t syntax = decoded.value.syntax;
  const int64_t number = decoded.value.number;
  value_.syntax = syntax;
  if (syntax == SNMP_SYNTAX_INT) {
    value_.value.sNumber = static_cast<smiINT>(number);
  } else if (IsNumberSyntax(syntax)) {
    value_.value.uNumber = static_cast<smiUINT32>(number);
  } else if (IsOctetSyntax(syntax)) {
    value_.value.string.len = static_cast<smiUINT32>(valueOctets_.size());
    value_.value.string.ptr = valueOctets_.empty() ? nullptr : valueOctets_.data();
  } else if (syntax == SNMP_SYNTAX_OID) {
    value_.value.oid = smiOID{static_cast<smiUINT32>(valueArcs_.size()), ArcsOf(valueArcs_)};
  } else if (syntax == SNMP_SYNTAX_CNTR64) {
    // Splits the 64-bit number into halves: 0x0000000100000002 gives hipart 1 and lopart 2.
    value_.value.hNumber.hipart = static_cast<smiUINT32>(static_cast<uint64_t>(number) >> 32);
    value_.value.hNumber.lopart = static_cast<smiUINT32>(number);
  } else if (syntax == SNMP_SYNTAX_NOSUCHOBJECT || syntax == SNMP_SYNTAX_NOSUCHINSTANCE ||
             syntax == SNMP_SYNTAX_ENDOFMIBVIEW) {
    value_.value.empty = 0;
  } else {
    value_.syntax = SNMP_SYNTAX_NULL;
  }
}

CSnmpVb::~CSnmpVb() {
  Release();
}

// Empties the binding along one of two ownership paths: vectors behind a decoded binding, engine
// heap blocks behind one filled by Set.
void CSnmpVb::Release() {
  if (decoded_) {
    // The flag must drop here, because a later Set fills name_ and value_ with heap copies that
    // the next Release has to free.
    decoded_ = false;
    nameArcs_ = {};
    valueOctets_ = {};
    valueArcs_ = {};
    name_ = smiOID{0, nullptr};
    value_ = smiVALUE{};
    return;
  }
  FreeOid(&name_);
  FreeValue(&value_);
}

// Replaces the binding with copies of name and value. Both must lie outside this binding's own
// storage, since Release runs before they are copied. A null name is refused before anything is
// released.
bool CSnmpVb::Set(const smiOID *name, const smiVALUE *value, int32_t *code) {
  if (name == nullptr) {
    *code = SNMPAPI_OID_INVALID;
    return false;
  }
  Release();
  value_ = smiVALUE{};
  value_.syntax = SNMP_SYNTAX_NULL;
  if (!CopyOid(*name, &name_)) {
    *code = SNMPAPI_ALLOC_ERROR;
    return false;
  }
  // Without a value the binding keeps its name and a null value.
  if (value == nullptr) return true;
  if (!CopyValue(*value, &value_)) {
    // After a failed value copy the new name stays, and the value keeps the requested syntax but
    // no content.
    value_ = smiVALUE{};
    value_.syntax = value->syntax;
    *code = SNMPAPI_ALLOC_ERROR;
    return false;
  }
  return true;
}

// Hands out copies that the caller must free. Both outputs are emptied first, and again on
// failure.
bool CSnmpVb::Get(smiOID *name, smiVALUE *value, int32_t *code) const {
  *name = smiOID{0, nullptr};
  *value = smiVALUE{};
  // The name is copied first, so a failing value copy can leave a finished name that must be freed
  // below.
  if (!CopyOid(name_, name) || !CopyValue(value_, value)) {
    FreeOid(name);
    *value = smiVALUE{};
    *code = SNMPAPI_ALLOC_ERROR;
    return false;
  }
  return true;
}

namespace {

// What the allocator adds to every block it hands out.
constexpr size_t kBlockOverhead = 16;

// An empty block costs nothing because none is allocated; 12 bytes count as 28.
size_t Block(size_t bytes) {
  return bytes == 0 ? 0 : bytes + kBlockOverhead;
}

}  // namespace

// Estimates memory from lengths, including the pointer slot the binding takes up in its list. That
// is why the list's own Footprint adds no slots.
size_t CSnmpVb::Footprint() const {
  size_t bytes = Block(sizeof(CSnmpVb)) + sizeof(std::unique_ptr<CSnmpVb>);
  bytes += Block(size_t{name_.len} * sizeof(smiUINT32));
  if (IsOctetSyntax(value_.syntax))
    bytes += Block(value_.value.string.len);
  else if (value_.syntax == SNMP_SYNTAX_OID)
    bytes += Block(size_t{value_.value.oid.len} * sizeof(smiUINT32));
  return bytes;
}

size_t CSnmpVbl::Footprint() const {
  size_t bytes = Block(sizeof(CSnmpVbl));
  for (const auto &binding : bindings_) bytes += binding->Footprint();
  return bytes;
}

// Indexes count from 1: in a list of three, 3 gives bindings_[2], while 0 and 4 give null.
const CSnmpVb *CSnmpVbl::At(uint32_t index) const {
  if (index < 1 || index > bindings_.size()) return nullptr;
  return bindings_[index - 1].get();
}

bool CSnmpVbl::GetEntry(uint32_t index, smiOID *name, smiVALUE *value, int32_t *code) const {
  const CSnmpVb *binding = At(index);
  if (binding == nullptr) {
    *code = SNMPAPI_INDEX_INVALID;
    return false;
  }
  if (name == nullptr || value == nullptr) {
    *code = SNMPAPI_OTHER_ERROR;
    return false;
  }
  return binding->Get(name, value, code);
}

// Index 0 appends and 1 to the list's size replaces; anything higher is refused.
bool CSnmpVbl::SetEntry(uint32_t index, const smiOID *name, const smiVALUE *value, int32_t *code) {
  if (index > bindings_.size()) {
    *code = SNMPAPI_INDEX_INVALID;
    return false;
  }
  if (index == 0) {
    auto binding = std::make_unique<CSnmpVb>();
    int32_t ignored = 0;
    // An append reports any failure of Set as an invalid index, whereas a replacement passes on
    // Set's own code.
    if (!binding->Set(name, value, &ignored)) {
      *code = SNMPAPI_INDEX_INVALID;
      return false;
    }
    bindings_.push_back(std::move(binding));
    return true;
  }
  // The replacement is set up apart and takes the old binding's place only
  // when it is whole: a refused value leaves the list as it was.
  auto binding = std::make_unique<CSnmpVb>();
  if (!binding->Set(name, value, code)) return false;
  bindings_[index - 1] = std::move(binding);
  return true;
}

bool CSnmpVbl::DeleteEntry(uint32_t index, int32_t *code) {
  if (index < 1 || index > bindings_.size()) {
    *code = SNMPAPI_INDEX_INVALID;
    return false;
  }
  // Later bindings move down by one: after deleting 2 of 3, the old third is found at index 2.
  bindings_.erase(bindings_.begin() + (index - 1));
  return true;
}

}  // namespace conduit
