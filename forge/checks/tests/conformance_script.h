// What a conformance wizard hands to the conversion, made by a script: one
// OBJECT-GROUP of current objects and the compliance that requires it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forge_files_test_util.h"
#include "forgechecks/SmiConversion.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/ModuleComplianceComponent.h"

namespace forgetest {

// Stands in for the user's answers: builds one OBJECT-GROUP from the given names and a
// MODULE-COMPLIANCE that requires it, and moves both into the answer. The caller must have set the
// answer's moduleName, which is read here, and element 0 of objectGroups must exist.
inline void FillScriptedStatements(forge::ConformanceAnswer *answer,
                                   const std::vector<std::string> &objects) {
  using namespace forge;
  std::unique_ptr<CComponentNode> made = Made(kKindObjectGroup, "currentObjectGroup");
  auto *group = ComponentAs<CObjectGroupComponent>(made.get());
  group->SetStatus(kStatusCurrent);
  group->SetDescription("Enter the description of the created OBJECT-GROUP.");
  for (const std::string &name : objects) group->AddObject(name.c_str());
  // The move leaves made empty for the next component, and group must not be used to own anything.
  answer->objectGroups[0] = std::move(made);
  made = Made(kKindModuleCompliance, "basicCompliance");
  auto *compliance = ComponentAs<CModuleComplianceComponent>(made.get());
  compliance->SetStatus(kStatusCurrent);
  compliance->SetDescription("Enter the description of the created MODULE-COMPLIANCE.");
  auto module = std::make_unique<CMCModuleItem>();
  module->SetModuleName(answer->moduleName.c_str());
  // The compliance refers to the group by name only, so this text must equal the name given to
  // Made above.
  module->AddMandatoryGroup("currentObjectGroup");
  compliance->AddModule(std::move(module));
  answer->compliance = std::move(made);
}

}  // namespace forgetest
