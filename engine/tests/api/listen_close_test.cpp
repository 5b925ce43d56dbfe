// An application that ends its own listening entity from inside its
// notification callback, which runs on that entity's I/O thread: the call
// returns, the callback returns and the engine cleans up; stopping the whole
// engine there leaves the I/O thread's loop nothing freed to touch. Each case runs in a
// child process under an alarm, so that a hang fails the test instead of
// holding up the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "conduit/conduit.h"
#include "manager.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

namespace {

using nettest::Manager;
using nettest::Notice;

enum class Ending { kListenOff, kFreeAfterReceive, kFreeBeforeReceive, kCloseSession, kCleanup };

size_t ThreadCount() {
  size_t n = 0;
  for (const auto &entry : std::filesystem::directory_iterator("/proc/self/task")) {
    (void)entry;
    ++n;
  }
  return n;
}

// Waits (at most 10 s) until the process runs no more threads than before.
bool ThreadsBackTo(size_t count) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ThreadCount() > count) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Exit codes of the child: 0 all went well, others say which step failed.
int EndListenerInItsCallback(Ending ending) {
  alarm(20);
  kxtest::TempEnvironment env;
  const size_t threadsBefore = ThreadCount();
  if (SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr) != SNMPAPI_SUCCESS) return 2;
  std::atomic<int> stage{0};
  std::atomic<SNMPAPI_STATUS> endStatus{SNMPAPI_FAILURE};
  {
    auto port = static_cast<uint16_t>(kxtest::FreeLoopbackPort());
    Manager app(Notice::kCallback);
    HSNMP_ENTITY listener = app.Entity("127.0.0.1", port, 2);
    if (SnmpListen(listener, SNMPAPI_ON) != SNMPAPI_SUCCESS) return 3;
    app.listener = listener;
    app.onCallback = [&](WPARAM w, LPARAM) {
      int expected = 0;
      if (w != 0 || !stage.compare_exchange_strong(expected, 1)) return;
      if (ending != Ending::kFreeBeforeReceive) (void)app.Receive();
      switch (ending) {
        case Ending::kListenOff:
          endStatus = SnmpListen(listener, SNMPAPI_OFF);
          break;
        case Ending::kCloseSession:
          endStatus = SnmpClose(app.Session());
          break;
        case Ending::kCleanup:
          endStatus = SnmpCleanup();
          break;
        default:
          endStatus = SnmpFreeEntity(listener);
          break;
      }
      // The queued message holds the entity: taking it lets the entity go.
      if (ending == Ending::kFreeBeforeReceive) (void)app.Receive();
      stage = 2;
    };

    Manager sender(Notice::kThread);
    HSNMP_ENTITY from = sender.Entity("127.0.0.1", 0, 2);
    HSNMP_ENTITY to = sender.Entity("127.0.0.1", port, 2);
    HSNMP_CONTEXT community = sender.Community("public");
    std::vector<smiUINT32> trap = {1, 3, 6, 1, 6, 3, 1, 1, 5, 1};
    smiVALUE up{};
    up.syntax = SNMP_SYNTAX_TIMETICKS;
    up.value.uNumber = 7;
    smiVALUE id{};
    id.syntax = SNMP_SYNTAX_OID;
    id.value.oid = {static_cast<smiUINT32>(trap.size()), trap.data()};
    if (sender.Send(from, to, community, SNMP_PDU_TRAP,
                    {{1, 3, 6, 1, 2, 1, 1, 3, 0}, {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0}},
                    {up, id}) != SNMPAPI_SUCCESS)
      return 4;

    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (stage != 2 && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (stage == 0) return 5;  // the trap never arrived
    if (stage != 2) return 6;  // the callback did not come back
    if (endStatus != SNMPAPI_SUCCESS) return 7;
  }
  // The I/O thread that ran the callback ends by itself once it has left
  // its loop: wait for that, so that anything it touched on the way out was
  // still there.
  if (ending == Ending::kCleanup && !ThreadsBackTo(threadsBefore)) return 9;
  // After a stop from the callback the engine is already down.
  const SNMPAPI_STATUS last = SnmpCleanup();
  if (ending == Ending::kCleanup ? last != SNMPAPI_FAILURE : last != SNMPAPI_SUCCESS) return 8;
  return 0;
}

TEST(ListenCloseTest, ListenerEndedFromItsOwnCallbackDoesNotWaitForItself) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    Ending ending;
    const char *name;
  } cases[] = {
      {Ending::kListenOff, "SnmpListen off"},
      {Ending::kFreeAfterReceive, "SnmpFreeEntity after SnmpRecvMsg"},
      {Ending::kFreeBeforeReceive, "SnmpFreeEntity before SnmpRecvMsg"},
      {Ending::kCloseSession, "SnmpClose of the listening session"},
      {Ending::kCleanup, "SnmpCleanup of the whole engine"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(_exit(EndListenerInItsCallback(c.ending)), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
