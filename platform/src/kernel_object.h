// Private: waitable kernel objects, the handle table and the poll()-based wait
// shared by the event, thread and message-queue code.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/types.h"

namespace kx::detail {

// An eventfd used as a wake-up flag: readable after Signal until Drain.
class WakeFd {
 public:
  WakeFd();
  ~WakeFd();
  WakeFd(const WakeFd &) = delete;
  WakeFd &operator=(const WakeFd &) = delete;

  [[nodiscard]] bool Valid() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  // Makes the eventfd readable. A wake-up that is already readable is not
  // written again: a thread posting to a queue whose owner has not yet
  // drained it makes no system call.
  void Signal();
  // Reads the eventfd empty; what is signalled after this returns is seen.
  void Drain();

 private:
  int fd_;
  std::atomic<bool> signalled_{false};
};

// A kernel object with a signalled state. The eventfd is readable exactly
// while the object is signalled; the flag and the eventfd change together
// under the object's lock, so consuming an auto-reset object is atomic.
class WaitableObject {
 public:
  WaitableObject(bool manualReset, bool initialState);
  virtual ~WaitableObject() = default;
  WaitableObject(const WaitableObject &) = delete;
  WaitableObject &operator=(const WaitableObject &) = delete;

  [[nodiscard]] bool Valid() const { return wake_.Valid(); }
  int Fd() const { return wake_.Fd(); }
  void Set();
  void Reset();
  // Takes the signal when set (clearing it for an auto-reset object).
  [[nodiscard]] bool TryAcquire();
  [[nodiscard]] bool IsSignalled();
  // For objects whose state follows something outside (a child process):
  // called by a wait before each look, so the object can set itself.
  virtual void Refresh() {}
  // What a wait polls while the object is not signalled.
  virtual int PollFd() const { return wake_.Fd(); }

  // For waits on several objects at once: the caller holds Mutex().
  std::mutex &Mutex() { return mutex_; }
  bool SignalledLocked() const { return signalled_; }
  void ConsumeLocked();

 private:
  std::mutex mutex_;
  WakeFd wake_;
  bool manual_;
  bool signalled_ = false;
};

HANDLE RegisterObject(std::shared_ptr<WaitableObject> object);
std::shared_ptr<WaitableObject> FindObject(HANDLE handle);
bool RemoveObject(HANDLE handle);

template <class T>
std::shared_ptr<T> FindObjectAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(FindObject(handle));
}

// Something besides the objects that ends a wait (a message queue): its fd
// is polled, Drain is called before each look, and Ready decides.
struct ExtraWaitSource {
  int fd = -1;
  std::function<void()> drain;
  std::function<bool()> ready;
};

// The common wait. Returns WAIT_OBJECT_0 + i, WAIT_OBJECT_0 + objects.size()
// for the extra source, WAIT_TIMEOUT or WAIT_FAILED.
DWORD WaitOnObjects(const std::vector<std::shared_ptr<WaitableObject>> &objects, bool waitAll,
                    DWORD milliseconds, const ExtraWaitSource *extra);

// Looks up the handles of a wait (at most limit; no duplicates with waitAll).
// Sets the last error and returns false on a bad handle or count.
bool CollectObjects(DWORD count, const HANDLE *handles, BOOL waitAll, DWORD limit,
                    std::vector<std::shared_ptr<WaitableObject>> &objects);

// Remaining milliseconds for poll() until an absolute deadline (-1 = infinite).
int PollTimeout(uint64_t deadline, bool infinite);

// SendMessage that tells a call that could not be delivered (window gone,
// owner thread ended) from one whose procedure returned 0.
bool SendMessageChecked(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);

}  // namespace kx::detail
