// The process's resolution values, stretched bitmaps and image lists, tool
// bars and the system fonts of dialogs, windows and status bars.
#include "kxui/Dpi.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "kxqt/Colors.h"

namespace kx::ui {
namespace {

kx::qt::DpiValues gDpi;

// Resolution-class defaults before the main frame measures the screen.
[[maybe_unused]] const bool gDefaults = [] {
  InitDpiDefaults();
  return true;
}();

using kx::qt::MulDiv;

bool TakesDialogFont(const QWidget *child) {
  return qobject_cast<const QLineEdit *>(child) || qobject_cast<const QTextEdit *>(child) ||
         qobject_cast<const QPlainTextEdit *>(child) || qobject_cast<const QAbstractButton *>(child) ||
         qobject_cast<const QListView *>(child) || qobject_cast<const QTreeView *>(child) ||
         qobject_cast<const QComboBox *>(child) || qobject_cast<const QLabel *>(child);
}

// A window that must keep its font while its parent's changes: Qt hands a
// parent's font down to every descendant that has none of its own.
void KeepFont(QWidget *w) {
  if (!w->testAttribute(Qt::WA_SetFont)) w->setFont(w->font());
}

}  // namespace

void InitDpiDefaults() {
  gDpi = kx::qt::DpiValuesForScreen(96);
}

bool InitScreenDpi(const QWidget *window) {
  SetScreenDpi(kx::qt::LogicalScreenDpi(window, Qt::Horizontal));
  return true;
}

void SetScreenDpi(int dotsPerInch) {
  gDpi = kx::qt::DpiValuesForScreen(dotsPerInch);
}

kx::qt::DpiValues GetDpiValues() {
  return gDpi;
}

int GetDpiClass() {
  return gDpi.dpiClass;
}

int ScaleByDpi(int length) {
  return MulDiv(length, gDpi.screenDpi, 96);
}

int GetScaledImageSize() {
  return gDpi.classDpi < gDpi.targetDpi ? MulDiv(gDpi.imageSize, gDpi.targetDpi, gDpi.classDpi)
                                        : gDpi.imageSize;
}

bool CopyBitmap(QImage &destination, const QImage &source) {
  destination = source.copy();
  return true;
}

bool StretchBitmap(QImage &bitmap, int numerator, int denominator, bool keepSquare) {
  if (denominator >= numerator || bitmap.isNull()) return true;
  QImage source;
  CopyBitmap(source, bitmap);
  const int height = MulDiv(source.height(), numerator, denominator);
  const int width = keepSquare && source.height() > 0 ? height * (source.width() / source.height())
                                                      : MulDiv(source.width(), numerator, denominator);
  if (width <= 0 || height <= 0) return true;
  // Pixels are repeated, not blended, as a colour-on-colour stretch does.
  bitmap = source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return true;
}

bool ScaleBitmapToScreenDpi(QImage &bitmap) {
  return StretchBitmap(bitmap, gDpi.screenDpi, 96, false);
}

BOOL LoadScaledBitmap(QImage &bitmap, int resourceId, bool keepSquare) {
  QImage loaded = kx::qt::LoadBitmapResource(QString::number(resourceId));
  if (loaded.isNull()) return FALSE;
  bitmap = loaded;
  if (gDpi.classDpi < gDpi.targetDpi) StretchBitmap(bitmap, gDpi.targetDpi, gDpi.classDpi, keepSquare);
  return TRUE;
}

QColor FirstStoredPixel(const QImage &bitmap) {
  if (bitmap.isNull()) return {};
  return bitmap.pixelColor(0, bitmap.height() - 1);
}

bool AddBitmapToImageList(kx::qt::ImageList &list, int resourceId) {
  QImage bitmap;
  if (!LoadScaledBitmap(bitmap, resourceId, true)) return false;
  return list.AddStrip(bitmap, FirstStoredPixel(bitmap)) >= 0;
}

BOOL CreateScaledImageList(kx::qt::ImageList &list, int resourceId) {
  const int size = GetScaledImageSize();
  list = kx::qt::ImageList(size, size);
  (void)AddBitmapToImageList(list, resourceId);
  return TRUE;
}

BOOL ScaleToolBarImages(QToolBar *bar, kx::qt::ImageList &normal, int normalId, kx::qt::ImageList &disabled,
                        int disabledId) {
  if (!bar) return FALSE;
  const int s = GetScaledImageSize();
  bar->setIconSize(QSize(s, s));
  bar->setMinimumHeight(s + ScaleByDpi(10));
  CreateScaledImageList(normal, normalId);
  CreateScaledImageList(disabled, disabledId);
  const QSize button(s + ScaleByDpi(7), s + ScaleByDpi(6));
  int image = 0;
  for (QAction *action : bar->actions()) {
    if (action->isSeparator()) continue;
    if (auto *tool = qobject_cast<QToolButton *>(bar->widgetForAction(action))) tool->setFixedSize(button);
    QIcon icon;
    if (image < normal.Count()) icon.addPixmap(normal.Pixmap(image), QIcon::Normal);
    if (image < disabled.Count()) icon.addPixmap(disabled.Pixmap(image), QIcon::Disabled);
    if (!icon.isNull()) action->setIcon(icon);
    ++image;
  }
  return TRUE;
}

bool SetDialogFonts(QFont &font, QWidget *dialog) {
  if (!dialog) return false;
  font = kx::qt::SystemFont(kx::qt::SystemFontKind::General);
  std::vector<QWidget *> takers;
  for (QWidget *child : dialog->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
    if (TakesDialogFont(child))
      takers.push_back(child);
    else
      KeepFont(child);
    // Grandchildren are not visited: they keep what they have.
    for (QWidget *grandchild : child->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
      KeepFont(grandchild);
  }
  dialog->setFont(font);
  for (QWidget *child : takers) child->setFont(font);
  dialog->update();
  return true;
}

bool SetWindowIconTitleFont(QFont &font, QWidget *window) {
  if (!window) return false;
  font = kx::qt::SystemFont(kx::qt::SystemFontKind::General);
  window->setFont(font);
  window->update();
  return true;
}

bool SetStatusBarFont(QFont &font, QWidget *statusBar) {
  font = kx::qt::SystemFont(kx::qt::SystemFontKind::Status);
  if (statusBar) {
    statusBar->setFont(font);
    statusBar->update();
  }
  return true;
}

}  // namespace kx::ui
