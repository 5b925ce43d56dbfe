// The data of custom template reports: the twelve node types and their two
// orders, the per-type formatting record, the templates handed to the
// generator, the named schemes and the vocabulary of properties, variants
// and macros that the template dialog offers.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace atlas {

// The node types are the database's node kinds; the list order of the
// dialog is this numbering.
enum CustomReportNodeType {
  NodeTypeModuleIdentity = 1,
  NodeTypeObjectIdentity = 2,
  NodeTypeObjectType = 3,
  NodeTypeNotificationType = 4,
  NodeTypeObjectGroup = 5,
  NodeTypeModuleCompliance = 6,
  NodeTypeAgentCapabilities = 7,
  NodeTypeObjectIdentifier = 8,
  NodeTypeTrapType = 9,
  NodeTypeNotificationGroup = 10,
  NodeTypeTextualConvention = 11,
  NodeTypeTypeAssignment = 12,
};

inline constexpr int kCustomReportTypeCount = 12;

// "MODULE-IDENTITY" ... for 1 to 12; empty for any other number.
std::string_view CustomReportNodeTypeLabel(int type);
// The slot order keeps the module-wide kinds in the order textual
// conventions, traps, type assignments. -1 outside 1..12 (or 0..11).
int GetSlotOfNodeType(int type);
int GetNodeTypeOfSlot(int slot);

// The formatting of one node type.
class CCustomReportNodeData {
 public:
  int m_nNodeType = -1;
  int m_bEnabled = 0;
  std::string m_strFormat;
  int m_bAutoNewLine = 1;
};

// One enabled type as the generator gets it.
class CCustomMIBRepTemplate {
 public:
  virtual ~CCustomMIBRepTemplate() = default;
  int m_nNodeType = 0;
  std::string m_strFormat;
  int m_bAutoNewLine = 0;
};

// A named scheme: the records of all twelve slots.
class CCustomReportScheme {
 public:
  virtual ~CCustomReportScheme() = default;
  void RemoveAllNodeData() { m_arrNodeData.clear(); }

  std::string m_strName;
  std::vector<std::unique_ptr<CCustomReportNodeData>> m_arrNodeData;
};

// A property of a node type in the dialog's property list.
struct CustomReportVariant {
  const char *label;
  const char *name;  // inserted after "$"
};
struct CustomReportProperty {
  int code;
  const char *label;
  std::vector<CustomReportVariant> variants;  // a single entry without a label: no variants
  bool HasVariants() const { return variants.size() > 1 || (variants.size() == 1 && variants[0].label); }
};

// The properties of TYPE, top to bottom; empty for an unknown type.
std::vector<CustomReportProperty> PropertiesOfNodeType(int type);
// The macro name (without "$") of the property CODE and its variant
// labelled VARIANT (ignored for a property without variants; empty picks
// the first); empty when the property or variant is unknown.
std::string GetPropertyMacroName(int code, std::string_view variant);
// "$CRLF" for the special character 1 ("New Line"), "$TAB" for 2
// ("Tabulator"), empty otherwise.
std::string GetSpecialCharMacro(int code);

}  // namespace atlas
