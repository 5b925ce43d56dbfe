// Colour references and system fonts.
#include "kxqt/Colors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QPalette>
#include <mutex>

namespace kx::qt {
namespace {

// One row of the table that turns a system colour index into a place in the Qt palette.
struct RoleOf {
  int index;
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

// Several indexes share a role, such as COLOR_MENU and COLOR_MENUBAR, so the table can't be read
// backwards. Grey text is the one entry from the Disabled group.
constexpr RoleOf kSystemRoles[] = {
    {COLOR_SCROLLBAR, QPalette::Active, QPalette::Button},
    {COLOR_BACKGROUND, QPalette::Active, QPalette::Dark},
    {COLOR_ACTIVECAPTION, QPalette::Active, QPalette::Highlight},
    {COLOR_INACTIVECAPTION, QPalette::Active, QPalette::Mid},
    {COLOR_MENU, QPalette::Active, QPalette::Window},
    {COLOR_WINDOW, QPalette::Active, QPalette::Base},
    {COLOR_WINDOWFRAME, QPalette::Active, QPalette::Shadow},
    {COLOR_MENUTEXT, QPalette::Active, QPalette::WindowText},
    {COLOR_WINDOWTEXT, QPalette::Active, QPalette::Text},
    {COLOR_CAPTIONTEXT, QPalette::Active, QPalette::HighlightedText},
    {COLOR_ACTIVEBORDER, QPalette::Active, QPalette::Button},
    {COLOR_INACTIVEBORDER, QPalette::Inactive, QPalette::Button},
    {COLOR_APPWORKSPACE, QPalette::Active, QPalette::Mid},
    {COLOR_HIGHLIGHT, QPalette::Active, QPalette::Highlight},
    {COLOR_HIGHLIGHTTEXT, QPalette::Active, QPalette::HighlightedText},
    {COLOR_BTNFACE, QPalette::Active, QPalette::Button},
    {COLOR_BTNSHADOW, QPalette::Active, QPalette::Dark},
    {COLOR_GRAYTEXT, QPalette::Disabled, QPalette::Text},
    {COLOR_BTNTEXT, QPalette::Active, QPalette::ButtonText},
    {COLOR_INACTIVECAPTIONTEXT, QPalette::Inactive, QPalette::HighlightedText},
    {COLOR_BTNHIGHLIGHT, QPalette::Active, QPalette::Light},
    {COLOR_3DDKSHADOW, QPalette::Active, QPalette::Shadow},
    {COLOR_3DLIGHT, QPalette::Active, QPalette::Midlight},
    {COLOR_INFOTEXT, QPalette::Active, QPalette::ToolTipText},
    {COLOR_INFOBK, QPalette::Active, QPalette::ToolTipBase},
    {COLOR_HOTLIGHT, QPalette::Active, QPalette::Link},
    {COLOR_GRADIENTACTIVECAPTION, QPalette::Active, QPalette::Highlight},
    {COLOR_GRADIENTINACTIVECAPTION, QPalette::Active, QPalette::Mid},
    {COLOR_MENUHILIGHT, QPalette::Active, QPalette::Highlight},
    {COLOR_MENUBAR, QPalette::Active, QPalette::Window},
};

}  // namespace

// Reads the application palette anew on each call, so a changed theme shows at the next call. An
// index without a row gives an invalid colour.
QColor SystemColor(int index) {
  const QPalette palette = QApplication::palette();
  for (const auto &entry : kSystemRoles)
    if (entry.index == index) return palette.color(entry.group, entry.role);
  return {};
}

// The two special values are compared first, so that neither can be taken for a system index
// because of its high byte.
QColor ColorFromRef(COLORREF value) {
  if (value == kColorNone || value == kColorDefault) return {};
  const DWORD high = value & 0xFF000000u;
  // The low byte is the index: 0x8000000F asks for index 15, COLOR_BTNFACE, which is the palette's
  // Button colour.
  if (high == 0x80000000u || high == 0xFF000000u) return SystemColor(static_cast<int>(value & 0xFFu));
  if (high != 0) return {};
  // Red is in the lowest byte: 0x000080FF is red 255, green 128, blue 0.
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

// Alpha is dropped, and a colour that came from a system index returns as plain RGB, no longer
// following the palette. An invalid colour survives the round trip as kColorNone.
COLORREF ColorRefFromColor(const QColor &color) {
  if (!color.isValid()) return kColorNone;
  return MakeColorRef(color.red(), color.green(), color.blue());
}

namespace {

// The family a request resolves to when it is fixed pitch; empty otherwise.
QString ResolvedFixedPitchFamily(const QString &family) {
  // The style hint steers the substitution when the family is missing; QFontInfo then describes
  // the font really matched, whose name may differ from the one asked for.
  QFont font(family);
  font.setStyleHint(QFont::TypeWriter);
  const QFontInfo info(font);
  return info.fixedPitch() ? info.family() : QString();
}

// A named family: one the font database lists is answered from its records
// (no font file is opened, which a resolved request does); another is
// resolved, as a name the system substitutes may be.
QString NamedFixedPitchFamily(const QString &family) {
  if (!QFontDatabase::families().contains(family, Qt::CaseInsensitive))
    return ResolvedFixedPitchFamily(family);
  return QFontDatabase::isFixedPitch(family) ? family : QString();
}

}  // namespace

// Worked out at the first call and kept for the process; the static's initialisation is
// thread-safe. The sources are tried in order: the system's fixed font, the named candidates, then
// each family the database lists.
QString FixedPitchFamily() {
  static const QString family = [] {
    // The system's fixed font is often an alias ("monospace") that only a
    // resolved request turns into the family painted.
    const QString system = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    if (QString resolved = ResolvedFixedPitchFamily(system); !resolved.isEmpty()) return resolved;
    for (const QString &candidate : {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                                     QStringLiteral("Nimbus Mono PS"), QStringLiteral("Noto Mono"),
                                     QStringLiteral("Courier New"), QStringLiteral("FreeMono")})
      if (QString named = NamedFixedPitchFamily(candidate); !named.isEmpty()) return named;
    for (const QString &candidate : QFontDatabase::families())
      if (QFontDatabase::isFixedPitch(candidate))
        if (QString resolved = ResolvedFixedPitchFamily(candidate); !resolved.isEmpty()) return resolved;
    // Nothing of one width was found, so the caller gets the system's name as it is.
    return system;
  }();
  return family;
}

namespace {

// Whether a font request resolves to a face of one width, asked of the font
// system once per request for the whole process: a thread may ask first
// (the programs' start does, beside the main thread).
bool ResolvesFixedPitch(const QFont &font) {
  static std::mutex mutex;
  static QHash<QString, bool> known;
  // The key covers size, weight and style as well as family, so each variant has its own answer.
  const QString key = font.key();
  {
    // The lock is released before the font system is asked, so a slow lookup doesn't hold up other
    // threads. Two threads that miss the same key both ask, and the later insert replaces an equal
    // answer.
    const std::lock_guard<std::mutex> lock(mutex);
    if (auto it = known.constFind(key); it != known.constEnd()) return it.value();
  }
  const bool fixed = QFontInfo(font).fixedPitch();
  const std::lock_guard<std::mutex> lock(mutex);
  known.insert(key, fixed);
  return fixed;
}

}  // namespace

// A font that already resolves to one width comes back unchanged; otherwise the copy keeps its
// size, weight and style.
QFont FixedPitchFontFor(const QFont &font) {
  if (ResolvesFixedPitch(font)) return font;
  QFont fixed = font;
  // Replaces the whole family list, or the proportional family would still be matched first.
  fixed.setFamilies({FixedPitchFamily()});
  fixed.setStyleHint(QFont::TypeWriter);
  fixed.setFixedPitch(true);
  return fixed;
}

// The kinds without a Qt counterpart here leave the switch and get the application font.
QFont SystemFont(SystemFontKind kind) {
  switch (kind) {
    case SystemFontKind::Fixed:
      return FixedPitchFontFor(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    case SystemFontKind::Title:
      return QFontDatabase::systemFont(QFontDatabase::TitleFont);
    case SystemFontKind::Smallest:
      return QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    case SystemFontKind::Menu:
    case SystemFontKind::Message:
    case SystemFontKind::Status:
    case SystemFontKind::General:
      break;
  }
  return QApplication::font();
}

// The switch takes effect even when the colour is invalid; the view then keeps the alternate
// colour it had.
void SetAlternateRows(QAbstractItemView *view, bool on, const QColor &color) {
  if (!view) return;
  view->setAlternatingRowColors(on);
  if (!color.isValid()) return;
  // Works on a copy of the view's own palette, so its other colours stay as they are.
  QPalette palette = view->palette();
  palette.setColor(QPalette::AlternateBase, color);
  view->setPalette(palette);
}

}  // namespace kx::qt
