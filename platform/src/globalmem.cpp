// Global memory blocks in a process-wide table of live records.
#include "platform/globalmem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/errors.h"
#include "platform/lasterror.h"

namespace {

// Hands out opaque handles for zero-filled heap blocks and resolves them both ways, from handle to
// address and back. Two maps under one mutex hold the state: one owns the bytes by handle, the
// other indexes their start addresses, so allocating and freeing change both together. A freed or
// unknown handle misses in the lookup and is never dereferenced.
struct Block {
  std::unique_ptr<uint8_t[]> bytes;
  SIZE_T size = 0;
  UINT locks = 0;
};

struct Table {
  std::mutex mutex;
  uintptr_t nextHandle = 0x10000;  // never reused, never a small integer
  std::unordered_map<uintptr_t, Block> blocks;
  std::map<const void *, uintptr_t> byAddress;
};

Table &Blocks() {
  static Table *table = new Table;  // lives as long as handles may be used
  return *table;
}

// The caller holds the table's mutex for as long as it uses the result.
Block *Find(Table &table, HGLOBAL handle) {
  auto it = table.blocks.find(reinterpret_cast<uintptr_t>(handle));
  return it == table.blocks.end() ? nullptr : &it->second;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) {
  if (bytes > KX_GLOBAL_MAX_BYTES) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Block block;
  // A block of 0 bytes still has an address of its own.
  block.bytes.reset(new (std::nothrow) uint8_t[bytes ? bytes : 1]());
  if (!block.bytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Keeps the requested size, so a 0-byte block reports 0 although one byte was allocated.
  block.size = bytes;
  Table &table = Blocks();
  std::lock_guard lock(table.mutex);
  uintptr_t handle = table.nextHandle;
  table.nextHandle += 0x10;
  // Indexed first, because the next line moves the bytes out of block.
  table.byAddress[block.bytes.get()] = handle;
  table.blocks.emplace(handle, std::move(block));
  return reinterpret_cast<HGLOBAL>(handle);
}

LPVOID GlobalLock(HGLOBAL handle) {
  Table &table = Blocks();
  std::lock_guard lock(table.mutex);
  Block *block = Find(table, handle);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  ++block->locks;
  return block->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL handle) {
  Table &table = Blocks();
  std::lock_guard lock(table.mutex);
  Block *block = Find(table, handle);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (block->locks > 0) --block->locks;
  // After two locks, the first unlock returns TRUE and the second FALSE with NO_ERROR, unlike a
  // bad handle.
  if (block->locks > 0) return TRUE;
  SetLastError(NO_ERROR);
  return FALSE;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  Table &table = Blocks();
  std::lock_guard lock(table.mutex);
  auto it = table.blocks.find(reinterpret_cast<uintptr_t>(handle));
  if (it == table.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return handle;
  }
  // The address is read while the record still exists; a leftover entry would make GlobalHandle
  // return a dead handle.
  table.byAddress.erase(it->second.bytes.get());
  table.blocks.erase(it);
  return nullptr;
}

SIZE_T GlobalSize(HGLOBAL handle) {
  Table &table = Blocks();
  std::lock_guard lock(table.mutex);
  Block *block = Find(table, handle);
  return block ? block->size : 0;
}

HGLOBAL GlobalHandle(LPCVOID address) {
  Table &table = Blocks();
  std::lock_guard lock(table.mutex);
  // Only a block's exact start address matches, not a pointer into it.
  auto it = table.byAddress.find(address);
  return it == table.byAddress.end() ? nullptr : reinterpret_cast<HGLOBAL>(it->second);
}
