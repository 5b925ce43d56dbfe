// Registration for notifications: SnmpRegister (client mode, through the
// trap service) and KxSnmpRegister (source mode and the delivery switch).
#include "api/export_frame.h"
#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "traps/trap_catcher.h"

using namespace conduit;

namespace {

constexpr smiUINT32 kMaxOidLength = 128;

// An object handle counts only when it names an object of this session.
template <class T>
Ref<T> OwnObject(Ref<T> object, CSnmpSession *session) {
  return object && object->Session() == session ? object : nullptr;
}

}  // namespace

KX_EXPORT SNMPAPI_STATUS SnmpRegister(HSNMP_SESSION session, HSNMP_ENTITY srcEntity, HSNMP_ENTITY dstEntity,
                                      HSNMP_CONTEXT context, smiLPCOID notification, smiUINT32 state) try {
  ExportFrame frame;
  if (!frame.BindSession(session)) return frame.Status();
  if (notification != nullptr && (notification->len > kMaxOidLength || notification->ptr == nullptr)) {
    frame.Fail(SNMPAPI_OID_INVALID);
    return frame.Status();
  }
  if (state != SNMPAPI_ON && state != SNMPAPI_OFF) {
    frame.Fail(SNMPAPI_OPERATION_INVALID);
    return frame.Status();
  }
  CSnmpSession *s = frame.Session();
  Ref<CSnmpEntity> source = srcEntity ? OwnObject(s->FindEntity(HIWORD(srcEntity)), s) : nullptr;
  Ref<CSnmpEntity> destination = dstEntity ? OwnObject(s->FindEntity(HIWORD(dstEntity)), s) : nullptr;
  Ref<CSnmpContext> ctx = context ? OwnObject(s->FindContext(HIWORD(context)), s) : nullptr;
  if (LOWORD(srcEntity) != s->Number()) source = nullptr;
  if (LOWORD(dstEntity) != s->Number()) destination = nullptr;
  if (LOWORD(context) != s->Number()) ctx = nullptr;
  CSnmpTrapCatcher *catcher = TrapCatcher();
  if (catcher == nullptr) {
    frame.Fail(SNMPAPI_OTHER_ERROR);
    return frame.Status();
  }
  int32_t code = 0;
  if (state == SNMPAPI_ON && !catcher->Started() && !catcher->StartClient(&code)) {
    frame.Fail(code);
    return frame.Status();
  }
  if (!RegisterSession(s, source.get(), destination.get(), ctx.get(), notification, state, &code))
    frame.Fail(code);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS KxSnmpRegister(HSNMP_SESSION session, smiLPBYTE options) try {
  ExportFrame frame;
  if (!frame.BindSession(session)) return frame.Status();
  CSnmpTrapCatcher *catcher = TrapCatcher();
  if (catcher == nullptr) {
    frame.Fail(SNMPAPI_OTHER_ERROR);
    return frame.Status();
  }
  uint8_t value = options != nullptr ? *options : 0;
  if (value & 1) {
    catcher->SetDelivery((value & 2) != 0);
    return frame.Status();
  }
  int32_t code = 0;
  if (!catcher->Started() && !catcher->StartSourceMode(&code)) {
    frame.Fail(code);
    return frame.Status();
  }
  if (!RegisterSession(frame.Session(), nullptr, nullptr, nullptr, nullptr, (value & 2) ? 1 : 0, &code))
    frame.Fail(code);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}
