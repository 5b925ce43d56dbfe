// Agent status polling: real agents on loopback give their states, a fake
// clock shows the tick limits and the full-pass age, Refresh Agent Status
// marks a folder's profiles.
#include <QTimer>
#include <fstream>

#include "infoquery/SnmpInfoQuery.h"
#include "platform/process.h"
#include "querygui/SessionDialog.h"
#include "sessions_support.h"
#include "testsupport/peers.h"

namespace {

using namespace sessionstest;
using kx::qt::TreeItem;

class SessionsStatus : public SessionsTest {
 protected:
  void SetUp() override {
    SessionsTest::SetUp();
    thread_ = new TSnmpEngineThread(true);
    EngineThread = thread_;
  }
  void TearDown() override {
    window_.reset();
    Pump(20);
    EXPECT_EQ(thread_->Stop(), static_cast<int>(kEngineThreadStopped));
    EngineThread = nullptr;
    delete thread_;
    if (mimic_.Running()) {
      mimic_.Kill(SIGKILL);
      mimic_.Wait(5000);
    }
    SessionsTest::TearDown();
  }
  int State(const std::string &relative) const {
    const TreeItem item = Item(relative);
    return item == kx::qt::kTreeNone ? -100 : window_->Store().Model().Item(item)->stateImage;
  }
  // mimic serving its sample on loopback.
  int StartMimic() {
    const int port = kxtest::StartMimicSample(mimic_);
    EXPECT_NE(port, 0);
    return port;
  }
  static std::function<void(TAgentProfile &)> At(int port, TSnmpProtocolVersion version = SPV_SNMPv2c) {
    return [port, version](TAgentProfile &ap) {
      ap.sFAgentAddress = "127.0.0.1";
      ap.dwFAgentSnmpPort = static_cast<uint32_t>(port);
      ap.dwFSnmpProtocolVersion = version;
      ap.dwFTimeout = 1;
      ap.dwFRetransmits = 0;
    };
  }

  TSnmpEngineThread *thread_ = nullptr;
  kx::Process mimic_;
};

TEST_F(SessionsStatus, AnsweringAndSilentAgentsOnLoopback) {
  KXTEST_REQUIRE_TOOL("snmpget");
  const int port = StartMimic();
  Profile("up.apfx", "up", At(port));
  Profile("v1.apfx", "v1", At(port, SPV_SNMPv1));
  Profile("down.apfx", "down", At(kxtest::FreeLoopbackPort()));
  preferences_.retrieveStatus = true;
  Open();
  ASSERT_TRUE(
      PumpUntil([&] { return State("up.apfx") == asAnswered && State("v1.apfx") == asAnswered; }, 30000));
  ASSERT_TRUE(PumpUntil([&] { return State("down.apfx") == asNoAnswer; }, 30000));
  EXPECT_EQ(window_->PendingCount(), 0u);
  // A window opened again shows the recorded states at once.
  Reopen();
  EXPECT_EQ(State("up.apfx"), asAnswered);
  EXPECT_EQ(State("down.apfx"), asNoAnswer);
}

TEST_F(SessionsStatus, SnmpV3AgentFirstReportsThenAnswers) {
  KXTEST_REQUIRE_TOOL("snmpd");
  kxtest::Snmpd snmpd;
  ASSERT_TRUE(snmpd.Start()) << snmpd.Error();
  Profile("v3.apfx", "v3", [&](TAgentProfile &ap) {
    At(snmpd.Port(), SPV_SNMPv3)(ap);
    ap.dwFTimeout = 2;
    ap.dwFRetransmits = 1;
    ap.dwFSecurityModel = smUsm;
    ap.dwFSecurityLevel = slAuthPriv;
    ap.FUsmUser->SetUserSecurityName(kxtest::kShaUser);
    ap.FUsmUser->SetAuthProtocol(apHmacSha);
    ap.FUsmUser->SetPrivProtocol(ppCfbAes128);
    ap.FUsmUser->m_sUsmUserAuthPassword = kxtest::kShaAuthPassword;
    ap.FUsmUser->m_sUsmUserPrivPassword = kxtest::kAesPassword;
    ASSERT_TRUE(ap.FUsmUser->PasswordToKeyAuth());
    ASSERT_TRUE(ap.FUsmUser->PasswordToKeyPriv());
  });
  preferences_.retrieveStatus = true;
  Open();
  // Kept by the connection, which ends with the window's model.
  auto seen = std::make_shared<std::vector<int>>();
  kx::qt::TreeModel *model = &window_->Store().Model();
  QObject::connect(model, &QAbstractItemModel::dataChanged, [seen, model](const QModelIndex &index) {
    const int state = model->Item(model->ItemOf(index))->stateImage;
    if (seen->empty() || seen->back() != state) seen->push_back(state);
  });
  ASSERT_TRUE(PumpUntil([&] { return State("v3.apfx") == asAnswered; }, 30000)) << snmpd.LogText();
  EXPECT_EQ(*seen, (std::vector<int>{asReport, asAnswered}));
}

TEST_F(SessionsStatus, AtMostSevenItemsPerTickAndNoFullPassWithinTheAge) {
  double now = 1000.0;
  SetAgentStatusClock([&] { return now; });
  const int closed = kxtest::FreeLoopbackPort();
  for (int i = 0; i < 20; ++i) Profile("p" + std::to_string(100 + i) + ".apfx", {}, At(closed));
  // A status recorded just now: the ticks go on where the last one ended.
  RecordAgentStatus(Path("elsewhere.apfx"), asAnswered);
  Open();
  ASSERT_EQ(window_->Store().TreeOrder().size(), 21u);
  window_->ContactNextAgents();
  EXPECT_EQ(window_->PendingCount(), 6u);  // the root and six profiles
  window_->ContactNextAgents();
  EXPECT_EQ(window_->PendingCount(), 13u);
  window_->ContactNextAgents();
  EXPECT_EQ(window_->PendingCount(), 20u);
  window_->ContactNextAgents();
  EXPECT_EQ(window_->ContactTag(), 0);
  EXPECT_EQ(window_->ContactTimer()->interval(), 1000);

  // Every state known at 1000: no full pass until 0.007 days have gone.
  window_.reset();
  Open();
  for (TreeItem item : window_->Store().TreeOrder())
    if (const TSessionDescriptor *d = window_->Store().Descriptor(item); d && d->nNodeType == sntProfile)
      window_->SetAgentStatus(d->sFileOrDirPath, asAnswered);
  now = 1000.006;
  window_->ContactNextAgents();
  window_->ContactNextAgents();
  window_->ContactNextAgents();
  EXPECT_EQ(window_->PendingCount(), 0u);
  now = 1000.008;
  window_->ContactNextAgents();
  EXPECT_EQ(window_->PendingCount(), 6u);
  EXPECT_EQ(window_->ContactTimer()->interval(), 200);
}

TEST_F(SessionsStatus, RefreshAgentStatusOnAFolderMarksEveryProfileBelowIt) {
  const int closed = kxtest::FreeLoopbackPort();
  Profile("Lab/a.apfx", "a", At(closed));
  Profile("Lab/Inner/b.apfx", "b", At(closed));
  Profile("c.apfx", "c", At(closed));
  Open();
  for (const char *p : {"Lab/a.apfx", "Lab/Inner/b.apfx", "c.apfx"})
    window_->SetAgentStatus(Path(p), asAnswered);
  Select("Lab");
  window_->ActionRefreshStatusSingleExecute();
  EXPECT_EQ(State("Lab/a.apfx"), asContacting);
  EXPECT_EQ(State("Lab/Inner/b.apfx"), asContacting);
  EXPECT_EQ(State("c.apfx"), asAnswered);
  int value = 0;
  EXPECT_FALSE(LookupAgentStatus(Path("Lab/a.apfx"), &value));
  EXPECT_TRUE(LookupAgentStatus(Path("c.apfx"), &value));
}

// OK in a profile's Properties may have mended its address: the last status
// is forgotten and the agent asked again; Cancel keeps it.
TEST_F(SessionsStatus, PropertiesOkAsksTheAgentAgain) {
  Profile("a.apfx", "a", At(kxtest::FreeLoopbackPort()));
  Open();
  window_->SetAgentStatus(Path("a.apfx"), asNoAnswer);
  Select("a.apfx");
  kxtest::WhenModalShown([](QWidget *shown) { dynamic_cast<QDialog *>(shown)->reject(); });
  window_->ActionPropertiesExecute();
  EXPECT_EQ(State("a.apfx"), asNoAnswer);
  kxtest::WhenModalShown([](QWidget *shown) {
    auto *d = dynamic_cast<TFormSessionDlg *>(shown);
    ASSERT_NE(d, nullptr);
    d->OKBtnClick();
  });
  window_->ActionPropertiesExecute();
  EXPECT_EQ(State("a.apfx"), asContacting);
  int value = 0;
  EXPECT_FALSE(LookupAgentStatus(Path("a.apfx"), &value));
}

// A profile mended while its question to the old address still waits: the
// state shown is the answer of the agent the profile now names, not the
// old address's time-out.
TEST_F(SessionsStatus, RefreshWhileTheOldAddressIsStillAskedAsksTheNewOne) {
  KXTEST_REQUIRE_TOOL("snmpget");
  const int port = StartMimic();
  const int silent = kxtest::FreeLoopbackPort();
  Profile("a.apfx", "a", [silent](TAgentProfile &ap) {
    At(silent)(ap);
    ap.dwFTimeout = 120;  // the old question outlives the wait below
  });
  preferences_.retrieveStatus = true;
  Open();
  ASSERT_TRUE(PumpUntil([&] { return window_->PendingCount() == 1u; }, 10000));
  Profile("a.apfx", "a", At(port));
  Select("a.apfx");
  window_->ActionRefreshStatusSingleExecute();
  EXPECT_TRUE(PumpUntil([&] { return State("a.apfx") == asAnswered; }, 20000)) << State("a.apfx");
}

TEST_F(SessionsStatus, AQueryEndingWithoutAFinalMessageCountsAsNoAnswerAtTheNextTick) {
  double now = 1000.0;
  SetAgentStatusClock([&] { return now; });
  Profile("a.apfx", "a", At(kxtest::FreeLoopbackPort()));
  Open();
  window_->ContactNextAgents();
  ASSERT_EQ(window_->PendingCount(), 1u);
  // The engine gave up on the query (the message its failure posts).
  window_->HandleMessage(1128, 0, 1);
  EXPECT_EQ(State("a.apfx"), 0);
  window_->ContactNextAgents();
  EXPECT_EQ(State("a.apfx"), asNoAnswer);
}

TEST_F(SessionsStatus, AProfileThatDoesNotLoadIsContactedWithNewProfileSettings) {
  double now = 1000.0;
  SetAgentStatusClock([&] { return now; });
  RecordAgentStatus(Path("elsewhere.apfx"), asAnswered);
  const int closed = kxtest::FreeLoopbackPort();
  const std::string good = Profile("a.apfx", "a", [&](TAgentProfile &ap) {
    At(closed)(ap);
    ap.sFAgentAddress = "192.0.2.50";
  });
  // Its name reads, its settings do not (no "access").
  const std::string broken = Path("b.apfx");
  std::ofstream(broken) << "<korinex_vantage_agent_profiles version=\"2.0\"><general/><profile><name>b</name>"
                           "<protocol><agent_address>192.0.2.99</agent_address></protocol></profile>"
                           "</korinex_vantage_agent_profiles>";
  Open();
  // The readable profile first.
  window_->Cache().UpdateAgentProfilesCacheEntryPosition(good, 0);
  window_->Cache().UpdateAgentProfilesCacheEntryPosition(broken, 1);
  window_->ActionUpdateExecute();
  Pump(30);
  ASSERT_EQ(window_->Store().TreeOrder().size(), 3u);
  window_->ContactNextAgents();
  const TSnmpInfoQuery *first = window_->StatusQueryFor(good);
  const TSnmpInfoQuery *second = window_->StatusQueryFor(broken);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->sFRemoteAddress, "192.0.2.50");
  EXPECT_EQ(second->sFRemoteAddress, "127.0.0.1");
}

}  // namespace
