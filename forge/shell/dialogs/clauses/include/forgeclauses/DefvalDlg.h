// "Default Value": a DEFVAL's text, its kind (how it is written) and its
// empty flag, with the kinds the object's SYNTAX allows. The caller sets the
// three values before DoModal and takes them back after OK while the dialog
// is not read-only; the dialog turns read-only by itself while the view
// shows an older revision or when the SYNTAX's type cannot be resolved.
#pragma once

#include <string>

#include "forgeclauses/ClauseView.h"
#include "forgeclauses/DefvalRules.h"
#include "kxdocview/DialogBase.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace forge {
class CSyntax;
}
namespace forge::forms {
class CNumEditCtrl;
}

namespace forge::clauses {

class CDefvalDlg : public kx::docview::CDialogBase {
 public:
  CDefvalDlg(const CSyntax *syntax, bool readOnly, const ClauseView &view, QWidget *parent = nullptr);
  ~CDefvalDlg() override;

  void SetValue(const std::string &text, int kind, int empty) {
    text_ = text;
    kind_ = kind;
    empty_ = empty;
  }
  const std::string &Text() const { return text_; }
  int Kind() const { return kind_; }
  int Empty() const { return empty_; }
  bool IsReadOnly() const { return readOnly_; }
  int BaseType() const { return base_; }
  int Refinement() const { return refinement_; }

  // Sets up the controls from the values; DoModal does it first.
  void OnInitDialog();
  int DoModal();

  QLineEdit *SyntaxEdit() const { return syntax_; }
  QPushButton *SyntaxButton() const { return syntaxButton_; }
  QRadioButton *KindRadio(int kind) const { return radios_[kind]; }
  forms::CNumEditCtrl *ValueEdit() const { return value_; }
  QCheckBox *EmptyBox() const { return empty_box_; }

  void OnKindClicked(int kind);
  void OnEmptyClicked();
  void OnSyntaxButton();
  void accept() override;

 private:
  void Build();
  void Classify();
  void ApplyKind();
  int CheckedKind() const;

  const CSyntax *syntaxIn_;
  ClauseView view_;
  bool readOnly_;
  std::string text_;
  int kind_ = -1;
  int empty_ = 0;
  std::string typeName_;
  int base_ = -1;
  int refinement_ = 0;
  DefvalClass class_{};

  QLineEdit *syntax_ = nullptr;
  QPushButton *syntaxButton_ = nullptr;
  QButtonGroup *kinds_ = nullptr;
  QRadioButton *radios_[6] = {};
  forms::CNumEditCtrl *value_ = nullptr;
  QCheckBox *empty_box_ = nullptr;
};

}  // namespace forge::clauses
