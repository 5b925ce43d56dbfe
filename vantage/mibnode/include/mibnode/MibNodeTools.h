// The rules of the MIB node tools that need no window: the value pickers'
// results, the instance prompt's check, the MIB tree find's match, the OID
// selection's choice of item, the Set dialog's syntax codes, captions and
// input check. The windows in gui/ call these; the tests drive them alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conduit/conduit.h"
#include "vault/vault.h"

// ---- value pickers ---------------------------------------------------------

// The octet-list text of the checked bits: "#" and " 0xHH" for every octet
// up to the one the highest named bit needs (named bits above 8*1024 are
// ignored). Empty when no bit is named or a checked bit lies beyond the
// buffer.
std::string BitsValueText(const std::vector<int> &namedBits, const std::vector<int> &checkedBits);
// Whether bit n (0x80 >> n%8 of octet n/8) is set in the octets.
bool OctetBitIsSet(const std::vector<uint8_t> &octets, int bit);
// The octets of a text that contains "#" (as an OCTET STRING value reads
// it); empty when it has no "#" or does not convert.
std::vector<uint8_t> BitsOctetsOfText(std::string_view text);
// The 32 bits of the number a value text holds, as the named numbers are
// compared: an unsigned 32-bit number, or else a signed one ("-1" is
// 0xFFFFFFFF); false for any other text, which numbers no entry.
bool NamedNumberOfText(std::string_view text, uint32_t *number);
// A named number as the value text: "%d" for a signed syntax, "%u" otherwise.
std::string NamedNumberValueText(uint32_t number, bool isSigned);

// ---- instance prompt -------------------------------------------------------

inline constexpr char kInvalidInstanceMessage[] =
    "Instance is invalid. Please enter an instance in the OID format (e.g.: 1.3.6.1).";
// Empty, or decimal numbers of 32 bits separated by single dots.
bool IsValidInstanceText(std::string_view text);

// ---- MIB tree find ---------------------------------------------------------

struct TTreeFindOptions {
  bool down = true;
  bool matchCase = false;
  bool wholeWord = false;
};
// OID mode: the text parses as an OID (a name or other text: label mode).
bool IsOidFindText(std::string_view text);
// Whether an item's text (its dotted OID in OID mode, else its label)
// matches the trimmed find text under the options.
bool TreeFindMatches(std::string_view itemText, std::string_view findText, bool oidMode, bool matchCase,
                     bool wholeWord);
// "Search string '<text>' not found."
std::string SearchNotFoundText(std::string_view findText);

// ---- OID selection ---------------------------------------------------------

// Offers a node with OID nodeOid as the selection for wanted: true when it
// lies on wanted's path at least as deep as *maxLength (which then becomes
// its length); *overlay tells whether wanted reaches below it.
bool OfferOidSelection(const smiOID &nodeOid, const smiOID &wanted, smiUINT32 *maxLength, bool *overlay);
// The instance the OID selection returns for a node: "0" for a scalar and
// other objects, "" for tables, rows, columns and OBJECT IDENTIFIER values;
// false when the node's kind cannot be read.
bool OidSelectionIndex(hVltNode node, std::string *index);
// The trap number text of a trap item: module label, ".SmiTrapType." and
// the trap's label; empty when the node is no TRAP-TYPE.
std::string TrapNumberText(const std::string &module, const std::string &trap);
// The module part of a trap's global name "MODULE.SmiTrapType.name"; empty
// when the marker is missing or the module part is empty or too long.
std::string TrapModuleOfName(std::string_view name);

// ---- Set dialog ------------------------------------------------------------

enum TSetState { SS_SET_PENDING = 0, SS_SET_IDLE = 1, SS_SET_ERROR = 2, SS_SET_READY = 3 };

// The twelve syntax radios in the order of the dialog's three columns.
enum TSetSyntaxRadio {
  ssrNone = -1,
  ssrInteger32,
  ssrUInteger32,
  ssrCounter32,
  ssrGauge32,
  ssrTimeticks,
  ssrIpAddress,
  ssrOid,
  ssrOctets,
  ssrCounter64,
  ssrOpaque,
  ssrNsapaddr,
  ssrBits,
  ssrCount
};
const char *SyntaxRadioCaption(TSetSyntaxRadio radio);
// The code a Set sends for the radio (0 for none).
smiUINT32 SyntaxRadioCode(TSetSyntaxRadio radio);
// The radio a syntax code checks; ssrNone for codes no radio stands for.
TSetSyntaxRadio SyntaxRadioForCode(smiUINT32 code);

// The outcome of the input check before a Set: status text, the error
// box's text (empty when accepted) and, when accepted, the binding (owned).
struct TSetInput {
  bool ok = false;
  std::string status;
  std::string message;
  smiOID oid{0, nullptr};
  smiVALUE value{};
  TSetInput() { value.syntax = SNMP_SYNTAX_NULL; }
  ~TSetInput();
  TSetInput(const TSetInput &) = delete;
  TSetInput &operator=(const TSetInput &) = delete;
};
void CheckSetInput(TSetSyntaxRadio radio, const std::string &valueText, const std::string &oidText,
                   TSetInput *input);

// What SetMibNode makes of a node's OID text and an outside index.
struct TSetMibNodeText {
  std::string oidText;
  std::string caption;
  std::string nodeName;
  smiUINT32 syntax = 0;
  bool nodeFound = false;
};
TSetMibNodeText SetMibNodeText(const std::string &dottedOid, const std::string &outsideIndex);
// The caption for an OID text (the known node's name and the instance
// behind it, or the whole OID); *syntax gets the node's syntax code when
// one was read (else it stays).
std::string SetCaptionForOid(const std::string &oidText, bool *syntaxRead, smiUINT32 *syntax);
// The caption with the named value of the node that the value text
// numbers: cut to 25 characters plus "..." when longer, " - " and the
// entry ("Set - ifAdminStatus.3 - down(2)"); unchanged without one.
std::string CaptionWithNamedValue(const std::string &caption, const std::string &oidText,
                                  const std::string &valueText);
// A value read by Get as the value box shows it: a text starting with
// "0x" gets "# " in front. Octets that are themselves text starting with
// "0x" are shown as their hex list instead, so a Set of the box sends them
// back unchanged.
std::string GetValueToBoxText(const std::string &valueText, const smiVALUE *value = nullptr);
