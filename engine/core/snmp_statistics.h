// The SNMP statistics an engine keeps: the snmp group of RFC 1213 (numbers
// 0 to 28) and the engine's traffic counters (16384 + k). One process-wide
// set and one set per session.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace conduit {

class SnmpStatistics {
 public:
  static constexpr uint32_t kTrafficBase = 16384;
  static constexpr uint32_t kTrafficCount = 64;

  void Add(uint32_t number, uint64_t amount = 1) {
    if (std::atomic<uint64_t> *c = Slot(number)) c->fetch_add(amount, std::memory_order_relaxed);
  }
  [[nodiscard]] uint64_t Get(uint32_t number) const {
    const std::atomic<uint64_t> *c = const_cast<SnmpStatistics *>(this)->Slot(number);
    return c ? c->load(std::memory_order_relaxed) : 0;
  }

 private:
  std::atomic<uint64_t> *Slot(uint32_t number) {
    if (number < group_.size()) return &group_[number];
    if (number >= kTrafficBase && number < kTrafficBase + kTrafficCount)
      return &traffic_[number - kTrafficBase];
    return nullptr;
  }
  std::array<std::atomic<uint64_t>, 29> group_{};
  std::array<std::atomic<uint64_t>, kTrafficCount> traffic_{};
};

// The process-wide set.
SnmpStatistics &EngineStatistics();

// Statistics numbers used by the engine.
enum StatNumber : uint32_t {
  kStatInPkts = 0,
  kStatOutPkts = 1,
  kStatInBadVersions = 2,
  kStatInAsnParseErrs = 5,
  kStatInTooBigs = 6,
  kStatInGetRequests = 13,
  kStatInGetNexts = 14,
  kStatInSetRequests = 15,
  kStatInGetResponses = 16,
  kStatInTraps = 17,
  kStatOutTooBigs = 18,
  kStatOutGetRequests = 22,
  kStatOutGetNexts = 23,
  kStatOutSetRequests = 24,
  kStatOutGetResponses = 25,
  kStatOutTraps = 26,
  kStatInMessages = 16384,       // octets received
  kStatOutOctets = 16385,        // octets sent
  kStatInMessageCount = 16386,   // messages received
  kStatOutMessageCount = 16387,  // messages sent
  kStatInVarBinds = 16388,
  kStatOutVarBinds = 16389,
  kStatUnknownModel = 16390,
  kStatParseErrors = 16393,
  kStatStreamsDropped = 16440,  // stream connections dropped for broken framing
};

}  // namespace conduit
