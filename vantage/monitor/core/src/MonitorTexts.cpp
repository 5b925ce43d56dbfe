// The packet list's column texts.
#include "monitor/MonitorTexts.h"

#include <algorithm>
#include <ctime>

#include "common/ValueRendering.h"
#include "snmpvalues/TimeStamps.h"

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
  // Packets come many to a second: the texts of the last second are kept
  // (for the formats they were made with) and only the milliseconds change.
  struct TSecondTexts {
    uint32_t seconds = 0;
    TFormatSettings formats;
    std::string date, time;
    size_t fractionAt = 0;  // before the AM/PM designator in a 12-hour format, else at the end
  };
  thread_local TSecondTexts last;
  const TFormatSettings formats = FormatSettings();
  if (last.seconds != dateTime || last.formats.ShortDateFormat != formats.ShortDateFormat ||
      last.formats.LongTimeFormat != formats.LongTimeFormat) {
    // The value counts local time as if it were UTC.
    const std::time_t seconds = static_cast<std::time_t>(dateTime);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    last.date = FormatBrokenDownTime(formats.ShortDateFormat.empty() ? "%x" : formats.ShortDateFormat, tm);
    last.time = FormatBrokenDownTime(formats.LongTimeFormat.empty() ? "%X" : formats.LongTimeFormat, tm);
    last.fractionAt = MillisecondsPosition(last.time);
    last.formats = formats;
    last.seconds = dateTime;
  }
  date = last.date;
  time = last.time;
  if (!(reserved1 & kMonitorMillisecondsValid)) return;
  int ms = reserved1 & 0x3FF;
  if (ms >= 1000) ms = 0;
  const char fraction[] = {'.', static_cast<char>('0' + ms / 100), static_cast<char>('0' + ms / 10 % 10),
                           static_cast<char>('0' + ms % 10)};
  time.insert(last.fractionAt, fraction, sizeof fraction);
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

void MonitorColumnText(const TMonitorHookData &p, int column, std::string &text) {
  const bool v3 = p.nFSnmpProtocolVersion == 3;
  const bool bulk = p.nFSnmpPacketType == 165;
  const auto number = [&text](auto value) { text = std::to_string(value); };
  text.clear();
  switch (column) {
    case mcDate:
    case mcTime: {
      thread_local std::string other;
      MonitorDateTimeTexts(p.dwFDateTime, p.nFReserved1, column == mcDate ? text : other,
                           column == mcDate ? other : text);
      break;
    }
    case mcDirection:
      text = MonitorDirectionText(p.nFDirection);
      break;
    case mcVersion:
      text = MonitorVersionText(p.nFSnmpProtocolVersion);
      break;
    case mcType:
      text = MonitorPacketTypeText(p.nFSnmpPacketType);
      break;
    case mcSourceAddress:
      OctetsToText(&text, p.pFSourceAddress, false, true, false);
      break;
    case mcSourcePort:
      number(p.nFSourcePort);
      break;
    case mcDestinationAddress:
      OctetsToText(&text, p.pFDestAddress, false, true, false);
      break;
    case mcDestinationPort:
      number(p.nFDestPort);
      break;
    case mcTransport:
      text = MonitorTransportText(p.nFTlType, p.nFTlDomain);
      break;
    case mcCommunity:
      if (!v3) OctetsToText(&text, p.pFCommunity, false, true, false);
      break;
    // An SNMPv1 Trap-PDU carries no request-id; the number is the engine's own.
    case mcRequestId:
      if (!p.bFSnmpV1Trap) number(p.dwFRequestId);
      break;
    case mcMessageId:
      if (v3 && p.dwFMessageId != 0) number(p.dwFMessageId);
      break;
    // A v1 trap has no error fields; a GetBulk has its two fields instead.
    case mcErrorStatus:
      if (!bulk && !p.bFSnmpV1Trap) number(p.nFErrorStatus);
      break;
    case mcErrorIndex:
      if (!bulk && !p.bFSnmpV1Trap) number(p.nFErrorIndex);
      break;
    case mcNonRepeaters:
      if (bulk) number(p.nFNonRepeaters);
      break;
    case mcMaxRepetitions:
      if (bulk) number(p.nFMaxRepetitions);
      break;
    case mcGenericTrap:
      if (p.bFSnmpV1Trap) number(p.nFTrapGenericType);
      break;
    case mcSpecificTrap:
      if (p.bFSnmpV1Trap) number(p.nFTrapSpecificType);
      break;
    case mcSize:
      number(p.pFPacket.ptr ? p.pFPacket.len : 0);
      break;
    case mcData:
      text = MonitorDataText(p.pFPacket);
      break;
    default:  // mcNo: the window numbers its rows
      break;
  }
}

bool MonitorHookDataToString(const TMonitorHookData &p, TMonitorColumnTexts &texts) {
  for (int c = 0; c < kMonitorColumnCount; ++c) MonitorColumnText(p, c, texts[static_cast<size_t>(c)]);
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
