// Values, modules and the snapshot module of Mimic's object store.
#include "ObjectStore.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/ascii_case.h"
#include "platform/clock.h"
#include "snapshot/AgentSnapshotFile.h"

namespace {

const Oid kSysUpTime = {1, 3, 6, 1, 2, 1, 1, 3, 0};
// The largest OCTET STRING there is: a hexadecimal value that a snapshot
// recorded whole is served whole, not cut at some smaller buffer.
constexpr size_t kMaxOctets = 65535;
constexpr size_t kNameBuffer = 10240;

bool IsOctets(uint32_t syntax) {
  return syntax == SNMP_SYNTAX_OCTETS || syntax == SNMP_SYNTAX_IPADDR || syntax == SNMP_SYNTAX_OPAQUE ||
         syntax == SNMP_SYNTAX_NSAPADDR;
}

bool EndsWithNoCase(const std::string &text, const std::string &suffix) {
  if (text.size() < suffix.size()) return false;
  return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(), [](char a, char b) {
    return kx::AsciiToLower(static_cast<unsigned char>(a)) == kx::AsciiToLower(b);
  });
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "0x41 0x42": groups of five characters, "0x", two digits and a separator;
// reading stops at the first group that does not convert. Blanks and line
// breaks before the first group (a document laid out by hand or by a
// formatter) are not part of the value, as around the other kinds of value.
std::vector<uint8_t> ParseHexGroups(const std::string &text) {
  std::vector<uint8_t> out;
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return out;
  for (size_t pos = first; pos + 2 < text.size() && out.size() < kMaxOctets; pos += 5) {
    if (text[pos] != '0' || (text[pos + 1] != 'x' && text[pos + 1] != 'X')) break;
    int hi = HexDigit(text[pos + 2]);
    if (hi < 0) break;
    int lo = pos + 3 < text.size() ? HexDigit(text[pos + 3]) : -1;
    out.push_back(static_cast<uint8_t>(lo < 0 ? hi : hi * 16 + lo));
    if (lo < 0) break;
  }
  return out;
}

}  // namespace

std::string OidText(const Oid &oid) {
  std::string text;
  for (size_t i = 0; i < oid.size(); ++i) {
    if (i) text += '.';
    text += std::to_string(oid[i]);
  }
  return text;
}

// Dotted text through the engine's own conversion (which refuses an OID the
// encoding cannot carry). Tools print OIDs with a leading dot, which that
// conversion refuses: it is passed over first.
bool ParseOidText(const std::string &text, Oid *oid) {
  oid->clear();
  size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return false;
  if (text[start] == '.') ++start;
  smiOID parsed{0, nullptr};
  if (SnmpStrToOid(text.c_str() + start, &parsed) != SNMPAPI_SUCCESS) return false;
  oid->assign(parsed.ptr, parsed.ptr + parsed.len);
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, &parsed);
  return !oid->empty() && oid->size() <= 128;
}

bool OidHasPrefix(const Oid &oid, const Oid &prefix) {
  return oid.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), oid.begin());
}

bool IsStorableSyntax(uint32_t syntax) {
  switch (syntax) {
    case SNMP_SYNTAX_INT:
    case SNMP_SYNTAX_OCTETS:
    case SNMP_SYNTAX_NULL:
    case SNMP_SYNTAX_OID:
    case SNMP_SYNTAX_IPADDR:
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
    case SNMP_SYNTAX_TIMETICKS:
    case SNMP_SYNTAX_OPAQUE:
    case SNMP_SYNTAX_NSAPADDR:
    case SNMP_SYNTAX_CNTR64:
      return true;
    default:
      return false;
  }
}

bool StoreValue(ObjectValue &dst, const ObjectValue &src) {
  dst.bytes.clear();
  dst.ids.clear();
  dst.number = dst.high = 0;
  if (!IsStorableSyntax(src.syntax)) {
    dst.syntax = dst.defaultSyntax;
    return false;
  }
  dst.syntax = src.syntax;
  if (IsOctets(src.syntax))
    dst.bytes = src.bytes;
  else if (src.syntax == SNMP_SYNTAX_OID)
    dst.ids = src.ids;
  else if (src.syntax == SNMP_SYNTAX_CNTR64) {
    dst.number = src.number;
    dst.high = src.high;
  } else if (src.syntax != SNMP_SYNTAX_NULL) {
    dst.number = src.number;
  }
  return true;
}

bool ToSmiValue(const ObjectValue &v, smiVALUE *out) {
  memset(out, 0, sizeof *out);
  out->syntax = v.syntax;
  if (IsOctets(v.syntax)) {
    if (!v.bytes.empty()) {
      auto *p =
          static_cast<smiLPBYTE>(KxSnmpAllocateDescriptorMemory(static_cast<smiUINT32>(v.bytes.size())));
      if (!p) return false;
      memcpy(p, v.bytes.data(), v.bytes.size());
      out->value.string = {static_cast<smiUINT32>(v.bytes.size()), p};
    }
  } else if (v.syntax == SNMP_SYNTAX_OID) {
    if (!ToSmiOid(v.ids, &out->value.oid)) return false;
  } else if (v.syntax == SNMP_SYNTAX_CNTR64) {
    out->value.hNumber.lopart = v.number;
    out->value.hNumber.hipart = v.high;
  } else if (v.syntax == SNMP_SYNTAX_INT) {
    out->value.sNumber = static_cast<smiINT32>(v.number);
  } else {
    out->value.uNumber = v.number;
  }
  return true;
}

ObjectValue FromSmiValue(const smiVALUE &v) {
  ObjectValue o;
  o.syntax = v.syntax;
  if (IsOctets(v.syntax)) {
    if (v.value.string.ptr && v.value.string.len)
      o.bytes.assign(v.value.string.ptr, v.value.string.ptr + v.value.string.len);
  } else if (v.syntax == SNMP_SYNTAX_OID) {
    o.ids = FromSmiOid(v.value.oid);
  } else if (v.syntax == SNMP_SYNTAX_CNTR64) {
    o.number = v.value.hNumber.lopart;
    o.high = v.value.hNumber.hipart;
  } else if (v.syntax == SNMP_SYNTAX_INT) {
    o.number = static_cast<uint32_t>(v.value.sNumber);
  } else {
    o.number = v.value.uNumber;
  }
  return o;
}

Oid FromSmiOid(const smiOID &oid) {
  if (!oid.ptr || !oid.len) return {};
  return Oid(oid.ptr, oid.ptr + oid.len);
}

bool ToSmiOid(const Oid &oid, smiOID *out) {
  *out = {0, nullptr};
  if (oid.empty()) return true;
  auto *ids = static_cast<smiLPUINT32>(
      KxSnmpAllocateDescriptorMemory(static_cast<smiUINT32>(oid.size() * sizeof(smiUINT32))));
  if (!ids) return false;
  memcpy(ids, oid.data(), oid.size() * sizeof(smiUINT32));
  *out = {static_cast<smiUINT32>(oid.size()), ids};
  return true;
}

ObjectValue ParseSnapshotValue(const std::string &oidText, const std::string &syntaxName,
                               const std::string &valueText, bool ascii) {
  ObjectValue v;
  const char *text = valueText.c_str();
  if (syntaxName == "int32") {
    errno = 0;
    long long n = strtoll(text, nullptr, 10);
    n = std::clamp<long long>(n, INT32_MIN, INT32_MAX);
    v.syntax = SNMP_SYNTAX_INT;
    v.number = static_cast<uint32_t>(static_cast<int32_t>(n));
  } else if (syntaxName == "cntr32" || syntaxName == "gauge32" || syntaxName == "timeticks") {
    v.syntax = syntaxName == "cntr32"    ? SNMP_SYNTAX_CNTR32
               : syntaxName == "gauge32" ? SNMP_SYNTAX_GAUGE32
                                         : SNMP_SYNTAX_TIMETICKS;
    v.number = static_cast<uint32_t>(strtoll(text, nullptr, 10));
    // sysUpTime.0, however its OID is spelled (a leading dot, blanks), is the agent's own.
    Oid ids;
    if (v.syntax == SNMP_SYNTAX_TIMETICKS && ParseOidText(oidText, &ids) &&
        ids == Oid{1, 3, 6, 1, 2, 1, 1, 3, 0}) {
      v.number = 0;
      v.uptime = true;
    }
  } else if (syntaxName == "octets" || syntaxName == "opaque" || syntaxName == "nsapaddr") {
    // All three are served as OCTET STRING: NsapAddress has no tag in
    // SNMPv2 and managers refuse it. Plain characters are taken whole, the
    // hexadecimal form up to the largest OCTET STRING.
    v.syntax = SNMP_SYNTAX_OCTETS;
    if (ascii)
      v.bytes.assign(valueText.begin(), valueText.end());
    else
      v.bytes = ParseHexGroups(valueText);
  } else if (syntaxName == "ipaddr") {
    v.syntax = SNMP_SYNTAX_IPADDR;
    // Blanks and line breaks around the address are not part of it, as
    // around the other kinds of value.
    const size_t first = valueText.find_first_not_of(" \t\r\n");
    const size_t last = valueText.find_last_not_of(" \t\r\n");
    const std::string address =
        first == std::string::npos ? std::string() : valueText.substr(first, last - first + 1);
    in_addr a{};
    if (inet_pton(AF_INET, address.c_str(), &a) == 1) {
      const auto *b = reinterpret_cast<const uint8_t *>(&a.s_addr);
      v.bytes.assign(b, b + 4);
    }
  } else if (syntaxName == "cntr64") {
    unsigned long long n = strtoull(text, nullptr, 10);
    v.syntax = SNMP_SYNTAX_CNTR64;
    v.number = static_cast<uint32_t>(n);
    v.high = static_cast<uint32_t>(n >> 32);
  } else if (syntaxName == "oid") {
    Oid ids;
    if (ParseOidText(valueText, &ids)) {
      v.syntax = SNMP_SYNTAX_OID;
      v.ids = ids;
    }
  }
  return v;
}

CEmbeddedSubAgent::CEmbeddedSubAgent(std::string name, Oid root, Oid end)
    : name_(std::move(name)), root_(std::move(root)), end_(std::move(end)), tickBase_(GetTickCount64()) {}

bool CEmbeddedSubAgent::AddNode(Node node) {
  Oid key = node.oid;
  return nodes_.emplace(std::move(key), std::move(node)).second;
}

CEmbeddedSubAgent::Node *CEmbeddedSubAgent::FindExact(const Oid &oid) {
  auto it = nodes_.find(oid);
  return it == nodes_.end() ? nullptr : &it->second;
}

CEmbeddedSubAgent::Node *CEmbeddedSubAgent::FindNext(const Oid &x, const Oid &from, const Oid &to,
                                                     bool skipCounter64) {
  auto it = x < from ? nodes_.lower_bound(from) : nodes_.upper_bound(x);
  for (; it != nodes_.end() && it->first < to; ++it) {
    if (skipCounter64 && it->second.value.syntax == SNMP_SYNTAX_CNTR64 && it->second.counterIndex < 0)
      continue;
    return &it->second;
  }
  return nullptr;
}

bool CEmbeddedSubAgent::HasPrefix(const Oid &prefix) const {
  auto it = nodes_.lower_bound(prefix);
  return it != nodes_.end() && OidHasPrefix(it->first, prefix);
}

bool CEmbeddedSubAgent::HasInstanceAtOrJustBelow(const Oid &prefix, size_t maxChildren) const {
  auto it = nodes_.lower_bound(prefix);
  for (size_t children = 0; it != nodes_.end() && OidHasPrefix(it->first, prefix);) {
    if (it->first.size() <= prefix.size() + 1) return true;
    // Deeper: on to the first object under prefix's next child.
    if (++children > maxChildren) return false;
    Oid next(it->first.begin(), it->first.begin() + static_cast<std::ptrdiff_t>(prefix.size() + 1));
    if (next.back() == UINT32_MAX) return false;
    next.back() += 1;
    it = nodes_.lower_bound(next);
  }
  return false;
}

ObjectValue CEmbeddedSubAgent::Read(Node &node) {
  if (node.refresh) Refresh(node);
  ObjectValue v = node.value;
  if (node.counterIndex >= 0) {
    v.syntax = SNMP_SYNTAX_CNTR32;
    v.number = 0;
    // The engine adds to the entry atomically from its I/O thread.
    if (counters_)
      v.number = __atomic_load_n(reinterpret_cast<const uint32_t *>(counters_ + 20 * node.counterIndex + 4),
                                 __ATOMIC_RELAXED);
  } else if (v.uptime) {
    // Hundredths of a second since start, from the 64-bit millisecond count:
    // TimeTicks wraps after 497 days, not with a 32-bit millisecond counter
    // after 49.7, which a manager would take for a restart of the agent.
    v.syntax = SNMP_SYNTAX_TIMETICKS;
    v.number = static_cast<uint32_t>((GetTickCount64() - tickBase_) / 10);
  }
  return v;
}

CEmbeddedSubAgentBase::CEmbeddedSubAgentBase() : CEmbeddedSubAgent("BaseMib-Internal", {1}, {2}) {}

namespace {

// Reads the objects of a snapshot document as it streams by, as a walk of
// its tree would: the root must be the snapshot's; its first "objects" child
// holds the objects; of each "object" element its first "vb" child counts,
// with its attributes and all the text inside it. Nothing is kept of the
// document but the objects read.
class SnapshotObjectsReader : public quill::CQuillStreamReader {
 public:
  // One "vb" as read: its attributes ("oid" and "syntax" may be missing)
  // and its text.
  struct Binding {
    std::optional<std::string> oid, syntax;
    std::string vformat, text;
  };
  using Sink = std::function<void(Binding &&)>;

  explicit SnapshotObjectsReader(Sink sink) : sink_(std::move(sink)) {}

  // True when the root was the snapshot's and held an "objects" element.
  [[nodiscard]] bool FoundObjects() const { return rootOk_ && objectsSeen_; }

  void StartElement(std::string_view name, const quill::CQuillStreamAttributes &attributes) override {
    ++depth_;
    if (depth_ == 1) {
      rootOk_ = name == "korinex_vantage_agent_snapshot";
    } else if (depth_ == 2 && rootOk_ && !objectsSeen_ && name == "objects") {
      objectsSeen_ = inObjects_ = true;
    } else if (depth_ == 3 && inObjects_ && name == "object") {
      inObject_ = true;
      vbSeen_ = false;
    } else if (depth_ == 4 && inObject_ && !vbSeen_ && name == "vb") {
      vbSeen_ = inVb_ = true;
      binding_ = Binding{};
      std::string value;
      if (attributes.Get(u"oid", &value)) binding_.oid = value;
      if (attributes.Get(u"syntax", &value)) binding_.syntax = value;
      if (attributes.Get(u"vformat", &value)) binding_.vformat = value;
    }
  }
  void EndElement() override {
    if (depth_ == 4 && inVb_) {
      inVb_ = false;
      sink_(std::move(binding_));
    } else if (depth_ == 3) {
      inObject_ = false;
    } else if (depth_ == 2) {
      inObjects_ = false;
    }
    --depth_;
  }
  void Text(std::string_view text) override {
    if (inVb_) binding_.text += text;
  }

 private:
  Sink sink_;
  int depth_ = 0;
  bool rootOk_ = false, objectsSeen_ = false, inObjects_ = false, inObject_ = false, vbSeen_ = false,
       inVb_ = false;
  Binding binding_;
};

}  // namespace

SnapshotLoadResult CEmbeddedSubAgentBase::LoadAgentSnapshot(const std::string &fileName, bool printOids) {
  if (fileName.empty()) return LoadAgentSnapshotText(BuiltInSampleSnapshot(), printOids);
  if (EndsWithNoCase(fileName, ".asf")) return LoadBinary(fileName);
  std::string why;
  SnapshotLoadResult r = LoadXml(
      [&](quill::CQuillStreamReader &reader) { return quill::QuillStreamFile(fileName, reader, &why); },
      printOids);
  if (!r.ok) r.message = "Error loading file " + fileName + (why.empty() ? "" : ": " + why) + ".";
  return r;
}

SnapshotLoadResult CEmbeddedSubAgentBase::LoadAgentSnapshotText(const std::string &text, bool printOids) {
  SnapshotLoadResult r = LoadXml(
      [&](quill::CQuillStreamReader &reader) { return quill::QuillStreamBuffer(text, reader); }, printOids);
  if (!r.ok) r.message = "Error loading the built-in snapshot.";
  return r;
}

SnapshotLoadResult CEmbeddedSubAgentBase::LoadXml(
    const std::function<bool(quill::CQuillStreamReader &)> &stream, bool printOids) {
  // The objects are gathered apart and taken only when the whole document
  // has been read: a damaged document loads nothing.
  struct Read {
    std::string oidText;  // kept for the "Oid:" line only
    bool keep = false;
    Node node;
  };
  std::vector<Read> read;
  SnapshotObjectsReader reader([&](SnapshotObjectsReader::Binding &&b) {
    if (!b.oid || b.oid->size() >= kNameBuffer) return;
    Read r;
    if (printOids) r.oidText = *b.oid;
    r.keep = b.syntax && ParseOidText(*b.oid, &r.node.oid);
    if (r.keep)
      r.node.value =
          ParseSnapshotValue(*b.oid, *b.syntax, b.text, kx::AsciiCaseCompare(b.vformat.c_str(), "asc") == 0);
    read.push_back(std::move(r));
  });
  if (!stream(reader) || !reader.FoundObjects()) return {};
  for (Read &r : read) {
    if (printOids) printf("\nOid: %s", r.oidText.c_str());
    if (r.keep) (void)AddNode(std::move(r.node));
  }
  return {true, ""};
}

SnapshotLoadResult CEmbeddedSubAgentBase::LoadBinary(const std::string &fileName) {
  TAgentSnapshotSide side;
  TSnapshotFileResult r = LoadFileBinary(fileName, side);
  if (!r.ok) {
    // A file refused part-way serves nothing rather than a fragment.
    return {false, r.message.empty() ? "Error loading file " + fileName + "." : r.message};
  }
  for (const auto &record : side.list) {
    if (!record || record->m_dwSignature != kDataSideSignature) continue;
    Node node;
    node.oid = FromSmiOid(record->m_Oid);
    if (node.oid.empty()) continue;
    ObjectValue v = FromSmiValue(record->m_Value);
    if (!IsStorableSyntax(v.syntax)) v = ObjectValue{};
    // Served as OCTET STRING, as the XML form's "opaque" and "nsapaddr" are.
    if (v.syntax == SNMP_SYNTAX_OPAQUE || v.syntax == SNMP_SYNTAX_NSAPADDR) v.syntax = SNMP_SYNTAX_OCTETS;
    if (v.syntax == SNMP_SYNTAX_TIMETICKS && node.oid == kSysUpTime) {
      v.number = 0;
      v.uptime = true;
    }
    node.value = v;
    (void)AddNode(std::move(node));
  }
  return {true, ""};
}
