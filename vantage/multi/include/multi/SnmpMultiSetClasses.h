// The operations of the multiple-operations window: a named step of one of
// eight kinds (seven SNMP operations and a timer) with its request bindings,
// the SNMPv1 trap fields, the timer's wait and what its last execution left
// behind; and the routines over the window's list of operations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/StaticEnums.h"
#include "conduit/conduit.h"
#include "multi/VarBind.h"
#include "vault/vault.h"

enum TSnmpMultiSetOperation : uint8_t {
  SMSO_OPERATION_GET = 0,
  SMSO_OPERATION_GETNEXT = 1,
  SMSO_OPERATION_GETBULK = 2,
  SMSO_OPERATION_TRAP = 3,
  SMSO_OPERATION_V1TRAP = 4,
  SMSO_OPERATION_INFORM = 5,
  SMSO_OPERATION_SET = 6,
  SMSO_OPERATION_TIMER = 7,
};

enum TSnmpMultiSetStatus : uint8_t {
  SMSS_SET_IDLE = 0,
  SMSS_SET_PENDING = 1,
  SMSS_SET_FINISHED_SUCCESS = 2,
  SMSS_SET_FINISHED_ERROR = 3,
  SMSS_SET_FINISHED_TIMEOUT = 4,
};

// PDU tags of the operations.
constexpr int kPduGet = 160, kPduGetNext = 161, kPduSet = 163, kPduV1Trap = 164, kPduGetBulk = 165,
              kPduInform = 166, kPduTrap = 167;

// The enterprise of new SNMPv1 trap fields.
std::string DefaultTrapEnterpriseOid();

// One request or response binding with its enabled flag.
class TSnmpMultiSetVbDescriptor {
 public:
  TSnmpMultiSetVbDescriptor() = default;
  TSnmpMultiSetVbDescriptor(const smiOID &oid, const smiVALUE &value, bool enabled)
      : FBinding(oid, value), FChecked(enabled) {}
  // Stores copies of the OID and value and the flag; true.
  bool AddBinding(const smiOID &oid, const smiVALUE &value, bool enabled);
  // Reads binding nIndex (1-based) of an engine list and tells binding
  // errors (exceptions; with bReport the USM statistics counters). False
  // when the engine could not read it.
  bool AddBindingVbl(HSNMP_VBL hVbl, int nIndex, bool &bIsError, std::string &sError, bool bReport);

  [[nodiscard]] const smiOID &FOid() const { return FBinding.Oid(); }
  [[nodiscard]] const smiVALUE &FValue() const { return FBinding.Value(); }
  TVarBind FBinding;
  bool FChecked = true;
};

// The error text of an exception value or (in a report) of a USM statistics
// counter; empty for none.
std::string BindingErrorText(const smiOID &oid, const smiVALUE &value, bool bReport);

class TSnmpMultiSetDescriptor {
 public:
  using TVbList = std::vector<std::unique_ptr<TSnmpMultiSetVbDescriptor>>;

  TSnmpMultiSetDescriptor();

  bool AddBinding(const smiOID &oid, const smiVALUE &value, bool bEnabled);
  // Frees the binding when it is one of this operation's request bindings
  // and sets the pointer to null; false (nothing freed) otherwise.
  bool DeleteBinding(TSnmpMultiSetVbDescriptor *&smsvbdp);
  bool DeleteAllBindings();
  void SetCheckedBinding(int nIndex, bool bChecked);
  void GetCheckedBinding(int nIndex, bool &bChecked) const;
  [[nodiscard]] bool AnyBindings() const;
  bool AddResponseBinding(const smiOID &oid, const smiVALUE &value);
  bool AddResponseBindingsVbl(HSNMP_VBL hVbl, bool &bIsError, std::string &sError, bool bReport);
  // The 1-based position of the first response binding that does not answer
  // the checked request binding at its place (another object, or for a Get
  // Next one not past it; one past the response when bindings are missing),
  // or 0 when the response answers the request.
  [[nodiscard]] size_t FirstUnmatchedResponse() const;
  // The same for a Get Bulk sent with these counts: more bindings than asked
  // for, or one that is not past the object it follows (the one sent for the
  // first answer of each, the previous answer of its column after that).
  [[nodiscard]] size_t FirstUnmatchedBulkResponse(uint32_t nonRepeaters, uint32_t maxRepetitions) const;
  bool ClearResponses();
  [[nodiscard]] std::string GetOperation() const;
  [[nodiscard]] bool IsCompatibleOperation(TSnmpProtocolVersion nProtocolVersion) const;
  [[nodiscard]] bool ExpertSystemTcpTrapNotYetSupported(TSnmpProtocolVersion nProtocolVersion,
                                                        TTransportProtocol nProtocolTransport) const;
  [[nodiscard]] bool ExpertSystemTsmTrapNotYetSupported(TSnmpProtocolVersion nProtocolVersion,
                                                        TSecurityModel nSecurityModel) const;
  [[nodiscard]] int GetPduType() const;
  [[nodiscard]] bool IsNotification() const;

  std::string sName;
  TVbList ListVbs;
  TVbList ListVbsResponses;
  bool FChecked = true;
  bool FSelected = false;
  TSnmpMultiSetStatus nSetStatus = SMSS_SET_IDLE;
  TSnmpMultiSetOperation nSetOperation = SMSO_OPERATION_GET;
  int32_t nFSnmpV1TrapGenericTrap = 1;
  int32_t nFSnmpV1TrapSpecificTrap = 0;
  std::string sFSnmpV1TrapAgentAddress = "127.0.0.1";
  std::string sFSnmpV1TrapEnterpriseOid;
  uint32_t dwFSnmpV1TrapTimeStamp = 0;
  bool bFSnmpV1TrapAutoTimeStamp = true;
  int32_t nMsTimeout = 100;
  int32_t nErrorStatus = 0;
  int32_t nErrorIndex = 0;
  std::string sError;
  hVltNode hVltTableEntry = nullptr;
  std::string sInstance;
};

using TSnmpMultiSetList = std::vector<std::unique_ptr<TSnmpMultiSetDescriptor>>;

// The display name of a kind ("" outside 0..7).
std::string OperationDisplayName(int kind);
// The PDU tag of a kind (160 for a timer and outside 0..7).
int OperationPduType(int kind);
// The file keyword of a kind ("unknown" outside 0..7) and back (Get for an
// unknown keyword; the comparison is exact).
std::string OperationKeyword(int kind);
TSnmpMultiSetOperation OperationFromKeyword(const std::string &keyword, bool *known = nullptr);

void UnselectAllOperations(TSnmpMultiSetList &list);
void FindPrevNextError(const TSnmpMultiSetList &list, int nIndex, bool &bPrevFound, bool &bNextFound,
                       int &nPrevIndex, int &nNextIndex);

// The Operation cell of a timer: "250 ms", "2 s ", "1.050 s".
std::string TimerWaitText(int32_t ms);
