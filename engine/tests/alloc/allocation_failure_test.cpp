// Running out of memory inside an exported call: the call fails with the
// allocation error, no exception leaves the C interface, and the handles
// made before it go on working.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "conduit/conduit.h"
#include "testsupport/failing_allocator.h"

namespace {
using kxtest::gOtherThreadsLeft;
using kxtest::tAllocationsLeft;
using kxtest::tSpared;

constexpr DWORD kNoEndpoint = SNMPAPI_NOTIFY_THREAD | SNMPAPI_OPEN_NONE;

std::vector<smiUINT32> gName{1, 3, 6, 1, 2, 1, 1, 5, 0};
std::string gText = "a value longer than any short-string buffer";

smiOID Name() {
  return smiOID{static_cast<smiUINT32>(gName.size()), gName.data()};
}
smiVALUE Octets() {
  smiVALUE value{};
  value.syntax = SNMP_SYNTAX_OCTETS;
  value.value.string =
      smiOCTETS{static_cast<smiUINT32>(gText.size()), reinterpret_cast<smiLPBYTE>(gText.data())};
  return value;
}

class AllocationFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    session_ = SnmpOpenEx(kNoEndpoint, 1, 0x400);
    ASSERT_NE(session_, 0u);
    source_ = SnmpStrToEntity(session_, "127.0.0.1");
    destination_ = SnmpStrToEntity(session_, "127.0.0.1:37901");
    std::string community = "public";
    smiOCTETS name{6, reinterpret_cast<smiLPBYTE>(community.data())};
    context_ = SnmpStrToContext(session_, &name);
    smiOID oid = Name();
    smiVALUE value = Octets();
    vbl_ = SnmpCreateVbl(session_, &oid, &value);
    ASSERT_EQ(SnmpSetVb(vbl_, 0, &oid, &value), SNMPAPI_SUCCESS);
    pdu_ = SnmpCreatePdu(session_, SNMP_PDU_SET, 77, 0, 0, vbl_);
    ASSERT_TRUE(source_ && destination_ && context_ && vbl_ && pdu_);
    ASSERT_EQ(SnmpEncodeMsg(session_, source_, destination_, context_, pdu_, &message_), SNMPAPI_SUCCESS);
  }
  void TearDown() override {
    tAllocationsLeft = -1;
    SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&message_));
    SnmpClose(session_);
    SnmpCleanup();
  }

  // The objects made in SetUp answer as they did before.
  void ExpectFixtureIntact() {
    ASSERT_EQ(SnmpCountVbl(vbl_), 2u);
    smiOID name{};
    smiVALUE value{};
    ASSERT_EQ(SnmpGetVb(vbl_, 2, &name, &value), SNMPAPI_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(value.value.string.ptr), value.value.string.len), gText);
    SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&name));
    SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&value.value.string));
    smiOCTETS again{};
    ASSERT_EQ(SnmpEncodeMsg(session_, source_, destination_, context_, pdu_, &again), SNMPAPI_SUCCESS);
    EXPECT_EQ(again.len, message_.len);
    EXPECT_EQ(std::memcmp(again.ptr, message_.ptr, message_.len), 0);
    SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&again));
  }

  HSNMP_SESSION session_ = 0;
  HSNMP_ENTITY source_ = 0, destination_ = 0;
  HSNMP_CONTEXT context_ = 0;
  HSNMP_VBL vbl_ = 0;
  HSNMP_PDU pdu_ = 0;
  smiOCTETS message_{};
};

// Every allocation of each call in turn is refused: the call fails with the
// allocation error instead of throwing through the C interface, and the
// session's objects go on working.
TEST_F(AllocationFailure, EveryRefusedAllocationFailsTheCallWithTheAllocationError) {
  const std::vector<std::pair<const char *, std::function<bool()>>> calls = {
      {"SnmpStrToEntity", [&] { return SnmpStrToEntity(session_, "10.1.2.3:1161") != 0; }},
      {"SnmpStrToContext",
       [&] {
         std::string text = "another";
         smiOCTETS name{static_cast<smiUINT32>(text.size()), reinterpret_cast<smiLPBYTE>(text.data())};
         return SnmpStrToContext(session_, &name) != 0;
       }},
      {"SnmpCreateVbl", [&] { return SnmpCreateVbl(session_, nullptr, nullptr) != 0; }},
      {"SnmpCreatePdu", [&] { return SnmpCreatePdu(session_, SNMP_PDU_GET, 5, 0, 0, vbl_) != 0; }},
      {"SnmpDuplicatePdu", [&] { return SnmpDuplicatePdu(session_, pdu_) != 0; }},
      {"SnmpSetVb",
       [&] {
         smiOID name = Name();
         smiVALUE value = Octets();
         return SnmpSetVb(vbl_, 1, &name, &value) == SNMPAPI_SUCCESS;
       }},
      {"SnmpStrToOid",
       [&] {
         smiOID oid{};
         if (SnmpStrToOid("1.3.6.1.4.1.9.9.9.9", &oid) != SNMPAPI_SUCCESS) return false;
         SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&oid));
         return true;
       }},
      {"SnmpEncodeMsg",
       [&] {
         smiOCTETS out{};
         if (SnmpEncodeMsg(session_, source_, destination_, context_, pdu_, &out) != SNMPAPI_SUCCESS)
           return false;
         SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&out));
         return true;
       }},
      {"SnmpDecodeMsg",
       [&] {
         HSNMP_ENTITY from = 0, to = 0;
         HSNMP_CONTEXT context = 0;
         HSNMP_PDU pdu = 0;
         return SnmpDecodeMsg(session_, &from, &to, &context, &pdu, &message_) == SNMPAPI_SUCCESS;
       }},
  };
  for (const auto &[name, call] : calls) {
    SCOPED_TRACE(name);
    bool completed = false;
    for (long failAt = 0; failAt < 10000 && !completed; ++failAt) {
      bool succeeded = false;
      bool threw = false;
      tAllocationsLeft = failAt;
      try {
        succeeded = call();
      } catch (...) {
        threw = true;
      }
      completed = tAllocationsLeft >= 0;  // the call ended before the refused allocation
      tAllocationsLeft = -1;
      ASSERT_FALSE(threw) << "an exception left the export at refused allocation " << failAt;
      if (completed) {
        EXPECT_TRUE(succeeded);
      } else if (!succeeded) {
        EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_ALLOC_ERROR) << "refused allocation " << failAt;
        EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_ALLOC_ERROR) << "refused allocation " << failAt;
      }
      ExpectFixtureIntact();
      if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(completed);
  }
}

// An open whose allocation is refused leaves no session behind: no number
// between the sessions opened before and after it is open, and closing
// sessions ends. A timer entry of the failed session that the session could
// not find again would hold it for ever, and every close would wait on it.
TEST_F(AllocationFailure, ARefusedOpenLeavesNoSessionBehind) {
  bool completed = false;
  for (long failAt = 0; failAt < 10000 && !completed; ++failAt) {
    SCOPED_TRACE(failAt);
    auto round = std::async(std::launch::async, [failAt] {
      // Open sessions take the timer's kept nodes, so that the open below
      // allocates its own.
      std::vector<HSNMP_SESSION> holders;
      for (int i = 0; i < 12; ++i) holders.push_back(SnmpOpenEx(kNoEndpoint, 1, 0x400));
      const HSNMP_SESSION before = holders.back();
      tAllocationsLeft = failAt;
      HSNMP_SESSION opened = 0;
      bool threw = false;
      try {
        opened = SnmpOpenEx(kNoEndpoint, 1, 0x401);
      } catch (...) {
        threw = true;
      }
      const bool done = tAllocationsLeft >= 0;
      tAllocationsLeft = -1;
      const SNMPAPI_STATUS error = SnmpGetLastError(0);
      const HSNMP_SESSION after = SnmpOpenEx(kNoEndpoint, 1, 0x400);
      std::vector<HSNMP_SESSION> leftOpen;
      for (HSNMP_SESSION h = before + 1; h < after; ++h)
        if (h != opened && SnmpClose(h) == SNMPAPI_SUCCESS) leftOpen.push_back(h);
      if (opened != 0) SnmpClose(opened);
      for (HSNMP_SESSION h : holders) SnmpClose(h);
      SnmpClose(after);
      return std::make_tuple(done, threw, opened, error, leftOpen, before != 0 && after > before);
    });
    if (round.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      std::fprintf(stderr, "a close after an open with refused allocation %ld did not return\n", failAt);
      std::_Exit(1);
    }
    auto [done, threw, opened, error, leftOpen, ordered] = round.get();
    completed = done;
    ASSERT_TRUE(ordered);
    ASSERT_FALSE(threw);
    if (!done && opened == 0) {
      EXPECT_EQ(error, SNMPAPI_ALLOC_ERROR);
    }
    EXPECT_EQ(leftOpen, std::vector<HSNMP_SESSION>{});
  }
  EXPECT_TRUE(completed);
}

// The answers' notices of a callback session.
std::mutex gNoticeLock;
std::condition_variable gNoticed;
std::vector<WPARAM> gNotices;
SNMPAPI_STATUS CALLBACK Notice(HSNMP_SESSION, HWND, UINT, WPARAM wParam, LPARAM, LPVOID) {
  std::lock_guard lock(gNoticeLock);
  gNotices.push_back(wParam);
  gNoticed.notify_all();
  return SNMPAPI_SUCCESS;
}

// Memory running short in the I/O thread while it takes an answer in drops
// that answer: the thread goes on serving, and the answer to the
// retransmitted request reaches the application.
TEST(IoThreadAllocationFailure, AnAnswerThatMemoryRanShortForIsDroppedAndTheNextOneDelivered) {
  tSpared = true;
  const int agent = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(agent, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(agent, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(agent, reinterpret_cast<sockaddr *>(&address), &length), 0);
  timeval wait{10, 0};
  ASSERT_EQ(::setsockopt(agent, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait), 0);

  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpSetRetransmitMode(SNMPAPI_ON), SNMPAPI_SUCCESS);
  const HSNMP_SESSION session = SnmpCreateSessionEx(SNMPAPI_OPEN_IPV4, 0, 0x400, &Notice, nullptr);
  ASSERT_NE(session, 0u);
  const HSNMP_ENTITY self = SnmpStrToEntity(session, "127.0.0.1");
  const HSNMP_ENTITY peer = SnmpStrToEntity(session, "127.0.0.1");
  ASSERT_EQ(SnmpSetPort(peer, ntohs(address.sin_port)), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpSetTranslateModeEx(peer, SNMPAPI_UNTRANSLATED_V2), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpSetTimeout(peer, 50), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpSetRetry(peer, 5), SNMPAPI_SUCCESS);
  std::string community = "public";
  smiOCTETS name{6, reinterpret_cast<smiLPBYTE>(community.data())};
  const HSNMP_CONTEXT context = SnmpStrToContext(session, &name);
  smiOID oid = Name();
  const HSNMP_VBL vbl = SnmpCreateVbl(session, &oid, nullptr);
  const HSNMP_PDU pdu = SnmpCreatePdu(session, SNMP_PDU_GET, 4711, 0, 0, vbl);
  ASSERT_TRUE(self && peer && context && vbl && pdu);
  ASSERT_EQ(SnmpSendMsg(session, self, peer, context, pdu), SNMPAPI_SUCCESS);

  // A request is answered by the same message with the PDU's tag turned
  // into a response's. The I/O thread's next allocation fails while it
  // takes the first answer in; the answer is then either dropped, and the
  // retransmitted request answered again, or delivered from the next pass.
  auto answerRequest = [&](bool refuseNext) {
    uint8_t datagram[1500];
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t n =
        ::recvfrom(agent, datagram, sizeof datagram, 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
    if (n <= 0) return false;
    uint8_t *tag = std::find(datagram + 2, datagram + n, uint8_t{SNMP_PDU_GET});
    EXPECT_NE(tag, datagram + n);
    if (tag == datagram + n) return false;
    *tag = SNMP_PDU_RESPONSE;
    if (refuseNext) gOtherThreadsLeft = 0;
    EXPECT_EQ(
        ::sendto(agent, datagram, static_cast<size_t>(n), 0, reinterpret_cast<sockaddr *>(&from), fromLength),
        n);
    return true;
  };
  ASSERT_TRUE(answerRequest(true)) << "no request reached the agent";
  for (int i = 0; i < 1000 && gOtherThreadsLeft.load() >= 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_LT(gOtherThreadsLeft.load(), 0) << "no allocation was refused";
  gOtherThreadsLeft = -1;
  // Each retransmission that comes is answered, until the notice comes.
  timeval pause{0, 200000};
  ASSERT_EQ(::setsockopt(agent, SOL_SOCKET, SO_RCVTIMEO, &pause, sizeof pause), 0);
  for (int i = 0; i < 150; ++i) {
    {
      std::lock_guard lock(gNoticeLock);
      if (!gNotices.empty()) break;
    }
    (void)answerRequest(false);
  }
  {
    std::unique_lock lock(gNoticeLock);
    ASSERT_TRUE(gNoticed.wait_for(lock, std::chrono::seconds(30), [] { return !gNotices.empty(); }));
    EXPECT_EQ(gNotices.front(), 0u);
  }
  HSNMP_ENTITY from = 0, to = 0;
  HSNMP_CONTEXT answeredContext = 0;
  HSNMP_PDU answer = 0;
  ASSERT_EQ(SnmpRecvMsg(session, &from, &to, &answeredContext, &answer), SNMPAPI_SUCCESS);
  smiINT type = 0;
  smiINT32 requestId = 0;
  ASSERT_EQ(SnmpGetPduData(answer, &type, &requestId, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  EXPECT_EQ(type, SNMP_PDU_RESPONSE);
  EXPECT_EQ(requestId, 4711);
  SnmpClose(session);
  SnmpCleanup();
  ::close(agent);
}

}  // namespace
