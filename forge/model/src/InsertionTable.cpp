// The insertion table. S is the set of kinds that live below the MIB tree
// root: OBJECT IDENTIFIER, scalar, table, the kinds 12 to 18 and the two
// kinds without component.
#include "forgemodel/InsertionTable.h"

#include <array>
#include <cstddef>

#include "forgemodel/ComponentKinds.h"

namespace forge {

namespace {

using Table = std::array<std::array<int, kKindCount>, kKindCount>;

Table BuildTable() {
  Table t{};
  const int s[] = {5, 6, 7, 12, 13, 14, 15, 16, 17, 18, 20, 21};
  auto setS = [&](int target, int value) {
    for (int kind : s) t[target][kind] = value;
  };
  setS(kKindRoot, 7);
  t[kKindRoot][kKindRoot] = 1;
  t[kKindTrapFolder][kKindTrap] = 7;
  t[kKindTcFolder][kKindTextualConvention] = 7;
  for (int kind : {11, 23, 24, 25, 26}) t[kKindTaFolder][kind] = 7;
  setS(kKindOidNode, 7);
  setS(kKindScalar, 6);
  setS(kKindTable, 2);
  t[kKindTable][kKindRow] = 1;
  t[kKindRow][kKindColumn] = 5;
  t[kKindColumn][kKindColumn] = 2;
  t[kKindTrap][kKindTrap] = 6;
  t[kKindTypeAssignment][kKindTypeAssignment] = 6;
  t[kKindTypeAssignment][kKindInvalidType] = 2;
  for (int target : {12, 13, 15, 16}) setS(target, 7);
  for (int target : {14, 17, 18}) setS(target, 6);
  t[kKindTextualConvention][kKindTextualConvention] = 6;
  t[kKindInvalidType][kKindInvalidType] = 6;
  t[kKindInvalidTypeFolder][kKindInvalidType] = 7;
  for (int kind : {5, 12, 14}) t[kKindUnlinkedFolder][kind] = 1;
  t[kKindUnlinkedFolder][26] = 7;
  return t;
}

}  // namespace

int InsertionBits(int targetKind, int insertedKind) {
  static const Table table = BuildTable();
  if (targetKind < 0 || targetKind >= kKindCount || insertedKind < 0 || insertedKind >= kKindCount) return 0;
  return table[static_cast<size_t>(targetKind)][static_cast<size_t>(insertedKind)];
}

}  // namespace forge
