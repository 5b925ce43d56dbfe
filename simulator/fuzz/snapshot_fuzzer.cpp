// Snapshot documents of any content: loading never fails unsafely, and every
// answer of a walk over what was loaded is greater than its request.
#include <cstddef>
#include <cstdint>
#include <string>

#include "BuiltinModules.h"
#include "RequestProcessor.h"
#include "quill/quill.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool started = [] {
    SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
    QuillInit();
    return true;
  }();
  (void)started;
  CEmbeddedSubAgentBase base;
  (void)base.LoadAgentSnapshotText(std::string(reinterpret_cast<const char *>(data), size));
  RegistrationTable table;
  table.Register(&base);
  Oid cur = {0};
  for (size_t i = 0; i <= base.Count(); ++i) {
    RequestAnswer a;
    table.AnswerRequest(SNMP_PDU_GETNEXT, 2, {VarBind{cur, SyntaxOnly(SNMP_SYNTAX_NULL)}}, &a);
    if (a.bindings.size() != 1 || a.bindings[0].value.syntax == SNMP_SYNTAX_ENDOFMIBVIEW) break;
    if (!(cur < a.bindings[0].name)) __builtin_trap();
    cur = a.bindings[0].name;
  }
  return 0;
}
