// Feeds arbitrary octets to the message decoders: the version header and the
// SNMPv1 and SNMPv2c decoders must refuse or accept without fault, and what
// they accept must encode and decode back to the same variable bindings (or
// to bindings of the same encoding).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/community_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  int32_t version = 0, code = 0;
  size_t header = 0;
  (void)conduit::ReadMessageVersion(data, size, &version, &header, &code);
  for (int32_t v : {0, 1}) {
    conduit::CommunityMessage m;
    if (!conduit::DecodeCommunityMessage(data, size, v, &m, &code)) continue;
    std::vector<uint8_t> out;
    if (!conduit::EncodeCommunityMessage(m, 1u << 24, &out, &code)) continue;
    conduit::CommunityMessage back;
    if (!conduit::DecodeCommunityMessage(out.data(), out.size(), v, &back, &code)) abort();
    if (back.community != m.community) abort();
    // The same bindings, or (an identifier of one arc is written with a
    // second arc 0) bindings that encode to the same octets.
    if (back.varbinds != m.varbinds) {
      std::vector<uint8_t> again;
      if (!conduit::EncodeCommunityMessage(back, 1u << 24, &again, &code) || again != out) abort();
    }
  }
  return 0;
}
