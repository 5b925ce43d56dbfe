// The engine's archive of the trap-service frames: the shared primitive
// layer (memory file, primitive forms) and the object forms of entities,
// contexts, PDUs and variable-binding lists.
#pragma once

#include <cstdint>

#include "conduit/conduit.h"
#include "kx_frame_archive.h"

namespace conduit {

class CSnmpEntity;
class CSnmpContext;
class CSnmpPdu;
class CSnmpVbl;

using kxframes::CKXException;
using kxframes::CKxFile;
using kxframes::CKXOutOfBounds;
using kxframes::CKXOutOfMemory;

// The engine's archive: the shared primitive forms plus the forms of its
// internal objects (entities, contexts, PDUs and variable-binding lists).
class CKxArchive : public kxframes::CKxArchiveBase {
 public:
  using Mode = Direction;
  CKxArchive(CKxFile *file, Mode mode) : CKxArchiveBase(file, mode) {}

  [[nodiscard]] CKxFile *File() const { return file_; }

  // Object forms.
  void WriteVbl(CSnmpVbl *list);
  void WritePdu(CSnmpPdu *pdu);
  void ReadVbl(CSnmpVbl *list);
  void ReadPdu(CSnmpPdu *pdu, CSnmpVbl *list);
  void ReadEntity(CSnmpEntity *entity);
  void ReadContext(CSnmpContext *context);
};

// An object that writes itself into a storing archive and reads itself from
// a loading one.
class CKxSerialize {
 public:
  virtual ~CKxSerialize() = default;
};

class CKxSerializable {
 public:
  CKxSerializable(uint8_t kind) : kind(kind) {}
  virtual ~CKxSerializable() = default;
  virtual void Serialize(CKxArchive &archive) = 0;

  uint32_t version = 1;
  uint8_t kind;
};

// Stores the object; on success bytes 4 to 7 receive the count of bytes
// that follow the first 8. False when an archive exception escapes.
[[nodiscard]] bool StoreSafely(CKxSerializable &object, CKxArchive &archive);
// Loads the object; false when an archive exception escapes.
[[nodiscard]] bool LoadSafely(CKxSerializable &object, CKxArchive &archive);

// Stores an entity into a storing archive, or re-creates it in the session
// from a loading one (handle out).
void CloneEntityIntoSession(CKxArchive &archive, HSNMP_ENTITY *entity, HSNMP_SESSION session);
// Stores a context (with the protocol version it concerns) or re-creates it
// in the session; when loading, the two engine identifiers given replace
// those of the archive.
void StoreOrCloneContext(CKxArchive &archive, HSNMP_CONTEXT *context, uint32_t *version,
                         HSNMP_SESSION session, const smiOCTETS *contextEngineId,
                         const smiOCTETS *securityEngineId);

}  // namespace conduit
