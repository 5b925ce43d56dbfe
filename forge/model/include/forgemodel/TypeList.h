// The document's list of SYNTAX types: the built-in base types of the SMI
// version in force, then the types the module defines. A SYNTAX refers to a
// type by its position in this list; a base entry's number names the type,
// a defined type's number is the position of the type it refines.
#pragma once

#include <string>
#include <vector>

namespace forge {

// A (name, number) entry: of the type list and of the keyword tables.
struct CSyntaxEntry {
  std::string name;
  int number = 0;
};

using TypeList = std::vector<CSyntaxEntry>;

// Type numbers of the built-in types.
enum BaseTypeNumber : int {
  kTypeUnresolved = -1,
  kTypeInteger = 0,
  kTypeOctetString = 1,
  kTypeObjectIdentifier = 2,
  kTypeGauge = 3,
  kTypeCounter = 4,
  kTypeTimeTicks = 5,
  kTypeIpAddress = 6,
  kTypeNetworkAddress = 7,
  kTypeOpaque = 8,
  kTypeInteger32 = 9,
  kTypeUnsigned32 = 10,
  kTypeGauge32 = 11,
  kTypeCounter32 = 12,
  kTypeCounter64 = 13,
  kTypeBits = 14,
};

// How many built-in entries the version has: 12 for SMIv2, 9 for SMIv1,
// none for a version that is not set.
int BaseTypeCount(int smiVersion);
// The built-in entries of a version in list order (empty for other versions).
TypeList BaseTypeList(int smiVersion);
// Position of the first entry of that name (exact), -1 when none.
int FindTypeIndex(const TypeList &list, const std::string &name);

}  // namespace forge
