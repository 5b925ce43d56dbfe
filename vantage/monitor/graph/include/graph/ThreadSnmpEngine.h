// TThreadSnmpEngine: the polling thread of a performance graph. It has its
// own engine session, keeps a list of polled-object descriptors and sends
// one Get per descriptor every polling pass (a pass runs every
// nPollingInterval periods of 501 ms), never two outstanding for one
// descriptor. Answers, time-outs and SNMPv3 engine-ID discovery arrive as
// notifications in the thread's own queue. The owner talks to the thread
// only through thread messages and reads values through the descriptors'
// locked accessors.
//
// A descriptor is reachable by the thread only while it is registered here:
// RemoveDescriptor returns after the thread confirmed the removal, after the
// thread ended, or (after 1.1 s without either) once it has unregistered the
// descriptor itself under the thread's list lock, so the caller may always
// destroy the descriptor afterwards.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "graph/GraphLineDescriptor.h"
#include "platform/types.h"

// Thread messages of the polling thread and its report to the owner.
inline constexpr UINT kGraphPollStopMessage = 1068;
inline constexpr UINT kGraphPollNotifyMessage = 1103;
inline constexpr UINT kGraphPollAddMessage = 1104;
inline constexpr UINT kGraphPollRemoveMessage = 1105;
inline constexpr UINT kGraphPollIgnoredMessage = 1106;
inline constexpr UINT kGraphPollUpdateMessage = 1108;
inline constexpr UINT kGraphPollIntervalMessage = 1110;
inline constexpr WPARAM kGraphPollWaitFailed = 1101;
// Exit codes: stopped (1068 or a failed wait), start-up failed or terminated.
inline constexpr DWORD kGraphPollEndedStopped = 1100;
inline constexpr DWORD kGraphPollEndedFailed = 1102;
inline constexpr DWORD kGraphPollingPeriodMs = 501;

// The polling periods for the graph window's interval in seconds (at least
// one): as many as its seconds, so that each series is polled about twice
// per sample of the window.
[[nodiscard]] int32_t GraphPollingPeriodsForSeconds(int32_t seconds);

// The polling periods: each lasts 501 ms counted from its start (handling
// messages inside a period does not restart it); a polling pass is due on
// every nInterval-th period, the first one at the end of the first period.
class TGraphPollingPeriods {
 public:
  explicit TGraphPollingPeriods(DWORD now) : last_(now) {}
  // The time-out of the next wait, taken at now.
  [[nodiscard]] DWORD NextWait(DWORD now);
  // A wait timed out: true when a polling pass is due.
  [[nodiscard]] bool TimedOut();
  // The interval in periods; the next pass comes after that many periods.
  void SetInterval(int32_t periods);
  [[nodiscard]] int32_t Interval() const { return interval_; }

 private:
  DWORD wait_ = 500;
  DWORD last_;
  int32_t interval_ = 1;
  int32_t downCounter_ = 0;
};

class TThreadSnmpEngine final : public IGraphPollingThread {
 public:
  // Starts the thread at once; hWindow (may be null) receives (wMessage,
  // 1101, 0) when the thread's wait fails.
  TThreadSnmpEngine(HWND hWindow, UINT wMessage);
  // Stops the thread (see Stop) unless it already ended.
  ~TThreadSnmpEngine() override;
  TThreadSnmpEngine(const TThreadSnmpEngine &) = delete;
  TThreadSnmpEngine &operator=(const TThreadSnmpEngine &) = delete;

  bool AddDescriptor(TSnmpDescriptor *sdd) override;
  bool UpdateDescriptor(TSnmpDescriptor *sdd) override;
  // False for null; otherwise true once the descriptor is out of the
  // thread's reach (at most about 1.1 s).
  bool RemoveDescriptor(TSnmpDescriptor *sdd) override;
  bool UpdatePollingInterval(int32_t nPollingInterval);
  // While muted no polling passes run.
  void SetMute(bool mute);
  [[nodiscard]] bool Mute() const;

  // Posts the stop message and waits for the end; the exit code, or -1 when
  // the thread did not end (it is then left running with its own state).
  int Stop();
  [[nodiscard]] bool Finished() const;
  // STILL_ACTIVE while running, else the exit code.
  [[nodiscard]] DWORD ReturnValue() const;
  [[nodiscard]] DWORD ThreadId() const;
  // The thread's engine session (0 until it is open), for the packet monitor.
  [[nodiscard]] HSNMP_SESSION hHookSnmpSession() const;

  struct TCore;

 private:
  std::shared_ptr<TCore> core_;
};
