// Process-wide state of the engine library: start-up flag, modes, version
// values, vendor information, report statistics, system libraries and the
// process defaults that sessions read.
#pragma once

#include <netdb.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "conduit/conduit.h"
#include "platform/library.h"
#include "platform/snmputil.h"

namespace conduit {

class CSnmpTimer;

// One statistic that SNMPv3 reports carry: its counter and the identifier
// under which it is reported.
struct ReportStatistic {
  std::atomic<uint32_t> counter{0};
  std::vector<smiUINT32> arcs;
  smiOID Oid() { return smiOID{static_cast<smiUINT32>(arcs.size()), arcs.data()}; }
};

constexpr int kReportStatisticCount = 12;

// The name-resolution functions the engine uses; tests replace them so that
// no lookup leaves the machine.
struct SystemLibraries {
  using GetAddrInfoFn = int (*)(const char *, const char *, const addrinfo *, addrinfo **);
  using FreeAddrInfoFn = void (*)(addrinfo *);
  // Resolves a host name to the dotted text of its first IPv4 address.
  using LookupIpv4Fn = bool (*)(const char *name, std::string *dotted);

  bool versionInfoValid = true;
  // The system SNMP utility library (RFC 1157 lists), bound by name at
  // start-up; the management library does not exist here, so trap listening
  // through it reports that it is not bound.
  bool snmpUtilityBound = false;
  HMODULE snmpUtility = nullptr;
  SnmpUtilMemAllocFn memAlloc = nullptr;
  SnmpUtilMemFreeFn memFree = nullptr;
  SnmpUtilOidFreeFn oidFree = nullptr;
  SnmpUtilVarBindListFreeFn varBindListFree = nullptr;
  bool managementBound = false;
  bool nameResolutionBound = false;
  GetAddrInfoFn getAddrInfo = nullptr;
  FreeAddrInfoFn freeAddrInfo = nullptr;
  LookupIpv4Fn lookupIpv4 = nullptr;

  SystemLibraries() = default;
  SystemLibraries(const SystemLibraries &) = delete;
  SystemLibraries &operator=(const SystemLibraries &) = delete;
  ~SystemLibraries();
};

// Transport interfaces of a session's datagram endpoints.
enum class InterfaceKind { kIpv4 = 0, kIpv6 = 1, kIpx = 2 };

class EngineState {
 public:
  EngineState();

  std::atomic<bool> started{false};
  std::atomic<bool> unloading{false};
  std::atomic<uint32_t> majorVersion{4};
  std::atomic<uint32_t> minorVersion{0};
  std::atomic<uint32_t> level{4};
  std::atomic<uint32_t> translateMode{1};
  std::atomic<uint32_t> retransmitMode{1};
  std::atomic<uint32_t> v3HoldTime{120000};
  // The local SNMPv3 engine's boots (set with SnmpSetEngineBoots).
  std::atomic<uint32_t> localEngineBoots{0};
  smiVENDORINFO vendorInfo{};

  ReportStatistic reportStatistics[kReportStatisticCount];

  std::mutex startupLock;
  // Every call with a session handle looks its session up: they take the
  // lock shared, so that an application's thread and the engine's I/O
  // thread do not wait for each other; opening and closing take it alone.
  std::shared_mutex sessionsLock;

  // Present only while the engine is started.
  std::unique_ptr<SystemLibraries> systemLibraries;

  // The timer thread, none while the engine is stopped. Every thread reads
  // it; a reader holds the object while it uses it, so that SnmpCleanup,
  // which takes it away, never frees it under the reader.
  [[nodiscard]] std::shared_ptr<CSnmpTimer> Timer();
  void SetTimer(std::shared_ptr<CSnmpTimer> timer);
  [[nodiscard]] std::shared_ptr<CSnmpTimer> TakeTimer();

  // Process defaults for the endpoints of new sessions; none means any interface.
  [[nodiscard]] std::optional<std::string> DefaultInterface(InterfaceKind kind);
  void SetDefaultInterface(InterfaceKind kind, std::optional<std::string> text);

 private:
  std::mutex interfaceLock_;
  std::optional<std::string> defaultInterfaces_[3];
  std::mutex timerLock_;
  std::shared_ptr<CSnmpTimer> timer_;  // guarded by timerLock_
};

// The one engine state of the process, built when the library loads.
EngineState &Engine();

// Name resolution as the running system provides it.
[[nodiscard]] std::unique_ptr<SystemLibraries> BindSystemLibraries();

// The counter of report statistic kind 1 to 12; -1 for any other kind.
[[nodiscard]] int64_t GetReportStatistic(int kind);

}  // namespace conduit
