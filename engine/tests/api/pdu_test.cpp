// PDUs and variable-binding lists through the exported interface.
#include <gtest/gtest.h>

#include <vector>

#include "api_fixture.h"

namespace {

// Drives the exported SNMP calls on a session the fixture has started, and checks their return
// codes, last-error values and stored contents. Lists and PDUs are handles made under session_;
// Append fills a list, and Bindings and OidValue read it back. SnmpGetVb fills in descriptors that
// the caller has to release, so both readers copy the arcs out before they free anything. Where
// the reason for a refusal matters, SnmpGetLastError is read straight after the failing call, so
// that it reports that call and no later one.
class PduExports : public StartedEngine {
 protected:
  // Appends a binding of the given name with an INTEGER value.
  void Append(HSNMP_VBL vbl, std::vector<smiUINT32> arcs, smiINT number) {
    smiOID name = OidOf(arcs);
    smiVALUE value{};
    value.syntax = SNMP_SYNTAX_INT;
    value.value.sNumber = number;
    // Index 0 appends; existing bindings are numbered from 1. A failed ASSERT returns from this
    // helper only, so the calling test records the failure and runs on.
    ASSERT_EQ(SnmpSetVb(vbl, 0, &name, &value), SNMPAPI_SUCCESS);
  }
  // The names and syntaxes of a list's bindings.
  std::vector<std::pair<std::vector<smiUINT32>, smiUINT32>> Bindings(HSNMP_VBL vbl) {
    std::vector<std::pair<std::vector<smiUINT32>, smiUINT32>> result;
    // Indexes start at 1, so the loop includes the count itself. A count of 0, which a freed list
    // also gives, yields an empty result.
    for (smiUINT32 i = 1; i <= SnmpCountVbl(vbl); ++i) {
      smiOID name{};
      smiVALUE value{};
      EXPECT_EQ(SnmpGetVb(vbl, i, &name, &value), SNMPAPI_SUCCESS);
      result.emplace_back(ArcsOf(name), value.syntax);
      SnmpFreeDescriptor(SNMP_SYNTAX_OID, &name);
      // The value is a union and syntax tells which member is in use. Freeing by the wrong member
      // would take the bytes of a number for a pointer.
      if (value.syntax == SNMP_SYNTAX_OID) SnmpFreeDescriptor(SNMP_SYNTAX_OID, &value.value.oid);
      if (value.syntax == SNMP_SYNTAX_OCTETS) SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &value.value.string);
    }
    return result;
  }
  // Returns the OID value of the binding at index, counted from 1. The name is not needed and is
  // freed at once; the value is freed only after its arcs are copied.
  std::vector<smiUINT32> OidValue(HSNMP_VBL vbl, smiUINT32 index) {
    smiOID name{};
    smiVALUE value{};
    EXPECT_EQ(SnmpGetVb(vbl, index, &name, &value), SNMPAPI_SUCCESS);
    SnmpFreeDescriptor(SNMP_SYNTAX_OID, &name);
    EXPECT_EQ(value.syntax, static_cast<smiUINT32>(SNMP_SYNTAX_OID));
    std::vector<smiUINT32> arcs = ArcsOf(value.value.oid);
    SnmpFreeDescriptor(SNMP_SYNTAX_OID, &value.value.oid);
    return arcs;
  }
};

// These names frame the caller's bindings once SnmpSetV1TrapPduData has run: the first two stand
// ahead of them, kEnterprise after them.
const std::vector<smiUINT32> kSysUpTimeOid{1, 3, 6, 1, 2, 1, 1, 3, 0};
const std::vector<smiUINT32> kTrapOid{1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};
const std::vector<smiUINT32> kEnterprise{1, 3, 6, 1, 6, 3, 1, 1, 4, 3, 0};

}  // namespace

// A handle packs two numbers: the session in the low 16 bits and the object in the high 16 bits.
// In session 1, for example, a list 0x00050001 would be followed by a PDU 0x00060001.
TEST_F(PduExports, HandlesCarryObjectAndSessionNumbers) {
  HSNMP_VBL vbl = SnmpCreateVbl(session_, nullptr, nullptr);
  HSNMP_PDU pdu = SnmpCreatePdu(session_, SNMP_PDU_GET, 0, 0, 0, vbl);
  ASSERT_NE(vbl, 0u);
  ASSERT_NE(pdu, 0u);
  EXPECT_EQ(vbl & 0xFFFF, session_);
  EXPECT_EQ(pdu & 0xFFFF, session_);
  // Lists and PDUs take their object numbers from one sequence, so nothing else may be created
  // between the two calls above.
  EXPECT_EQ((pdu >> 16), (vbl >> 16) + 1);
}

TEST_F(PduExports, CreateAndReadPduData) {
  // SNMP's PDU tags end at 0xA8, so 0xA9 is refused: the handle is 0 and the reason is left on the
  // session.
  EXPECT_EQ(SnmpCreatePdu(session_, 0xA9, 0, 0, 0, 0), 0u);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_PDU_INVALID);

  HSNMP_PDU zero = SnmpCreatePdu(session_, 0, 0, 0, 0, 0);
  ASSERT_NE(zero, 0u);
  // Starts at -1 so that reading 0 proves the call wrote it.
  smiINT type = -1;
  ASSERT_EQ(SnmpGetPduData(zero, &type, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  EXPECT_EQ(type, 0);

  HSNMP_PDU a = SnmpCreatePdu(session_, SNMP_PDU_GET, 0, 0, 0, 0);
  // The list handle names no list the test has made, yet the PDU is created all the same.
  HSNMP_PDU b = SnmpCreatePdu(session_, SNMP_PDU_GET, 0, 0, 0, 0x12340000u | session_);
  smiINT32 idA = 0, idB = 0;
  HSNMP_VBL list = 0xDEAD;
  ASSERT_EQ(SnmpGetPduData(a, nullptr, &idA, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpGetPduData(b, nullptr, &idB, nullptr, nullptr, &list), SNMPAPI_SUCCESS);
  // A request identifier of 0 asks for a generated one, and PDUs made in a row get consecutive
  // numbers.
  EXPECT_EQ(idB, idA + 1);
  // For a PDU without a usable list the output is not written, so the marker survives although the
  // call succeeds.
  EXPECT_EQ(list, 0xDEADu);

  // For GetBulk the two arguments after the identifier are non-repeaters and max-repetitions, in
  // the places that hold error status and error index in other PDUs.
  HSNMP_PDU bulk = SnmpCreatePdu(session_, SNMP_PDU_GETBULK, 77, 0, 10, 0);
  smiINT32 id = 0;
  smiINT second = -1, third = -1;
  ASSERT_EQ(SnmpGetPduData(bulk, &type, &id, &second, &third, nullptr), SNMPAPI_SUCCESS);
  EXPECT_EQ(type, SNMP_PDU_GETBULK);
  EXPECT_EQ(id, 77);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(third, 10);
  // A call that asks for no field at all is a failure, not an empty success.
  EXPECT_EQ(SnmpGetPduData(bulk, nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_NOOP);
}

TEST_F(PduExports, SetPduData) {
  HSNMP_PDU pdu = SnmpCreatePdu(session_, SNMP_PDU_GET, 500, 0, 0, 0);
  smiINT type = SNMP_PDU_RESPONSE;
  // A null request identifier does not mean "leave it": the PDU gets a different one and 500 is
  // gone.
  ASSERT_EQ(SnmpSetPduData(pdu, &type, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  smiINT32 id = 0;
  ASSERT_EQ(SnmpGetPduData(pdu, nullptr, &id, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  EXPECT_NE(id, 500);
  smiINT bad = 0xA9;
  EXPECT_EQ(SnmpSetPduData(pdu, &bad, nullptr, nullptr, nullptr, nullptr), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_PDU_INVALID);
  smiINT status = 5, index = 2;
  smiINT32 newId = 900;
  HSNMP_VBL vbl = SnmpCreateVbl(session_, nullptr, nullptr);
  ASSERT_EQ(SnmpSetPduData(pdu, nullptr, &newId, &status, &index, &vbl), SNMPAPI_SUCCESS);
  smiINT readStatus = 0, readIndex = 0;
  HSNMP_VBL readList = 0;
  ASSERT_EQ(SnmpGetPduData(pdu, &type, &id, &readStatus, &readIndex, &readList), SNMPAPI_SUCCESS);
  // Neither the refused 0xA9 nor the null type of the second call has changed the type set first.
  EXPECT_EQ(type, SNMP_PDU_RESPONSE);
  EXPECT_EQ(id, 900);
  EXPECT_EQ(readStatus, 5);
  EXPECT_EQ(readIndex, 2);
  EXPECT_EQ(readList, vbl);
}

TEST_F(PduExports, DuplicateKeepsErrorsAndSharesTheList) {
  HSNMP_VBL vbl = SnmpCreateVbl(session_, nullptr, nullptr);
  Append(vbl, {1, 3, 6, 1, 2, 1, 1, 1, 0}, 7);
  // Status 3 and index 1 are unusual on a Get, which shows that the copy takes them over as they
  // are instead of clearing them.
  HSNMP_PDU pdu = SnmpCreatePdu(session_, SNMP_PDU_GET, 42, 3, 1, vbl);
  HSNMP_PDU copy = SnmpDuplicatePdu(session_, pdu);
  ASSERT_NE(copy, 0u);
  smiINT type = 0, status = 0, index = 0;
  smiINT32 id = 0;
  HSNMP_VBL copyList = 0;
  ASSERT_EQ(SnmpGetPduData(copy, &type, &id, &status, &index, &copyList), SNMPAPI_SUCCESS);
  EXPECT_EQ(type, SNMP_PDU_GET);
  EXPECT_EQ(id, 42);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(index, 1);
  // One list for both: a binding added through it shows in both PDUs, and
  // the copy leaves no list of its own behind.
  EXPECT_EQ(copyList, vbl);
  Append(vbl, {1, 3, 6, 1, 2, 1, 1, 5, 0}, 8);
  EXPECT_EQ(SnmpCountVbl(copyList), 2u);
  // Freeing a PDU leaves its list alone; the list has to be freed through its own handle.
  ASSERT_EQ(SnmpFreePdu(copy), SNMPAPI_SUCCESS);
  EXPECT_EQ(SnmpCountVbl(vbl), 2u);
  ASSERT_EQ(SnmpFreeVbl(vbl), SNMPAPI_SUCCESS);
  EXPECT_EQ(SnmpFreeVbl(vbl), SNMPAPI_FAILURE);  // the only list there was

  HSNMP_PDU typeZero = SnmpCreatePdu(session_, 0, 0, 0, 0, 0);
  // Type 0 is accepted on creation but not on duplication.
  EXPECT_EQ(SnmpDuplicatePdu(session_, typeZero), 0u);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_PDU_INVALID);
}

TEST_F(PduExports, ListEditing) {
  std::vector<smiUINT32> first{1, 3, 6, 1, 1};
  smiOID name = OidOf(first);
  // A name without a value is enough to make a list with one binding.
  HSNMP_VBL vbl = SnmpCreateVbl(session_, &name, nullptr);
  ASSERT_NE(vbl, 0u);
  EXPECT_EQ(SnmpCountVbl(vbl), 1u);
  Append(vbl, {1, 3, 6, 1, 2}, 2);
  Append(vbl, {1, 3, 6, 1, 3}, 3);
  // The index decides which error a null name gives: at 0, the append position, the index is
  // blamed; at 1, an existing binding, the name is.
  EXPECT_EQ(SnmpSetVb(vbl, 0, nullptr, nullptr), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_INDEX_INVALID);
  EXPECT_EQ(SnmpSetVb(vbl, 1, nullptr, nullptr), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_OID_INVALID);
  // Three bindings exist, so 4 is out of range: the list grows through index 0, not through the
  // next free number.
  EXPECT_EQ(SnmpSetVb(vbl, 4, &name, nullptr), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_INDEX_INVALID);
  smiVALUE bits{};
  bits.syntax = 3;
  // Syntaxes 3 and 71 are not refused; the bindings are stored with a NULL value instead.
  ASSERT_EQ(SnmpSetVb(vbl, 1, &name, &bits), SNMPAPI_SUCCESS);
  bits.syntax = 71;
  ASSERT_EQ(SnmpSetVb(vbl, 2, &name, &bits), SNMPAPI_SUCCESS);
  auto bindings = Bindings(vbl);
  EXPECT_EQ(bindings[0].second, static_cast<smiUINT32>(SNMP_SYNTAX_NULL));
  EXPECT_EQ(bindings[1].second, static_cast<smiUINT32>(SNMP_SYNTAX_NULL));
  // The second replacement also renamed binding 2 to first, so the names were first, first,
  // 1.3.6.1.3. Deleting binding 1 moves the others down and leaves first, 1.3.6.1.3.
  ASSERT_EQ(SnmpDeleteVb(vbl, 1), SNMPAPI_SUCCESS);
  bindings = Bindings(vbl);
  ASSERT_EQ(bindings.size(), 2u);
  EXPECT_EQ(bindings[0].first, first);
  EXPECT_EQ(bindings[1].first, (std::vector<smiUINT32>{1, 3, 6, 1, 3}));
  EXPECT_EQ(SnmpDeleteVb(vbl, 3), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_INDEX_INVALID);
  smiOID outName{};
  smiVALUE outValue{};
  // Index 0 has a meaning for SnmpSetVb only; reading needs 1 up to the count.
  EXPECT_EQ(SnmpGetVb(vbl, 0, &outName, &outValue), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_INDEX_INVALID);
  EXPECT_EQ(SnmpGetVb(vbl, 1, nullptr, &outValue), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_OTHER_ERROR);
  // An octet value with a length but no bytes is refused.
  smiVALUE broken{};
  broken.syntax = SNMP_SYNTAX_OCTETS;
  broken.value.string = smiOCTETS{4, nullptr};
  EXPECT_EQ(SnmpSetVb(vbl, 1, &name, &broken), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_ALLOC_ERROR);

  HSNMP_VBL copy = SnmpDuplicateVbl(session_, vbl);
  ASSERT_NE(copy, 0u);
  // Bindings compares names and syntaxes, not the values themselves.
  EXPECT_EQ(Bindings(copy), Bindings(vbl));
  EXPECT_EQ(SnmpDuplicateVbl(session_, 0x7FFF0000u | session_), 0u);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_VBL_INVALID);
  EXPECT_EQ(SnmpFreeVbl(copy), SNMPAPI_SUCCESS);
  // A freed list counts 0 just as an empty one would; the last error tells them apart.
  EXPECT_EQ(SnmpCountVbl(copy), 0u);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_VBL_INVALID);
}

// A replacement whose value cannot be copied is refused and the binding it
// was meant to replace keeps its name and value.
TEST_F(PduExports, ARefusedReplacementKeepsTheBinding) {
  std::vector<smiUINT32> kept{1, 3, 6, 1, 2, 1, 1, 5, 0};
  std::vector<smiUINT32> other{1, 3, 6, 1, 4, 1, 99};
  smiOID otherName = OidOf(other);
  // These syntaxes carry a length and a pointer, so each can claim content that is not there.
  for (smiUINT32 syntax : {SNMP_SYNTAX_OCTETS, SNMP_SYNTAX_IPADDR, SNMP_SYNTAX_OPAQUE, SNMP_SYNTAX_OID}) {
    SCOPED_TRACE(syntax);
    HSNMP_VBL vbl = SnmpCreateVbl(session_, nullptr, nullptr);
    ASSERT_NE(vbl, 0u);
    Append(vbl, kept, 7);
    smiVALUE broken{};
    broken.syntax = syntax;
    if (syntax == SNMP_SYNTAX_OID)
      broken.value.oid = smiOID{3, nullptr};
    else
      broken.value.string = smiOCTETS{4, nullptr};
    // Name and value both differ from the kept binding, so a replacement that stored the name
    // before copying the value would show up below.
    EXPECT_EQ(SnmpSetVb(vbl, 1, &otherName, &broken), SNMPAPI_FAILURE);
    EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_ALLOC_ERROR);
    ASSERT_EQ(SnmpCountVbl(vbl), 1u);
    smiOID name{};
    smiVALUE value{};
    ASSERT_EQ(SnmpGetVb(vbl, 1, &name, &value), SNMPAPI_SUCCESS);
    EXPECT_EQ(ArcsOf(name), kept);
    EXPECT_EQ(value.syntax, static_cast<smiUINT32>(SNMP_SYNTAX_INT));
    EXPECT_EQ(value.value.sNumber, 7);
    SnmpFreeDescriptor(SNMP_SYNTAX_OID, &name);
    SnmpFreeVbl(vbl);
  }
}

TEST_F(PduExports, ValuesRoundTripThroughBindings) {
  HSNMP_VBL vbl = SnmpCreateVbl(session_, nullptr, nullptr);
  std::vector<smiUINT32> arcs{1, 3, 6, 1};
  smiOID name = OidOf(arcs);
  unsigned char bytes[] = {1, 2, 3};
  smiVALUE values[5]{};
  values[0].syntax = SNMP_SYNTAX_OCTETS;
  values[0].value.string = smiOCTETS{3, bytes};
  values[1].syntax = SNMP_SYNTAX_CNTR64;
  values[1].value.hNumber = smiCNTR64{7, 9};
  values[2].syntax = SNMP_SYNTAX_OID;
  values[2].value.oid = name;
  values[3].syntax = SNMP_SYNTAX_ENDOFMIBVIEW;
  // Length 0 with a null pointer is a valid empty string, unlike a length of 4 with a null
  // pointer.
  values[4].syntax = SNMP_SYNTAX_OCTETS;
  // Appending in order puts values[i] at index i + 1.
  for (const smiVALUE &value : values) ASSERT_EQ(SnmpSetVb(vbl, 0, &name, &value), SNMPAPI_SUCCESS);
  smiOID outName{};
  smiVALUE out{};
  ASSERT_EQ(SnmpGetVb(vbl, 1, &outName, &out), SNMPAPI_SUCCESS);
  ASSERT_EQ(out.value.string.len, 3u);
  EXPECT_EQ(out.value.string.ptr[2], 3);
  // out and outName are reused for the next read, so their memory has to be released before it
  // overwrites the pointers.
  SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &out.value.string);
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, &outName);
  ASSERT_EQ(SnmpGetVb(vbl, 2, &outName, &out), SNMPAPI_SUCCESS);
  // The halves differ so that a swap would be noticed: 7 and 9 stand for 7 * 2^32 + 9.
  EXPECT_EQ(out.value.hNumber.hipart, 7u);
  EXPECT_EQ(out.value.hNumber.lopart, 9u);
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, &outName);
  EXPECT_EQ(OidValue(vbl, 3), arcs);
  ASSERT_EQ(SnmpGetVb(vbl, 4, &outName, &out), SNMPAPI_SUCCESS);
  EXPECT_EQ(out.syntax, static_cast<smiUINT32>(SNMP_SYNTAX_ENDOFMIBVIEW));
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, &outName);
  ASSERT_EQ(SnmpGetVb(vbl, 5, &outName, &out), SNMPAPI_SUCCESS);
  EXPECT_EQ(out.value.string.len, 0u);
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, &outName);
}

TEST_F(PduExports, V1TrapDataMapping) {
  HSNMP_VBL vbl = SnmpCreateVbl(session_, nullptr, nullptr);
  Append(vbl, {1, 3, 6, 1, 4, 1, 99, 1}, 1);
  Append(vbl, {1, 3, 6, 1, 4, 1, 99, 2}, 2);
  HSNMP_PDU pdu = SnmpCreatePdu(session_, SNMP_PDU_TRAP, 0, 0, 0, vbl);
  std::vector<smiUINT32> enterpriseArcs{1, 3, 6, 1, 4, 1, 99};
  smiOID enterprise = OidOf(enterpriseArcs);
  unsigned char agent[] = {10, 1, 2, 3};
  smiOCTETS agentOctets{4, agent};
  smiINT32 generic = 2, specific = 0;
  smiTIMETICKS stamp = 1234;
  // The list is edited in place: two bindings become five, in the order time stamp, trap identity,
  // the caller's two, enterprise.
  ASSERT_EQ(SnmpSetV1TrapPduData(pdu, &enterprise, &agentOctets, &generic, &specific, &stamp),
            SNMPAPI_SUCCESS);
  auto bindings = Bindings(vbl);
  ASSERT_EQ(bindings.size(), 5u);
  EXPECT_EQ(bindings[0].first, kSysUpTimeOid);
  EXPECT_EQ(bindings[0].second, static_cast<smiUINT32>(SNMP_SYNTAX_TIMETICKS));
  EXPECT_EQ(bindings[1].first, kTrapOid);
  // Generic traps 0 to 5 map to 1.3.6.1.6.3.1.1.5 followed by generic + 1, so 2 (linkDown) ends in
  // 3.
  EXPECT_EQ(OidValue(vbl, 2), (std::vector<smiUINT32>{1, 3, 6, 1, 6, 3, 1, 1, 5, 3}));
  EXPECT_EQ(bindings[2].first, (std::vector<smiUINT32>{1, 3, 6, 1, 4, 1, 99, 1}));
  EXPECT_EQ(bindings[4].first, kEnterprise);
  EXPECT_EQ(OidValue(vbl, 5), enterpriseArcs);

  // This PDU has no list, so the call makes one and attaches it; its handle is then read back from
  // the PDU.
  HSNMP_PDU specificPdu = SnmpCreatePdu(session_, SNMP_PDU_TRAP, 0, 0, 0, 0);
  generic = 6;
  specific = 5;
  ASSERT_EQ(SnmpSetV1TrapPduData(specificPdu, &enterprise, nullptr, &generic, &specific, &stamp),
            SNMPAPI_SUCCESS);
  HSNMP_VBL created = 0;
  ASSERT_EQ(SnmpGetPduData(specificPdu, nullptr, nullptr, nullptr, nullptr, &created), SNMPAPI_SUCCESS);
  // Generic 6 means enterprise-specific: the identity is the enterprise, a 0 and the specific
  // number, here 99.0.5 at the end.
  EXPECT_EQ(OidValue(created, 2), (std::vector<smiUINT32>{1, 3, 6, 1, 4, 1, 99, 0, 5}));

  // Generic values run from 0 to 6. One out of range and one missing altogether are told apart by
  // their error codes.
  generic = 7;
  EXPECT_EQ(SnmpSetV1TrapPduData(specificPdu, &enterprise, nullptr, &generic, &specific, &stamp),
            SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), 2055u);
  EXPECT_EQ(SnmpSetV1TrapPduData(specificPdu, &enterprise, nullptr, nullptr, &specific, &stamp),
            SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_INPUT_EXCEPTION);

  smiOCTETS address{};
  // Asking for the agent address alone fails, although the PDU was filled with one above.
  EXPECT_EQ(SnmpGetV1TrapPduData(pdu, nullptr, &address, nullptr, nullptr, nullptr), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_TL_OTHER);
}

// A trap that is refused (a generic trap above 6, an enterprise too long for
// an identifier) leaves the PDU's list as the caller built it.
TEST_F(PduExports, RefusedV1TrapDataKeepsTheBindings) {
  std::vector<smiUINT32> longArcs(1500, 1);
  std::vector<smiUINT32> shortArcs{1, 3, 6, 1, 4, 1, 99};
  struct Case {
    smiINT32 generic;
    std::vector<smiUINT32> *enterprise;
    smiUINT32 error;
  };
  // 7 and -1 lie just outside 0 to 6. The third case has a valid generic value, so only its 1500
  // arcs, far over SNMP's limit of 128, can be the cause.
  const Case cases[] = {{7, &shortArcs, 2055u}, {-1, &shortArcs, 2055u}, {6, &longArcs, SNMPAPI_OID_INVALID}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.generic);
    HSNMP_VBL vbl = SnmpCreateVbl(session_, nullptr, nullptr);
    Append(vbl, {1, 3, 6, 1, 4, 1, 99, 1}, 1);
    Append(vbl, {1, 3, 6, 1, 4, 1, 99, 2}, 2);
    HSNMP_PDU pdu = SnmpCreatePdu(session_, SNMP_PDU_TRAP, 0, 0, 0, vbl);
    smiOID enterprise = OidOf(*c.enterprise);
    smiINT32 generic = c.generic, specific = 5;
    smiTIMETICKS stamp = 1234;
    EXPECT_EQ(SnmpSetV1TrapPduData(pdu, &enterprise, nullptr, &generic, &specific, &stamp), SNMPAPI_FAILURE);
    EXPECT_EQ(SnmpGetLastError(session_), c.error);
    auto bindings = Bindings(vbl);
    // Still two bindings, so neither the leading time stamp and trap identity nor the trailing
    // enterprise was added before the refusal.
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings[0].first, (std::vector<smiUINT32>{1, 3, 6, 1, 4, 1, 99, 1}));
    EXPECT_EQ(bindings[1].first, (std::vector<smiUINT32>{1, 3, 6, 1, 4, 1, 99, 2}));
    SnmpFreePdu(pdu);
    SnmpFreeVbl(vbl);
  }
}

TEST_F(PduExports, CounterValues) {
  std::vector<smiUINT32> group{1, 3, 6, 1, 2, 1, 11};
  std::vector<smiUINT32> parseErrs{1, 3, 6, 1, 2, 1, 11, 6, 0};
  std::vector<smiUINT32> tooLong{1, 3, 6, 1, 2, 1, 11, 1, 0, 0};
  smiOID groupOid = OidOf(group), parseOid = OidOf(parseErrs), longOid = OidOf(tooLong);
  ASSERT_EQ(SnmpSetCounterVal(session_, &parseOid, 17), SNMPAPI_SUCCESS);
  smiUINT32 value = 0;
  // The bare group name is accepted too and reads the counter that was set as 11.6.0.
  ASSERT_EQ(SnmpGetCounterVal(session_, &groupOid, &value), SNMPAPI_SUCCESS);
  EXPECT_EQ(value, 17u);
  EXPECT_EQ(SnmpGetCounterVal(session_, &longOid, &value), SNMPAPI_FAILURE);
  // A refused read still writes its output: all bits set, replacing the 17 from before.
  EXPECT_EQ(value, 0xFFFFFFFFu);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_OID_INVALID);
  EXPECT_EQ(SnmpSetCounterVal(session_, &longOid, 3), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetCounterVal(session_, nullptr, &value), SNMPAPI_FAILURE);
  // Puts the counter back to 0 so that 17 does not outlast the test.
  ASSERT_EQ(SnmpSetCounterVal(session_, &parseOid, 0), SNMPAPI_SUCCESS);
  EXPECT_EQ(SnmpGetCounterVal(0x7777, &groupOid, &value), SNMPAPI_FAILURE);
  // With an unknown session there is none to hold the error, so it is read under session 0.
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_SESSION_INVALID);
}
