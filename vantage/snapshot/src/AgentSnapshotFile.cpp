// The ".asf" and ".asfx" agent snapshot formats.
#include "snapshot/AgentSnapshotFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/folders.h"
#include "quill/quill.h"
#include "snapshot/AsfReader.h"
#include "snapshot/SnapshotValues.h"
#include "snapshot/VarBindXml.h"

namespace {

// AsfHeader copies this with sizeof, so the closing zero goes along: 19 letters and the zero fill
// bytes 8 to 27 of the header, clear of the count at 36.
constexpr char kSignature[] = "VantageSnapshotFile";
constexpr size_t kAddressBytes = 24;
constexpr DWORD kMaxBlockBytes = 10240;

// Shifting puts the low byte first whatever the machine's own byte order: 0x01020304 is stored as
// 04 03 02 01. The buffer must already reach to at + 4, since nothing here grows it.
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

// Appends one binding as a fixed block, then the name's arcs at four bytes each, then the value's
// own arcs or octets. Numbers travel inside the block and add nothing after it. A four-arc OID
// with a five-octet string writes 4 at offset 4, 16 at offset 8 and 5 at offsets 24, 40 and 44,
// and adds kAsfRecordSize + 16 + 5 bytes to out.
void AppendAsfRecord(std::vector<BYTE> &out, const smiOID &oid, const smiVALUE &value) {
  std::vector<BYTE> block(kAsfRecordSize, 0);
  const DWORD n = oid.ptr ? oid.len : 0;
  Put32(block, 0, kAsfMagic);
  Put32(block, 4, n);
  Put32(block, 8, 4 * n);
  Put32(block, 12, value.syntax);
  Put32(block, 16, value.syntax);
  DWORD elements = 0, bytes = 0;
  switch (value.syntax) {
    case SNMP_SYNTAX_INT:
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
    case SNMP_SYNTAX_TIMETICKS:
      Put32(block, 24, value.value.uNumber);
      break;
    case SNMP_SYNTAX_CNTR64:
      // The high half comes first, although each half is stored low byte first: 2^32 + 5 gives 1
      // at offset 24 and 5 at offset 28.
      Put32(block, 24, value.value.hNumber.hipart);
      Put32(block, 28, value.value.hNumber.lopart);
      break;
    case SNMP_SYNTAX_OID:
      // Arcs and bytes differ here: a value of three arcs records 3 elements and 12 bytes. A
      // length without memory leaves both at zero, so the block agrees with the payload written
      // below.
      if (value.value.oid.len && value.value.oid.ptr) elements = value.value.oid.len, bytes = 4 * elements;
      Put32(block, 24, elements);
      break;
    default:
      if (IsOctetSyntax(value.syntax)) {
        if (value.value.string.len && value.value.string.ptr) elements = bytes = value.value.string.len;
        Put32(block, 24, elements);
      }
      break;
  }
  // Offset 32 held a memory address in older writers; it carries nothing and stays zero here.
  Put32(block, 40, elements);
  Put32(block, 44, bytes);
  Put32(block, 64, kAsfEndMark);
  out.insert(out.end(), block.begin(), block.end());
  for (DWORD i = 0; i < n; ++i) {
    BYTE w[4] = {BYTE(oid.ptr[i]), BYTE(oid.ptr[i] >> 8), BYTE(oid.ptr[i] >> 16), BYTE(oid.ptr[i] >> 24)};
    out.insert(out.end(), w, w + 4);
  }
  if (value.syntax == SNMP_SYNTAX_OID) {
    for (DWORD i = 0; i < elements; ++i) {
      DWORD s = value.value.oid.ptr[i];
      BYTE w[4] = {BYTE(s), BYTE(s >> 8), BYTE(s >> 16), BYTE(s >> 24)};
      out.insert(out.end(), w, w + 4);
    }
  } else if (bytes) {
    // Of the syntaxes that get here just the octet ones have a byte count, so the string member of
    // the union is the one in use.
    out.insert(out.end(), value.value.string.ptr, value.value.string.ptr + bytes);
  }
}

// Fills a zeroed block, so offsets not set here are zero in the file. The count must equal the
// number of records that follow, because LoadFileBinary reads that many before it expects the
// trailer.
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

// An empty file is a success with no bytes. Reaching the end sets no bad bit, so false means the
// file did not open or a read failed.
bool ReadWholeFile(const std::string &name, std::vector<BYTE> &out) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::string LocalTimeText(double dateTime) {
  time_t t = static_cast<time_t>(DateTimeToUnixLocal(dateTime));
  struct tm tm {};
  gmtime_r(&t, &tm);  // the value already is local wall-clock time
  char text[64];
  strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

}  // namespace

// Builds the whole file in memory and hands it to one atomic write. The side loses its file name
// before the write and gets the new one on success, so after a failed write it names no file; an
// empty list returns earlier and keeps the old name.
TSnapshotFileResult SaveFileBinary(const std::string &sFileName, TAgentSnapshotSide &side) {
  if (side.list.empty()) return Fail(TSnapshotFileResult::Information, "Nothing to save.");
  side.fileName.clear();
  DWORD count = 0;
  // The header with the count precedes the records, so this test and the one in the loop below
  // have to select the same records.
  for (const auto &r : side.list) count += r && r->m_dwSignature == kDataSideSignature;
  std::vector<BYTE> out = AsfHeader(count, side.startTime, side.endTime, side.agentAddress);
  for (const auto &r : side.list)
    if (r && r->m_dwSignature == kDataSideSignature) AppendAsfRecord(out, r->m_Oid, r->m_Value);
  const std::vector<BYTE> trailer = AsfClosingRecord();
  out.insert(out.end(), trailer.begin(), trailer.end());
  const std::string bytes(out.begin(), out.end());
  if (!kx::WriteFileAtomic(sFileName, bytes, 0644))
    return Fail(TSnapshotFileResult::Error, "Error occured while writing into file " + sFileName + ".");
  side.fileName = sFileName;
  TSnapshotFileResult ok;
  ok.ok = true;
  return ok;
}

// Empties the side before the file is opened, so its former records are gone also when the open
// fails. With bReload the side's own file name is read and sFileName is ignored.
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
    // A binding the list refuses still belongs to this loop and is freed here.
    if (oid.ptr && !AddDataSideNode(side.list, &oid, &value)) FreeOidAndValue(&oid, &value);
  }
  if (TSnapshotFileResult r = reader.ReadTrailer(name); !r.ok) return r;
  // Name, address and times change after the trailer has passed, so a file that fails halfway
  // leaves them as they were.
  side.fileName = name;
  side.agentAddress = header.agentAddress;
  side.startTime = header.startTime;
  side.endTime = header.endTime;
  TSnapshotFileResult ok;
  ok.ok = true;
  return ok;
}

// ok runs through the && chains: after a failed step the later ones are skipped, a null node
// stands for the failure, and control still reaches the release of the document.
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
      {"start_time", LocalTimeText(side.startTime)},
      {"end_time", LocalTimeText(side.endTime)},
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
  // Written beside the target and renamed over it, so a failed write keeps the old file.
  std::string temp = sFileName + ".tmp-XXXXXX";
  // The temporary name keeps the target's directory, so the rename stays within one file system.
  // mkstemp fills in the X letters in temp itself.
  int fd = ok && objects ? mkstemp(temp.data()) : -1;
  // mkstemp creates the file for its owner alone, hence the wider mode. The descriptor is closed
  // because QuillWriteA takes the file by name.
  if (fd >= 0) fchmod(fd, 0644), close(fd);
  ok = fd >= 0 && QuillWriteA(doc, temp.c_str());
  QuillReleaseDocument(doc);
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, sFileName, ec);
  if (fd >= 0 && (!ok || ec)) std::filesystem::remove(temp, ec), ok = false;
  return ok;
}

// Takes the objects one at a time and passes over those it cannot read, where LoadFileBinary gives
// up at the first bad record. A wrong root name, a version other than 1.0 or a missing "general"
// or "objects" element makes the load fail.
bool LoadAgentSnapshotXml(const std::string &sFileName, TAgentSnapshotSide &side, TOidBucketList *bucket,
                          const std::function<void(int count, int maximum)> &progress) {
  DeleteAllDataSideNodes(side.list, bucket);
  HQUILLDOC doc = QuillCreateDocument();
  if (!doc) return false;
  bool ok = QuillLoadFromFileA(doc, sFileName.c_str()) != 0;
  HQUILLNODE root = ok ? QuillGetRootNode(doc) : nullptr;
  char name[64] = {0};
  int capacity = sizeof name;
  ok = root && QuillGetNodeNameA(doc, root, name, &capacity) &&
       strcmp(name, "korinex_vantage_agent_snapshot") == 0 && XmlReadAttribute(doc, root, "version") == "1.0";
  HQUILLNODE general = ok ? QuillFindChildA(doc, root, "general") : nullptr;
  ok = general != nullptr;
  std::string address;
  double start = 0, end = 0;
  if (ok) {
    address = "127.0.0.1";
    start = end = 1.0;
    // A missing element leaves the default of 1.0. Text that is empty or has anything after the
    // digits counts as 1, so "1700000000x" gives the time of Unix second 1.
    auto readTime = [&](const char *element, double &out) {
      HQUILLNODE node = QuillFindChildA(doc, general, element);
      if (!node) return;
      char *endp = nullptr;
      const std::string text = XmlGetNodeText(doc, node);
      long long v = strtoll(text.c_str(), &endp, 10);
      out = UnixToDateTime(endp && endp != text.c_str() && *endp == 0 ? v : 1);
    };
    if (HQUILLNODE a = QuillFindChildA(doc, general, "agent_address")) address = XmlGetNodeText(doc, a);
    readTime("start_time_unix", start);
    readTime("end_time_unix", end);
    int maximum = 0;
    if (HQUILLNODE n = QuillFindChildA(doc, general, "number_of_objects")) {
      const long long v = strtoll(XmlGetNodeText(doc, n).c_str(), nullptr, 10);
      maximum = v > 0 && v < INT32_MAX ? static_cast<int>(v) : 0;
    }
    int count = 0;
    HQUILLNODE objects = QuillFindChildA(doc, root, "objects");
    ok = objects != nullptr;
    for (HQUILLNODE child = ok ? QuillGetFirstChild(doc, objects) : nullptr; child;
         child = QuillGetNextSibling(doc, child)) {
      capacity = sizeof name;
      if (QuillGetNodeType(doc, child) != QUILL_ELEMENT_NODE ||
          !QuillGetNodeNameA(doc, child, name, &capacity) || strcmp(name, "object") != 0)
        continue;
      smiOID oid{0, nullptr};
      smiVALUE value{};
      if (!ReadVarBindXmlDefault(doc, child, &oid, &value)) continue;
      if (!AddDataSideNode(side.list, &oid, &value)) FreeOidAndValue(&oid, &value);
      // With 40 readable objects progress is called at 16 and 32 and not again at the end.
      if (++count % 16 == 0 && progress) progress(count, maximum);
    }
  }
  side.fileName = sFileName;
  side.agentAddress = address;
  side.startTime = start;
  side.endTime = end;
  QuillReleaseDocument(doc);
  return ok;
}
