// "Syntax Details": the choice of a SYNTAX's type and of its refinement (a
// list of values or sizes, or of enumerated labels). The dialog works on a
// copy: the SYNTAX it is given stays as it was, and OK builds a new one
// that the caller takes over.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forgeclauses/ClauseView.h"
#include "forgemodel/Syntax.h"
#include "forgemodel/TypeList.h"
#include "kxdocview/DialogBase.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace forge::forms {
class CNumEditCtrl;
}

namespace forge::clauses {

class CSyntaxDlg : public kx::docview::CDialogBase {
 public:
  // syntax, view, definedName and list may each be null. Without a list the
  // type list is the document's.
  CSyntaxDlg(const CSyntax *syntax, bool readOnly, const ClauseView *view, const char *definedName,
             const TypeList *list, QWidget *parent = nullptr);
  ~CSyntaxDlg() override;

  int DoModal() { return exec(); }

  // After OK: when read-only nothing was changed; the chosen type
  // identifier is -1 when no SYNTAX was built.
  bool IsReadOnly() const { return readOnly_; }
  int ChosenType() const { return chosenType_; }
  const std::string &ChosenTypeName() const { return chosenName_; }
  std::unique_ptr<CSyntax> TakeSyntax() { return std::move(result_); }

  // The state the controls show.
  int Kind() const { return kind_; }
  int BaseType() const { return base_; }
  bool RemovalAllowed() const { return removalAllowed_; }
  int ChangingEntry() const { return changing_; }
  std::vector<std::string> Entries() const;

  QComboBox *TypeCombo() const { return types_; }
  QRadioButton *KindRadio(int kind) const { return radios_[kind]; }
  QLabel *FromLabel() const { return fromLabel_; }
  QLabel *ToLabel() const { return toLabel_; }
  forms::CNumEditCtrl *FromEdit() const { return from_; }
  forms::CNumEditCtrl *ToEdit() const { return to_; }
  QListWidget *List() const { return list_; }
  QPushButton *AddButton() const { return add_; }
  QPushButton *RemoveButton() const { return remove_; }
  QPushButton *OkButton() const { return ok_; }

  // The handlers (the controls call them; tests may too).
  void OnTypeSelected(int index);
  void OnKindClicked(int kind);
  void OnAdd();
  void OnRemove();
  void accept() override;

 private:
  void Build();
  void Open(const CSyntax *syntax);
  int PositionOf(int index) const;
  int ResolveBase(int position) const;
  void ShowControls();
  void DisableAll();
  void ApplyRevisionLock(const CSyntax *syntax);
  void OnSelectionChanged();
  void FinishAdd();
  bool ReadSecond(int32_t *value);
  int Say(const std::string &text, const char *caption, QuestionIcon icon,
          QuestionButtons buttons = QuestionButtons::kOk);

  ClauseView view_{};
  bool hasView_ = false;
  const TypeList *typeList_ = nullptr;
  std::string definedName_;
  int builtIns_ = -1;
  int smiVersion_ = -1;
  bool readOnly_ = false;
  bool typeSelected_ = false;
  bool removalAllowed_ = true;
  int changing_ = -1;
  int kind_ = 0;
  int base_ = -1;
  int acceptedKind_ = 0;
  int acceptedType_ = 0;
  int chosenType_ = -1;
  std::string chosenName_;
  std::unique_ptr<CSyntax> result_;

  QComboBox *types_ = nullptr;
  QGroupBox *kindBox_ = nullptr;
  QButtonGroup *kindGroup_ = nullptr;
  QRadioButton *radios_[3] = {};
  QLabel *fromLabel_ = nullptr;
  QLabel *toLabel_ = nullptr;
  forms::CNumEditCtrl *from_ = nullptr;
  forms::CNumEditCtrl *to_ = nullptr;
  QListWidget *list_ = nullptr;
  QPushButton *add_ = nullptr;
  QPushButton *remove_ = nullptr;
  QPushButton *ok_ = nullptr;
  QPushButton *cancel_ = nullptr;
};

}  // namespace forge::clauses
