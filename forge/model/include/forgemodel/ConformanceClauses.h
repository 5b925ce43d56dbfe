// What the clauses of AGENT-CAPABILITIES and MODULE-COMPLIANCE have in
// common: a refined clause (a VARIATION, or a GROUP or OBJECT clause) with
// its name, DESCRIPTION and SYNTAX and WRITE-SYNTAX refinements, a module
// clause (SUPPORTS or MODULE) with its module name, one list of names and
// its refined clauses, and the component's list of module clauses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forgemodel/NameList.h"
#include "forgemodel/Syntax.h"
#include "forgemodel/SyntaxPosition.h"
#include "forgemodel/Text.h"

namespace forge {

class CRefinedClause {
 public:
  int SetName(const char *name) { return SetText(name_, name); }
  const char *GetName() const { return TextOrNull(name_); }
  int SetDescription(const char *text) { return SetText(description_, text); }
  const char *GetDescription() const { return TextOrNull(description_); }
  // 0 and no change for a null syntax.
  int SetSyntax(std::unique_ptr<CSyntax> syntax);
  CSyntax *GetSyntax() const { return syntax_.get(); }
  int SetWriteSyntax(std::unique_ptr<CSyntax> syntax);
  CSyntax *GetWriteSyntax() const { return writeSyntax_.get(); }
  // The clause dialogs' "Remove" buttons: the refinement is freed.
  void RemoveSyntax() { syntax_.reset(); }
  void RemoveWriteSyntax() { writeSyntax_.reset(); }

 protected:
  // Copies the name, the description and both refinements; 0 when a SYNTAX
  // copy fails.
  int CopyClauseTo(CRefinedClause &target) const;

 private:
  std::string name_;
  std::string description_;
  std::unique_ptr<CSyntax> syntax_;
  std::unique_ptr<CSyntax> writeSyntax_;
};

// A module clause whose refined clauses are CLAUSEs; an empty module name
// is the module being defined.
template <class Clause>
class CModuleClause {
 public:
  int SetModuleName(const char *name) { return SetText(moduleName_, name); }
  const char *GetModuleName() const { return TextOrNull(moduleName_); }
  // The names of its one name list (INCLUDES or MANDATORY-GROUPS).
  const std::vector<std::string> &ListedNames() const { return names_.Names(); }
  void SetListedNames(const std::vector<std::string> &names) {
    names_.Clear();
    for (const std::string &name : names) names_.Add(name.c_str());
  }
  int AddClause(std::unique_ptr<Clause> clause) {
    if (!clause) return 0;
    clauses_.push_back(std::move(clause));
    return 1;
  }
  Clause *GetClause(int i) const {
    return i < 0 || i >= ClauseCount() ? nullptr : clauses_[static_cast<size_t>(i)].get();
  }
  int ClauseCount() const { return static_cast<int>(clauses_.size()); }
  void RemoveAllClauses() { clauses_.clear(); }
  const std::vector<std::unique_ptr<Clause>> &Items() const { return clauses_; }

 protected:
  // Appends the name list and copies of the clauses to TARGET's; 0 when a
  // clause copy fails.
  int CopyModuleTo(CModuleClause &target) const {
    target.moduleName_ = moduleName_;
    target.names_.Append(names_);
    for (const auto &clause : clauses_) {
      std::unique_ptr<Clause> copy = clause->CopyToNew();
      if (!copy) return 0;
      target.clauses_.push_back(std::move(copy));
    }
    return 1;
  }

  NameList names_;

 private:
  std::string moduleName_;
  std::vector<std::unique_ptr<Clause>> clauses_;
};

// The module clauses of a component, whose syntax walks carry TAG.
template <class Module, int Tag>
class CModuleClauseList {
 public:
  static constexpr int kSyntaxWalkTag = Tag;

  int AddModule(std::unique_ptr<Module> item) {
    if (!item) return 0;
    modules_.push_back(std::move(item));
    return 1;
  }
  Module *GetModule(int i) const {
    return i < 0 || i >= GetModuleCount() ? nullptr : modules_[static_cast<size_t>(i)].get();
  }
  int GetModuleCount() const { return static_cast<int>(modules_.size()); }
  void RemoveAllModules() { modules_.clear(); }
  void GetFirstSyntaxPosition(SyntaxPosition *position) const {
    if (position != nullptr) *position = SyntaxPosition{Tag, 0, 0, 0};
  }

 protected:
  // Appends copies of the module clauses to TARGET's; 0 when one fails.
  int CopyModulesTo(CModuleClauseList &target) const {
    for (const auto &module : modules_) {
      std::unique_ptr<Module> copy = module->CopyToNew();
      if (!copy) return 0;
      target.modules_.push_back(std::move(copy));
    }
    return 1;
  }
  const std::vector<std::unique_ptr<Module>> &Modules() const { return modules_; }

 private:
  std::vector<std::unique_ptr<Module>> modules_;
};

}  // namespace forge
