// The agent ("protocol"), PDU ("pdu"), variable-binding list ("objects") and
// MIB-module ("mib_modules") elements that every data file of the manager
// carries in the same form. The routines write under an element the caller
// gives and read from an element the caller found; they never open files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/StaticEnums.h"
#include "conduit/conduit.h"
#include "query/TlsCredentials.h"
#include "quill/quill.h"

class TAgentProfile;
class TStringList;
class TUsmUser;

// ---- the agent element -------------------------------------------------------

// The comment " Protocol " and the "protocol" element with every setting of
// the agent. True once "access" exists.
bool WriteAgentXml(HQUILLDOC hXmlDoc, HQUILLNODE hParent, const TAgentProfile &agent);
// Reads a "protocol" element into the agent. False, with the agent
// untouched, when the element lacks "access".
bool ReadAgentXml(HQUILLDOC hXmlDoc, HQUILLNODE hProtocol, TAgentProfile &agent);

// The settings of an agent element as loose values, for files that keep
// them apart from an agent profile (graph series, notification logs).
// The security model and the transport-security values take part only in
// the "Settings" forms.
struct TAgentXmlSettings : TTlsLocalCredentials {
  std::string sManagerAddress;
  uint32_t dwManagerPort = 161;
  std::string sAgentAddress = "127.0.0.1";
  uint32_t dwAgentPort = 161;
  std::string sCommunity = "public";
  std::string sSetCommunity = "private";
  uint32_t dwTimeout = 5;
  uint32_t dwRetransmits = 4;
  TTransportProtocol dwTransport = tpUdp;
  TSnmpProtocolVersion dwVersion = SPV_SNMPv1;
  bool bUseGetBulk = true;
  uint32_t dwNonRepeaters = 0;
  uint32_t dwMaxRepetitions = 10;
  TSecurityLevel dwSecurityLevel = slNone;
  TSecurityModel dwSecurityModel = smNone;
  std::string sTlsAgentFingerprint;
  std::string sTlsAgentFingerprintAlgorithm;
};

// Fills a temporary agent with the values (its user cleared, then copied
// from user when there is one) and writes it with WriteAgentXml.
bool WriteAgentSettingsXml(HQUILLDOC hXmlDoc, HQUILLNODE hParent, const TAgentXmlSettings &values,
                           const TUsmUser *user);
// The same without the model and the transport-security values: the model
// is the user-based one for SNMPv3 and none otherwise.
bool WriteAgentValuesXml(HQUILLDOC hXmlDoc, HQUILLNODE hParent, const TAgentXmlSettings &values,
                         const TUsmUser *user);
// Reads the "protocol" element into a temporary agent and, on success, hands
// every value out; user is given a new object when it has none, then is
// cleared and copied from the read user. False, with nothing changed, when
// ReadAgentXml fails.
bool ReadAgentSettingsXml(HQUILLDOC hXmlDoc, HQUILLNODE hProtocol, TAgentXmlSettings *values,
                          std::unique_ptr<TUsmUser> &user);
// The same without the model and the transport-security values, which stay
// as they were in values.
bool ReadAgentAndUserXml(HQUILLDOC hXmlDoc, HQUILLNODE hProtocol, TAgentXmlSettings *values,
                         std::unique_ptr<TUsmUser> &user);

// Called with the agent after each successful ReadAgentXml, so that an agent
// bound to an address box shows the address it read; null removes the hook.
void SetAgentXmlVisualizeHook(std::function<void(TAgentProfile &)> hook);

// ---- numbered text lines -----------------------------------------------------

// The text split at its line breaks, one lineName element per line with the
// index attribute "000", "001", ... under a new element elementName.
bool WriteTextLinesXml(HQUILLDOC hXmlDoc, HQUILLNODE hParent, const char *elementName, const char *lineName,
                       const char *indexName, const std::string &text);
// The lines joined in document order, each followed by CR LF; false when
// elementName is missing.
bool ReadTextLinesXml(HQUILLDOC hXmlDoc, HQUILLNODE hParent, const char *elementName, const char *lineName,
                      const char *indexName, std::string *text);

// ---- variable bindings ---------------------------------------------------------

// The comment " Objects ", "objects" (handed out) and one "object" per
// binding of the list (none without a list).
bool WriteVarBindListXml(HQUILLDOC hXmlDoc, HQUILLNODE hParent, HSNMP_VBL hVbl, HQUILLNODE *hObjects);
// Appends every readable "object" to the list (none without one). An
// unreadable object is reported ("Error reading object from XML file.")
// and skipped. True when one object was read or "objects" is empty.
bool ReadVarBindListXml(HQUILLDOC hXmlDoc, HQUILLNODE hObjects, HSNMP_VBL hVbl);

// ---- the PDU element -----------------------------------------------------------

struct TPduXmlValues {
  smiINT32 nPduType = SNMP_PDU_GET;
  smiINT32 nErrorStatus = 0;
  smiINT32 nErrorIndex = 0;
  smiINT32 nNonRepeaters = 0;
  smiINT32 nMaxRepetitions = 0;
  // The SNMPv1 trap's fields.
  DWORD dwAgentAddress = 0;
  std::string sAgentAddress;
  int32_t nGenericType = 0;
  int32_t nSpecificType = 0;
  uint32_t dwTimeStamp = 0;
  bool bTimeStampAutomatic = false;
  std::string sEnterpriseOid;
};

// The comment " Pdu ", "pdu" and its "objects"; the two nodes are handed out
// when asked for.
bool WritePduXml(HQUILLDOC hXmlDoc, HQUILLNODE hParent, const TPduXmlValues &pdu, HSNMP_VBL hVbl,
                 HQUILLNODE *hPdu = nullptr, HQUILLNODE *hObjects = nullptr);
// Reads a "pdu" element; its bindings are appended to the list. False
// without "objects" (the other values are read all the same).
bool ReadPduXml(HQUILLDOC hXmlDoc, HQUILLNODE hPdu, TPduXmlValues *pdu, HSNMP_VBL hVbl);

// ---- MIB modules ---------------------------------------------------------------

// Writes "mib_modules" when a flag is set or the list has entries.
bool WriteMibModulesXml(HQUILLDOC hXmlDoc, HQUILLNODE hParent, bool bLoad, bool bKeep,
                        const TStringList *modules);
// Replaces the flags and the list; false (both flags false, the list empty)
// without "general".
bool ReadMibModulesXml(HQUILLDOC hXmlDoc, HQUILLNODE hModules, bool *bLoad, bool *bKeep,
                       TStringList *modules);
