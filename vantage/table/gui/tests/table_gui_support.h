// What the table windows' tests share: the Qt loop run until something is
// done, one snmpd serving chosen subtrees, and the query unit started on the
// program's message pump.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kxqt/MessagePump.h"
#include "testsupport/qt_wait.h"
#include "query/SnmpQuery.h"
#include "testsupport/snmpd.h"

namespace tabletest {

using kxtest::RunLoopUntil;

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
