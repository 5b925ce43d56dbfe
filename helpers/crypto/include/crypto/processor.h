// Whether the crypto code uses the processor's own SHA-1 and AES
// instructions, which hash and encipher a block in a fraction of the plain
// code's time; the plain code serves processors without them.
#pragma once

namespace korinexcrypt {

// True while SHA-1 blocks go through the processor's SHA instructions.
[[nodiscard]] bool ShaInstructionsInUse();
// True while AES blocks go through the processor's AES instructions.
[[nodiscard]] bool AesInstructionsInUse();

// With false, the plain code serves every block from here on, in the whole
// process; with true, the processor's instructions serve again where it has
// them. Tests run both ways against the same vectors.
void AllowProcessorInstructions(bool allow);

}  // namespace korinexcrypt
