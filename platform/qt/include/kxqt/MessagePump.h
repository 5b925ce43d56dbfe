// The message pump: the window and thread queues of libkxplatform.so served
// inside the Qt event loop of the GUI thread.
//
// Architecture: the platform calls a wake hook after every post. The hook
// writes an eventfd once per batch (a flag keeps further posts from writing
// again until the pump has run), a QSocketNotifier on the GUI thread turns
// the readable eventfd into a call of Pump(), and Pump() takes the messages
// with PeekMessage (which also runs calls that other threads made with
// SendMessage) and dispatches them. Nothing polls. A pump serves at most a
// few milliseconds of messages per turn and then lets the event loop paint
// and take input before it continues.
//
// Payloads: a message may carry a heap object in its LPARAM, posted with
// PostPayload. It belongs to the receiver: the window procedure takes it
// with TakePayload; what the procedure leaves is freed after it returns, and
// a payload whose window is gone (at posting or at delivery) is freed at once.
#pragma once

#include <QPointer>
#include <QSocketNotifier>
#include <functional>
#include <memory>

#include "kxqt/Export.h"
#include "platform/messages.h"

namespace kx::qt {

// Base of every heap object posted with a message.
class KXQT_API PostedPayload {
 public:
  virtual ~PostedPayload();
};

// Posts a message whose LPARAM is the payload. On failure (window gone, queue
// full) the payload is freed and FALSE returned with the platform's last
// error; the caller's retry rules apply as for PostMessage.
KXQT_API BOOL PostPayload(HWND hwnd, UINT message, WPARAM wParam, std::unique_ptr<PostedPayload> payload);
KXQT_API BOOL PostThreadPayload(DWORD threadId, UINT message, WPARAM wParam,
                                std::unique_ptr<PostedPayload> payload);

// Takes the payload of a message being delivered. Null when the LPARAM is
// not a payload posted with this message and window (or has been taken).
KXQT_API std::unique_ptr<PostedPayload> TakePayload(const MSG &msg);
template <class T>
std::unique_ptr<T> TakePayloadAs(const MSG &msg) {
  auto payload = TakePayload(msg);
  if (auto *typed = dynamic_cast<T *>(payload.get())) {
    payload.release();
    return std::unique_ptr<T>(typed);
  }
  return nullptr;
}
// The same inside a window procedure, which sees the message's parts.
KXQT_API std::unique_ptr<PostedPayload> TakePayload(HWND hwnd, UINT message, LPARAM lParam);

// Payloads posted and not yet taken or freed (for tests and diagnostics).
KXQT_API size_t PendingPayloadCount();

class KXQT_API MessagePump {
 public:
  // Made on the GUI thread after the QCoreApplication; one per process.
  MessagePump();
  // Frees the payloads of messages still queued, without dispatching them.
  ~MessagePump();
  MessagePump(const MessagePump &) = delete;
  MessagePump &operator=(const MessagePump &) = delete;

  // The pump of the process, or null.
  static MessagePump *Instance();

  // Messages posted to the GUI thread with no window (PostThreadMessage)
  // go to this handler; without one they are dropped (payloads freed).
  void SetThreadMessageHandler(std::function<void(const MSG &)> handler);

  // Serves the queue now: sent calls, then posted messages, for at most
  // budgetMs milliseconds. Returns the number of posted messages delivered.
  // WM_QUIT ends the Qt event loop with its exit code.
  int Pump(int budgetMs = 8);

  DWORD ThreadId() const { return threadId_; }

 private:
  static void WakeHook(DWORD threadId);
  void Wake();
  void Deliver(const MSG &msg);

  DWORD threadId_;
  int eventFd_ = -1;
  // Owned by the application object, which may go first.
  QPointer<QSocketNotifier> notifier_;
  std::function<void(const MSG &)> threadHandler_;
};

// Runs fn on the GUI thread and waits for it to finish (directly when called
// there). For workers that must show a dialog and wait for the answer; the
// GUI thread must not be waiting for the caller meanwhile.
KXQT_API void CallOnGuiThread(const std::function<void()> &fn);

}  // namespace kx::qt
