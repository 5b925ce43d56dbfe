// Forge's main window and application object: the menus, toolbar and
// accelerators, the three docking bars, the bar toggles and Close All, the
// document template, File New and the About box.
#pragma once

#include <QByteArray>
#include <QComboBox>
#include <QPointer>
#include <QString>
#include <QTextBrowser>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "forgemodel/ForgeOptions.h"
#include "forgeshell/ManualViewer.h"
#include "forgetree/ImportEquivalences.h"
#include "kxdocview/Application.h"
#include "kxdocview/CommandLine.h"
#include "kxdocview/MdiFrame.h"
#include "platform/types.h"

class QComboBox;
class QTimer;
class QMenuBar;
class QToolBar;

namespace kx::ui {
class CKXSCBar;
}

namespace forge::views {
class CStatusbarAnimate;
}

namespace forge::forms {
class CDescriptionBar;
class CMibFormBaseView;
}  // namespace forge::forms

namespace forge {
class CBrokenMibInfo;
class ComponentTree;
}  // namespace forge

namespace forge::shell {

class CComponentBar;
class CPreviewBar;

// What a compiler run leaves for the main window: the compiled database
// file and the broken-module record of a faulty module.
struct CompilerRunRecord {
  QString compiledFile;
  std::unique_ptr<CBrokenMibInfo> broken;
};
class ForgeDocument;

class CMainFrame : public kx::docview::MdiFrame {
 public:
  explicit CMainFrame(kx::docview::Application &app);
  CComponentBar *ComponentBar() const { return components_; }
  CPreviewBar *NodePreviewBar() const { return preview_; }
  forms::CDescriptionBar *AdditionalBar() const { return additional_; }
  QToolBar *ToolBar() const { return toolbar_; }
  // The toolbar's revision box: with enable clear it is emptied and
  // disabled; else it lists the revisions of the active document's tree in
  // number order ("---" and disabled while it has none), the shown one
  // selected.
  QComboBox *RevisionBox() const { return revisionBox_; }
  void FillRevisionBox(const ComponentTree *tree, bool enable);
  // Help Topics: the settings' "Help Path" when it names a file, else
  // forge.html in the "Doc" folder beside the program folder (written back
  // as "Help Path"); the command is enabled while the file exists.
  void LocateHelpFile();
  bool HelpFound() const { return helpFound_; }
  QTextBrowser *HelpWindow() const { return helpWindow_; }
  // The user manual: the settings' "User manual file" when it names a file,
  // else Forge.pdf in the "Doc" folder beside the program folder (written
  // back). Also looks up the desktop's application for PDF files again.
  void LocateManual();
  const QString &ManualPath() const { return manualPath_; }
  // The manual exists and the desktop has an application for the extension
  // (".pdf"): User Manual is enabled and the new-module wizard has Help.
  bool CanShowManual(const QString &extension) const;
  // Opens the manual at a named destination with the desktop's PDF
  // application; when there is none or it does not start, the desktop opens
  // the manual itself.
  void ShowManualTopic(const QString &topic);
  // The IMPORTS equivalences, loaded from the profile when the frame is made.
  const ImportEquivalences &Imports() const { return imports_; }
  static std::string ImportsKey();
  // The compiler front end: the settings' "Compiler Path", by default loom
  // beside forge. Run Korinex Anvil is enabled while it names a file.
  QString CompilerPath() const;
  // Starts it with the arguments as they stand (an argument vector, no
  // command text to split); false after telling the user when it failed.
  bool RunCompilerFrontEnd(const QStringList &arguments);
  // A new document of the SMI version (0, 1); null when none was made.
  ForgeDocument *NewDocument(int version);

  // The live option values (the profile's "Settings"), read at start-up and
  // whenever Preferences opens; a page writes only its own values.
  ForgeOptions &Options() { return options_; }
  int LoadOptions();
  int SaveOptionPage(int page);
  // Preferences: the four pages on a sheet; after it the active document's
  // view shows its selection again when the Source Generation page was
  // applied. Disabled while a compiler run animates. The sheet's answer.
  int OnPreferences();

  // The busy animation of a compiler run: "Compiling... " and a turning
  // picture in the status bar's last panes; Stop puts the four standard
  // panes back.
  void StartBusyAnimation();
  void StopBusyAnimation();
  bool IsBusyAnimating() const;
  views::CStatusbarAnimate *BusyAnimation() const;
  // A compiler run's result (kCompiledToDocument or kCompiledForImport):
  // stops the animation; a compile to a document that succeeded opens the
  // compiled file as a new document with the run's broken-module record and
  // deletes the file. The record goes in every case; true when handled.
  static constexpr int kCompiledToDocument = 1913, kCompiledForImport = 1914;
  bool OnCompilerResult(int message, bool succeeded, std::unique_ptr<CompilerRunRecord> record);

 protected:
  void closeEvent(QCloseEvent *event) override;
  void OnActiveChildChanged(kx::docview::ChildFrame *frame) override;

 private:
  void BuildMenu(QMenuBar *menuBar);
  void BuildToolBar();
  void ToggleBar(kx::ui::CKXSCBar *bar);

  CComponentBar *components_ = nullptr;
  CPreviewBar *preview_ = nullptr;
  forms::CDescriptionBar *additional_ = nullptr;
  QToolBar *toolbar_ = nullptr;
  QPointer<QComboBox> revisionBox_;
  ImportEquivalences imports_;
  ForgeOptions options_;
  bool helpFound_ = false;
  QString manualPath_;
  QString manualExtension_;  // the extension the cached viewer answers for
  std::optional<DesktopViewer> manualViewer_;
  QPointer<views::CStatusbarAnimate> animate_;
  QPointer<QTextBrowser> helpWindow_;
};

// Forge's command line: a file alone or after -o opens it (kind 2); a file
// after -s is a compiled module that becomes a new document (kind 1). Only a
// flag's first letter counts; other flags are ignored, and a later flag
// overrides the kind a file name set.
class CForgeCmdLineInfo : public kx::docview::CommandLineInfo {
 public:
  static constexpr int kNone = 0, kCompiledModule = 1, kOpenFile = 2;
  void ParseParam(const QString &param, bool flag, bool last) override;
  int kind = kNone;
};

class CForgeApp : public kx::docview::Application {
 public:
  CForgeApp();
  ~CForgeApp() override;
  // Start-up after the constructor: first-run copies, current build, main
  // frame, placements, data folders.
  CMainFrame *InitInstance();
  // Saves the window placements; call once the main frame is gone.
  void ExitInstance();
  void OnFileNew() override;
  // Acts on the command line: opens its file, turns its compiled module into
  // a new document, or makes a new SMIv2 document.
  void ProcessForgeCommandLine(const QStringList &arguments);
  // Turns the module of a compiled database file into a new document; null
  // (and no document left) when it cannot be loaded or imported. The
  // broken-module record goes to the new document, else it is dropped.
  ForgeDocument *OpenCompiledModule(const QString &path, std::unique_ptr<CBrokenMibInfo> broken = nullptr);

  // The open road: a file by its class (see ClassifyFile). A source file
  // goes to the compiler and gives no document now; null when nothing opened.
  kx::docview::Document *OpenDocumentFile(const QString &path) override;
  // A ".frgx" file as a new document (also when it is open already).
  ForgeDocument *OpenXmlDocument(const QString &path);
  // A binary ".frg" file; the document saves as ".frgx" beside it.
  ForgeDocument *OpenLegacyDocument(const QString &path);
  // The compiler runs that turn a source into a document or import it;
  // without a handler (set by the compile-on-open road) nothing runs.
  void CompileSourceToDocument(const QString &path);
  void ImportSource(const QString &path);
  void SetSourceHandler(std::function<void(const QString &path, int mode)> handler) {
    sourceHandler_ = std::move(handler);
  }
  // The compiled-module window of a ".smidb" file; without a handler (set
  // by the database-window road) the file is not shown. 1 when shown.
  int OpenDatabaseWindow(const QString &path, bool temporary);
  void SetDatabaseWindowHandler(std::function<int(const QString &path, bool temporary)> handler) {
    databaseHandler_ = std::move(handler);
  }
  // File Open and Import: the folder remembered as "Open Path" or "Import
  // Path", else the compiled-modules folder; the chosen file's folder is
  // remembered.
  void OnFileOpen() override;
  void OnFileImport();
  QString InitialFolder(const QString &entry) const;
  void RememberFolder(const QString &entry, const QString &file) const;

  // The command line this start or a later one handed over: kind 0, 1
  // (compiled module) or 2 (open by class) and its file. File New acts on it.
  int CommandLineKind() const { return commandKind_; }
  const QString &CommandLineFile() const { return commandFile_; }
  void SetCommandLine(int kind, const QString &file) {
    commandKind_ = kind;
    commandFile_ = file;
  }

  // One Forge per user: true in the first start, which listens for later
  // starts from then on; false in a later start once its command line went
  // to the running one (or when it cannot be handed over).
  bool CheckSingleInstance(const QStringList &arguments);
  void StopSingleInstance();
  // Is another Forge of this user running?
  static bool InstanceRunning();
  // A later start's record (copy-data kind 1): acknowledged at once, acted
  // on after the sender has its answer. Undecodable data changes nothing.
  bool OnInstanceMessage(const void *data, size_t size);
  // Compiler records (kind 2) go to this handler; without one they are dropped.
  void SetCompilerRecordHandler(std::function<void(const void *data, size_t size)> handler) {
    compilerRecordHandler_ = std::move(handler);
  }
  void OnCompilerRecord(const void *data, size_t size);
  // Shows File New on the next File New (the start-up's own is skipped).
  bool SkipNextNew() const { return skipNextNew_; }
  void SetSkipNextNew(bool skip) { skipNextNew_ = skip; }

  // The first run's copy of the installation template into the profile:
  // 1 when "Current Build" already holds a value (not a first run), 0 when
  // Prism cannot be loaded, 2 otherwise (copied, skipped or failed).
  int CopyRegistryTemplate();
  // The compiler's settings key, copied from its template when missing.
  void CopyCompilerRegistryTemplate();
  // Prism's library, by absolute path; by default beside the program.
  void SetPrismPath(const QString &path) { prismPath_ = path; }

  // The window-placement store: geometry records by window name. Restore
  // applies a record unless it was taken maximised and returns 3 for a
  // maximised record, 1 for another, -1 for an unknown name.
  int RestoreWindowPlacement(QWidget *window, const QString &name) const;
  void SaveWindowPlacement(const QWidget *window, const QString &name);
  void LoadWindowPlacements();
  void SaveWindowPlacements() const;

 private:
  bool skipNextNew_ = true;
  int commandKind_ = 0;
  QString commandFile_;
  HWND instanceWindow_ = nullptr;
  std::function<void(const QString &, int)> sourceHandler_;
  std::function<int(const QString &, bool)> databaseHandler_;
  std::function<void(const void *, size_t)> compilerRecordHandler_;
  QString prismPath_;
  std::map<QString, QByteArray> placements_;
};

// Registers Forge's classes by name (once).
void RegisterForgeClasses();

}  // namespace forge::shell
