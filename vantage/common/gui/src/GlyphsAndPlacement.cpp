// Glyphs, image-list resources, fonts and window placement.
#include "vantagegui/GlyphsAndPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QToolButton>
#include <algorithm>

#include "kxqt/Colors.h"

namespace {

// Turns image-list pictures into button glyphs, loads image lists, builds fonts from font records
// and keeps windows inside the screen's work area. The glyph functions find the transparent colour
// with GlyphTransparentColor, cut the picture out with GlyphImage and hand it over through
// SetGlyph. For placement, functions that only calculate with rectangles decide the position, and
// others read a window's frame, call them and move the window. Once InstallWindowPlacementGuard
// has run, an event filter on the application calls KeepWindowPlaced when windows are shown. The
// flag below is read whenever a speed button gets its glyph.
bool gFlatSpeedButtons = true;

QColor ColorOf(COLORREF color) {
  return kx::qt::ColorFromRef(color);
}

// One image of the list as a glyph: square of the list's width, the
// transparent colour removed.
QImage GlyphImage(const kx::qt::ImageList &list, int index, COLORREF transparent, int side) {
  QImage glyph(side, side, QImage::Format_ARGB32);
  // A new QImage has undefined contents, so it must be cleared before anything is drawn over it.
  glyph.fill(Qt::transparent);
  QImage image = kx::qt::ApplyMaskColor(list.Image(index), ColorOf(transparent));
  QPainter painter(&glyph);
  // Drawn unscaled from the top-left corner: what exceeds the square is cut off, and what a
  // smaller image doesn't cover stays transparent.
  painter.drawImage(0, 0, image);
  return glyph;
}

// Whether a form's top-left corner lies in a work area (edges included).
bool CornerIn(const QRect &form, const QRect &work) {
  // Top plus height is one past the last row. In a work area from 0 with a height of 1080, a
  // corner at 1080 still counts, although QRect::bottom() is 1079.
  return form.top() >= work.top() && form.top() <= work.top() + work.height() && form.left() >= work.left() &&
         form.left() <= work.left() + work.width();
}

// Without a disabled image, one is derived from the normal image.
QIcon GlyphIcon(const QImage &normal, const QImage &disabled) {
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
  icon.addPixmap(QPixmap::fromImage(disabled.isNull() ? kx::qt::DisabledTwin(normal) : disabled),
                 QIcon::Disabled);
  return icon;
}

// The icon size equals the glyph's side, so the button doesn't shrink the picture to its style's
// default size.
void SetGlyph(QAbstractButton *button, const QIcon &icon, int side) {
  button->setIcon(icon);
  button->setIconSize(QSize(side, side));
}

}  // namespace

// Takes effect for buttons that get their glyph afterwards; existing ones keep their look.
void SetFlatSpeedButtons(bool flat) {
  gFlatSpeedButtons = flat;
}

bool FlatSpeedButtons() {
  return gFlatSpeedButtons;
}

// A colour given by the caller wins, then the mask stored in the list's tag, then olive. A tag of
// 0 means that no mask is stored, so a black mask has to be passed as color.
COLORREF GlyphTransparentColor(COLORREF color, const kx::qt::ImageList &list) {
  if (color != clNone) return color;
  if (list.Tag() != 0 && static_cast<COLORREF>(list.Tag()) != clNone)
    return static_cast<COLORREF>(list.Tag());
  return clOlive;
}

// The flat look is applied even without a list. In that case the function returns false and the
// button keeps its old icon.
bool ApplySpeedButtonImage(const kx::qt::ImageList *list, int index, QToolButton *button, COLORREF color) {
  button->setAutoRaise(gFlatSpeedButtons);
  if (!list) return false;
  const int side = list->Width();
  SetGlyph(button, GlyphIcon(GlyphImage(*list, index, GlyphTransparentColor(color, *list), side), {}), side);
  return true;
}

void ApplySpeedButtonGlyph(const kx::qt::ImageList &list, int index, const kx::qt::ImageList &disabledList,
                           int disabledIndex, QToolButton *button, COLORREF color) {
  button->setAutoRaise(gFlatSpeedButtons);
  const int side = list.Width();
  QImage normal = GlyphImage(list, index, GlyphTransparentColor(color, list), side);
  // The disabled image has its transparent colour looked up in its own list, since the two lists
  // may carry different masks, but it is drawn on a square of the first list's width.
  QImage disabled = GlyphImage(disabledList, disabledIndex, GlyphTransparentColor(color, disabledList), side);
  SetGlyph(button, GlyphIcon(normal, disabled), side);
}

// Maps four pictures to icon states: up is normal, disabled is disabled, clicked is active, and
// down is the On state that a checked button shows. The width of the up list sets the size for all
// four.
void ApplySpeedButtonGlyphs4(const kx::qt::ImageList &up, int upIndex, const kx::qt::ImageList &disabled,
                             int disabledIndex, const kx::qt::ImageList &clicked, int clickedIndex,
                             const kx::qt::ImageList &down, int downIndex, QToolButton *button,
                             COLORREF color) {
  button->setAutoRaise(gFlatSpeedButtons);
  const int side = up.Width();
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(GlyphImage(up, upIndex, GlyphTransparentColor(color, up), side)),
                 QIcon::Normal, QIcon::Off);
  icon.addPixmap(
      QPixmap::fromImage(GlyphImage(disabled, disabledIndex, GlyphTransparentColor(color, disabled), side)),
      QIcon::Disabled);
  icon.addPixmap(
      QPixmap::fromImage(GlyphImage(clicked, clickedIndex, GlyphTransparentColor(color, clicked), side)),
      QIcon::Active);
  icon.addPixmap(QPixmap::fromImage(GlyphImage(down, downIndex, GlyphTransparentColor(color, down), side)),
                 QIcon::Normal, QIcon::On);
  SetGlyph(button, icon, side);
}

void ApplyBitBtnGlyph(const kx::qt::ImageList &list, int index, const kx::qt::ImageList &disabledList,
                      int disabledIndex, QPushButton *button, COLORREF color) {
  // The disabled image is drawn on a square of the first list's width.
  const int side = list.Width();
  QImage normal = GlyphImage(list, index, GlyphTransparentColor(color, list), side);
  QImage disabled = GlyphImage(disabledList, disabledIndex, GlyphTransparentColor(color, disabledList), side);
  SetGlyph(button, GlyphIcon(normal, disabled), side);
}

// Replaces whatever the bitmap held before, including its size.
void ApplyBitmapGlyph(const kx::qt::ImageList &list, int index, QImage &bitmap, COLORREF color) {
  bitmap = GlyphImage(list, index, GlyphTransparentColor(color, list), list.Width());
}

// Takes the list's own icon without removing a transparent colour, and leaves the flat look of the
// button as it is.
void SetSpeedButtonGlyphFromImageList(QToolButton *button, const kx::qt::ImageList &list, int index) {
  SetGlyph(button, list.Icon(index), list.Width());
}

// The list is emptied before the strip is checked, so after a failed load it has lost its old
// images but carries the new mask as its tag.
bool LoadImageListFromResource(kx::qt::ImageList &list, const QString &resourceName, COLORREF mask) {
  QImage strip = kx::qt::LoadBitmapResource(resourceName);
  list.Clear();
  list.SetTag(mask);
  if (strip.isNull()) return false;
  list.LoadStrip(strip, ColorOf(mask));
  // Set once more after loading, so the tag read by GlyphTransparentColor is this mask whatever
  // the load did to it.
  list.SetTag(mask);
  return true;
}

int AddImageFromResource(kx::qt::ImageList &list, const QString &resourceName, COLORREF mask) {
  QImage image = kx::qt::LoadBitmapResource(resourceName);
  // The height must equal both the height and the width of the list, so only lists of square
  // images accept anything. The image's width isn't compared: a wider one is cut to its left
  // square.
  if (image.isNull() || image.height() != list.Height() || image.height() != list.Width()) return -1;
  return list.Add(image.copy(0, 0, list.Width(), list.Height()), ColorOf(mask));
}

uint64_t ScreenColorDepth() {
  auto *screen = QGuiApplication::primaryScreen();
  int bits = screen ? screen->depth() : 24;
  // The number of colours is two to the power of the depth, 16777216 for 24 bits. Shifting a
  // 64-bit value by 64 or more is undefined, hence the cap.
  return bits >= 64 ? UINT64_MAX : (uint64_t{1} << bits);
}

QFont FontFromLogFont(const TLogFont &logFont) {
  QFont font(logFont.faceName);
  // Only the magnitude of the height is used: -13 and 13 both give 13 pixels. Zero leaves the
  // default size.
  if (logFont.height < 0)
    font.setPixelSize(-logFont.height);
  else if (logFont.height > 0)
    font.setPixelSize(logFont.height);
  // Weights below 700 lose their grading and become normal.
  font.setBold(logFont.weight >= 700);
  font.setItalic(logFont.italic);
  font.setUnderline(logFont.underline);
  font.setStrikeOut(logFont.strikeOut);
  // Only the low four bits count: 0x31 gives 1 and takes the fixed-pitch branch.
  switch (logFont.pitchAndFamily & 0x0F) {
    case 1:
      font.setFixedPitch(true);
      font.setStyleHint(QFont::TypeWriter);
      // Comes last because it replaces the whole font, and the substitute is chosen from the
      // attributes set above.
      font = kx::qt::FixedPitchFontFor(font);
      break;
    case 2:
      font.setFixedPitch(false);
      break;
    default:
      break;
  }
  return font;
}

void AssignIconTitleFont(QFont &font) {
  font = QApplication::font();
}

bool AssignFontFromHandle(const TLogFont &logFont, QFont &font) {
  font = FontFromLogFont(logFont);
  return true;
}

// Moves the rectangle without resizing it. Right and bottom are corrected first, so left and top
// win when it is too large: with a work area from 0 to 999, a form 1200 wide at 50 first goes to
// -200 and then to 0, which keeps its title bar's start in view.
QRect FullyOnMonitor(const QRect &form, const QRect &workArea) {
  QRect out = form;
  if (out.right() > workArea.right()) out.moveRight(workArea.right());
  if (out.bottom() > workArea.bottom()) out.moveBottom(workArea.bottom());
  if (out.left() < workArea.left()) out.moveLeft(workArea.left());
  if (out.top() < workArea.top()) out.moveTop(workArea.top());
  return out;
}

// Works in two stages: first the form is fitted into the whole area, then into the work area of
// one monitor.
QRect FullyVisiblePlacement(const QRect &form, const QRect &area, const QList<QRect> &monitors) {
  int top = form.top(), left = form.left();
  const int height = form.height(), width = form.width();
  if (top + height > area.height()) {
    if (height < area.height()) {
      // In an area from 0 with a height of 1080, a form 400 high at 900 would end at 1300, so it
      // moves up to 675 and keeps a margin of 5.
      top = area.height() - height - 5;
    } else {
      // A form that is too large in one direction has both coordinates reset.
      top = 20;
      left = 20;
    }
  }
  if (left + width > area.width()) {
    if (width < area.width()) {
      left = area.width() - width - 5;
    } else {
      top = 20;
      left = 20;
    }
  }
  if (left < area.left()) left = area.left() + 5;
  if (top < area.top()) top = area.top() + 5;
  QRect placed(left, top, width, height);
  // The first monitor that holds the corner decides, so the order of the list matters, and its
  // first entry also serves when no monitor matches. MakeFormFullyVisible puts the primary screen
  // first.
  for (const auto &work : monitors)
    if (CornerIn(placed, work)) return FullyOnMonitor(placed, work);
  return monitors.isEmpty() ? placed : FullyOnMonitor(placed, monitors.first());
}

// Returns true on every path, including those where nothing is moved, so the result doesn't tell
// whether the form changed its place.
bool MakeFormFullyVisible(QWidget *form, bool primaryScreen) {
  if (!form || form->isMaximized()) return true;
  auto *primary = QGuiApplication::primaryScreen();
  if (!primary) return true;
  QRect area = primaryScreen ? QRect(0, 0, primary->geometry().width(), primary->geometry().height())
                             : primary->virtualGeometry();
  QList<QRect> monitors{primary->availableGeometry()};
  for (auto *screen : QGuiApplication::screens())
    if (screen != primary) monitors << screen->availableGeometry();
  QRect frame = form->frameGeometry();
  QRect placed = FullyVisiblePlacement(frame, area, monitors);
  // The move is applied as a difference to the form's position, and only if the corner has
  // changed.
  if (placed.topLeft() != frame.topLeft()) form->move(form->pos() + (placed.topLeft() - frame.topLeft()));
  return true;
}

// Here done always equals the result. Both stay false, and the form stays put, when the index is
// out of range or the form's corner lies outside that monitor's work area.
bool MakeFormFullyVisibleOnMonitor(int monitor, QWidget *form, bool &done) {
  done = false;
  auto screens = QGuiApplication::screens();
  if (!form || monitor < 0 || monitor >= screens.size()) return false;
  QRect work = screens[monitor]->availableGeometry();
  QRect frame = form->frameGeometry();
  if (!CornerIn(frame, work)) return false;
  done = true;
  QRect placed = FullyOnMonitor(frame, work);
  form->move(form->pos() + (placed.topLeft() - frame.topLeft()));
  return true;
}

namespace {

// A dynamic property on the window itself. When it was never set, it reads as false, so a window
// counts as placed by the program until SetUserPlaced says otherwise.
constexpr char kUserPlacedProperty[] = "kxUserPlaced";

// Shows of top-level windows and dialogs pass through KeepWindowPlaced;
// pop-ups, tool tips and menus place themselves. ShowToParent comes after
// the window's own show handler, where many windows read their place. So
// does a shown window that grew because its minimum grew (a status panel's
// text set after the show): its old size is below its minimum now, which
// no resize of the user's can make.
class TWindowPlacementGuardFilter : public QObject {
 public:
  using QObject::QObject;
  // Sees the events of every object in the application, so the cheap tests come first. It returns
  // false on all paths, because returning true would keep the event from its window.
  bool eventFilter(QObject *watched, QEvent *event) override {
    const QEvent::Type kind = event->type();
    if ((kind != QEvent::Show && kind != QEvent::ShowToParent && kind != QEvent::Resize) ||
        !watched->isWidgetType())
      return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!widget->isWindow()) return false;
    const Qt::WindowType type = widget->windowType();
    if (type != Qt::Window && type != Qt::Dialog) return false;
    // A dialog that has no place yet centres itself over its owner in its
    // own show handler, after this filter has seen the Show: a move made
    // here would leave it at the screen's corner it has not left yet. Its
    // ShowToParent comes after that handler.
    if (kind == QEvent::Show && type == Qt::Dialog && !widget->testAttribute(Qt::WA_Moved)) return false;
    if (kind == QEvent::Resize) {
      const QSize old = static_cast<QResizeEvent *>(event)->oldSize();
      const QSize least = widget->minimumSize();
      // A window with a minimum height of 340 that was 300 high goes on to be placed; one that was
      // 340 or higher before is left to the user.
      if (!widget->isVisible() || !old.isValid() ||
          (old.width() >= least.width() && old.height() >= least.height()))
        return false;
    }
    KeepWindowPlaced(*widget);
    return false;
  }
};

}  // namespace

QRect GuardedWindowPlacement(const QRect &frame, const QSize &minimum, const QRect &workArea,
                             const QRect &ownerMenuBar, bool userPlaced) {
  // An invalid rectangle on either side gives nothing to fit, so the frame comes back unchanged.
  if (!workArea.isValid() || !frame.isValid()) return frame;
  QRect placed = frame;
  // No larger than the work area, as far as the window's minimum allows.
  placed.setWidth(std::max(minimum.width(), std::min(placed.width(), workArea.width())));
  // The minimum is applied last and wins, so a window may stay larger than the work area.
  placed.setHeight(std::max(minimum.height(), std::min(placed.height(), workArea.height())));
  placed = FullyOnMonitor(placed, workArea);
  // A window the user placed may cover the menu bar.
  if (userPlaced || !ownerMenuBar.isValid() || !placed.intersects(ownerMenuBar)) return placed;
  // Below the menu bar, shortened to the room there when it does not fit;
  // a window that cannot fit there at its minimum stays where it is.
  const int room = workArea.bottom() - std::max(ownerMenuBar.bottom(), workArea.top() - 1);
  if (room < minimum.height() || ownerMenuBar.bottom() >= workArea.bottom()) return placed;
  // With a work area down to 1079 and a menu bar ending at 59, the room is 1020. A window 1050
  // high is moved to 60 and cut to 1020, so it ends at 1079.
  const int height = std::min(placed.height(), room);
  placed.moveTop(std::max(ownerMenuBar.bottom() + 1, workArea.top()));
  placed.setHeight(height);
  return placed;
}

void SetUserPlaced(QWidget &window, bool placed) {
  window.setProperty(kUserPlacedProperty, placed);
}

bool UserPlaced(const QWidget &window) {
  return window.property(kUserPlacedProperty).toBool();
}

QRect OwnerMenuBarRect(const QWidget &window) {
  QWidget *parent = window.parentWidget();
  // The empty rectangle is invalid, which turns the menu bar rule in GuardedWindowPlacement off.
  if (!parent) return {};
  QWidget *owner = parent->window();
  // While the owner itself is hidden, none of its children is visible, so the bar then counts
  // unless it was hidden on purpose.
  for (QMenuBar *bar : owner->findChildren<QMenuBar *>(Qt::FindDirectChildrenOnly))
    if (bar->isVisible() || (!owner->isVisible() && !bar->isHidden()))
      return QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
  return {};
}

// Works with the frame, meaning the window including its title bar and borders. Maximized,
// full-screen and minimized windows are left to the system.
void KeepWindowPlaced(QWidget &window) {
  if (window.isMaximized() || window.isFullScreen() || window.isMinimized()) return;
  const QRect inner = window.geometry();
  QRect frame = window.frameGeometry();
  QScreen *screen = QGuiApplication::screenAt(frame.center());
  // A window the program placed opens on its owner's screen, at the same
  // place within it: its default position is the same on every screen.
  QScreen *ownerScreen = nullptr;
  if (const QWidget *parent = window.parentWidget()) {
    const QWidget *owner = parent->window();
    ownerScreen = QGuiApplication::screenAt(owner->frameGeometry().center());
    // The owner's centre may lie outside all screens; Qt's own assignment then decides.
    if (!ownerScreen) ownerScreen = owner->screen();
  }
  if (ownerScreen && !UserPlaced(window) && screen != ownerScreen) {
    // Keeps the offset within the screen: a window at (100, 100) on a screen at the origin goes to
    // (2020, 100) when the owner's screen starts at (1920, 0). Without a known screen there is no
    // offset to keep, and the placement below pulls the frame in.
    if (screen) frame.translate(ownerScreen->geometry().topLeft() - screen->geometry().topLeft());
    screen = ownerScreen;
  }
  if (!screen) screen = ownerScreen ? ownerScreen : window.screen();
  if (!screen) return;
  // The window's minimum with the frame the system draws around it.
  const QSize frameExtra = window.frameGeometry().size() - inner.size();
  // The size hint counts only up to the window's maximum size; otherwise the minimum could demand
  // more than the window can have.
  const QSize minimum = window.minimumSize().expandedTo(window.minimumSizeHint().boundedTo(window.maximumSize()));
  const QSize least = minimum.expandedTo(QSize(1, 1)) + frameExtra;
  const QRect placed =
      GuardedWindowPlacement(frame, least, screen->availableGeometry(), OwnerMenuBarRect(window), UserPlaced(window));
  // Compared with the real frame, not the translated one, or a window that only had to change
  // screens would stay where it is.
  if (placed == window.frameGeometry()) return;
  // resize() takes the size without the frame, so the frame's share is subtracted again.
  if (placed.size() != frame.size()) window.resize(placed.size() - frameExtra);
  window.move(placed.topLeft());  // a window's position is its frame's
}

namespace {

// The application owns the filter and may delete it first. The QPointer then turns null, so
// removal doesn't delete twice and a later installation works.
QPointer<QObject> &InstalledPlacementGuard() {
  static QPointer<QObject> installed;
  return installed;
}

}  // namespace

// Does nothing before the application object exists or while a filter is installed, so repeated
// calls don't stack filters.
void InstallWindowPlacementGuard() {
  QPointer<QObject> &installed = InstalledPlacementGuard();
  auto *app = QCoreApplication::instance();
  if (!app || installed) return;
  installed = new TWindowPlacementGuardFilter(app);
  app->installEventFilter(installed);
}

void RemoveWindowPlacementGuard() {
  // Deleting the filter also takes it off the application's list.
  delete InstalledPlacementGuard().data();
}
