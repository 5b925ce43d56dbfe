// The notification console's case of the flood benchmark: 150,000 SNMPv2c
// traps in 20 s through the trap service to an extra port of the console.
#include <signal.h>

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "bench_support.h"
#include "common/StaticTypes.h"
#include "conduit/conduit.h"
#include "flood_case.h"
#include "platform/process.h"
#include "quill/quill.h"
#include "testsupport/ber_builder.h"
#include "testsupport/peers.h"
#include "testsupport/udp_socket.h"
#include "traps/NotificationConsoleCore.h"

namespace floodbench {

namespace {

using Clock = std::chrono::steady_clock;
using kxber::Bytes;
using kxtest::ResidentKiB;

Bytes Trap(uint32_t id) {
  return kxber::CommunityMessage(1, "public", 0xA7, id,
                                 {kxber::VarBind("1.3.6.1.2.1.1.3.0", kxber::Int(id, 0x43)),
                                  kxber::VarBind("1.3.6.1.6.3.1.1.4.1.0", kxber::Oid("1.3.6.1.6.3.1.1.5.3")),
                                  kxber::VarBind("1.3.6.1.4.1.32473.97.1.0", kxber::Int(id))});
}

}  // namespace

int ConsoleTraps() {
  QTemporaryDir folder;
  kxbench::UseOwnFolders(folder.path().toStdString());
  kx::Process beacon;
  if (!kxbench::StartTrapService(beacon)) {
    std::printf("console-traps: beacon did not start\n");
    return 1;
  }
  (void)SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
  QuillInit();
  InitGlobalParameters();
  int result = 0;
  {
    TDinvaleSettings settings;
    settings.bVerifyTrapOperation = false;
    TNotificationConsoleCore core(settings, TNotificationConsoleHost{});
    core.StartReception();
    (void)core.FinishStartReception();
    const int port = kxtest::FreeLoopbackPort();
    uint32_t word = 0;
    core.AddPort(static_cast<uint32_t>(port), 1, &word);
    const pid_t self = getpid();
    const long before = ResidentKiB(self);
    kxtest::LoopbackUdpSocket sender;
    constexpr int kTraps = 150000;
    std::atomic<bool> sending{true};
    std::thread send([&] {
      const Clock::time_point start = Clock::now();
      for (int i = 0; i < kTraps; ++i) {
        if (i % 75 == 0)
          std::this_thread::sleep_until(start + std::chrono::microseconds(1000000LL * i / 7500));
        (void)sender.SendTo(Trap(static_cast<uint32_t>(i + 1)), static_cast<uint16_t>(port));
      }
      sending = false;
    });
    const long peak = SampleWhile(self, [&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      core.PumpMessages();
      return sending.load();
    });
    send.join();
    for (int i = 0; i < 200; ++i) {
      core.PumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    char note[160];
    std::snprintf(note, sizeof note, "%zu listed, %lld oldest dropped, limit %d", core.TrapsList().size(),
                  static_cast<long long>(core.DroppedOldest()), core.MaxNotifications());
    Report("console-traps", before, std::max(peak, ResidentKiB(self)), ResidentKiB(self), note);
    result = core.TrapsList().size() <= static_cast<size_t>(core.MaxNotifications()) ? 0 : 1;
    core.ShutDownReception();
  }
  QuillCleanup();
  SnmpCleanup();
  beacon.Kill(SIGTERM);
  (void)beacon.Wait(10000);
  return result;
}

}  // namespace floodbench
