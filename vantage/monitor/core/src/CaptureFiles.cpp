// Capture files: the binary ".vtm" records and the XML ".vtmx" writer (the
// reader is CaptureXmlReader.cpp).
#include "monitor/CaptureFiles.h"

#include <cstring>
#include <ctime>

#include "platform/text.h"
#include "snmpvalues/TimeStamps.h"

namespace {

// ---- binary ----------------------------------------------------------------

void PutU32(std::vector<uint8_t> &out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutU64(std::vector<uint8_t> &out, size_t at, uint64_t value) {
  for (int i = 0; i < 8; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Builds the block and the data area together: each slot records the data
// area's length before its bytes are appended.
class TBinaryRecord {
 public:
  TBinaryRecord() : block_(kCaptureBlockSize, 0) {}
  void U32(size_t at, uint32_t value) { PutU32(block_, at, value); }
  void I32(size_t at, int32_t value) { PutU32(block_, at, static_cast<uint32_t>(value)); }
  void Byte(size_t at, bool value) { block_[at] = value ? 1 : 0; }
  void Slot(size_t at, const smiOCTETS &octets) { Slot(at, octets.len, TMonitorHookData::Bytes(octets)); }
  void Slot(size_t at, const smiOID &oid) {
    std::vector<uint8_t> bytes;
    for (smiUINT32 i = 0; oid.ptr && i < oid.len; ++i)
      for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(oid.ptr[i] >> (8 * b)));
    Slot(at, oid.ptr ? oid.len : 0, bytes);
  }
  // A slot that stays empty (keys are never written).
  void EmptySlot(size_t) {}
  std::vector<uint8_t> Finish(uint32_t index) {
    U32(8, static_cast<uint32_t>(data_.size()));
    std::vector<uint8_t> out = std::move(block_);
    out.insert(out.end(), data_.begin(), data_.end());
    const size_t tail = out.size();
    out.resize(tail + 8);
    PutU32(out, tail, index);
    PutU32(out, tail + 4, kCaptureBlockMark);
    return out;
  }

 private:
  void Slot(size_t at, uint32_t length, std::span<const uint8_t> bytes) {
    if (length == 0 || bytes.empty()) return;
    PutU32(block_, at, length);
    PutU64(block_, at + 8, data_.size());
    data_.insert(data_.end(), bytes.begin(), bytes.end());
  }
  std::vector<uint8_t> block_;
  std::vector<uint8_t> data_;
};

// ---- XML -------------------------------------------------------------------

std::u16string Wide(const std::string &text) {
  return kx::Utf8ToUtf16(text);
}

HQUILLNODE AddOctets(HQUILLDOC doc, HQUILLNODE parent, const char16_t *name, const smiOCTETS &octets) {
  return XmlAddNodeOctets(doc, parent, name, octets.ptr, octets.ptr ? static_cast<int>(octets.len) : 0);
}

std::string OidText(const smiOID &oid) {
  std::string text;
  for (smiUINT32 i = 0; oid.ptr && i < oid.len; ++i) {
    if (i) text += '.';
    text += std::to_string(oid.ptr[i]);
  }
  return text;
}

int64_t ZoneBiasSeconds() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return -static_cast<int64_t>(local.tm_gmtoff);
}

}  // namespace

std::vector<uint8_t> CaptureBinaryHeader(uint32_t count) {
  std::vector<uint8_t> header(kCaptureHeaderSize, 0);
  PutU32(header, 0, kCaptureFileMagic);
  PutU32(header, 4, kCaptureFileVersion);
  static constexpr char kSignature[] = "VantageMoniFile";
  std::memcpy(header.data() + 8, kSignature, sizeof kSignature - 1);
  PutU32(header, 32, count);
  PutU32(header, 36, kCaptureHeaderEnd);
  return header;
}

std::vector<uint8_t> CaptureBinaryPacket(const TMonitorHookData &p, uint32_t nIndex) {
  TBinaryRecord r;
  r.U32(0, kCaptureBlockMark);
  r.U32(4, 1);
  r.U32(12, nIndex);
  r.U32(16, p.dwFDateTime);
  r.Slot(24, p.pFPacket);
  r.Slot(40, p.pFEncryptedPdu);
  r.Slot(56, p.pFDecryptedPdu);
  r.I32(72, p.nFDecryptedPduOffset);
  r.I32(76, p.nFAuthPrivError);
  r.Slot(80, p.pFCommunity);
  r.I32(96, p.nFDirection);
  r.I32(100, p.nFSnmpProtocolVersion);
  r.I32(104, p.nFSnmpPacketType);
  r.I32(108, p.nFTlType);
  r.Slot(112, p.pFDestAddress);
  r.I32(128, p.nFDestPort);
  r.Slot(136, p.pFSourceAddress);
  r.I32(152, p.nFSourcePort);
  r.I32(156, p.nFSecurityModel);
  r.I32(160, p.nFSecurityLevel);
  r.U32(164, p.dwFLocalEngineBoots);
  r.U32(168, p.dwFLocalEngineTime);
  r.U32(172, p.dwFRemoteEngineBoots);
  r.U32(176, p.dwFRemoteEngineTime);
  r.Slot(184, p.pFContextName);
  r.Slot(200, p.pFContextEngineId);
  r.Slot(216, p.pFSecurityName);
  r.Slot(232, p.pFSecurityEngineId);
  r.Slot(248, p.pFLocalSecurityEngineId);
  r.I32(264, p.nFAuthProtocol);
  r.EmptySlot(272);  // authentication key
  r.EmptySlot(288);  // localized authentication key
  r.I32(304, p.nFPrivProtocol);
  r.EmptySlot(312);  // privacy key
  r.EmptySlot(328);  // localized privacy key
  r.Byte(344, p.bFSnmpV1Trap);
  r.Byte(345, p.bFRetransmit);
  r.U32(348, p.dwFRequestId);
  r.U32(352, p.dwFMessageId);
  r.I32(356, p.nFErrorStatus);
  r.I32(360, p.nFErrorIndex);
  r.I32(364, p.nFNonRepeaters);
  r.I32(368, p.nFMaxRepetitions);
  r.I32(372, p.nFTrapGenericType);
  r.I32(376, p.nFTrapSpecificType);
  r.U32(380, p.dwFTrapTimeStamp);
  r.Slot(384, p.pFTrapEnterpriseOid);
  r.Slot(400, p.pFTrapAddress);
  r.I32(416, p.nFReserved1);
  r.I32(420, p.nFReserved2);
  r.Slot(424, p.pFReserved3);
  r.U32(444, kCaptureBlockMark);
  return r.Finish(nIndex);
}

bool SaveToFileBinary(const TMonitorHookData &packet, std::FILE *file, int nIndex) {
  if (!file) return false;
  const std::vector<uint8_t> record = CaptureBinaryPacket(packet, static_cast<uint32_t>(nIndex));
  return std::fwrite(record.data(), 1, record.size(), file) == record.size();
}

bool SaveToFileXml(const TMonitorHookData &p, HQUILLDOC doc, HQUILLNODE packets, int nIndex) {
  HQUILLNODE n = XmlAddNode(doc, packets, u"packet", u"");
  if (!n) return false;
  XmlAddAttributeInteger(doc, n, u"idx", nIndex + 1);
  const bool v3 = p.nFSnmpProtocolVersion == 3;
  const bool bulk = p.nFSnmpPacketType == 165;
  // The capture time (local time counted as if it were UTC) in the
  // program's date and time formats.
  XmlAddNode(doc, n, u"time", Wide(DateTimeToText(UnixToDateTime(p.dwFDateTime))));
  XmlAddNodeInt64(doc, n, u"time_unix", p.dwFDateTime);
  XmlAddNodeInt64(doc, n, u"time_unix_utc", static_cast<int64_t>(p.dwFDateTime) + ZoneBiasSeconds());
  if (p.nFReserved1 & kMonitorMillisecondsValid)
    XmlAddNodeInteger(doc, n, u"time_unix_th", p.nFReserved1 & 0x3FF);
  AddOctets(doc, n, u"packet_pdu", p.pFPacket);
  if (v3) {
    AddOctets(doc, n, u"packet_encrypted_pdu", p.pFEncryptedPdu);
    AddOctets(doc, n, u"packet_decrypted_pdu", p.pFDecryptedPdu);
    XmlAddNodeInteger(doc, n, u"packet_decrypted_pdu_offset", p.nFDecryptedPduOffset);
    XmlAddNodeInteger(doc, n, u"auth_priv_error", p.nFAuthPrivError);
  }
  AddOctets(doc, n, u"community", p.pFCommunity);
  XmlAddNodeInteger(doc, n, u"direction", p.nFDirection);
  XmlAddNodeInteger(doc, n, u"snmp_protocol_version", p.nFSnmpProtocolVersion);
  XmlAddNodeInteger(doc, n, u"snmp_pdu_type", p.nFSnmpPacketType);
  XmlAddNodeInteger(doc, n, u"transport_type", p.nFTlType);
  AddOctets(doc, n, u"dst_address", p.pFDestAddress);
  XmlAddNodeInteger(doc, n, u"dst_port", p.nFDestPort);
  AddOctets(doc, n, u"src_address", p.pFSourceAddress);
  XmlAddNodeInteger(doc, n, u"src_port", p.nFSourcePort);
  XmlAddNodeInteger(doc, n, u"security_model", p.nFSecurityModel);
  XmlAddNodeInteger(doc, n, u"security_level", p.nFSecurityLevel);
  if (v3) {
    XmlAddNodeInteger(doc, n, u"local_engine_boots", static_cast<int32_t>(p.dwFLocalEngineBoots));
    XmlAddNodeInteger(doc, n, u"local_engine_time", static_cast<int32_t>(p.dwFLocalEngineTime));
    XmlAddNodeInteger(doc, n, u"remote_engine_boots", static_cast<int32_t>(p.dwFRemoteEngineBoots));
    XmlAddNodeInteger(doc, n, u"remote_engine_time", static_cast<int32_t>(p.dwFRemoteEngineTime));
    AddOctets(doc, n, u"context_name", p.pFContextName);
    AddOctets(doc, n, u"context_engine_id", p.pFContextEngineId);
    AddOctets(doc, n, u"security_name", p.pFSecurityName);
    AddOctets(doc, n, u"security_engine_id", p.pFSecurityEngineId);
    AddOctets(doc, n, u"local_security_engine_id", p.pFLocalSecurityEngineId);
    // The protocols are kept; the keys themselves never reach a file.
    XmlAddNodeInteger(doc, n, u"auth_protocol", p.nFAuthProtocol);
    XmlAddNodeOctets(doc, n, u"auth_protocol_data", nullptr, 0);
    XmlAddNodeOctets(doc, n, u"auth_protocol_loc_data", nullptr, 0);
    XmlAddNodeInteger(doc, n, u"priv_protocol", p.nFPrivProtocol);
    XmlAddNodeOctets(doc, n, u"priv_protocol_data", nullptr, 0);
    XmlAddNodeOctets(doc, n, u"priv_protocol_loc_data", nullptr, 0);
  }
  XmlAddNodeBool(doc, n, u"v1_trap", p.bFSnmpV1Trap);
  XmlAddNodeBool(doc, n, u"retransmit", p.bFRetransmit);
  XmlAddNodeInteger(doc, n, u"request_id", static_cast<int32_t>(p.dwFRequestId));
  if (v3) XmlAddNodeInteger(doc, n, u"message_id", static_cast<int32_t>(p.dwFMessageId));
  if (bulk) {
    XmlAddNodeInteger(doc, n, u"non_repeaters", p.nFNonRepeaters);
    XmlAddNodeInteger(doc, n, u"max_repetitions", p.nFMaxRepetitions);
  } else {
    XmlAddNodeInteger(doc, n, u"error_status", p.nFErrorStatus);
    XmlAddNodeInteger(doc, n, u"error_index", p.nFErrorIndex);
  }
  if (p.bFSnmpV1Trap) {
    XmlAddNodeInteger(doc, n, u"v1_trap_generic_type", p.nFTrapGenericType);
    XmlAddNodeInteger(doc, n, u"v1_trap_specific_type", p.nFTrapSpecificType);
    XmlAddNodeInteger(doc, n, u"v1_trap_time_stamp", static_cast<int32_t>(p.dwFTrapTimeStamp));
    XmlAddNode(doc, n, u"v1_trap_enterprise_oid", Wide(OidText(p.pFTrapEnterpriseOid)));
    AddOctets(doc, n, u"v1_trap_agent_address", p.pFTrapAddress);
  }
  return true;
}

bool SaveMonitorXml(const TMonitorHook &hook, const std::string &sFileName,
                    const TCaptureMessageSink &messages, const TCaptureProgress &progress) {
  TXmlDocument document = XmlCreateVantageDocument(vantage_xml::GenericSnmpTraceFile, false);
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  const int count = hook.GetDataCount();
  if (!XmlAddNodeInteger(doc, document.General(), u"number_of_packets", count)) return false;
  HQUILLNODE packets = XmlAddSection(doc, document.Root(), u"Packets", u"packets");
  if (!packets) return false;
  if (progress) progress(0, count);
  for (int i = 0; i < count; ++i) {
    if ((i & 15) == 15 && progress) progress(i + 1, count);
    const TMonitorHookData *packet = hook.GetDataDescriptor(i);
    if (!packet || !SaveToFileXml(*packet, doc, packets, i)) {
      if (messages) messages("Error saving to file.");
      if (!packet) break;
    }
  }
  // The packets carry communities: the file is the user's alone.
  return XmlSaveDocument(document, sFileName, /*ownerOnly=*/true);
}
