// The fields of an SNMP message in one comparable form, from two sources:
// the lines Sieve prints, and tshark's PDML dissection of the same packet.
// Each field reads "Label@offset+size=value" (octet strings as lowercase hex,
// binding values prefixed by their type name, PDU types as "PDU@offset=name").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sievetest {

struct DecodedLines {
  int result = 0;
  int status = 0;
  std::vector<std::string> lines;
  std::vector<uint32_t> offsets;
  std::vector<uint8_t> counts;
};

// Calls decodePacketEx at the given level (1 compact, 2 detailed).
DecodedLines DecodeWithSieve(const std::vector<uint8_t> &message, uint8_t level);

// The fields of Sieve's detailed decoding of a message.
std::vector<std::string> SieveFields(const DecodedLines &decoded);
// The lines of the value elements only (no tag views, lengths or separators).
std::vector<std::string> ValueLines(const DecodedLines &decoded);

struct CapturedPacket {
  int frame = 0;
  std::vector<uint8_t> payload;     // the UDP payload: one SNMP message
  std::vector<std::string> fields;  // as tshark dissects it
};

// Packets of a PDML document (tshark -T pdml) that carry SNMP.
std::vector<CapturedPacket> ParsePdml(const std::string &pdml);

}  // namespace sievetest
