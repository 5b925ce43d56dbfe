// Which component kind may go where in the component tree: a 27 x 27 table
// of bits indexed by (target kind, inserted kind).
#pragma once

namespace forge {

enum InsertBits : int {
  kInsertAsChild = 1,       // into the target
  kInsertAsSibling = 2,     // next to the target
  kInsertAsFirstChild = 4,  // first child of an expanded target, dropped on its lower edge
};

// The drop positions of a drag and the insertion modes of CanInsert.
enum DropPosition : int { kDropNone = 0, kDropInto = 1, kDropLowerEdge = 2, kDropUpperEdge = 3 };

// The table's value; 0 for kinds outside 0 to 26.
int InsertionBits(int targetKind, int insertedKind);

}  // namespace forge
