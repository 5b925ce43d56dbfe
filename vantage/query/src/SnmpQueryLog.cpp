// A query's dumps into the query-results pane and its temporary agent
// snapshot log.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "QueryInternal.h"
#include "common/StaticFunctions.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "security/OctetTexts.h"
#include "security/UsmUser.h"
#include "snapshot/AgentSnapshotFile.h"
#include "snmpvalues/TimeStamps.h"

namespace {

constexpr uint64_t kLogFlushIntervalMs = 200;
constexpr size_t kLogBufferBytes = 64 * 1024;

// Holds the pane's redrawing for the life of the object, when asked.
class PaneLock {
 public:
  explicit PaneLock(bool lock) : locked_(lock) {
    if (locked_) QueryMainWindow().LockRichControlUpdates();
  }
  ~PaneLock() {
    if (locked_) QueryMainWindow().UnlockRichControlUpdates();
  }
  PaneLock(const PaneLock &) = delete;
  PaneLock &operator=(const PaneLock &) = delete;

 private:
  bool locked_;
};

void Label(const std::string &text) {
  QueryMainWindow().MyCWrite2(text, TQueryResultsText::NormalText);
}

const char *OperationName(uint32_t operation) {
  switch (operation) {
    case SNMP_PDU_GET:
      return "Get";
    case SNMP_PDU_GETNEXT:
      return "Get next";
    case SNMP_PDU_SET:
      return "Set";
    case SNMP_PDU_V1TRAP:
      return "Trap (v1)";
    case SNMP_PDU_GETBULK:
      return "Get bulk";
    case SNMP_PDU_INFORM:
      return "Inform";
    case SNMP_PDU_TRAP:
      return "Trap (v2)";
    case SNMP_PDU_REPORT:
      return "Report";
    default:
      return "Bad operation";
  }
}

std::string EntityText(HSNMP_ENTITY entity) {
  char text[41] = {};
  if (!entity || SnmpEntityToStr(entity, 40, text) == SNMPAPI_FAILURE) return {};
  return text;
}

smiUINT32 EntityPort(HSNMP_ENTITY entity) {
  smiUINT32 port = 0;
  if (entity) SnmpGetPort(entity, &port);
  return port;
}

// "<label>address  port: N transport: <name>" with the values in the transport colour.
void TransportLine(const char *label, const std::string &address, smiUINT32 port, const char *transport) {
  IQueryMainWindow &w = QueryMainWindow();
  Label(label);
  w.MyCWrite2(address, TQueryResultsText::TransportInfo);
  Label("  port: ");
  w.MyCWrite2(std::to_string(port), TQueryResultsText::TransportInfo);
  Label(" transport: ");
  w.MyCWriteLn2(transport, TQueryResultsText::TransportInfo);
}

}  // namespace

// ---- dumps ----

void TSnmpQuery::DumpSnmpTransport() {
  IQueryMainWindow &w = QueryMainWindow();
  w.MyWriteLn("");
  smiUINT16 transport = 0;
  smiUINT32 kind = 0, protocol = 0;
  if (hAgentEntity) {
    SnmpGetTransport(hAgentEntity, &transport);
    (void)SnmpGetTransportEx(hAgentEntity, &kind, &protocol);
  }
  // The entity is put on its transport when the request is sent; lines
  // written before that name the one the query's settings will choose.
  const bool tsm = nFSnmpProtocolVersion == SPV_SNMPv3 && dwFSecurityModel == smTsm;
  const bool tcp = nFSnmpProtocolTransport == tpTcp;
  if (protocol < 2) protocol = tsm ? (tcp ? 3 : 4) : (tcp ? 2 : protocol);
  // The protocol in use (UDP, TCP, TLS or DTLS) as the contact's lines name it.
  const std::string suffix = TransportSuffix(static_cast<int>(protocol));
  std::string name;
  const char *local = nullptr;
  switch (transport) {
    case kTransportUdpIpv4:
      name = "IP" + suffix;
      local = "0.0.0.0";
      break;
    case kTransportIpx:
      name = "IPX";
      local = "00000000:000000000000";
      break;
    case kTransportUdpIpv6:
      name = "IPv6" + suffix;
      local = "::";
      break;
    default:
      Label("Local address: ");
      w.MyCWriteLn2(EntityText(hManagerEntity), TQueryResultsText::TransportInfo);
      return;
  }
  TransportLine("Remote address: ", EntityText(hAgentEntity), EntityPort(hAgentEntity), name.c_str());
  HSNMP_ENTITY entity = CreateAgentEntity(hSnmpSession, local, static_cast<int>(nFSnmpProtocolVersion));
  TransportLine("Local address: ", EntityText(entity), EntityPort(entity), name.c_str());
  if (entity) SnmpFreeEntity(entity);
}

void TSnmpQuery::DumpSnmpSecurity() {
  if (dwFSecurityModel == smUsm)
    FUsmUser->DumpSnmpSecurity(hViewContext, dwFSecurityLevel, smiFSecurityEngineId);
  else if (dwFSecurityModel == smTsm)
    FUsmUser->DumpSnmpSecurityTls(sFRemoteAddress, static_cast<int>(nFRemotePort), hViewContext);
}

void TSnmpQuery::DumpSnmpSecurityEngineId() {
  PaneLock lock(true);
  std::string text;
  OctetsToDisplayText(&text, smiFSecurityEngineId.ptr,
                      smiFSecurityEngineId.ptr ? smiFSecurityEngineId.len : 0, true);
  Label("Security Engine ID: ");
  QueryMainWindow().MyCWriteLn2(text, TQueryResultsText::ProtocolInfo);
}

void TSnmpQuery::DumpSnmpOperation() {
  PaneLock lock(true);
  Label("Operation: ");
  QueryMainWindow().MyCWriteLn2(OperationName(nFSnmpOperation), TQueryResultsText::ProtocolInfo);
}

void TSnmpQuery::DumpSnmpProtocolVersion() {
  PaneLock lock(true);
  Label("Protocol version: ");
  QueryMainWindow().MyCWriteLn2(ProtocolVersionText(nFSnmpProtocolVersion), TQueryResultsText::ProtocolInfo);
}

void TSnmpQuery::DumpSnmpBindings(HSNMP_VBL vbl, int32_t nErrorIndex, int32_t nErrorStatus,
                                  int32_t nStartNumber, bool bNumbering, bool bResponse, int32_t nMaxIndex,
                                  bool bLock) {
  bCancelDump = false;
  if (!vbl) return;
  IQueryMainWindow &w = QueryMainWindow();
  PaneLock lock(bLock);
  struct DumpBatch {
    IQueryMainWindow &w;
    explicit DumpBatch(IQueryMainWindow &window) : w(window) { w.BeginBindingsDump(); }
    ~DumpBatch() { w.EndBindingsDump(); }
    DumpBatch(const DumpBatch &) = delete;
    DumpBatch &operator=(const DumpBatch &) = delete;
  } batch(w);
  // The answer being handled was read once already.
  const TAnswerBindings *read = AnswerBindings(vbl);
  const smiUINT32 count = read ? static_cast<smiUINT32>(read->items.size()) : SnmpCountVbl(vbl);
  for (smiUINT32 i = 1; i <= count; ++i) {
    if (bCancelDump || (nMaxIndex > 0 && static_cast<int32_t>(i) >= nMaxIndex)) break;
    smiOID oid{0, nullptr};
    smiVALUE value{};
    if (!ReadBinding(read, vbl, i, &oid, &value)) continue;
    if (bNumbering) {
      const bool error = nErrorStatus != 0 && nErrorIndex >= 0 && static_cast<int32_t>(i) >= nErrorIndex;
      w.MyCWrite2(std::to_string(nStartNumber + static_cast<int32_t>(i)),
                  error ? TQueryResultsText::Error : TQueryResultsText::Number);
      w.MyCWrite2(": ", TQueryResultsText::Number);
    }
    w.SnmpOutputValue(oid, value, bResponse);
    if (!read) FreeOidAndValue(&oid, &value);
  }
}

// ---- the snapshot log ----

bool TSnmpQuery::EnableAgentSnapshotLogging(std::string &sLogFileName, bool bDeleteLastFile,
                                            const std::function<void(bool enabled)> &saveAction) {
  if (bDeleteLastFile && !sLogFileName.empty()) {
    unlink(sLogFileName.c_str());
    RemoveSnapshotLogFile(sLogFileName);
    sLogFileName.clear();
    if (saveAction) saveAction(false);
  }
  SetLogToFile(true);
  sLogFileName = sFLogFileName;
  if (saveAction && !sLogFileName.empty()) saveAction(true);
  return true;
}

void TSnmpQuery::OpenLog(const std::string &address, double startTime) {
  if (hFLogStream) CloseLog(NowDateTime());
  std::string pattern = kx::TempDir() + "/m6walkXXXXXX";
  // mkstemp makes the file for this process alone (mode 0600).
  const int fd = mkstemp(pattern.data());
  std::FILE *file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (!file) {
    if (fd >= 0) {
      close(fd);
      unlink(pattern.c_str());
    }
    bFLogToFile = false;
    return;
  }
  // A walk's records reach the file in large pieces (at most every 200 ms,
  // see LogQuery), not in the stream's default 4 KB ones: the stream is
  // given a buffer of that size, which it would not allocate itself.
  if (!logBuffer_) logBuffer_ = std::make_unique_for_overwrite<char[]>(kLogBufferBytes);
  (void)std::setvbuf(file, logBuffer_.get(), _IOFBF, kLogBufferBytes);
  hFLogStream = file;
  sFLogFileName = pattern;
  AddSnapshotLogFile(pattern);
  nFLogNumberOfBindings = 0;
  logFlushedAt_ = 0;
  nFLogToFileStartTime = startTime;
  logAgentAddress_ = address.substr(0, 24);
  if (!WriteLog(AsfHeader(0, startTime, 0, logAgentAddress_), true)) StopLogAfterError();
}

bool TSnmpQuery::WriteLog(const std::vector<BYTE> &bytes, bool flush) {
  if (!hFLogStream) return false;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), hFLogStream) != bytes.size()) return false;
  return !flush || std::fflush(hFLogStream) == 0;
}

// A log that cannot be written (a full disk) stops: the file is closed as
// it stands, logging is off and the pane says why.
void TSnmpQuery::StopLogAfterError() {
  const int error = errno;
  const std::string file = sFLogFileName;
  if (hFLogStream) std::fclose(hFLogStream);
  hFLogStream = nullptr;
  bFLogToFile = false;
  sFLogFileName.clear();
  QueryMainWindow().MyCWriteLn2(
      "Agent snapshot logging stopped: cannot write the file " + file + " (" + std::strerror(error) + ").",
      TQueryResultsText::ImportantText);
}

void TSnmpQuery::CloseLog(double endTime) {
  if (!hFLogStream) return;
  bool ok = WriteLog(AsfClosingRecord(), true);
  ok = ok && std::fseek(hFLogStream, 0, SEEK_SET) == 0;
  ok = ok && WriteLog(AsfHeader(static_cast<DWORD>(nFLogNumberOfBindings), nFLogToFileStartTime, endTime,
                                logAgentAddress_),
                      true);
  if (!ok) {
    StopLogAfterError();
    return;
  }
  if (std::fclose(hFLogStream) != 0) {
    hFLogStream = nullptr;
    StopLogAfterError();
    return;
  }
  hFLogStream = nullptr;
  sFLogFileName.clear();
}

void TSnmpQuery::SetLogToFile(bool value) {
  bFLogToFile = value;
  if (value) {
    logOne_ = false;
    OpenLog(sFRemoteAddress, NowDateTime());
    n64FLogToFileStartTime = static_cast<uint64_t>(GetTimeStamp());
  } else {
    CloseLog(logOne_ ? logOneEndTime_ : NowDateTime());
  }
}

void TSnmpQuery::SetLogToFileOne(bool value, const std::string &sAgentAddress, double startTime,
                                 double endTime) {
  bFLogToFile = value;
  if (value) {
    logOne_ = true;
    OpenLog(sAgentAddress, startTime);
  } else {
    logOneEndTime_ = endTime;
    CloseLog(endTime);
    logOne_ = false;
  }
}

bool TSnmpQuery::LogQuery(HSNMP_VBL vbl, int32_t, int32_t) {
  if (!bFLogToFile || !hFLogStream) return false;
  std::vector<BYTE> &records = logRecords_;
  records.clear();
  // The answer being handled was read once already.
  const TAnswerBindings *read = AnswerBindings(vbl);
  smiUINT32 count = read ? static_cast<smiUINT32>(read->items.size()) : vbl ? SnmpCountVbl(vbl) : 0;
  // A walk's answer is recorded up to the walk's end: the bindings from the
  // one that met the stop condition on lie past the subtree walked (a GetBulk
  // answer runs on beyond it), and the results pane does not show them.
  if (bFStopCondition && nFStopConditionIndex > 0) count = std::min(count, nFStopConditionIndex - 1);
  for (smiUINT32 i = 1; i <= count; ++i) {
    smiOID oid{0, nullptr};
    smiVALUE value{};
    if (!ReadBinding(read, vbl, i, &oid, &value)) continue;
    const bool end = value.syntax == SNMP_SYNTAX_ENDOFMIBVIEW;
    if (!end) {
      AppendAsfRecord(records, oid, value);
      ++nFLogNumberOfBindings;
    }
    if (!read) FreeOidAndValue(&oid, &value);
    if (end) break;
  }
  // A walk logs an answer every fraction of a millisecond: its records go to
  // the file at most every 200 ms and when the log closes, not one system
  // call an answer. The first answer's go at once, so that a file that cannot
  // be written is found there.
  const uint64_t now = GetTickCount64();
  const bool flush = logFlushedAt_ == 0 || now < logFlushedAt_ || now - logFlushedAt_ >= kLogFlushIntervalMs;
  if (!WriteLog(records, flush)) {
    StopLogAfterError();
  } else if (flush) {
    logFlushedAt_ = std::max<uint64_t>(now, 1);
  }
  return true;
}

bool TSnmpQuery::LogQueryOne(int32_t, const smiOID &oid, const smiVALUE &value) {
  if (!bFLogToFile || !hFLogStream) return false;
  if (value.syntax == SNMP_SYNTAX_ENDOFMIBVIEW) return true;
  std::vector<BYTE> record;
  AppendAsfRecord(record, oid, value);
  ++nFLogNumberOfBindings;
  if (!WriteLog(record, false)) StopLogAfterError();
  return true;
}
