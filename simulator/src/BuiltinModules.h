// The built-in modules of the SNMPv3 framework MIBs: engine group, message
// processing counters, target and user-security scalars, view-access spin lock.
#pragma once

#include <memory>
#include <vector>

#include "ObjectStore.h"

class CEmbeddedSubAgentFramework : public CEmbeddedSubAgent {
 public:
  CEmbeddedSubAgentFramework();
  // The listening entity whose engine data the engine group shows.
  void SetEntity(HSNMP_ENTITY entity) { entity_ = entity; }

 protected:
  void Refresh(Node &node) override;

 private:
  HSNMP_ENTITY entity_ = 0;
};

// Creates the five built-in modules in their order; counterTable is the
// engine's second counter table (may be null: the counters then read 0).
std::vector<std::unique_ptr<CEmbeddedSubAgent>> CreateBuiltinModules(const uint8_t *counterTable,
                                                                     CEmbeddedSubAgentFramework **framework);
