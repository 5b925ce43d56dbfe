// What the compiler runner and its jobs ask of the program around them: the
// Output window, the main frame's status and ready flag, the module list,
// the MIB tree windows, the Save MIBs command, the missing-module question
// and message boxes. The Loom main window implements it; tests record it.
#pragma once

#include <string>
#include <string_view>

namespace loom {

enum class MessageIcon { kInformation, kWarning, kError };

// The user's answer to a module that a scan reported as unknown.
struct MissingModuleAnswer {
  enum Choice { kOk, kCancel, kSkip } choice = kCancel;
  bool aliased = false;
  std::string alias;       // the module the name stands for, when aliased
  std::string sourcePath;  // the module's source file, otherwise
};

class IBuildHost {
 public:
  virtual ~IBuildHost() = default;

  // Output window: a piece of the compiler's output or of the runner's own texts.
  virtual void AppendOutput(std::string_view text) = 0;
  // Main frame: status pane 0 and the ready flag.
  virtual void SetStatusText(std::string_view text) = 0;
  virtual void SetReady(bool ready) = 0;
  // MIB tree windows.
  // DELETERECORD: the windows forget the module; without it they load it again
  // at their next refresh (once its database has been rewritten).
  virtual void RemoveModuleFromMibWindows(const std::string &module, bool deleteRecord) = 0;
  virtual void RefreshMibWindows(bool keepSelection) = 0;
  // Opens a new MIB tree window and makes it active; false when it cannot.
  virtual bool OpenMibTreeWindow() = 0;
  // Adds a compiled database to the active MIB tree window.
  virtual bool AddModuleToMibWindow(const std::string &module, const std::string &databasePath) = 0;
  // The registered-module list.
  virtual void RefreshModuleList() = 0;
  // The Save MIBs command: offers the databases of the run for saving.
  virtual void SaveMibs() = 0;
  // The module edit dialog in import mode, asking for the source or alias
  // of a module the compiler does not know.
  virtual MissingModuleAnswer AskMissingModule(const std::string &module) = 0;
  virtual void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) = 0;
  // Settings saved: the help files' paths were changed on the preferences.
  virtual void LocateHelpFiles() = 0;
  // Settings saved: the manual path and the editor's line-number printing.
  virtual void SettingsApplied(const std::string &manualPath, bool printLineNumbers) = 0;
};

// A dialog that runs a check job and wants to hear when it has ended:
// finished 1 when the check ran to its end, 0 when it could not run, failed
// or was stopped.
class CCallbackDialog {
 public:
  virtual ~CCallbackDialog() = default;
  virtual void CheckFinished(int finished) = 0;
};

}  // namespace loom
