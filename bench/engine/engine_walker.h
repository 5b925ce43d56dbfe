// A v2c manager session on the engine's exported interface that walks one
// subtree of an agent on 127.0.0.1, with GetNext or GetBulk; the benchmarks
// and the one-walk program share it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "conduit/conduit.h"

namespace korinex::bench {

class EngineWalker {
 public:
  // Starts the engine (SnmpStartup) and opens the session.
  explicit EngineWalker(uint16_t port);
  ~EngineWalker();
  EngineWalker(const EngineWalker &) = delete;
  EngineWalker &operator=(const EngineWalker &) = delete;

  // The bindings of one walk of root ("1.3.6.1.2.1.1"), with GetBulk when
  // maxRepetitions > 0, else with GetNext; -1 when a request failed.
  int64_t Walk(const std::string &root, int maxRepetitions);
  // The requests the walks sent so far.
  [[nodiscard]] int64_t Requests() const { return requests_; }

 private:
  static SNMPAPI_STATUS CALLBACK Callback(HSNMP_SESSION, HWND, UINT, WPARAM, LPARAM, LPVOID data);
  // Sends one request for start and returns the answer's bindings in order
  // (false when none came).
  bool Exchange(const std::vector<smiUINT32> &start, int maxRepetitions,
                std::vector<std::pair<std::vector<smiUINT32>, smiUINT32>> *bindings);

  HSNMP_SESSION session_ = 0;
  HSNMP_ENTITY self_ = 0, agent_ = 0;
  HSNMP_CONTEXT context_ = 0;
  // Waits until the callback has told of an arrival (false after limit).
  bool WaitArrival(std::chrono::milliseconds limit);
  // 1 once the callback told of the answer (or of a failure): a futex word.
  std::atomic<uint32_t> arrived_{0};
  int64_t requests_ = 0;
};

}  // namespace korinex::bench
