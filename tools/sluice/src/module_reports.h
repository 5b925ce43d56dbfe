// Reports about modules and the global definitions of the loaded modules:
// registered modules, module information, the test-OID listing, and the
// lists and printouts of sequences, traps, textual conventions and type
// assignments.
#pragma once

#include <string>
#include <vector>

namespace sluice {

void ListRegisteredModules();
void ListModulesContainingTestOid();
bool PrintModuleInfo(const char *module);
// The module-information report over NAMES.
void PrintModuleInformation(const std::vector<const char *> &names);

// MODULE null lists the definitions of every loaded module.
void ListSequences(const char *module);
void ListTraps(const char *module);
void ListTextualConventions(const char *module);
void ListTypeAssignments(const char *module);

void PrintSequences(const std::vector<const char *> &names);
void PrintTraps(const std::vector<const char *> &names);
// An entry "*" stands for every textual convention of the loaded modules.
void PrintTextualConventions(const std::vector<const char *> &names);
void PrintTypeAssignments(const std::vector<const char *> &names);

}  // namespace sluice
