// The 64-byte block buffering and the final padding MD5 and SHA-1 share.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korinexcrypt {

// A hash's compression of one 64-byte block into its state words.
using HashBlockFunction = void (*)(uint32_t *state, const uint8_t *block);

// Feeds n bytes: whole blocks go to block, a partial block waits in buffer
// (bytes counts everything fed so far, and so tells how much waits).
void FeedHashBlocks(uint32_t *state, uint8_t *buffer, uint64_t &bytes, const uint8_t *data, size_t n,
                    HashBlockFunction block);

// Ends the message: 0x80, zeros, and the message's length in bits as the
// last eight bytes of the last block, big-endian (SHA-1) or little-endian (MD5).
void PadHashBlocks(uint32_t *state, uint8_t *buffer, uint64_t &bytes, HashBlockFunction block,
                   bool bigEndianLength);

}  // namespace korinexcrypt
