// A running notification console for the port page tests, kept behind a
// header of its own (the console's port constants and the preferences' are
// declared apart).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "prefdialog/DinvalePagesModel.h"

class TNotificationConsoleCore;

class TTestConsole {
 public:
  // Starts reception with its default ports on the given high ports and the
  // verification notification off.
  TTestConsole(uint32_t defaultPortIp, uint32_t defaultPortIp6);
  ~TTestConsole();
  [[nodiscard]] bool Registered() const;
  // Pumps the console's messages until count notifications arrived.
  [[nodiscard]] bool WaitForCount(size_t count, int timeoutMs);
  [[nodiscard]] TNotificationPortsHost Ports(TNotificationPortsHost base) const;

 private:
  std::unique_ptr<TNotificationConsoleCore> core_;
};
