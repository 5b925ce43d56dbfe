// Conversions between the engine's variable-binding lists and the system SNMP
// utility library's RFC 1157 lists. Library memory is released with the
// library's own functions, so the sanitizer sees any mismatch or leak.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api_fixture.h"
#include "conduit/conduit.h"
#include "platform/library.h"
#include "platform/snmputil.h"

namespace {

class Rfc1157Lists : public StartedEngine {
 protected:
  void SetUp() override {
    StartedEngine::SetUp();
    system_ = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD | SNMPAPI_OPEN_NONE | SNMPAPI_USE_SYSTEM_SNMPAPI, 1, 0x400);
    ASSERT_NE(system_, 0u) << SnmpGetLastError(0);
    library_ = kx::LoadLibraryAbsolute(kSnmpUtilLibrary);
    ASSERT_NE(library_, nullptr);
    alloc_ = reinterpret_cast<SnmpUtilMemAllocFn>(GetProcAddress(library_, "SnmpUtilMemAlloc"));
    listFree_ =
        reinterpret_cast<SnmpUtilVarBindListFreeFn>(GetProcAddress(library_, "SnmpUtilVarBindListFree"));
    ASSERT_NE(alloc_, nullptr);
    ASSERT_NE(listFree_, nullptr);
  }
  void TearDown() override {
    listFree_(&out_);
    SnmpClose(system_);
    FreeLibrary(library_);
    StartedEngine::TearDown();
  }

  // Appends name 1.3.6.1.4.1.9.<arc> with the value to an engine list.
  void Append(HSNMP_VBL list, smiUINT32 arc, const smiVALUE &value) {
    std::vector<smiUINT32> arcs{1, 3, 6, 1, 4, 1, 9, arc};
    smiOID name = OidOf(arcs);
    ASSERT_EQ(SnmpSetVb(list, 0, &name, &value), SNMPAPI_SUCCESS);
  }

  HSNMP_SESSION system_ = 0;
  HMODULE library_ = nullptr;
  SnmpUtilMemAllocFn alloc_ = nullptr;
  SnmpUtilVarBindListFreeFn listFree_ = nullptr;
  SnmpUtilVarBindList out_{};
};

smiVALUE Number(smiUINT32 syntax, smiUINT32 n) {
  smiVALUE v{};
  v.syntax = syntax;
  v.value.uNumber = n;
  return v;
}

smiVALUE Octets(smiUINT32 syntax, std::string &text) {
  smiVALUE v{};
  v.syntax = syntax;
  v.value.string = OctetsOf(text);
  return v;
}

TEST_F(Rfc1157Lists, EveryLibrarySyntaxSurvivesTheRoundTrip) {
  std::string text = "abc";
  std::string empty;
  std::string address("\x7f\x00\x00\x01", 4);
  std::string opaque("\x9f\x78\x04\x42\xf6\x00\x00", 7);
  std::vector<smiUINT32> oidArcs{1, 3, 6, 1, 2, 1, 1, 2, 0};
  smiVALUE integer{};
  integer.syntax = SNMP_SYNTAX_INT;
  integer.value.sNumber = -5;
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  smiVALUE oid{};
  oid.syntax = SNMP_SYNTAX_OID;
  oid.value.oid = OidOf(oidArcs);
  const std::vector<smiVALUE> values = {
      integer,
      Octets(SNMP_SYNTAX_OCTETS, text),
      Octets(SNMP_SYNTAX_OCTETS, empty),
      null,
      oid,
      Octets(SNMP_SYNTAX_IPADDR, address),
      Number(SNMP_SYNTAX_CNTR32, 0xFFFFFFFFu),
      Number(SNMP_SYNTAX_GAUGE32, 7),
      Number(SNMP_SYNTAX_TIMETICKS, 123456),
      Octets(SNMP_SYNTAX_OPAQUE, opaque),
  };
  HSNMP_VBL list = SnmpCreateVbl(system_, nullptr, nullptr);
  ASSERT_NE(list, 0u);
  for (size_t i = 0; i < values.size(); ++i) Append(list, static_cast<smiUINT32>(i + 1), values[i]);

  smiINT32 status = 0, index = 0;
  ASSERT_EQ(KxSnmpConvertWinSnmpVblToMsRfc1157Vbl(system_, list, &out_, &status, &index), SNMPAPI_SUCCESS)
      << SnmpGetLastError(system_);
  ASSERT_EQ(out_.len, values.size());
  EXPECT_EQ(status, 0);
  EXPECT_EQ(index, 0);
  const SnmpUtilVarBind &first = out_.list[0];
  EXPECT_EQ(first.name.idLength, 8u);
  EXPECT_EQ(first.name.ids[7], 1u);
  EXPECT_EQ(first.value.asnType, kAsnInteger);
  EXPECT_EQ(first.value.asnValue.number, -5);
  EXPECT_EQ(out_.list[1].value.asnType, kAsnOctetString);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(out_.list[1].value.asnValue.string.stream),
                        out_.list[1].value.asnValue.string.length),
            "abc");
  EXPECT_TRUE(out_.list[1].value.asnValue.string.dynamic);
  EXPECT_EQ(out_.list[2].value.asnValue.string.stream, nullptr);
  EXPECT_EQ(out_.list[4].value.asnValue.object.idLength, oidArcs.size());
  EXPECT_EQ(out_.list[6].value.asnType, kAsnCounter32);
  EXPECT_EQ(out_.list[6].value.asnValue.unsigned32, 0xFFFFFFFFu);
  EXPECT_EQ(out_.list[9].value.asnType, kAsnOpaque);

  HSNMP_VBL back = KxSnmpConvertMsRfc1157VblToWinSnmpVbl(system_, &out_);
  ASSERT_NE(back, 0u) << SnmpGetLastError(system_);
  ASSERT_EQ(SnmpCountVbl(back), values.size());
  for (smiUINT32 i = 1; i <= values.size(); ++i) {
    smiOID name{};
    smiVALUE value{};
    ASSERT_EQ(SnmpGetVb(back, i, &name, &value), SNMPAPI_SUCCESS);
    const smiVALUE &expected = values[i - 1];
    EXPECT_EQ(value.syntax, expected.syntax) << "binding " << i;
    if (expected.syntax == SNMP_SYNTAX_OCTETS || expected.syntax == SNMP_SYNTAX_IPADDR ||
        expected.syntax == SNMP_SYNTAX_OPAQUE) {
      ASSERT_EQ(value.value.string.len, expected.value.string.len) << "binding " << i;
      if (value.value.string.len > 0) {
        EXPECT_EQ(std::memcmp(value.value.string.ptr, expected.value.string.ptr, value.value.string.len), 0);
      }
    } else if (expected.syntax == SNMP_SYNTAX_OID) {
      EXPECT_EQ(ArcsOf(value.value.oid), oidArcs);
    } else if (expected.syntax != SNMP_SYNTAX_NULL) {
      EXPECT_EQ(value.value.uNumber, expected.value.uNumber) << "binding " << i;
    }
    SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&name));
    if (value.syntax == SNMP_SYNTAX_OID || value.syntax == SNMP_SYNTAX_OCTETS ||
        value.syntax == SNMP_SYNTAX_IPADDR || value.syntax == SNMP_SYNTAX_OPAQUE) {
      SnmpFreeDescriptor(value.syntax, reinterpret_cast<smiLPOPAQUE>(&value.value));
    }
  }
}

// A binding without a library form is left out, reported as badValue at its
// position, and the library count covers exactly the converted entries.
TEST_F(Rfc1157Lists, SyntaxWithoutLibraryFormIsSkippedAsBadValue) {
  smiVALUE counter64{};
  counter64.syntax = SNMP_SYNTAX_CNTR64;
  counter64.value.hNumber = {1, 2};
  HSNMP_VBL list = SnmpCreateVbl(system_, nullptr, nullptr);
  Append(list, 1, Number(SNMP_SYNTAX_GAUGE32, 11));
  Append(list, 2, counter64);
  Append(list, 3, Number(SNMP_SYNTAX_TIMETICKS, 33));

  struct Case {
    smiINT32 indexIn;
    smiINT32 statusOut;
    smiINT32 indexOut;
  };
  for (const Case &c : {Case{0, 3, 2}, Case{5, 0, 5}}) {
    smiINT32 status = 0, index = c.indexIn;
    ASSERT_EQ(KxSnmpConvertWinSnmpVblToMsRfc1157Vbl(system_, list, &out_, &status, &index), SNMPAPI_SUCCESS);
    EXPECT_EQ(status, c.statusOut);
    EXPECT_EQ(index, c.indexOut);
    ASSERT_EQ(out_.len, 2u);
    EXPECT_EQ(out_.list[0].value.asnValue.unsigned32, 11u);
    EXPECT_EQ(out_.list[1].name.ids[7], 3u);
    EXPECT_EQ(out_.list[1].value.asnValue.unsigned32, 33u);
    listFree_(&out_);
  }
}

TEST_F(Rfc1157Lists, EmptyListsBothWays) {
  SnmpUtilVarBindList empty{};
  HSNMP_VBL fromEmpty = KxSnmpConvertMsRfc1157VblToWinSnmpVbl(system_, &empty);
  ASSERT_NE(fromEmpty, 0u);
  EXPECT_EQ(SnmpCountVbl(fromEmpty), 0u);
  smiINT32 status = 0, index = 0;
  EXPECT_EQ(KxSnmpConvertWinSnmpVblToMsRfc1157Vbl(system_, fromEmpty, &out_, &status, &index),
            SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(system_), SNMPAPI_ALLOC_ERROR);
  EXPECT_EQ(out_.len, 0u);
}

TEST_F(Rfc1157Lists, BadLibraryEntriesAreRefused) {
  UINT ids[] = {1, 3, 6, 1};
  struct Case {
    const char *what;
    SnmpUtilVarBind entry;
  };
  std::vector<Case> cases(4);
  cases[0] = {"name without sub-identifiers", {}};
  cases[0].entry.value.asnType = kAsnNull;
  cases[1] = {"Counter64 type byte", {{4, ids}, {}}};
  cases[1].entry.value.asnType = 0x46;
  cases[2] = {"octets without bytes", {{4, ids}, {}}};
  cases[2].entry.value.asnType = kAsnOctetString;
  cases[2].entry.value.asnValue.string.length = 3;
  cases[3] = {"identifier without sub-identifiers", {{4, ids}, {}}};
  cases[3].entry.value.asnType = kAsnObjectIdentifier;
  cases[3].entry.value.asnValue.object.idLength = 2;
  for (Case &c : cases) {
    SnmpUtilVarBind entries[2] = {{{4, ids}, {}}, c.entry};
    entries[0].value.asnType = kAsnNull;
    SnmpUtilVarBindList in{entries, 2};
    EXPECT_EQ(KxSnmpConvertMsRfc1157VblToWinSnmpVbl(system_, &in), 0u) << c.what;
    EXPECT_EQ(SnmpGetLastError(system_), SNMPAPI_RFC1157VB_INVALID) << c.what;
  }
}

TEST_F(Rfc1157Lists, CommonChecksInOrder) {
  HSNMP_VBL list = SnmpCreateVbl(system_, nullptr, nullptr);
  Append(list, 1, Number(SNMP_SYNTAX_INT, 1));
  smiINT32 status = 0, index = 0;
  SnmpUtilVarBindList in{};

  EXPECT_EQ(KxSnmpConvertMsRfc1157VblToWinSnmpVbl(0x7777, &in), 0u);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_SESSION_INVALID);
  EXPECT_EQ(KxSnmpConvertMsRfc1157VblToWinSnmpVbl(system_, nullptr), 0u);
  EXPECT_EQ(SnmpGetLastError(system_), SNMPAPI_RFC1157VBL_INVALID);
  EXPECT_EQ(KxSnmpConvertWinSnmpVblToMsRfc1157Vbl(system_, list, nullptr, &status, &index), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(system_), SNMPAPI_RFC1157VBL_INVALID);
  // Synchronising looks its list up before the pointer check.
  EXPECT_EQ(KxSnmpSynchronizeWinSnmpVblToMsRfc1157Vbl(system_, 0x7ff0000 | system_, nullptr, &status, &index),
            SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(system_), SNMPAPI_VBL_INVALID);
  // A session not opened for the system library.
  EXPECT_EQ(KxSnmpConvertMsRfc1157VblToWinSnmpVbl(session_, &in), 0u);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_SESSION_TYPE_INVALID);

  SnmpClose(system_);
  system_ = 0;
  SnmpCleanup();
  EXPECT_EQ(KxSnmpConvertMsRfc1157VblToWinSnmpVbl(1, &in), 0u);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_NOT_INITIALIZED);
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
}

TEST_F(Rfc1157Lists, SynchronizeWritesNamesAndValuesBack) {
  std::string before = "before";
  std::string after = "after, and longer";
  HSNMP_VBL list = SnmpCreateVbl(system_, nullptr, nullptr);
  Append(list, 1, Octets(SNMP_SYNTAX_OCTETS, before));
  Append(list, 2, Number(SNMP_SYNTAX_INT, 2));
  smiINT32 status = 0, index = 0;
  ASSERT_EQ(KxSnmpConvertWinSnmpVblToMsRfc1157Vbl(system_, list, &out_, &status, &index), SNMPAPI_SUCCESS);

  // Change a value and a name in the engine list, then write them back.
  smiVALUE changed = Octets(SNMP_SYNTAX_OCTETS, after);
  std::vector<smiUINT32> arcs1{1, 3, 6, 1, 4, 1, 9, 1};
  smiOID name1 = OidOf(arcs1);
  ASSERT_EQ(SnmpSetVb(list, 1, &name1, &changed), SNMPAPI_SUCCESS);
  std::vector<smiUINT32> arcs2{1, 3, 6, 1, 4, 1, 9, 2, 0, 7};
  smiOID name2 = OidOf(arcs2);
  smiVALUE gauge = Number(SNMP_SYNTAX_GAUGE32, 99);
  ASSERT_EQ(SnmpSetVb(list, 2, &name2, &gauge), SNMPAPI_SUCCESS);
  ASSERT_EQ(KxSnmpSynchronizeWinSnmpVblToMsRfc1157Vbl(system_, list, &out_, &status, &index), SNMPAPI_SUCCESS)
      << SnmpGetLastError(system_);
  ASSERT_EQ(out_.len, 2u);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(out_.list[0].value.asnValue.string.stream),
                        out_.list[0].value.asnValue.string.length),
            after);
  EXPECT_EQ(std::vector<UINT>(out_.list[1].name.ids, out_.list[1].name.ids + out_.list[1].name.idLength),
            arcs2);
  EXPECT_EQ(out_.list[1].value.asnType, kAsnGauge32);
  EXPECT_EQ(out_.list[1].value.asnValue.unsigned32, 99u);

  // A library list of another length is refused and left as it was.
  Append(list, 3, Number(SNMP_SYNTAX_INT, 3));
  EXPECT_EQ(KxSnmpSynchronizeWinSnmpVblToMsRfc1157Vbl(system_, list, &out_, &status, &index),
            SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(system_), SNMPAPI_VBL_SYNC_ERROR);
  EXPECT_EQ(out_.len, 2u);
  EXPECT_EQ(out_.list[1].value.asnValue.unsigned32, 99u);
}

}  // namespace
