// What the table windows' tests share: the Qt loop run until something is
// done, one snmpd serving chosen subtrees, and the query unit started on the
// program's message pump.
#pragma once

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kxqt/MessagePump.h"
#include "query/SnmpQuery.h"
#include "testsupport/snmpd.h"

namespace tabletest {

// Runs the Qt loop in 10 ms slices until done() holds; false when timeoutMs
// passed first.
inline bool RunLoopUntil(const std::function<bool()> &done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

// snmpd on loopback serving the given subtrees; null when snmpd is not
// installed or does not start.
inline std::unique_ptr<kxtest::Snmpd> StartSnmpd(std::vector<std::string> subtrees) {
  if (kxtest::FindTool("snmpd").empty()) return nullptr;
  kxtest::SnmpdOptions options;
  options.viewSubtrees = std::move(subtrees);
  auto agent = std::make_unique<kxtest::Snmpd>(options);
  return agent->Start() ? std::move(agent) : nullptr;
}

// The message pump the windows' queries need, kept for the whole program,
// and the query unit on it.
inline void StartQueryUnit() {
  static kx::qt::MessagePump *pump = kx::qt::MessagePump::Instance() ? nullptr : new kx::qt::MessagePump();
  (void)pump;
  SnmpQueryUnitInit();
}

}  // namespace tabletest
