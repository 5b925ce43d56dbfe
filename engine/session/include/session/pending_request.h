// One outstanding request of a session, kept by the timer thread for
// retransmission and time-out; and one received message queued on a session.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/monitor_record.h"
#include "core/rc_object.h"
#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "core/snmp_pdu.h"

namespace conduit {

struct CStateReference;

struct PendingRequest {
  bool ownEndpoint = false;
  Ref<CSnmpEntity> source;
  Ref<CSnmpEntity> destination;
  Ref<CSnmpContext> context;
  Ref<CSnmpPdu> pdu;
  int32_t retriesLeft = 0;
  int32_t timeout = 0;
  uint8_t stage = 1;  // 2: the next expiry retransmits; 1: it reports the time-out
  uint32_t addressKind = kKindIpv4;
  std::vector<uint8_t> message;
  std::string address;
  uint16_t port = kAgentPort;
  uint32_t domain = kDomainUdp;
  int32_t sendHandle = 0;
  int32_t requestId = 0;
  uint32_t messageId = 0;  // the timer indexes requests by it too
  bool silent = false;
  // SNMPv3: what the answer is checked against.
  std::shared_ptr<CStateReference> v3State;
  // What the traffic monitor showed of its first sending, while a hook existed.
  std::optional<MonitorRecord> monitor;
};

struct CDataCarrier {
  int32_t kind = 1;  // 1 received by this session, 2 handed over by the trap catcher
  Ref<CSnmpEntity> source;
  Ref<CSnmpEntity> destination;
  Ref<CSnmpContext> context;
  Ref<CSnmpPdu> pdu;
  size_t footprint = 0;  // MessageFootprint, noted while it waits in a receive queue
};

}  // namespace conduit
