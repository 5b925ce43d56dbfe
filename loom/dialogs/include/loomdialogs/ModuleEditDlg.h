// CModuleEditDlg ("Edit Module Properties"): one module's identity with the
// source file that defines it or the module it is an alias of. Import mode
// answers the compiler's question about a module it cannot find (with
// "S&kip"); edit mode serves the aliases page. A source file is accepted
// only after a check run of the compiler found the module in it.
#pragma once

#include <memory>

#include "loomcompiling/BuildHost.h"
#include "loomdialogs/DialogHost.h"
#include "loomdialogs/DialogSupport.h"
#include "loomdialogs/SourceCheck.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace loom {

inline constexpr int kIdSkip = 3;

class CModuleEditDlg : public CLoomDialog, public CCallbackDialog {
 public:
  enum Mode { kEditMode = 0, kImportMode = 1 };
  CModuleEditDlg(IDialogHost &host, int mode, QWidget *parent = nullptr);

  // The fields: set before the dialog opens, read after OK.
  QString identity;
  QString sourcePath;
  bool aliased = false;
  QString aliasTarget;

  // Fills the controls from the fields; done by exec() and show().
  void InitDialog();
  void OnBrowse();
  void OnOK();
  void CheckFinished(int finished) override;
  // The check job is running.
  bool Checking() const { return check_.Running(); }

  void setVisible(bool visible) override;
  void reject() override;

 private:
  void ApplyAliasedState();
  void ControlsToFields();
  void Fail(const QString &text, const QString &caption);

  IDialogHost &host_;
  int mode_;
  bool initialised_ = false;
  CSourceCheck check_;
  QLineEdit *identityEdit_;
  QLineEdit *pathEdit_;
  QCheckBox *aliasedBox_;
  QComboBox *aliasBox_;
};

}  // namespace loom
