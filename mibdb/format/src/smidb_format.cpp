// The checked walk of a database's record chain: which classes each kind
// accepts, which texts it carries, and the words for what is wrong.
#include "smidb/smidb_format.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>

namespace smidb {
namespace {

// The text slots a record of KIND in class CLS carries: at most eight.
struct TextSlots {
  // Entries from count on are uninitialized, so loops stop at count. Add does no bounds check: a
  // class 3 module header already fills the eight places (3 + 5), and a kind with more texts needs
  // a larger array.
  uint32_t slot[8];
  uint32_t count = 0;
  void Add(std::initializer_list<uint32_t> slots) {
    for (uint32_t s : slots) slot[count++] = s;
  }
};

// Each number is the offset of a slot's first word, with the length word four bytes on: slot 16
// reads its offset at 16 and its length at 20. Slots that came with a later class are added only
// from that class on, so that bytes of an older record are not taken for a text.
TextSlots TextSlotsOf(uint32_t kind, uint32_t cls) {
  TextSlots t;
  switch (kind) {
    case kModuleHeader:
      t.Add({24, 32, 40});
      // The gaps in the row are plain words, not slots: the checksum at 72 and the word at 92.
      if (cls >= 3) t.Add({56, 64, 76, 84, 96});
      break;
    case kOidValue:
      t.Add({16, 36});
      if (cls >= 2) t.Add({52});
      break;
    case kObjectType:
      t.Add({16, 36});
      if (cls >= 2) t.Add({84, 92});
      if (cls >= 3) t.Add({104});
      break;
    case kNotificationType:
      t.Add({16, 36});
      if (cls >= 2) t.Add({84});
      if (cls >= 3) t.Add({104});
      break;
    case kString:
    case kSequence:
      t.Add({20});
      break;
    case kTrapType:
      t.Add({16, 36, 44});
      if (cls >= 2) t.Add({68});
      break;
    case kObjectIdentity:
    case kObjectGroup:
    case kNotificationGroup:
    case kModuleCompliance:
      t.Add({16, 36, 84});
      if (cls >= 2) t.Add({104});
      break;
    case kModuleIdentity:
      t.Add({16, 36, 44, 52, 60, 68});
      if (cls >= 2) t.Add({84});
      break;
    case kRevision:
    case kVariation:
      t.Add({16, 24});
      break;
    case kTextualConvention:
      t.Add({16, 36, 44, 52});
      if (cls >= 2) t.Add({100});
      break;
    case kAgentCapabilities:
      t.Add({16, 36, 44, 52});
      if (cls >= 2) t.Add({76});
      break;
    case kComplianceModule:
    case kSupports:
      t.Add({16});
      break;
    case kComplianceItem:
      t.Add({16, 24, 32});
      break;
    case kTypeAssignment:
      t.Add({16});
      if (cls >= 2) t.Add({76});
      break;
    // End records and list elements carry no slot. The string field of a list element at 32 is a
    // single word, with the flag right behind it at 36.
    default:
      break;
  }
  return t;
}

std::string Hex32(uint32_t value) {
  char text[16];
  snprintf(text, sizeof text, "0x%08" PRIX32, value);
  return text;
}

}  // namespace

// The highest class accepted for a kind matches its entry in kRecordClass. When the writer's class
// goes up, this switch and TextSlotsOf must follow, or ChainReader refuses the new records.
bool ClassAccepted(uint32_t kind, uint32_t cls) {
  switch (kind) {
    case kModuleHeader:
      return cls == 2 || cls == 3;
    case kEnd:
      return true;
    case kString:
      return cls == 1;
    case kObjectType:
    case kListElement:
    case kNotificationType:
      return cls >= 1 && cls <= 3;
    default:
      // The range test matters for direct callers: kind 0 or 23 gives false whatever the class,
      // while kind 22 passes with class 1 or 2.
      return kind >= 1 && kind <= kLastKind && (cls == 1 || cls == 2);
  }
}

// In these kinds the three OID words at 24 to 35 lie between the name slot at 16 and the next
// field at 36. Other kinds may use offset 24 differently, a REVISION for its description slot, so
// adding one here would have its text read as an OID array.
bool CarriesOid(uint32_t kind) {
  switch (kind) {
    case kOidValue:
    case kObjectType:
    case kNotificationType:
    case kObjectIdentity:
    case kObjectGroup:
    case kNotificationGroup:
    case kModuleIdentity:
    case kModuleCompliance:
    case kAgentCapabilities:
      return true;
    default:
      return false;
  }
}

const char *KindName(uint32_t kind) {
  // Indexed by RecordKind, so the order of the names must follow the enum values. The result is
  // never null and stays valid for the life of the program.
  static const char *const kNames[kLastKind + 1] = {"unknown",
                                                    "module header",
                                                    "end",
                                                    "OID value",
                                                    "OBJECT-TYPE",
                                                    "string",
                                                    "list element",
                                                    "NOTIFICATION-TYPE",
                                                    "SEQUENCE",
                                                    "TRAP-TYPE",
                                                    "OBJECT-IDENTITY",
                                                    "OBJECT-GROUP",
                                                    "NOTIFICATION-GROUP",
                                                    "MODULE-IDENTITY",
                                                    "REVISION",
                                                    "TEXTUAL-CONVENTION",
                                                    "MODULE-COMPLIANCE",
                                                    "AGENT-CAPABILITIES",
                                                    "compliance MODULE clause",
                                                    "compliance GROUP or OBJECT clause",
                                                    "SUPPORTS clause",
                                                    "VARIATION",
                                                    "type assignment"};
  return kind <= kLastKind ? kNames[kind] : kNames[0];
}

std::string Describe(const ChainFault &fault) {
  // Number 0 marks a fault of the file as a whole, as CheckDatabaseFile makes them; there is no
  // record to point to, and the text stands alone.
  if (fault.number == 0) return fault.what;
  std::string text = "record " + std::to_string(fault.number) + " at offset " + std::to_string(fault.offset);
  if (fault.kind != 0) text += std::string(" (") + KindName(fault.kind) + ")";
  return text + ": " + fault.what;
}

// Takes the place from offset_ and number_, which still name the record being checked, since Next
// moves offset_ only after success. Returning false lets Next report and stop in one statement;
// the first fault stays, because later calls return before any check.
bool ChainReader::Fail(uint32_t kind, std::string what) {
  fault_ = ChainFault{offset_, number_, kind, std::move(what)};
  return false;
}

bool ChainReader::Next(RecordView *record) {
  if (done_ || fault_) return false;
  ++number_;
  // The order of the tests keeps the unsigned subtraction from wrapping. With 16 bytes known to be
  // there, magic, type and next offset can be read before the kind's full size is known.
  if (!file_ || offset_ > size_ || size_ - offset_ < kHeaderSize)
    return Fail(0, "the chain runs past the end of the file (" + std::to_string(size_) + " bytes)");
  const uint8_t *p = file_ + offset_;
  if (GetU32(p + hdr::kMagic) != kMagic)
    return Fail(0, "no record header (magic " + Hex32(GetU32(p + hdr::kMagic)) + ")");
  uint32_t type = GetU32(p + hdr::kType);
  uint32_t kind = KindOf(type), cls = ClassOf(type);
  // KindOf and ClassOf look at the low 16 bits only: 0x00010304 would pass as kind 4, class 3,
  // without the test of the upper half.
  if (kind < 1 || kind > kLastKind || (type >> 16) != 0) return Fail(0, "unknown record type " + Hex32(type));
  if (!ClassAccepted(kind, cls))
    return Fail(kind, "record class " + std::to_string(cls) + " is not readable");
  if (size_ - offset_ < kFixedSize[kind]) return Fail(kind, "the record runs past the end of the file");
  uint64_t next = GetU64(p + hdr::kNext);
  // A next offset equal to the file size passes here and fails in the following call, where no
  // header fits. Demanding growth at each step is what bounds the walk.
  if (next != 0 && (next <= offset_ || next > size_))
    return Fail(kind, "the next record offset " + std::to_string(next) +
                          " lies outside the file or before the record");
  // The view repeats the checks made above, so it is valid here. That matters, as an invalid view
  // reads every field as 0 and the texts below would count as absent.
  RecordView view(file_, size_, offset_);
  TextSlots texts = TextSlotsOf(kind, cls);
  for (uint32_t i = 0; i < texts.count; ++i) {
    // A length of 0 means an absent text, whatever the offset word says. A length with offset 0 is
    // a fault, since Text then yields none.
    if (view.U32(texts.slot[i] + 4) != 0 && !view.Text(texts.slot[i]))
      return Fail(kind, "the text at field offset " + std::to_string(texts.slot[i]) +
                            " lies outside the file or lacks its terminating zero");
  }
  const uint8_t *arcs;
  uint32_t arcCount;
  if (CarriesOid(kind) && !view.OidInPlace(&arcs, &arcCount))
    return Fail(kind, "the OID array disagrees with its length or lies outside the file");
  if (kind == kModuleHeader) {
    uint32_t version = view.U32(module_header::kVersion);
    // A class 3 header must state version 3; the older class 2 header may state 2 or 3.
    if (cls == 3 ? version != 3 : (version != 2 && version != 3))
      return Fail(kind, "format version " + std::to_string(version) + " is not readable");
  }
  *record = view;
  // The zero next offset ends the chain, not the kind kEnd. The last record is still handed out
  // with true, and the call after it returns false.
  if (next == 0) {
    done_ = true;
  } else {
    offset_ = next;
  }
  return true;
}

std::optional<ChainFault> CheckDatabaseFile(const std::string &path) {
  // Opened without waiting: a named pipe with no writer would hold the
  // open for ever; it is then refused below as no regular file.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return ChainFault{0, 0, 0, "the file " + path + " cannot be opened: " + std::strerror(errno)};
  struct stat st;
  std::optional<ChainFault> fault;
  // Asks the open descriptor, not the path, so type and size belong to the very file that is read
  // below.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    fault = ChainFault{0, 0, 0, "the file " + path + " is no regular file"};
  } else if (st.st_size < 10) {
    fault = ChainFault{0, 0, 0,
                       "the file " + path + " is " + std::to_string(st.st_size) +
                           " bytes long, too short for a module database"};
  } else {
    // Walked in a copy of the process's own: a mapping of the file would
    // fault when another program cuts the file short during the walk. What
    // the file no longer holds by then is described as missing.
    const size_t size = static_cast<size_t>(st.st_size);
    void *memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
      fault = ChainFault{0, 0, 0, "the file " + path + " cannot be read: " + std::strerror(errno)};
    } else {
      auto *bytes = static_cast<uint8_t *>(memory);
      size_t done = 0;
      int error = 0;
      while (done < size) {
        const ssize_t n = pread(fd, bytes + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        // A read of 0 bytes means the file became shorter than fstat said. The walk then gets the
        // bytes really read: with 4096 expected and 1000 read, the chain is checked against a size
        // of 1000.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      if (error != 0) {
        fault = ChainFault{0, 0, 0, "the file " + path + " cannot be read: " + std::strerror(error)};
      } else {
        ChainReader chain(bytes, done);
        // An invalid placeholder, needed because RecordView has no default constructor; Next
        // overwrites it with each good record.
        RecordView record(nullptr, 0, 0);
        while (chain.Next(&record)) {
        }
        // Copied out before munmap. The fault owns its text, whereas the record still points into
        // the memory about to go.
        fault = chain.Fault();
      }
      munmap(memory, size);
    }
  }
  // Every branch above sets fault instead of returning, so that the descriptor is closed here on
  // each of them.
  close(fd);
  return fault;
}

}  // namespace smidb
