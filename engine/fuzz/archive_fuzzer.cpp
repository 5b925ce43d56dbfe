// Feeds arbitrary frames to the archive readers of PDUs, lists, contexts
// and entities: every length and count they read must be checked.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "core/snmp_pdu.h"
#include "core/snmp_vbl.h"
#include "session/snmp_session.h"
#include "traps/kx_archive.h"

using namespace conduit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the form; the rest is the frame after its length prefix.
  uint8_t form = data[0] % 4;
  size_t payload = size - 1;
  auto *buffer = static_cast<uint8_t *>(std::malloc(payload + 4));
  uint32_t length = static_cast<uint32_t>(payload);
  std::memcpy(buffer, &length, 4);
  std::memcpy(buffer + 4, data + 1, payload);
  CKxFile file(buffer, payload + 4, true);
  CKxArchive archive(&file, CKxArchive::kLoad);
  Ref<CSnmpSession> session = MakeRef<CSnmpSession>();
  try {
    if (form == 0) {
      archive.ReadPdu(session->NewPdu().get(), session->NewVbl().get());
    } else if (form == 1) {
      archive.ReadVbl(session->NewVbl().get());
    } else if (form == 2) {
      archive.ReadContext(session->NewContext().get());
    } else {
      archive.ReadEntity(session->NewEntity().get());
    }
  } catch (const CKXException &) {
  }
  return 0;
}
