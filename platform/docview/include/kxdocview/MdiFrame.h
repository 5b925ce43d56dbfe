// The multi-document main frame: QMainWindow with a QMdiArea of child
// frames, control bars docked around it, a status bar of indicator panes,
// the window commands (cascade, tile, arrange, close all, window list) and
// files dropped on it.
//
// Command routing: a command (and its update) goes to the control bar that
// holds the focus, then the active child frame (its active view, the view's
// document, the frame itself), then this frame, then the application. The
// frame's command table binds menu and tool-bar actions to that routing.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <vector>

#include "kxdocview/CommandTarget.h"
#include "kxdocview/Export.h"
#include "kxdocview/Notify.h"

class QMdiArea;
class QMenu;
class QMenuBar;

namespace kx::docview {

class Application;
class ChildFrame;
class ControlBar;
class Document;
class StatusBar;
class View;

class KXDV_API MdiFrame : public QMainWindow, public CommandTarget, public NotifyReceiver {
 public:
  explicit MdiFrame(Application &application, QWidget *parent = nullptr);
  ~MdiFrame() override;

  Application &App() const { return application_; }
  QMdiArea *MdiArea() const { return mdiArea_; }
  kx::qt::CommandTable &Commands() { return commands_; }

  // An action showing a routed command; prompt is what the message pane
  // shows while the action is highlighted (without one, the command's own).
  QAction *CreateAction(int id, const QString &text, QObject *parent, const QKeySequence &shortcut = {},
                        const QString &prompt = {});
  // The prompt of a command, shown by every item of it, pop-up menus' too:
  // by default that of the first of its items that has one.
  virtual QString CommandPrompt(int id);
  // Makes a command id known to the command table, routed as above.
  void AddRoutedCommand(int id);
  // Runs a command the way a menu does: updated first, run only when enabled.
  bool ExecuteCommand(int id);
  // Runs the update of every routed command and of the indicators.
  void UpdateCommands();

  ChildFrame *MDIGetActive() const;
  void MDIActivate(ChildFrame *frame);
  std::vector<ChildFrame *> ChildFrames() const;
  View *GetActiveView() const;
  Document *GetActiveDocument() const;
  // Adds a child frame to the area (frames made by document templates).
  void AddChildFrame(ChildFrame *frame);

  // Window > New Window: one more frame showing the active document.
  ChildFrame *NewWindowForActiveDocument();
  void MDICascade();
  void MDITile(bool horizontal = true);
  void MDIIconArrange();
  // Closes every child frame, asking to save modified documents when
  // askToSave is set; false when the user cancelled.
  bool CloseAllChildren(bool askToSave);
  // Fills a menu with the window list: one checkable item per child frame
  // (AFX_IDM_FIRST_MDICHILD + n) after the menu's own items, refreshed
  // whenever it opens.
  void SetWindowMenu(QMenu *menu);
  // The menu bar shown while no child frame (or one whose document kind has
  // no menu of its own) is active.
  void SetDefaultMenuBuilder(std::function<void(QMenuBar *menuBar)> builder);
  // Builds the menu bar again for the active child frame.
  void RebuildMenu();
  // The caption: the title given here, then " - " and the active document.
  void SetBaseTitle(const QString &title);
  // Writes the caption again, as the active document's title now reads.
  void UpdateTitle();
  // Brings the window forward (restored when minimized) for a start handed
  // over to this one; a dialog that holds the program stays in front of it.
  void BringToFront();

  // Files dropped on the frame reach OnDropFiles (by default each is opened
  // by the application).
  void SetAcceptDropFiles(bool accept);
  virtual void OnDropFiles(const QStringList &paths);

  StatusBar *GetStatusBar() const { return statusBar_; }
  bool SetStatusIndicators(const std::vector<int> &ids);
  // The text of the message pane; the idle text is "Ready".
  void SetMessageText(const QString &text);
  void SetIdleMessage(const QString &text) { idleMessage_ = text; }
  // Whether a lock key is on (Caps, Num, Scroll); by default the display
  // tells (kxqt/KeyLocks.h), a probe set here answers in its place.
  void SetKeyLockProbe(std::function<bool(int indicatorId)> probe) { keyLockProbe_ = std::move(probe); }

  // Control bars.
  void AddControlBar(ControlBar *bar, Qt::DockWidgetArea area);
  const std::vector<ControlBar *> &ControlBars() const { return bars_; }
  ControlBar *GetControlBar(int id) const;
  // Shows or hides a bar; delay has no effect (the layout follows at once).
  void ShowControlBar(ControlBar *bar, bool show, bool delay);
  // The bar state (which bars, where, visible, floating, their sizes) in the
  // profile sections "<name>-Summary" and "<name>-Bar<n>".
  void SaveBarState(const QString &profileName) const;
  // False (nothing changed) when no state was saved or it does not load.
  bool LoadBarState(const QString &profileName);
  // The bar ids a saved state lists; false when there is no saved state.
  bool SavedBarIds(const QString &profileName, std::vector<int> *ids) const;

  // The bar holding the focus, then the active child frame, then this
  // frame's map, then the application.
  bool OnCmdMsg(int id, CommandCode code, kx::qt::CommandUi *ui) override;
  // Notifications of the frame's own controls, by their handlers.
  LRESULT OnNotify(NotifyHeader &header) override;
  NotifyMap &Notifications() { return notifications_; }

 protected:
  // Closing: every modified document asks; cancel keeps the frame open.
  void closeEvent(QCloseEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  bool event(QEvent *event) override;
  // The prompts of the pop-up menus opened over the frame's windows.
  bool eventFilter(QObject *watched, QEvent *event) override;
  // The active child frame changed: the menu follows its document kind and
  // the caption names the document.
  virtual void OnActiveChildChanged(ChildFrame *frame);

 private:
  void InstallMenuFor(ChildFrame *frame);
  void FillWindowMenu(QMenu *menu);
  void OnFocusChanged(QWidget *now);
  ControlBar *FocusedBar() const;

  Application &application_;
  QMdiArea *mdiArea_;
  kx::qt::CommandTable commands_;
  StatusBar *statusBar_;
  std::vector<ControlBar *> bars_;
  NotifyMap notifications_;
  QString idleMessage_ = QStringLiteral("Ready");
  std::function<bool(int)> keyLockProbe_;
  bool KeyLockOn(int indicatorId) const;
  std::function<void(QMenuBar *)> defaultMenu_;
  const void *menuOwner_ = nullptr;
  bool menuBuilt_ = false;
  QString baseTitle_;
  std::vector<QAction *> windowItems_;
  QMetaObject::Connection focusConnection_;
};

// The widget whose commands the menus show and run: the focus widget, or
// while a menu bar holds the focus (its menus worked with the keyboard), the
// widget that had it before. A bar or view that answers commands while it
// has the focus asks this rather than its own focus.
KXDV_API QWidget *CommandFocusWidget();
inline bool HasCommandFocus(const QWidget *widget) {
  return widget != nullptr && CommandFocusWidget() == widget;
}

}  // namespace kx::docview
