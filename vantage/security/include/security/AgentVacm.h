// The rows of an agent's VACM tables (vacmViewTreeFamilyTable,
// vacmAccessTable, vacmSecurityToGroupTable) as the VACM wizard reads them:
// the kept bindings of a read, one descriptor per row with its decoded
// index, the list cells, the security-to-group row the wizard proposes and
// the SET bindings that create it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "security/AgentUsmUsers.h"

inline constexpr char kVacmViewTreeFamilyEntryOid[] = "1.3.6.1.6.3.16.1.5.2.1";
inline constexpr char kVacmAccessEntryOid[] = "1.3.6.1.6.3.16.1.4.1";
inline constexpr char kVacmSecurityToGroupEntryOid[] = "1.3.6.1.6.3.16.1.2.1";

// A security model or level that the index did not give.
inline constexpr int32_t kVacmNotDecoded = -9999;

enum TVacmTable { vtTreeFamily, vtAccess, vtSecurityToGroup };

namespace agentvacm {

// What every VACM row holds: whether the wizard proposes it, its display
// name, its instance and the kept binding of each column (not owned).
class TAgentVacmRowDescriptor {
 public:
  explicit TAgentVacmRowDescriptor(std::vector<smiUINT32> instance) : oidInstance(std::move(instance)) {}
  virtual ~TAgentVacmRowDescriptor() = default;
  TAgentVacmRowDescriptor(const TAgentVacmRowDescriptor &) = delete;
  TAgentVacmRowDescriptor &operator=(const TAgentVacmRowDescriptor &) = delete;

  [[nodiscard]] const TKeptVarBind *Column(int column) const;
  void SetColumn(int column, const TKeptVarBind *kept);
  [[nodiscard]] std::string InstanceText() const;

  bool bCreated = false;
  std::string sDisplayName;
  std::vector<smiUINT32> oidInstance;

 private:
  std::array<const TKeptVarBind *, 9> columns_{};
};

// Index: view name (n, n octets), subtree (k, k sub-identifiers).
class TAgentVacmTreeFamilyDescriptor : public TAgentVacmRowDescriptor {
 public:
  explicit TAgentVacmTreeFamilyDescriptor(std::vector<smiUINT32> instance);
  std::vector<BYTE> octetsViewName;
  std::vector<smiUINT32> oidSubtree;
};

// Index: group name (n, octets), context prefix (p, octets), model, level.
class TAgentVacmAccessDescriptor : public TAgentVacmRowDescriptor {
 public:
  explicit TAgentVacmAccessDescriptor(std::vector<smiUINT32> instance);
  std::vector<BYTE> octetsGroupName;
  std::vector<BYTE> octetsContextPrefix;
  int32_t nSecurityModel = kVacmNotDecoded;
  int32_t nSecurityLevel = kVacmNotDecoded;
};

// Index: security model, security name (m, m octets).
class TAgentVacmSecurityToGroupDescriptor : public TAgentVacmRowDescriptor {
 public:
  explicit TAgentVacmSecurityToGroupDescriptor(std::vector<smiUINT32> instance);
  std::vector<BYTE> octetsSecurityName;
  int32_t nSecurityModel = kVacmNotDecoded;
  // The bindings of a proposed row, which it owns.
  std::vector<std::unique_ptr<TKeptVarBind>> ownBindings;
};

}  // namespace agentvacm

// The kept bindings of one table's read and the rows built from them, in
// order of first appearance.
class TAgentVacmRows {
 public:
  explicit TAgentVacmRows(TVacmTable table) : table_(table) {}
  // Takes over the binding's memory.
  void Keep(smiOID *oid, smiVALUE *value);
  // Rebuilds the rows from every kept binding; a proposed row stays last.
  void Build();
  // Forgets the received bindings and their rows; a proposed row stays.
  void Clear();
  [[nodiscard]] TVacmTable Table() const { return table_; }
  [[nodiscard]] const std::vector<std::unique_ptr<agentvacm::TAgentVacmRowDescriptor>> &Rows() const {
    return rows_;
  }
  // Removes every proposed row and appends the row of a new USM member: the
  // security name's octets as index and, with a group, the three bindings
  // that create it. Returns the new row.
  const agentvacm::TAgentVacmSecurityToGroupDescriptor *ProposeUsmMember(
      const std::vector<BYTE> &securityName, const std::vector<BYTE> &groupName);
  void RemoveProposed();

 private:
  TVacmTable table_;
  std::vector<std::unique_ptr<TKeptVarBind>> kept_;
  std::vector<std::unique_ptr<agentvacm::TAgentVacmRowDescriptor>> rows_;
};

// The list cells of a row after the "No." column, as the wizard shows them.
[[nodiscard]] std::vector<std::string> VacmRowCells(TVacmTable table,
                                                    const agentvacm::TAgentVacmRowDescriptor &row);
// The list cells of a usmUserTable row after "No.": security name, the two
// protocols, storage and status.
[[nodiscard]] std::vector<std::string> UsmUserCells(const agentusm::TAgentUserDescriptor &row);

// The built-in texts of a security model and level.
[[nodiscard]] std::string SecurityModelText(int32_t model);
[[nodiscard]] std::string SecurityLevelText(int32_t level);
// The security model and level cells (the MIB's texts when loaded).
[[nodiscard]] std::string SecurityModelCell(int32_t model);
[[nodiscard]] std::string SecurityLevelCell(int32_t level);
// Octets rendered as an OCTET STRING value.
[[nodiscard]] std::string OctetsCell(const std::vector<BYTE> &octets);

// The storage type a proposed row is written with: nonVolatile, which a
// later change can remove (permanent rows can never be deleted).
inline constexpr int32_t kVacmProposedStorageType = 3;

// The SET bindings that create a proposed row, in the order sent: group
// name, storage type, status createAndGo; empty when the row has no group.
[[nodiscard]] std::vector<TUsmCommitBinding> VacmCreateBindings(
    const agentvacm::TAgentVacmSecurityToGroupDescriptor &row);
