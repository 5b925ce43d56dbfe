// The hex dump, the SNMPv3 parameter block and the decoded message of one
// captured packet.
#include "monitor/PacketDump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/ValueRendering.h"
#include "mibnode/SnmpValueToText.h"
#include "monitor/ConduitMonitor.h"
#include "monitor/MonitorTexts.h"

namespace {

TDecodeCallLog gLastDecodeCalls;

bool IsPrintable(uint8_t b) {
  return b >= 0x20 && b <= 0x7E;
}

std::string HexDataLine(std::span<const uint8_t> message, size_t offset) {
  char head[40];
  std::snprintf(head, sizeof head, "%4d: %05X(%06d)  ", static_cast<int>(offset / 16 + 1),
                static_cast<unsigned>(offset), static_cast<int>(offset));
  std::string line = head;
  const size_t count = std::min<size_t>(16, message.size() - offset);
  std::string chars;
  for (size_t i = 0; i < count; ++i) {
    char hex[4];
    const uint8_t b = message[offset + i];
    std::snprintf(hex, sizeof hex, "%02X ", b);
    line += hex;
    chars.push_back(IsPrintable(b) ? static_cast<char>(b) : '.');
  }
  line.append((16 - count) * 3, ' ');
  line += ' ';
  line += chars;
  return line;
}

// "  " + label padded to 30 + value.
std::string ParameterLine(const std::string &label, const std::string &value) {
  std::string line = "  " + label;
  if (label.size() < 30) line.append(30 - label.size(), ' ');
  return line + value;
}

// An octet string: its text and hex when printable, else its hex.
std::string OctetsValue(const smiOCTETS &octets) {
  if (!octets.ptr || octets.len == 0) return "(zero-length)";
  std::string hex, plain;
  OctetsToMonitorText(&hex, octets, &plain, true);
  if (!plain.empty()) return plain + " [" + hex + "]";
  return hex;
}

std::string NumberValue(uint32_t value) {
  char text[48];
  std::snprintf(text, sizeof text, "%u [%X (hex)]", value, value);
  return text;
}

std::string KeyValue(const smiOCTETS &octets) {
  std::string hex;
  OctetsToText(&hex, octets, true, true, false);
  return hex;
}

std::string ProtocolValue(int32_t value, const char *const names[3]) {
  const uint32_t raw = static_cast<uint32_t>(value);
  const uint32_t plain = raw & 0x7FFFFFFFu;
  std::string text = plain >= 1 && plain <= 3 ? names[plain - 1] : "Unknown";
  if (raw & 0x80000000u) text += " (key is not localized)";
  return text;
}

std::string TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// The name of an OID text; empty when it does not parse or has no name.
std::string ResolvedName(const std::string &oidText) {
  if (oidText.empty()) return std::string();
  smiOID oid{};
  if (SnmpStrToOid(oidText.c_str(), &oid) == SNMPAPI_FAILURE) return std::string();
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&oid));
  return OidTextToResolvedName(oidText);
}

// One decoder call on a zeroed buffer of size bytes (plus the spare);
// an exception counts as a failed call.
struct DecodeRun {
  std::unique_ptr<uint8_t[]> buffer;
  DecodePacketExParams params{};
  bool ok = false;
};

DecodeRun RunDecoder(std::span<const uint8_t> message, uint32_t size, int mode, bool v1Trap, bool decrypted) {
  DecodeRun run;
  run.buffer.reset(new uint8_t[static_cast<size_t>(size) + kDecodeBufferSpare]);
  std::memset(run.buffer.get(), 0, static_cast<size_t>(size) + kDecodeBufferSpare);
  DecodePacketExParams &p = run.params;
  p.size = kSieveParamsSize;
  p.message = message.data();
  p.messageLength = static_cast<WORD>(message.size());
  p.outputSize = size;
  p.titleOption = 1;
  p.separatorOption = 1;
  p.spareOption = 1;
  p.levelOption = static_cast<BYTE>(mode);
  p.reserved22 = 0;
  p.reserved23 = 800;
  p.reserved25 = 10000;
  p.elementCount = 0;
  p.output = run.buffer.get();
  p.isV1Trap = v1Trap ? 1 : 0;
  p.isDecrypted = decrypted ? 1 : 0;
  ++gLastDecodeCalls.calls;
  gLastDecodeCalls.lastOutputSize = size;
  try {
    run.ok = DecodePacket(&p);
  } catch (...) {
    run.ok = false;
  }
  return run;
}

// The text of slot i, checked to lie inside the buffer and to end there.
bool SlotText(const DecodeRun &run, size_t i, std::string &text, uint32_t &tag) {
  const size_t total = static_cast<size_t>(run.params.outputSize) + kDecodeBufferSpare;
  if ((i + 1) * sizeof(SieveElementSlot) > total) return false;
  SieveElementSlot slot;
  std::memcpy(&slot, run.buffer.get() + i * sizeof(SieveElementSlot), sizeof slot);
  const auto *begin = run.buffer.get();
  const auto *at = reinterpret_cast<const uint8_t *>(slot.text);
  if (at < begin || at >= begin + total) return false;
  const void *nul = std::memchr(at, 0, static_cast<size_t>(begin + total - at));
  if (!nul) return false;
  text.assign(reinterpret_cast<const char *>(at), static_cast<const uint8_t *>(nul) - at);
  tag = DecodedLineTag(slot.offset, slot.octetCount, slot.mask);
  return true;
}

// The line of element i with the OID names and running numbers.
std::string AnnotatedLine(std::string text, bool v1Trap, bool resolve, int &objectNumber) {
  if (!resolve) return text;
  // The label follows "SNMP  offset:CC|MM " in its own column; the same words
  // inside a value (a string that reads "Object ID ...") are not a label.
  const size_t bar = text.find('|');
  if (bar == std::string::npos || bar + 4 > text.size()) return text;
  const size_t at = bar + 4;
  const auto labelled = [&](const char *name) { return text.compare(at, std::strlen(name), name) == 0; };
  const char *label = "Object ID";
  if (!labelled(label)) {
    // The decoder's label of a v1 trap's enterprise field.
    label = "Enterprise OID";
    if (!v1Trap || !labelled(label)) return text;
  }
  const std::string oid = TrimBlanks(std::string_view(text).substr(at + std::strlen(label)));
  // Without a MIB name the resolver gives the numbers back: nothing to add.
  const std::string name = ResolvedName(oid);
  if (!name.empty() && name != oid && name != "." + oid) text += " (" + name + ")";
  if (std::strcmp(label, "Object ID") == 0) text += " #" + std::to_string(++objectNumber);
  return text;
}

}  // namespace

std::vector<std::string> HexDumpLines(std::span<const uint8_t> message) {
  std::vector<std::string> lines;
  if (message.empty()) return lines;
  char size[48];
  std::snprintf(size, sizeof size, "  Size = %05X(%06d)", static_cast<unsigned>(message.size()),
                static_cast<int>(message.size()));
  lines.emplace_back(size);
  lines.emplace_back();
  for (size_t offset = 0; offset < message.size(); offset += 16)
    lines.push_back(HexDataLine(message, offset));
  return lines;
}

void DumpSnmpTransport(std::vector<std::string> &lines, const TMonitorHookData &packet) {
  lines.push_back(
      ParameterLine("Message Transport: ", MonitorTransportText(packet.nFTlType, packet.nFTlDomain)));
  lines.push_back(ParameterLine("Message Protocol: ", MonitorVersionText(packet.nFSnmpProtocolVersion)));
  lines.emplace_back();
}

void DumpSnmpV3Parameters(std::vector<std::string> &lines, const TMonitorHookData &p, bool showKeys) {
  static const char *const kModels[] = {"None", "USM (User-based Security Model)",
                                        "TSM (Transport Security Model)"};
  static const char *const kLevels[] = {"None", "Authentication", "Authentication and privacy"};
  static const char *const kAuth[] = {"None", "HMAC-MD5", "HMAC-SHA"};
  static const char *const kPriv[] = {"None", "CBC-DES", "CFB-AES-128"};
  lines.emplace_back("SNMPv3 Message Parameters");
  lines.emplace_back();
  DumpSnmpTransport(lines, p);
  const char *model = p.nFSecurityModel == 0   ? kModels[0]
                      : p.nFSecurityModel == 3 ? kModels[1]
                      : p.nFSecurityModel == 4 ? kModels[2]
                                               : "Unknown";
  lines.push_back(ParameterLine("Security model: ", model));
  if (p.nFSecurityModel == 3) {
    const int level = p.nFSecurityLevel;
    lines.push_back(
        ParameterLine("Security level: ", level >= 1 && level <= 3 ? kLevels[level - 1] : "Unknown"));
    lines.push_back(ParameterLine("Context name: ", OctetsValue(p.pFContextName)));
    lines.push_back(ParameterLine("Context engine ID: ", OctetsValue(p.pFContextEngineId)));
    lines.push_back(ParameterLine("Security name: ", OctetsValue(p.pFSecurityName)));
    lines.push_back(ParameterLine("Security engine ID: ", OctetsValue(p.pFSecurityEngineId)));
    lines.push_back(ParameterLine("Local engine boots: ", NumberValue(p.dwFLocalEngineBoots)));
    lines.push_back(ParameterLine("Local engine time: ", NumberValue(p.dwFLocalEngineTime)));
    lines.push_back(ParameterLine("Remote engine boots: ", NumberValue(p.dwFRemoteEngineBoots)));
    lines.push_back(ParameterLine("Remote engine Time: ", NumberValue(p.dwFRemoteEngineTime)));
    if (level > 1) {
      lines.push_back(ParameterLine("Authentication protocol: ", ProtocolValue(p.nFAuthProtocol, kAuth)));
      if (showKeys && p.pFAuthKey.len)
        lines.push_back(ParameterLine("Authentication key: ", KeyValue(p.pFAuthKey)));
      if (showKeys && p.pFAuthKeyLocalized.len)
        lines.push_back(ParameterLine("Localized authentication key: ", KeyValue(p.pFAuthKeyLocalized)));
    }
    if (level > 2) {
      lines.push_back(ParameterLine("Privacy protocol: ", ProtocolValue(p.nFPrivProtocol, kPriv)));
      if (showKeys && p.pFPrivKey.len) lines.push_back(ParameterLine("Privacy key: ", KeyValue(p.pFPrivKey)));
      if (showKeys && p.pFPrivKeyLocalized.len)
        lines.push_back(ParameterLine("Localized privacy key: ", KeyValue(p.pFPrivKeyLocalized)));
    }
  }
  lines.emplace_back();
}

bool DumpDecodedPacket(std::vector<TDecodedLine> &lines, std::span<const uint8_t> message, bool bSnmpV1Trap,
                       bool bSnmpV3Opened, TDecodeOptions &options) {
  gLastDecodeCalls = {};
  if (options.decodingMode == 0) {
    lines.push_back({kDecoderDisabled, 0});
    lines.push_back({"", 0});
    return true;
  }
  lines.push_back({bSnmpV3Opened ? "Decoded SNMP Message (Decrypted) " : "Decoded SNMP Message", 0});
  lines.push_back({"", 0});
  if (options.decodingMode < 1 || options.decodingMode > 4) options.decodingMode = 1;
  // The record carries 16 bits of length: a longer message is not handed
  // over cut short.
  if (message.empty() || message.size() > 0xFFFF) return false;
  uint32_t size = kDecodeFirstBufferSize;
  DecodeRun run;
  for (;;) {
    run = RunDecoder(message, size, options.decodingMode, bSnmpV1Trap, bSnmpV3Opened);
    const WORD status = run.params.status;
    if (!run.ok || status == SIEVE_STATUS_NOT_DECODABLE) return false;
    const bool short_ = status == SIEVE_STATUS_NO_ROOM_FOR_SLOTS || status == SIEVE_STATUS_NO_ROOM_FOR_TEXT;
    if (short_ && size == kDecodeFirstBufferSize) {
      const uint32_t asked = run.params.bytesWritten;  // a packed field: read by value
      size = asked > kDecodeFirstBufferSize ? std::min(asked, kDecodeLargestBufferSize)
                                            : kDecodeLargestBufferSize;
      continue;
    }
    if (short_ && size < kDecodeLargestBufferSize) {
      size = kDecodeLargestBufferSize;
      continue;
    }
    break;
  }
  if (run.params.elementCount == 0) return false;
  int objectNumber = 0;
  char number[16];
  for (size_t i = 0; i < run.params.elementCount; ++i) {
    std::string text;
    uint32_t tag = 0;
    if (!SlotText(run, i, text, tag)) break;
    std::snprintf(number, sizeof number, "%04d: ", static_cast<int>(i + 1));
    lines.push_back(
        {number + AnnotatedLine(std::move(text), bSnmpV1Trap, options.resolveOids, objectNumber), tag});
  }
  return true;
}

TDecodeCallLog LastDecodeCalls() {
  return gLastDecodeCalls;
}

bool PacketIsV1Trap(const TMonitorHookData &p) {
  return p.nFSnmpProtocolVersion == 1 && p.bFSnmpV1Trap &&
         (p.nFSnmpPacketType == 164 || p.nFSnmpPacketType == 167);
}

std::vector<uint8_t> DecryptedMessage(const TMonitorHookData &p) {
  const auto message = TMonitorHookData::Bytes(p.pFPacket);
  // The encrypted PDU as the message carries it, its OCTET STRING header
  // included, at the message's end: put in its place, the decrypted scoped
  // PDU reads as a plain one.
  const auto encrypted = TMonitorHookData::Bytes(p.pFEncryptedPdu);
  const auto decrypted = TMonitorHookData::Bytes(p.pFDecryptedPdu);
  if (encrypted.empty() || decrypted.empty() || message.size() <= encrypted.size() ||
      decrypted.size() > encrypted.size())
    return {};
  std::vector<uint8_t> copy(message.begin(), message.end());
  const size_t start = message.size() - encrypted.size();
  std::fill(copy.begin() + static_cast<std::ptrdiff_t>(start), copy.end(), 0);
  std::copy(decrypted.begin(), decrypted.end(), copy.begin() + static_cast<std::ptrdiff_t>(start));
  return copy;
}

TPacketDump DumpPacket(const TMonitorHookData &p, TPacketDumpOptions &options) {
  TPacketDump dump;
  const auto message = TMonitorHookData::Bytes(p.pFPacket);
  if (message.empty()) return dump;
  const bool v1Trap = PacketIsV1Trap(p);
  if (options.displaySnmpV3Parameters && p.nFSnmpProtocolVersion == 3) {
    std::vector<std::string> block;
    DumpSnmpV3Parameters(block, p, options.showKeys);
    for (std::string &line : block) dump.decoded.push_back({std::move(line), 0});
  }
  bool hexDone = false;
  if (options.displayDecoder && IsProtocolDecoderLoaded()) {
    bool ok;
    if (!options.showDecrypted) {
      ok = DumpDecodedPacket(dump.decoded, message, v1Trap, false, options.decode);
    } else {
      const std::vector<uint8_t> opened = DecryptedMessage(p);
      if (!opened.empty() && options.displayHexDump) {
        dump.hex = {"SNMP Message (Decrypted)", ""};
        for (std::string &line : HexDumpLines(opened)) dump.hex.push_back(std::move(line));
        hexDone = true;
      }
      ok = opened.empty() ? DumpDecodedPacket(dump.decoded, message, v1Trap, false, options.decode)
                          : DumpDecodedPacket(dump.decoded, opened, v1Trap, true, options.decode);
    }
    if (!ok) {
      dump.decoded.push_back({kDecodingError, 0});
      dump.decoded.push_back({"", 0});
    }
  } else {
    dump.decoded.push_back({kDecoderNotLoaded, 0});
    dump.decoded.push_back({"", 0});
    dump.decoded.push_back({"", 0});
  }
  if (options.displayHexDump && !hexDone) {
    dump.hex = {"SNMP Message", ""};
    for (std::string &line : HexDumpLines(message)) dump.hex.push_back(std::move(line));
  }
  return dump;
}
