// The trap catcher: the one object per process that gets notifications for
// the process's sessions, from the trap service (client mode) or from the
// machine's own trap ports (source mode), and the registrations that
// sessions keep.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "conduit/conduit.h"
#include "core/rc_object.h"
#include "session/pending_request.h"
#include "session/snmp_session.h"
#include "session/snmp_timer.h"
#include "traps/timer_queue.h"
#include "traps/trap_client.h"

namespace conduit {

class CSnmpSession;
class CSnmpTrapFilter;
class CTrapSources;

// Thread messages the catcher handles on the timer thread.
constexpr UINT kMsgServiceLost = 6236;
constexpr UINT kMsgMonitorQueued = 6237;
constexpr UINT kMsgDatagramQueued = 6238;
constexpr UINT kMsgNotificationQueued = 6239;
// Reason posted to registered sessions about the service connection.
constexpr WPARAM kServiceConnectionReason = 30;
constexpr uint32_t kReconnectDelayMs = 5000;

// The registration state of one session. The lock orders the session's
// registrations, which may wait seconds for the trap service; the timer
// thread, which must never wait for that, reads only the registered flag.
struct SessionRegistration {
  std::recursive_mutex lock;
  std::atomic<bool> registered{false};
  // A general registration holds: withdrawing the last filter then leaves
  // the session registered.
  bool general = false;
  uint32_t trapSessionId = 0;
  std::vector<std::unique_ptr<CSnmpTrapFilter>> filters;
  SessionRegistration();
  ~SessionRegistration();
};

// The registration state of a session, made on first use.
[[nodiscard]] SessionRegistration &RegistrationOf(CSnmpSession &session);

class CSnmpTrapCatcher : public CMessageHook, public CTrapFrameSink {
 public:
  CSnmpTrapCatcher();
  ~CSnmpTrapCatcher() override;

  [[nodiscard]] bool Started() const { return started_; }
  [[nodiscard]] bool SourceMode() const { return sourceMode_; }
  [[nodiscard]] bool Delivering() const { return delivery_; }
  void SetDelivery(bool on) { delivery_ = on; }

  // Client mode: connects to the trap service (starting it when needed).
  bool StartClient(int32_t *code);
  // Source mode: opens the machine's trap ports for the lowest session.
  bool StartSourceMode(int32_t *code);
  void Stop();

  // Source mode's port listeners (registrations of a listening port).
  bool AddPortListener(uint32_t port, uint32_t transport, int32_t *code);
  bool RemovePortListener(uint32_t port, uint32_t transport, int32_t *code);

  // CMessageHook, on the timer thread.
  int OnThreadMessage(MSG *message) override;
  // CTrapFrameSink, on the client's receive thread.
  void OnNotificationFrame(std::vector<uint8_t> frame) override;
  void OnMonitorFrame(std::vector<uint8_t> frame) override;
  void OnServiceConnectionLost(int result, int error) override;

  // Decodes one notification frame and hands it to every registered session.
  void DeliverPacket(const std::vector<uint8_t> &frame);

 private:
  bool ConnectToService();
  void HandleServiceLost();
  void ReconnectLoop();
  void ReregisterSessions();
  void NotifyRegistered(LPARAM lParam);
  // Delivers whatever the queues hold, whichever of their wakes came.
  void DeliverQueued();

  std::mutex startLock_;  // one start at a time (application or reconnect thread)
  std::atomic<bool> started_{false};
  std::atomic<bool> sourceMode_{false};
  std::atomic<bool> connected_{false};
  std::atomic<bool> delivery_{false};

  // Filled by the receive thread, which drains the service's connection
  // whatever the timer thread manages: bounded like a session's receive
  // queue, so that an application slow in its callback (which the timer
  // thread runs) does not make them grow without end.
  CTimerQueue<std::vector<uint8_t>> notifications_{kMsgNotificationQueued, kReceiveQueueLimit,
                                                   kReceiveQueueByteLimit};
  CTimerQueue<std::vector<uint8_t>> monitorFrames_{kMsgMonitorQueued, kReceiveQueueLimit,
                                                   kReceiveQueueByteLimit};

  // Reconnection runs on a thread of its own, made the first time the
  // service is lost: starting the service and the tries to connect sleep,
  // which the timer thread must never do.
  std::mutex reconnectLock_;
  std::condition_variable reconnectWake_;
  bool reconnectWanted_ = false;
  bool ending_ = false;
  std::thread reconnectThread_;

  std::unique_ptr<CTrapSources> sources_;
};

// The process's catcher while the engine is started, else null.
[[nodiscard]] CSnmpTrapCatcher *TrapCatcher();
// SnmpStartup makes the catcher once the timer thread runs; SnmpCleanup
// ends it before the timer thread stops.
void CreateTrapCatcher();
void DestroyTrapCatcher();

// Queues a caught notification on a session and tells it: always by
// callback, by message only when the queue was empty.
void DeliverCarrierTo(CSnmpSession *session, CDataCarrier carrier);

// Registration of a session (the work of SnmpRegister after its checks).
bool RegisterSession(CSnmpSession *session, CSnmpEntity *source, CSnmpEntity *destination,
                     CSnmpContext *context, const smiOID *notification, uint32_t state, int32_t *code);
// Sends the registrations of a session again after a reconnect.
void ReRegisterSession(CSnmpSession *session);

// The program that is started when the trap service cannot be reached: the
// trap service next to the running program, else in the installation's
// program folder; never a name looked up through the search path.
[[nodiscard]] std::string TrapServiceProgram();

}  // namespace conduit
