// TLS contexts of the transport layer: one per distinct set of an entity's
// TLS settings (with its accepted peers), built once and shared.
#pragma once

#include <cstdint>

#include "core/snmp_entity.h"
#include "transport/tls_context.h"

namespace conduit {

// The context for the settings and protocol (258 TLS, 259 DTLS); none when
// the settings cannot be set up. A failed set-up is not remembered: the next
// open tries again (a certificate file may have been fixed meanwhile).
[[nodiscard]] korinex::kxwsock6::Ref<korinex::kxwsock6::CKXWTlsContext> TlsContextFor(
    const TlsSettings &settings, uint32_t protocol);
// Forgets every context (at clean-up).
void ReleaseTlsContexts();

}  // namespace conduit
