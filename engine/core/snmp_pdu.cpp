// PDUs, request and message identifiers, and the SNMPv1 trap mapping of RFC 3584.
#include "core/snmp_pdu.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>

#include "core/ber.h"
#include "core/engine_state.h"
#include "core/session_base.h"

namespace conduit {

namespace {

std::atomic<int32_t> gRequestCounter{1};
std::atomic<int32_t> gMessageCounter{1};

bool ValidType(uint32_t type) {
  return type >= SNMP_PDU_GET && type <= SNMP_PDU_REPORT;
}

int32_t DrawRequestId() {
  int32_t id = NextRequestId();
  if (id == 0) id = std::rand();
  if (id == 0) id = 12;
  return id;
}

const smiUINT32 kSysUpTime[] = {1, 3, 6, 1, 2, 1, 1, 3, 0};
const smiUINT32 kSnmpTrapOid[] = {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};
const smiUINT32 kSnmpTrapEnterprise[] = {1, 3, 6, 1, 6, 3, 1, 1, 4, 3, 0};
const smiUINT32 kStandardTraps[] = {1, 3, 6, 1, 6, 3, 1, 1, 5};

template <size_t N>
smiOID ConstOid(const smiUINT32 (&arcs)[N]) {
  return smiOID{N, const_cast<smiUINT32 *>(arcs)};
}

template <size_t N>
bool OidEquals(const smiOID &oid, const smiUINT32 (&arcs)[N]) {
  return oid.len == N && oid.ptr != nullptr && std::memcmp(oid.ptr, arcs, sizeof arcs) == 0;
}

}  // namespace

int32_t NextRequestId() {
  return gRequestCounter.fetch_add(1) + 1;
}

int32_t NextMessageId() {
  // The counter after the last one drawn; INT32_MAX is followed by 1.
  int32_t current = gMessageCounter.load(std::memory_order_relaxed);
  int32_t next;
  do {
    next = current == INT32_MAX ? 1 : current + 1;
  } while (!gMessageCounter.compare_exchange_weak(current, next, std::memory_order_relaxed));
  return next;
}

CSnmpPdu::CSnmpPdu(CSessionBase *session) : CSnmpObject(session) {
  if (session == nullptr) return;
  const std::array<uint8_t, 4> address = session->LocalIpv4();
  std::memcpy(agentAddress_, address.data(), 4);
}

int32_t CSnmpPdu::SecondValue() const {
  return type_ == SNMP_PDU_GETBULK ? nonRepeaters_ : errorStatus_;
}
int32_t CSnmpPdu::ThirdValue() const {
  return type_ == SNMP_PDU_GETBULK ? maxRepetitions_ : errorIndex_;
}

void CSnmpPdu::SetAgentAddress(const uint8_t address[4]) {
  std::memcpy(agentAddress_, address, 4);
}

bool CSnmpPdu::Init(uint32_t type, int32_t requestId, int32_t second, int32_t third, CSnmpVbl *list,
                    int32_t *code) {
  errorStatus_ = errorIndex_ = nonRepeaters_ = maxRepetitions_ = 0;
  type_ = 0;
  if (type != 0 && !ValidType(type)) {
    *code = SNMPAPI_PDU_INVALID;
    return false;
  }
  type_ = type;
  requestId_ = requestId != 0 ? requestId : DrawRequestId();
  if (type == SNMP_PDU_GETBULK) {
    if (second != 0) nonRepeaters_ = second;
    if (third != 0) maxRepetitions_ = third;
  } else {
    if (second != 0) errorStatus_ = second;
    if (third != 0) errorIndex_ = third;
  }
  if (list != nullptr) AttachList(list);
  return true;
}

bool CSnmpPdu::SetData(const smiINT *type, const smiINT32 *requestId, const smiINT *second,
                       const smiINT *third, CSnmpVbl *list, int32_t *code) {
  if (type != nullptr) {
    if (!ValidType(static_cast<uint32_t>(*type))) {
      *code = SNMPAPI_PDU_INVALID;
      return false;
    }
    type_ = static_cast<uint32_t>(*type);
  }
  errorStatus_ = errorIndex_ = nonRepeaters_ = maxRepetitions_ = 0;
  // A response answers with its request's identifier, which may be 0: only
  // a request is given a fresh one for 0.
  const bool given = requestId != nullptr && (*requestId != 0 || type_ == SNMP_PDU_RESPONSE);
  requestId_ = given ? *requestId : DrawRequestId();
  // Error status and index are kept for every type but GetBulkRequest,
  // whose two values are non-repeaters and max-repetitions.
  if (type_ == SNMP_PDU_GETBULK) {
    if (second != nullptr) nonRepeaters_ = *second;
    if (third != nullptr) maxRepetitions_ = *third;
  } else {
    if (second != nullptr) errorStatus_ = *second;
    if (third != nullptr) errorIndex_ = *third;
  }
  if (list != nullptr) AttachList(list);
  return true;
}

void CSnmpPdu::GetData(smiINT *type, smiINT32 *requestId, smiINT *second, smiINT *third,
                       CSnmpVbl **list) const {
  if (type != nullptr) *type = static_cast<smiINT>(type_);
  if (requestId != nullptr) *requestId = requestId_;
  if (second != nullptr) *second = SecondValue();
  if (third != nullptr) *third = ThirdValue();
  if (list != nullptr && list_) *list = list_.get();
}

bool CSnmpPdu::SetV1TrapData(const smiOID *enterprise, const smiOCTETS *agentAddress, int32_t genericTrap,
                             int32_t specificTrap, uint32_t timeStamp, int32_t *code) {
  // The trap identifier is worked out before the list is touched: a generic
  // trap or an enterprise that is refused leaves the caller's bindings as
  // they were.
  std::vector<smiUINT32> trapArcs;
  if (genericTrap >= 0 && genericTrap <= 5) {
    trapArcs.assign(std::begin(kStandardTraps), std::end(kStandardTraps));
    trapArcs.push_back(static_cast<smiUINT32>(genericTrap + 1));
  } else if (genericTrap == 6) {
    uint32_t count = enterprise != nullptr && enterprise->ptr != nullptr ? enterprise->len : 0;
    if (count > kMaxOidArcs) {
      *code = SNMPAPI_OID_INVALID;
      return false;
    }
    trapArcs.assign(count != 0 ? enterprise->ptr : nullptr, count != 0 ? enterprise->ptr + count : nullptr);
    trapArcs.push_back(0);
    trapArcs.push_back(static_cast<smiUINT32>(specificTrap));
  } else {
    *code = SNMPAPI_GENERIC_TRAP_INVALID;
    return false;
  }
  std::vector<std::unique_ptr<CSnmpVb>> kept;
  if (list_) {
    kept = list_->TakeBindings();
  } else {
    if (Session() == nullptr) {
      *code = SNMPAPI_ALLOC_ERROR;
      return false;
    }
    list_ = Session()->NewVbl();
    if (!list_) {
      *code = SNMPAPI_ALLOC_ERROR;
      return false;
    }
  }
  // A binding that cannot be appended puts the bindings taken out back.
  auto restore = [&] {
    list_->Clear();
    for (auto &binding : kept) list_->Append(std::move(binding));
    return false;
  };
  smiVALUE value{};
  value.syntax = SNMP_SYNTAX_TIMETICKS;
  value.value.uNumber = timeStamp;
  smiOID name = ConstOid(kSysUpTime);
  if (!list_->SetEntry(0, &name, &value, code)) return restore();

  smiOID trapOid{static_cast<smiUINT32>(trapArcs.size()), trapArcs.data()};
  value = smiVALUE{};
  value.syntax = SNMP_SYNTAX_OID;
  value.value.oid = trapOid;
  name = ConstOid(kSnmpTrapOid);
  if (!list_->SetEntry(0, &name, &value, code)) return restore();

  if (agentAddress != nullptr && agentAddress->len == 4 && agentAddress->ptr != nullptr)
    std::memcpy(agentAddress_, agentAddress->ptr, 4);
  else
    std::memset(agentAddress_, 0, 4);

  for (auto &binding : kept) list_->Append(std::move(binding));

  if (enterprise != nullptr) {
    value = smiVALUE{};
    value.syntax = SNMP_SYNTAX_OID;
    value.value.oid = *enterprise;
    name = ConstOid(kSnmpTrapEnterprise);
    if (!list_->SetEntry(0, &name, &value, code)) return false;
  }
  return true;
}

bool CSnmpPdu::GetV1TrapView(V1TrapView *view, int32_t *code) const {
  *view = V1TrapView{};
  if (!list_ || list_->Count() < 2) {
    *code = SNMPAPI_VBL_INVALID;
    return false;
  }
  const CSnmpVb *upTime = list_->At(1);
  if (!OidEquals(upTime->Name(), kSysUpTime) || upTime->Value().syntax != SNMP_SYNTAX_TIMETICKS) {
    *code = SNMPAPI_VBL_INVALID;
    return false;
  }
  const CSnmpVb *trapOid = list_->At(2);
  if (!OidEquals(trapOid->Name(), kSnmpTrapOid) || trapOid->Value().syntax != SNMP_SYNTAX_OID) {
    *code = SNMPAPI_VBL_INVALID;
    return false;
  }
  const smiOID &trap = trapOid->Value().value.oid;
  if (trap.len > 2 && trap.ptr[trap.len - 2] == 0) {
    view->genericTrap = 6;
    view->specificTrap = static_cast<int32_t>(trap.ptr[trap.len - 1]);
  } else {
    if (trap.len != 10 || std::memcmp(trap.ptr, kStandardTraps, sizeof kStandardTraps) != 0) {
      *code = SNMPAPI_VBL_INVALID;
      return false;
    }
    int64_t generic = int64_t{trap.ptr[9]} - 1;
    view->genericTrap = generic >= 0 && generic <= 5 ? static_cast<int32_t>(generic) : 0;
    view->specificTrap = 0;
  }
  view->timeStamp = upTime->Value().value.uNumber;
  view->headerCount = 2;
  uint32_t count = list_->Count();
  view->lastCarriedIndex = count;
  const CSnmpVb *last = list_->At(count);
  if (count > 2 && OidEquals(last->Name(), kSnmpTrapEnterprise) && last->Value().syntax == SNMP_SYNTAX_OID) {
    view->lastCarriedIndex = count - 1;
    view->enterprise = last->Value().value.oid;
  }
  return true;
}

}  // namespace conduit
