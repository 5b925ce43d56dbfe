// Blocks hashed and enciphered with the processor's own instructions; called
// only while ShaInstructionsInUse or AesInstructionsInUse says they exist.
#pragma once

#include <cstdint>

namespace korinexcrypt {

// One 64-byte SHA-1 block into the five state words.
void Sha1BlockWithShaInstructions(uint32_t *state, const uint8_t *block);

// One 16-byte AES block enciphered with round keys laid out as bytes, in
// the order the cipher adds them (rounds + 1 keys of 16 bytes).
void AesEncryptWithAesInstructions(const uint8_t *roundKeys, int rounds, const uint8_t in[16],
                                   uint8_t out[16]);

}  // namespace korinexcrypt
