// The series properties dialog's rules without a window.
#include "graph/GraphPropertiesRules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "common/MibNodeHelpers.h"
#include "common/RegistryIniFile.h"
#include "common/StaticFunctions.h"
#include "conduit/conduit.h"
#include "graph/GraphNumbers.h"
#include "platform/registry.h"

// Holds the decisions behind the series properties as plain functions, so they work on values and
// return values. Colour, scale and line-look rules depend on their arguments and fixed tables
// alone, while the series name is composed from the MIB tree. The settings functions keep one
// registry section per ID below kGraphHistoryKey; the ID passes through EncodeGraphSettingsId on
// the way in and DecodeGraphSettingsId when the sections are listed. The last saved ID is a value
// of the parent section itself.
const std::vector<uint32_t> &GraphPalette() {
  static const std::vector<uint32_t> palette = {0x000000FF, 0x00FF0000, 0x00008000, 0x00FFFF00, 0x00000000,
                                                0x00808080, 0x00FF00FF, 0x00808080, 0x0000FF00, 0x00C0C0C0,
                                                0x00000080, 0x00800000, 0x00008080, 0x00800080, 0x00808000,
                                                0x00FFFFFF, 0x0000FFFF};
  return palette;
}

uint32_t GetNextNewColor(const std::vector<uint32_t> &usedColors) {
  const std::vector<uint32_t> &palette = GraphPalette();
  size_t best = 0;
  ptrdiff_t fewest = -1;
  for (size_t i = 0; i < palette.size(); ++i) {
    const ptrdiff_t count = std::count(usedColors.begin(), usedColors.end(), palette[i]);
    // The strict comparison keeps the earliest colour among equals. With only 0x000000FF in use,
    // the next one is 0x00FF0000; once the whole palette is used equally often, the choice starts
    // again from the front.
    if (fewest < 0 || count < fewest) {
      fewest = count;
      best = i;
    }
  }
  return palette[best];
}

std::string MapSyntax(uint32_t smiSyntax) {
  if (smiSyntax == 48) return "Sequence of";
  const std::string text = GraphSyntaxText(smiSyntax);
  return text.empty() ? "<Not available>" : text;
}

std::string GraphObjectOidText(const std::string &object) {
  const std::string oid = ResolveOidText(object);
  // A name that does not resolve is passed on as typed, which also lets a numeric OID through.
  return oid.empty() ? object : oid;
}

std::string ComposeGraphSeriesName(const std::string &agent, const std::string &object,
                                   const std::string &index, uint32_t *syntax) {
  // Cleared first, so that each early return below leaves the caller with 0 and not a stale
  // syntax.
  if (syntax) *syntax = 0;
  if (object.empty()) return {};
  std::string text = GraphObjectOidText(object) + "." + index;
  // An empty index leaves a trailing dot, as in "1.3.6.", which is cut before the text is
  // converted.
  if (!text.empty() && text.back() == '.') text.pop_back();
  smiOID oid{0, nullptr};
  if (SnmpStrToOid(text.c_str(), &oid) == SNMPAPI_FAILURE || oid.len == 0) {
    FreeOid(&oid);
    return {};
  }
  smiUINT32 matched = 0;
  hVltNode node = FindLongestKnownPrefix(oid, 1, &matched);
  std::string suffix;
  // Joins the sub-identifiers after the known prefix: with 10 of 11 matched, just the last one
  // remains. Without a node the loop starts at 0 and the suffix is the whole OID.
  for (smiUINT32 i = node ? matched : 0; i < oid.len; ++i)
    suffix += (suffix.empty() ? "" : ".") + std::to_string(oid.ptr[i]);
  FreeOid(&oid);
  const std::string name = node ? MibNodeName(node) : std::string();
  // Without a MIB name the agent is left out as well: an unknown 1.3.6 comes back as " - 1.3.6".
  if (name.empty()) return suffix.empty() ? std::string() : " - " + suffix;
  if (syntax) *syntax = static_cast<uint32_t>(MibNodeSyntax(node));
  std::string composed = agent + ":" + MibNodeNamePath(node);
  if (!suffix.empty()) composed += "." + suffix;
  return composed;
}

std::vector<std::string> GraphScaleTexts(char decimalSeparator) {
  // The second number is the count of decimals printed, so 0.01 gives "0.01" and 10 gives "10.0".
  // The order must match GraphScaleFactor, which computes the value from the position alone.
  static const std::array<std::pair<double, int>, kGraphScaleCount> kScales = {{{0.000001, 6},
                                                                                {0.00001, 5},
                                                                                {0.0001, 4},
                                                                                {0.001, 3},
                                                                                {0.01, 2},
                                                                                {0.1, 1},
                                                                                {1, 1},
                                                                                {10, 1},
                                                                                {100, 1},
                                                                                {1000, 1},
                                                                                {10000, 1},
                                                                                {100000, 1},
                                                                                {1000000, 1}}};
  std::vector<std::string> texts;
  for (const auto &[value, decimals] : kScales) {
    // The digits with a '.' whatever the C library's locale, then the
    // separator asked for.
    char buffer[64];
    // 64 bytes hold every value of the list: the conversion does not fail.
    std::string text(
        buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr);
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    texts.push_back(text);
  }
  return texts;
}

double GraphScaleFromText(const std::string &text, char decimalSeparator) {
  std::string dotted = text;
  std::replace(dotted.begin(), dotted.end(), decimalSeparator, '.');
  double value = 0;
  const auto [end, error] = std::from_chars(dotted.data(), dotted.data() + dotted.size(), value);
  // The number must use up the whole text: "0,01" with a comma separator gives 0.01, while "10x"
  // stops before the x and falls back to 1.0, as empty text does.
  return error == std::errc() && end == dotted.data() + dotted.size() && !dotted.empty() ? value : 1.0;
}

double GraphScaleFactor(int index) {
  if (index < 0 || index >= kGraphScaleCount) return 1.0;
  double factor = 0.000001;
  // Each step up the list is a factor of ten: index 0 stays at 0.000001, index 6 comes to 1 within
  // floating-point rounding.
  for (int i = 0; i < index; ++i) factor *= 10;
  return factor;
}

TGraphLineLook GraphLookAfterShape(TGraphLineLook look, int shape) {
  look.shape = shape;
  // A line has either a shape or a width: shapes other than solid force width 1, and
  // GraphLookAfterWidth applies the same rule from the other side.
  look.widthEnabled = shape == GPS_SHAPE_SOLID;
  if (!look.widthEnabled) look.width = 1;
  return look;
}

TGraphLineLook GraphLookAfterWidth(TGraphLineLook look, int width) {
  look.width = width;
  look.shapeEnabled = width == 1;
  if (!look.shapeEnabled) look.shape = GPS_SHAPE_SOLID;
  return look;
}

// ---- settings IDs -------------------------------------------------------------

std::string EncodeGraphSettingsId(const std::string &id) {
  std::string key;
  for (char c : id) {
    // A backslash would split the ID into nested registry keys. The percent sign is escaped too,
    // so that decoding is unambiguous: a\b% becomes a%5Cb%25.
    if (c == '\\')
      key += "%5C";
    else if (c == '%')
      key += "%25";
    else
      key += c;
  }
  return key;
}

std::string DecodeGraphSettingsId(const std::string &keyName) {
  std::string id;
  for (size_t i = 0; i < keyName.size(); ++i) {
    // One pass, never decoding its own output: "%255C" gives "%5C" and not a backslash. Skipping
    // two characters plus the loop's own step passes the three of an escape.
    if (keyName.compare(i, 3, "%5C") == 0 || keyName.compare(i, 3, "%5c") == 0) {
      id += '\\';
      i += 2;
    } else if (keyName.compare(i, 3, "%25") == 0) {
      id += '%';
      i += 2;
    } else {
      id += keyName[i];
    }
  }
  return id;
}

namespace {

std::string IdSection(const std::string &id) {
  return std::string(kGraphHistoryKey) + "\\" + EncodeGraphSettingsId(id);
}

}  // namespace

std::vector<std::string> GraphSettingsIds() {
  std::vector<std::string> ids;
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  HKEY key = nullptr;
  if (RegOpenKeyEx(ini.RootKey(), ini.SectionPath(kGraphHistoryKey).c_str(), 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return ids;
  for (DWORD i = 0;; ++i) {
    char name[KX_REG_MAX_KEY_NAME + 1];
    // Reset for each key, because the call replaces the buffer size with the length of the name it
    // returned.
    DWORD length = sizeof name;
    // Any failure ends the list, the normal one being that no key is left at this index.
    if (RegEnumKeyEx(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    ids.push_back(DecodeGraphSettingsId(std::string(name, length)));
  }
  RegCloseKey(key);
  return ids;
}

std::string GraphLastSettingsId() {
  return TRegistryIniFile::VantageSettings().ReadString(kGraphHistoryKey, "LastProperty", "");
}

TGraphSettingsId LoadGraphSettingsId(const std::string &id) {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  TGraphSettingsId s;
  if (id.empty()) return s;
  const std::string section = IdSection(id);
  s.agent = ini.ReadString(section, "Agent", "0.0.0.0");
  // The value names must stay identical in loading and saving, since stored settings are found by
  // them.
  s.object = ini.ReadString(section, "Objetct", "");
  s.index = ini.ReadString(section, "Index", "");
  s.normalize = ini.ReadInteger(section, "Normalize", 0);
  return s;
}

bool SaveGraphSettingsId(const std::string &id, const TGraphSettingsId &settings) {
  if (id.empty()) return false;
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  const std::string section = IdSection(id);
  ini.WriteString(section, "Agent", settings.agent);
  ini.WriteString(section, "Objetct", settings.object);
  ini.WriteString(section, "Index", settings.index);
  ini.WriteInteger(section, "Normalize", settings.normalize);
  // Written after the settings, so GraphLastSettingsId names an ID whose section has already been
  // dealt with.
  return ini.WriteString(kGraphHistoryKey, "LastProperty", id);
}

void EraseGraphSettingsId(const std::string &id) {
  // An empty ID would address the parent path instead of one entry, so nothing is erased for it.
  if (!id.empty()) TRegistryIniFile::VantageSettings().EraseSection(IdSection(id));
}
