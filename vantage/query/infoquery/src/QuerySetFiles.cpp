// The query-set files: ".mqsx" through the XML layer and the binary ".mqs".
#include "infoquery/QuerySetFiles.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/ValueRendering.h"
#include "mibnode/SnmpValueToText.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/lasterror.h"
#include "platform/text.h"
#include "snmpvalues/XmlAccess.h"

namespace {

std::u16string W(const std::string &s) {
  return kx::Utf8ToUtf16(s);
}

bool IsTableKind(DWORD kind) {
  return kind == kQueryTableIndexes || kind == kQueryIndexesRange;
}

// Relies on the kinds being numbered without gaps from single object to indexes range. The wide
// parameter matters: 4294967297 cut to 32 bits would pass as 1, so the check comes before any cast
// to DWORD.
bool IsKnownKind(int64_t kind) {
  return kind >= kQuerySingleObject && kind <= kQueryIndexesRange;
}

// The stop text a file records: none for single objects and whole trees.
std::string StopText(const TQueryEntry &entry) {
  if (entry.m_dwOperation == kQuerySingleObject || entry.m_dwOperation == kQueryTree) return {};
  return OidToText(entry.m_StopOid);
}

// Writes one query element. The calls are chained, so the first one that fails skips the rest and
// the whole save is given up.
bool AddXmlQuery(HQUILLDOC doc, HQUILLNODE queries, int n, const TQueryEntry &entry) {
  HQUILLNODE query = XmlAddItem(doc, queries, u"Query", n, u"query");
  if (!query) return false;
  const std::string start = OidToText(entry.m_StartOid);
  const std::string stop = StopText(entry);
  bool ok = XmlAddNodeInteger(doc, query, u"idx", n) && XmlAddNode(doc, query, u"oid_begin", W(start)) &&
            XmlAddNode(doc, query, u"oid_begin_name", W(OidTextToResolvedName(start))) &&
            XmlAddNode(doc, query, u"oid_end", W(stop)) &&
            XmlAddNode(doc, query, u"oid_end_name", W(OidTextToResolvedName(stop))) &&
            XmlAddNodeInteger(doc, query, u"mode_id", static_cast<int32_t>(entry.m_dwOperation)) &&
            XmlAddNode(doc, query, u"mode", W(QueryKindName(entry.m_dwOperation)));
  // The chosen instances follow the elements every reader knows.
  if (ok && IsTableKind(entry.m_dwOperation)) {
    // The prefix is written for each table kind, even when no instances are chosen. Each instance
    // then becomes its own element, in list order.
    ok = XmlAddNode(doc, query, u"instance_prefix", W(entry.m_sIndexPrefix)) != nullptr;
    if (entry.m_Indexes)
      for (int i = 0; ok && i < entry.m_Indexes->Count(); ++i)
        ok = XmlAddNode(doc, query, u"instance", W((*entry.m_Indexes)[i])) != nullptr;
  }
  return ok;
}

void ReadXmlQuery(HQUILLDOC doc, HQUILLNODE query, TQueryEntryList &list) {
  // A missing mode_id reads as 0 and goes through the same check as a stored value.
  const int64_t kind = XmlFindChildInt64(doc, query, u"mode_id", 0);
  (void)XmlFindChildInt64(doc, query, u"idx", 0);
  // An entry of unknown kind is left out, and the rest of the file still loads.
  if (!IsKnownKind(kind)) return;
  const std::string start = kx::Utf16ToUtf8(XmlFindChild(doc, query, u"oid_begin", u""));
  const std::string stop = kx::Utf16ToUtf8(XmlFindChild(doc, query, u"oid_end", u""));
  std::string prefix;
  TStringList instances;
  if (IsTableKind(static_cast<DWORD>(kind))) {
    prefix = kx::Utf16ToUtf8(XmlFindChild(doc, query, u"instance_prefix", u""));
    // Instances repeat under one element name, so all children are walked instead of asking for a
    // single child. Their order in the file is kept.
    XmlForEachElement(doc, query, [&](HQUILLNODE child) {
      if (XmlGetNodeName(doc, child, u"") == u"instance")
        instances.Add(XmlGetNodeText(doc, child, std::string()));
    });
  }
  // Subtree and table kinds compute their stop from the start.
  const bool keepsStop = kind == kQueryRange || kind == kQueryIndexesRange;
  (void)AddQueryEntryFromText(list, start, keepsStop ? stop : std::string(), static_cast<DWORD>(kind), prefix,
                              &instances);
}

// ---- binary records ----------------------------------------------------------

constexpr uint32_t kMqsVersion = 1;
constexpr char kMqsSignature[] = "KorinexOidSetFile";
// The field includes its closing NUL, so the longest text is 1408 bytes.
constexpr size_t kTextField = 1409;
constexpr size_t kMaxText = kTextField - 1;
constexpr size_t kHeaderCount = 32, kHeaderEnd = 80, kSignatureAt = 8;
// Offsets within a query record. The start field runs from 4 to 1413, where the stop field begins.
// That one ends at 2822, and the kind follows at 2824, a multiple of four. Changing a number here
// makes existing files unreadable.
constexpr size_t kStartAt = 4, kStopAt = 1413, kKindAt = 2824, kInstanceCountAt = 2828, kRecordEnd = 2844;
constexpr size_t kInstanceTextAt = 4, kInstanceEnd = 1428;

// Reads the lowest byte first, whatever the byte order of the machine: 2C 01 00 00 gives 300. The
// cast to uint8_t keeps bytes of 0x80 and above from being sign-extended. The caller must have
// checked that four bytes are there.
uint32_t Get32(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return v;
}

// The inverse of Get32. It overwrites in place, so the buffer must already reach four bytes past
// the offset.
void Put32(std::string &out, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutText(std::string &out, size_t at, const std::string &text) {
  // Replaces as many bytes as it inserts, so the record keeps its size and the later offsets stay
  // right. The zeros already in the buffer end the text. Anything beyond 1408 bytes is cut, which
  // SaveMqsFile rules out beforehand through MqsHoldsList.
  out.replace(at, std::min(text.size(), kMaxText), text, 0, kMaxText);
}

// The NUL-terminated text of a field; false when the field holds no NUL.
bool GetText(std::string_view bytes, size_t at, std::string *text) {
  // Near the end of the bytes the view is simply shorter than a full field. The offset itself must
  // lie within them, or substr throws.
  const std::string_view field = bytes.substr(at, kTextField);
  const size_t end = field.find('\0');
  if (end == std::string_view::npos) return false;
  text->assign(field.substr(0, end));
  return true;
}

bool ParsesAsOid(const std::string &text) {
  smiOID oid{0, nullptr};
  if (SnmpStrToOid(text.c_str(), &oid) != SNMPAPI_SUCCESS) return false;
  // Only the verdict is wanted, so the identifier that the parser allocated is given back at once.
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, &oid);
  return true;
}

TMqsStatus ReadHeader(std::string_view bytes, uint32_t *count) {
  // The size comes first, because the reads below do not check it. The count is set only when the
  // whole header is accepted.
  if (bytes.size() < kMqsHeaderSize) return TMqsStatus::ShortHeader;
  if (Get32(bytes, 0) != kMqsMagicBegin || Get32(bytes, kHeaderEnd) != kMqsMagicEnd)
    return TMqsStatus::Corrupted;
  if (Get32(bytes, 4) != kMqsVersion) return TMqsStatus::BadVersion;
  std::string signature;
  // The view is cut to the 24 bytes between the version and the count, so the search for the NUL
  // cannot run into the count field.
  if (!GetText(bytes.substr(kSignatureAt, 24), 0, &signature) || signature != kMqsSignature)
    return TMqsStatus::BadSignature;
  *count = Get32(bytes, kHeaderCount);
  return TMqsStatus::Ok;
}

// A record as it stands in the file. Its marks and fields have been checked, but the kind and the
// identifiers are not judged before AddRecord.
struct TMqsRecord {
  std::string start, stop;
  uint32_t kind = 0;
  TStringList instances;
};

// One query record and its instance records from *at; advances *at.
TMqsStatus ReadRecord(std::string_view bytes, size_t *at, TMqsRecord *record) {
  // The subtraction cannot wrap, since the position starts behind a header of checked size and
  // moves on only over bytes known to be there.
  if (bytes.size() - *at < kMqsQueryRecordSize) return TMqsStatus::Corrupted;
  const std::string_view r = bytes.substr(*at, kMqsQueryRecordSize);
  if (Get32(r, 0) != kMqsMagicBegin || Get32(r, kRecordEnd) != kMqsMagicEnd) return TMqsStatus::Corrupted;
  if (!GetText(r, kStartAt, &record->start) || !GetText(r, kStopAt, &record->stop))
    return TMqsStatus::Corrupted;
  // Taken as it is. An unknown kind does not make the file corrupted, it only makes AddRecord skip
  // the entry.
  record->kind = Get32(r, kKindAt);
  const uint32_t instances = Get32(r, kInstanceCountAt);
  *at += kMqsQueryRecordSize;
  // The count must fit the bytes that are left before anything is read.
  if (instances > (bytes.size() - *at) / kMqsInstanceRecordSize) return TMqsStatus::Corrupted;
  // The division above has shown that all these records fit, so the loop needs no further size
  // check. Dividing the bytes left also avoids a product that a huge count could overflow.
  for (uint32_t i = 0; i < instances; ++i) {
    const std::string_view ir = bytes.substr(*at, kMqsInstanceRecordSize);
    std::string text;
    if (Get32(ir, 0) != kMqsInstanceMagicBegin || Get32(ir, kInstanceEnd) != kMqsInstanceMagicEnd ||
        !GetText(ir, kInstanceTextAt, &text))
      return TMqsStatus::Corrupted;
    record->instances.Add(std::move(text));
    *at += kMqsInstanceRecordSize;
  }
  return TMqsStatus::Ok;
}

void AddRecord(const TMqsRecord &record, TQueryEntryList &list) {
  // A record that is well formed but not usable is dropped without an error, so the loaded list
  // can be shorter than the count in the header.
  if (!IsKnownKind(record.kind) || !ParsesAsOid(record.start)) return;
  // Only ranges keep the stop they were saved with; the other kinds compute it
  // from the start again. The stop saved for a subtree of "2" is "3", which is
  // no OID: checking it would drop the entry on every reload.
  const bool keepsStop = record.kind == kQueryRange || record.kind == kQueryIndexesRange;
  if (keepsStop && !record.stop.empty() && !ParsesAsOid(record.stop)) return;
  // The binary format has no field for an instance prefix, so the start text stands in for it.
  const bool withInstances = record.instances.Count() > 0;
  (void)AddQueryEntryFromText(list, record.start, keepsStop ? record.stop : std::string(), record.kind,
                              withInstances ? record.start : "", withInstances ? &record.instances : nullptr);
}

// Whether every text of the list fits its field: a text cut to the field
// would come back as another OID, or as none.
bool MqsHoldsList(const TQueryEntryList &list) {
  for (void *pointer : list) {
    const PQueryEntry entry = AsQueryEntry(pointer);
    // Skips the same slots as WriteMqsBytes and looks at the same texts, so a list accepted here
    // is written without cuts. The two have to change together.
    if (!entry) continue;
    if (OidToText(entry->m_StartOid).size() > kMaxText || StopText(*entry).size() > kMaxText) return false;
    const TStringList *instances = IsTableKind(entry->m_dwOperation) ? entry->m_Indexes.get() : nullptr;
    for (int i = 0; instances && i < instances->Count(); ++i)
      if ((*instances)[i].size() > kMaxText) return false;
  }
  return true;
}

}  // namespace

// These names go into the "mode" element for people reading the file. Loading goes by mode_id
// alone.
const char *QueryKindName(DWORD kind) {
  switch (kind) {
    case kQuerySingleObject:
      return "query_leaf";
    case kQueryTree:
      return "query_whole_tree";
    case kQuerySubtree:
      return "query_whole_subtree";
    case kQueryRange:
      return "query_range";
    case kQueryTableIndexes:
      return "query_table_indexes";
    case kQueryIndexesRange:
      return "query_table_indexes_range";
    default:
      return "unknown";
  }
}

// Builds the whole document in memory and touches the file only in the last call, so an entry that
// cannot be added leaves an existing file as it was. An empty list is refused.
bool SaveQueryListXml(const std::string &fileName, const TQueryEntryList &list) {
  if (list.empty()) return false;
  TXmlDocument document = XmlCreateVantageDocument(vantage_xml::QuerySet);
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE queries = XmlAddSection(doc, document.Root(), u"Query list", u"queries");
  if (!queries) return false;
  for (size_t i = 0; i < list.size(); ++i) {
    const PQueryEntry entry = AsQueryEntry(list[i]);
    // Empty slots are skipped but still use up a number, so with slot 2 empty the idx values run
    // 1, 3.
    if (entry && !AddXmlQuery(doc, queries, static_cast<int>(i + 1), *entry)) return false;
  }
  return XmlSaveDocument(document, fileName);
}

// Adds to the list without clearing it, so callers pass an empty one. A file with no queries
// counts as a failure, but one whose queries are all skipped still returns true.
bool LoadQueryListXml(const std::string &fileName, TQueryEntryList &list) {
  TXmlDocument document = XmlLoadVantageDocument(fileName, vantage_xml::QuerySet, u"1.0");
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE queries = QuillFindChildA(doc, document.Root(), "queries");
  if (!queries || !QuillGetFirstChild(doc, queries)) return false;
  XmlForEachElement(doc, queries, [&](HQUILLNODE query) { ReadXmlQuery(doc, query, list); });
  return true;
}

bool DeleteQueryListFile(const std::string &fileName) {
  std::error_code ec;
  std::filesystem::remove(fileName, ec);
  // What counts is that the file is gone, so one that never existed is a success. The error code
  // is read after exists has set it anew, and a lookup that fails gives false.
  return !std::filesystem::exists(fileName, ec) && !ec;
}

std::string MqsReadMessage(TMqsStatus status, const std::string &fileName) {
  switch (status) {
    case TMqsStatus::Ok:
      // An empty text means no error, the same convention that Load and Save of the properties
      // model use.
      return {};
    case TMqsStatus::CannotOpen:
      return "Can not open file " + fileName + ".";
    case TMqsStatus::ShortHeader:
      return "Error reading file " + fileName + ".";
    case TMqsStatus::Corrupted:
      return "File " + fileName + " is corrupted.";
    case TMqsStatus::BadVersion:
      return "Bad file version " + fileName + ".";
    case TMqsStatus::BadSignature:
      return "Bad file signature " + fileName + ".";
  }
  return {};
}

// All or nothing: the list is emptied first and filled only after the last record has been read,
// so on failure it is empty. Bytes after the counted records are ignored.
TMqsStatus ReadMqsBytes(std::string_view bytes, TQueryEntryList &list) {
  ClearQueryEntryList(list);
  uint32_t count = 0;
  if (TMqsStatus header = ReadHeader(bytes, &count); header != TMqsStatus::Ok) return header;
  TQueryEntryList read;
  size_t at = kMqsHeaderSize;
  // The count comes from the file and is not used to reserve memory. If it is too high, the first
  // record that is not there ends the loop.
  for (uint32_t i = 0; i < count; ++i) {
    TMqsRecord record;
    if (ReadRecord(bytes, &at, &record) != TMqsStatus::Ok) {
      ClearQueryEntryList(read);
      return TMqsStatus::Corrupted;
    }
    AddRecord(record, read);
  }
  list.swap(read);
  return TMqsStatus::Ok;
}

std::string WriteMqsBytes(const TQueryEntryList &list) {
  // Buffers start out as zeros, so the unused bytes and the ends of the texts need no writing of
  // their own.
  std::string out(kMqsHeaderSize, '\0');
  Put32(out, 0, kMqsMagicBegin);
  Put32(out, 4, kMqsVersion);
  // Copies the signature without its closing NUL, over just as many bytes, so the header keeps its
  // size.
  out.replace(kSignatureAt, sizeof kMqsSignature - 1, kMqsSignature);
  uint32_t count = 0;
  for (void *pointer : list) {
    const PQueryEntry entry = AsQueryEntry(pointer);
    if (!entry) continue;
    ++count;
    // Instances held by an entry of another kind are not written, and the count below is 0 to
    // match.
    const TStringList *instances = IsTableKind(entry->m_dwOperation) ? entry->m_Indexes.get() : nullptr;
    const int instanceCount = instances ? instances->Count() : 0;
    std::string record(kMqsQueryRecordSize, '\0');
    Put32(record, 0, kMqsMagicBegin);
    PutText(record, kStartAt, OidToText(entry->m_StartOid));
    PutText(record, kStopAt, StopText(*entry));
    Put32(record, kKindAt, entry->m_dwOperation);
    Put32(record, kInstanceCountAt, static_cast<uint32_t>(instanceCount));
    Put32(record, kRecordEnd, kMqsMagicEnd);
    out += record;
    for (int i = 0; i < instanceCount; ++i) {
      std::string ir(kMqsInstanceRecordSize, '\0');
      Put32(ir, 0, kMqsInstanceMagicBegin);
      PutText(ir, kInstanceTextAt, (*instances)[i]);
      Put32(ir, kInstanceEnd, kMqsInstanceMagicEnd);
      out += ir;
    }
  }
  // Filled in last, because empty slots are left out and the number is known only after the loop.
  // Counting them would make the reader look for records that do not exist.
  Put32(out, kHeaderCount, count);
  Put32(out, kHeaderEnd, kMqsMagicEnd);
  return out;
}

TMqsStatus LoadMqsFile(const std::string &fileName, TQueryEntryList &list) {
  // Only a regular file is read, and at most kMqsMaxFileBytes of it: a named
  // pipe would hold the open until someone writes to it, and a device such
  // as /dev/zero would never end.
  std::string bytes;
  if (!kx::ReadRegularFile(fileName, kMqsMaxFileBytes, bytes)) {
    // A file that is too large or breaks off while being read shares the status whose message is
    // "Error reading file". The error has to be read straight after the failed call, before
    // anything else can change it.
    return GetLastError() == ERROR_FILE_TOO_LARGE || GetLastError() == ERROR_READ_FAULT
               ? TMqsStatus::ShortHeader
               : TMqsStatus::CannotOpen;
  }
  return ReadMqsBytes(bytes, list);
}

// Written beside the old file and put in its place: a save that fails (a
// full disk, or a text longer than its field) leaves the old list whole.
bool SaveMqsFile(const std::string &fileName, const TQueryEntryList &list) {
  if (!MqsHoldsList(list)) return false;
  return kx::WriteFileAtomic(fileName, WriteMqsBytes(list), kx::ReplacedFileMode(fileName));
}

std::string QuerySetFileName(const std::string &chosen) {
  // Only the file's own name: the folders of a case-sensitive file system
  // keep their letters.
  std::string name = chosen;
  const size_t slash = name.rfind('/');
  // Lowers only the letters A to Z, so the bytes of other UTF-8 characters stay as they are.
  // "/Data/My.MQS" becomes "/Data/my.mqs".
  for (size_t i = slash == std::string::npos ? 0 : slash + 1; i < name.size(); ++i)
    if (name[i] >= 'A' && name[i] <= 'Z') name[i] = static_cast<char>(name[i] - 'A' + 'a');
  return name;
}

bool IsMqsFileName(const std::string &fileName) {
  const std::string lower = QuerySetFileName(fileName);
  // The size test keeps the subtraction from wrapping on short names. A name ending in ".mqsx"
  // does not match, since its last four characters are "mqsx", so it goes to the XML layer.
  return lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".mqs") == 0;
}
