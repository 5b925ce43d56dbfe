// What Loom's dialogs ask of the main window: the settings-and-build object,
// the shared module folders, a compiler run for a check, the registered
// modules, the source windows, the MIB tree windows and the module groups.
// The main window implements it; tests give their own.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class QWidget;

namespace loom {

class CBuild;

class IDialogHost {
 public:
  virtual ~IDialogHost() = default;

  virtual CBuild &DialogBuild() = 0;
  // The window that owns the dialogs.
  virtual QWidget *DialogParent() = 0;
  // The shared "SMI Modules" folders for sources and databases.
  virtual QString MibSourceFolder() const = 0;
  virtual QString MibDatabaseFolder() const = 0;
  // Makes the compiler ready for a check without showing the output or
  // emptying the job list; false when it cannot run.
  virtual bool PrepareCheckBuild() = 0;
  virtual void SetDialogStatus(const QString &text) = 0;
  // The names of the module list's rows, in list order.
  virtual QStringList ModuleListNames() = 0;
  // Re-colours and repaints every MIB source window (comment rule, colours).
  virtual void RecolorSourceViews() = 0;
  // The user manual the Help menu opens.
  virtual void SetUserManual(const QString &path) = 0;
  virtual void RemoveFromMibWindows(const std::string &module) = 0;
  // After a module's compiled database was saved: every MIB tree window that
  // shows it from that compiled database takes it out and loads it by its
  // name (the database just saved and registered) at its next refresh.
  virtual void ForgetCompiledDatabaseInMibWindows(const std::string &module,
                                                  const std::string &compiledDatabase) = 0;
  // Rebuilds every MIB tree window, reloading the modules taken out of it;
  // without keepSelection their tree selections are forgotten first.
  virtual void RefreshMibWindows(bool keepSelection) = 0;
  // Copies a compiled database to target and registers it there: 0 done,
  // 1 skipped (Ignore), -1 stop (Abort, or the module is not registered).
  virtual int SaveModuleDatabase(const std::string &module, const std::string &database,
                                 const std::string &target) = 0;
  virtual void ReloadModuleList() = 0;
  // Stores the modules as a module group, asking for its name; false when
  // the user cancelled or there is no group store.
  virtual bool StoreModulesToGroup(const std::vector<std::string> &modules) = 0;
};

}  // namespace loom
