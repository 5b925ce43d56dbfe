// Task-dialog messages, the input prompt, file dialogs and window styling.
#include "vantagegui/TaskMessages.h"

#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

#include "kxqt/FileDialogs.h"
#include "kxqt/MessageBox.h"

namespace {

using kx::qt::TaskButton;
using kx::qt::TaskDialogSpec;
using kx::qt::TaskIcon;

std::function<void(int)> &HelpHandler() {
  static std::function<void(int)> handler;
  return handler;
}

FileDialogRunner &DialogRunner() {
  static FileDialogRunner runner;
  return runner;
}

QFont &MainWindowDefaultFont() {
  static QFont font;
  return font;
}

TaskIcon IconOf(int type) {
  switch (type) {
    case mtWarning:
      return TaskIcon::Warning;
    case mtError:
      return TaskIcon::Error;
    case mtInformation:
      return TaskIcon::Information;
    case mtConfirmation:
      return TaskIcon::Question;
    default:
      return TaskIcon::None;
  }
}

QString TitleOf(int type) {
  switch (type) {
    case mtWarning:
      return "Warning";
    case mtError:
      return "Error";
    case mtInformation:
      return "Information";
    case mtConfirmation:
      return "Confirm";
    default:
      return {};
  }
}

// Yes, No, OK, Cancel and Retry as the dialog's own buttons; Abort as its
// Close button. The other buttons are not common buttons.
unsigned CommonButtons(unsigned buttons) {
  unsigned common = 0;
  if (buttons & MsgButton(mbYes)) common |= kx::qt::TaskButtonYes;
  if (buttons & MsgButton(mbNo)) common |= kx::qt::TaskButtonNo;
  if (buttons & MsgButton(mbOK)) common |= kx::qt::TaskButtonOk;
  if (buttons & MsgButton(mbCancel)) common |= kx::qt::TaskButtonCancel;
  if (buttons & MsgButton(mbRetry)) common |= kx::qt::TaskButtonRetry;
  if (buttons & MsgButton(mbAbort)) common |= kx::qt::TaskButtonClose;
  return common;
}

// The extra buttons of ShowTaskMessageEx, in the order they are added.
struct ExtraButton {
  TMsgDlgBtn button;
  const char *text;
  int result;
};
constexpr ExtraButton kExtraButtons[] = {
    {mbIgnore, "&Ignore", mrIgnore},         {mbAll, "&All", mrAll},    {mbNoToAll, "N&o to All", mrNoToAll},
    {mbYesToAll, "Yes to &All", mrYesToAll}, {mbHelp, "&Help", mrNone},
};
constexpr int kFirstExtraId = 100;

std::vector<const ExtraButton *> ExtraButtonsOf(unsigned buttons) {
  std::vector<const ExtraButton *> out;
  for (const auto &extra : kExtraButtons)
    if (buttons & MsgButton(extra.button)) out.push_back(&extra);
  return out;
}

bool RunFileDialogOf(TFileDialogComponent &component, QWidget *owner, bool save) {
  if (DialogRunner()) return DialogRunner()(component, owner, save);
  QCoreApplication::processEvents();
  kx::qt::FileDialogRequest request;
  request.save = save;
  request.title = component.Title;
  request.initialDir = component.InitialDir;
  // The whole current name: the file system has no 522-character limit, and
  // a shortened name would save the file somewhere else.
  request.fileName = save ? component.FileName : QString();
  request.filter = component.Filter;
  request.filterIndex = component.FilterIndex;
  request.defaultExt = component.DefaultExt;
  request.flags = component.Options;
  auto result = kx::qt::RunFileDialog(owner, request);
  // The name field ends as the dialog left it: empty after a cancelled open,
  // the old name after a cancelled save.
  component.FileName = result.ok ? result.files.value(0) : request.fileName;
  component.Files = result.files;
  if (result.ok) component.FilterIndex = result.filterIndex;
  return result.ok;
}

}  // namespace

TaskDialogSpec TaskMessageSpec(const QString &instruction, int type, unsigned buttons, const QString &caption,
                               const QString &content) {
  TaskDialogSpec spec;
  spec.icon = IconOf(type);
  spec.title = caption.trimmed();
  if (spec.title.isEmpty()) spec.title = TitleOf(type);
  spec.mainInstruction = instruction;
  spec.content = content;
  spec.commonButtons = CommonButtons(buttons);
  spec.allowCancel = true;
  return spec;
}

int TaskMessageResult(int dialogResult) {
  switch (dialogResult) {
    case mrCancel:
    case mrRetry:
    case mrYes:
    case mrNo:
    case mrClose:
      return dialogResult;
    default:
      return mrOk;
  }
}

TaskDialogSpec TaskMessageExSpec(const QString &message, int type, unsigned buttons, int defaultButton,
                                 const QString &instruction, const QString &title) {
  TaskDialogSpec spec;
  spec.icon = IconOf(type);
  spec.title = title.isEmpty() ? TitleOf(type) : title;
  spec.mainInstruction = instruction;
  spec.content = message;
  spec.commonButtons = CommonButtons(buttons);
  int id = kFirstExtraId;
  for (const auto *extra : ExtraButtonsOf(buttons))
    spec.buttons.push_back({id++, QString::fromLatin1(extra->text)});
  switch (defaultButton) {
    case mbYes:
      spec.defaultButton = kx::qt::IDYES;
      break;
    case mbNo:
      spec.defaultButton = kx::qt::IDNO;
      break;
    case mbOK:
      spec.defaultButton = kx::qt::IDOK;
      break;
    case mbCancel:
      spec.defaultButton = kx::qt::IDCANCEL;
      break;
    case mbAbort:
      // Abort stands as the Close button.
      spec.defaultButton = kx::qt::IDCLOSE;
      break;
    case mbRetry:
      spec.defaultButton = kx::qt::IDRETRY;
      break;
    case mbIgnore: {
      // Ignore is an extra button: the default is that button.
      auto extras = ExtraButtonsOf(buttons);
      for (size_t i = 0; i < extras.size(); ++i)
        if (extras[i]->button == mbIgnore) spec.defaultButton = kFirstExtraId + static_cast<int>(i);
      break;
    }
    default:
      break;
  }
  spec.allowCancel = true;
  return spec;
}

TaskMessageExOutcome TaskMessageExResult(int dialogResult, unsigned buttons, int helpContext) {
  switch (dialogResult) {
    case mrOk:
    case mrCancel:
    case mrAbort:
    case mrRetry:
    case mrYes:
    case mrNo:
      return {dialogResult, false};
    case mrClose:
      // The Close button is the Abort button the caller asked for.
      return {mrAbort, false};
    default:
      break;
  }
  auto extras = ExtraButtonsOf(buttons);
  int k = dialogResult - kFirstExtraId;
  if (k < 0 || k > 2 || static_cast<size_t>(k) >= extras.size()) return {mrNone, false};
  int result = extras[static_cast<size_t>(k)]->result;
  return {result, result == mrNone && helpContext > 0};
}

int ShowTaskMessage(const QString &instruction, int type, unsigned buttons, int, const QString &caption,
                    const QString &content) {
  auto spec = TaskMessageSpec(instruction, type, buttons, caption, content);
  return TaskMessageResult(kx::qt::ShowTaskDialog(spec, kx::qt::DialogOwner()).button);
}

int ShowTaskMessageEx(const QString &message, int type, unsigned buttons, int helpContext, int defaultButton,
                      const QString &instruction, const QString &title) {
  auto spec = TaskMessageExSpec(message, type, buttons, defaultButton, instruction, title);
  auto outcome =
      TaskMessageExResult(kx::qt::ShowTaskDialog(spec, kx::qt::DialogOwner()).button, buttons, helpContext);
  if (outcome.openHelp && HelpHandler()) HelpHandler()(helpContext);
  return outcome.result;
}

int ShowTaskMessageDetails(const QString &message, int type, unsigned buttons, int helpContext,
                           const QString &instruction, const QString &title) {
  return ShowTaskMessageEx(message, type, buttons, helpContext, mbHelp, instruction, title);
}

bool ShowInputTaskDialog(const QString &caption, const QString &instruction, QString &text, QWidget *) {
  kx::qt::InputBoxSpec spec;
  spec.title = caption;
  spec.instruction = instruction;
  return kx::qt::InputBox(kx::qt::DialogOwner(), spec, text);
}

void SetHelpContextHandler(std::function<void(int)> handler) {
  HelpHandler() = std::move(handler);
}

bool ExecuteOpenDialog(TFileDialogComponent &dialog, QWidget *owner) {
  return RunFileDialogOf(dialog, owner, false);
}

bool ExecuteSaveDialog(TFileDialogComponent &dialog, QWidget *owner) {
  return RunFileDialogOf(dialog, owner, true);
}

void SetFileDialogRunner(FileDialogRunner runner) {
  DialogRunner() = std::move(runner);
}

int ShowModalWithParent(QDialog *window, QWidget *parent, TPosition position) {
  if (parent && window->parentWidget() != parent)
    window->setParent(parent, window->windowFlags() | Qt::Dialog);
  // The size it will show with, so that the centre is right.
  if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
  QRect area;
  if ((position == poOwnerFormCenter || position == poMainFormCenter) && parent)
    area = parent->window()->frameGeometry();
  else if ((position == poScreenCenter || position == poDesktopCenter) && window->screen())
    area = window->screen()->availableGeometry();
  if (area.isValid()) {
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
  }
  return window->exec();
}

void CreateParamsTopLevel(QWidget *) {
  // Every dialog here is its own top-level window with the main window as
  // transient parent; nothing needs clearing.
}

bool IsVistaOrLater() {
  return true;
}

bool IsWindows8OrLater() {
  return true;
}

bool IsUserAnAdminCached() {
  static const bool admin = geteuid() == 0;
  return admin;
}

int GetTokenElevationType() {
  // 2: running with full rights; 1: an ordinary user.
  return IsUserAnAdminCached() ? 2 : 1;
}

namespace {

// Selects the row the mouse rests on once the hover time has passed.
class THoverSelect : public QObject {
 public:
  explicit THoverSelect(QAbstractItemView *view) : QObject(view), view_(view) {
    setObjectName(QStringLiteral("HoverSelect"));
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
      const QModelIndex index = view_->indexAt(view_->viewport()->mapFromGlobal(QCursor::pos()));
      const QModelIndex at = index.isValid() ? index : view_->indexAt(last_);
      if (at.isValid() && view_->selectionModel())
        view_->selectionModel()->select(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows |
                                                QItemSelectionModel::Current);
    });
  }
  void SetTime(bool on, int ms) {
    on_ = on;
    timer_.setInterval(std::max(ms, 1));
    setProperty("hoverTimeMs", timer_.interval());
    if (!on_) timer_.stop();
  }
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (on_ && event->type() == QEvent::MouseMove) {
      last_ = static_cast<QMouseEvent *>(event)->position().toPoint();
      timer_.start();
    } else if (event->type() == QEvent::Leave) {
      timer_.stop();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QAbstractItemView *view_;
  QTimer timer_;
  QPoint last_;
  bool on_ = false;
};

}  // namespace

void ApplyListViewHotTrack(QAbstractItemView *view, const TListViewStylePreferences &preferences) {
  view->setMouseTracking(preferences.autoSelect);
  view->viewport()->setAttribute(Qt::WA_Hover, true);
  // Automatic selection: the row under the resting mouse, after the hover time.
  auto *hover = view->findChild<THoverSelect *>(QStringLiteral("HoverSelect"), Qt::FindDirectChildrenOnly);
  if (!hover && preferences.autoSelect) {
    hover = new THoverSelect(view);
    view->viewport()->installEventFilter(hover);
  }
  if (hover) hover->SetTime(preferences.autoSelect, preferences.hoverTimeMs);
}

void ApplyListViewExplorerStyle(QAbstractItemView *view, const TListViewStylePreferences &preferences) {
  ApplyListViewHotTrack(view, preferences);
  // Double buffering and themes are the toolkit's own; the modern style
  // keeps the hover highlight, the classic one drops it.
  view->viewport()->setAttribute(Qt::WA_Hover, preferences.modernStyle);
  view->setMouseTracking(preferences.autoSelect);
}

void ApplyTreeViewExplorerStyle(QTreeView *tree, bool on) {
  tree->setAnimated(on);
  tree->setAutoScroll(on);
  tree->viewport()->setAttribute(Qt::WA_Hover, on);
}

void SetMainWindowDefaultFont(const QFont &font) {
  MainWindowDefaultFont() = font;
}

void SetSystemUiFont(QFont &font, bool useIconTitleFont) {
  if (useIconTitleFont) {
    QFont system = QApplication::font();
    if (font.family().compare(system.family(), Qt::CaseInsensitive) != 0) font = system;
    return;
  }
  // The face is set as the widget's own, also when it is already the one
  // shown: a font that only inherits it would follow the system's font
  // wherever that goes.
  const QFont &main = MainWindowDefaultFont();
  if (font.family() != main.family()) font = main;
  font.setFamily(main.family());
}

void SetDefaultGuiFont(QFont &font) {
  QFont system = QApplication::font();
  if (font.family() != system.family()) font = system;
}
