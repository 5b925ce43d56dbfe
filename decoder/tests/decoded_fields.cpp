// Field lists from Sieve's lines and from tshark's PDML.
#include "decoded_fields.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>

#include "sieve/sieve.h"

namespace sievetest {
namespace {

const std::vector<std::string> kOctetLabels = {"Community",    "Auth. Eng. ID", "User name",
                                               "Auth. params", "Priv. params",  "Cont. Eng. ID",
                                               "Context name", "Encrypt. Data"};
const std::vector<std::string> kFieldLabels = {"Version",        "Community",     "Enterprise OID",
                                               "Agent IP",       "Generic trap",  "Specific trap",
                                               "Time stamp",     "Request ID",    "Error code",
                                               "Error index",    "Non repeaters", "Max repetit.",
                                               "Message ID",     "Max size",      "Message flags",
                                               "Security model", "Auth. Eng. ID", "Auth.Eng.Boots",
                                               "Auth.Eng.Time",  "User name",     "Auth. params",
                                               "Priv. params",   "Cont. Eng. ID", "Context name",
                                               "Encrypt. Data",  "Object ID",     "Value",
                                               "Syntax",         "Object type",   "Simple type",
                                               "Length",         "Class",         "Tag"};
const std::vector<std::string> kStructuralLabels = {"Tag", "Class", "Simple type", "Object type", "Length"};
const std::vector<std::string> kPduNames = {
    "(Get Request)",      "(Get-Next Request)", "(Response)", "(Set Request)", "(V1 Trap)",
    "(Get-Bulk Request)", "(Inform)",           "(Trap)",     "(Report)"};

bool Contains(const std::vector<std::string> &list, const std::string &s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

std::string Hex(const std::vector<uint8_t> &bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

std::string FirstToken(const std::string &s) {
  return s.substr(0, s.find(' '));
}

// A line split into its label and the text after the label field.
struct ParsedLine {
  std::string label;
  std::string body;
};

ParsedLine ParseLine(const std::string &line) {
  ParsedLine p;
  size_t rest = line.find(' ', 6);  // after "SNMP  OOOO:CC|MM"
  if (rest == std::string::npos) return p;
  std::string tail = line.substr(rest + 1);
  for (const std::string &label : kFieldLabels) {
    size_t width = std::max<size_t>(label.size(), 14);
    if (tail.size() > width && tail.compare(0, label.size(), label) == 0 &&
        tail.find_first_not_of(' ', label.size()) >= width) {
      p.label = label;
      p.body = tail.substr(width + 1);
      return p;
    }
  }
  return p;
}

// The octets an octet-string line shows: text lines are the characters, hex
// lines the hexadecimal pairs (told apart by the line's length).
bool LineOctets(const std::string &body, uint8_t count, std::vector<uint8_t> &out) {
  if (count == 0) return body == "<none> ";
  if (body.size() == count + 1u) {
    out.insert(out.end(), body.begin(), body.begin() + count);
    return true;
  }
  if (body.size() != 25u + count) return false;
  for (size_t i = 0; i < count; ++i)
    out.push_back(static_cast<uint8_t>(std::stoul(body.substr(3 * i, 2), nullptr, 16)));
  return true;
}

bool IsOctetValueType(const std::string &type) {
  return type == "(Octet String)" || type == "(IP Address)" || type == "(Opaque)" || type == "(NsapAddr)";
}

}  // namespace

DecodedLines DecodeWithSieve(const std::vector<uint8_t> &message, uint8_t level) {
  DecodedLines d;
  std::vector<uint8_t> buffer(16384);
  DecodePacketExParams p{};
  // A buffer too small is answered with the size needed; the second call uses it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    p = DecodePacketExParams{};
    p.size = kSieveParamsSize;
    p.message = message.data();
    p.messageLength = static_cast<WORD>(message.size());
    p.output = buffer.data();
    p.outputSize = static_cast<DWORD>(buffer.size());
    p.levelOption = level;
    d.result = decodePacketEx(&p);
    d.status = p.status;
    if (d.result != 1 || d.status == SIEVE_STATUS_COMPLETE) break;
    buffer.resize(p.bytesWritten);
  }
  if (d.result != 1) return d;
  for (size_t i = 0; i < p.elementCount; ++i) {
    SieveElementSlot s;
    std::memcpy(&s, buffer.data() + i * sizeof s, sizeof s);
    d.lines.push_back(s.text);
    d.offsets.push_back(s.offset);
    d.counts.push_back(s.octetCount);
  }
  return d;
}

std::vector<std::string> ValueLines(const DecodedLines &decoded) {
  std::vector<std::string> out;
  for (const std::string &line : decoded.lines) {
    ParsedLine p = ParseLine(line);
    if (!p.label.empty() && !Contains(kStructuralLabels, p.label)) out.push_back(line);
  }
  return out;
}

std::vector<std::string> SieveFields(const DecodedLines &decoded) {
  std::vector<std::string> fields;
  std::string lastType;
  // An octet string spread over several lines is gathered before it is emitted.
  std::string pendingLabel, pendingPrefix;
  uint32_t pendingOffset = 0, pendingEnd = 0;
  std::vector<uint8_t> pendingOctets;
  auto flush = [&] {
    if (pendingLabel.empty()) return;
    fields.push_back(pendingLabel + "@" + std::to_string(pendingOffset) + "+" +
                     std::to_string(pendingEnd - pendingOffset) + "=" + pendingPrefix + Hex(pendingOctets));
    pendingLabel.clear();
    pendingOctets.clear();
  };
  for (size_t i = 0; i < decoded.lines.size(); ++i) {
    ParsedLine p = ParseLine(decoded.lines[i]);
    const uint32_t offset = decoded.offsets[i];
    const uint8_t count = decoded.counts[i];
    if (p.label.empty() || p.label == "Tag" || p.label == "Class" || p.label == "Simple type" ||
        p.label == "Length") {
      continue;
    }
    if (p.label == "Object type") {
      lastType = p.body.size() > 16 ? p.body.substr(16) : "";
      if (Contains(kPduNames, lastType)) {
        flush();
        fields.push_back("PDU@" + std::to_string(offset) + "=" + lastType);
      }
      continue;
    }
    const std::string prefix = p.label == "Value" ? lastType + ":" : "";
    if (Contains(kOctetLabels, p.label) || (p.label == "Value" && IsOctetValueType(lastType))) {
      if (p.label != pendingLabel || offset != pendingEnd) {
        flush();
        pendingLabel = p.label;
        pendingPrefix = prefix;
        pendingOffset = offset;
        pendingEnd = offset;
      }
      if (!LineOctets(p.body, count, pendingOctets)) {
        pendingPrefix += "<unreadable line: " + decoded.lines[i] + ">";
      }
      pendingEnd += count;
      continue;
    }
    flush();
    std::string value = p.body.rfind("<none>", 0) == 0 ? "<none>" : FirstToken(p.body);
    fields.push_back(p.label + "@" + std::to_string(offset) + "+" + std::to_string(count) + "=" + prefix +
                     value);
  }
  flush();
  return fields;
}

namespace {

std::map<std::string, std::string> Attributes(const std::string &line) {
  std::map<std::string, std::string> out;
  size_t i = 0;
  while ((i = line.find("=\"", i)) != std::string::npos) {
    size_t keyStart = line.rfind(' ', i);
    size_t valueEnd = line.find('"', i + 2);
    if (keyStart == std::string::npos || valueEnd == std::string::npos) break;
    out[line.substr(keyStart + 1, i - keyStart - 1)] = line.substr(i + 2, valueEnd - i - 2);
    i = valueEnd + 1;
  }
  return out;
}

std::vector<uint8_t> FromHex(const std::string &hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// tshark field name -> the label Sieve gives the same field.
const std::map<std::string, std::string> kPdmlLabels = {
    {"snmp.version", "Version"},
    {"snmp.msgVersion", "Version"},
    {"snmp.community", "Community"},
    {"snmp.request_id", "Request ID"},
    {"snmp.error_status", "Error code"},
    {"snmp.error_index", "Error index"},
    {"snmp.non_repeaters", "Non repeaters"},
    {"snmp.max_repetitions", "Max repetit."},
    {"snmp.enterprise", "Enterprise OID"},
    {"snmp.agent_addr", "Agent IP"},
    {"snmp.generic_trap", "Generic trap"},
    {"snmp.specific_trap", "Specific trap"},
    {"snmp.time_stamp", "Time stamp"},
    {"snmp.msgID", "Message ID"},
    {"snmp.msgMaxSize", "Max size"},
    {"snmp.msgFlags", "Message flags"},
    {"snmp.msgSecurityModel", "Security model"},
    {"snmp.msgAuthoritativeEngineID", "Auth. Eng. ID"},
    {"snmp.msgAuthoritativeEngineBoots", "Auth.Eng.Boots"},
    {"snmp.msgAuthoritativeEngineTime", "Auth.Eng.Time"},
    {"snmp.msgUserName", "User name"},
    {"snmp.msgAuthenticationParameters", "Auth. params"},
    {"snmp.msgPrivacyParameters", "Priv. params"},
    {"snmp.contextEngineID", "Cont. Eng. ID"},
    {"snmp.contextName", "Context name"},
    {"snmp.encryptedPDU", "Encrypt. Data"},
    {"snmp.name", "Object ID"},
};

// tshark's value type (from "Value (X): ...") -> Sieve's type name.
const std::map<std::string, std::string> kValueTypes = {
    {"Integer32", "(Integer)"},     {"OctetString", "(Octet String)"},
    {"OID", "(Object Identifier)"}, {"Null", "(Null)"},
    {"IpAddress", "(IP Address)"},  {"Counter32", "(Counter32)"},
    {"Gauge32", "(Gauge32)"},       {"Unsigned32", "(Gauge32)"},
    {"Timeticks", "(Time Ticks)"},  {"Counter64", "(Counter64)"},
    {"Opaque", "(Opaque)"},         {"NSAP", "(NsapAddr)"},
};

std::string PdmlValue(const std::string &name, std::map<std::string, std::string> &a) {
  const std::string &label = kPdmlLabels.at(name);
  if (Contains(kOctetLabels, label)) return a["value"];
  if (name == "snmp.msgFlags") return std::to_string(std::stoul(a["value"], nullptr, 16));
  return a["show"];
}

}  // namespace

std::vector<CapturedPacket> ParsePdml(const std::string &pdml) {
  std::vector<CapturedPacket> packets;
  std::istringstream in(pdml);
  std::string line;
  CapturedPacket current;
  long base = 0;
  bool inPacket = false;
  while (std::getline(in, line)) {
    if (line.find("<packet>") != std::string::npos) {
      current = CapturedPacket{};
      inPacket = true;
      continue;
    }
    if (line.find("</packet>") != std::string::npos) {
      if (inPacket && !current.fields.empty()) packets.push_back(current);
      inPacket = false;
      continue;
    }
    if (line.find("<field name=\"") == std::string::npos && line.find("<proto name=\"") == std::string::npos)
      continue;
    std::map<std::string, std::string> a = Attributes(line);
    const std::string &name = a["name"];
    if (name == "frame.number") current.frame = std::stoi(a["show"]);
    if (name == "udp.payload") current.payload = FromHex(a["value"]);
    if (name == "snmp" && line.find("<proto") != std::string::npos) base = std::stol(a["pos"]);
    if (name.rfind("snmp.", 0) != 0) continue;
    const std::string where = "@" + std::to_string(std::stol(a["pos"]) - base) + "+" + a["size"] + "=";
    if (name == "snmp.data") {
      current.fields.push_back("PDU@" + std::to_string(std::stol(a["pos"]) - base) + "=" +
                               kPduNames.at(std::stoul(a["show"])));
    } else if (kPdmlLabels.count(name) != 0) {
      current.fields.push_back(kPdmlLabels.at(name) + where + PdmlValue(name, a));
    } else if (name.rfind("snmp.value.", 0) == 0) {
      std::string showname = a["showname"];
      std::string type = showname.substr(7, showname.find(')') - 7);  // "Value (X): ..."
      std::string sieveType = kValueTypes.count(type) ? kValueTypes.at(type) : "(" + type + "?)";
      std::string value = a["show"];
      if (IsOctetValueType(sieveType)) value = a["value"];
      if (name == "snmp.value.null") value = "<none>";
      current.fields.push_back("Value" + where + sieveType + ":" + value);
    } else if (name == "snmp.noSuchObject" || name == "snmp.noSuchInstance" || name == "snmp.endOfMibView") {
      current.fields.push_back("Value" + where + ":<none>");
    }
  }
  return packets;
}

}  // namespace sievetest
