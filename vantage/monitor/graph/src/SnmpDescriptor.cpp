// The polled object of a graph series and its locked value.
#include "graph/SnmpDescriptor.h"

#include "platform/clock.h"

namespace {
using Guard = std::lock_guard<std::recursive_mutex>;
}  // namespace

// Keeps one polled object: its profile, its WinSNMP handles and the last value, status and poll
// times. The polling thread builds the handles and stores answers through SetValue, while other
// threads read copies through the getters, all under m_cs. That mutex is recursive, so a thread
// already holding it can still call the locking setters.
TSnmpDescriptor::TSnmpDescriptor() : ap(std::make_unique<TAgentProfile>()) {}

TSnmpDescriptor::~TSnmpDescriptor() {
  dwSignature = 0;
  FreeSnmpResources();
}

// Every handle is zeroed once freed, so a second call frees nothing twice. That happens in
// practice: the polling thread calls this on removal and the destructor calls it again.
void TSnmpDescriptor::FreeSnmpResources() {
  Guard lock(m_cs);
  if (hFAgentEntity) SnmpFreeEntity(hFAgentEntity);
  hFAgentEntity = 0;
  if (hFViewContext) SnmpFreeContext(hFViewContext);
  hFViewContext = 0;
  if (smiFOid.ptr) SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&smiFOid));
  smiFOid = smiOID{};
  if (smiSecurityEngineId.ptr)
    SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&smiSecurityEngineId));
  smiSecurityEngineId = smiOCTETS{};
  // The profile goes as well, so code that reaches the descriptor later must expect a null ap.
  ap.reset();
}

bool TSnmpDescriptor::RebuildInformation() {
  // Object "1.3.6.1.2.1.2.2.1.10" with index "3" becomes "1.3.6.1.2.1.2.2.1.10.3"; without an
  // index the object text has to hold the full OID.
  const std::string text = sFIndex.empty() ? sFObject : sFObject + "." + sFIndex;
  if (smiFOid.ptr) SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&smiFOid));
  smiFOid = smiOID{};
  if (SnmpStrToOid(text.c_str(), &smiFOid) == SNMPAPI_FAILURE) {
    // Cleared again after a failed conversion, so that a later release finds no leftover pointer.
    smiFOid = smiOID{};
    return false;
  }
  return true;
}

bool TSnmpDescriptor::SetValue(const smiVALUE &value) {
  Guard lock(m_cs);
  dwFLastPollTime = GetTickCount();
  ++nFPollCount;
  // All three forms start at 0, so an answer without a number reads as 0 instead of keeping the
  // previous sample.
  n64FCurrentValue = 0;
  dw64FCurrentValue = 0;
  doubleFCurrentValue = 0;
  dwFCurrentValueSyntax = value.syntax;
  switch (value.syntax) {
    case SNMP_SYNTAX_INT:
      n64FCurrentValue = value.value.sNumber;
      // The unsigned form holds the magnitude: -5 is stored as -5, 5 and -5.0. Widening to 64 bits
      // before negating keeps the smallest 32-bit integer in range.
      dw64FCurrentValue = value.value.sNumber < 0
                              ? 0 - static_cast<uint64_t>(static_cast<int64_t>(value.value.sNumber))
                              : static_cast<uint64_t>(value.value.sNumber);
      doubleFCurrentValue = value.value.sNumber;
      return true;
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
    case SNMP_SYNTAX_TIMETICKS:
      n64FCurrentValue = value.value.uNumber;
      dw64FCurrentValue = value.value.uNumber;
      doubleFCurrentValue = value.value.uNumber;
      return true;
    case SNMP_SYNTAX_CNTR64:
      // Two 32-bit halves make the counter: high part 1 and low part 2 give 4294967298. The high
      // part must be widened before the shift.
      dw64FCurrentValue =
          (static_cast<uint64_t>(value.value.hNumber.hipart) << 32) | value.value.hNumber.lopart;
      n64FCurrentValue = static_cast<int64_t>(dw64FCurrentValue);
      doubleFCurrentValue = static_cast<double>(dw64FCurrentValue);
      return true;
    // Valid answers that carry no number: the value stays 0 and the stored syntax tells a reader
    // why.
    case SNMP_SYNTAX_OCTETS:
    case SNMP_SYNTAX_NULL:
    case SNMP_SYNTAX_OID:
    case SNMP_SYNTAX_IPADDR:
    case SNMP_SYNTAX_OPAQUE:
    case SNMP_SYNTAX_NSAPADDR:
      return true;
    default:
      return false;
  }
}

bool TSnmpDescriptor::SetStatus(const std::string &text) {
  SetsStatus(text);
  return true;
}

int64_t TSnmpDescriptor::n64CurrentValue() const {
  Guard lock(m_cs);
  return n64FCurrentValue;
}
uint64_t TSnmpDescriptor::dw64CurrentValue() const {
  Guard lock(m_cs);
  return dw64FCurrentValue;
}
double TSnmpDescriptor::doubleCurrentValue() const {
  Guard lock(m_cs);
  return doubleFCurrentValue;
}
uint32_t TSnmpDescriptor::dwCurrentValueSyntax() const {
  Guard lock(m_cs);
  return dwFCurrentValueSyntax;
}
std::string TSnmpDescriptor::sStatus() const {
  Guard lock(m_cs);
  return sFStatus;
}
// The text and its flag change under one lock, so a reader that sees the flag set also finds the
// new text. The flag stays set until SetbUpdateStatusLegend clears it.
void TSnmpDescriptor::SetsStatus(const std::string &text) {
  Guard lock(m_cs);
  sFStatus = text;
  bFUpdateStatusLegend = true;
}
bool TSnmpDescriptor::bUpdateStatusLegend() const {
  Guard lock(m_cs);
  return bFUpdateStatusLegend;
}
void TSnmpDescriptor::SetbUpdateStatusLegend(bool value) {
  Guard lock(m_cs);
  bFUpdateStatusLegend = value;
}
TPollingState TSnmpDescriptor::PollingState() const {
  Guard lock(m_cs);
  return FPollingState;
}
void TSnmpDescriptor::SetPollingState(TPollingState state) {
  Guard lock(m_cs);
  FPollingState = state;
}
uint32_t TSnmpDescriptor::dwLastPollTime() const {
  Guard lock(m_cs);
  return dwFLastPollTime;
}
void TSnmpDescriptor::SetdwLastPollTime(uint32_t value) {
  Guard lock(m_cs);
  dwFLastPollTime = value;
}
int32_t TSnmpDescriptor::nPollCount() const {
  Guard lock(m_cs);
  return nFPollCount;
}
void TSnmpDescriptor::SetnPollCount(int32_t value) {
  Guard lock(m_cs);
  nFPollCount = value;
}
// Sets just the three numeric forms; unlike SetValue, it leaves the syntax, the poll time and the
// poll count alone.
void TSnmpDescriptor::SetCurrentValue(int64_t value) {
  Guard lock(m_cs);
  n64FCurrentValue = value;
  dw64FCurrentValue = static_cast<uint64_t>(value);
  doubleFCurrentValue = static_cast<double>(value);
}
