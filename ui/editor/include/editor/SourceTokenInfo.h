// Colours and font styles of the token kinds, for the screen and for printing:
// the records, the tables the views use, the fixed-pitch fonts behind the
// styles, and the storage of a table in the application profile.
#pragma once

#include <QFont>
#include <cstdint>
#include <optional>
#include <vector>

#include "editor/Export.h"

// Colour references (0x00BBGGRR; with the top bit set, 0x80000000 plus a
// system colour index) and their resolution come from the Qt adapter.
#include "kxqt/Colors.h"

namespace kx::editor {

inline constexpr COLORREF kSysColorWindow = 0x80000005;      // system window colour
inline constexpr COLORREF kSysColorWindowText = 0x80000008;  // system window-text colour

// Font styles.
enum : int { STYLE_NORMAL = 1, STYLE_BOLD = 2, STYLE_ITALIC = 3 };

class KXUI_API CSourceTokenInfo {
 public:
  // Bits of valueFlags: which values are set.
  enum : uint8_t {
    kScreenFore = 0x01,
    kScreenBack = 0x02,
    kPrintFore = 0x04,
    kPrintBack = 0x08,
    kScreenStyle = 0x10,
    kPrintStyle = 0x20,
  };

  virtual ~CSourceTokenInfo() = default;
  // The font to draw with. The base record always gives the stock fixed-pitch font.
  virtual bool GetFont(QFont &font, bool printing) const;

  void SetOptionalValue(COLORREF &field, COLORREF value, bool set, uint8_t bit);
  void SetForeground(COLORREF colour, bool printing, bool set);
  void SetBackground(COLORREF colour, bool printing, bool set);
  bool GetForeground(COLORREF &colour, bool printing) const;
  bool GetBackground(COLORREF &colour, bool printing) const;
  void SetStyle(int style, bool printing, bool set);
  // The style when set; otherwise 0 and false.
  bool GetStyle(int &style, bool printing) const;
  // Copies the colours, the flags and both styles (not the fonts).
  void CopyValues(const CSourceTokenInfo &from);
  // Back to a new record: nothing set, both styles 1, all colours 0.
  void ClearValues();

  uint8_t valueFlags = 0;
  int8_t screenStyle = 1;
  int8_t printStyle = 1;
  COLORREF screenFore = 0;
  COLORREF screenBack = 0;
  COLORREF printFore = 0;
  COLORREF printBack = 0;
};

// The default record: all four colours set, the styles unset.
class KXUI_API CDefaultTokenInfo : public CSourceTokenInfo {
 public:
  CDefaultTokenInfo();
};

// A record with its own screen and printing fonts; without them a set style
// chooses among the library-wide fonts.
class KXUI_API CSourceTokenInfoMfc : public CSourceTokenInfo {
 public:
  bool GetFont(QFont &font, bool printing) const override;

  std::optional<QFont> screenFont;
  std::optional<QFont> printFont;
};

// The base tables: 65 records (kinds 0 to 64, only a few screen foregrounds
// set) and one default record, made on the first request.
[[nodiscard]] KXUI_API const CSourceTokenInfo *GetBaseTokenInfo(int kind);
[[nodiscard]] KXUI_API const CSourceTokenInfo *GetBaseDefaultTokenInfo();
inline constexpr int kBaseTokenInfoCount = 65;

// The stock fixed-pitch font (the system fixed font).
[[nodiscard]] KXUI_API QFont StockFixedFont();

// Library-wide fonts, normal, bold and italic, for the screen and for
// printing: "Courier New" (or the system fixed font where it is missing) at
// point size * pixels per inch / 72 pixels.
KXUI_API bool CreateEditorFonts(int pointSize, int pixelsPerInch);
KXUI_API bool CreatePrintFonts(int pointSize, int pixelsPerInch);
KXUI_API void DeleteEditorFonts();
KXUI_API void DeletePrintFonts();
// The library-wide font of a style (2 bold, 3 italic, else normal), if made.
[[nodiscard]] KXUI_API const QFont *GetLibraryFont(int style, bool printing);

// Where a table is kept: integer values in sections of the application profile.
class KXUI_API ISourceProfile {
 public:
  virtual ~ISourceProfile() = default;
  virtual int GetProfileInt(const char *section, const char *entry, int defaultValue) = 0;
  virtual bool WriteProfileInt(const char *section, const char *entry, int value) = 0;
};

// A table of records; entry 0 is the default record, entry k that of token kind k.
class KXUI_API CSourceTokenInfoTableMfc {
 public:
  static constexpr const char *kSection = "TokenInfo";

  CSourceTokenInfoTableMfc() { SetDefaults(); }

  void SetDefaults();
  void CopyScreenToPrint();
  void LoadProfile(ISourceProfile &profile);
  void SaveProfile(ISourceProfile &profile) const;

  [[nodiscard]] int GetSize() const { return static_cast<int>(entries.size()); }
  void SetSize(int size) { entries.resize(static_cast<size_t>(size < 0 ? 0 : size)); }
  // The record of a kind, or null for a kind outside the table.
  [[nodiscard]] CSourceTokenInfoMfc *Find(int kind);
  [[nodiscard]] const CSourceTokenInfoMfc *Find(int kind) const;
  // The record of a kind; outside the table an invalid argument (std::invalid_argument).
  CSourceTokenInfoMfc &At(int kind);

  std::vector<CSourceTokenInfoMfc> entries;
};

}  // namespace kx::editor
