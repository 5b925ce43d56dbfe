// TMibDisplayHint: applies the DISPLAY-HINT of a textual convention to an
// INTEGER or OCTET STRING value. Callers bind one object to the convention
// of the value's syntax, format the value once and fall back to their own
// rendering when it declines. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "conduit/conduit.h"
#include "vault/vault.h"

// Rule word: kind in bits 24-27, a number present in bit 28, the repeat
// indicator in bit 29, the number (octet length or decimal places) in 0-23.
enum THintRuleKind : uint32_t {
  hrBinary = 1,
  hrOctal = 2,
  hrDecimal = 3,
  hrHex = 4,
  hrAscii = 5,
  hrSeparator = 6,
  hrUtf8 = 7,
};
inline constexpr uint32_t kHintNumberMask = 0x00FFFFFF;
inline constexpr uint32_t kHintNumberPresent = 1u << 28;
inline constexpr uint32_t kHintRepeat = 1u << 29;

// The buffer the value formatters pass (characters).
inline constexpr size_t kDisplayHintBuffer = 2048;

class TMibDisplayHint {
 public:
  // Binds the formatter to a textual convention of INTEGER or OCTET STRING
  // syntax with a DISPLAY-HINT; false (and no hint) for anything else, and
  // always while DISPLAY-HINT formatting is switched off.
  bool SetNode(hVltNode node, bool *hasHint = nullptr);
  // Formats the value; false when no hint is bound, the hint yields no rule
  // or the value's syntax is not the convention's. The text (cleared first)
  // holds at most capacity - 1 bytes, and the work stops there.
  bool PrintThroughTcDisplayHint(const smiVALUE &value, std::string *text,
                                 size_t capacity = kDisplayHintBuffer);
  bool PrintThroughTcDisplayHintString(const smiVALUE &value, std::string *text);

  // A hint given directly, for a convention of the syntax (tests and the
  // fuzz target reach the formatter without a database this way).
  void SetHint(const std::string &hint, uint32_t syntax);

  [[nodiscard]] hVltNode Node() const { return m_hMibNode; }
  [[nodiscard]] const std::string &DisplayHint() const { return m_sDisplayHint; }
  [[nodiscard]] uint32_t Syntax() const { return m_nSyntax; }
  [[nodiscard]] const std::vector<uint32_t> &Rules() const { return m_nRulesList; }
  [[nodiscard]] const std::vector<std::string> &Separators() const { return m_nSeparatorsList; }

 private:
  bool ParseIntegerHint();
  bool FormatIntegerValue(const smiVALUE &value, std::string *text, size_t capacity);
  bool ParseOctetStringHint();
  bool FormatOctetStringValue(const smiVALUE &value, std::string *text, size_t capacity);
  void AddIntegerHintRule(uint32_t kind, bool numberPresent, uint32_t number);
  void AddOctetHintRule(uint32_t kind, bool repeat, uint32_t number, std::string text);

  hVltNode m_hMibNode = nullptr;
  std::string m_sDisplayHint;
  bool m_bDisplayHint = false;
  uint32_t m_nSyntax = SNMP_SYNTAX_NULL;
  std::vector<uint32_t> m_nRulesList;
  std::vector<std::string> m_nSeparatorsList;
};

// Reads the longest run of decimal digits at text[*pos]: the number and the
// count of digits; false without digits or above 32 bits.
bool ParseHintNumber(const std::string &text, size_t pos, uint32_t *number, size_t *digits);
