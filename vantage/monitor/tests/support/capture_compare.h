// Comparing a packet read back from a capture file with the packet written:
// every field a file keeps, and the fields of the other kind of PDU empty.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "monitor/MonitorHookData.h"

inline void ExpectSameOctets(const smiOCTETS &a, const smiOCTETS &b, const char *name) {
  const auto x = TMonitorHookData::Bytes(a), y = TMonitorHookData::Bytes(b);
  EXPECT_EQ(std::vector<uint8_t>(x.begin(), x.end()), std::vector<uint8_t>(y.begin(), y.end())) << name;
}

inline void ExpectSamePacket(const TMonitorHookData &a, const TMonitorHookData &b) {
  EXPECT_EQ(a.dwFDateTime, b.dwFDateTime);
  EXPECT_EQ(a.nFReserved1, b.nFReserved1);
#define KX_SAME(field) EXPECT_EQ(a.field, b.field) << #field
  KX_SAME(nFDecryptedPduOffset);
  KX_SAME(nFAuthPrivError);
  KX_SAME(nFDirection);
  KX_SAME(nFSnmpProtocolVersion);
  KX_SAME(nFSnmpPacketType);
  KX_SAME(nFTlType);
  KX_SAME(nFDestPort);
  KX_SAME(nFSourcePort);
  KX_SAME(nFSecurityModel);
  KX_SAME(nFSecurityLevel);
  KX_SAME(dwFLocalEngineBoots);
  KX_SAME(dwFLocalEngineTime);
  KX_SAME(dwFRemoteEngineBoots);
  KX_SAME(dwFRemoteEngineTime);
  KX_SAME(nFAuthProtocol);
  KX_SAME(nFPrivProtocol);
  KX_SAME(bFSnmpV1Trap);
  KX_SAME(bFRetransmit);
  KX_SAME(dwFRequestId);
  KX_SAME(dwFMessageId);
  KX_SAME(nFTrapGenericType);
  KX_SAME(nFTrapSpecificType);
  KX_SAME(dwFTrapTimeStamp);
#undef KX_SAME
  const bool bulk = a.nFSnmpPacketType == 165;
  EXPECT_EQ(a.nFNonRepeaters, bulk ? b.nFNonRepeaters : 0);
  EXPECT_EQ(a.nFMaxRepetitions, bulk ? b.nFMaxRepetitions : 0);
  EXPECT_EQ(a.nFErrorStatus, bulk ? 0 : b.nFErrorStatus);
#define KX_SAME_OCTETS(field) ExpectSameOctets(a.field, b.field, #field)
  KX_SAME_OCTETS(pFPacket);
  KX_SAME_OCTETS(pFEncryptedPdu);
  KX_SAME_OCTETS(pFDecryptedPdu);
  KX_SAME_OCTETS(pFCommunity);
  KX_SAME_OCTETS(pFDestAddress);
  KX_SAME_OCTETS(pFSourceAddress);
  KX_SAME_OCTETS(pFContextName);
  KX_SAME_OCTETS(pFContextEngineId);
  KX_SAME_OCTETS(pFSecurityName);
  KX_SAME_OCTETS(pFSecurityEngineId);
  KX_SAME_OCTETS(pFLocalSecurityEngineId);
  KX_SAME_OCTETS(pFTrapAddress);
#undef KX_SAME_OCTETS
  ASSERT_EQ(a.pFTrapEnterpriseOid.len, b.pFTrapEnterpriseOid.len);
  for (smiUINT32 i = 0; i < a.pFTrapEnterpriseOid.len; ++i)
    EXPECT_EQ(a.pFTrapEnterpriseOid.ptr[i], b.pFTrapEnterpriseOid.ptr[i]);
}
