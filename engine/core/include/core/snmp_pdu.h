// The PDU object: type, request identifier, error fields or bulk fields, its
// variable-binding list and the SNMPv1 trap data.
#pragma once

#include <cstdint>

#include "conduit/conduit.h"
#include "core/rc_object.h"
#include "core/snmp_vbl.h"

namespace conduit {

// Request identifiers of new PDUs: an engine-wide counter whose first value is 2.
[[nodiscard]] int32_t NextRequestId();
// Message identifiers: 2 first, 1 after 2147483647.
[[nodiscard]] int32_t NextMessageId();

// The SNMPv1 trap fields read out of an SNMPv2-Trap list.
struct V1TrapView {
  smiOID enterprise{0, nullptr};  // points into the list's last binding; not owned
  smiOCTETS reserved{0, nullptr};
  int32_t genericTrap = 0;
  int32_t specificTrap = 0;
  uint32_t timeStamp = 0;
  uint32_t headerCount = 0;
  uint32_t lastCarriedIndex = 0;
};

class CSnmpPdu : public CSnmpObject {
 public:
  explicit CSnmpPdu(CSessionBase *session);
  ~CSnmpPdu() override = default;

  // Type 0 or 0xA0 to 0xA8 (else 12); request identifier 0 draws one; the
  // two values are error status and index, or non-repeaters and
  // max-repetitions for GetBulkRequest.
  bool Init(uint32_t type, int32_t requestId, int32_t second, int32_t third, CSnmpVbl *list, int32_t *code);
  // Each pointer may be null. Code 12 for a type outside 0xA0 to 0xA8.
  bool SetData(const smiINT *type, const smiINT32 *requestId, const smiINT *second, const smiINT *third,
               CSnmpVbl *list, int32_t *code);
  // The outputs of SnmpGetPduData; the list is the PDU's own (no copy).
  void GetData(smiINT *type, smiINT32 *requestId, smiINT *second, smiINT *third, CSnmpVbl **list) const;

  [[nodiscard]] uint32_t Type() const { return type_; }
  void SetType(uint32_t type) { type_ = type; }
  [[nodiscard]] int32_t RequestId() const { return requestId_; }
  void SetRequestId(int32_t id) { requestId_ = id; }
  [[nodiscard]] int32_t ErrorStatus() const { return errorStatus_; }
  [[nodiscard]] int32_t ErrorIndex() const { return errorIndex_; }
  [[nodiscard]] int32_t NonRepeaters() const { return nonRepeaters_; }
  [[nodiscard]] int32_t MaxRepetitions() const { return maxRepetitions_; }
  // Error status / index, or non-repeaters / max-repetitions for GetBulkRequest.
  [[nodiscard]] int32_t SecondValue() const;
  [[nodiscard]] int32_t ThirdValue() const;
  void SetErrorStatus(int32_t value) { errorStatus_ = value; }
  void SetErrorIndex(int32_t value) { errorIndex_ = value; }

  [[nodiscard]] CSnmpVbl *List() const { return list_.get(); }
  void AttachList(CSnmpVbl *list) { list_ = Ref<CSnmpVbl>::Retain(list); }

  [[nodiscard]] const uint8_t *AgentAddress() const { return agentAddress_; }
  void SetAgentAddress(const uint8_t address[4]);
  [[nodiscard]] uint8_t TranslatedMark() const { return translated_; }
  void SetTranslatedMark(uint8_t mark) { translated_ = mark; }

  // RFC 3584 3.1: turns the list into the SNMPv2 form of an SNMPv1 trap.
  bool SetV1TrapData(const smiOID *enterprise, const smiOCTETS *agentAddress, int32_t genericTrap,
                     int32_t specificTrap, uint32_t timeStamp, int32_t *code);
  // RFC 3584 3.2: the SNMPv1 trap fields of an SNMPv2-Trap list.
  bool GetV1TrapView(V1TrapView *view, int32_t *code) const;

 private:
  uint32_t type_ = SNMP_PDU_GETNEXT;
  int32_t requestId_ = 0;
  int32_t errorStatus_ = 0;
  int32_t errorIndex_ = 0;
  int32_t nonRepeaters_ = 0;
  int32_t maxRepetitions_ = 0;
  Ref<CSnmpVbl> list_;
  uint8_t agentAddress_[4] = {};
  uint8_t translated_ = 0;
};

}  // namespace conduit
