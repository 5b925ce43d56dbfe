// The built-in modules of the SNMPv3 framework MIBs: engine group, message
// processing counters, target and user-security scalars, view-access spin lock.
#pragma once

#include <memory>
#include <vector>

#include "ObjectStore.h"

// The engine group: each listening entity is an engine of its own (its own
// identifier, boots and time); the group shows the one that received the
// request being answered.
class CEmbeddedSubAgentFramework : public CEmbeddedSubAgent {
 public:
  CEmbeddedSubAgentFramework();
  // A listening entity and its engine identifier; the first one added is
  // shown until another is selected.
  void AddEngine(HSNMP_ENTITY entity, std::vector<uint8_t> engineId);
  // Shows the engine of this entity (an entity never added is ignored).
  void SelectEngine(HSNMP_ENTITY entity);

 protected:
  void Refresh(Node &node) override;

 private:
  struct Engine {
    HSNMP_ENTITY entity;
    std::vector<uint8_t> id;
  };
  std::vector<Engine> engines_;
  size_t selected_ = 0;
};

// Creates the five built-in modules in their order; counterTable is the
// engine's second counter table (may be null: the counters then read 0).
std::vector<std::unique_ptr<CEmbeddedSubAgent>> CreateBuiltinModules(const uint8_t *counterTable,
                                                                     CEmbeddedSubAgentFramework **framework);
