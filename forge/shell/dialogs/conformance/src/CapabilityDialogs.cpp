// The SUPPORTS, INCLUDES and VARIATION dialogs of AGENT-CAPABILITIES.
#include "forgeconformance/CapabilityDialogs.h"

#include "ModuleClauseDialogsImpl.h"
#include "forgemodel/ComponentKinds.h"

namespace forge::conformance {

// Instantiates the three shared dialog templates for the AGENT-CAPABILITIES types and adds what is
// special to them: captions, icons, the access keywords, and the variation dialog's creation
// requirements and DEFVAL. The variation dialog edits an item it owns, but not all changes reach
// it at the same time. Creation requirements are written to the item as soon as they are chosen,
// while name, access and DEFVAL wait in the widgets and the defval members until accept. Replacing
// the SYNTAX may clear the DEFVAL in both places.
template class RefinedClauseDialog<CACVariationItem>;
template class ModuleDetailsDialog<CACModuleItem, CACVariationItem, CACVariationDlg>;
template class ModuleClausesDialog<CAgentCapabilitiesComponent, CACModuleItem, CACModuleDetailsDlg>;

namespace {

// Pairs each keyword shown in the access combo with the model's constant. The table is built on
// the first call and shared by later dialogs.
const std::vector<std::pair<const char *, int>> &VariationAccess() {
  static const std::vector<std::pair<const char *, int>> names = {{"accessible-for-notify", kAccessForNotify},
                                                                  {"not-implemented", kAccessNotImplemented},
                                                                  {"read-create", kAccessReadCreate},
                                                                  {"read-only", kAccessReadOnly},
                                                                  {"read-write", kAccessReadWrite},
                                                                  {"write-only", kAccessWriteOnly}};
  return names;
}

// The argument is unused, but the signature has to match the EntryIcon function pointer that
// ModuleDetailsDialog takes.
QIcon VariationEntryIcon(const CACVariationItem &) {
  return VariationIcon();
}

// The values follow the member order of ModuleDetailsLabels: object name, module caption, names
// caption, list caption, width.
constexpr ModuleDetailsLabels kSupportsLabels{"CACModuleDetailsDlg", "&Supports:", "&Includes:", "&Variations", 420};

}  // namespace

// --- Modules -------------------------------------------------------------------

CACModuleDlg::CACModuleDlg(const ClauseContext &context, bool readOnly,
                           CAgentCapabilitiesComponent &component, QWidget *parent)
    : ModuleClausesDialog(context, readOnly, component, parent, QStringLiteral("CACModuleDlg"),
                          QStringLiteral("&Supports:")) {}

// --- Module Details -----------------------------------------------------------

CACModuleDetailsDlg::CACModuleDetailsDlg(const ClauseContext &context, bool readOnly, CACModuleItem *item,
                                         QWidget *parent)
    : ModuleDetailsDialog(context, readOnly, item, parent, kSupportsLabels, VariationEntryIcon) {}

// --- Variation ----------------------------------------------------------------

CACVariationDlg::CACVariationDlg(const ClauseContext &context, bool readOnly,
                                 std::unique_ptr<CACVariationItem> item, QWidget *parent)
    : RefinedClauseDialog(context, readOnly, std::move(item), parent) {
  setWindowTitle(QStringLiteral("Variation"));
  setObjectName(QStringLiteral("CACVariationDlg"));
  auto *layout = new QVBoxLayout(this);
  QGridLayout *grid = AddClauseRows(QStringLiteral("&Variation:"), QStringLiteral("&Access:"));
  // AddClauseRows fills grid rows 0 to 3, so this dialog's own fields start at row 4.
  detail::FieldRow creation =
      detail::AddFieldRow(grid, 4, QStringLiteral("&Creation requires:"), false, this);
  detail::FieldRow defval = detail::AddFieldRow(grid, 5, QStringLiteral("&Defval:"), false, this);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  // UpdateOk uses ok_, so the button has to exist before the first call at the end of the
  // constructor.
  ok_ = AddMoreRow(layout)->button(QDialogButtonBox::Ok);
  creation_ = creation.edit;
  creationButton_ = creation.dots;
  defval_ = defval.edit;
  defvalButton_ = defval.dots;

  detail::ShowFromStart(
      creation_,
      QString::fromStdString(JoinNames(NamesOf(*item_, &CACVariationItem::GetCreationRequirementCount,
                                               &CACVariationItem::GetCreationRequirement))));
  // A std::string must not be built from a null pointer, so a missing DEFVAL becomes empty text.
  // Text, type and empty flag are copied together because SetDefVal takes all three.
  defvalText_ = item_->GetDefVal() != nullptr ? item_->GetDefVal() : "";
  defvalType_ = item_->GetDefValType();
  defvalEmpty_ = item_->GetDefValEmpty();
  detail::ShowFromStart(defval_, QString::fromStdString(defvalText_));
  detail::FillAccess(access_, VariationAccess(), item_->GetAccess());

  name_->setEnabled(!readOnly_);
  access_->setEnabled(!readOnly_);
  for (QPushButton *remove : {syntaxRemove_, writeSyntaxRemove_, accessRemove_})
    remove->setEnabled(!readOnly_);
  syntaxButton_->setEnabled(context_.CanEditSyntax());
  writeSyntaxButton_->setEnabled(context_.CanEditSyntax());
  // The "..." buttons depend on the available dialogs and not on readOnly_: their handlers pass
  // the mode on and drop the result, so the values can still be viewed.
  creationButton_->setEnabled(context_.CanSelectNodes());
  defvalButton_->setEnabled(context_.CanEditDefval());
  more_->setEnabled(context_.CanEditDescription());

  connect(name_, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
  ConnectClauseButtons();
  connect(creationButton_, &QPushButton::clicked, this, [this] { OnCreationRequires(); });
  connect(defvalButton_, &QPushButton::clicked, this, [this] { OnDefval(); });
  // The name field was filled before textChanged was connected, so the initial state of OK has to
  // be set explicitly.
  UpdateOk();
  resize(440, sizeHint().height());
}

void CACVariationDlg::UpdateOk() {
  // Uses the same trimmed test as accept, so a name of blanks alone leaves OK disabled.
  ok_->setEnabled(!name_->text().trimmed().isEmpty());
}

// A value of the old type does not fit another type or refinement.
void CACVariationDlg::SyntaxReplaced(const CSyntax *old, const CSyntax &made) {
  // The DEFVAL survives only if both base type and kind are unchanged, or if there was no SYNTAX
  // before. The same base type with a different kind clears it.
  if (old == nullptr || (old->GetBaseType() == made.GetBaseType() && old->GetKind() == made.GetKind())) return;
  // Item, members and field are cleared together; accept writes the members back, so leaving them
  // filled would restore the old value.
  item_->SetDefVal("", kDefValNone, 0);
  defvalText_.clear();
  defvalType_ = kDefValNone;
  defvalEmpty_ = 0;
  defval_->clear();
}

void CACVariationDlg::OnCreationRequires() {
  // item_ is null once TakeItem has moved it out.
  if (!item_) return;
  std::vector<std::string> chosen;
  const std::vector<std::string> current = NamesOf(*item_, &CACVariationItem::GetCreationRequirementCount,
                                                   &CACVariationItem::GetCreationRequirement);
  // Read-only still opens the selection dialog, but returns here before the item is touched.
  if (!context_.SelectNodes(kSelectCreationRequires, readOnly_, current, &chosen) || readOnly_) return;
  // The selection is a complete new list, so the old names go first; otherwise names that stay
  // chosen would be added a second time.
  item_->RemoveAllCreationRequirements();
  for (const std::string &name : chosen) item_->AddCreationRequirement(name.c_str());
  detail::ShowFromStart(
      creation_,
      QString::fromStdString(JoinNames(NamesOf(*item_, &CACVariationItem::GetCreationRequirementCount,
                                               &CACVariationItem::GetCreationRequirement))));
}

void CACVariationDlg::OnDefval() {
  if (!item_) return;
  // The dialog gets local copies, so a cancelled edit leaves the three members as they were.
  std::string text = defvalText_;
  int type = defvalType_, empty = defvalEmpty_;
  // The item's current SYNTAX is passed, including one replaced earlier in this same dialog.
  if (!context_.EditDefval(item_->GetSyntax(), readOnly_, &text, &type, &empty) || readOnly_) return;
  defvalText_ = text;
  defvalType_ = type;
  defvalEmpty_ = empty;
  detail::ShowFromStart(defval_, QString::fromStdString(text));
}

void CACVariationDlg::accept() {
  if (!readOnly_ && item_) {
    // Returning without the base call keeps the dialog open. Otherwise the trimmed name is stored:
    // " ifIndex " becomes "ifIndex".
    if (name_->text().trimmed().isEmpty()) return;
    item_->SetName(name_->text().trimmed().toStdString().c_str());
    item_->SetDefVal(defvalText_.c_str(), defvalType_, defvalEmpty_);
    item_->SetAccess(detail::SelectedAccess(access_));
    // Only a null description gets the placeholder; an existing one is kept, even if it is empty.
    if (item_->GetDescription() == nullptr) item_->SetDescription("Description");
  }
  CDialogBase::accept();
}

}  // namespace forge::conformance
