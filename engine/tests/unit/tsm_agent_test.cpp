// The transport security model in the agent role: a request is taken only
// inside a secure transport that named its peer, under that name, and is
// answered with empty security parameters and the plain scoped PDU.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/engine_state.h"
#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "core/snmp_pdu.h"
#include "core/snmp_vbl.h"
#include "session/mpm_v3.h"
#include "session/snmp_session.h"
#include "transport/snmp_endpoint.h"

using namespace conduit;

namespace {

// Builds a Get with one CSnmpMpmV3 as manager and hands the bytes to another as agent, with no
// socket or TLS connection involved. The source entity's domain and the name passed to
// PrepareDataElements play the part of the transport. That call has to come first, because the
// state it leaves in V3Received is what PrepareResponseMessage answers from. Refusals are counted
// in an engine-wide statistic, so the tests compare it with a value read just before the call.
uint64_t UnknownModels() {
  return Engine().reportStatistics[kReportUnknownSecurityModels - 1].counter;
}

class TsmAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = MakeRef<CSnmpSession>();
    listening_ = session_->NewEntity();
    tsm_ = session_->NewContext();
    ContextParameters numbers;
    numbers.securityModel = kTsmModel;
    // The level is authPriv although both protocols below are none: under this model the transport
    // does the protecting, and the message only states the level.
    numbers.firstCompanionLevel = numbers.secondCompanionLevel = numbers.securityLevel = kAuthPriv;
    numbers.authProtocol = kAuthNone;
    numbers.privProtocol = kPrivNone;
    std::string name = "client";
    smiOCTETS empty{0, nullptr};
    smiOCTETS sn{static_cast<smiUINT32>(name.size()), reinterpret_cast<smiLPBYTE>(name.data())};
    int32_t code = 0;
    ASSERT_TRUE(tsm_->SetParameters(&empty, &empty, &sn, &empty, numbers, &empty, &empty, &code));
  }
  // A Get under the transport model, as a manager sends it over TLS.
  Octets Request() {
    Ref<CSnmpPdu> pdu = session_->NewPdu();
    Ref<CSnmpVbl> list = session_->NewVbl();
    smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, 1, 0};
    smiOID name{9, arcs};
    int32_t code = 0;
    EXPECT_TRUE(list->SetEntry(0, &name, nullptr, &code));
    // The request identifier 77 differs from the message identifier 4321 used below, so that
    // mixing up the two would show in the checks.
    EXPECT_TRUE(pdu->Init(SNMP_PDU_GET, 77, 0, 0, list.get(), &code));
    Ref<CSnmpEntity> agent = session_->NewEntity();
    agent->SetTransportDomain(kDomainTls);
    CSnmpMpmV3 manager(session_.get());
    // The manager's state is dropped on return, since no test feeds a response back to the
    // manager.
    std::shared_ptr<CStateReference> state;
    Octets out;
    EXPECT_TRUE(
        manager.PrepareOutgoingMessage(pdu.get(), tsm_.get(), agent.get(), 4321, 1, &state, &out, &code))
        << code;
    return out;
  }

  Ref<CSnmpSession> session_;
  Ref<CSnmpEntity> listening_;
  Ref<CSnmpContext> tsm_;
};

TEST_F(TsmAgentTest, RequestTakenOnlyFromASecureTransportThatNamedItsPeer) {
  struct Case {
    const char *what;
    uint32_t domain;
    const char *name;  // the transport's security name, none when null
    bool accepted;
  } cases[] = {
      {"TLS with the certificate's name", kDomainTls, "client", true},
      {"DTLS with the certificate's name", kDomainDtls, "client", true},
      {"TLS without a name", kDomainTls, nullptr, false},
      {"TLS with an empty name", kDomainTls, "", false},
      {"UDP, whatever the thread carries", kDomainUdp, "client", false},
      {"TCP", kDomainTcp, "client", false},
  };
  // One request serves every case, so only the source's domain and the transport's name can make
  // the outcome differ.
  Octets request = Request();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Ref<CSnmpEntity> source = session_->NewEntity();
    source->SetTransportDomain(c.domain);
    // A null name becomes a null pointer in the call below, while "" is passed as a pointer to an
    // empty string. Both must be refused.
    std::string name = c.name ? c.name : "";
    CSnmpMpmV3 agent(session_.get());
    V3Received r;
    int32_t code = 0;
    uint64_t before = UnknownModels();
    bool ok = agent.PrepareDataElements(listening_.get(), source.get(), request.data(), request.size(), false,
                                        c.name ? &name : nullptr, &r, &code);
    EXPECT_EQ(ok, c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(code, kUsmUnknownModel);
      EXPECT_EQ(UnknownModels(), before + 1);
      // A refused request leaves no report to send back; only the error code and the counter show
      // it.
      EXPECT_TRUE(r.report.empty());
      continue;
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(r.message.pduType, static_cast<uint32_t>(SNMP_PDU_GET));
    EXPECT_EQ(r.securityModel, kTsmModel);
    EXPECT_EQ(r.level, kAuthPriv);
    // The message's security parameters carry no user name under this model, so the name has to
    // come from the transport.
    EXPECT_EQ(std::string(r.security.securityName.begin(), r.security.securityName.end()), "client");
    ASSERT_TRUE(r.state);
    EXPECT_EQ(r.state->securityModel, kTsmModel);
    EXPECT_EQ(r.state->msgId, 4321);
  }
}

TEST_F(TsmAgentTest, ResponseCarriesEmptySecurityParametersAndThePlainScopedPdu) {
  Octets request = Request();
  Ref<CSnmpEntity> source = session_->NewEntity();
  source->SetTransportDomain(kDomainDtls);
  std::string name = "client";
  V3Received r;
  int32_t code = 0;
  CSnmpMpmV3 agent(session_.get());
  ASSERT_TRUE(agent.PrepareDataElements(listening_.get(), source.get(), request.data(), request.size(), false,
                                        &name, &r, &code));
  Ref<CSnmpPdu> pdu = session_->NewPdu();
  Ref<CSnmpVbl> list = session_->NewVbl();
  smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, 1, 0};
  smiOID oid{9, arcs};
  std::string text = "answer";
  smiVALUE value{};
  value.syntax = SNMP_SYNTAX_OCTETS;
  // Points into text without copying, so text must stay alive until SetEntry has run.
  value.value.string = {static_cast<smiUINT32>(text.size()), reinterpret_cast<smiLPBYTE>(text.data())};
  ASSERT_TRUE(list->SetEntry(0, &oid, &value, &code));
  ASSERT_TRUE(pdu->Init(SNMP_PDU_RESPONSE, 77, 0, 0, list.get(), &code));
  Octets response;
  ASSERT_TRUE(agent.PrepareResponseMessage(listening_.get(), r.state.get(), pdu.get(), kMaxUdpPayloadIpv4,
                                           &response, &code))
      << code;
  V3Header header;
  ASSERT_TRUE(ParseV3Header(response.data(), response.size(), &header, &code));
  // The message identifier is not an argument of PrepareResponseMessage; it comes from r.state,
  // which kept it from the request.
  EXPECT_EQ(header.msgId, 4321);
  // The size announced is kMsgMaxSize, not the kMaxUdpPayloadIpv4 limit passed for building this
  // response.
  EXPECT_EQ(header.msgMaxSize, static_cast<int32_t>(kMsgMaxSize));
  EXPECT_EQ(header.securityModel, static_cast<int32_t>(kTsmModel));
  // Authentication is bit 1 and privacy bit 2, giving 3; the reportable bit, 4, must be clear in a
  // response.
  EXPECT_EQ(header.flags, 3);  // authPriv, not reportable
  // The octets 04 00, then the scoped PDU as a plain SEQUENCE.
  ASSERT_GE(header.secParams - response.data(), 2);
  // secParams points at the contents, just past tag and length, so the two octets before it are
  // the OCTET STRING tag and a length of zero.
  EXPECT_EQ(header.secParams[-2], 0x04);
  EXPECT_EQ(header.secParams[-1], 0x00);
  EXPECT_EQ(header.secParamsLength, 0u);
  // 0x30 is the SEQUENCE tag. An encrypted scoped PDU would be an OCTET STRING, 0x04, so the data
  // is plain even though the privacy flag is set.
  ASSERT_EQ(header.data[0], 0x30);
  Octets contextEngineId, contextName;
  CommunityMessage m;
  ASSERT_TRUE(DecodeScopedPdu(header.data, header.dataLength, &contextEngineId, &contextName, &m, &code));
  EXPECT_EQ(m.pduType, static_cast<uint32_t>(SNMP_PDU_RESPONSE));
  EXPECT_EQ(m.requestId, 77);
  ASSERT_EQ(m.varbinds.size(), 1u);
}

}  // namespace
