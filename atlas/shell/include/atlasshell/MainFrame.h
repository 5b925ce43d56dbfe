// Atlas's main frame: menu, tool bar and keys, the status bar with its two
// sets of panes, the module bar and the details bar, files dropped on it,
// the user manual, and the shell's services for exporters and views.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "atlascommon/ShellServices.h"
#include "atlasdetails/DetailsBar.h"
#include "atlasmodules/MibSource.h"
#include "atlasmodules/ModuleBar.h"
#include "atlasmodules/ModuleWindows.h"
#include "kxdocview/MdiFrame.h"

class QMenuBar;
class QToolBar;

namespace kx::ui {
class CKXSCBar;
}

namespace atlas {

class CAtlasApp;
class CDependWindowsHost;
class CListCommandHost;
class CQueryWindows;
class CModuleList;
struct MenuItem;
struct RfcWizardContext;

inline constexpr int kModuleBarId = 1859;
inline constexpr int kDetailsBarId = 1860;
inline constexpr char kLayoutSection[] = "Layout";
inline constexpr char kMainWindowValue[] = "Main Window";
inline constexpr char kBarsProfile[] = "Bars";
inline constexpr char kModuleBarProfile[] = "Modules Bar";
inline constexpr char kDetailsBarProfile[] = "Difference Details";
// The line and column pane of the source views.
inline constexpr int ID_INDICATOR_LINECOL = 0xE711;

class CMainFrame : public kx::docview::MdiFrame,
                   public ShellServices,
                   public IModuleWindows,
                   public ISourceStatusHost {
 public:
  CMainFrame(CAtlasApp &app, const QString &programFile);
  ~CMainFrame() override;

  CAtlasApp &AtlasApp() const { return app_; }

  // The stored placement ("Layout"/"Main Window"); false when there is none
  // or it cannot be applied.
  bool RestoreWindowPlacement();
  // The bars' states, the placement and the bar layout.
  bool SaveLayout();

  // The panes while no source view is active, and while one is.
  static const std::vector<int> &MainIndicators();
  static const std::vector<int> &EditorIndicators();
  // Pane 1 of the editor panes: "Ln %d, Col %d" from POSITION (line in the
  // high 32 bits, column in the low, both from 0), or empty.
  void SetLineColumnIndicator(qint64 position, bool show) override;
  // The editor panes, while a source view has the focus.
  void SetEditorIndicators() override;

  CModuleBar *ModuleBar() const { return moduleBar_; }
  const QString &ProgramFile() const { return programFile_; }
  CDetailsBar *DetailsBar() const { return detailsBar_; }
  // The module bar's list of the registered modules.
  CModuleList *GetModuleList() const;
  QToolBar *ToolBar() const { return toolBar_; }
  QString UserManualPath() const { return userManualPath_; }
  // The module lists' export, report and query starters.
  CListCommandHost &ListCommands() const { return *listCommands_; }
  // The MIB query window and its host.
  CQueryWindows &QueryWindows() const { return *queryWindows_; }

  // Whether the manual can be opened: the file exists and the desktop names
  // a program for PDF files.
  bool IsUserManualViewerAvailable() const;

  // How files dropped on the frame are handled: the Dropped Files dialog by
  // default (a test answers in its place).
  std::function<int(const QStringList &files)> askDroppedFiles;
  void OnDropFiles(const QStringList &paths) override;

  // The shell's services.
  std::vector<std::string> GroupNames() const override;
  std::vector<std::string> GroupModules(const std::string &group) const override;
  bool OpenModuleInNewGroup(const std::string &module, bool isFile) override;
  bool OpenDependencies(const std::string &module, bool isFile) override;
  bool OpenCompare(const std::string &left, bool leftIsFile, const std::string &right,
                   bool rightIsFile) override;
  bool OpenSource(const std::string &path, int line) override;
  void ShowCompareDetails(const std::string &leftRtf, const std::string &rightRtf) override;
  void SetStatusText(const std::string &text) override;
  bool SetStatusIndicators(const std::vector<std::string> &panes) override;
  using MdiFrame::SetStatusIndicators;
  std::vector<RegisteredModule> RegisteredModules() const override;
  int AskOverwrite(const std::string &question) override;

  // What the module bar asks of the program (the windows its commands
  // open, the runs over modules, the status panes and questions).
  [[nodiscard]] QStringList GroupWindowTitles() const override;
  bool OpenModulesInNewGroup(const std::vector<std::string> &modules) override;
  bool AddModulesToGroupWindow(int index, const std::vector<std::string> &modules) override;
  bool OpenGroupInNewWindow(const QString &group) override;
  bool AddGroupToWindow(int index, const QString &group) override;
  bool OpenDependencies(const std::string &module) override;
  bool OpenCompare(const std::string &left, const std::string &right) override;
  void RunExport(int command, const std::vector<std::string> &modules) override;
  void RunQuery(const std::vector<std::string> &modules) override;
  void RunReportWizard(const std::vector<std::string> &modules) override;
  void SetModulePanes(const QStringList &panes) override;
  bool AskYesNo(const QString &text, const QString &caption) override;
  void ShowError(const QString &text) override;
  // How the module bar's questions and errors are shown (message boxes by
  // default; a test answers in their place).
  std::function<bool(const QString &text, const QString &caption)> askYesNo;
  std::function<void(const QString &text)> showError;

  bool OnCmdMsg(int id, kx::docview::CommandCode code, kx::qt::CommandUi *ui) override;
  // The MIB group windows' menu bar.
  void BuildGroupMenu(QMenuBar *menuBar);
  // The "Preferences" sheet (General, Exports, Export Paths).
  void OnPreferences();
  // The menu bar while a compare window is active: the main menu with the
  // session's Save and Save As, and the compare commands.
  void BuildCompareMenu(QMenuBar *menuBar);
  // The menu of the dependency and source windows: the main menu and "Window".
  void BuildChildMenu(QMenuBar *menuBar);
  void BuildSourceMenu(QMenuBar *menuBar);
  void BuildDependencyMenu(QMenuBar *menuBar);
  // The RFC extract wizard, run modally.
  void RunRfcExtractWizard();
  // Puts a test's choosers and questions in place of the system dialogs.
  std::function<void(RfcWizardContext &)> rfcWizardChoosers;

 protected:
  void closeEvent(QCloseEvent *event) override;
  // With the last child window gone, or another window made active, the
  // panes a window's views put on the status bar give way to the frame's own.
  void OnActiveChildChanged(kx::docview::ChildFrame *frame) override;

 private:
  void BuildToolBar();
  void BuildMenu(QMenuBar *menuBar);
  void FillMenuBar(QMenuBar *menuBar, const std::vector<MenuItem> &popups);
  void MapCommands();
  void CreateBars();
  void HookModuleWindows();
  void UnhookModuleWindows();
  void ToggleBar(kx::ui::CKXSCBar *bar);
  // The module-list command over the rows named MODULES, all selected.
  void RunListCommand(int command, const std::vector<std::string> &modules);
  // Notes the window whose view set the panes just installed.
  void NoteViewPanes();
  // The frame's own panes, with nothing of the views' texts left in them.
  void ShowFramePanes();

  CAtlasApp &app_;
  QString programFile_;
  QString userManualPath_;
  QToolBar *toolBar_ = nullptr;
  CModuleBar *moduleBar_ = nullptr;
  CDetailsBar *detailsBar_ = nullptr;
  bool layoutSaved_ = false;
  // The texts of the panes after the message pane: the line pane of the
  // source views, and those that views name by text.
  QString lineColumnText_;
  std::vector<QString> paneTexts_;
  // The window whose view put its panes on the status bar (compared only,
  // never followed: the window may be gone), and whether such panes show.
  const void *paneWindow_ = nullptr;
  bool viewPanes_ = false;
  mutable std::optional<QString> pdfViewer_;
  std::unique_ptr<CListCommandHost> listCommands_;
  std::unique_ptr<CQueryWindows> queryWindows_;
  std::unique_ptr<CDependWindowsHost> dependHost_;
};

}  // namespace atlas
