// CAnvilGUIApp: Loom's application object: the hand-over of a second start
// to the running instance, the command line's modes (compile, view, edit),
// the source document template, the main frame, and opening files.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/SourceEditorState.h"
#include "kxdocview/Application.h"

namespace kx::docview {
class SingleInstance;
}
namespace kx::editor {
class CSourceQtUi;
}

namespace loom {

class CMainFrame;

inline constexpr char kInstanceName[] = "loom";
inline constexpr char kSettingsSectionName[] = "Settings";

class CAnvilGUIApp : public kx::docview::Application {
 public:
  struct Options {
    // The running program; the compiler and the help files lie beside it.
    std::string programFile;
    // Hand a second start over to the first (off for tests that make
    // several applications in one process).
    bool singleInstance = true;
    // Show the main frame (tests may drive it hidden).
    bool show = true;
    // Show the splash as the settings say (off for tests that drive the
    // frame at once: the splash takes the first key or click).
    bool splash = true;
  };

  CAnvilGUIApp();
  ~CAnvilGUIApp() override;

  // Start-up; false ends the program (handed over to the running instance,
  // or the main frame could not be made).
  bool InitInstance(const QStringList &arguments, const Options &options);
  bool InitInstance(const QStringList &arguments) { return InitInstance(arguments, Options()); }

  [[nodiscard]] CMainFrame *Frame() const;
  // Makes the application a child of its main frame, which then owns it
  // (a window shown on its own, as the pictures do).
  void HandOwnershipToFrame();

  // File New serves the pending start mode; afterwards the framework's.
  void OnFileNew() override;
  void OnFileOpen() override;
  // A compiled database (".smidb" in any case) opens a MIB tree window,
  // any other file a source window.
  kx::docview::Document *OpenDocumentFile(const QString &path) override;
  // Opens (or activates) the source, then goes to the line (from 1) when above 0.
  bool OpenSourceDocument(const QString &path, int line);
  // Opens a new MIB tree window showing the compiled database's module;
  // false when the window cannot be made or the file does not load.
  bool OpenDatabaseDocument(const QString &path);
  // The arguments of a later start: mode and "file,line".
  void OnHandOver(int mode, const QString &text);

  // True when both paths name the same existing file.
  static bool IsSameFile(const QString &a, const QString &b);
  // What a second start sends: its mode and its file made absolute in its
  // own working folder, with ",line" when the line is above 0 (",0" when
  // there is none but the file's name holds a comma).
  static QStringList HandOverMessage(int mode, const QString &file, int line, const QString &workingFolder);

  int pendingMode = 0;
  QString pendingFile;
  int pendingLine = 0;
  bool requestFlag = true;
  // When still set at the end of start-up, the module list takes the keyboard focus.
  bool focusModules = true;

  // A log-out or a closed terminal: the window layout is saved and the
  // program ends, asking nothing.
  void EndSession();

 private:
  void OnSecondInstance(const QStringList &arguments) override;

  kx::editor::CSourceEditorState editorState_;
  std::unique_ptr<kx::docview::SingleInstance> instance_;
  // The source documents' questions (long lines) and messages.
  std::unique_ptr<kx::editor::CSourceQtUi> sourceUi_;
  QPointer<CMainFrame> frame_;
  bool ownedByFrame_ = false;
  // Later starts' hand-overs that came before the frame was made, carried
  // out once the start is done.
  std::vector<std::pair<int, QString>> earlyHandOvers_;
};

}  // namespace loom
