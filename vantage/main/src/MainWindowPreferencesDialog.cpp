// The preferences dialog as the main window's "Preferences..." command: one
// dialog for the run (it remembers the page last left), owned by the window
// and removed before the settings it edits. The window gives the dialog its
// questions, pickers and file dialogs (each run through the window's own
// runners, so that tests answer them), the notification console's ports and
// the notification user's dialogs.
#include <QComboBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTreeWidget>
#include <algorithm>
#include <vector>

#include "PreferencesServices.h"
#include "common/LayoutHistory.h"
#include "common/MibNodeHelpers.h"
#include "kxqt/FileDialogs.h"
#include "main/Vantage.h"
#include "mibnodegui/MibNodeWindows.h"
#include "mibnodegui/MibSet.h"
#include "mibnodegui/OidSelectDialog.h"
#include "prefdialog/FormPreferences.h"
#include "prefdialog/WindowedPreferencesEnvironment.h"
#include "query/AgentProfile.h"
#include "tablegui/FormDiscover.h"
#include "trapsgui/NotifyDialogs.h"
#include "vantagecontrols/ControlSupport.h"
#include "vantagecontrols/KxTreeView.h"
#include "vantagecontrols/TreeLookStyle.h"
#include "vantagegui/OldFileFormats.h"
#include "vantagegui/TaskMessages.h"

namespace {

// Empties a box's drop-down list and keeps its text.
void ClearKeepingText(QComboBox *box) {
  if (!box) return;
  const QString text = box->currentText();
  box->clear();
  box->setEditText(text);
}

// The screen's colour count (16 million for true colour and deeper).
int64_t ScreenColors() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  const int depth = screen ? std::clamp(screen->depth(), 1, 24) : 24;
  return int64_t{1} << depth;
}

const char *const kSchemeFilter =
    "Color Scheme File XML (*.qcsx)|*.qcsx|Color Scheme File (*.qcs)|*.qcs|All files (*.*)|*.*";

}  // namespace

// The list look, the tree style and the font of the main window (the module
// lists are found by their names).
void ApplyControlPreferences(const TPreferencesDlg &p) {
  TControlPreferences controls = ControlPreferences();
  controls.bIsWindowsVista = p.bIsWindowsVista();
  controls.bGeneralVistaDefaultUiFont = p.bGeneralVistaDefaultUiFont();
  controls.nGeneralVistaTreeViewStyle = p.nGeneralVistaTreeViewStyle();
  controls.bUseAlternateLineColorInLists = p.bUseAlternateLineColorInLists();
  controls.nAlternateLineColorInLists = static_cast<COLORREF>(p.nAlternateLineColorInLists());
  controls.bDisplayWatermarkInLists = p.bDisplayWatermarkInLists();
  SetControlPreferences(controls);
}

void ApplyMainWindowVistaStyle(TZormVT32 &w) {
  const TPreferencesDlg &p = w.Preferences();
  ApplyControlPreferences(p);
  const TListViewStylePreferences lists = ListStylePreferences(p);
  std::vector<QAbstractItemView *> moduleLists;
  for (const char *name :
       {"ListViewLoadedMibModules", "ListViewRegisteredMibModules", "ListViewRegisteredMibGroups"})
    if (auto *list = w.findChild<QAbstractItemView *>(name)) moduleLists.push_back(list);
  if (!p.bIsWindowsVista()) {
    for (QAbstractItemView *list : moduleLists) ApplyListViewHotTrack(list, lists);
    return;
  }
  if (w.TreeView()) ApplyTreeViewStyle(*w.TreeView(), p.nGeneralVistaTreeViewStyle());
  for (QAbstractItemView *list : moduleLists) ApplyListViewExplorerStyle(list, lists);
  QFont windowFont = w.font();
  SetSystemUiFont(windowFont, p.bGeneralVistaDefaultUiFont());
  w.setFont(windowFont);
}

void TZormVT32::InstallPreferencesDialog() {
  // The font the window was made with: the counterpart of the system's
  // interface font when that is not asked for.
  SetMainWindowDefaultFont(font());
  // Messages and report windows of the settings store run as the window's
  // own. The store outlives the window: a message after it is gone is not shown.
  const QPointer<TZormVT32> self(this);
  if (TWindowedEnvironmentHooks *hooks = WindowedEnvironmentHooks(preferences_.Environment())) {
    hooks->taskDialog = [self](const kx::qt::TaskDialogSpec &spec) {
      return self ? self->dialogRunner_(spec) : int(kx::qt::IDCANCEL);
    };
    hooks->dialog = [self](QDialog &dialog) {
      return self ? self->RunDialog(dialog) : int(QDialog::Rejected);
    };
    hooks->owner = this;
  }
  // The dialogs the preferences dialog opens stand over it.
  const auto owner = [this]() -> QWidget * {
    if (FPreferencesForm) return FPreferencesForm;
    return this;
  };
  const auto run = [this, owner](QDialog &dialog) {
    if (dialogExec_) return dialogExec_(dialog);
    return ShowModalWithParent(&dialog, owner(), poOwnerFormCenter);
  };
  const auto askYesNo = [this](const std::string &text) {
    const int button = dialogRunner_(TaskMessageSpec(QString::fromStdString(text), mtWarning,
                                                     MsgButton(mbYes) | MsgButton(mbNo), "Warning", ""));
    return TaskMessageResult(button) == mrYes;
  };

  TPreferencesDialogServices services;
  TPreferencesDialogHost &pages = services.pages;
  pages.askYesNo = askYesNo;
  pages.clearHistories = [this] {
    ClearComboHistory(*agentHistory_);
    ClearKeepingText(EditPingHost);
    if (FormDiscover_) {
      ClearKeepingText(FormDiscover_->ComboBoxStartDiscover());
      ClearKeepingText(FormDiscover_->ComboBoxStopDiscover());
    }
    if (TFormMibSet *set = FormMibSet()) {
      ClearKeepingText(set->ValueBox());
      ClearKeepingText(set->OidBox());
    }
  };
  pages.pickOid = [this, run](const std::string &initialOid,
                              bool noIndexDiscovery) -> std::optional<TPreferencesDialogHost::TOidPick> {
    TOidSelectDlg dialog(FPreferencesForm);
    (void)dialog.ap->Copy(*MainFormAgentProfile_);
    dialog.ap->sFAgentAddress = ComboBoxRSnmpAgent->currentText().toStdString();
    dialog.sOid = initialOid;
    dialog.bDisableIndexDiscovery = noIndexDiscovery;
    dialog.bDisableInstancePostfixAnd_0 = noIndexDiscovery;
    if (run(dialog) != QDialog::Accepted) return std::nullopt;
    return TPreferencesDialogHost::TOidPick{dialog.sOid, dialog.sIndex};
  };
  pages.nameToOid = [](const std::string &name) { return ResolveOidText(name); };
  pages.chooseFont = [this, run](TPreferenceFont &font) {
    QFontDialog dialog(QFont(QString::fromStdString(font.Name), std::max(6, font.Size)), FPreferencesForm);
    SetUpPreferencesFontDialog(dialog);
    if (run(dialog) != QDialog::Accepted) return false;
    const QFont chosen = dialog.currentFont();
    font.Name = chosen.family().toStdString();
    font.Size = std::max(6, chosen.pointSize());
    return true;
  };
  pages.screenColors = ScreenColors();

  TNotificationPortsHost ports;
  ports.pickPort = [this, run](int64_t port, int transport) -> std::optional<std::pair<int64_t, int>> {
    TPickUpPortTransportDialog picker(FPreferencesForm, preferences_.Environment().IsTransportAvailable(3));
    picker.nFPort = static_cast<uint32_t>(port);
    picker.nFTransport = transport;
    picker.ShowValues();
    if (run(picker) != QDialog::Accepted) return std::nullopt;
    return std::make_pair(static_cast<int64_t>(picker.nFPort), picker.nFTransport);
  };
  services.ports = std::move(ports);
  services.user = NotificationUserDialogs(this, run);
  services.user.askYesNo = askYesNo;
  services.user.applyContext = [this] { MainConsoleApplyContext(FNotificationConsole); };
  services.enableNotifications = [this](bool enabled) {
    MainConsoleEnableNotifications(FNotificationConsole, enabled);
  };

  services.schemeFileDialog = [owner](bool save, const std::string &folder,
                                      const std::string &file) -> std::optional<std::string> {
    TFileDialogComponent dialog;
    dialog.Title = save ? "Save Query Results Scheme" : "Load Query Results Scheme";
    dialog.DefaultExt = save ? "qcsx" : "qcs";
    dialog.Filter = kSchemeFilter;
    dialog.InitialDir = QString::fromStdString(folder);
    dialog.FileName = QString::fromStdString(file);
    dialog.Options = kx::qt::OFN_HIDEREADONLY | kx::qt::OFN_PATHMUSTEXIST | kx::qt::OFN_ENABLESIZING;
    if (!save) dialog.Options |= kx::qt::OFN_FILEMUSTEXIST;
    const bool chosen = save ? ExecuteSaveDialog(dialog, owner()) : ExecuteOpenDialog(dialog, owner());
    if (!chosen) return std::nullopt;
    return dialog.FileName.toStdString();
  };
  services.confirmOldFormatLoad = [this](const std::string &extension) {
    return WarnOldFileFormat(FPreferencesForm, "", QString::fromStdString(extension), dialogRunner_);
  };
  services.confirmOldFormatSave = [this](std::string &path) {
    QString name = QString::fromStdString(path);
    const bool go = ConfirmSaveOldFileFormat(FPreferencesForm, name, "qcsx", dialogRunner_);
    path = name.toStdString();
    return go;
  };

  seams_.showPreferences = [this, services = std::move(services)](QWidget *) {
    // The console is made after the dialog's services: its ports join here.
    if (!FPreferencesForm) {
      TPreferencesDialogServices withConsole = services;
      withConsole.ports = MainConsolePorts(FNotificationConsole, services.ports);
      FPreferencesForm = new TFormPreferences(preferences_, std::move(withConsole), this);
    }
    return RunDialog(*FPreferencesForm) == QDialog::Accepted;
  };
}

void TZormVT32::RemovePreferencesDialog() {
  if (TWindowedEnvironmentHooks *hooks = WindowedEnvironmentHooks(preferences_.Environment())) {
    hooks->taskDialog = nullptr;
    hooks->dialog = nullptr;
  }
  delete FPreferencesForm;
  FPreferencesForm = nullptr;
}
