// The descriptor tables of the thirty preference groups: for each setting its
// registry subkey and value, its kind, its default, the range a stored value
// must keep and whether it is stored. The tables drive the store's read and
// write of every group, and the tests.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "preferences/PreferenceFields.h"

class IPreferencesEnvironment;

enum class TPreferenceKind : uint8_t {
  Boolean,      // "0" or "1"
  Integer,      // signed 32-bit decimal
  Unsigned,     // 32-bit, written as the signed decimal of its bits
  Color,        // signed decimal of the colour value
  FontStyles,   // decimal of the 4-bit mask; the low four bits are read
  Enumeration,  // stored code (the ordinal unless a coding says otherwise)
  String,       // the text as it is
  DateTime,     // floating-point day count
  Int64,        // a count that is never stored
  FontSize,     // integer written as its absolute value
  PortList,     // the notification ports (32-bit number values, a group of their own)
  MachineValue  // read from the trap service's machine-wide key
};

enum class TPreferenceStorage : uint8_t {
  Stored,         // read at creation, written at exit
  ReadOnly,       // read at creation, never written by the store
  SetterWritten,  // read at creation, written only by its property's setter
  NotStored       // lives for the run only
};

// The field a descriptor reads and writes: numbers (Booleans, enumerations
// and date-times included) through a double, texts as UTF-8.
struct TPreferenceField {
  const char *name;
  double (*getNumber)(const TPreferenceFields &);
  void (*setNumber)(TPreferenceFields &, double);
  const std::string &(*getText)(const TPreferenceFields &);
  void (*setText)(TPreferenceFields &, const std::string &);
};

// An enumeration whose stored numbers differ from its ordinals.
struct TEnumCode {
  int32_t ordinal;
  int32_t stored;
};
struct TEnumCoding {
  std::span<const TEnumCode> codes;
  int32_t unknownOrdinal;  // what any other stored number reads as
};

// A default that depends on the system (the locale, the program's folders).
using TDynamicDefault = std::string (*)(const IPreferencesEnvironment &);

struct TPreferenceDescriptor {
  const char *subKey;     // below the settings root
  const char *valueName;  // nullptr for a setting that is not stored
  TPreferenceKind kind;
  TPreferenceStorage storage;
  TPreferenceField field;
  double defaultNumber = 0;
  const char *defaultText = "";
  TDynamicDefault dynamicDefault = nullptr;
  // A stored number outside [minimum, maximum] reads as fallback.
  bool ranged = false;
  double minimum = 0;
  double maximum = 0;
  double fallback = 0;
  const TEnumCoding *coding = nullptr;
};

struct TPreferenceGroup {
  const char *name;  // the group's name in the operation names ("General", "Dinvale")
  std::span<const TPreferenceDescriptor> settings;
};

// The thirty groups in the order in which they are read and written.
[[nodiscard]] std::span<const TPreferenceGroup> PreferenceGroups();
[[nodiscard]] const TPreferenceGroup &PreferenceGroup(const std::string &name);

// The text a setting's value is stored as.
[[nodiscard]] std::string EncodePreferenceValue(const TPreferenceDescriptor &setting,
                                                const TPreferenceFields &fields);
// The field value of a stored text (numbers as a double, texts as themselves);
// nullopt when the text is damaged, so that the default applies.
[[nodiscard]] std::optional<double> DecodePreferenceNumber(const TPreferenceDescriptor &setting,
                                                           const std::string &text,
                                                           const std::string &userDecimalSeparator);
// The value the setting takes when nothing (or something damaged) is stored.
[[nodiscard]] double DefaultNumber(const TPreferenceDescriptor &setting);
[[nodiscard]] std::string DefaultText(const TPreferenceDescriptor &setting,
                                      const IPreferencesEnvironment &environment);
[[nodiscard]] bool IsTextKind(TPreferenceKind kind);

// Date-times as the store writes them: general format, 15 significant
// digits, always with "."; read with "." first, then the user's separator.
[[nodiscard]] std::string DateTimeToStoredText(double days);
[[nodiscard]] std::optional<double> StoredTextToDateTime(const std::string &text,
                                                         const std::string &userDecimalSeparator);

// The addresses of the registries' lists, and the former defaults that a
// read replaces by them.
inline constexpr char kDefaultUrlIeeeOui24[] = "https://standards-oui.ieee.org/oui/oui.txt";
inline constexpr char kDefaultUrlIeeeOui36[] = "https://standards-oui.ieee.org/oui36/oui36.txt";
inline constexpr char kDefaultUrlIeeeIab36[] = "https://standards-oui.ieee.org/iab/iab.txt";
inline constexpr char kDefaultUrlIanaSmiPen[] =
    "https://www.iana.org/assignments/enterprise-numbers/enterprise-numbers";
inline constexpr char kFormerUrlIeeeOui24[] = "http://standards.ieee.org/develop/regauth/oui/oui.txt";
inline constexpr char kFormerUrlIeeeOui36[] = "http://standards.ieee.org/develop/regauth/oui36/oui36.txt";
inline constexpr char kFormerUrlIeeeIab36[] = "http://standards.ieee.org/develop/regauth/iab/iab.txt";
inline constexpr char kFormerUrlIanaSmiPen[] = "http://www.iana.org/assignments/enterprise-numbers";
