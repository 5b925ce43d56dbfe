// The SUPPORTS, INCLUDES and VARIATION dialogs of AGENT-CAPABILITIES.
#include "forgeconformance/CapabilityDialogs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "DialogRows.h"
#include "forgemodel/ComponentKinds.h"

namespace forge::conformance {
using detail::ListWithButtons;
using detail::Q;

namespace {

const std::vector<std::pair<const char *, int>> &VariationAccess() {
  static const std::vector<std::pair<const char *, int>> names = {{"accessible-for-notify", kAccessForNotify},
                                                                  {"not-implemented", kAccessNotImplemented},
                                                                  {"read-create", kAccessReadCreate},
                                                                  {"read-only", kAccessReadOnly},
                                                                  {"read-write", kAccessReadWrite},
                                                                  {"write-only", kAccessWriteOnly}};
  return names;
}

QString SyntaxName(const CSyntax *syntax) {
  return syntax != nullptr ? QString::fromStdString(syntax->TypeName()) : QString();
}

}  // namespace

// --- Modules -------------------------------------------------------------------

CACModuleDlg::CACModuleDlg(const ClauseContext &context, bool readOnly,
                           CAgentCapabilitiesComponent &component, QWidget *parent)
    : ItemListDialog(context, readOnly, parent), component_(component) {
  setWindowTitle(QStringLiteral("Modules"));
  setObjectName(QStringLiteral("CACModuleDlg"));
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(ListWithButtons(this, QStringLiteral("&Supports:"), list_, add_, edit_, remove_), 1);
  layout->addWidget(detail::OkCancel(this));
  for (int i = 0; i < component.GetModuleCount(); ++i) {
    std::unique_ptr<CACModuleItem> copy = component.GetModule(i)->CopyToNew();
    if (!copy) continue;
    const QString text = Q(copy->GetModuleName());
    AppendEntry(std::move(copy), text, ModuleIcon());
  }
  resize(360, 260);
}

void CACModuleDlg::OnAdd() {
  if (readOnly_) return;
  CACModuleDetailsDlg details(context_, readOnly_, nullptr, this);
  if (details.DoModal() != 1 || readOnly_) return;
  std::unique_ptr<CACModuleItem> item = details.TakeItem();
  if (!item) return;
  const QString text = Q(item->GetModuleName());
  AppendEntry(std::move(item), text, ModuleIcon());
}

void CACModuleDlg::OnEdit() {
  const int row = SelectedRow();
  CACModuleItem *item = EntryItem(row);
  if (item == nullptr) return;
  CACModuleDetailsDlg details(context_, readOnly_, item, this);
  (void)details.DoModal();
  SetEntryText(row, Q(item->GetModuleName()));
}

void CACModuleDlg::accept() {
  if (!readOnly_) {
    component_.RemoveAllModules();
    for (std::unique_ptr<CACModuleItem> &item : TakeEntries()) component_.AddModule(std::move(item));
  }
  QDialog::accept();
}

// --- Module Details -----------------------------------------------------------

CACModuleDetailsDlg::CACModuleDetailsDlg(const ClauseContext &context, bool readOnly, CACModuleItem *item,
                                         QWidget *parent)
    : ItemListDialog(context, readOnly, parent), item_(item) {
  setWindowTitle(QStringLiteral("Module Details"));
  setObjectName(QStringLiteral("CACModuleDetailsDlg"));
  auto *layout = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  auto *supportsLabel = new QLabel(QStringLiteral("&Supports:"), this);
  supports_ = new QLineEdit(this);
  supportsLabel->setBuddy(supports_);
  grid->addWidget(supportsLabel, 0, 0);
  grid->addWidget(supports_, 0, 1, 1, 2);
  detail::FieldRow includes = detail::AddFieldRow(grid, 1, QStringLiteral("&Includes:"), false, this);
  includes_ = includes.edit;
  includesButton_ = includes.dots;
  layout->addLayout(grid);
  layout->addLayout(ListWithButtons(this, QStringLiteral("&Variations"), list_, add_, edit_, remove_), 1);
  layout->addWidget(detail::OkCancel(this));

  if (item_ != nullptr) {
    supports_->setText(Q(item_->GetModuleName()));
    includes_->setText(QString::fromStdString(
        JoinNames(NamesOf(*item_, &CACModuleItem::GetIncludeCount, &CACModuleItem::GetInclude))));
    includes_->setCursorPosition(0);
    for (const auto &variation : item_->Items()) {
      std::unique_ptr<CACVariationItem> copy = variation->CopyToNew();
      if (!copy) continue;
      const QString text = Q(copy->GetName());
      AppendEntry(std::move(copy), text, VariationIcon());
    }
  }
  supports_->setEnabled(!readOnly_);
  includesButton_->setEnabled(context_.CanSelectNodes());
  connect(includesButton_, &QPushButton::clicked, this, [this] { OnIncludes(); });
  resize(420, 320);
}

void CACModuleDetailsDlg::EnsureItem() {
  if (item_ != nullptr) return;
  created_ = std::make_unique<CACModuleItem>();
  item_ = created_.get();
}

void CACModuleDetailsDlg::OnIncludes() {
  EnsureItem();
  std::vector<std::string> chosen;
  const std::vector<std::string> current =
      NamesOf(*item_, &CACModuleItem::GetIncludeCount, &CACModuleItem::GetInclude);
  if (!context_.SelectNodes(kSelectGroups, readOnly_, current, &chosen) || readOnly_) return;
  // The item changes at once: Cancel of this dialog keeps the new INCLUDES.
  item_->RemoveAllIncludes();
  for (const std::string &name : chosen) item_->AddInclude(name.c_str());
  includes_->setText(QString::fromStdString(
      JoinNames(NamesOf(*item_, &CACModuleItem::GetIncludeCount, &CACModuleItem::GetInclude))));
  includes_->setCursorPosition(0);
}

void CACModuleDetailsDlg::OnAdd() {
  if (readOnly_) return;
  CACVariationDlg variation(context_, readOnly_, nullptr, this);
  if (variation.DoModal() != 1 || readOnly_) return;
  std::unique_ptr<CACVariationItem> item = variation.TakeItem();
  if (!item) return;
  const QString text = Q(item->GetName());
  AppendEntry(std::move(item), text, VariationIcon());
}

void CACModuleDetailsDlg::OnEdit() {
  const int row = SelectedRow();
  const CACVariationItem *item = EntryItem(row);
  if (item == nullptr) return;
  std::unique_ptr<CACVariationItem> copy = item->CopyToNew();
  if (!copy) return;
  CACVariationDlg variation(context_, readOnly_, std::move(copy), this);
  if (variation.DoModal() != 1 || readOnly_) return;
  std::unique_ptr<CACVariationItem> edited = variation.TakeItem();
  if (!edited) return;
  const QString text = Q(edited->GetName());
  SetEntry(row, std::move(edited), text, VariationIcon());
}

void CACModuleDetailsDlg::accept() {
  if (!readOnly_) {
    EnsureItem();
    std::string name = supports_->text().trimmed().toStdString();
    if (name.empty()) name = context_.ModuleName();
    item_->SetModuleName(name.c_str());
    item_->RemoveAllVariations();
    for (std::unique_ptr<CACVariationItem> &variation : TakeEntries())
      item_->AddVariation(std::move(variation));
  }
  QDialog::accept();
}

// --- Variation ----------------------------------------------------------------

CACVariationDlg::CACVariationDlg(const ClauseContext &context, bool readOnly,
                                 std::unique_ptr<CACVariationItem> item, QWidget *parent)
    : QDialog(parent), context_(context), readOnly_(readOnly), item_(std::move(item)) {
  if (!item_) item_ = std::make_unique<CACVariationItem>();
  setWindowTitle(QStringLiteral("Variation"));
  setObjectName(QStringLiteral("CACVariationDlg"));
  auto *layout = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  auto *nameLabel = new QLabel(QStringLiteral("&Variation:"), this);
  name_ = new QLineEdit(this);
  nameLabel->setBuddy(name_);
  grid->addWidget(nameLabel, 0, 0);
  grid->addWidget(name_, 0, 1, 1, 3);
  detail::FieldRow syntax = detail::AddFieldRow(grid, 1, QStringLiteral("&Syntax:"), true, this);
  detail::FieldRow write = detail::AddFieldRow(grid, 2, QStringLiteral("&Write Syntax:"), true, this);
  auto *accessLabel = new QLabel(QStringLiteral("&Access:"), this);
  access_ = new QComboBox(this);
  accessLabel->setBuddy(access_);
  accessRemove_ = detail::SmallRemoveButton(this);
  grid->addWidget(accessLabel, 3, 0);
  grid->addWidget(access_, 3, 1, 1, 2);
  grid->addWidget(accessRemove_, 3, 3);
  detail::FieldRow creation =
      detail::AddFieldRow(grid, 4, QStringLiteral("&Creation requires:"), false, this);
  detail::FieldRow defval = detail::AddFieldRow(grid, 5, QStringLiteral("&Defval:"), false, this);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  auto *bottom = new QHBoxLayout;
  more_ = new QPushButton(QStringLiteral("&More..."), this);
  bottom->addWidget(more_);
  bottom->addStretch(1);
  QDialogButtonBox *box = detail::OkCancel(this);
  ok_ = box->button(QDialogButtonBox::Ok);
  bottom->addWidget(box);
  layout->addLayout(bottom);
  syntax_ = syntax.edit;
  syntaxButton_ = syntax.dots;
  syntaxRemove_ = syntax.remove;
  writeSyntax_ = write.edit;
  writeSyntaxButton_ = write.dots;
  writeSyntaxRemove_ = write.remove;
  creation_ = creation.edit;
  creationButton_ = creation.dots;
  defval_ = defval.edit;
  defvalButton_ = defval.dots;

  name_->setText(Q(item_->GetName()));
  syntax_->setText(SyntaxName(item_->GetSyntax()));
  writeSyntax_->setText(SyntaxName(item_->GetWriteSyntax()));
  creation_->setText(QString::fromStdString(JoinNames(NamesOf(
      *item_, &CACVariationItem::GetCreationRequirementCount, &CACVariationItem::GetCreationRequirement))));
  defvalText_ = item_->GetDefVal() != nullptr ? item_->GetDefVal() : "";
  defvalType_ = item_->GetDefValType();
  defvalEmpty_ = item_->GetDefValEmpty();
  defval_->setText(QString::fromStdString(defvalText_));
  detail::FillAccess(access_, VariationAccess(), item_->GetAccess());

  name_->setEnabled(!readOnly_);
  access_->setEnabled(!readOnly_);
  for (QPushButton *remove : {syntaxRemove_, writeSyntaxRemove_, accessRemove_})
    remove->setEnabled(!readOnly_);
  syntaxButton_->setEnabled(context_.CanEditSyntax());
  writeSyntaxButton_->setEnabled(context_.CanEditSyntax());
  creationButton_->setEnabled(context_.CanSelectNodes());
  defvalButton_->setEnabled(context_.CanEditDefval());
  more_->setEnabled(context_.CanEditDescription());

  connect(name_, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
  connect(syntaxButton_, &QPushButton::clicked, this, [this] { OnSyntax(false); });
  connect(writeSyntaxButton_, &QPushButton::clicked, this, [this] { OnSyntax(true); });
  connect(syntaxRemove_, &QPushButton::clicked, this, [this] { OnRemoveSyntax(false); });
  connect(writeSyntaxRemove_, &QPushButton::clicked, this, [this] { OnRemoveSyntax(true); });
  connect(accessRemove_, &QPushButton::clicked, this, [this] {
    if (readOnly_) return;
    item_->SetAccess(kAccessNone);
    access_->setCurrentIndex(-1);
  });
  connect(creationButton_, &QPushButton::clicked, this, [this] { OnCreationRequires(); });
  connect(defvalButton_, &QPushButton::clicked, this, [this] { OnDefval(); });
  connect(more_, &QPushButton::clicked, this, [this] { OnMore(); });
  UpdateOk();
  resize(440, sizeHint().height());
}

void CACVariationDlg::UpdateOk() {
  ok_->setEnabled(!name_->text().trimmed().isEmpty());
}

void CACVariationDlg::OnSyntax(bool write) {
  if (!item_) return;
  CSyntax *old = write ? item_->GetWriteSyntax() : item_->GetSyntax();
  std::unique_ptr<CSyntax> made;
  std::string typeName;
  if (!context_.EditSyntax(old, readOnly_, &made, &typeName) || readOnly_ || !made) return;
  (write ? writeSyntax_ : syntax_)->setText(QString::fromStdString(typeName));
  if (write) {
    item_->SetWriteSyntax(std::move(made));
    return;
  }
  // A value of the old type does not fit another type or refinement.
  if (old != nullptr && (old->GetBaseType() != made->GetBaseType() || old->GetKind() != made->GetKind())) {
    item_->SetDefVal("", kDefValNone, 0);
    defvalText_.clear();
    defvalType_ = kDefValNone;
    defvalEmpty_ = 0;
    defval_->clear();
  }
  item_->SetSyntax(std::move(made));
}

void CACVariationDlg::OnRemoveSyntax(bool write) {
  if (readOnly_ || !item_) return;
  if (write) {
    writeSyntax_->clear();
    item_->RemoveWriteSyntax();
  } else {
    syntax_->clear();
    item_->RemoveSyntax();
  }
}

void CACVariationDlg::OnCreationRequires() {
  if (!item_) return;
  std::vector<std::string> chosen;
  const std::vector<std::string> current = NamesOf(*item_, &CACVariationItem::GetCreationRequirementCount,
                                                   &CACVariationItem::GetCreationRequirement);
  if (!context_.SelectNodes(kSelectCreationRequires, readOnly_, current, &chosen) || readOnly_) return;
  item_->RemoveAllCreationRequirements();
  for (const std::string &name : chosen) item_->AddCreationRequirement(name.c_str());
  creation_->setText(QString::fromStdString(JoinNames(NamesOf(
      *item_, &CACVariationItem::GetCreationRequirementCount, &CACVariationItem::GetCreationRequirement))));
}

void CACVariationDlg::OnDefval() {
  if (!item_) return;
  std::string text = defvalText_;
  int type = defvalType_, empty = defvalEmpty_;
  if (!context_.EditDefval(item_->GetSyntax(), readOnly_, &text, &type, &empty) || readOnly_) return;
  defvalText_ = text;
  defvalType_ = type;
  defvalEmpty_ = empty;
  defval_->setText(QString::fromStdString(text));
}

void CACVariationDlg::OnMore() {
  if (!item_ || !context_.editDescription) return;
  std::string text = item_->GetDescription() != nullptr ? item_->GetDescription() : "";
  if (context_.editDescription(readOnly_, &text) && !readOnly_) item_->SetDescription(text.c_str());
}

void CACVariationDlg::accept() {
  if (!readOnly_ && item_) {
    if (name_->text().trimmed().isEmpty()) return;
    item_->SetName(name_->text().trimmed().toStdString().c_str());
    item_->SetDefVal(defvalText_.c_str(), defvalType_, defvalEmpty_);
    item_->SetAccess(detail::SelectedAccess(access_));
    if (item_->GetDescription() == nullptr) item_->SetDescription("Description");
  }
  QDialog::accept();
}

void CACVariationDlg::reject() {
  item_.reset();
  QDialog::reject();
}

}  // namespace forge::conformance
