// Statistics lines, the console report and the XML document.
#include "Statistics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Drives the statistics object with counter arrays that the tests own and with explicit times,
// then checks its computed lines and its two outputs, the console text and the XML. A test raises
// a counter, calls UpdateStatistics with a later time and only then reads Line or captures a
// report. Capture turns a FILE writer into a string through a memory stream, whose buffer and size
// are valid only after fclose and whose memory the caller must free.
std::string Capture(const std::function<void(FILE *)> &write) {
  char *buffer = nullptr;
  size_t size = 0;
  FILE *f = open_memstream(&buffer, &size);
  write(f);
  fclose(f);
  std::string text(buffer, size);
  free(buffer);
  return text;
}

// The moment seconds after start, on both clocks.
StatisticsTime After(const StatisticsTime &start, double seconds) {
  return {start.utc + seconds, start.monotonic + seconds};
}

TEST(MimicStatistics, DeltasPeaksAndAverages) {
  uint64_t third[40] = {};
  alignas(8) uint8_t first[40] = {};
  const StatisticsTime t0 = NowStatisticsTime();
  SimulatorStatistics s(t0);
  // The arrays are read again at each update, not copied here: counts written after this call show
  // up as deltas, so the arrays must stay alive while s is updated.
  s.SetTables(first, third);
  third[2] = 10;
  s.UpdateStatistics(After(t0, 2));
  EXPECT_EQ(s.Line(2).delta, 10);
  EXPECT_EQ(s.Line(2).peakDelta, 10);
  // 10 counts in 2 seconds give 5.0.
  EXPECT_NEAR(s.Line(2).average, 5.0, 0.1);
  third[2] = 20;
  s.UpdateStatistics(After(t0, 4));
  // Equal deltas move the peak time forward.
  EXPECT_EQ(s.Line(2).peakDeltaTime, static_cast<int64_t>(t0.utc + 4));
  // The counter stays at 20, so the delta falls to 0 while the peak of 10 is kept.
  s.UpdateStatistics(After(t0, 6));
  EXPECT_EQ(s.Line(2).delta, 0);
  EXPECT_EQ(s.Line(2).peakDelta, 10);
  EXPECT_EQ(s.Line(0).peakDelta, 0);
  std::string report = Capture([&](FILE *f) { s.PrintStatistics(f, After(t0, 6)); });
  EXPECT_NE(report.find("Statistics begin ["), std::string::npos);
  EXPECT_NE(report.find("snmpInOIDs   :          0,        0,      0.0,        0,      0.0, \n"),
            std::string::npos);
  EXPECT_NE(report.find("Statistics end: (1)\n"), std::string::npos);
}

TEST(MimicStatistics, XmlDocuments) {
  SimulatorConfig c;
  c.snmpV1 = c.snmpV2c = false;
  c.snmpV3 = true;
  c.minSecurityLevel = 2;
  c.port = 1161;
  ComputeEngineIdTexts(c);
  StatisticsContext ctx;
  ctx.config = &c;
  ctx.processId = 42;
  ctx.sessionsOpen = true;
  ctx.listening = {true, false, false};
  ctx.ports = {1161, 0, 0};
  uint64_t third[40] = {};
  SimulatorStatistics s;
  s.SetTables(nullptr, third);
  third[0] = 99;
  s.UpdateStatistics(NowStatisticsTime());
  std::string firstDoc = Capture([&](FILE *f) { s.WriteStatisticsXml(f, true, NowStatisticsTime(), ctx); });
  // rfind with position 0 can match only at the start, so this checks a prefix.
  EXPECT_EQ(
      firstDoc.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
                     "<korinex_mimic_statistics version=\"1.0\" "
                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n\n  <!-- General -->\n\n",
                     0),
      0u);
  EXPECT_NE(firstDoc.find("<number>0</number>"), std::string::npos);
  EXPECT_NE(firstDoc.find("<value>0</value>"), std::string::npos);
  EXPECT_NE(firstDoc.find("<agent_address>loopback</agent_address>"), std::string::npos);
  EXPECT_NE(firstDoc.find("<snmp_min_security_level_status>auth</snmp_min_security_level_status>"),
            std::string::npos);
  EXPECT_NE(firstDoc.find("<ip_status>up</ip_status>"), std::string::npos);
  EXPECT_NE(firstDoc.find("<ip6_port>0</ip6_port>"), std::string::npos);
  // The closing tag is 27 characters long, so nothing, not even a line break, may follow it.
  EXPECT_EQ(firstDoc.substr(firstDoc.size() - 27), "</korinex_mimic_statistics>");
  std::string next = Capture([&](FILE *f) { s.WriteStatisticsXml(f, false, NowStatisticsTime(), ctx); });
  // The document number went from 0 to 1 between the two writes.
  EXPECT_NE(next.find("<number>1</number>"), std::string::npos);
  EXPECT_NE(next.find("<name>snmpInPduOctets</name>\n      <value>99</value>"), std::string::npos);
}

// The wall clock set back a day, forward 400 days, to 1970 and past 2038
// between the reports: the rates and the intervals count the two seconds
// that passed each time, while the times shown are the wall clock's.
TEST(MimicStatistics, IntervalsAreTheTimeThatPassedWhateverTheWallClockSays) {
  SimulatorConfig c;
  StatisticsContext ctx;
  ctx.config = &c;
  uint64_t third[40] = {};
  const StatisticsTime t0{1799094948.0, 5000.0};
  SimulatorStatistics s(t0);
  s.SetTables(nullptr, third);
  // 90000 is early on 2 January 1970, and 2200000000 exceeds 2147483647, the largest signed 32-bit
  // value.
  const double walls[] = {1799094948.0 - 86400, 1799094948.0 + 400 * 86400.0, 90000.0, 2200000000.0};
  double monotonic = t0.monotonic;
  for (double wall : walls) {
    SCOPED_TRACE(wall);
    monotonic += 2;
    third[2] += 10;
    const StatisticsTime now{wall, monotonic};
    s.UpdateStatistics(now);
    EXPECT_EQ(s.Line(2).delta, 10);
    EXPECT_NEAR(s.Line(2).average, 5.0, 0.01);
    // Each delta of 10 ties with the peak, so the peak time follows the wall clock even when that
    // jumps back.
    EXPECT_EQ(s.Line(2).peakDeltaTime, static_cast<int64_t>(wall));
    // Only the 90000 pass takes the console branch; the other three write XML.
    if (wall < 1e9) {
      const std::string report = Capture([&](FILE *f) { s.PrintStatistics(f, now); });
      EXPECT_NE(report.find("(Delta.t.s:     2)"), std::string::npos) << report.substr(0, 80);
    } else {
      const std::string doc = Capture([&](FILE *f) { s.WriteStatisticsXml(f, false, now, ctx); });
      // On the last pass the previous XML document is 4 seconds old, yet 2 is expected, so the
      // interval does not run from one XML document to the next.
      EXPECT_NE(doc.find("<interval>2</interval>"), std::string::npos);
      EXPECT_NE(doc.find("<time_unix_utc>" + std::to_string(static_cast<int64_t>(wall)) + "</time_unix_utc>"),
                std::string::npos);
    }
  }
}

}  // namespace
