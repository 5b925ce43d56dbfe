// The worker-thread base.
#include "transport/kx_wthread.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <new>
#include <vector>

#include "platform/errors.h"
#include "platform/lasterror.h"
#include "platform/messages.h"
#include "platform/sync.h"
#include "platform/thread.h"

namespace conduit {

struct CKxWThread::State {
  std::atomic<DWORD> threadId{0};
  HANDLE threadHandle = nullptr;
  HANDLE startedEvent = nullptr;
  std::atomic<uint32_t> running{0};
  std::atomic<uint32_t> stopping{0};
  // The stop event, held apart from the wait list: the list grows on the
  // thread (which moves its entries) while a stop signals the event.
  HANDLE stopEvent = nullptr;
  std::vector<HANDLE> waitList;  // entry 0: the stop event
  std::mutex listLock;
  // The end of the thread, and the object it keeps when its owner let it go
  // while it still ran.
  std::mutex exitLock;
  bool started = false;
  bool exited = false;
  // Set by a new thread that could not make its message queue.
  std::atomic<bool> startFailed{false};
  std::shared_ptr<CKxWThread> keptAlive;
};

CKxWThread::CKxWThread() : state_(std::make_unique<State>()) {
  state_->startedEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  state_->stopEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  state_->waitList.push_back(state_->stopEvent);
}

CKxWThread::~CKxWThread() {
  if (state_->threadHandle != nullptr) {
    CKxWThread::Stop(3);
    CloseHandle(state_->threadHandle);
  }
  CloseHandle(state_->startedEvent);
  CloseHandle(state_->stopEvent);
}

DWORD CKxWThread::ThreadMain(void *self) {
  auto *thread = static_cast<CKxWThread *>(self);
  MSG message;
  SetLastError(0);
  PeekMessage(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // creates the queue
  if (GetLastError() == ERROR_NOT_ENOUGH_MEMORY) {
    // No queue (the process ran out of descriptors): every wait of the loop
    // would fail at once, so it would spin without serving anything and
    // could not be stopped. The thread ends and Start reports the failure.
    {
      std::lock_guard lock(thread->state_->exitLock);
      thread->state_->exited = true;
    }
    thread->state_->startFailed = true;
    SetEvent(thread->state_->startedEvent);
    return 0;
  }
  thread->state_->running = 1;
  SetEvent(thread->state_->startedEvent);
  thread->OnStart();
  thread->Run();
  thread->OnExit();
  thread->state_->running = 0;
  std::shared_ptr<CKxWThread> kept;
  {
    std::lock_guard lock(thread->state_->exitLock);
    thread->state_->exited = true;
    kept = std::move(thread->state_->keptAlive);
  }
  // Nothing here touches the object any more: its owner may free it now,
  // or, when it was let go while this thread still ran, it goes with kept.
  return 0;
}

int CKxWThread::Start() {
  // Without its events a thread could be neither waited for nor stopped
  // (an event that could not be made when descriptors ran out): they are
  // made again here, and without them no thread starts.
  if (state_->startedEvent == nullptr) state_->startedEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (state_->stopEvent == nullptr) {
    state_->stopEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::lock_guard lock(state_->listLock);
    state_->waitList[0] = state_->stopEvent;
  }
  if (state_->startedEvent == nullptr || state_->stopEvent == nullptr) return 0;
  DWORD id = 0;
  state_->startFailed = false;
  HANDLE handle = CreateThread(nullptr, 0, &CKxWThread::ThreadMain, this, 0, &id);
  if (handle == nullptr) return 0;
  state_->threadHandle = handle;
  state_->threadId = id;
  {
    std::lock_guard lock(state_->exitLock);
    state_->started = true;
  }
  WaitForSingleObject(state_->startedEvent, INFINITE);
  if (state_->startFailed) {
    WaitForSingleObject(handle, INFINITE);
    CloseHandle(handle);
    std::lock_guard lock(state_->exitLock);
    state_->threadHandle = nullptr;
    state_->threadId = 0;
    state_->started = false;
    state_->exited = false;
    return 0;
  }
  return 1;
}

void CKxWThread::Release(std::shared_ptr<CKxWThread> thread) {
  if (!thread) return;
  thread->Close();
  State &s = *thread->state_;
  std::lock_guard lock(s.exitLock);
  if (s.started && !s.exited) s.keptAlive = std::move(thread);
}

void CKxWThread::Close() {
  if (state_->threadHandle == nullptr) return;
  Stop(3);
  CloseHandle(state_->threadHandle);
  state_->threadHandle = nullptr;
  state_->threadId = 0;
  state_->running = 0;
}

int CKxWThread::IsRunning() {
  return state_->running != 0 && state_->stopping == 0 ? 1 : 0;
}

void CKxWThread::Stop(int tries) {
  if (!IsRunning()) return;
  state_->stopping = 1;
  for (int attempt = 0; attempt < tries; ++attempt) {
    SetEvent(state_->stopEvent);
    DWORD result = WaitForSingleObject(state_->threadHandle, 1000);
    if (result != WAIT_TIMEOUT) {
      state_->stopping = 0;
      return;
    }
  }
  // A thread cannot be killed here: it is reported and left to end by itself.
  TerminateThread(state_->threadHandle, 0xFFFFFFFFu);
  state_->stopping = 0;
}

DWORD CKxWThread::GetThreadId() const {
  return state_->threadId;
}

DWORD CKxWThread::Run() {
  DWORD timeout = INFINITE;
  for (;;) {
    try {
      GetWaitTimeout(&timeout);
      std::vector<HANDLE> handles;
      {
        std::lock_guard lock(state_->listLock);
        handles = state_->waitList;
      }
      DWORD count = static_cast<DWORD>(handles.size());
      DWORD result = MsgWaitForMultipleObjects(count, handles.data(), FALSE, timeout, QS_ALLINPUT);
      if (result == WAIT_FAILED) continue;
      if (result == WAIT_OBJECT_0) return 0;
      if (result > WAIT_OBJECT_0 && result < WAIT_OBJECT_0 + count) {
        HANDLE signalled = handles[result - WAIT_OBJECT_0];
        OnHandleSignalled(&signalled);
      } else if (result == WAIT_TIMEOUT) {
        OnTimeout();
      } else if (result == WAIT_OBJECT_0 + count) {
        HandleMessages();
      }
    } catch (const std::bad_alloc &) {
      // Memory ran short in this round: the thread goes on with the next
      // one rather than ending the process, after a pause that lets memory
      // come free.
      Sleep(1);
    }
  }
}

void CKxWThread::HandleMessages() {
  MSG message;
  while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.hwnd != nullptr) {
      try {
        DispatchMessage(&message);
      } catch (...) {
        // A window procedure's exception must not end the thread.
      }
      continue;
    }
    if (message.message == kAddWaitHandleMessage || message.message == kRemoveWaitHandleMessage) {
      if (message.wParam != kWaitListMarker) continue;
      HANDLE handle = reinterpret_cast<HANDLE>(message.lParam);
      if (message.message == kAddWaitHandleMessage) {
        std::lock_guard lock(state_->listLock);
        state_->waitList.push_back(handle);
      } else {
        (void)RemoveFromList(handle);
      }
      continue;
    }
    OnThreadMessage(&message);
  }
}

bool CKxWThread::RemoveFromList(HANDLE handle) {
  std::lock_guard lock(state_->listLock);
  auto &list = state_->waitList;
  for (size_t i = 1; i < list.size(); ++i) {
    if (list[i] == handle) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

int CKxWThread::AddWaitHandle(HANDLE handle) {
  std::lock_guard lock(state_->listLock);
  if (state_->waitList.size() >= kMaxWaitHandles) return 0;
  if (GetCurrentThreadId() == state_->threadId) {
    state_->waitList.push_back(handle);
    return 1;
  }
  return PostToThread(kAddWaitHandleMessage, kWaitListMarker, reinterpret_cast<uint64_t>(handle), 10);
}

int CKxWThread::RemoveWaitHandle(HANDLE handle) {
  if (GetCurrentThreadId() == state_->threadId) return RemoveFromList(handle) ? 1 : 0;
  return PostToThread(kRemoveWaitHandleMessage, kWaitListMarker, reinterpret_cast<uint64_t>(handle), 10);
}

int CKxWThread::PostToThread(UINT message, uint64_t wParam, uint64_t lParam, DWORD retries) {
  BOOL posted = FALSE;
  for (DWORD attempt = 0; attempt <= retries; ++attempt) {
    posted = PostThreadMessage(state_->threadId, message, static_cast<WPARAM>(wParam),
                               static_cast<LPARAM>(lParam));
    if (posted) return 1;
    Sleep(2 * attempt + 1);
  }
  return posted ? 1 : 0;
}

}  // namespace conduit
