// The node types, their slot order and the property vocabulary of custom
// report templates.
#include "atlascustomrep/CustomReportData.h"

#include <array>

namespace atlas {

namespace {

// Indexed by type - 1, so the order must follow the enum's numbering: type 3 reads entry 2,
// "OBJECT-TYPE".
constexpr std::array<const char *, kCustomReportTypeCount> kTypeLabels = {
    "MODULE-IDENTITY", "OBJECT-IDENTITY",    "OBJECT-TYPE",        "NOTIFICATION-TYPE",
    "OBJECT-GROUP",    "MODULE-COMPLIANCE",  "AGENT-CAPABILITIES", "OBJECT-IDENTIFIER",
    "TRAP-TYPE",       "NOTIFICATION-GROUP", "TEXTUAL-CONVENTION", "TYPE-ASSIGNMENT"};

// Slot i holds this type.
constexpr std::array<int, kCustomReportTypeCount> kSlotTypes = {8, 7, 6, 1, 4, 10, 5, 2, 3, 11, 9, 12};

using V = CustomReportVariant;

// Every property: code, label, variants (one unlabelled entry: no variants).
const std::vector<CustomReportProperty> &AllProperties() {
  // Built on first use and kept until the program ends, which lets FindProperty hand out pointers
  // into it. Each property needs at least one variant, because GetPropertyMacroName reads
  // variants[0] unchecked, and a null label may stand only in a single-entry list. Codes must be
  // unique, as the first match wins; labels need not be: 28 and 30 are both "Modules".
  static const std::vector<CustomReportProperty> properties = {
      {2, "Name", {{nullptr, "NAME"}}},
      {3, "OID", {{nullptr, "OID"}}},
      {4, "Last Updated", {{nullptr, "LAST_UPDATED"}}},
      {5, "Organization", {{"Multi Line", "ORGANIZATION"}, {"Single Line", "ORGANIZATION[$NOCRLF]"}}},
      {6, "Contact", {{"Multi Line", "CONTACT"}, {"Single Line", "CONTACT[$NOCRLF]"}}},
      {7, "Description", {{"Multi Line", "DESCRIPTION"}, {"Single Line", "DESCRIPTION[$NOCRLF]"}}},
      {8,
       "Revisions",
       {{"All", "REVISIONS_ALL[(,)]"},
        {"Date", "REVISIONS_DATE[(,)]"},
        {"Description", "REVISIONS_DESCRIPTION[(,)]"}}},
      {9, "Status", {{nullptr, "STATUS"}}},
      {10, "Reference", {{"Multi Line", "REFERENCE"}, {"Single Line", "REFERENCE[$NOCRLF]"}}},
      {11,
       "Composed Syntax",
       {{"All", "SYNTAX_ALL[(,)]"},
        {"Syntax Name", "SYNTAX_NAME"},
        {"Syntax Values", "SYNTAX_VALUES[(,)]"},
        {"Syntax Sizes", "SYNTAX_SIZES[(,)]"}}},
      {15, "Display Hint", {{nullptr, "TEXTCONV_DISPHINT"}}},
      {19, "Units", {{nullptr, "UNITS"}}},
      {20, "Access / Max Access", {{nullptr, "MAXACCESS"}}},
      {21, "Indexes", {{"Full", "INDEXES_FULL[(,)]"}, {"Simple", "INDEXES_SIMPLE[(,)]"}}},
      {22, "Augments", {{nullptr, "AUGMENTS"}}},
      {23, "Default Value", {{nullptr, "DEFVAL"}}},
      {24, "Objects", {{"Full", "OBJECTS_FULL[(,)]"}, {"Simple", "OBJECTS_SIMPLE[(,)]"}}},
      {25, "Enterprise", {{nullptr, "ENTERPRISE"}}},
      {26, "Trap Number", {{nullptr, "INTVALUE"}}},
      {28,
       "Modules",
       {{"All", "MCMODULES_ALL[(,)]"},
        {"Mandatory Groups", "MCMODULES_MCGROUPS[(,)]"},
        {"Groups", "MCMODULES_GROUPS[(,)]"},
        {"Objects", "MCMODULES_OBJECTS[(,)]"}}},
      {29, "Product Release", {{nullptr, "PRODUCTREL"}}},
      {30,
       "Modules",
       {{"All", "ACMODULES_ALL[(,)]"},
        {"Includes", "ACMODULES_INCLUDES[(,)]"},
        {"Variations", "ACMODULES_VARIATIONS[(,)]"}}},
      {47, "Variables", {{"Full", "VARIABLES_FULL[(,)]"}, {"Simple", "VARIABLES_SIMPLE[(,)]"}}},
      {50, "Module", {{nullptr, "MODULE"}}},
      {51,
       "Base Syntax",
       {{"All", "BASESYNTAX_ALL[(,)]"},
        {"Syntax Name", "BASESYNTAX_NAME"},
        {"Syntax Values", "BASESYNTAX_VALUES[(,)]"},
        {"Syntax Sizes", "BASESYNTAX_SIZES[(,)]"}}},
      {55, "Notifications", {{"Full", "NOTIFICATIONS_FULL[(,)]"}, {"Simple", "NOTIFICATIONS_SIMPLE[(,)]"}}},
  };
  return properties;
}

// Null for an unknown code, which callers must check; otherwise the pointer stays valid, as the
// table is never changed.
const CustomReportProperty *FindProperty(int code) {
  for (const CustomReportProperty &property : AllProperties())
    if (property.code == code) return &property;
  return nullptr;
}

// The property codes of each type, top to bottom.
const std::vector<int> &CodesOfType(int type) {
  // Row type - 1 belongs to the type, so rows follow the enum as kTypeLabels does. A code listed
  // here without an entry in AllProperties is dropped silently by PropertiesOfNodeType.
  static const std::array<std::vector<int>, kCustomReportTypeCount> codes = {{
      {2, 3, 50, 4, 5, 6, 10, 7, 8},                     // MODULE-IDENTITY
      {2, 3, 50, 9, 10, 7},                              // OBJECT-IDENTITY
      {2, 3, 50, 51, 11, 19, 20, 9, 10, 7, 21, 22, 23},  // OBJECT-TYPE
      {2, 3, 50, 9, 10, 7, 24},                          // NOTIFICATION-TYPE
      {2, 3, 50, 9, 10, 7, 24},                          // OBJECT-GROUP
      {2, 3, 50, 9, 10, 7, 28},                          // MODULE-COMPLIANCE
      {2, 3, 50, 29, 9, 10, 7, 30},                      // AGENT-CAPABILITIES
      {2, 3, 50},                                        // OBJECT-IDENTIFIER
      {2, 50, 26, 25, 10, 7, 47},                        // TRAP-TYPE
      {2, 3, 50, 9, 10, 7, 55},                          // NOTIFICATION-GROUP
      {2, 50, 51, 11, 9, 15, 10, 7},                     // TEXTUAL-CONVENTION
      {2, 50, 51, 11},                                   // TYPE-ASSIGNMENT
  }};
  // Static because the function returns a reference, which must outlive the call for an
  // out-of-range type too.
  static const std::vector<int> none;
  return type >= 1 && type <= kCustomReportTypeCount ? codes[type - 1] : none;
}

}  // namespace

// The range check comes before the subtraction, so 0 gives an empty text instead of reading before
// the array. The view points at a string literal and doesn't expire.
std::string_view CustomReportNodeTypeLabel(int type) {
  return type >= 1 && type <= kCustomReportTypeCount ? kTypeLabels[type - 1] : "";
}

// Searches kSlotTypes backwards from value to index, so the two directions can't drift apart as
// long as each type occurs there once: type 8 is found in slot 0, type 1 in slot 3.
int GetSlotOfNodeType(int type) {
  for (int slot = 0; slot < kCustomReportTypeCount; ++slot)
    if (kSlotTypes[slot] == type) return slot;
  return -1;
}

// The direct lookup: slots 9, 10 and 11 give types 11, 9 and 12.
int GetNodeTypeOfSlot(int slot) {
  return slot >= 0 && slot < kCustomReportTypeCount ? kSlotTypes[slot] : -1;
}

// Returns copies in the order of the type's code row, so a caller may alter its list freely. Type
// 12 has the codes 2, 50, 51 and 11 and yields Name, Module, Base Syntax and Composed Syntax.
std::vector<CustomReportProperty> PropertiesOfNodeType(int type) {
  std::vector<CustomReportProperty> properties;
  for (int code : CodesOfType(type))
    if (const CustomReportProperty *property = FindProperty(code)) properties.push_back(*property);
  return properties;
}

// Code 5 with "Single Line" gives "ORGANIZATION[$NOCRLF]"; code 11 with an empty variant gives
// "SYNTAX_ALL[(,)]", so the first variant in the table is the default.
std::string GetPropertyMacroName(int code, std::string_view variant) {
  const CustomReportProperty *property = FindProperty(code);
  if (!property) return {};
  // Must return before the loop below: the single entry here has a null label, and comparing a
  // string_view with a null pointer is undefined.
  if (!property->HasVariants()) return property->variants[0].name;
  if (variant.empty()) return property->variants[0].name;
  // Labels match exactly, including case and spaces, so "single line" finds nothing and the result
  // is empty.
  for (const CustomReportVariant &entry : property->variants)
    if (variant == entry.label) return entry.name;
  return {};
}

// Unlike GetPropertyMacroName, the result already carries its "$", so a caller inserting it must
// not add another.
std::string GetSpecialCharMacro(int code) {
  return code == 1 ? "$CRLF" : code == 2 ? "$TAB" : "";
}

}  // namespace atlas
