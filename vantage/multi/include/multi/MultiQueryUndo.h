// The undo history of the multiple-variable-bindings window: up to 100
// states of the list (bindings with the error status and index shown with
// them), a current position, redo entries dropped by the next change.
#pragma once

#include <cstdint>
#include <deque>

#include "multi/VarBind.h"

struct TUndoEntry {
  TVarBindList bindings;
  uint32_t errorStatus = 0;
  uint32_t errorIndex = 0;
};

class TMultiQueryUndo {
 public:
  explicit TMultiQueryUndo(int maxCount = 100) : nFUndoListMaxCount(maxCount) {}

  // Records a state. Equal to the current one (same error fields, same
  // bindings by value): nothing new, but redo entries are dropped all the
  // same. True when a new entry was made (the window is then modified).
  bool PushUndoState(const TVarBindList &bindings, uint32_t errorStatus, uint32_t errorIndex);
  [[nodiscard]] bool CanUndo() const;
  [[nodiscard]] bool CanRedo() const;
  // The entry moved to, or null when there is none.
  const TUndoEntry *Undo();
  const TUndoEntry *Redo();
  void Clear();

  [[nodiscard]] int Count() const { return static_cast<int>(FUndoList.size()); }
  [[nodiscard]] int Position() const { return nFUndoListUndoPosition; }
  [[nodiscard]] const TUndoEntry *Current() const;

 private:
  std::deque<TUndoEntry> FUndoList;
  int nFUndoListMaxCount;
  int nFUndoListUndoPosition = -1;
};
