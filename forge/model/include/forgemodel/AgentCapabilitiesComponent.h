// AGENT-CAPABILITIES: PRODUCT-RELEASE, STATUS, DESCRIPTION, REFERENCE and
// the SUPPORTS clauses, each with its INCLUDES and VARIATION clauses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forgemodel/ConformanceClauses.h"
#include "forgemodel/DefVal.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/NameList.h"
#include "forgemodel/Syntax.h"
#include "forgemodel/SyntaxPosition.h"

namespace forge {

// One VARIATION clause.
class CACVariationItem : public CRefinedClause {
 public:
  void SetAccess(int access) { access_ = access; }
  int GetAccess() const { return access_; }
  int SetDefVal(const char *text, int type, int empty) { return defVal_.Set(text, type, empty); }
  const char *GetDefVal() const { return defVal_.GetText(); }
  int GetDefValType() const { return defVal_.GetType(); }
  int GetDefValEmpty() const { return defVal_.GetEmpty(); }
  int AddCreationRequirement(const char *name) { return creationRequires_.Add(name); }
  const char *GetCreationRequirement(int i) const { return creationRequires_.Get(i); }
  int GetCreationRequirementCount() const { return creationRequires_.Count(); }
  void RemoveAllCreationRequirements() { creationRequires_.Clear(); }
  // Appends the copy's CREATION-REQUIRES to target's; 0 when a SYNTAX copy fails.
  int CopyTo(CACVariationItem &target) const;
  std::unique_ptr<CACVariationItem> CopyToNew() const;

 private:
  DefVal defVal_;
  int access_ = kAccessNone;
  NameList creationRequires_;
};

// One SUPPORTS clause: its INCLUDES are the name list.
class CACModuleItem : public CModuleClause<CACVariationItem> {
 public:
  int AddInclude(const char *name) { return names_.Add(name); }
  const char *GetInclude(int i) const { return names_.Get(i); }
  int GetIncludeCount() const { return names_.Count(); }
  void RemoveAllIncludes() { names_.Clear(); }
  int AddVariation(std::unique_ptr<CACVariationItem> item) { return AddClause(std::move(item)); }
  CACVariationItem *GetVariation(int i) const { return GetClause(i); }
  int GetVariationCount() const { return ClauseCount(); }
  void RemoveAllVariations() { RemoveAllClauses(); }
  int CopyTo(CACModuleItem &target) const { return CopyModuleTo(target); }
  std::unique_ptr<CACModuleItem> CopyToNew() const;
};

class CAgentCapabilitiesComponent : public CDescribedComponent,
                                    public CModuleClauseList<CACModuleItem, 1653> {
 public:
  using CDescribedComponent::CDescribedComponent;

  int SetProductRelease(const char *text);
  const char *GetProductRelease() const;

  // Each VARIATION's SYNTAX, then its WRITE-SYNTAX, absent ones skipped;
  // null at the end or for a position another walk started.
  const CSyntax *GetNextSyntax(SyntaxPosition &position) const;

  int CopyTo(CComponentNode &target) const override;

 private:
  std::string productRelease_;
};

}  // namespace forge
