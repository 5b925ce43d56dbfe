// The query dialog's tables of constructs and attributes.
#include "atlasqueryui/QueryTables.h"

#include <initializer_list>
#include <map>

#include "atlasquery/QueryFilter.h"

namespace atlas {

namespace {

// The label of an attribute as a node attribute or as a list's element.
const char *Label(uint32_t code) {
  // Node attributes and list elements share one number range, so a label can occur twice, as
  // "Name" does for 2 and 59. The map is built on the first call, and the returned pointers are
  // string literals that stay valid.
  static const std::map<uint32_t, const char *> kLabels = {
      {2, "Name"},
      {3, "OID"},
      {4, "Last updated"},
      {5, "Organization"},
      {6, "Contact"},
      {7, "Description"},
      {8, "Revisions"},
      {9, "Status"},
      {10, "Reference"},
      {11, "Composed syntax"},
      {12, "Size list"},
      {13, "Value list"},
      {15, "Display hint"},
      {19, "Units"},
      {20, "Access / Max access"},
      {21, "Indexes"},
      {22, "Augments"},
      {23, "Default value"},
      {24, "Objects"},
      {25, "Enterprise"},
      {26, "IntValue"},
      {28, "Module compliance modules"},
      {29, "Product release"},
      {30, "Agent capabilities modules"},
      {31, "Revision"},
      {32, "Implied"},
      {33, "Min size"},
      {34, "Max size"},
      {35, "Value"},
      {36, "Value label"},
      {37, "Mandatory groups"},
      {38, "Components"},
      {41, "Write base syntax"},
      {42, "Write size list"},
      {43, "Write value list"},
      {44, "Min access"},
      {46, "Includes"},
      {47, "Variables"},
      {48, "Access"},
      {49, "Creations"},
      {50, "Module"},
      {51, "Base syntax"},
      {52, "Sequence"},
      {53, "Sequence syntax"},
      {54, "Sequence name"},
      {55, "Notifications"},
      {56, "Type (group/object)"},
      {57, "Base write syntax"},
      {58, "Variations"},
      {59, "Name"},
      {62, "Defval syntax"},
      {AttrStructure, "Type (scalar, columnar, ...)"},
  };
  // An unknown code gives an empty label and not a null pointer.
  auto found = kLabels.find(code);
  return found == kLabels.end() ? "" : found->second;
}

// The order of CODES is the order of the entries, so the lists below also fix what the user sees
// first.
std::vector<QueryChoice> Choices(std::initializer_list<uint32_t> codes) {
  std::vector<QueryChoice> choices;
  for (uint32_t code : codes) choices.push_back({Label(code), code});
  return choices;
}

}  // namespace

// An entry's position equals its type number, with "[All types]" and its -1 at position 0;
// TRAP-TYPE, for example, is 9 and stands at index 9. Adding or moving an entry must keep this, as
// the dialog test checks it.
const std::vector<QueryChoice> &ItemTypeChoices() {
  static const std::vector<QueryChoice> kTypes = {
      {"[All types]", -1},        {"MODULE-IDENTITY", 1},     {"OBJECT-IDENTITY", 2},
      {"OBJECT-TYPE", 3},         {"NOTIFICATION-TYPE", 4},   {"OBJECT-GROUP", 5},
      {"MODULE-COMPLIANCE", 6},   {"AGENT-CAPABILITIES", 7},  {"OBJECT-IDENTIFIER", 8},
      {"TRAP-TYPE", 9},           {"NOTIFICATION-GROUP", 10}, {"TEXTUAL-CONVENTION", 11},
      {"TYPE-ASSIGNMENT", 12},
  };
  return kTypes;
}

// Gives the attributes that can be searched for a type number of ItemTypeChoices. "Name" comes
// first in every list, and types 9, 11 and 12 offer no "OID".
std::vector<QueryChoice> SearchInChoices(int itemType) {
  switch (itemType) {
    case 1:
      return Choices({2, 3, 50, 4, 5, 6, 8, 10, 7});
    case 2:
      return Choices({2, 3, 50, 9, 10, 7});
    case 3:
      return Choices({2, 3, 50, 51, 11, 12, 13, 52, 19, 20, 9, 21, 22, 23, AttrStructure, 10, 7});
    case 4:
    case 5:
      return Choices({2, 3, 50, 24, 9, 10, 7});
    case 6:
      return Choices({2, 3, 50, 9, 28, 10, 7});
    case 7:
      return Choices({2, 3, 50, 29, 9, 30, 10, 7});
    case 9:
      return Choices({2, 50, 26, 25, 47, 10, 7});
    case 10:
      return Choices({2, 3, 50, 55, 9, 10, 7});
    case 11:
      return Choices({2, 50, 51, 11, 12, 13, 9, 15, 10, 7});
    case 12:
      return Choices({2, 50, 51, 11, 12, 13});
    default:  // any construct, and OBJECT IDENTIFIER values
      return Choices({2, 3, 50});
  }
}

// Gives the parts of a list attribute, or nothing for an attribute without parts. A part can be a
// list itself: 28 offers 38, 38 offers 12, and 12 offers the plain numbers 33 and 34.
std::vector<QueryChoice> ListElementChoices(uint32_t code) {
  switch (code) {
    case 8:
      return Choices({31, 7});
    case 12:
    case 42:
      return Choices({33, 34});
    case 13:
      return Choices({35, 36});
    case 43:
      // Built by hand because code 35 is called "Value int" here, while Label would give "Value".
      return {{"Value int", 35}, {"Value label", 36}};
    case 21:
      return Choices({2, 32});
    case 22:
    case 24:
    case 37:
    case 46:
    case 47:
    case 49:
    case 55:
      return Choices({2});
    case 23:
      return Choices({2, 62});
    case 28:
      return Choices({50, 37, 38});
    case 30:
      return Choices({50, 46, 58});
    case 38:
      return Choices({56, 2, 51, 11, 12, 13, 41, 42, 43, 44, 7});
    case 52:
      return Choices({54, 53});
    case 58: {
      // Code 41 is called "Write syntax" here and not by its usual label, so it is added singly
      // between two runs of Choices to keep its place in the order.
      std::vector<QueryChoice> choices = Choices({59, 51, 11, 12, 13, 57});
      choices.push_back({"Write syntax", 41});
      for (const QueryChoice &choice : Choices({42, 43, 48, 49, 23, 7})) choices.push_back(choice);
      return choices;
    }
    default:
      return {};
  }
}

const std::vector<QueryChoice> &OperatorChoices() {
  static const std::vector<QueryChoice> kOperators = {{"=", 0}, {"<", 1}, {">", 2}};
  return kOperators;
}

}  // namespace atlas
