// The 64-byte block buffering and the final padding MD5 and SHA-1 share.
#include "hash_blocks.h"

#include <cstring>

#include "crypto/hashes.h"

namespace korinexcrypt {

void FeedHashBlocks(uint32_t *state, uint8_t *buffer, uint64_t &bytes, const uint8_t *data, size_t n,
                    HashBlockFunction block) {
  const size_t used = bytes % kHashBlockSize;
  bytes += n;
  if (used) {
    const size_t take = kHashBlockSize - used;
    if (n < take) {
      std::memcpy(buffer + used, data, n);
      return;
    }
    std::memcpy(buffer + used, data, take);
    block(state, buffer);
    data += take;
    n -= take;
  }
  for (; n >= kHashBlockSize; n -= kHashBlockSize, data += kHashBlockSize) block(state, data);
  if (n) std::memcpy(buffer, data, n);
}

void PadHashBlocks(uint32_t *state, uint8_t *buffer, uint64_t &bytes, HashBlockFunction block,
                   bool bigEndianLength) {
  const uint64_t bits = bytes * 8;
  const uint8_t pad[kHashBlockSize] = {0x80};
  const size_t used = bytes % kHashBlockSize;
  uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = uint8_t(bits >> (bigEndianLength ? 56 - 8 * i : 8 * i));
  FeedHashBlocks(state, buffer, bytes, pad, (used < 56 ? 56 : 120) - used, block);
  FeedHashBlocks(state, buffer, bytes, length, sizeof length, block);
}

}  // namespace korinexcrypt
