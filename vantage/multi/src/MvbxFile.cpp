// The XML bindings file (".mvbx") and the objects of agent snapshots.
#include "common/StaticFunctions.h"
#include "multi/MultiBindingsFiles.h"
#include "query/AgentProfile.h"
#include "query/AgentXml.h"
#include "query/XmlNarrow.h"
#include "snapshot/VarBindXml.h"

using namespace xmln;

namespace {

// Saves and loads one message with its agent settings and bindings as XML, and reads the objects
// of agent snapshots. Bindings pass through an engine list on their way to and from the PDU
// routines; TScratchVbl owns that list and its session for the length of one call, and this
// callback merely satisfies the session. Loading goes in stages and marks each one reached in the
// result, so a caller can tell how far a damaged file could be read.
SNMPAPI_STATUS CALLBACK IgnoreNotification(HSNMP_SESSION, HWND, UINT, WPARAM, LPARAM, LPVOID) {
  return SNMPAPI_SUCCESS;
}

// An owned engine list (in a session of its own) for the PDU routines.
class TScratchVbl {
 public:
  TScratchVbl() : session_(SnmpCreateSession(nullptr, 0, &IgnoreNotification, nullptr)) {}
  ~TScratchVbl() {
    // The list is freed before the session it was created in is closed.
    if (vbl_) SnmpFreeVbl(vbl_);
    if (session_) SnmpClose(session_);
  }
  TScratchVbl(const TScratchVbl &) = delete;
  TScratchVbl &operator=(const TScratchVbl &) = delete;
  // Call this once per object: a second call would replace the handle without freeing the first
  // list. It returns 0 when there is no session or the list could not be built.
  HSNMP_VBL Make(const TVarBindList &list) {
    if (session_) vbl_ = VarBindsToVbl(session_, list);
    return vbl_;
  }
  [[nodiscard]] HSNMP_VBL Get() const { return vbl_; }

 private:
  HSNMP_SESSION session_ = 0;
  HSNMP_VBL vbl_ = 0;
};

}  // namespace

bool SaveMvbxFile(const std::string &path, const TAgentProfile &agent, const TMvbxContent &content) {
  TXmlDocument document = XmlCreateVantageDocument(vantage_xml::MultipleVariableBindings);
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE messages = XmlAddSection(doc, document.Root(), u"Notifications", u"messages");
  HQUILLNODE message = messages ? Add(doc, messages, "message") : nullptr;
  // The document already has its general node; it is placed inside the message rather than written
  // a second time.
  if (!message || !Comment(doc, message, " General ") ||
      !QuillAddNodeExisting(doc, message, document.General(), 1))
    return false;
  if (!WriteAgentXml(doc, message, agent)) return false;
  TPduXmlValues pdu;
  pdu.nPduType = content.nPduType;
  pdu.nErrorStatus = content.nErrorStatus;
  pdu.nErrorIndex = content.nErrorIndex;
  pdu.nNonRepeaters = content.nNonRepeaters;
  pdu.nMaxRepetitions = content.nMaxRepetitions;
  pdu.nGenericType = content.trap.nGenericTrap;
  pdu.nSpecificType = content.trap.nSpecificTrap;
  pdu.sAgentAddress = content.trap.sAgentAddress;
  pdu.sEnterpriseOid = content.trap.sEnterpriseOid;
  pdu.dwTimeStamp = content.trap.dwTimeStamp;
  pdu.bTimeStampAutomatic = content.trap.bAutoTimeStamp;
  TScratchVbl vbl;
  // No bindings is a valid message and is passed on as a zero handle. A zero handle for a list
  // that does have bindings is a failure, which the next check tells apart.
  HSNMP_VBL list = content.bindings.empty() ? 0 : vbl.Make(content.bindings);
  if (!content.bindings.empty() && !list) return false;
  if (!WritePduXml(doc, message, pdu, list)) return false;
  return XmlSaveDocument(document, path, /*ownerOnly=*/true);
}

// The flags are set in the order ok, messageRead, agentRead, pduRead, and a missing part returns
// the result as it stands. A file with a usable agent but no pdu therefore has the first three set
// and empty content. With bindingsOnly the agent is not touched and agentRead stays false although
// the pdu may be read.
TMvbxLoadResult LoadMvbxFile(const std::string &path, bool bindingsOnly, TAgentProfile *agent) {
  TMvbxLoadResult result;
  TXmlDocument document = XmlLoadVantageDocument(path, vantage_xml::MultipleVariableBindings, u"1.0");
  if (!document) return result;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE messages = Find(doc, document.Root(), "messages");
  if (!messages) return result;
  result.ok = true;
  HQUILLNODE message = Find(doc, messages, "message");
  HQUILLNODE protocol = message ? Find(doc, message, "protocol") : nullptr;
  // The protocol element is required even with bindingsOnly, when its contents are not used.
  if (!message || !Find(doc, message, "general") || !protocol) return result;
  result.messageRead = true;
  if (!bindingsOnly) {
    if (!agent || !ReadAgentXml(doc, protocol, *agent)) return result;
    result.agentRead = true;
  }
  HQUILLNODE pduNode = Find(doc, message, "pdu");
  TPduXmlValues pdu;
  TScratchVbl vbl;
  // ReadPduXml needs an existing list to put the objects in, so an empty one is made first.
  if (!pduNode || !vbl.Make({})) return result;
  // The reader reports objects it cannot read itself and passes them over.
  if (!ReadPduXml(doc, pduNode, &pdu, vbl.Get())) return result;
  result.pduRead = true;
  TMvbxContent &c = result.content;
  c.nPduType = pdu.nPduType;
  c.nErrorStatus = pdu.nErrorStatus;
  c.nErrorIndex = pdu.nErrorIndex;
  c.nNonRepeaters = pdu.nNonRepeaters;
  c.nMaxRepetitions = pdu.nMaxRepetitions;
  c.trap.nGenericTrap = pdu.nGenericType;
  c.trap.nSpecificTrap = pdu.nSpecificType;
  c.trap.sAgentAddress = pdu.sAgentAddress;
  c.trap.sEnterpriseOid = pdu.sEnterpriseOid;
  c.trap.dwTimeStamp = pdu.dwTimeStamp;
  c.trap.bAutoTimeStamp = pdu.bTimeStampAutomatic;
  // The bindings must be taken out before returning, because vbl frees its list at the end of this
  // function.
  c.bindings = VarBindsFromVbl(vbl.Get());
  return result;
}

// Gives 0 both for a file that cannot be loaded and for one without the number, so 0 does not
// prove that the snapshot is empty.
int ReadSnapshotObjectCount(const std::string &path) {
  TXmlDocument document = XmlLoadVantageDocument(path, vantage_xml::AgentSnapshot, u"1.0");
  if (!document) return 0;
  return static_cast<int>(ChildInt(document.Doc(), document.General(), "number_of_objects", 0));
}

TSnapshotObjects ReadAgentSnapshotObjects(const std::string &path, const TImportProgress &progress) {
  TSnapshotObjects result;
  TXmlDocument document = XmlLoadVantageDocument(path, vantage_xml::AgentSnapshot, u"1.0");
  if (!document) return result;
  HQUILLDOC doc = document.Doc();
  // This is the number stated in the file; the bindings collected below can be fewer, as
  // unreadable objects are skipped and the caller can stop the import.
  result.numberOfObjects = static_cast<int>(ChildInt(doc, document.General(), "number_of_objects", 0));
  HQUILLNODE objects = Find(doc, document.Root(), "objects");
  if (!objects) return result;
  result.ok = true;
  int count = 0;
  for (HQUILLNODE object = QuillGetFirstChild(doc, objects); object && !result.stopped;
       object = QuillGetNextSibling(doc, object)) {
    if (QuillGetNodeType(doc, object) != QUILL_ELEMENT_NODE || Name(doc, object) != "object") continue;
    smiOID oid{0, nullptr};
    smiVALUE value{};
    value.syntax = SNMP_SYNTAX_NULL;
    if (!ReadVarBindXmlDefault(doc, object, &oid, &value)) continue;
    TVarBind binding;
    binding.Adopt(oid, value);
    result.bindings.push_back(std::move(binding));
    // The callback runs after every sixteenth object read, so 40 readable objects give calls with
    // 16 and 32. When it returns false the loop ends, but ok stays true and the bindings read so
    // far are kept.
    if (++count % 16 == 0 && progress && !progress(count)) result.stopped = true;
  }
  return result;
}
