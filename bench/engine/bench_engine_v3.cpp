// An authPriv (HMAC-SHA-96, AES-CFB-128) GetBulk walk of a local snmpd through
// the engine, next to net-snmp's own snmpbulkwalk for the same user; after
// the runs the ratio of the two walk times is printed (above 1 means the
// engine walks faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "bench_agent.h"
#include "conduit/conduit.h"
#include "testsupport/peers.h"

namespace {

constexpr smiINT kMaxRepetitions = 20;

// One session told of answers by callback; requests wait for their answer.
class Walker {
 public:
  Walker() { session_ = SnmpCreateSessionEx(0, 0, 1, &Walker::Callback, this); }
  ~Walker() {
    if (ctx_) SnmpFreeContext(ctx_);
    if (session_) SnmpClose(session_);
  }

  // Discovers the agent's engine and keeps the user's context for it.
  bool Prepare(int port) {
    self_ = SnmpStrToEntity(session_, "127.0.0.1");
    agent_ = SnmpStrToEntity(session_, "127.0.0.1");
    SnmpSetPort(agent_, static_cast<UINT>(port));
    SnmpSetTranslateModeEx(agent_, 3);
    SnmpSetTimeout(agent_, 200);
    SnmpSetRetry(agent_, 2);
    smiOCTETS none{0, nullptr};
    ctx_ = SnmpStrToContext(session_, &none);
    if (!SetUser({})) return false;
    std::vector<smiUINT32> sysDescr = {1, 3, 6, 1, 2, 1, 1, 1, 0};
    Answer report = Request(SNMP_PDU_GET, sysDescr, 0);
    if (!report.ok || report.engineId.empty()) return false;
    return SetUser(report.engineId);
  }

  // Walks the whole view; the number of bindings, or 0 on a failure.
  size_t Walk() {
    std::vector<smiUINT32> start = {1};
    size_t count = 0;
    for (;;) {
      Answer a = Request(SNMP_PDU_GETBULK, start, kMaxRepetitions);
      if (!a.ok || a.type != SNMP_PDU_RESPONSE) return 0;
      if (a.last.empty()) return count;
      count += a.count;
      if (a.end) return count;
      start = a.last;
    }
  }

 private:
  struct Answer {
    bool ok = false;
    smiINT type = 0;
    size_t count = 0;
    bool end = false;
    std::vector<smiUINT32> last;
    std::vector<uint8_t> engineId;
  };

  bool SetUser(const std::vector<uint8_t> &engineId) {
    smiOCTETS authKey{}, privKey{};
    if (SnmpPasswordToKey(kxtest::kShaAuthPassword, 3, &authKey) != SNMPAPI_SUCCESS ||
        SnmpPasswordToKey(kxtest::kAesPassword, 3, &privKey) != SNMPAPI_SUCCESS)
      return false;
    std::string name = kxtest::kShaUser;
    std::vector<uint8_t> id = engineId;
    smiOCTETS empty{0, nullptr};
    smiOCTETS secName{static_cast<smiUINT32>(name.size()), reinterpret_cast<smiLPBYTE>(name.data())};
    smiOCTETS secEngine{static_cast<smiUINT32>(id.size()), id.empty() ? nullptr : id.data()};
    bool ok = SnmpSetContextParameters(ctx_, &empty, &secEngine, &secName, &secEngine, 3, 3, 3, 3, 3,
                                       &authKey, 3, &privKey) == SNMPAPI_SUCCESS;
    SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&authKey));
    SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&privKey));
    return ok;
  }

  Answer Request(smiINT type, std::vector<smiUINT32> name, smiINT maxRepetitions) {
    Answer a;
    HSNMP_VBL vbl = SnmpCreateVbl(session_, nullptr, nullptr);
    smiOID oid{static_cast<smiUINT32>(name.size()), name.data()};
    smiVALUE nullValue{};
    nullValue.syntax = SNMP_SYNTAX_NULL;
    SnmpSetVb(vbl, 0, &oid, &nullValue);
    HSNMP_PDU pdu = SnmpCreatePdu(session_, type, 0, 0, maxRepetitions, vbl);
    {
      std::lock_guard lock(lock_);
      notices_.clear();
    }
    bool sent = SnmpSendMsg(session_, self_, agent_, ctx_, pdu) == SNMPAPI_SUCCESS;
    SnmpFreePdu(pdu);
    SnmpFreeVbl(vbl);
    if (!sent) return a;
    WPARAM notice = 0;
    {
      std::unique_lock lock(lock_);
      if (!cv_.wait_for(lock, std::chrono::seconds(5), [&] { return !notices_.empty(); })) return a;
      notice = notices_.front();
    }
    if (notice != 0) return a;
    return Take();
  }

  Answer Take() {
    Answer a;
    HSNMP_ENTITY src = 0, dst = 0;
    HSNMP_CONTEXT ctx = 0;
    HSNMP_PDU pdu = 0;
    if (SnmpRecvMsg(session_, &src, &dst, &ctx, &pdu) != SNMPAPI_SUCCESS) return a;
    HSNMP_VBL vbl = 0;
    smiINT32 id = 0;
    smiINT status = 0, index = 0;
    SnmpGetPduData(pdu, &a.type, &id, &status, &index, &vbl);
    a.count = SnmpCountVbl(vbl);
    for (smiUINT32 i = 1; i <= a.count; ++i) {
      smiOID name{};
      smiVALUE value{};
      if (SnmpGetVb(vbl, i, &name, &value) != SNMPAPI_SUCCESS) continue;
      if (value.syntax == SNMP_SYNTAX_ENDOFMIBVIEW) a.end = true;
      if (i == a.count) a.last.assign(name.ptr, name.ptr + name.len);
      SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&name));
      if (value.syntax == SNMP_SYNTAX_OID || value.syntax == SNMP_SYNTAX_OCTETS ||
          value.syntax == SNMP_SYNTAX_IPADDR || value.syntax == SNMP_SYNTAX_OPAQUE)
        SnmpFreeDescriptor(value.syntax, reinterpret_cast<smiLPOPAQUE>(&value.value.string));
    }
    smiOCTETS engineId{};
    if (SnmpGetContextParameters(ctx, nullptr, nullptr, nullptr, &engineId, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, nullptr) == SNMPAPI_SUCCESS) {
      a.engineId.assign(engineId.ptr, engineId.ptr + engineId.len);
      SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&engineId));
    }
    SnmpFreeVbl(vbl);
    SnmpFreePdu(pdu);
    SnmpFreeContext(ctx);
    SnmpFreeEntity(src);
    SnmpFreeEntity(dst);
    a.ok = true;
    return a;
  }

  static SNMPAPI_STATUS CALLBACK Callback(HSNMP_SESSION, HWND, UINT, WPARAM w, LPARAM, LPVOID data) {
    auto *self = static_cast<Walker *>(data);
    std::lock_guard lock(self->lock_);
    self->notices_.push_back(w);
    self->cv_.notify_all();
    return SNMPAPI_SUCCESS;
  }

  HSNMP_SESSION session_ = 0;
  HSNMP_ENTITY self_ = 0, agent_ = 0;
  HSNMP_CONTEXT ctx_ = 0;
  std::mutex lock_;
  std::condition_variable cv_;
  std::vector<WPARAM> notices_;
};

kxtest::Snmpd *TheAgent() {
  return korinex::bench::BenchAgent();
}

void EngineBulkWalk(benchmark::State &state) {
  kxtest::Snmpd *agent = TheAgent();
  if (agent == nullptr) {
    state.SkipWithError("snmpd did not start");
    return;
  }
  SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
  {
    Walker walker;
    if (!walker.Prepare(agent->Port())) {
      state.SkipWithError("engine discovery failed");
    } else {
      size_t bindings = 0;
      for (auto _ : state) {
        bindings = walker.Walk();
        if (bindings == 0) {
          state.SkipWithError("walk failed");
          break;
        }
      }
      state.counters["bindings"] = static_cast<double>(bindings);
    }
  }
  SnmpCleanup();
}

void NetSnmpBulkWalk(benchmark::State &state) {
  kxtest::Snmpd *agent = TheAgent();
  if (agent == nullptr || kxtest::FindTool("snmpbulkwalk").empty()) {
    state.SkipWithError("snmpd or snmpbulkwalk is missing");
    return;
  }
  std::vector<std::string> argv = {"snmpbulkwalk", "-v3",
                                   "-l",           "authPriv",
                                   "-u",           kxtest::kShaUser,
                                   "-a",           "SHA",
                                   "-A",           kxtest::kShaAuthPassword,
                                   "-x",           "AES",
                                   "-X",           kxtest::kAesPassword,
                                   "-Cr20",        "-On",
                                   agent->Udp4(),  ".1"};
  for (auto _ : state) {
    std::string out;
    if (kxtest::RunCommand(argv, 30000, &out) != 0) {
      state.SkipWithError("snmpbulkwalk failed");
      break;
    }
  }
}

BENCHMARK(EngineBulkWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(NetSnmpBulkWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs)
      if (!run.error_occurred) times[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto engine = reporter.times.find("EngineBulkWalk/real_time");
  const auto netsnmp = reporter.times.find("NetSnmpBulkWalk/real_time");
  if (engine != reporter.times.end() && netsnmp != reporter.times.end() && engine->second > 0)
    std::printf("\nauthPriv bulk walk: engine %.2f ms, snmpbulkwalk %.2f ms, ratio %.2f\n", engine->second,
                netsnmp->second, netsnmp->second / engine->second);
  benchmark::Shutdown();
  korinex::bench::ReleaseBenchAgent();
  return 0;
}
