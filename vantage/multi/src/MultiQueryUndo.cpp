// Undo history of the bindings window.
#include "multi/MultiQueryUndo.h"

bool TMultiQueryUndo::PushUndoState(const TVarBindList &bindings, uint32_t errorStatus, uint32_t errorIndex) {
  const TUndoEntry *current = Current();
  const bool equal = current && current->errorStatus == errorStatus && current->errorIndex == errorIndex &&
                     current->bindings == bindings;
  FUndoList.resize(static_cast<size_t>(nFUndoListUndoPosition + 1));
  if (equal) return false;
  if (static_cast<int>(FUndoList.size()) >= nFUndoListMaxCount) FUndoList.pop_front();
  FUndoList.push_back(TUndoEntry{bindings, errorStatus, errorIndex});
  nFUndoListUndoPosition = static_cast<int>(FUndoList.size()) - 1;
  return true;
}

bool TMultiQueryUndo::CanUndo() const {
  return FUndoList.size() >= 2 && nFUndoListUndoPosition > 0;
}

bool TMultiQueryUndo::CanRedo() const {
  return FUndoList.size() >= 2 && nFUndoListUndoPosition + 1 < static_cast<int>(FUndoList.size());
}

const TUndoEntry *TMultiQueryUndo::Undo() {
  if (!CanUndo()) return nullptr;
  --nFUndoListUndoPosition;
  return Current();
}

const TUndoEntry *TMultiQueryUndo::Redo() {
  if (!CanRedo()) return nullptr;
  ++nFUndoListUndoPosition;
  return Current();
}

void TMultiQueryUndo::Clear() {
  FUndoList.clear();
  nFUndoListUndoPosition = -1;
}

const TUndoEntry *TMultiQueryUndo::Current() const {
  if (nFUndoListUndoPosition < 0 || nFUndoListUndoPosition >= static_cast<int>(FUndoList.size()))
    return nullptr;
  return &FUndoList[static_cast<size_t>(nFUndoListUndoPosition)];
}
