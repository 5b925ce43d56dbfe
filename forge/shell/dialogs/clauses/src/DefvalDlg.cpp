// "Default Value".
#include "forgeclauses/DefvalDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "forgeclauses/SyntaxDlg.h"
#include "forgeforms/MenuEdit.h"
#include "forgemodel/ComponentKinds.h"
#include "forgemodel/Syntax.h"
#include "forgetree/TreeEditor.h"

namespace forge::clauses {

// Shows a default value for one syntax and lets the user edit its kind, its text and whether it is
// empty. DoModal fills the widgets through OnInitDialog before exec, so text_, kind_ and empty_
// must hold the incoming value by then. Classify turns the syntax into a base type and a set of
// permitted kinds, and ApplyKind fits the value field to the checked kind. Edits stay in the
// widgets until accept checks them and writes them back to those three members.
CDefvalDlg::CDefvalDlg(const CSyntax *syntax, bool readOnly, const ClauseView &view, QWidget *parent)
    : kx::docview::CDialogBase(parent), syntaxIn_(syntax), view_(view), readOnly_(readOnly) {
  Build();
}

CDefvalDlg::~CDefvalDlg() = default;

void CDefvalDlg::Build() {
  setWindowTitle(QStringLiteral("Default Value"));
  auto *layout = new QVBoxLayout(this);
  auto *top = new QGridLayout;
  auto *syntaxLabel = new QLabel(QStringLiteral("&Syntax:"), this);
  syntax_ = new QLineEdit(this);
  syntax_->setReadOnly(true);
  syntaxLabel->setBuddy(syntax_);
  syntaxButton_ = new QPushButton(QStringLiteral("..."), this);
  syntaxButton_->setAutoDefault(false);
  syntaxButton_->setFixedWidth(syntaxButton_->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
  top->addWidget(syntaxLabel, 0, 0);
  top->addWidget(syntax_, 0, 1);
  top->addWidget(syntaxButton_, 0, 2);
  layout->addLayout(top);

  auto *box = new QGroupBox(this);
  auto *grid = new QGridLayout(box);
  kinds_ = new QButtonGroup(this);
  const char *const captions[6] = {"&Binary string", "&Hexadecimal string", "&Character string",
                                   "&Object identifier", "&Integer", "&Name"};
  // The index becomes the button id and is later used as the kind itself, so the captions must
  // stay in the order of the kind values. The grid fills by column: i = 4 lands in row 1, column
  // 1, beside the hexadecimal kind.
  for (int i = 0; i < 6; ++i) {
    radios_[i] = new QRadioButton(QString::fromUtf8(captions[i]), box);
    kinds_->addButton(radios_[i], i);
    grid->addWidget(radios_[i], i % 3, i / 3);
  }
  layout->addWidget(box);

  auto *valueRow = new QGridLayout;
  auto *valueLabel = new QLabel(QStringLiteral("Default &value"), this);
  value_ = new forms::CNumEditCtrl(this);
  valueLabel->setBuddy(value_);
  empty_box_ = new QCheckBox(QStringLiteral("&Empty"), this);
  valueRow->addWidget(valueLabel, 0, 0);
  valueRow->addWidget(value_, 0, 1);
  valueRow->addWidget(empty_box_, 1, 1);
  valueRow->setColumnStretch(1, 1);
  layout->addLayout(valueRow);
  layout->addStretch(1);

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CDefvalDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CDefvalDlg::reject);
  // idClicked and clicked fire on user clicks, not on setChecked, so the preset made in Classify
  // does not run OnKindClicked and wipe the stored text.
  connect(kinds_, &QButtonGroup::idClicked, this, &CDefvalDlg::OnKindClicked);
  connect(empty_box_, &QCheckBox::clicked, this, &CDefvalDlg::OnEmptyClicked);
  connect(syntaxButton_, &QPushButton::clicked, this, &CDefvalDlg::OnSyntaxButton);
  resize(400, 260);
}

// The order matters: Classify needs the final say on the revision, ApplyKind needs the radio
// Classify has checked, and the last line needs the Empty box in its final state.
void CDefvalDlg::OnInitDialog() {
  if (!readOnly_ && view_.editor != nullptr) {
    const ComponentTree &tree = view_.editor->Tree();
    if (tree.GetShownRevision() != tree.GetNextRevisionNumber()) readOnly_ = true;
  }
  Classify();
  ApplyKind();
  value_->setEnabled(!empty_box_->isChecked() && !class_.noValue);
}

int CDefvalDlg::DoModal() {
  OnInitDialog();
  return exec();
}

void CDefvalDlg::Classify() {
  base_ = -1;
  refinement_ = -1;
  if (syntaxIn_ != nullptr) {
    refinement_ = syntaxIn_->GetKind();
    if (view_.editor != nullptr) {
      const CForgeDoc &doc = view_.editor->Document();
      base_ = doc.BaseTypeOf(syntaxIn_);
      if (base_ == kTypeInteger && refinement_ == kSyntaxSimple) {
        // A type of the module's own takes the refinement of its definition
        // (a SYNTAX naming an enumerated convention is an enumeration).
        const CSyntax *at = syntaxIn_;
        // The step limit ends the walk even if definitions refer to each other in a circle: with
        // 10 listed types it takes at most 11 steps.
        for (size_t steps = 0; steps <= doc.GetTypeList().size() && refinement_ == kSyntaxSimple; ++steps) {
          const CSyntax *defining = doc.FindDefiningSyntax(at);
          if (defining == nullptr || defining == at) break;
          refinement_ = defining->GetKind();
          at = defining;
        }
      }
    }
    // A syntax whose base cannot be resolved, also for want of an editor, can be viewed but not
    // edited. With no syntax at all this line is not reached and editing stays possible.
    if (base_ < 0) readOnly_ = true;
    typeName_ = syntaxIn_->TypeName();
  }
  syntax_->setText(QString::fromStdString(typeName_));
  syntaxButton_->setEnabled(base_ >= 0);
  class_ = ClassifyDefval(base_, refinement_);
  if (readOnly_) {
    for (QRadioButton *radio : radios_) radio->setEnabled(false);
    value_->setReadOnly(true);
  } else {
    for (int i = 0; i < 6; ++i) radios_[i]->setEnabled((class_.kinds & KindBit(i)) != 0);
    // The preset applies just when no kind is stored; an existing kind stays checked even if its
    // radio is disabled.
    if (kind_ < 0 && class_.defaultKind != kKeepKind) kind_ = class_.defaultKind;
  }
  value_->setText(QString::fromStdString(text_));
  empty_box_->setChecked(empty_ != 0);
  // An exclusive group refuses to uncheck its checked button. Lifting the rule for a moment lets
  // kind_ = -1 leave all six radios clear.
  kinds_->setExclusive(false);
  for (int i = 0; i < 6; ++i) radios_[i]->setChecked(i == kind_);
  kinds_->setExclusive(true);
}

void CDefvalDlg::ApplyKind() {
  const int kind = CheckedKind();
  const DefvalKindRule rule = RuleOfKind(kind, base_);
  if (rule.editMode >= 0) {
    value_->SetMode(rule.editMode);
    value_->SetAllowMinus(rule.allowMinus);
  }
  empty_box_->setEnabled(rule.emptyEnabled && !readOnly_ && !class_.noValue);
}

int CDefvalDlg::CheckedKind() const {
  const int id = kinds_->checkedId();
  return id >= 0 && id < 6 ? id : -1;
}

void CDefvalDlg::OnKindClicked(int) {
  // Text of one kind may be invalid in the next, as "FF" is for a binary string, so the field
  // starts afresh.
  value_->clear();
  ApplyKind();
  // A kind without an empty value takes a value.
  if (!empty_box_->isEnabled() && empty_box_->isChecked()) {
    empty_box_->setChecked(false);
    value_->setEnabled(!class_.noValue);
  }
}

void CDefvalDlg::OnEmptyClicked() { value_->setEnabled(!empty_box_->isChecked() && !class_.noValue); }

void CDefvalDlg::OnSyntaxButton() {
  if (syntaxIn_ == nullptr) return;
  CSyntaxDlg dlg(syntaxIn_, true, &view_, nullptr, nullptr, this);
  (void)dlg.DoModal();
}

void CDefvalDlg::accept() {
  if (!readOnly_) {
    const int kind = CheckedKind();
    const std::string text = value_->text().toStdString();
    // A ticked but disabled Empty box does not count.
    const bool empty = empty_box_->isChecked() && empty_box_->isEnabled();
    if (class_.noValue) {
      // A type that takes no default value offers nothing to enter; one the
      // object already carries (an imported module's) stays as it was.
      CDialogBase::accept();
      return;
    }
    // Blank text skips the check and is stored with empty_ = 0, which keeps it distinct from a
    // ticked Empty box.
    if (!empty && !text.empty()) {
      const std::string problem = CheckDefvalText(kind, base_, text, empty);
      if (!problem.empty()) {
        Say(&view_, this, problem, "Error", QuestionIcon::kError);
        value_->setFocus();
        return;
      }
    }
    text_ = empty ? std::string() : DefvalTextToKeep(kind, base_, text);
    kind_ = kind;
    empty_ = empty ? 1 : 0;
  }
  CDialogBase::accept();
}

}  // namespace forge::clauses
