// The system functions the manager binds when its main window is created:
// the ICMPv6 echo functions and the adapter-address query (the IP helper
// group), and getaddrinfo/freeaddrinfo (the name group). Each is called
// through a wrapper that gives a fixed "not available" answer while its
// group is not bound.
//
// On this platform the ICMPv6 functions are the platform layer's and the
// adapter-address query is getifaddrs (a list of interfaces with their
// addresses); the C library always has the name functions.
#pragma once

#include <ifaddrs.h>
#include <netdb.h>

#include "platform/icmp.h"

// The answer of the adapter-address wrapper while the query is not bound.
constexpr ULONG kAdapterQueryNotAvailable = 0xFFFFFFFF;

// Binds the IP helper group; true when its library is there.
bool BindIpHelperFunctions();
// Binds getaddrinfo and freeaddrinfo; true when both were found.
bool BindAddressInfoFunctions();
// Clears every flag and pointer (the module's shutdown).
void UnbindIcmpFunctions();

// Whether the ICMPv6 group and the adapter query are bound.
bool IcmpV6Available();
bool AdapterQueryAvailable();

// ICMPv6: INVALID_HANDLE_VALUE, 0 and 0 while not available.
HANDLE KxIcmp6CreateFile();
DWORD KxIcmp6SendEcho2(HANDLE handle, HANDLE event, void *apcRoutine, void *apcContext,
                       const sockaddr_in6 *source, const sockaddr_in6 *destination, const void *requestData,
                       WORD requestSize, const IP_OPTION_INFORMATION *options, void *replyBuffer,
                       DWORD replySize, DWORD timeout);
DWORD KxIcmp6ParseReplies(void *replyBuffer, DWORD replySize);
BOOL KxIcmpCloseHandle(HANDLE handle);
// The interfaces and their addresses: 0, an errno value, or
// kAdapterQueryNotAvailable. The list is freed with KxFreeAdaptersAddresses.
ULONG KxGetAdaptersAddresses(ifaddrs **list);
void KxFreeAdaptersAddresses(ifaddrs *list);
// getaddrinfo's result, or -1 while not available; freeaddrinfo does nothing then.
int KxGetAddrInfo(const char *node, const char *service, const addrinfo *hints, addrinfo **result);
void KxFreeAddrInfo(addrinfo *list);
