// The engine's archive of the trap-service frames: the shared primitive
// layer (memory file, primitive forms) and the object forms of entities,
// contexts, PDUs and variable-binding lists.
#pragma once

#include <cstdint>

#include "conduit/conduit.h"
#include "core/snmp_context.h"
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

// The twelve SNMPv3 values of a context's archive form.
struct ContextForm {
  ContextParameters numbers;
  smiOCTETS name{}, contextEngineId{}, securityName{}, securityEngineId{}, authKey{}, privKey{};
};
// Reads them from a loading archive.
void ReadContextForm(CKxArchive &archive, ContextForm *form);

}  // namespace conduit
