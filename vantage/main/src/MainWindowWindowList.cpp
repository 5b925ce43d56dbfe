// The main window's window list (the last activated window first), its
// navigation, the Windows dialog, minimising, restoring and closing all
// windows, the common steps that open a window of a listed kind, and the
// tool commands: Copy OID, the polling and logging switches, "&Run Anvil"
// and the exit confirmation.
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include "common/UnloadedMibResolving.h"
#include "kxqt/Colors.h"
#include "kxqt/Commands.h"
#include "main/FormWindowsDlg.h"
#include "main/PingPage.h"
#include "main/SnmpStatistics.h"
#include "main/Splash.h"
#include "main/Vantage.h"
#include "platform/errors.h"
#include "platform/lasterror.h"
#include "platform/process.h"
#include "preferences/PreferencesDlg.h"
#include "snapshotgui/FormMimic.h"
#include "tablegui/FormDiscover.h"
#include "tablegui/FormTableIndex.h"

namespace {

// Top-level windows report their activation and hiding to the list; menus,
// tool tips and modal dialogs are no windows of the list.
bool IsListedWindow(QWidget *w) {
  if (!w || !w->isWindow()) return false;
  const Qt::WindowType type = w->windowType();
  if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop)
    return false;
  return !w->isModal();
}

class TWindowWatcher : public QObject {
 public:
  explicit TWindowWatcher(TZormVT32 &main) : main_(main) {}

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (!watched->isWidgetType()) return false;
    auto *w = static_cast<QWidget *>(watched);
    if (event->type() == QEvent::WindowActivate && IsListedWindow(w)) (void)main_.PushLastWindow(w);
    // A window the program hides leaves the list; one the window system
    // minimises stays in it.
    if (event->type() == QEvent::Hide && !event->spontaneous() && w != &main_ && w->isWindow())
      (void)main_.DeleteLastWindow(w);
    return false;
  }

 private:
  TZormVT32 &main_;
};

}  // namespace

// ---- the window list -----------------------------------------------------------

void TZormVT32::InstallWindowList() {
  (void)FWindowsList_.Push(this);
  windowWatcher_ = std::make_unique<TWindowWatcher>(*this);
  qApp->installEventFilter(windowWatcher_.get());
}

bool TZormVT32::PushLastWindow(QWidget *window) {
  return FWindowsList_.Push(window);
}

bool TZormVT32::DeleteLastWindow(QWidget *window) {
  return FWindowsList_.Remove(window);
}

std::vector<QWidget *> TZormVT32::OpenWindows() const {
  return FWindowsList_.Windows();
}

void TZormVT32::MainToFront1Click() {
  BringWindowToFront(this);
}

void TZormVT32::ActionWindowNextExecute() {
  QWidget *target = FWindowsList_.NextTarget();
  BringWindowToFront(target);
  // The activation moves it to the head; it is done here too, so the order
  // holds where the window system reports no activation.
  (void)FWindowsList_.Push(target);
}

void TZormVT32::ActionWindowPrevExecute() {
  QWidget *target = FWindowsList_.PrevTarget();
  BringWindowToFront(target);
}

void TZormVT32::ActionWindowToggleExecute() {
  if (toggleTag_ == 1) {
    ActionWindowNextExecute();
    toggleTag_ = 0;
  } else {
    ActionWindowPrevExecute();
    toggleTag_ = 1;
  }
}

void TZormVT32::ActionWindowsExecute() {
  TFormWindowsDlg dialog(this, FWindowsList_.Windows());
  dialog.SetAlternateLineColor(
      preferences_.bUseAlternateLineColorInLists(),
      kx::qt::ColorFromRef(static_cast<COLORREF>(preferences_.nAlternateLineColorInLists())));
  // Closing the modal dialog gives the activation back to its owner, this
  // window, which would cover the window just chosen: once that closing has
  // been handled, the chosen window comes forward again.
  if (RunDialog(dialog) != QDialog::Accepted) return;
  QTimer::singleShot(0, this,
                     [chosen = QPointer<QWidget>(dialog.ChosenWindow())] { BringWindowToFront(chosen); });
}

TKindWindows &TZormVT32::KindWindows(TWindowKindList kind) {
  return kindWindows_.at(static_cast<size_t>(kind));
}

void TZormVT32::OpenKindWindow(TWindowKindList kind, QWidget *window, const QString &menuCaption) {
  TKindWindows &list = KindWindows(kind);
  list.emplace_back(window);
  QAction *item = nullptr;
  if (QMenu *submenu = WindowSubmenu(QString::fromUtf8(WindowKindSubmenu(kind)))) {
    const QString caption = !menuCaption.isEmpty()             ? menuCaption
                            : !window->windowTitle().isEmpty() ? window->windowTitle()
                                                               : QStringLiteral("Window");
    item = new QAction(caption, submenu);
    // Without a caption of its own the item follows the window's.
    if (menuCaption.isEmpty())
      connect(window, &QWidget::windowTitleChanged, item,
              [item](const QString &title) { item->setText(title); });
    const int at =
        KindMenuItemPosition(static_cast<int>(submenu->actions().size()), static_cast<int>(list.size()));
    const QList<QAction *> items = submenu->actions();
    if (at < 0 || at >= items.size())
      submenu->addAction(item);
    else
      submenu->insertAction(items[at], item);
    connect(item, &QAction::triggered, window, [window] { BringWindowToFront(window); });
  }
  QPointer<QAction> itemGuard(item);
  connect(window, &QObject::destroyed, this, [this, kind, window, itemGuard] {
    TKindWindows &own = KindWindows(kind);
    for (auto it = own.begin(); it != own.end(); ++it)
      if (*it == window || it->isNull()) {
        own.erase(it);
        break;
      }
    delete itemGuard.data();
  });
  window->show();
}

void TZormVT32::MinimizeMaximizeAllWindows(bool minimise, bool close) {
  Shuffling_ = true;
  for (TKindWindows &list : kindWindows_) {
    if (close) {
      CloseAllWindowsOf(list);
      continue;
    }
    list.erase(
        std::remove_if(list.begin(), list.end(), [](const QPointer<QWidget> &w) { return w.isNull(); }),
        list.end());
    for (const QPointer<QWidget> &w : list) minimise ? w->showMinimized() : w->showNormal();
  }
  // The info windows; closing frees each, its destruction clears its slot.
  for (int slot : InfoForms_.Slots(true)) {
    QWidget *info = InfoForms_.At(slot);
    if (close)
      CloseWindowForGood(info);
    else
      minimise ? info->showMinimized() : info->showNormal();
  }
  // The single windows: the trace window of the main window, the statistics
  // window and the simulator. Each closes as by its own close, hidden first,
  // so that it stops what runs in it and writes its settings.
  for (QWidget *single : std::vector<QWidget *>{FTraceWindow, FSnmpStatisticsForm.data(), FMimicForm}) {
    if (!single) continue;
    if (close)
      CloseWindowForGood(single);
    else if (single->isVisible())
      minimise ? single->showMinimized() : single->showNormal();
  }
  // The long-lived windows stay: hidden when all close.
  for (QWidget *kept : LongLivedWindows()) {
    if (!kept) continue;
    if (close)
      kept->hide();
    else if (kept->isVisible())
      minimise ? kept->showMinimized() : kept->showNormal();
  }
  BringWindowToFront(this);
  Shuffling_ = false;
}

std::vector<QWidget *> TZormVT32::LongLivedWindows() const {
  std::vector<QWidget *> windows{FNotificationConsole, FormDiscover_, tableIndex_};
  if (longLivedWindows_) {
    const std::vector<QWidget *> more = longLivedWindows_();
    windows.insert(windows.end(), more.begin(), more.end());
  }
  return windows;
}

// ---- tool commands ----------------------------------------------------------------

void TZormVT32::EditCopyOidExecute() {
  QGuiApplication::clipboard()->setText(QString::fromStdString(MibNodeRClick_));
}

void TZormVT32::Polling1Click() {
  const bool on = !preferences_.bPollInfoForms();
  preferences_.SetbPollInfoForms(on);
  preferences_.WriteRegIniInfo();
  if (PollInfoItem) PollInfoItem->setChecked(on);
  if (infoWindowSwitches_) infoWindowSwitches_(on, std::nullopt);
}

void TZormVT32::LogInfoForms1Click() {
  const bool on = !preferences_.bLogInfoForms();
  preferences_.SetbLogInfoForms(on);
  preferences_.WriteRegIniInfo();
  if (LogInfoItem) LogInfoItem->setChecked(on);
  if (infoWindowSwitches_) infoWindowSwitches_(std::nullopt, on);
}

void TZormVT32::PollingTables1Click() {
  const bool on = !preferences_.bPollTableForms();
  preferences_.SetbPollTableForms(on);
  preferences_.WriteRegIniTable();
  if (PollTableItem) PollTableItem->setChecked(on);
  if (tableWindowPolling_)
    for (const QPointer<QWidget> &w : KindWindows(wlTable))
      if (w) tableWindowPolling_(w.data(), on);
}

std::vector<std::string> TZormVT32::CompilerCommand() const {
  // A setting that names an existing program whole is that program (its
  // folder may hold a blank: the path found and stored is written unquoted);
  // any other text is a command line.
  const std::string text = preferences_.sCompilerFile();
  if (!text.empty() && text[0] == '/' && access(text.c_str(), X_OK) == 0) return {text};
  return SplitCommandLineText(text);
}

bool TZormVT32::CompilerAvailable() const {
  const std::vector<std::string> words = CompilerCommand();
  return !words.empty() && !words[0].empty() && words[0][0] == '/' && access(words[0].c_str(), X_OK) == 0;
}

void TZormVT32::ButtonRunMibCompilerClick() {
  std::vector<std::string> words = CompilerCommand();
  // Only an absolute path is started: the text never reaches a shell and no
  // search path picks the program.
  bool started = false;
  if (!words.empty() && !words[0].empty() && words[0][0] == '/') {
    const std::string program = words[0];
    words.erase(words.begin());
    started = kx::StartDetachedProcess(program, words);
  } else {
    SetLastError(ERROR_FILE_NOT_FOUND);
  }
  if (started) return;
  kx::qt::TaskDialogSpec spec;
  spec.title = QStringLiteral("Error");
  spec.icon = kx::qt::TaskIcon::Error;
  spec.content = QStringLiteral("Can not run Korinex Anvil (error %1)!").arg(GetLastError());
  spec.commonButtons = kx::qt::TaskButtonCancel;
  (void)dialogRunner_(spec);
}

bool TZormVT32::FormCloseQuery() {
  // Only a splash still on the screen stands for a start not yet done: once
  // hidden it lingers for its minimum time, with the window in use.
  const bool splashOnScreen = Splash() && Splash()->isVisible();
  if (closeWithoutQuestion_ || splashOnScreen || !preferences_.bExitConfirmation()) return true;
  kx::qt::TaskDialogSpec spec;
  spec.title = QStringLiteral("Korinex Vantage - Exit");
  spec.icon = kx::qt::TaskIcon::Question;
  spec.mainInstruction = QStringLiteral("Close Korinex Vantage?");
  spec.content = QStringLiteral("Press OK to close Vantage.\r\nPress Cancel to return to Vantage.");
  spec.commonButtons = kx::qt::TaskButtonOk | kx::qt::TaskButtonCancel;
  return dialogRunner_(spec) == kx::qt::IDOK;
}

void TZormVT32::CloseWithoutQuestion() {
  closeWithoutQuestion_ = true;
  close();
}

bool TZormVT32::CloseWorkWindows() {
  for (TWindowKindList kind : {wlGraph, wlMultiSet, wlMultiQuery}) {
    const TKindWindows windows = KindWindows(kind);  // closing a window takes it off the list
    for (const QPointer<QWidget> &window : windows)
      if (window && window->isVisible() && !window->close()) return false;
  }
  return true;
}

void TZormVT32::closeEvent(QCloseEvent *event) {
  // Unsaved work is asked about before the program ends; a session that ends
  // without anybody to answer does not wait for it.
  if (!FormCloseQuery() || (!closeWithoutQuestion_ && !CloseWorkWindows())) {
    event->ignore();
    return;
  }
  // A running ping or trace route pumps the events that close the window:
  // it ends at its next step instead of running on without its window.
  if (PingPage_ && PingPage_->Running()) PingPage_->ButtonStopPingClick();
  // So does a search of the registered modules (this window's or a tool
  // window's): the program ends now, not when the search has gone through
  // every module.
  if (UMibRes_) UMibRes_->Stop();
  QMainWindow::closeEvent(event);
  // The program ends with its main window, whatever other windows are open.
  if (closed_) closed_();
}

bool TZormVT32::UpdateToolCommand(int id, kx::qt::CommandUi &ui) const {
  if (UpdateToolWindowCommand(id, ui)) return true;
  switch (id) {
    case cmFilePrint:
    case cmActionMultiQuery1:
    case cmActionMultiQuery2:
    case cmActionMultiQueryToolbar:
    case cmActionMultiQueryNoInstance:
      ui.Enable();
      return true;
    case cmActionMultiQuerySelectInstance:
      ui.Enable(static_cast<bool>(seams_.selectTableInstances));
      return true;
    case cmActionMultiQueryPromptInstance:
      ui.Enable(static_cast<bool>(seams_.promptInstance));
      return true;
    case cmToolsCompiler:
      ui.Enable(CompilerAvailable());
      return true;
    case cmPolling1:
      ui.Enable();
      ui.SetCheck(preferences_.bPollInfoForms());
      return true;
    case cmLogInfoForms1:
      ui.Enable();
      ui.SetCheck(preferences_.bLogInfoForms());
      return true;
    case cmPollingTables1:
      ui.Enable();
      ui.SetCheck(preferences_.bPollTableForms());
      return true;
    default:
      return false;
  }
}
