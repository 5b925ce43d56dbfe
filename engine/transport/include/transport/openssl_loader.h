// OpenSSL's libraries are loaded when the first TLS or DTLS context is made,
// not when the engine's library is: a program that never speaks TLS does not
// pay for loading and relocating them at its start.
#pragma once

namespace korinex::kxwsock6 {

// Loads libssl (and with it libcrypto) once; false when they cannot be
// loaded, and TLS and DTLS are then unavailable.
[[nodiscard]] bool OpenSslLoaded();

}  // namespace korinex::kxwsock6
