// What every exported function shares: the lazily created database, the one
// interface lock, the calling thread's last error and the text-copy rules.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "database.h"
#include "platform/types.h"

namespace vault {

std::recursive_mutex &InterfaceLock();
// The process's database, created on first use; null when creation failed.
Database *EnsureDatabase();
// The calling thread's error cell, created when missing.
DWORD &ThreadCell();
[[nodiscard]] bool ThreadHasCell();
void StartEngineOnce();

// Runs OP(db, code) as a framed call: database, cell, lock, last error.
template <typename R, typename Op>
R RunFramed(R failure, Op op) {
  Database *db = EnsureDatabase();
  StartEngineOnce();
  DWORD &cell = ThreadCell();
  if (!db) {
    cell = kErrNotInitialized;
    return failure;
  }
  cell = 0;
  std::lock_guard<std::recursive_mutex> hold(InterfaceLock());
  DWORD code = 0;
  R result = op(*db, code);
  cell = code;
  return result;
}

// Copies a node or module text by the text rules: success needs a buffer at
// least two bytes longer than the text; otherwise 204 and *LENGTH becomes the
// size to offer. NAME_ITEM reports the length without the terminating zero.
// Nothing is written when *LENGTH is 0.
[[nodiscard]] DWORD CopyNodeText(const char *text, DWORD *length, char *buffer, bool nameItem = false);

// Copies at most LENGTH bytes, always terminated within the buffer.
void CopyTerminated(std::string_view text, char *buffer, DWORD length);

// The description of an error code ("Bad error specified" when unknown).
[[nodiscard]] const char *ErrorText(DWORD code);

}  // namespace vault
