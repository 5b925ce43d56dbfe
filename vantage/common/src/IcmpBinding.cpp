// Run-time binding of the ICMPv6, adapter and name functions.
#include "common/IcmpBinding.h"

#include <cerrno>
#include <mutex>

namespace {

// The two groups of flags and function pointers; written at binding and
// shutdown, read by the wrappers.
struct Bindings {
  std::mutex lock;
  bool ipHelperLoaded = false;
  bool icmp6Available = false;
  bool adaptersAvailable = false;
  decltype(&Icmp6CreateFile) createFile = nullptr;
  decltype(&Icmp6SendEcho2) sendEcho = nullptr;
  decltype(&Icmp6ParseReplies) parseReplies = nullptr;
  decltype(&IcmpCloseHandle) closeHandle = nullptr;
  int (*getIfAddrs)(ifaddrs **) = nullptr;
  bool namesLoaded = false;
  bool getAddrInfoAvailable = false;
  bool freeAddrInfoAvailable = false;
  decltype(&getaddrinfo) getAddrInfo = nullptr;
  decltype(&freeaddrinfo) freeAddrInfo = nullptr;
};

Bindings &State() {
  static Bindings bindings;
  return bindings;
}

}  // namespace

bool BindIpHelperFunctions() {
  Bindings &b = State();
  std::lock_guard<std::mutex> guard(b.lock);
  b.createFile = &Icmp6CreateFile;
  b.sendEcho = &Icmp6SendEcho2;
  b.parseReplies = &Icmp6ParseReplies;
  b.closeHandle = &IcmpCloseHandle;
  b.icmp6Available = true;
  b.getIfAddrs = &getifaddrs;
  b.adaptersAvailable = true;
  b.ipHelperLoaded = true;
  return true;
}

bool BindAddressInfoFunctions() {
  Bindings &b = State();
  std::lock_guard<std::mutex> guard(b.lock);
  b.getAddrInfo = &getaddrinfo;
  b.freeAddrInfo = &freeaddrinfo;
  b.namesLoaded = b.getAddrInfoAvailable = b.freeAddrInfoAvailable = true;
  return true;
}

void UnbindIcmpFunctions() {
  Bindings &b = State();
  std::lock_guard<std::mutex> guard(b.lock);
  b.ipHelperLoaded = b.icmp6Available = b.adaptersAvailable = false;
  b.createFile = nullptr;
  b.sendEcho = nullptr;
  b.parseReplies = nullptr;
  b.closeHandle = nullptr;
  b.getIfAddrs = nullptr;
  b.namesLoaded = b.getAddrInfoAvailable = b.freeAddrInfoAvailable = false;
  b.getAddrInfo = nullptr;
  b.freeAddrInfo = nullptr;
}

bool IcmpV6Available() {
  Bindings &b = State();
  std::lock_guard<std::mutex> guard(b.lock);
  return b.ipHelperLoaded && b.icmp6Available;
}

bool AdapterQueryAvailable() {
  Bindings &b = State();
  std::lock_guard<std::mutex> guard(b.lock);
  return b.ipHelperLoaded && b.adaptersAvailable;
}

HANDLE KxIcmp6CreateFile() {
  Bindings &b = State();
  std::unique_lock<std::mutex> guard(b.lock);
  auto create = b.ipHelperLoaded && b.icmp6Available ? b.createFile : nullptr;
  guard.unlock();
  return create ? create() : INVALID_HANDLE_VALUE;
}

DWORD KxIcmp6SendEcho2(HANDLE handle, HANDLE event, void *apcRoutine, void *apcContext,
                       const sockaddr_in6 *source, const sockaddr_in6 *destination, const void *requestData,
                       WORD requestSize, const IP_OPTION_INFORMATION *options, void *replyBuffer,
                       DWORD replySize, DWORD timeout) {
  Bindings &b = State();
  std::unique_lock<std::mutex> guard(b.lock);
  auto send = b.ipHelperLoaded && b.icmp6Available ? b.sendEcho : nullptr;
  guard.unlock();
  return send ? send(handle, event, apcRoutine, apcContext, source, destination, requestData, requestSize,
                     options, replyBuffer, replySize, timeout)
              : 0;
}

DWORD KxIcmp6ParseReplies(void *replyBuffer, DWORD replySize) {
  Bindings &b = State();
  std::unique_lock<std::mutex> guard(b.lock);
  auto parse = b.ipHelperLoaded && b.icmp6Available ? b.parseReplies : nullptr;
  guard.unlock();
  return parse ? parse(replyBuffer, replySize) : 0;
}

BOOL KxIcmpCloseHandle(HANDLE handle) {
  Bindings &b = State();
  std::unique_lock<std::mutex> guard(b.lock);
  auto close = b.ipHelperLoaded && b.icmp6Available ? b.closeHandle : nullptr;
  guard.unlock();
  return close ? close(handle) : FALSE;
}

ULONG KxGetAdaptersAddresses(ifaddrs **list) {
  Bindings &b = State();
  std::unique_lock<std::mutex> guard(b.lock);
  auto query = b.ipHelperLoaded && b.adaptersAvailable ? b.getIfAddrs : nullptr;
  guard.unlock();
  if (!query) return kAdapterQueryNotAvailable;
  return query(list) == 0 ? 0 : static_cast<ULONG>(errno);
}

void KxFreeAdaptersAddresses(ifaddrs *list) {
  if (list) freeifaddrs(list);
}

int KxGetAddrInfo(const char *node, const char *service, const addrinfo *hints, addrinfo **result) {
  Bindings &b = State();
  std::unique_lock<std::mutex> guard(b.lock);
  auto resolve = b.namesLoaded && b.getAddrInfoAvailable ? b.getAddrInfo : nullptr;
  guard.unlock();
  return resolve ? resolve(node, service, hints, result) : -1;
}

void KxFreeAddrInfo(addrinfo *list) {
  Bindings &b = State();
  std::unique_lock<std::mutex> guard(b.lock);
  auto release = b.namesLoaded && b.freeAddrInfoAvailable ? b.freeAddrInfo : nullptr;
  guard.unlock();
  if (list && release) release(list);
}
