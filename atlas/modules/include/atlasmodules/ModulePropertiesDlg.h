// CModulePropertiesDlg: a registered module's identity, root OID, source
// path and database path, shown by the registered-module list. The viewer
// opens it read-only; "&Close" ends it.
#pragma once

#include <QDialog>
#include <string>

#include "kxdocview/DialogBase.h"

class QLineEdit;

namespace atlas {

class CModulePropertiesDlg : public kx::docview::CDialogBase {
 public:
  // PATHS_EDITABLE, IDENTITY_EDITABLE: which edits take input.
  CModulePropertiesDlg(QWidget *parent, bool pathsEditable, bool identityEditable);

  void SetValues(const std::string &identity, const std::string &rootOid, const std::string &sourcePath,
                 const std::string &databasePath);

  [[nodiscard]] QLineEdit *Identity() const { return identity_; }
  [[nodiscard]] QLineEdit *RootOid() const { return rootOid_; }
  [[nodiscard]] QLineEdit *SourcePath() const { return sourcePath_; }
  [[nodiscard]] QLineEdit *DatabasePath() const { return databasePath_; }

 private:
  QLineEdit *identity_;
  QLineEdit *rootOid_;
  QLineEdit *sourcePath_;
  QLineEdit *databasePath_;
};

}  // namespace atlas
