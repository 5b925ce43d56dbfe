// The safe entry points of the engine's archive.
#include "traps/kx_archive.h"

namespace conduit {

bool StoreSafely(CKxSerializable &object, CKxArchive &archive) {
  try {
    object.Serialize(archive);
  } catch (const CKXException &) {
    return false;
  }
  return kxframes::SetFrameLength(*archive.File());
}

bool LoadSafely(CKxSerializable &object, CKxArchive &archive) {
  try {
    object.Serialize(archive);
  } catch (const CKXException &) {
    return false;
  }
  return true;
}

}  // namespace conduit
