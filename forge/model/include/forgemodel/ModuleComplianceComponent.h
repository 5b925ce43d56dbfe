// MODULE-COMPLIANCE: STATUS, DESCRIPTION, REFERENCE and the MODULE clauses,
// each with its MANDATORY-GROUPS and its GROUP and OBJECT clauses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forgemodel/GroupComponents.h"
#include "forgemodel/NameList.h"
#include "forgemodel/Syntax.h"
#include "forgemodel/SyntaxPosition.h"

namespace forge {

// One GROUP (type 0) or OBJECT (type 1) clause; the refinements and
// MIN-ACCESS are written for OBJECT clauses only.
class CMCGroupItem {
 public:
  enum ItemType : int { kGroup = 0, kObject = 1 };
  void SetItemType(int type) { type_ = type; }
  int GetItemType() const { return type_; }
  int SetName(const char *name);
  const char *GetName() const;
  int SetDescription(const char *text);
  const char *GetDescription() const;
  int SetSyntax(std::unique_ptr<CSyntax> syntax);
  CSyntax *GetSyntax() const { return syntax_.get(); }
  int SetWriteSyntax(std::unique_ptr<CSyntax> syntax);
  CSyntax *GetWriteSyntax() const { return writeSyntax_.get(); }
  // The clause dialogs' "Remove" buttons: the refinement is freed.
  void RemoveSyntax() { syntax_.reset(); }
  void RemoveWriteSyntax() { writeSyntax_.reset(); }
  void SetMinAccess(int access) { minAccess_ = access; }
  int GetMinAccess() const { return minAccess_; }
  int CopyTo(CMCGroupItem &target) const;
  std::unique_ptr<CMCGroupItem> CopyToNew() const;

 private:
  int type_ = kGroup;
  std::string name_;
  std::string description_;
  std::unique_ptr<CSyntax> syntax_;
  std::unique_ptr<CSyntax> writeSyntax_;
  int minAccess_ = kAccessNone;
};

// One MODULE clause; an empty module name is the module being defined.
class CMCModuleItem {
 public:
  int SetModuleName(const char *name);
  const char *GetModuleName() const;
  int AddMandatoryGroup(const char *name) { return mandatoryGroups_.Add(name); }
  const char *GetMandatoryGroup(int i) const { return mandatoryGroups_.Get(i); }
  int GetMandatoryGroupCount() const { return mandatoryGroups_.Count(); }
  void RemoveAllMandatoryGroups() { mandatoryGroups_.Clear(); }
  int AddGroupItem(std::unique_ptr<CMCGroupItem> item);
  CMCGroupItem *GetGroupItem(int i) const;
  int GetGroupItemCount() const { return static_cast<int>(groupItems_.size()); }
  void RemoveAllGroupItems() { groupItems_.clear(); }
  const std::vector<std::unique_ptr<CMCGroupItem>> &Items() const { return groupItems_; }
  int CopyTo(CMCModuleItem &target) const;
  std::unique_ptr<CMCModuleItem> CopyToNew() const;

 private:
  std::string moduleName_;
  NameList mandatoryGroups_;
  std::vector<std::unique_ptr<CMCGroupItem>> groupItems_;
};

class CModuleComplianceComponent : public CDescribedComponent {
 public:
  static constexpr int kSyntaxWalkTag = 1395;
  using CDescribedComponent::CDescribedComponent;

  int AddModule(std::unique_ptr<CMCModuleItem> item);
  CMCModuleItem *GetModule(int i) const;
  int GetModuleCount() const { return static_cast<int>(modules_.size()); }
  void RemoveAllModules() { modules_.clear(); }

  void GetFirstSyntaxPosition(SyntaxPosition *position) const;
  // Each OBJECT clause's SYNTAX, then its WRITE-SYNTAX; GROUP clauses are
  // passed over; null at the end or for a position another walk started.
  const CSyntax *GetNextSyntax(SyntaxPosition &position) const;

  int CopyTo(CComponentNode &target) const override;

 private:
  std::vector<std::unique_ptr<CMCModuleItem>> modules_;
};

}  // namespace forge
