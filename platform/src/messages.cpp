// Per-thread message queues, the window table, posting, sending and pumping.
#include "platform/messages.h"

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "kernel_object.h"
#include "platform/clock.h"
#include "platform/lasterror.h"
#include "platform/thread.h"

namespace {

struct Queue;

// A SendMessage call waiting to be run by the window's owner thread.
struct SentCall {
  MSG msg{};
  LRESULT result = 0;
  std::atomic<bool> done{false};
  std::atomic<bool> failed{false};
  std::shared_ptr<Queue> sender;
};

struct Queue {
  explicit Queue(DWORD id) : threadId(id) {}
  const DWORD threadId;
  std::mutex mutex;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentCall>> sent;
  // The size of sent, read without the lock: a pump that finds no call
  // waiting does not take the lock a posting thread may hold.
  std::atomic<size_t> sentWaiting{0};
  bool quit = false;
  int quitCode = 0;
  bool closed = false;
  kx::detail::WakeFd wake;
};

struct Window {
  WNDPROC proc = nullptr;
  DWORD owner = 0;
  std::atomic<LONG_PTR> userData{0};
  std::atomic<bool> destroying{false};
  std::string className;
};

// Looking a window or a queue up (every post and every message pumped) takes
// the lock shared: threads posting to a window and its thread pumping do not
// wait for each other; creating and destroying take it alone.
struct State {
  std::shared_mutex mutex;
  std::unordered_map<DWORD, std::shared_ptr<Queue>> queues;
  std::unordered_map<uintptr_t, std::shared_ptr<Window>> windows;
  // Window numbers are never reused, so a stale HWND never reaches a new window.
  uintptr_t nextWindow = 0x10000;
};

State &Global() {
  // Never destroyed: other threads may still post while the process exits.
  static State *state = new State;
  return *state;
}

std::atomic<void (*)(DWORD)> gWakeHook{nullptr};

void Complete(const std::shared_ptr<SentCall> &call, bool failed) {
  call->failed.store(failed);
  call->done.store(true, std::memory_order_release);
  call->sender->wake.Signal();
}

// Owns the calling thread's queue; when the thread ends, its windows go away
// and calls still queued for it fail, so no sender waits forever.
struct QueueHolder {
  std::shared_ptr<Queue> queue;
  ~QueueHolder() {
    if (!queue) return;
    auto &s = Global();
    {
      std::lock_guard lock(s.mutex);
      auto it = s.queues.find(queue->threadId);
      if (it != s.queues.end() && it->second == queue) s.queues.erase(it);
      std::erase_if(s.windows, [&](const auto &w) { return w.second->owner == queue->threadId; });
    }
    std::deque<std::shared_ptr<SentCall>> pending;
    {
      std::lock_guard lock(queue->mutex);
      queue->closed = true;
      pending.swap(queue->sent);
      queue->sentWaiting.store(0);
      queue->posted.clear();
    }
    for (auto &call : pending) Complete(call, true);
  }
};

thread_local QueueHolder tQueue;

std::shared_ptr<Queue> CurrentQueue() {
  if (tQueue.queue) return tQueue.queue;
  auto queue = std::make_shared<Queue>(GetCurrentThreadId());
  if (!queue->wake.Valid()) return nullptr;
  auto &s = Global();
  std::lock_guard lock(s.mutex);
  s.queues[queue->threadId] = queue;
  tQueue.queue = queue;
  return queue;
}

std::shared_ptr<Queue> FindQueue(DWORD threadId) {
  auto &s = Global();
  std::shared_lock lock(s.mutex);
  auto it = s.queues.find(threadId);
  return it == s.queues.end() ? nullptr : it->second;
}

std::shared_ptr<Window> FindWindow(HWND hwnd) {
  auto &s = Global();
  std::shared_lock lock(s.mutex);
  auto it = s.windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return it == s.windows.end() ? nullptr : it->second;
}

void Wake(Queue &queue) {
  queue.wake.Signal();
  if (auto hook = gWakeHook.load()) hook(queue.threadId);
}

// The wake-ups this thread owes while it holds them back (KxHoldQueueWakes
// within a pass): each target queue once, in the order first owed.
struct DeferredQueueWakes {
  bool inPass = false;
  bool owing = false;
  DWORD holdMs = 0;
  uint64_t firstOwedMs = 0;
  std::vector<std::shared_ptr<Queue>> owed;
};

thread_local DeferredQueueWakes tDeferredWakes;

void WakeOrOwe(const std::shared_ptr<Queue> &queue) {
  DeferredQueueWakes &d = tDeferredWakes;
  if (!d.owing) {
    Wake(*queue);
    return;
  }
  if (d.owed.empty()) d.firstOwedMs = GetTickCount64();
  if (std::find(d.owed.begin(), d.owed.end(), queue) == d.owed.end()) d.owed.push_back(queue);
}

BOOL Post(const std::shared_ptr<Queue> &queue, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  {
    std::lock_guard lock(queue->mutex);
    if (queue->closed) {
      SetLastError(ERROR_INVALID_THREAD_ID);
      return FALSE;
    }
    if (queue->posted.size() >= KX_MESSAGE_QUEUE_LIMIT) {
      SetLastError(ERROR_NOT_ENOUGH_QUOTA);
      return FALSE;
    }
    queue->posted.push_back(MSG{hwnd, message, wParam, lParam, GetTickCount()});
  }
  WakeOrOwe(queue);
  return TRUE;
}

// Runs every call sent to this thread from other threads.
void ServeSentCalls(Queue &queue) {
  for (;;) {
    std::shared_ptr<SentCall> call;
    if (queue.sentWaiting.load(std::memory_order_acquire) == 0) return;
    {
      std::lock_guard lock(queue.mutex);
      if (queue.sent.empty()) return;
      call = std::move(queue.sent.front());
      queue.sent.pop_front();
      queue.sentWaiting.store(queue.sent.size(), std::memory_order_relaxed);
    }
    auto window = FindWindow(call->msg.hwnd);
    if (!window || window->owner != queue.threadId) {
      Complete(call, true);
      continue;
    }
    call->result = window->proc(call->msg.hwnd, call->msg.message, call->msg.wParam, call->msg.lParam);
    Complete(call, false);
  }
}

bool Matches(const MSG &msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (hwnd == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) {
    if (msg.hwnd) return false;
  } else if (hwnd && msg.hwnd != hwnd) {
    return false;
  }
  if (msg.message == WM_QUIT || (filterMin == 0 && filterMax == 0)) return true;
  return msg.message >= filterMin && msg.message <= filterMax;
}

bool TakeMessage(Queue &queue, MSG *out, HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
  std::lock_guard lock(queue.mutex);
  for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
    if (!Matches(*it, hwnd, filterMin, filterMax)) continue;
    if (out) *out = *it;
    if (remove) queue.posted.erase(it);
    return true;
  }
  if (!queue.quit) return false;
  if (out) *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, GetTickCount()};
  if (remove) queue.quit = false;
  return true;
}

bool HasInput(Queue &queue, DWORD wakeMask) {
  std::lock_guard lock(queue.mutex);
  bool posted = (wakeMask & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE | QS_TIMER | QS_HOTKEY)) &&
                (!queue.posted.empty() || queue.quit);
  bool sent = (wakeMask & QS_SENDMESSAGE) && !queue.sent.empty();
  return posted || sent;
}

void WaitForWake(Queue &queue) {
  pollfd fd{queue.wake.Fd(), POLLIN, 0};
  while (poll(&fd, 1, -1) < 0 && errno == EINTR) {
  }
}

bool ValidWindowFilter(HWND hwnd) {
  if (!hwnd || hwnd == reinterpret_cast<HWND>(static_cast<intptr_t>(-1)) || FindWindow(hwnd)) return true;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return false;
}

}  // namespace

HWND KxCreateWindow(WNDPROC proc, const char *className) {
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto queue = CurrentQueue();
  if (!queue) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto window = std::make_shared<Window>();
  window->proc = proc;
  window->owner = queue->threadId;
  if (className) window->className = className;
  auto &s = Global();
  std::lock_guard lock(s.mutex);
  uintptr_t value = s.nextWindow;
  s.nextWindow += 2;
  s.windows.emplace(value, std::move(window));
  return reinterpret_cast<HWND>(value);
}

BOOL DestroyWindow(HWND hwnd) {
  auto window = FindWindow(hwnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (window->owner != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (window->destroying.exchange(true)) return TRUE;  // called again from WM_DESTROY
  // The window still exists (and keeps its user data) while it handles WM_DESTROY.
  window->proc(hwnd, WM_DESTROY, 0, 0);
  auto &s = Global();
  {
    std::lock_guard lock(s.mutex);
    s.windows.erase(reinterpret_cast<uintptr_t>(hwnd));
  }
  // Calls other threads sent to the window and that it has not served fail
  // now: their senders must not wait for this thread, which may next wait
  // for them (a dialog that ends its worker thread after its window).
  if (auto queue = CurrentQueue()) {
    std::vector<std::shared_ptr<SentCall>> dropped;
    {
      std::lock_guard lock(queue->mutex);
      for (auto it = queue->sent.begin(); it != queue->sent.end();) {
        if ((*it)->msg.hwnd == hwnd) {
          dropped.push_back(std::move(*it));
          it = queue->sent.erase(it);
        } else {
          ++it;
        }
      }
      queue->sentWaiting.store(queue->sent.size(), std::memory_order_release);
    }
    for (const auto &call : dropped) Complete(call, true);
  }
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  return hwnd && FindWindow(hwnd) ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD *processId) {
  auto window = FindWindow(hwnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (processId) *processId = GetCurrentProcessId();
  return window->owner;
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  auto window = FindWindow(hwnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (index != GWLP_USERDATA) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  SetLastError(ERROR_SUCCESS);
  return window->userData.exchange(value);
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  auto window = FindWindow(hwnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (index != GWLP_USERDATA) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return window->userData.load();
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return PostThreadMessage(GetCurrentThreadId(), message, wParam, lParam);
  auto window = FindWindow(hwnd);
  auto queue = window ? FindQueue(window->owner) : nullptr;
  if (!queue) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return Post(queue, hwnd, message, wParam, lParam);
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  auto queue = FindQueue(threadId);
  if (!queue) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return Post(queue, nullptr, message, wParam, lParam);
}

bool kx::detail::SendMessageChecked(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) {
  *result = 0;
  auto window = FindWindow(hwnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (window->owner == GetCurrentThreadId()) {
    *result = window->proc(hwnd, message, wParam, lParam);
    return true;
  }
  auto me = CurrentQueue();
  auto target = FindQueue(window->owner);
  if (!me || !target) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  auto call = std::make_shared<SentCall>();
  call->msg = MSG{hwnd, message, wParam, lParam, GetTickCount()};
  call->sender = me;
  {
    std::lock_guard lock(target->mutex);
    // Checked again under the queue's lock: a window destroyed since it was
    // found has failed the calls queued for it already, and this one would
    // wait for its owner.
    if (target->closed || !FindWindow(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return false;
    }
    target->sent.push_back(call);
    target->sentWaiting.store(target->sent.size(), std::memory_order_release);
  }
  Wake(*target);
  // Serve calls sent to this thread while waiting, so that two threads
  // sending to each other both make progress.
  for (;;) {
    me->wake.Drain();
    ServeSentCalls(*me);
    if (call->done.load(std::memory_order_acquire)) break;
    WaitForWake(*me);
  }
  // Wake-ups drained above may have been for posted messages: keep the
  // queue's fd readable for the caller's next wait.
  me->wake.Signal();
  if (call->failed.load()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  *result = call->result;
  return true;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result;
  kx::detail::SendMessageChecked(hwnd, message, wParam, lParam, &result);
  return result;
}

BOOL GetMessage(MSG *msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  auto queue = CurrentQueue();
  if (!msg || !queue) {
    SetLastError(msg ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (!ValidWindowFilter(hwnd)) return -1;
  for (;;) {
    queue->wake.Drain();
    ServeSentCalls(*queue);
    if (TakeMessage(*queue, msg, hwnd, filterMin, filterMax, true)) return msg->message == WM_QUIT ? 0 : 1;
    WaitForWake(*queue);
  }
}

BOOL PeekMessage(MSG *msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  auto queue = CurrentQueue();
  if (!queue) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  if (!ValidWindowFilter(hwnd)) return FALSE;
  ServeSentCalls(*queue);
  return TakeMessage(*queue, msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG *msg) {
  if (!msg || !msg->hwnd) return 0;
  auto window = FindWindow(msg->hwnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return window->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG *) {
  return FALSE;
}

void PostQuitMessage(int exitCode) {
  auto queue = CurrentQueue();
  if (!queue) return;
  {
    std::lock_guard lock(queue->mutex);
    queue->quit = true;
    queue->quitCode = exitCode;
  }
  Wake(*queue);
}

void KxBeginWakePass() {
  tDeferredWakes.inPass = true;
  tDeferredWakes.owing = false;
}

void KxHoldQueueWakes(DWORD maxMs) {
  DeferredQueueWakes &d = tDeferredWakes;
  if (!d.inPass) return;
  d.holdMs = d.owing ? std::min(d.holdMs, maxMs) : maxMs;
  d.owing = true;
}

void KxFlushQueueWakes() {
  // Waking posts nothing, so the list does not change meanwhile; it keeps
  // its room for the next pass.
  DeferredQueueWakes &d = tDeferredWakes;
  for (const auto &queue : d.owed) Wake(*queue);
  d.owed.clear();
}

int KxSettleQueueWakes() {
  DeferredQueueWakes &d = tDeferredWakes;
  const bool held = d.owing;
  d.inPass = false;
  d.owing = false;
  if (d.owed.empty()) return -1;
  if (held) {
    const uint64_t age = GetTickCount64() - d.firstOwedMs;
    if (age < d.holdMs) return static_cast<int>(d.holdMs - age);
  }
  KxFlushQueueWakes();
  return -1;
}

void KxSetQueueWakeHook(void (*hook)(DWORD threadId)) {
  gWakeHook.store(hook);
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE *handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask) {
  auto queue = CurrentQueue();
  if (!queue) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<kx::detail::WaitableObject>> objects;
  if (!kx::detail::CollectObjects(count, handles, waitAll, MAXIMUM_WAIT_OBJECTS - 1, objects))
    return WAIT_FAILED;
  kx::detail::ExtraWaitSource extra;
  extra.fd = queue->wake.Fd();
  extra.drain = [&] { queue->wake.Drain(); };
  extra.ready = [&] { return HasInput(*queue, wakeMask); };
  DWORD result = kx::detail::WaitOnObjects(objects, waitAll != FALSE, milliseconds, &extra);
  // The wait drained the queue's wake-up; keep it readable while input is left.
  if (HasInput(*queue, QS_ALLINPUT)) queue->wake.Signal();
  return result;
}
