// CMainFrame: Loom's multi-document main window. Around the MDI area it
// holds the tool bar, the Output window and the colour status bar; it
// handles the compile, scan and stop commands, the message walk through the
// compiler's output, the view and window commands, checks open sources for
// changes by other programs when the program becomes active again, and
// saves its layout when it closes. It is the host of the compiler runner
// and of the source windows.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kxdocview/MdiFrame.h"
#include "loomapp/OutputWindow.h"
#include "loomcompiling/BuildHost.h"
#include "loomdialogs/DialogHost.h"
#include "loommibview/MibFrame.h"
#include "loommodules/ModuleHost.h"
#include "loomsource/SourceWindowHost.h"

class QTextBrowser;
class QToolBar;

namespace loom {

class CAnvilGUIApp;
class CBuild;
class CColorStatusBar;
class CCompile;
class CMibSourceDoc;
class CMibSourceView;
class CModuleBar;

inline constexpr char kLayoutSection[] = "Layout";
inline constexpr int kModuleBarId = 59140;
inline constexpr char kMainWindowValue[] = "Main Window";
inline constexpr char kBarsProfile[] = "Bars";
inline constexpr char kUnsavedDatabasesText[] =
    "One or more compiled MIB files are not saved!\nWould you like to save them now?";

// The folder patterns of the scan and batch commands: a folder gets "/"
// (unless it ends in "/" or "\") and the tail; a text with "*" stays.
QString FolderPattern(const QString &folder, const QString &tail);

class CMainFrame : public kx::docview::MdiFrame,
                   public IBuildHost,
                   public ISourceWindowHost,
                   public IMessageNavigator,
                   public IModuleHost,
                   public IDialogHost {
 public:
  // programFile: the running program (beside it the compiler); empty: this process's.
  explicit CMainFrame(CAnvilGUIApp &app, const std::string &programFile = {});
  ~CMainFrame() override;

  [[nodiscard]] CBuild &Build() const override { return *build_; }
  [[nodiscard]] CModuleBar &ModuleBar() const { return *moduleBar_; }
  [[nodiscard]] COutputBar &OutputBar() const { return *output_; }
  [[nodiscard]] CBuildRichEdit &OutputView() const { return output_->Edit(); }
  [[nodiscard]] CColorStatusBar &ColorStatus() const { return *colorStatus_; }
  [[nodiscard]] QToolBar *ToolBar() const { return toolBar_; }
  [[nodiscard]] const QString &DatabaseFolder() const { return databaseFolder_; }
  [[nodiscard]] const QString &SourceFolder() const { return sourceFolder_; }
  [[nodiscard]] bool IsReady() const override { return ready_; }
  [[nodiscard]] bool HelpAvailable() const { return helpAvailable_; }
  [[nodiscard]] const QString &UserManualPath() const { return userManualPath_; }
  // The manual opens only when its file exists and the desktop names a
  // program for PDF files; without one the command would do nothing.
  [[nodiscard]] bool IsUserManualViewerAvailable() const;

  // Loads the bar state and hides the Output window on the first start.
  void RestoreBars();
  // "Main Window" (saveGeometry bytes) and the bars under "Bars".
  void SaveWindowState();
  // The keyboard focus to the registered-module list (the end of start-up).
  void FocusModuleList();
  // The Modules window is offered every command before the usual routing;
  // it answers by the focus flags of its list and group view.
  bool OnCmdMsg(int id, kx::docview::CommandCode code, kx::qt::CommandUi *ui) override;
  // The prompt of every command from the program's own texts, also of those
  // that only pop-up menus carry.
  QString CommandPrompt(int id) override;

  // --- Status bar ---
  void SetStatusText(const QString &text) override;
  void SetStatusColor(int kind);
  // Pane 1's text, "Ln %d, Col %d" while a source has the focus.
  [[nodiscard]] QString CaretPaneText() const;

  // --- Builds ---
  bool PrepareBuild(bool showOutput, bool clearJobs) override;
  bool CompileFile(const QString &path);
  // Compiles the source of the topmost source window (F7).
  void CompileActiveSource();
  void StopBuild();
  void ClearSourceMarkers() override;
  // Every file matching pattern (a folder's own files first, then its
  // subfolders depth first, never through a symbolic link to a folder),
  // added to the job; true when at least one was added.
  static bool CollectFiles(const QString &pattern, bool includeSubfolders, CCompile &job);
  // The batch command after its dialog; false when nothing was started.
  bool BatchCompile(const QString &folder, bool includeSubfolders, bool compilerMode, bool stopOnError,
                    bool showInMibWindow);

  // The scan and batch commands: their dialog, then the run.
  void OnScanCommand(int mode);
  // Scans a folder (pattern "*.*") for module definitions with the compiler.
  bool ScanSourceFiles(const QString &folder, bool includeSubfolders, bool registerFiles, bool overwrite);
  // Loads every database of a folder (pattern "*.smidb") and registers its
  // module; returns how many were registered.
  int ScanDatabaseFiles(const QString &folder, bool includeSubfolders, bool registerFiles, bool overwrite);

  // --- Source windows ---
  [[nodiscard]] CMibSourceView *ActiveSourceView() const;
  // The outside-change check of every open source (also run when the
  // program becomes active again).
  void CheckOutsideChanges();

  // --- IMessageNavigator ---
  int OpenMessageSource(const QString &file, int line) override;
  void PostBuildStatus(const QString &text, int kind) override;
  void Beep() override;
  int beeps = 0;

  // --- ISourceWindowHost ---
  void ShowCaretPosition(int line, int column, bool show) override;
  void SetSourceIndicators() override;

  // --- IBuildHost ---
  void AppendOutput(std::string_view text) override;
  void SetStatusText(std::string_view text) override;
  void SetReady(bool ready) override;
  void RemoveModuleFromMibWindows(const std::string &module, bool deleteRecord) override;
  void RefreshMibWindows(bool keepSelection) override;
  bool OpenMibTreeWindow() override;
  bool AddModuleToMibWindow(const std::string &module, const std::string &databasePath) override;
  void RefreshModuleList() override;
  void SaveMibs() override;
  MissingModuleAnswer AskMissingModule(const std::string &module) override;
  void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override;
  void LocateHelpFiles() override;

  // --- IModuleHost ---
  void OpenSource(const QString &path) override;
  [[nodiscard]] QStringList MibWindowTitles() const override;
  bool OpenModulesInNewWindow(const std::vector<std::string> &modules) override;
  bool AddModulesToWindow(int index, const std::vector<std::string> &modules) override;
  bool OpenGroupInNewWindow(const QString &group) override;
  bool AddGroupToWindow(int index, const QString &group) override;
  void SetModulePanes(const QStringList &panes) override;
  bool AskDeleteOptions(DeleteOptions *options) override;
  FailureAnswer AskFailure(const QString &text) override;
  bool EditModule(CMibModule &record, bool isNew) override;
  bool AskYesNo(const QString &text, const QString &caption) override;
  void ShowError(const QString &text) override;
  void SettingsApplied(const std::string &manualPath, bool printLineNumbers) override;

  // --- IDialogHost ---
  CBuild &DialogBuild() override { return *build_; }
  QWidget *DialogParent() override { return this; }
  QString MibSourceFolder() const override { return sourceFolder_; }
  QString MibDatabaseFolder() const override { return databaseFolder_; }
  bool PrepareCheckBuild() override { return PrepareBuild(false, false); }
  void SetDialogStatus(const QString &text) override { SetStatusText(text); }
  QStringList ModuleListNames() override;
  void RecolorSourceViews() override;
  void SetUserManual(const QString &path) override { userManualPath_ = path; }
  void RemoveFromMibWindows(const std::string &module) override { RemoveModuleFromMibWindows(module, false); }
  void ForgetCompiledDatabaseInMibWindows(const std::string &module,
                                          const std::string &compiledDatabase) override;
  int SaveModuleDatabase(const std::string &module, const std::string &database,
                         const std::string &target) override;
  void ReloadModuleList() override { RefreshModuleList(); }
  bool StoreModulesToGroup(const std::vector<std::string> &modules) override;
  // The module list's and the dialogs' prompts: the suite's folder browser
  // and the module groups.
  void ConnectModuleDialogs();

  // The MIB tree windows, front-most first.
  [[nodiscard]] std::vector<CMibFrame *> MibWindows() const;
  // Opens an empty MIB tree window; none when it cannot be made.
  CMibFrame *NewMibWindow();
  // Replaced by the module groups: stores a group of modules, asking its name.
  std::function<bool(const std::vector<std::string> &)> storeGroup;

 protected:
  void closeEvent(QCloseEvent *event) override;
  bool event(QEvent *event) override;
  // The last window gone, the status bar is given back the frame's own panes.
  void OnActiveChildChanged(kx::docview::ChildFrame *frame) override;

 private:
  // The frame's own panes: the message, caps lock, num lock and scroll lock.
  void SetFrameIndicators();
  void BuildMenu(QMenuBar *menuBar);
  void BuildToolBar();
  void MapCommands();
  void MakeFolders();
  void OnCompileFileCommand();
  bool ConfirmUnsavedDatabases();
  // Closes a source window whose file was deleted; unregisters its module
  // when that has no compiled database.
  void CloseDeletedSource(CMibSourceDoc *doc);

  CAnvilGUIApp &app_;
  std::unique_ptr<kx::docview::DocTemplate> mibTemplate_;
  MibWindowHost mibHost_;
  int mibWindowNumber_ = 0;
  std::unique_ptr<CBuild> build_;
  COutputBar *output_ = nullptr;
  CModuleBar *moduleBar_ = nullptr;
  std::unique_ptr<CColorStatusBar> colorStatus_;
  QToolBar *toolBar_ = nullptr;
  QString databaseFolder_, sourceFolder_;
  QString userManualPath_;
  // Asked once per frame: the update runs on every idle tick.
  mutable std::optional<QString> pdfViewer_;
  bool ready_ = true;
  bool helpAvailable_ = false;
  bool checkingChanges_ = false;
  QPointer<QTextBrowser> helpWindow_;
  // The status report waiting to be shown (the walk may post many).
  QString pendingStatus_;
  int pendingKind_ = 0;
  bool statusPosted_ = false;
};

}  // namespace loom
