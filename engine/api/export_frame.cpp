// The export frame and the per-thread last error.
#include "api/export_frame.h"

#include "core/engine_state.h"
#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "core/snmp_pdu.h"
#include "core/snmp_vbl.h"

namespace conduit {

namespace {
// Each thread's error slot; it exists from the thread's first call on. Every
// exported call writes it: in the static thread-local block it is reached
// without a call into the dynamic linker (the library is loaded with the
// program, or later into the room the loader keeps for such slots).
thread_local int32_t tThreadError __attribute__((tls_model("initial-exec"))) = 0;
}  // namespace

int32_t ThreadLastError() {
  return tThreadError;
}
void SetThreadLastError(int32_t code) {
  tThreadError = code;
}

ExportFrame::ExportFrame(Start start) {
  tThreadError = 0;
  if (start == Start::kRequired && !Engine().started) code_ = SNMPAPI_NOT_INITIALIZED;
}

ExportFrame::~ExportFrame() {
  if (std::uncaught_exceptions() <= unwinding_) return;
  code_ = SNMPAPI_ALLOC_ERROR;
  Store();
}

bool ExportFrame::BindSession(uint32_t handle, int32_t unknownCode) {
  if (!Ok()) return false;
  session_ = FindSnmpSession(handle);
  if (!session_) {
    code_ = unknownCode;
    return false;
  }
  session_->SetLastError(0);
  return true;
}

Ref<CSnmpEntity> ExportFrame::BindEntity(uint32_t handle) {
  if (!BindSession(handle)) return nullptr;
  Ref<CSnmpEntity> entity = session_->FindEntity(HIWORD(handle));
  if (!entity) Fail(SNMPAPI_ENTITY_INVALID);
  return entity;
}

Ref<CSnmpContext> ExportFrame::BindContext(uint32_t handle) {
  if (!BindSession(handle)) return nullptr;
  Ref<CSnmpContext> context = session_->FindContext(HIWORD(handle));
  if (!context) Fail(SNMPAPI_CONTEXT_INVALID);
  return context;
}

Ref<CSnmpPdu> ExportFrame::BindPdu(uint32_t handle) {
  if (!BindSession(handle)) return nullptr;
  Ref<CSnmpPdu> pdu = session_->FindPdu(HIWORD(handle));
  if (!pdu) Fail(SNMPAPI_PDU_INVALID);
  return pdu;
}

Ref<CSnmpVbl> ExportFrame::BindVbl(uint32_t handle) {
  if (!BindSession(handle)) return nullptr;
  Ref<CSnmpVbl> vbl = session_->FindVbl(HIWORD(handle));
  if (!vbl) Fail(SNMPAPI_VBL_INVALID);
  return vbl;
}

void ExportFrame::Store() {
  if (session_) session_->SetLastError(code_);
  tThreadError = code_;
}

SNMPAPI_STATUS ExportFrame::Status() {
  Store();
  return code_ == 0 ? SNMPAPI_SUCCESS : SNMPAPI_FAILURE;
}

}  // namespace conduit
