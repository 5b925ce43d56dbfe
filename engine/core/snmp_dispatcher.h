// A session's message dispatcher: picks the message-processing model of a
// destination's SNMP version for outgoing PDUs, has the model of a received
// message's version decode it, and counts both in the statistics.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "conduit/conduit.h"
#include "core/community_message.h"

namespace conduit {

class CSnmpSession;
class CSnmpEntity;
class CSnmpContext;
class CSnmpPdu;
class SnmpStatistics;
class CSnmpMpmV3;
struct CStateReference;

// Engine-internal code: no model for the version.
inline constexpr int32_t kCodeNoModel = 28;

// The community-based models (SNMPv1 model 0, SNMPv2c model 1): PDU objects
// to and from the wire form.
class CSnmpMpmV1 {
 public:
  virtual ~CSnmpMpmV1() = default;
  virtual void AttachSession(CSnmpSession *session) { session_ = session; }
  // An SNMPv2-Trap leaves as a Trap-PDU and sets translated. The message
  // must stay below limit bytes.
  virtual bool EncodePduMessage(const CommunityMessage &message, uint32_t limit, std::vector<uint8_t> *out,
                                int32_t *error);
  bool EncodeMessage(const smiOCTETS &community, CSnmpPdu *pdu, uint32_t limit, std::vector<uint8_t> *out,
                     bool *translated, int32_t *error);
  bool DecodeMessage(const uint8_t *bytes, size_t length, CommunityMessage *message, int32_t *error);
  [[nodiscard]] static int32_t Version() { return 0; }

 private:
  CSnmpSession *session_ = nullptr;
};

class CSnmpMpmV2C {
 public:
  virtual ~CSnmpMpmV2C() = default;
  void AttachSession(CSnmpSession *session) { session_ = session; }
  bool EncodeMessage(const smiOCTETS &community, CSnmpPdu *pdu, uint32_t limit, std::vector<uint8_t> *out,
                     bool *notification, int32_t *error);
  bool DecodeMessage(const uint8_t *bytes, size_t length, CommunityMessage *message, int32_t *error);
  [[nodiscard]] static int32_t Version() { return 1; }

 private:
  CSnmpSession *session_ = nullptr;
};

class CSnmpDisp {
 public:
  explicit CSnmpDisp(CSnmpSession *session);
  virtual ~CSnmpDisp();

  // Encodes the PDU for the destination's version. notification is set for
  // a message that carries a notification (an SNMPv2-Trap, also when the
  // SNMPv1 model turned it into a Trap-PDU).
  bool SendPdu(CSnmpPdu *pdu, CSnmpEntity *source, CSnmpEntity *destination, CSnmpContext *context,
               bool *notification, std::vector<uint8_t> *message, int32_t *error);
  // Decodes a received message into the PDU and the context (community);
  // inform is set for a received InformRequest.
  bool ReceiveMessage(CSnmpEntity *listening, CSnmpEntity *source, CSnmpEntity *destination,
                      CSnmpContext *context, const uint8_t *bytes, size_t length, bool answering,
                      CSnmpPdu *pdu, bool *inform, int32_t *error);

  [[nodiscard]] int32_t SendHandle() const { return sendHandle_; }
  // SNMPv3: the message identifier of the last message sent and the state
  // its answer is checked against (taken by the send path for the request).
  [[nodiscard]] int32_t LastMessageId() const { return lastMessageId_; }
  [[nodiscard]] std::shared_ptr<CStateReference> TakeV3State() { return std::move(v3State_); }

 private:
  // What the session's own messages may take: its size limit, 1472 bytes
  // when it has none (no endpoints of its own).
  [[nodiscard]] uint32_t SessionLimit() const;
  void Count(uint32_t number, bool sessionToo = true);
  void CountSent(uint32_t pduType, int32_t model, int32_t errorStatus);
  void CountReceived(uint32_t pduType, int32_t model, int32_t errorStatus);
  bool FillPdu(const CommunityMessage &message, CSnmpPdu *pdu, int32_t *error);
  // The SNMPv3 roads (dispatcher_v3.cpp).
  bool SendV3(CSnmpPdu *pdu, CSnmpEntity *source, CSnmpEntity *destination, CSnmpContext *context,
              bool *notification, std::vector<uint8_t> *message, int32_t *error);
  bool ReceiveV3(CSnmpEntity *listening, CSnmpEntity *source, CSnmpEntity *destination, CSnmpContext *context,
                 const uint8_t *bytes, size_t length, bool answering, CSnmpPdu *pdu, bool *inform,
                 int32_t *error);

  CSnmpMpmV1 v1_;
  CSnmpMpmV2C v2c_;
  std::unique_ptr<CSnmpMpmV3> v3_;
  int32_t lastMessageId_ = 0;
  std::shared_ptr<CStateReference> v3State_;
  int32_t sendHandle_ = 1;
  CSnmpSession *session_;
};

// The size of the datagram that carries a message when the session sets
// none (it has no endpoints of its own).
inline constexpr uint32_t kDefaultMessageSize = 1472;

// The largest answer (a Response, a Report, an Inform's acknowledgement)
// that the transport to the destination carries: a UDP datagram of its
// family. What a session asks is bounded by the session's own size; what it
// answers only by the transport and, for SNMPv3, by the requester's
// msgMaxSize.
[[nodiscard]] uint32_t AnswerLimit(const CSnmpEntity &destination);

// The wire form of a PDU object's fields and bindings (shared by both models).
[[nodiscard]] bool PduToMessage(CSnmpPdu *pdu, const smiOCTETS &community, int32_t version,
                                CommunityMessage *message, int32_t *error);

}  // namespace conduit
