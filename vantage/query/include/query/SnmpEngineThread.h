// The engine thread: one thread of the program with its own message loop on
// which engine queries run, away from the windows. Queries are handed to it
// by thread messages (start one, start a list, cancel one) and their engine
// notifications arrive in its queue; the thread ends on message 1068.
#pragma once

#include <atomic>
#include <vector>

#include "platform/types.h"
#include "query/SnmpQuery.h"

class TSnmpEngineQuery;

// The engine thread's own messages.
constexpr UINT kEngineStartQueryMessage = 1103;
constexpr UINT kEngineCancelQueryMessage = 1104;
constexpr UINT kEngineStartQueryListMessage = 1105;
constexpr UINT kEngineStopMessage = 1068;
// Thread results: ended on message 1068, or because it was terminated.
constexpr DWORD kEngineThreadStopped = 1100;
constexpr DWORD kEngineThreadTerminated = 1102;

// The queries of the engine thread.
extern TQueryList EngineQueryList;

class TSnmpEngineThread {
 public:
  // Starts the thread (resume true) and waits until its queue takes posts.
  explicit TSnmpEngineThread(bool resume);
  // Closes the handles; the thread must have ended (see Stop).
  ~TSnmpEngineThread();
  TSnmpEngineThread(const TSnmpEngineThread &) = delete;
  TSnmpEngineThread &operator=(const TSnmpEngineThread &) = delete;

  // Post 1103, 1105 or 1104 to the thread; callable from any thread.
  bool AddSnmpEngineQuery(TSnmpEngineQuery *query);
  bool AddSnmpArrayOfEngineQuery(std::vector<TSnmpEngineQuery *> *queries);
  bool CancelSnmpEngineQuery(TSnmpEngineQuery *query);

  // Asks the thread to end at its next pass (result 1102).
  void Terminate();
  // Posts 1068 with growing waits until the thread ends; its result, or -1
  // when it did not end (it is then left running).
  int Stop();
  // True once the thread's loop has ended.
  [[nodiscard]] bool Finished() const;

  [[nodiscard]] DWORD ThreadId() const { return threadId_; }
  [[nodiscard]] HANDLE Handle() const { return thread_; }
  // Set when the thread ends on request (message 1068).
  HANDLE hTerminationEvent = nullptr;

 private:
  static DWORD ThreadProc(void *self);
  DWORD Execute();
  void Dispatch(const MSG &msg);

  HANDLE thread_ = nullptr;
  HANDLE started_ = nullptr;
  DWORD threadId_ = 0;
  std::atomic<bool> terminated_{false};
};

// The program's engine thread (null until the main window makes one).
extern std::atomic<TSnmpEngineThread *> EngineThread;
