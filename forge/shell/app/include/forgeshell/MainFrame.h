// Forge's main window: the menus, toolbar and accelerators, the three
// docking bars, the bar toggles and Close All, the document template and the
// About box. The application object, which holds the open road, is in
// OpenRoad.h.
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
#include "forgeshell/OpenRoad.h"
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
class ForgeFrame;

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
  ~CMainFrame() override;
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
  // What closing keeps of the window's layout: its placement, the bars' and
  // the placements of the document frames still open.
  void SaveLayout();

 protected:
  void closeEvent(QCloseEvent *event) override;
  void OnActiveChildChanged(kx::docview::ChildFrame *frame) override;

 private:
  void BuildMenu(QMenuBar *menuBar);
  void BuildToolBar();
  // The desktop's viewer of the manual's files, read on the first call.
  const std::optional<DesktopViewer> &ManualViewer() const;
  void ToggleBar(kx::ui::CKXSCBar *bar);

  CComponentBar *components_ = nullptr;
  CPreviewBar *preview_ = nullptr;
  forms::CDescriptionBar *additional_ = nullptr;
  // The document frame active last, whose bar texts go with it.
  QPointer<ForgeFrame> lastActive_;
  QToolBar *toolbar_ = nullptr;
  QPointer<QComboBox> revisionBox_;
  ImportEquivalences imports_;
  ForgeOptions options_;
  // The values as this frame read or last wrote them, and as they were
  // stored then: a page saved later leaves a value this frame did not
  // change when another copy of Forge stored a new one meanwhile.
  ForgeOptions seenOptions_;
  ForgeOptions seenStored_;
  bool helpFound_ = false;
  QString manualPath_;
  QString manualExtension_;  // the extension the cached viewer answers for
  // The viewer of manualExtension_, once asked (unset: not asked yet).
  mutable std::optional<std::optional<DesktopViewer>> manualViewer_;
  QPointer<views::CStatusbarAnimate> animate_;
  QPointer<QTextBrowser> helpWindow_;
};

// Registers Forge's classes by name (once).
void RegisterForgeClasses();

}  // namespace forge::shell
