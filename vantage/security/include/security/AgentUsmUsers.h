// The rows of an agent's usmUserTable as the remote user manager reads and
// writes them: the kept bindings of a walk, one descriptor per row with its
// decoded index, the built-in display texts and the SET bindings of each
// operation on a row.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "conduit/conduit.h"

// usmUserTable, the OID just past it and usmUserEntry.
inline constexpr char kUsmUserTableOid[] = "1.3.6.1.6.3.15.1.2.2";
inline constexpr char kUsmUserTableStopOid[] = "1.3.6.1.6.3.15.1.2.3";
inline constexpr char kUsmUserEntryOid[] = "1.3.6.1.6.3.15.1.2.2.1";

// Dotted text of sub-identifiers, and the sub-identifiers of a dotted text
// of digits.
[[nodiscard]] std::string JoinSubIds(const smiUINT32 *first, const smiUINT32 *last);
[[nodiscard]] std::vector<smiUINT32> ParseDottedOid(const char *text);

// One received binding that a walk keeps; owns its OID and value.
class TKeptVarBind {
 public:
  static constexpr uint32_t kMarker = 0x1984FFAA;
  // Takes over the engine memory of oid and value (both left empty).
  TKeptVarBind(smiOID *oid, smiVALUE *value);
  ~TKeptVarBind();
  TKeptVarBind(const TKeptVarBind &) = delete;
  TKeptVarBind &operator=(const TKeptVarBind &) = delete;

  uint32_t dwMarker = kMarker;
  smiOID oid{0, nullptr};
  smiVALUE value{};
};

// The usmUserTable columns that a row descriptor holds (1 .. 13).
enum TUsmUserColumn : int {
  uucEngineId = 1,
  uucName,
  uucSecurityName,
  uucCloneFrom,
  uucAuthProtocol,
  uucAuthKeyChange,
  uucOwnAuthKeyChange,
  uucPrivProtocol,
  uucPrivKeyChange,
  uucOwnPrivKeyChange,
  uucPublic,
  uucStorageType,
  uucStatus,
};

namespace agentusm {

// One usmUserTable row: its instance, the engine identifier decoded from it
// and the kept binding of each column it has (not owned).
class TAgentUserDescriptor {
 public:
  // The row of an instance n.e1...en.m.u1...um; the engine identifier is
  // decoded when n + 1 is less than the instance's length.
  explicit TAgentUserDescriptor(std::vector<smiUINT32> instance);

  [[nodiscard]] const TKeptVarBind *Column(int column) const;
  void SetColumn(int column, const TKeptVarBind *kept);
  // The dotted instance, and its first n + 1 sub-identifiers (empty when the
  // instance is not longer than that).
  [[nodiscard]] std::string InstanceText() const;
  [[nodiscard]] std::string EngineIndexText() const;

  std::vector<smiUINT32> oidInstance;
  std::vector<BYTE> octetsEngineId;

 private:
  std::array<const TKeptVarBind *, 13> columns_{};
};

}  // namespace agentusm

// The kept bindings of a walk and the rows built from them, in order of first
// appearance. Bindings outside usmUserEntry and column numbers beyond 13 are
// kept but stand for no cell.
class TAgentUsmUserRows {
 public:
  // Takes over the binding's memory.
  void Keep(smiOID *oid, smiVALUE *value);
  // Builds the rows from every binding kept; false when none was kept.
  [[nodiscard]] bool Build();
  void Clear();
  [[nodiscard]] const std::vector<std::unique_ptr<agentusm::TAgentUserDescriptor>> &Rows() const {
    return users_;
  }
  [[nodiscard]] size_t KeptCount() const { return kept_.size(); }

 private:
  std::vector<std::unique_ptr<TKeptVarBind>> kept_;
  std::vector<std::unique_ptr<agentusm::TAgentUserDescriptor>> users_;
};

// Built-in texts used when no MIB module renders the values.
[[nodiscard]] std::string ProtocolOidText(const smiOID &oid);
[[nodiscard]] std::string StorageTypeText(int32_t value);
[[nodiscard]] std::string RowStatusText(int32_t value);

// The operations on a row that the manager commits in one SET.
enum TUsmUserOperation : int {
  uuoClone = 1,
  uuoDelete = 3,
  uuoEnable = 4,
  uuoDisable = 5,
  uuoAuthKeyChange = 6,
  uuoPrivKeyChange = 7,
};

// One binding of such a SET: the OID text and an INTEGER, OBJECT IDENTIFIER
// (dotted text) or OCTET STRING value.
struct TUsmCommitBinding {
  std::string oid;
  smiUINT32 syntax = SNMP_SYNTAX_INT;
  int32_t integer = 0;
  std::string oidValue;
  std::vector<BYTE> octets;
};

// The name octets as an index part: their count followed by each octet.
[[nodiscard]] std::string NameIndexText(const std::string &name);

// The bindings of an operation on the row, in the order sent; empty when the
// operation is unknown or a clone lacks a name or the row an engine index.
[[nodiscard]] std::vector<TUsmCommitBinding> UsmCommitBindings(int operation,
                                                               const agentusm::TAgentUserDescriptor &row,
                                                               const std::string &newName,
                                                               const std::vector<BYTE> &keyChange);
