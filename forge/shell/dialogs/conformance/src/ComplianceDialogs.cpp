// The MODULE, MANDATORY-GROUPS and GROUP/OBJECT dialogs of MODULE-COMPLIANCE.
#include "forgeconformance/ComplianceDialogs.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "DialogRows.h"
#include "forgemodel/ComponentKinds.h"

namespace forge::conformance {
using detail::ListWithButtons;
using detail::Q;

namespace {

const std::vector<std::pair<const char *, int>> &MinAccess() {
  static const std::vector<std::pair<const char *, int>> names = {{"accessible-for-notify", kAccessForNotify},
                                                                  {"not-accessible", kAccessNotAccessible},
                                                                  {"read-create", kAccessReadCreate},
                                                                  {"read-only", kAccessReadOnly},
                                                                  {"read-write", kAccessReadWrite}};
  return names;
}

QString ComplianceSyntaxName(const CSyntax *syntax) {
  return syntax != nullptr ? QString::fromStdString(syntax->TypeName()) : QString();
}

std::vector<std::string> GroupsOf(const CMCModuleItem &item) {
  return NamesOf(item, &CMCModuleItem::GetMandatoryGroupCount, &CMCModuleItem::GetMandatoryGroup);
}

}  // namespace

// --- Modules -------------------------------------------------------------------

CMCModuleDlg::CMCModuleDlg(const ClauseContext &context, bool readOnly, CModuleComplianceComponent &component,
                           QWidget *parent)
    : ItemListDialog(context, readOnly, parent), component_(component) {
  setWindowTitle(QStringLiteral("Modules"));
  setObjectName(QStringLiteral("CMCModuleDlg"));
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(ListWithButtons(this, QStringLiteral("&Modules:"), list_, add_, edit_, remove_), 1);
  layout->addWidget(detail::OkCancel(this));
  for (int i = 0; i < component.GetModuleCount(); ++i) {
    std::unique_ptr<CMCModuleItem> copy = component.GetModule(i)->CopyToNew();
    if (!copy) continue;
    const QString text = Q(copy->GetModuleName());
    AppendEntry(std::move(copy), text, ModuleIcon());
  }
  resize(360, 260);
}

void CMCModuleDlg::OnAdd() {
  if (readOnly_) return;
  CMCModuleDetailsDlg details(context_, readOnly_, nullptr, this);
  if (details.DoModal() != 1 || readOnly_) return;
  std::unique_ptr<CMCModuleItem> item = details.TakeItem();
  if (!item) return;
  const QString text = Q(item->GetModuleName());
  AppendEntry(std::move(item), text, ModuleIcon());
}

void CMCModuleDlg::OnEdit() {
  const int row = SelectedRow();
  CMCModuleItem *item = EntryItem(row);
  if (item == nullptr) return;
  CMCModuleDetailsDlg details(context_, readOnly_, item, this);
  (void)details.DoModal();
  SetEntryText(row, Q(item->GetModuleName()));
}

void CMCModuleDlg::accept() {
  if (!readOnly_) {
    component_.RemoveAllModules();
    for (std::unique_ptr<CMCModuleItem> &item : TakeEntries()) component_.AddModule(std::move(item));
  }
  QDialog::accept();
}

// --- Module Details -----------------------------------------------------------

CMCModuleDetailsDlg::CMCModuleDetailsDlg(const ClauseContext &context, bool readOnly, CMCModuleItem *item,
                                         QWidget *parent)
    : ItemListDialog(context, readOnly, parent), item_(item) {
  setWindowTitle(QStringLiteral("Module Details"));
  setObjectName(QStringLiteral("CMCModuleDetailsDlg"));
  auto *layout = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  auto *moduleLabel = new QLabel(QStringLiteral("&Module:"), this);
  module_ = new QLineEdit(this);
  moduleLabel->setBuddy(module_);
  grid->addWidget(moduleLabel, 0, 0);
  grid->addWidget(module_, 0, 1, 1, 2);
  detail::FieldRow groups = detail::AddFieldRow(grid, 1, QStringLiteral("Mandatory &groups:"), false, this);
  groups_ = groups.edit;
  groupsButton_ = groups.dots;
  layout->addLayout(grid);
  layout->addLayout(
      ListWithButtons(this, QStringLiteral("&Conditional groups or exception"), list_, add_, edit_, remove_),
      1);
  layout->addWidget(detail::OkCancel(this));

  if (item_ != nullptr) {
    module_->setText(Q(item_->GetModuleName()));
    groups_->setText(QString::fromStdString(JoinNames(GroupsOf(*item_))));
    groups_->setCursorPosition(0);
    for (const auto &group : item_->Items()) {
      std::unique_ptr<CMCGroupItem> copy = group->CopyToNew();
      if (!copy) continue;
      const QString text = Q(copy->GetName());
      const int kind = copy->GetItemType();
      AppendEntry(std::move(copy), text, GroupKindIcon(kind));
    }
  }
  module_->setEnabled(!readOnly_);
  groupsButton_->setEnabled(context_.CanSelectNodes());
  connect(groupsButton_, &QPushButton::clicked, this, [this] { OnMandatoryGroups(); });
  resize(440, 320);
}

void CMCModuleDetailsDlg::EnsureItem() {
  if (item_ != nullptr) return;
  created_ = std::make_unique<CMCModuleItem>();
  item_ = created_.get();
}

void CMCModuleDetailsDlg::OnMandatoryGroups() {
  EnsureItem();
  std::vector<std::string> chosen;
  if (!context_.SelectNodes(kSelectGroups, readOnly_, GroupsOf(*item_), &chosen) || readOnly_) return;
  // The item changes at once: Cancel of this dialog keeps the new groups.
  item_->RemoveAllMandatoryGroups();
  for (const std::string &name : chosen) item_->AddMandatoryGroup(name.c_str());
  groups_->setText(QString::fromStdString(JoinNames(GroupsOf(*item_))));
  groups_->setCursorPosition(0);
}

void CMCModuleDetailsDlg::OnAdd() {
  if (readOnly_) return;
  CMCGroupDlg group(context_, readOnly_, nullptr, this);
  if (group.DoModal() != 1 || readOnly_) return;
  std::unique_ptr<CMCGroupItem> item = group.TakeItem();
  if (!item) return;
  const QString text = Q(item->GetName());
  const int kind = item->GetItemType();
  AppendEntry(std::move(item), text, GroupKindIcon(kind));
}

void CMCModuleDetailsDlg::OnEdit() {
  const int row = SelectedRow();
  const CMCGroupItem *item = EntryItem(row);
  if (item == nullptr) return;
  std::unique_ptr<CMCGroupItem> copy = item->CopyToNew();
  if (!copy) return;
  CMCGroupDlg group(context_, readOnly_, std::move(copy), this);
  if (group.DoModal() != 1 || readOnly_) return;
  std::unique_ptr<CMCGroupItem> edited = group.TakeItem();
  if (!edited) return;
  const QString text = Q(edited->GetName());
  const int kind = edited->GetItemType();
  SetEntry(row, std::move(edited), text, GroupKindIcon(kind));
}

void CMCModuleDetailsDlg::accept() {
  if (!readOnly_) {
    EnsureItem();
    std::string name = module_->text().trimmed().toStdString();
    if (name.empty()) name = context_.ModuleName();
    item_->SetModuleName(name.c_str());
    item_->RemoveAllGroupItems();
    for (std::unique_ptr<CMCGroupItem> &group : TakeEntries()) item_->AddGroupItem(std::move(group));
  }
  QDialog::accept();
}

// --- Group or Object ----------------------------------------------------------

CMCGroupDlg::CMCGroupDlg(const ClauseContext &context, bool readOnly, std::unique_ptr<CMCGroupItem> item,
                         QWidget *parent)
    : QDialog(parent), context_(context), readOnly_(readOnly), item_(std::move(item)) {
  if (!item_) item_ = std::make_unique<CMCGroupItem>();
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
  kinds->addButton(group_, CMCGroupItem::kGroup);
  kinds->addButton(object_, CMCGroupItem::kObject);
  layout->addWidget(define);

  auto *grid = new QGridLayout;
  nameLabel_ = new QLabel(QStringLiteral("&Group:"), this);
  name_ = new QLineEdit(this);
  nameLabel_->setBuddy(name_);
  grid->addWidget(nameLabel_, 0, 0);
  grid->addWidget(name_, 0, 1, 1, 3);
  detail::FieldRow syntax = detail::AddFieldRow(grid, 1, QStringLiteral("&Syntax:"), true, this);
  detail::FieldRow write = detail::AddFieldRow(grid, 2, QStringLiteral("&Write Syntax:"), true, this);
  auto *accessLabel = new QLabel(QStringLiteral("Min &Access:"), this);
  minAccess_ = new QComboBox(this);
  accessLabel->setBuddy(minAccess_);
  accessRemove_ = detail::SmallRemoveButton(this);
  grid->addWidget(accessLabel, 3, 0);
  grid->addWidget(minAccess_, 3, 1, 1, 2);
  grid->addWidget(accessRemove_, 3, 3);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  auto *bottom = new QHBoxLayout;
  more_ = new QPushButton(QStringLiteral("&More..."), this);
  bottom->addWidget(more_);
  bottom->addStretch(1);
  bottom->addWidget(detail::OkCancel(this));
  layout->addLayout(bottom);
  syntax_ = syntax.edit;
  syntaxButton_ = syntax.dots;
  syntaxRemove_ = syntax.remove;
  writeSyntax_ = write.edit;
  writeSyntaxButton_ = write.dots;
  writeSyntaxRemove_ = write.remove;

  name_->setText(Q(item_->GetName()));
  syntax_->setText(ComplianceSyntaxName(item_->GetSyntax()));
  writeSyntax_->setText(ComplianceSyntaxName(item_->GetWriteSyntax()));
  (item_->GetItemType() == CMCGroupItem::kObject ? object_ : group_)->setChecked(true);
  detail::FillAccess(minAccess_, MinAccess(), item_->GetMinAccess());
  more_->setEnabled(context_.CanEditDescription());

  connect(group_, &QRadioButton::clicked, this, [this] { ApplyKind(); });
  connect(object_, &QRadioButton::clicked, this, [this] { ApplyKind(); });
  connect(syntaxButton_, &QPushButton::clicked, this, [this] { OnSyntax(false); });
  connect(writeSyntaxButton_, &QPushButton::clicked, this, [this] { OnSyntax(true); });
  connect(syntaxRemove_, &QPushButton::clicked, this, [this] { OnRemoveSyntax(false); });
  connect(writeSyntaxRemove_, &QPushButton::clicked, this, [this] { OnRemoveSyntax(true); });
  connect(accessRemove_, &QPushButton::clicked, this, [this] {
    if (readOnly_) return;
    item_->SetMinAccess(kAccessNone);
    minAccess_->setCurrentIndex(-1);
  });
  connect(more_, &QPushButton::clicked, this, [this] { OnMore(); });
  ApplyKind();
  resize(440, sizeHint().height());
}

// The refinements belong to OBJECT clauses; a GROUP keeps their values
// but shows them disabled.
void CMCGroupDlg::ApplyKind() {
  const bool object = object_->isChecked();
  nameLabel_->setText(object ? QStringLiteral("O&bject:") : QStringLiteral("&Group:"));
  for (QWidget *w : std::initializer_list<QWidget *>{syntax_, writeSyntax_}) w->setEnabled(object);
  syntaxButton_->setEnabled(object && context_.CanEditSyntax());
  writeSyntaxButton_->setEnabled(object && context_.CanEditSyntax());
  minAccess_->setEnabled(object && !readOnly_);
  for (QPushButton *remove : {syntaxRemove_, writeSyntaxRemove_, accessRemove_})
    remove->setEnabled(object && !readOnly_);
  group_->setEnabled(!readOnly_);
  object_->setEnabled(!readOnly_);
  name_->setEnabled(!readOnly_);
}

void CMCGroupDlg::OnSyntax(bool write) {
  if (!item_) return;
  CSyntax *old = write ? item_->GetWriteSyntax() : item_->GetSyntax();
  std::unique_ptr<CSyntax> made;
  std::string typeName;
  if (!context_.EditSyntax(old, readOnly_, &made, &typeName) || readOnly_ || !made) return;
  (write ? writeSyntax_ : syntax_)->setText(QString::fromStdString(typeName));
  if (write)
    item_->SetWriteSyntax(std::move(made));
  else
    item_->SetSyntax(std::move(made));
}

void CMCGroupDlg::OnRemoveSyntax(bool write) {
  if (readOnly_ || !item_) return;
  if (write) {
    writeSyntax_->clear();
    item_->RemoveWriteSyntax();
  } else {
    syntax_->clear();
    item_->RemoveSyntax();
  }
}

void CMCGroupDlg::OnMore() {
  if (!item_ || !context_.editDescription) return;
  std::string text = item_->GetDescription() != nullptr ? item_->GetDescription() : "";
  if (context_.editDescription(readOnly_, &text) && !readOnly_) item_->SetDescription(text.c_str());
}

void CMCGroupDlg::accept() {
  if (!readOnly_ && item_) {
    item_->SetName(name_->text().trimmed().toStdString().c_str());
    item_->SetItemType(object_->isChecked() ? CMCGroupItem::kObject : CMCGroupItem::kGroup);
    item_->SetMinAccess(detail::SelectedAccess(minAccess_));
  }
  QDialog::accept();
}

void CMCGroupDlg::reject() {
  item_.reset();
  QDialog::reject();
}

}  // namespace forge::conformance
