// The rules of the notification dispatch, as tables over a fake engine: the
// query's session and handles are Conduit's, but what is sent is only
// recorded and what is received is what the test puts in the inbox.
#include <algorithm>
#include <deque>
#include <set>

#include "query/SessionWatcher.h"
#include "query_fixture.h"

namespace {

using namespace qtest;

struct Message {
  HSNMP_ENTITY src, dst;
  HSNMP_CONTEXT ctx;
  HSNMP_PDU pdu;
};
struct Sent {
  smiINT type;
  smiINT32 requestId;
  HSNMP_CONTEXT context;
  smiUINT32 bindings;
};

std::deque<Message> gInbox;
std::vector<Sent> gSent;
bool gRefuseSends = false;  // the engine refuses every send

SNMPAPI_STATUS FakeSend(HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT ctx, HSNMP_PDU pdu) {
  if (gRefuseSends) return SNMPAPI_FAILURE;
  Sent s{0, 0, ctx, 0};
  HSNMP_VBL vbl = 0;
  SnmpGetPduData(pdu, &s.type, &s.requestId, nullptr, nullptr, &vbl);
  // Conduit hands out the PDU's own list here (the sender's list): it is
  // only counted, never freed.
  s.bindings = vbl ? SnmpCountVbl(vbl) : 0;
  gSent.push_back(s);
  return SNMPAPI_SUCCESS;
}

SNMPAPI_STATUS FakeRecv(HSNMP_SESSION session, LPHSNMP_ENTITY src, LPHSNMP_ENTITY dst, LPHSNMP_CONTEXT ctx,
                        LPHSNMP_PDU pdu) {
  // Nothing waiting: Conduit says so itself (last error 8).
  if (gInbox.empty()) return SnmpRecvMsg(session, src, dst, ctx, pdu);
  Message m = gInbox.front();
  gInbox.pop_front();
  *src = m.src;
  *dst = m.dst;
  *ctx = m.ctx;
  *pdu = m.pdu;
  return SNMPAPI_SUCCESS;
}

const TQueryEngineCalls kFake{&FakeSend, &FakeRecv};

struct Vb {
  std::string oid;
  smiUINT32 syntax = SNMP_SYNTAX_INT;
};

// What a query raised.
struct Events {
  std::vector<std::string> seen;
  int32_t status = 0, index = 0;
  Bindings bindings;
  void Attach(TSnmpQuery &q) {
    q.FOnSnmpTimeout = [this](TSnmpQuery *) { seen.push_back("timeout"); };
    q.FOnSnmpUndeliverable = [this](TSnmpQuery *) { seen.push_back("undeliverable"); };
    q.FOnSnmpNoop = [this](TSnmpQuery *) { seen.push_back("noop"); };
    q.FOnSnmpError = [this](TSnmpQuery *) { seen.push_back("error"); };
    q.FOnSnmpSuccess = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                              HSNMP_PDU, HSNMP_VBL vbl) {
      seen.push_back("success");
      bindings = ListBindings(vbl);
    };
    auto withStatus = [this](const char *name) {
      return [this, name](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT, HSNMP_PDU,
                          HSNMP_VBL, int32_t s, int32_t i) {
        seen.push_back(name);
        status = s;
        index = i;
      };
    };
    q.FOnSnmpProtocolError = withStatus("protocol-error");
    q.FOnSnmpProtocolReport = withStatus("report");
    q.FOnSnmpSynchronize = withStatus("synchronize");
    q.FOnSnmpBeforeSendMsg = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                    HSNMP_PDU, HSNMP_VBL) { seen.push_back("before-send"); };
    q.FOnSnmpAfterSendMsg = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                   HSNMP_PDU, HSNMP_VBL) { seen.push_back("after-send"); };
  }
};

class DispatchTest : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    gInbox.clear();
    gSent.clear();
    gRefuseSends = false;
    SetQueryEngineCallsForTesting(&kFake);
  }
  void TearDown() override {
    for (Message &m : gInbox) {
      SnmpFreePdu(m.pdu);
      SnmpFreeEntity(m.src);
      SnmpFreeEntity(m.dst);
      SnmpFreeContext(m.ctx);
    }
    gInbox.clear();
    SetQueryEngineCallsForTesting(nullptr);
    SetQueryMessageDrawForTesting(nullptr);
    QueryTest::TearDown();
  }

  // A connected query with one binding, sent once.
  std::unique_ptr<TSnmpQuery> Sent(TSnmpProtocolVersion version, uint32_t operation = SNMP_PDU_GET) {
    auto q = std::make_unique<TSnmpQuery>();
    TAgentProfile ap;
    LoopbackProfile(ap, 10161, version);
    q->SetAgentProfileData(ap);
    EXPECT_TRUE(q->SnmpInitConnection());
    Oid sysDescr(".1.3.6.1.2.1.1.1.0");
    smiOID oid = sysDescr.Get();
    q->AddBinding(oid, NullValue());
    q->nFSnmpOperation = operation;
    q->bEngineIdValid = true;  // no discovery unless a test wants it
    EXPECT_TRUE(q->DoQuery(false, false));
    return q;
  }

  // Puts an answer into the inbox; engineId, when given, is the received
  // context's authoritative engine.
  void Answer(TSnmpQuery &q, smiINT type, uint32_t requestId, smiINT status, smiINT index,
              const std::vector<Vb> &vbs, int version = SPV_SNMPv2c, const std::string &engineId = "") {
    HSNMP_SESSION s = q.GetSessionHandle();
    Message m{};
    m.src = CreateAgentEntity(s, "127.0.0.1", version);
    m.dst = CreateAgentEntity(s, "0.0.0.0", version);
    smiOCTETS empty{0, nullptr};
    m.ctx = SnmpStrToContext(s, &empty);
    if (!engineId.empty()) {
      smiOCTETS id{static_cast<smiUINT32>(engineId.size()),
                   reinterpret_cast<smiLPBYTE>(const_cast<char *>(engineId.data()))};
      SnmpSetContextParameters(m.ctx, &empty, &id, &empty, &id, 3, 1, 1, 1, 1, &empty, 1, &empty);
    }
    HSNMP_VBL vbl = SnmpCreateVbl(s, nullptr, nullptr);
    for (const Vb &vb : vbs) {
      Oid o(vb.oid);
      smiOID oid = o.Get();
      smiVALUE v{};
      v.syntax = vb.syntax;
      v.value.sNumber = 7;
      SnmpSetVb(vbl, 0, &oid, &v);
    }
    // The list stays with the PDU; the session frees both at its end.
    m.pdu = SnmpCreatePdu(s, type, static_cast<smiINT32>(requestId), status, index, vbl);
    gInbox.push_back(m);
  }

  static LRESULT Notify(TSnmpQuery &q, WPARAM code = 0, uint32_t requestId = 0) {
    return DispatchQueryNotification(QueryList, NotificationWindow, q.nMessage, code, requestId);
  }
};

TEST_F(DispatchTest, NewQueryDefaults) {
  TSnmpQuery q;
  EXPECT_EQ(q.nFRemotePort, 161u);
  EXPECT_EQ(q.nFSnmpOperation, static_cast<uint32_t>(SNMP_PDU_GETNEXT));
  EXPECT_EQ(q.nFSnmpProtocolTransport, tpUdp);
  EXPECT_EQ(q.nFSnmpProtocolVersion, SPV_SNMPv1);
  EXPECT_EQ(q.dwFSecurityModel, smNone);
  EXPECT_EQ(q.sFSnmpV1TrapAgentAddress, "127.0.0.1");
  EXPECT_TRUE(q.bFSnmpV1TrapAutoTimeStamp);
  EXPECT_EQ(q.nSignature, kSnmpQuerySignature);
  EXPECT_GE(q.nMessage, kQueryMessageFirst);
  EXPECT_LE(q.nMessage, kQueryMessageLast);
  EXPECT_FALSE(q.SetRemotePort(1161));  // no agent entity yet
  EXPECT_EQ(q.nFRemotePort, 161u);
}

TEST_F(DispatchTest, MessageNumbersAreUniqueWithinAList) {
  TQueryList list;
  std::vector<std::unique_ptr<TSnmpQuery>> queries;
  std::set<UINT> numbers;
  for (int i = 0; i < 500; ++i) {
    queries.push_back(std::make_unique<TSnmpQuery>(&list));
    EXPECT_TRUE(numbers.insert(queries.back()->nMessage).second);
  }
  // Draws that keep hitting a taken number give way to a scan for the first free one.
  SetQueryMessageDrawForTesting([]() -> UINT { return kQueryMessageFirst; });
  TQueryList crowded;
  TSnmpQuery a(&crowded), b(&crowded), c(&crowded);
  EXPECT_EQ(a.nMessage, kQueryMessageFirst);
  EXPECT_EQ(b.nMessage, kQueryMessageFirst + 1);
  EXPECT_EQ(c.nMessage, kQueryMessageFirst + 2);
}

TEST_F(DispatchTest, GetBulkOnlyForSnmpV2cAndV3) {
  for (auto [version, operation] :
       {std::pair{SPV_SNMPv1, SNMP_PDU_GETNEXT}, std::pair{SPV_SNMPv2c, SNMP_PDU_GETBULK},
        std::pair{SPV_SNMPv3, SNMP_PDU_GETBULK}}) {
    TAgentProfile ap;
    ap.dwFSnmpProtocolVersion = version;
    ap.bFUseGetBulk = true;
    TSnmpQuery q;
    q.SetAgentProfileData(ap);
    EXPECT_EQ(q.nFSnmpOperation, static_cast<uint32_t>(operation));
  }
}

TEST_F(DispatchTest, EngineCodesRaiseTheirEvents) {
  struct Case {
    WPARAM code;
    std::vector<std::string> handlers;  // which handlers are set
    std::string raised;
  } cases[] = {
      {SNMPAPI_TL_TIMEOUT, {"timeout", "error"}, "timeout"},
      {SNMPAPI_TL_UNDELIVERABLE, {"timeout", "undeliverable"}, "undeliverable"},
      {SNMPAPI_TL_UNDELIVERABLE, {"timeout"}, "timeout"},
      {SNMPAPI_NOOP, {"noop", "error"}, "noop"},
      {SNMPAPI_TL_CERT_CONFIRM, {"error", "timeout"}, "error"},  // nobody to ask: refused
      {SNMPAPI_TL_OTHER, {"error", "timeout"}, "error"},
      {0, {"noop"}, "noop"},  // nothing waits to be received
  };
  TTlsPublicKeysDatabase database;
  window_.database = &database;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    auto q = Sent(SPV_SNMPv2c);
    Events e;
    e.Attach(*q);
    auto keep = [&](const char *name, TNotifyEvent &handler) {
      if (std::find(c.handlers.begin(), c.handlers.end(), name) == c.handlers.end()) handler = nullptr;
    };
    keep("timeout", q->FOnSnmpTimeout);
    keep("undeliverable", q->FOnSnmpUndeliverable);
    keep("noop", q->FOnSnmpNoop);
    keep("error", q->FOnSnmpError);
    EXPECT_EQ(Notify(*q, c.code), 1);
    EXPECT_EQ(e.seen, std::vector<std::string>{c.raised});
    if (c.code) {
      EXPECT_EQ(q->nFSnmpLastError, c.code);
    }
  }
  EXPECT_EQ(database.GetTlsPublicKeysCount(), 0);  // nothing recorded without an owner's consent
}

TEST_F(DispatchTest, RefusedCertificateEndsInAnErrorAndRecordsNothing) {
  TTlsPublicKeysDatabase database;
  window_.database = &database;
  auto q = Sent(SPV_SNMPv3);
  Events e;
  e.Attach(*q);
  q->FOnTlsPeerCertUpdate = [&](TSnmpQuery *, const std::string &, const std::string &, const std::string &,
                                const std::string &,
                                const std::string &) { e.seen.push_back("cert-update"); };
  q->FOnTlsPeerCertFingerprintError = [&](TSnmpQuery *, const std::string &, const std::string &,
                                          const std::string &, const std::string &, const std::string &,
                                          const std::string &, const std::string &, bool &accept, bool &) {
    e.seen.push_back("fingerprint");
    accept = false;
  };
  Notify(*q, SNMPAPI_TL_CERT_CONFIRM);
  EXPECT_EQ(e.seen, (std::vector<std::string>{"cert-update", "fingerprint", "error"}));
  EXPECT_EQ(q->nFSnmpLastError, 110u);
  EXPECT_EQ(database.GetTlsPublicKeysCount(), 0);
}

TEST_F(DispatchTest, LateAnswerIsDroppedAndTheCurrentOneSucceeds) {
  auto q = Sent(SPV_SNMPv2c);
  Events e;
  e.Attach(*q);
  Answer(*q, SNMP_PDU_RESPONSE, q->dwRequestId - 1, 0, 0, {{".1.3.6.1.2.1.1.1.0"}});
  Answer(*q, SNMP_PDU_RESPONSE, q->dwRequestId, 0, 0, {{".1.3.6.1.2.1.1.5.0"}});
  Notify(*q);
  EXPECT_EQ(e.seen, std::vector<std::string>{"success"});
  ASSERT_EQ(e.bindings.size(), 1u);
  EXPECT_EQ(e.bindings[0].name, ".1.3.6.1.2.1.1.5.0");
  EXPECT_EQ(q->nFCounterProcessedMessages, 1);
  EXPECT_EQ(q->nFRcvSnmpProtocolVersion, SPV_SNMPv2c);
}

// An engine error names the request it ends. The engine keeps retrying a
// request whose answer it refused as outside the time window, and ends it
// later with a time-out: once the query has raised the refusal and sent its
// next request, that time-out is no word on the request now waiting.
TEST_F(DispatchTest, EngineCodeOfAnEarlierRequestLeavesTheNextOneWaiting) {
  struct Case {
    WPARAM code;
    std::string raised;
  } cases[] = {
      {SNMPAPI_TL_TIMEOUT, "timeout"},
      {SNMPAPI_TL_UNDELIVERABLE, "undeliverable"},
      {25, "error"},  // an answer refused as outside the time window
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    auto q = Sent(SPV_SNMPv3);
    const uint32_t earlier = q->dwRequestId;
    ASSERT_TRUE(q->DoQuery(false, false));
    ASSERT_NE(q->dwRequestId, earlier);
    Events e;
    e.Attach(*q);
    EXPECT_EQ(Notify(*q, c.code, earlier), 1);
    EXPECT_EQ(e.seen, std::vector<std::string>{});
    EXPECT_EQ(q->nFSnmpLastError, 0u);
    // The request's own code is raised, and so is its answer on a second try.
    Notify(*q, c.code, q->dwRequestId);
    EXPECT_EQ(e.seen, std::vector<std::string>{c.raised});
    EXPECT_EQ(q->nFSnmpLastError, c.code);
    ASSERT_TRUE(q->DoQuery(false, false));
    e.seen.clear();
    Notify(*q, SNMPAPI_TL_TIMEOUT, earlier);
    Answer(*q, SNMP_PDU_RESPONSE, q->dwRequestId, 0, 0, {{".1.3.6.1.2.1.1.5.0"}});
    Notify(*q, 0, q->dwRequestId);
    EXPECT_EQ(e.seen, std::vector<std::string>{"success"});
  }
}

// A PDU that is no answer (a notification, a request) is not taken for the
// answer even with the request's identifier: the request waits on and its
// Response is what the query reports.
TEST_F(DispatchTest, OnlyAResponseOrAReportAnswersTheRequest) {
  for (smiINT type :
       {SNMP_PDU_TRAP, SNMP_PDU_INFORM, SNMP_PDU_GET, SNMP_PDU_GETNEXT, SNMP_PDU_SET, SNMP_PDU_GETBULK}) {
    SCOPED_TRACE(type);
    auto q = Sent(SPV_SNMPv2c);
    Events e;
    e.Attach(*q);
    Answer(*q, type, q->dwRequestId, 0, 0, {{".1.3.6.1.2.1.1.1.0"}});
    Notify(*q);
    // Dropped unread: the engine then has nothing waiting, as after a late answer.
    EXPECT_EQ(e.seen, std::vector<std::string>{"noop"});
    EXPECT_EQ(q->nFCounterProcessedMessages, 0);
    e.seen.clear();
    Answer(*q, SNMP_PDU_RESPONSE, q->dwRequestId, 0, 0, {{".1.3.6.1.2.1.1.5.0"}});
    Notify(*q);
    EXPECT_EQ(e.seen, std::vector<std::string>{"success"});
    ASSERT_EQ(e.bindings.size(), 1u);
    EXPECT_EQ(e.bindings[0].name, ".1.3.6.1.2.1.1.5.0");
  }
}

TEST_F(DispatchTest, StopConditions) {
  struct Case {
    const char *name;
    smiINT status, index;
    std::vector<Vb> vbs;
    const char *stopOid;
    std::string event;
    bool stop;
    uint32_t stopIndex;
  } cases[] = {
      {"noSuchName at 3", 2, 3, {{".1.1"}, {".1.2"}, {".1.3"}}, nullptr, "protocol-error", true, 3},
      {"endOfMibView fourth",
       0,
       0,
       {{".1.1"}, {".1.2"}, {".1.3"}, {".1.4", SNMP_SYNTAX_ENDOFMIBVIEW}, {".1.5"}},
       nullptr,
       "success",
       true,
       4},
      {"equal to the stop OID goes on", 0, 0, {{".1.1"}, {".1.2"}}, ".1.2", "success", false, 0},
      {"beyond the stop OID stops",
       0,
       0,
       {{".1.1"}, {".1.2"}, {".1.2.1"}, {".1.3"}},
       ".1.2",
       "success",
       true,
       3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto q = Sent(SPV_SNMPv2c, SNMP_PDU_GETBULK);
    if (c.stopOid) {
      Oid stop(c.stopOid);
      smiOID oid = stop.Get();
      q->SetStopCondition(oid);
    }
    Events e;
    e.Attach(*q);
    Answer(*q, SNMP_PDU_RESPONSE, q->dwRequestId, c.status, c.index, c.vbs);
    Notify(*q);
    EXPECT_EQ(e.seen, std::vector<std::string>{c.event});
    EXPECT_EQ(q->bFStopCondition, c.stop);
    EXPECT_EQ(q->nFStopConditionIndex, c.stopIndex);
    if (c.status) {
      EXPECT_EQ(e.status, c.status);
      EXPECT_EQ(e.index, c.index);
    }
  }
}

TEST_F(DispatchTest, SnmpV3ReportsSynchroniseOrAreReported) {
  const std::string engine("\x80\x00\x1f\x88\x01", 5);
  struct Case {
    const char *name;
    const char *oid;
    bool knownEngine;
    bool reportHandler;
    std::string event;
    bool resent;
  } cases[] = {
      {"unknown engine ID", ".1.3.6.1.6.3.15.1.1.4.0", false, true, "synchronize", true},
      {"not in time window, engine known", ".1.3.6.1.6.3.15.1.1.2.0", true, true, "synchronize", true},
      {"not in time window, engine unknown", ".1.3.6.1.6.3.15.1.1.2.0", false, true, "report", false},
      {"not in time window, no report handler", ".1.3.6.1.6.3.15.1.1.2.0", false, false, "success", false},
      {"another report", ".1.3.6.1.6.3.15.1.1.3.0", true, true, "report", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto q = Sent(SPV_SNMPv3);
    if (c.knownEngine) {
      q->smiFSecurityEngineId.ptr = static_cast<smiLPBYTE>(KxSnmpAllocateDescriptorMemory(3));
      q->smiFSecurityEngineId.len = 3;
    }
    Events e;
    e.Attach(*q);
    if (!c.reportHandler) q->FOnSnmpProtocolReport = nullptr;
    const size_t sentBefore = gSent.size();
    Answer(*q, SNMP_PDU_REPORT, q->dwRequestId, 0, 0, {{c.oid, SNMP_SYNTAX_CNTR32}}, SPV_SNMPv3, engine);
    Notify(*q);
    // The request goes out again silently: no send events.
    EXPECT_EQ(e.seen, std::vector<std::string>{c.event});
    EXPECT_EQ(gSent.size() - sentBefore, c.resent ? 1u : 0u);
    if (c.resent) {
      EXPECT_TRUE(q->bEngineIdValid);
      EXPECT_EQ(q->nFCounterProcessedSynchronizations, 1);
      EXPECT_EQ(
          std::string(reinterpret_cast<char *>(q->smiFSecurityEngineId.ptr), q->smiFSecurityEngineId.len),
          engine);
      EXPECT_EQ(gSent.back().type, SNMP_PDU_GET);
      EXPECT_EQ(gSent.back().bindings, 1u);
    }
  }

  // An agent that answers every request with a synchronisation report: a
  // request is sent again twice (a discovery and a clock synchronisation),
  // then the report is passed on; the application's next request may
  // synchronise again.
  auto q = Sent(SPV_SNMPv3);
  Events e;
  e.Attach(*q);
  auto report = [&] {
    Answer(*q, SNMP_PDU_REPORT, q->dwRequestId, 0, 0, {{".1.3.6.1.6.3.15.1.1.4.0", SNMP_SYNTAX_CNTR32}},
           SPV_SNMPv3, engine);
    Notify(*q);
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "the first request" : "the next request");
    e.seen.clear();
    const size_t sentBefore = gSent.size();
    for (int i = 0; i < 4; ++i) report();
    EXPECT_EQ(e.seen, (std::vector<std::string>{"synchronize", "synchronize", "report", "report"}));
    EXPECT_EQ(gSent.size() - sentBefore, 2u);
    EXPECT_TRUE(q->DoQuery(false, false));
  }
}

TEST_F(DispatchTest, DiscoverySendsAnEmptyGetOnItsOwnContext) {
  auto q = std::make_unique<TSnmpQuery>();
  TAgentProfile ap;
  LoopbackProfile(ap, 10161, SPV_SNMPv3);
  ap.dwFSecurityModel = smUsm;
  q->SetAgentProfileData(ap);
  ASSERT_TRUE(q->SnmpInitConnection());
  Oid sysDescr(".1.3.6.1.2.1.1.1.0");
  smiOID oid = sysDescr.Get();
  q->AddBinding(oid, NullValue());
  q->nFSnmpOperation = SNMP_PDU_GETNEXT;
  Events e;
  e.Attach(*q);
  ASSERT_TRUE(q->DoQuery(false, false));
  ASSERT_EQ(gSent.size(), 1u);
  EXPECT_EQ(gSent[0].type, SNMP_PDU_GET);
  EXPECT_EQ(gSent[0].bindings, 0u);
  EXPECT_NE(gSent[0].context, q->hViewContext);
  Answer(*q, SNMP_PDU_REPORT, q->dwRequestId, 0, 0, {{".1.3.6.1.6.3.15.1.1.4.0", SNMP_SYNTAX_CNTR32}},
         SPV_SNMPv3, std::string("\x80\x00\x1f\x88\x02", 5));
  Notify(*q);
  ASSERT_EQ(gSent.size(), 2u);
  EXPECT_EQ(gSent[1].type, SNMP_PDU_GETNEXT);
  EXPECT_EQ(gSent[1].bindings, 1u);
  EXPECT_EQ(gSent[1].context, q->hViewContext);
  EXPECT_EQ(e.seen, (std::vector<std::string>{"before-send", "after-send", "synchronize"}));
}

// A request that cannot go out again after the engine's discovery ends the
// query with its error event, where it waited for an answer to nothing.
TEST_F(DispatchTest, AResendRefusedAfterDiscoveryIsAnError) {
  auto q = Sent(SPV_SNMPv3);
  Events e;
  e.Attach(*q);
  gRefuseSends = true;
  Answer(*q, SNMP_PDU_REPORT, q->dwRequestId, 0, 0, {{".1.3.6.1.6.3.15.1.1.4.0", SNMP_SYNTAX_CNTR32}},
         SPV_SNMPv3, std::string("\x80\x00\x1f\x88\x01", 5));
  Notify(*q);
  EXPECT_EQ(e.seen, (std::vector<std::string>{"synchronize", "error"}));
}

TEST_F(DispatchTest, BeforeSendHandlerThatEndsTheQueryStopsTheSend) {
  auto q = Sent(SPV_SNMPv2c);
  gSent.clear();
  Events e;
  e.Attach(*q);
  q->FOnSnmpBeforeSendMsg = [](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                               HSNMP_PDU, HSNMP_VBL) { s->SetDestroyPostponed(true); };
  EXPECT_FALSE(q->DoQuery(false, false));
  EXPECT_TRUE(gSent.empty());
  EXPECT_TRUE(e.seen.empty());
}

TEST_F(DispatchTest, PostponedDestructionFreesAfterTheHandler) {
  auto owned = Sent(SPV_SNMPv2c);
  TSnmpQuery *q = owned.release();
  const UINT message = q->nMessage;
  bool handled = false;
  q->FOnSnmpSuccess = [&](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT, HSNMP_PDU,
                          HSNMP_VBL) {
    handled = true;
    s->SetDestroyPostponed(true);
    EXPECT_NE(std::find(QueryList.begin(), QueryList.end(), s), QueryList.end());  // still listed meanwhile
  };
  Answer(*q, SNMP_PDU_RESPONSE, q->dwRequestId, 0, 0, {{".1.3.6.1.2.1.1.1.0"}});
  EXPECT_EQ(DispatchQueryNotification(QueryList, NotificationWindow, message, 0, 0), 1);
  EXPECT_TRUE(handled);
  EXPECT_EQ(std::find(QueryList.begin(), QueryList.end(), q), QueryList.end());
  // A later notification with its number finds nobody.
  EXPECT_EQ(DispatchQueryNotification(QueryList, NotificationWindow, message, 0, 0), 1);
}

// A handler that pumps messages (a modal dialog) while a second
// notification for its query arrives: the second is handled once, after.
TEST_F(DispatchTest, SecondNotificationDuringANestedLoopIsHandledOnceAfterwards) {
  auto q = Sent(SPV_SNMPv2c);
  int depth = 0, maxDepth = 0, calls = 0;
  q->FOnSnmpSuccess = [&](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT, HSNMP_PDU,
                          HSNMP_VBL) {
    ++calls;
    maxDepth = std::max(maxDepth, ++depth);
    if (calls == 1) {
      PostMessage(NotificationWindow, q->nMessage, 0, 0);
      RunUntil([] { return false; }, 200);  // the nested loop sees the second notification
    }
    --depth;
  };
  Answer(*q, SNMP_PDU_RESPONSE, q->dwRequestId, 0, 0, {{".1.3.6.1.2.1.1.1.0"}});
  Answer(*q, SNMP_PDU_RESPONSE, q->dwRequestId, 0, 0, {{".1.3.6.1.2.1.1.2.0"}});
  PostMessage(NotificationWindow, q->nMessage, 0, 0);
  ASSERT_TRUE(RunUntil([&] { return calls == 2; }, 5000));
  RunUntil([] { return false; }, 100);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(maxDepth, 1);
  EXPECT_FALSE(q->bInCallback);
  EXPECT_FALSE(q->bDoubleCallbackCall);
}

TEST_F(DispatchTest, InitialisingTheConnectionDropsBindings) {
  auto q = Sent(SPV_SNMPv2c);
  EXPECT_EQ(q->GetNumberOfBindings(), 1u);
  ASSERT_TRUE(q->SnmpInitConnection());
  EXPECT_EQ(q->GetNumberOfBindings(), 0u);
  Oid a(".1.3.6.1.2.1.1.5.0");
  smiOID oid = a.Get();
  q->AddBinding(oid, NullValue());
  q->AddBinding(oid, NullValue());
  gSent.clear();
  ASSERT_TRUE(q->DoQuery(false, false));
  EXPECT_EQ(gSent[0].bindings, 2u);
}

// An SNMPv3 Set with the write community keeps the user's context name.
TEST_F(DispatchTest, WriteCommunityIsNoSnmpV3ContextName) {
  TAgentProfile ap;
  LoopbackProfile(ap, 10161, SPV_SNMPv3);
  ap.dwFSecurityModel = smUsm;
  ap.dwFSecurityLevel = slNone;
  ap.FUsmUser->SetUserSecurityName("someone");
  ap.FUsmUser->SetUserContextName("bridge1");
  TSnmpQuery q;
  q.SetAgentProfileData(ap);
  ASSERT_TRUE(q.SnmpInitConnection());
  q.SetContext(ap.sFSetCommunity);
  smiOCTETS name{0, nullptr};
  ASSERT_EQ(SnmpGetContextParameters(q.hViewContext, &name, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            SNMPAPI_SUCCESS);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(name.ptr), name.len), "bridge1");
  SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &name);
}

// A watcher that records the sessions it is told about.
struct RecordingWatcher : ISessionWatcher {
  std::vector<HSNMP_SESSION> added, removed;
  bool AddSession(HSNMP_SESSION s) override {
    added.push_back(s);
    return true;
  }
  bool RemoveSession(HSNMP_SESSION s) override {
    removed.push_back(s);
    return true;
  }
};

// A query tells the watcher it names about its session while the watcher
// is registered; one that has gone (unregistered) is never reached, even
// by a query that still names it.
TEST_F(DispatchTest, SessionWatcherIsReachedOnlyWhileRegistered) {
  RecordingWatcher watcher;
  RegisterSessionWatcher(&watcher, &watcher);
  HSNMP_SESSION session = 0;
  {
    TSnmpQuery q;
    q.MonitorHook = &watcher;
    ASSERT_TRUE(q.SnmpInitConnection());
    session = q.GetSessionHandle();
    ASSERT_NE(session, 0u);
    EXPECT_EQ(watcher.added, std::vector<HSNMP_SESSION>{session});
    EXPECT_TRUE(watcher.removed.empty());
  }
  EXPECT_EQ(watcher.removed, std::vector<HSNMP_SESSION>{session});

  RecordingWatcher gone;
  RegisterSessionWatcher(&gone, &gone);
  {
    TSnmpQuery q;
    q.MonitorHook = &gone;
    ASSERT_TRUE(q.SnmpInitConnection());
    UnregisterSessionWatcher(&gone);
  }
  EXPECT_EQ(gone.added.size(), 1u);
  EXPECT_TRUE(gone.removed.empty());

  // Without a watcher, or with one never registered, nothing is called.
  RecordingWatcher stranger;
  {
    TSnmpQuery q;
    q.MonitorHook = &stranger;
    ASSERT_TRUE(q.SnmpInitConnection());
  }
  EXPECT_TRUE(stranger.added.empty());
  EXPECT_TRUE(stranger.removed.empty());
  UnregisterSessionWatcher(&watcher);
}

}  // namespace
