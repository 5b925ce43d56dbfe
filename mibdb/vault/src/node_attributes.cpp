// Node and list-element attributes by item code.
#include "node_attributes.h"

#include <string>

#include "database.h"
#include "frame.h"
#include "loaded_module.h"

namespace vault {
namespace {

namespace ci = smidb::compliance_item;
namespace le = smidb::list_element;
namespace va = smidb::variation;

// What the items that need no record read from: nothing.
constexpr NodeFields kNoFields{};

bool Named(const MibNode &node) {
  return node.name != nullptr;
}

// A text item: the text, or 203 when the node lacks it.
DWORD TextItem(const char *text, DWORD *length, char *buffer) {
  return text ? CopyNodeText(text, length, buffer) : kErrNoInformation;
}

// A name from the module's string table by index.
DWORD TableItem(const MibNode &node, uint32_t index, DWORD *length, char *buffer) {
  if (!node.module) return kErrBadNode;
  const char *text = node.module->String(index);
  return text ? CopyNodeText(text, length, buffer) : kErrNoInformation;
}

bool HasSyntax(uint32_t construct) {
  return construct == smidb::kObjectType || construct == smidb::kTextualConvention ||
         construct == smidb::kTypeAssignment;
}

bool IsTypeDefinition(uint32_t construct) {
  return construct == smidb::kTrapType || construct == smidb::kTextualConvention ||
         construct == smidb::kTypeAssignment;
}

}  // namespace

LONG TypeCodeOf(const MibNode &node) {
  switch (node.construct) {
    case smidb::kModuleIdentity:
      return 1;
    case smidb::kObjectIdentity:
      return 2;
    case smidb::kObjectType:
      return 3;
    case smidb::kNotificationType:
      return 4;
    case smidb::kObjectGroup:
      return 5;
    case smidb::kModuleCompliance:
      return 6;
    case smidb::kAgentCapabilities:
      return 7;
    case smidb::kOidValue:
      return 8;
    case smidb::kTrapType:
      return 9;
    case smidb::kNotificationGroup:
      return 10;
    case smidb::kTextualConvention:
      return 11;
    case smidb::kTypeAssignment:
      return 12;
    default:
      return 0;
  }
}

DWORD GetNodeInt(const MibNode &node, int item, LONG *value) {
  if (!value) return kErrException;
  LONG type = TypeCodeOf(node);
  const NodeFields &fields = item == 1 || item == 3 ? kNoFields : FieldsOf(node);
  switch (item) {
    case 1:
      *value = type;
      return kOk;
    case 3:
      if (type == 9 || type == 11 || type == 12) return kErrNoInformation;
      if (!node.oid.Empty()) *value = static_cast<LONG>(node.oid.Last());
      return kOk;
    case 9:
      if (type < 2 || (type > 7 && type != 10 && type != 11)) return kErrNoInformation;
      if (fields.status == 0 || fields.status > 5) return kErrBadNode;
      *value = static_cast<LONG>(fields.status);
      return kOk;
    case 11:
      if (type != 3 && type != 11 && type != 12) return kErrNoInformation;
      if (fields.syntax == 0) return kErrBadNode;
      *value = static_cast<LONG>(fields.syntax);
      return kOk;
    case 20:
      if (type != 3) return kErrNoInformation;
      if (fields.access == 0 || fields.access > 7) return kErrBadNode;
      *value = static_cast<LONG>(fields.access);
      return kOk;
    case 26:
      if (type != 9) return kErrNoInformation;
      *value = static_cast<LONG>(fields.trapNumber);
      return kOk;
    case 60:
    case 61:
      if (type != 3) return kErrNoInformation;
      *value = (fields.tableMarker & (item == 60 ? 2u : 1u)) ? 1 : 2;
      return kOk;
    case 69:
      *value = static_cast<LONG>(fields.line);
      return kOk;
    default:
      return kErrNoInformation;
  }
}

DWORD GetNodeString(const MibNode &node, int item, DWORD *length, char *buffer) {
  if (!length) return kErrException;
  uint32_t construct = node.construct;
  const NodeFields &fields = item == 2 || item == 3 || item == 50 ? kNoFields : FieldsOf(node);
  switch (item) {
    case 2:
      return Named(node) ? CopyNodeText(node.name, length, buffer, true) : kErrBadNode;
    case 3:
      if (IsTypeDefinition(construct)) return kErrNoInformation;
      return OidToText(node.oid, buffer, *length);
    case 4:
    case 5:
    case 6: {
      if (construct != smidb::kModuleIdentity) return kErrBadNode;
      const char *text = item == 4   ? fields.lastUpdated
                         : item == 5 ? fields.organization
                                     : fields.contactInfo;
      return TextItem(text, length, buffer);
    }
    case 7:
    case 10:
    case 63: {
      if (!Named(node)) return kErrBadNode;
      const char *text = item == 7 ? fields.description : item == 10 ? fields.reference : fields.comment;
      return TextItem(text, length, buffer);
    }
    case 11:
    case 51:
      if (!HasSyntax(construct)) return kErrNoInformation;
      return TableItem(node, item == 11 ? fields.syntaxNameIndex : fields.baseNameIndex, length, buffer);
    case 15:
      return construct == smidb::kTextualConvention ? TextItem(fields.displayHint, length, buffer)
                                                    : kErrNoInformation;
    case 19:
      return construct == smidb::kObjectType ? TextItem(fields.units, length, buffer) : kErrBadNode;
    case 25:
      if (construct != smidb::kTrapType) return kErrNoInformation;
      return TableItem(node, fields.enterpriseIndex, length, buffer);
    case 29:
      return construct == smidb::kAgentCapabilities ? TextItem(fields.productRelease, length, buffer)
                                                    : kErrBadNode;
    case 50: {
      if (!Named(node)) return kErrBadNode;
      if (node.definingModule) return CopyNodeText(node.definingModule, length, buffer);
      if (!node.module || node.module->moduleName.empty()) return kErrNoInformation;
      return CopyNodeText(node.module->moduleName.c_str(), length, buffer);
    }
    default:
      return kErrNoInformation;
  }
}

DWORD GetElementInt(const ListElement &element, int item, LONG *value) {
  if (!value) return kErrException;
  uint32_t kind = element.elementKind;
  if (item == 1) {
    *value = static_cast<LONG>(kind);
    return kOk;
  }
  if (kind < 20 || kind > 36) return kErrElementNoInfo;
  if (item == 69) {
    *value = static_cast<LONG>(ElementLine(element));
    return kOk;
  }
  smidb::RecordView record =
      element.module ? element.module->RecordOf(element) : smidb::RecordView(nullptr, 0, 0);
  auto field = [&record](uint32_t offset) { return record.U32(offset); };
  auto nonZero = [value](uint32_t v) -> DWORD {
    if (v == 0) return kErrBadNode;
    *value = static_cast<LONG>(v);
    return kOk;
  };
  auto accessCode = [value](uint32_t v) -> DWORD {
    if (v == 0 || v > 7) return kErrBadNode;
    *value = static_cast<LONG>(v);
    return kOk;
  };
  switch (kind) {
    case smidb::kElemIndex:
      if (item != 32) break;
      *value = (field(le::kFlag) & 1) ? 1 : 0;
      return kOk;
    case smidb::kElemRange:
      if (item != 33 && item != 34) break;
      *value = static_cast<LONG>(field(item == 33 ? le::kFirst : le::kSecond));
      return kOk;
    case smidb::kElemNamedNumber:
      if (item != 35) break;
      *value = static_cast<LONG>(field(le::kFirst));
      return kOk;
    case smidb::kElemComplianceItem: {
      bool object = element.clauseMarker == ci::kMarkerObject;
      if (item == 56) {
        *value = static_cast<LONG>(element.clauseMarker);
        return kOk;
      }
      if (item != 11 && item != 41 && item != 44) break;
      if (!object) return kOk;
      if (item == 44) return accessCode(field(ci::kMinAccess));
      return nonZero(field(item == 11 ? ci::kSyntax : ci::kWriteSyntax));
    }
    case smidb::kElemVariation:
      if (item == 11 || item == 41) return nonZero(field(item == 11 ? va::kSyntax : va::kWriteSyntax));
      if (item == 48) return accessCode(field(va::kAccess));
      break;
    case smidb::kElemSequenceMember:
      if (item == 53) return nonZero(field(le::kFirst));
      break;
    case smidb::kElemDefVal:
      if (item == 62) return nonZero(field(le::kFirst));
      break;
    default:
      break;
  }
  return kErrElementNoInfo;
}

namespace {

// A clause's syntax name by index: 203 when there is no such entry.
// A field of an element's record; 0 when it has none.
uint32_t RecordField(const ListElement &element, uint32_t offset, uint32_t none) {
  if (!element.module || !element.record) return none;
  return element.module->RecordOf(element).U32(offset);
}

DWORD ClauseTableItem(const ListElement &element, uint32_t offset, DWORD *length, char *buffer) {
  uint32_t index = RecordField(element, offset, kNoIndex);
  const char *text = element.module ? element.module->String(index) : nullptr;
  return text ? CopyNodeText(text, length, buffer) : kErrNoInformation;
}

DWORD ElementText(const char *text, DWORD *length, char *buffer) {
  return text ? CopyNodeText(text, length, buffer) : kErrElementNoInfo;
}

}  // namespace

DWORD GetElementString(const ListElement &element, int item, DWORD *length, char *buffer) {
  if (!length) return kErrException;
  if (!element.owner || !element.owner->module) return kErrBadNode;
  uint32_t kind = element.elementKind;
  if (kind < 20 || kind > 36) return kErrElementNoInfo;
  switch (kind) {
    case smidb::kElemRevision:
      if (item == 7) return ElementText(element.secondText, length, buffer);
      if (item == 31 || item == 50) return ElementText(element.firstText, length, buffer);
      return kOk;
    case smidb::kElemComplianceModule:
    case smidb::kElemSupports:
      return item == 50 ? ElementText(element.firstText, length, buffer) : kOk;
    case smidb::kElemComplianceItem: {
      if (item == 2) return ElementText(element.firstText, length, buffer);
      if (item == 7) return ElementText(element.secondText, length, buffer);
      if (item != 11 && item != 41 && item != 51 && item != 57) return kOk;
      if (element.clauseMarker != ci::kMarkerObject) return kErrElementNoInfo;
      uint32_t offset = item == 11   ? ci::kSyntaxName
                        : item == 41 ? ci::kWriteSyntaxName
                        : item == 51 ? ci::kBaseName
                                     : ci::kWriteBaseName;
      return ClauseTableItem(element, offset, length, buffer);
    }
    case smidb::kElemVariation: {
      if (item == 7) return ElementText(element.secondText, length, buffer);
      if (item == 59) return ElementText(element.firstText, length, buffer);
      if (item != 11 && item != 41 && item != 51 && item != 57) return kOk;
      uint32_t offset = item == 11   ? va::kSyntaxName
                        : item == 41 ? va::kWriteSyntaxName
                        : item == 51 ? va::kBaseName
                                     : va::kWriteBaseName;
      return ClauseTableItem(element, offset, length, buffer);
    }
    default: {
      uint32_t index;
      if (item == 2 || item == 36 || item == 54) {
        index = RecordField(element, le::kString, kNoIndex);
      } else if (item == 53 && kind == smidb::kElemSequenceMember) {
        index = RecordField(element, le::kSecond, kNoIndex);
      } else {
        return kErrElementNoInfo;
      }
      const char *text = element.owner->module->String(index);
      return ElementText(text, length, buffer);
    }
  }
}

}  // namespace vault
