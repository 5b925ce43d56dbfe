// The helpers every Vantage window and dialog shares.
#include "vantagecontrols/VantageForm.h"

#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "common/RegistryIniFile.h"
#include "vantagegui/GlyphsAndPlacement.h"

QToolButton *ToolButton(QWidget *parent, const QString &hint, const kx::qt::ImageList &images, int image) {
  auto *button = new QToolButton(parent);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  button->setIcon(images.Icon(image));
  button->setIconSize(QSize(16, 16));
  return button;
}

QToolButton *ToolButton(QWidget *parent, const QString &hint, QStyle::StandardPixmap icon) {
  auto *button = new QToolButton(parent);
  button->setToolTip(hint);
  button->setIcon(parent->style()->standardIcon(icon));
  button->setAutoRaise(true);
  return button;
}

QToolButton *TextToolButton(QWidget *parent, const QString &hint, const QString &text) {
  auto *button = new QToolButton(parent);
  button->setToolTip(hint);
  button->setText(text);
  button->setAutoRaise(true);
  return button;
}

QPoint DefaultFormPosition(const QWidget &form, const QPoint &offset) {
  // A window of the main window opens at the offset from its owner's
  // client area, below the owner's menu bar: a tool window never hides the
  // menu of the window it came from.
  const QWidget *parent = form.parentWidget();
  if (!parent) return offset;
  const QWidget *owner = parent->window();
  QPoint origin = owner->geometry().topLeft();
  const QRect menu = OwnerMenuBarRect(form);
  if (menu.isValid()) origin.setY(std::max(origin.y(), menu.bottom() + 1));
  return origin + offset;
}

void ReadFormPlacement(QWidget &form, const TRegistryIniFile &ini, const std::string &section,
                       const QRect &defaults, const QSize &minimum) {
  const bool saved = ini.ValueExists(section, "Left") && ini.ValueExists(section, "Top");
  SetUserPlaced(form, saved);
  const QPoint fallback = DefaultFormPosition(form, defaults.topLeft());
  form.move(ini.ReadInteger(section, "Left", fallback.x()), ini.ReadInteger(section, "Top", fallback.y()));
  form.resize(std::max(minimum.width(), ini.ReadInteger(section, "Width", defaults.width())),
              std::max(minimum.height(), ini.ReadInteger(section, "Height", defaults.height())));
}

void WriteFormPlacement(const QWidget &form, const TRegistryIniFile &ini, const std::string &section) {
  (void)ini.WriteInteger(section, "Left", form.x());
  (void)ini.WriteInteger(section, "Top", form.y());
  (void)ini.WriteInteger(section, "Width", form.width());
  (void)ini.WriteInteger(section, "Height", form.height());
}

TFormWorkLifetime::TScope::TScope(TFormWorkLifetime &lifetime) : lifetime_(lifetime) {
  ++lifetime_.running_;
}

TFormWorkLifetime::TScope::~TScope() {
  // A close during the work freed nothing: the window goes now, once the
  // handler that ran the loop has returned.
  if (--lifetime_.running_ > 0 || !lifetime_.freeAfterWork_) return;
  // Freed from the event loop, whatever level the handler runs at.
  QWidget *form = &lifetime_.form_;
  QTimer::singleShot(0, form, [form] { delete form; });
}

void TFormWorkLifetime::Closing() {
  if (running_ > 0 && form_.testAttribute(Qt::WA_DeleteOnClose)) {
    form_.setAttribute(Qt::WA_DeleteOnClose, false);
    freeAfterWork_ = true;
  }
}
