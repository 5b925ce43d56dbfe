// Memory running short inside an export: the call answers 0 with the
// out-of-memory code, no exception leaves the C interface, and the object
// goes on working.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "sable/sable.h"
#include "testsupport/failing_allocator.h"

namespace {
using kxtest::tAllocationsLeft;

SABLE_PARAMS EmptyParams() {
  SABLE_PARAMS p{};
  p.size = 120;
  return p;
}

const char kKeyPassword[] = "maplesyrup";

int RunPasswordToKey(SABLE_HANDLE object) {
  SABLE_PARAMS p = EmptyParams();
  p.input = reinterpret_cast<const BYTE *>(kKeyPassword);
  p.inputLength = sizeof kKeyPassword - 1;
  const int result = SablePassword2Key(object, &p);
  if (result == 1) SableFreeDescriptor(&p.output);
  return result;
}

int RunPrime(SABLE_HANDLE object) {
  SABLE_PARAMS p = EmptyParams();
  p.bits = 64;
  const int result = SableGetPrime(object, &p);
  if (result == 1) SableFreeDescriptor(&p.output);
  return result;
}

int CreateAndDestroy(DWORD type) {
  SABLE_HANDLE made = reinterpret_cast<SABLE_HANDLE>(1);
  const int result = SableCreate(type, 0, 0, &made);
  if (result == 1) {
    EXPECT_EQ(SableDestroy(made), 1);
  } else {
    EXPECT_EQ(made, nullptr);
  }
  return result;
}

struct AllocationCase {
  const char *name;
  DWORD type;  // of the object the call runs on
  std::function<int(SABLE_HANDLE)> call;
};

// Each allocation of each call is refused in turn.
TEST(SableAllocationFailure, ARefusedAllocationFailsTheCallWithTheMemoryCode) {
  const std::vector<AllocationCase> cases = {
      {"create DES", SABLE_TYPE_DES, [](SABLE_HANDLE) { return CreateAndDestroy(SABLE_TYPE_DES); }},
      {"create Diffie-Hellman", SABLE_TYPE_DH, [](SABLE_HANDLE) { return CreateAndDestroy(SABLE_TYPE_DH); }},
      {"MD5 password to key", SABLE_TYPE_MD5, RunPasswordToKey},
      {"SHA-1 password to key", SABLE_TYPE_SHA1, RunPasswordToKey},
      {"prime", SABLE_TYPE_DH, RunPrime},
  };
  for (const AllocationCase &c : cases) {
    SCOPED_TRACE(c.name);
    SABLE_HANDLE object = nullptr;
    ASSERT_EQ(SableCreate(c.type, 0, 0, &object), 1);
    bool completed = false;
    for (long failAt = 0; failAt < 100000 && !completed; ++failAt) {
      int result = 0;
      bool threw = false;
      tAllocationsLeft = failAt;
      try {
        result = c.call(object);
      } catch (...) {
        threw = true;
      }
      completed = tAllocationsLeft >= 0;  // the call ended before the refused allocation
      tAllocationsLeft = -1;
      ASSERT_FALSE(threw) << "an exception left the export at refused allocation " << failAt;
      if (completed) {
        EXPECT_EQ(result, 1);
      } else if (result != 1) {
        EXPECT_EQ(SableGetLastError(), SABLE_ERROR_MEMORY) << "refused allocation " << failAt;
      }
      // The object the call ran on goes on working.
      ASSERT_EQ(c.call(object), 1) << "after refused allocation " << failAt;
    }
    EXPECT_TRUE(completed);
    EXPECT_EQ(SableDestroy(object), 1);
  }
}

}  // namespace
