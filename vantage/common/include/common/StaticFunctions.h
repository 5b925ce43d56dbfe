// The small engine steps that every query object, the discovery window, the
// graph thread and the notification console share: agent entities with the
// right translate mode, request identifiers, the SNMPv3 contexts (engine-ID
// discovery, Diffie-Hellman kickstart, a copy of a user context), transport
// and TLS peer questions, relative OIDs, engine octets and byte arrays. The
// frees and copies of engine descriptors, which the simulator's files use
// too, are in snmpvalues/EngineValues.h (included here).
//
// Entity creation and the request-identifier counter are serialised by one
// lock of this module: the engine's translate mode is process-wide, and the
// UI, query, graph and table-index threads all draw identifiers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/StaticTypes.h"
#include "conduit/conduit.h"
#include "snmpvalues/EngineValues.h"

// Protocol version codes of agent profiles and queries (TSnmpProtocolVersion).
constexpr int kSnmpVersionCodeV1 = SPV_SNMPv1;
constexpr int kSnmpVersionCodeV2c = SPV_SNMPv2c;
constexpr int kSnmpVersionCodeV3 = SPV_SNMPv3;

// The transport codes the engine reports.
constexpr smiUINT16 kTransportUdpIpv4 = 1;
constexpr smiUINT16 kTransportIpx = 2;
constexpr smiUINT16 kTransportUdpIpv6 = 3;

// The transport suffix of the address lines after "IP", "IPX" or "IPv6", by
// the entity's protocol (SnmpGetTransportEx): "/UDP" (1 and unknown),
// "/TCP" (2), "/TCP/TLS" (3), "/UDP/DTLS" (4).
[[nodiscard]] const char *TransportSuffix(int protocol);

// The notification message of the short-lived session of GetAddressTransport.
constexpr UINT kAddressTransportMessage = 13369;

// The USM Diffie-Hellman kickstart objects (RFC 2786) that the kickstart
// GetNext asks for, in the order they are sent.
inline constexpr smiUINT32 kUsmDHKickstartIndex[] = {1, 3, 6, 1, 3, 101, 1, 2, 1, 1, 1};
inline constexpr smiUINT32 kUsmDHKickstartMyPublic[] = {1, 3, 6, 1, 3, 101, 1, 2, 1, 1, 2};
inline constexpr smiUINT32 kUsmDHKickstartMgrPublic[] = {1, 3, 6, 1, 3, 101, 1, 2, 1, 1, 3};
inline constexpr smiUINT32 kUsmDHKickstartSecurityName[] = {1, 3, 6, 1, 3, 101, 1, 2, 1, 1, 4};
inline constexpr smiUINT32 kUsmDHParameters[] = {1, 3, 6, 1, 3, 101, 1, 1, 1};
// The name of the kickstart context and of its user.
inline constexpr char kDhKickstartName[] = "dhKickstart";

// An entity for the address with the engine version of the protocol version
// code (0 SNMPv1, 1 SNMPv2c, 2 SNMPv3); 0 for any other code, without
// touching the engine's translate mode, which is 1 again afterwards.
HSNMP_ENTITY CreateAgentEntity(HSNMP_SESSION session, std::string_view address, int versionCode);

// The next request identifier: consecutive numbers in 1 .. 0x7FFFFFFE,
// re-seeded at random after 0x7FFFFFFE; never 0, never 0x7FFFFFFF.
int32_t NewRequestId();
// Sets the counter, so that tests reach the wrap without 2^31 requests.
void SetRequestIdCounterForTesting(int32_t value);

// The context of SNMPv3 engine-ID discovery: USM, noAuthNoPriv, empty user.
HSNMP_CONTEXT CreateDiscoveryContext(HSNMP_SESSION session);
// The context "dhKickstart" whose user, "dhKickstart", reads the
// kickstart objects with noAuthNoPriv.
HSNMP_CONTEXT CreateDhKickstartContext(HSNMP_SESSION session);
// The five kickstart objects with NULL values, or 0.
HSNMP_VBL CreateDhKickstartVbl(HSNMP_SESSION session);

// A new context carrying the source context's SNMPv3 parameters; with
// useTrapEngineId its context and security engine IDs are the configured
// notification engine ID (preferences). 0 on any failure.
HSNMP_CONTEXT PrepareV3Context(HSNMP_SESSION session, HSNMP_CONTEXT source, bool useTrapEngineId);

// Asks the engine which transport the address uses (kTransport*); false and
// 0 when it does not know.
bool GetAddressTransport(std::string_view address, smiUINT16 *transport);

// The texts of the certificate that the TLS peer at address and port
// presented. False (and all five empty) when the engine has none.
struct TTlsPeerCertificateInfo {
  std::string issuer;
  std::string fingerprint;
  std::string fingerprintAlgorithm;
  std::string validFrom;
  std::string validTo;
};
bool GetTlsPeerCertificateInfo(std::string_view address, int port, TTlsPeerCertificateInfo *info);

// Frees the PDU (and, when asked, its variable-binding list); the handle is
// set to 0. Nothing happens for 0.
void FreePdu(HSNMP_PDU *pdu, bool freeList);

// base followed by the instance's sub-identifiers ("5", "3.1.2.3"); false
// (result empty) when the instance text does not parse.
bool AppendInstanceToOid(smiOID *result, const smiOID &base, std::string_view instance);
// The instance text's sub-identifiers alone; false unless the text is
// dotted numbers (IsDottedNumbers).
bool TextToRelativeOid(std::string_view instance, smiOID *result);
// Decimal numbers of at most 32 bits separated by single dots, and nothing
// else. The engine's OID reader passes over characters after a number and
// wraps a number above 32 bits: a typed OID is checked with this first, so
// that a mistyped one is refused rather than read as another object's.
bool IsDottedNumbers(std::string_view text);
// The text's bytes (no terminator) in engine memory.
bool TextToEngineOctets(std::string_view text, smiOCTETS *octets);

// Reads the BER length that follows the tag at bytes[0]: the length and the
// count of length octets. False when the length octets run past the bytes
// given or there are more than four of them.
[[nodiscard]] bool ReadBerLength(std::span<const BYTE> bytes, uint32_t *length, int *count);

// Byte-array helpers.
void CopyBytes(std::vector<BYTE> &destination, const std::vector<BYTE> &source);
// The text's bytes without a terminator, at most 2040.
void StringToAnsiBytes(std::vector<BYTE> &bytes, std::string_view text);
void SetBytes(std::vector<BYTE> &bytes, const BYTE *buffer, int length);
// An octet descriptor pointing into the array (no copy), valid while it lives.
smiOCTETS BytesToOctets(std::vector<BYTE> &bytes);

// The list of received bindings a query object keeps: records made with new.
using TResponseList = std::vector<PSnmpTableEntryDescriptor>;
// Frees every record that carries the binding signature (its OID and value
// with it) and empties the list; null is accepted.
bool FreeResponseList(TResponseList *list);
