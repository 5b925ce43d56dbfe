// SnmpEncodeMsg and SnmpDecodeMsg: messages built and read without a
// network, the SNMPv1 <-> SNMPv2 trap translation and the size limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api_fixture.h"
#include "conduit/conduit.h"

namespace {

class EncodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    session_ = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD, 1, 0x400);  // its endpoints set the size limit
    ASSERT_NE(session_, 0u);
    self_ = SnmpStrToEntity(session_, "127.0.0.1");
    peer_ = SnmpStrToEntity(session_, "127.0.0.1");
    std::string community = "public";
    smiOCTETS c = OctetsOf(community);
    context_ = SnmpStrToContext(session_, &c);
  }
  void TearDown() override {
    SnmpClose(session_);
    SnmpCleanup();
  }
  HSNMP_PDU Pdu(smiINT type, std::vector<std::pair<std::vector<smiUINT32>, smiVALUE>> bindings) {
    HSNMP_VBL vbl = SnmpCreateVbl(session_, nullptr, nullptr);
    for (auto &b : bindings) {
      smiOID name = OidOf(b.first);
      SnmpSetVb(vbl, 0, &name, &b.second);
    }
    return SnmpCreatePdu(session_, type, 0, 0, 0, vbl);
  }
  // Reads message back and frees it: the decoded PDU's list, and its type
  // when asked; 0 when the message does not decode.
  HSNMP_VBL Decode(smiOCTETS &message, smiINT *type = nullptr) {
    HSNMP_ENTITY src = 0, dst = 0;
    HSNMP_CONTEXT ctx = 0;
    HSNMP_PDU back = 0;
    const bool decoded = SnmpDecodeMsg(session_, &src, &dst, &ctx, &back, &message) == SNMPAPI_SUCCESS;
    SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&message));
    HSNMP_VBL vbl = 0;
    if (!decoded)
      ADD_FAILURE() << "the message does not decode";
    else
      EXPECT_EQ(SnmpGetPduData(back, type, nullptr, nullptr, nullptr, &vbl), SNMPAPI_SUCCESS);
    return vbl;
  }
  HSNMP_SESSION session_ = 0;
  HSNMP_ENTITY self_ = 0, peer_ = 0;
  HSNMP_CONTEXT context_ = 0;
};

smiVALUE Ticks(smiUINT32 t) {
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_TIMETICKS;
  v.value.uNumber = t;
  return v;
}

smiVALUE Oid(std::vector<smiUINT32> &arcs) {
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_OID;
  v.value.oid = OidOf(arcs);
  return v;
}

// An application that keeps every object it creates runs out of numbers: a
// full table refuses the next object with the allocation error rather than
// drawing numbers for ever, the other tables go on, and a freed number is
// taken again.
TEST_F(EncodeTest, AFullTableRefusesTheNextObject) {
  smiVALUE none{};
  none.syntax = SNMP_SYNTAX_NULL;
  HSNMP_PDU pdu = Pdu(SNMP_PDU_GET, {{{1, 3, 6, 1, 2, 1, 1, 5, 0}, none}});
  smiOCTETS message{};
  ASSERT_EQ(SnmpEncodeMsg(session_, self_, peer_, context_, pdu, &message), SNMPAPI_SUCCESS);
  std::vector<HSNMP_VBL> lists;
  for (;;) {
    HSNMP_VBL vbl = SnmpCreateVbl(session_, nullptr, nullptr);
    if (vbl == 0) break;
    lists.push_back(vbl);
    ASSERT_LT(lists.size(), 65535u);
  }
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_ALLOC_ERROR);
  EXPECT_GT(lists.size(), 65500u);
  EXPECT_EQ(SnmpDuplicateVbl(session_, lists[0]), 0u);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_ALLOC_ERROR);
  // A duplicate PDU shares its source's list: it needs no list number.
  const HSNMP_PDU duplicate = SnmpDuplicatePdu(session_, pdu);
  EXPECT_NE(duplicate, 0u);
  EXPECT_EQ(SnmpFreePdu(duplicate), SNMPAPI_SUCCESS);
  HSNMP_ENTITY src = 0, dst = 0;
  HSNMP_CONTEXT ctx = 0;
  HSNMP_PDU back = 0;
  EXPECT_EQ(SnmpDecodeMsg(session_, &src, &dst, &ctx, &back, &message), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_ALLOC_ERROR);
  // The other tables go on.
  HSNMP_PDU other = SnmpCreatePdu(session_, SNMP_PDU_GET, 2, 0, 0, 0);
  EXPECT_NE(other, 0u);
  // A freed number is taken again.
  ASSERT_EQ(SnmpFreeVbl(lists.back()), SNMPAPI_SUCCESS);
  lists.pop_back();
  EXPECT_EQ(SnmpDecodeMsg(session_, &src, &dst, &ctx, &back, &message), SNMPAPI_SUCCESS);
  EXPECT_NE(back, 0u);
  SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&message));
  for (HSNMP_VBL vbl : lists) EXPECT_EQ(SnmpFreeVbl(vbl), SNMPAPI_SUCCESS);
}

// A decoding that asks for the PDU alone takes no entity or context for
// good: with room for just the two entities one decoding needs, the next
// decoding still finds that room.
TEST_F(EncodeTest, DecodingWithoutEntityOutputsKeepsNoEntities) {
  smiVALUE none{};
  none.syntax = SNMP_SYNTAX_NULL;
  HSNMP_PDU pdu = Pdu(SNMP_PDU_GET, {{{1, 3, 6, 1, 2, 1, 1, 5, 0}, none}});
  smiOCTETS message{};
  ASSERT_EQ(SnmpEncodeMsg(session_, self_, peer_, context_, pdu, &message), SNMPAPI_SUCCESS);
  std::vector<HSNMP_ENTITY> entities;
  for (;;) {
    HSNMP_ENTITY entity = SnmpStrToEntity(session_, "127.0.0.1");
    if (entity == 0) break;
    entities.push_back(entity);
    ASSERT_LT(entities.size(), 65535u);
  }
  ASSERT_EQ(SnmpGetLastError(session_), SNMPAPI_ALLOC_ERROR);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(SnmpFreeEntity(entities.back()), SNMPAPI_SUCCESS);
    entities.pop_back();
  }
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    HSNMP_PDU back = 0;
    ASSERT_EQ(SnmpDecodeMsg(session_, nullptr, nullptr, nullptr, &back, &message), SNMPAPI_SUCCESS);
    HSNMP_VBL list = 0;
    ASSERT_EQ(SnmpGetPduData(back, nullptr, nullptr, nullptr, nullptr, &list), SNMPAPI_SUCCESS);
    EXPECT_EQ(SnmpCountVbl(list), 1u);
    EXPECT_EQ(SnmpFreeVbl(list), SNMPAPI_SUCCESS);
    EXPECT_EQ(SnmpFreePdu(back), SNMPAPI_SUCCESS);
  }
  SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&message));
  for (HSNMP_ENTITY entity : entities) EXPECT_EQ(SnmpFreeEntity(entity), SNMPAPI_SUCCESS);
}

TEST_F(EncodeTest, SnmpV2TrapToAV1EntityComesBackTranslated) {
  std::vector<smiUINT32> upTime = {1, 3, 6, 1, 2, 1, 1, 3, 0}, trapOid = {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};
  std::vector<smiUINT32> trap = {1, 3, 6, 1, 4, 1, 9, 0, 17}, name = {1, 3, 6, 1, 2, 1, 1, 5, 0};
  smiVALUE number{};
  number.syntax = SNMP_SYNTAX_INT;
  number.value.sNumber = -5;
  HSNMP_PDU pdu = Pdu(SNMP_PDU_TRAP, {{upTime, Ticks(777)}, {trapOid, Oid(trap)}, {name, number}});
  ASSERT_EQ(SnmpSetTranslateModeEx(peer_, SNMPAPI_UNTRANSLATED_V1), SNMPAPI_SUCCESS);
  smiOCTETS message{};
  ASSERT_EQ(SnmpEncodeMsg(session_, self_, peer_, context_, pdu, &message), SNMPAPI_SUCCESS);
  ASSERT_GT(message.len, 4u);
  EXPECT_EQ(message.ptr[0], 0x30);
  smiINT type = 0;
  HSNMP_VBL vbl = Decode(message, &type);
  ASSERT_NE(vbl, 0u);
  EXPECT_EQ(type, SNMP_PDU_TRAP);
  ASSERT_EQ(SnmpCountVbl(vbl), 4u);
  auto binding = [&](smiUINT32 i, std::vector<smiUINT32> *name, smiVALUE *value) {
    smiOID n{};
    ASSERT_EQ(SnmpGetVb(vbl, i, &n, value), SNMPAPI_SUCCESS);
    *name = ArcsOf(n);
    SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&n));
  };
  std::vector<smiUINT32> n;
  smiVALUE v{};
  binding(2, &n, &v);
  EXPECT_EQ(ArcsOf(v.value.oid), trap);
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&v.value.oid));
  binding(3, &n, &v);
  EXPECT_EQ(v.value.sNumber, -5);
  binding(4, &n, &v);
  EXPECT_EQ(n, (std::vector<smiUINT32>{1, 3, 6, 1, 6, 3, 1, 1, 4, 3, 0}));
  EXPECT_EQ(ArcsOf(v.value.oid), (std::vector<smiUINT32>{1, 3, 6, 1, 4, 1, 9}));
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&v.value.oid));
}

// The WinSNMP way to an SNMPv1 trap: a PDU of the Trap type whose fields are
// set with SnmpSetV1TrapPduData. The message carries those fields in the
// Trap-PDU header and only the application's own bindings in its list.
TEST_F(EncodeTest, V1TrapPduCarriesItsFieldsInTheTrapHeader) {
  std::vector<smiUINT32> name = {1, 3, 6, 1, 2, 1, 1, 5, 0};
  std::vector<smiUINT32> enterprise = {1, 3, 6, 1, 4, 1, 32473, 5};
  std::string text = "lab";
  smiVALUE value{};
  value.syntax = SNMP_SYNTAX_OCTETS;
  value.value.string = OctetsOf(text);
  HSNMP_PDU pdu = Pdu(SNMP_PDU_V1TRAP, {{name, value}});
  smiOID ent = OidOf(enterprise);
  smiBYTE address[4] = {10, 1, 2, 3};
  smiOCTETS agent{4, address};
  const smiINT32 generic = 6, specific = 77;
  const smiTIMETICKS stamp = 999;
  ASSERT_EQ(SnmpSetV1TrapPduData(pdu, &ent, &agent, &generic, &specific, &stamp), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpSetTranslateModeEx(peer_, SNMPAPI_UNTRANSLATED_V1), SNMPAPI_SUCCESS);
  smiOCTETS message{};
  ASSERT_EQ(SnmpEncodeMsg(session_, self_, peer_, context_, pdu, &message), SNMPAPI_SUCCESS);
  // 30 len 02 01 00 04 06 "public" A4 len 06 08 <enterprise> 40 04 <agent>
  // 02 01 06 02 01 4D 43 02 03 E7 30 ...
  std::vector<uint8_t> bytes(message.ptr, message.ptr + message.len);
  const std::vector<uint8_t> header = {0x06, 0x09, 0x2B, 0x06, 0x01, 0x04, 0x01, 0x81, 0xFD,
                                       0x59, 0x05, 0x40, 0x04, 10,   1,    2,    3,    0x02,
                                       0x01, 0x06, 0x02, 0x01, 0x4D, 0x43, 0x02, 0x03, 0xE7};
  ASSERT_GT(bytes.size(), 15 + header.size());
  EXPECT_EQ(bytes[13], 0xA4);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 15, bytes.begin() + 15 + header.size()), header);
  HSNMP_VBL vbl = Decode(message);
  ASSERT_NE(vbl, 0u);
  // sysUpTime.0, snmpTrapOID.0, sysName.0, snmpTrapEnterprise.0: each once.
  EXPECT_EQ(SnmpCountVbl(vbl), 4u);
}

// SNMPv2c has no Trap-PDU: the same PDU to an SNMPv2c entity leaves as the
// SNMPv2-Trap that its list makes, which a receiver reads.
TEST_F(EncodeTest, V1TrapPduToAV2cEntityLeavesAsSnmpV2Trap) {
  std::vector<smiUINT32> enterprise = {1, 3, 6, 1, 4, 1, 9};
  HSNMP_PDU pdu = Pdu(SNMP_PDU_V1TRAP, {});
  smiOID ent = OidOf(enterprise);
  const smiINT32 generic = 6, specific = 1;
  const smiTIMETICKS stamp = 5;
  ASSERT_EQ(SnmpSetV1TrapPduData(pdu, &ent, nullptr, &generic, &specific, &stamp), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpSetTranslateModeEx(peer_, SNMPAPI_UNTRANSLATED_V2), SNMPAPI_SUCCESS);
  smiOCTETS message{};
  ASSERT_EQ(SnmpEncodeMsg(session_, self_, peer_, context_, pdu, &message), SNMPAPI_SUCCESS);
  ASSERT_GT(message.len, 14u);
  EXPECT_EQ(message.ptr[13], SNMP_PDU_TRAP);
  smiINT type = 0;
  HSNMP_VBL vbl = Decode(message, &type);
  ASSERT_NE(vbl, 0u);
  EXPECT_EQ(type, SNMP_PDU_TRAP);
  ASSERT_EQ(SnmpCountVbl(vbl), 3u);
  smiOID name{};
  smiVALUE value{};
  ASSERT_EQ(SnmpGetVb(vbl, 2, &name, &value), SNMPAPI_SUCCESS);
  EXPECT_EQ(ArcsOf(value.value.oid), (std::vector<smiUINT32>{1, 3, 6, 1, 4, 1, 9, 0, 1}));
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&name));
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&value.value.oid));
}

TEST_F(EncodeTest, GetBulkToAV1EntityLeavesAsGetNext) {
  std::vector<smiUINT32> name = {1, 3, 6, 1};
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  HSNMP_VBL vbl = SnmpCreateVbl(session_, nullptr, nullptr);
  smiOID oid = OidOf(name);
  SnmpSetVb(vbl, 0, &oid, &null);
  HSNMP_PDU pdu = SnmpCreatePdu(session_, SNMP_PDU_GETBULK, 0, 2, 30, vbl);
  SnmpSetTranslateModeEx(peer_, SNMPAPI_UNTRANSLATED_V1);
  smiOCTETS message{};
  ASSERT_EQ(SnmpEncodeMsg(session_, self_, peer_, context_, pdu, &message), SNMPAPI_SUCCESS);
  HSNMP_ENTITY src, dst;
  HSNMP_CONTEXT ctx;
  HSNMP_PDU back;
  ASSERT_EQ(SnmpDecodeMsg(session_, &src, &dst, &ctx, &back, &message), SNMPAPI_SUCCESS);
  smiINT type = 0, second = -1, third = -1;
  SnmpGetPduData(back, &type, nullptr, &second, &third, nullptr);
  EXPECT_EQ(type, SNMP_PDU_GETNEXT);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(third, 0);
  SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&message));
}

TEST_F(EncodeTest, RefusalsAndTheSizeLimit) {
  std::vector<smiUINT32> name = {1, 3, 6, 1, 2, 1, 1, 1, 0};
  std::string big(70000, 'x');
  smiVALUE text{};
  text.syntax = SNMP_SYNTAX_OCTETS;
  text.value.string = OctetsOf(big);
  HSNMP_PDU pdu = Pdu(SNMP_PDU_SET, {{name, text}});
  smiOCTETS message{};
  EXPECT_EQ(SnmpEncodeMsg(session_, self_, peer_, context_, pdu, nullptr), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), 79u);
  EXPECT_EQ(SnmpEncodeMsg(session_, self_, peer_, context_, pdu, &message), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_TL_PDU_TOO_BIG);
  // An SNMPv1 entity cannot carry an Inform.
  SnmpSetTranslateModeEx(peer_, SNMPAPI_UNTRANSLATED_V1);
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  HSNMP_PDU inform = Pdu(SNMP_PDU_INFORM, {{name, null}});
  EXPECT_EQ(SnmpEncodeMsg(session_, self_, peer_, context_, inform, &message), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_OPERATION_INVALID);
  // A Report is never sent; a request with error status and index is refused.
  HSNMP_PDU report = Pdu(SNMP_PDU_REPORT, {{name, null}});
  EXPECT_EQ(SnmpSendMsg(session_, self_, peer_, context_, report), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_OPERATION_INVALID);
  HSNMP_VBL vbl = SnmpCreateVbl(session_, nullptr, nullptr);
  HSNMP_PDU bad = SnmpCreatePdu(session_, SNMP_PDU_GET, 0, 5, 1, vbl);
  EXPECT_EQ(SnmpSendMsg(session_, self_, peer_, context_, bad), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_PDU_INVALID);
  // Garbage does not decode.
  uint8_t junk[] = {0x30, 0x03, 0x02, 0x01, 0x07};
  smiOCTETS in{sizeof junk, junk};
  HSNMP_ENTITY src, dst;
  HSNMP_CONTEXT ctx;
  HSNMP_PDU back;
  EXPECT_EQ(SnmpDecodeMsg(session_, &src, &dst, &ctx, &back, &in), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_OTHER_ERROR);
}

TEST_F(EncodeTest, ADecodedMessageNamesTheSessionsEndpointAsBothEntities) {
  std::vector<smiUINT32> name = {1, 3, 6, 1, 2, 1, 1, 1, 0};
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  HSNMP_PDU pdu = Pdu(SNMP_PDU_GET, {{name, null}});
  smiOCTETS message{};
  ASSERT_EQ(SnmpEncodeMsg(session_, self_, peer_, context_, pdu, &message), SNMPAPI_SUCCESS);
  HSNMP_ENTITY src = 0, dst = 0;
  HSNMP_CONTEXT ctx = 0;
  HSNMP_PDU back = 0;
  ASSERT_EQ(SnmpDecodeMsg(session_, &src, &dst, &ctx, &back, &message), SNMPAPI_SUCCESS);
  SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&message));
  // Both carry the address and port of the session's IPv4 endpoint.
  char source[64] = {}, destination[64] = {};
  ASSERT_EQ(SnmpEntityToStr(src, sizeof source, source), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpEntityToStr(dst, sizeof destination, destination), SNMPAPI_SUCCESS);
  EXPECT_STRNE(source, "");
  EXPECT_STREQ(source, destination);
  smiUINT32 sourcePort = 0, destinationPort = 0;
  ASSERT_EQ(SnmpGetPort(src, &sourcePort), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpGetPort(dst, &destinationPort), SNMPAPI_SUCCESS);
  EXPECT_NE(sourcePort, 0u);
  EXPECT_EQ(sourcePort, destinationPort);
  smiUINT16 kind = 0;
  ASSERT_EQ(SnmpGetTransport(src, &kind), SNMPAPI_SUCCESS);
  EXPECT_EQ(kind, 1);  // IPv4
}

}  // namespace
