// Threads as waitable kernel objects.
#include "platform/thread.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "kernel_object.h"
#include "platform/lasterror.h"

namespace {

// Signalled when the thread's start routine has returned.
class ThreadObject : public kx::detail::WaitableObject {
 public:
  ThreadObject(LPTHREAD_START_ROUTINE start, void *arg)
      : WaitableObject(true, false), start_(start), arg_(arg) {}

  std::atomic<DWORD> exitCode{STILL_ACTIVE};
  std::atomic<DWORD> threadId{0};
  LPTHREAD_START_ROUTINE start_;
  void *arg_;
  // The running thread keeps its own object alive until it has signalled it.
  std::shared_ptr<ThreadObject> self;
};

void *ThreadMain(void *param) {
  std::shared_ptr<ThreadObject> object = std::move(static_cast<ThreadObject *>(param)->self);
  object->threadId.store(GetCurrentThreadId());
  object->threadId.notify_all();
  DWORD code = object->start_(object->arg_);
  object->exitCode.store(code);
  object->Set();
  return nullptr;
}

}  // namespace

HANDLE CreateThread(void *, size_t stackSize, LPTHREAD_START_ROUTINE start, void *arg, DWORD flags,
                    DWORD *threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (flags & CREATE_SUSPENDED) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  auto object = std::make_shared<ThreadObject>(start, arg);
  if (!object->Valid()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (stackSize) {
    const size_t minimum = static_cast<size_t>(PTHREAD_STACK_MIN);
    pthread_attr_setstacksize(&attr, stackSize < minimum ? minimum : stackSize);
  }
  object->self = object;
  // The thread id is the kernel's, known only inside the thread; wait for it
  // so that CreateThread can report it as Windows does (the new thread stores
  // it first thing and wakes this one).
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, ThreadMain, object.get());
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    object->self.reset();
    kx::SetLastErrorFromErrno(rc);
    return nullptr;
  }
  object->threadId.wait(0);
  if (threadId) *threadId = object->threadId.load();
  return kx::detail::RegisterObject(std::move(object));
}

namespace {

thread_local DWORD tThreadId = 0;
std::atomic<DWORD> gProcessId{0};

// A forked child runs on a new kernel thread in a new process: forget the
// parent's ids.
void ForgetThreadIdInChild() {
  tThreadId = 0;
  gProcessId.store(0, std::memory_order_relaxed);
}

[[maybe_unused]] const int gAtForkRegistered = pthread_atfork(nullptr, nullptr, ForgetThreadIdInChild);

}  // namespace

DWORD GetCurrentThreadId() {
  if (tThreadId == 0) tThreadId = static_cast<DWORD>(syscall(SYS_gettid));
  return tThreadId;
}

DWORD GetCurrentProcessId() {
  DWORD id = gProcessId.load(std::memory_order_relaxed);
  if (id == 0) {
    id = static_cast<DWORD>(getpid());
    gProcessId.store(id, std::memory_order_relaxed);
  }
  return id;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD *exitCode) {
  auto object = kx::detail::FindObjectAs<ThreadObject>(thread);
  if (!object || !exitCode) {
    SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exitCode = object->exitCode.load();
  return TRUE;
}

BOOL TerminateThread(HANDLE thread, DWORD) {
  auto object = kx::detail::FindObjectAs<ThreadObject>(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::fprintf(stderr, "korinex: thread %u did not stop when asked; it is left running detached\n",
               static_cast<unsigned>(object->threadId.load()));
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

void Sleep(DWORD milliseconds) {
  timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) < 0 && errno == EINTR) {
  }
}
