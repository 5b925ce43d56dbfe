// One captured SNMP message and its descriptors.
#include "monitor/MonitorHookData.h"

#include <cstring>

namespace {

void FreeOctets(smiOCTETS &octets) {
  if (octets.ptr) SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&octets));
  octets = smiOCTETS{};
}

void FreeOid(smiOID &oid) {
  if (oid.ptr) SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&oid));
  oid = smiOID{};
}

}  // namespace

TMonitorHookData::TMonitorHookData(HMONITORHOOK hHook) : hFHook(hHook) {}

TMonitorHookData::~TMonitorHookData() {
  nSignature = 0;
  FreeDescriptors();
}

void TMonitorHookData::FreeDescriptors() {
  for (smiOCTETS *o :
       {&pFPacket, &pFEncryptedPdu, &pFDecryptedPdu, &pFCommunity, &pFDestAddress, &pFSourceAddress,
        &pFContextName, &pFContextEngineId, &pFSecurityName, &pFSecurityEngineId, &pFLocalSecurityEngineId,
        &pFAuthKey, &pFAuthKeyLocalized, &pFPrivKey, &pFPrivKeyLocalized, &pFTrapAddress, &pFReserved3})
    FreeOctets(*o);
  FreeOid(pFTrapEnterpriseOid);
}

bool TMonitorHookData::MonitorGetData() {
  // The engine writes straight into the fields; the numeric ones it hands
  // out as unsigned 32-bit values and bytes.
  smiUINT32 direction = 0, version = 0, pduType = 0, tlType = 0, tlDomain = 0, securityModel = 0,
            securityLevel = 0, authProtocol = 0, privProtocol = 0, errorStatus = 0, errorIndex = 0,
            nonRepeaters = 0, maxRepetitions = 0, generic = 0, specific = 0, decryptedOffset = 0,
            authPrivError = 0, milliseconds = 0, reserved2 = 0;
  smiINT32 destPort = 0, sourcePort = 0;
  smiBYTE v1Trap = 0, retransmit = 0;
  const SNMPAPI_STATUS got = GetMonitorPacketEx(
      hFHook, &dwFDateTime, &pFPacket, &pFEncryptedPdu, &pFDecryptedPdu, &decryptedOffset, &authPrivError,
      &pFCommunity, &direction, &version, &pduType, &tlType, &tlDomain, &pFDestAddress, &destPort,
      &pFSourceAddress, &sourcePort, &securityModel, &securityLevel, &dwFLocalEngineBoots,
      &dwFLocalEngineTime, &dwFRemoteEngineBoots, &dwFRemoteEngineTime, &pFContextName, &pFContextEngineId,
      &pFSecurityName, &pFSecurityEngineId, &pFLocalSecurityEngineId, &authProtocol, &pFAuthKey,
      &pFAuthKeyLocalized, &privProtocol, &pFPrivKey, &pFPrivKeyLocalized, &v1Trap, &retransmit,
      &dwFRequestId, &dwFMessageId, &errorStatus, &errorIndex, &nonRepeaters, &maxRepetitions, &generic,
      &specific, &dwFTrapTimeStamp, &pFTrapEnterpriseOid, &pFTrapAddress, &milliseconds, &reserved2,
      &pFReserved3);
  if (got != 1) return false;
  nFDecryptedPduOffset = static_cast<int32_t>(decryptedOffset);
  nFAuthPrivError = static_cast<int32_t>(authPrivError);
  nFDirection = static_cast<int32_t>(direction);
  nFSnmpProtocolVersion = static_cast<int32_t>(version);
  nFSnmpPacketType = static_cast<int32_t>(pduType);
  nFTlType = static_cast<int32_t>(tlType);
  nFTlDomain = static_cast<int32_t>(tlDomain);
  nFDestPort = destPort;
  nFSourcePort = sourcePort;
  nFSecurityModel = static_cast<int32_t>(securityModel);
  nFSecurityLevel = static_cast<int32_t>(securityLevel);
  nFAuthProtocol = static_cast<int32_t>(authProtocol);
  nFPrivProtocol = static_cast<int32_t>(privProtocol);
  bFSnmpV1Trap = v1Trap != 0;
  bFRetransmit = retransmit != 0;
  nFErrorStatus = static_cast<int32_t>(errorStatus);
  nFErrorIndex = static_cast<int32_t>(errorIndex);
  nFNonRepeaters = static_cast<int32_t>(nonRepeaters);
  nFMaxRepetitions = static_cast<int32_t>(maxRepetitions);
  nFTrapGenericType = static_cast<int32_t>(generic);
  nFTrapSpecificType = static_cast<int32_t>(specific);
  nFReserved1 = static_cast<int32_t>(milliseconds);
  nFReserved2 = static_cast<int32_t>(reserved2);
  return true;
}

void TMonitorHookData::AssignOctets(smiOCTETS &field, std::span<const uint8_t> bytes) {
  FreeOctets(field);
  if (bytes.empty()) return;
  auto *memory = static_cast<smiLPBYTE>(KxSnmpAllocateDescriptorMemory(static_cast<smiUINT32>(bytes.size())));
  if (!memory) return;
  std::memcpy(memory, bytes.data(), bytes.size());
  field.ptr = memory;
  field.len = static_cast<smiUINT32>(bytes.size());
}

void TMonitorHookData::AssignOid(smiOID &field, std::span<const smiUINT32> ids) {
  FreeOid(field);
  if (ids.empty()) return;
  auto *memory =
      static_cast<smiLPUINT32>(KxSnmpAllocateDescriptorMemory(static_cast<smiUINT32>(ids.size_bytes())));
  if (!memory) return;
  std::memcpy(memory, ids.data(), ids.size_bytes());
  field.ptr = memory;
  field.len = static_cast<smiUINT32>(ids.size());
}
