// Entities and contexts carried through an archive by their handles: stored
// from one session and re-created in another through the exported interface.
#pragma once

#include <cstdint>

#include "conduit/conduit.h"
#include "traps/kx_archive.h"

namespace conduit {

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
