// What the simulator window makes of the statistics documents the simulator
// writes to its output: the reassembly of documents from the pieces the
// runner reads, the parse of one document, the statistics rows with their
// images, directions and graph points, the status texts, and the rows of
// the status report. Nothing here uses the window system.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/StaticEnums.h"

// Run states of the simulator window.
enum TMimicState { MCS_IDLE = 0, MCS_WORKING = 1, MCS_READY = 2, MCS_ERROR = 3 };

inline constexpr char kMimicStatisticsStartMark[] = "<korinex_mimic_statistics";
inline constexpr char kMimicStatisticsEndMark[] = "</korinex_mimic_statistics>";

// Gathers output until whole documents have arrived. Every complete
// document is handed out, in order; an unfinished one is kept.
class TMimicStatisticsReassembly {
 public:
  struct TResult {
    std::vector<std::string> documents;  // each from its start mark to its end mark
    bool showGathered = false;           // the gathered text is to be shown
    std::string gathered;                // the text gathered until the last end mark
  };
  TResult Add(const std::string &text);
  [[nodiscard]] const std::string &Pending() const { return sXmlText; }
  void Clear() { sXmlText.clear(); }

 private:
  std::string sXmlText;
};

struct TMimicStatLine {
  std::string name, value, delta, averageS, peakDelta, peakAverageS;
  int64_t deltaNumber = 0, peakDeltaNumber = 0;
  int64_t peakDeltaTimeUnix = 0, peakAverageTimeUnix = 0;
};

// One statistics document; parts tells how many of its four parts (general,
// transport, protocol, statistics) were read, in that order.
struct TMimicStatisticsDocument {
  int parts = 0;
  int32_t processId = 0;
  int64_t timeUnix = 0;     // local wall-clock seconds since 1970
  int64_t timeUnixUtc = 0;  // true seconds since 1970, 0 when absent
  std::string interval;
  int32_t number = 0;
  std::string agentAddress = "any";
  int32_t agentPort = 0;
  bool statusOk = false;
  std::array<bool, 3> transportUp{false, false, false};  // IPv4, IPv6, IPX
  std::array<int32_t, 3> transportPort{0, 0, 0};
  bool snmpV1 = false, snmpV2c = false, snmpV3 = false;
  TSecurityLevel minSecurityLevel = slNone;
  uint32_t engineBoots = 0;
  std::array<std::string, 3> engineIds;  // IPv4, IPv6, IPX
  // The protocol indicator: the lowest version that is up.
  bool indicatorSet = false;
  TSnmpProtocolVersion indicatorVersion = SPV_SNMPv1;
  TSecurityLevel indicatorLevel = slNone;
  std::vector<TMimicStatLine> statlines;
};
inline constexpr int kMimicPartGeneral = 1, kMimicPartTransport = 2, kMimicPartProtocol = 3,
                     kMimicPartStatistics = 4;

// False (parts 0) when the text does not load or is no statistics document
// of version "1.0"; otherwise true with the parts read.
bool ParseMimicStatisticsDocument(const std::string &xml, TMimicStatisticsDocument &doc);

// The four activity graphs and the series of each.
enum TMimicGraph { mgOctets = 0, mgPackets = 1, mgObjects = 2, mgRequests = 3 };
inline constexpr int kMimicGraphs = 4;
[[nodiscard]] std::vector<std::string> MimicGraphSeries(TMimicGraph graph);
// The graph's hint: its series names one a line, then "Right mouse click for series".
[[nodiscard]] std::string MimicGraphHint(TMimicGraph graph);

// Direction marks of the rows.
inline constexpr int kMimicMarkNone = 0, kMimicMarkOutgoing = 1, kMimicMarkIncoming = 2;
inline constexpr int kMimicStatisticsColumns = 8;

struct TMimicStatisticsRow {
  std::array<std::string, kMimicStatisticsColumns> cells;  // caption and seven sub-items
  int image = -1;                                          // action image, -1 none
  int mark = kMimicMarkNone;
};

struct TMimicGraphPoint {
  TMimicGraph graph;
  int series;
  int32_t point;
  std::string name;
};

// The status fields the documents set.
struct TMimicStatusFields {
  int32_t nFMimicProcessId = 0;
  double nFMimicStartupTime = 0;  // date-time, 0 none
  // The start as true seconds since 1970, 0 when the document had none: the
  // up time counts from it, so a change of daylight time since the start
  // does not shift it by an hour.
  int64_t nFMimicStartupUnixUtc = 0;
  bool bFGeneralAgentStatus = false;
  std::array<bool, 3> bFTransportStatus{false, false, false};
  std::array<int32_t, 3> nFTransportPort{0, 0, 0};
  bool bFProtocolStatusSnmpV1 = false, bFProtocolStatusSnmpV2c = false, bFProtocolStatusSnmpV3 = false;
  TSecurityLevel nFProtocolStatusSnmpMinSecurityLevel = slNone;
  uint32_t dwFEngineBootsUsedStatus = 0;
  std::array<std::string, 3> sFSecurityEngineIdUsedStatus;
  // What idle and error states reset.
  void ResetForIdle();
};

// The window's statistics state: fields, rows, status-bar texts.
class TMimicStatisticsDisplay {
 public:
  // Applies one document; returns the graph points it adds.
  std::vector<TMimicGraphPoint> Apply(const TMimicStatisticsDocument &doc);
  void ClearRows() { rows_.clear(); }

  [[nodiscard]] const std::vector<TMimicStatisticsRow> &Rows() const { return rows_; }
  [[nodiscard]] TMimicStatusFields &Fields() { return fields_; }
  [[nodiscard]] const TMimicStatusFields &Fields() const { return fields_; }
  // Panel 1 (address and port), 3 (document number) and 5 (message).
  [[nodiscard]] const std::string &AddressPanelText() const { return panel1_; }
  [[nodiscard]] const std::string &NumberPanelText() const { return panel3_; }
  [[nodiscard]] const std::string &MessagePanelText() const { return panel5_; }
  void SetMessagePanelText(const std::string &text) { panel5_ = text; }
  // Whether a document has set the indicator, and to what.
  [[nodiscard]] bool IndicatorSet() const { return indicatorSet_; }
  [[nodiscard]] TSnmpProtocolVersion IndicatorVersion() const { return indicatorVersion_; }
  [[nodiscard]] TSecurityLevel IndicatorLevel() const { return indicatorLevel_; }

 private:
  void ApplyStatlines(const TMimicStatisticsDocument &doc, std::vector<TMimicGraphPoint> &points);

  TMimicStatusFields fields_;
  std::vector<TMimicStatisticsRow> rows_;
  std::string panel1_, panel3_, panel5_;
  bool indicatorSet_ = false;
  TSnmpProtocolVersion indicatorVersion_ = SPV_SNMPv1;
  TSecurityLevel indicatorLevel_ = slNone;
};

// The time from a start to now ("1 days 2h:03m:04s.005ms", "0h:00m:59s.500ms").
[[nodiscard]] std::string MimicUpTimeText(double startDateTime, double nowDateTime);

// Status images by role, security images by level.
enum TMimicStatusImage { msiUnavailable = 0, msiDown = 1, msiIdle = 2, msiUp = 3 };

// The image of one transport in the status bar's transport panel
// (transport 0 IPv4, 1 IPv6, 2 IPX).
[[nodiscard]] TMimicStatusImage MimicTransportImage(int transport, TMimicState state, bool up,
                                                    bool ip6Available);

struct TMimicReportRow {
  std::string name, value, comment;
  int actionImage = -1;    // the main window's action images
  int statusImage = -1;    // TMimicStatusImage
  int securityImage = -1;  // 0 none, 1 auth, 2 auth-priv
};

struct TMimicReportInput {
  TMimicState state = MCS_IDLE;
  std::string executable;
  std::string bindingInterface;
  std::string snapshotFile;
  bool ip6Installed = true;
  bool ip6Available = true;
  double now = 0;         // date-time
  double nowUnixUtc = 0;  // true seconds since 1970, 0 unknown
};
[[nodiscard]] std::vector<TMimicReportRow> MimicStatusReportRows(const TMimicStatusFields &fields,
                                                                 const TMimicReportInput &input);
