// The files of the multiple-variable-bindings window: the binary ".mvb"
// form (header, one record per binding with its data, trailer), the XML
// ".mvbx" form (agent, PDU and bindings) and the objects of an agent
// snapshot (".asfx") taken as a list of bindings. Nothing here shows a
// message: the results say what went wrong and the window tells the user.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "multi/VarBind.h"

class TAgentProfile;

// ---- binary ".mvb" ---------------------------------------------------------

constexpr uint32_t kMvbStartMark = 0x1558ABC2;
constexpr uint32_t kMvbEndMark = 0x1543DDC1;
constexpr size_t kMvbHeaderSize = 52;
constexpr size_t kMvbRecordSize = 56;
constexpr size_t kMvbTrailerSize = 12;
// Data blocks of this size or larger are refused.
constexpr uint32_t kMvbMaxDataSize = 10240;

// The file's bytes for the bindings and the error fields of the shown state.
std::string WriteMvbBytes(const TVarBindList &bindings, uint32_t errorIndex, uint32_t errorStatus);

enum class TMvbReadError { None, ReadError, Corrupted, BadVersion, BadSignature };

struct TMvbReadResult {
  TMvbReadError error = TMvbReadError::None;
  TVarBindList bindings;
  uint32_t errorIndex = 0;
  uint32_t errorStatus = 0;
};

// Reads the bytes of a ".mvb" file. Every count and size is checked against
// the others and against the bytes there are; the first failed check ends
// the read with nothing kept.
TMvbReadResult ReadMvbBytes(std::string_view bytes);
// The message of a failed read ("File NAME is corrupted." ...); empty for None.
std::string MvbReadErrorText(TMvbReadError error, const std::string &fileName);

// ---- XML ".mvbx" ------------------------------------------------------------

// The header fields of an SNMPv1 trap.
struct TV1TrapFields {
  int32_t nGenericTrap = 0;
  int32_t nSpecificTrap = 0;
  std::string sAgentAddress;
  std::string sEnterpriseOid;
  uint32_t dwTimeStamp = 0;
  bool bAutoTimeStamp = true;
};

struct TMvbxContent {
  int nPduType = 160;  // as written: 164 for a trap sent with an SNMPv1 profile
  int32_t nErrorStatus = 0;
  int32_t nErrorIndex = 0;
  int32_t nNonRepeaters = 0;
  int32_t nMaxRepetitions = 0;
  TV1TrapFields trap;
  TVarBindList bindings;
};

// Writes the file (beside its name, then renamed; owner-only, as the agent
// element carries communities or keys). False when any step fails; the old
// file then stays as it was.
bool SaveMvbxFile(const std::string &path, const TAgentProfile &agent, const TMvbxContent &content);

struct TMvbxLoadResult {
  bool ok = false;           // the file is a bindings file of version 1.0
  bool messageRead = false;  // a message with "general" and "protocol" was there
  bool agentRead = false;    // the protocol element was read into the agent
  bool pduRead = false;      // the pdu element was read
  TMvbxContent content;
};

// Reads a ".mvbx" file. Unless bindingsOnly the agent element goes into
// agent (left as it was when it cannot be read).
TMvbxLoadResult LoadMvbxFile(const std::string &path, bool bindingsOnly, TAgentProfile *agent);

// ---- agent snapshots -----------------------------------------------------------

// Told after every 16th object with the count read so far; false stops the
// read (the caller is going away).
using TImportProgress = std::function<bool(int count)>;

struct TSnapshotObjects {
  bool ok = false;  // a snapshot of version 1.0 with "general" and "objects"
  bool stopped = false;
  int numberOfObjects = 0;  // as "general" announces it
  TVarBindList bindings;    // in file order; unreadable objects passed over
};

// Only the announced number of objects (0 when the file is not a snapshot).
int ReadSnapshotObjectCount(const std::string &path);
TSnapshotObjects ReadAgentSnapshotObjects(const std::string &path, const TImportProgress &progress = {});
