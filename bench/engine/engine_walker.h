// A manager session on the engine's exported interface that walks one
// subtree of an agent on 127.0.0.1, with GetNext or GetBulk, in SNMPv2c
// (community "public") or in SNMPv3 authPriv (HMAC-SHA-96, AES-128) as one
// user; the benchmarks and the one-walk program share it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "conduit/conduit.h"

namespace korinex::bench {

// How the session tells the walker of an answer: its callback (on the
// engine's I/O thread), or a thread message posted to the thread that made
// the walker, the way the manager's polling and engine threads are told.
enum class WalkNotify { kCallback, kThreadMessage };

// The SNMPv3 user of an authPriv walk (SHA and AES), by its passwords.
struct V3User {
  std::string name, authPassword, privPassword;
};

class EngineWalker {
 public:
  // Starts the engine (SnmpStartup) and opens the session; with a user, the
  // walks are SNMPv3 authPriv as that user (Discover first). With thread
  // messages, only the thread that made the walker walks with it, and only
  // with Walk.
  explicit EngineWalker(uint16_t port, const V3User *user = nullptr,
                        WalkNotify notify = WalkNotify::kCallback);
  ~EngineWalker();
  EngineWalker(const EngineWalker &) = delete;
  EngineWalker &operator=(const EngineWalker &) = delete;

  // The bindings of one walk of root ("1.3.6.1.2.1.1"), with GetBulk when
  // maxRepetitions > 0, else with GetNext; -1 when a request failed. The
  // calling thread waits for each answer, woken by the engine's callback
  // (or, with thread messages, by the message posted to its queue).
  int64_t Walk(const std::string &root, int maxRepetitions);
  // The same walk driven from the engine's callback: it takes each answer
  // and sends the next request on the engine's thread, so only that thread
  // wakes per request; the calling thread waits for the walk's end.
  int64_t WalkFromCallback(const std::string &root, int maxRepetitions);
  // SNMPv3: asks the agent for its engine identifier (a Get that draws a
  // report) and localises the user's keys to it; false when it failed.
  bool Discover();
  // The requests the walks sent so far.
  [[nodiscard]] int64_t Requests() const { return requests_; }

 private:
  using Bindings = std::vector<std::pair<std::vector<smiUINT32>, smiUINT32>>;

  static SNMPAPI_STATUS CALLBACK Callback(HSNMP_SESSION, HWND, UINT, WPARAM wParam, LPARAM, LPVOID data);
  // Sends one request for start (false when it could not be sent).
  bool Send(const std::vector<smiUINT32> &start, int maxRepetitions);
  // Takes the answer that arrived: its bindings in order (false when none).
  bool Collect(Bindings *bindings);
  // Counts the bindings under the walk's root and moves its start to the
  // last; false when the walk has ended.
  bool Advance(const Bindings &bindings);
  // The callback's step of a walk driven from it: take the answer (or the
  // failure the notice tells of), then send the next request or end.
  void Step(WPARAM error);
  // Sets the futex word and wakes its waiter.
  void Tell();
  // Sets the context's SNMPv3 parameters for the agent's engine identifier
  // (empty before discovery).
  bool SetUser(const std::vector<uint8_t> &engineId);

  HSNMP_SESSION session_ = 0;
  HSNMP_ENTITY self_ = 0, agent_ = 0;
  HSNMP_CONTEXT context_ = 0;
  // Waits until the callback has told of an arrival (false after limit).
  bool WaitArrival(std::chrono::milliseconds limit);
  // Waits for the session's thread message (false after limit or when it
  // tells of a failure).
  bool WaitMessage(std::chrono::milliseconds limit);
  // Waits for the answer the way the session tells of it.
  bool WaitAnswer(std::chrono::milliseconds limit);
  bool threadMessages_ = false;
  // 1 once the callback told of the answer (or of a failure): a futex word.
  std::atomic<uint32_t> arrived_{0};
  int64_t requests_ = 0;
  // The walk under way.
  std::vector<smiUINT32> base_, start_;
  int64_t count_ = 0;
  int maxRepetitions_ = 0;
  bool driven_ = false;  // driven from the callback
  bool failed_ = false;
  // SNMPv3: the user's keys made from the passwords once.
  bool v3_ = false;
  std::string userName_;
  std::vector<uint8_t> authKey_, privKey_;
};

}  // namespace korinex::bench
