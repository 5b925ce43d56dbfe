// Transports and local addresses (against getifaddrs), the ICMPv6 wrappers
// pinging ::1, the versions, and the escalating stop of worker threads.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netdb.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "common/IcmpBinding.h"
#include "common/SystemInfo.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/sync.h"
#include "platform/thread.h"

namespace {

// The addresses of a family as getifaddrs reports them, written by inet_ntop
// (and the interface name for link-local IPv6 addresses).
std::vector<std::string> Reported(int family) {
  ifaddrs *list = nullptr;
  // A failure is recorded but does not end the function; the list is then still null and the
  // result is empty.
  EXPECT_EQ(getifaddrs(&list), 0);
  std::vector<std::string> texts;
  for (ifaddrs *i = list; i; i = i->ifa_next) {
    // An interface can be listed without an address, so the pointer is tested before the family is
    // read.
    if (!i->ifa_addr || i->ifa_addr->sa_family != family) continue;
    char text[INET6_ADDRSTRLEN] = {};
    std::string s;
    if (family == AF_INET) {
      inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(i->ifa_addr)->sin_addr, text, sizeof text);
      s = text;
    } else {
      const auto *a = reinterpret_cast<sockaddr_in6 *>(i->ifa_addr);
      inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
      s = text;
      // A link-local address is unique just on its own link, so the interface name is needed to
      // tell equal ones apart, as in fe80::1234%eth0.
      if (IN6_IS_ADDR_LINKLOCAL(&a->sin6_addr)) s += std::string("%") + i->ifa_name;
      // Tested after the name is added: the prefix "fe80::1%" matches fe80::1%lo but not
      // fe80::1234%lo, which has to stay.
      if (s == "::1" || s.rfind("fe80::1%", 0) == 0) continue;
    }
    // Keeps the first occurrence in the system's order, because the tests compare whole vectors,
    // order included.
    if (std::find(texts.begin(), texts.end(), s) == texts.end()) texts.push_back(s);
  }
  freeifaddrs(list);
  return texts;
}

std::vector<std::string> Strings(const TStringList &list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

TEST(SystemInfo, Transports) {
  EXPECT_TRUE(IsTransportAvailable(kTransportCodeUdpIpv4));
  EXPECT_TRUE(IsTransportAvailable(kTransportCodeUdpIpv6));
  EXPECT_FALSE(IsTransportAvailable(kTransportCodeIpx));
  EXPECT_FALSE(IsTransportAvailable(0));
  TStringList list;
  list.Add("kept");
  // A transport without address lists is refused before the caller's list is touched, so the
  // earlier entry survives.
  EXPECT_FALSE(EnumerateLocalAddresses(kTransportCodeIpx, list));
  EXPECT_EQ(Strings(list), std::vector<std::string>{"kept"});
}

TEST(SystemInfo, LocalAddressListsAreWhatTheInterfacesHave) {
  // The IPv6 list depends on the adapter query bound here, as the end of this test shows.
  ASSERT_TRUE(BindIpHelperFunctions());
  TStringList list;
  ASSERT_TRUE(EnumerateLocalAddresses(kTransportCodeUdpIpv4, list));
  EXPECT_EQ(Strings(list), Reported(AF_INET));
  EXPECT_NE(list.IndexOf("127.0.0.1"), -1);
  // The same list is used again without clearing it, so the comparison also shows that a
  // successful call replaces the old entries.
  ASSERT_TRUE(EnumerateLocalAddresses(kTransportCodeUdpIpv6, list));
  EXPECT_EQ(Strings(list), Reported(AF_INET6));
  EXPECT_EQ(list.IndexOf("::1"), -1);
  // Without the adapter query there is no IPv6 list.
  UnbindIcmpFunctions();
  list.Clear();
  list.Add("kept");
  // The failed call leaves the caller's entry in place, as with an unavailable transport.
  EXPECT_FALSE(EnumerateLocalAddresses(kTransportCodeUdpIpv6, list));
  EXPECT_EQ(list.Count(), 1);
}

// A made-up interface list: the loopback addresses go, other link-local ones stay.
TEST(SystemInfo, Ipv6ExclusionsAndDuplicates) {
  // Of the eight entries, ::1 and both forms of fe80::1 are excluded and the second 2001:db8::1 is
  // a duplicate, which leaves four. FE80::1ab is written in capitals, but it passes through binary
  // form and comes out in lower case.
  struct Address {
    const char *text;
    unsigned scope;
  } addresses[] = {{"::1", 0},        {"fe80::1", 1},   {"fe80::1", 0},     {"2001:db8::1", 0},
                   {"fe80::1234", 1}, {"FE80::1ab", 1}, {"2001:db8::1", 0}, {"fe80::2", 1}};
  // Both vectors get their final size at once, since the nodes hold pointers into them and growing
  // would leave those dangling.
  std::vector<sockaddr_in6> sockets(std::size(addresses));
  std::vector<ifaddrs> nodes(std::size(addresses));
  for (size_t i = 0; i < std::size(addresses); ++i) {
    sockets[i].sin6_family = AF_INET6;
    ASSERT_EQ(inet_pton(AF_INET6, addresses[i].text, &sockets[i].sin6_addr), 1);
    sockets[i].sin6_scope_id = addresses[i].scope;
    nodes[i] = ifaddrs{};
    nodes[i].ifa_name = const_cast<char *>("lo");
    nodes[i].ifa_addr = reinterpret_cast<sockaddr *>(&sockets[i]);
    // The last node must end the chain with null, which is where a walk over the list stops.
    nodes[i].ifa_next = i + 1 < nodes.size() ? &nodes[i + 1] : nullptr;
  }
  const std::vector<std::string> texts = LocalAddressTexts(nodes.data(), AF_INET6);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], "2001:db8::1");
  EXPECT_EQ(texts[1].rfind("fe80::1234%", 0), 0u);
  // fe80::1ab starts like the excluded fe80::1, so it shows that the whole address is compared and
  // not its first characters.
  EXPECT_EQ(texts[2].rfind("fe80::1ab%", 0), 0u);
  EXPECT_EQ(texts[3].rfind("fe80::2%", 0), 0u);
}

TEST(SystemInfo, LocalIpv4Address) {
  // Starts at 1 because 0 is a meaningful result: no address of its own, in which case the text
  // falls back to loopback.
  DWORD address = 1;
  EXPECT_TRUE(GetLocalIpv4Address(&address));
  const std::string text = LocalIpv4AddressText();
  if (address == 0) {
    EXPECT_EQ(text, "127.0.0.1");
  } else {
    in_addr a{};
    // The address is in network byte order, the order in_addr expects, so it goes in without
    // conversion.
    a.s_addr = address;
    EXPECT_EQ(text, inet_ntoa(a));
    // Never the host name's 127/8 alias when the machine has an interface of its own.
    EXPECT_NE(ntohl(address) >> 24, 127u);
    EXPECT_NE(std::find(Reported(AF_INET).begin(), Reported(AF_INET).end(), text), Reported(AF_INET).end());
  }
}

TEST(SystemInfo, Icmpv6WrappersPingLoopback) {
  // Begins unbound to check that each wrapper reports its own failure value instead of calling
  // through a missing function.
  UnbindIcmpFunctions();
  EXPECT_EQ(KxIcmp6CreateFile(), INVALID_HANDLE_VALUE);
  ifaddrs *list = nullptr;
  EXPECT_EQ(KxGetAdaptersAddresses(&list), kAdapterQueryNotAvailable);
  addrinfo *found = nullptr;
  EXPECT_EQ(KxGetAddrInfo("::1", nullptr, nullptr, &found), -1);

  ASSERT_TRUE(BindIpHelperFunctions());
  ASSERT_TRUE(BindAddressInfoFunctions());
  addrinfo hints{};
  hints.ai_family = AF_INET6;
  // Accepts just a literal address, so no name lookup takes place.
  hints.ai_flags = AI_NUMERICHOST;
  ASSERT_EQ(KxGetAddrInfo("::1", nullptr, &hints, &found), 0);
  sockaddr_in6 destination{};
  // The address is copied out because the result list is freed on the next line.
  std::memcpy(&destination, found->ai_addr, sizeof destination);
  KxFreeAddrInfo(found);

  HANDLE icmp = KxIcmp6CreateFile();
  ASSERT_NE(icmp, INVALID_HANDLE_VALUE) << kx::IcmpPermissionHint();
  // Apart from the family the source is zero, the unspecified address, which leaves the choice to
  // the system.
  sockaddr_in6 source{};
  source.sin6_family = AF_INET6;
  const char payload[] = "korinex ping payload";
  // The reply header comes first and the echoed payload follows it. sizeof payload counts the
  // closing zero, so 21 bytes are sent and compared.
  std::vector<BYTE> reply(sizeof(ICMPV6_ECHO_REPLY) + sizeof payload + 8 + 16);
  // Three rounds on one handle and one buffer show that neither is used up by a reply.
  for (int round = 0; round < 3; ++round) {
    const DWORD replies =
        KxIcmp6SendEcho2(icmp, nullptr, nullptr, nullptr, &source, &destination, payload, sizeof payload,
                         nullptr, reply.data(), static_cast<DWORD>(reply.size()), 2000);
    // Fatal, because the parsing and the cast below need a reply in the buffer.
    ASSERT_EQ(replies, 1u);
    ASSERT_EQ(KxIcmp6ParseReplies(reply.data(), static_cast<DWORD>(reply.size())), 1u);
    const auto *r = reinterpret_cast<const ICMPV6_ECHO_REPLY *>(reply.data());
    EXPECT_EQ(r->Status, static_cast<ULONG>(IP_SUCCESS));
    EXPECT_LT(r->RoundTripTime, 2000u);
    EXPECT_EQ(std::memcmp(r->Address.sin6_addr, &in6addr_loopback, 16), 0);
    EXPECT_EQ(std::memcmp(reply.data() + sizeof(ICMPV6_ECHO_REPLY), payload, sizeof payload), 0);
  }
  // A buffer without room for the reply is refused before anything is sent.
  EXPECT_EQ(KxIcmp6SendEcho2(icmp, nullptr, nullptr, nullptr, nullptr, &destination, payload, sizeof payload,
                             nullptr, reply.data(), sizeof(ICMPV6_ECHO_REPLY), 2000),
            0u);
  EXPECT_TRUE(KxIcmpCloseHandle(icmp));
  // A handle that is already closed is refused, not closed twice.
  EXPECT_FALSE(KxIcmpCloseHandle(icmp));
}

TEST(SystemInfo, Versions) {
  EXPECT_TRUE(IsWindows2000OrLater());
  EXPECT_FALSE(IsWow64ProcessSafe());
  TNativeSystemInfo info;
  ASSERT_TRUE(GetNativeSystemInfoSafe(&info));
  EXPECT_GT(info.dwPageSize, 0u);
  EXPECT_GT(info.dwNumberOfProcessors, 0u);
  // The nines are placeholders that a successful call overwrites.
  BYTE major = 9, minor = 9, release = 9;
  WORD build = 9;
  ASSERT_TRUE(GetProgramFileVersion(&major, &minor, &release, &build));
  std::string version;
  EXPECT_TRUE(ProgramFileVersionDiffers("0.0.0.0", &version));
  EXPECT_EQ(version,
            std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release) + ".0");
  // Passing the program's own version back must show no difference, and the output pointer may be
  // null.
  EXPECT_FALSE(ProgramFileVersionDiffers(version, nullptr));
  DWORD k[4] = {};
  ASSERT_TRUE(GetSystemFileVersion(&k[0], &k[1], &k[2], &k[3]));
  EXPECT_GT(k[0], 0u);
}

// A worker with a message loop that obeys the stop message, or ignores it.
struct Worker {
  // The stop message carries this value three times, as message number, wParam and lParam, and the
  // loop ends just when all three match.
  static constexpr UINT kStop = 1068;
  std::atomic<bool> obey{true};
  std::atomic<bool> quit{false};
  std::atomic<bool> ready{false};
  // A manual-reset event, so once set it stays set and satisfies later waits too.
  HANDLE ended = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = nullptr;
  DWORD id = 0;

  static DWORD Run(LPVOID self) {
    auto *w = static_cast<Worker *>(self);
    MSG msg;
    // Peeking makes the system create the thread's message queue. This has to happen before ready
    // is set, because a message posted to a thread without a queue is lost.
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    w->ready = true;
    for (;;) {
      if (w->quit) break;
      if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Wakes at least every 20 ms, so the quit flag is noticed even when no message arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        continue;
      }
      if (msg.message == kStop && msg.wParam == kStop && msg.lParam == kStop && w->obey) break;
    }
    SetEvent(w->ended);
    // 77 differs from both STILL_ACTIVE and the -1 that a failed stop returns, so the tests can
    // tell the three outcomes apart.
    return 77;
  }
  void Start() {
    thread = CreateThread(nullptr, 0, &Worker::Run, this, 0, &id);
    while (!ready) Sleep(1);
  }
  ~Worker() {
    // quit ends the loop even for a worker that ignores the stop message. The wait must come
    // before the handles are closed, since the thread still uses this object and its event.
    quit = true;
    if (thread) WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(ended);
  }
};

// Real waits, recorded with how they ended.
class LoggedWaits : public TThreadStopWaits {
 public:
  // Mutable because Wait is a const method in the base class, yet has to record the call.
  mutable std::vector<std::pair<DWORD, DWORD>> waits;
  DWORD Wait(HANDLE handle, DWORD milliseconds) const override {
    const DWORD result = TThreadStopWaits::Wait(handle, milliseconds);
    waits.emplace_back(milliseconds, result);
    return result;
  }
};

TEST(StopThreadAndWait, AnObedientWorkerReturnsItsExitCodeWithinTheFirstWait) {
  Worker worker;
  worker.Start();
  LoggedWaits waits;
  // Without an end event the wait is on the thread itself, so its exit code is final when the wait
  // succeeds.
  EXPECT_EQ(StopThreadAndWait(worker.thread, worker.id, nullptr, Worker::kStop, waits), 77);
  // The first wait, 100 ms on the thread, saw it end.
  ASSERT_EQ(waits.waits.size(), 1u);
  EXPECT_EQ(waits.waits[0], std::make_pair(DWORD{100}, DWORD{WAIT_OBJECT_0}));
}

TEST(StopThreadAndWait, AWorkerWithAnEndEventStopsToo) {
  Worker worker;
  worker.Start();
  LoggedWaits waits;
  const int result = StopThreadAndWait(worker.thread, worker.id, worker.ended, Worker::kStop, waits);
  ASSERT_GE(waits.waits.size(), 1u);
  EXPECT_EQ(waits.waits[0].second, DWORD{WAIT_OBJECT_0});
  // The event is set just before the thread ends; its exit code is read
  // within the next few milliseconds.
  WaitForSingleObject(worker.thread, INFINITE);
  EXPECT_TRUE(result == 77 || result == STILL_ACTIVE) << result;
}

// Waits that only record what was asked and never wait.
class RecordedWaits : public TThreadStopWaits {
 public:
  mutable std::vector<DWORD> waits;
  DWORD Wait(HANDLE, DWORD milliseconds) const override {
    waits.push_back(milliseconds);
    // Reporting a timeout each time makes the stop go through its full series of attempts.
    return WAIT_TIMEOUT;
  }
  // Pauses are skipped as well, so the escalation is checked without taking its real time.
  void Pause(DWORD) const override {}
};

TEST(StopThreadAndWait, AWorkerThatIgnoresItIsLeftRunningAfterTenAttempts) {
  Worker worker;
  // Set before the thread starts, so not even the first stop message is obeyed.
  worker.obey = false;
  worker.Start();
  RecordedWaits waits;
  EXPECT_EQ(StopThreadAndWait(worker.thread, worker.id, worker.ended, Worker::kStop, waits), -1);
  std::vector<DWORD> expected;
  // Attempt i waits twice for i times 100 ms, so the record reads 100, 100, 200, 200 and so on up
  // to 1000, 1000: twenty waits in ten attempts.
  for (DWORD i = 1; i <= 10; ++i) expected.insert(expected.end(), {i * 100, i * 100});
  EXPECT_EQ(waits.waits, expected);
  // Never killed: the thread still runs and still takes messages.
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(worker.thread, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  // From now on a matching stop message ends the loop, whether it is still queued from before or
  // posted by the next call.
  worker.obey = true;
  EXPECT_EQ(StopThreadAndWait(worker.thread, worker.id, worker.ended, Worker::kStop), 77);
}

}  // namespace
