// Statistics lines, the console report and the XML statistics document.
#include "Statistics.h"

#include <sys/time.h>

#include <cstring>
#include <ctime>

namespace {

const StatisticsLine kLineTable[SimulatorStatistics::kLines] = {
    {"snmpInPduOct ", "snmpInPduOctets", -1, 0},
    {"snmpOutPduOct", "snmpOutPduOctets", -1, 1},
    {"snmpInPkts   ", "snmpInPackets", 0, 2},
    {"snmpOutPkts  ", "snmpOutPackets", 1, 3},
    {"snmpInOIDs   ", "snmpInPduOIDs", -1, 4},
    {"snmpOutOIDs  ", "snmpOutPduOIDs", -1, 5},
    {"snmpInGetRequests", "snmpInGetRequests", -1, 17},
    {"snmpInGetNextRequests", "snmpInGetNextRequests", -1, 18},
    {"snmpInGetBulkRequests", "snmpInGetBulkRequests", -1, 19},
    {"snmpInSetRequests", "snmpInSetRequests", -1, 20},
    {"snmpOutGetResponses", "snmpOutGetResponses", -1, 34},
    {"snmpOutTraps", "snmpOutTraps", -1, 35},
    {"snmpOutInforms", "snmpOutInforms", -1, 37},
    {"snmpInReports", "snmpInReports", -1, 25},
    {"snmpOutReports", "snmpOutReports", -1, 38},
};

// The ctime text of a UTC second count in local time, without its line end.
std::string CTimeText(double seconds) {
  time_t t = static_cast<time_t>(seconds);
  char buffer[64] = {0};
  if (!ctime_r(&t, buffer)) return "";
  std::string text = buffer;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

std::string ClockText(int64_t seconds) {
  time_t t = static_cast<time_t>(seconds);
  tm local{};
  if (!localtime_r(&t, &local)) return "";
  char buffer[16];
  strftime(buffer, sizeof buffer, "%H:%M:%S", &local);
  return buffer;
}

const char *UpDown(bool up) {
  return up ? "up" : "down";
}

const char *MinSecurityLevelText(const SimulatorConfig &c) {
  if (c.snmpV1 || c.snmpV2c || !c.snmpV3) return "none";
  switch (c.minSecurityLevel) {
    case 2:
      return "auth";
    case 3:
      return "auth-priv";
    default:
      return "none";
  }
}

}  // namespace

double NowSeconds() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  return static_cast<double>(tv.tv_sec) + tv.tv_usec / 1e6;
}

int64_t LocalTimeZoneOffset() {
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return -static_cast<int64_t>(local.tm_gmtoff);
}

StatisticsTime NowStatisticsTime() {
  timespec mono{};
  clock_gettime(CLOCK_MONOTONIC, &mono);
  return {NowSeconds(), static_cast<double>(mono.tv_sec) + mono.tv_nsec / 1e9};
}

SimulatorStatistics::SimulatorStatistics() : SimulatorStatistics(NowStatisticsTime()) {}

SimulatorStatistics::SimulatorStatistics(const StatisticsTime &start)
    : lastUpdate_(start.utc), lastUpdateMonotonic_(start.monotonic), lastOutputMonotonic_(start.monotonic) {
  for (int i = 0; i < kLines; ++i) lines_[i] = kLineTable[i];
}

void SimulatorStatistics::UpdateStatistics(const StatisticsTime &now) {
  const double dt = now.monotonic - lastUpdateMonotonic_;
  lastUpdateMonotonic_ = now.monotonic;
  lastUpdate_ = now.utc;
  const int64_t stamp = static_cast<int64_t>(now.utc);
  for (StatisticsLine &line : lines_) {
    int64_t v = 0;
    if (line.thirdIndex >= 0 && third_) {
      // The engine adds to its tables atomically from its own threads.
      v = static_cast<int64_t>(__atomic_load_n(&third_[line.thirdIndex], __ATOMIC_RELAXED));
    } else if (line.firstIndex >= 0 && first_) {
      const auto *cell = reinterpret_cast<const uint32_t *>(first_ + 20 * line.firstIndex + 4);
      v = __atomic_load_n(cell, __ATOMIC_RELAXED);
    }
    line.delta = v - line.previous;
    if (line.delta >= line.peakDelta) {
      line.peakDelta = line.delta;
      line.peakDeltaTime = stamp;
    }
    line.previous = v;
    if (dt > 0) {
      line.average = static_cast<double>(line.delta) / dt;
      if (line.average >= line.peakAverage) {
        line.peakAverage = line.average;
        line.peakAverageTime = stamp;
      }
    }
  }
}

void SimulatorStatistics::PrintStatistics(FILE *out, const StatisticsTime &now) {
  const double interval = now.monotonic - lastOutputMonotonic_;
  lastOutputMonotonic_ = now.monotonic;
  ++number_;
  fputs("**********\n", out);
  fprintf(out, "Statistics begin [%s] (No.: %lld) (Delta.t.s: %5.0f): \n", CTimeText(lastUpdate_).c_str(),
          static_cast<long long>(number_), interval);
  fputs("Name                Value,    Delta,    Avg/s,  P.Delta,  P.Avg/s,   P.Time\n", out);
  for (const StatisticsLine &l : lines_) {
    std::string peak = l.peakDelta > 0 ? ClockText(l.peakDeltaTime) : "";
    fprintf(out, "%s: %10lld, %8lld, %8.1f, %8lld, %8.1f, %s\n", l.shortName,
            static_cast<long long>(l.previous), static_cast<long long>(l.delta), l.average,
            static_cast<long long>(l.peakDelta), l.peakAverage, peak.c_str());
  }
  fprintf(out, "Statistics end: (%lld)\n", static_cast<long long>(number_));
  fflush(out);
}

void SimulatorStatistics::WriteStatisticsXml(FILE *out, bool first, const StatisticsTime &now,
                                             const StatisticsContext &ctx) {
  double interval = now.monotonic - lastOutputMonotonic_;
  lastOutputMonotonic_ = now.monotonic;
  ++number_;
  if (first) {
    interval = 0;
    number_ = 0;
  }
  const SimulatorConfig &c = *ctx.config;
  const int64_t utc = static_cast<int64_t>(lastUpdate_);
  const int64_t local = utc - ctx.timeZoneOffset;
  fputs("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n", out);
  fputs(
      "<korinex_mimic_statistics version=\"1.0\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n\n",
      out);
  fputs("  <!-- General -->\n\n  <general>\n", out);
  fprintf(out, "    <process_id>%d</process_id>\n", ctx.processId);
  fprintf(out, "    <time>%s</time>\n", CTimeText(lastUpdate_).c_str());
  fprintf(out, "    <time_unix>%lld</time_unix>\n", static_cast<long long>(local));
  fprintf(out, "    <time_unix_utc>%lld</time_unix_utc>\n", static_cast<long long>(utc));
  fprintf(out, "    <number>%lld</number>\n", static_cast<long long>(number_));
  fprintf(out, "    <interval>%.0f</interval>\n", static_cast<double>(static_cast<float>(interval)));
  fprintf(out, "    <agent_address>%s</agent_address>\n",
          c.bindingAddress.empty() ? "loopback" : c.bindingAddress.c_str());
  fprintf(out, "    <agent_port>%d</agent_port>\n", c.port);
  fprintf(out, "    <status>%s</status>\n", ctx.sessionsOpen ? "ok" : "error");
  fputs("  </general>\n\n  <!-- Transport -->\n\n  <transport>\n", out);
  fprintf(out, "    <ip_status>%s</ip_status>\n", UpDown(ctx.listening[0]));
  fprintf(out, "    <ip6_status>%s</ip6_status>\n", UpDown(ctx.listening[1]));
  fprintf(out, "    <ipx_status>%s</ipx_status>\n", UpDown(ctx.listening[2]));
  fprintf(out, "    <ip_port>%d</ip_port>\n", ctx.listening[0] ? ctx.ports[0] : 0);
  fprintf(out, "    <ip6_port>%d</ip6_port>\n", ctx.listening[1] ? ctx.ports[1] : 0);
  fprintf(out, "    <ipx_port>%d</ipx_port>\n", ctx.listening[2] ? ctx.ports[2] : 0);
  fputs("  </transport>\n\n  <!-- Protocol -->\n\n  <protocol>\n", out);
  fprintf(out, "    <snmpv1_status>%s</snmpv1_status>\n", UpDown(c.snmpV1));
  fprintf(out, "    <snmpv2c_status>%s</snmpv2c_status>\n", UpDown(c.snmpV2c));
  fprintf(out, "    <snmpv3_status>%s</snmpv3_status>\n", UpDown(c.snmpV3));
  fprintf(out, "    <snmp_min_security_level_status>%s</snmp_min_security_level_status>\n",
          MinSecurityLevelText(c));
  fprintf(out, "    <snmpv3_engine_boots>%u</snmpv3_engine_boots>\n", c.engineBoots);
  fprintf(out, "    <snmpv3_security_engine_id_ip>%s</snmpv3_security_engine_id_ip>\n",
          c.engineIdTexts[0].c_str());
  fprintf(out, "    <snmpv3_security_engine_id_ip6>%s</snmpv3_security_engine_id_ip6>\n",
          c.engineIdTexts[1].c_str());
  fprintf(out, "    <snmpv3_security_engine_id_ipx>%s</snmpv3_security_engine_id_ipx>\n",
          c.engineIdTexts[2].c_str());
  fputs("  </protocol>\n\n  <!-- Statistics -->\n\n  <statistics>", out);
  for (int i = 0; i < kLines; ++i) {
    const StatisticsLine &l = lines_[i];
    auto n = [&](int64_t v) { return static_cast<long long>(first ? 0 : v); };
    auto f = [&](double v) { return first ? 0.0 : static_cast<double>(static_cast<float>(v)); };
    auto localOf = [&](int64_t t) { return static_cast<long long>(first ? 0 : t - ctx.timeZoneOffset); };
    fprintf(out,
            "\n    <statline idx=\"%d\">\n      <name>%s</name>\n      <value>%lld</value>\n      "
            "<delta>%lld</delta>\n      <average_s format=\"float\">%.1f</average_s>\n      "
            "<peak_delta>%lld</peak_delta>\n      <peak_delta_time_unix>%lld</peak_delta_time_unix>\n      "
            "<peak_delta_time_unix_utc>%lld</peak_delta_time_unix_utc>\n      <peak_average_s "
            "format=\"float\">%.1f</peak_average_s>\n      "
            "<peak_average_s_time_unix>%lld</peak_average_s_time_unix>\n      "
            "<peak_average_s_time_unix_utc>%lld</peak_average_s_time_unix_utc>\n    </statline>",
            i, l.longName, n(l.previous), n(l.delta), f(l.average), n(l.peakDelta), localOf(l.peakDeltaTime),
            n(l.peakDeltaTime), f(l.peakAverage), localOf(l.peakAverageTime), n(l.peakAverageTime));
  }
  fputs("\n  </statistics>\n\n</korinex_mimic_statistics>", out);
  fflush(out);
}
