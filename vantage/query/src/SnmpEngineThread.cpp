// The engine thread's loop and its thread messages.
#include "query/SnmpEngineThread.h"

#include <cstdio>
#include <cstdlib>

#include "common/SystemInfo.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "query/SnmpEngineQuery.h"

TQueryList EngineQueryList;
std::atomic<TSnmpEngineThread *> EngineThread{nullptr};

TSnmpEngineThread::TSnmpEngineThread(bool resume) {
  hTerminationEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  started_ = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  if (resume) {
    thread_ = CreateThread(nullptr, 0, &TSnmpEngineThread::ThreadProc, this, 0, &threadId_);
    // The thread's queue exists before anyone posts to it.
    if (thread_) {
      HANDLE waits[2] = {started_, thread_};
      WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    }
  }
  Sleep(0);
}

TSnmpEngineThread::~TSnmpEngineThread() {
  if (thread_) CloseHandle(thread_);
  if (started_) CloseHandle(started_);
  if (hTerminationEvent) CloseHandle(hTerminationEvent);
}

DWORD TSnmpEngineThread::ThreadProc(void *self) {
  return static_cast<TSnmpEngineThread *>(self)->Execute();
}

bool TSnmpEngineThread::AddSnmpEngineQuery(TSnmpEngineQuery *query) {
  return PostThreadMessage(threadId_, kEngineStartQueryMessage, reinterpret_cast<WPARAM>(query), 0) != 0;
}

bool TSnmpEngineThread::AddSnmpArrayOfEngineQuery(std::vector<TSnmpEngineQuery *> *queries) {
  return PostThreadMessage(threadId_, kEngineStartQueryListMessage, reinterpret_cast<WPARAM>(queries), 0) !=
         0;
}

bool TSnmpEngineThread::CancelSnmpEngineQuery(TSnmpEngineQuery *query) {
  return PostThreadMessage(threadId_, kEngineCancelQueryMessage, reinterpret_cast<WPARAM>(query), 0) != 0;
}

void TSnmpEngineThread::Terminate() {
  terminated_ = true;
  PostThreadMessage(threadId_, WM_NULL, 0, 0);  // wakes the wait
}

int TSnmpEngineThread::Stop() {
  if (!thread_) return -1;
  return StopThreadAndWait(thread_, threadId_, hTerminationEvent, kEngineStopMessage);
}

bool TSnmpEngineThread::Finished() const {
  return !thread_ || WaitForSingleObject(thread_, 0) == WAIT_OBJECT_0;
}

void TSnmpEngineThread::Dispatch(const MSG &msg) {
  auto *query = reinterpret_cast<TSnmpEngineQuery *>(msg.wParam);
  switch (msg.message) {
    case kEngineCancelQueryMessage:
      if (query) query->OnCancelQuery();
      return;
    case kEngineStartQueryMessage:
      if (query) query->OnStartQuery();
      return;
    case kEngineStartQueryListMessage:
      if (auto *list = reinterpret_cast<std::vector<TSnmpEngineQuery *> *>(msg.wParam))
        for (TSnmpEngineQuery *q : *list)
          if (q) q->OnStartQuery();
      return;
    default:
      if (msg.message >= kDispatchMessageFirst && msg.message <= kDispatchThreadMessageLast)
        DispatchQueryNotification(EngineQueryList, nullptr, msg.message, msg.wParam, msg.lParam);
      return;
  }
}

DWORD TSnmpEngineThread::Execute() {
  MSG msg;
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue
  SetEvent(started_);
  DWORD wait = 500;
  DWORD last = GetTickCount();
  for (;;) {
    if (terminated_) return kEngineThreadTerminated;
    if (wait == 500) {
      wait = 501;
    } else {
      const DWORD elapsed = GetTickCount() - last;
      wait = wait > elapsed ? wait - elapsed : elapsed - wait;
    }
    last = GetTickCount();
    const DWORD r = MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
    if (terminated_) return kEngineThreadTerminated;
    if (r == WAIT_FAILED) {
      std::fprintf(stderr, "SnmpEngineThread error occured\n");
      std::abort();
    }
    if (r == WAIT_TIMEOUT) {
      wait = 500;
      continue;
    }
    int taken = 0;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (++taken % 10 == 0) Sleep(0);
      if (msg.hwnd) {
        DispatchMessage(&msg);
        continue;
      }
      if (msg.message == kEngineStopMessage) {
        SetEvent(hTerminationEvent);
        return kEngineThreadStopped;
      }
      Dispatch(msg);
      if (terminated_) return kEngineThreadTerminated;
    }
  }
}
