// What the manager asks of the machine it runs on: which transports can be
// used and which local addresses they have, the versions of the system and
// of the program, and the bounded, escalating stop of a worker thread.
#pragma once

#include <ifaddrs.h>

#include <string>
#include <vector>

#include "common/StringList.h"
#include "platform/types.h"

// Transport codes (as the engine reports them).
constexpr int kTransportCodeUdpIpv4 = 1;
constexpr int kTransportCodeIpx = 2;
constexpr int kTransportCodeUdpIpv6 = 3;

// True when a datagram socket of the transport can be opened (IPX never can).
bool IsTransportAvailable(int transport);
// Replaces the list by the local addresses of the transport: every IPv4
// address of the interfaces, or every IPv6 address but "::1" and "fe80::1"
// (other link-local addresses stay). False (the list untouched) when the
// transport is not available.
bool EnumerateLocalAddresses(int transport, TStringList &list);
// The address texts of one family (AF_INET, AF_INET6) in an interface list,
// each once, in list order, with the IPv6 exclusions above.
std::vector<std::string> LocalAddressTexts(const ifaddrs *interfaces, int family);

// The local IPv4 address in network order: the host name's, unless that is
// a 127/8 alias, else the first non-loopback interface's that is up; 0 when
// there is none. Always true.
bool GetLocalIpv4Address(DWORD *address);
// That address in dotted decimal; "127.0.0.1" when there is none.
std::string LocalIpv4AddressText();

// The waits of StopThreadAndWait, replaceable so that a test need not wait
// eleven seconds for a thread that never answers.
class TThreadStopWaits {
 public:
  virtual ~TThreadStopWaits() = default;
  virtual DWORD Wait(HANDLE handle, DWORD milliseconds) const;
  virtual void Pause(DWORD milliseconds) const;
};

// Posts the stop message (message, wParam and lParam all the message
// number) to the thread and waits 100 ms, 200 ms, ... for it to end (on its
// end event, else its handle, then on its handle). Returns its exit code;
// after ten unanswered requests the thread is logged and left running
// detached (threads are never killed), and the result is -1.
int StopThreadAndWait(HANDLE thread, DWORD threadId, HANDLE endEvent, UINT stopMessage,
                      const TThreadStopWaits &waits = TThreadStopWaits());

// Version questions of the original platform; on this one, constants or
// what uname and the build say.
bool IsWindows2000OrLater();
bool IsWow64ProcessSafe();
struct TNativeSystemInfo {
  WORD wProcessorArchitecture = 0;  // 0 x86, 5 ARM, 9 x64, 12 ARM64, 0xFFFF unknown
  DWORD dwPageSize = 0;
  DWORD dwNumberOfProcessors = 0;
};
bool GetNativeSystemInfoSafe(TNativeSystemInfo *info);
// The program's version, as built.
bool GetProgramFileVersion(BYTE *major, BYTE *minor, BYTE *release, WORD *build);
// The running kernel's version numbers (uname's release).
bool GetSystemFileVersion(DWORD *major, DWORD *minor, DWORD *build, DWORD *revision);
// True when the program's version text ("2.0.0.0") differs from text.
bool ProgramFileVersionDiffers(const std::string &text, std::string *programVersion);
