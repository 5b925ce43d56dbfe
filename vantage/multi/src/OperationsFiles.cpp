// Operations files and the two imports of the multiple-operations window.
#include "multi/OperationsFiles.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

#include "common/MibNodeHelpers.h"
#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"
#include "platform/ascii_case.h"
#include "query/AgentXml.h"
#include "query/XmlNarrow.h"
#include "snapshot/VarBindXml.h"

using namespace xmln;

namespace {

// Saves and loads the operations list as XML and fills it from two other kinds of file, agent
// snapshots and notification logs. Saving writes a job per operation, and a timer carries only its
// wait where the others carry a pdu with objects. Loading and the notification import share the
// readers for names, trap fields and objects, while the snapshot import takes ready bindings and
// groups table cells into rows. The loaders append to the list they are given, so a caller that
// wants a fresh one must empty it first.
std::string Trimmed(std::string text) {
  // std::isspace is undefined for negative values, hence the unsigned char parameter.
  const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), space));
  // The search runs from the back, and base() turns its result into the position just after the
  // last character to keep. Text made only of spaces is already empty here, and the erase does
  // nothing.
  text.erase(std::find_if_not(text.rbegin(), text.rend(), space).base(), text.end());
  return text;
}

// "true"/"false" in any case and "1"/"0"; def otherwise.
bool EnabledText(const std::string &text, bool def) {
  std::string t = Trimmed(text);
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return kx::AsciiToLower(c); });
  if (t == "true" || t == "1") return true;
  if (t == "false" || t == "0") return false;
  return def;
}

bool WriteJob(HQUILLDOC doc, HQUILLNODE jobs, int position, const TSnmpMultiSetDescriptor &op) {
  if (!Comment(doc, jobs, " Job: " + std::to_string(position) + " - " + op.sName + " ")) return false;
  HQUILLNODE job = Add(doc, jobs, "job");
  if (!job || !Attr(doc, job, "idx", std::to_string(position)) || !Comment(doc, job, " General "))
    return false;
  HQUILLNODE general = Add(doc, job, "general");
  if (!general || !Add(doc, general, "name", op.sName) ||
      !Add(doc, general, "operation", OperationKeyword(op.nSetOperation)) ||
      !AddBool(doc, general, "enabled", op.FChecked))
    return false;
  // A timer's job ends here without a pdu; LoadOperationsFile makes the same distinction.
  if (op.nSetOperation == SMSO_OPERATION_TIMER)
    return AddInt(doc, general, "timeout_ms", op.nMsTimeout) != nullptr;
  TPduXmlValues pdu;
  pdu.nPduType = op.GetPduType();
  pdu.nGenericType = op.nFSnmpV1TrapGenericTrap;
  pdu.nSpecificType = op.nFSnmpV1TrapSpecificTrap;
  pdu.sAgentAddress = op.sFSnmpV1TrapAgentAddress;
  pdu.sEnterpriseOid = op.sFSnmpV1TrapEnterpriseOid;
  pdu.dwTimeStamp = op.dwFSnmpV1TrapTimeStamp;
  pdu.bTimeStampAutomatic = op.bFSnmpV1TrapAutoTimeStamp;
  HQUILLNODE objects = nullptr;
  // The pdu is written without a binding list, and only its objects element is taken back. The
  // bindings are added one by one below because each carries its own enabled flag.
  if (!WritePduXml(doc, job, pdu, 0, nullptr, &objects) || !objects) return false;
  int index = 0;
  for (const auto &b : op.ListVbs)
    if (!WriteVarBindXml(doc, objects, ++index, b->FOid(), b->FValue(), b->FChecked)) return false;
  return true;
}

// The request bindings of an "objects" element (unreadable objects passed over).
// False when an object could not be read (it is left out).
bool ReadRequestBindings(HQUILLDOC doc, HQUILLNODE objects, TSnmpMultiSetDescriptor &op) {
  // One unreadable object does not end the loop; the readable ones after it are still added.
  bool all = true;
  XmlForEachElement(doc, objects, [&](HQUILLNODE object) {
    if (Name(doc, object) != "object") return;
    smiOID oid{0, nullptr};
    smiVALUE value{};
    bool enabled = true;
    if (!ReadVarBindXml(doc, object, &oid, &value, &enabled)) {
      all = false;
      return;
    }
    op.AddBinding(oid, value, enabled);
    // The OID and value read from the file belong to this function, so they are freed after the
    // binding has been added.
    FreeOidAndValue(&oid, &value);
  });
  return all;
}

// The name of a job or notification ("Bad name" without readable text).
std::string ReadName(HQUILLDOC doc, HQUILLNODE general) {
  HQUILLNODE name = Find(doc, general, "name");
  std::string text = name ? XmlGetNodeText(doc, name, std::string()) : std::string();
  return text.empty() ? "Bad name" : text;
}

// The pdu with its objects into op; false when a required element is
// missing. *allObjects tells whether every object was read.
bool ReadPduAndObjects(HQUILLDOC doc, HQUILLNODE parent, TSnmpMultiSetDescriptor &op, bool *allObjects) {
  // The flag behind allObjects is written only when the objects element exists, so callers set it
  // beforehand and look at it only after a true result.
  HQUILLNODE pdu = Find(doc, parent, "pdu");
  if (!pdu) return false;
  ReadV1TrapFieldsXml(doc, pdu, op);
  HQUILLNODE objects = Find(doc, pdu, "objects");
  if (!objects) return false;
  *allObjects = ReadRequestBindings(doc, objects, op);
  return true;
}

// Dotted sub-identifiers of oid from position from on.
std::string ArcsText(const smiOID &oid, smiUINT32 from) {
  std::string text;
  // Arcs are counted from zero: 1.3.6.1.2.1.2.2.1.2.7 from position 10 gives "7". A start at or
  // past the end gives empty text.
  for (smiUINT32 i = from; i < oid.len; ++i) text += (text.empty() ? "" : ".") + std::to_string(oid.ptr[i]);
  return text;
}

}  // namespace

void ReadV1TrapFieldsXml(HQUILLDOC doc, HQUILLNODE pdu, TSnmpMultiSetDescriptor &op) {
  // Clearing first keeps values from an earlier use of op from surviving when an element is
  // missing or unusable.
  op.sFSnmpV1TrapAgentAddress.clear();
  op.sFSnmpV1TrapEnterpriseOid.clear();
  op.nFSnmpV1TrapGenericTrap = op.nFSnmpV1TrapSpecificTrap = 0;
  op.dwFSnmpV1TrapTimeStamp = 0;
  const std::string address = Trimmed(Child(doc, pdu, "v1_trap_agent_address"));
  in_addr parsed{};
  // The address is kept only if it parses as a full dotted IPv4 address, so "10.0.0" leaves the
  // field empty. The enterprise OID below is only trimmed, not checked.
  if (!address.empty() && inet_pton(AF_INET, address.c_str(), &parsed) == 1)
    op.sFSnmpV1TrapAgentAddress = address;
  op.nFSnmpV1TrapGenericTrap = static_cast<int32_t>(ChildInt(doc, pdu, "v1_trap_generic_type", 0));
  op.nFSnmpV1TrapSpecificTrap = static_cast<int32_t>(ChildInt(doc, pdu, "v1_trap_specific_type", 0));
  op.dwFSnmpV1TrapTimeStamp = static_cast<uint32_t>(ChildInt(doc, pdu, "v1_trap_time_stamp", 0));
  // Without this element the automatic flag keeps the value op already had; it is not among the
  // fields reset above.
  if (Find(doc, pdu, "v1_trap_time_stamp_automatic"))
    op.bFSnmpV1TrapAutoTimeStamp = ChildBool(doc, pdu, "v1_trap_time_stamp_automatic", true);
  op.sFSnmpV1TrapEnterpriseOid = Trimmed(Child(doc, pdu, "v1_trap_enterprise_oid"));
}

bool SaveOperationsFile(const std::string &path, const TSnmpMultiSetList &list) {
  TXmlDocument document = XmlCreateVantageDocument(vantage_xml::MultipleOperation);
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE jobs = XmlAddSection(doc, document.Root(), u"Jobs", u"jobs");
  if (!jobs) return false;
  // A job that cannot be written fails the save: a shorter list is never
  // written in place of the file as if it were the whole one.
  int position = 0;
  for (const auto &op : list)
    if (!WriteJob(doc, jobs, ++position, *op)) return false;
  return XmlSaveDocument(document, path);
}

bool LoadOperationsFile(const std::string &path, TSnmpMultiSetList &list, bool *whole) {
  // The flag starts as true and is not lowered when the document cannot be opened or has no jobs,
  // so it means something only together with a true return value.
  if (whole) *whole = true;
  TXmlDocument document = XmlLoadVantageDocument(path, vantage_xml::MultipleOperation, u"1.0");
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE jobs = Find(doc, document.Root(), "jobs");
  if (!jobs) return false;
  for (HQUILLNODE job = QuillGetFirstChild(doc, jobs); job; job = QuillGetNextSibling(doc, job)) {
    if (QuillGetNodeType(doc, job) != QUILL_ELEMENT_NODE || Name(doc, job) != "job") continue;
    auto op = std::make_unique<TSnmpMultiSetDescriptor>();
    HQUILLNODE general = Find(doc, job, "general");
    // A job without its general part ends the loading. The jobs before it stay in the list and the
    // function still returns true, so only whole reveals the cut.
    if (!general) {
      if (whole) *whole = false;
      break;
    }
    op->sName = ReadName(doc, general);
    op->nSetOperation = OperationFromKeyword(Child(doc, general, "operation"));
    op->FChecked = EnabledText(Child(doc, general, "enabled"), true);
    if (op->nSetOperation == SMSO_OPERATION_TIMER) {
      // A timer without a readable wait gets 100 ms, the same value a newly inserted timer has.
      op->nMsTimeout = static_cast<int32_t>(ChildInt(doc, general, "timeout_ms", 100));
    } else {
      bool allObjects = true;
      if (!ReadPduAndObjects(doc, job, *op, &allObjects)) {
        if (whole) *whole = false;
        break;
      }
      // A binding left out makes the file no longer the list's own: saved
      // over, the binding would be gone.
      if (!allObjects && whole) *whole = false;
    }
    list.push_back(std::move(op));
  }
  return true;
}

TSnapshotImport ImportAgentSnapshotFile(const std::string &path, TSnmpMultiSetList &list,
                                        const TImportProgress &progress) {
  TSnapshotImport result;
  TSnapshotObjects objects = ReadAgentSnapshotObjects(path, progress);
  // A stopped import still turns the objects read so far into operations. The objects number
  // counts bindings, not operations, because cells of one row share an operation.
  result.ok = objects.ok;
  result.stopped = objects.stopped;
  result.objects = static_cast<int>(objects.bindings.size());
  int created = 0;
  for (const TVarBind &b : objects.bindings) {
    hVltNode node = FindNearestMibNode(b.Oid());
    hVltNode entry = nullptr;
    std::string instance;
    if (node && IsTableColumnNode(node)) {
      entry = VltFindNodeParent(node);
      TEngineOid entryOid;
      // The arc after the entry's OID is the column and the rest is the row's instance. For the
      // entry 1.3.6.1.2.1.2.2.1 with 9 arcs, 1.3.6.1.2.1.2.2.1.2.7 has 11, more than 10, and gives
      // instance "7". An OID that stops at the column has no instance and is treated like an
      // object outside a table.
      if (entry && entryOid.FromNode(entry) && b.Oid().len > entryOid.oid.len + 1)
        instance = ArcsText(b.Oid(), entryOid.oid.len + 1);
      else
        entry = nullptr;
    }
    if (entry) {
      // Columns 2 and 3 of row 7 meet in one operation this way, even if other rows come between
      // them in the file. The search covers the whole list, so it also finds a matching row that
      // was there before the import.
      auto row = std::find_if(list.begin(), list.end(), [&](const auto &op) {
        return op->hVltTableEntry == entry && op->sInstance == instance;
      });
      if (row != list.end()) {
        (*row)->AddBinding(b.Oid(), b.Value(), true);
        continue;
      }
    }
    auto op = std::make_unique<TSnmpMultiSetDescriptor>();
    std::string name;
    OidToNameText(&name, b.Oid(), false);
    // Only new operations raise the number; a cell added to an existing row does not. Without a
    // name from the MIB the OID itself is shown.
    op->sName = std::to_string(++created) + " " + (name.empty() ? b.OidText() : name);
    op->AddBinding(b.Oid(), b.Value(), true);
    // The entry and instance form the key by which later cells find this row. For an object
    // outside a table the entry is null, and the search above is not made for such objects.
    op->hVltTableEntry = entry;
    op->sInstance = instance;
    list.push_back(std::move(op));
  }
  return result;
}

bool ImportNotificationLogFile(const std::string &path, TSnmpMultiSetList &list) {
  TXmlDocument document = XmlLoadVantageDocument(path, vantage_xml::Dinvale, u"1.0");
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE notifications = Find(doc, document.Root(), "notifications");
  if (!notifications) return false;
  for (HQUILLNODE n = QuillGetFirstChild(doc, notifications); n; n = QuillGetNextSibling(doc, n)) {
    if (QuillGetNodeType(doc, n) != QUILL_ELEMENT_NODE || Name(doc, n) != "notification") continue;
    HQUILLNODE general = Find(doc, n, "general");
    if (!general) break;
    auto op = std::make_unique<TSnmpMultiSetDescriptor>();
    op->sName = ReadName(doc, general);
    op->nSetOperation = OperationFromKeyword(Child(doc, general, "operation"));
    // The keyword was already converted above, so the element's presence is tested separately to
    // keep a missing one from counting as a notification. Entries of another kind are skipped and
    // the import goes on.
    if (!Find(doc, general, "operation") || !op->IsNotification()) continue;
    bool allObjects = true;
    // A notification without pdu or objects ends the import, keeping those before it, with a true
    // result. One whose objects were only partly readable is still added.
    if (!ReadPduAndObjects(doc, n, *op, &allObjects)) break;
    list.push_back(std::move(op));
  }
  return true;
}
