// The polling thread: its periods (with a replaced clock), and series polled
// against net-snmp's snmpd and hand-played agents on loopback: real values
// that move, one request outstanding per series, time-outs, refusals, the
// SNMPv3 engine-ID discovery, updates, bounded removal and the stop.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/StaticFunctions.h"
#include "graph/ThreadSnmpEngine.h"
#include "platform/process.h"
#include "raw_v3.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"
#include "testsupport/udp_socket.h"
#include "testsupport/wait.h"
#include "tls_certs.h"

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

int64_t MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// ---- periods ---------------------------------------------------------------

TEST(GraphPollingPeriods, WaitsCountFromThePeriodsStart) {
  TGraphPollingPeriods periods(10000);
  // The first wait is a whole period; a message 100 ms in leaves 401 ms.
  EXPECT_EQ(periods.NextWait(10000), 501u);
  EXPECT_EQ(periods.NextWait(10100), 401u);
  EXPECT_EQ(periods.NextWait(10350), 151u);
  // The time-out starts the next period whole.
  EXPECT_TRUE(periods.TimedOut());
  EXPECT_EQ(periods.NextWait(10501), 501u);
  // Ticks across the counter's wrap still count as elapsed time.
  TGraphPollingPeriods wrapped(0xFFFFFFF0u);
  EXPECT_EQ(wrapped.NextWait(0xFFFFFFF0u), 501u);
  EXPECT_EQ(wrapped.NextWait(0x00000010u), 469u);
}

// The window samples every interval seconds and the thread polls every that
// many periods of about half a second: two polls within each sample.
TEST(GraphPollingPeriods, AnIntervalInSecondsPollsTwicePerSample) {
  const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {-3, 1}, {1, 1}, {2, 2}, {5, 5}, {3600, 3600}};
  for (const auto &[seconds, periods] : cases) {
    EXPECT_EQ(GraphPollingPeriodsForSeconds(seconds), periods) << seconds;
    if (seconds > 0) {
      EXPECT_LE(2 * int64_t{periods} * kGraphPollingPeriodMs, int64_t{seconds} * 1000 + 2 * seconds)
          << seconds;
      EXPECT_GT(3 * int64_t{periods} * kGraphPollingPeriodMs, int64_t{seconds} * 1000) << seconds;
    }
  }
  EXPECT_EQ(GraphPollingPeriodsForSeconds(INT32_MAX), INT32_MAX);
}

TEST(GraphPollingPeriods, PassesEveryIntervalPeriods) {
  struct Case {
    int32_t interval;
    std::vector<bool> passes;  // for the first periods, in order
  };
  const Case cases[] = {
      {1, {true, true, true, true}},
      {4, {true, false, false, false, true, false, false, false, true}},
      {2, {true, false, true, false, true}},
  };
  for (const Case &c : cases) {
    TGraphPollingPeriods periods(0);
    periods.SetInterval(c.interval);
    // A new interval waits that many periods before its first pass.
    std::vector<bool> seen;
    for (int i = 0; i < c.interval - 1; ++i) EXPECT_FALSE(periods.TimedOut()) << c.interval;
    for (size_t i = 0; i < c.passes.size(); ++i) seen.push_back(periods.TimedOut());
    EXPECT_EQ(seen, c.passes) << "interval " << c.interval;
  }
  // A fresh thread polls at the end of its first period.
  TGraphPollingPeriods fresh(0);
  EXPECT_TRUE(fresh.TimedOut());
  EXPECT_EQ(fresh.Interval(), 1);
}

// ---- against agents ----------------------------------------------------------

constexpr const char *kSysUpTime = "1.3.6.1.2.1.1.3";

struct PolledSeries {
  std::unique_ptr<TGraphLineDescriptor> series = std::make_unique<TGraphLineDescriptor>();
  TSnmpDescriptor &sdd() const { return *series->Descriptor(); }
};

PolledSeries Series(const std::string &object, const std::string &index, int port,
                    TSnmpProtocolVersion version = SPV_SNMPv2c, const std::string &community = "public",
                    uint32_t timeoutSeconds = 3) {
  PolledSeries s;
  TAgentProfile &ap = *s.series->ap;
  s.series->sObject = object;
  s.series->sIndex = index;
  ap.SetsAgentAddress("127.0.0.1");
  ap.SetdwAgentSnmpPort(static_cast<uint32_t>(port));
  ap.SetdwSnmpProtocolVersion(version);
  ap.SetsCommunity(community);
  ap.SetdwTimeout(timeoutSeconds);
  ap.SetdwRetransmits(0);
  return s;
}

void MakeShaUser(TAgentProfile &ap) {
  ap.SetdwSnmpProtocolVersion(SPV_SNMPv3);
  ap.SetdwSecurityModel(smUsm);
  ap.SetdwSecurityLevel(slAuthPriv);
  TUsmUser &user = *ap.FUsmUser;
  user.SetUserSecurityName(kxtest::kShaUser);
  user.m_nUsmUserAuthProtocol = kUsmProtocolShaOrAes;
  user.m_nUsmUserPrivProtocol = kUsmProtocolShaOrAes;
  user.m_sUsmUserAuthPassword = kxtest::kShaAuthPassword;
  user.m_sUsmUserPrivPassword = kxtest::kAesPassword;
  ASSERT_TRUE(user.PasswordToKeyAuth());
  ASSERT_TRUE(user.PasswordToKeyPriv());
  user.m_bUsmUserAppFlags_AuthPrivKeyNotLocalized = false;
}

std::string Hex(const smiOCTETS &octets) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (smiUINT32 i = 0; i < octets.len; ++i) s += {digits[octets.ptr[i] >> 4], digits[octets.ptr[i] & 15]};
  return s;
}

// A hand-played agent between the engine and snmpd: it forwards requests
// while forwarding is on and counts every request it receives.
class Relay {
 public:
  explicit Relay(int agentPort) : agentPort_(static_cast<uint16_t>(agentPort)) {}
  int Port() const { return front_.Port(); }
  // Waits up to ms for the next request and, when asked, forwards it and
  // hands the agent's answer back. True when a request came.
  bool Next(int ms, bool forward) {
    std::vector<uint8_t> request = front_.Receive(ms);
    if (request.empty()) return false;
    if (forward) {
      back_.SendTo(request, agentPort_);
      std::vector<uint8_t> answer = back_.Receive(4000);
      if (!answer.empty()) front_.Reply(answer);
    }
    return true;
  }
  // Serves requests for ms; returns how many arrived.
  int Pump(int ms, bool forward) {
    int count = 0;
    const auto start = Clock::now();
    while (MsSince(start) < ms)
      if (Next(20, forward)) ++count;
    return count;
  }

 private:
  uint16_t agentPort_;
  kxtest::LoopbackUdpSocket front_;
  kxtest::LoopbackUdpSocket back_;
};

class PollingThreadTest : public ::testing::Test {
 protected:
  // The users' keys are made by the engine, which the polling threads start
  // only once they run.
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  }
  // snmpd with a community whose text is not ASCII.
  bool StartSnmpd() {
    if (!kxtest::RequireTool("snmpd")) return false;
    kxtest::SnmpdOptions options;
    options.extraConfig = {
        "rocommunity gr\xC3\xBC\xC3\x9F"
        "e 127.0.0.1"};
    snmpd_ = std::make_unique<kxtest::Snmpd>(options);
    if (!snmpd_->Start()) {
      ADD_FAILURE() << snmpd_->Error();
      return false;
    }
    return true;
  }
  std::unique_ptr<kxtest::Snmpd> snmpd_;
};

TEST_F(PollingThreadTest, PollsSnmpdAndItsValuesMove) {
  if (!StartSnmpd()) return;
  TThreadSnmpEngine thread(nullptr, 1156);
  struct Case {
    const char *name;
    TSnmpProtocolVersion version;
    std::string community;
  };
  const Case cases[] = {{"v1", SPV_SNMPv1, "public"},
                        {"v2c", SPV_SNMPv2c, "public"},
                        {"v2c UTF-8 community", SPV_SNMPv2c,
                         "gr\xC3\xBC\xC3\x9F"
                         "e"}};
  std::vector<PolledSeries> all;
  for (const Case &c : cases) {
    all.push_back(Series(kSysUpTime, "0", snmpd_->Port(), c.version, c.community));
    ASSERT_TRUE(all.back().series->AddDataDescriptorToThread(&thread));
  }
  for (size_t i = 0; i < all.size(); ++i) {
    TSnmpDescriptor &d = all[i].sdd();
    SCOPED_TRACE(cases[i].name);
    ASSERT_TRUE(kxtest::WaitFor([&] { return d.nPollCount() >= 1; }, 5000)) << d.sStatus();
    const uint64_t first = d.dw64CurrentValue();
    EXPECT_EQ(d.PollingState(), PS_UP);
    EXPECT_EQ(d.sStatus(), "Normal");
    EXPECT_EQ(d.dwCurrentValueSyntax(), static_cast<uint32_t>(SNMP_SYNTAX_TIMETICKS));
    // A later poll gives a later uptime.
    ASSERT_TRUE(kxtest::WaitFor([&] { return d.dw64CurrentValue() > first; }, 5000));
  }
}

TEST_F(PollingThreadTest, OneRequestOutstandingThenTimeOutAndPollAgain) {
  kxtest::LoopbackUdpSocket silent;
  TThreadSnmpEngine thread(nullptr, 1156);
  PolledSeries s = Series(kSysUpTime, "0", silent.Port(), SPV_SNMPv2c, "public", 3);
  ASSERT_TRUE(s.series->AddDataDescriptorToThread(&thread));
  ASSERT_FALSE(silent.Receive(2000).empty());
  const auto sent = Clock::now();
  // Four more periods pass while the answer is due: no second request.
  EXPECT_TRUE(silent.Receive(2200).empty());
  TSnmpDescriptor &d = s.sdd();
  EXPECT_EQ(d.nPollCount(), 0);
  ASSERT_TRUE(kxtest::WaitFor([&] { return d.nPollCount() == 1; }, 5000));
  EXPECT_GE(MsSince(sent), 2900);
  EXPECT_EQ(d.PollingState(), PS_DOWN);
  EXPECT_EQ(d.sStatus(), "Error: Request timed out.");
  EXPECT_EQ(d.dwCurrentValueSyntax(), static_cast<uint32_t>(SNMP_SYNTAX_GAUGE32));
  EXPECT_EQ(d.n64CurrentValue(), 0);
  // And it is asked again.
  EXPECT_FALSE(silent.Receive(2000).empty());
}

TEST_F(PollingThreadTest, ClosedPortGoesDownAndIsPolledAgain) {
  const int port = kxtest::FreeLoopbackPort();
  TThreadSnmpEngine thread(nullptr, 1156);
  PolledSeries s = Series(kSysUpTime, "0", port, SPV_SNMPv2c, "public", 1);
  ASSERT_TRUE(s.series->AddDataDescriptorToThread(&thread));
  TSnmpDescriptor &d = s.sdd();
  ASSERT_TRUE(kxtest::WaitFor([&] { return d.nPollCount() >= 1; }, 5000)) << d.sStatus();
  EXPECT_EQ(d.PollingState(), PS_DOWN);
  EXPECT_EQ(d.sStatus(), "Error: Request timed out.");
  EXPECT_EQ(d.n64CurrentValue(), 0);
  EXPECT_TRUE(kxtest::WaitFor([&] { return d.nPollCount() >= 2; }, 5000));
}

TEST_F(PollingThreadTest, RefusedGetShowsTheErrorAndIsAskedAgain) {
  if (!StartSnmpd()) return;
  Relay relay(snmpd_->Port());
  TThreadSnmpEngine thread(nullptr, 1156);
  // SNMPv1 answers an unknown object with the error status noSuchName.
  PolledSeries s = Series("1.3.6.1.2.1.1.99", "0", relay.Port(), SPV_SNMPv1);
  ASSERT_TRUE(s.series->AddDataDescriptorToThread(&thread));
  TSnmpDescriptor &d = s.sdd();
  // The next passes ask again although the first answer was a refusal.
  EXPECT_GE(relay.Pump(2200, true), 3);
  EXPECT_EQ(d.sStatus(), "Error: No such name");
  EXPECT_EQ(d.PollingState(), PS_DISABLED);
  EXPECT_EQ(d.nPollCount(), 0);
}

TEST_F(PollingThreadTest, UsmDiscoveryThenTheRealGetAtOnce) {
  if (!StartSnmpd()) return;
  Relay relay(snmpd_->Port());
  TThreadSnmpEngine thread(nullptr, 1156);
  // Four seconds: a loaded machine may take two or more to carry the
  // discovery to snmpd and its report back.
  PolledSeries s = Series(kSysUpTime, "0", relay.Port(), SPV_SNMPv3, "", 4);
  MakeShaUser(*s.series->ap);
  ASSERT_TRUE(s.series->AddDataDescriptorToThread(&thread));
  TSnmpDescriptor &d = s.sdd();
  // The first request is the discovery; unanswered, it times out.
  ASSERT_TRUE(relay.Next(2000, false));
  EXPECT_EQ(d.sStatus(), "Synchronizing...");
  d.Lock();
  EXPECT_FALSE(d.bFEngineIdValid);
  d.UnLock();
  // The time-out marks the agent down; its status line says so until the
  // next pass starts the discovery again, which may come before this thread
  // looks on a loaded machine.
  ASSERT_TRUE(kxtest::WaitFor([&] { return d.PollingState() == PS_DOWN; }, 10000)) << d.sStatus();
  const std::string afterTimeout = d.sStatus();
  EXPECT_TRUE(afterTimeout == "Error: Request timed out." || afterTimeout == "Synchronizing...") << afterTimeout;
  // The next discovery reaches snmpd; its report makes the thread learn the
  // engine ID and send the real Get, which the relay keeps from snmpd.
  ASSERT_TRUE(relay.Next(3000, true));
  ASSERT_TRUE(relay.Next(4000, false));
  EXPECT_EQ(d.sStatus(), "Report: Unknown engine ID");
  d.Lock();
  EXPECT_TRUE(d.bFEngineIdValid);
  EXPECT_EQ(Hex(d.smiSecurityEngineId), snmpd_->EngineIdHex());
  d.UnLock();
  EXPECT_EQ(d.nPollCount(), 1);  // the time-out's zero only
}

// sysUpTime.0 of an SNMPv3 agent, polled by a user without authentication.
PolledSeries NoAuthSeries(int port) {
  PolledSeries s = Series(kSysUpTime, "0", port, SPV_SNMPv3, "", 3);
  TAgentProfile &ap = *s.series->ap;
  ap.SetdwSecurityModel(smUsm);
  ap.SetdwSecurityLevel(slNone);
  ap.FUsmUser->SetUserSecurityName("watcher");
  return s;
}

// An agent that answers every poll with an unknown-engine report: a pass
// ends after two synchronisations at most, not asking again at once for ever.
TEST_F(PollingThreadTest, AnAgentThatAlwaysReportsIsNotAskedAgainForEver) {
  kxtest::LoopbackUdpSocket agent;
  TThreadSnmpEngine thread(nullptr, 1156);
  PolledSeries s = NoAuthSeries(agent.Port());
  ASSERT_TRUE(s.series->AddDataDescriptorToThread(&thread));
  TSnmpDescriptor &d = s.sdd();
  const std::vector<uint8_t> engine = {0x80, 0x00, 0x7E, 0xD9, 0x04, 'l', 'o', 'o', 'p'};
  const auto pending = [&] {
    d.Lock();
    const bool p = d.bFPollPending;
    d.UnLock();
    return p;
  };
  int requests = 0;
  // Each request is answered with the report; the pass is over once the
  // thread has nothing pending. The first request pushes the next pass far
  // away: the thread reads that message before the first answer, so every
  // request counted belongs to the first pass however slow the machine.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    const std::vector<uint8_t> bytes = agent.Receive(50);
    rawv3::Message m;
    if (bytes.empty() || !rawv3::Read(bytes, &m)) {
      if (requests > 0 && !pending()) break;
      continue;
    }
    if (++requests == 1) {
      ASSERT_TRUE(thread.UpdatePollingInterval(100000));
    }
    m.engineId = engine;
    m.flags = 0;
    m.pduTag = 0xA8;
    m.bindings = {{{1, 3, 6, 1, 6, 3, 15, 1, 1, 4, 0}, kxber::Tlv(0x41, {0x01})}};
    ASSERT_TRUE(agent.Reply(rawv3::Write(m)));
    ASSERT_LT(requests, 100) << "the agent is asked again at once for ever";
  }
  ASSERT_FALSE(pending()) << requests;
  // The discovery and two synchronisations, then no more.
  EXPECT_EQ(requests, 3);
  EXPECT_TRUE(agent.Receive(300).empty());
  EXPECT_EQ(d.sStatus(), "Report: Unknown engine ID");
}

// A report that names the polled object (perhaps made up, without
// authentication) is no value of it.
TEST_F(PollingThreadTest, AReportNamingThePolledObjectIsNoValue) {
  kxtest::LoopbackUdpSocket agent;
  TThreadSnmpEngine thread(nullptr, 1156);
  PolledSeries s = NoAuthSeries(agent.Port());
  ASSERT_TRUE(s.series->AddDataDescriptorToThread(&thread));
  TSnmpDescriptor &d = s.sdd();
  const std::vector<uint8_t> engine = {0x80, 0x00, 0x7E, 0xD9, 0x04, 'm', 'a', 'd', 'e'};
  // The discovery is answered as an agent does; the poll that follows with a
  // report of the polled object.
  for (int answer = 0; answer < 2; ++answer) {
    rawv3::Message m;
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 50 && (bytes.empty() || !rawv3::Read(bytes, &m)); ++i) bytes = agent.Receive(100);
    ASSERT_TRUE(rawv3::Read(bytes, &m)) << "request " << answer + 1;
    m.engineId = engine;
    m.flags = 0;
    m.pduTag = 0xA8;
    if (answer == 0)
      m.bindings = {{{1, 3, 6, 1, 6, 3, 15, 1, 1, 4, 0}, kxber::Tlv(0x41, {0x01})}};
    else
      m.bindings = {{{1, 3, 6, 1, 2, 1, 1, 3, 0}, kxber::Tlv(0x43, {0x0F, 0x42, 0x3F})}};
    ASSERT_TRUE(agent.Reply(rawv3::Write(m)));
  }
  EXPECT_TRUE(kxtest::WaitFor([&] { return d.sStatus() == "Report: the agent reported an error"; }, 5000))
      << d.sStatus();
  EXPECT_EQ(d.n64CurrentValue(), 0);
}

// A Trap, an Inform or a request carrying the poll's identifier is no value:
// the series keeps waiting and takes the Response that follows.
TEST_F(PollingThreadTest, OnlyTheResponseToAPollIsItsValue) {
  for (uint8_t tag : {uint8_t{0xA7}, uint8_t{0xA6}, uint8_t{0xA0}}) {
    SCOPED_TRACE(static_cast<int>(tag));
    kxtest::LoopbackUdpSocket agent;
    TThreadSnmpEngine thread(nullptr, 1156);
    PolledSeries s = Series(kSysUpTime, "0", agent.Port());
    ASSERT_TRUE(s.series->AddDataDescriptorToThread(&thread));
    TSnmpDescriptor &d = s.sdd();
    const std::vector<uint8_t> request = agent.Receive(5000);
    ASSERT_FALSE(request.empty());
    const int64_t id = kxber::RequestIdOf(request);
    ASSERT_TRUE(agent.Reply(kxber::CommunityMessage(
        1, "public", tag, id, {kxber::VarBind("1.3.6.1.2.1.1.3.0", kxber::Int(666, 0x43))})));
    ASSERT_TRUE(agent.Reply(kxber::CommunityMessage(
        1, "public", 0xA2, id, {kxber::VarBind("1.3.6.1.2.1.1.3.0", kxber::Int(1234, 0x43))})));
    // The messages are read in order: once the Response is in, the one
    // before it has been read too, and it counted no poll.
    EXPECT_TRUE(kxtest::WaitFor([&] { return d.n64CurrentValue() == 1234; }, 5000)) << d.n64CurrentValue();
    EXPECT_EQ(d.nPollCount(), 1);
    EXPECT_EQ(d.sStatus(), "Normal");
  }
}

TEST_F(PollingThreadTest, UsmLearnsTheEngineIdAndPolls) {
  if (!StartSnmpd()) return;
  TThreadSnmpEngine thread(nullptr, 1156);
  ASSERT_TRUE(thread.UpdatePollingInterval(4));
  const auto start = Clock::now();
  PolledSeries s = Series(kSysUpTime, "0", snmpd_->Port(), SPV_SNMPv3, "", 5);
  MakeShaUser(*s.series->ap);
  ASSERT_TRUE(s.series->AddDataDescriptorToThread(&thread));
  TSnmpDescriptor &d = s.sdd();
  // The one pass at 2 s sends the discovery; the value comes from the Get
  // that the report starts, well before the next pass at 4 s.
  ASSERT_TRUE(kxtest::WaitFor([&] { return d.nPollCount() >= 1; }, 6000)) << d.sStatus();
  EXPECT_LT(MsSince(start), 3700);
  EXPECT_EQ(d.sStatus(), "Normal");
  EXPECT_EQ(d.PollingState(), PS_UP);
  EXPECT_GT(d.n64CurrentValue(), 0);
  d.Lock();
  EXPECT_TRUE(d.bFEngineIdValid);
  EXPECT_EQ(Hex(d.smiSecurityEngineId), snmpd_->EngineIdHex());
  d.UnLock();
}

TEST_F(PollingThreadTest, UpdateForgetsTheOutstandingRequest) {
  kxtest::LoopbackUdpSocket silent;
  TThreadSnmpEngine thread(nullptr, 1156);
  PolledSeries s = Series(kSysUpTime, "0", silent.Port(), SPV_SNMPv2c, "public", 5);
  ASSERT_TRUE(s.series->AddDataDescriptorToThread(&thread));
  ASSERT_FALSE(silent.Receive(2000).empty());
  ASSERT_TRUE(s.series->UpdateDataDescriptorInThread());
  // The next pass asks again, long before the old request would time out.
  EXPECT_FALSE(silent.Receive(1500).empty());
}

TEST_F(PollingThreadTest, MuteStopsThePasses) {
  kxtest::LoopbackUdpSocket silent;
  TThreadSnmpEngine thread(nullptr, 1156);
  thread.SetMute(true);
  PolledSeries s = Series(kSysUpTime, "0", silent.Port(), SPV_SNMPv2c, "public", 1);
  ASSERT_TRUE(s.series->AddDataDescriptorToThread(&thread));
  EXPECT_TRUE(silent.Receive(1300).empty());
  thread.SetMute(false);
  EXPECT_FALSE(silent.Receive(1300).empty());
}

// An address the engine cannot send to: the series says so at each pass
// rather than showing a poll that never leaves.
TEST_F(PollingThreadTest, AnAddressThatCannotBeUsedIsAnError) {
  TThreadSnmpEngine thread(nullptr, 1156);
  PolledSeries s = Series(kSysUpTime, "0", 161);
  s.series->ap->SetsAgentAddress("[::1]");
  ASSERT_TRUE(s.series->AddDataDescriptorToThread(&thread));
  TSnmpDescriptor &d = s.sdd();
  EXPECT_TRUE(kxtest::WaitFor([&] { return d.sStatus().rfind("Error: ", 0) == 0; }, 10000)) << d.sStatus();
  EXPECT_EQ(d.nPollCount(), 0);
}

TEST_F(PollingThreadTest, RemoveIsBoundedAndTheDescriptorCanGoAtOnce) {
  kxtest::LoopbackUdpSocket silent;
  TThreadSnmpEngine thread(nullptr, 1156);
  PolledSeries a = Series(kSysUpTime, "0", silent.Port());
  PolledSeries b = Series(kSysUpTime, "0", silent.Port());
  ASSERT_TRUE(a.series->AddDataDescriptorToThread(&thread));
  ASSERT_TRUE(b.series->AddDataDescriptorToThread(&thread));
  ASSERT_FALSE(silent.Receive(2000).empty());
  // With a request outstanding: removed, its handles and profile freed.
  auto start = Clock::now();
  EXPECT_TRUE(a.series->RemoveDataDescriptorFromThread());
  EXPECT_LT(MsSince(start), 1100);
  EXPECT_EQ(a.sdd().ap, nullptr);
  EXPECT_EQ(a.sdd().hFAgentEntity, 0u);
  a.series.reset();
  // After the thread ended, removal returns at once.
  EXPECT_EQ(thread.Stop(), static_cast<int>(kGraphPollEndedStopped));
  EXPECT_EQ(thread.ReturnValue(), kGraphPollEndedStopped);
  start = Clock::now();
  EXPECT_TRUE(b.series->RemoveDataDescriptorFromThread());
  EXPECT_LT(MsSince(start), 900);  // the wait for a running thread is 1.1 s
  b.series.reset();
  EXPECT_FALSE(thread.RemoveDescriptor(nullptr));
}

// ---- DTLS ------------------------------------------------------------------

std::string Lower(std::string text) {
  for (char &ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

std::string Sha256Fingerprint(const tlstest::CertSet &c, const std::string &name) {
  std::string out;
  kxtest::RunCommand({"openssl", "x509", "-in", c.File(name + ".crt"), "-noout", "-fingerprint", "-sha256"},
                     20000, &out);
  std::string fp;
  for (size_t i = out.find('=') + 1; i < out.size(); ++i)
    if (std::isxdigit(static_cast<unsigned char>(out[i]))) fp.push_back(out[i]);
  return fp;
}

// snmpd on DTLS with the test authority's server certificate; the client
// certificate's name is the security name.
class DtlsPollingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KXTEST_REQUIRE_TOOL("snmpd");
    KXTEST_REQUIRE_TOOL("openssl");
    const tlstest::CertSet &c = tlstest::Certificates();
    ASSERT_TRUE(c.ok) << c.error;
    dir_ = env_.Path("agent");
    namespace fs = std::filesystem;
    for (const char *sub : {"tls/certs", "tls/private", "tls/ca-certs"}) fs::create_directories(dir_ / sub);
    fs::copy_file(c.Path("server.crt"), dir_ / "tls/certs/server.crt");
    fs::copy_file(c.Path("server.key"), dir_ / "tls/private/server.key");
    fs::copy_file(c.Path("ca.crt"), dir_ / "tls/ca-certs/ca.crt");
    chmod((dir_ / "tls/private/server.key").c_str(), 0600);
    std::ofstream(dir_ / "openssl.cnf")
        << "openssl_conf = c\n[c]\nssl_conf = s\n[s]\nsystem_default = d\n[d]\n"
           "MinProtocol = TLSv1\nCipherString = DEFAULT@SECLEVEL=0\n";
    port_ = kxtest::FreeLoopbackPort();
    std::ofstream(dir_ / "snmpd.conf")
        << "agentAddress dtlsudp:127.0.0.1:" << port_ << "\n[snmp] localCert server\n[snmp] trustCert ca\n"
        << "certSecName 9 " << Lower(Sha256Fingerprint(c, "client")) << " --cn\n"
        << "certSecName 10 " << Lower(Sha256Fingerprint(c, "ca")) << " --cn\n"
        << "rouser -s tsm client authpriv\n";
    std::vector<std::string> environment;
    for (char **e = environ; *e; ++e) {
      const std::string v = *e;
      if (v.rfind("OPENSSL_CONF=", 0) != 0 && v.rfind("SNMPCONFPATH=", 0) != 0) environment.push_back(v);
    }
    environment.push_back("OPENSSL_CONF=" + (dir_ / "openssl.cnf").string());
    environment.push_back("SNMPCONFPATH=" + dir_.string());
    kx::ProcessOptions o;
    o.environment = environment;
    o.pipeStdout = o.pipeStderr = true;
    ASSERT_TRUE(agent_.Start(kxtest::FindTool("snmpd"),
                             {"-f", "-I", "-smux", "-Lf", (dir_ / "snmpd.log").string(), "-C", "-c",
                              (dir_ / "snmpd.conf").string(), "-p", (dir_ / "snmpd.pid").string(),
                              "--persistentDir=" + (dir_ / "persist").string()},
                             o));
    started_ = true;
  }
  void TearDown() override {
    SetGraphFingerprintLookup(nullptr);
    if (!started_) return;
    agent_.Kill(SIGTERM);
    if (!agent_.Wait(5000)) agent_.Kill(SIGKILL);
  }

  // A series over DTLS with the client's credentials and no authorities, so
  // the agent's certificate is judged by its fingerprint alone.
  PolledSeries DtlsSeries() const {
    const tlstest::CertSet &c = tlstest::Certificates();
    PolledSeries s = Series(kSysUpTime, "0", port_, SPV_SNMPv3, "", 2);
    TAgentProfile &ap = *s.series->ap;
    ap.SetdwSecurityModel(smTsm);
    ap.SetdwSecurityLevel(slAuthPriv);
    ap.SetdwSnmpProtocolTransport(tpUdp);
    ap.SetsTlsLocalCertificate(c.Text("client.crt"));
    ap.SetsTlsLocalPrivateKey(c.Text("client.key"));
    return s;
  }

  kxtest::TempEnvironment env_;
  std::filesystem::path dir_;
  kx::Process agent_;
  bool started_ = false;
  int port_ = 0;
};

TEST_F(DtlsPollingTest, OnlyTheFingerprintOfTheDatabasePolls) {
  std::mutex lock;
  std::string accepted;  // the database's fingerprint for the agent
  SetGraphFingerprintLookup(
      [&](const std::string &address, uint32_t port, std::string &fingerprint, std::string &algorithm) {
        std::lock_guard<std::mutex> g(lock);
        if (address != "127.0.0.1" || port != static_cast<uint32_t>(port_) || accepted.empty()) return false;
        fingerprint = accepted;
        algorithm = "SHA256";
        return true;
      });
  TThreadSnmpEngine thread(nullptr, 1156);
  PolledSeries unknown = DtlsSeries();
  ASSERT_TRUE(unknown.series->AddDataDescriptorToThread(&thread));
  TSnmpDescriptor &d = unknown.sdd();
  // Unknown to the database: the engine's error for the certificate
  // question, no value.
  ASSERT_TRUE(kxtest::WaitFor([&] { return d.sStatus().rfind("Error: [110]", 0) == 0; }, 8000))
      << d.sStatus();
  EXPECT_EQ(d.nPollCount(), 0);
  TTlsPeerCertificateInfo info;
  ASSERT_TRUE(GetTlsPeerCertificateInfo("127.0.0.1", port_, &info));
  ASSERT_FALSE(info.fingerprint.empty());
  // Another certificate's fingerprint in the database changes nothing.
  {
    std::lock_guard<std::mutex> g(lock);
    accepted = tlstest::Sha1Fingerprint(tlstest::Certificates(), "stranger");
  }
  EXPECT_FALSE(kxtest::WaitFor([&] { return d.PollingState() == PS_UP; }, 2500));
  EXPECT_NE(d.sStatus(), "Normal");
  // Once the database holds the agent's own fingerprint, the series polls.
  {
    std::lock_guard<std::mutex> g(lock);
    accepted = info.fingerprint;
  }
  ASSERT_TRUE(kxtest::WaitFor([&] { return d.nPollCount() >= 1 && d.PollingState() == PS_UP; }, 8000))
      << d.sStatus();
  EXPECT_EQ(d.sStatus(), "Normal");
  EXPECT_GT(d.n64CurrentValue(), 0);
  // A series handed over with the known fingerprint polls from the start.
  PolledSeries known = DtlsSeries();
  ASSERT_TRUE(known.series->AddDataDescriptorToThread(&thread));
  EXPECT_EQ(known.sdd().ap->sTlsAgentFingerprint(), info.fingerprint);
  EXPECT_TRUE(kxtest::WaitFor([&] { return known.sdd().nPollCount() >= 1; }, 8000)) << known.sdd().sStatus();
  EXPECT_EQ(known.sdd().PollingState(), PS_UP);
}

}  // namespace
