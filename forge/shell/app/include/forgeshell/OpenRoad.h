// How a file reaches Forge: its class by extension and first bytes, the
// window class on which the running Forge listens for later starts, and the
// application object whose open road takes a file, a command line or a
// later start's record to a document (the main frame and forgetool open
// both go through it).
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "forgerevisions/ResizableDialog.h"
#include "kxdocview/Application.h"
#include "kxdocview/CommandLine.h"
#include "platform/types.h"

class QWidget;

namespace forge {
class CBrokenMibInfo;
}

namespace forge::shell {

class CMainFrame;
class ForgeDocument;
struct TextSetting;

// The copy-data endpoint of the running Forge.
inline constexpr const char *kForgeInstanceClass = "Korinex Forge Class";

enum FileClass : int {
  kFileUnreadable = 0,
  kFileSource = 1,
  kFileCompiledModule = 2,
  kFileLegacyDocument = 3,
  kFileXmlDocument = 4,
};

// A ".frgx" name (any case) is an XML document whatever it holds; else a
// file starting with the binary document's header is one of those, one
// starting with " kX " a compiled database, and anything else (a file
// shorter than the header too) SMI source. A file that cannot be read is
// reported ("Unable to open %s.", caption "Error.") over owner.
int ClassifyFile(const QString &path, QWidget *owner);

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

class CForgeApp : public kx::docview::Application, public revisions::DialogPlacements {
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
  QString InitialFolder(const TextSetting &folder) const;
  void RememberFolder(const TextSetting &folder, const QString &file) const;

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
  // The same records for the resizable dialogs, which take back none taken
  // maximised.
  [[nodiscard]] std::optional<QByteArray> DialogPlacement(const QString &name) const override;
  void KeepDialogPlacement(const QString &name, const QByteArray &placement) override;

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

}  // namespace forge::shell
