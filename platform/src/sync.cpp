// Events, the kernel-object handle table and the waits on handles.
#include "platform/sync.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <unordered_map>

#include "kernel_object.h"
#include "platform/clock.h"
#include "platform/lasterror.h"

namespace kx::detail {

WakeFd::WakeFd() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeFd::~WakeFd() {
  if (fd_ >= 0) close(fd_);
}

void WakeFd::Signal() {
  if (signalled_.exchange(true)) return;
  uint64_t one = 1;
  // The counter only saturates after 2^64-2 writes; EAGAIN then still leaves it readable.
  while (write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void WakeFd::Drain() {
  // Read first, then cleared: a Signal that found the flag still set came
  // before the clear, so the caller's look at what it waits for (made after
  // this returns) sees what that Signal announced; a later Signal writes.
  uint64_t value;
  while (read(fd_, &value, sizeof value) < 0 && errno == EINTR) {
  }
  signalled_.store(false);
}

WaitableObject::WaitableObject(bool manualReset, bool initialState) : manual_(manualReset) {
  if (initialState) Set();
}

void WaitableObject::Set() {
  std::lock_guard lock(mutex_);
  if (!signalled_) {
    signalled_ = true;
    wake_.Signal();
  }
}

void WaitableObject::Reset() {
  std::lock_guard lock(mutex_);
  if (signalled_) {
    signalled_ = false;
    wake_.Drain();
  }
}

bool WaitableObject::TryAcquire() {
  std::lock_guard lock(mutex_);
  if (!signalled_) return false;
  ConsumeLocked();
  return true;
}

bool WaitableObject::IsSignalled() {
  std::lock_guard lock(mutex_);
  return signalled_;
}

void WaitableObject::ConsumeLocked() {
  if (!manual_ && signalled_) {
    signalled_ = false;
    wake_.Drain();
  }
}

namespace {

struct HandleTable {
  std::mutex mutex;
  std::unordered_map<uintptr_t, std::shared_ptr<WaitableObject>> objects;
  // Handles are never reused; multiples of 4 as on Windows.
  uintptr_t next = 0x1000;
};

HandleTable &Table() {
  // Never destroyed: threads may still close handles while the process exits.
  static HandleTable *table = new HandleTable;
  return *table;
}

bool AcquireAll(const std::vector<std::shared_ptr<WaitableObject>> &objects) {
  std::vector<WaitableObject *> order;
  for (const auto &o : objects) order.push_back(o.get());
  std::sort(order.begin(), order.end());
  std::vector<std::unique_lock<std::mutex>> locks;
  for (auto *o : order) locks.emplace_back(o->Mutex());
  for (auto *o : order) {
    if (!o->SignalledLocked()) return false;
  }
  for (auto *o : order) o->ConsumeLocked();
  return true;
}

}  // namespace

HANDLE RegisterObject(std::shared_ptr<WaitableObject> object) {
  auto &t = Table();
  std::lock_guard lock(t.mutex);
  uintptr_t value = t.next;
  t.next += 4;
  t.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<WaitableObject> FindObject(HANDLE handle) {
  auto &t = Table();
  std::lock_guard lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

bool RemoveObject(HANDLE handle) {
  std::shared_ptr<WaitableObject> doomed;  // released outside the table lock
  auto &t = Table();
  std::lock_guard lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.objects.end()) return false;
  doomed = std::move(it->second);
  t.objects.erase(it);
  return true;
}

int PollTimeout(uint64_t deadline, bool infinite) {
  if (infinite) return -1;
  uint64_t now = RealMonotonicMs();
  if (now >= deadline) return 0;
  uint64_t left = deadline - now;
  return left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

DWORD WaitOnObjects(const std::vector<std::shared_ptr<WaitableObject>> &objects, bool waitAll,
                    DWORD milliseconds, const ExtraWaitSource *extra) {
  const bool infinite = milliseconds == INFINITE;
  const uint64_t deadline = RealMonotonicMs() + milliseconds;
  const DWORD n = static_cast<DWORD>(objects.size());
  std::vector<pollfd> fds;
  for (;;) {
    for (const auto &o : objects) o->Refresh();
    if (extra && extra->drain) extra->drain();
    bool extraReady = extra && extra->ready();
    if (waitAll) {
      if ((!extra || extraReady) && AcquireAll(objects)) return WAIT_OBJECT_0;
    } else {
      for (DWORD i = 0; i < n; ++i) {
        if (objects[i]->TryAcquire()) return WAIT_OBJECT_0 + i;
      }
      if (extraReady) return WAIT_OBJECT_0 + n;
    }
    int timeout = PollTimeout(deadline, infinite);
    if (timeout == 0) return WAIT_TIMEOUT;
    fds.clear();
    for (const auto &o : objects) {
      // With waitAll a set manual-reset object would keep poll() from sleeping;
      // wait only for those not signalled yet, then look at all again.
      if (waitAll && o->IsSignalled()) continue;
      fds.push_back({o->PollFd(), POLLIN, 0});
    }
    if (extra && !(waitAll && extraReady)) fds.push_back({extra->fd, POLLIN, 0});
    if (fds.empty()) continue;  // all looked signalled but another waiter won: look again
    int rc = poll(fds.data(), fds.size(), timeout);
    if (rc < 0 && errno != EINTR) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
  }
}

bool CollectObjects(DWORD count, const HANDLE *handles, BOOL waitAll, DWORD limit,
                    std::vector<std::shared_ptr<WaitableObject>> &objects) {
  if (count > limit || (count > 0 && !handles)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  for (DWORD i = 0; i < count; ++i) {
    auto object = FindObject(handles[i]);
    if (!object) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    if (waitAll && std::find(objects.begin(), objects.end(), object) != objects.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    objects.push_back(std::move(object));
  }
  return true;
}

}  // namespace kx::detail

using kx::detail::FindObject;
using kx::detail::WaitableObject;

HANDLE CreateEvent(void *, BOOL manualReset, BOOL initialState, const char *) {
  auto event = std::make_shared<WaitableObject>(manualReset != FALSE, initialState != FALSE);
  if (!event->Valid()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return kx::detail::RegisterObject(std::move(event));
}

BOOL SetEvent(HANDLE event) {
  auto object = FindObject(event);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  object->Set();
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  auto object = FindObject(event);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  object->Reset();
  return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
  if (!kx::detail::RemoveObject(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE *handles, BOOL waitAll, DWORD milliseconds) {
  std::vector<std::shared_ptr<WaitableObject>> objects;
  if (count == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  if (!kx::detail::CollectObjects(count, handles, waitAll, MAXIMUM_WAIT_OBJECTS, objects)) return WAIT_FAILED;
  return kx::detail::WaitOnObjects(objects, waitAll != FALSE, milliseconds, nullptr);
}
