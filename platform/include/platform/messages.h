// Window and thread messages: per-thread message queues, a table of windows
// (receivers with a procedure and an owner thread), and WM_COPYDATA between
// processes.
//
// Architecture: a thread gets a queue on its first queue call (PeekMessage,
// GetMessage, MsgWaitForMultipleObjects, KxCreateWindow, SendMessage), as on
// Windows; posting to a thread without one fails. A queue keeps posted
// messages (at most 10000), messages sent from other threads, and a pending
// quit; its eventfd wakes the owner's waits, and a hook lets an event loop
// (Qt) wake up too. An HWND is a never-reused number naming a window record;
// a post to a destroyed window fails. SendMessage to another thread's window
// queues the call for the owner, which runs it inside its next GetMessage,
// PeekMessage or its own SendMessage wait; the sender waits and meanwhile
// serves calls sent to it, so two threads sending to each other never
// deadlock. When a thread ends, its windows are destroyed and calls still
// queued for it return 0 to their senders. Cross-process WM_COPYDATA goes
// over a Unix-domain socket per window class under
// $XDG_RUNTIME_DIR/korinex/, accepted only from the same user.
#pragma once

#include "platform/sync.h"
#include "platform/types.h"

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
} MSG, *LPMSG;

typedef struct tagCOPYDATASTRUCT {
  ULONG_PTR dwData;
  DWORD cbData;
  void *lpData;
} COPYDATASTRUCT, *PCOPYDATASTRUCT;

#define WM_NULL 0x0000u
#define WM_CREATE 0x0001u
#define WM_DESTROY 0x0002u
#define WM_CLOSE 0x0010u
#define WM_QUIT 0x0012u
#define WM_COPYDATA 0x004Au
#define WM_TIMER 0x0113u
#define WM_USER 0x0400u
#define WM_APP 0x8000u

#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u
#define PM_NOYIELD 0x0002u

#define GWLP_USERDATA (-21)

// Posted messages a queue holds at most; a post beyond fails.
#define KX_MESSAGE_QUEUE_LIMIT 10000

// Creates a window owned by the calling thread (creating its queue). No
// WM_CREATE is sent. className is kept for display only.
KX_PLATFORM_API HWND KxCreateWindow(WNDPROC proc, const char *className);

// Destroys a window: sends WM_DESTROY to its procedure, then removes it; any
// later post or send to it fails. Only the owner thread may destroy a window
// (ERROR_ACCESS_DENIED otherwise), as on Windows.
KX_PLATFORM_API BOOL DestroyWindow(HWND hwnd);
KX_PLATFORM_API BOOL IsWindow(HWND hwnd);
KX_PLATFORM_API DWORD GetWindowThreadProcessId(HWND hwnd, DWORD *processId);

// Only GWLP_USERDATA is supported. Set returns the previous value.
KX_PLATFORM_API LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
KX_PLATFORM_API LONG_PTR GetWindowLongPtr(HWND hwnd, int index);

// Queues a message for the window's owner thread (a null hwnd posts a thread
// message to the calling thread). Fails (0) when the window is gone
// (ERROR_INVALID_WINDOW_HANDLE) or the queue is full (ERROR_NOT_ENOUGH_QUOTA).
KX_PLATFORM_API BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a thread message; fails when the thread has no queue
// (ERROR_INVALID_THREAD_ID) or its queue is full.
KX_PLATFORM_API BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the window procedure on the owner thread and returns its result; 0
// when the window is gone or its thread ended before serving the call.
KX_PLATFORM_API LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Waits for a message (serving calls sent from other threads meanwhile).
// Returns 0 for WM_QUIT, -1 on a bad window filter, else nonzero. hwnd and
// the message range filter as on Windows (0, 0 takes everything).
KX_PLATFORM_API BOOL GetMessage(MSG *msg, HWND hwnd, UINT filterMin, UINT filterMax);
// Looks for a message without waiting; creates the calling thread's queue.
KX_PLATFORM_API BOOL PeekMessage(MSG *msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
// Calls the procedure of msg->hwnd (on its owner thread) and returns its
// result; thread messages and messages for destroyed windows give 0.
KX_PLATFORM_API LRESULT DispatchMessage(const MSG *msg);
KX_PLATFORM_API BOOL TranslateMessage(const MSG *msg);
// Makes the calling thread's GetMessage return 0 once its queue is otherwise empty.
KX_PLATFORM_API void PostQuitMessage(int exitCode);

// Called (on the posting thread) after every message queued for a thread
// (for a held-back wake-up, when it is made), so that an event loop other
// than GetMessage can wake up and pump the queue.
// Null removes the hook.
KX_PLATFORM_API void KxSetQueueWakeHook(void (*hook)(DWORD threadId));

// Wake-ups held back by a posting thread that will post again soon (an
// I/O thread serving a burst of datagrams), so that the receiving thread
// wakes once for several messages. The thread runs in passes, each from
// KxBeginWakePass to KxSettleQueueWakes. Once a KxHoldQueueWakes is asked
// in a pass, the messages the thread posts are still queued at once and in
// order, but their target threads are not woken until the settle, which
// wakes them unless that pass asked a hold and none has been owed longer
// than the shortest hold asked in it; it then returns the milliseconds left
// until they are due (begin and settle a pass again by then: a pass that
// asks no hold wakes them), else -1. Posts before the pass's first hold,
// outside a pass, and another thread's posts wake as ever (the held
// messages with them). KxFlushQueueWakes wakes what is owed at once (before
// the thread ends, for one). Sent messages are never held.
KX_PLATFORM_API void KxBeginWakePass();
KX_PLATFORM_API void KxHoldQueueWakes(DWORD maxMs);
KX_PLATFORM_API int KxSettleQueueWakes();
KX_PLATFORM_API void KxFlushQueueWakes();

// Receives WM_COPYDATA from other processes of the same user for the given
// window class and delivers each as SendMessage(receiver, WM_COPYDATA, 0,
// &copyData) on the receiver's thread; the procedure's result goes back to
// the sender. Fails with ERROR_ALREADY_EXISTS when another process already
// listens for the class. Payloads above KX_COPYDATA_MAX_BYTES are refused.
KX_PLATFORM_API BOOL KxCopyDataListen(const char *windowClass, HWND receiver);
// Stops listening for the class (removing the socket).
KX_PLATFORM_API BOOL KxCopyDataStopListening(const char *windowClass);
// Sends WM_COPYDATA to the process listening for the class and waits (at most
// KX_COPYDATA_TIMEOUT_MS) for the receiver's result. FALSE when no process
// listens (ERROR_FILE_NOT_FOUND), the payload is too large, or no answer came.
KX_PLATFORM_API BOOL KxCopyDataSend(const char *windowClass, ULONG_PTR dwData, const void *data, DWORD size,
                                    LRESULT *result = nullptr);

#define KX_COPYDATA_MAX_BYTES (16u * 1024u * 1024u)
#define KX_COPYDATA_TIMEOUT_MS 10000u
