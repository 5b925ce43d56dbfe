// A listening entity freed by the application while the I/O thread is
// delivering a message to it: the delivery holds the entity until it ends,
// so nothing reads or counts an entity that is already gone (under the
// address sanitizer a fault here is reported as a use after free).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "conduit/conduit.h"
#include "manager.h"
#include "raw_v3.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

namespace {

using namespace nettest;
using Clock = std::chrono::steady_clock;

// An SNMPv2c GetRequest with many bindings: its decoding keeps the I/O
// thread inside the delivery long enough for the application's free to
// land there.
rawv3::Bytes LargeGet(size_t bindings) {
  rawv3::Bytes binding = rawv3::Oid(kSysDescr);
  binding.insert(binding.end(), {0x05, 0x00});
  rawv3::Bytes one = rawv3::Tlv(0x30, binding);
  rawv3::Bytes list;
  for (size_t i = 0; i < bindings; ++i) list.insert(list.end(), one.begin(), one.end());
  rawv3::Bytes pdu = rawv3::Int(7);
  for (const rawv3::Bytes &part : {rawv3::Int(0), rawv3::Int(0), rawv3::Tlv(0x30, list)})
    pdu.insert(pdu.end(), part.begin(), part.end());
  rawv3::Bytes message = rawv3::Int(1);
  for (const rawv3::Bytes &part : {rawv3::Octets("public"), rawv3::Tlv(0xA0, pdu)})
    message.insert(message.end(), part.begin(), part.end());
  return rawv3::Tlv(0x30, message);
}

// Takes every waiting message, freeing its handles but the listener's own.
size_t Drain(HSNMP_SESSION session, HSNMP_ENTITY listener) {
  size_t taken = 0;
  HSNMP_ENTITY src, dst;
  HSNMP_CONTEXT ctx;
  HSNMP_PDU pdu;
  while (SnmpRecvMsg(session, &src, &dst, &ctx, &pdu) == SNMPAPI_SUCCESS) {
    ++taken;
    SnmpFreePdu(pdu);
    SnmpFreeContext(ctx);
    SnmpFreeEntity(src);
    if (dst != listener) SnmpFreeEntity(dst);
  }
  return taken;
}

// Listens once the port is free: a freed entity lets its port go when its
// last reference does (a delivery in flight, a message still waiting) and
// the I/O thread has closed the socket.
bool ListenWithin(HSNMP_SESSION session, HSNMP_ENTITY entity) {
  for (auto give = Clock::now() + std::chrono::seconds(5); Clock::now() < give;) {
    if (SnmpListen(entity, SNMPAPI_ON) == SNMPAPI_SUCCESS) return true;
    (void)Drain(session, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST(ListenerFree, AnEntityFreedWhileAMessageIsDeliveredToItOutlivesTheDelivery) {
  kxtest::TempEnvironment env;
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  {
    Manager m(Notice::kThread);
    const uint16_t port = static_cast<uint16_t>(kxtest::FreeLoopbackPort());
    std::atomic<bool> stop{false};
    // Keeps the listener's port busy with messages the whole time.
    std::thread flood([&] {
      rawv3::Peer sender;
      rawv3::Bytes message = LargeGet(3000);
      while (!stop.load()) {
        (void)sender.SendTo(message, port);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
    int rounds = 0, delivered = 0;
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (rounds < 150 && Clock::now() < end) {
      ++rounds;
      HSNMP_ENTITY listener = m.Entity("127.0.0.1", port, 2);
      ASSERT_NE(listener, 0u);
      // The port of the entity freed last round is let go when its last
      // delivery ends and its last waiting message is taken.
      ASSERT_TRUE(ListenWithin(m.Session(), listener)) << "round " << rounds;
      // Once a message has come, the next is likely on its way through the
      // I/O thread when the entity is freed.
      for (auto give = Clock::now() + std::chrono::seconds(2); Clock::now() < give;) {
        size_t taken = Drain(m.Session(), listener);
        if (taken) {
          ++delivered;
          break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      ASSERT_EQ(SnmpFreeEntity(listener), SNMPAPI_SUCCESS);
      (void)Drain(m.Session(), 0);
    }
    stop = true;
    flood.join();
    EXPECT_GT(delivered, rounds / 2);
  }
  SnmpCleanup();
}

// A message waiting for the application when the entity it came to is freed:
// taking it gives the entity a new handle that the application frees (not
// the freed one, whose number may by then name another object), and with
// that the entity's port is let go.
TEST(ListenerFree, AMessageWaitingForAFreedListenerGivesItANewHandle) {
  kxtest::TempEnvironment env;
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  {
    Manager m(Notice::kThread);
    const uint16_t port = static_cast<uint16_t>(kxtest::FreeLoopbackPort());
    HSNMP_ENTITY listener = m.Entity("127.0.0.1", port, 2);
    ASSERT_EQ(SnmpListen(listener, SNMPAPI_ON), SNMPAPI_SUCCESS);
    // A notice that an earlier session on this thread left behind is not
    // this message's.
    MSG stale;
    while (PeekMessage(&stale, nullptr, Manager::kMessage, Manager::kMessage, PM_REMOVE) != 0) {
    }
    rawv3::Peer sender;
    ASSERT_TRUE(sender.SendTo(LargeGet(1), port));
    // Queued once the session posts its notice.
    MSG notice;
    bool told = false;
    for (auto give = Clock::now() + std::chrono::seconds(5); !told && Clock::now() < give;) {
      told = PeekMessage(&notice, nullptr, Manager::kMessage, Manager::kMessage, PM_REMOVE) != 0;
      if (!told) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(told);
    ASSERT_EQ(SnmpFreeEntity(listener), SNMPAPI_SUCCESS);
    HSNMP_ENTITY src, dst;
    HSNMP_CONTEXT ctx;
    HSNMP_PDU pdu;
    ASSERT_EQ(SnmpRecvMsg(m.Session(), &src, &dst, &ctx, &pdu), SNMPAPI_SUCCESS);
    EXPECT_NE(dst, listener);
    smiUINT32 dstPort = 0;
    EXPECT_EQ(SnmpGetPort(dst, &dstPort), SNMPAPI_SUCCESS);
    EXPECT_EQ(dstPort, port);  // the listener itself
    EXPECT_EQ(SnmpFreeEntity(dst), SNMPAPI_SUCCESS);
    EXPECT_EQ(SnmpFreeEntity(dst), SNMPAPI_FAILURE);
    SnmpFreeEntity(src);
    SnmpFreeContext(ctx);
    SnmpFreePdu(pdu);
    HSNMP_ENTITY again = m.Entity("127.0.0.1", port, 2);
    EXPECT_TRUE(ListenWithin(m.Session(), again));
    SnmpFreeEntity(again);
  }
  SnmpCleanup();
}

}  // namespace
