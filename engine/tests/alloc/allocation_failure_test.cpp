// Running out of memory inside an exported call: the call fails with the
// allocation error, no exception leaves the C interface, and the handles
// made before it go on working.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <new>
#include <string>
#include <tuple>
#include <vector>

#include "conduit/conduit.h"

namespace {
// Allocations the calling thread has left before the next one fails;
// negative: never fail. Only the test's thread counts, so the engine's own
// threads neither fail nor move the count.
thread_local long tAllocationsLeft = -1;
}  // namespace

// The replacement pair uses malloc and free on both sides.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// Every form is replaced, so that no block crosses from another allocator.
void *operator new(size_t size, const std::nothrow_t &) noexcept {
  if (tAllocationsLeft >= 0 && tAllocationsLeft-- == 0) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}
void *operator new(size_t size) {
  if (void *p = operator new(size, std::nothrow)) return p;
  throw std::bad_alloc();
}
void *operator new[](size_t size, const std::nothrow_t &) noexcept {
  return operator new(size, std::nothrow);
}
void *operator new[](size_t size) {
  return operator new(size);
}
void operator delete(void *p) noexcept {
  std::free(p);
}
void operator delete(void *p, size_t) noexcept {
  std::free(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept {
  std::free(p);
}
void operator delete[](void *p) noexcept {
  std::free(p);
}
void operator delete[](void *p, size_t) noexcept {
  std::free(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept {
  std::free(p);
}

namespace {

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

}  // namespace
