// The notification console the port page tests run.
#include <chrono>
#include <thread>

#include "ConsoleSupport.h"
#include "prefdialog/NotificationConsolePorts.h"
#include "traps/NotificationConsoleCore.h"

// Starts a notification console on construction and shuts its reception down on destruction. The
// port numbers are merged by OR into words whose top byte is already set, so they must fit in the
// lower 24 bits.
TTestConsole::TTestConsole(uint32_t defaultPortIp, uint32_t defaultPortIp6) {
  TDinvaleSettings settings;
  settings.bVerifyTrapOperation = false;
  settings.nDefaultPortDataIp = 0x05000000u | defaultPortIp;
  settings.nDefaultPortDataIp6 = 0x07000000u | defaultPortIp6;
  TNotificationConsoleHost host;
  host.sendVerificationTrap = [](const std::string &, int) { return true; };
  core_ = std::make_unique<TNotificationConsoleCore>(settings, host);
  core_->StartReception();
  (void)core_->FinishStartReception();
}

TTestConsole::~TTestConsole() {
  core_->ShutDownReception();
}

bool TTestConsole::Registered() const {
  return core_->Registered();
}

bool TTestConsole::WaitForCount(size_t count, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Each round pumps, counts, then sleeps 20 ms, so the limit is approximate. The total includes
  // notifications from before the call; with a timeout of zero nothing is pumped and the answer is
  // false.
  while (std::chrono::steady_clock::now() < end) {
    core_->PumpMessages();
    if (core_->TrapsList().size() >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TNotificationPortsHost TTestConsole::Ports(TNotificationPortsHost base) const {
  return NotificationConsolePorts(*core_, std::move(base));
}
