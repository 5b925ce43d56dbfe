// Threads as Win32 kernel objects: a thread handle is signalled when the
// thread ends, and its exit code can be read afterwards.
//
// Architecture: threads are detached POSIX threads whose end sets the
// thread object's event; closing the handle never stops the thread. There is
// no forced termination on Linux: TerminateThread logs the request and leaves
// the thread running detached, and callers stop threads cooperatively.
#pragma once

#include "platform/sync.h"
#include "platform/types.h"

typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID);

#define CREATE_SUSPENDED 0x00000004u
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000u

// Starts a thread running start(arg). stackSize 0 takes the default. attrs is
// ignored; CREATE_SUSPENDED is not supported (fails with
// ERROR_NOT_SUPPORTED). Returns null with the last error set on failure.
KX_PLATFORM_API HANDLE CreateThread(void *attrs, size_t stackSize, LPTHREAD_START_ROUTINE start, void *arg,
                                    DWORD flags, DWORD *threadId);

// The calling thread's identifier (the kernel's thread id; never 0).
KX_PLATFORM_API DWORD GetCurrentThreadId();
KX_PLATFORM_API DWORD GetCurrentProcessId();

// STILL_ACTIVE while the thread runs, else the start routine's result.
KX_PLATFORM_API BOOL GetExitCodeThread(HANDLE thread, DWORD *exitCode);

// Cannot kill a thread on Linux: writes the request to standard error, leaves
// the thread running and returns FALSE (ERROR_NOT_SUPPORTED).
KX_PLATFORM_API BOOL TerminateThread(HANDLE thread, DWORD exitCode);

KX_PLATFORM_API void Sleep(DWORD milliseconds);
