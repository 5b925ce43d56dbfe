// A session whose application stops reading cannot grow memory without end:
// a flood of 1,000,000 datagrams at it leaves at most the receive queue's
// bound (10000 messages) queued, and every message dropped beyond it is
// counted in the session's and the process's statistics.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "conduit/conduit.h"
#include "manager.h"
#include "raw_v3.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"
#include "traffic_counters.h"

namespace {

using namespace nettest;

constexpr size_t kQueueLimit = 10000;
constexpr size_t kSlotInMessages = 2;  // 64-bit counters: messages received

// Resident memory of this process in KiB.
long ResidentKiB() {
  long pages = 0, resident = 0;
  FILE *f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// One SNMPv2c GetRequest for sysDescr.0.
rawv3::Bytes Get(int32_t requestId) {
  rawv3::Bytes binding = rawv3::Oid(kSysDescr);
  binding.insert(binding.end(), {0x05, 0x00});
  rawv3::Bytes pdu = rawv3::Int(requestId);
  for (const rawv3::Bytes &part : {rawv3::Int(0), rawv3::Int(0), rawv3::Tlv(0x30, rawv3::Tlv(0x30, binding))})
    pdu.insert(pdu.end(), part.begin(), part.end());
  rawv3::Bytes message = rawv3::Int(1);
  for (const rawv3::Bytes &part : {rawv3::Octets("public"), rawv3::Tlv(0xA0, pdu)})
    message.insert(message.end(), part.begin(), part.end());
  return rawv3::Tlv(0x30, message);
}

// One SNMPv2c GetRequest with 1000 bindings of 1.3.6.1 (some 9 KB).
rawv3::Bytes WideGet(int32_t requestId) {
  rawv3::Bytes binding = rawv3::Oid({1, 3, 6, 1});
  binding.insert(binding.end(), {0x05, 0x00});
  const rawv3::Bytes one = rawv3::Tlv(0x30, binding);
  rawv3::Bytes list;
  for (int i = 0; i < 1000; ++i) list.insert(list.end(), one.begin(), one.end());
  rawv3::Bytes pdu = rawv3::Int(requestId);
  for (const rawv3::Bytes &part : {rawv3::Int(0), rawv3::Int(0), rawv3::Tlv(0x30, list)})
    pdu.insert(pdu.end(), part.begin(), part.end());
  rawv3::Bytes message = rawv3::Int(1);
  for (const rawv3::Bytes &part : {rawv3::Octets("public"), rawv3::Tlv(0xA0, pdu)})
    message.insert(message.end(), part.begin(), part.end());
  return rawv3::Tlv(0x30, message);
}

// Sends count datagrams (made by make) in batches of batch; with pace, waits
// after each batch until the engine has taken (almost) all of them.
void Flood(int socket, uint16_t port, size_t count, bool pace,
           const std::function<rawv3::Bytes(int32_t)> &make = Get, size_t batch = 128) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(port);
  std::vector<rawv3::Bytes> messages;
  for (size_t i = 0; i < batch; ++i) messages.push_back(make(static_cast<int32_t>(i + 1)));
  std::vector<iovec> iov(batch);
  std::vector<mmsghdr> headers(batch);
  for (size_t i = 0; i < batch; ++i) {
    iov[i] = {messages[i].data(), messages[i].size()};
    headers[i] = {};
    headers[i].msg_hdr.msg_name = &to;
    headers[i].msg_hdr.msg_namelen = sizeof to;
    headers[i].msg_hdr.msg_iov = &iov[i];
    headers[i].msg_hdr.msg_iovlen = 1;
  }
  uint64_t start = EngineTraffic()[kSlotInMessages];
  for (size_t sent = 0; sent < count;) {
    int n = sendmmsg(socket, headers.data(), static_cast<unsigned>(std::min(batch, count - sent)), 0);
    if (n <= 0) continue;
    sent += static_cast<size_t>(n);
    for (int waited = 0; pace && waited < 2000 && EngineTraffic()[kSlotInMessages] - start + batch / 2 < sent;
         ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(ReceiveQueue, AFloodAtASessionThatStopsReadingStaysBounded) {
  kxtest::TempEnvironment env;
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  {
    // Told by thread message, and never reading them.
    Manager m(Notice::kThread);
    uint16_t port = static_cast<uint16_t>(kxtest::FreeLoopbackPort());
    HSNMP_ENTITY listener = m.Entity("127.0.0.1", port, 2);
    m.listener = listener;
    ASSERT_EQ(SnmpListen(listener, SNMPAPI_ON), SNMPAPI_SUCCESS);
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(s, 0);
    long residentBefore = ResidentKiB();
    std::vector<uint64_t> before = EngineTraffic();
    // Three times the bound at the pace the engine takes them, so that far
    // more than the bound arrive; then the rest of a million at once.
    Flood(s, port, 3 * kQueueLimit, true);
    Flood(s, port, 1000000 - 3 * kQueueLimit, false);
    close(s);
    // Until the engine has taken what the socket still held.
    uint64_t received = 0;
    for (int still = 0; still < 5;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      uint64_t now = EngineTraffic()[kSlotInMessages] - before[kSlotInMessages];
      still = now == received ? still + 1 : 0;
      received = now;
    }
    std::vector<uint64_t> after = EngineTraffic();
    std::vector<uint64_t> session = SessionTraffic(m.Session());
    long grown = ResidentKiB() - residentBefore;
    size_t queued = 0;
    HSNMP_ENTITY src, dst;
    HSNMP_CONTEXT ctx;
    HSNMP_PDU pdu;
    while (SnmpRecvMsg(m.Session(), &src, &dst, &ctx, &pdu) == SNMPAPI_SUCCESS) {
      ++queued;
      SnmpFreePdu(pdu);
      SnmpFreeContext(ctx);
      SnmpFreeEntity(src);
    }
    ASSERT_GT(received, 3 * kQueueLimit);
    EXPECT_EQ(queued, kQueueLimit);
    uint64_t drops = after[kSlotQueueDrops] - before[kSlotQueueDrops];
    EXPECT_EQ(drops, received - queued);
    EXPECT_EQ(session[kSlotQueueDrops], drops);
    // What stays is the bounded queue (and the sanitizer's quarantine of
    // what was freed), not a million messages.
    EXPECT_LT(grown, 512L * 1024);
    SnmpListen(listener, SNMPAPI_OFF);
  }
  SnmpCleanup();
}

// Messages of a thousand bindings each take some 200 KB decoded: the queue
// ends where its bytes do, long before its count does.
TEST(ReceiveQueue, AFloodOfLargeMessagesIsBoundedInBytes) {
  kxtest::TempEnvironment env;
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  {
    Manager m(Notice::kThread);
    uint16_t port = static_cast<uint16_t>(kxtest::FreeLoopbackPort());
    HSNMP_ENTITY listener = m.Entity("127.0.0.1", port, 2);
    m.listener = listener;
    ASSERT_EQ(SnmpListen(listener, SNMPAPI_ON), SNMPAPI_SUCCESS);
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(s, 0);
    std::vector<uint64_t> before = SessionTraffic(m.Session());
    // In batches the socket's buffer holds whole.
    constexpr size_t kSent = 1500;
    Flood(s, port, kSent, true, WideGet, 8);
    close(s);
    uint64_t received = 0;
    for (int still = 0; still < 5;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      uint64_t now = SessionTraffic(m.Session())[kSlotInMessages] - before[kSlotInMessages];
      still = now == received ? still + 1 : 0;
      received = now;
    }
    size_t queued = 0;
    HSNMP_ENTITY src, dst;
    HSNMP_CONTEXT ctx;
    HSNMP_PDU pdu;
    HSNMP_VBL vbl;
    while (SnmpRecvMsg(m.Session(), &src, &dst, &ctx, &pdu) == SNMPAPI_SUCCESS) {
      ++queued;
      if (queued == 1 && SnmpGetPduData(pdu, nullptr, nullptr, nullptr, nullptr, &vbl) == SNMPAPI_SUCCESS) {
        EXPECT_EQ(SnmpCountVbl(vbl), 1000u);
        SnmpFreeVbl(vbl);
      }
      SnmpFreePdu(pdu);
      SnmpFreeContext(ctx);
      SnmpFreeEntity(src);
    }
    ASSERT_GT(received, kSent / 2);
    // 32 MiB of messages that take at least 100 bytes a binding decoded, and
    // at most 1 KB.
    EXPECT_LE(queued, (size_t{32} << 20) / (1000 * 100));
    EXPECT_GE(queued, (size_t{32} << 20) / (1000 * 1024));
    EXPECT_EQ(SessionTraffic(m.Session())[kSlotQueueDrops] - before[kSlotQueueDrops], received - queued);
    SnmpListen(listener, SNMPAPI_OFF);
  }
  SnmpCleanup();
}

}  // namespace
