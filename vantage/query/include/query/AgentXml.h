// The agent ("protocol"), PDU ("pdu"), variable-binding list ("objects") and
// MIB-module ("mib_modules") elements that every data file of the manager
// carries in the same form. The routines write under an element the caller
// gives and read from an element the caller found; they never open files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "conduit/conduit.h"
#include "quill/quill.h"

class TAgentProfile;
class TStringList;

// ---- the agent element -------------------------------------------------------

// The comment " Protocol " and the "protocol" element with every setting of
// the agent. True once "access" exists.
bool WriteAgentXml(HQUILLDOC hXmlDoc, HQUILLNODE hParent, const TAgentProfile &agent);
// Reads a "protocol" element into the agent. False, with the agent
// untouched, when the element lacks "access".
bool ReadAgentXml(HQUILLDOC hXmlDoc, HQUILLNODE hProtocol, TAgentProfile &agent);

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
