// Reading ".vtmx" capture files: the texts of a "packet" element's children
// are gathered, from a document tree or while the document streams, and one
// set of rules turns them into a captured packet.
#include <string_view>

#include "monitor/CaptureFiles.h"
#include "platform/folders.h"
#include "platform/text.h"
#include "quill/QuillStream.h"

namespace {

// The children of a "packet" element that the reader takes, in the order it
// takes them (which is the order of their messages).
enum TCaptureField : int {
  cfTimeUnix,
  cfTimeUnixTh,
  cfPacketPdu,
  cfEncryptedPdu,
  cfDecryptedPdu,
  cfDecryptedPduOffset,
  cfAuthPrivError,
  cfCommunity,
  cfDirection,
  cfProtocolVersion,
  cfPduType,
  cfTransportType,
  cfDstAddress,
  cfDstPort,
  cfSrcAddress,
  cfSrcPort,
  cfSecurityModel,
  cfSecurityLevel,
  cfLocalEngineBoots,
  cfLocalEngineTime,
  cfRemoteEngineBoots,
  cfRemoteEngineTime,
  cfContextName,
  cfContextEngineId,
  cfSecurityName,
  cfSecurityEngineId,
  cfLocalSecurityEngineId,
  cfAuthProtocol,
  cfAuthKey,
  cfAuthKeyLocalized,
  cfPrivProtocol,
  cfPrivKey,
  cfPrivKeyLocalized,
  cfV1Trap,
  cfRetransmit,
  cfRequestId,
  cfMessageId,
  cfNonRepeaters,
  cfMaxRepetitions,
  cfErrorStatus,
  cfErrorIndex,
  cfTrapGenericType,
  cfTrapSpecificType,
  cfTrapTimeStamp,
  cfTrapEnterpriseOid,
  cfTrapAgentAddress,
  cfNone
};

// An octets field is the packet's first child element of its name; any
// other field is its first child node of the name (an element, a processing
// instruction, or an entity reference, whose text is its replacement text).
struct TCaptureFieldName {
  std::string_view name;
  bool octets;
};

constexpr TCaptureFieldName kCaptureFields[cfNone] = {
    {"time_unix", false},
    {"time_unix_th", false},
    {"packet_pdu", true},
    {"packet_encrypted_pdu", true},
    {"packet_decrypted_pdu", true},
    {"packet_decrypted_pdu_offset", false},
    {"auth_priv_error", false},
    {"community", true},
    {"direction", false},
    {"snmp_protocol_version", false},
    {"snmp_pdu_type", false},
    {"transport_type", false},
    {"dst_address", true},
    {"dst_port", false},
    {"src_address", true},
    {"src_port", false},
    {"security_model", false},
    {"security_level", false},
    {"local_engine_boots", false},
    {"local_engine_time", false},
    {"remote_engine_boots", false},
    {"remote_engine_time", false},
    {"context_name", true},
    {"context_engine_id", true},
    {"security_name", true},
    {"security_engine_id", true},
    {"local_security_engine_id", true},
    {"auth_protocol", false},
    {"auth_protocol_data", true},
    {"auth_protocol_loc_data", true},
    {"priv_protocol", false},
    {"priv_protocol_data", true},
    {"priv_protocol_loc_data", true},
    {"v1_trap", false},
    {"retransmit", false},
    {"request_id", false},
    {"message_id", false},
    {"non_repeaters", false},
    {"max_repetitions", false},
    {"error_status", false},
    {"error_index", false},
    {"v1_trap_generic_type", false},
    {"v1_trap_specific_type", false},
    {"v1_trap_time_stamp", false},
    {"v1_trap_enterprise_oid", false},
    {"v1_trap_agent_address", true},
};

TCaptureField CaptureFieldNamed(std::string_view name) {
  for (int i = 0; i < cfNone; ++i)
    if (kCaptureFields[i].name == name) return static_cast<TCaptureField>(i);
  return cfNone;
}

// Dotted decimal into sub-identifiers; empty when the text is not one.
std::vector<smiUINT32> ParseOid(std::string_view text) {
  std::vector<smiUINT32> ids;
  uint64_t value = 0;
  bool digit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + static_cast<uint64_t>(c - '0');
      if (value > 0xFFFFFFFFull) return {};
      digit = true;
    } else if (c == '.' && digit) {
      ids.push_back(static_cast<smiUINT32>(value));
      value = 0;
      digit = false;
    } else {
      return {};
    }
  }
  if (!digit) return text.empty() ? ids : std::vector<smiUINT32>{};
  ids.push_back(static_cast<smiUINT32>(value));
  return ids;
}

// What a "packet" element holds for each field: whether the field's node is
// there, its text, and for an octets element its "format" and "size".
class TCapturePacketTexts {
 public:
  struct Field {
    bool present = false;
    std::string text;
    std::string format;
    int32_t size = -1;
  };

  // Empties every field (the texts keep their memory for the next packet).
  void Clear() {
    for (Field &f : fields_) f.present = false;
  }
  // Marks the field present and returns its text, emptied, to be filled.
  std::string &Start(TCaptureField field) {
    Field &f = fields_[field];
    f.present = true;
    f.text.clear();
    return f.text;
  }
  // An octets element's "format" ("asc" when it has none) and "size" (-1
  // when it has none or it is no number).
  void SetOctetsAttributes(TCaptureField field, std::string format, int32_t size) {
    fields_[field].format = std::move(format);
    fields_[field].size = size;
  }
  [[nodiscard]] bool Present(TCaptureField field) const { return fields_[field].present; }

  // Fills packet number index (1-based) from the texts; a size that
  // disagrees with the bytes read goes to messages.
  void Fill(TMonitorHookData &p, int index, const TCaptureMessageSink &messages) {
    int64_t time = 0;
    if (!Present(cfTimeUnix) || !XmlTextToInt64(fields_[cfTimeUnix].text, time)) time = 0;
    p.dwFDateTime = static_cast<uint32_t>(time);
    const int32_t ms = Int(cfTimeUnixTh, -1);
    if (ms >= 0 && ms <= 999) p.nFReserved1 = ms + kMonitorMillisecondsValid;
    Octets(cfPacketPdu, p.pFPacket, index, messages);
    Octets(cfEncryptedPdu, p.pFEncryptedPdu, index, messages);
    Octets(cfDecryptedPdu, p.pFDecryptedPdu, index, messages);
    p.nFDecryptedPduOffset = Int(cfDecryptedPduOffset);
    p.nFAuthPrivError = Int(cfAuthPrivError);
    Octets(cfCommunity, p.pFCommunity, index, messages);
    p.nFDirection = Int(cfDirection);
    p.nFSnmpProtocolVersion = Int(cfProtocolVersion);
    p.nFSnmpPacketType = Int(cfPduType);
    p.nFTlType = Int(cfTransportType);
    Octets(cfDstAddress, p.pFDestAddress, index, messages);
    p.nFDestPort = Int(cfDstPort);
    Octets(cfSrcAddress, p.pFSourceAddress, index, messages);
    p.nFSourcePort = Int(cfSrcPort);
    p.nFSecurityModel = Int(cfSecurityModel);
    p.nFSecurityLevel = Int(cfSecurityLevel);
    p.dwFLocalEngineBoots = static_cast<uint32_t>(Int(cfLocalEngineBoots));
    p.dwFLocalEngineTime = static_cast<uint32_t>(Int(cfLocalEngineTime));
    p.dwFRemoteEngineBoots = static_cast<uint32_t>(Int(cfRemoteEngineBoots));
    p.dwFRemoteEngineTime = static_cast<uint32_t>(Int(cfRemoteEngineTime));
    Octets(cfContextName, p.pFContextName, index, messages);
    Octets(cfContextEngineId, p.pFContextEngineId, index, messages);
    Octets(cfSecurityName, p.pFSecurityName, index, messages);
    Octets(cfSecurityEngineId, p.pFSecurityEngineId, index, messages);
    Octets(cfLocalSecurityEngineId, p.pFLocalSecurityEngineId, index, messages);
    p.nFAuthProtocol = Int(cfAuthProtocol);
    Octets(cfAuthKey, p.pFAuthKey, index, messages);
    Octets(cfAuthKeyLocalized, p.pFAuthKeyLocalized, index, messages);
    p.nFPrivProtocol = Int(cfPrivProtocol);
    Octets(cfPrivKey, p.pFPrivKey, index, messages);
    Octets(cfPrivKeyLocalized, p.pFPrivKeyLocalized, index, messages);
    p.bFSnmpV1Trap = Bool(cfV1Trap);
    p.bFRetransmit = Bool(cfRetransmit);
    p.dwFRequestId = static_cast<uint32_t>(Int(cfRequestId));
    p.dwFMessageId = static_cast<uint32_t>(Int(cfMessageId));
    p.nFNonRepeaters = Int(cfNonRepeaters);
    p.nFMaxRepetitions = Int(cfMaxRepetitions);
    p.nFErrorStatus = Int(cfErrorStatus);
    p.nFErrorIndex = Int(cfErrorIndex);
    p.nFTrapGenericType = Int(cfTrapGenericType);
    p.nFTrapSpecificType = Int(cfTrapSpecificType);
    p.dwFTrapTimeStamp = static_cast<uint32_t>(Int(cfTrapTimeStamp));
    TMonitorHookData::AssignOid(p.pFTrapEnterpriseOid,
                                ParseOid(Present(cfTrapEnterpriseOid) ? fields_[cfTrapEnterpriseOid].text : ""));
    Octets(cfTrapAgentAddress, p.pFTrapAddress, index, messages);
  }

 private:
  int32_t Int(TCaptureField field, int32_t def = 0) const {
    int32_t value = def;
    return Present(field) && XmlTextToInt32(fields_[field].text, value) ? value : def;
  }
  bool Bool(TCaptureField field) const {
    bool value = false;
    return Present(field) && XmlTextToBool(fields_[field].text, value) && value;
  }
  // An octets element is read whole, whatever its size: the buffer is sized
  // by the element's text, so every byte the file holds comes back.
  void Octets(TCaptureField field, smiOCTETS &out, int index, const TCaptureMessageSink &messages) {
    TMonitorHookData::AssignOctets(out, {});
    const Field &f = fields_[field];
    if (!f.present) return;
    buffer_.resize(f.text.size() + 2);
    int count = 0;
    if (XmlTextToOctets(f.text, f.format, buffer_.data(), static_cast<int>(buffer_.size()), &count) &&
        count > 0)
      TMonitorHookData::AssignOctets(out, std::span<const uint8_t>(buffer_.data(), static_cast<size_t>(count)));
    else
      count = 0;
    if (count != f.size && messages)
      messages("Attribute length is not same as data length [IDX=" + std::to_string(index) +
               ", TAG=" + std::string(kCaptureFields[field].name) + "].");
  }

  Field fields_[cfNone];
  std::vector<BYTE> buffer_;
};

std::string CountMessage(size_t read, int32_t declared) {
  return "Read packets does not match number of packets declared in general section [Read=" +
         std::to_string(read) + ", number_of_packets=" + std::to_string(declared) + "].";
}

// ---- from a document tree --------------------------------------------------

bool CheckCaptureRoot(const TXmlDocument &document) {
  HQUILLNODE root = document.Root();
  return root &&
         XmlGetNodeName(document.Doc(), root, u"") == XmlRootName(vantage_xml::GenericSnmpTraceFile) &&
         XmlReadAttribute(document.Doc(), root, u"version", u"") == u"1.0" && document.General();
}

// The texts of a "packet" element's fields, by the rule of each field.
void GatherTexts(HQUILLDOC doc, HQUILLNODE node, TCapturePacketTexts &texts) {
  texts.Clear();
  for (HQUILLNODE child = QuillGetFirstChild(doc, node); child; child = QuillGetNextSibling(doc, child)) {
    const TCaptureField field = CaptureFieldNamed(kx::Utf16ToUtf8(XmlGetNodeName(doc, child, u"")));
    if (field == cfNone || texts.Present(field)) continue;
    if (kCaptureFields[field].octets && QuillGetNodeType(doc, child) != QUILL_ELEMENT_NODE) continue;
    texts.Start(field) = XmlGetNodeText(doc, child, std::string());
    if (kCaptureFields[field].octets)
      texts.SetOctetsAttributes(field, kx::Utf16ToUtf8(XmlReadAttribute(doc, child, u"format", u"asc")),
                                XmlReadAttributeInteger(doc, child, u"size", -1));
  }
}

// ---- while the document streams --------------------------------------------

// Reads a capture document as it streams, without building its tree, by the
// rules that tree gives the file: "general" and "packets" are the first
// nodes of those names below the root and "number_of_packets" the first of
// its name below "general", where a node is an element, a processing
// instruction or the content of an entity reference (which the tree keeps
// below a node named after the entity); the packets are the "packet"
// elements directly below "packets"; a packet's fields follow the rules of
// kCaptureFields, and a text is all character data below its node.
// Messages wait until the document was read whole.
class TVtmxStreamReader : public quill::CQuillStreamReader {
 public:
  explicit TVtmxStreamReader(const TCaptureProgress &progress)
      : progress_(progress), collect_([this](const std::string &m) { messages.push_back(m); }) {}

  void StartElement(std::string_view name, const quill::CQuillStreamAttributes &attributes) override {
    if (stack_.empty()) {
      std::string version;
      rootOk_ = name == kRoot && attributes.Get(u"version", &version) && version == "1.0";
      stack_.push_back(rootOk_ ? Role::Root : Role::None);
      return;
    }
    const Role role = Open(name, Node::Element);
    if (role == Role::Packet) {
      std::string idx;
      int32_t number = -1;
      if (!attributes.Get(u"idx", &idx) || !XmlTextToInt32(idx, number)) number = -1;
      if (number != static_cast<int64_t>(packets.size()) + 1) stack_.back() = Role::None;
    } else if (role == Role::Field && kCaptureFields[field_].octets) {
      std::string format, size;
      int32_t declared = -1;
      if (!attributes.Get(u"format", &format)) format = "asc";
      if (!attributes.Get(u"size", &size) || !XmlTextToInt32(size, declared)) declared = -1;
      texts_.SetOctetsAttributes(field_, std::move(format), declared);
    }
  }
  void EndElement() override { Close(); }
  // Entities outside the root element (those of the DTD) are no nodes of
  // the content.
  void StartEntity(std::string_view name) override {
    if (!stack_.empty()) (void)Open(name, Node::Entity);
  }
  void EndEntity() override { Close(); }
  void Text(std::string_view text) override {
    if (sink_) sink_->append(text);
  }
  void IgnorableWhitespace(std::string_view text) override { Text(text); }
  void ProcessingInstruction(std::string_view target, std::string_view data) override {
    if (stack_.empty()) return;
    (void)Open(target, Node::Instruction);
    // Its data is its text; it has no children.
    if (sink_ && stack_.back() != Role::None) sink_->assign(data);
    Close();
  }

  // After the parse: whether the document is a capture file, then its count.
  [[nodiscard]] bool Accepted() const { return rootOk_ && generalFound_ && packetsFound_; }
  [[nodiscard]] int32_t Declared() const {
    int32_t declared = -1;
    return countFound_ && XmlTextToInt32(count_, declared) ? declared : -1;
  }

  std::vector<std::unique_ptr<TMonitorHookData>> packets;
  std::vector<std::string> messages;

 private:
  static constexpr std::string_view kRoot = "korinex_vantage_generic_snmp_trace_file";
  enum class Role : uint8_t { None, Root, General, Count, Packets, Packet, Field };
  enum class Node : uint8_t { Element, Entity, Instruction };

  // Pushes the role of a new node below the current one.
  Role Open(std::string_view name, Node node) {
    Role role = Role::None;
    switch (stack_.back()) {
      case Role::Root:
        if (name == "general" && !generalFound_) {
          generalFound_ = true;
          role = Role::General;
        } else if (name == "packets" && !packetsFound_) {
          packetsFound_ = true;
          role = Role::Packets;
          if (progress_) progress_(0, Declared());
        }
        break;
      case Role::General:
        if (name == "number_of_packets" && !countFound_) {
          countFound_ = true;
          role = Role::Count;
          count_.clear();
          sink_ = &count_;
        }
        break;
      case Role::Packets:
        if (node == Node::Element && name == "packet") {
          role = Role::Packet;
          texts_.Clear();
          const size_t next = packets.size() + 1;
          if ((next & 15) == 0 && progress_) progress_(static_cast<int>(next), Declared());
        }
        break;
      case Role::Packet: {
        const TCaptureField field = CaptureFieldNamed(name);
        if (field == cfNone || texts_.Present(field)) break;
        if (kCaptureFields[field].octets && node != Node::Element) break;
        role = Role::Field;
        field_ = field;
        sink_ = &texts_.Start(field);
        break;
      }
      default:
        break;
    }
    stack_.push_back(role);
    return role;
  }

  void Close() {
    if (stack_.empty()) return;
    const Role role = stack_.back();
    stack_.pop_back();
    if (role == Role::Field || role == Role::Count) sink_ = nullptr;
    if (role != Role::Packet) return;
    auto packet = std::make_unique<TMonitorHookData>();
    const int index = static_cast<int>(packets.size()) + 1;
    texts_.Fill(*packet, index, collect_);
    packets.push_back(std::move(packet));
  }

  const TCaptureProgress &progress_;
  const TCaptureMessageSink collect_;
  std::vector<Role> stack_;
  std::string *sink_ = nullptr;
  TCaptureField field_ = cfNone;
  TCapturePacketTexts texts_;
  std::string count_;
  bool rootOk_ = false, generalFound_ = false, packetsFound_ = false, countFound_ = false;
};

}  // namespace

bool LoadFromFileXml(TMonitorHookData &packet, HQUILLDOC doc, HQUILLNODE node, int nIndex,
                     const TCaptureMessageSink &messages) {
  if (XmlReadAttributeInteger(doc, node, u"idx", -1) != nIndex) return false;
  TCapturePacketTexts texts;
  GatherTexts(doc, node, texts);
  texts.Fill(packet, nIndex, messages);
  return true;
}

bool ReadMonitorXmlDocument(const TXmlDocument &document,
                            std::vector<std::unique_ptr<TMonitorHookData>> &packets,
                            const TCaptureMessageSink &messages, const TCaptureProgress &progress) {
  packets.clear();
  if (!CheckCaptureRoot(document)) return false;
  HQUILLDOC doc = document.Doc();
  const int32_t declared = XmlFindChildInteger(doc, document.General(), u"number_of_packets", -1);
  HQUILLNODE list = QuillFindChildW(doc, document.Root(), u"packets");
  if (!list) return false;
  if (progress) progress(0, declared);
  XmlForEachElement(doc, list, [&](HQUILLNODE node) {
    if (XmlGetNodeName(doc, node, u"") != u"packet") return;
    auto packet = std::make_unique<TMonitorHookData>();
    const int next = static_cast<int>(packets.size()) + 1;
    if ((next & 15) == 0 && progress) progress(next, declared);
    if (LoadFromFileXml(*packet, doc, node, next, messages)) packets.push_back(std::move(packet));
  });
  if (static_cast<int64_t>(packets.size()) != declared && messages)
    messages(CountMessage(packets.size(), declared));
  return true;
}

bool ReadMonitorXmlBuffer(std::string_view bytes, std::vector<std::unique_ptr<TMonitorHookData>> &packets,
                          const TCaptureMessageSink &messages, const TCaptureProgress &progress) {
  packets.clear();
  TVtmxStreamReader reader(progress);
  if (!quill::QuillStreamBuffer(bytes, reader) || !reader.Accepted()) return false;
  packets = std::move(reader.packets);
  if (messages) {
    for (const std::string &message : reader.messages) messages(message);
    const int32_t declared = reader.Declared();
    if (static_cast<int64_t>(packets.size()) != declared) messages(CountMessage(packets.size(), declared));
  }
  return true;
}

bool ReadMonitorXml(const std::string &sFileName, std::vector<std::unique_ptr<TMonitorHookData>> &packets,
                    const TCaptureMessageSink &messages, const TCaptureProgress &progress) {
  packets.clear();
  std::string bytes;
  if (sFileName.empty() || !kx::ReadRegularFile(sFileName, QUILL_MAX_FILE_BYTES, bytes)) return false;
  return ReadMonitorXmlBuffer(bytes, packets, messages, progress);
}

bool LoadMonitorXml(TMonitorHook &hook, const std::string &sFileName, const TCaptureMessageSink &messages,
                    const TCaptureProgress &progress) {
  std::vector<std::unique_ptr<TMonitorHookData>> packets;
  if (!ReadMonitorXml(sFileName, packets, messages, progress)) return false;
  hook.ClearData();
  for (auto &packet : packets) hook.AddDataDescriptor(std::move(packet));
  return true;
}
