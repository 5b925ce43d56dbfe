// Commands: a numeric id with a handler and an update handler, shown by any
// number of QActions (main menu, toolbar, context menus).
//
// The update handler says whether the command is enabled, checked, visible
// and what its text is; every action of the command follows it. Update
// handlers run when a menu that shows the command opens (TrackMenu) and on
// the idle tick: a zero-length timer started by activity (input, posted
// events and messages, timers), so it runs once the event queue has
// drained, at most once per interval (100 ms by default).
//
// Shortcuts: one key may name a command shown by several actions of one
// window (menu item, toolbar button), which Qt would find ambiguous. So the
// actions only display the key, and each window given to AttachShortcuts
// holds one hidden action per command that takes it.
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "kxqt/Export.h"

class QAction;
class QMenu;
class QTimer;
class QWidget;

namespace kx::qt {

// What an update handler sets; fields it leaves alone keep their value.
class KXQT_API CommandUi {
 public:
  explicit CommandUi(int id) : id_(id) {}
  int Id() const { return id_; }
  void Enable(bool on = true) { enabled_ = on; }
  void SetCheck(bool on = true) { checked_ = on; }
  void SetVisible(bool on = true) { visible_ = on; }
  void SetText(const QString &text) { text_ = text; }
  // What the handler set; nothing for what it left alone.
  std::optional<bool> Enabled() const { return enabled_; }
  std::optional<bool> Checked() const { return checked_; }
  std::optional<QString> Text() const { return text_; }

 private:
  friend class CommandTable;
  int id_;
  std::optional<bool> enabled_, checked_, visible_;
  std::optional<QString> text_;
};

class KXQT_API CommandTable : public QObject {
 public:
  using Handler = std::function<void()>;
  using UpdateHandler = std::function<void(CommandUi &)>;

  explicit CommandTable(QObject *parent = nullptr);
  ~CommandTable() override;

  // Registers (or replaces) a command. Without an update handler the
  // command is always enabled. A command without a handler does nothing;
  // its update handler is expected to keep it disabled.
  void Add(int id, Handler handler, UpdateHandler update = {});
  [[nodiscard]] bool Contains(int id) const;
  // Whether the command has a handler to run.
  [[nodiscard]] bool HasHandler(int id) const;
  // The command an action shows (bound by CreateAction or Bind to a table
  // that still exists) and whether it has a handler: nothing when the
  // action shows no command.
  [[nodiscard]] static std::optional<bool> ActionHasHandler(const QAction *action);

  // A new action showing the command, owned by parent. The text and shortcut
  // are the command's first; every later action of the same id shares them.
  QAction *CreateAction(int id, const QString &text, QObject *parent, const QKeySequence &shortcut = {});
  // Binds an existing action (made by a form, say) to the command.
  void Bind(QAction *action, int id);
  // The actions currently showing the command.
  std::vector<QAction *> Actions(int id) const;

  // The window in which the commands' keys work (while it or a child has
  // the focus), whether or not a visible item shows them.
  void AttachShortcuts(QWidget *window);
  // Changes the shortcut of every action of the command, at run time.
  void SetShortcut(int id, const QKeySequence &shortcut);
  QKeySequence Shortcut(int id) const;

  // Runs the command's handler when it is enabled; false when it is unknown
  // or disabled.
  bool Execute(int id);

  // Runs the update handlers of the given commands (all when empty) and
  // applies the results to their actions.
  void Update(const std::vector<int> &ids = {});
  // Updates the commands of a menu (and its sub-menus) each time it opens.
  void TrackMenu(QMenu *menu);

  // The idle tick: on by default with 100 ms.
  void SetIdleInterval(int ms);
  int IdleInterval() const { return idleInterval_; }
  // Number of idle updates run so far (for tests).
  int IdleUpdates() const { return idleUpdates_; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  struct Command {
    Handler handler;
    UpdateHandler update;
    bool enabled = true;
    QKeySequence shortcut;
    std::vector<QPointer<QAction>> actions;
    // The hidden actions that take the key, one per attached window.
    std::vector<QPointer<QAction>> keys;
  };
  Command *Find(int id);
  const Command *Find(int id) const;
  void UpdateIds(const std::vector<int> &ids);
  void Apply(Command &command, const CommandUi &ui);
  void UpdateMenu(QMenu *menu);
  void AddKeyAction(int id, Command &command, QWidget *window);
  // The command whose key a shortcut event reached through one of its
  // actions, when every other enabled action of the active window with that
  // key shows or takes the same command: nothing otherwise.
  std::optional<int> SoleCommandOfKey(QObject *receiver, const QKeySequence &key);
  void NoteActivity();
  void OnIdleTimer();

  std::map<int, Command> commands_;
  int idleInterval_ = 100;
  int idleUpdates_ = 0;
  bool updating_ = false;
  qint64 lastIdleUpdate_ = -1000000;
  QTimer *idleTimer_ = nullptr;
  std::vector<QPointer<QWidget>> shortcutWindows_;
};

}  // namespace kx::qt
