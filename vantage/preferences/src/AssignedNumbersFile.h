// Reading the IEEE and IANA table files as a stream: the files hold tens of
// thousands of entries, and the main window loads one at start-up, so the
// entries are taken as the document goes by instead of from a whole tree.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "snmpvalues/XmlAccess.h"

namespace assigned_numbers {

// What a table file is read for.
struct TTableFileShape {
  const TVantageXmlKind &kind;
  std::string_view version;                     // the root's accepted "version"
  std::string_view list;                        // the root's list element ("macs", "pens")
  std::span<const char16_t *const> attributes;  // the attributes each item is read for
  bool withText = false;                        // whether each item's text is read
};

// One child element of the list, as it ends.
struct TTableFileItem {
  std::string_view name;                // its qualified name
  std::span<const std::string> values;  // the shape's attributes in its order; "" when missing
  std::string_view text;                // all the text inside it (with withText only)
};

// Reads a table file as a document load finds it: the root must be the
// kind's with the accepted version and hold a "general" element; each
// child element of the root's first list element goes to item. False when
// the file is missing, not a regular file, larger than a document load
// reads, not well-formed, of another kind or version, or has no list or an
// empty one; items may have been handed over by then, and the caller drops
// them.
[[nodiscard]] bool ReadTableFile(const std::string &path, const TTableFileShape &shape,
                                 const std::function<void(const TTableFileItem &)> &item);

}  // namespace assigned_numbers
