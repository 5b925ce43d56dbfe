// Contexts through the exported interface.
#include <gtest/gtest.h>

#include <string>

#include "api_fixture.h"

using ContextExports = StartedEngine;

namespace {

std::string TextOf(const smiOCTETS &octets) {
  return octets.len == 0 ? std::string()
                         : std::string(reinterpret_cast<const char *>(octets.ptr), octets.len);
}

struct Parameters {
  std::string name, engineId, securityName, securityEngineId, authKey, privKey;
  smiUINT32 model = 0, level1 = 0, level2 = 0, level = 0, auth = 0, priv = 0;
};

Parameters Read(HSNMP_CONTEXT context) {
  smiOCTETS o[6] = {};
  Parameters p;
  EXPECT_EQ(SnmpGetContextParameters(context, &o[0], &o[1], &o[2], &o[3], &p.model, &p.level1, &p.level2,
                                     &p.level, &p.auth, &o[4], &p.priv, &o[5]),
            SNMPAPI_SUCCESS);
  std::string *texts[] = {&p.name, &p.engineId, &p.securityName, &p.securityEngineId, &p.authKey, &p.privKey};
  for (int i = 0; i < 6; ++i) {
    *texts[i] = TextOf(o[i]);
    SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &o[i]);
  }
  return p;
}

}  // namespace

TEST_F(ContextExports, NameRoundTrip) {
  std::string community = "public";
  smiOCTETS octets = OctetsOf(community);
  HSNMP_CONTEXT context = SnmpStrToContext(session_, &octets);
  ASSERT_NE(context, 0u);
  smiOCTETS out{};
  ASSERT_EQ(SnmpContextToStr(context, &out), SNMPAPI_SUCCESS);
  EXPECT_EQ(TextOf(out), "public");
  SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &out);
  EXPECT_EQ(SnmpContextToStr(context, nullptr), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), 79u);
  EXPECT_EQ(SnmpFreeContext(context), SNMPAPI_SUCCESS);
  EXPECT_EQ(SnmpFreeContext(context), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_CONTEXT_INVALID);
  EXPECT_EQ(SnmpStrToContext(session_, nullptr), 0u);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_CONTEXT_UNKNOWN);
}

TEST_F(ContextExports, EmptyNameStillHasABuffer) {
  smiOCTETS empty{5, nullptr};
  HSNMP_CONTEXT context = SnmpStrToContext(session_, &empty);
  ASSERT_NE(context, 0u);
  smiOCTETS out{};
  ASSERT_EQ(SnmpContextToStr(context, &out), SNMPAPI_SUCCESS);
  EXPECT_EQ(out.len, 0u);
  EXPECT_NE(out.ptr, nullptr);
  SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &out);
}

TEST_F(ContextExports, ParametersKeepKeysByProtocol) {
  std::string name = "ctx", user = "alice", engine = "\x80\x00\x01", key = "0123456789abcdef", other = "zz";
  smiOCTETS empty{0, nullptr};
  smiOCTETS nameOctets = OctetsOf(name), userOctets = OctetsOf(user), engineOctets = OctetsOf(engine),
            keyOctets = OctetsOf(key), otherOctets = OctetsOf(other);
  HSNMP_CONTEXT context = SnmpStrToContext(session_, &empty);
  ASSERT_EQ(SnmpSetContextParameters(context, &nameOctets, &engineOctets, &userOctets, &engineOctets, 3, 3, 3,
                                     3, 2, &keyOctets, 3, &keyOctets),
            SNMPAPI_SUCCESS);
  Parameters p = Read(context);
  EXPECT_EQ(p.name, "ctx");
  EXPECT_EQ(p.securityName, "alice");
  EXPECT_EQ(p.engineId, engine);
  EXPECT_EQ(p.authKey, key);
  EXPECT_EQ(p.privKey, key);
  EXPECT_EQ(p.model, 3u);
  EXPECT_EQ(p.auth, 2u);

  // An empty key keeps the earlier one; protocol 1 clears it; an empty
  // security name keeps the earlier one; an empty context name empties it.
  ASSERT_EQ(SnmpSetContextParameters(context, &empty, &empty, &empty, &empty, 3, 2, 2, 2, 2, &empty, 1,
                                     &otherOctets),
            SNMPAPI_SUCCESS);
  p = Read(context);
  EXPECT_EQ(p.authKey, key);
  EXPECT_EQ(p.privKey, "");
  EXPECT_EQ(p.securityName, "alice");
  EXPECT_EQ(p.name, "");
  EXPECT_EQ(p.level, 2u);

  // The localised-key flag is kept with the protocol, and the key stored.
  ASSERT_EQ(SnmpSetContextParameters(context, &empty, &empty, &empty, &empty, 3, 3, 3, 3, 0x80000002u,
                                     &otherOctets, 0x80000003u, &otherOctets),
            SNMPAPI_SUCCESS);
  p = Read(context);
  EXPECT_EQ(p.auth, 0x80000002u);
  EXPECT_EQ(p.priv, 0x80000003u);
  EXPECT_EQ(p.authKey, "zz");
  EXPECT_EQ(p.privKey, "zz");

  // A missing descriptor changes nothing.
  EXPECT_EQ(
      SnmpSetContextParameters(context, nullptr, &empty, &empty, &empty, 3, 1, 1, 1, 1, &empty, 1, &empty),
      SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_CONTEXT_INVALID);
  EXPECT_EQ(Read(context).auth, 0x80000002u);

  EXPECT_EQ(SnmpGetContextParameters(context, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr),
            SNMPAPI_SUCCESS);
}

TEST_F(ContextExports, ContextsAttachToEntities) {
  std::string user = "alice";
  smiOCTETS empty{0, nullptr};
  smiOCTETS userOctets = OctetsOf(user);
  HSNMP_ENTITY entity = SnmpStrToEntity(session_, "10.0.0.1");
  HSNMP_CONTEXT context = SnmpStrToContext(session_, &empty);
  HSNMP_CONTEXT nameless = SnmpStrToContext(session_, &empty);
  // No map yet: removing fails with 5.
  EXPECT_EQ(SnmpRemoveContextFromEntity(entity, context), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_ENTITY_INVALID);
  EXPECT_EQ(SnmpAddContextToEntity(entity, nameless), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_TL_INVALID_PARAM);
  ASSERT_EQ(SnmpSetContextParameters(context, &empty, &empty, &userOctets, &empty, 3, 2, 2, 2, 2, &empty, 1,
                                     &empty),
            SNMPAPI_SUCCESS);
  EXPECT_EQ(SnmpAddContextToEntity(entity, context), SNMPAPI_SUCCESS);
  EXPECT_EQ(SnmpAddContextToEntity(entity, (0x7777u << 16) | session_), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_CONTEXT_INVALID);
  // The map keeps the context alive after its handle is freed.
  HSNMP_CONTEXT other = SnmpStrToContext(session_, &empty);
  ASSERT_EQ(
      SnmpSetContextParameters(other, &empty, &empty, &userOctets, &empty, 3, 3, 3, 3, 2, &empty, 1, &empty),
      SNMPAPI_SUCCESS);
  EXPECT_EQ(SnmpRemoveContextFromEntity(entity, other),
            SNMPAPI_SUCCESS);  // no pair at that level: still success
  EXPECT_EQ(SnmpRemoveContextFromEntity(entity, context), SNMPAPI_SUCCESS);
  EXPECT_EQ(SnmpFreeEntity(entity), SNMPAPI_SUCCESS);
}
