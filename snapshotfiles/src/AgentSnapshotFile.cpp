// The ".asf" and ".asfx" agent snapshot formats.
#include "snapshot/AgentSnapshotFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/folders.h"
#include "quill/QuillStream.h"
#include "quill/quill.h"
#include "snapshot/AsfReader.h"
#include "snapshot/SnapshotValues.h"
#include "snapshot/VarBindXml.h"

namespace {

constexpr char kSignature[] = "VantageSnapshotFile";
constexpr size_t kAddressBytes = 24;
constexpr DWORD kMaxBlockBytes = 10240;

void Put32(std::vector<BYTE> &b, size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
}
void PutDouble(std::vector<BYTE> &b, size_t at, double d) {
  uint64_t bits;
  memcpy(&bits, &d, 8);
  for (int i = 0; i < 8; ++i) b[at + i] = static_cast<BYTE>(bits >> (8 * i));
}

TSnapshotFileResult Fail(TSnapshotFileResult::Kind kind, std::string message) {
  TSnapshotFileResult r;
  r.kind = kind;
  r.message = std::move(message);
  return r;
}

}  // namespace

void AppendAsfRecord(std::vector<BYTE> &out, const smiOID &oid, const smiVALUE &value) {
  const DWORD n = oid.ptr ? oid.len : 0;
  DWORD elements = 0, bytes = 0;
  if (value.syntax == SNMP_SYNTAX_OID) {
    if (value.value.oid.len && value.value.oid.ptr) elements = value.value.oid.len, bytes = 4 * elements;
  } else if (IsOctetSyntax(value.syntax)) {
    if (value.value.string.len && value.value.string.ptr) elements = bytes = value.value.string.len;
  }
  // The record is written in place at the end of the output, grown once:
  // a walk logs every binding, and a block per binding cost an allocation
  // and a copy each.
  const size_t at = out.size();
  out.resize(at + kAsfRecordSize + 4 * size_t{n} + bytes, 0);
  Put32(out, at + 0, kAsfMagic);
  Put32(out, at + 4, n);
  Put32(out, at + 8, 4 * n);
  Put32(out, at + 12, value.syntax);
  Put32(out, at + 16, value.syntax);
  switch (value.syntax) {
    case SNMP_SYNTAX_INT:
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
    case SNMP_SYNTAX_TIMETICKS:
      Put32(out, at + 24, value.value.uNumber);
      break;
    case SNMP_SYNTAX_CNTR64:
      Put32(out, at + 24, value.value.hNumber.hipart);
      Put32(out, at + 28, value.value.hNumber.lopart);
      break;
    case SNMP_SYNTAX_OID:
      Put32(out, at + 24, elements);
      break;
    default:
      if (IsOctetSyntax(value.syntax)) Put32(out, at + 24, elements);
      break;
  }
  // Offset 32 held a memory address in older writers; it carries nothing and stays zero here.
  Put32(out, at + 40, elements);
  Put32(out, at + 44, bytes);
  Put32(out, at + 64, kAsfEndMark);
  size_t next = at + kAsfRecordSize;
  for (DWORD i = 0; i < n; ++i, next += 4) Put32(out, next, oid.ptr[i]);
  if (value.syntax == SNMP_SYNTAX_OID) {
    for (DWORD i = 0; i < elements; ++i, next += 4) Put32(out, next, value.value.oid.ptr[i]);
  } else if (bytes) {
    memcpy(out.data() + next, value.value.string.ptr, bytes);
  }
}

std::vector<BYTE> AsfHeader(DWORD count, double startTime, double endTime, const std::string &agentAddress) {
  std::vector<BYTE> out(kAsfHeaderSize, 0);
  Put32(out, 0, kAsfMagic);
  Put32(out, 4, 1);
  memcpy(out.data() + 8, kSignature, sizeof kSignature);
  Put32(out, 36, count);
  PutDouble(out, 40, startTime);
  PutDouble(out, 48, endTime);
  memcpy(out.data() + 56, agentAddress.data(), std::min(agentAddress.size(), kAddressBytes));
  Put32(out, 348, kAsfEndMark);
  return out;
}

std::vector<BYTE> AsfClosingRecord() {
  std::vector<BYTE> trailer(kAsfTrailerSize, 0);
  Put32(trailer, 0, kAsfMagic);
  Put32(trailer, 4, 1);
  Put32(trailer, 24, kAsfEndMark);
  return trailer;
}

namespace {

// The largest ".asf" file read: far above any walk, and a bound on what a
// damaged or endless source may cost.
constexpr size_t kMaxAsfFileBytes = size_t{1} << 30;

// Only a regular file is read, opened without blocking: a FIFO or a device
// such as /dev/zero is refused at once instead of holding the reader or
// filling its memory.
bool ReadWholeFile(const std::string &name, std::vector<BYTE> &out) {
  std::string bytes;
  if (!kx::ReadRegularFile(name, kMaxAsfFileBytes, bytes)) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace

TSnapshotFileResult SaveFileBinary(const std::string &sFileName, TAgentSnapshotSide &side) {
  if (side.list.empty()) return Fail(TSnapshotFileResult::Information, "Nothing to save.");
  side.fileName.clear();
  DWORD count = 0;
  for (const auto &r : side.list) count += r && r->m_dwSignature == kDataSideSignature;
  std::vector<BYTE> out = AsfHeader(count, side.startTime, side.endTime, side.agentAddress);
  for (const auto &r : side.list)
    if (r && r->m_dwSignature == kDataSideSignature) AppendAsfRecord(out, r->m_Oid, r->m_Value);
  const std::vector<BYTE> trailer = AsfClosingRecord();
  out.insert(out.end(), trailer.begin(), trailer.end());
  const std::string bytes(out.begin(), out.end());
  if (!kx::WriteFileAtomic(sFileName, bytes, kx::ReplacedFileMode(sFileName)))
    return Fail(TSnapshotFileResult::Error, "Error occured while writing into file " + sFileName + ".");
  side.fileName = sFileName;
  TSnapshotFileResult ok;
  ok.ok = true;
  return ok;
}

TSnapshotFileResult LoadFileBinary(const std::string &sFileName, TAgentSnapshotSide &side, bool bReload,
                                   TOidBucketList *bucket) {
  DeleteAllDataSideNodes(side.list, bucket);
  const std::string name = bReload ? side.fileName : sFileName;
  std::vector<BYTE> data;
  if (!ReadWholeFile(name, data)) return Fail(TSnapshotFileResult::Error, "Can not open file " + name + ".");
  TAsfReader reader(std::string_view(reinterpret_cast<const char *>(data.data()), data.size()),
                    kMaxBlockBytes);
  TAsfHeader header;
  if (TSnapshotFileResult r = reader.ReadHeader(name, header); !r.ok) return r;
  for (DWORD i = 0; i < header.count; ++i) {
    smiOID oid{0, nullptr};
    smiVALUE value{};
    if (!reader.ReadRecord(oid, value))
      return Fail(TSnapshotFileResult::Error, "File " + name + " is corrupted.");
    if (oid.ptr && !AddDataSideNode(side.list, &oid, &value)) FreeOidAndValue(&oid, &value);
  }
  if (TSnapshotFileResult r = reader.ReadTrailer(name); !r.ok) return r;
  side.fileName = name;
  side.agentAddress = header.agentAddress;
  side.startTime = header.startTime;
  side.endTime = header.endTime;
  TSnapshotFileResult ok;
  ok.ok = true;
  return ok;
}

bool SaveAgentSnapshotXml(const std::string &sFileName, const TAgentSnapshotSide &side) {
  HQUILLDOC doc = QuillCreateWriteDocumentA("korinex_vantage_agent_snapshot", nullptr, nullptr);
  if (!doc) return false;
  HQUILLNODE root = QuillGetRootNode(doc);
  bool ok = root &&
            QuillAddNodeAttributeA(doc, root, "xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance") &&
            QuillAddNodeAttributeA(doc, root, "version", "1.0");
  ok = ok && QuillAddCommentA(doc, root, " General ");
  HQUILLNODE general =
      ok ? QuillAddNodeA(doc, root, "general", QUILL_ELEMENT_NODE, nullptr, nullptr) : nullptr;
  ok = general != nullptr;
  const std::pair<const char *, std::string> fields[] = {
      {"agent_address", side.agentAddress},
      // In the user's date and time formats, as every file's times are.
      {"start_time", DateTimeToText(side.startTime)},
      {"end_time", DateTimeToText(side.endTime)},
      {"start_time_unix", std::to_string(DateTimeToUnixLocal(side.startTime))},
      {"start_time_unix_utc", std::to_string(DateTimeToUnixUtc(side.startTime))},
      {"end_time_unix", std::to_string(DateTimeToUnixLocal(side.endTime))},
      {"end_time_unix_utc", std::to_string(DateTimeToUnixUtc(side.endTime))},
      {"number_of_objects", std::to_string(side.list.size())},
  };
  for (const auto &f : fields)
    ok = ok && QuillAddNodeA(doc, general, f.first, QUILL_ELEMENT_NODE, f.second.c_str(), nullptr);
  ok = ok && QuillAddCommentA(doc, root, " Objects ");
  HQUILLNODE objects =
      ok ? QuillAddNodeA(doc, root, "objects", QUILL_ELEMENT_NODE, nullptr, nullptr) : nullptr;
  if (objects) {
    int index = 0;
    for (const auto &r : side.list) {
      ++index;
      if (!r || r->m_dwSignature != kDataSideSignature) continue;
      if (!WriteVarBindXml(doc, objects, index, r->m_Oid, r->m_Value)) break;
    }
  }
  // Quill writes beside the target and renames over it, so a failed write
  // keeps the old file and a write cut short leaves a temporary that the
  // next write removes.
  ok = ok && objects && QuillWriteA(doc, sFileName.c_str());
  QuillReleaseDocument(doc);
  return ok;
}

namespace {

// Reads an ".asfx" document as it streams, without building its tree, by
// the rules that tree gives the file: "general" and "objects" are the first
// nodes of those names below the root, each field the first node of its
// name below "general", and an object's binding its first node named "vb",
// where a node is an element, a processing instruction or the content of an
// entity reference (which the tree keeps below a node named after the
// entity). A text is a node's character data with that of its descendants.
class AsfxStreamReader : public quill::CQuillStreamReader {
 public:
  static constexpr const char *kFields[] = {"agent_address", "start_time_unix", "end_time_unix",
                                            "number_of_objects"};
  enum Field { fAddress, fStart, fEnd, fCount, fNone };

  explicit AsfxStreamReader(const std::function<void(int count, int maximum)> &progress)
      : progress_(progress) {}

  void StartElement(std::string_view name, const quill::CQuillStreamAttributes &attributes) override {
    if (stack_.empty()) {
      std::string version;
      rootOk_ = name == "korinex_vantage_agent_snapshot" && attributes.Get(u"version", &version) &&
                version == "1.0";
      stack_.push_back({rootOk_ ? Role::Root : Role::None, {}});
      return;
    }
    const Role role = Open(name, true);
    if (role == Role::Vb) {
      vb_ = {};
      vb_.found = true;
      (void)attributes.Get(u"oid", &vb_.oid);
      (void)attributes.Get(u"syntax", &vb_.syntax);
      (void)attributes.Get(u"vformat", &vb_.vformat);
      sink_ = &vb_.text;
    }
  }
  void EndElement() override { Close(); }
  // Entities outside the root element (those of the DTD) are no nodes of
  // the content.
  void StartEntity(std::string_view name) override {
    if (!stack_.empty()) (void)Open(name, false);
  }
  void EndEntity() override { Close(); }
  void Text(std::string_view text) override {
    if (sink_) sink_->append(text);
  }
  void IgnorableWhitespace(std::string_view text) override { Text(text); }
  void ProcessingInstruction(std::string_view target, std::string_view data) override {
    if (stack_.empty()) return;
    Node &parent = stack_.back();
    if (!First(parent, target)) return;
    switch (parent.role) {
      case Role::Root:
        generalFound_ = generalFound_ || target == "general";
        objectsFound_ = objectsFound_ || target == "objects";
        break;
      case Role::General:
        if (const Field f = FieldNamed(target); f != fNone) {
          present_[f] = true;
          fields_[f].assign(data);
          if (f == fCount) Maximum();
        }
        break;
      case Role::Object:
        vb_.bad = vb_.bad || target == "vb";
        break;
      default:
        break;
    }
  }

  bool rootOk_ = false, generalFound_ = false, objectsFound_ = false;
  bool present_[fNone] = {};
  std::string fields_[fNone];
  TDataSideList records;
  int unread_ = 0;  // objects without a binding that reads

 private:
  enum class Role { None, Root, General, Field, Objects, Object, Vb };
  struct Node {
    Role role;
    std::vector<std::string> seen;  // the names of the child nodes met so far
  };
  struct Binding {
    bool found = false, bad = false;
    std::string oid, syntax, vformat, text;
  };

  static Field FieldNamed(std::string_view name) {
    for (int i = 0; i < fNone; ++i)
      if (name == kFields[i]) return static_cast<Field>(i);
    return fNone;
  }
  // True for the first child node of that name.
  static bool First(Node &parent, std::string_view name) {
    for (const std::string &seen : parent.seen)
      if (seen == name) return false;
    parent.seen.emplace_back(name);
    return true;
  }

  Role Open(std::string_view name, bool element) {
    Node &parent = stack_.back();
    Role role = Role::None;
    switch (parent.role) {
      case Role::Root:
        if (!First(parent, name)) break;
        if (name == "general") role = Role::General, generalFound_ = true;
        if (name == "objects") role = Role::Objects, objectsFound_ = true;
        break;
      case Role::General:
        if (!First(parent, name)) break;
        if (const Field f = FieldNamed(name); f != fNone) {
          role = Role::Field;
          field_ = f;
          present_[f] = true;
          fields_[f].clear();
          sink_ = &fields_[f];
        }
        break;
      case Role::Objects:
        if (element && name == "object") {
          role = Role::Object;
          vb_ = {};
        }
        break;
      case Role::Object:
        if (!First(parent, name) || name != "vb") break;
        if (element)
          role = Role::Vb;
        else
          vb_.bad = true;
        break;
      default:
        break;
    }
    stack_.push_back({role, {}});
    return role;
  }

  void Close() {
    if (stack_.empty()) return;
    const Role role = stack_.back().role;
    stack_.pop_back();
    if (role == Role::Field || role == Role::Vb) sink_ = nullptr;
    if (role == Role::Field && field_ == fCount) Maximum();
    if (role != Role::Object) return;
    if (!vb_.found || vb_.bad) {
      ++unread_;
      return;
    }
    // The simulator serves an OID written as tools print it, with a leading
    // dot (blanks before it aside): it is read here the same way.
    std::string_view oidText = vb_.oid;
    oidText.remove_prefix(std::min(oidText.find_first_not_of(" \t\r\n"), oidText.size()));
    if (!oidText.empty() && oidText.front() == '.') oidText.remove_prefix(1);
    smiOID oid{0, nullptr};
    smiVALUE value{};
    if (!ReadVarBindTexts(std::string(oidText), vb_.syntax, vb_.vformat, vb_.text, &oid, &value, true)) {
      ++unread_;
      return;
    }
    if (!AddDataSideNode(records, &oid, &value)) FreeOidAndValue(&oid, &value);
    if (++count_ % 16 == 0 && progress_) progress_(count_, maximum_);
  }

  void Maximum() {
    const long long v = strtoll(fields_[fCount].c_str(), nullptr, 10);
    maximum_ = v > 0 && v < INT32_MAX ? static_cast<int>(v) : 0;
  }

  const std::function<void(int count, int maximum)> &progress_;
  std::vector<Node> stack_;
  std::string *sink_ = nullptr;
  Field field_ = fNone;
  Binding vb_;
  int count_ = 0;
  int maximum_ = 0;
};

}  // namespace

bool LoadAgentSnapshotXml(const std::string &sFileName, TAgentSnapshotSide &side, TOidBucketList *bucket,
                          const std::function<void(int count, int maximum)> &progress) {
  DeleteAllDataSideNodes(side.list, bucket);
  AsfxStreamReader reader(progress);
  std::string bytes;
  const bool parsed =
      kx::ReadRegularFile(sFileName, QUILL_MAX_FILE_BYTES, bytes) && quill::QuillStreamBuffer(bytes, reader);
  bool ok = parsed && reader.rootOk_ && reader.generalFound_;
  std::string address;
  double start = 0, end = 0;
  if (ok) {
    address = "127.0.0.1";
    start = end = 1.0;
    auto readTime = [&reader](AsfxStreamReader::Field field, double &out) {
      if (!reader.present_[field]) return;
      char *endp = nullptr;
      const std::string &text = reader.fields_[field];
      long long v = strtoll(text.c_str(), &endp, 10);
      // Blanks and line breaks after the number are layout, not part of it.
      const bool digits = endp && endp != text.c_str();
      while (digits && (*endp == ' ' || *endp == '\t' || *endp == '\r' || *endp == '\n')) ++endp;
      out = UnixToDateTime(digits && *endp == 0 ? v : 1);
    };
    if (reader.present_[AsfxStreamReader::fAddress]) address = reader.fields_[AsfxStreamReader::fAddress];
    readTime(AsfxStreamReader::fStart, start);
    readTime(AsfxStreamReader::fEnd, end);
    ok = reader.objectsFound_;
    if (ok) side.list = std::move(reader.records);
  }
  side.unreadObjects = ok ? reader.unread_ : 0;
  side.fileName = sFileName;
  side.agentAddress = address;
  side.startTime = start;
  side.endTime = end;
  return ok;
}
