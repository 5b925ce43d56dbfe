// The socket engine's I/O thread: one poll loop over the sockets of up to 64
// instances that reads, accepts, completes connects and flushes send queues.
// The loop sleeps in poll until a socket is ready or another thread wakes it
// through an eventfd (a new or closed instance, a send to flush, a stop); it
// wakes on its own only while a secure instance needs its handshake timers.
#pragma once

#include <poll.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "transport/kxwsock.h"

namespace korinex::kxwsock6 {

class CKXWSockThread : public RCObject {
 public:
  static constexpr int kMaxInstances = 64;
  static constexpr size_t kMaxSockets = 128;
  static constexpr uint32_t kInitialBuffer = 20480;
  // Entries sent per instance and pass beyond the first, so one busy socket
  // cannot starve the others.
  static constexpr int kMaxDroppedPerPass = 100;
  // Datagrams read from one socket in one call, at most.
  static constexpr int kDatagramsPerRead = 4;

  CKXWSockThread();
  ~CKXWSockThread() override;

  [[nodiscard]] bool Start();
  // Asks the loop to end and waits for it (never from the thread itself).
  void Stop();
  [[nodiscard]] bool IsRunning() const { return running_.load() && !stopping_.load(); }
  [[nodiscard]] bool IsCurrentThread() const { return std::this_thread::get_id() == id_; }

  void ArmWrite(int sock);
  void DisarmWrite(int sock);
  void AddInstance(const Ref<CKXWSockInst> &inst);
  void RemoveInstance(const Ref<CKXWSockInst> &inst);

  // Instance count assigned by the engine (under the list lock).
  int IncrementCount();
  int DecrementCount();
  int Count();
  void SetIdleCheck();

  // Waits (from another thread, at most timeoutMs) until the loop has worked
  // off what its lists held at the call; false when it did not.
  [[nodiscard]] bool WaitForListsWorkedOff(int timeoutMs);

  // For tests: number of instances the loop serves now.
  size_t ServedCount();
  // For tests: passes the loop has made so far.
  [[nodiscard]] uint64_t Passes() const { return passes_.load(); }

 private:
  void Run();
  // Makes the loop run a pass now (any thread, also from within the loop).
  void Wake();
  // Empties the wake counter once the loop has seen it.
  void DrainWake();
  // The loop's poll time-out: none unless a secure instance needs its timers.
  [[nodiscard]] int PassTimeoutMs() const;
  // True once a minute of the passes made while secure instances are served:
  // their DTLS peers are then checked for idleness.
  [[nodiscard]] bool IdleCheckDue();
  void ServeInstance(CKXWSockInst &inst, short revents);
  void HandleError(CKXWSockInst &inst);
  void HandleRead(CKXWSockInst &inst);
  void HandleAccept(CKXWSockInst &inst);
  void HandleConnectDone(CKXWSockInst &inst, short revents);
  void ReadDatagram(CKXWSockInst &inst);
  void ReadStream(CKXWSockInst &inst);
  void SendQueue(CKXWSockInst &inst);
  // Hands read bytes to the callback, through the TLS steps for a secure instance.
  void Deliver(CKXWSockInst &inst, const uint8_t *bytes, uint32_t count, const SockAddr *from,
               const SockAddr *local = nullptr);
  void WorkOffLists();
  void GrowBuffer(size_t needed);
  [[nodiscard]] bool IsArmed(int sock);
  void RemoveFromLoop(CKXWSockInst &inst);

  std::mutex listLock_;
  std::vector<Ref<CKXWSockInst>> addList_;
  std::vector<Ref<CKXWSockInst>> removeList_;
  bool changes_ = false;
  int count_ = 0;
  bool idleCheck_ = false;

  std::mutex writeLock_;
  std::vector<int> writeSet_;

  // Touched by the loop alone.
  std::vector<Ref<CKXWSockInst>> served_;
  std::atomic<size_t> servedCount_{0};
  std::unique_ptr<uint8_t[]> buffer_;
  size_t bufferSize_;
  std::chrono::steady_clock::time_point nextIdleCheck_{};

  int wakeFd_ = -1;
  std::atomic<uint64_t> passes_{0};
  std::atomic<bool> running_{false};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::thread::id id_;
  // Set when the loop is stopped from its own thread: the loop's hold on
  // itself, dropped as the loop returns.
  Ref<CKXWSockThread> selfHold_;
  // Set by the loop as it returns after such a stop: nothing polls the wake
  // descriptor any more.
  bool loopEnded_ = false;
};

}  // namespace korinex::kxwsock6
