// ICMPv6 echo in the IP Helper's form (Icmp6CreateFile, Icmp6SendEcho2,
// Icmp6ParseReplies, IcmpCloseHandle) on Linux ICMP sockets.
//
// Architecture: a handle names an ICMPv6 socket: a datagram ("ping") socket
// when net.ipv4.ping_group_range admits the process's group, else a raw
// socket when the process may open one; when neither is allowed
// Icmp6CreateFile fails with ERROR_ACCESS_DENIED (kx::IcmpPermissionHint
// names the setting). Echoes are sent synchronously: an event or completion
// routine is refused with ERROR_NOT_SUPPORTED. The reply record is the IP
// Helper's (packed address, status, round-trip time) followed by the data.
#pragma once

#include <netinet/in.h>

#include "platform/types.h"

#pragma pack(push, 1)
typedef struct _IPV6_ADDRESS_EX {
  USHORT sin6_port;
  ULONG sin6_flowinfo;
  USHORT sin6_addr[8];
  ULONG sin6_scope_id;
} IPV6_ADDRESS_EX;
#pragma pack(pop)

typedef struct icmpv6_echo_reply_lh {
  IPV6_ADDRESS_EX Address;
  ULONG Status;
  unsigned int RoundTripTime;
} ICMPV6_ECHO_REPLY, *PICMPV6_ECHO_REPLY;

typedef struct ip_option_information {
  UCHAR Ttl;  // the hop limit; 0 keeps the system's
  UCHAR Tos;
  UCHAR Flags;
  UCHAR OptionsSize;
  UCHAR *OptionsData;
} IP_OPTION_INFORMATION, *PIP_OPTION_INFORMATION;

// IP_STATUS codes.
#define IP_SUCCESS 0
#define IP_BUF_TOO_SMALL 11001
#define IP_DEST_NO_ROUTE 11002
#define IP_DEST_ADDR_UNREACHABLE 11003
#define IP_DEST_PROHIBITED 11004
#define IP_DEST_PORT_UNREACHABLE 11005
#define IP_PACKET_TOO_BIG 11009
#define IP_REQ_TIMED_OUT 11010
#define IP_BAD_REQ 11011
#define IP_HOP_LIMIT_EXCEEDED 11013
#define IP_PARAMETER_PROBLEM 11015
#define IP_GENERAL_FAILURE 11050

// An ICMPv6 handle, or INVALID_HANDLE_VALUE with the last error set.
KX_PLATFORM_API HANDLE Icmp6CreateFile();
KX_PLATFORM_API BOOL IcmpCloseHandle(HANDLE handle);
// Sends one echo request and waits up to timeout ms for its answer. Returns
// the number of replies in the buffer (1), or 0 with the last error set
// (IP_REQ_TIMED_OUT, an unreachable status, ERROR_INSUFFICIENT_BUFFER when
// the buffer cannot hold the reply record, the data and 8 more bytes).
KX_PLATFORM_API DWORD Icmp6SendEcho2(HANDLE handle, HANDLE event, void *apcRoutine, void *apcContext,
                                     const sockaddr_in6 *source, const sockaddr_in6 *destination,
                                     const void *requestData, WORD requestSize,
                                     const IP_OPTION_INFORMATION *options, void *replyBuffer, DWORD replySize,
                                     DWORD timeout);
// 1 when the buffer holds a successful reply, else 0 with its status as the
// last error.
KX_PLATFORM_API DWORD Icmp6ParseReplies(void *replyBuffer, DWORD replySize);

namespace kx {
// The message that tells how to allow ICMP sockets to ordinary users.
KX_PLATFORM_API const char *IcmpPermissionHint();
// A raw ICMP socket (family AF_INET, its messages starting with the IP
// header) or raw ICMPv6 socket (AF_INET6) is handed every ICMP message the
// host receives. This keeps on it only the echo replies that carry
// identifier and the errors that quote an echo request carrying it. False
// when the system refused the filter.
KX_PLATFORM_API bool FilterRawIcmpEcho(int fd, int family, uint16_t identifier);
}  // namespace kx
