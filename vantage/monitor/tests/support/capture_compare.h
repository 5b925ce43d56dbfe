// Comparing a packet read back from a capture file with the packet written:
// every field a file keeps, and the fields the file leaves out for that kind
// of packet (the other kind of PDU's, the SNMPv3 ones of older versions) at
// their defaults.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "monitor/MonitorHookData.h"

// Checks two packets field by field with non-fatal expectations, so one run reports many
// differences at once. ExpectSamePacket takes the packet read back first and the written one
// second, and uses ExpectSameOctets for the byte strings. The written packet's version decides
// whether the SNMPv3 fields must match or be empty.
inline void ExpectSameOctets(const smiOCTETS &a, const smiOCTETS &b, const char *name) {
  const auto x = TMonitorHookData::Bytes(a), y = TMonitorHookData::Bytes(b);
  EXPECT_EQ(std::vector<uint8_t>(x.begin(), x.end()), std::vector<uint8_t>(y.begin(), y.end())) << name;
}

inline void ExpectSamePacket(const TMonitorHookData &a, const TMonitorHookData &b) {
  EXPECT_EQ(a.dwFDateTime, b.dwFDateTime);
  EXPECT_EQ(a.nFReserved1, b.nFReserved1);
  const bool v3 = b.nFSnmpProtocolVersion == 3;
#define KX_SAME(field) EXPECT_EQ(a.field, b.field) << #field
// For a written version 2 packet with nFAuthProtocol 3, the packet read back must hold 0, not 3.
#define KX_SAME_V3(field) EXPECT_EQ(a.field, v3 ? b.field : decltype(b.field){}) << #field
  KX_SAME_V3(nFDecryptedPduOffset);
  KX_SAME_V3(nFAuthPrivError);
  KX_SAME(nFDirection);
  KX_SAME(nFSnmpProtocolVersion);
  KX_SAME(nFSnmpPacketType);
  KX_SAME(nFTlType);
  KX_SAME(nFDestPort);
  KX_SAME(nFSourcePort);
  KX_SAME(nFSecurityModel);
  KX_SAME(nFSecurityLevel);
  KX_SAME_V3(dwFLocalEngineBoots);
  KX_SAME_V3(dwFLocalEngineTime);
  KX_SAME_V3(dwFRemoteEngineBoots);
  KX_SAME_V3(dwFRemoteEngineTime);
  KX_SAME_V3(nFAuthProtocol);
  KX_SAME_V3(nFPrivProtocol);
  KX_SAME(bFSnmpV1Trap);
  KX_SAME(bFRetransmit);
  KX_SAME(dwFRequestId);
  KX_SAME_V3(dwFMessageId);
  KX_SAME(nFTrapGenericType);
  KX_SAME(nFTrapSpecificType);
  KX_SAME(dwFTrapTimeStamp);
#undef KX_SAME_V3
#undef KX_SAME
  // Type 165 is GetBulk, whose PDU carries non-repeaters and max-repetitions where others carry
  // error status and index. A response (162) must therefore come back with both bulk fields 0 and
  // its error status kept.
  const bool bulk = a.nFSnmpPacketType == 165;
  EXPECT_EQ(a.nFNonRepeaters, bulk ? b.nFNonRepeaters : 0);
  EXPECT_EQ(a.nFMaxRepetitions, bulk ? b.nFMaxRepetitions : 0);
  EXPECT_EQ(a.nFErrorStatus, bulk ? 0 : b.nFErrorStatus);
#define KX_SAME_OCTETS(field) ExpectSameOctets(a.field, b.field, #field)
// Outside SNMPv3 only the length is checked, whatever the written packet held.
#define KX_SAME_OCTETS_V3(field) \
  if (v3) ExpectSameOctets(a.field, b.field, #field); \
  else EXPECT_EQ(a.field.len, 0u) << #field
  KX_SAME_OCTETS(pFPacket);
  KX_SAME_OCTETS_V3(pFEncryptedPdu);
  KX_SAME_OCTETS_V3(pFDecryptedPdu);
  KX_SAME_OCTETS(pFCommunity);
  KX_SAME_OCTETS(pFDestAddress);
  KX_SAME_OCTETS(pFSourceAddress);
  KX_SAME_OCTETS_V3(pFContextName);
  KX_SAME_OCTETS_V3(pFContextEngineId);
  KX_SAME_OCTETS_V3(pFSecurityName);
  KX_SAME_OCTETS_V3(pFSecurityEngineId);
  KX_SAME_OCTETS_V3(pFLocalSecurityEngineId);
  KX_SAME_OCTETS(pFTrapAddress);
#undef KX_SAME_OCTETS_V3
#undef KX_SAME_OCTETS
  // A length mismatch must leave the function here, because the loop runs to a's length and would
  // read past the end of a shorter b.
  ASSERT_EQ(a.pFTrapEnterpriseOid.len, b.pFTrapEnterpriseOid.len);
  for (smiUINT32 i = 0; i < a.pFTrapEnterpriseOid.len; ++i)
    EXPECT_EQ(a.pFTrapEnterpriseOid.ptr[i], b.pFTrapEnterpriseOid.ptr[i]);
}
