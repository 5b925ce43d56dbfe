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
  // A worker keeps running password-to-key (a mebibyte of hashing each) on
  // one session; a close that lands during an operation must fail with 2.
  // A close that lands between two operations succeeds, and the attempt is
  // made again with a new session.
  bool sawBusy = false;
  for (int attempt = 0; attempt < 20 && !sawBusy; ++attempt) {
    int32_t id = 0, err = 0;
    ASSERT_EQ(CryptCreateSession(kCryptSha, 0, 0, &id, &err), 1);
    std::atomic<bool> stop{false}, running{false};
    std::thread worker([&] {
      const Bytes password = Text("a long running password");
      running = true;
      while (!stop) {
        CryptParams p = Block();
        p.input = password.data();
        p.inputLength = uint32_t(password.size());
        int32_t e = 0;
        if (!CryptPasswordToKey(uint32_t(id), &p, &e)) break;
        CryptFreeOutput(&p.output);
      }
    });
    while (!running) std::this_thread::yield();
    bool closed = false;
    for (int i = 0; i < 200 && !sawBusy && !closed; ++i) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      int32_t e = 0;
      if (CryptCloseSession(uint32_t(id), &e))
        closed = true;
      else
        sawBusy = e == kCryptBusy;
    }
    stop = true;
    worker.join();
    int32_t e = 0;
    if (!closed) {
      EXPECT_EQ(CryptCloseSession(uint32_t(id), &e), 1);
    }
  }
  EXPECT_TRUE(sawBusy);
}

}  // namespace
