// The members of the shared capabilities and compliance dialog shapes; the
// two sources that use them instantiate them for their own items.
#pragma once

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "DialogRows.h"
#include "forgeconformance/ModuleClauseDialogs.h"

namespace forge::conformance {

// --- Modules -------------------------------------------------------------------

template <class Component, class Module, class Details>
ModuleClausesDialog<Component, Module, Details>::ModuleClausesDialog(const ClauseContext &context, bool readOnly,
                                                                     Component &component, QWidget *parent,
                                                                     const QString &objectName,
                                                                     const QString &listLabel)
    : ItemListDialog<Module>(context, readOnly, parent), component_(component) {
  this->setWindowTitle(QStringLiteral("Modules"));
  this->setObjectName(objectName);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(detail::ListWithButtons(this, listLabel, this->list_, this->add_, this->edit_, this->remove_),
                    1);
  layout->addWidget(detail::OkCancel(this));
  // The list holds copies of the component's modules, so edits made in the nested dialogs reach
  // component_ only through accept().
  for (int i = 0; i < component.GetModuleCount(); ++i) {
    std::unique_ptr<Module> copy = component.GetModule(i)->CopyToNew();
    if (!copy) continue;
    // Read in a statement of its own: inside the call below, the move could take place before the
    // name is fetched.
    const QString text = detail::Q(copy->GetModuleName());
    this->AppendEntry(std::move(copy), text, ModuleIcon());
  }
  this->resize(360, 260);
}

template <class Component, class Module, class Details>
void ModuleClausesDialog<Component, Module, Details>::OnAdd() {
  if (this->readOnly_) return;
  // The null item starts the details dialog without a module; it creates one in EnsureItem(), and
  // TakeItem() passes it on to this list.
  Details details(this->context_, this->readOnly_, nullptr, this);
  if (details.DoModal() != 1 || this->readOnly_) return;
  std::unique_ptr<Module> item = details.TakeItem();
  if (!item) return;
  const QString text = detail::Q(item->GetModuleName());
  this->AppendEntry(std::move(item), text, ModuleIcon());
}

template <class Component, class Module, class Details>
void ModuleClausesDialog<Component, Module, Details>::OnEdit() {
  const int row = this->SelectedRow();
  Module *item = this->EntryItem(row);
  if (item == nullptr) return;
  // The details dialog writes into the entry's own module, so afterwards only the name shown in
  // the list has to be refreshed. It opens in read-only mode too, for viewing.
  Details details(this->context_, this->readOnly_, item, this);
  (void)details.DoModal();
  this->SetEntryText(row, detail::Q(item->GetModuleName()));
}

template <class Component, class Module, class Details>
void ModuleClausesDialog<Component, Module, Details>::accept() {
  if (!this->readOnly_) {
    // The component's modules are replaced as a whole by the entries, which carries additions,
    // edits and removals over in one step and passes ownership to component_. A read-only run just
    // closes.
    component_.RemoveAllModules();
    for (std::unique_ptr<Module> &item : this->TakeEntries()) component_.AddModule(std::move(item));
  }
  kx::docview::CDialogBase::accept();
}

// --- Module Details -----------------------------------------------------------

template <class Module, class Clause, class ClauseDlg>
ModuleDetailsDialog<Module, Clause, ClauseDlg>::ModuleDetailsDialog(const ClauseContext &context, bool readOnly,
                                                                    Module *item, QWidget *parent,
                                                                    const ModuleDetailsLabels &labels,
                                                                    EntryIcon icon)
    : ItemListDialog<Clause>(context, readOnly, parent), item_(item), icon_(icon) {
  this->setWindowTitle(QStringLiteral("Module Details"));
  this->setObjectName(QString::fromLatin1(labels.objectName));
  auto *layout = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  auto *moduleLabel = new QLabel(QString::fromUtf8(labels.module), this);
  module_ = new QLineEdit(this);
  moduleLabel->setBuddy(module_);
  grid->addWidget(moduleLabel, 0, 0);
  grid->addWidget(module_, 0, 1, 1, 2);
  detail::FieldRow names = detail::AddFieldRow(grid, 1, QString::fromUtf8(labels.names), false, this);
  names_ = names.edit;
  namesButton_ = names.dots;
  layout->addLayout(grid);
  layout->addLayout(detail::ListWithButtons(this, QString::fromUtf8(labels.list), this->list_, this->add_,
                                            this->edit_, this->remove_),
                    1);
  layout->addWidget(detail::OkCancel(this));

  // item_ points to a module that the caller owns, or is null when a new one is being added; in
  // that case the fields start empty.
  if (item_ != nullptr) {
    module_->setText(detail::Q(item_->GetModuleName()));
    ShowNames();
    // The clauses are listed as copies, so the module keeps its own until accept() replaces them.
    for (const auto &clause : item_->Items()) {
      std::unique_ptr<Clause> copy = clause->CopyToNew();
      if (!copy) continue;
      const QString text = detail::Q(copy->GetName());
      // The icon is chosen from the clause itself, so it has to be fetched before the copy is
      // moved into the list.
      const QIcon entryIcon = icon_(*copy);
      this->AppendEntry(std::move(copy), text, entryIcon);
    }
  }
  module_->setEnabled(!this->readOnly_);
  // Not tied to readOnly_: the names can still be viewed then, as long as the context is able to
  // select nodes.
  namesButton_->setEnabled(this->context_.CanSelectNodes());
  QObject::connect(namesButton_, &QPushButton::clicked, this, [this] { OnNames(); });
  this->resize(labels.width, 320);
}

template <class Module, class Clause, class ClauseDlg>
void ModuleDetailsDialog<Module, Clause, ClauseDlg>::EnsureItem() {
  // Creates the module at most once, whether picking names or OK comes first. created_ owns it and
  // item_ merely points to it; a module given by the caller is never replaced.
  if (item_ != nullptr) return;
  created_ = std::make_unique<Module>();
  item_ = created_.get();
}

template <class Module, class Clause, class ClauseDlg>
void ModuleDetailsDialog<Module, Clause, ClauseDlg>::ShowNames() {
  // item_ must be set: the constructor calls this only after testing it, and OnNames() runs
  // EnsureItem() first.
  detail::ShowFromStart(names_, QString::fromStdString(JoinNames(item_->ListedNames())));
}

template <class Module, class Clause, class ClauseDlg>
void ModuleDetailsDialog<Module, Clause, ClauseDlg>::OnNames() {
  EnsureItem();
  std::vector<std::string> chosen;
  // readOnly_ is tested after the call, so the selector opens for viewing but its answer is
  // dropped. An accepted choice replaces the whole list of names instead of being merged into it.
  if (!this->context_.SelectNodes(kSelectGroups, this->readOnly_, item_->ListedNames(), &chosen) ||
      this->readOnly_)
    return;
  item_->SetListedNames(chosen);
  ShowNames();
}

template <class Module, class Clause, class ClauseDlg>
void ModuleDetailsDialog<Module, Clause, ClauseDlg>::OnAdd() {
  if (this->readOnly_) return;
  ClauseDlg dialog(this->context_, this->readOnly_, nullptr, this);
  if (dialog.DoModal() != 1 || this->readOnly_) return;
  std::unique_ptr<Clause> item = dialog.TakeItem();
  if (!item) return;
  const QString text = detail::Q(item->GetName());
  const QIcon entryIcon = icon_(*item);
  this->AppendEntry(std::move(item), text, entryIcon);
}

template <class Module, class Clause, class ClauseDlg>
void ModuleDetailsDialog<Module, Clause, ClauseDlg>::OnEdit() {
  const int row = this->SelectedRow();
  const Clause *item = this->EntryItem(row);
  if (item == nullptr) return;
  // The clause dialog takes ownership of what it edits, so it is given a copy. If it is cancelled,
  // the copy goes with it and the entry keeps its clause.
  std::unique_ptr<Clause> copy = item->CopyToNew();
  if (!copy) return;
  ClauseDlg dialog(this->context_, this->readOnly_, std::move(copy), this);
  if (dialog.DoModal() != 1 || this->readOnly_) return;
  std::unique_ptr<Clause> edited = dialog.TakeItem();
  if (!edited) return;
  const QString text = detail::Q(edited->GetName());
  const QIcon entryIcon = icon_(*edited);
  // Clause, text and icon are replaced together, as an edit can change the name and whatever the
  // icon is chosen by.
  this->SetEntry(row, std::move(edited), text, entryIcon);
}

template <class Module, class Clause, class ClauseDlg>
void ModuleDetailsDialog<Module, Clause, ClauseDlg>::accept() {
  if (!this->readOnly_) {
    EnsureItem();
    std::string name = module_->text().trimmed().toStdString();
    // A field left blank, or holding only spaces, takes the context's module name.
    if (name.empty()) name = this->context_.ModuleName();
    item_->SetModuleName(name.c_str());
    // Without this the edited copies would be added next to the originals they were made from.
    item_->RemoveAllClauses();
    for (std::unique_ptr<Clause> &clause : this->TakeEntries()) item_->AddClause(std::move(clause));
  }
  kx::docview::CDialogBase::accept();
}

// --- Refined clause -----------------------------------------------------------

inline QString RefinementTypeName(const CSyntax *syntax) {
  return syntax != nullptr ? QString::fromStdString(syntax->TypeName()) : QString();
}

template <class Clause>
RefinedClauseDialog<Clause>::RefinedClauseDialog(const ClauseContext &context, bool readOnly,
                                                 std::unique_ptr<Clause> item, QWidget *parent)
    : kx::docview::CDialogBase(parent), context_(context), readOnly_(readOnly), item_(std::move(item)) {
  // From here on the handlers have a clause to write into, a default one when adding; reject()
  // empties item_ again.
  if (!item_) item_ = std::make_unique<Clause>();
}

template <class Clause>
QGridLayout *RefinedClauseDialog<Clause>::AddClauseRows(const QString &nameLabel, const QString &accessLabel) {
  // Creates the widgets that the other methods reach through members, so it has to run before
  // ConnectClauseButtons(). The ACCESS drop-down is left without entries here.
  auto *grid = new QGridLayout;
  nameLabel_ = new QLabel(nameLabel, this);
  name_ = new QLineEdit(this);
  nameLabel_->setBuddy(name_);
  grid->addWidget(nameLabel_, 0, 0);
  grid->addWidget(name_, 0, 1, 1, 3);
  detail::FieldRow syntax = detail::AddFieldRow(grid, 1, QStringLiteral("&Syntax:"), true, this);
  detail::FieldRow write = detail::AddFieldRow(grid, 2, QStringLiteral("&Write Syntax:"), true, this);
  auto *access = new QLabel(accessLabel, this);
  access_ = new QComboBox(this);
  access->setBuddy(access_);
  accessRemove_ = detail::SmallRemoveButton(this);
  grid->addWidget(access, 3, 0);
  grid->addWidget(access_, 3, 1, 1, 2);
  grid->addWidget(accessRemove_, 3, 3);
  syntax_ = syntax.edit;
  syntaxButton_ = syntax.dots;
  syntaxRemove_ = syntax.remove;
  writeSyntax_ = write.edit;
  writeSyntaxButton_ = write.dots;
  writeSyntaxRemove_ = write.remove;
  name_->setText(detail::Q(item_->GetName()));
  detail::ShowFromStart(syntax_, RefinementTypeName(item_->GetSyntax()));
  detail::ShowFromStart(writeSyntax_, RefinementTypeName(item_->GetWriteSyntax()));
  return grid;
}

template <class Clause>
QDialogButtonBox *RefinedClauseDialog<Clause>::AddMoreRow(QVBoxLayout *layout) {
  auto *bottom = new QHBoxLayout;
  more_ = new QPushButton(QStringLiteral("&More..."), this);
  bottom->addWidget(more_);
  bottom->addStretch(1);
  QDialogButtonBox *box = detail::OkCancel(this);
  bottom->addWidget(box);
  layout->addLayout(bottom);
  return box;
}

template <class Clause>
void RefinedClauseDialog<Clause>::ConnectClauseButtons() {
  // Needs both AddClauseRows() and AddMoreRow() to have run, since it connects the buttons they
  // create.
  connect(syntaxButton_, &QPushButton::clicked, this, [this] { OnSyntax(false); });
  connect(writeSyntaxButton_, &QPushButton::clicked, this, [this] { OnSyntax(true); });
  connect(syntaxRemove_, &QPushButton::clicked, this, [this] { OnRemoveSyntax(false); });
  connect(writeSyntaxRemove_, &QPushButton::clicked, this, [this] { OnRemoveSyntax(true); });
  connect(accessRemove_, &QPushButton::clicked, this, [this] {
    if (readOnly_) return;
    ClearAccess();
    // Index -1 shows an empty drop-down, and detail::SelectedAccess() reports it as -1.
    access_->setCurrentIndex(-1);
  });
  connect(more_, &QPushButton::clicked, this, [this] { OnMore(); });
}

template <class Clause>
void RefinedClauseDialog<Clause>::OnSyntax(bool write) {
  if (!item_) return;
  CSyntax *old = write ? item_->GetWriteSyntax() : item_->GetSyntax();
  std::unique_ptr<CSyntax> made;
  std::string typeName;
  // The editor returns a new syntax in made and its display name in typeName. A cancelled,
  // read-only or empty result leaves both the clause and the field as they were.
  if (!context_.EditSyntax(old, readOnly_, &made, &typeName) || readOnly_ || !made) return;
  detail::ShowFromStart(write ? writeSyntax_ : syntax_, QString::fromStdString(typeName));
  if (write) {
    item_->SetWriteSyntax(std::move(made));
    return;
  }
  // Must come before SetSyntax(): old belongs to the clause and may be gone once the new syntax is
  // in place, and made is empty after the move. The write syntax has no such step.
  SyntaxReplaced(old, *made);
  item_->SetSyntax(std::move(made));
}

template <class Clause>
void RefinedClauseDialog<Clause>::OnRemoveSyntax(bool write) {
  if (readOnly_ || !item_) return;
  if (write) {
    writeSyntax_->clear();
    item_->RemoveWriteSyntax();
  } else {
    syntax_->clear();
    item_->RemoveSyntax();
  }
}

template <class Clause>
void RefinedClauseDialog<Clause>::OnMore() {
  if (!item_ || !context_.editDescription) return;
  // A clause without a description returns null, from which a std::string cannot be built.
  std::string text = item_->GetDescription() != nullptr ? item_->GetDescription() : "";
  // The text goes into the clause at once, not on OK; Cancel still discards it because reject()
  // drops the clause.
  if (context_.editDescription(readOnly_, &text) && !readOnly_) item_->SetDescription(text.c_str());
}

template <class Clause>
void RefinedClauseDialog<Clause>::reject() {
  // Syntax and description edits were already written to this clause, so dropping it is what
  // undoes them. Handlers that test item_ return early from then on.
  item_.reset();
  kx::docview::CDialogBase::reject();
}

}  // namespace forge::conformance
