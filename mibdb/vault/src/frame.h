// What every exported function shares: the lazily created database, the one
// interface lock, the calling thread's last error and the text-copy rules.
#pragma once

#include <string>
#include <string_view>

#include "database.h"
#include "platform/types.h"

namespace vault {

// The interface lock, held by a thread for as long as it is inside framed
// calls (a framed call may make others): taken when the thread's first one
// begins and given back when it ends. DEPTH is the calling thread's count of
// the framed calls it is in.
class InterfaceHold {
 public:
  explicit InterfaceHold(unsigned *depth);
  ~InterfaceHold();
  InterfaceHold(const InterfaceHold &) = delete;
  InterfaceHold &operator=(const InterfaceHold &) = delete;

 private:
  unsigned *depth_;
};
// The process's database, created on first use; null when creation failed.
Database *EnsureDatabase();
// The calling thread's error cell, created when missing.
DWORD &ThreadCell();
[[nodiscard]] bool ThreadHasCell();
void StartEngineOnce();

// What a framed call starts from: the database (null when it could not be
// made), the calling thread's error cell and its depth in framed calls, the
// engine started.
struct FrameStart {
  Database *db;
  DWORD *cell;
  unsigned *depth;
};
[[nodiscard]] FrameStart StartFrame();

// Runs OP(db, code) as a framed call: database, cell, lock, last error.
template <typename R, typename Op>
R RunFramed(R failure, Op op) {
  const FrameStart start = StartFrame();
  Database *db = start.db;
  DWORD &cell = *start.cell;
  if (!db) {
    cell = kErrNotInitialized;
    return failure;
  }
  cell = 0;
  InterfaceHold hold(start.depth);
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
