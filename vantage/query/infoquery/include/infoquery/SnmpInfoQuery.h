// The info query: the engine query behind an info window (and the windows
// that poll agents the same way). Its query entries are the window's query
// set; it reports to its window by posted messages:
//   1124 a request went out: the text "Query <OID> ...", "Query ..." or
//        "Operation aborted." (a TInfoQueryText payload);
//   1125 the run is complete: the collected bindings (a TInfoQueryResponses
//        payload);
//   1126 time-out (wParam 0, lParam the identifier);
//   1127 an SNMPv3 report or time synchronisation (wParam 0, lParam the identifier);
//   1128 the run ended by an engine error: the text naming it (a TInfoQueryText);
//   1129 a response arrived: wParam its protocol version, lParam its
//        transport shifted left by 16 with its security level in the low byte.
// A payload travels in lParam and belongs to the receiver (taken with
// kx::qt::TakePayloadAs, freed with the message when not taken); for 1124
// 1125 and 1128 the identifier is in wParam.
#pragma once

#include <string>

#include "common/QueryEntries.h"
#include "common/StaticFunctions.h"
#include "kxqt/MessagePump.h"
#include "query/SnmpEngineQuery.h"

constexpr UINT kInfoQuerySentMessage = 1124;
constexpr UINT kInfoQueryCompleteMessage = 1125;
constexpr UINT kInfoQueryTimeoutMessage = 1126;
constexpr UINT kInfoQueryReportMessage = 1127;
constexpr UINT kInfoQueryInternalErrorMessage = 1128;
constexpr UINT kInfoQuerySecureBarMessage = 1129;
// The root text that asks for the whole tree.
inline constexpr char kInfoFullTreeRoot[] = "VANTAGE_INFO_FULL_TREE";

struct TInfoQueryText : kx::qt::PostedPayload {
  std::string text;
  bool nothingSent = false;  // the request never left: the shown rows go
};

// The bindings of one run, in the order received; the records are freed
// with the payload.
struct TInfoQueryResponses : kx::qt::PostedPayload {
  TResponseList list;
  ~TInfoQueryResponses() override { FreeResponseList(&list); }
};

class TSnmpInfoQuery : public TSnmpEngineQuery {
 public:
  TSnmpInfoQuery(HWND hWnd, int32_t nId);
  // Cancels a running request (waiting as CancelQuery does) and frees the query set.
  ~TSnmpInfoQuery() override;

  // Empties the list and fills it with the factory query set; true.
  static bool AddFactoryStartStopConditions(TQueryEntryList &list);
  // Appends an entry for the root: the whole tree for "VANTAGE_INFO_FULL_TREE",
  // else the subtree of the root's MIB node (an entry without a start when
  // no loaded node has the OID; a run passes such an entry over).
  void SetRootNode(const std::string &sRootNode);
  // The same, as a table entry collecting only the listed instances.
  void SetRootNodeForTableWithSelectedInstances(const std::string &sRootNode, const std::string &sIndexPrefix,
                                                const TStringList &Instances);

  bool StartQuery() override;
  bool CancelQuery() override;
  bool GetNewOidSet(uint32_t nIndex, PQueryEntry *pEntry) override;
  bool OnQueryComplete() override;
  bool OnQueryTimeout() override;
  bool OnQueryProtocolReport() override;
  bool OnQueryProtocolSynchronize() override;
  // Posts 1128 with a text naming the failure.
  bool OnQueryInternalError() override;
  bool OnUpdateSecureBar(TSnmpProtocolVersion version, TSnmpProtocolTransport transport,
                         TSecurityLevel level) override;
  void QueryOnAfterSendMsg(TSnmpQuery *Sender, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                           HSNMP_PDU, HSNMP_VBL hVbl) override;

  HWND m_hWnd = nullptr;
  int32_t m_nId = 0;
  TQueryEntryList FQuerySetList;

 private:
  void AppendRootEntry(const std::string &sRootNode, DWORD kind, const std::string &prefix,
                       const TStringList *instances);
};
