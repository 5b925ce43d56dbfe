// AGENT-CAPABILITIES: PRODUCT-RELEASE, STATUS, DESCRIPTION, REFERENCE and
// the SUPPORTS clauses, each with its INCLUDES and VARIATION clauses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forgemodel/DefVal.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/NameList.h"
#include "forgemodel/Syntax.h"
#include "forgemodel/SyntaxPosition.h"

namespace forge {

// One VARIATION clause.
class CACVariationItem {
 public:
  int SetName(const char *name);
  const char *GetName() const;
  int SetSyntax(std::unique_ptr<CSyntax> syntax);
  CSyntax *GetSyntax() const { return syntax_.get(); }
  int SetWriteSyntax(std::unique_ptr<CSyntax> syntax);
  CSyntax *GetWriteSyntax() const { return writeSyntax_.get(); }
  // The clause dialogs' "Remove" buttons: the refinement is freed.
  void RemoveSyntax() { syntax_.reset(); }
  void RemoveWriteSyntax() { writeSyntax_.reset(); }
  void SetAccess(int access) { access_ = access; }
  int GetAccess() const { return access_; }
  int SetDefVal(const char *text, int type, int empty) { return defVal_.Set(text, type, empty); }
  const char *GetDefVal() const { return defVal_.GetText(); }
  int GetDefValType() const { return defVal_.GetType(); }
  int GetDefValEmpty() const { return defVal_.GetEmpty(); }
  int SetDescription(const char *text);
  const char *GetDescription() const;
  int AddCreationRequirement(const char *name) { return creationRequires_.Add(name); }
  const char *GetCreationRequirement(int i) const { return creationRequires_.Get(i); }
  int GetCreationRequirementCount() const { return creationRequires_.Count(); }
  void RemoveAllCreationRequirements() { creationRequires_.Clear(); }
  // Appends the copy's CREATION-REQUIRES to target's; 0 when a SYNTAX copy fails.
  int CopyTo(CACVariationItem &target) const;
  std::unique_ptr<CACVariationItem> CopyToNew() const;

 private:
  std::string name_;
  std::unique_ptr<CSyntax> syntax_;
  std::unique_ptr<CSyntax> writeSyntax_;
  DefVal defVal_;
  int access_ = kAccessNone;
  NameList creationRequires_;
  std::string description_;
};

// One SUPPORTS clause.
class CACModuleItem {
 public:
  int SetModuleName(const char *name);
  const char *GetModuleName() const;
  int AddInclude(const char *name) { return includes_.Add(name); }
  const char *GetInclude(int i) const { return includes_.Get(i); }
  int GetIncludeCount() const { return includes_.Count(); }
  void RemoveAllIncludes() { includes_.Clear(); }
  int AddVariation(std::unique_ptr<CACVariationItem> item);
  CACVariationItem *GetVariation(int i) const;
  int GetVariationCount() const { return static_cast<int>(variations_.size()); }
  void RemoveAllVariations() { variations_.clear(); }
  const std::vector<std::unique_ptr<CACVariationItem>> &Items() const { return variations_; }
  int CopyTo(CACModuleItem &target) const;
  std::unique_ptr<CACModuleItem> CopyToNew() const;

 private:
  std::string moduleName_;
  NameList includes_;
  std::vector<std::unique_ptr<CACVariationItem>> variations_;
};

class CAgentCapabilitiesComponent : public CDescribedComponent {
 public:
  static constexpr int kSyntaxWalkTag = 1653;
  using CDescribedComponent::CDescribedComponent;

  int SetProductRelease(const char *text);
  const char *GetProductRelease() const;
  int AddModule(std::unique_ptr<CACModuleItem> item);
  CACModuleItem *GetModule(int i) const;
  int GetModuleCount() const { return static_cast<int>(modules_.size()); }
  void RemoveAllModules() { modules_.clear(); }

  void GetFirstSyntaxPosition(SyntaxPosition *position) const;
  // Each VARIATION's SYNTAX, then its WRITE-SYNTAX, absent ones skipped;
  // null at the end or for a position another walk started.
  const CSyntax *GetNextSyntax(SyntaxPosition &position) const;

  int CopyTo(CComponentNode &target) const override;

 private:
  std::string productRelease_;
  std::vector<std::unique_ptr<CACModuleItem>> modules_;
};

}  // namespace forge
