#include "traps/NotifyFiles.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "common/StaticFunctions.h"
#include "platform/ascii_case.h"
#include "platform/text.h"
#include "query/AgentXml.h"
#include "security/UsmUser.h"
#include "snapshot/VarBindXml.h"
#include "snmpvalues/TimeStamps.h"
#include "snmpvalues/XmlAccess.h"

namespace {

namespace fs = std::filesystem;

// Unix seconds that a date-time can hold (years 1 to 9999).
constexpr int64_t kEarliestUnix = -62135596800;
constexpr int64_t kLatestUnix = 253402300799;

std::u16string W(const std::string &text) {
  return kx::Utf8ToUtf16(text);
}

std::string Lower(std::string text) {
  for (char &c : text) c = static_cast<char>(kx::AsciiToLower(static_cast<unsigned char>(c)));
  return text;
}

std::string ExtensionOf(const std::string &fileName) {
  return fs::path(fileName).extension().string();
}

// The time of a "general" element: "time_unix" (1 when no number, 0 when
// absent) with "time_unix_th" as its milliseconds. "time_unix" is the
// writer's wall clock; the true time beside it ("time_unix_utc"), when it is
// a number, gives the moment as this machine's local time (a file written
// in another time zone showed the writer's clock, hours off).
double ReadGeneralTime(HQUILLDOC doc, HQUILLNODE general, double absent) {
  if (!QuillFindChildW(doc, general, u"time_unix")) return absent;
  const int64_t seconds =
      std::clamp<int64_t>(XmlFindChildInt64(doc, general, u"time_unix", 1), kEarliestUnix, kLatestUnix);
  double time = UnixToDateTime(seconds);
  constexpr int64_t kNoNumber = INT64_MIN;
  if (QuillFindChildW(doc, general, u"time_unix_utc")) {
    const int64_t utc = XmlFindChildInt64(doc, general, u"time_unix_utc", kNoNumber);
    // Within a day of the wall clock: a time zone's offset, not a stray number.
    if (utc != kNoNumber && utc >= kEarliestUnix && utc <= kLatestUnix && std::llabs(utc - seconds) <= 86400)
      time = UnixUtcToLocalDateTime(utc);
  }
  const int64_t th = XmlFindChildInt64(doc, general, u"time_unix_th", 0);
  if (th > 0) time += static_cast<double>(std::min<int64_t>(th, 999)) / 86400000.0;
  return time;
}

HQUILLNODE AddJobGeneral(HQUILLDOC doc, HQUILLNODE parent, TSnmpMessage &message) {
  if (!XmlAddComment(doc, parent, u" General ")) return nullptr;
  HQUILLNODE general = XmlAddNode(doc, parent, u"general", u"");
  if (!general || !XmlAddNode(doc, general, u"name", W(message.GetTrapName())) ||
      !XmlAddNode(doc, general, u"operation", W(NotificationOperationText(message))) ||
      !XmlAddNode(doc, general, u"enabled", u"true"))
    return nullptr;
  return general;
}

// The list section of a log or operations file: one numbered element per message.
bool WriteItems(const TVantageXmlKind &kind, const std::u16string &title, const std::u16string &section,
                const std::string &itemTitle, const std::u16string &item, const std::string &fileName,
                const std::vector<TSnmpMessage *> &messages) {
  TXmlDocument document = XmlCreateVantageDocument(kind);
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE list = XmlAddSection(doc, document.Root(), title, section);
  if (!list) return false;
  int n = 0;
  for (TSnmpMessage *message : messages) {
    ++n;
    if (!XmlAddComment(doc, list,
                       W(" " + itemTitle + ": " + std::to_string(n) + " - " + message->GetTrapName() + " ")))
      return false;
    HQUILLNODE element = XmlAddNode(doc, list, item, u"");
    if (!element || !XmlAddAttributeInteger(doc, element, u"idx", n) ||
        !AddJobGeneral(doc, element, *message) || !message->SaveXml(doc, element))
      return false;
  }
  return XmlSaveDocument(document, fileName, true);
}

std::vector<TSnmpMessage *> InReceptionOrder(std::vector<TSnmpMessage *> messages) {
  std::stable_sort(messages.begin(), messages.end(),
                   [](TSnmpMessage *a, TSnmpMessage *b) { return CompareSnmpMessages(*a, *b, 0) < 0; });
  return messages;
}

// One stored notification of a log; null when reading must stop, and
// *skip when the notification is left out.
TSnmpMessagePtr ReadNotification(HQUILLDOC doc, HQUILLNODE node, bool *stop) {
  *stop = false;
  HQUILLNODE general = QuillFindChildW(doc, node, u"general");
  if (!general) {
    *stop = true;
    return nullptr;
  }
  const double time = ReadGeneralTime(doc, general, 0);
  const std::string operation = QuillFindChildW(doc, general, u"operation")
                                    ? kx::Utf16ToUtf8(XmlFindChild(doc, general, u"operation", u"get"))
                                    : std::string("get");
  if (operation != "trap" && operation != "v1_trap" && operation != "inform") return nullptr;
  HQUILLNODE protocol = QuillFindChildW(doc, node, u"protocol");
  HQUILLNODE pduNode = QuillFindChildW(doc, node, u"pdu");
  HQUILLNODE objects = pduNode ? QuillFindChildW(doc, pduNode, u"objects") : nullptr;
  TAgentXmlSettings agent;
  std::unique_ptr<TUsmUser> user;
  if (!protocol || !objects || !ReadAgentAndUserXml(doc, protocol, &agent, user)) {
    *stop = true;
    return nullptr;
  }
  TPduXmlValues pdu;
  (void)ReadPduXml(doc, pduNode, &pdu, 0);
  auto message = std::make_unique<TSnmpMessage>();
  message->AssignMessageXml(time, agent, user.get(), pdu, 0);
  if (message->m_nProtocolVersion == 3) {
    BYTE id[256];
    int count = 0, size = 0;
    if (XmlFindChildOctets(doc, general, u"security_engine_id", id, sizeof id, &count, &size) && count > 0)
      message->m_smiSecurityEngineId.assign(id, id + count);
  }
  int position = operation == "v1_trap" && message->GetVbCount() > 1 ? 2 : 0;
  const bool insert = operation == "v1_trap";
  XmlForEachElement(doc, objects, [&](HQUILLNODE object) {
    if (XmlGetNodeName(doc, object, u"") != u"object") return;
    smiOID oid{0, nullptr};
    smiVALUE value{};
    if (!ReadVarBindXmlDefault(doc, object, &oid, &value)) return;
    if (insert)
      message->InsertBinding(position++, oid, value);
    else
      message->AddBinding(oid, value);
    FreeOidAndValue(&oid, &value);
  });
  message->GetTrapName();
  return message;
}

}  // namespace

std::string NotificationOperationText(const TSnmpMessage &message) {
  switch (message.m_nPduType) {
    case SNMP_PDU_INFORM:
      return "inform";
    case SNMP_PDU_V1TRAP:
      return "v1_trap";
    case SNMP_PDU_TRAP:
      return message.m_nProtocolVersion == 1 ? "v1_trap" : "trap";
    default:
      return "unknown";
  }
}

TNotifyFileKind ChooseSaveKind(std::string *fileName, int filterIndex) {
  std::string extension = Lower(ExtensionOf(*fileName));
  if (extension.empty()) {
    static const char *const kExtensions[] = {"", ".dvfx", ".mvbx", ".mofx"};
    if (filterIndex >= 1 && filterIndex <= 3) {
      extension = kExtensions[filterIndex];
      *fileName += extension;
    }
  }
  if (extension == ".dvfx") return TNotifyFileKind::Dvfx;
  if (extension == ".mvbx") return TNotifyFileKind::Mvbx;
  if (extension == ".mofx") return TNotifyFileKind::Mofx;
  return TNotifyFileKind::None;
}

std::string MvbxIndexedName(const std::string &fileName, int index) {
  const fs::path path(fileName);
  const std::string extension = path.extension().string();
  const std::string stem = fileName.substr(0, fileName.size() - extension.size());
  return stem + "_" + std::to_string(index) + extension;
}

bool WriteNotificationLog(const std::string &fileName, const std::vector<TSnmpMessage *> &messages) {
  return WriteItems(vantage_xml::Dinvale, u"Notifications", u"notifications", "Notification", u"notification",
                    fileName, InReceptionOrder(messages));
}

bool WriteOperationsFile(const std::string &fileName, const std::vector<TSnmpMessage *> &messages) {
  return WriteItems(vantage_xml::MultipleOperation, u"Jobs", u"jobs", "Job", u"job", fileName,
                    InReceptionOrder(messages));
}

bool WriteVariableBindingsFile(const std::string &fileName, TSnmpMessage &message) {
  TXmlDocument document = XmlCreateVantageDocument(vantage_xml::MultipleVariableBindings);
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE messages = XmlAddSection(doc, document.Root(), u"Notifications", u"messages");
  HQUILLNODE element = messages ? XmlAddNode(doc, messages, u"message", u"") : nullptr;
  if (!element || !message.SaveXml(doc, element)) return false;
  return XmlSaveDocument(document, fileName, true);
}

bool LoadFileXmlDvfx(const std::string &fileName, TSnmpMessageList &list) {
  TXmlDocument document = XmlLoadVantageDocument(fileName, vantage_xml::Dinvale, u"1.0");
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE notifications = QuillFindChildW(doc, document.Root(), u"notifications");
  if (!notifications || !QuillGetFirstChild(doc, notifications)) return false;
  bool stop = false;
  for (HQUILLNODE node = QuillGetFirstChild(doc, notifications); node && !stop;
       node = QuillGetNextSibling(doc, node)) {
    if (XmlGetNodeName(doc, node, u"") != u"notification") continue;
    if (TSnmpMessagePtr message = ReadNotification(doc, node, &stop)) list.push_back(std::move(message));
  }
  return true;
}

bool LoadFileXmlMvbx(const std::string &fileName, TSnmpMessageList &list, HSNMP_SESSION session) {
  HSNMP_VBL vbl = SnmpCreateVbl(session, nullptr, nullptr);
  if (!vbl) return false;
  TXmlDocument document = XmlLoadVantageDocument(fileName, vantage_xml::MultipleVariableBindings, u"1.0");
  HQUILLDOC doc = document.Doc();
  HQUILLNODE messages = document ? QuillFindChildW(doc, document.Root(), u"messages") : nullptr;
  if (!messages) {
    SnmpFreeVbl(vbl);
    return false;
  }
  HQUILLNODE message = QuillFindChildW(doc, messages, u"message");
  HQUILLNODE general = message ? QuillFindChildW(doc, message, u"general") : nullptr;
  // The message's own time is when it was received; the document's is when
  // the file was written, taken only when the message has none.
  const double time = ReadGeneralTime(doc, general, ReadGeneralTime(doc, document.General(), NowDateTime()));
  HQUILLNODE protocol = message ? QuillFindChildW(doc, message, u"protocol") : nullptr;
  HQUILLNODE pduNode = message ? QuillFindChildW(doc, message, u"pdu") : nullptr;
  TAgentXmlSettings agent;
  std::unique_ptr<TUsmUser> user;
  TPduXmlValues pdu;
  if (general && protocol && pduNode && ReadAgentAndUserXml(doc, protocol, &agent, user) &&
      (ReadPduXml(doc, pduNode, &pdu, vbl) || true) &&
      (pdu.nPduType == SNMP_PDU_V1TRAP || pdu.nPduType == SNMP_PDU_INFORM || pdu.nPduType == SNMP_PDU_TRAP)) {
    auto m = std::make_unique<TSnmpMessage>();
    if (pdu.nPduType != SNMP_PDU_V1TRAP) {
      if (m->AssignMessageXml(time, agent, user.get(), pdu, vbl)) list.push_back(std::move(m));
    } else if (m->AssignMessageXml(time, agent, user.get(), pdu, 0)) {
      // The file holds an SNMPv1 trap's own bindings only: sysUpTime.0,
      // snmpTrapOID.0 and snmpTrapEnterprise.0 are made again from its
      // fields and the bindings go between them, as a log's are read.
      int position = m->GetVbCount() > 1 ? 2 : 0;
      const smiUINT32 count = SnmpCountVbl(vbl);
      for (smiUINT32 i = 1; i <= count; ++i) {
        smiOID oid{0, nullptr};
        smiVALUE value{};
        if (SnmpGetVb(vbl, i, &oid, &value) != SNMPAPI_SUCCESS) continue;
        m->InsertBinding(position++, oid, value);
        FreeOidAndValue(&oid, &value);
      }
      m->GetTrapName();
      list.push_back(std::move(m));
    }
  }
  SnmpFreeVbl(vbl);
  return true;
}

bool LoadNotificationFile(const std::string &fileName, TSnmpMessageList &list, HSNMP_SESSION session) {
  if (Lower(ExtensionOf(fileName)) == ".mvbx") return LoadFileXmlMvbx(fileName, list, session);
  return LoadFileXmlDvfx(fileName, list);
}

std::unique_ptr<TNotifyTabDataDescriptor> MakeFileTabDescriptor(const std::string &fileName,
                                                                TSnmpMessageList list) {
  auto d = std::make_unique<TNotifyTabDataDescriptor>();
  d->m_sFileName = fileName;
  d->m_sFileNameOnTab = fs::path(fileName).filename().string();
  d->m_sHint = "File: " + fileName;
  d->m_nSelectedItemIndex = 0;
  d->m_nColumnSortIndex = -1;
  d->m_bColumnSortDirection = false;
  d->m_nTabIndex = -1;
  if (!list.empty()) {
    d->m_nDateTimeFirst = list.front()->m_nDateTime;
    d->m_nDateTimeLast = list.back()->m_nDateTime;
  }
  for (const TSnmpMessagePtr &m : list) d->IncrementStatistics(*m);
  d->m_LoadedTrapsList = std::move(list);
  d->m_bHasList = true;
  return d;
}
