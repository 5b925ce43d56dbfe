// The rules of the three small windows, apart from their widgets: the OID
// and value dialog's check of its input and its syntax buttons, the SNMPv1
// trap parameters dialog's checks, and the Prompt For OID window's caption.
#pragma once

#include <cstdint>
#include <string>

#include "conduit/conduit.h"

// ---- OID and value dialog ----------------------------------------------------

// The twelve syntax buttons in their order.
enum class TSyntaxButton {
  Integer32,
  UInteger32,
  Counter32,
  Gauge32,
  Timeticks,
  IpAddress,
  Oid,
  Octets,
  Counter64,
  Opaque,
  Nsapaddr,
  Bits,
  None
};
inline constexpr int kSyntaxButtonCount = 12;
// The caption of a button ("Integer32" ... "Bits").
const char *SyntaxButtonCaption(TSyntaxButton button);
// The tag a checked button gives (0 for None).
smiUINT32 SyntaxOfButton(TSyntaxButton button);
// The button a tag checks (None for tags no button takes).
TSyntaxButton ButtonOfSyntax(smiUINT32 syntax);

struct TOidValueCheck {
  bool ok = false;
  std::string status;     // status panel text
  std::string message;    // the error box text (empty on success)
  std::string valueText;  // the value text after the check ("0" for an empty number)
};

// Checks and converts the input: the syntax of the checked button, the value
// text for it and the OID text. On success oid and value hold the result
// (engine memory, freed first); on failure they are left empty.
TOidValueCheck PrepareForOk(smiUINT32 syntax, const std::string &valueText, const std::string &oidText,
                            smiOID *oid, smiVALUE *value);

// The value text the dialog shows for a binding ("# " before a text that
// begins with "0x", so that it reads back as octet numbers; empty for an
// agent's exception, which is no value).
std::string OidValueDialogText(const smiOID &oid, const smiVALUE &value);
// "Select", "Select - name.tail" or "Select - tail" for the OID text.
std::string OidValueCaption(const std::string &oidText);

// ---- SNMPv1 trap parameters dialog ---------------------------------------------

// The trap type entries ("Cold start (0)" ... "Enterprise specific (6)").
const char *TrapTypeEntry(int generic);
// The specific trap number: 0 .. 2147483647, so that a stored value reads
// back unchanged. False for anything else (empty text without a message).
bool ParseSpecificTrap(const std::string &text, int32_t *value, std::string *message);
// A time stamp: 0 .. 4294967295.
bool ParseTimeStamp(const std::string &text, uint32_t *value, std::string *message);
// The label under the time stamp box: TimeTicks text or "Invalid time stamp.".
std::string TimeStampLabel(const std::string &text);
// The local up time in TimeTicks (monotonic milliseconds / 10, cut to 32 bits).
uint32_t LocalUpTimeTicks();

// ---- Prompt For OID window -------------------------------------------------------

// The window caption and the menu item text for an OID text and agent address.
void PromptForOidCaption(const std::string &oidText, const std::string &agentAddress, std::string *caption,
                         std::string *menuItem);
// The start OID and caption for the node the window is opened on ("" for none).
void PromptForOidStart(const std::string &nodeOid, const std::string &agentAddress, std::string *oidText,
                       std::string *caption);
