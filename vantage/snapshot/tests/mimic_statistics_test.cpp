// Statistics documents: reassembly from pieces, the parse into rows, graph
// points and status texts, the up-time text and the status report's rows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "quill/quill.h"
#include "snapshotgui/MimicStatistics.h"
#include "snmpvalues/TimeStamps.h"

namespace {

// One statline, held as text so that a test can write values such as "", "0,0" or a number above
// 32 bits. The tests fill it by position: name, value, delta, peakAverage, peakDelta. A new field
// therefore belongs at the end, or the existing lists would shift.
struct Line {
  std::string name, value, delta = "0", peakAverage = "0.0";
  std::string peakDelta = "0";
};

// A statistics document as the simulator writes it.
std::string Document(int number, const std::vector<Line> &lines, const std::string &address = "any",
                     int port = 1161, const std::string &v1 = "up", const std::string &v3 = "down",
                     bool withTransport = true) {
  // The fixed values return in the expectations: process 4242, interval 5, and time 86400, which
  // is 1970-01-02 00:00:00 in UTC. Number 0 marks the document that starts a run.
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
      "<korinex_mimic_statistics version=\"1.0\">\n<general><process_id>4242</process_id>"
      "<time_unix>86400</time_unix><number>" +
      std::to_string(number) + "</number><interval>5</interval><agent_address>" + address +
      "</agent_address><agent_port>" + std::to_string(port) + "</agent_port><status>ok</status></general>\n";
  // Leaving the block out gives well-formed XML that lacks one expected part, which the test of
  // broken documents uses to see where the parse stops.
  if (withTransport)
    s += "<transport><ip_status>up</ip_status><ip6_status>down</ip6_status><ipx_status>down</ipx_status>"
         "<ip_port>" +
         std::to_string(port) + "</ip_port><ip6_port>0</ip6_port><ipx_port>0</ipx_port></transport>\n";
  // SNMPv2c is always down here, so the v1 and v3 arguments alone decide which version the
  // protocol indicator shows.
  s += "<protocol><snmpv1_status>" + v1 +
       "</snmpv1_status><snmpv2c_status>down</snmpv2c_status><snmpv3_status>" + v3 +
       "</snmpv3_status><snmp_min_security_level_status>auth-priv</snmp_min_security_level_status>"
       "<snmpv3_engine_boots>9</"
       "snmpv3_engine_boots><snmpv3_security_engine_id_ip>80.00.7E.D9.01.7F.00.00.01.04.89.01"
       "</snmpv3_security_engine_id_ip><snmpv3_security_engine_id_ip6>X6</snmpv3_security_engine_id_ip6>"
       "<snmpv3_security_engine_id_ipx>XX</snmpv3_security_engine_id_ipx></protocol>\n<statistics>";
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line &l = lines[i];
    // Both peak times are fixed at 90000, one hour after the document's own 86400, so a peak time
    // in a row reads 01:00:00 and can't be mistaken for the document's time.
    s += "<statline idx=\"" + std::to_string(i) + "\"><name>" + l.name + "</name><value>" + l.value +
         "</value><delta>" + l.delta + "</delta><average_s>1.5</average_s><peak_delta>" + l.peakDelta +
         "</peak_delta><peak_delta_time_unix>90000</peak_delta_time_unix><peak_average_s>" + l.peakAverage +
         "</peak_average_s><peak_average_s_time_unix>90000</peak_average_s_time_unix></statline>";
  }
  return s + "</statistics>\n</korinex_mimic_statistics>";
}

// These names must match the keys of the expected table in the counter test, which looks each row
// up by name.
const char *const kCounterNames[] = {"snmpInPduOctets",   "snmpOutPduOctets",      "snmpInPackets",
                                     "snmpOutPackets",    "snmpInPduOIDs",         "snmpOutPduOIDs",
                                     "snmpInGetRequests", "snmpInGetNextRequests", "snmpInGetBulkRequests",
                                     "snmpInSetRequests", "snmpOutGetResponses",   "snmpOutTraps",
                                     "snmpOutInforms",    "snmpInReports",         "snmpOutReports"};

// Peaks keep their defaults of "0" and "0.0", so these rows have no peak to show. The delta is the
// same for all counters, which lets one number check each graph point.
std::vector<Line> AllCounters(int delta) {
  std::vector<Line> lines;
  for (const char *name : kCounterNames) lines.push_back({name, "100", std::to_string(delta)});
  return lines;
}

class MimicStatisticsTest : public ::testing::Test {
 protected:
  // The format settings are shared by the whole process, so the old ones are saved before they are
  // replaced and put back in TearDown. The fixed formats make the expected date texts the same on
  // every machine.
  void SetUp() override {
    QuillInit();
    saved_ = FormatSettings();
    SetFormatSettings({"%Y-%m-%d", "%H:%M:%S"});
  }
  void TearDown() override {
    SetFormatSettings(saved_);
    QuillCleanup();
  }
  TFormatSettings saved_;
};

}  // namespace

TEST_F(MimicStatisticsTest, ReassemblyHandsOutEveryCompleteDocumentInOrder) {
  const std::string a = Document(0, {}), b = Document(1, {});
  // The division rounds down, so the last of the three pieces is cut with substr(2 * third),
  // without a length, and takes the rest.
  const size_t third = a.size() / 3;
  struct Case {
    const char *name;
    std::vector<std::string> pieces;
    std::vector<std::string> documents;
    std::string pending;
  };
  // A document is handed out from its root tag on: the XML declaration and any text before that
  // tag, such as "banner", are dropped.
  const std::string startOfA = a.substr(a.find("<korinex_mimic_statistics"));
  const std::string startOfB = b.substr(b.find("<korinex_mimic_statistics"));
  const Case cases[] = {
      {"one document in one text", {a}, {startOfA}, ""},
      {"one document over three texts",
       {a.substr(0, third), a.substr(third, third), a.substr(2 * third)},
       {startOfA},
       ""},
      {"an end mark alone is dropped", {"noise </korinex_mimic_statistics> more"}, {}, " more"},
      {"two documents in one text", {"banner\n" + a + "\n" + b}, {startOfA, startOfB}, ""},
      {"a finished one and an unfinished one", {a + b.substr(0, 100)}, {startOfA}, b.substr(0, 100)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TMimicStatisticsReassembly r;
    std::vector<std::string> documents;
    // All pieces of a case go through one reassembler, since it is the text kept between calls
    // that is tested. What remains after the last end mark is pending, kept as it came.
    for (const std::string &piece : c.pieces) {
      const auto result = r.Add(piece);
      documents.insert(documents.end(), result.documents.begin(), result.documents.end());
    }
    EXPECT_EQ(documents, c.documents);
    EXPECT_EQ(r.Pending(), c.pending);
  }
  // Pieces before the end mark show the gathered text at once.
  TMimicStatisticsReassembly r;
  // The first third leaves the document open and does not ask for the display; the piece that
  // brings the end mark does.
  EXPECT_FALSE(r.Add(a.substr(0, third)).showGathered);
  EXPECT_TRUE(r.Add(a.substr(third)).showGathered);
}

TEST_F(MimicStatisticsTest, FirstDocumentStartsTheRunAndLaterOnesShowTheUpdate) {
  TMimicStatisticsDisplay display;
  TMimicStatisticsDocument doc;
  ASSERT_TRUE(ParseMimicStatisticsDocument(Document(0, AllCounters(0)), doc));
  // parts names the last part the parser reached, so this value means that the whole document was
  // read.
  EXPECT_EQ(doc.parts, kMimicPartStatistics);
  display.Apply(doc);
  EXPECT_EQ(display.MessagePanelText(), "Mimic started succesfully.");
  EXPECT_DOUBLE_EQ(display.Fields().nFMimicStartupTime, UnixToDateTime(86400));
  EXPECT_EQ(display.NumberPanelText(), "0");
  EXPECT_EQ(display.AddressPanelText(), "1161");
  EXPECT_EQ(display.Fields().nFMimicProcessId, 4242);
  EXPECT_TRUE(display.Fields().bFGeneralAgentStatus);
  // Any number but 0 would do here; it moves the message from the start text to the update text.
  // The display is kept, as its start time must survive the second Apply.
  ASSERT_TRUE(ParseMimicStatisticsDocument(Document(3, AllCounters(2), "192.0.2.1"), doc));
  display.Apply(doc);
  EXPECT_EQ(display.MessagePanelText(), "Last statistics update: 1970-01-02 00:00:00, Interval: 5 sec.");
  EXPECT_EQ(display.AddressPanelText(), "192.0.2.1 | 1161");
  EXPECT_EQ(display.NumberPanelText(), "3");
  // The start time stays that of document 0.
  EXPECT_DOUBLE_EQ(display.Fields().nFMimicStartupTime, UnixToDateTime(86400));
  // Port 0 empties the address panel.
  ASSERT_TRUE(ParseMimicStatisticsDocument(Document(4, {}, "any", 0), doc));
  display.Apply(doc);
  EXPECT_EQ(display.AddressPanelText(), "");
}

TEST_F(MimicStatisticsTest, CountersGetTheirImagesDirectionsAndGraphPoints) {
  TMimicStatisticsDisplay display;
  TMimicStatisticsDocument doc;
  ASSERT_TRUE(ParseMimicStatisticsDocument(Document(1, AllCounters(3)), doc));
  const std::vector<TMimicGraphPoint> points = display.Apply(doc);
  struct Expected {
    int image, mark, graph, series;
  };
  // The columns are image, mark, graph and series. Mark 2 goes with the In counters and 1 with the
  // Out ones. An image of -1 means none, and a graph of -1 means that the counter is in no graph.
  const std::map<std::string, Expected> table = {{"snmpInPackets", {65, 2, mgPackets, 0}},
                                                 {"snmpOutPackets", {65, 1, mgPackets, 1}},
                                                 {"snmpInPduOctets", {-1, 2, mgOctets, 0}},
                                                 {"snmpOutPduOctets", {-1, 1, mgOctets, 1}},
                                                 {"snmpInPduOIDs", {-1, 2, mgObjects, 0}},
                                                 {"snmpOutPduOIDs", {-1, 1, mgObjects, 1}},
                                                 {"snmpInGetRequests", {39, 2, mgRequests, 0}},
                                                 {"snmpInGetNextRequests", {40, 2, mgRequests, 1}},
                                                 {"snmpInGetBulkRequests", {41, 2, mgRequests, 2}},
                                                 {"snmpInSetRequests", {42, 2, mgRequests, 3}},
                                                 {"snmpOutGetResponses", {46, 1, mgRequests, 4}},
                                                 {"snmpOutTraps", {44, 1, -1, 0}},
                                                 {"snmpOutInforms", {45, 1, -1, 0}},
                                                 {"snmpInReports", {47, 2, -1, 0}},
                                                 {"snmpOutReports", {47, 1, -1, 0}}};
  ASSERT_EQ(display.Rows().size(), 15u);
  size_t graphed = 0;
  for (const TMimicStatisticsRow &row : display.Rows()) {
    SCOPED_TRACE(row.cells[0]);
    // at() throws for a name that isn't in the table, so an unexpected row fails the test instead
    // of being compared with an empty entry.
    const Expected &e = table.at(row.cells[0]);
    EXPECT_EQ(row.image, e.image);
    EXPECT_EQ(row.mark, e.mark);
    EXPECT_EQ(row.cells[2], "3");
    // Traps, informs and reports end here; the other eleven counters must each have a point.
    if (e.graph < 0) continue;
    ++graphed;
    bool found = false;
    for (const TMimicGraphPoint &p : points)
      found |= p.name == row.cells[0] && p.graph == e.graph && p.series == e.series && p.point == 3;
    EXPECT_TRUE(found);
  }
  // The loop proves that each wanted point is there; the equal count proves that there is no
  // other, for example one for snmpOutTraps.
  EXPECT_EQ(points.size(), graphed);
  // The hint names the series in their order in the graph, one to a line, and ends with the line
  // about the menu.
  EXPECT_EQ(MimicGraphHint(mgOctets), "snmpInPduOctets\r\nsnmpOutPduOctets\r\nRight mouse click for series");
  EXPECT_EQ(MimicGraphSeries(mgRequests).size(), 5u);
}

TEST_F(MimicStatisticsTest, RowsFollowStatlinesByPosition) {
  TMimicStatisticsDisplay display;
  TMimicStatisticsDocument doc;
  // The fourth value is the peak average and the fifth the peak delta. The first row has both
  // peaks, the second neither, though its peak average is written with a comma.
  ASSERT_TRUE(ParseMimicStatisticsDocument(
      Document(1, {{"snmpInPackets", "5", "5", "2.0", "5"}, {"custom", "7", "1", "0,0", "0"}}), doc));
  display.Apply(doc);
  ASSERT_EQ(display.Rows().size(), 2u);
  EXPECT_EQ(display.Rows()[0].cells[5], "1970-01-02 01:00:00");  // peak delta above 0: its time
  EXPECT_EQ(display.Rows()[0].cells[7], "1970-01-02 01:00:00");
  EXPECT_EQ(display.Rows()[1].cells[5], "");  // no peak delta
  EXPECT_EQ(display.Rows()[1].cells[7], "");  // "0,0" is no peak, as "0.0" is
  EXPECT_EQ(display.Rows()[1].image, -1);
  // An empty value leaves the row as it was; a large delta graphs its low 32 bits.
  ASSERT_TRUE(ParseMimicStatisticsDocument(
      Document(2, {{"snmpInPackets", "", "9"}, {"custom", "8", "4294967298"}}), doc));
  const auto points = display.Apply(doc);
  // The row keeps its whole old value although the new statline has a delta of 9.
  EXPECT_EQ(display.Rows()[0].cells[1], "5");
  EXPECT_EQ(display.Rows()[1].cells[1], "8");
  // Neither line gives a point: the first has no value, and "custom" belongs to no graph whatever
  // its delta.
  EXPECT_TRUE(points.empty());
  // 4294967298 is 2^32 + 2, so its low 32 bits are the 2 expected as the point.
  ASSERT_TRUE(ParseMimicStatisticsDocument(Document(2, {{"snmpInPackets", "9", "4294967298"}}), doc));
  const auto low = display.Apply(doc);
  ASSERT_EQ(low.size(), 1u);
  EXPECT_EQ(low[0].point, 2);
}

// With v1 and v3 both up the indicator ends on SNMPv1. With v3 alone it shows SNMPv3 and takes the
// minimum security level, auth-priv, as its level.
TEST_F(MimicStatisticsTest, ProtocolIndicatorEndsOnTheLowestVersionUp) {
  TMimicStatisticsDocument doc;
  ASSERT_TRUE(ParseMimicStatisticsDocument(Document(1, {}, "any", 1161, "up", "up"), doc));
  EXPECT_TRUE(doc.indicatorSet);
  EXPECT_EQ(doc.indicatorVersion, SPV_SNMPv1);
  EXPECT_EQ(doc.minSecurityLevel, slAuthPriv);
  ASSERT_TRUE(ParseMimicStatisticsDocument(Document(1, {}, "any", 1161, "down", "up"), doc));
  EXPECT_EQ(doc.indicatorVersion, SPV_SNMPv3);
  EXPECT_EQ(doc.indicatorLevel, slAuthPriv);
}

TEST_F(MimicStatisticsTest, BrokenDocumentsChangeOnlyWhatWasRead) {
  TMimicStatisticsDocument doc;
  // Three ways to fail before anything is read: a version other than 1.0, another root element,
  // and XML that breaks off.
  EXPECT_FALSE(ParseMimicStatisticsDocument("<korinex_mimic_statistics version=\"2.0\"/>", doc));
  EXPECT_FALSE(ParseMimicStatisticsDocument("<other version=\"1.0\"/>", doc));
  EXPECT_FALSE(ParseMimicStatisticsDocument("<korinex_mimic_statistics", doc));
  ASSERT_TRUE(
      ParseMimicStatisticsDocument(Document(5, AllCounters(1), "any", 1161, "up", "down", false), doc));
  // The parse still returns true, but it stops at the missing transport block. The counters that
  // follow are in the text and are not read, so a caller has to look at parts as well as at the
  // result.
  EXPECT_EQ(doc.parts, kMimicPartGeneral);
  TMimicStatisticsDisplay display;
  display.Apply(doc);
  EXPECT_EQ(display.Fields().nFMimicProcessId, 4242);
  // Apply goes only as far as parts says: the process ID is taken over, while rows and message
  // stay empty even though the document has number 5 and 15 statlines.
  EXPECT_TRUE(display.Rows().empty());
  EXPECT_EQ(display.MessagePanelText(), "");
}

TEST(MimicUpTime, DaysOnlyWhenThereIsOne) {
  // Times are counted in days, so a second is 1/86400 of the unit. The start of 10 is arbitrary;
  // only the difference counts.
  const double second = 1.0 / 86400;
  // One day plus 2 h, 3 min and 4.005 s. The milliseconds must survive the subtraction of two day
  // fractions, which are not exact in binary.
  EXPECT_EQ(MimicUpTimeText(10, 10 + 1 + (2 * 3600 + 3 * 60 + 4.005) * second), "1 days 2h:03m:04s.005ms");
  EXPECT_EQ(MimicUpTimeText(10, 10 + 59.5 * second), "0h:00m:59s.500ms");
}

TEST(MimicStatusReport, RowsInBothStates) {
  TMimicStatusFields f;
  TMimicReportInput in;
  in.executable = "/opt/k/mimic";
  in.state = MCS_IDLE;
  auto rows = MimicStatusReportRows(f, in);
  // An idle simulator gives only three rows, and the binary's comment is empty because no process
  // runs.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "Binary location");
  EXPECT_EQ(rows[0].value, "/opt/k/mimic");
  EXPECT_EQ(rows[0].comment, "");
  EXPECT_EQ(rows[2].value, "Stopped");
  EXPECT_EQ(rows[2].statusImage, msiUnavailable);

  // Fields left out here matter too: no agent status gives "Status: Error", and no start time
  // leaves "Started at" and "Up time" empty.
  f.nFMimicProcessId = 77;
  f.bFTransportStatus = {true, false, false};
  // The arrays are ordered IPv4, IPv6, IPX, as the engine IDs "A", "B", "C" show: the IPv6 row
  // must read "B".
  f.nFTransportPort = {1161, 0, 0};
  f.bFProtocolStatusSnmpV2c = true;
  f.nFProtocolStatusSnmpMinSecurityLevel = slAuth;
  f.dwFEngineBootsUsedStatus = 12;
  f.sFSecurityEngineIdUsedStatus = {"A", "B", "C"};
  in.state = MCS_READY;
  in.bindingInterface = "192.0.2.5";
  in.snapshotFile = "/s/a.asfx";
  // Not available and not installed are told apart: here the IPv6 row reads "Down" with the
  // unavailable image, while ip6Installed = false below gives "Transport not available".
  in.ip6Available = false;
  rows = MimicStatusReportRows(f, in);
  std::map<std::string, TMimicReportRow> byName;
  for (const auto &r : rows) byName[r.name] = r;
  EXPECT_EQ(byName["Binary location"].comment, "Process ID: 77");
  EXPECT_EQ(byName["Status"].value, "Working");
  EXPECT_EQ(byName["Status"].comment, "Status: Error");
  EXPECT_EQ(byName["Started at"].value, "");
  EXPECT_EQ(byName["Up time"].value, "");
  EXPECT_EQ(byName["IPv4"].value, "Up");
  EXPECT_EQ(byName["IPv4"].comment, "Port: 1161, Address: 192.0.2.5");
  EXPECT_EQ(byName["IPv6"].value, "Down");
  EXPECT_EQ(byName["IPv6"].statusImage, msiUnavailable);
  EXPECT_EQ(byName["SNMPv1"].value, "Down");
  EXPECT_EQ(byName["SNMPv2c"].value, "Up");
  EXPECT_EQ(byName["SNMPv2c"].statusImage, msiUp);
  EXPECT_EQ(byName["Minimum security level"].value, "Authentication (auth)");
  EXPECT_EQ(byName["Minimum security level"].securityImage, 1);
  EXPECT_EQ(byName["Engine Boots"].value, "12");
  EXPECT_EQ(byName["Security Engine ID - IPv6"].value, "B");
  EXPECT_EQ(byName["Configuration file"].value, "/s/a.asfx");
  EXPECT_EQ(rows.back().name, "Configuration file");
  in.ip6Installed = false;
  in.bindingInterface = "Any";
  rows = MimicStatusReportRows(f, in);
  // The map still holds the rows of the report before; those of the new one replace them by name.
  for (const auto &r : rows) byName[r.name] = r;
  EXPECT_EQ(byName["IPv6"].value, "Transport not available");
  // "Any" is no address to connect to, so the comment is cut to the port.
  EXPECT_EQ(byName["IPv4"].comment, "Port: 1161");
}

// The simulator writes its wall clock with the offset of its start; after a
// change of daylight time this machine's clock is an hour away from it, and
// the up time must still be the time that really passed.
TEST_F(MimicStatisticsTest, UpTimeCountsTrueTimeAcrossADaylightChange) {
  TMimicStatisticsDocument doc;
  std::string xml = Document(0, AllCounters(0));
  const std::string local = "<time_unix>86400</time_unix>";
  // Document() writes no UTC time, so it is put in here. 90000 against 86400 places the
  // simulator's wall clock one hour behind UTC.
  xml.replace(xml.find(local), local.size(), local + "<time_unix_utc>90000</time_unix_utc>");
  ASSERT_TRUE(ParseMimicStatisticsDocument(xml, doc));
  TMimicStatisticsDisplay display;
  display.Apply(doc);
  TMimicReportInput in;
  in.state = MCS_READY;
  const double tenMinutes = 600.0;
  struct Case {
    const char *name;
    double localShift;  // this machine's offset now less the one at the start
  } cases[] = {{"same offset", 0}, {"clocks went back", -3600}, {"clocks went forward", 3600}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // With the clocks gone back, now is 86400 + 600 - 3600 = 83400, which is before the start.
    // Gone forward it is 90600, which would read as 70 minutes.
    in.now = UnixToDateTime(86400) + (tenMinutes + c.localShift) / 86400.0;
    // The UTC time ignores the shift: 90600 - 90000 = 600 seconds in each case, which is the
    // expected 0h:10m:00s.
    in.nowUnixUtc = 90000 + tenMinutes;
    std::map<std::string, TMimicReportRow> byName;
    for (const auto &r : MimicStatusReportRows(display.Fields(), in)) byName[r.name] = r;
    EXPECT_EQ(byName["Up time"].value, "0h:10m:00s.000ms");
  }
}

TEST(MimicTransportPanel, ImagesByState) {
  // The third argument chooses between up and down, but only while the simulator is ready: idle
  // shows msiIdle even with it true. When the last argument is false the image is msiUnavailable,
  // in the ready and the working state alike.
  EXPECT_EQ(MimicTransportImage(0, MCS_READY, true, true), msiUp);
  EXPECT_EQ(MimicTransportImage(0, MCS_READY, false, true), msiDown);
  EXPECT_EQ(MimicTransportImage(1, MCS_READY, false, false), msiUnavailable);
  EXPECT_EQ(MimicTransportImage(0, MCS_IDLE, true, true), msiIdle);
  EXPECT_EQ(MimicTransportImage(1, MCS_WORKING, false, false), msiUnavailable);
}
