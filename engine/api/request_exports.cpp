// Exports of the request road and the transports: sending, receiving and
// cancelling, listening entities, encoding and decoding without a network,
// socket options and the selection of transport interfaces.
#include <cstring>

#include "api/export_frame.h"
#include "api/wide_text.h"
#include "core/engine_heap.h"
#include "core/engine_state.h"
#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "core/snmp_pdu.h"
#include "core/snmp_vbl.h"
#include "session/snmp_dispatcher.h"
#include "session/snmp_session.h"

using namespace conduit;

namespace {

struct SendObjects {
  Ref<CSnmpEntity> source, destination;
  Ref<CSnmpContext> context;
  Ref<CSnmpPdu> pdu;
};

// Finds the four objects of a send in the session (5, 5, 3, 12).
bool FindSendObjects(ExportFrame &frame, HSNMP_ENTITY src, HSNMP_ENTITY dst, HSNMP_CONTEXT ctx, HSNMP_PDU pdu,
                     SendObjects *out) {
  CSnmpSession *session = frame.Session();
  out->source = session->FindEntity(HIWORD(src));
  out->destination = session->FindEntity(HIWORD(dst));
  if (!out->source || !out->destination) {
    frame.Fail(SNMPAPI_ENTITY_INVALID);
    return false;
  }
  out->context = session->FindContext(HIWORD(ctx));
  if (!out->context) {
    frame.Fail(SNMPAPI_CONTEXT_INVALID);
    return false;
  }
  out->pdu = session->FindPdu(HIWORD(pdu));
  if (!out->pdu) {
    frame.Fail(SNMPAPI_PDU_INVALID);
    return false;
  }
  return true;
}

bool ValidInterface(smiUINT32 kind, InterfaceKind *which) {
  switch (kind) {
    case 1:
      *which = InterfaceKind::kIpv4;
      return true;
    case 2:
      *which = InterfaceKind::kIpx;
      return true;
    case 3:
      *which = InterfaceKind::kIpv6;
      return true;
    default:
      return false;
  }
}

}  // namespace

KX_EXPORT SNMPAPI_STATUS SnmpSendMsg(HSNMP_SESSION session, HSNMP_ENTITY srcEntity, HSNMP_ENTITY dstEntity,
                                     HSNMP_CONTEXT context, HSNMP_PDU pdu) try {
  ExportFrame frame;
  if (!frame.BindSession(session)) return frame.Status();
  SendObjects o;
  if (!FindSendObjects(frame, srcEntity, dstEntity, context, pdu, &o)) return frame.Status();
  uint32_t type = o.pdu->Type();
  bool checked = type == SNMP_PDU_GET || type == SNMP_PDU_GETNEXT || type == SNMP_PDU_SET ||
                 type == SNMP_PDU_V1TRAP || type == SNMP_PDU_INFORM || type == SNMP_PDU_TRAP;
  if (checked && o.pdu->ErrorStatus() != 0 && o.pdu->ErrorIndex() != 0) {
    frame.Fail(SNMPAPI_PDU_INVALID);
    return frame.Status();
  }
  if (!checked && type != SNMP_PDU_RESPONSE && type != SNMP_PDU_GETBULK) {
    frame.Fail(SNMPAPI_OPERATION_INVALID);
    return frame.Status();
  }
  int32_t code = 0;
  if (!frame.Session()->SendPdu(o.source.get(), o.destination.get(), o.context.get(), o.pdu.get(), &code))
    frame.Fail(code ? code : SNMPAPI_OTHER_ERROR);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpRecvMsg(HSNMP_SESSION session, LPHSNMP_ENTITY srcEntity,
                                     LPHSNMP_ENTITY dstEntity, LPHSNMP_CONTEXT context, LPHSNMP_PDU pdu) try {
  ExportFrame frame;
  if (!frame.BindSession(session)) return frame.Status();
  if (!srcEntity || !dstEntity || !context || !pdu) {
    frame.Fail(SNMPAPI_RECV_OUTPUT_FAULT);
    return frame.Status();
  }
  *srcEntity = *dstEntity = 0;
  *context = 0;
  *pdu = 0;
  CSnmpSession *s = frame.Session();
  CDataCarrier carrier;
  int32_t code = 0;
  if (!s->PopMessage(&carrier, &code)) {
    frame.Fail(code);
    return frame.Status();
  }
  // The objects join the session's tables and belong to the application now;
  // an application holding every number of a table cannot take more.
  if (!s->InsertTaken(carrier)) {
    frame.Fail(SNMPAPI_ALLOC_ERROR);
    return frame.Status();
  }
  *srcEntity = s->HandleOf(carrier.source->Number());
  *dstEntity = s->HandleOf(carrier.destination->Number());
  *context = s->HandleOf(carrier.context->Number());
  *pdu = s->HandleOf(carrier.pdu->Number());
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpCancelMsg(HSNMP_SESSION session, smiINT32 reqId) try {
  ExportFrame frame;
  if (frame.BindSession(session)) frame.Session()->TakePendingRequest(reqId, false, nullptr, 1);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

namespace {

SNMPAPI_STATUS ListenEntity(HSNMP_ENTITY hEntity, SNMPAPI_STATUS status, const char *interfaceText) {
  ExportFrame frame;
  Ref<CSnmpEntity> entity = frame.BindEntity(hEntity);
  if (!entity) return frame.Status();
  int32_t code = 0;
  if (frame.Session()->Listen(entity.get(), status, interfaceText, &code)) {
    entity->engineBoots = 200;
    entity->engineTimeBase = static_cast<uint32_t>(time(nullptr));
  } else {
    frame.Fail(code ? code : SNMPAPI_TL_NOT_AVAILABLE);
  }
  return frame.Status();
}

}  // namespace

KX_EXPORT SNMPAPI_STATUS SnmpListen(HSNMP_ENTITY hEntity, SNMPAPI_STATUS lStatus) try {
  return ListenEntity(hEntity, lStatus, nullptr);
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpListenEx(HSNMP_ENTITY hEntity, SNMPAPI_STATUS lStatus,
                                      LPCSTR interfaceText) try {
  return ListenEntity(hEntity, lStatus, interfaceText);
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpEncodeMsg(HSNMP_SESSION session, HSNMP_ENTITY srcEntity, HSNMP_ENTITY dstEntity,
                                       HSNMP_CONTEXT context, HSNMP_PDU pdu, smiLPOCTETS msgBufDesc) try {
  ExportFrame frame;
  if (!frame.BindSession(session)) return frame.Status();
  if (!msgBufDesc) {
    frame.Fail(SNMPAPI_CONTEXT_OUTPUT_NULL);
    return frame.Status();
  }
  SendObjects o;
  if (!FindSendObjects(frame, srcEntity, dstEntity, context, pdu, &o)) return frame.Status();
  OutgoingMessage out;
  int32_t code = 0;
  if (!frame.Session()->Dispatcher().Encode(o.pdu.get(), o.source.get(), o.destination.get(), o.context.get(),
                                            &out, &code)) {
    frame.Fail(code ? code : SNMPAPI_OTHER_ERROR);
    return frame.Status();
  }
  const std::vector<uint8_t> &message = out.bytes;
  auto *bytes = static_cast<smiLPBYTE>(EngineAlloc(message.size()));
  if (!bytes) {
    frame.Fail(SNMPAPI_ALLOC_ERROR);
    return frame.Status();
  }
  if (!message.empty()) std::memcpy(bytes, message.data(), message.size());
  msgBufDesc->len = static_cast<smiUINT32>(message.size());
  msgBufDesc->ptr = bytes;
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpDecodeMsg(HSNMP_SESSION session, LPHSNMP_ENTITY srcEntity,
                                       LPHSNMP_ENTITY dstEntity, LPHSNMP_CONTEXT context, LPHSNMP_PDU pdu,
                                       smiLPCOCTETS msgPtr) try {
  ExportFrame frame;
  if (!frame.BindSession(session)) return frame.Status();
  if (!msgPtr || !msgPtr->ptr) {
    frame.Fail(SNMPAPI_DESCRIPTOR_INVALID);
    return frame.Status();
  }
  CSnmpSession *s = frame.Session();
  Ref<CSnmpEntity> source = s->NewEntity(), destination = s->NewEntity();
  Ref<CSnmpContext> ctx = s->NewContext();
  Ref<CSnmpPdu> p = s->NewPdu();
  Ref<CSnmpVbl> list = s->NewVbl();
  if (!source || !destination || !ctx || !p || !list) {
    if (source) (void)s->EraseEntity(source->Number());
    if (destination) (void)s->EraseEntity(destination->Number());
    if (ctx) (void)s->EraseContext(ctx->Number());
    if (p) (void)s->ErasePdu(p->Number());
    if (list) (void)s->EraseVbl(list->Number());
    frame.Fail(SNMPAPI_ALLOC_ERROR);
    return frame.Status();
  }
  p->AttachList(list.get());
  int32_t code = 0;
  // Both entities name the session's IPv4 endpoint, where such a message
  // would have arrived.
  SockAddr local{};
  if (s->EndpointAddress(InterfaceKind::kIpv4, &local)) {
    (void)source->SetAddressFromSockaddr(reinterpret_cast<const sockaddr *>(&local), &code);
    (void)destination->SetAddressFromSockaddr(reinterpret_cast<const sockaddr *>(&local), &code);
    code = 0;
  }
  ReceivedFollowUps followUps;
  ReceivedDatagram datagram;
  datagram.bytes = msgPtr->ptr;
  datagram.length = msgPtr->len;
  bool decoded = s->Dispatcher().Decode(nullptr, datagram, source.get(), destination.get(), ctx.get(), false,
                                        p.get(), &followUps, &code);
  s->CarryOut(followUps, nullptr, source.get(), p.get());
  if (!decoded || code != 0) {
    (void)s->EraseEntity(source->Number());
    (void)s->EraseEntity(destination->Number());
    (void)s->EraseContext(ctx->Number());
    (void)s->ErasePdu(p->Number());
    (void)s->EraseVbl(list->Number());
    frame.Fail(SNMPAPI_OTHER_ERROR);
    return frame.Status();
  }
  // An object whose handle the caller did not ask for could never be freed:
  // it leaves the session's table now rather than stay there until the
  // session closes. The list is reached through the PDU's handle.
  if (srcEntity)
    *srcEntity = s->HandleOf(source->Number());
  else
    (void)s->EraseEntity(source->Number());
  if (dstEntity)
    *dstEntity = s->HandleOf(destination->Number());
  else
    (void)s->EraseEntity(destination->Number());
  if (context)
    *context = s->HandleOf(ctx->Number());
  else
    (void)s->EraseContext(ctx->Number());
  if (pdu) {
    *pdu = s->HandleOf(p->Number());
  } else {
    (void)s->ErasePdu(p->Number());
    (void)s->EraseVbl(list->Number());
  }
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpSetSockOpt(HSNMP_SESSION session, smiUINT32 transport, int level, int option,
                                        const char *value, int length) try {
  ExportFrame frame;
  if (!frame.BindSession(session)) return frame.Status();
  int32_t code = 0;
  if (!frame.Session()->SetEndpointOption(transport, level, option, value, static_cast<uint32_t>(length),
                                          &code))
    frame.Fail(code ? code : SNMPAPI_TL_OTHER);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpGetSockOpt(HSNMP_SESSION session, smiUINT32 transport, int level, int option,
                                        char *value, int *length) try {
  ExportFrame frame;
  if (!frame.BindSession(session)) return frame.Status();
  if (!length) {
    frame.Fail(SNMPAPI_TL_INVALID_PARAM);
    return frame.Status();
  }
  uint32_t len = static_cast<uint32_t>(*length);
  int32_t code = 0;
  if (!frame.Session()->GetEndpointOption(transport, level, option, value, &len, &code))
    frame.Fail(code ? code : SNMPAPI_TL_OTHER);
  else
    *length = static_cast<int>(len);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpSelectTransportInterface(HSNMP_SESSION session, smiUINT32 transport,
                                                      LPCSTR interfaceText) try {
  ExportFrame frame;
  if (!frame.Ok()) return frame.Status();
  InterfaceKind which;
  if (!ValidInterface(transport, &which)) {
    frame.Fail(SNMPAPI_TL_NOT_SUPPORTED);
    return frame.Status();
  }
  Ref<CSnmpSession> s = session ? FindSnmpSession(session) : nullptr;
  if (!s) {
    Engine().SetDefaultInterface(which,
                                 interfaceText ? std::optional<std::string>(interfaceText) : std::nullopt);
    return frame.Status();
  }
  int32_t code = 0;
  s->SelectInterface(which, interfaceText, true, &code);
  if (code) frame.Fail(code);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpSelectTransportInterfaceW(HSNMP_SESSION session, smiUINT32 transport,
                                                       LPCWSTR interfaceText) try {
  if (!interfaceText) return SnmpSelectTransportInterface(session, transport, nullptr);
  std::string narrow = WideToAnsi(interfaceText);
  return SnmpSelectTransportInterface(session, transport, narrow.c_str());
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}
