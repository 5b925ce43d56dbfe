// The dialogs over registered and freshly compiled modules:
// CModulePropertiesDlg ("Properties": identity, root OID, source and
// database path, checked before they are taken), CRemoveModuleDlg ("Delete
// MIB Module": what a delete removes) and CModulesListDlg ("Compiled MIB
// Modules": saves the databases of this run, registers them and can store
// them as a module group).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "loomcompiling/BuildHost.h"
#include "loomdialogs/DialogHost.h"
#include "loomdialogs/DialogSupport.h"
#include "loomdialogs/SourceCheck.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;

namespace loom {

class CModulePropertiesDlg : public CLoomDialog, public CCallbackDialog {
 public:
  CModulePropertiesDlg(IDialogHost &host, bool pathsEditable, bool identityEditable,
                       QWidget *parent = nullptr);

  // Filled by the caller before the dialog opens, read after OK.
  QString identity, rootOid, sourcePath, databasePath;

  void OnBrowse(bool database);
  void OnOK();
  void CheckFinished(int finished) override;
  void setVisible(bool visible) override;
  void reject() override;

 private:
  // The database path's check; false keeps the dialog open.
  bool CheckDatabase();
  void Fail(const QString &text, const QString &caption);
  void EnableButtons(bool on);

  IDialogHost &host_;
  bool pathsEditable_, identityEditable_;
  bool initialised_ = false;
  CSourceCheck check_;
  QLineEdit *edits_[4];
};

// "&Registry information" is ticked and disabled while both files are.
struct RemoveRegistryState {
  bool forced;
};
RemoveRegistryState RegistryStateFor(bool database, bool source);

class CRemoveModuleDlg : public CLoomDialog {
 public:
  explicit CRemoveModuleDlg(QWidget *parent = nullptr);
  bool database = true, source = false, registry = true;
  void accept() override;

 private:
  void Follow();
  QCheckBox *databaseBox_, *sourceBox_, *registryBox_;
};

// The module groups the compiled-modules dialog stores to: asks a name
// (empty: cancelled), tells whether a group exists and stores one,
// replacing a group of that name.
struct GroupStore {
  std::function<QString(QWidget *)> askName;
  std::function<bool(const QString &)> exists;
  std::function<void(const QString &, const std::vector<std::string> &)> store;
};
// Asks the name and stores the modules; "Group %s already exists. Would you
// like to replace existing group ?" with Yes (replace), No (ask again) and
// Cancel. False when nothing was stored.
bool StoreRowsToGroup(QWidget *parent, const GroupStore &groups, const std::vector<std::string> &modules);

// A module name that can be a file name of its own (no "/", no "..").
bool IsSafeModuleFileName(const std::string &name);

class CModulesListDlg : public CLoomDialog {
 public:
  CModulesListDlg(IDialogHost &host, QWidget *parent = nullptr);

  void FillList();
  // folder: empty for "&Save" (a Save As per row), else "Save &All"'s folder.
  void SaveModules(const QString &folder);
  void OnSaveAll();
  void OnClose();
  void setVisible(bool visible) override;

 private:
  IDialogHost &host_;
  bool initialised_ = false;
  bool saveAll_ = false;
  QTreeWidget *list_;
  QLabel *count_;
  QRadioButton *all_, *notSaved_;
};

}  // namespace loom
