// Statistics lines, the console report and the XML document.
#include "Statistics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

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

TEST(MimicStatistics, DeltasPeaksAndAverages) {
  uint64_t third[40] = {};
  alignas(8) uint8_t first[40] = {};
  SimulatorStatistics s;
  s.SetTables(first, third);
  const double t0 = NowSeconds();
  third[2] = 10;
  s.UpdateStatistics(t0 + 2);
  EXPECT_EQ(s.Line(2).delta, 10);
  EXPECT_EQ(s.Line(2).peakDelta, 10);
  EXPECT_NEAR(s.Line(2).average, 5.0, 0.1);
  third[2] = 20;
  s.UpdateStatistics(t0 + 4);
  // Equal deltas move the peak time forward.
  EXPECT_EQ(s.Line(2).peakDeltaTime, static_cast<int64_t>(t0 + 4));
  s.UpdateStatistics(t0 + 6);
  EXPECT_EQ(s.Line(2).delta, 0);
  EXPECT_EQ(s.Line(2).peakDelta, 10);
  EXPECT_EQ(s.Line(0).peakDelta, 0);
  std::string report = Capture([&](FILE *f) { s.PrintStatistics(f, t0 + 6); });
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
  s.UpdateStatistics(NowSeconds());
  std::string firstDoc = Capture([&](FILE *f) { s.WriteStatisticsXml(f, true, NowSeconds(), ctx); });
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
  EXPECT_EQ(firstDoc.substr(firstDoc.size() - 27), "</korinex_mimic_statistics>");
  std::string next = Capture([&](FILE *f) { s.WriteStatisticsXml(f, false, NowSeconds(), ctx); });
  EXPECT_NE(next.find("<number>1</number>"), std::string::npos);
  EXPECT_NE(next.find("<name>snmpInPduOctets</name>\n      <value>99</value>"), std::string::npos);
}

}  // namespace
