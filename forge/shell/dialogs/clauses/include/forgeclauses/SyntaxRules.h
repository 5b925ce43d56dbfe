// The rules of the SYNTAX dialog without a window: which refinements a base
// type offers, how a type identifier resolves to its base type, the texts of
// range and enumeration entries and how they read back, the exchange of a
// bound, the conflicts between entries, their order, and the cyclic
// reference of a type being defined.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forgemodel/TypeList.h"

namespace forge::clauses {

// The refinements a base type offers (bits of KindsOffered).
enum KindOffer : int { kOfferSimple = 1, kOfferRange = 2, kOfferEnum = 4 };

// The offered refinements of a base-type number; 0 outside 0..14.
int KindsOffered(int base);
// The caption of the range button: "Value or Range", "Size or Size Range",
// or empty for a base type without ranges.
std::string RangeCaption(int base);
// Gauge, Unsigned32, Gauge32 and the two size types read and compare
// their numbers unsigned.
bool IsUnsignedBase(int base);
// OCTET STRING and Opaque: sizes between 0 and 65535.
bool IsSizeBase(int base);

// The count of built-in entries: that of the document's version with a
// view, the caller's list length without one, -1 with neither.
int BuiltInCount(bool hasView, int smiVersion, const TypeList *callerList);
// The base-type number of a type identifier. With a view the identifier
// follows the entries' numbers while it is a module's own type; without
// one it is its own base type. A chain that runs in a circle or leaves the
// list ends at the identifier it reached.
int ResolveBaseType(const TypeList *list, bool hasView, int builtIns, int id);

// A number as the base type shows it ("%u" or "%d").
std::string NumberText(int base, int32_t value);
// "lower..upper", or the one number when both are equal.
std::string RangeText(int base, int32_t lower, int32_t upper);
// "label(number)".
std::string EnumText(const std::string &label, int32_t number);
// Reads an entry back; false when its numbers cannot be read.
bool ReadRangeText(const std::string &text, int base, int32_t *lower, int32_t *upper);
bool ReadEnumText(const std::string &text, int base, std::string *label, int32_t *number);

// The exchange of a bound typed into a field: false with the message to
// show when the text is no number of the base type.
bool ReadBound(const std::string &text, int base, int32_t *value, std::string *message);
inline constexpr const char *kInvalidNumber = "Please enter an integer.";
inline constexpr const char *kSizeBound = "Value must be between 0 and 65535";

// a < b by the base type's signedness.
bool LessByBase(int base, int32_t a, int32_t b);
// The first listed range entry (other than the one at changing) that the
// new range [lower, upper] shares a value with, -1 when none. Ranges that
// share a bound overlap: SMI forbids it.
int FindRangeConflict(const std::vector<std::string> &entries, int changing, int base, int32_t lower, int32_t upper);
// The first listed enumeration entry with the same label (case-sensitive)
// or the same number, -1 when none.
int FindEnumConflict(const std::vector<std::string> &entries, int changing, int base, const std::string &label,
                     int32_t number);
// Whether a label starts with a letter (any script).
bool IsGoodLabel(const std::string &label);
// Sorts entries ascending by their first number, compared by the base
// type's signedness; equal numbers keep their order.
void SortEntries(std::vector<std::string> *entries, int base, bool enumeration);

// Whether the type at the selected position is, or derives from, the type
// being defined (found by name on the way down to a built-in entry).
bool IsCyclicReference(const TypeList &list, int builtIns, int selected, const std::string &definedName);

// Dialog texts.
inline constexpr const char *kToBelowFrom = "'To' must be greater than 'From'.";
inline constexpr const char *kSizeOverlapping = "Size overlapping.";
inline constexpr const char *kBadLabel = "Bad value for label";
inline constexpr const char *kLabelUsed = "Label or value already used.";
inline constexpr const char *kCyclic = "You cannot set this syntax, because it is an cyclic reference.";
inline constexpr const char *kNoRange = "No value or size range specified.";
inline constexpr const char *kNoEnum = "No enumerated value specified.";
inline constexpr const char *kDeleteAll =
    "This will delete all current values in the list box. Are you sure you want to do this? ";

}  // namespace forge::clauses
