// Commands and their actions, updated when menus open and when the event loop
// goes idle.
#include "kxqt/Commands.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMenu>
#include <QShortcutEvent>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>
#include <algorithm>

namespace kx::qt {
namespace {

const char *const kCommandProperty = "kxCommandId";
const char *const kTableProperty = "kxCommandTable";

qint64 NowMs() {
  static QElapsedTimer clock = [] {
    QElapsedTimer c;
    c.start();
    return c;
  }();
  return clock.elapsed();
}

}  // namespace

CommandTable::CommandTable(QObject *parent) : QObject(parent), idleTimer_(new QTimer(this)) {
  idleTimer_->setSingleShot(true);
  connect(idleTimer_, &QTimer::timeout, this, [this] { OnIdleTimer(); });
  if (auto *app = QCoreApplication::instance()) app->installEventFilter(this);
  NoteActivity();
}

CommandTable::~CommandTable() {
  if (auto *app = QCoreApplication::instance()) app->removeEventFilter(this);
  // Actions that outlive the table show no command any more.
  for (auto &[id, command] : commands_)
    for (auto &action : command.actions)
      if (action) action->setProperty(kTableProperty, QVariant());
}

void CommandTable::Add(int id, Handler handler, UpdateHandler update) {
  auto &command = commands_[id];
  command.handler = std::move(handler);
  command.update = std::move(update);
}

bool CommandTable::Contains(int id) const {
  return Find(id) != nullptr;
}

bool CommandTable::HasHandler(int id) const {
  const Command *command = Find(id);
  return command && command->handler;
}

std::optional<bool> CommandTable::ActionHasHandler(const QAction *action) {
  auto *table = dynamic_cast<const CommandTable *>(action->property(kTableProperty).value<QObject *>());
  bool ok = false;
  const int id = action->property(kCommandProperty).toInt(&ok);
  if (!table || !ok) return std::nullopt;
  return table->HasHandler(id);
}

CommandTable::Command *CommandTable::Find(int id) {
  auto it = commands_.find(id);
  return it == commands_.end() ? nullptr : &it->second;
}

const CommandTable::Command *CommandTable::Find(int id) const {
  auto it = commands_.find(id);
  return it == commands_.end() ? nullptr : &it->second;
}

QAction *CommandTable::CreateAction(int id, const QString &text, QObject *parent,
                                    const QKeySequence &shortcut) {
  auto *action = new QAction(text, parent);
  if (commands_[id].shortcut.isEmpty() && !shortcut.isEmpty()) SetShortcut(id, shortcut);
  Bind(action, id);
  return action;
}

void CommandTable::Bind(QAction *action, int id) {
  auto &command = commands_[id];
  action->setProperty(kCommandProperty, id);
  action->setProperty(kTableProperty, QVariant::fromValue<QObject *>(this));
  // Shown, not taken: the hidden actions of the attached windows take it.
  action->setShortcutContext(Qt::WidgetShortcut);
  if (!command.shortcut.isEmpty()) action->setShortcut(command.shortcut);
  action->setEnabled(action->menu() || (command.enabled && command.handler));
  // Actions that have gone (a menu built again, a window closed) leave
  // their places.
  std::erase_if(command.actions, [](const QPointer<QAction> &shown) { return shown.isNull(); });
  command.actions.emplace_back(action);
  connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
}

std::vector<QAction *> CommandTable::Actions(int id) const {
  std::vector<QAction *> out;
  if (auto *command = Find(id)) {
    for (const auto &action : command->actions)
      if (action) out.push_back(action.data());
  }
  return out;
}

void CommandTable::AttachShortcuts(QWidget *window) {
  shortcutWindows_.emplace_back(window);
  for (auto &[id, command] : commands_)
    if (!command.shortcut.isEmpty()) AddKeyAction(id, command, window);
}

void CommandTable::AddKeyAction(int id, Command &command, QWidget *window) {
  auto *key = new QAction(window);
  key->setShortcut(command.shortcut);
  key->setShortcutContext(Qt::WindowShortcut);
  connect(key, &QAction::triggered, this, [this, id] { Execute(id); });
  window->addAction(key);
  command.keys.emplace_back(key);
}

void CommandTable::SetShortcut(int id, const QKeySequence &shortcut) {
  auto &command = commands_[id];
  command.shortcut = shortcut;
  for (auto &action : command.actions)
    if (action) action->setShortcut(shortcut);
  std::erase_if(command.keys, [](const QPointer<QAction> &a) { return a.isNull(); });
  for (auto &key : command.keys) key->setShortcut(shortcut);
  if (command.keys.empty() && !shortcut.isEmpty()) {
    for (auto &window : shortcutWindows_)
      if (window) AddKeyAction(id, command, window);
  }
}

QKeySequence CommandTable::Shortcut(int id) const {
  auto *command = Find(id);
  return command ? command->shortcut : QKeySequence();
}

bool CommandTable::Execute(int id) {
  Update({id});
  auto *command = Find(id);
  if (!command || !command->enabled || !command->handler) return false;
  // The handler may replace the table entry: run a copy.
  auto handler = command->handler;
  handler();
  return true;
}

void CommandTable::Update(const std::vector<int> &ids) {
  // What the update itself sends to widgets is not new activity.
  const bool outer = !updating_;
  updating_ = true;
  UpdateIds(ids);
  if (outer) updating_ = false;
}

void CommandTable::UpdateIds(const std::vector<int> &ids) {
  auto updateOne = [this](int id, Command &command) {
    CommandUi ui(id);
    if (command.update) command.update(ui);
    Apply(command, ui);
  };
  if (ids.empty()) {
    for (auto &[id, command] : commands_) updateOne(id, command);
    return;
  }
  for (int id : ids)
    if (auto *command = Find(id)) updateOne(id, *command);
}

void CommandTable::Apply(Command &command, const CommandUi &ui) {
  // Nothing to run: the command's items are disabled, whatever the update
  // handler says; an item that opens a sub-menu follows it all the same.
  const bool wanted = ui.enabled_.value_or(true);
  command.enabled = wanted && command.handler;
  std::erase_if(command.actions, [](const QPointer<QAction> &a) { return a.isNull(); });
  for (auto &action : command.actions) {
    action->setEnabled(action->menu() ? wanted : command.enabled);
    if (ui.checked_) {
      action->setCheckable(true);
      action->setChecked(*ui.checked_);
    }
    if (ui.visible_) action->setVisible(*ui.visible_);
    if (ui.text_) action->setText(*ui.text_);
  }
}

void CommandTable::TrackMenu(QMenu *menu) {
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
  for (auto *action : menu->actions())
    if (action->menu()) TrackMenu(action->menu());
}

void CommandTable::UpdateMenu(QMenu *menu) {
  std::vector<int> ids;
  for (auto *action : menu->actions()) {
    bool ok = false;
    int id = action->property(kCommandProperty).toInt(&ok);
    if (ok && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  Update(ids);
}

void CommandTable::SetIdleInterval(int ms) {
  idleInterval_ = ms;
  if (ms <= 0) idleTimer_->stop();
}

bool CommandTable::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
    case QEvent::Shortcut: {
      // A command's key is held by the hidden action of its window and shown
      // by its menu and tool-bar items. Where one of those items is in reach
      // as well (its menu open, or the menu bar holding the focus after a
      // menu was left with Escape), the toolkit finds the key twice and runs
      // neither; the key then still means the one command, so it runs once.
      auto *shortcut = static_cast<QShortcutEvent *>(event);
      if (shortcut->isAmbiguous()) {
        if (std::optional<int> id = SoleCommandOfKey(watched, shortcut->key())) {
          (void)Execute(*id);
          return true;
        }
      }
      NoteActivity();
      break;
    }
    // Painting, layout and bookkeeping follow activity; they are none.
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::LayoutRequest:
    case QEvent::Polish:
    case QEvent::PolishRequest:
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
    case QEvent::ChildRemoved:
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
    case QEvent::ActionRemoved:
    case QEvent::DeferredDelete:
    case QEvent::ToolTipChange:
    case QEvent::Move:
    case QEvent::Resize:
      break;
    case QEvent::Timer:
      if (static_cast<QTimerEvent *>(event)->timerId() != idleTimer_->timerId()) NoteActivity();
      break;
    default:
      NoteActivity();
      break;
  }
  return QObject::eventFilter(watched, event);
}

std::optional<int> CommandTable::SoleCommandOfKey(QObject *receiver, const QKeySequence &key) {
  auto *action = qobject_cast<QAction *>(receiver);
  QWidget *window = QApplication::activeWindow();
  if (!action || !window) return std::nullopt;
  auto holds = [](const std::vector<QPointer<QAction>> &list, const QAction *a) {
    return std::any_of(list.begin(), list.end(), [a](const QPointer<QAction> &p) { return p.data() == a; });
  };
  std::optional<int> id;
  for (auto &[commandId, command] : commands_)
    if (holds(command.actions, action) || holds(command.keys, action)) id = commandId;
  if (!id) return std::nullopt;
  const Command &command = commands_[*id];
  for (QAction *other : window->findChildren<QAction *>()) {
    if (other == action || !other->isEnabled() || !other->shortcuts().contains(key)) continue;
    if (!holds(command.actions, other) && !holds(command.keys, other)) return std::nullopt;
  }
  return id;
}

// Something happened: update once the queue has drained, no sooner than the
// interval after the last idle update.
void CommandTable::NoteActivity() {
  if (updating_ || idleInterval_ <= 0 || idleTimer_->isActive()) return;
  qint64 wait = lastIdleUpdate_ + idleInterval_ - NowMs();
  idleTimer_->start(static_cast<int>(std::max<qint64>(0, wait)));
}

void CommandTable::OnIdleTimer() {
  Update();
  lastIdleUpdate_ = NowMs();
  ++idleUpdates_;
}

}  // namespace kx::qt
