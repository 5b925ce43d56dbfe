// Texts of octet strings and protocol versions as the security dumps, the
// user files and the query dumps show them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "conduit/conduit.h"

// Every byte in 32..126 (a zero byte never counts); an empty string is printable.
bool OctetsArePrintable(const BYTE *bytes, size_t length);
// The octets as text when printable and hex is not forced; otherwise two
// upper-case hex digits per octet: dotted "0A.FF (hex)", compact "0AFF", or
// "0x0A 0xFF" (the form of the XML files). Empty octets give an empty text.
void OctetsToText(std::string *text, const smiOCTETS &octets, bool forceHex, bool dotted, bool compact);
void BytesToHexText(std::string *text, const std::vector<BYTE> &bytes, bool forceHex, bool dotted,
                    bool compact);
// Engine IDs and keys: the text when printable, else the dotted hex with
// " (hex)"; "(zero-length)" for no octets when emptyMarker is set.
void OctetsToDisplayText(std::string *text, const BYTE *bytes, size_t length, bool emptyMarker);
// "SNMPv1", "SNMPv2c", "SNMPv3", or "Bad protocol version".
std::string ProtocolVersionText(int version);
