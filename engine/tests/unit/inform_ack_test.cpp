// An Inform whose acknowledgement does not fit what the sender can take is
// answered with tooBig and an empty list (the protocol's answer for it),
// and the acknowledgement that could not be sent is counted, not dropped
// without a trace. The application is handed only the Informs it
// acknowledged: one answered tooBig failed for its sender, which sends it
// again.
#include <gtest/gtest.h>

#include <string>

#include "../api/manager.h"
#include "../api/raw_v3.h"
#include "conduit/conduit.h"
#include "core/engine_state.h"
#include "core/sec_name_map.h"
#include "core/snmp_context.h"
#include "core/snmp_statistics.h"
#include "security/usm.h"
#include "session/snmp_session.h"
#include "testsupport/temp_env.h"

namespace {

using namespace conduit;
using rawv3::Bytes;

const Bytes kSenderEngine = {0x80, 0x00, 0x7E, 0xD9, 0x04, 'i', 'n', 'f', 'o'};
constexpr char kUser[] = "informer";

TEST(InformAcknowledgement, ThatDoesNotFitIsAnsweredWithTooBigAndCounted) {
  kxtest::TempEnvironment env;
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  {
    nettest::Manager m(nettest::Notice::kCallback);
    // The sender's user, known to this process as the receiver of its informs.
    smiOCTETS empty{0, nullptr};
    HSNMP_CONTEXT user = SnmpStrToContext(m.Session(), &empty);
    std::string name = kUser;
    smiOCTETS secName{static_cast<smiUINT32>(name.size()), reinterpret_cast<smiLPBYTE>(name.data())};
    Bytes id = kSenderEngine;
    smiOCTETS engine{static_cast<smiUINT32>(id.size()), id.data()};
    ASSERT_EQ(
        SnmpSetContextParameters(user, &empty, &engine, &secName, &engine, 3, 1, 1, 1, 1, &empty, 1, &empty),
        SNMPAPI_SUCCESS);
    Ref<CSnmpSession> session = FindSnmpSession(m.Session());
    Ref<CSnmpContext> context = session->FindContext(HIWORD(user));
    int32_t code = 0;
    ASSERT_TRUE(ProcessSecurityNameMap().Add(context.get(), &code));
    uint16_t port = static_cast<uint16_t>(session->EndpointPort(InterfaceKind::kIpv4));
    ASSERT_NE(port, 0);

    const struct {
      int64_t msgMaxSize;
      bool fits;
    } cases[] = {{484, false}, {65507, true}};
    rawv3::Peer peer;
    int32_t msgId = 70;
    for (const auto &c : cases) {
      SCOPED_TRACE(c.msgMaxSize);
      rawv3::Message inform;
      inform.msgId = ++msgId;
      inform.msgMaxSize = c.msgMaxSize;
      inform.engineId = kSenderEngine;
      inform.user = kUser;
      inform.pduTag = 0xA6;
      inform.requestId = 500 + msgId;
      inform.bindings = {{nettest::kSysUpTime, {0x43, 0x01, 0x05}},
                         {nettest::kSnmpTrapOid, rawv3::Oid({1, 3, 6, 1, 6, 3, 1, 1, 5, 1})},
                         {nettest::kSysDescr, rawv3::Octets(std::string(600, 'i'))}};
      uint64_t notSent = EngineStatistics().Get(kStatAnswersNotSent);
      ASSERT_TRUE(peer.SendTo(rawv3::Write(inform), port));
      rawv3::Message ack;
      ASSERT_TRUE(rawv3::Read(peer.Receive(5000), &ack));
      EXPECT_EQ(ack.msgId, msgId);
      EXPECT_EQ(ack.requestId, 500 + msgId);
      EXPECT_EQ(ack.pduTag, 0xA2);
      EXPECT_LE(ack.size, static_cast<size_t>(c.msgMaxSize));
      EXPECT_EQ(ack.errorStatus, c.fits ? 0 : 1);  // tooBig
      EXPECT_EQ(ack.bindings.size(), c.fits ? 3u : 0u);
      EXPECT_EQ(EngineStatistics().Get(kStatAnswersNotSent) - notSent, c.fits ? 0u : 1u);
    }
    // The session reads its datagrams in order: once the acknowledged Inform
    // is announced, the one answered tooBig would have been queued before it.
    WPARAM w = 0;
    LPARAM l = 0;
    ASSERT_TRUE(m.WaitNotice(&w, &l));
    nettest::Answer held = m.Receive();
    ASSERT_TRUE(held.ok);
    EXPECT_EQ(held.requestId, 500 + msgId);
    EXPECT_FALSE(m.Receive().ok);
    EXPECT_TRUE(ProcessSecurityNameMap().Remove(context.get(), &code));
  }
  SnmpCleanup();
}

}  // namespace
