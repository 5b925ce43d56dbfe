// The worker-thread base: a thread that sleeps until one of its wait handles
// is signalled, a thread message arrives or a computed time-out expires, and
// then calls the overridable operation for that event.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/messages.h"
#include "platform/types.h"

namespace conduit {

// Thread messages of the wait-list protocol (with the marker in wParam).
constexpr UINT kAddWaitHandleMessage = WM_USER + 1;
constexpr UINT kRemoveWaitHandleMessage = WM_USER + 2;
constexpr WPARAM kWaitListMarker = 0x4B585754;
// Handles the wait list holds at most, the stop event included.
constexpr size_t kMaxWaitHandles = 63;

class CKxWThread {
 public:
  CKxWThread();
  CKxWThread(const CKxWThread &) = delete;
  CKxWThread &operator=(const CKxWThread &) = delete;
  // Stops a thread that still runs. Subclasses call Close() in their own
  // destructor, since their operations must not run during destruction.
  virtual ~CKxWThread();

  // Creates the thread and waits until its message queue exists; 0 when the
  // thread cannot be created.
  virtual int Start();
  // Stops the thread (3 tries) and forgets it. A thread that does not end
  // in time is left running (it cannot be killed); its object must then
  // stay alive, which Release sees to.
  virtual void Close();
  // Closes the thread of an object that its owner lets go. When the thread
  // did not end in time, the thread keeps the object and frees it when it
  // ends at last, so that nothing it still runs finds freed memory.
  static void Release(std::shared_ptr<CKxWThread> thread);
  // Sets the stop event and waits up to 1000 ms per try for the thread to end.
  virtual void Stop(int tries);
  // 1 while the thread runs and no stop is in progress.
  virtual int IsRunning();
  // Called on the thread before Run.
  virtual void OnStart() {}
  // The wait loop; returns 0 when the stop event is seen.
  virtual DWORD Run();
  // Called on the thread after Run.
  virtual int OnExit() { return 0; }
  // Adjusts the wait time-out (milliseconds; INFINITE waits without limit).
  virtual void GetWaitTimeout(DWORD *timeout) { (void)timeout; }
  virtual void OnTimeout() {}
  // A handle of the wait list is signalled; entry designates it during the call.
  virtual void OnHandleSignalled(HANDLE *entry) { (void)entry; }
  // A thread message that the loop does not handle itself.
  virtual int OnThreadMessage(MSG *message) {
    (void)message;
    return 0;
  }

  [[nodiscard]] DWORD GetThreadId() const;
  // Adds a handle to the wait list (on the thread at once, from another
  // thread through a posted message); 0 when the list is full or the post failed.
  int AddWaitHandle(HANDLE handle);
  // Removes a handle from the wait list; 0 when it is not there (on the
  // thread) or the post failed.
  int RemoveWaitHandle(HANDLE handle);
  // Posts a thread message to this thread, trying retries + 1 times with
  // sleeps of 1, 3, 5... ms after each failure; 1 when posted.
  int PostToThread(UINT message, uint64_t wParam, uint64_t lParam, DWORD retries);

 private:
  struct State;
  static DWORD ThreadMain(void *self);
  void HandleMessages();
  bool RemoveFromList(HANDLE handle);

  std::unique_ptr<State> state_;
};

}  // namespace conduit
