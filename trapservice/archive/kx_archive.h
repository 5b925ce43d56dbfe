// Beacon's binary archive: the shared primitive layer of the frames (memory
// file, numbers, octet strings, texts, OIDs, values) and the forms of the
// engine's objects on top of it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "conduit/conduit.h"
#include "kx_frame_archive.h"

namespace beacon {

using kxframes::CKXException;
using kxframes::CKxFile;
using kxframes::CKXOutOfBounds;
using kxframes::CKXOutOfMemory;

// Beacon's archive: the shared primitive forms plus the forms of the
// engine's objects, written and read through the engine's exported handles.
class CKxArchive : public kxframes::CKxArchiveBase {
 public:
  CKxArchive(CKxFile &file, Direction direction) : CKxArchiveBase(&file, direction) {}

  CKxFile &File() { return *file_; }

  // Engine objects (the entity, context, PDU and variable-binding forms).
  CKxArchive &WriteEntity(HSNMP_ENTITY entity);
  // A new entity in the given session; the caller owns it.
  HSNMP_ENTITY ReadEntity(HSNMP_SESSION session);
  CKxArchive &WriteContext(HSNMP_CONTEXT context, uint32_t version);
  // A new context in the given session; for SNMPv3 both engine identifiers
  // are replaced by engineId when it is not empty. The caller owns it.
  HSNMP_CONTEXT ReadContext(HSNMP_SESSION session, std::string_view engineId);
  // Leaves the PDU's variable-binding list to the PDU's owner (FreePduWithList).
  CKxArchive &WritePdu(HSNMP_PDU pdu);
  CKxArchive &WriteVbl(HSNMP_VBL vbl);
};

// Frees a PDU and its variable-binding list, which the engine hands out as
// the PDU's own and which freeing the PDU leaves in its session.
void FreePduWithList(HSNMP_PDU pdu);

// The longest address text of an entity form (the zero byte excluded).
constexpr size_t kMaxEntityText = 127;

// The engine's translate mode is process-wide: every change of it and the
// calls that depend on it run under this lock.
std::mutex &TranslateModeLock();

// A finished frame shared by every client queue it goes to; the block is
// freed when the last reference goes.
class SByteValue {
 public:
  explicit SByteValue(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  const uint8_t *Data() const { return bytes_.data(); }
  size_t Size() const { return bytes_.size(); }
  // Bytes allocated for the block, which may exceed its size.
  size_t Capacity() const { return bytes_.capacity(); }

 private:
  std::vector<uint8_t> bytes_;
};
using SByteValuePtr = std::shared_ptr<const SByteValue>;

}  // namespace beacon
