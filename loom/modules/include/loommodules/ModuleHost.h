// What the module bar asks of the main window around it: the compiler runs,
// the source and MIB tree windows, the status bar, and the questions and
// dialogs it shows. The Loom main window implements it; tests record it.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace loom {

class CBuild;
class CMibModule;

// What Delete removes of each selected module.
struct DeleteOptions {
  bool database = true;
  bool source = false;
  bool registration = true;
};

// Answers to a failed deletion.
enum class FailureAnswer { kAbort, kRetry, kIgnore };

class IModuleHost {
 public:
  virtual ~IModuleHost() = default;

  // No compile or scan under way.
  [[nodiscard]] virtual bool IsReady() const = 0;
  [[nodiscard]] virtual CBuild &Build() const = 0;
  // Makes the compiler ready, showing and emptying the Output window.
  virtual bool PrepareBuild(bool showOutput, bool clearJobs) = 0;
  virtual void ClearSourceMarkers() = 0;
  virtual void OpenSource(const QString &path) = 0;

  // MIB tree windows, front-most first.
  [[nodiscard]] virtual QStringList MibWindowTitles() const = 0;
  // A new window holding the modules (stops at the first that fails).
  virtual bool OpenModulesInNewWindow(const std::vector<std::string> &modules) = 0;
  // Adds modules to the window at INDEX of MibWindowTitles.
  virtual bool AddModulesToWindow(int index, const std::vector<std::string> &modules) = 0;
  virtual bool OpenGroupInNewWindow(const QString &group) = 0;
  virtual bool AddGroupToWindow(int index, const QString &group) = 0;
  virtual void RemoveModuleFromMibWindows(const std::string &module, bool deleteRecord) = 0;
  virtual void RefreshMibWindows(bool keepSelection) = 0;

  // Status bar: pane 0 and, while the module list has the focus, its panes.
  virtual void SetStatusText(const QString &text) = 0;
  virtual void SetModulePanes(const QStringList &panes) = 0;

  // Delete's question (only while "Warn Delete" is on); false ends the command.
  virtual bool AskDeleteOptions(DeleteOptions *options) = 0;
  // Abort, Retry or Ignore for a file or registration that cannot be removed.
  virtual FailureAnswer AskFailure(const QString &text) = 0;
  // The module properties dialog: a new module (editable name) or the paths
  // of RECORD; false when cancelled.
  virtual bool EditModule(CMibModule &record, bool isNew) = 0;
  // A message box with Yes and No; true for Yes.
  virtual bool AskYesNo(const QString &text, const QString &caption) = 0;
  virtual void ShowError(const QString &text) = 0;
};

}  // namespace loom
