// Transports, local addresses, versions and the stop of worker threads.
#include "common/SystemInfo.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/IcmpBinding.h"
#include "platform/messages.h"
#include "platform/sync.h"
#include "platform/text.h"
#include "platform/thread.h"

namespace {

constexpr int kStopAttempts = 10;
constexpr DWORD kStopStepMs = 100;
constexpr int kExitCodePolls = 11;

#ifndef KX_PROGRAM_VERSION_MAJOR
#define KX_PROGRAM_VERSION_MAJOR 0
#define KX_PROGRAM_VERSION_MINOR 0
#define KX_PROGRAM_VERSION_PATCH 0
#endif

// The loopback address and the loopback pseudo-interface's link-local one.
bool ExcludedIpv6(const std::string &text) {
  if (text == "::1") return true;
  if (text.size() < 7 || !kx::EqualsNoCase(std::string_view(text).substr(0, 7), "fe80::1")) return false;
  return text.size() == 7 || text[7] == '%';
}

std::string AddressText(const sockaddr *address) {
  char host[NI_MAXHOST];
  const socklen_t length = address->sa_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
  if (getnameinfo(address, length, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0) return {};
  return host;
}

// The first non-loopback IPv4 address of an interface that is up.
DWORD FirstInterfaceIpv4() {
  ifaddrs *list = nullptr;
  if (getifaddrs(&list) != 0) return 0;
  DWORD found = 0;
  for (const ifaddrs *i = list; i && !found; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP) ||
        (i->ifa_flags & IFF_LOOPBACK))
      continue;
    found = reinterpret_cast<const sockaddr_in *>(i->ifa_addr)->sin_addr.s_addr;
  }
  freeifaddrs(list);
  return found;
}

bool IsLoopbackAlias(DWORD networkOrder) {
  return (ntohl(networkOrder) >> 24) == 127;
}

WORD ArchitectureOf(const std::string &machine) {
  if (machine == "x86_64") return 9;
  if (machine == "aarch64") return 12;
  if (machine.rfind("arm", 0) == 0) return 5;
  if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86") return 0;
  return 0xFFFF;
}

std::string ProgramVersionText() {
  return std::to_string(KX_PROGRAM_VERSION_MAJOR) + "." + std::to_string(KX_PROGRAM_VERSION_MINOR) + "." +
         std::to_string(KX_PROGRAM_VERSION_PATCH) + ".0";
}

}  // namespace

bool IsTransportAvailable(int transport) {
  int family = 0;
  switch (transport) {
    case kTransportCodeUdpIpv4:
      family = AF_INET;
      break;
    case kTransportCodeUdpIpv6:
      family = AF_INET6;
      break;
    default:
      return false;  // IPX does not exist here
  }
  const int fd = socket(family, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  if (fd < 0) return false;
  close(fd);
  return true;
}

std::vector<std::string> LocalAddressTexts(const ifaddrs *interfaces, int family) {
  std::vector<std::string> texts;
  for (const ifaddrs *i = interfaces; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != family) continue;
    const std::string text = AddressText(i->ifa_addr);
    if (text.empty() || (family == AF_INET6 && ExcludedIpv6(text))) continue;
    if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
  }
  return texts;
}

bool EnumerateLocalAddresses(int transport, TStringList &list) {
  if (!IsTransportAvailable(transport)) return false;
  ifaddrs *interfaces = nullptr;
  int family = AF_INET;
  if (transport == kTransportCodeUdpIpv6) {
    family = AF_INET6;
    if (KxGetAdaptersAddresses(&interfaces) != 0) return false;
  } else if (getifaddrs(&interfaces) != 0) {
    interfaces = nullptr;
  }
  list.Clear();
  for (const std::string &text : LocalAddressTexts(interfaces, family)) list.Add(text);
  if (interfaces) freeifaddrs(interfaces);
  return true;
}

bool GetLocalIpv4Address(DWORD *address) {
  if (!address) return true;
  *address = 0;
  char host[256] = {};
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo *found = nullptr;
  if (gethostname(host, sizeof host - 1) == 0 && getaddrinfo(host, nullptr, &hints, &found) == 0 && found) {
    *address = reinterpret_cast<const sockaddr_in *>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
  }
  // Debian names the host by a 127/8 alias; the machine's own address is
  // then that of its first interface that is up.
  if (*address == 0 || IsLoopbackAlias(*address)) *address = FirstInterfaceIpv4();
  return true;
}

std::string LocalIpv4AddressText() {
  DWORD address = 0;
  (void)GetLocalIpv4Address(&address);
  if (address == 0) return "127.0.0.1";
  char text[INET_ADDRSTRLEN];
  in_addr a{};
  a.s_addr = address;
  return inet_ntop(AF_INET, &a, text, sizeof text) ? text : "127.0.0.1";
}

DWORD TThreadStopWaits::Wait(HANDLE handle, DWORD milliseconds) const {
  return WaitForSingleObject(handle, milliseconds);
}

void TThreadStopWaits::Pause(DWORD milliseconds) const {
  Sleep(milliseconds);
}

int StopThreadAndWait(HANDLE thread, DWORD threadId, HANDLE endEvent, UINT stopMessage,
                      const TThreadStopWaits &waits) {
  DWORD exitCode = 0;
  (void)GetExitCodeThread(thread, &exitCode);
  for (int attempt = 1;; ++attempt) {
    (void)PostThreadMessage(threadId, stopMessage, stopMessage, static_cast<LPARAM>(stopMessage));
    if (attempt > kStopAttempts) {
      // Threads are never killed: this one is left running on its own.
      std::fprintf(stderr, "thread %u did not stop after %d requests; it is left running\n", threadId,
                   kStopAttempts);
      return -1;
    }
    const DWORD step = static_cast<DWORD>(attempt) * kStopStepMs;
    if (waits.Wait(endEvent ? endEvent : thread, step) != WAIT_TIMEOUT) {
      for (int poll = 0; poll < kExitCodePolls; ++poll) {
        if (GetExitCodeThread(thread, &exitCode) && exitCode != STILL_ACTIVE) break;
        waits.Pause(1);
      }
      return static_cast<int>(exitCode);
    }
    // Threads here are never suspended; the second wait is on the thread
    // itself, and its exit code is read once the wait is over.
    const DWORD ended = waits.Wait(thread, step);
    (void)GetExitCodeThread(thread, &exitCode);
    if (ended != WAIT_TIMEOUT) return static_cast<int>(exitCode);
  }
}

bool IsWindows2000OrLater() {
  return true;
}

bool IsWow64ProcessSafe() {
  return false;
}

bool GetNativeSystemInfoSafe(TNativeSystemInfo *info) {
  if (!info) return false;
  utsname names{};
  if (uname(&names) != 0) return false;
  info->wProcessorArchitecture = ArchitectureOf(names.machine);
  info->dwPageSize = static_cast<DWORD>(sysconf(_SC_PAGESIZE));
  info->dwNumberOfProcessors = static_cast<DWORD>(sysconf(_SC_NPROCESSORS_ONLN));
  return true;
}

bool GetProgramFileVersion(BYTE *major, BYTE *minor, BYTE *release, WORD *build) {
  if (major) *major = KX_PROGRAM_VERSION_MAJOR;
  if (minor) *minor = KX_PROGRAM_VERSION_MINOR;
  if (release) *release = KX_PROGRAM_VERSION_PATCH;
  if (build) *build = 0;
  return true;
}

bool GetSystemFileVersion(DWORD *major, DWORD *minor, DWORD *build, DWORD *revision) {
  DWORD *parts[4] = {major, minor, build, revision};
  for (DWORD *p : parts)
    if (p) *p = 0;
  utsname names{};
  if (uname(&names) != 0) return false;
  // "6.1.0-18-amd64": the first four numbers.
  int found = 0;
  for (const char *p = names.release; *p && found < 4;) {
    if (*p < '0' || *p > '9') {
      ++p;
      continue;
    }
    DWORD value = 0;
    while (*p >= '0' && *p <= '9') value = value * 10 + static_cast<DWORD>(*p++ - '0');
    if (parts[found]) *parts[found] = value;
    ++found;
  }
  return found > 0;
}

bool ProgramFileVersionDiffers(const std::string &text, std::string *programVersion) {
  const std::string version = ProgramVersionText();
  if (programVersion) *programVersion = version;
  return version != text;
}
