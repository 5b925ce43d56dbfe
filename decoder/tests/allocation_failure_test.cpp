// Running out of memory at any point of a decode is reported as a message
// that could not be decoded; no exception leaves the export.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "sieve/sieve.h"
#include "testsupport/ber_builder.h"

namespace {
// Allocations left before the next one fails; negative: never fail.
std::atomic<long> g_allocationsLeft{-1};
}  // namespace

// The replacement pair uses malloc and free on both sides.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void *operator new(size_t size) {
  if (g_allocationsLeft.load() >= 0 && g_allocationsLeft.fetch_sub(1) == 0) throw std::bad_alloc();
  if (void *p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void *p) noexcept {
  std::free(p);
}
void operator delete(void *p, size_t) noexcept {
  std::free(p);
}

namespace {

using namespace kxber;

TEST(DecodePacketEx, AllocationFailureAnywhereIsNotDecodable) {
  const Bytes message = V3Plain(0x04, 0xA2, -7, {VarBind("1.3.6.1.2.1.1.5.0", Str("vm"))});
  std::vector<uint8_t> buffer(65536);
  bool completed = false;
  for (long failAt = 0; failAt < 100000 && !completed; ++failAt) {
    DecodePacketExParams p{};
    p.size = kSieveParamsSize;
    p.message = message.data();
    p.messageLength = static_cast<WORD>(message.size());
    p.output = buffer.data();
    p.outputSize = static_cast<DWORD>(buffer.size());
    p.levelOption = 2;
    g_allocationsLeft = failAt;
    INT result = decodePacketEx(&p);
    completed = g_allocationsLeft.load() >= 0;  // the call finished before the failure point
    g_allocationsLeft = -1;
    if (completed) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(+p.status, SIEVE_STATUS_COMPLETE);
    } else {
      ASSERT_EQ(result, 0) << "failing allocation " << failAt;
      ASSERT_EQ(+p.status, SIEVE_STATUS_NOT_DECODABLE) << "failing allocation " << failAt;
    }
  }
  EXPECT_TRUE(completed);
}

}  // namespace
