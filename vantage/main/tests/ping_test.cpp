// The ping page: the runs through a scripted echo layer (lines, pauses,
// settings, marks, stop, trimming, no socket), and ping and trace route on
// loopback through the system's ICMP sockets, TTL as the system ping shows.
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <regex>
#include <sstream>
#include <thread>

#include "main/PingCore.h"
#include "main/PingPage.h"
#include "preferences/PreferencesDlg.h"
#include "testsupport/run_program.h"
#include "testsupport/tshark.h"
#include "window_support.h"

namespace {

using namespace wintest;

struct TSent {
  std::vector<uint8_t> data;
  TEchoOptions options;
  uint32_t timeout = 0;
};

// An echo layer that answers from a script and records the requests.
class TScriptedIcmp : public IIcmpEcho {
 public:
  TScriptedIcmp(std::vector<TSent> *sent, std::deque<TEchoResult> *answers, std::function<void()> *onEcho)
      : sent_(sent), answers_(answers), onEcho_(onEcho) {}
  TEchoResult Echo(const sockaddr_storage &, const std::vector<uint8_t> &data, const TEchoOptions &options,
                   uint32_t timeoutMs) override {
    sent_->push_back({data, options, timeoutMs});
    if (*onEcho_) (*onEcho_)();
    if (answers_->empty()) return Reply("127.0.0.1", 0, 0);
    TEchoResult r = answers_->front();
    answers_->pop_front();
    return r;
  }
  static TEchoResult Reply(const char *from, uint32_t status, uint32_t rtt) {
    TEchoResult r;
    r.ok = true;
    r.status = status;
    r.roundTripMs = rtt;
    r.dataSize = 32;
    r.ttl = 64;
    auto &a = reinterpret_cast<sockaddr_in &>(r.source);
    a.sin_family = AF_INET;
    (void)inet_pton(AF_INET, from, &a.sin_addr);
    return r;
  }
  static TEchoResult Failure(uint32_t error) {
    TEchoResult r;
    r.error = error;
    return r;
  }

 private:
  std::vector<TSent> *sent_;
  std::deque<TEchoResult> *answers_;
  std::function<void()> *onEcho_;
};

class PingFakeTest : public ::testing::Test {
 protected:
  void SetUp() override { MakePage(true); }
  void MakePage(bool withIcmp) {
    page_.reset();
    std::unique_ptr<IIcmpEcho> icmp;
    if (withIcmp) icmp = std::make_unique<TScriptedIcmp>(&sent_, &answers_, &onEcho_);
    page_ = std::make_unique<TPingPage>(TPingPage::Window{}, std::move(icmp), nullptr);
    page_->SetSleepForTesting([this](int ms) {
      sleeps_ += ms;
      if (onSleep_) onSleep_();
    });
    page_->CheckBoxPingResolveAddress->setChecked(false);
    page_->EditPingHost->setEditText("127.0.0.1");
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(page_->ResultsText());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  std::vector<TSent> sent_;
  std::deque<TEchoResult> answers_;
  std::function<void()> onEcho_;
  std::function<void()> onSleep_;
  int sleeps_ = 0;
  std::unique_ptr<TPingPage> page_;
};

TEST_F(PingFakeTest, FourRepliesWithPausesBetweenThem) {
  answers_ = {TScriptedIcmp::Reply("127.0.0.1", 0, 0), TScriptedIcmp::Reply("127.0.0.1", 0, 7),
              TScriptedIcmp::Reply("127.0.0.1", 11003, 1), TScriptedIcmp::Reply("127.0.0.1", 11999, 1)};
  page_->ButtonStartPingClick();
  const std::vector<std::string> expected = {"Pinging 127.0.0.1 with 32 bytes of data:",
                                             "",
                                             "1: Reply from 127.0.0.1: bytes=32, time<10ms, TTL=64",
                                             "2: Reply from 127.0.0.1: bytes=32, time=7ms, TTL=64",
                                             "3: Reply from 127.0.0.1: Destination host unreachable.",
                                             "4: Reply from 127.0.0.1: Unknown error occured.",
                                             "",
                                             "OK."};
  EXPECT_EQ(Lines(), expected);
  EXPECT_EQ(sleeps_, 3000);
  ASSERT_EQ(sent_.size(), 4u);
  // TTL 32, don't-fragment as ticked, 32 bytes starting "Korinex" in UTF-16.
  EXPECT_EQ(sent_[0].options.ttl, 32);
  EXPECT_TRUE(sent_[0].options.dontFragment);
  EXPECT_EQ(sent_[0].timeout, 1000u);
  ASSERT_EQ(sent_[0].data.size(), 32u);
  const std::vector<uint8_t> korinex = {'K', 0, 'o', 0, 'r', 0, 'i', 0, 'n', 0, 'e', 0, 'x', 0, 0, 0};
  EXPECT_TRUE(std::equal(korinex.begin(), korinex.end(), sent_[0].data.begin()));
  EXPECT_TRUE(page_->ButtonStartPing->isEnabled());
  EXPECT_FALSE(page_->ButtonStopPing->isEnabled());
}

TEST_F(PingFakeTest, ATimeOutSkipsThePausesUntilAnAnswer) {
  answers_ = {TScriptedIcmp::Failure(11010), TScriptedIcmp::Failure(11010),
              TScriptedIcmp::Reply("127.0.0.1", 0, 2), TScriptedIcmp::Failure(11009)};
  page_->CheckBoxPingDontFragment->setChecked(false);
  page_->ButtonStartPingClick();
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[2], "1: Request timed out.");
  EXPECT_EQ(lines[3], "2: Request timed out.");
  EXPECT_EQ(lines[5], "4: Packet needs to be fragmented but DF set.");
  EXPECT_EQ(sleeps_, 1000) << "one pause, after the answer of request 3";
  EXPECT_FALSE(sent_[0].options.dontFragment);
}

TEST_F(PingFakeTest, SettingsOutOfRangeFallBack) {
  struct Case {
    const char *bytes, *requests, *timeout;
    size_t sentSize, sentCount;
    uint32_t sentTimeout;
    const char *bytesAfter, *timeoutAfter;
  };
  for (const Case &c :
       {Case{"0", "0", "0", 32, 4, 1000, "32", "1000"}, Case{"1401", "2", "5", 32, 2, 5, "32", "5"},
        Case{"1400", "1", "1000", 1400, 1, 1000, "1400", "1000"},
        Case{"abc", "x", "y", 32, 4, 1000, "abc", "y"}}) {
    SCOPED_TRACE(c.bytes);
    sent_.clear();
    page_->EditPingBytes->setText(c.bytes);
    page_->EditPingRequests->setText(c.requests);
    page_->EditPingTimeout->setText(c.timeout);
    page_->ButtonStartPingClick();
    ASSERT_EQ(sent_.size(), c.sentCount);
    EXPECT_EQ(sent_[0].data.size(), c.sentSize);
    EXPECT_EQ(sent_[0].timeout, c.sentTimeout);
    EXPECT_EQ(page_->EditPingBytes->text().toStdString(), c.bytesAfter);
    EXPECT_EQ(page_->EditPingTimeout->text().toStdString(), c.timeoutAfter);
    EXPECT_EQ(page_->EditPingRequests->text().toStdString(), c.requests);
  }
}

TEST_F(PingFakeTest, StopInThePauseAbortsWithoutAnotherRequest) {
  onSleep_ = [this] { page_->ButtonStopPing->click(); };
  page_->ButtonStartPingClick();
  EXPECT_EQ(sent_.size(), 1u);
  const std::vector<std::string> lines = Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 1], "Pinging aborted.");
  EXPECT_EQ(sleeps_, 100);
}

// Enter typed in the host box starts a run: the key reaches the box, which
// hands it to its line edit itself.
TEST_F(PingFakeTest, EnterInTheHostBoxStartsARun) {
  answers_ = {TScriptedIcmp::Reply("127.0.0.1", 0, 0)};
  page_->EditPingRequests->setText("1");
  QTest::keyClick(page_->EditPingHost, Qt::Key_Return);
  EXPECT_EQ(sent_.size(), 1u);
}

// Enter in the host box while a run is going starts no second run.
TEST_F(PingFakeTest, NoSecondRunWhileOneRuns) {
  int nested = 0;
  onEcho_ = [&] {
    if (nested++ == 0) {
      QTest::keyClick(page_->EditPingHost->lineEdit(), Qt::Key_Return);
      page_->ButtonTraceRouteClick();
    }
  };
  page_->EditPingRequests->setText("1");
  page_->ButtonStartPingClick();
  EXPECT_EQ(sent_.size(), 1u);
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(lines.front(), "Pinging 127.0.0.1 with 32 bytes of data:");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "OK."), 1);
}

TEST_F(PingFakeTest, TraceMarksReportsAndTheEnd) {
  answers_ = {TScriptedIcmp::Failure(11002),
              TScriptedIcmp::Failure(11003),
              TScriptedIcmp::Failure(11010),
              TScriptedIcmp::Failure(11010),
              TScriptedIcmp::Failure(11010),
              TScriptedIcmp::Failure(11010),
              TScriptedIcmp::Reply("10.0.0.1", 11013, 5),
              TScriptedIcmp::Reply("10.0.0.1", 11013, 0),
              TScriptedIcmp::Failure(11004),
              TScriptedIcmp::Reply("10.0.0.2", 11003, 3)};
  page_->EditPingHost->setEditText("127.0.0.9");
  page_->ButtonTraceRouteClick();
  const std::vector<std::string> expected = {"Tracing route to 127.0.0.9 over a maximum of 255 hops:", "",
                                             "1: \t!N\t!H\t*\t\t", "2: \t*\t*\t*\t\t\tRequest timed out",
                                             "3: \t5 ms\t<10 ms\t!P\t10.0.0.1"};
  // Hop 4: the first probe reports; the script's default reply answers the
  // next two, so the hop's address is the last answer's.
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 8u) << page_->ResultsText();
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(lines[i], expected[i]) << i;
  EXPECT_EQ(lines[5], "4: \t3 ms\t<10 ms\t<10 ms\t127.0.0.1\tReports: Destination host unreachable.");
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[7], "Trace complete.");
  ASSERT_EQ(sent_.size(), 12u);
  for (size_t i = 0; i < sent_.size(); ++i) EXPECT_EQ(sent_[i].options.ttl, i / 3 + 1);
}

// The destination answers an echo from another of its addresses (0.0.0.0
// is answered by loopback): the trace ends there instead of listing the
// same answer for every hop up to 255.
TEST_F(PingFakeTest, TraceEndsWhenTheHostAnswersFromAnotherAddress) {
  answers_ = {TScriptedIcmp::Reply("10.0.0.1", 11013, 2), TScriptedIcmp::Reply("10.0.0.1", 11013, 2),
              TScriptedIcmp::Reply("10.0.0.1", 11013, 2)};
  page_->EditPingHost->setEditText("0.0.0.0");
  page_->ButtonTraceRouteClick();
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 6u) << page_->ResultsText();
  EXPECT_EQ(lines[2], "1: \t2 ms\t2 ms\t2 ms\t10.0.0.1");
  EXPECT_EQ(lines[3], "2: \t<10 ms\t<10 ms\t<10 ms\t127.0.0.1");
  EXPECT_EQ(lines[5], "Trace complete.");
  EXPECT_EQ(sent_.size(), 6u);
}

TEST_F(PingFakeTest, OutputKeepsAtMost501LinesAndUnder29000Characters) {
  for (int i = 0; i < 600; ++i) page_->PingWriteLn("line " + std::to_string(i));
  EXPECT_EQ(page_->MemoPingResults->document()->blockCount(), 501);
  EXPECT_EQ(Lines().front(), "line 99");
  page_->EditPingResultsClearExecute();
  const std::string wide(999, 'w');
  for (int i = 0; i < 40; ++i) page_->PingWriteLn(wide);
  EXPECT_LT(page_->ResultsText().size(), 29000u + 1000u);
  EXPECT_GE(page_->ResultsText().size(), 28000u);
}

// A line as long as the output may hold is trimmed away whole when the next
// one is written: the output then starts with that line, not with an empty
// one left behind.
TEST_F(PingFakeTest, TrimmingTheOnlyLineLeavesNoEmptyLineBefore) {
  for (const std::string first : {std::string(29000, 'w'), std::string(40000, 'w')}) {
    SCOPED_TRACE(first.size());
    page_->EditPingResultsClearExecute();
    page_->PingWriteLn(first);
    page_->PingWriteLn("next");
    EXPECT_EQ(page_->ResultsText(), "next");
    page_->PingWriteLn("");
    page_->PingWriteLn("last");
    EXPECT_EQ(page_->ResultsText(), "next\n\nlast");
  }
}

TEST_F(PingFakeTest, NoSocketNamesTheSetting) {
  MakePage(false);
  page_->ButtonStartPingClick();
  page_->ButtonTraceRouteClick();
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "ERROR: Could not initialize icmp.");
  EXPECT_NE(lines[1].find("net.ipv4.ping_group_range"), std::string::npos) << lines[1];
  page_->EditPingResultsClearExecute();
  page_->EditPingHost->setEditText("   ");
  page_->ButtonStartPingClick();
  EXPECT_EQ(Lines(), std::vector<std::string>{"ERROR: IP or IPv6 address is not set."});
}

// ---- the system's sockets on loopback ------------------------------------------

std::string SystemPingTtl(const std::vector<std::string> &args) {
  std::string out;
  if (kxtest::RunCommand(args, 20000, &out) != 0) return {};
  std::smatch m;
  static const std::regex ttl(R"((?:ttl|hlim)=(\d+))");
  return std::regex_search(out, m, ttl) ? std::string(m[1]) : std::string();
}

class PingLoopbackTest : public ::testing::Test {
 protected:
  // The page set to ping requests times (the page's own count when null),
  // with no name look-up and no pause between requests.
  static TPingPage &QuietPage(TPingPage &page, const char *requests) {
    page.CheckBoxPingResolveAddress->setChecked(false);
    if (requests) page.EditPingRequests->setText(requests);
    page.SetSleepForTesting([](int) {});
    return page;
  }

  kxtest::TempEnvironment env_;
};

TEST_F(PingLoopbackTest, PingAndTraceOnLoopback) {
  if (!kxtest::RequireTool("ping")) return;
  Vantage v;
  ASSERT_TRUE(v.Started());
  TPingPage &page = QuietPage(*v.Window().PingPage(), "2");
  struct Case {
    std::string host;
    std::vector<std::string> systemPing;
  };
  for (const Case &c : {Case{"127.0.0.1", {"ping", "-n", "-c", "1", "127.0.0.1"}},
                        Case{"::1", {"ping", "-6", "-n", "-c", "1", "::1"}}}) {
    SCOPED_TRACE(c.host);
    page.EditPingResultsClearExecute();
    page.EditPingHost->setEditText(QString::fromStdString(c.host));
    page.ButtonStartPingClick();
    const std::string text = page.ResultsText();
    ASSERT_TRUE(Contains(text, "Pinging " + c.host + " with 32 bytes of data:")) << text;
    const std::string ttl = SystemPingTtl(c.systemPing);
    ASSERT_FALSE(ttl.empty()) << "the system ping gave no TTL";
    const std::string reply = ": Reply from " + c.host + ": bytes=32, time";
    for (const char *n : {"1", "2"}) EXPECT_TRUE(Contains(text, n + reply)) << text;
    EXPECT_TRUE(Contains(text, "ms, TTL=" + ttl + "\n")) << text;
    EXPECT_TRUE(Contains(text, "\nOK.\n")) << text;
  }
  page.EditPingResultsClearExecute();
  page.EditPingHost->setEditText("127.0.0.1");
  page.ButtonTraceRouteClick();
  std::string text = page.ResultsText();
  EXPECT_TRUE(
      std::regex_search(text, std::regex(R"(\n1: \t[^\t]+ ms\t[^\t]+ ms\t[^\t]+ ms\t127\.0\.0\.1\n)")))
      << text;
  EXPECT_TRUE(Contains(text, "\nTrace complete.\n")) << text;
  EXPECT_FALSE(Contains(text, "\n2: ")) << text;
  page.EditPingResultsClearExecute();
  page.EditPingHost->setEditText("::1");
  page.ButtonTraceRouteClick();
  EXPECT_EQ(page.ResultsText(), "\nTrace route is not supported for IPv6.\n");
}

// A port of the loopback address that nothing listens on: one the system
// gave a socket that is gone again.
uint16_t ClosedLoopbackPort(int family) {
  const int fd = socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_storage address{};
  socklen_t length = family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
  address.ss_family = static_cast<sa_family_t>(family);
  if (family == AF_INET)
    reinterpret_cast<sockaddr_in &>(address).sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  else
    reinterpret_cast<sockaddr_in6 &>(address).sin6_addr = in6addr_loopback;
  uint16_t port = 0;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&address), length) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
    port = ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in &>(address).sin_port
                                   : reinterpret_cast<sockaddr_in6 &>(address).sin6_port);
  if (fd >= 0) close(fd);
  return port;
}

// Datagrams to a closed loopback port in both families, as fast as they
// go, while it lives: a stream of port-unreachable messages, which the
// system does not limit on the loopback interface.
class TUnreachableStream {
 public:
  TUnreachableStream() {
    thread_ = std::thread([this] {
      int fds[2] = {socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0), socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0)};
      sockaddr_in v4{};
      v4.sin_family = AF_INET;
      v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      v4.sin_port = htons(ClosedLoopbackPort(AF_INET));
      sockaddr_in6 v6{};
      v6.sin6_family = AF_INET6;
      v6.sin6_addr = in6addr_loopback;
      v6.sin6_port = htons(ClosedLoopbackPort(AF_INET6));
      const char data[16] = {};
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!stop_ && std::chrono::steady_clock::now() < end) {
        for (int i = 0; i < 64; ++i) {
          (void)sendto(fds[0], data, sizeof data, 0, reinterpret_cast<const sockaddr *>(&v4), sizeof v4);
          (void)sendto(fds[1], data, sizeof data, 0, reinterpret_cast<const sockaddr *>(&v6), sizeof v6);
        }
        sent_ += 128;
      }
      for (int fd : fds)
        if (fd >= 0) close(fd);
    });
  }
  ~TUnreachableStream() {
    stop_ = true;
    thread_.join();
  }
  long Sent() const { return sent_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<long> sent_{0};
  std::thread thread_;
};

// The replies come through while the machine receives a stream of other
// ICMP messages (here the errors about another program's datagrams): ping
// in both families and trace route each get an answer to every request.
TEST_F(PingLoopbackTest, RepliesComeThroughOtherIcmpTraffic) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TPingPage &page = QuietPage(*v.Window().PingPage(), "3");
  const TUnreachableStream stream;
  ASSERT_TRUE(RunUntil([&] { return stream.Sent() > 10000; }, 20000));
  for (const std::string host : {"127.0.0.1", "::1"}) {
    SCOPED_TRACE(host);
    page.EditPingResultsClearExecute();
    page.EditPingHost->setEditText(QString::fromStdString(host));
    page.ButtonStartPingClick();
    const std::string text = page.ResultsText();
    for (const char *n : {"1", "2", "3"})
      EXPECT_TRUE(Contains(text, n + std::string(": Reply from ") + host + ": bytes=32, time")) << text;
    EXPECT_FALSE(Contains(text, "timed out")) << text;
  }
  page.EditPingResultsClearExecute();
  page.EditPingHost->setEditText("127.0.0.1");
  page.ButtonTraceRouteClick();
  const std::string text = page.ResultsText();
  EXPECT_TRUE(
      std::regex_search(text, std::regex(R"(\n1: \t[^\t]+ ms\t[^\t]+ ms\t[^\t]+ ms\t127\.0\.0\.1\n)")))
      << text;
}

// The loopback address of an address family.
sockaddr_storage LoopbackOf(int family) {
  sockaddr_storage loopback{};
  if (family == AF_INET) {
    auto &a = reinterpret_cast<sockaddr_in &>(loopback);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  } else {
    auto &a = reinterpret_cast<sockaddr_in6 &>(loopback);
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
  }
  return loopback;
}

// Answers that came after their request gave up (a burst of requests to a
// silent host, with their late errors) fill the socket's queue; they are
// dropped before the next request, whose own answer would not fit.
TEST_F(PingLoopbackTest, AnswersLeftOverFromEarlierRequestsDoNotCostTheNext) {
  for (int family : {AF_INET, AF_INET6}) {
    SCOPED_TRACE(family == AF_INET ? "IPv4" : "IPv6");
    std::unique_ptr<IIcmpEcho> icmp = OpenSystemIcmp(family);
    ASSERT_NE(icmp, nullptr);
    const sockaddr_storage loopback = LoopbackOf(family);
    const std::vector<uint8_t> data(1000, 0x5A);
    // Requests that do not wait: their answers stay queued.
    for (int i = 0; i < 2000; ++i) (void)icmp->Echo(loopback, data, {}, 0);
    for (int i = 0; i < 3; ++i) {
      const TEchoResult answer = icmp->Echo(loopback, data, {}, 5000);
      EXPECT_TRUE(answer.ok) << "request " << i << ": error " << answer.error;
      EXPECT_EQ(answer.status, 0u);
    }
  }
}

// A time-out of one millisecond is enough for loopback's answers, which come
// within microseconds: none is reported as timed out, also when the
// millisecond count ticks just after a request went.
TEST_F(PingLoopbackTest, AShortTimeOutTakesAnAnswerThatCameInTime) {
  std::unique_ptr<IIcmpEcho> icmp = OpenSystemIcmp(AF_INET);
  ASSERT_NE(icmp, nullptr);
  sockaddr_storage loopback{};
  auto &a = reinterpret_cast<sockaddr_in &>(loopback);
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int timedOut = 0;
  for (int i = 0; i < 300; ++i)
    if (!icmp->Echo(loopback, std::vector<uint8_t>(32, 0x5A), {}, 1).ok) ++timedOut;
  EXPECT_EQ(timedOut, 0);
}

// The round-trip time is the time that passed, in whole milliseconds: never
// more than the request took from the caller's side, so loopback's answers of
// a few microseconds read below 1 ms even when the millisecond count ticks
// while one is on its way.
TEST_F(PingLoopbackTest, RoundTripIsNeverLongerThanTheRequestTook) {
  for (int family : {AF_INET, AF_INET6}) {
    SCOPED_TRACE(family == AF_INET ? "IPv4" : "IPv6");
    std::unique_ptr<IIcmpEcho> icmp = OpenSystemIcmp(family);
    ASSERT_NE(icmp, nullptr);
    const sockaddr_storage loopback = LoopbackOf(family);
    const std::vector<uint8_t> data(32, 0x5A);
    int longer = 0;
    for (int i = 0; i < 2000; ++i) {
      const auto before = std::chrono::steady_clock::now();
      const TEchoResult answer = icmp->Echo(loopback, data, {}, 5000);
      const auto took =
          std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before)
              .count();
      ASSERT_TRUE(answer.ok) << "request " << i << ": error " << answer.error;
      if (int64_t{answer.roundTripMs} * 1000 > took) ++longer;
    }
    EXPECT_EQ(longer, 0);
  }
}

// What the requests carry on the wire: TTL 32, don't-fragment as ticked,
// 32 data bytes that start with "Korinex" in UTF-16.
TEST_F(PingLoopbackTest, WireShowsTtlDontFragmentAndTheData) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TPingPage &page = QuietPage(*v.Window().PingPage(), nullptr);
  page.EditPingHost->setEditText("127.0.0.1");
  for (const bool df : {true, false}) {
    SCOPED_TRACE(df);
    // A start while the last run still waits for its end is ignored.
    ASSERT_TRUE(RunUntil([&] { return !page.Running(); }, 20000));
    page.CheckBoxPingDontFragment->setChecked(df);
    page.EditPingRequests->setText("2");
    kxtest::TsharkCapture capture;
    // Only this program's pings: their data starts with "Korinex" in UTF-16.
    const bool capturing = capture.StartIcmpEchoRequests(2, 15, std::string("K\0o\0r\0i\0", 8));
    page.ButtonStartPingClick();
    if (!capturing) {
      KXTEST_REQUIRE_TOOL("tshark");
      FAIL() << capture.Error();
    }
    int ours = 0;
    for (const std::string &row : capture.Fields({"ip.ttl", "ip.flags.df", "data.len", "data.data"})) {
      // Other programs' pings on the machine are not ours.
      if (row.find("|4b006f0072006900") == std::string::npos) continue;
      ++ours;
      std::vector<std::string> f;
      std::istringstream in(row);
      for (std::string part; std::getline(in, part, '|');) f.push_back(part);
      ASSERT_EQ(f.size(), 4u) << row;
      EXPECT_EQ(f[0], "32") << row;
      EXPECT_TRUE(df ? (f[1] == "1" || f[1] == "True") : (f[1] == "0" || f[1] == "False")) << row;
      EXPECT_EQ(f[2], "32") << row;
      EXPECT_EQ(f[3].substr(0, 32),
                "4b006f0072006900"
                "6e00650078000000")
          << row;
    }
    EXPECT_EQ(ours, 2);
  }
}

// The IPv6 ping leaves from the binding address it names: an address the
// host does not have fails every request instead of pinging from another.
TEST_F(PingLoopbackTest, IPv6PingLeavesFromItsBindingAddress) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TPingPage &page = QuietPage(*v.Window().PingPage(), "2");
  page.EditPingHost->setEditText("::1");
  struct Case {
    const char *source;
    const char *from;
    bool answered;
  };
  for (const Case &c :
       {Case{"::1", "From interface ::1", true}, Case{"2001:db8::7", "From interface 2001:db8::7", false},
        Case{"", "From default interface", true}}) {
    SCOPED_TRACE(c.source);
    v.Window().Preferences().SetsTransportBindingInterfaceIp6(c.source);
    page.EditPingResultsClearExecute();
    page.ButtonStartPingClick();
    const std::string text = page.ResultsText();
    EXPECT_TRUE(Contains(text, std::string("\n") + c.from + "\n")) << text;
    EXPECT_EQ(Contains(text, "1: Reply from ::1: bytes=32"), c.answered) << text;
    // The address the system refuses: WinSock's "address not available".
    EXPECT_EQ(Contains(text, "1: Error: 10049\n2: Error: 10049\n"), !c.answered) << text;
  }
}

// Closing the main window during a ping ends the run at its next step.
TEST_F(PingLoopbackTest, ClosingTheMainWindowStopsARunningPing) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  w.Preferences().SetbExitConfirmation(false);
  TPingPage &page = QuietPage(*w.PingPage(), "500");
  page.EditPingHost->setEditText("127.0.0.1");
  QTimer::singleShot(0, &w, [&w] { w.close(); });
  page.ButtonStartPingClick();
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(page.Running());
  const std::string text = page.ResultsText();
  EXPECT_TRUE(Contains(text, "\nPinging aborted.\n")) << text;
  EXPECT_FALSE(Contains(text, "\n500: ")) << text;
}

}  // namespace
