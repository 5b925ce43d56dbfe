// Statistics documents of the simulator: reassembly, parse, rows, texts and
// the status report's rows.
#include "snapshotgui/MimicStatistics.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "query/XmlNarrow.h"
#include "quill/quill.h"
#include "snmpvalues/TimeStamps.h"

namespace {

// Bounds what waits for a start mark that never comes (banners, noise).
constexpr size_t kMaxGathered = 4 * 1024 * 1024;

struct QuillDocument {
  HQUILLDOC doc = QuillCreateDocument();
  ~QuillDocument() {
    if (doc) QuillReleaseDocument(doc);
  }
};

std::string DateTimeTextOfUnix(int64_t seconds) {
  return DateTimeToText(UnixToDateTime(seconds));
}

void ReadGeneral(HQUILLDOC d, HQUILLNODE n, TMimicStatisticsDocument &doc) {
  doc.processId = static_cast<int32_t>(xmln::ChildInt(d, n, "process_id", 0));
  doc.timeUnix = xmln::ChildInt(d, n, "time_unix", 0);
  doc.timeUnixUtc = xmln::ChildInt(d, n, "time_unix_utc", 0);
  doc.interval = xmln::Child(d, n, "interval");
  doc.number = static_cast<int32_t>(xmln::ChildInt(d, n, "number", 0));
  doc.agentAddress = xmln::Child(d, n, "agent_address", "any");
  doc.agentPort = static_cast<int32_t>(xmln::ChildInt(d, n, "agent_port", 0));
  doc.statusOk = xmln::Child(d, n, "status") == "ok";
}

void ReadTransport(HQUILLDOC d, HQUILLNODE n, TMimicStatisticsDocument &doc) {
  static const char *const kStatus[3] = {"ip_status", "ip6_status", "ipx_status"};
  static const char *const kPort[3] = {"ip_port", "ip6_port", "ipx_port"};
  for (int i = 0; i < 3; ++i) {
    doc.transportUp[i] = xmln::Child(d, n, kStatus[i]) == "up";
    doc.transportPort[i] = static_cast<int32_t>(xmln::ChildInt(d, n, kPort[i], 0));
  }
}

TSecurityLevel LevelOfText(const std::string &text) {
  if (text == "auth") return slAuth;
  if (text == "auth-priv") return slAuthPriv;
  return slNone;
}

void ReadProtocol(HQUILLDOC d, HQUILLNODE n, TMimicStatisticsDocument &doc) {
  doc.engineBoots = static_cast<uint32_t>(xmln::ChildInt(d, n, "snmpv3_engine_boots", 0));
  doc.engineIds[0] = xmln::Child(d, n, "snmpv3_security_engine_id_ip");
  doc.engineIds[1] = xmln::Child(d, n, "snmpv3_security_engine_id_ip6");
  doc.engineIds[2] = xmln::Child(d, n, "snmpv3_security_engine_id_ipx");
  // The indicator ends on the lowest version that is up.
  if (xmln::Child(d, n, "snmpv3_status") == "up") {
    doc.snmpV3 = true;
    doc.minSecurityLevel = LevelOfText(xmln::Child(d, n, "snmp_min_security_level_status"));
    doc.indicatorSet = true;
    doc.indicatorVersion = SPV_SNMPv3;
    doc.indicatorLevel = doc.minSecurityLevel;
  }
  if (xmln::Child(d, n, "snmpv2c_status") == "up") {
    doc.snmpV2c = true;
    doc.indicatorSet = true;
    doc.indicatorVersion = SPV_SNMPv2c;
    doc.indicatorLevel = slNone;
  }
  if (xmln::Child(d, n, "snmpv1_status") == "up") {
    doc.snmpV1 = true;
    doc.indicatorSet = true;
    doc.indicatorVersion = SPV_SNMPv1;
    doc.indicatorLevel = slNone;
  }
}

void ReadStatistics(HQUILLDOC d, HQUILLNODE n, TMimicStatisticsDocument &doc) {
  for (HQUILLNODE c = QuillGetFirstChild(d, n); c; c = QuillGetNextSibling(d, c)) {
    if (xmln::Name(d, c) != "statline") continue;
    TMimicStatLine line;
    line.name = xmln::Child(d, c, "name");
    line.value = xmln::Child(d, c, "value");
    line.delta = xmln::Child(d, c, "delta");
    line.deltaNumber = xmln::ChildInt(d, c, "delta", 0);
    line.averageS = xmln::Child(d, c, "average_s");
    line.peakAverageS = xmln::Child(d, c, "peak_average_s");
    line.peakDelta = xmln::Child(d, c, "peak_delta");
    line.peakDeltaNumber = xmln::ChildInt(d, c, "peak_delta", 0);
    line.peakDeltaTimeUnix = xmln::ChildInt(d, c, "peak_delta_time_unix", 0);
    line.peakAverageTimeUnix = xmln::ChildInt(d, c, "peak_average_s_time_unix", 0);
    doc.statlines.push_back(std::move(line));
  }
}

struct TCounter {
  const char *name;
  int graph;  // -1 none
  int series;
  int image;
  int mark;
};
constexpr TCounter kCounters[] = {
    {"snmpInPackets", mgPackets, 0, 65, kMimicMarkIncoming},
    {"snmpOutPackets", mgPackets, 1, 65, kMimicMarkOutgoing},
    {"snmpInPduOctets", mgOctets, 0, -1, kMimicMarkIncoming},
    {"snmpOutPduOctets", mgOctets, 1, -1, kMimicMarkOutgoing},
    {"snmpInPduOIDs", mgObjects, 0, -1, kMimicMarkIncoming},
    {"snmpOutPduOIDs", mgObjects, 1, -1, kMimicMarkOutgoing},
    {"snmpInGetRequests", mgRequests, 0, 39, kMimicMarkIncoming},
    {"snmpInGetNextRequests", mgRequests, 1, 40, kMimicMarkIncoming},
    {"snmpInGetBulkRequests", mgRequests, 2, 41, kMimicMarkIncoming},
    {"snmpInSetRequests", mgRequests, 3, 42, kMimicMarkIncoming},
    {"snmpOutGetResponses", mgRequests, 4, 46, kMimicMarkOutgoing},
    {"snmpOutTraps", -1, 0, 44, kMimicMarkOutgoing},
    {"snmpOutInforms", -1, 0, 45, kMimicMarkOutgoing},
    {"snmpInReports", -1, 0, 47, kMimicMarkIncoming},
    {"snmpOutReports", -1, 0, 47, kMimicMarkOutgoing},
};

const TCounter *FindCounter(const std::string &name) {
  for (const TCounter &c : kCounters)
    if (name == c.name) return &c;
  return nullptr;
}

}  // namespace

// ---- reassembly ------------------------------------------------------------

TMimicStatisticsReassembly::TResult TMimicStatisticsReassembly::Add(const std::string &text) {
  TResult result;
  sXmlText += text;
  const size_t endLength = strlen(kMimicStatisticsEndMark);
  for (;;) {
    const size_t end = sXmlText.find(kMimicStatisticsEndMark);
    if (end == std::string::npos) break;
    const size_t start = sXmlText.find(kMimicStatisticsStartMark);
    result.showGathered = true;
    result.gathered = sXmlText.substr(0, end + endLength);
    // An end mark without a start before it closes nothing: dropped.
    if (start != std::string::npos && start < end)
      result.documents.push_back(sXmlText.substr(start, end + endLength - start));
    sXmlText.erase(0, end + endLength);
  }
  if (sXmlText.size() > kMaxGathered && sXmlText.find(kMimicStatisticsStartMark) == std::string::npos)
    sXmlText.erase(0, sXmlText.size() - strlen(kMimicStatisticsStartMark));
  return result;
}

// ---- parse -----------------------------------------------------------------

bool ParseMimicStatisticsDocument(const std::string &xml, TMimicStatisticsDocument &doc) {
  doc = TMimicStatisticsDocument();
  QuillDocument q;
  if (!q.doc || !QuillLoadFromBufA(q.doc, xml.data(), static_cast<DWORD>(xml.size()))) return false;
  HQUILLNODE root = QuillGetRootNode(q.doc);
  if (!root || xmln::Name(q.doc, root) != "korinex_mimic_statistics" ||
      xmln::AttrText(q.doc, root, "version") != "1.0")
    return false;
  using TReader = void (*)(HQUILLDOC, HQUILLNODE, TMimicStatisticsDocument &);
  static const std::pair<const char *, TReader> kParts[] = {{"general", &ReadGeneral},
                                                            {"transport", &ReadTransport},
                                                            {"protocol", &ReadProtocol},
                                                            {"statistics", &ReadStatistics}};
  for (const auto &[name, reader] : kParts) {
    HQUILLNODE node = xmln::Find(q.doc, root, name);
    if (!node) break;
    reader(q.doc, node, doc);
    ++doc.parts;
  }
  return true;
}

// ---- graphs ----------------------------------------------------------------

std::vector<std::string> MimicGraphSeries(TMimicGraph graph) {
  std::vector<std::string> names;
  for (const TCounter &c : kCounters)
    if (c.graph == graph) names.push_back(c.name);
  return names;
}

std::string MimicGraphHint(TMimicGraph graph) {
  std::string hint;
  for (const std::string &name : MimicGraphSeries(graph)) hint += name + "\r\n";
  return hint + "Right mouse click for series";
}

// ---- display state ---------------------------------------------------------

void TMimicStatusFields::ResetForIdle() {
  nFMimicStartupTime = 0;
  nFMimicStartupUnixUtc = 0;
  bFGeneralAgentStatus = false;
  bFTransportStatus = {false, false, false};
  nFTransportPort = {0, 0, 0};
}

std::vector<TMimicGraphPoint> TMimicStatisticsDisplay::Apply(const TMimicStatisticsDocument &doc) {
  std::vector<TMimicGraphPoint> points;
  if (doc.parts >= kMimicPartGeneral) {
    fields_.nFMimicProcessId = doc.processId;
    fields_.bFGeneralAgentStatus = doc.statusOk;
  }
  if (doc.parts >= kMimicPartTransport) {
    fields_.bFTransportStatus = doc.transportUp;
    fields_.nFTransportPort = doc.transportPort;
  }
  if (doc.parts >= kMimicPartProtocol) {
    fields_.bFProtocolStatusSnmpV1 = doc.snmpV1;
    fields_.bFProtocolStatusSnmpV2c = doc.snmpV2c;
    fields_.bFProtocolStatusSnmpV3 = doc.snmpV3;
    fields_.nFProtocolStatusSnmpMinSecurityLevel = doc.minSecurityLevel;
    fields_.dwFEngineBootsUsedStatus = doc.engineBoots;
    fields_.sFSecurityEngineIdUsedStatus = doc.engineIds;
    if (doc.indicatorSet) {
      indicatorSet_ = true;
      indicatorVersion_ = doc.indicatorVersion;
      indicatorLevel_ = doc.indicatorLevel;
    }
  }
  if (doc.parts < kMimicPartStatistics) return points;
  ApplyStatlines(doc, points);
  const double time = UnixToDateTime(doc.timeUnix);
  if (doc.number != 0) {
    panel5_ = "Last statistics update: " + DateTimeToText(time) + ", Interval: " + doc.interval + " sec.";
  } else {
    panel5_ = "Mimic started succesfully.";
    fields_.nFMimicStartupTime = time;
    fields_.nFMimicStartupUnixUtc = doc.timeUnixUtc;
  }
  if (doc.agentPort != 0) {
    panel1_ = std::to_string(doc.agentPort);
    if (doc.agentAddress != "any") panel1_ = doc.agentAddress + " | " + panel1_;
  } else {
    panel1_.clear();
  }
  panel3_ = std::to_string(doc.number);
  return points;
}

void TMimicStatisticsDisplay::ApplyStatlines(const TMimicStatisticsDocument &doc,
                                             std::vector<TMimicGraphPoint> &points) {
  for (size_t i = 0; i < doc.statlines.size(); ++i) {
    const TMimicStatLine &l = doc.statlines[i];
    if (rows_.size() <= i) rows_.resize(i + 1);
    if (l.name.empty() || l.value.empty()) continue;
    TMimicStatisticsRow &row = rows_[i];
    const bool peakAverage = l.peakAverageS != "0.0" && l.peakAverageS != "0,0";
    row.cells = {
        l.name,         l.value,
        l.delta,        l.averageS,
        l.peakDelta,    l.peakDeltaNumber > 0 ? DateTimeTextOfUnix(l.peakDeltaTimeUnix) : std::string(),
        l.peakAverageS, peakAverage ? DateTimeTextOfUnix(l.peakAverageTimeUnix) : std::string()};
    row.image = -1;
    row.mark = kMimicMarkNone;
    const TCounter *counter = FindCounter(l.name);
    if (!counter) continue;
    row.image = counter->image;
    row.mark = counter->mark;
    if (counter->graph >= 0)
      points.push_back({static_cast<TMimicGraph>(counter->graph), counter->series,
                        static_cast<int32_t>(static_cast<uint32_t>(l.deltaNumber)), l.name});
  }
}

// ---- texts -----------------------------------------------------------------

std::string MimicUpTimeText(double startDateTime, double nowDateTime) {
  const double days = std::max(0.0, nowDateTime - startDateTime);
  int64_t ms = std::llround(days * 86400000.0);
  const int64_t wholeDays = ms / 86400000;
  ms %= 86400000;
  const int hours = static_cast<int>(ms / 3600000);
  const int minutes = static_cast<int>(ms / 60000 % 60);
  const int seconds = static_cast<int>(ms / 1000 % 60);
  const int millis = static_cast<int>(ms % 1000);
  char text[96];
  if (wholeDays >= 1)
    snprintf(text, sizeof text, "%lld days %dh:%02dm:%02ds.%03dms", static_cast<long long>(wholeDays), hours,
             minutes, seconds, millis);
  else
    snprintf(text, sizeof text, "%dh:%02dm:%02ds.%03dms", hours, minutes, seconds, millis);
  return text;
}

TMimicStatusImage MimicTransportImage(int transport, TMimicState state, bool up, bool ip6Available) {
  if (state == MCS_READY) {
    if (up) return msiUp;
    if (transport == 1 && !ip6Available) return msiUnavailable;
    return msiDown;
  }
  if (transport == 1 && !ip6Available) return msiUnavailable;
  return msiIdle;
}

namespace {

std::string UpDownText(bool up) {
  return up ? "Up" : "Down";
}

std::string PortComment(bool up, int32_t port, const std::string &binding) {
  if (!up) return {};
  std::string text = "Port: " + std::to_string(port);
  if (!binding.empty() && binding != "Any") text += ", Address: " + binding;
  return text;
}

const char *LevelText(TSecurityLevel level) {
  switch (level) {
    case slAuth:
      return "Authentication (auth)";
    case slAuthPriv:
      return "Authentication and privacy (auth-priv)";
    default:
      return "No security (none)";
  }
}

TMimicReportRow Row(std::string name, std::string value = {}, std::string comment = {}) {
  TMimicReportRow row;
  row.name = std::move(name);
  row.value = std::move(value);
  row.comment = std::move(comment);
  return row;
}

TMimicReportRow WithStatus(TMimicReportRow row, TMimicStatusImage image) {
  row.statusImage = image;
  return row;
}

TMimicReportRow WithAction(TMimicReportRow row, int image) {
  row.actionImage = image;
  return row;
}

}  // namespace

std::vector<TMimicReportRow> MimicStatusReportRows(const TMimicStatusFields &f, const TMimicReportInput &in) {
  std::vector<TMimicReportRow> rows;
  if (in.state != MCS_READY) {
    rows.push_back(WithAction(Row("Binary location", in.executable), 68));
    rows.push_back(Row({}));
    rows.push_back(WithStatus(Row("Status", "Stopped"), msiUnavailable));
    return rows;
  }
  rows.push_back(WithAction(
      Row("Binary location", in.executable, "Process ID: " + std::to_string(f.nFMimicProcessId)), 68));
  rows.push_back(Row({}));
  rows.push_back(WithStatus(Row("Status", "Working", f.bFGeneralAgentStatus ? "" : "Status: Error"), msiUp));
  rows.push_back(Row({}));
  const bool started = f.nFMimicStartupTime != 0;
  rows.push_back(WithAction(Row("Started at", started ? DateTimeToText(f.nFMimicStartupTime) : ""), 67));
  // Both wall clocks are local, but the simulator's keeps the offset of its
  // start: across a change of daylight time they differ by an hour, so the
  // true times count when both are known.
  std::string upTime;
  if (started && f.nFMimicStartupUnixUtc != 0 && in.nowUnixUtc > 0)
    upTime = MimicUpTimeText(static_cast<double>(f.nFMimicStartupUnixUtc) / 86400.0, in.nowUnixUtc / 86400.0);
  else if (started)
    upTime = MimicUpTimeText(f.nFMimicStartupTime, in.now);
  rows.push_back(WithAction(Row("Up time", upTime), 67));
  rows.push_back(Row({}));
  rows.push_back(Row("Transport status:"));
  const bool ip = f.bFTransportStatus[0], ip6 = f.bFTransportStatus[1];
  rows.push_back(
      WithStatus(Row("IPv4", UpDownText(ip), PortComment(ip, f.nFTransportPort[0], in.bindingInterface)),
                 ip ? msiUp : msiDown));
  TMimicStatusImage ip6Image = ip6 ? msiUp : msiDown;
  if (!in.ip6Installed || (!ip6 && !in.ip6Available)) ip6Image = msiUnavailable;
  rows.push_back(WithStatus(Row("IPv6", in.ip6Installed ? UpDownText(ip6) : "Transport not available",
                                PortComment(ip6, f.nFTransportPort[1], in.bindingInterface)),
                            ip6Image));
  rows.push_back(Row({}));
  rows.push_back(Row("SNMP protocol status:"));
  for (auto [name, up] :
       {std::pair{"SNMPv1", f.bFProtocolStatusSnmpV1}, std::pair{"SNMPv2c", f.bFProtocolStatusSnmpV2c},
        std::pair{"SNMPv3", f.bFProtocolStatusSnmpV3}})
    rows.push_back(WithStatus(Row(name, UpDownText(up)), up ? msiUp : msiDown));
  TMimicReportRow level = Row("Minimum security level", LevelText(f.nFProtocolStatusSnmpMinSecurityLevel));
  level.securityImage = static_cast<int>(f.nFProtocolStatusSnmpMinSecurityLevel);
  rows.push_back(level);
  rows.push_back(Row({}));
  rows.push_back(Row("SNMPv3 protocol parameters:"));
  rows.push_back(Row("Engine Boots", std::to_string(f.dwFEngineBootsUsedStatus)));
  rows.push_back(Row("Security Engine ID - IPv4", f.sFSecurityEngineIdUsedStatus[0]));
  rows.push_back(Row("Security Engine ID - IPv6", f.sFSecurityEngineIdUsedStatus[1]));
  rows.push_back(Row({}));
  rows.push_back(WithAction(Row("Configuration file", in.snapshotFile), 16));
  return rows;
}
