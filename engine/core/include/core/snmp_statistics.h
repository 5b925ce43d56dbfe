// The SNMP statistics an engine keeps: the snmp group of RFC 1213 (numbers
// 0 to 28) and the engine's traffic counters (16384 + k). One process-wide
// set and one set per session.
#pragma once

#include <array>
#include <cstdint>

namespace conduit {

// One entry of the SNMP and SNMPv3 counter tables as programs read them:
// syntax, value and 12 reserved bytes (20 bytes).
struct MonitorCounterEntry {
  uint32_t syntax;
  uint32_t value;
  uint8_t reserved[12];
};
static_assert(sizeof(MonitorCounterEntry) == 20);

// The three counter tables in the layout that programs read in place or
// copy: the snmp group (29 entries, 580 bytes), the SNMPv3 statistics (14
// entries, 280 bytes) and the 64-bit traffic counters (81, 648 bytes).
// Numbers below 29 name a snmp-group entry, 8192 + i an SNMPv3 entry,
// 16384 + k a traffic counter. Counters are updated atomically, so readers
// see whole values without a lock.
class SnmpStatistics {
 public:
  static constexpr uint32_t kGroupCount = 29;
  static constexpr uint32_t kSecurityBase = 8192;
  static constexpr uint32_t kSecurityCount = 14;
  static constexpr uint32_t kTrafficBase = 16384;
  static constexpr uint32_t kTrafficCount = 81;
  static constexpr uint32_t kGroupBytes = kGroupCount * sizeof(MonitorCounterEntry);
  static constexpr uint32_t kSecurityBytes = kSecurityCount * sizeof(MonitorCounterEntry);
  static constexpr uint32_t kTrafficBytes = kTrafficCount * sizeof(uint64_t);

  SnmpStatistics();
  SnmpStatistics(const SnmpStatistics &) = delete;
  SnmpStatistics &operator=(const SnmpStatistics &) = delete;

  void Add(uint32_t number, uint64_t amount = 1);
  [[nodiscard]] uint64_t Get(uint32_t number) const;

  // The tables in place (process-wide readers use these).
  [[nodiscard]] void *GroupTable() { return group_.data(); }
  [[nodiscard]] void *SecurityTable() { return security_.data(); }
  [[nodiscard]] void *TrafficTable() { return traffic_.data(); }
  // Copies a table into a caller's buffer of its size.
  void CopyGroup(void *out) const;
  void CopySecurity(void *out) const;
  void CopyTraffic(void *out) const;

 private:
  alignas(8) std::array<MonitorCounterEntry, kGroupCount> group_{};
  alignas(8) std::array<MonitorCounterEntry, kSecurityCount> security_{};
  alignas(8) std::array<uint64_t, kTrafficCount> traffic_{};
};

// The process-wide set.
SnmpStatistics &EngineStatistics();

// Statistics numbers used by the engine.
enum StatNumber : uint32_t {
  kStatInPkts = 0,
  kStatOutPkts = 1,
  kStatInBadVersions = 2,
  kStatInAsnParseErrs = 5,
  kStatInTooBigs = 6,  // to 10: tooBig, noSuchName, badValue, readOnly, genErr received
  kStatInGetRequests = 13,
  kStatInGetNexts = 14,
  kStatInSetRequests = 15,
  kStatInGetResponses = 16,
  kStatInTraps = 17,
  kStatOutTooBigs = 18,  // to 21: tooBig, noSuchName, badValue, genErr sent
  kStatOutGetRequests = 22,
  kStatOutGetNexts = 23,
  kStatOutSetRequests = 24,
  kStatOutGetResponses = 25,
  kStatOutTraps = 26,
  kStatInOctets = 16384,         // octets received
  kStatOutOctets = 16385,        // octets sent
  kStatInMessageCount = 16386,   // messages received
  kStatOutMessageCount = 16387,  // messages sent
  kStatInVarBinds = 16388,
  kStatOutVarBinds = 16389,
  kStatUnknownModel = 16390,
  kStatParseErrors = 16393,
  // Received and sent messages by PDU kind, 64 bits wide.
  kStatTrafficInErrorStatus = 16394,  // to 16398, as kStatInTooBigs
  kStatTrafficInGets = 16401,
  kStatTrafficInGetNexts = 16402,
  kStatTrafficInGetBulks = 16403,
  kStatTrafficInSets = 16404,
  kStatTrafficInResponses = 16405,
  kStatTrafficInTraps = 16406,  // both trap kinds
  kStatTrafficInInforms = 16408,
  kStatTrafficInReports = 16409,
  kStatTrafficOutErrorStatus = 16410,  // to 16413, as kStatOutTooBigs
  kStatTrafficOutGets = 16414,
  kStatTrafficOutGetNexts = 16415,
  kStatTrafficOutGetBulks = 16416,
  kStatTrafficOutSets = 16417,
  kStatTrafficOutResponses = 16418,
  kStatTrafficOutTraps = 16419,
  kStatTrafficOutInforms = 16421,
  kStatTrafficOutReports = 16422,
  kStatStreamsDropped = 16440,  // stream connections dropped for broken framing
  // What the engine could not do or would not take, counted instead of lost
  // without a trace (traffic slots 57 to 62, read like the others):
  kStatAnswersNotSent = 16441,          // answers (Responses, Inform acknowledgements) not sent as built
  kStatReceiveQueueDrops = 16442,       // messages dropped because a session's receive queue, or the
                                        // queue of frames from the trap service, was full
  kStatDatagramQueueDrops = 16443,      // source-mode datagrams dropped because their queue was full
  kStatNotificationDrops = 16444,       // notifications dropped because the retry queue was full
  kStatUnmatchedAnswerDrops = 16445,    // Responses that answer no request of the session, dropped
  kStatCommunityMismatchDrops = 16446,  // Responses whose community is not their request's, dropped
};

}  // namespace conduit
