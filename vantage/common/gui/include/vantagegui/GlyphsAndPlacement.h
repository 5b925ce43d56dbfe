// Button glyphs from image lists, image lists from the program's bitmap
// resources, system fonts, and keeping windows on the visible desktop.
#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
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
