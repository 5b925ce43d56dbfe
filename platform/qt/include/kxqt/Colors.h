// Colours and fonts: COLORREF values (0x00BBGGRR) and the system colour
// references the programs store (0x80000000 + index and 0xFF000000 + index)
// resolved through the application palette; system fonts.
#pragma once

#include <QColor>
#include <QFont>

class QAbstractItemView;

#include "kxqt/Export.h"
#include "platform/types.h"

typedef DWORD COLORREF;

namespace kx::qt {

constexpr COLORREF MakeColorRef(int red, int green, int blue) {
  return static_cast<COLORREF>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

// "No colour" and "default colour" markers.
inline constexpr COLORREF kColorNone = 0x1FFFFFFFu;
inline constexpr COLORREF kColorDefault = 0x20000000u;

// System colour indexes.
enum SystemColorIndex : int {
  COLOR_SCROLLBAR = 0,
  COLOR_BACKGROUND = 1,
  COLOR_ACTIVECAPTION = 2,
  COLOR_INACTIVECAPTION = 3,
  COLOR_MENU = 4,
  COLOR_WINDOW = 5,
  COLOR_WINDOWFRAME = 6,
  COLOR_MENUTEXT = 7,
  COLOR_WINDOWTEXT = 8,
  COLOR_CAPTIONTEXT = 9,
  COLOR_ACTIVEBORDER = 10,
  COLOR_INACTIVEBORDER = 11,
  COLOR_APPWORKSPACE = 12,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14,
  COLOR_BTNFACE = 15,
  COLOR_BTNSHADOW = 16,
  COLOR_GRAYTEXT = 17,
  COLOR_BTNTEXT = 18,
  COLOR_INACTIVECAPTIONTEXT = 19,
  COLOR_BTNHIGHLIGHT = 20,
  COLOR_3DDKSHADOW = 21,
  COLOR_3DLIGHT = 22,
  COLOR_INFOTEXT = 23,
  COLOR_INFOBK = 24,
  COLOR_HOTLIGHT = 26,
  COLOR_GRADIENTACTIVECAPTION = 27,
  COLOR_GRADIENTINACTIVECAPTION = 28,
  COLOR_MENUHILIGHT = 29,
  COLOR_MENUBAR = 30,
};

// The colour of a system colour index, from the application palette.
KXQT_API QColor SystemColor(int index);
// A stored colour: plain COLORREF, or a system colour reference; the two
// markers above (and unknown system indexes) give an invalid colour.
KXQT_API QColor ColorFromRef(COLORREF value);
// The COLORREF of a colour (alpha dropped); an invalid colour gives kColorNone.
KXQT_API COLORREF ColorRefFromColor(const QColor &color);

enum class SystemFontKind { General, Fixed, Title, Smallest, Menu, Message, Status };
// The system's fonts; Fixed is always of FixedPitchFamily().
KXQT_API QFont SystemFont(SystemFontKind kind);
// A family whose every character has one width, as the font system reports
// it: the system's fixed font when it is, else the first installed family
// that is (a desktop's "monospace" may resolve to a font whose glyph set
// mixes widths, and the columns of a report need one width).
KXQT_API QString FixedPitchFamily();
// The font for a family that was asked for with a fixed pitch: the family
// when it has one, else FixedPitchFamily() in its place. Safe to call from a
// thread other than the GUI thread (a start may find the fixed font beside
// it); what the font system says of a request is asked once.
KXQT_API QFont FixedPitchFontFor(const QFont &font);

// Rows of the view in alternating colours (on) or not; a valid colour is
// the one of every second row.
KXQT_API void SetAlternateRows(QAbstractItemView *view, bool on, const QColor &color);

}  // namespace kx::qt
