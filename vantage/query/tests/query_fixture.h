// Shared pieces of the query tests: the engine, Quill and the folders
// started for each test, the notification window pumped by a Qt event loop,
// a main window that records the query-results pane, OIDs from text, walks
// driven from the success event, and net-snmp's tools for comparison.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/QueryMainWindow.h"
#include "common/StaticFunctions.h"
#include "common/StaticTypes.h"
#include "conduit/conduit.h"
#include "kxqt/MessagePump.h"
#include "manager.h"
#include "platform/text.h"
#include "query/AgentProfile.h"
#include "query/SnmpQuery.h"
#include "quill/quill.h"
#include "security/TlsPublicKeysDatabase.h"
#include "security/UsmUser.h"
#include "testsupport/peers.h"
#include "testsupport/qt_wait.h"
#include "testsupport/temp_env.h"

namespace qtest {

using nettest::Binding;
using Bindings = std::vector<Binding>;

// An OID that owns its sub-identifiers.
struct Oid {
  std::vector<smiUINT32> arcs;
  explicit Oid(const std::string &dotted) {
    size_t at = dotted[0] == '.' ? 1 : 0;
    while (at < dotted.size()) {
      size_t dot = dotted.find('.', at);
      arcs.push_back(static_cast<smiUINT32>(std::stoul(dotted.substr(at, dot - at))));
      at = dot == std::string::npos ? dotted.size() : dot + 1;
    }
  }
  smiOID Get() { return smiOID{static_cast<smiUINT32>(arcs.size()), arcs.data()}; }
};

inline smiVALUE NullValue() {
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_NULL;
  return v;
}

// Values that change between two reads keep only their type.
inline Bindings Stable(Bindings bindings) {
  for (Binding &b : bindings)
    for (const char *prefix : {"T:", "C:", "C64:"})
      if (b.value.rfind(prefix, 0) == 0) b.value = prefix;
  return bindings;
}

// The bindings of a list, in the canonical form of the engine's tests.
inline Bindings ListBindings(HSNMP_VBL vbl, smiUINT32 upTo = 0xFFFFFFFF) {
  Bindings out;
  const smiUINT32 count = vbl ? SnmpCountVbl(vbl) : 0;
  for (smiUINT32 i = 1; i <= count && i <= upTo; ++i) {
    smiOID oid{0, nullptr};
    smiVALUE value{};
    if (SnmpGetVb(vbl, i, &oid, &value) != SNMPAPI_SUCCESS) continue;
    out.push_back({nettest::OidText(oid), nettest::ValueText(value)});
    FreeOidAndValue(&oid, &value);
  }
  return out;
}

// A main window that records the query-results pane.
struct RecordingWindow : IQueryMainWindow {
  struct Piece {
    std::string text;
    TQueryResultsText kind;
    bool endsLine;
  };
  std::vector<Piece> pieces;
  std::string text;
  int locks = 0;
  TTlsPublicKeysDatabase *database = nullptr;
  void MyCWrite2(const std::string &t, TQueryResultsText k) override {
    pieces.push_back({t, k, false});
    text += t;
  }
  void MyCWriteLn2(const std::string &t, TQueryResultsText k) override {
    pieces.push_back({t, k, true});
    text += t + "\n";
  }
  void MyWriteLn(const std::string &t) override {
    pieces.push_back({t, TQueryResultsText::NormalText, true});
    text += t + "\n";
  }
  void LockRichControlUpdates() override { ++locks; }
  void UnlockRichControlUpdates() override { --locks; }
  void SnmpOutputValue(const smiOID &oid, const smiVALUE &value, bool) override {
    const std::string line = nettest::OidText(oid) + " " + nettest::ValueText(value);
    pieces.push_back({line, TQueryResultsText::NormalText, true});
    text += line + "\n";
  }
  TTlsPublicKeysDatabase *TlsPublicKeysDatabase() override { return database; }
  // The query-results preferences the dumps read.
  bool logInfo = true, logInfoEx = true, logOperation = true, logNumbering = true;
  [[nodiscard]] bool LogProtocolInfo() const override { return logInfo; }
  [[nodiscard]] bool LogProtocolInfoEx() const override { return logInfoEx; }
  [[nodiscard]] bool LogProtocolOperation() const override { return logOperation; }
  [[nodiscard]] bool LogNumbering() const override { return logNumbering; }
  // The last query's snapshot log, as the main window keeps it.
  std::string lastQueryFile;
  void StartSnapshotLog(TSnmpQuery *q) override {
    (void)q->EnableAgentSnapshotLogging(lastQueryFile, true, {});
  }
};

// The Qt application and the pump of the window thread, made once per process.
inline void EnsureQtLoop() {
  static int argc = 1;
  static char name[] = "vantage_query_tests";
  static char *argv[] = {name, nullptr};
  static QCoreApplication *app = new QCoreApplication(argc, argv);
  static kx::qt::MessagePump *pump = new kx::qt::MessagePump();
  (void)app;
  (void)pump;
}

// Runs the window thread's event loop until done() or the time is up.
inline bool RunUntil(const std::function<bool()> &done, int timeoutMs) {
  return kxtest::RunLoopUntil(done, timeoutMs);
}

class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    QuillInit();
    InitGlobalParameters();
    EnsureQtLoop();
    SnmpQueryUnitInit();
    SetQueryMainWindow(&window_);
  }
  void TearDown() override {
    SetQueryMainWindow(nullptr);
    SnmpQueryUnitDone();
    QuillCleanup();
    SnmpCleanup();
  }

  kxtest::TempEnvironment env_;
  RecordingWindow window_;
};

// A profile for the agent on loopback.
inline void LoopbackProfile(TAgentProfile &ap, int port, TSnmpProtocolVersion version) {
  ap.sFAgentAddress = "127.0.0.1";
  ap.dwFAgentSnmpPort = static_cast<uint32_t>(port);
  ap.dwFSnmpProtocolVersion = version;
  ap.dwFTimeout = 2;
  ap.dwFRetransmits = 1;
}

inline void UsmUser(TAgentProfile &ap, const std::string &name, TAuthProtocol auth,
                    const std::string &authPassword, TPrivProtocol priv, const std::string &privPassword) {
  ap.dwFSnmpProtocolVersion = SPV_SNMPv3;
  ap.dwFSecurityModel = smUsm;
  ap.dwFSecurityLevel = slAuthPriv;
  ap.FUsmUser->SetUserSecurityName(name);
  ap.FUsmUser->SetAuthProtocol(auth);
  ap.FUsmUser->SetPrivProtocol(priv);
  ap.FUsmUser->m_sUsmUserAuthPassword = authPassword;
  ap.FUsmUser->m_sUsmUserPrivPassword = privPassword;
  ASSERT_TRUE(ap.FUsmUser->PasswordToKeyAuth());
  ASSERT_TRUE(ap.FUsmUser->PasswordToKeyPriv());
}

// A walk driven from the success event: each response's bindings are kept
// up to the stop condition, and the last one asks for the next. Ends at the
// stop condition, a protocol error, a time-out or an engine error.
struct Walk {
  Bindings bindings;
  bool done = false;
  bool timedOut = false;
  int responses = 0;
  int32_t errorStatus = 0;
  // For each answer that went on: whether its next request was out already.
  std::vector<bool> followed;

  void Attach(TSnmpQuery *q) {
    q->FOnSnmpSuccess = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                               HSNMP_PDU, HSNMP_VBL vbl) {
      ++responses;
      const smiUINT32 keep = s->bFStopCondition ? s->nFStopConditionIndex - 1 : 0xFFFFFFFF;
      Bindings got = ListBindings(vbl, keep);
      bindings.insert(bindings.end(), got.begin(), got.end());
      if (s->bFStopCondition || got.empty()) {
        done = true;
        return;
      }
      Oid last(got.back().name);
      s->ClearBindings();
      smiOID oid = last.Get();
      s->AddBinding(oid, NullValue());
      followed.push_back(s->AnswerFollowed());
      if (s->AnswerFollowed())
        s->AnnounceFollowUp();
      else if (!s->DoQuery(false, false))
        done = true;
    };
    q->FOnSnmpProtocolError = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                     HSNMP_PDU, HSNMP_VBL, int32_t status, int32_t) {
      errorStatus = status;
      done = true;
    };
    q->FOnSnmpTimeout = [this](TSnmpQuery *) { timedOut = done = true; };
    q->FOnSnmpError = [this](TSnmpQuery *) { done = true; };
  }
};

// One snmpd for the tests of a suite, started in the suite's set-up (null
// when snmpd is missing or did not start).
struct SuiteAgent {
  static kxtest::Snmpd *&Agent() {
    static kxtest::Snmpd *agent = nullptr;
    return agent;
  }
  static void Start(const kxtest::SnmpdOptions &options = {}) {
    if (kxtest::FindTool("snmpd").empty()) return;
    auto agent = std::make_unique<kxtest::Snmpd>(options);
    if (agent->Start()) Agent() = agent.release();
  }
  static void Stop() {
    delete Agent();
    Agent() = nullptr;
  }
  static int Port() { return Agent()->Port(); }
  // False (the test then returns) when a tool is missing; a failure when
  // the agent did not start.
  static bool Require() {
    if (!kxtest::RequireTool("snmpd") || !kxtest::RequireTool("snmpwalk")) return false;
    EXPECT_NE(Agent(), nullptr) << "snmpd did not start";
    return Agent() != nullptr;
  }
};

// Runs a net-snmp tool against the agent; its output parsed.
inline Bindings NetSnmp(const std::vector<std::string> &args) {
  std::vector<std::string> argv = args;
  std::string out;
  EXPECT_EQ(kxtest::RunCommand(argv, 60000, &out), 0) << out;
  return nettest::ParseNetSnmp(out);
}

}  // namespace qtest
