// The texts every window shows for what the engine hands it: object
// identifiers with names, raw variable bindings, octet strings, error-status
// codes, and the reverse step from typed text to a value. No state; the
// preferences and the loaded MIB database are read at every call. Texts are
// UTF-8 (the program's "ANSI" code page). SnmpValueToText, which also uses
// the display hints and the InetAddress table, is in SnmpValueToText.h;
// the plain dotted OID text (OidToText) is in snmpvalues/EngineValues.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conduit/conduit.h"
#include "snmpvalues/EngineValues.h"  // OidToText, kOidTextCapacity
#include "vault/vault.h"

// The longest node strings.
inline constexpr size_t kNodeTextCapacity = 2000;
// Octet strings, Opaque and NSAP values render at most this many octets.
inline constexpr size_t kMaxRenderedOctets = 1024;

// Unsigned decimal texts through Prism; "<error>" when a conversion fails.
std::string UnsignedDecimalText(uint32_t value);
std::string Counter64Text(const smiCNTR64 &value);
// A TimeTicks value as every window shows it: "0 days 00h:20m:34s.56th (123456)".
std::string TimeTicksText(uint32_t ticks);

// The base syntax name of a tag ("integer", "counter" ... "Unknown syntax").
const char *BaseSyntaxName(smiUINT32 syntax);

// The name of the node of the longest known prefix followed by the
// remaining sub-identifiers (".5"); plain dotted numbers when no prefix is
// known. With withNumber and the Arbor number preference, "(n)" after the
// name. *exact is true only when the whole OID is the node's. Returns the
// prefix node (or none).
hVltNode OidToNameText(std::string *text, const smiOID &oid, bool withNumber, bool *exact = nullptr);
// The name the program's binding files write for an OID: OidToNameText
// without the number (installed with SetOidNameRenderer at start-up).
std::string BindingFileName(const smiOID &oid);
// The same after parsing the text; empty text and none when it does not parse.
hVltNode OidTextToNameText(std::string *text, std::string_view oidText, bool withNumber,
                           bool *exact = nullptr);
// The name rendering of the longest known prefix of length matched, at
// most maxIds sub-identifiers of the OID (0: all).
std::string NameRendering(hVltNode node, const smiOID &oid, smiUINT32 matched, bool withNumber = false);

// Appends the label of the value's number from the node's named numbers
// (for an OCTET STRING value, its BITS labels); false when there is none.
bool NamedNumberLabel(hVltNode node, const smiVALUE &value, std::string *text);
// Appends " [" and the set BITS labels "label(n)" joined by " | " and "]"
// when the node has named numbers; bits beyond the value count as clear.
bool BitsLabelsText(hVltNode node, const smiVALUE &value, std::string *text);

// Raw rendering without MIB help: dotted OID, base syntax name, value.
void SnmpBindingToTexts(const smiOID &oid, const smiVALUE &value, std::string *oidText,
                        std::string *syntaxText, std::string *valueText);

// "Too big" ... "Inconsistent name" for 1-18, empty for 0, "n." otherwise.
std::string SnmpErrorStatusText(int errorStatus);
// Writes "Error: <text>" and "Error index: <n>" to the main window's log.
void WriteErrorStatusToResults(int errorStatus, int errorIndex, std::string *statusText);
void WriteSnmpV3ReportNotice();
// "SNMPv1", "SNMPv2c", "SNMPv3", "Bad protocol version".
std::string ProtocolVersionText(int version);

// Printable text, or upper-case hex: dotted "0A.FF (hex)", else "0x0A 0xFF",
// or compact "0AFF". Empty octets give an empty text.
void OctetsToText(std::string *text, const smiOCTETS &octets, bool forceHex, bool dotted, bool compact);
void BytesToHexText(std::string *text, const std::vector<BYTE> &bytes, bool forceHex, bool dotted,
                    bool compact);
// Both renderings at once: the hex text always, the plain text when printable.
void OctetsToMonitorText(std::string *hexText, const smiOCTETS &octets, std::string *plainText, bool dotted);
// Engine IDs and keys: the text when printable (replacing *text), else the
// dotted hex with " (hex)" appended to *text; "(zero-length)" with the marker.
void OctetsToDisplayText(std::string *text, const BYTE *bytes, size_t length, bool emptyMarker);

// An agent's exception in place of a value: no such object, no such
// instance, end of the MIB view.
inline bool IsExceptionValue(const smiVALUE &value) {
  return value.syntax == SNMP_SYNTAX_NOSUCHOBJECT || value.syntax == SNMP_SYNTAX_NOSUCHINSTANCE ||
         value.syntax == SNMP_SYNTAX_ENDOFMIBVIEW;
}

// Every byte in 32..126; an empty string is printable.
bool IsPrintableOctets(const smiOCTETS &octets);
bool OctetsArePrintable(const BYTE *bytes, size_t length);
bool IsPrintableBytes(const std::vector<BYTE> &bytes);

// Codes 32..126 as characters; others as "." with replace, else stop (false).
bool CharCodesToText(std::string *text, const uint32_t *codes, size_t count, bool emptyMarker, bool replace);
// Each character's code in decimal joined by "." ("ab" gives "97.98").
void TextToCharCodeText(std::string *text, std::string_view source);
// Binary digits from the highest bit written (at least minDigits), dotted
// after every 8 bits from the right.
void IntToBinaryText(std::string *text, uint32_t value, int minDigits, bool dotted);
void IntToOctalText(std::string *text, uint32_t value);

// Typed text to a value of the syntax; octets and sub-identifiers in engine
// memory (free with FreeSnmpValue). False for a text that does not convert.
bool TextToSnmpValue(smiUINT32 syntax, smiVALUE *value, std::string_view text);
// The trimmed text as 0..4294967295; otherwise 0, false and, unless quiet,
// the error text in an error box.
bool TextToUInt32(uint32_t *value, std::string_view text, const std::string &errorText, bool quiet);
