// The editing commands of the multiple-operations window's list: new
// operations and timers, kind changes, deletion, moving, enabling, and the
// in-place editor of the Operation column (its items and a typed wait).
#pragma once

#include <string>
#include <vector>

#include "multi/SnmpMultiSetClasses.h"

// Inserts "New operation" (Get) or "New timer" (100 ms) before the first
// selected operation (appended when none is selected); it becomes the only
// selected one. Returns its position.
int InsertNewOperation(TSnmpMultiSetList &list, bool timer);
// Gives every selected operation that is not a timer the kind; true when one
// changed.
bool SetKindOfSelected(TSnmpMultiSetList &list, TSnmpMultiSetOperation kind);
// Frees every selected operation; the lowest deleted position (-1 when none
// was selected).
int DeleteSelected(TSnmpMultiSetList &list);
// Swaps the operation at index with the one before (up) or after it; false
// when there is none.
bool MoveOperation(TSnmpMultiSetList &list, int index, bool up);
// Gives every selected operation the enabled flag; true when one changed.
bool EnableSelected(TSnmpMultiSetList &list, bool enabled);

// One item of the Operation column's editor: its text and the kind (or, for
// a timer, the wait in milliseconds) it stands for.
struct TOperationEditItem {
  std::string text;
  int value;
};
// The items of the editor for an operation: the five waits for a timer, the
// seven kinds otherwise (a timer stays a timer and the others stay SNMP).
std::vector<TOperationEditItem> OperationEditItems(const TSnmpMultiSetDescriptor &op);
// Applies an item chosen in the editor.
void ApplyOperationEditItem(TSnmpMultiSetDescriptor &op, const TOperationEditItem &item);
// Applies the editor's text on Enter: a timer takes it as an unsigned 32-bit
// number of milliseconds; otherwise *error gets the message and the wait is
// kept. Other kinds ignore the text. True when nothing was refused.
bool ApplyOperationEditText(TSnmpMultiSetDescriptor &op, const std::string &text, std::string *error);

// A MIB-tree node dropped on the request list: false when the OID text does
// not name a MIB database node. Otherwise, with an operation selected, the
// node's OID (without an instance) becomes a new enabled binding of it: a
// leaf object's zero value of its syntax, NULL for other kinds.
bool DropMibNodeOnOperation(TSnmpMultiSetDescriptor *selected, const std::string &oidText);
