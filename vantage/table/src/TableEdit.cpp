// The edit rules of the table window.
#include "table/TableEdit.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "common/MibNodeHelpers.h"
#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"
#include "platform/ascii_case.h"
#include "table/TableSort.h"

namespace {

constexpr LONG kAccessReadWrite = 2;
constexpr LONG kAccessWriteOnly = 3;
constexpr LONG kAccessReadCreate = 5;
constexpr size_t kMaxTypedText = 64000;
constexpr size_t kDefvalCapacity = 1024;
constexpr int32_t kRowStatusCreateAndGo = 4;
constexpr int32_t kEntryStatusCreateRequest = 2;

std::string ConversionMessage(const std::string &text) {
  return "Could not convert value \"" + text + "\" to internal form.";
}

bool ValuesEqual(const smiVALUE &a, const smiVALUE &b) {
  if (a.syntax != b.syntax) return false;
  switch (a.syntax) {
    case SNMP_SYNTAX_INT:
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
    case SNMP_SYNTAX_TIMETICKS:
    case SNMP_SYNTAX_CNTR64:
    case SNMP_SYNTAX_OID:
      return CompareCellValues(a, b) == 0;
    default:
      return false;
  }
}

bool OidsEqual(const smiOID &a, const smiOID &b) {
  return a.len == b.len && (a.len == 0 || std::memcmp(a.ptr, b.ptr, a.len * sizeof(smiUINT32)) == 0);
}

bool SetOctets(smiVALUE *value, const std::vector<BYTE> &bytes) {
  value->value.string = {0, nullptr};
  if (bytes.empty()) return true;
  smiOCTETS octets{static_cast<smiUINT32>(bytes.size()), const_cast<BYTE *>(bytes.data())};
  smiVALUE src{};
  src.syntax = value->syntax;
  src.value.string = octets;
  smiVALUE copy{};
  if (!SnmpValueCopy(&src, &copy)) return false;
  value->value.string = copy.value.string;
  return true;
}

bool BinaryDefval(std::string text, smiVALUE *value) {
  if (!text.empty() && text.size() % 8) text.insert(0, 8 - text.size() % 8, '0');
  std::vector<BYTE> bytes;
  for (size_t i = 0; i < text.size(); i += 8) {
    BYTE b = 0;
    for (size_t j = 0; j < 8; ++j) b = static_cast<BYTE>((b << 1) | (text[i + j] == '1' ? 1 : 0));
    bytes.push_back(b);
  }
  return SetOctets(value, bytes);
}

bool HexDefval(std::string text, bool ipAddress, smiVALUE *value) {
  if (ipAddress) {
    if (text.size() > 8) return false;
    if (!text.empty()) text.insert(0, 8 - text.size(), '0');
  }
  if (text.size() % 2) text.insert(0, 1, '0');
  std::vector<BYTE> bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    if (!std::isxdigit(static_cast<unsigned char>(text[i])) ||
        !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
      return false;
    bytes.push_back(static_cast<BYTE>(std::stoul(text.substr(i, 2), nullptr, 16)));
  }
  return SetOctets(value, bytes);
}

// The named number of the label in the column's (or its type's) list.
bool NamedNumber(hVltNode column, const std::string &label, long *number) {
  TStringList list;
  int syntax = 0;
  bool isInteger = false, isConvention = false;
  hVltNode defining = nullptr;
  if (!GetNamedNumbers(column, list, &syntax, &isInteger, &defining, &isConvention)) return false;
  for (int i = 0; i < list.Count(); ++i) {
    const std::string &entry = list[i];
    if (entry.substr(0, entry.find('(')) == label) {
      *number = static_cast<long>(reinterpret_cast<intptr_t>(list.Objects(i)));
      return true;
    }
  }
  return false;
}

bool BitsValue(long bit, smiVALUE *value) {
  if (bit < 0 || bit > 8 * 1022) return false;
  std::vector<BYTE> bytes(static_cast<size_t>(bit / 8 + 1), 0);
  bytes[static_cast<size_t>(bit / 8)] = static_cast<BYTE>(0x80 >> (bit % 8));
  return SetOctets(value, bytes);
}

std::string SyntaxName(hVltNode node) {
  std::string name;
  (void)ReadNodeText(node, VLT_ITEM_SYNTAX, 250, &name);
  return name;
}

bool IsIntegerIndexSyntax(int syntax) {
  return syntax == SNMP_SYNTAX_INT || syntax == SNMP_SYNTAX_CNTR32 || syntax == SNMP_SYNTAX_GAUGE32 ||
         syntax == SNMP_SYNTAX_TIMETICKS || syntax == SNMP_SYNTAX_CNTR64;
}

}  // namespace

bool IsWritableAccess(LONG access) {
  return access == kAccessReadWrite || access == kAccessWriteOnly || access == kAccessReadCreate;
}

bool IsCreatableAccess(LONG access) {
  return access == kAccessReadCreate;
}

hVltNode CellColumnNode(const TSnmpTableEntryDescriptor &record) {
  return FindLongestKnownPrefix(record.m_Oid, 1);
}

bool PrepareForDoCommit(smiUINT32 syntax, const std::string &text, smiVALUE *value, std::string *message) {
  *value = {};
  value->syntax = syntax;
  message->clear();
  if (syntax == 0) return false;
  if (text.empty()) {
    switch (syntax) {
      case SNMP_SYNTAX_OCTETS:
      case SNMP_SYNTAX_OID:
      case SNMP_SYNTAX_IPADDR:
      case SNMP_SYNTAX_OPAQUE:
      case SNMP_SYNTAX_NSAPADDR:
        return true;
      default:
        *message = "Value not set.";
        return false;
    }
  }
  const std::string taken = text.substr(0, kMaxTypedText);
  if (!TextToSnmpValue(syntax, value, taken)) {
    *value = {};
    value->syntax = syntax;
    *message = ConversionMessage(text);
    return false;
  }
  return true;
}

std::string CellEditText(const smiOID &oid, const smiVALUE &value) {
  std::string oidText, syntax, text;
  SnmpBindingToTexts(oid, value, &oidText, &syntax, &text);
  // Opaque and NsapAddress values are typed as octets too: their "0x" text
  // would otherwise be sent as its own characters.
  const bool octets = value.syntax == SNMP_SYNTAX_OCTETS || value.syntax == SNMP_SYNTAX_OPAQUE ||
                      value.syntax == SNMP_SYNTAX_NSAPADDR;
  if (octets && text.find("0x") != std::string::npos) {
    std::string hex;
    BytesToHexText(&hex,
                   std::vector<BYTE>(value.value.string.ptr, value.value.string.ptr + value.value.string.len),
                   true, false, false);
    return "# " + hex;
  }
  if (octets && !text.empty() && text[0] == '#') return "#" + text;
  return text;
}

bool StoreCellNewValue(TSnmpTableEntryDescriptor &record, int columnSyntax, const smiVALUE &newValue,
                       std::string *message) {
  *message = "No error";
  if (columnSyntax != 0 && static_cast<smiUINT32>(columnSyntax) != record.m_Value.syntax &&
      record.m_Value.syntax != SNMP_SYNTAX_NULL) {
    *message = "Table cell value does not have the same base syntax as defined in MIB";
    return false;
  }
  if (newValue.syntax != record.m_Value.syntax && record.m_Value.syntax != SNMP_SYNTAX_NULL) {
    *message = "New value does not have the same base syntax as current table cell value";
    return false;
  }
  FreeSnmpValue(&record.m_EditValue);
  if (!SnmpValueCopy(&newValue, &record.m_EditValue)) {
    *message = "Internal error 1";
    return false;
  }
  // A cell of a row added here has no value from the agent: whatever is
  // typed into it is sent.
  record.m_bEditChanged = record.m_nRowGroupIndex > 0 || !ValuesEqual(newValue, record.m_Value);
  record.m_bCommitStarted = false;
  record.m_bCommitSuccess = false;
  record.m_nCommitError = 0;
  record.m_dwErrorStatus = 0;
  message->clear();
  return true;
}

void UndoCellValue(TSnmpTableEntryDescriptor &record) {
  record.m_bEditChanged = false;
  FreeSnmpValue(&record.m_EditValue);
}

bool MarkCellModified(TSnmpTableEntryDescriptor &record) {
  if (record.m_bEditChanged) return false;
  FreeSnmpValue(&record.m_EditValue);
  if (!SnmpValueCopy(&record.m_Value, &record.m_EditValue)) return false;
  record.m_bEditChanged = true;
  record.m_bCommitSuccess = false;  // marked by hand: sent again
  return true;
}

void ResetEditMarks(TTableCells &cells, bool leaving) {
  for (size_t i = 0; i < cells.size(); ++i) {
    TSnmpTableEntryDescriptor *r = cells[i];
    r->m_bEditChanged = false;
    r->m_bCheckedForCommit = false;
    r->m_bCommitStarted = false;
    r->m_bCommitSuccess = false;
    r->m_nCommitError = 0;
    r->m_dwErrorStatus = 0;
    if (leaving) {
      r->m_bWritable = false;
      r->m_EditItem = nullptr;
      r->m_nEditSubItem = 0;
      FreeSnmpValue(&r->m_EditValue);
    }
  }
}

bool ApplyDefvalToSmiValue(hVltNode column, smiVALUE *value) {
  *value = {};
  const int syntax = MibNodeSyntax(column);
  value->syntax = syntax ? static_cast<smiUINT32>(syntax) : SNMP_SYNTAX_NULL;
  hVltList list = nullptr;
  if (!column || !VltGetNodeList(column, VLT_LIST_DEFVAL, &list) || !list) return false;
  std::string text;
  LONG form = 0;
  const bool read = ReadElementText(list, VLT_ELEM_NAME, kDefvalCapacity, &text) &&
                    VltGetListElementInt(list, VLT_ELEM_DEFVAL_FORM, &form);
  VltFreeList(list);
  if (!read) return false;
  const std::string syntaxName = SyntaxName(column);
  bool ok = false;
  switch (form) {
    case 1:
      ok = syntax == SNMP_SYNTAX_OCTETS && BinaryDefval(text, value);
      break;
    case 2: {
      const bool ip = syntax == SNMP_SYNTAX_IPADDR || syntaxName == "IpAddress";
      ok = (syntax == SNMP_SYNTAX_OCTETS || ip) && HexDefval(text, ip, value);
      break;
    }
    case 3: {
      std::vector<BYTE> bytes(text.begin(), text.end());
      ok = syntax == SNMP_SYNTAX_OCTETS && SetOctets(value, bytes);
      break;
    }
    case 4:
      ok = syntax == SNMP_SYNTAX_OID && SnmpStrToOid(text.c_str(), &value->value.oid) == SNMPAPI_SUCCESS;
      break;
    case 5:
      if (syntax == SNMP_SYNTAX_INT || syntax == SNMP_SYNTAX_GAUGE32 || syntax == SNMP_SYNTAX_TIMETICKS) {
        char *end = nullptr;
        const long long n = std::strtoll(text.c_str(), &end, 10);
        ok = !text.empty() && end && *end == '\0';
        if (syntax == SNMP_SYNTAX_INT)
          value->value.sNumber = static_cast<smiINT32>(n);
        else
          value->value.uNumber = static_cast<smiUINT32>(n);
      }
      break;
    case 6: {
      long number = 0;
      if (syntax == SNMP_SYNTAX_INT && NamedNumber(column, text, &number)) {
        value->value.sNumber = static_cast<smiINT32>(number);
        ok = true;
      } else if (syntax == SNMP_SYNTAX_OID) {
        TEngineOid oid;
        hVltNode node = FindMibNodeForName(text);
        ok = node && oid.FromNode(node) && SnmpOidCopy(&oid.oid, &value->value.oid) == SNMPAPI_SUCCESS;
      } else if (syntax == SNMP_SYNTAX_OCTETS && syntaxName == "BITS" && NamedNumber(column, text, &number)) {
        ok = BitsValue(number, value);
      }
      break;
    }
    default:
      break;
  }
  if (!ok) {
    const smiUINT32 keep = value->syntax;
    if (keep == SNMP_SYNTAX_OID)
      FreeOid(&value->value.oid);
    else if (IsOctetSyntax(keep))
      FreeOctets(&value->value.string);
    *value = {};
    value->syntax = keep;
  }
  return ok;
}

std::string CheckNewRowInstance(const TTableLayout &layout, const TTableGrid &grid,
                                const std::string &instance, const std::string &caption) {
  smiOID relative{0, nullptr};
  bool parsed = IsDottedNumbers(instance) && TextToRelativeOid(instance, &relative);
  const smiUINT32 length = relative.len;
  FreeOid(&relative);
  if (!parsed) return "Invalid instance. Instance should be in integer or OID format";
  // The entry's INDEX clause, which may name an object of another table
  // (no column of this one); the index columns when it cannot be read.
  int indexes = 0;
  int indexSyntax = 0;
  TStringList indexNodes;
  int implied = -1;
  if (GetTableIndexNodes(layout.hEntry, indexNodes, &implied)) {
    indexes = indexNodes.Count();
    if (indexes == 1) indexSyntax = MibNodeSyntax(static_cast<hVltNode>(indexNodes.Objects(0)));
  } else {
    for (const TTableColumnRecord &c : layout.columns)
      if (c.bIndex) {
        ++indexes;
        indexSyntax = MibNodeSyntax(c.hNode);
      }
  }
  if (indexes == 1 && IsIntegerIndexSyntax(indexSyntax) && length != 1)
    return "Invalid instance. Instance \"" + instance + "\" for " + caption +
           " should be an integer type instance not an OID type instance.";
  for (const TTableInstanceRecord &r : grid.Instances())
    if (CompareInstanceTexts(r.sInstance, instance) == 0) return "Instance is already in the table.";
  return {};
}

bool AddTableRowCells(const TTableLayout &layout, const std::string &instance, int32_t rowGroup,
                      bool useDefVal, TTableCells &cells) {
  for (const TTableColumnRecord &column : layout.columns) {
    TEngineOid columnOid;
    smiOID oid{0, nullptr};
    if (!columnOid.FromNode(column.hNode) || !AppendInstanceToOid(&oid, columnOid.oid, instance))
      return false;
    const int syntax = MibNodeSyntax(column.hNode);
    smiVALUE value{};
    value.syntax = syntax ? static_cast<smiUINT32>(syntax) : SNMP_SYNTAX_NULL;
    TSnmpTableEntryDescriptor *record = cells.Append(&oid, &value);
    record->m_nRowGroupIndex = rowGroup;
    if (useDefVal && IsWritableAccess(column.nAccess)) {
      smiVALUE defval{};
      if (ApplyDefvalToSmiValue(column.hNode, &defval)) {
        FreeSnmpValue(&record->m_EditValue);
        record->m_EditValue = defval;
        record->m_bEditChanged = true;
      } else {
        FreeSnmpValue(&defval);
      }
    }
    const std::string name = SyntaxName(column.hNode);
    smiVALUE fixed{};
    fixed.syntax = record->m_Value.syntax;
    bool isFixed = true;
    if (kx::AsciiCaseCompare(name.c_str(), "EntryStatus") == 0) {
      fixed.value.sNumber = kEntryStatusCreateRequest;
    } else if (kx::AsciiCaseCompare(name.c_str(), "RowStatus") == 0) {
      // createAndGo: active(1) would be refused for a row that does not exist yet.
      fixed.value.sNumber = kRowStatusCreateAndGo;
    } else if (kx::AsciiCaseCompare(name.c_str(), "OwnerString") == 0) {
      isFixed = SetOctets(&fixed, {'V', 'a', 'n', 't', 'a', 'g', 'e'});
    } else {
      isFixed = false;
    }
    if (isFixed) {
      FreeSnmpValue(&record->m_EditValue);
      record->m_EditValue = fixed;
      record->m_bEditChanged = true;
    }
  }
  return true;
}

bool TTableCommit::Prepare(TTableCells &cells) {
  list_.clear();
  start_ = pending_ = -1;
  failed_ = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    TSnmpTableEntryDescriptor *r = cells[i];
    // A cell the agent confirmed in a commit before (one that failed in
    // part) is not sent again: a row made with createAndGo would be refused
    // as it exists now. Typing a new value into the cell clears the mark.
    r->m_bCheckedForCommit = r->m_bEditChanged && !r->m_bCommitSuccess;
    r->m_bCommitStarted = false;
    if (r->m_bCheckedForCommit) list_.push_back(r);
  }
  return !list_.empty();
}

std::vector<TSnmpTableEntryDescriptor *> TTableCommit::NextRequest() {
  std::vector<TSnmpTableEntryDescriptor *> request;
  int i = pending_ + 1;
  while (i < static_cast<int>(list_.size()) && !list_[i]->m_bCheckedForCommit) ++i;
  if (i >= static_cast<int>(list_.size())) return request;
  if (start_ < 0) start_ = i;
  // A record sent again drops the rejection of an earlier commit: the
  // answer to this request alone says whether the agent takes it now.
  auto send = [&request](TSnmpTableEntryDescriptor *r) {
    r->m_bCommitStarted = true;
    r->m_nCommitError = 0;
    r->m_dwErrorStatus = 0;
    request.push_back(r);
  };
  TSnmpTableEntryDescriptor *first = list_[i];
  send(first);
  pending_ = i;
  if (first->m_nRowGroupIndex != 0)
    for (int j = i + 1; j < static_cast<int>(list_.size()); ++j)
      if (list_[j]->m_bCheckedForCommit && list_[j]->m_nRowGroupIndex == first->m_nRowGroupIndex) {
        send(list_[j]);
        pending_ = j;
      }
  sent_ = request;
  return request;
}

void TTableCommit::ApplyAnswer(const std::vector<std::pair<smiOID, smiVALUE>> &answered, int32_t errorStatus,
                               int32_t errorIndex) {
  auto find = [this](const smiOID &oid) -> TSnmpTableEntryDescriptor * {
    for (int k = std::max(start_, 0); k <= pending_; ++k)
      if (list_[k]->m_bCommitStarted && OidsEqual(list_[k]->m_Oid, oid)) return list_[k];
    return nullptr;
  };
  if (errorStatus != 0) {
    TSnmpTableEntryDescriptor *r = nullptr;
    if (errorIndex >= 1 && errorIndex <= static_cast<int32_t>(answered.size()))
      r = find(answered[errorIndex - 1].first);
    // An error index outside the answer: the first record of the request
    // answered. Records of earlier requests are not candidates: a new row
    // refused as a whole leaves its other cells unmarked, and the error
    // would land on one of them.
    if (!r)
      for (TSnmpTableEntryDescriptor *s : sent_)
        if (!s->m_bCommitSuccess && s->m_nCommitError == 0) {
          r = s;
          break;
        }
    if (r) {
      r->m_dwErrorStatus = static_cast<DWORD>(errorStatus);
      r->m_nCommitError = errorStatus;
      r->m_bCommitSuccess = false;
    }
    ++failed_;
    return;
  }
  for (const auto &[oid, value] : answered) {
    TSnmpTableEntryDescriptor *r = find(oid);
    if (!r) continue;
    smiVALUE copy{};
    if (SnmpValueCopy(&value, &copy)) {
      FreeSnmpValue(&r->m_Value);
      r->m_Value = copy;
    }
    r->m_bCommitSuccess = true;
  }
  // The answer of a Set names every binding it set: one that it leaves out
  // (or an answer of other objects) was not confirmed, and is no success.
  constexpr int32_t kGenErr = 5;
  for (TSnmpTableEntryDescriptor *r : sent_)
    if (!r->m_bCommitSuccess && r->m_nCommitError == 0) {
      r->m_dwErrorStatus = static_cast<DWORD>(kGenErr);
      r->m_nCommitError = kGenErr;
      ++failed_;
    }
}

std::string TTableCommit::Summary(const std::string &lastError) const {
  if (failed_ == 0) return "Commit success.";
  return "Commit failed. " + std::to_string(failed_) + " OID" + (failed_ > 1 ? "s" : "") +
         " failed during SNMP set operation" + (lastError.empty() ? "" : " (" + lastError + ")") + ".";
}
