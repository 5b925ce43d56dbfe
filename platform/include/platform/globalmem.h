// Movable global memory blocks: the handles that drag-and-drop data and
// clipboard payloads of one program carry between its windows.
//
// Architecture: a block is a record in a process-wide table (one mutex);
// its handle is an opaque number that is never reused. Locking gives the
// block's address and counts the locks; freeing a block invalidates its
// handle at once, so a stale or forged handle locks nothing (null) instead
// of reaching memory. GlobalHandle maps an address back to its handle only
// when it is the start of a live block, which lets readers of chained blocks
// refuse any address this process did not hand out.
#pragma once

#include "platform/types.h"

typedef HANDLE HGLOBAL;

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GMEM_DDESHARE 0x2000u
#define GMEM_SHARE GMEM_DDESHARE
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

// Largest block handed out; a bigger request fails with ERROR_NOT_ENOUGH_MEMORY.
#define KX_GLOBAL_MAX_BYTES (256u * 1024u * 1024u)

// A new block of bytes (zeroed whatever the flags); null on failure.
KX_PLATFORM_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's address, counting one more lock; null for a handle that names
// no live block (ERROR_INVALID_HANDLE).
KX_PLATFORM_API LPVOID GlobalLock(HGLOBAL block);
// Counts one lock off; TRUE while locks remain, FALSE when the count reached
// 0 (last error NO_ERROR) or the handle is not live (ERROR_INVALID_HANDLE).
KX_PLATFORM_API BOOL GlobalUnlock(HGLOBAL block);
// Frees the block whatever its lock count: null on success, the handle
// itself when it named no live block.
KX_PLATFORM_API HGLOBAL GlobalFree(HGLOBAL block);
// The size asked for at allocation; 0 for a handle that is not live.
KX_PLATFORM_API SIZE_T GlobalSize(HGLOBAL block);
// The handle of the live block that starts at the address; null otherwise.
KX_PLATFORM_API HGLOBAL GlobalHandle(LPCVOID address);
