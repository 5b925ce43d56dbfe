// Node attributes and lists of the MIB database as display text.
#include "mibnode/SimpleMib.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include "common/MibNodeHelpers.h"
#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"
#include "snmpvalues/TimeStamps.h"

namespace {

// The first read of a string offers this many characters.
constexpr DWORD kFirstRead = 2048;
// Strings of list elements are read into buffers of this many characters.
constexpr size_t kElementText = 1024;

// Kinds of MODULE-COMPLIANCE components.
constexpr int kSimpleMibComponentGroup = 39;
constexpr int kSimpleMibComponentObject = 40;

// Right-aligns the row number in two columns so the first 99 rows line up: 7 gives " 7: " and 12
// gives "12: ". Larger numbers simply widen the prefix, and the 16-character buffer has room for
// the longest int.
std::string Numbered(int number, const std::string &rest) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%2d: ", number);
  return prefix + rest;
}

// The library hands over every number as a LONG, so the caller decides how its 32 bits are read.
// With isSigned false, -1 prints as 4294967295; with isSigned true it stays -1.
std::string NumberText(LONG value, bool isSigned) {
  return isSigned ? std::to_string(value) : std::to_string(static_cast<uint32_t>(value));
}

// Packs a small integer into the pointer-sized object slot of a list row. The result is a number
// in disguise and must never be dereferenced or freed; a reader casts it back to intptr_t.
void *IntObject(intptr_t value) {
  return reinterpret_cast<void *>(value);
}

// Slot 0 of the table is an unused filler, so kinds 1 to 6 index it directly. Any other kind gives
// an empty label instead of reading outside the table.
const char *DefValKindLabel(LONG kind) {
  static const char *const kLabels[] = {"",      "(bin-str)", "(hex-str)", "(char-str)",
                                        "(oid)", "(int)",     "(name)"};
  return kind >= 1 && kind <= 6 ? kLabels[kind] : "";
}

// Needs a month from 1 to 12, because it indexes the table with month - 1, and it tests only the
// upper limit of day. ConvertUtcToHumanReadable has checked both ranges before it calls. The leap
// rule accepts 29 February in 2000 and 2024 and rejects it in 1900 and 2023.
bool ValidDate(int year, int month, int day) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int days = month == 2 && leap ? 29 : kDays[month - 1];
  return day <= days;
}

std::string ShortDateText(int year, int month, int day) {
  std::tm tm{};
  // A std::tm counts years from 1900 and months from 0, so May 1995 is stored as tm_year 95 and
  // tm_mon 4.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  std::string format = FormatSettings().ShortDateFormat;
  // With no date format set by the user, strftime's "%x" falls back to the date style of the
  // current locale.
  if (format.empty()) format = "%x";
  return FormatBrokenDownTime(format, tm);
}

}  // namespace

// ---- words ------------------------------------------------------------------

const char *ConstructWord(int code) {
  static const char *const kWords[] = {"MODULE-IDENTITY",    "OBJECT-IDENTITY",    "OBJECT-TYPE",
                                       "NOTIFICATION-TYPE",  "OBJECT-GROUP",       "MODULE-COMPLIANCE",
                                       "AGENT-CAPABILITIES", "OBJECT-IDENTIFIER",  "TRAP-TYPE",
                                       "NOTIFICATION-GROUP", "TEXTUAL-CONVENTION", "TYPE-ASSIGNMENT"};
  // Codes start at 1 and the table at 0, hence the code - 1. The range check has to grow with the
  // table, or a new word stays unreachable.
  return code >= 1 && code <= 12 ? kWords[code - 1] : "bad type";
}

// Codes 2 to 6 and 48 are the BER tags of the basic ASN.1 types (48 is 0x30), and 64 to 71 are
// SNMP's application tags 0x40 to 0x47. The gaps between them are why this is a switch and not a
// table like the neighbouring word functions.
const char *NumericalSyntaxWord(int code) {
  switch (code) {
    case 2:
      return "Integer (32 bit)";
    case 3:
      return "Bits";
    case 4:
      return "Octets";
    case 5:
      return "Null";
    case 6:
      return "Object Identifier";
    case 48:
      return "Sequence";
    case 64:
      return "IP Address";
    case 65:
      return "Counter (32 bit)";
    case 66:
      return "Gauge (32 bit)";
    case 67:
      return "Timeticks";
    case 68:
      return "Opaque";
    case 69:
      return "NSAP Address";
    case 70:
      return "Counter (64 bit)";
    case 71:
      return "Unsigned Integer (32 bit)";
    default:
      return "bad syntax";
  }
}

// Takes the same codes as NumericalSyntaxWord, worded for the inside of a sequence row: lower
// case, and 48 reads "sequence of". A code added to one function belongs in the other too.
const char *SequenceSyntaxWord(int code) {
  switch (code) {
    case 2:
      return "integer (32 bit)";
    case 3:
      return "bits";
    case 4:
      return "octets";
    case 5:
      return "null";
    case 6:
      return "object identifier";
    case 48:
      return "sequence of";
    case 64:
      return "IP address";
    case 65:
      return "counter (32 bit)";
    case 66:
      return "gauge (32 bit)";
    case 67:
      return "timeticks";
    case 68:
      return "opaque";
    case 69:
      return "NSAP address";
    case 70:
      return "counter (64 bit)";
    case 71:
      return "unsigned integer (32 bit)";
    default:
      return "bad syntax";
  }
}

// PrintNodeStatus tests codes 3 and 4 by number to choose its warning colour, so reordering these
// words would separate the colour from the text.
const char *StatusWord(int code) {
  static const char *const kWords[] = {"mandatory", "optional", "obsolete", "deprecated", "current"};
  return code >= 1 && code <= 5 ? kWords[code - 1] : "bad status";
}

const char *AccessWord(int code) {
  static const char *const kWords[] = {
      "read-only",   "read-write",      "write-only",           "not-accessible",
      "read-create", "not-implemented", "accessible-for-notify"};
  return code >= 1 && code <= 7 ? kWords[code - 1] : "bad max-access";
}

// Shares its codes with AccessWord, so both tables must keep the same order: code 2 is
// "read-write" there and "[rw-]" here.
const char *AccessUnixWord(int code) {
  static const char *const kWords[] = {"[r--]", "[rw-]", "[-w-]", "[---]", "[r-c]", "[ni]", "[afn]"};
  return code >= 1 && code <= 7 ? kWords[code - 1] : "[???]";
}

// ---- core readers -------------------------------------------------------------

bool TSimpleMib::GetNodeString(hVltNode hNode, int nInfo, std::string &sText, hVltList hListElement) {
  m_dwLastError = 0;
  // Either handle is enough. When both are given the list element wins, as the read lambda below
  // shows. sText is written only on success, so after a failure the caller still has its old text.
  if (!hNode && !hListElement) {
    m_dwLastError = VLT_ERR_NO_SUCH_NODE;
    return false;
  }
  // Both attempts go through this one lambda, so the retry is sure to ask the same source for the
  // same item. length goes in as the buffer's capacity and comes back as the size the library
  // reports.
  auto read = [&](DWORD *length, char *buffer) {
    return hListElement ? VltGetListElementString(hListElement, nInfo, length, buffer)
                        : VltGetNodeString(hNode, nInfo, length, buffer);
  };
  std::vector<char> buffer(kFirstRead, '\0');
  DWORD length = kFirstRead;
  if (read(&length, buffer.data())) {
    // Forcing a terminator into the last slot keeps the C-string copy on the next line inside the
    // buffer even if the library filled it completely.
    buffer.back() = '\0';
    sText = buffer.data();
    return true;
  }
  m_dwLastError = VltGetLastError();
  // Only truncation earns a second attempt; any other error is final and stays in m_dwLastError
  // for the caller.
  if (m_dwLastError != VLT_ERR_TRUNCATED) return false;
  // The text is longer: ask again with the size the library reported.
  m_dwLastError = 0;
  // One extra character leaves room for the terminator: a reported length of 5000 gives a buffer
  // of 5001. length must then be set again, because the call reads it as the new capacity.
  const DWORD size = length + 1;
  buffer.assign(size, '\0');
  length = size;
  if (!read(&length, buffer.data())) {
    m_dwLastError = VltGetLastError();
    return false;
  }
  buffer.back() = '\0';
  sText = buffer.data();
  return true;
}

// Follows the same handle rule as GetNodeString: the list element is preferred, and having neither
// handle is VLT_ERR_NO_SUCH_NODE. nInt changes only on success, so callers may preset a default.
bool TSimpleMib::GetNodeInt(hVltNode hNode, int nInfo, int &nInt, hVltList hListElement) {
  m_dwLastError = 0;
  if (!hNode && !hListElement) {
    m_dwLastError = VLT_ERR_NO_SUCH_NODE;
    return false;
  }
  LONG value = 0;
  const BOOL ok =
      hListElement ? VltGetListElementInt(hListElement, nInfo, &value) : VltGetNodeInt(hNode, nInfo, &value);
  if (!ok) {
    m_dwLastError = VltGetLastError();
    return false;
  }
  nInt = value;
  return true;
}

bool TSimpleMib::GetNodeOid(hVltNode hNode, int nInfo, std::string &sText) {
  m_dwLastError = 0;
  if (!hNode) {
    m_dwLastError = VLT_ERR_NO_SUCH_NODE;
    return false;
  }
  smiOID oid{0, nullptr};
  if (!VltGetNodeOid(hNode, nInfo, &oid)) {
    m_dwLastError = VltGetLastError();
    return false;
  }
  char text[kOidTextCapacity] = "";
  const bool converted = SnmpOidToStr(&oid, sizeof text, text) == SNMPAPI_SUCCESS;
  // The OID filled in by VltGetNodeOid is released here, after its text has been made and before
  // the result is tested, so the success and failure paths both free it exactly once.
  FreeOid(&oid);
  if (!converted) {
    m_dwLastError = VltGetLastError();
    return false;
  }
  sText = text;
  return true;
}

// ---- list walks -----------------------------------------------------------------

bool TSimpleMib::ElementString(hVltList element, int item, std::string &text) {
  // Unlike GetNodeString, this helper does not retry with a larger buffer and leaves m_dwLastError
  // alone on success. An error recorded earlier in a row therefore survives until WalkList clears
  // it.
  if (ReadElementText(element, item, kElementText, &text)) return true;
  m_dwLastError = VltGetLastError();
  return false;
}

bool TSimpleMib::ElementInt(hVltList element, int item, LONG &value) {
  if (VltGetListElementInt(element, item, &value)) return true;
  m_dwLastError = VltGetLastError();
  return false;
}

// The shared engine of the list readers. It fetches the first element from node or from element,
// checks the kind of list, then hands each element to row, a member function that reads the fields
// and adds the text. A row returning false ends the walk; rows added before that stay in the list,
// so callers must go by the return value and not by the count.
bool TSimpleMib::WalkList(hVltNode node, hVltList element, int listCode, int listType, bool readSignedness,
                          TStringList &list, TStringList *list1, TRowReader row) {
  m_dwLastError = 0;
  // Remembered for ModuleRow, which has no node parameter but needs one when a clause names no
  // module. It is null for walks that start from a list element.
  walkNode_ = node;
  // Both lists are emptied before the handles are checked, so a call that fails early cannot leave
  // the rows of a previous node on display.
  list.Clear();
  if (list1) list1->Clear();
  if (!node && !element) {
    m_dwLastError = VLT_ERR_NO_SUCH_NODE;
    return false;
  }
  hVltList first = nullptr;
  const BOOL found =
      element ? VltGetListElementList(element, listCode, &first) : VltGetNodeList(node, listCode, &first);
  if (!found || !first) {
    // A call that succeeds but yields no element leaves no library error to fetch, so the empty
    // list is reported as VLT_ERR_NO_INFORMATION.
    m_dwLastError = found ? VLT_ERR_NO_INFORMATION : VltGetLastError();
    return false;
  }
  bool isSigned = false;
  if (readSignedness) {
    LONG syntax = 0;
    const BOOL read = element ? VltGetListElementInt(element, VLT_ELEM_SYNTAX, &syntax)
                              : VltGetNodeInt(node, VLT_ITEM_SYNTAX, &syntax);
    // Numbers print as signed only when the syntax was read and is SNMP_SYNTAX_INT. If the syntax
    // cannot be read, the walk goes on and treats them as unsigned.
    isSigned = read && syntax == SNMP_SYNTAX_INT;
  }
  LONG type = 0;
  // The kind is checked on the first element only and taken to hold for the rest. A mismatch means
  // the row function would ask for fields of another list, so the walk stops with a visible row
  // while m_dwLastError stays 0.
  if (!ElementInt(first, VLT_ELEM_KIND, type)) return false;
  if (type != listType) {
    list.Add("bad list type");
    return false;
  }
  int number = 1;
  // Numbering starts at 1 and advances with the elements. Rows that carry no number in their text
  // ignore it.
  for (hVltList e = first; e; e = VltFindNextListElement(e), ++number) {
    if (!(this->*row)(e, number, isSigned, list, list1)) return false;
  }
  // A row may succeed although an optional field was missing, as RevisionRow does with its
  // description. Clearing the error here stops that leftover from looking like a failed walk.
  m_dwLastError = 0;
  return true;
}

bool TSimpleMib::SizeRow(hVltList element, int number, bool isSigned, TStringList &list, TStringList *) {
  LONG low = 0, high = 0;
  if (!ElementInt(element, VLT_ELEM_LOWER, low) || !ElementInt(element, VLT_ELEM_UPPER, high)) return false;
  std::string range = NumberText(low, isSigned);
  // Equal bounds are a fixed size and print once: 6 and 6 give " 1: 6", while 0 and 255 give " 1:
  // 0..255". For an unsigned syntax an upper bound of -1 prints as 4294967295.
  if (low != high) range += ".." + NumberText(high, isSigned);
  list.Add(Numbered(number, range));
  return true;
}

bool TSimpleMib::ValueRow(hVltList element, int number, bool isSigned, TStringList &list, TStringList *) {
  LONG value = 0;
  std::string label;
  if (!ElementInt(element, VLT_ELEM_NUMBER, value) || !ElementString(element, VLT_ELEM_LABEL, label))
    return false;
  // A label "down" with value 2 in the second row becomes " 2: down(2)".
  list.Add(Numbered(number, label + "(" + NumberText(value, isSigned) + ")"));
  return true;
}

// VLT_ELEM_MEMBER_SYNTAX is read twice on purpose: as an integer it gives the syntax tag, as a
// string the type's name. A member ifIndex of type InterfaceIndex with tag 2 gives "ifIndex -
// InterfaceIndex(2 - integer (32 bit))" after the row number.
bool TSimpleMib::SequenceRow(hVltList element, int number, bool, TStringList &list, TStringList *) {
  LONG tag = 0;
  std::string typeName, member;
  if (!ElementInt(element, VLT_ELEM_MEMBER_SYNTAX, tag) ||
      !ElementString(element, VLT_ELEM_MEMBER_SYNTAX, typeName) ||
      !ElementString(element, VLT_ELEM_MEMBER_NAME, member)) {
    return false;
  }
  list.Add(Numbered(
      number, member + " - " + typeName + "(" + std::to_string(tag) + " - " + SequenceSyntaxWord(tag) + ")"));
  return true;
}

bool TSimpleMib::IndexRow(hVltList element, int number, bool, TStringList &list, TStringList *) {
  std::string name;
  LONG implied = 0;
  if (!ElementString(element, VLT_ELEM_NAME, name) || !ElementInt(element, VLT_ELEM_IMPLIED, implied))
    return false;
  list.Add(Numbered(number, name + " " + (implied == 1 ? "(Implied)" : "")));
  return true;
}

bool TSimpleMib::NameRow(hVltList element, int number, bool, TStringList &list, TStringList *) {
  std::string name;
  if (!ElementString(element, VLT_ELEM_NAME, name)) return false;
  list.Add(Numbered(number, name));
  return true;
}

bool TSimpleMib::DefValRow(hVltList element, int number, bool, TStringList &list, TStringList *) {
  std::string value;
  LONG kind = 0;
  if (!ElementString(element, VLT_ELEM_NAME, value) || !ElementInt(element, VLT_ELEM_DEFVAL_FORM, kind))
    return false;
  // An empty default is a real value and not a missing one, so it is spelled out as "<empty>";
  // otherwise the row would show nothing but its label.
  list.Add(Numbered(number, (value.empty() ? std::string("<empty>") : value) + " " + DefValKindLabel(kind)));
  return true;
}

// Fills two lists in step: row i of list holds the time and row i of list1 its description. list1
// is used without a null check, so this row function needs a walk that supplies the second list.
bool TSimpleMib::RevisionRow(hVltList element, int, bool, TStringList &list, TStringList *list1) {
  std::string time, description;
  if (!ElementString(element, VLT_ELEM_REVISION, time)) return false;
  bool good = false;
  // The text first: it is what says whether the time was good.
  const std::string readable = ConvertUtcToHumanReadable(time, good);
  // The row's object carries the verdict on the encoding, 1 for a time that was converted and 0
  // for one shown as it came.
  list.Add(readable, IntObject(good ? 1 : 0));
  // Goes through GetNodeString because a description can outgrow the fixed buffer of
  // ElementString. A revision without a description still adds an empty entry, or the later
  // descriptions would slide onto the wrong times.
  if (!GetNodeString(nullptr, VLT_ELEM_DESCRIPTION, description, element)) description.clear();
  list1->Add(description);
  return true;
}

bool TSimpleMib::ModuleRow(hVltList element, int, bool, TStringList &list, TStringList *) {
  std::string name;
  if (!ElementString(element, VLT_ELEM_MODULE, name)) {
    // A MODULE clause without a module name is about the defining module
    // itself: the clause names no module, the node's own module is meant.
    if (m_dwLastError != VLT_ERR_ELEMENT_NO_INFO || !walkNode_) return false;
    name = MibNodeModuleName(walkNode_);
    if (name.empty()) return false;
    // The missing name has been replaced, so its error no longer applies.
    m_dwLastError = 0;
  }
  // The element handle travels with the row as its object, which lets a caller pass a chosen row
  // to the readers that take an hVltList, such as PrintNodeMcMandatoryGroups.
  list.Add(name, element);
  return true;
}

bool TSimpleMib::VariationRow(hVltList element, int, bool, TStringList &list, TStringList *) {
  std::string name;
  if (!ElementString(element, VLT_ELEM_VARIATION_NAME, name)) return false;
  list.Add(name, element);
  return true;
}

// Row i of list has the word and the element handle; row i of list1 has an empty text and the kind
// as a number. Clause 39 gives "Group" and 39, 40 gives "Object" and 40, and anything else
// "Unknown" and 0. Like RevisionRow, it needs a non-null list1.
bool TSimpleMib::ComponentRow(hVltList element, int, bool, TStringList &list, TStringList *list1) {
  LONG kind = 0;
  if (!ElementInt(element, VLT_ELEM_CLAUSE, kind)) return false;
  const bool group = kind == kSimpleMibComponentGroup, object = kind == kSimpleMibComponentObject;
  list.Add(group ? "Group" : object ? "Object" : "Unknown", element);
  list1->Add("", IntObject(group ? kSimpleMibComponentGroup : object ? kSimpleMibComponentObject : 0));
  return true;
}

bool TSimpleMib::GetNodeSequencesList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList) {
  return WalkList(hNode, nullptr, nInfo, nType, false, sTextList, nullptr, &TSimpleMib::SequenceRow);
}

bool TSimpleMib::GetNodeIndexesList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList) {
  return WalkList(hNode, nullptr, nInfo, nType, false, sTextList, nullptr, &TSimpleMib::IndexRow);
}

bool TSimpleMib::GetNodeAugmentsList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList) {
  return WalkList(hNode, nullptr, nInfo, nType, false, sTextList, nullptr, &TSimpleMib::NameRow);
}

bool TSimpleMib::GetNodeObjectsList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList) {
  return WalkList(hNode, nullptr, nInfo, nType, false, sTextList, nullptr, &TSimpleMib::NameRow);
}

bool TSimpleMib::GetNodeNotificationsList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList) {
  return WalkList(hNode, nullptr, nInfo, nType, false, sTextList, nullptr, &TSimpleMib::NameRow);
}

bool TSimpleMib::GetNodeVariablesList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList) {
  return WalkList(hNode, nullptr, nInfo, nType, false, sTextList, nullptr, &TSimpleMib::NameRow);
}

bool TSimpleMib::GetNodeMcModulesList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList) {
  return WalkList(hNode, nullptr, nInfo, nType, false, sTextList, nullptr, &TSimpleMib::ModuleRow);
}

bool TSimpleMib::GetNodeAcModulesList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList) {
  return WalkList(hNode, nullptr, nInfo, nType, false, sTextList, nullptr, &TSimpleMib::ModuleRow);
}

// Despite its name, hNode is a list element here, typically a module row's object, so it goes into
// WalkList's element parameter and the node stays null.
bool TSimpleMib::GetNodeMcMandatoryGroupsList(hVltList hNode, int nInfo, int nType, TStringList &sTextList) {
  return WalkList(nullptr, hNode, nInfo, nType, false, sTextList, nullptr, &TSimpleMib::NameRow);
}

bool TSimpleMib::GetNodeAcIncludesList(hVltList hNode, int nInfo, int nType, TStringList &sTextList) {
  return WalkList(nullptr, hNode, nInfo, nType, false, sTextList, nullptr, &TSimpleMib::NameRow);
}

bool TSimpleMib::GetNodeAcVariationsList(hVltList hNode, int nInfo, int nType, TStringList &sTextList) {
  return WalkList(nullptr, hNode, nInfo, nType, false, sTextList, nullptr, &TSimpleMib::VariationRow);
}

bool TSimpleMib::GetNodeMcComponentsList(hVltList hNode, int nInfo, int nType, TStringList &sTextList,
                                         TStringList &sTextList1) {
  return WalkList(nullptr, hNode, nInfo, nType, false, sTextList, &sTextList1, &TSimpleMib::ComponentRow);
}

// When an element is given, the node is withheld so that the list and its signedness both come
// from the element. Signedness is requested because the bounds are bare 32-bit numbers that read
// differently for signed and unsigned syntaxes.
bool TSimpleMib::GetNodeSizeList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList,
                                 hVltList hListElementNode) {
  return WalkList(hListElementNode ? nullptr : hNode, hListElementNode, nInfo, nType, true, sTextList,
                  nullptr, &TSimpleMib::SizeRow);
}

bool TSimpleMib::GetNodeValueList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList,
                                  hVltList hListElementNode) {
  return WalkList(hListElementNode ? nullptr : hNode, hListElementNode, nInfo, nType, true, sTextList,
                  nullptr, &TSimpleMib::ValueRow);
}

// Default values arrive as text with a form code, so no signedness is looked up, unlike in the
// size and value lists.
bool TSimpleMib::GetNodeDefValsList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList,
                                    hVltList hListElementNode) {
  return WalkList(hListElementNode ? nullptr : hNode, hListElementNode, nInfo, nType, false, sTextList,
                  nullptr, &TSimpleMib::DefValRow);
}

bool TSimpleMib::GetNodeCreationsList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList,
                                      hVltList hListElementNode) {
  return WalkList(hListElementNode ? nullptr : hNode, hListElementNode, nInfo, nType, false, sTextList,
                  nullptr, &TSimpleMib::NameRow);
}

bool TSimpleMib::GetNodeRevisionsList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList,
                                      TStringList &sTextList1) {
  return WalkList(hNode, nullptr, nInfo, nType, false, sTextList, &sTextList1, &TSimpleMib::RevisionRow);
}

// ---- printers ---------------------------------------------------------------------

bool TSimpleMib::PrintNodeName(hVltNode hNode, std::string &sText) {
  return GetNodeString(hNode, VLT_ITEM_NAME, sText);
}

bool TSimpleMib::PrintNodeMcGroup(hVltList hNode, std::string &sText) {
  return GetNodeString(nullptr, VLT_ELEM_NAME, sText, hNode);
}

bool TSimpleMib::PrintNodeOid(hVltNode hNode, std::string &sText) {
  return GetNodeOid(hNode, VLT_ITEM_OID, sText);
}

bool TSimpleMib::PrintNodeModule(hVltNode hNode, std::string &sText) {
  return GetNodeString(hNode, VLT_ITEM_MODULE, sText);
}

bool TSimpleMib::PrintNodeDisplayHint(hVltNode hNode, std::string &sText) {
  return GetNodeString(hNode, VLT_ITEM_DISPLAY_HINT, sText);
}

bool TSimpleMib::PrintNodeOrganization(hVltNode hNode, std::string &sText) {
  return GetNodeString(hNode, VLT_ITEM_ORGANIZATION, sText);
}

bool TSimpleMib::PrintNodeContactInfo(hVltNode hNode, std::string &sText) {
  return GetNodeString(hNode, VLT_ITEM_CONTACT_INFO, sText);
}

bool TSimpleMib::PrintNodeProductRelease(hVltNode hNode, std::string &sText) {
  return GetNodeString(hNode, VLT_ITEM_PRODUCT_RELEASE, sText);
}

bool TSimpleMib::PrintNodeUnits(hVltNode hNode, std::string &sText) {
  return GetNodeString(hNode, VLT_ITEM_UNITS, sText);
}

bool TSimpleMib::PrintNodeReference(hVltNode hNode, std::string &sText) {
  return GetNodeString(hNode, VLT_ITEM_REFERENCE, sText);
}

bool TSimpleMib::PrintNodeTrapEnterprise(hVltNode hNode, std::string &sText) {
  return GetNodeString(hNode, VLT_ITEM_ENTERPRISE, sText);
}

bool TSimpleMib::PrintNodeDescription(hVltNode hNode, std::string &sText, hVltList hListElement) {
  return GetNodeString(hNode, VLT_ITEM_DESCRIPTION, sText, hListElement);
}

bool TSimpleMib::PrintNodeComment(hVltNode hNode, std::string &sText, hVltList hListElement) {
  return GetNodeString(hNode, VLT_ITEM_COMMENT, sText, hListElement);
}

// An nOverrideInfo of 0 means the usual item; any other value replaces it, so the same printer can
// read a different syntax field of the node or element.
bool TSimpleMib::PrintNodeBaseSyntax(hVltNode hNode, std::string &sText, hVltList hListElement,
                                     int nOverrideInfo) {
  return GetNodeString(hNode, nOverrideInfo ? nOverrideInfo : VLT_ITEM_BASE_SYNTAX, sText, hListElement);
}

bool TSimpleMib::PrintNodeComposedSyntax(hVltNode hNode, std::string &sText, hVltList hListElement,
                                         int nOverrideInfo) {
  return GetNodeString(hNode, nOverrideInfo ? nOverrideInfo : VLT_ITEM_SYNTAX, sText, hListElement);
}

bool TSimpleMib::PrintNodeIntWord(hVltNode hNode, int nInfo, hVltList hListElement, const char *(*word)(int),
                                  std::string &sText) {
  int value = 0;
  if (!GetNodeInt(hNode, nInfo, value, hListElement)) return false;
  sText = word(value);
  return true;
}

bool TSimpleMib::PrintNodeTrapNumber(hVltNode hNode, std::string &sText) {
  int value = 0;
  if (!GetNodeInt(hNode, VLT_ITEM_TRAP_NUMBER, value)) return false;
  // The trap number is an unsigned 32-bit value (the last sub-identifier).
  sText = std::to_string(static_cast<uint32_t>(value));
  return true;
}

bool TSimpleMib::PrintNodeType(hVltNode hNode, std::string &sText) {
  return PrintNodeIntWord(hNode, VLT_ITEM_TYPE, nullptr, ConstructWord, sText);
}

bool TSimpleMib::PrintNodeNumericalSyntax(hVltNode hNode, std::string &sText, hVltList hListElement,
                                          int nOverrideInfo) {
  return PrintNodeIntWord(hNode, nOverrideInfo ? nOverrideInfo : VLT_ITEM_SYNTAX, hListElement,
                          NumericalSyntaxWord, sText);
}

// The warning flag is cleared before anything can fail, so a failed read never leaves a colour
// from the previous node. It is set for codes 3 and 4, "obsolete" and "deprecated".
bool TSimpleMib::PrintNodeStatus(hVltNode hNode, std::string &sText, bool &bWarningColor) {
  bWarningColor = false;
  int status = 0;
  if (!GetNodeInt(hNode, VLT_ITEM_STATUS, status)) return false;
  sText = StatusWord(status);
  bWarningColor = status == 3 || status == 4;
  return true;
}

bool TSimpleMib::PrintNodeAccessCommon(hVltNode hNode, int nInfo, std::string &sText, hVltList hListElement) {
  return PrintNodeIntWord(hNode, nInfo, hListElement, AccessWord, sText);
}

bool TSimpleMib::PrintNodeAccessCommonUnixFormat(hVltNode hNode, int nInfo, std::string &sText,
                                                 hVltList hListElement) {
  return PrintNodeIntWord(hNode, nInfo, hListElement, AccessUnixWord, sText);
}

bool TSimpleMib::PrintNodeMaxAccess(hVltNode hNode, std::string &sText) {
  return PrintNodeAccessCommon(hNode, VLT_ITEM_ACCESS, sText, nullptr);
}

bool TSimpleMib::PrintNodeMinAccess(hVltNode hNode, std::string &sText, hVltList hListElement) {
  return PrintNodeAccessCommon(hNode, VLT_ELEM_MIN_ACCESS, sText, hListElement);
}

bool TSimpleMib::PrintNodeAccess(hVltNode hNode, std::string &sText, hVltList hListElement) {
  return PrintNodeAccessCommon(hNode, VLT_ELEM_ACCESS, sText, hListElement);
}

bool TSimpleMib::PrintNodeMaxAccessUnixFormat(hVltNode hNode, std::string &sText) {
  return PrintNodeAccessCommonUnixFormat(hNode, VLT_ITEM_ACCESS, sText, nullptr);
}

bool TSimpleMib::PrintNodeMinAccessUnixFormat(hVltNode hNode, std::string &sText, hVltList hListElement) {
  return PrintNodeAccessCommonUnixFormat(hNode, VLT_ELEM_MIN_ACCESS, sText, hListElement);
}

bool TSimpleMib::PrintNodeAccessUnixFormat(hVltNode hNode, std::string &sText, hVltList hListElement) {
  return PrintNodeAccessCommonUnixFormat(hNode, VLT_ELEM_ACCESS, sText, hListElement);
}

// A time that cannot be converted is still a success: sText then holds the raw text and
// bGoodEncoding is false. The flag is written only once the read has succeeded.
bool TSimpleMib::PrintNodeLastUpdated(hVltNode hNode, std::string &sText, bool &bGoodEncoding) {
  std::string raw;
  if (!GetNodeString(hNode, VLT_ITEM_LAST_UPDATED, raw)) return false;
  sText = ConvertUtcToHumanReadable(raw, bGoodEncoding);
  return true;
}

bool TSimpleMib::PrintNodeFullPathList(hVltNode hNode, std::string &sText, TStringList &sTextList) {
  m_dwLastError = 0;
  sTextList.Clear();
  if (!hNode) {
    m_dwLastError = VLT_ERR_NO_SUCH_NODE;
    return false;
  }
  TEngineOid oid;
  if (!oid.FromNode(hNode)) {
    m_dwLastError = VltGetLastError();
    return false;
  }
  std::string path;
  // Here i is the length of a prefix, from the root down to the whole OID, and not an index; the
  // sub-identifier that belongs to it is therefore ptr[i - 1]. For 1.3.6 the three prefixes build
  // "iso(1).org(3).dod(6)".
  for (smiUINT32 i = 1; i <= oid.oid.len; ++i) {
    hVltNode level = MapOidPrefixToNode(oid.oid, i);
    // The first prefix without a node ends the path, which then holds just the levels found so
    // far, and the call still succeeds.
    if (!level) break;
    std::string name;
    // A level whose name cannot be read keeps its number, as in "(6)", so the position in the path
    // is not lost.
    if (!ReadNodeText(level, VLT_ITEM_NAME, kFirstRead, &name)) name.clear();
    const std::string part = name + "(" + std::to_string(oid.oid.ptr[i - 1]) + ")";
    if (i > 1) path += ".";
    path += part;
    sTextList.Add(part);
  }
  sText = path;
  return true;
}

bool TSimpleMib::PrintNodeFullPath(hVltNode hNode, std::string &sText) {
  TStringList levels;
  return PrintNodeFullPathList(hNode, sText, levels);
}

// The literal in this and the following printers is the list kind WalkList expects on the first
// element. It must match the list code beside it, or the result is one "bad list type" row and
// false.
bool TSimpleMib::PrintNodeSequences(hVltNode hNode, TStringList &sTextList) {
  return GetNodeSequencesList(hNode, VLT_LIST_SEQUENCE_MEMBERS, 29, sTextList);
}

bool TSimpleMib::PrintNodeIndexes(hVltNode hNode, TStringList &sTextList) {
  return GetNodeIndexesList(hNode, VLT_LIST_INDEX, 21, sTextList);
}

bool TSimpleMib::PrintNodeAugments(hVltNode hNode, TStringList &sTextList) {
  return GetNodeAugmentsList(hNode, VLT_LIST_AUGMENTS, 32, sTextList);
}

bool TSimpleMib::PrintNodeObjects(hVltNode hNode, TStringList &sTextList) {
  return GetNodeObjectsList(hNode, VLT_LIST_OBJECTS, 24, sTextList);
}

bool TSimpleMib::PrintNodeNotifications(hVltNode hNode, TStringList &sTextList) {
  return GetNodeNotificationsList(hNode, VLT_LIST_NOTIFICATIONS, 31, sTextList);
}

bool TSimpleMib::PrintNodeVariables(hVltNode hNode, TStringList &sTextList) {
  return GetNodeVariablesList(hNode, VLT_LIST_VARIABLES, 30, sTextList);
}

bool TSimpleMib::PrintNodeMcModules(hVltNode hNode, TStringList &sTextList) {
  return GetNodeMcModulesList(hNode, VLT_LIST_COMPLIANCE_MODULES, 25, sTextList);
}

bool TSimpleMib::PrintNodeAcModules(hVltNode hNode, TStringList &sTextList) {
  return GetNodeAcModulesList(hNode, VLT_LIST_SUPPORTS, 27, sTextList);
}

bool TSimpleMib::PrintNodeMcMandatoryGroups(hVltList hNode, TStringList &sTextList) {
  return GetNodeMcMandatoryGroupsList(hNode, VLT_LIST_MANDATORY_GROUPS, 34, sTextList);
}

bool TSimpleMib::PrintNodeAcIncludes(hVltList hNode, TStringList &sTextList) {
  return GetNodeAcIncludesList(hNode, VLT_LIST_INCLUDES, 35, sTextList);
}

bool TSimpleMib::PrintNodeAcVariations(hVltList hNode, TStringList &sTextList) {
  return GetNodeAcVariationsList(hNode, VLT_LIST_VARIATIONS, 28, sTextList);
}

bool TSimpleMib::PrintNodeMcComponents(hVltList hNode, TStringList &sTextList, TStringList &sTextList1) {
  return GetNodeMcComponentsList(hNode, VLT_LIST_COMPLIANCE_ITEMS, 26, sTextList, sTextList1);
}

bool TSimpleMib::PrintNodeSyntaxSizes(hVltNode hNode, TStringList &sTextList, hVltList hListElement) {
  return GetNodeSizeList(hNode, VLT_LIST_RANGES, 22, sTextList, hListElement);
}

// Write ranges are the same kind of list as ordinary ranges, so both printers pass 22 and only the
// list code differs. The two named-number printers share 23 in the same way.
bool TSimpleMib::PrintNodeWriteSyntaxSizes(hVltNode hNode, TStringList &sTextList, hVltList hListElement) {
  return GetNodeSizeList(hNode, VLT_LIST_WRITE_RANGES, 22, sTextList, hListElement);
}

bool TSimpleMib::PrintNodeSyntaxValues(hVltNode hNode, TStringList &sTextList, hVltList hListElement) {
  return GetNodeValueList(hNode, VLT_LIST_NAMED_NUMBERS, 23, sTextList, hListElement);
}

bool TSimpleMib::PrintNodeWriteSyntaxVals(hVltNode hNode, TStringList &sTextList, hVltList hListElement) {
  return GetNodeValueList(hNode, VLT_LIST_WRITE_NAMED_NUMBERS, 23, sTextList, hListElement);
}

bool TSimpleMib::PrintNodeCreations(hVltNode hNode, TStringList &sTextList, hVltList hListElement) {
  return GetNodeCreationsList(hNode, VLT_LIST_CREATION_REQUIRES, 36, sTextList, hListElement);
}

bool TSimpleMib::PrintNodeDefVals(hVltNode hNode, TStringList &sTextList, hVltList hListElementNode) {
  return GetNodeDefValsList(hNode, VLT_LIST_DEFVAL, 33, sTextList, hListElementNode);
}

bool TSimpleMib::PrintNodeRevisions(hVltNode hNode, TStringList &sTextList, TStringList &sTextList1) {
  return GetNodeRevisionsList(hNode, VLT_LIST_REVISIONS, 20, sTextList, sTextList1);
}

// ---- UTC time texts ---------------------------------------------------------------

bool ConvertUtcField(int &nField, std::string_view pString, int nLimitMin, int nLimitMax) {
  // The cap of five characters keeps the sum below at 99999 or less, so it cannot overflow an int.
  if (pString.empty() || pString.size() > 5) return false;
  int value = 0;
  for (char c : pString) {
    // Accepting digits only also rejects signs and blanks, which a library conversion such as atoi
    // would let through.
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < nLimitMin || value > nLimitMax) return false;
  // The output is written last, so a rejected field leaves the caller's variable as it was.
  nField = value;
  return true;
}

// Accepts YYMMDDHHMMZ (11 characters) and YYYYMMDDHHMMZ (13). Anything else comes back unchanged
// with bGoodEncoded false, so the user still sees the original text.
std::string ConvertUtcToHumanReadable(const std::string &sInputText, bool &bGoodEncoded) {
  bGoodEncoded = false;
  const size_t n = sInputText.size();
  // The length test has to come first: it guarantees a non-empty string before back() is called.
  if ((n != 11 && n != 13) || sInputText.back() != 'Z') return sInputText;
  const std::string_view text(sInputText);
  const size_t yearDigits = n == 11 ? 2 : 4;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  // The fields after the year sit at fixed distances from it, so yearDigits shifts them all. In
  // "9505241811Z" the year is "95", the month starts at 2, the day at 4, the hour at 6 and the
  // minute at 8.
  if (!ConvertUtcField(year, text.substr(0, yearDigits), 0, n == 11 ? 99 : 9999) ||
      !ConvertUtcField(month, text.substr(yearDigits, 2), 1, 12) ||
      !ConvertUtcField(day, text.substr(yearDigits + 2, 2), 1, 31) ||
      !ConvertUtcField(hour, text.substr(yearDigits + 4, 2), 0, 23) ||
      !ConvertUtcField(minute, text.substr(yearDigits + 6, 2), 0, 59)) {
    return sInputText;
  }
  // Two-digit years are split at 50: 50 becomes 2050, 51 becomes 1951 and 95 becomes 1995. This
  // must come before the date check, whose leap-year rule needs the full year.
  if (n == 11) year += year <= 50 ? 2000 : 1900;
  // A date the calendar does not have is returned as it came.
  if (!ValidDate(year, month, day)) return sInputText;
  char time[64];
  std::snprintf(time, sizeof time, " at %02d:%02d GMT (", hour, minute);
  bGoodEncoded = true;
  // The raw text is kept in brackets behind the readable one. With a short date format of
  // "%Y-%m-%d", "202301151030Z" gives "2023-01-15 at 10:30 GMT (202301151030Z)".
  return ShortDateText(year, month, day) + time + sInputText + ")";
}
