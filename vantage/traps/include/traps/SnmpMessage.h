// TSnmpMessage: one notification that the trap console received or read
// back from a notification log: when it arrived, where from and to, its
// version and PDU type, its community or SNMPv3 security parameters, the
// SNMPv1 trap fields and a copy of every variable binding. It gives the
// texts the console's list, details, report and live search show, works out
// the display name, writes itself as XML and tests itself against a search
// pattern. Security keys are never kept: they are dropped on reception.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "conduit/conduit.h"
#include "quill/quill.h"

class TKxString;
class TUsmUser;
struct TAgentXmlSettings;
struct TPduXmlValues;

// One variable binding in engine memory, owned by the message.
struct TSnmpValueDescriptor {
  smiOID m_Oid{0, nullptr};
  smiVALUE m_Value{};
};

// Which fields a live search looks at, one flag per option bit (bit order).
struct TSnmpMessageSearchFilter {
  bool bNo = false;
  bool bDate = false;
  bool bTime = false;
  bool bSourceAddress = false;
  bool bSourcePort = false;
  bool bDestinationAddress = false;
  bool bDestinationPort = false;
  bool bTransport = false;
  bool bSnmpProtocolVersion = false;
  bool bNotification = false;
  bool bMessageType = false;
  bool bCommunity = false;
  bool bTrapV1Generic = false;
  bool bTrapV1Specific = false;
  bool bTrapV1AgentAddress = false;
  bool bTrapV1TimeStamp = false;
  bool bTrapV1EnterpriseOid = false;
  bool bV3ContextName = false;
  bool bVbOid = false;
  bool bVbSyntax = false;
  bool bVbValue = false;
  bool bSearchOptionCaseSensitive = false;
  bool bSearchOptionWholeWordOnly = false;
};

// Protocol kinds of a message.
enum : int32_t {
  kKindUnknown = 0,
  kKindTrapV1 = 1,
  kKindTrapV2c = 2,
  kKindTrapV3 = 3,
  kKindInformV2c = 4,
  kKindInformV3 = 5,
  kKindMemoryFull = 14,
};

// Transport codes of the source and destination: those of the engine
// (kTransportUdpIpv4, kTransportIpx, kTransportUdpIpv6), 0 unknown.

class TSnmpMessage {
 public:
  static constexpr uint32_t kSignature = 0x16FFE134;

  TSnmpMessage();
  ~TSnmpMessage();
  TSnmpMessage(const TSnmpMessage &) = delete;
  TSnmpMessage &operator=(const TSnmpMessage &) = delete;

  [[nodiscard]] bool VerifySignature() const { return m_dwSignature == kSignature; }

  // Fills the message from one just taken from the engine; the caller keeps
  // and frees the handles. 0 when a binding cannot be copied.
  int AssignMessage(HSNMP_ENTITY hAgentEntity, HSNMP_ENTITY hManagerEntity, HSNMP_CONTEXT hViewContext,
                    HSNMP_VBL hVbl, HSNMP_PDU hPdu, smiINT pduType, smiINT32 requestId, smiINT errorStatus,
                    smiINT errorIndex);
  // Fills the message from a stored notification: the agent element's
  // values and user, the PDU element's values, and an optional binding list.
  int AssignMessageXml(double nMessageTime, const TAgentXmlSettings &agent, const TUsmUser *user,
                       const TPduXmlValues &pdu, HSNMP_VBL hVbl);
  int AddBinding(const smiOID &sOid, const smiVALUE &sValue);
  int InsertBinding(int nBindingIndex, const smiOID &sOid, const smiVALUE &sValue);
  int SetMemoryFull();
  [[nodiscard]] bool IsMemoryFull() const { return m_nProtocolKind == kKindMemoryFull; }

  // ---- texts of the record ----
  [[nodiscard]] std::string GetMessageDate() const;
  [[nodiscard]] std::string GetMessageTime() const;
  [[nodiscard]] std::string GetAgentPort() const { return std::to_string(m_wAgentPort); }
  [[nodiscard]] std::string GetManagerPort() const { return std::to_string(m_wManagerPort); }
  [[nodiscard]] std::string GetAgentTransport() const { return GetTransport(m_wAgentTransport); }
  [[nodiscard]] std::string GetManagerTransport() const { return GetTransport(m_wManagerTransport); }
  [[nodiscard]] static std::string GetTransport(uint16_t transport);
  [[nodiscard]] std::string GetPduType() const;
  [[nodiscard]] std::string GetProtocolVersion() const;
  [[nodiscard]] std::string GetProtocolKind() const;
  [[nodiscard]] std::string GetCommunity() const;
  [[nodiscard]] std::string GetUserContextName() const { return GetCommunity(); }
  [[nodiscard]] std::string GetSetCommunity() const { return {}; }
  [[nodiscard]] std::string GetUserContextEngineId() const;
  [[nodiscard]] std::string GetSecurityName() const;
  [[nodiscard]] std::string GetSecurityEngineId() const;
  [[nodiscard]] std::string GetSecurityLevel() const;
  [[nodiscard]] std::string GetAuthProtocol() const;
  [[nodiscard]] std::string GetPrivacyProtocol() const;

  // ---- trap fields ----
  [[nodiscard]] bool IsTrapConsistent() const;
  std::string GetTrapName();
  std::string GetTrapName_SortingCache();
  [[nodiscard]] std::string GetTrapOidString() const;
  [[nodiscard]] int32_t GetTrapGenericId() const;
  [[nodiscard]] uint32_t GetTrapSpecificId() const;
  [[nodiscard]] std::string GetTrapGenericIdString() const { return std::to_string(GetTrapGenericId()); }
  [[nodiscard]] std::string GetTrapSpecificIdString() const { return std::to_string(GetTrapSpecificId()); }
  [[nodiscard]] uint32_t GetTrapTimeStamp() const;
  [[nodiscard]] std::string GetTrapTimeStampString() const { return std::to_string(GetTrapTimeStamp()); }
  [[nodiscard]] std::string GetTrapTimeStampResolved() const;
  [[nodiscard]] std::string GetTrapEnterprise() const;
  [[nodiscard]] std::string GetTrapEnterpriseRaw() const;

  // ---- bindings ----
  [[nodiscard]] int GetVbCount() const { return static_cast<int>(m_ValueArray.size()); }
  [[nodiscard]] const TSnmpValueDescriptor *GetVb(int nIndex) const;
  [[nodiscard]] std::string GetVbOid(int nIndex) const;
  [[nodiscard]] std::string GetVbSyntax(int nIndex) const;
  [[nodiscard]] std::string GetVbValue(int nIndex) const;
  [[nodiscard]] std::string GetVbOidRaw(int nIndex) const;
  [[nodiscard]] static std::string SyntaxRawText(smiUINT32 syntax);
  [[nodiscard]] std::string GetVbSyntaxRaw(int nIndex) const;
  [[nodiscard]] std::string GetVbValueRaw(int nIndex) const;
  int GetVbAll(int nIndex, std::string *names, std::string *syntaxs, std::string *vals, int *leafType,
               std::string *namesRaw, std::string *syntaxsRaw, std::string *valsRaw) const;
  // The range of bindings the file writer, the search and the details show:
  // an SNMPv1 trap's own bindings (without the translated first two and last).
  [[nodiscard]] int ShownBindingsBegin() const;
  [[nodiscard]] int ShownBindingsEnd() const;

  // ---- storage and search ----
  // Writes the message into the element (an open Quill document); 1 when
  // the PDU part was written.
  int SaveXml(HQUILLDOC hXmlDoc, HQUILLNODE hXmlRootNode);
  int LoadXml(HQUILLDOC, HQUILLNODE) { return 1; }
  bool Filter(int nIndex, const std::string &sSearchPattern, const TSnmpMessageSearchFilter &smsf);
  // One text against the pattern as the live search matches.
  [[nodiscard]] static bool MatchText(const std::string &pattern, const std::string &text, bool caseSensitive,
                                      bool wholeWord);

  // ---- fields ----
  uint32_t m_dwSignature = 0;
  double m_nDateTime = 0;
  // Order of arrival in the live list (kept in memory only): the list may be
  // sorted by any column, and the oldest are still found by this.
  uint64_t m_nArrival = 0;
  uint32_t m_dwTickCount = 0;
  uint32_t m_dwValuesCount = 0;
  int32_t m_nProtocolVersion = 0;
  int32_t m_nPduType = 0;
  uint32_t m_dwRequestId = 0, m_dwErrorStatus = 0, m_dwErrorIndex = 0;
  std::string m_sAgentEntity;
  uint16_t m_wAgentPort = 0;
  uint16_t m_wAgentTransport = 0;
  std::string m_sManagerEntity;
  uint16_t m_wManagerPort = 0;
  uint16_t m_wManagerTransport = 0;
  int32_t m_nProtocolKind = 0;
  std::string m_sTrapV1AgentAddress;
  bool m_bTrapV1Specific = false;
  uint32_t m_dwGenericTrap = 0, m_dwSpecificTrap = 0, m_dwTimeStamp = 0;
  // Community (SNMPv1, SNMPv2c) or SNMPv3 context name, and the SNMPv3
  // engine identifiers and security name, as octets.
  std::vector<BYTE> m_smiContextName, m_smiContextEngineId, m_smiSecurityName, m_smiSecurityEngineId;
  uint32_t m_nSecurityModel = 0, m_nSecurityLevel = 0, m_nAuthProtocol = 0, m_nPrivProtocol = 0;
  std::string sFTrapName_SortingCache;
  bool bFTrapNameCached = false;
  smiOID m_oidEnterprise{0, nullptr};
  std::vector<TSnmpValueDescriptor> m_ValueArray;

 private:
  void ClearSecurity();
  int CopyBindings(HSNMP_VBL hVbl);
  [[nodiscard]] static std::string OctetsText(const std::vector<BYTE> &octets);
  [[nodiscard]] bool IsV1TrapOidBinding() const;
};

using TSnmpMessagePtr = std::unique_ptr<TSnmpMessage>;
using TSnmpMessageList = std::vector<TSnmpMessagePtr>;

// The message's kind from its version and PDU type.
[[nodiscard]] int32_t ProtocolKindOf(int32_t version, int32_t pduType);

// ---- MIB trap lookup ----
// One entry per SNMPv1 trap definition of the loaded modules whose number is
// nTrapNumber (generic traps of "snmp" left out): strings 1-4 = description,
// name, module, enterprise.
void FindSpecificTrapReferences(uint32_t nTrapNumber, std::vector<std::unique_ptr<TKxString>> &list);
// The same for definitions under the enterprise; the first match also fills
// sFirstTrapName ("enterprise::name", name, module, enterprise).
void FindSpecificTrapReferencesEnterprise(uint32_t nTrapNumber, const smiOID &oidEnterprise,
                                          std::vector<std::unique_ptr<TKxString>> &list,
                                          TKxString &sFirstTrapName);

// ---- order of messages by column ----
// Ascending comparison of two messages by absolute column 0-10 (< 0, 0, > 0);
// column 0 is reception order in both directions.
[[nodiscard]] int CompareSnmpMessages(TSnmpMessage &a, TSnmpMessage &b, int nAbsoluteColumn);
// Sorts the list by the column (stable), descending negating the comparison.
void SortSnmpMessages(TSnmpMessageList &list, int nAbsoluteColumn, bool bAscending);
