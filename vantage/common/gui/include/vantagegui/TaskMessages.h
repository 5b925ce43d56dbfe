// Vantage's task-dialog messages, input prompt, file dialogs, modal display
// with a parent, the version and administrator flags, and the list, tree and
// font styling every window applies.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

#include "kxqt/TaskDialog.h"
#include "platform/types.h"

class QAbstractItemView;
class QDialog;
class QTreeView;
class QWidget;

// Message types.
enum TMsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// Button numbers; a button set has bit n for button n.
enum TMsgDlgBtn {
  mbYes = 0,
  mbNo = 1,
  mbOK = 2,
  mbCancel = 3,
  mbAbort = 4,
  mbRetry = 5,
  mbIgnore = 6,
  mbAll = 7,
  mbNoToAll = 8,
  mbYesToAll = 9,
  mbHelp = 10,
};
constexpr unsigned MsgButton(TMsgDlgBtn b) {
  return 1u << b;
}

// Dialog results.
enum TModalResult {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrClose = 8,
  mrAll = 12,
  mrNoToAll = 13,
  mrYesToAll = 14,
};

// The dialog ShowTaskMessage shows, and the result it gives for a button.
kx::qt::TaskDialogSpec TaskMessageSpec(const QString &instruction, int type, unsigned buttons,
                                       const QString &caption, const QString &content);
int TaskMessageResult(int dialogResult);

// The dialog ShowTaskMessageEx shows (extra buttons carry the ids 100, 101,
// ... in the order added), and its result for a button: the result, and
// whether the help topic must open.
kx::qt::TaskDialogSpec TaskMessageExSpec(const QString &message, int type, unsigned buttons,
                                         int defaultButton, const QString &instruction, const QString &title);
struct TaskMessageExOutcome {
  int result;
  bool openHelp;
};
TaskMessageExOutcome TaskMessageExResult(int dialogResult, unsigned buttons, int helpContext);

int ShowTaskMessage(const QString &instruction, int type, unsigned buttons, int ignored,
                    const QString &caption, const QString &content);
int ShowTaskMessageEx(const QString &message, int type, unsigned buttons, int helpContext, int defaultButton,
                      const QString &instruction, const QString &title);
int ShowTaskMessageDetails(const QString &message, int type, unsigned buttons, int helpContext,
                           const QString &instruction, const QString &title);
bool ShowInputTaskDialog(const QString &caption, const QString &instruction, QString &text, QWidget *window);

// Opens a help topic by its context number (the help viewer installs it).
void SetHelpContextHandler(std::function<void(int helpContext)> handler);

// The open and save dialog components: their options are the file-dialog
// flags (kx::qt::OFN_...).
struct TFileDialogComponent {
  QString FileName;
  QStringList Files;
  QString Filter;
  int FilterIndex = 1;
  QString DefaultExt;
  QString InitialDir;
  QString Title;
  DWORD Options = 0;
};
bool ExecuteOpenDialog(TFileDialogComponent &dialog, QWidget *owner);
bool ExecuteSaveDialog(TFileDialogComponent &dialog, QWidget *owner);
// Runs either dialog; replaceable so that windows can be tested without one.
using FileDialogRunner = std::function<bool(TFileDialogComponent &, QWidget *, bool save)>;
void SetFileDialogRunner(FileDialogRunner runner);

// Window positions.
enum TPosition {
  poDesigned = 0,
  poDefault = 1,
  poDefaultPosOnly = 2,
  poDefaultSizeOnly = 3,
  poScreenCenter = 4,
  poDesktopCenter = 5,
  poMainFormCenter = 6,
  poOwnerFormCenter = 7,
};
// Shows a window modally over parent, placed as position says.
int ShowModalWithParent(QDialog *window, QWidget *parent, TPosition position);
void CreateParamsTopLevel(QWidget *window);

// The old platform's version probes: this system is the newer one.
bool IsVistaOrLater();
bool IsWindows8OrLater();
bool IsUserAnAdminCached();
int GetTokenElevationType();

// List and tree styling from the preferences.
struct TListViewStylePreferences {
  bool modernStyle = true;
  bool autoSelect = false;
  int hoverTimeMs = 0;
};
void ApplyListViewExplorerStyle(QAbstractItemView *view, const TListViewStylePreferences &preferences);
void ApplyListViewHotTrack(QAbstractItemView *view, const TListViewStylePreferences &preferences);
void ApplyTreeViewExplorerStyle(QTreeView *tree, bool on);

// Fonts: the system's user-interface font, or the main window's default.
void SetMainWindowDefaultFont(const QFont &font);
void SetSystemUiFont(QFont &font, bool useIconTitleFont);
void SetDefaultGuiFont(QFont &font);
