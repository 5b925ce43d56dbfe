// "Syntax Details".
#include "forgeclauses/SyntaxDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "forgeclauses/SyntaxRules.h"
#include "forgeforms/MenuEdit.h"
#include "forgemodel/ComponentNode.h"
#include "forgetree/TreeEditor.h"

namespace forge::clauses {

namespace {
// Edits the type of a syntax and its refinement: none, a list of ranges or a list of labelled
// numbers. The constructor builds the widgets and then Open fills them. The list widget is the
// working store: entries are kept as text and parsed back when selected or accepted, always
// against base_. acceptedKind_ and acceptedType_ remember the last confirmed choice, so that a
// refused change can be rolled back. On OK, accept builds a new CSyntax in result_; the incoming
// syntax is only read.
QString Q(const std::string &text) { return QString::fromStdString(text); }

// Only letters, digits and hyphens make an SMI label; anything else could
// not be read back from the entry text nor written.
bool IsLabelText(const std::string &label) {
  if (!IsGoodLabel(label)) return false;
  for (QChar c : QString::fromStdString(label))
    if (!c.isLetterOrNumber() && c != u'-') return false;
  return true;
}
}  // namespace

CSyntaxDlg::CSyntaxDlg(const CSyntax *syntax, bool readOnly, const ClauseView *view, const char *definedName,
                       const TypeList *list, QWidget *parent)
    : kx::docview::CDialogBase(parent), readOnly_(readOnly) {
  // hasView_ implies a non-null editor, which is why later code tests just this flag before using
  // view_.editor.
  if (view != nullptr && view->editor != nullptr) {
    view_ = *view;
    hasView_ = true;
    smiVersion_ = view_.editor->Document().GetSmiVersion();
  }
  // A list passed in takes precedence over the document's. The dialog keeps a pointer to it, so
  // the list must outlive the dialog.
  typeList_ = list != nullptr ? list : (hasView_ ? &view_.editor->Document().GetTypeList() : nullptr);
  if (definedName != nullptr) definedName_ = definedName;
  // This must precede Open, because resolving a base type uses builtIns_.
  builtIns_ = BuiltInCount(hasView_, smiVersion_, typeList_);
  Build();
  Open(syntax);
}

CSyntaxDlg::~CSyntaxDlg() = default;

void CSyntaxDlg::Build() {
  setWindowTitle(QStringLiteral("Syntax Details"));
  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  auto *typeLabel = new QLabel(QStringLiteral("&Syntax:"), this);
  types_ = new QComboBox(this);
  types_->setObjectName(QStringLiteral("1020"));
  types_->setMinimumContentsLength(20);
  typeLabel->setBuddy(types_);
  top->addWidget(typeLabel);
  top->addWidget(types_, 1);
  layout->addLayout(top);

  kindBox_ = new QGroupBox(this);
  auto *kinds = new QHBoxLayout(kindBox_);
  kindGroup_ = new QButtonGroup(this);
  const char *const captions[3] = {"Si&mple", "Ran&ge", "&Enumerated list"};
  // The button ids double as kind values, and kind_ is used directly as an index into radios_, so
  // the order of the captions is fixed.
  for (int i = 0; i < 3; ++i) {
    radios_[i] = new QRadioButton(QString::fromUtf8(captions[i]), kindBox_);
    kindGroup_->addButton(radios_[i], i);
    kinds->addWidget(radios_[i]);
  }
  kinds->addStretch(1);
  layout->addWidget(kindBox_);

  auto *fields = new QGridLayout;
  fromLabel_ = new QLabel(QStringLiteral("&From:"), this);
  toLabel_ = new QLabel(QStringLiteral("&To:"), this);
  from_ = new forms::CNumEditCtrl(this);
  to_ = new forms::CNumEditCtrl(this);
  fromLabel_->setBuddy(from_);
  toLabel_->setBuddy(to_);
  add_ = new QPushButton(QStringLiteral("&Add"), this);
  remove_ = new QPushButton(QStringLiteral("&Remove"), this);
  // Push buttons in a QDialog are auto-default; turning that off for Add and Remove leaves Enter
  // to the dialog's own buttons.
  add_->setAutoDefault(false);
  remove_->setAutoDefault(false);
  fields->addWidget(fromLabel_, 0, 0);
  fields->addWidget(from_, 0, 1);
  fields->addWidget(add_, 0, 2);
  fields->addWidget(toLabel_, 1, 0);
  fields->addWidget(to_, 1, 1);
  fields->addWidget(remove_, 1, 2);
  fields->setColumnStretch(1, 1);
  layout->addLayout(fields);

  list_ = new QListWidget(this);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setMinimumHeight(140);
  layout->addWidget(list_, 1);

  auto *buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QDialogButtonBox::Ok);
  cancel_ = buttons->addButton(QDialogButtonBox::Cancel);
  layout->addWidget(buttons);

  // activated reports choices made by the user, not setCurrentIndex, so Open and the rollbacks can
  // move the selection without starting OnTypeSelected.
  connect(types_, &QComboBox::activated, this, &CSyntaxDlg::OnTypeSelected);
  connect(kindGroup_, &QButtonGroup::idClicked, this, &CSyntaxDlg::OnKindClicked);
  connect(add_, &QPushButton::clicked, this, &CSyntaxDlg::OnAdd);
  connect(remove_, &QPushButton::clicked, this, &CSyntaxDlg::OnRemove);
  connect(list_, &QListWidget::itemSelectionChanged, this, &CSyntaxDlg::OnSelectionChanged);
  connect(buttons, &QDialogButtonBox::accepted, this, &CSyntaxDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CSyntaxDlg::reject);
  resize(380, 360);
}

void CSyntaxDlg::Open(const CSyntax *syntax) {
  if (typeList_ != nullptr)
    for (size_t i = 0; i < typeList_->size(); ++i) {
      const std::string &name = (*typeList_)[i].name;
      // The type being defined is left out, so it cannot be chosen as its own syntax.
      if (!definedName_.empty() && name == definedName_) continue;
      // The item data keeps the position in the type list, because the row can differ: if the type
      // at position 2 is skipped, position 3 sits in row 2. PositionOf translates back.
      types_->addItem(Q(name), static_cast<int>(i));
    }
  typeSelected_ = types_->count() > 0;
  int index = 0;
  if (syntax != nullptr) {
    // An unknown kind is treated as simple, which keeps kind_ within the three radios.
    kind_ = syntax->GetKind() >= 0 && syntax->GetKind() <= 2 ? syntax->GetKind() : 0;
    index = types_->findData(syntax->GetBaseType());
    if (index < 0) {
      // A type the list no longer holds shows by its name and counts as none.
      types_->addItem(Q(syntax->TypeName()), -1);
      index = types_->count() - 1;
      // Clearing this makes the code below disable the controls and accept close without a result.
      typeSelected_ = false;
    }
  }
  types_->setCurrentIndex(typeSelected_ || syntax != nullptr ? index : -1);
  // The row added for a lost type carries -1, so its base has to come from the syntax itself.
  // base_ must be known before the entries are added, as it decides how range numbers are written.
  base_ = syntax != nullptr && !typeSelected_ ? ResolveBase(syntax->GetBaseType()) : ResolveBase(PositionOf(index));
  if (syntax != nullptr) {
    if (kind_ == kSyntaxRange)
      for (int i = 0; i < syntax->RangeCount(); ++i)
        list_->addItem(Q(RangeText(base_, syntax->GetRange(i)->GetLower(), syntax->GetRange(i)->GetUpper())));
    if (kind_ == kSyntaxEnum)
      for (int i = 0; i < syntax->EnumCount(); ++i)
        list_->addItem(Q(EnumText(syntax->GetEnum(i)->GetLabel(), syntax->GetEnum(i)->GetNumber())));
  }
  acceptedKind_ = kind_;
  acceptedType_ = types_->currentIndex();
  radios_[kind_]->setChecked(true);
  ShowControls();
  if (readOnly_ || !typeSelected_) {
    DisableAll();
  } else {
    remove_->setEnabled(false);
  }
  // This comes last because it narrows what the lines above have left enabled.
  ApplyRevisionLock(syntax);
}

int CSyntaxDlg::PositionOf(int index) const {
  if (index < 0 || index >= types_->count()) return -1;
  return types_->itemData(index).toInt();
}

int CSyntaxDlg::ResolveBase(int position) const {
  if (position < 0) return -1;
  return ResolveBaseType(typeList_, hasView_, builtIns_, position);
}

std::vector<std::string> CSyntaxDlg::Entries() const {
  std::vector<std::string> entries;
  for (int i = 0; i < list_->count(); ++i) entries.push_back(list_->item(i)->text().toStdString());
  return entries;
}

// Shows the radios and fields that fit base_ and kind_, so both must be set first. It also puts
// starting values into the two fields, discarding what was typed there.
void CSyntaxDlg::ShowControls() {
  const int offered = KindsOffered(base_);
  // For a base outside this span the radios keep their present visibility.
  if (base_ >= 0 && base_ <= kTypeBits) {
    radios_[0]->setVisible((offered & kOfferSimple) != 0);
    radios_[1]->setVisible((offered & kOfferRange) != 0);
    radios_[2]->setVisible((offered & kOfferEnum) != 0);
  }
  const std::string caption = RangeCaption(base_);
  if (!caption.empty()) radios_[1]->setText(Q(caption));
  const bool lists = kind_ != kSyntaxSimple;
  for (QWidget *w : {static_cast<QWidget *>(fromLabel_), static_cast<QWidget *>(toLabel_),
                     static_cast<QWidget *>(from_), static_cast<QWidget *>(to_), static_cast<QWidget *>(add_),
                     static_cast<QWidget *>(remove_), static_cast<QWidget *>(list_)})
    w->setVisible(lists);
  if (kind_ == kSyntaxRange) {
    fromLabel_->setText(QStringLiteral("From:"));
    toLabel_->setText(QStringLiteral("To:"));
    from_->setText(QStringLiteral("0"));
    to_->setText(QStringLiteral("1"));
    from_->SetMode(forms::CNumEditCtrl::kDecimal);
    from_->SetAllowMinus(true);
  } else if (kind_ == kSyntaxEnum) {
    fromLabel_->setText(QStringLiteral("Label:"));
    toLabel_->setText(QStringLiteral("Value:"));
    from_->setText(QStringLiteral("newLabel"));
    to_->setText(QStringLiteral("1"));
    from_->SetMode(forms::CNumEditCtrl::kFree);
  }
  // The second field takes a signed decimal in both uses, as the upper bound or as the number of a
  // label.
  to_->SetMode(forms::CNumEditCtrl::kDecimal);
  to_->SetAllowMinus(true);
}

void CSyntaxDlg::DisableAll() {
  types_->setEnabled(false);
  from_->setEnabled(false);
  to_->setEnabled(false);
  for (QRadioButton *radio : radios_) radio->setEnabled(false);
  add_->setEnabled(false);
  remove_->setEnabled(false);
}

void CSyntaxDlg::ApplyRevisionLock(const CSyntax *syntax) {
  if (readOnly_ || !hasView_ || syntax == nullptr) return;
  const ComponentTree &tree = view_.editor->Tree();
  const CComponentNode *component = tree.GetTreeItemComponent(view_.selected);
  // Revision number 0 is exempt from the lock, as is a dialog opened with no component selected.
  if (component == nullptr || component->GetRevisionNumber() == 0) return;
  if (syntax->GetKind() == kSyntaxEnum && tree.GetShownRevision() == tree.GetNextRevisionNumber()) {
    // Labels may be added and changed, none removed; the type stays.
    types_->setEnabled(false);
    for (QRadioButton *radio : radios_) radio->setEnabled(false);
    remove_->setEnabled(false);
    // Disabling the button alone would not last, since OnSelectionChanged enables it again with
    // each selection; this flag holds it back.
    removalAllowed_ = false;
    return;
  }
  // With readOnly_ set, accept closes without building a result.
  readOnly_ = true;
  DisableAll();
}

int CSyntaxDlg::Say(const std::string &text, const char *caption, QuestionIcon icon, QuestionButtons buttons) {
  // Without an editor the view is passed as null, matching the meaning of hasView_.
  return clauses::Say(hasView_ ? &view_ : nullptr, this, text, caption, icon, buttons);
}

void CSyntaxDlg::OnTypeSelected(int index) {
  if (index == acceptedType_) return;
  const int previousKind = kind_;
  kind_ = kSyntaxSimple;
  // BITS consists of named bits, so under SMIv2 it starts as an enumerated list; other types start
  // as simple.
  if (hasView_ && smiVersion_ == kSmiV2 && ResolveBase(PositionOf(index)) == kTypeBits) kind_ = kSyntaxEnum;
  if (!definedName_.empty() && typeList_ != nullptr &&
      IsCyclicReference(*typeList_, builtIns_, PositionOf(index), definedName_)) {
    Say(kCyclic, "Error", QuestionIcon::kError);
    // Nothing has been confirmed yet, so restoring the row, the kind and its radio undoes the
    // choice completely.
    types_->setCurrentIndex(acceptedType_);
    kind_ = previousKind;
    radios_[kind_]->setChecked(true);
    return;
  }
  // The previous kind decides whether the list must go.
  const int newKind = kind_;
  kind_ = previousKind;
  // OnKindClicked asks about the existing entries, then confirms the new row together with the
  // kind.
  OnKindClicked(newKind);
}

void CSyntaxDlg::OnKindClicked(int kind) {
  // Any change of kind or type ends a pending Change, so the next Add does not overwrite a row.
  add_->setText(QStringLiteral("&Add"));
  changing_ = -1;
  remove_->setEnabled(false);
  const int previous = acceptedKind_;
  kind_ = kind;
  radios_[kind_]->setChecked(true);
  if (types_->currentIndex() < 0 || !typeSelected_) return;
  // Entries go when the new kind cannot hold them. Moving from an enumerated INTEGER to BITS under
  // SMIv2 stays with the enumerated kind, so its labels are carried over without a question.
  const bool dropsList = (previous != kSyntaxSimple && kind == kSyntaxSimple) ||
                         (previous == kSyntaxRange && kind == kSyntaxEnum) ||
                         (previous == kSyntaxEnum && kind == kSyntaxRange);
  if (list_->count() > 0 && dropsList) {
    if (Say(kDeleteAll, "Warning", QuestionIcon::kWarning, QuestionButtons::kYesNo) != kAnswerYes) {
      // This may have been reached through a new type, so both the kind and the type go back.
      // base_ has not been touched yet and still fits the list.
      kind_ = acceptedKind_;
      radios_[kind_]->setChecked(true);
      types_->setCurrentIndex(acceptedType_);
      return;
    }
    list_->clear();
  }
  acceptedKind_ = kind_;
  acceptedType_ = types_->currentIndex();
  // base_ follows the confirmed type and must be renewed before ShowControls reads it.
  base_ = ResolveBase(PositionOf(acceptedType_));
  ShowControls();
}

void CSyntaxDlg::OnSelectionChanged() {
  if (readOnly_) return;
  const QList<QListWidgetItem *> selected = list_->selectedItems();
  remove_->setEnabled(!selected.isEmpty() && removalAllowed_);
  // Only a single selected row can be changed; with none or several the button adds a new entry.
  if (selected.size() != 1) {
    changing_ = -1;
    add_->setText(QStringLiteral("&Add"));
    return;
  }
  // The row remembered here is the one OnAdd overwrites.
  changing_ = list_->row(selected.front());
  const std::string text = selected.front()->text().toStdString();
  int32_t a = 0, b = 0;
  std::string label;
  if (kind_ == kSyntaxRange && ReadRangeText(text, base_, &a, &b)) {
    from_->setText(Q(NumberText(base_, a)));
    to_->setText(Q(NumberText(base_, b)));
  } else if (kind_ == kSyntaxEnum && ReadEnumText(text, base_, &label, &b)) {
    from_->setText(Q(label));
    to_->setText(Q(std::to_string(b)));
  }
  add_->setText(QStringLiteral("Ch&ange"));
}

// Reports a bad number and moves the focus there itself, so a caller just returns on false.
bool CSyntaxDlg::ReadSecond(int32_t *value) {
  std::string message;
  // Enumerated numbers are signed whatever the type.
  const int base = kind_ == kSyntaxEnum ? kTypeInteger : base_;
  if (ReadBound(to_->text().toStdString(), base, value, &message)) return true;
  Say(message, "Error", QuestionIcon::kWarning);
  to_->setFocus();
  return false;
}

void CSyntaxDlg::OnAdd() {
  std::string text;
  const std::vector<std::string> entries = Entries();
  if (kind_ == kSyntaxRange) {
    int32_t lower = 0, upper = 0;
    std::string message;
    if (!ReadBound(from_->text().toStdString(), base_, &lower, &message)) {
      Say(message, "Error", QuestionIcon::kWarning);
      from_->setFocus();
      return;
    }
    if (!ReadSecond(&upper)) return;
    if (LessByBase(base_, upper, lower)) {
      Say(kToBelowFrom, "Error", QuestionIcon::kWarning);
    } else if (FindRangeConflict(entries, changing_, base_, lower, upper) >= 0) {
      Say(kSizeOverlapping, "Error", QuestionIcon::kWarning);
    } else {
      text = RangeText(base_, lower, upper);
    }
  } else if (kind_ == kSyntaxEnum) {
    const std::string label = from_->text().toStdString();
    int32_t number = 0;
    if (!ReadSecond(&number)) return;
    if (!IsLabelText(label)) {
      Say(kBadLabel, "Bad label", QuestionIcon::kError);
      return;
    }
    if (FindEnumConflict(entries, changing_, base_, label, number) >= 0) {
      Say(kLabelUsed, "Error", QuestionIcon::kWarning);
    } else {
      text = EnumText(label, number);
    }
  } else {
    return;
  }
  // After a reported order, overlap or duplicate problem the text is still empty: the list stays
  // as it is, but FinishAdd ends the change. A bad number or label has returned earlier and keeps
  // the fields and the selected row.
  if (!text.empty()) {
    if (changing_ < 0) {
      list_->addItem(Q(text));
    } else {
      list_->item(changing_)->setText(Q(text));
    }
    // Sorting works on copies of the texts, which are then written back over the same number of
    // rows. Rows can thus change their content, so changing_ is no longer valid and FinishAdd must
    // follow.
    std::vector<std::string> sorted = Entries();
    SortEntries(&sorted, base_, kind_ == kSyntaxEnum);
    for (size_t i = 0; i < sorted.size(); ++i) list_->item(static_cast<int>(i))->setText(Q(sorted[i]));
  }
  FinishAdd();
}

void CSyntaxDlg::FinishAdd() {
  list_->clearSelection();
  // With nothing selected, clearSelection sends no signal, so the state is reset here and not left
  // to OnSelectionChanged.
  changing_ = -1;
  add_->setText(QStringLiteral("&Add"));
  from_->setFocus();
}

void CSyntaxDlg::OnRemove() {
  if (!removalAllowed_ || readOnly_) return;
  // selectedItems returns a separate list, so taking rows out does not disturb the loop. The row
  // is looked up for each item because earlier removals shift it, and takeItem hands over
  // ownership, hence the delete.
  for (QListWidgetItem *item : list_->selectedItems()) delete list_->takeItem(list_->row(item));
  changing_ = -1;
  add_->setText(QStringLiteral("&Add"));
  remove_->setEnabled(false);
}

void CSyntaxDlg::accept() {
  // These cases close the dialog with result_ left as it was, so a caller must expect no new
  // syntax after OK.
  if (readOnly_ || !typeSelected_ || types_->currentIndex() < 0) {
    CDialogBase::accept();
    return;
  }
  chosenName_ = types_->currentText().toStdString();
  if (kind_ != kSyntaxSimple) {
    // The fields are not part of the result; a bad number is only reported.
    int32_t value = 0;
    std::string message;
    if (kind_ == kSyntaxRange && !ReadBound(from_->text().toStdString(), base_, &value, &message))
      Say(message, "Error", QuestionIcon::kWarning);
    else if (!ReadBound(to_->text().toStdString(), kind_ == kSyntaxEnum ? kTypeInteger : base_, &value, &message))
      Say(message, "Error", QuestionIcon::kWarning);
  }
  const int position = PositionOf(types_->currentIndex());
  // A built-in type needs at least one entry for a range or enumerated kind. Types from position
  // builtIns_ on may be confirmed with an empty list.
  if (position < builtIns_ && kind_ != kSyntaxSimple && list_->count() == 0) {
    Say(kind_ == kSyntaxRange ? kNoRange : kNoEnum, "Error", QuestionIcon::kError);
    return;
  }
  auto syntax = std::make_unique<CSyntax>();
  syntax->Set(position, kind_, chosenName_.c_str());
  // The entries are read with the same base_ they were written with, and in their sorted order.
  for (const std::string &text : Entries()) {
    int32_t a = 0, b = 0;
    std::string label;
    if (kind_ == kSyntaxRange && ReadRangeText(text, base_, &a, &b)) syntax->AddRange(a, b);
    if (kind_ == kSyntaxEnum && ReadEnumText(text, base_, &label, &b)) syntax->AddEnum(label.c_str(), b);
  }
  chosenType_ = position;
  result_ = std::move(syntax);
  CDialogBase::accept();
}

}  // namespace forge::clauses
