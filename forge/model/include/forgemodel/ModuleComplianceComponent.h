// MODULE-COMPLIANCE: STATUS, DESCRIPTION, REFERENCE and the MODULE clauses,
// each with its MANDATORY-GROUPS and its GROUP and OBJECT clauses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forgemodel/ConformanceClauses.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/NameList.h"
#include "forgemodel/Syntax.h"
#include "forgemodel/SyntaxPosition.h"

namespace forge {

// One GROUP (type 0) or OBJECT (type 1) clause; the refinements and
// MIN-ACCESS are written for OBJECT clauses only.
class CMCGroupItem : public CRefinedClause {
 public:
  enum ItemType : int { kGroup = 0, kObject = 1 };
  void SetItemType(int type) { type_ = type; }
  int GetItemType() const { return type_; }
  void SetMinAccess(int access) { minAccess_ = access; }
  int GetMinAccess() const { return minAccess_; }
  int CopyTo(CMCGroupItem &target) const;
  std::unique_ptr<CMCGroupItem> CopyToNew() const;

 private:
  int type_ = kGroup;
  int minAccess_ = kAccessNone;
};

// One MODULE clause: its MANDATORY-GROUPS are the name list; an empty
// module name is the module being defined.
class CMCModuleItem : public CModuleClause<CMCGroupItem> {
 public:
  int AddMandatoryGroup(const char *name) { return names_.Add(name); }
  const char *GetMandatoryGroup(int i) const { return names_.Get(i); }
  int GetMandatoryGroupCount() const { return names_.Count(); }
  void RemoveAllMandatoryGroups() { names_.Clear(); }
  int AddGroupItem(std::unique_ptr<CMCGroupItem> item) { return AddClause(std::move(item)); }
  CMCGroupItem *GetGroupItem(int i) const { return GetClause(i); }
  int GetGroupItemCount() const { return ClauseCount(); }
  void RemoveAllGroupItems() { RemoveAllClauses(); }
  int CopyTo(CMCModuleItem &target) const { return CopyModuleTo(target); }
  std::unique_ptr<CMCModuleItem> CopyToNew() const;
};

class CModuleComplianceComponent : public CDescribedComponent,
                                   public CModuleClauseList<CMCModuleItem, 1395> {
 public:
  using CDescribedComponent::CDescribedComponent;

  // Each OBJECT clause's SYNTAX, then its WRITE-SYNTAX; GROUP clauses are
  // passed over; null at the end or for a position another walk started.
  const CSyntax *GetNextSyntax(SyntaxPosition &position) const;

  int CopyTo(CComponentNode &target) const override;
};

}  // namespace forge
