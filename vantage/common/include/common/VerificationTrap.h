// The trap the notification console sends itself on each listening port to
// check that notifications really arrive there, and the bindings by which
// it recognises that trap.
#pragma once

#include <string>

#include "conduit/conduit.h"
#include "platform/maker.h"

inline constexpr smiUINT32 kKorinexEnterpriseNumber = kx::kEnterpriseNumber;

// E = 1.3.6.1.4.1 and the enterprise number; the trap's OIDs below it.
inline constexpr smiUINT32 kVerificationEnterprise[] = {1, 3, 6, 1, 4, 1, kKorinexEnterpriseNumber};
inline constexpr smiUINT32 kVerificationTrapOid[] = {1, 3, 6, 1, 4, 1, kKorinexEnterpriseNumber, 78, 1, 1, 0};
inline constexpr smiUINT32 kVerificationTitleOid[] = {1,  3, 6, 1, 4, 1, kKorinexEnterpriseNumber,
                                                      78, 1, 2, 0};
inline constexpr smiUINT32 kVerificationNoteOid[] = {1, 3, 6, 1, 4, 1, kKorinexEnterpriseNumber, 78, 1, 3, 0};
inline constexpr char kVerificationTitle[] = "Korinex Vantage Default Trap Port Verification Trap";
inline constexpr char kVerificationNote[] = "Verification trap can be disabled in Preferences/Dinvale tab.";

// The port a verification trap for `port` really goes to: the standard
// port 162 is where the machine's trap endpoints are, which a set-up may
// have moved; any other port stands as it is.
int VerificationTrapPort(int port);

// Sends one SNMPv2c trap (community "public") with the five bindings
// sysUpTime.0, snmpTrapOID.0 = E.78.1.1.0, the two texts and
// snmpTrapEnterprise.0 = E to the address and port. True once the trap was
// handed to the engine; whether it arrives is not checked.
bool SendVerificationTrap(const std::string &address, int port);
