// Every window of the gallery, opened as `make screens` opens it: each
// button and menu item it shows does something when used. A control that
// does nothing is disabled or hidden, never enabled and silent; and a
// disabled one is connected all the same, ready for when its window enables
// it, unless it is listed below as having no function.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kxqt/Commands.h"
#include "screens/Gallery.h"

namespace {

// Qt keeps QObject::isSignalConnected and QObject::receivers to the
// object's own class; pointers to them formed in a derived class read them
// for any object.
struct SignalProbe : QObject {
  static bool Connected(const QObject *object, const QMetaMethod &signal) {
    return (object->*(&SignalProbe::isSignalConnected))(signal);
  }
  static int Receivers(const QObject *object, const char *signal) {
    return (object->*(&SignalProbe::receivers))(signal);
  }
};

template <class Object, class Signal>
bool Connected(const Object *object, Signal signal) {
  return object && SignalProbe::Connected(object, QMetaMethod::fromSignal(signal));
}

// A widget is shown when neither it nor a widget above it (up to the
// window) is hidden; the pages of a stack (a tab control's pages) count as
// shown, the user reaching them by their tab.
bool Shown(const QWidget *widget, const QWidget *window) {
  for (const QWidget *w = widget; w && w != window; w = w->parentWidget()) {
    if (w->isWindow() && w != widget) return false;
    const bool page = qobject_cast<const QStackedWidget *>(w->parentWidget()) != nullptr;
    if (w->isHidden() && !page) return false;
  }
  return true;
}

bool Reachable(const QAction *action, const QWidget *window, int depth = 0);

// A menu is reached through the item that opens it, or as a pop-up when no
// item opens it.
bool MenuReachable(const QMenu *menu, const QWidget *window, int depth) {
  const QAction *opener = menu->menuAction();
  if (opener->associatedObjects().isEmpty()) return true;
  return opener->isEnabled() && Reachable(opener, window, depth + 1);
}

// An action is reached when it is visible and shown by a menu or a widget
// that is itself reached (enabled or not, the action itself).
bool Reachable(const QAction *action, const QWidget *window, int depth) {
  if (depth > 16 || !action->isVisible() || action->isSeparator()) return false;
  for (const QObject *shower : action->associatedObjects()) {
    if (const auto *menu = qobject_cast<const QMenu *>(shower)) {
      if (MenuReachable(menu, window, depth)) return true;
    } else if (const auto *widget = qobject_cast<const QWidget *>(shower)) {
      if (widget->isEnabled() && Shown(widget, window)) return true;
    }
  }
  return false;
}

// Qt connects signals of its own: a menu, menu bar, tool button or group
// that shows an action listens to its triggered signal, a tool button to
// its own pressed and released, a button box to its buttons' clicked. So a
// signal counts as connected by the window when it has more receivers than
// it has on a fresh twin of the control shown the same way.
std::unique_ptr<QObject> Shower(const QObject *shower, const QAction *action, QAction *twin) {
  if (qobject_cast<const QMenu *>(shower)) {
    auto menu = std::make_unique<QMenu>();
    menu->addAction(twin);
    return menu;
  }
  if (qobject_cast<const QMenuBar *>(shower)) {
    auto bar = std::make_unique<QMenuBar>();
    bar->addAction(twin);
    return bar;
  }
  if (qobject_cast<const QToolBar *>(shower)) {
    auto bar = std::make_unique<QToolBar>();
    bar->addAction(twin);
    return bar;
  }
  if (const auto *tool = qobject_cast<const QToolButton *>(shower)) {
    // A tool bar's own button is made again by the tool bar's twin.
    if (const auto *bar = qobject_cast<const QToolBar *>(tool->parentWidget()))
      if (action->associatedObjects().contains(const_cast<QToolBar *>(bar))) return nullptr;
    auto button = std::make_unique<QToolButton>();
    if (tool->defaultAction() == action)
      button->setDefaultAction(twin);
    else
      button->addAction(twin);
    return button;
  }
  auto widget = std::make_unique<QWidget>();
  widget->addAction(twin);
  return widget;
}

bool ConnectedByWindow(const QAction *action, const char *signal) {
  QAction twin;
  std::vector<std::unique_ptr<QObject>> showers;
  for (const QObject *shower : action->associatedObjects()) showers.push_back(Shower(shower, action, &twin));
  QActionGroup group(nullptr);
  if (action->actionGroup()) group.addAction(&twin);
  return SignalProbe::Receivers(action, signal) > SignalProbe::Receivers(&twin, signal);
}

bool ConnectedByWindow(const QAbstractButton *button, const char *signal) {
  QWidget owner;
  QAbstractButton *twin = nullptr;
  if (const auto *tool = qobject_cast<const QToolButton *>(button)) {
    auto *made = new QToolButton(&owner);
    if (tool->menu()) made->setMenu(new QMenu(made));
    twin = made;
  } else if (const auto *push = qobject_cast<const QPushButton *>(button)) {
    auto *made = new QPushButton(&owner);
    if (push->menu()) made->setMenu(new QMenu(made));
    twin = made;
  } else {
    twin = new QCheckBox(&owner);
  }
  if (const auto *box = qobject_cast<const QDialogButtonBox *>(button->parentWidget())) {
    auto *twinBox = new QDialogButtonBox(&owner);
    twinBox->addButton(twin, box->buttonRole(const_cast<QAbstractButton *>(button)));
  }
  QButtonGroup group;
  if (button->group()) group.addButton(twin);
  return SignalProbe::Receivers(button, signal) > SignalProbe::Receivers(twin, signal);
}

// What an action runs: a command with a handler, its own signals, the
// signals of the menus, tool bars and group that show it, or its sub-menu.
bool ActionDoesSomething(const QAction *action) {
  if (action->menu()) return true;
  if (qobject_cast<const QWidgetAction *>(action)) return true;
  if (const std::optional<bool> command = kx::qt::CommandTable::ActionHasHandler(action)) return *command;
  if (ConnectedByWindow(action, SIGNAL(triggered(bool))) || ConnectedByWindow(action, SIGNAL(toggled(bool))))
    return true;
  if (const QActionGroup *group = action->actionGroup())
    if (Connected(group, &QActionGroup::triggered)) return true;
  for (const QObject *shower : action->associatedObjects()) {
    if (const auto *menu = qobject_cast<const QMenu *>(shower))
      if (Connected(menu, &QMenu::triggered)) return true;
    if (const auto *bar = qobject_cast<const QMenuBar *>(shower))
      if (Connected(bar, &QMenuBar::triggered)) return true;
    if (const auto *bar = qobject_cast<const QToolBar *>(shower))
      if (Connected(bar, &QToolBar::actionTriggered)) return true;
  }
  return false;
}

// A button in a dialog's button box does what its role asks of the box.
bool BoxRoleDoesSomething(const QDialogButtonBox *box, QAbstractButton *button) {
  if (Connected(box, &QDialogButtonBox::clicked)) return true;
  switch (box->buttonRole(button)) {
    case QDialogButtonBox::AcceptRole:
    case QDialogButtonBox::YesRole:
      return Connected(box, &QDialogButtonBox::accepted);
    case QDialogButtonBox::RejectRole:
    case QDialogButtonBox::NoRole:
      return Connected(box, &QDialogButtonBox::rejected);
    case QDialogButtonBox::HelpRole:
      return Connected(box, &QDialogButtonBox::helpRequested);
    default:
      return false;
  }
}

bool ButtonDoesSomething(QAbstractButton *button) {
  if (auto *tool = qobject_cast<QToolButton *>(button)) {
    if (tool->defaultAction()) return ActionDoesSomething(tool->defaultAction());
    if (tool->menu() && tool->popupMode() == QToolButton::InstantPopup) return true;
  }
  for (const char *signal :
       {SIGNAL(clicked(bool)), SIGNAL(pressed()), SIGNAL(released()), SIGNAL(toggled(bool))})
    if (ConnectedByWindow(button, signal)) return true;
  if (const auto *box = qobject_cast<const QDialogButtonBox *>(button->parentWidget()))
    if (box->buttonRole(button) != QDialogButtonBox::InvalidRole && BoxRoleDoesSomething(box, button))
      return true;
  if (const QButtonGroup *group = button->group())
    return Connected(group, &QButtonGroup::buttonClicked) || Connected(group, &QButtonGroup::idClicked) ||
           Connected(group, &QButtonGroup::buttonToggled) || Connected(group, &QButtonGroup::idToggled) ||
           Connected(group, &QButtonGroup::buttonPressed) || Connected(group, &QButtonGroup::idPressed);
  return false;
}

// Names a control for the failure message: its class, text, hint and the
// names of the widgets above it.
QString Describe(const QObject *control, const QString &text, const QString &hint) {
  QString path;
  for (const QObject *o = control->parent(); o; o = o->parent())
    if (!o->objectName().isEmpty()) path = o->objectName() + (path.isEmpty() ? "" : "/") + path;
  return QStringLiteral("%1 \"%2\"%3 (%4) in %5")
      .arg(QString::fromLatin1(control->metaObject()->className()), text,
           hint.isEmpty() ? QString() : QStringLiteral(" hint \"%1\"").arg(hint), control->objectName(),
           path);
}

// Controls a window shows, always disabled, that have no function: the
// screen (by the start of its name) and the control's text or hint.
struct Inert {
  const char *screen;
  const char *control;
};
constexpr Inert kInert[] = {
    {"TFormGeneralReportTxt", "Print..."},  // the plain-text report does not print
    {"TGraphForm", "Print Graph"},          // the graph's print button has no action
};

bool ListedInert(const QString &screen, const QString &text, const QString &hint) {
  for (const Inert &inert : kInert)
    if (screen.startsWith(QLatin1String(inert.screen)) &&
        (text == QLatin1String(inert.control) || hint == QLatin1String(inert.control)))
      return true;
  return false;
}

// The controls the window shows that do nothing: enabled ones, and disabled
// ones not listed as having no function. Check boxes and radio buttons hold
// a choice that their window reads; they are option controls, not commands.
std::vector<QString> DeadControls(QWidget *window, const QString &screen) {
  std::vector<QString> dead;
  auto judge = [&](const QObject *control, bool enabled, bool does, const QString &text,
                   const QString &hint) {
    if (does) return;
    if (enabled)
      dead.push_back("enabled, does nothing: " + Describe(control, text, hint));
    else if (!ListedInert(screen, text, hint))
      dead.push_back("disabled, would do nothing when enabled: " + Describe(control, text, hint));
  };
  for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
    if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)) continue;
    if (!Shown(button, window)) continue;
    judge(button, button->isEnabled(), ButtonDoesSomething(button), button->text(), button->toolTip());
  }
  for (QAction *action : window->findChildren<QAction *>()) {
    if (!Reachable(action, window)) continue;
    judge(action, action->isEnabled(), ActionDoesSomething(action), action->text(), action->toolTip());
  }
  return dead;
}

// The application of the whole run: offscreen, on folders of its own, with
// the gallery's look.
QApplication &GalleryApp() {
  static QApplication *app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    screens::UseRunFolder();
    static QTemporaryDir home;
    screens::UsePrivateFolders(home.path().toStdString() + "/");
    static int argc = 1;
    static char name[] = "screens_controls_tests";
    static char *argv[] = {name, nullptr};
    auto *made = new QApplication(argc, argv);
    screens::UseGalleryLook();
    return made;
  }();
  return *app;
}

std::vector<std::string> GalleryNames() {
  std::vector<std::string> names;
  for (const screens::Screen &screen : screens::Gallery()) names.push_back(screen.name.toStdString());
  return names;
}

class GalleryControls : public ::testing::TestWithParam<std::string> {};

TEST_P(GalleryControls, EveryControlShownDoesSomething) {
  (void)GalleryApp();
  const screens::Screen *screen = nullptr;
  for (const screens::Screen &s : screens::Gallery())
    if (s.name.toStdString() == GetParam()) screen = &s;
  ASSERT_NE(screen, nullptr);
  std::unique_ptr<QWidget> window = screens::ShowScreen(*screen);
  ASSERT_NE(window, nullptr);
  // Commands are brought up to date on the idle tick.
  screens::PumpUntil(250);
  for (const QString &control : DeadControls(window.get(), screen->name))
    ADD_FAILURE() << control.toStdString();
  window->close();
}

INSTANTIATE_TEST_SUITE_P(Gallery, GalleryControls, ::testing::ValuesIn(GalleryNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

}  // namespace
