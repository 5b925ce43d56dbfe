// A session's message dispatcher: picks the message-processing model of a
// destination's SNMP version for outgoing PDUs, has the model of a received
// message's version decode it, and counts both in the statistics.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "conduit/conduit.h"
#include "core/community_message.h"
#include "core/monitor_record.h"
#include "core/session_counters.h"

namespace conduit {

class CSnmpSession;
class CSnmpEntity;
class CSnmpContext;
class CSnmpPdu;
class SnmpStatistics;
class CSnmpMpmV3;
struct CStateReference;
struct ReceivedDatagram;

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

// A message ready for the wire, with what its sender keeps of it.
struct OutgoingMessage {
  std::vector<uint8_t> bytes;
  // A message that carries a notification (an SNMPv2-Trap, also when the
  // SNMPv1 model turned it into a Trap-PDU).
  bool notification = false;
  // The send handle a request drew (none for an answer).
  int32_t sendHandle = 0;
  // SNMPv3: the message identifier of a request or notification and the
  // state its answer is checked against.
  int32_t messageId = 0;
  std::shared_ptr<CStateReference> v3State;
  // What the traffic monitor shows of the message, made while a monitor
  // hook exists.
  std::optional<MonitorRecord> monitor;
};

// What a received message asks of the session that took it in: the
// dispatcher only says so, and the session carries it out.
struct ReceivedFollowUps {
  // An InformRequest, whose acknowledgement is due.
  bool acknowledgeInform = false;
  // An answer, which ends the pending request with this request identifier.
  bool endsRequest = false;
  int32_t requestId = 0;
  // A Response PDU (or an SNMPv3 Report): one that matches no pending
  // request is not the application's (see CSnmpSession::DropsUnmatchedAnswer).
  bool response = false;
  bool v3 = false;
  // The message's protocol version (1 SNMPv1, 2 SNMPv2c, 3 SNMPv3; 0 not
  // known): an answer comes in the version its request went out in.
  uint32_t protocolVersion = 0;
  // SNMPv1 and SNMPv2c: the community the message carried, which must be
  // the one its request was sent with.
  std::optional<std::vector<uint8_t>> community;
  // SNMPv3: the report that answers a refused message, for its sender.
  std::vector<uint8_t> report;
};

class CSnmpDisp {
 public:
  explicit CSnmpDisp(CSnmpSession *session);
  virtual ~CSnmpDisp();

  // Encodes the PDU for the destination's version into *out; what the
  // message drew (send handle, message identifier, SNMPv3 state) comes back
  // with it, never left in the dispatcher for a later call to read.
  bool Encode(CSnmpPdu *pdu, CSnmpEntity *source, CSnmpEntity *destination, CSnmpContext *context,
              OutgoingMessage *out, int32_t *error);
  // Decodes a received message into the PDU and the context (community);
  // what the message asks of the session comes back in *followUps, also
  // when the message is refused (a report). A monitored message's record is
  // filled when one is given.
  bool Decode(CSnmpEntity *listening, const ReceivedDatagram &datagram, CSnmpEntity *source,
              CSnmpEntity *destination, CSnmpContext *context, bool answering, CSnmpPdu *pdu,
              ReceivedFollowUps *followUps, int32_t *error, MonitorRecord *monitor = nullptr);

  // The session's send handles and salts.
  [[nodiscard]] SessionCounters &Counters() { return counters_; }

 private:
  // What the session's own messages may take: its size limit, 1472 bytes
  // when it has none (no endpoints of its own).
  [[nodiscard]] uint32_t SessionLimit() const;
  void Count(uint32_t number, bool sessionToo = true);
  // One message of a PDU kind: its traffic counter and its snmp-group
  // counter (in the process-wide set only unless groupPerSession).
  void CountKind(uint32_t traffic, uint32_t group, bool groupPerSession);
  void CountSent(uint32_t pduType, int32_t model, int32_t errorStatus);
  void CountReceived(uint32_t pduType, int32_t model, int32_t errorStatus);
  // Fills the PDU and its list from a decoded message; the bindings are
  // copied into the list straight from the message.
  bool FillPdu(CommunityMessage &message, CSnmpPdu *pdu, int32_t *error);
  // The SNMPv3 roads (dispatcher_v3.cpp).
  bool EncodeV3(CSnmpPdu *pdu, CSnmpEntity *source, CSnmpEntity *destination, CSnmpContext *context,
                OutgoingMessage *out, int32_t *error);
  bool DecodeV3(CSnmpEntity *listening, const ReceivedDatagram &datagram, CSnmpEntity *source,
                CSnmpEntity *destination, CSnmpContext *context, bool answering, CSnmpPdu *pdu,
                ReceivedFollowUps *followUps, int32_t *error, MonitorRecord *monitor);

  SessionCounters counters_;
  CSnmpMpmV1 v1_;
  CSnmpMpmV2C v2c_;
  std::unique_ptr<CSnmpMpmV3> v3_;
  CSnmpSession *session_;
};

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
