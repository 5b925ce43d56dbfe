// The packet list's column texts.
#include "monitor/MonitorTexts.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "common/TimeStamps.h"
#include "common/ValueRendering.h"

namespace {

const TMonitorColumnInfo kColumns[kMonitorColumnCount] = {
    {"No", "ShowNo", true, "No."},
    {"Direction", "ShowDirection", true, "Direction"},
    {"Date", "ShowDate", false, "Date"},
    {"Time", "ShowTime", true, "Time"},
    {"Version", "ShowSnmpVersion", true, "SNMP version"},
    {"Type", "ShowSnmpType", true, "SNMP packet type"},
    {"Source Address", "ShowSourceAddress", false, "Source address"},
    {"Source Port", "ShowSourcePort", false, "Source port"},
    {"Destination Address", "ShowDestinationAddress", true, "Destination address"},
    {"Destination Port", "ShowDestinationPort", true, "Destination port"},
    {"Transport", "ShowTransport", true, "Transport layer"},
    {"Community", "ShowCommunity", true, "Community"},
    {"Request ID", "ShowRequestId", true, "Request ID"},
    {"Message ID", "ShowMessageId", true, "Message ID"},
    {"Error Status", "ShowErrorStatus", true, "Error status"},
    {"Error Index", "ShowErrorIndex", true, "Error index"},
    {"Non Repeaters", "ShowNonRepeaters", false, "Non repeaters"},
    {"Max Repetitions", "ShowMaxRepetitions", false, "Max repetitions"},
    {"Generic Trap", "ShowGenericTrapType", false, "SNMPv1 generic trap type"},
    {"Specific Trap", "ShowSpecificTrapType", false, "SNMPv1 specific trap type"},
    {"Size", "ShowSize", false, "Packet size"},
    {"Data", "ShowData", false, "Raw packet"},
};

std::string FormatTime(const char *pattern, const std::tm &tm) {
  char buffer[128];
  const size_t n = std::strftime(buffer, sizeof buffer, pattern, &tm);
  return std::string(buffer, n);
}

}  // namespace

const TMonitorColumnInfo &MonitorColumnInfo(int column) {
  if (column < 0 || column >= kMonitorColumnCount) column = 0;
  return kColumns[column];
}

std::string MonitorDirectionText(int direction) {
  if (direction & kMonitorDirectionTimeout && !(direction & kMonitorDirectionRetransmit))
    return "|| Timeout (Message not sent to the network)";
  std::string text;
  switch (direction & kMonitorDirectionMask) {
    case kMonitorDirectionSent:
      text = ">";
      break;
    case kMonitorDirectionReceived:
      text = "<";
      break;
    default:
      text = "?";
      break;
  }
  if (direction & kMonitorDirectionRetransmit) text += " Retransmit";
  return text;
}

std::string MonitorVersionText(int version) {
  switch (version) {
    case 1:
      return "SNMPv1";
    case 2:
      return "SNMPv2c";
    case 3:
      return "SNMPv3";
    default:
      return "Unknown";
  }
}

std::string MonitorPacketTypeText(int pduType) {
  static const char *const kTypes[] = {"Get",     "GetNext", "Response",  "Set",   "Trap (v1)",
                                       "GetBulk", "Inform",  "Trap (v2)", "Report"};
  if (pduType < 160 || pduType > 168) return "Unknown";
  return kTypes[pduType - 160];
}

std::string MonitorTransportText(int tlType, int tlDomain) {
  static const char *const kDomains[] = {"UDP", "TCP", "TCP/TLS", "UDP/DTLS"};
  const char *domain = tlDomain >= 1 && tlDomain <= 4 ? kDomains[tlDomain - 1] : "UDP";
  switch (tlType) {
    case 1:
      return std::string("IP/") + domain;
    case 2:
      return "IPX";
    case 3:
      return std::string("IPv6/") + domain;
    default:
      return "Unknown";
  }
}

void MonitorDateTimeTexts(uint32_t dateTime, int32_t reserved1, std::string &date, std::string &time) {
  date.clear();
  time.clear();
  if (dateTime == 0) return;
  // The value counts local time as if it were UTC.
  const std::time_t seconds = static_cast<std::time_t>(dateTime);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  const TFormatSettings formats = FormatSettings();
  date = FormatTime(formats.ShortDateFormat.empty() ? "%x" : formats.ShortDateFormat.c_str(), tm);
  time = FormatTime(formats.LongTimeFormat.empty() ? "%X" : formats.LongTimeFormat.c_str(), tm);
  if (!(reserved1 & kMonitorMillisecondsValid)) return;
  int ms = reserved1 & 0x3FF;
  if (ms >= 1000) ms = 0;
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03d", ms);
  for (const char *marker : {" AM", " PM"}) {
    const size_t at = time.find(marker);
    if (at != std::string::npos) {
      time.insert(at, fraction);
      return;
    }
  }
  time += fraction;
}

std::string MonitorOctetsText(const smiOCTETS &octets) {
  std::string text;
  OctetsToText(&text, octets, false, true, false);
  return text;
}

std::string MonitorDataText(const smiOCTETS &packet) {
  if (!packet.ptr || packet.len == 0) return std::string();
  smiOCTETS head{std::min<smiUINT32>(packet.len, 16), packet.ptr};
  std::string text;
  OctetsToText(&text, head, true, true, false);
  if (packet.len > 16) {
    const size_t at = text.rfind("(hex)");
    if (at != std::string::npos) text.insert(at, "... ");
  }
  return text;
}

bool MonitorHookDataToString(const TMonitorHookData &p, TMonitorColumnTexts &texts) {
  for (std::string &t : texts) t.clear();
  MonitorDateTimeTexts(p.dwFDateTime, p.nFReserved1, texts[mcDate], texts[mcTime]);
  texts[mcDirection] = MonitorDirectionText(p.nFDirection);
  texts[mcVersion] = MonitorVersionText(p.nFSnmpProtocolVersion);
  texts[mcType] = MonitorPacketTypeText(p.nFSnmpPacketType);
  texts[mcSourceAddress] = MonitorOctetsText(p.pFSourceAddress);
  texts[mcSourcePort] = std::to_string(p.nFSourcePort);
  texts[mcDestinationAddress] = MonitorOctetsText(p.pFDestAddress);
  texts[mcDestinationPort] = std::to_string(p.nFDestPort);
  texts[mcTransport] = MonitorTransportText(p.nFTlType, p.nFTlDomain);
  if (p.nFSnmpProtocolVersion != 3) texts[mcCommunity] = MonitorOctetsText(p.pFCommunity);
  texts[mcRequestId] = std::to_string(p.dwFRequestId);
  if (p.nFSnmpProtocolVersion == 3 && p.dwFMessageId != 0)
    texts[mcMessageId] = std::to_string(p.dwFMessageId);
  if (p.nFSnmpPacketType == 165) {
    texts[mcNonRepeaters] = std::to_string(p.nFNonRepeaters);
    texts[mcMaxRepetitions] = std::to_string(p.nFMaxRepetitions);
  } else {
    texts[mcErrorStatus] = std::to_string(p.nFErrorStatus);
    texts[mcErrorIndex] = std::to_string(p.nFErrorIndex);
  }
  if (p.bFSnmpV1Trap) {
    texts[mcGenericTrap] = std::to_string(p.nFTrapGenericType);
    texts[mcSpecificTrap] = std::to_string(p.nFTrapSpecificType);
    texts[mcErrorStatus].clear();
    texts[mcErrorIndex].clear();
  }
  texts[mcSize] = std::to_string(p.pFPacket.ptr ? p.pFPacket.len : 0);
  texts[mcData] = MonitorDataText(p.pFPacket);
  return true;
}

int MonitorPacketTypeImage(int pduType) {
  switch (pduType) {
    case 160:
      return 39;
    case 161:
      return 40;
    case 162:
      return 46;
    case 163:
      return 42;
    case 164:
      return 43;
    case 165:
      return 41;
    case 166:
      return 45;
    case 167:
      return 44;
    case 168:
      return 47;
    default:
      return -1;
  }
}
