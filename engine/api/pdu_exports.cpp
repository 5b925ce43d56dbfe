// Exports for PDUs, variable-binding lists and the engine statistics.
#include <algorithm>
#include <cstring>

#include "api/export_frame.h"
#include "core/ber.h"
#include "core/engine_heap.h"
#include "core/engine_state.h"
#include "core/snmp_pdu.h"
#include "core/snmp_vbl.h"

using namespace conduit;

KX_EXPORT HSNMP_PDU SnmpCreatePdu(HSNMP_SESSION session, smiINT PDU_type, smiINT32 request_id,
                                  smiINT error_status, smiINT error_index, HSNMP_VBL varbindlist) try {
  ExportFrame frame;
  if (!frame.BindSession(session)) return frame.Result<HSNMP_PDU>(0);
  CSnmpSession *owner = frame.Session();
  Ref<CSnmpPdu> pdu = owner->NewPdu();
  if (!pdu) {
    frame.Fail(SNMPAPI_ALLOC_ERROR);
    return frame.Result<HSNMP_PDU>(0);
  }
  Ref<CSnmpVbl> list = varbindlist != 0 ? owner->FindVbl(HIWORD(varbindlist)) : nullptr;
  int32_t code = 0;
  if (!pdu->Init(static_cast<uint32_t>(PDU_type), request_id, error_status, error_index, list.get(), &code)) {
    (void)owner->ErasePdu(pdu->Number());
    frame.Fail(code);
    return frame.Result<HSNMP_PDU>(0);
  }
  return frame.Result(pdu->Handle());
} catch (...) {
  return ExportCaught<HSNMP_PDU>();
}

KX_EXPORT SNMPAPI_STATUS SnmpGetPduData(HSNMP_PDU PDU, smiLPINT PDU_type, smiLPINT32 request_id,
                                        smiLPINT error_status, smiLPINT error_index,
                                        LPHSNMP_VBL varbindlist) try {
  ExportFrame frame;
  Ref<CSnmpPdu> pdu = frame.BindPdu(PDU);
  if (!frame.Ok()) return frame.Status();
  if (PDU_type == nullptr && request_id == nullptr && error_status == nullptr && error_index == nullptr &&
      varbindlist == nullptr) {
    frame.Fail(SNMPAPI_NOOP);
    return frame.Status();
  }
  CSnmpVbl *list = nullptr;
  pdu->GetData(PDU_type, request_id, error_status, error_index, &list);
  if (varbindlist != nullptr && list != nullptr) *varbindlist = frame.Session()->HandleOf(list->Number());
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpSetPduData(HSNMP_PDU PDU, const smiINT *PDU_type, const smiINT32 *request_id,
                                        const smiINT *non_repeaters, const smiINT *max_repetitions,
                                        const HSNMP_VBL *varbindlist) try {
  ExportFrame frame;
  Ref<CSnmpPdu> pdu = frame.BindPdu(PDU);
  if (!frame.Ok()) return frame.Status();
  Ref<CSnmpVbl> list = varbindlist != nullptr ? frame.Session()->FindVbl(HIWORD(*varbindlist)) : nullptr;
  int32_t code = 0;
  if (!pdu->SetData(PDU_type, request_id, non_repeaters, max_repetitions, list.get(), &code))
    frame.Fail(code);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

// The copy shares the source's list (a counted reference: no binding is
// copied and no list is added to the session's table), and keeps every field
// of the source, error status and index included.
KX_EXPORT HSNMP_PDU SnmpDuplicatePdu(HSNMP_SESSION session, HSNMP_PDU PDU) try {
  ExportFrame frame;
  if (!frame.BindSession(session)) return frame.Result<HSNMP_PDU>(0);
  CSnmpSession *owner = frame.Session();
  Ref<CSnmpPdu> source = owner->FindPdu(HIWORD(PDU));
  if (!source) {
    frame.Fail(SNMPAPI_PDU_INVALID);
    return frame.Result<HSNMP_PDU>(0);
  }
  uint32_t type = source->Type();
  if (type < SNMP_PDU_GET || type > SNMP_PDU_REPORT) {
    frame.Fail(SNMPAPI_PDU_INVALID);
    return frame.Result<HSNMP_PDU>(0);
  }
  Ref<CSnmpPdu> copy = owner->NewPdu();
  if (!copy) {
    frame.Fail(SNMPAPI_ALLOC_ERROR);
    return frame.Result<HSNMP_PDU>(0);
  }
  int32_t code = 0;
  if (!copy->Init(type, source->RequestId(), source->SecondValue(), source->ThirdValue(), source->List(),
                  &code)) {
    (void)owner->ErasePdu(copy->Number());
    frame.Fail(code != 0 ? code : SNMPAPI_ALLOC_ERROR);
    return frame.Result<HSNMP_PDU>(0);
  }
  if (type != SNMP_PDU_GETBULK) {
    copy->SetErrorStatus(source->ErrorStatus());
    copy->SetErrorIndex(source->ErrorIndex());
  }
  return frame.Result(copy->Handle());
} catch (...) {
  return ExportCaught<HSNMP_PDU>();
}

KX_EXPORT SNMPAPI_STATUS SnmpFreePdu(HSNMP_PDU PDU) try {
  ExportFrame frame;
  if (frame.BindSession(PDU) && !frame.Session()->ErasePdu(HIWORD(PDU))) frame.Fail(SNMPAPI_PDU_INVALID);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpSetV1TrapPduData(HSNMP_PDU PDU, smiLPCOID enterprise, smiLPCOCTETS agentAddress,
                                              const smiINT32 *genericTrap, const smiINT32 *specificTrap,
                                              const smiTIMETICKS *timeStamp) try {
  ExportFrame frame;
  Ref<CSnmpPdu> pdu = frame.BindPdu(PDU);
  if (!frame.Ok()) return frame.Status();
  if (genericTrap == nullptr || specificTrap == nullptr || timeStamp == nullptr) {
    frame.Fail(SNMPAPI_INPUT_EXCEPTION);
    return frame.Status();
  }
  int32_t code = 0;
  if (!pdu->SetV1TrapData(enterprise, agentAddress, *genericTrap, *specificTrap, *timeStamp, &code))
    frame.Fail(code);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpGetV1TrapPduData(HSNMP_PDU PDU, smiLPOID enterprise, smiLPOCTETS agentAddress,
                                              smiLPINT32 genericTrap, smiLPINT32 specificTrap,
                                              smiLPTIMETICKS timeStamp) try {
  (void)enterprise;
  (void)genericTrap;
  (void)specificTrap;
  (void)timeStamp;
  ExportFrame frame;
  Ref<CSnmpPdu> pdu = frame.BindPdu(PDU);
  if (!frame.Ok()) return frame.Status();
  if (pdu->TranslatedMark() == 0) {
    frame.Fail(SNMPAPI_TL_OTHER);
    return frame.Status();
  }
  if (agentAddress != nullptr) {
    auto *buffer = static_cast<smiLPBYTE>(EngineAlloc(4));
    if (buffer == nullptr) {
      frame.Fail(SNMPAPI_ALLOC_ERROR);
      return frame.Status();
    }
    std::memcpy(buffer, pdu->AgentAddress(), 4);
    *agentAddress = smiOCTETS{4, buffer};
  }
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT HSNMP_VBL SnmpCreateVbl(HSNMP_SESSION session, smiLPCOID name, smiLPCVALUE value) try {
  ExportFrame frame;
  if (!frame.BindSession(session)) return frame.Result<HSNMP_VBL>(0);
  Ref<CSnmpVbl> list = frame.Session()->NewVbl();
  if (!list) {
    frame.Fail(SNMPAPI_ALLOC_ERROR);
    return frame.Result<HSNMP_VBL>(0);
  }
  int32_t code = 0;
  if (name != nullptr && !list->SetEntry(0, name, value, &code)) {
    (void)frame.Session()->EraseVbl(list->Number());
    frame.Fail(SNMPAPI_INDEX_INVALID);
    return frame.Result<HSNMP_VBL>(0);
  }
  return frame.Result(list->Handle());
} catch (...) {
  return ExportCaught<HSNMP_VBL>();
}

KX_EXPORT HSNMP_VBL SnmpDuplicateVbl(HSNMP_SESSION session, HSNMP_VBL vbl) try {
  ExportFrame frame;
  if (!frame.BindSession(session)) return frame.Result<HSNMP_VBL>(0);
  CSnmpSession *owner = frame.Session();
  Ref<CSnmpVbl> source = owner->FindVbl(HIWORD(vbl));
  if (!source) {
    frame.Fail(SNMPAPI_VBL_INVALID);
    return frame.Result<HSNMP_VBL>(0);
  }
  Ref<CSnmpVbl> copy = owner->NewVbl();
  if (!copy) {
    frame.Fail(SNMPAPI_ALLOC_ERROR);
    return frame.Result<HSNMP_VBL>(0);
  }
  int32_t code = 0;
  for (uint32_t i = 1; i <= source->Count() && code == 0; ++i) {
    smiOID name{};
    smiVALUE value{};
    if (!source->GetEntry(i, &name, &value, &code)) break;
    (void)copy->SetEntry(0, &name, &value, &code);
    FreeOid(&name);
    FreeValue(&value);
  }
  if (code != 0) {
    (void)owner->EraseVbl(copy->Number());
    frame.Fail(code);
    return frame.Result<HSNMP_VBL>(0);
  }
  return frame.Result(copy->Handle());
} catch (...) {
  return ExportCaught<HSNMP_VBL>();
}

KX_EXPORT SNMPAPI_STATUS SnmpFreeVbl(HSNMP_VBL vbl) try {
  ExportFrame frame;
  if (frame.BindSession(vbl) && !frame.Session()->EraseVbl(HIWORD(vbl))) frame.Fail(SNMPAPI_VBL_INVALID);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT smiUINT32 SnmpCountVbl(HSNMP_VBL vbl) try {
  ExportFrame frame;
  Ref<CSnmpVbl> list = frame.BindVbl(vbl);
  return frame.Result<smiUINT32>(list ? list->Count() : 0);
} catch (...) {
  return ExportCaught<smiUINT32>();
}

KX_EXPORT SNMPAPI_STATUS SnmpGetVb(HSNMP_VBL vbl, smiUINT32 index, smiLPOID name, smiLPVALUE value) try {
  ExportFrame frame;
  Ref<CSnmpVbl> list = frame.BindVbl(vbl);
  int32_t code = 0;
  if (frame.Ok() && !list->GetEntry(index, name, value, &code)) frame.Fail(code);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpSetVb(HSNMP_VBL vbl, smiUINT32 index, smiLPCOID name, smiLPCVALUE value) try {
  ExportFrame frame;
  Ref<CSnmpVbl> list = frame.BindVbl(vbl);
  int32_t code = 0;
  if (frame.Ok() && !list->SetEntry(index, name, value, &code)) frame.Fail(code);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpDeleteVb(HSNMP_VBL vbl, smiUINT32 index) try {
  ExportFrame frame;
  Ref<CSnmpVbl> list = frame.BindVbl(vbl);
  int32_t code = 0;
  if (frame.Ok() && !list->DeleteEntry(index, &code)) frame.Fail(code);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

namespace {

// The report statistic that an identifier names (equal to it, or a prefix
// of it), in the order snmp group first, then the dispatcher's and the
// user-based security model's statistics; null when none.
ReportStatistic *FindStatistic(smiLPCOID oid) {
  if (oid == nullptr || oid->len == 0 || oid->len > 127 || oid->ptr == nullptr) return nullptr;
  static constexpr int kOrder[] = {2, 5, 1, 3, 6, 4, 7, 8, 9, 10, 11, 12};
  for (int kind : kOrder) {
    ReportStatistic &statistic = Engine().reportStatistics[kind - 1];
    if (oid->len <= statistic.arcs.size() &&
        std::equal(oid->ptr, oid->ptr + oid->len, statistic.arcs.begin()))
      return &statistic;
  }
  return nullptr;
}

}  // namespace

// An identifier that names no statistic fails with 9 rather than report
// success with nothing read or written.
KX_EXPORT SNMPAPI_STATUS SnmpGetCounterVal(HSNMP_SESSION session, smiLPCOID counter, smiLPUINT32 value) try {
  ExportFrame frame;
  if (!frame.BindSession(session)) return frame.Status();
  if (value != nullptr) *value = 0xFFFFFFFFu;
  ReportStatistic *statistic = FindStatistic(counter);
  if (statistic == nullptr)
    frame.Fail(SNMPAPI_OID_INVALID);
  else if (value != nullptr)
    *value = statistic->counter;
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpSetCounterVal(HSNMP_SESSION session, smiLPCOID counter, smiUINT32 value) try {
  ExportFrame frame;
  if (!frame.BindSession(session)) return frame.Status();
  ReportStatistic *statistic = FindStatistic(counter);
  if (statistic == nullptr)
    frame.Fail(SNMPAPI_OID_INVALID);
  else
    statistic->counter = value;
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}
