// The MODULE, MANDATORY-GROUPS and GROUP/OBJECT dialogs of MODULE-COMPLIANCE.
#include "forgeconformance/ComplianceDialogs.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>

#include "ModuleClauseDialogsImpl.h"
#include "forgemodel/ComponentKinds.h"

namespace forge::conformance {

// Instantiates the shared dialog templates for the MODULE-COMPLIANCE types and supplies their
// captions, icons and access keywords. The refinement dialog handles both GROUP and OBJECT clauses
// through two radio buttons. ApplyKind turns the checked button into the name caption and the
// enabled state of the other controls, and accept turns it into the item's type. Switching the
// kind changes no stored value until OK.
template class RefinedClauseDialog<CMCGroupItem>;
template class ModuleDetailsDialog<CMCModuleItem, CMCGroupItem, CMCGroupDlg>;
template class ModuleClausesDialog<CModuleComplianceComponent, CMCModuleItem, CMCModuleDetailsDlg>;

namespace {

// This list differs from the variation keywords: it has not-accessible, but neither
// not-implemented nor write-only.
const std::vector<std::pair<const char *, int>> &MinAccess() {
  static const std::vector<std::pair<const char *, int>> names = {{"accessible-for-notify", kAccessForNotify},
                                                                  {"not-accessible", kAccessNotAccessible},
                                                                  {"read-create", kAccessReadCreate},
                                                                  {"read-only", kAccessReadOnly},
                                                                  {"read-write", kAccessReadWrite}};
  return names;
}

// Adapts the item to the kind number GroupKindIcon expects and matches the EntryIcon pointer type.
QIcon GroupEntryIcon(const CMCGroupItem &item) {
  return GroupKindIcon(item.GetItemType());
}

// In the member order of ModuleDetailsLabels, ending with the width.
constexpr ModuleDetailsLabels kModuleLabels{"CMCModuleDetailsDlg", "&Module:", "Mandatory &groups:",
                                            "&Conditional groups or exception", 440};

}  // namespace

// --- Modules -------------------------------------------------------------------

CMCModuleDlg::CMCModuleDlg(const ClauseContext &context, bool readOnly, CModuleComplianceComponent &component,
                           QWidget *parent)
    : ModuleClausesDialog(context, readOnly, component, parent, QStringLiteral("CMCModuleDlg"),
                          QStringLiteral("&Modules:")) {}

// --- Module Details -----------------------------------------------------------

CMCModuleDetailsDlg::CMCModuleDetailsDlg(const ClauseContext &context, bool readOnly, CMCModuleItem *item,
                                         QWidget *parent)
    : ModuleDetailsDialog(context, readOnly, item, parent, kModuleLabels, GroupEntryIcon) {}

// --- Group or Object ----------------------------------------------------------

CMCGroupDlg::CMCGroupDlg(const ClauseContext &context, bool readOnly, std::unique_ptr<CMCGroupItem> item,
                         QWidget *parent)
    : RefinedClauseDialog(context, readOnly, std::move(item), parent) {
  setWindowTitle(QStringLiteral("Group or Object"));
  setObjectName(QStringLiteral("CMCGroupDlg"));
  auto *layout = new QVBoxLayout(this);
  auto *define = new QGroupBox(QStringLiteral("&Define"), this);
  auto *defineLayout = new QHBoxLayout(define);
  group_ = new QRadioButton(QStringLiteral("&Conditional group"), define);
  object_ = new QRadioButton(QStringLiteral("&Object type exception"), define);
  defineLayout->addWidget(group_);
  defineLayout->addWidget(object_);
  defineLayout->addStretch(1);
  auto *kinds = new QButtonGroup(this);
  // The button ids are the model's item types, although the code here reads the kind from
  // isChecked.
  kinds->addButton(group_, CMCGroupItem::kGroup);
  kinds->addButton(object_, CMCGroupItem::kObject);
  layout->addWidget(define);

  // The name caption is only a start value; ApplyKind sets it to fit the kind.
  QGridLayout *grid = AddClauseRows(QStringLiteral("&Group:"), QStringLiteral("Min &Access:"));
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  // The returned button box is not needed, since this dialog does not tie OK to the name field.
  AddMoreRow(layout);

  (item_->GetItemType() == CMCGroupItem::kObject ? object_ : group_)->setChecked(true);
  // The combo is filled for a GROUP too, so its stored access is there to be written back at OK.
  detail::FillAccess(access_, MinAccess(), item_->GetMinAccess());
  more_->setEnabled(context_.CanEditDescription());

  // clicked fires for user actions but not for setChecked, so the initial choice above does not
  // reach ApplyKind; the direct call below does that.
  connect(group_, &QRadioButton::clicked, this, [this] { ApplyKind(); });
  connect(object_, &QRadioButton::clicked, this, [this] { ApplyKind(); });
  ConnectClauseButtons();
  // Has to come after AddClauseRows and AddMoreRow, because it works on the widgets they create.
  ApplyKind();
  resize(440, sizeHint().height());
}

// The refinements belong to OBJECT clauses; a GROUP keeps their values
// but shows them disabled.
void CMCGroupDlg::ApplyKind() {
  // Enabled states are recomputed in full from the kind, the mode and the context, so calling this
  // repeatedly, in any order of clicks, gives the same result.
  const bool object = object_->isChecked();
  nameLabel_->setText(object ? QStringLiteral("O&bject:") : QStringLiteral("&Group:"));
  for (QWidget *w : std::initializer_list<QWidget *>{syntax_, writeSyntax_}) w->setEnabled(object);
  // readOnly_ is left out here on purpose of viewing: an OBJECT's syntax buttons stay enabled in
  // that mode, while the access combo and the Remove buttons do not.
  syntaxButton_->setEnabled(object && context_.CanEditSyntax());
  writeSyntaxButton_->setEnabled(object && context_.CanEditSyntax());
  access_->setEnabled(object && !readOnly_);
  for (QPushButton *remove : {syntaxRemove_, writeSyntaxRemove_, accessRemove_})
    remove->setEnabled(object && !readOnly_);
  group_->setEnabled(!readOnly_);
  object_->setEnabled(!readOnly_);
  name_->setEnabled(!readOnly_);
}

void CMCGroupDlg::accept() {
  // In read-only mode OK just closes the dialog and the item stays as it was.
  if (!readOnly_ && item_) {
    item_->SetName(name_->text().trimmed().toStdString().c_str());
    item_->SetItemType(object_->isChecked() ? CMCGroupItem::kObject : CMCGroupItem::kGroup);
    // Written for a GROUP as well: the disabled combo still holds its selection, so switching from
    // OBJECT to GROUP does not discard the access keyword.
    item_->SetMinAccess(detail::SelectedAccess(access_));
  }
  CDialogBase::accept();
}

}  // namespace forge::conformance
