// The rules of the graph series properties dialog that need no window: the
// next colour for a new series, the composed series name, the syntax texts,
// the scale list, the line-look rules and the settings-ID history in the
// registry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

enum TGraphPropertiesFormStyle { GPFS_NEW, GPFS_EDIT, GPFS_DELETE };
enum TShapes {
  GPS_SHAPE_SOLID,
  GPS_SHAPE_DASH,
  GPS_SHAPE_DOT,
  GPS_SHAPE_DASH_DOT,
  GPS_SHAPE_DASH_DOT_DOT,
  GPS_SHAPE_AUTOMATIC
};

// The palette new series take their colours from, in order (uint32_t).
[[nodiscard]] const std::vector<uint32_t> &GraphPalette();
// The first palette entry, in palette order, that the fewest used colours equal.
[[nodiscard]] uint32_t GetNextNewColor(const std::vector<uint32_t> &usedColors);

// The syntax text of the "Type" box: "int32" ... "cntr64", "Sequence of"
// for 48, "<Not available>" for anything else.
[[nodiscard]] std::string MapSyntax(uint32_t smiSyntax);

// The object of a series as a dotted OID: a dotted text as it is, a MIB
// name as its node's OID; a text that is neither stays as it is.
[[nodiscard]] std::string GraphObjectOidText(const std::string &object);

// The composed series name of agent, object (a dotted OID or a MIB name)
// and instance: "agent:parent.node[.suffix]" from the MIB database node of
// the longest known leading part of the OID, " - suffix" when no part is
// known, empty when the text is no OID. *syntax gets the node's syntax (0
// when none).
[[nodiscard]] std::string ComposeGraphSeriesName(const std::string &agent, const std::string &object,
                                                 const std::string &index, uint32_t *syntax = nullptr);

// The scale list: 0.000001 ... 1000000.0 with the decimal separator given;
// the factor of each item; the default item (1.0).
inline constexpr int kGraphScaleCount = 13;
inline constexpr int kGraphDefaultScaleIndex = 6;
[[nodiscard]] std::vector<std::string> GraphScaleTexts(char decimalSeparator = '.');
[[nodiscard]] double GraphScaleFactor(int index);
// A scale text read back as a number with the decimal separator the list
// was written with (1.0 when it does not parse).
[[nodiscard]] double GraphScaleFromText(const std::string &text, char decimalSeparator = '.');

// The line look: a shape other than solid forces width 1 (the width list
// disabled); a width above 1 forces the solid shape (the shape list disabled).
struct TGraphLineLook {
  int shape = GPS_SHAPE_SOLID;
  int width = 1;
  bool shapeEnabled = true;
  bool widthEnabled = true;
};
[[nodiscard]] TGraphLineLook GraphLookAfterShape(TGraphLineLook look, int shape);
[[nodiscard]] TGraphLineLook GraphLookAfterWidth(TGraphLineLook look, int width);

// The settings-ID history below "HistoryLists\Graphs". An ID is stored as
// one key name whatever it holds: a backslash (and the escape character)
// are encoded, so an ID never names another key; an empty ID is never stored.
struct TGraphSettingsId {
  std::string agent = "0.0.0.0";
  std::string object;
  std::string index;
  int32_t normalize = 0;
};
inline constexpr char kGraphHistoryKey[] = "HistoryLists\\Graphs";
[[nodiscard]] std::string EncodeGraphSettingsId(const std::string &id);
[[nodiscard]] std::string DecodeGraphSettingsId(const std::string &keyName);
// The stored IDs (decoded), and the ID saved last.
[[nodiscard]] std::vector<std::string> GraphSettingsIds();
[[nodiscard]] std::string GraphLastSettingsId();
[[nodiscard]] TGraphSettingsId LoadGraphSettingsId(const std::string &id);
// False (nothing written) for an empty ID.
bool SaveGraphSettingsId(const std::string &id, const TGraphSettingsId &settings);
void EraseGraphSettingsId(const std::string &id);
