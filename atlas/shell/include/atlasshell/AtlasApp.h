// CAtlasApp: Atlas's application object: the start (profile, installation
// template, help and manual paths, the main frame, the command line), File
// New and File Open, and the helpers that open documents of each kind.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

#include "atlasbatch/CommandLine.h"
#include "atlasshell/StartupRules.h"
#include "editor/SourceEditorState.h"
#include "editor/SourceQtUi.h"
#include "editor/SourceTokenInfo.h"
#include "kxdocview/Application.h"

namespace atlas {

class CMainFrame;

class CAtlasApp : public kx::docview::Application {
 public:
  struct Options {
    QString programFile;  // the running program; help, manual and Loom lie near it
    bool show = true;     // tests may drive the frame hidden
    RegistryCopier copyTemplate = PrismRegistryCopier();
  };

  CAtlasApp();
  ~CAtlasApp() override;

  // The interactive start; false when the frame could not be made or the
  // group of a database argument could not be opened.
  bool InitInstance(const QStringList &arguments, const Options &options);

  [[nodiscard]] CMainFrame *Frame() const;
  // Makes the application a child of its main frame, which then owns it (a
  // window shown on its own, as the pictures do).
  void HandOwnershipToFrame();
  // The end of the user's session (a log-out, a closed terminal): the
  // window layout is kept as File > Exit keeps it, nothing is asked, and
  // the event loop ends.
  void EndSession();
  const CAtlasCommandLineInfo &CommandLine() const { return commandLine_; }
  const QString &HelpPath() const { return helpPath_; }
  const QString &ExportsFolder() const { return exportsFolder_; }
  const QString &LoomPath() const { return loomPath_; }
  int ModernTheme() const { return modernTheme_; }
  // The preferences take effect at once.
  void SetHelpPath(const QString &path) { helpPath_ = path; }
  void SetModernTheme(int on) { modernTheme_ = on; }
  // The source windows' token colours, read at start.
  static const kx::editor::CSourceTokenInfoTableMfc &TokenColors();

  // Document helpers. A new group window with the modules (names, or
  // database files when ISFILE); false when no window could be opened.
  virtual bool OpenNewGroup(const QStringList &modules, bool isFile);
  virtual bool OpenDependencies(const QString &text, bool isFile);
  // The compare window of the pair (either order) when one is open, else a
  // new one; the File menu's "&Compare..." asks for two database files and
  // always opens a new window.
  virtual bool OpenCompare(const QString &left, bool leftIsFile, const QString &right, bool rightIsFile);
  bool OpenNewCompare(const QString &left, bool leftIsFile, const QString &right, bool rightIsFile);
  void OnFileCompare();
  virtual bool OpenSource(const QString &path, int line);
  virtual bool OpenCompareSession(const QString &path);

  // File Open's routing of a chosen file (index of "Open in"); writes
  // "Settings"/"Atlas Open Path" whatever opened.
  void OpenChosenFile(const QString &path, int openIn);
  void OnFileNew() override;
  void OnFileOpen() override;
  // The start-up tip: shown when the command line allows the splash and the
  // tips are on.
  void ShowTipAtStartup();

 private:
  QPointer<CMainFrame> frame_;
  CAtlasCommandLineInfo commandLine_;
  kx::editor::CSourceEditorState editorState_;
  std::unique_ptr<kx::editor::CSourceQtUi> sourceUi_;
  QString helpPath_, exportsFolder_, loomPath_;
  int modernTheme_ = 1;
  bool ownedByFrame_ = false;
};

}  // namespace atlas
