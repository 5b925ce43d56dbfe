// The engine's process-wide state and the load and unload of the library.
#include "core/engine_state.h"

#include <arpa/inet.h>

#include <cstring>
#include <utility>

#include "platform/maker.h"

namespace conduit {

namespace {

// Vendor information reported by SnmpGetVendorInfo.
constexpr char kVendorName[] = "Korinex";
constexpr char kVendorContact[] = "https://www.korinex.com  support@korinex.com";
constexpr char kVendorVersion[] = "8.00  Build 810 ";
constexpr char kVendorDate[] = "Jul 26 2016";

// Identifiers of the report statistics, kinds 1 to 12 in order (a
// constant table, so that it is ready before any initialiser runs).
struct StatisticOid {
  smiUINT32 length;
  smiUINT32 arcs[11];
};
constexpr StatisticOid kStatisticOids[kReportStatisticCount] = {
    {9, {1, 3, 6, 1, 2, 1, 11, 1, 0}},        {9, {1, 3, 6, 1, 2, 1, 11, 6, 0}},
    {11, {1, 3, 6, 1, 6, 3, 11, 2, 1, 2, 0}}, {11, {1, 3, 6, 1, 6, 3, 11, 2, 1, 3, 0}},
    {9, {1, 3, 6, 1, 2, 1, 11, 3, 0}},        {11, {1, 3, 6, 1, 6, 3, 11, 2, 1, 1, 0}},
    {11, {1, 3, 6, 1, 6, 3, 15, 1, 1, 1, 0}}, {11, {1, 3, 6, 1, 6, 3, 15, 1, 1, 2, 0}},
    {11, {1, 3, 6, 1, 6, 3, 15, 1, 1, 3, 0}}, {11, {1, 3, 6, 1, 6, 3, 15, 1, 1, 4, 0}},
    {11, {1, 3, 6, 1, 6, 3, 15, 1, 1, 5, 0}}, {11, {1, 3, 6, 1, 6, 3, 15, 1, 1, 6, 0}},
};

void CopyText(char *target, size_t size, const char *text) {
  std::strncpy(target, text, size - 1);
  target[size - 1] = '\0';
}

bool LookupIpv4(const char *name, std::string *dotted) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo *result = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &result) != 0 || result == nullptr) return false;
  char text[INET_ADDRSTRLEN] = {};
  bool ok = false;
  for (addrinfo *entry = result; entry != nullptr && !ok; entry = entry->ai_next) {
    if (entry->ai_family != AF_INET || entry->ai_addr == nullptr) continue;
    const auto *address = reinterpret_cast<const sockaddr_in *>(entry->ai_addr);
    ok = inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr;
  }
  freeaddrinfo(result);
  if (ok) *dotted = text;
  return ok;
}

}  // namespace

EngineState::EngineState() {
  CopyText(vendorInfo.vendorName, sizeof vendorInfo.vendorName, kVendorName);
  CopyText(vendorInfo.vendorContact, sizeof vendorInfo.vendorContact, kVendorContact);
  CopyText(vendorInfo.vendorVersionId, sizeof vendorInfo.vendorVersionId, kVendorVersion);
  CopyText(vendorInfo.vendorVersionDate, sizeof vendorInfo.vendorVersionDate, kVendorDate);
  vendorInfo.vendorEnterprise = kx::kEnterpriseNumber;
  for (int i = 0; i < kReportStatisticCount; ++i)
    reportStatistics[i].arcs.assign(kStatisticOids[i].arcs,
                                    kStatisticOids[i].arcs + kStatisticOids[i].length);
}

std::optional<std::string> EngineState::DefaultInterface(InterfaceKind kind) {
  std::lock_guard lock(interfaceLock_);
  return defaultInterfaces_[static_cast<int>(kind)];
}

void EngineState::SetDefaultInterface(InterfaceKind kind, std::optional<std::string> text) {
  std::lock_guard lock(interfaceLock_);
  defaultInterfaces_[static_cast<int>(kind)] = std::move(text);
}

std::shared_ptr<CSnmpTimer> EngineState::Timer() {
  std::lock_guard lock(timerLock_);
  return timer_;
}

void EngineState::SetTimer(std::shared_ptr<CSnmpTimer> timer) {
  std::lock_guard lock(timerLock_);
  timer_ = std::move(timer);
}

std::shared_ptr<CSnmpTimer> EngineState::TakeTimer() {
  std::lock_guard lock(timerLock_);
  return std::exchange(timer_, nullptr);
}

EngineState &Engine() {
  // Never destroyed: threads of the engine may still read it while the
  // process runs its exit handlers.
  static EngineState *state = new EngineState();
  return *state;
}

SystemLibraries::~SystemLibraries() {
  if (snmpUtility != nullptr) (void)FreeLibrary(snmpUtility);
}

namespace {

// The SNMP utility library counts as bound only with all four functions.
void BindSnmpUtility(SystemLibraries *libraries) {
  HMODULE module = kx::LoadLibraryAbsolute(kSnmpUtilLibrary);
  if (module == nullptr) return;
  libraries->memAlloc = reinterpret_cast<SnmpUtilMemAllocFn>(GetProcAddress(module, "SnmpUtilMemAlloc"));
  libraries->memFree = reinterpret_cast<SnmpUtilMemFreeFn>(GetProcAddress(module, "SnmpUtilMemFree"));
  libraries->oidFree = reinterpret_cast<SnmpUtilOidFreeFn>(GetProcAddress(module, "SnmpUtilOidFree"));
  libraries->varBindListFree =
      reinterpret_cast<SnmpUtilVarBindListFreeFn>(GetProcAddress(module, "SnmpUtilVarBindListFree"));
  if (libraries->memAlloc == nullptr || libraries->memFree == nullptr || libraries->oidFree == nullptr ||
      libraries->varBindListFree == nullptr) {
    libraries->memAlloc = nullptr;
    libraries->memFree = nullptr;
    libraries->oidFree = nullptr;
    libraries->varBindListFree = nullptr;
    (void)FreeLibrary(module);
    return;
  }
  libraries->snmpUtility = module;
  libraries->snmpUtilityBound = true;
}

}  // namespace

std::unique_ptr<SystemLibraries> BindSystemLibraries() {
  auto libraries = std::make_unique<SystemLibraries>();
  BindSnmpUtility(libraries.get());
  libraries->getAddrInfo = &::getaddrinfo;
  libraries->freeAddrInfo = &::freeaddrinfo;
  libraries->lookupIpv4 = &LookupIpv4;
  libraries->nameResolutionBound = true;
  return libraries;
}

int64_t GetReportStatistic(int kind) {
  if (kind < 1 || kind > kReportStatisticCount) return -1;
  return Engine().reportStatistics[kind - 1].counter;
}

}  // namespace conduit
