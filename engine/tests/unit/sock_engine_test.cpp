// The socket engine on loopback: opening and binding, datagrams, stream
// connections, listeners, send queues, the callback guard and the I/O threads.
#include <arpa/inet.h>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/wait.h"
#include "transport/kxwsock.h"
#include "transport/sock_error.h"
#include "transport/sock_thread.h"

namespace ks = korinex::kxwsock6;

// The computer's name as the engine reads it: the system's, or one that a
// test sets (empty: the system's).
namespace {
std::mutex gHostNameLock;
std::string gHostName;
}  // namespace

extern "C" int gethostname(char *name, size_t length) {
  {
    std::lock_guard<std::mutex> g(gHostNameLock);
    if (!gHostName.empty()) {
      if (gHostName.size() >= length) {
        errno = ENAMETOOLONG;
        return -1;
      }
      std::memcpy(name, gHostName.c_str(), gHostName.size() + 1);
      return 0;
    }
  }
  using System = int (*)(char *, size_t);
  static const System system = reinterpret_cast<System>(dlsym(RTLD_NEXT, "gethostname"));
  return system ? system(name, length) : -1;
}

namespace {

struct SockEvent {
  ks::SockHandle handle;
  uint32_t event;
  uint32_t number;
  std::vector<uint8_t> bytes;
  uint16_t peerPort;
  std::string arrivedAt;  // the local address a datagram arrived at
};

std::mutex gSockLock;
std::vector<SockEvent> gSockEvents;
// The test's hook, called on the engine's I/O threads; the lock makes the
// hook's removal wait for a call in flight.
using SockHook = std::function<int(ks::SockHandle, uint32_t, uint32_t, const void *)>;
std::recursive_mutex gHookLock;
SockHook gHook;

void SetHook(SockHook hook) {
  std::lock_guard<std::recursive_mutex> g(gHookLock);
  gHook = std::move(hook);
}

// A hook for the rest of a test body: declared after the locals it refers
// to, it is removed before they go, and no I/O thread calls it after.
class HookScope {
 public:
  explicit HookScope(SockHook hook) { SetHook(std::move(hook)); }
  ~HookScope() { SetHook(nullptr); }
  HookScope(const HookScope &) = delete;
  HookScope &operator=(const HookScope &) = delete;
};

int RecordSockEvent(ks::SockHandle h, uint32_t event, uint32_t number, const void *bytes,
                    const ks::SockAddr *peer, const ks::SockAddr *local) {
  SockEvent e{h, event, number, {}, 0, {}};
  if (event == ks::kEventData && bytes)
    e.bytes.assign(static_cast<const uint8_t *>(bytes), static_cast<const uint8_t *>(bytes) + number);
  if (peer) e.peerPort = ks::SockAddrPort(*peer);
  if (local) e.arrivedAt = ks::SockAddrText(*local);
  {
    std::lock_guard<std::mutex> g(gSockLock);
    gSockEvents.push_back(e);
  }
  std::lock_guard<std::recursive_mutex> g(gHookLock);
  if (gHook) return gHook(h, event, number, bytes);
  return 1;
}

using kxtest::WaitFor;

std::vector<SockEvent> EventsOf(ks::SockHandle h, uint32_t event) {
  std::lock_guard<std::mutex> g(gSockLock);
  std::vector<SockEvent> out;
  for (auto &e : gSockEvents)
    if (e.handle == h && e.event == event) out.push_back(e);
  return out;
}

int CountFds() {
  int n = 0;
  DIR *d = opendir("/proc/self/fd");
  while (d && readdir(d)) ++n;
  if (d) closedir(d);
  return n;
}

ks::SocketParams Params(uint32_t family, uint32_t type, uint32_t proto, const char *addr = "127.0.0.1") {
  ks::SocketParams p;
  p.family = family;
  p.type = type;
  p.protocol = proto;
  if (addr) {
    p.localAddress = addr;
    p.hasLocalAddress = true;
  }
  p.callback = &RecordSockEvent;
  return p;
}

uint16_t LocalPort(ks::CKXWSockEngine &e, ks::SockHandle h) {
  auto inst = e.Local()->Find(h);
  ks::SockAddr a{};
  socklen_t len = sizeof a;
  getsockname(inst->sock, reinterpret_cast<sockaddr *>(&a), &len);
  return ks::SockAddrPort(a);
}

class SockEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      std::lock_guard<std::mutex> g(gSockLock);
      gSockEvents.clear();
    }
    SetHook(nullptr);
    engine_.StartEngine();
  }
  void TearDown() override {
    engine_.StopEngine();
    SetHook(nullptr);
  }
  // A TCP listener whose callback keeps each accepted socket in kept_ and
  // never reads it (the test closes it).
  ks::SockHandle ListenKeepingAccepted() {
    auto l = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_STREAM, ks::kProtoTcp));
    EXPECT_EQ(engine_.ListenInstance(l), 1);
    SetHook([this, l](ks::SockHandle h, uint32_t event, uint32_t number, const void *) {
      if (h == l && event == ks::kEventAccept) kept_ = static_cast<int>(number);
      return 1;
    });
    return l;
  }
  ks::CKXWSockEngine engine_;
  std::atomic<int> kept_{-1};
};

TEST_F(SockEngineTest, OpenWithoutCallbackOrWithSecureProtocolFails) {
  auto p = Params(ks::kFamilyIpv4, SOCK_DGRAM, ks::kProtoUdp);
  p.callback = nullptr;
  EXPECT_EQ(engine_.OpenInstance(p), ks::kNoSocket);
  for (uint32_t proto : {ks::kProtoTls, ks::kProtoDtls}) {
    uint32_t err = 0;
    EXPECT_EQ(engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_STREAM, proto), &err), ks::kNoSocket);
    EXPECT_NE(err, 0u);
  }
}

TEST_F(SockEngineTest, OpenFailureReportsTheSystemError) {
  auto a = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_STREAM, ks::kProtoTcp));
  ASSERT_NE(a, ks::kNoSocket);
  ASSERT_EQ(engine_.ListenInstance(a), 1);
  auto p = Params(ks::kFamilyIpv4, SOCK_STREAM, ks::kProtoTcp);
  p.localPort = LocalPort(engine_, a);
  uint32_t err = 0;
  EXPECT_EQ(engine_.OpenInstance(p, &err), ks::kNoSocket);
  EXPECT_EQ(err, ks::kErrAddrInUse);
  p = Params(ks::kFamilyIpv4, SOCK_DGRAM, ks::kProtoUdp, "not-an-address");
  EXPECT_EQ(engine_.OpenInstance(p, &err), ks::kNoSocket);
  EXPECT_EQ(err, 10022u);
}

TEST_F(SockEngineTest, Ipv6WithoutAddressBindsAnyWithV6Only) {
  auto h = engine_.OpenInstance(Params(ks::kFamilyIpv6, SOCK_DGRAM, ks::kProtoUdp, nullptr));
  ASSERT_NE(h, ks::kNoSocket);
  auto inst = engine_.Local()->Find(h);
  int v6only = 0;
  socklen_t len = sizeof v6only;
  ASSERT_EQ(engine_.GetInstanceSockOpt(h, IPPROTO_IPV6, IPV6_V6ONLY, &v6only, &len), 0);
  EXPECT_EQ(v6only, 1);
  ks::SockAddr a{};
  len = sizeof a;
  getsockname(inst->sock, reinterpret_cast<sockaddr *>(&a), &len);
  EXPECT_EQ(ks::SockAddrText(a), "::");
  EXPECT_EQ(inst->state.load(), ks::kStateOpen);
}

TEST_F(SockEngineTest, UdpIsServedAtOnceAndTcpOnlyAfterConnectOrListen) {
  auto u = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_DGRAM, ks::kProtoUdp));
  auto t = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_STREAM, ks::kProtoTcp));
  auto ui = engine_.Local()->Find(u);
  auto ti = engine_.Local()->Find(t);
  EXPECT_EQ(ui->state.load(), ks::kStateOpen);
  EXPECT_EQ(ti->state.load(), ks::kStateOpened);
  EXPECT_TRUE(WaitFor([&] { return ui->thread->ServedCount() == 1; }));
  EXPECT_EQ(engine_.ListenInstance(t), 1);
  EXPECT_TRUE(WaitFor([&] { return ti->thread->ServedCount() == 2; }));
}

// With plain sockets only, the loop sleeps in poll until a socket is ready or
// another thread wakes it: no passes while nothing happens, and a new
// instance or a datagram is still handled at once.
TEST_F(SockEngineTest, IdleLoopMakesNoPassesUntilWoken) {
  auto u = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_DGRAM, ks::kProtoUdp));
  ASSERT_NE(u, ks::kNoSocket);
  auto thread = engine_.Local()->Find(u)->thread;
  ASSERT_TRUE(WaitFor([&] { return thread->ServedCount() == 1; }));
  const uint64_t before = thread->Passes();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // A timed loop would have made about thirty passes meanwhile.
  EXPECT_LE(thread->Passes() - before, 2u);
  auto t = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_STREAM, ks::kProtoTcp));
  ASSERT_NE(t, ks::kNoSocket);
  ASSERT_EQ(engine_.ListenInstance(t), 1);
  EXPECT_TRUE(WaitFor([&] { return thread->ServedCount() == 2; }));
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(LocalPort(engine_, u));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const uint8_t byte = 7;
  ASSERT_EQ(sendto(s, &byte, 1, 0, reinterpret_cast<sockaddr *>(&to), sizeof to), 1);
  close(s);
  EXPECT_TRUE(WaitFor([&] { return EventsOf(u, ks::kEventData).size() == 1; }));
}

TEST_F(SockEngineTest, WrongSendOperationsFailWith10045) {
  auto u = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_DGRAM, ks::kProtoUdp));
  auto t = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_STREAM, ks::kProtoTcp));
  EXPECT_EQ(engine_.SendInstance(u, "x", 1), 0);
  EXPECT_EQ(engine_.GetInstanceLastError(u), 10045);
  EXPECT_EQ(engine_.SendInstanceTo(t, "x", 1, "127.0.0.1", 9), 0);
  EXPECT_EQ(engine_.GetInstanceLastError(t), 10045);
  EXPECT_EQ(engine_.ListenInstance(u), 0);
  EXPECT_EQ(engine_.ListenInstance(t), 1);
  EXPECT_EQ(engine_.ListenInstance(t), 0);
  EXPECT_EQ(engine_.GetInstanceLastError(t), 10045);
}

TEST_F(SockEngineTest, DatagramsOfEverySizeArriveWholeWithTheirSource) {
  auto a = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_DGRAM, ks::kProtoUdp));
  auto b = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_DGRAM, ks::kProtoUdp));
  uint16_t pb = LocalPort(engine_, b);
  // An empty datagram first: it must be taken off the socket, not block it.
  ASSERT_EQ(engine_.SendInstanceTo(a, "", 0, "127.0.0.1", pb), 1);
  std::vector<uint8_t> big(60000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  for (size_t size : {size_t{1}, size_t{1500}, big.size()})
    ASSERT_EQ(engine_.SendInstanceTo(a, big.data(), static_cast<int32_t>(size), "127.0.0.1", pb), 1);
  ASSERT_TRUE(WaitFor([&] { return EventsOf(b, ks::kEventData).size() == 3; }));
  auto ev = EventsOf(b, ks::kEventData);
  EXPECT_EQ(ev[0].bytes.size(), 1u);
  EXPECT_EQ(ev[1].bytes.size(), 1500u);
  EXPECT_EQ(ev[2].bytes, big);
  EXPECT_EQ(ev[2].peerPort, LocalPort(engine_, a));
}

// A socket bound to any address learns, per datagram, the local address its
// sender used; and names the address it sends from toward a peer.
TEST_F(SockEngineTest, DatagramsTellTheLocalAddressTheyArrivedAt) {
  struct Case {
    uint32_t family;
    const char *loopback;
  };
  for (const Case &c : {Case{ks::kFamilyIpv4, "127.0.0.1"}, Case{ks::kFamilyIpv6, "::1"}}) {
    SCOPED_TRACE(c.loopback);
    auto any = engine_.OpenInstance(Params(c.family, SOCK_DGRAM, ks::kProtoUdp, nullptr));
    auto sender = engine_.OpenInstance(Params(c.family, SOCK_DGRAM, ks::kProtoUdp, nullptr));
    ASSERT_NE(any, ks::kNoSocket);
    ASSERT_NE(sender, ks::kNoSocket);
    ASSERT_EQ(engine_.SendInstanceTo(sender, "x", 1, c.loopback, LocalPort(engine_, any)), 1);
    ASSERT_TRUE(WaitFor([&] { return EventsOf(any, ks::kEventData).size() == 1; }));
    EXPECT_EQ(EventsOf(any, ks::kEventData)[0].arrivedAt, c.loopback);
    std::string from;
    int32_t port = 0;
    ASSERT_EQ(engine_.Local()->GetInstanceSendingAddress(sender, c.loopback, &from, &port), 1);
    EXPECT_EQ(from, c.loopback);
    EXPECT_EQ(port, LocalPort(engine_, sender));
  }
}

TEST_F(SockEngineTest, TcpConnectSendReceiveAndPeerClose) {
  auto l = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_STREAM, ks::kProtoTcp));
  ASSERT_EQ(engine_.ListenInstance(l), 1);
  std::atomic<ks::SockHandle> accepted{ks::kNoSocket};
  HookScope hook([&](ks::SockHandle h, uint32_t event, uint32_t number, const void *) {
    if (h == l && event == ks::kEventAccept) {
      accepted = engine_.AcceptInstance(l, static_cast<int>(number));
      return accepted != ks::kNoSocket ? 1 : 0;
    }
    return 1;
  });
  auto c = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_STREAM, ks::kProtoTcp));
  ASSERT_EQ(engine_.ConnectInstance(c, "127.0.0.1", LocalPort(engine_, l)), 1);
  ASSERT_TRUE(WaitFor([&] { return !EventsOf(c, ks::kEventConnected).empty(); }));
  ASSERT_TRUE(WaitFor([&] { return accepted != ks::kNoSocket; }));
  ASSERT_EQ(engine_.SendInstance(c, "hello", 5), 1);
  ASSERT_TRUE(WaitFor([&] { return !EventsOf(accepted, ks::kEventData).empty(); }));
  auto data = EventsOf(accepted, ks::kEventData)[0].bytes;
  EXPECT_EQ(std::string(data.begin(), data.end()), "hello");
  EXPECT_EQ(engine_.CloseInstance(c, 1), 1);
  EXPECT_TRUE(WaitFor([&] { return !EventsOf(accepted, ks::kEventClosed).empty(); }));
}

TEST_F(SockEngineTest, RefusedConnectRaisesErrorEvent) {
  auto probe = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_STREAM, ks::kProtoTcp));
  uint16_t port = LocalPort(engine_, probe);
  engine_.CloseInstance(probe, 1);
  auto c = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_STREAM, ks::kProtoTcp));
  ASSERT_EQ(engine_.ConnectInstance(c, "127.0.0.1", port), 1);
  ASSERT_TRUE(WaitFor([&] { return !EventsOf(c, ks::kEventError).empty(); }));
  EXPECT_EQ(EventsOf(c, ks::kEventError)[0].number, ks::kErrConnRefused);
  EXPECT_EQ(engine_.GetInstanceLastError(c), ks::kErrConnRefused);
  EXPECT_TRUE(EventsOf(c, ks::kEventConnected).empty());
}

TEST_F(SockEngineTest, RefusedAcceptedSocketIsClosed) {
  auto l = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_STREAM, ks::kProtoTcp));
  ASSERT_EQ(engine_.ListenInstance(l), 1);
  HookScope hook([&](ks::SockHandle, uint32_t event, uint32_t, const void *) {
    return event == ks::kEventAccept ? 0 : 1;
  });
  uint16_t port = LocalPort(engine_, l);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  int before = CountFds();
  for (int i = 0; i < 20; ++i) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    char c;
    timeval tv{2, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    EXPECT_EQ(recv(s, &c, 1, 0), 0);  // the engine shut it down
    close(s);
  }
  EXPECT_LE(CountFds(), before + 1);
}

TEST_F(SockEngineTest, OutputLimitRefusesOnlyWhenBuffersWait) {
  // The accepted socket is never read, so the sender's buffers fill up.
  std::atomic<int> &kept = kept_;
  auto l = ListenKeepingAccepted();
  auto p = Params(ks::kFamilyIpv4, SOCK_STREAM, ks::kProtoTcp);
  p.outputLimit = 2;
  auto c = engine_.OpenInstance(p);
  ASSERT_EQ(engine_.ConnectInstance(c, "127.0.0.1", LocalPort(engine_, l)), 1);
  ASSERT_TRUE(WaitFor([&] { return !EventsOf(c, ks::kEventConnected).empty(); }));
  auto ci = engine_.Local()->Find(c);
  std::vector<uint8_t> chunk(256 * 1024, 0x55);
  for (int i = 0; i < 200; ++i) {
    size_t queued;
    {
      std::lock_guard<std::recursive_mutex> g(ci->sendLock);
      queued = ci->sendQueue.size();
    }
    if (queued >= 2) break;
    ASSERT_EQ(engine_.SendInstance(c, chunk.data(), static_cast<int32_t>(chunk.size())), 1);
  }
  {
    std::lock_guard<std::recursive_mutex> g(ci->sendLock);
    ASSERT_EQ(ci->sendQueue.size(), 2u);
    EXPECT_EQ(engine_.SendInstance(c, chunk.data(), 10), 0);
    EXPECT_EQ(engine_.GetInstanceLastError(c), ks::kErrQueueFull);
    EXPECT_EQ(ci->sendQueue.size(), 2u);
  }
  engine_.CloseInstance(c, 1);
  if (kept >= 0) close(kept);
}

// A stream whose peer reads only later: what the socket could not take waits
// in the queue, and the loop flushes it once the socket is writable again,
// every byte in order.
TEST_F(SockEngineTest, QueuedStreamIsFlushedOnceThePeerReads) {
  std::atomic<int> &kept = kept_;
  auto l = ListenKeepingAccepted();
  auto c = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_STREAM, ks::kProtoTcp));
  ASSERT_EQ(engine_.ConnectInstance(c, "127.0.0.1", LocalPort(engine_, l)), 1);
  ASSERT_TRUE(WaitFor([&] { return !EventsOf(c, ks::kEventConnected).empty() && kept.load() >= 0; }));
  auto ci = engine_.Local()->Find(c);
  // Enough to fill both sides' buffers, so that part of it is queued.
  std::vector<uint8_t> chunk(256 * 1024);
  size_t sent = 0;
  for (int i = 0; i < 32; ++i) {
    for (size_t j = 0; j < chunk.size(); ++j) chunk[j] = static_cast<uint8_t>((sent + j) % 251);
    ASSERT_EQ(engine_.SendInstance(c, chunk.data(), static_cast<int32_t>(chunk.size())), 1);
    sent += chunk.size();
  }
  {
    std::lock_guard<std::recursive_mutex> g(ci->sendLock);
    ASSERT_FALSE(ci->sendQueue.empty());
  }
  // The accepted socket came non-blocking: the reads below wait, at most 5 s each.
  fcntl(kept, F_SETFL, fcntl(kept, F_GETFL) & ~O_NONBLOCK);
  timeval tv{5, 0};
  setsockopt(kept, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::vector<uint8_t> buffer(64 * 1024);
  size_t got = 0;
  bool inOrder = true;
  while (got < sent) {
    ssize_t n = recv(kept, buffer.data(), buffer.size(), 0);
    if (n <= 0) break;
    for (ssize_t j = 0; j < n; ++j) inOrder = inOrder && buffer[j] == static_cast<uint8_t>((got + j) % 251);
    got += static_cast<size_t>(n);
  }
  EXPECT_EQ(got, sent);
  EXPECT_TRUE(inOrder);
  // Flushed, the socket is no longer watched for room: the loop sleeps
  // rather than waking for a writable socket pass after pass.
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard<std::recursive_mutex> g(ci->sendLock);
    return ci->sendQueue.empty();
  }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const uint64_t before = ci->thread->Passes();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_LE(ci->thread->Passes() - before, 2u);
  engine_.CloseInstance(c, 1);
  close(kept);
}

// Instances come and go on one I/O thread: a new instance, which the system
// may give the descriptor number of one just closed, is served, and so are
// the ones that stayed.
TEST_F(SockEngineTest, InstancesOpenedAfterOthersClosedAreServed) {
  auto sender = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_DGRAM, ks::kProtoUdp));
  auto stays = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_DGRAM, ks::kProtoUdp));
  auto thread = engine_.Local()->Find(sender)->thread;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    auto gone = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_DGRAM, ks::kProtoUdp));
    ASSERT_TRUE(WaitFor([&] { return thread->ServedCount() == 3; }));
    const int goneFd = engine_.Local()->Find(gone)->sock;
    ASSERT_EQ(engine_.CloseInstance(gone, 1), 1);
    ASSERT_TRUE(WaitFor([&] { return thread->ServedCount() == 2; }));
    // Once its descriptor is closed, the next socket most likely gets its number.
    ASSERT_TRUE(WaitFor([&] { return fcntl(goneFd, F_GETFD) == -1; }));
    auto fresh = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_DGRAM, ks::kProtoUdp));
    ASSERT_NE(fresh, ks::kNoSocket);
    ASSERT_EQ(engine_.Local()->Find(fresh)->thread.get(), thread.get());
    for (auto to : {fresh, stays})
      ASSERT_EQ(engine_.SendInstanceTo(sender, "x", 1, "127.0.0.1", LocalPort(engine_, to)), 1);
    EXPECT_TRUE(WaitFor([&] { return EventsOf(fresh, ks::kEventData).size() == 1; }));
    EXPECT_TRUE(
        WaitFor([&] { return EventsOf(stays, ks::kEventData).size() == static_cast<size_t>(round + 1); }));
    ASSERT_EQ(engine_.CloseInstance(fresh, 1), 1);
  }
}

TEST_F(SockEngineTest, CloseFromOwnCallbackDoesNotWaitAndStopsEvents) {
  auto a = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_DGRAM, ks::kProtoUdp));
  auto b = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_DGRAM, ks::kProtoUdp));
  std::atomic<int> closes{0};
  HookScope hook([&](ks::SockHandle h, uint32_t event, uint32_t, const void *) {
    if (h == b && event == ks::kEventData) closes += engine_.CloseInstance(b, 1);
    return 1;
  });
  uint16_t pb = LocalPort(engine_, b);
  for (int i = 0; i < 5; ++i) engine_.SendInstanceTo(a, "x", 1, "127.0.0.1", pb);
  ASSERT_TRUE(WaitFor([&] { return closes.load() == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(EventsOf(b, ks::kEventData).size(), 1u);
  EXPECT_EQ(engine_.CloseInstance(b, 1), 0);
}

TEST_F(SockEngineTest, CloseFromAnotherThreadWaitsForRunningCallback) {
  auto a = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_DGRAM, ks::kProtoUdp));
  auto b = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_DGRAM, ks::kProtoUdp));
  std::atomic<bool> inside{false}, done{false};
  HookScope hook([&](ks::SockHandle h, uint32_t event, uint32_t, const void *) {
    if (h == b && event == ks::kEventData) {
      inside = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      done = true;
    }
    return 1;
  });
  engine_.SendInstanceTo(a, "x", 1, "127.0.0.1", LocalPort(engine_, b));
  ASSERT_TRUE(WaitFor([&] { return inside.load(); }));
  EXPECT_EQ(engine_.CloseInstance(b, 1), 1);
  EXPECT_TRUE(done.load());
}

TEST_F(SockEngineTest, SixtyFifthInstanceGetsASecondThread) {
  std::vector<ks::SockHandle> hs;
  for (int i = 0; i < 65; ++i)
    hs.push_back(engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_DGRAM, ks::kProtoUdp)));
  EXPECT_EQ(engine_.Local()->ThreadCount(), 2u);
  EXPECT_NE(engine_.Local()->Find(hs[0])->thread.get(), engine_.Local()->Find(hs[64])->thread.get());
  engine_.CloseInstance(hs[64], 1);
  EXPECT_EQ(engine_.Local()->ThreadCount(), 1u);
}

int CountThreads() {
  int n = 0;
  DIR *d = opendir("/proc/self/task");
  while (d && readdir(d)) ++n;
  if (d) closedir(d);
  return n;
}

// Sessions opened and closed one after the other: the instance opened after
// the last one closed is served by the I/O thread that one left, so neither
// threads nor their wake descriptors pile up while the clean-up waits.
TEST_F(SockEngineTest, InstancesOpenedAndClosedInTurnReuseOneThread) {
  engine_.Local()->Cleanup().releasePeriodMs = 600000;
  auto first = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_DGRAM, ks::kProtoUdp));
  ASSERT_NE(first, ks::kNoSocket);
  const ks::CKXWSockThread *thread = engine_.Local()->Find(first)->thread.get();
  ASSERT_EQ(engine_.CloseInstance(first, 1), 1);
  const int threads = CountThreads();
  const int fds = CountFds();
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    auto h = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_DGRAM, ks::kProtoUdp));
    ASSERT_NE(h, ks::kNoSocket);
    ASSERT_EQ(engine_.Local()->Find(h)->thread.get(), thread);
    ASSERT_EQ(engine_.CloseInstance(h, 1), 1);
  }
  EXPECT_EQ(engine_.Local()->ThreadCount(), 0u);
  // The clean-up's own thread may start with the first hand-over.
  EXPECT_LE(CountThreads(), threads + 1);
  // The loop shuts the last socket down on its next pass.
  EXPECT_TRUE(WaitFor([&] { return CountFds() <= fds; }))
      << CountFds() << " descriptors, " << fds << " before";
}

TEST_F(SockEngineTest, UnknownHandlesAndLocalAddress) {
  EXPECT_EQ(engine_.CloseInstance(999999, 1), 0);
  int v = 0;
  socklen_t len = sizeof v;
  EXPECT_EQ(engine_.GetInstanceSockOpt(999999, SOL_SOCKET, SO_TYPE, &v, &len), -1);
  EXPECT_EQ(engine_.GetInstanceLastError(999999), -1);
  auto u = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_DGRAM, ks::kProtoUdp));
  char buf[8];
  std::memset(buf, 'z', sizeof buf);
  int32_t size = sizeof buf, port = 0;
  ASSERT_EQ(engine_.GetInstanceLocalAddress(u, buf, &size, &port), 1);
  EXPECT_EQ(port, LocalPort(engine_, u));
  EXPECT_LE(std::strlen(buf), 7u);
  auto v6 = engine_.OpenInstance(Params(ks::kFamilyIpv6, SOCK_DGRAM, ks::kProtoUdp, "::1"));
  char b6[64];
  size = sizeof b6;
  ASSERT_EQ(engine_.GetInstanceLocalAddress(v6, b6, &size, &port), 1);
  EXPECT_STREQ(b6, "::1");
}

// A computer whose own name no name service knows (a name under .invalid)
// still has its loopback: an IPv4 socket's local address is 127.0.0.1, with
// the port it is bound to, rather than a failure that leaves the session
// without its port.
TEST_F(SockEngineTest, LocalAddressOfAComputerWhoseNameDoesNotResolve) {
  auto u = engine_.OpenInstance(Params(ks::kFamilyIpv4, SOCK_DGRAM, ks::kProtoUdp));
  ASSERT_NE(u, ks::kNoSocket);
  {
    std::lock_guard<std::mutex> g(gHostNameLock);
    gHostName = "kx-own-host-" + std::to_string(getpid()) + ".invalid";
  }
  char buf[32];
  std::memset(buf, 'z', sizeof buf);
  int32_t size = sizeof buf, port = 0;
  const int result = engine_.GetInstanceLocalAddress(u, buf, &size, &port);
  {
    std::lock_guard<std::mutex> g(gHostNameLock);
    gHostName.clear();
  }
  ASSERT_EQ(result, 1);
  EXPECT_STREQ(buf, "127.0.0.1");
  EXPECT_EQ(port, LocalPort(engine_, u));
  EXPECT_NE(port, 0);
  ASSERT_EQ(engine_.CloseInstance(u, 1), 1);
}

}  // namespace
