// Token colour records, the base tables, the library-wide fonts and the
// "TokenInfo" profile storage.
#include "editor/SourceTokenInfo.h"

#include <QFontDatabase>
#include <QStringList>
#include <array>
#include <stdexcept>
#include <string>

#include "kxqt/Colors.h"

namespace {

// Keeps optional colours and a style for each token kind, apart for screen and print, with a flag
// bit per value that tells set from unset. Fonts sit in two shared sets, and a record turns its
// style into a font through GetLibraryFont, so a set has to be created before that lookup finds
// one. SetDefaults fills a table, LoadProfile lays stored values over it and SaveProfile writes it
// back. The profile code and CopyScreenToPrint share ReadValue, WriteValue and kProfileValues, so
// they treat the same three values alike.
struct FontSet {
  std::optional<QFont> normal, bold, italic;
};
FontSet g_screenFonts;
FontSet g_printFonts;

bool CreateFonts(FontSet &set, int pointSize, int pixelsPerInch) {
  // The height is the character height: trunc(points * pixels per inch / 72) pixels.
  int pixels = pointSize * pixelsPerInch / 72;
  // Small sizes truncate to 0, as 1 point at 60 pixels per inch does (60 / 72), and QFont takes
  // only pixel sizes above zero. An ordinary 10 points at 96 gives 960 / 72 = 13.
  if (pixels <= 0) pixels = 1;
  QString family = QStringLiteral("Courier New");
  if (!QFontDatabase::families().contains(family, Qt::CaseInsensitive)) family = kx::qt::FixedPitchFamily();
  auto make = [&](int weight, bool italic) {
    QFont font(family);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(pixels);
    font.setWeight(weight == 700 ? QFont::Bold : QFont::Normal);
    font.setHintingPreference(QFont::PreferFullHinting);  // whole-pixel advances keep the cells aligned
    font.setItalic(italic);
    return font;
  };
  set.normal = make(400, false);
  set.bold = make(700, false);
  set.italic = make(400, true);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Records

bool CSourceTokenInfo::GetFont(QFont &font, bool) const {
  font = StockFixedFont();
  return true;
}

// Both colour setters end here, so a cleared value has its bit off and its field at 0. The bit is
// needed because 0 is also a valid colour; a test of the field alone would take it for unset.
void CSourceTokenInfo::SetOptionalValue(COLORREF &field, COLORREF value, bool set, uint8_t bit) {
  if (set) {
    field = value;
    valueFlags |= bit;
  } else {
    field = 0;
    valueFlags &= static_cast<uint8_t>(~bit);
  }
}

void CSourceTokenInfo::SetForeground(COLORREF colour, bool printing, bool set) {
  SetOptionalValue(printing ? printFore : screenFore, colour, set, printing ? kPrintFore : kScreenFore);
}

void CSourceTokenInfo::SetBackground(COLORREF colour, bool printing, bool set) {
  SetOptionalValue(printing ? printBack : screenBack, colour, set, printing ? kPrintBack : kScreenBack);
}

bool CSourceTokenInfo::GetForeground(COLORREF &colour, bool printing) const {
  if (!(valueFlags & (printing ? kPrintFore : kScreenFore))) return false;
  colour = printing ? printFore : screenFore;
  return true;
}

bool CSourceTokenInfo::GetBackground(COLORREF &colour, bool printing) const {
  if (!(valueFlags & (printing ? kPrintBack : kScreenBack))) return false;
  colour = printing ? printBack : screenBack;
  return true;
}

void CSourceTokenInfo::SetStyle(int style, bool printing, bool set) {
  int8_t &field = printing ? printStyle : screenStyle;
  uint8_t bit = printing ? kPrintStyle : kScreenStyle;
  field = set ? static_cast<int8_t>(style) : 0;
  if (set)
    valueFlags |= bit;
  else
    valueFlags &= static_cast<uint8_t>(~bit);
}

// Unlike the colour getters, which leave the caller's variable alone when nothing is set, this
// writes 0 on failure.
bool CSourceTokenInfo::GetStyle(int &style, bool printing) const {
  if (!(valueFlags & (printing ? kPrintStyle : kScreenStyle))) {
    style = 0;
    return false;
  }
  style = printing ? printStyle : screenStyle;
  return true;
}

void CSourceTokenInfo::CopyValues(const CSourceTokenInfo &from) {
  valueFlags = from.valueFlags;
  screenStyle = from.screenStyle;
  printStyle = from.printStyle;
  screenFore = from.screenFore;
  screenBack = from.screenBack;
  printFore = from.printFore;
  printBack = from.printBack;
}

// Only the flags, styles and colours return to their initial state; the own fonts of a
// CSourceTokenInfoMfc are not among the values copied.
void CSourceTokenInfo::ClearValues() {
  static const CSourceTokenInfo fresh;
  CopyValues(fresh);
}

CDefaultTokenInfo::CDefaultTokenInfo() {
  SetForeground(kSysColorWindowText, false, true);
  SetBackground(kSysColorWindow, false, true);
  SetForeground(0x000000, true, true);
  SetBackground(0xFFFFFF, true, true);
}

// A font of the record's own wins over the shared font for its style. With no own font, and either
// no style set or no shared set created, the result is false and font is left as it was, so the
// caller needs a fallback.
bool CSourceTokenInfoMfc::GetFont(QFont &font, bool printing) const {
  const std::optional<QFont> &own = printing ? printFont : screenFont;
  if (own) {
    font = *own;
    return true;
  }
  int style = 0;
  if (!GetStyle(style, printing)) return false;
  const QFont *shared = GetLibraryFont(style, printing);
  if (!shared) return false;
  font = *shared;
  return true;
}

// ---------------------------------------------------------------------------
// Base tables and fonts

const CSourceTokenInfo *GetBaseTokenInfo(int kind) {
  // Built once on the first call and constant afterwards, so the returned pointers stay valid.
  // Kinds without a line here still get a record, but its getters return false; a kind outside the
  // table gets null.
  static const std::array<CSourceTokenInfo, kBaseTokenInfoCount> table = [] {
    std::array<CSourceTokenInfo, kBaseTokenInfoCount> t;
    t[3].SetForeground(0x505000, false, true);
    t[4].SetForeground(0x505050, false, true);
    t[5].SetForeground(0xB40000, false, true);
    t[6].SetForeground(0x500000, false, true);
    return t;
  }();
  if (kind < 0 || kind >= kBaseTokenInfoCount) return nullptr;
  return &table[static_cast<size_t>(kind)];
}

const CSourceTokenInfo *GetBaseDefaultTokenInfo() {
  static const CDefaultTokenInfo record;
  return &record;
}

QFont StockFixedFont() {
  static const QFont font = [] {
    QFont fixed = kx::qt::SystemFont(kx::qt::SystemFontKind::Fixed);
    fixed.setHintingPreference(QFont::PreferFullHinting);
    return fixed;
  }();
  return font;
}

bool CreateEditorFonts(int pointSize, int pixelsPerInch) {
  return CreateFonts(g_screenFonts, pointSize, pixelsPerInch);
}
bool CreatePrintFonts(int pointSize, int pixelsPerInch) {
  return CreateFonts(g_printFonts, pointSize, pixelsPerInch);
}
void DeleteEditorFonts() {
  g_screenFonts = FontSet();
}
void DeletePrintFonts() {
  g_printFonts = FontSet();
}

// A style other than bold or italic gets the normal font. The pointer leads into the shared set
// itself, so copy the QFont, as CSourceTokenInfoMfc::GetFont does, rather than keep the pointer
// across a delete.
const QFont *GetLibraryFont(int style, bool printing) {
  const FontSet &set = printing ? g_printFonts : g_screenFonts;
  const std::optional<QFont> &font = style == STYLE_BOLD     ? set.bold
                                     : style == STYLE_ITALIC ? set.italic
                                                             : set.normal;
  return font ? &*font : nullptr;
}

// ---------------------------------------------------------------------------
// Tables

CSourceTokenInfoMfc *CSourceTokenInfoTableMfc::Find(int kind) {
  return kind >= 0 && kind < GetSize() ? &entries[static_cast<size_t>(kind)] : nullptr;
}

const CSourceTokenInfoMfc *CSourceTokenInfoTableMfc::Find(int kind) const {
  return kind >= 0 && kind < GetSize() ? &entries[static_cast<size_t>(kind)] : nullptr;
}

CSourceTokenInfoMfc &CSourceTokenInfoTableMfc::At(int kind) {
  if (CSourceTokenInfoMfc *record = Find(kind)) return *record;
  throw std::invalid_argument("token kind outside the table");
}

void CSourceTokenInfoTableMfc::SetDefaults() {
  if (GetSize() < 11) SetSize(11);
  for (int i = 0; i <= 10; ++i) entries[static_cast<size_t>(i)].ClearValues();
  CSourceTokenInfoMfc &text = entries[0];
  text.SetForeground(kSysColorWindowText, false, true);
  text.SetBackground(kSysColorWindow, false, true);
  text.SetForeground(0x000000, true, true);
  text.SetBackground(0xFFFFFF, true, true);
  text.SetStyle(STYLE_NORMAL, false, true);
  text.SetStyle(STYLE_NORMAL, true, true);
  struct Default {
    int entry;
    COLORREF fore;
    int screenStyle;
  };
  // A style of 0 here means that none is set: entry 3 gets only its colour, while entry 7 gets its
  // colour and STYLE_ITALIC.
  static constexpr Default kDefaults[] = {
      {3, 0x808000, 0}, {4, 0x008080, 0}, {6, 0x000080, 0},           {7, 0x008000, STYLE_ITALIC},
      {8, 0x808080, 0}, {9, 0x800080, 0}, {10, 0xFF0000, STYLE_BOLD},
  };
  for (const Default &d : kDefaults) {
    CSourceTokenInfoMfc &record = entries[static_cast<size_t>(d.entry)];
    record.SetForeground(d.fore, false, true);
    record.SetForeground(d.fore, true, true);
    if (d.screenStyle) record.SetStyle(d.screenStyle, false, true);
  }
  // The loop sets styles for the screen only; this gives the italic of entry 7 and the bold of
  // entry 10 to print. It covers the whole table, so entries past 10 have their print values
  // replaced as well.
  CopyScreenToPrint();
}

namespace {

// The key "ForeDef3", "PrForeClr3", ... of entry n in a key set.
std::string Key(const char *prefix, const char *name, int entry) {
  return std::string(prefix) + name + std::to_string(entry);
}

// The three values of a key set, each under a definition key and a value key.
enum class Value { kFore, kBack, kStyle };
struct ProfileValue {
  const char *defKey;
  const char *valueKey;
  Value value;
};
constexpr ProfileValue kProfileValues[] = {{"ForeDef", "ForeClr", Value::kFore},
                                           {"BackDef", "BackClr", Value::kBack},
                                           {"StyleDef", "Style", Value::kStyle}};

// Whether the value is set, and the field as the record holds it.
bool ReadValue(const CSourceTokenInfo &record, Value value, bool printing, int &field) {
  // The getters are called just for their flag, with throwaway variables. The field is read
  // directly so that an unset value still yields its stored 0.
  COLORREF colour = 0;
  int style = 0;
  switch (value) {
    case Value::kFore:
      field = static_cast<int>(printing ? record.printFore : record.screenFore);
      return record.GetForeground(colour, printing);
    case Value::kBack:
      field = static_cast<int>(printing ? record.printBack : record.screenBack);
      return record.GetBackground(colour, printing);
    case Value::kStyle:
      field = printing ? record.printStyle : record.screenStyle;
      return record.GetStyle(style, printing);
  }
  return false;
}

void WriteValue(CSourceTokenInfo &record, Value value, bool printing, int field, bool set) {
  switch (value) {
    case Value::kFore:
      record.SetForeground(static_cast<COLORREF>(field), printing, set);
      break;
    case Value::kBack:
      record.SetBackground(static_cast<COLORREF>(field), printing, set);
      break;
    case Value::kStyle:
      record.SetStyle(field, printing, set);
      break;
  }
}

}  // namespace

// An unset screen value clears the print value too, since the flag is carried over along with the
// field.
void CSourceTokenInfoTableMfc::CopyScreenToPrint() {
  for (CSourceTokenInfoMfc &record : entries)
    for (const ProfileValue &v : kProfileValues) {
      int field = 0;
      bool set = ReadValue(record, v.value, false, field);
      WriteValue(record, v.value, true, field, set);
    }
}

// Reads entries from 0 up until a definition key is missing. With entries 0 to 10 stored,
// ForeDef11 gives the default -1 and ends the load. Entries beyond that point keep what they had,
// so the table can grow here but not shrink.
void CSourceTokenInfoTableMfc::LoadProfile(ISourceProfile &profile) {
  for (int n = 0;; ++n) {
    for (bool printing : {false, true}) {
      const char *prefix = printing ? "Pr" : "";
      for (const ProfileValue &v : kProfileValues) {
        int defined = profile.GetProfileInt(kSection, Key(prefix, v.defKey, n).c_str(), -1);
        if (defined == -1) return;
        // Growing only after the key is found keeps the probe for the end from adding an empty
        // entry.
        if (GetSize() <= n) SetSize(n + 1);
        // Only 1 counts as defined; with 0 or another number the value key is not read and the
        // value is cleared.
        int field = defined == 1 ? profile.GetProfileInt(kSection, Key(prefix, v.valueKey, n).c_str(), 0) : 0;
        WriteValue(entries[static_cast<size_t>(n)], v.value, printing, field, defined == 1);
      }
    }
  }
}

// Every definition key is written, 0 for an unset value, because LoadProfile takes a missing one
// as the end of the table.
void CSourceTokenInfoTableMfc::SaveProfile(ISourceProfile &profile) const {
  for (int n = 0; n < GetSize(); ++n) {
    for (bool printing : {false, true}) {
      const char *prefix = printing ? "Pr" : "";
      for (const ProfileValue &v : kProfileValues) {
        int field = 0;
        bool set = ReadValue(entries[static_cast<size_t>(n)], v.value, printing, field);
        profile.WriteProfileInt(kSection, Key(prefix, v.defKey, n).c_str(), set ? 1 : 0);
        profile.WriteProfileInt(kSection, Key(prefix, v.valueKey, n).c_str(), field);
      }
    }
  }
}
