// What the packet views show of one captured message: the hex and character
// dump, the SNMPv3 parameter block and the message as the protocol decoder
// annotates it, one line per element with the element's bytes as its tag.
// The window's views and the packet print both take their lines from here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "monitor/MonitorHookData.h"

// A decoded line and its tag: bits 16-31 the element's offset in the
// dumped message, bits 8-15 its length (low 8 bits), bits 0-7 its bit mask;
// 0 for lines that describe no element.
struct TDecodedLine {
  std::string text;
  uint32_t tag = 0;
  bool operator==(const TDecodedLine &) const = default;
};
[[nodiscard]] constexpr uint32_t DecodedLineTag(uint32_t offset, uint32_t length, uint32_t mask) {
  return ((offset & 0xFFFF) << 16) | ((length & 0xFF) << 8) | (mask & 0xFF);
}
[[nodiscard]] constexpr int TagOffset(uint32_t tag) {
  return static_cast<int>(tag >> 16);
}
[[nodiscard]] constexpr int TagLength(uint32_t tag) {
  return static_cast<int>((tag >> 8) & 0xFF);
}

// The texts of the views that are fixed.
inline constexpr char kDecoderNotLoaded[] = "SNMP Protocol Decoder is not loaded";
inline constexpr char kDecoderDisabled[] = "SNMP Protocol Decoder is disabled.";
inline constexpr char kDecodingError[] =
    "Error decoding packet. Please verify protocol decoder installation.";

// The decoder's first output buffer and the largest it is ever given.
inline constexpr uint32_t kDecodeFirstBufferSize = 25600;
inline constexpr uint32_t kDecodeLargestBufferSize = 2 * 1024 * 1024;
inline constexpr uint32_t kDecodeBufferSpare = 10240;

// The hex dump: the size line, an empty line, one line per 16 bytes; none
// for an empty message.
[[nodiscard]] std::vector<std::string> HexDumpLines(std::span<const uint8_t> message);

// The parameter block of an SNMPv3 message. Keys are written only with
// showKeys (the "ProtocolSecurityKeys" preference).
void DumpSnmpTransport(std::vector<std::string> &lines, const TMonitorHookData &packet);
void DumpSnmpV3Parameters(std::vector<std::string> &lines, const TMonitorHookData &packet, bool showKeys);

// How the decoded message is asked for and annotated.
struct TDecodeOptions {
  int decodingMode = 1;     // 0 no decoder, 1 compact, 2 standard (1 to 4 passed on)
  bool resolveOids = true;  // names from the MIB database after the OIDs
};

// The decoded message; false when the decoder could not decode it (nothing
// but the header was added then). A mode outside 0-4 is set to 1 first.
bool DumpDecodedPacket(std::vector<TDecodedLine> &lines, std::span<const uint8_t> message, bool bSnmpV1Trap,
                       bool bSnmpV3Opened, TDecodeOptions &options);
// The number of decoder calls the last DumpDecodedPacket made and the last
// buffer size it gave (for tests of the retry rule).
struct TDecodeCallLog {
  int calls = 0;
  uint32_t lastOutputSize = 0;
};
[[nodiscard]] TDecodeCallLog LastDecodeCalls();

// Everything the two views show for one packet.
struct TPacketDumpOptions {
  bool displayHexDump = true;
  bool displayDecoder = true;
  bool displaySnmpV3Parameters = true;
  bool showDecrypted = false;
  bool showKeys = false;
  TDecodeOptions decode;
};
struct TPacketDump {
  std::vector<std::string> hex;       // the hex dump view's lines (empty when it is hidden)
  std::vector<TDecodedLine> decoded;  // the decoded view's lines
};
[[nodiscard]] TPacketDump DumpPacket(const TMonitorHookData &packet, TPacketDumpOptions &options);
// The SNMPv1-trap flag the decoder is given for a packet.
[[nodiscard]] bool PacketIsV1Trap(const TMonitorHookData &packet);
// The message with its decrypted scoped PDU in place of the encrypted one;
// empty when the packet does not allow it.
[[nodiscard]] std::vector<uint8_t> DecryptedMessage(const TMonitorHookData &packet);
