// Button glyphs from image lists, image lists from the program's bitmap
// resources, system fonts, and keeping windows on the visible desktop.
#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>

#include "kxqt/Colors.h"
#include "kxqt/ImageList.h"

class QAbstractButton;
class QPushButton;
class QToolButton;
class QWidget;

inline constexpr COLORREF clNone = 0x1FFFFFFFu;
inline constexpr COLORREF clOlive = 0x00008080u;
inline constexpr COLORREF clGlyphFuchsia = 0x00FF00FFu;
inline constexpr COLORREF clBtnFace = 0xFF00000Fu;

// Whether speed buttons look flat (the preference "FlatSpeedButtons",
// default on); the preferences window sets it.
void SetFlatSpeedButtons(bool flat);
bool FlatSpeedButtons();

// The transparent colour of a glyph: the given colour, else the list's tag
// (its mask colour) when not 0, else olive.
COLORREF GlyphTransparentColor(COLORREF color, const kx::qt::ImageList &list);

bool ApplySpeedButtonImage(const kx::qt::ImageList *list, int index, QToolButton *button, COLORREF color);
void ApplySpeedButtonGlyph(const kx::qt::ImageList &list, int index, const kx::qt::ImageList &disabledList,
                           int disabledIndex, QToolButton *button, COLORREF color);
// Up, disabled, clicked and down images.
void ApplySpeedButtonGlyphs4(const kx::qt::ImageList &up, int upIndex, const kx::qt::ImageList &disabled,
                             int disabledIndex, const kx::qt::ImageList &clicked, int clickedIndex,
                             const kx::qt::ImageList &down, int downIndex, QToolButton *button,
                             COLORREF color);
void ApplyBitBtnGlyph(const kx::qt::ImageList &list, int index, const kx::qt::ImageList &disabledList,
                      int disabledIndex, QPushButton *button, COLORREF color);
void ApplyBitmapGlyph(const kx::qt::ImageList &list, int index, QImage &bitmap, COLORREF color);
void SetSpeedButtonGlyphFromImageList(QToolButton *button, const kx::qt::ImageList &list, int index);

// Fills the list from a bitmap strip resource (square images of the strip's
// height), keeping the mask colour in the list's tag. False when the
// resource does not exist (the list is then empty).
bool LoadImageListFromResource(kx::qt::ImageList &list, const QString &resourceName, COLORREF mask);
// Index of the added image, -1 when the resource is missing or its height
// does not match the list.
int AddImageFromResource(kx::qt::ImageList &list, const QString &resourceName, COLORREF mask);

uint64_t ScreenColorDepth();

// A font description in the system's terms.
struct TLogFont {
  int height = 0;  // negative: character height in pixels; positive: cell height
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  uint8_t pitchAndFamily = 0;
  QString faceName;
};
QFont FontFromLogFont(const TLogFont &logFont);
void AssignIconTitleFont(QFont &font);
bool AssignFontFromHandle(const TLogFont &logFont, QFont &font);

// Where MakeFormFullyVisible puts a form: area is the desktop (or the
// primary screen), monitors the work areas, the first the primary's.
QRect FullyVisiblePlacement(const QRect &form, const QRect &area, const QList<QRect> &monitors);
// The form moved fully onto one monitor's work area.
QRect FullyOnMonitor(const QRect &form, const QRect &workArea);
bool MakeFormFullyVisible(QWidget *form, bool primaryScreen);
bool MakeFormFullyVisibleOnMonitor(int monitor, QWidget *form, bool &done);

// Where a window goes when it is shown: inside the work area of its screen
// and no larger than it (down to its minimum size), and, unless the user
// put it where it is, below its owner's menu bar instead of over it when
// there is room for it there.
QRect GuardedWindowPlacement(const QRect &frame, const QSize &minimum, const QRect &workArea,
                             const QRect &ownerMenuBar, bool userPlaced);
// Marks a window whose position came from a place the user gave it (read
// back from the settings): the guard keeps it on the screen, nothing more.
void SetUserPlaced(QWidget &window, bool placed);
[[nodiscard]] bool UserPlaced(const QWidget &window);
// The owner's menu bar in screen coordinates; empty when the window has no
// owner or the owner shows no menu bar.
QRect OwnerMenuBarRect(const QWidget &window);
// Applies GuardedWindowPlacement to a top-level window.
void KeepWindowPlaced(QWidget &window);
// From now on every window and dialog of the application goes through
// KeepWindowPlaced whenever it is shown. Idempotent.
void InstallWindowPlacementGuard();
// Ends the guard: windows of whatever runs later in the process (another
// program's window in the same test or picture run) keep the size they ask
// for. Nothing happens without a guard.
void RemoveWindowPlacementGuard();
