// The handle interface: ids, unknown types and ids, busy sessions, operations
// a class does not provide, and null blocks.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "crypto_test_util.h"

using namespace korinexcrypt;
using namespace cryptotest;

namespace {

TEST(Sessions, IdsGrowAndCloseTwiceFails) {
  int32_t a = 0, b = 0, err = -1;
  ASSERT_EQ(CryptCreateSession(kCryptMd5, 0, 0, &a, &err), 1);
  EXPECT_EQ(err, 0);
  EXPECT_GE(a, 1);
  ASSERT_EQ(CryptCreateSession(kCryptSha, 0, 0, &b, &err), 1);
  EXPECT_GT(b, a);
  EXPECT_EQ(CryptCloseSession(uint32_t(a), &err), 1);
  EXPECT_EQ(CryptCloseSession(uint32_t(a), &err), 0);
  EXPECT_EQ(err, kCryptNoSession);
  EXPECT_EQ(CryptCloseSession(uint32_t(b), &err), 1);
}

TEST(Sessions, UnknownTypesFailWithCodeThree) {
  for (uint32_t type : {0u, 6u, 9u, 1000u}) {
    int32_t id = 0, err = 0;
    EXPECT_EQ(CryptCreateSession(type, 0, 0, &id, &err), 0);
    EXPECT_EQ(err, kCryptUnknownType);
    EXPECT_EQ(id, -1);
  }
}

TEST(Sessions, UnknownIdFailsEveryOperation) {
  CryptParams p = Block();
  int32_t err = 0;
  const uint32_t bogus = 0x7ffffff0u;
  EXPECT_EQ(CryptProcess(bogus, &p, &err), 0);
  EXPECT_EQ(err, kCryptNoSession);
  err = 0;
  EXPECT_EQ(CryptReverse(bogus, &p, &err), 0);
  EXPECT_EQ(err, kCryptNoSession);
  err = 0;
  EXPECT_EQ(CryptPasswordToKey(bogus, &p, &err), 0);
  EXPECT_EQ(err, kCryptNoSession);
  err = 0;
  EXPECT_EQ(CryptComputePublicValue(bogus, &p, &err), 0);
  EXPECT_EQ(err, kCryptNoSession);
}

TEST(Sessions, PseudoRandomSessionProvidesNothing) {
  int32_t id = 0, err = 0;
  ASSERT_EQ(CryptCreateSession(kCryptPseudoRandom, 0, 0, &id, &err), 1);
  CryptParams p = Block();
  EXPECT_EQ(CryptProcess(uint32_t(id), &p, &err), 0);
  EXPECT_EQ(err, kCryptNotProvided);
  EXPECT_EQ(CryptReverse(uint32_t(id), &p, &err), 0);
  EXPECT_EQ(err, kCryptNotProvided);
  // The later operations fail and leave the code as it was.
  err = 0;
  EXPECT_EQ(CryptGenerateRandom(uint32_t(id), &p, &err), 0);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(CryptCloseSession(uint32_t(id), &err), 1);
}

TEST(Sessions, HashHasNoReverse) {
  int32_t id = 0, err = 0;
  ASSERT_EQ(CryptCreateSession(kCryptMd5, 0, 0, &id, &err), 1);
  CryptParams p = Block();
  EXPECT_EQ(CryptReverse(uint32_t(id), &p, &err), 0);
  EXPECT_EQ(err, kCryptNotProvided);
  EXPECT_EQ(CryptCloseSession(uint32_t(id), &err), 1);
}

TEST(Sessions, NullBlockReturnsZeroWithErrorZero) {
  int32_t id = 0, err = 0;
  ASSERT_EQ(CryptCreateSession(kCryptMd5, 0, 0, &id, &err), 1);
  err = 5;
  EXPECT_EQ(CryptProcess(uint32_t(id), nullptr, &err), 0);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(CryptCloseSession(uint32_t(id), &err), 1);
}

TEST(Sessions, CloseWhileBusyFailsThenSucceeds) {
  int32_t id = 0, err = 0;
  ASSERT_EQ(CryptCreateSession(kCryptSha, 0, 0, &id, &err), 1);
  std::atomic<bool> started{false};
  std::thread worker([&] {
    const Bytes password = Text("a long running password");
    CryptParams p = Block();
    p.input = password.data();
    p.inputLength = uint32_t(password.size());
    int32_t e = 0;
    started = true;
    // Several mebibytes of hashing keep the session busy for a while.
    for (int i = 0; i < 4; ++i)
      if (CryptPasswordToKey(uint32_t(id), &p, &e)) CryptFreeOutput(&p.output);
  });
  while (!started) std::this_thread::yield();
  bool sawBusy = false;
  for (int i = 0; i < 2000 && !sawBusy; ++i) {
    int32_t e = 0;
    if (CryptCloseSession(uint32_t(id), &e) == 0 && e == kCryptBusy)
      sawBusy = true;
    else if (e == 0)
      break;  // closed between two operations; not what this test looks for
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  worker.join();
  EXPECT_TRUE(sawBusy);
  int32_t e = 0;
  CryptCloseSession(uint32_t(id), &e);
}

}  // namespace
