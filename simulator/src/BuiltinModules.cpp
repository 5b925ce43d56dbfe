// Node tables of the built-in modules and the engine-group refresh.
#include "BuiltinModules.h"

namespace {

struct NodeSpec {
  // Numbered from 1 within each module and independent of the OID: in TargetMib-Internal key 2
  // belongs to 1.3.6.1.6.3.12.1.4.0. For the engine group, Refresh picks the value by this key, so
  // renumbering there changes what is served.
  int key;
  const char *oid;
  uint32_t syntax;
  int counter;  // entry of the engine's second counter table, -1 for none
};

struct ModuleSpec {
  const char *name;
  const char *root;
  // The root with its last number raised by one, so 1.3.6.1.6.3.10.2.1 ends at 1.3.6.1.6.3.10.2.2.
  const char *end;
  std::vector<NodeSpec> nodes;
};

// The engine group has to stay at index 0: its constructor and CreateBuiltinModules take that
// entry by position, and the loop for the plain modules starts at 1.
const ModuleSpec kModules[] = {
    {"FrameworkMib-Internal",
     "1.3.6.1.6.3.10.2.1",
     "1.3.6.1.6.3.10.2.2",
     {{1, "1.3.6.1.6.3.10.2.1.1.0", SNMP_SYNTAX_OCTETS, -1},
      {2, "1.3.6.1.6.3.10.2.1.2.0", SNMP_SYNTAX_INT, -1},
      {3, "1.3.6.1.6.3.10.2.1.3.0", SNMP_SYNTAX_INT, -1},
      {4, "1.3.6.1.6.3.10.2.1.4.0", SNMP_SYNTAX_INT, -1}}},
    {"MessageProcessingAndDispatchingMib-Internal",
     "1.3.6.1.6.3.11.2.1",
     "1.3.6.1.6.3.11.2.2",
     {{1, "1.3.6.1.6.3.11.2.1.1.0", SNMP_SYNTAX_CNTR32, 0},
      {2, "1.3.6.1.6.3.11.2.1.2.0", SNMP_SYNTAX_CNTR32, 1},
      {3, "1.3.6.1.6.3.11.2.1.3.0", SNMP_SYNTAX_CNTR32, 2}}},
    {"TargetMib-Internal",
     "1.3.6.1.6.3.12.1",
     "1.3.6.1.6.3.12.2",
     {{1, "1.3.6.1.6.3.12.1.1.0", SNMP_SYNTAX_INT, -1},
      {2, "1.3.6.1.6.3.12.1.4.0", SNMP_SYNTAX_CNTR32, 3},
      {3, "1.3.6.1.6.3.12.1.5.0", SNMP_SYNTAX_CNTR32, 4}}},
    // The user table (usmUserTableEntry) exists and is empty: no row is ever
    // created, so it contributes no objects.
    {"UserBasedSmMib-Internal",
     "1.3.6.1.6.3.15.1",
     "1.3.6.1.6.3.15.2",
     {{1, "1.3.6.1.6.3.15.1.1.1.0", SNMP_SYNTAX_CNTR32, 5},
      {2, "1.3.6.1.6.3.15.1.1.2.0", SNMP_SYNTAX_CNTR32, 6},
      {3, "1.3.6.1.6.3.15.1.1.3.0", SNMP_SYNTAX_CNTR32, 7},
      {4, "1.3.6.1.6.3.15.1.1.4.0", SNMP_SYNTAX_CNTR32, 8},
      {5, "1.3.6.1.6.3.15.1.1.5.0", SNMP_SYNTAX_CNTR32, 9},
      {6, "1.3.6.1.6.3.15.1.1.6.0", SNMP_SYNTAX_CNTR32, 10},
      {7, "1.3.6.1.6.3.15.1.2.1.0", SNMP_SYNTAX_INT, -1}}},
    {"ViewBasedAcmMib-Internal",
     "1.3.6.1.6.3.16.1",
     "1.3.6.1.6.3.16.2",
     {{1, "1.3.6.1.6.3.16.1.5.1.0", SNMP_SYNTAX_INT, -1}}},
};

// The parse result is dropped, so a mistyped OID in kModules is not reported here.
Oid ToOid(const char *text) {
  Oid oid;
  (void)ParseOidText(text, &oid);
  return oid;
}

// Values come in one of two ways: engine-group nodes are marked for Refresh, while the other
// modules get the counter table that their counter indexes refer to.
void FillModule(CEmbeddedSubAgent &module, const ModuleSpec &spec, const uint8_t *counterTable,
                bool framework) {
  for (const NodeSpec &n : spec.nodes) {
    CEmbeddedSubAgent::Node node;
    node.key = n.key;
    node.oid = ToOid(n.oid);
    node.value.syntax = n.syntax;
    node.value.defaultSyntax = n.syntax;
    node.counterIndex = n.counter;
    node.refresh = framework;
    (void)module.AddNode(std::move(node));
  }
  if (!framework) module.SetCounterTable(counterTable);
}

}  // namespace

CEmbeddedSubAgentFramework::CEmbeddedSubAgentFramework()
    : CEmbeddedSubAgent(kModules[0].name, ToOid(kModules[0].root), ToOid(kModules[0].end)) {}

// Takes no lock of its own; the network thread calls this and SelectEngine under requestLock_, so
// neither overlaps a request being answered.
void CEmbeddedSubAgentFramework::AddEngine(HSNMP_ENTITY entity, std::vector<uint8_t> engineId) {
  engines_.push_back(Engine{entity, std::move(engineId)});
}

void CEmbeddedSubAgentFramework::SelectEngine(HSNMP_ENTITY entity) {
  // The scan runs to the end, so if an entity was added twice the later entry wins.
  for (size_t i = 0; i < engines_.size(); ++i)
    if (engines_[i].entity == entity) selected_ = i;
}

void CEmbeddedSubAgentFramework::Refresh(Node &node) {
  // Until an engine is added, selected_ is 0 and the list is empty, so the node keeps the value it
  // has.
  if (selected_ >= engines_.size()) return;
  const Engine &engine = engines_[selected_];
  if (node.key == 1) {
    node.value.bytes = engine.id;
    return;
  }
  smiUINT32 boots = 0, time = 0, maxSize = 0;
  // On failure the node keeps its previous number.
  if (SnmpGetEngineData(engine.entity, nullptr, &boots, &time, &maxSize) != SNMPAPI_SUCCESS) return;
  // Key 2 gives the boots, 3 the time, and 4 the largest message size.
  uint32_t v = node.key == 2 ? boots : node.key == 3 ? time : maxSize;
  node.value.syntax = SNMP_SYNTAX_INT;
  node.value.number = v;
}

std::vector<std::unique_ptr<CEmbeddedSubAgent>> CreateBuiltinModules(const uint8_t *counterTable,
                                                                     CEmbeddedSubAgentFramework **framework) {
  std::vector<std::unique_ptr<CEmbeddedSubAgent>> modules;
  auto fw = std::make_unique<CEmbeddedSubAgentFramework>();
  FillModule(*fw, kModules[0], counterTable, true);
  // A borrowed pointer: the returned vector owns the object, and moving the unique_ptr leaves its
  // address unchanged. It dangles once the vector is cleared.
  if (framework) *framework = fw.get();
  modules.push_back(std::move(fw));
  for (size_t i = 1; i < std::size(kModules); ++i) {
    auto m = std::make_unique<CEmbeddedSubAgent>(kModules[i].name, ToOid(kModules[i].root),
                                                 ToOid(kModules[i].end));
    FillModule(*m, kModules[i], counterTable, false);
    modules.push_back(std::move(m));
  }
  return modules;
}
