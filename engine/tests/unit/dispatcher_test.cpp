// The dispatcher's counting of messages and PDUs, and what it refuses.
#include <gtest/gtest.h>

#include <vector>

#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "core/snmp_pdu.h"
#include "core/snmp_statistics.h"
#include "core/snmp_vbl.h"
#include "session/snmp_dispatcher.h"
#include "session/snmp_session.h"

namespace {

using namespace conduit;

// Gives each test a session of its own, whose counters the tests expect to start at 0. The
// entities and the context are the objects that Decode fills, so a test can read the version and
// community of the last message from them.
class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = CreateSnmpSession();
    source_ = MakeRef<CSnmpEntity>(session_.get());
    destination_ = MakeRef<CSnmpEntity>(session_.get());
    context_ = MakeRef<CSnmpContext>(session_.get());
  }
  void TearDown() override {
    source_.Reset();
    destination_.Reset();
    context_.Reset();
    // The number has to be read while the reference still exists, because CloseSnmpSession is
    // given only the number. The fixture's own references go first, as they would count among the
    // holders that closing waits for.
    uint16_t number = session_->Number();
    session_.Reset();  // closing waits for every other holder
    (void)CloseSnmpSession(number);
  }
  // Runs one datagram through the session's dispatcher. The datagram only points at the caller's
  // bytes, and the PDU and its list end with the call, so tests judge by the result, the error,
  // the counters and the fixture's objects.
  bool Receive(const std::vector<uint8_t> &bytes, int32_t *error) {
    auto pdu = MakeRef<CSnmpPdu>(session_.get());
    auto list = MakeRef<CSnmpVbl>(session_.get());
    pdu->AttachList(list.get());
    ReceivedFollowUps followUps;
    ReceivedDatagram datagram;
    datagram.bytes = bytes.data();
    datagram.length = static_cast<uint32_t>(bytes.size());
    return session_->Dispatcher().Decode(nullptr, datagram, source_.get(), destination_.get(), context_.get(),
                                         false, pdu.get(), &followUps, error);
  }
  // A Response with the given version and error status (readOnly 4).
  static std::vector<uint8_t> Response(uint8_t version, uint8_t status) {
    // The lengths are fixed (0x1b for the message, 0x13 for the PDU), so version and status must
    // each fit in one octet below 128.
    return {0x30,   0x1b, 0x02, 0x01, version, 0x04, 0x01, 'p',  0xa2, 0x13, 0x02, 0x01, 0x09, 0x02, 0x01,
            status, 0x02, 0x01, 0x01, 0x30,    0x08, 0x30, 0x06, 0x06, 0x02, 0x2b, 0x06, 0x05, 0x00};
  }
  Ref<CSnmpSession> session_;
  Ref<CSnmpEntity> source_, destination_;
  Ref<CSnmpContext> context_;
};

TEST_F(DispatcherTest, UnreadableHeaderAndUnknownVersionAreCountedAndDropped) {
  SnmpStatistics &s = session_->Statistics();
  // The engine's statistics belong to the whole process and other tests may have raised them,
  // hence a difference here and plain values for the session.
  uint64_t badVersions = EngineStatistics().Get(kStatInBadVersions);
  int32_t error = 0;
  EXPECT_FALSE(Receive({0x31, 0x03, 0x02, 0x01, 0x00}, &error));
  EXPECT_EQ(error, 8);
  EXPECT_EQ(s.Get(kStatInAsnParseErrs), 1u);
  EXPECT_EQ(s.Get(kStatParseErrors), 1u);
  // This header can be read, but its version 2 is unknown to the dispatcher: it gets error 28
  // instead of 8 and is counted for the engine, not for the session.
  EXPECT_FALSE(Receive({0x30, 0x03, 0x02, 0x01, 0x02}, &error));
  EXPECT_EQ(error, 28);
  EXPECT_EQ(EngineStatistics().Get(kStatInBadVersions), badVersions + 1);
  EXPECT_EQ(s.Get(kStatInBadVersions), 0u);
}

TEST_F(DispatcherTest, ErrorStatusIsCountedForSnmpV1Only) {
  SnmpStatistics &s = session_->Statistics();
  int32_t error = 0;
  ASSERT_TRUE(Receive(Response(0, 4), &error));
  EXPECT_EQ(s.Get(9), 1u);  // snmpInReadOnlys
  EXPECT_EQ(s.Get(16397), 1u);
  EXPECT_EQ(s.Get(kStatInGetResponses), 1u);
  // ProtocolVersion is the wire number plus one: 0 on the wire reads as 1, and the SNMPv2c message
  // below changes it to 2.
  EXPECT_EQ(destination_->ProtocolVersion(), 1u);
  ASSERT_TRUE(Receive(Response(1, 4), &error));
  // Still 1 after a second Response with the same status 4, although that Response itself was
  // counted.
  EXPECT_EQ(s.Get(9), 1u);
  EXPECT_EQ(s.Get(kStatInGetResponses), 2u);
  EXPECT_EQ(s.Get(16405), 2u);
  EXPECT_EQ(destination_->ProtocolVersion(), 2u);
  // The name is a pointer with a length, so the string is built from both and does not rely on a
  // terminating zero.
  std::string community(reinterpret_cast<const char *>(context_->Name().ptr), context_->Name().len);
  EXPECT_EQ(community, "p");
}

TEST_F(DispatcherTest, GetBulkToSnmpV1CountsAsGetBulkAndGetNext) {
  auto pdu = MakeRef<CSnmpPdu>(session_.get());
  auto list = MakeRef<CSnmpVbl>(session_.get());
  smiUINT32 arcs[] = {1, 3, 6};
  smiOID name{3, arcs};
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  int32_t code = 0;
  ASSERT_TRUE(list->SetEntry(0, &name, &null, &code));
  // Request id 7, one non-repeater and ten repetitions.
  ASSERT_TRUE(pdu->Init(SNMP_PDU_GETBULK, 7, 1, 10, list.get(), &code));
  destination_->SetProtocolVersion(0);  // anything but 2 and 3 is SNMPv1
  OutgoingMessage out;
  ASSERT_TRUE(session_->Dispatcher().Encode(pdu.get(), source_.get(), destination_.get(), context_.get(),
                                            &out, &code));
  const std::vector<uint8_t> &message = out.bytes;
  // One Encode raises two counters, one for the type the caller asked for and one for the type
  // that left.
  EXPECT_EQ(session_->Statistics().Get(16416), 1u);
  EXPECT_EQ(session_->Statistics().Get(kStatOutGetNexts), 1u);
  EXPECT_EQ(destination_->ProtocolVersion(), 1u);
  // Counted from the end, so the community's length does not matter: three INTEGERs of 3 octets
  // and a binding list of 10 make 19, and the PDU's tag and length add 2.
  EXPECT_EQ(message[message.size() - 21], 0xA1);  // the PDU tag
}

TEST_F(DispatcherTest, V1TrapWithAnUnknownGenericTrapIsDropped) {
  // Trap-PDU: enterprise 1.3, agent 0.0.0.0, generic 7, specific 0, time 0, no bindings.
  std::vector<uint8_t> trap = {0x30, 0x1c, 0x02, 0x01, 0x00, 0x04, 0x01, 'p',  0xa4, 0x14,
                               0x06, 0x01, 0x2b, 0x40, 0x04, 0x00, 0x00, 0x00, 0x00, 0x02,
                               0x01, 0x07, 0x02, 0x01, 0x00, 0x43, 0x01, 0x00, 0x30, 0x00};
  int32_t error = 0;
  EXPECT_FALSE(Receive(trap, &error));
  EXPECT_EQ(error, 99);
  // Octet 21 holds the generic trap, whose valid values are 0 to 6. Nothing else changes, so the 7
  // alone caused the refusal.
  trap[21] = 0x02;  // linkDown
  EXPECT_TRUE(Receive(trap, &error)) << error;
}

}  // namespace
