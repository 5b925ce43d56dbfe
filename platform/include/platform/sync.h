// Kernel-object handles (events, threads) and the Win32 waits on them.
//
// Architecture: every kernel object is reference counted and reached through
// a process-wide handle table; a HANDLE is a number that is never reused, so
// a stale handle fails with ERROR_INVALID_HANDLE instead of reaching another
// object. Each object owns an eventfd that is readable exactly while the
// object is signalled, so one poll() waits on any mix of objects and a
// thread's message queue (whose own eventfd is written on every post). An
// auto-reset event is consumed under its own lock: when several threads wait
// on it, exactly one of them sees it. A thread handle is a manual-reset object
// that the thread sets as it ends; a process-end handle (platform/process.h)
// is one that sets itself once its child's pidfd is readable, which a wait
// polls in the meantime.
#pragma once

#include "platform/errors.h"
#include "platform/types.h"

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED_0 0x00000080u
#define WAIT_ABANDONED WAIT_ABANDONED_0
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64
#define STILL_ACTIVE 259

// Wake masks of MsgWaitForMultipleObjects.
#define QS_KEY 0x0001u
#define QS_MOUSEMOVE 0x0002u
#define QS_MOUSEBUTTON 0x0004u
#define QS_POSTMESSAGE 0x0008u
#define QS_TIMER 0x0010u
#define QS_PAINT 0x0020u
#define QS_SENDMESSAGE 0x0040u
#define QS_HOTKEY 0x0080u
#define QS_ALLPOSTMESSAGE 0x0100u
#define QS_RAWINPUT 0x0400u
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
#define QS_INPUT (QS_MOUSE | QS_KEY | QS_RAWINPUT)
#define QS_ALLEVENTS (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY)
#define QS_ALLINPUT (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY | QS_SENDMESSAGE)

// Creates an event; attrs and name are accepted and ignored (events are
// private to the process). Returns null on failure (last error set).
KX_PLATFORM_API HANDLE CreateEvent(void *attrs, BOOL manualReset, BOOL initialState, const char *name);
KX_PLATFORM_API BOOL SetEvent(HANDLE event);
KX_PLATFORM_API BOOL ResetEvent(HANDLE event);

// Closes any kernel-object handle. The object lives on while a wait or a
// running thread still uses it.
KX_PLATFORM_API BOOL CloseHandle(HANDLE handle);

// Waits until the object is signalled (WAIT_OBJECT_0), the time-out passes
// (WAIT_TIMEOUT) or the handle is bad (WAIT_FAILED, last error set).
KX_PLATFORM_API DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// Without waitAll, reports the lowest signalled index as WAIT_OBJECT_0 + i
// (consuming that auto-reset event only). With waitAll, returns WAIT_OBJECT_0
// once every object is signalled at the same moment, consuming them together.
// At most MAXIMUM_WAIT_OBJECTS handles; duplicates are refused with waitAll.
KX_PLATFORM_API DWORD WaitForMultipleObjects(DWORD count, const HANDLE *handles, BOOL waitAll,
                                             DWORD milliseconds);

// As WaitForMultipleObjects, plus WAIT_OBJECT_0 + count when the calling
// thread's message queue holds a message of the wake mask (posted or thread
// messages for QS_POSTMESSAGE/QS_ALLPOSTMESSAGE, messages sent from other
// threads for QS_SENDMESSAGE). Any message waiting in the queue counts, not
// only those queued since the last look, so no post is ever missed. Handles
// come before the message index. Creates the calling thread's queue. At most
// MAXIMUM_WAIT_OBJECTS - 1 handles.
KX_PLATFORM_API DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE *handles, BOOL waitAll,
                                                DWORD milliseconds, DWORD wakeMask);
