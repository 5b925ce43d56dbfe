// The form views and their binding to the form model.
#include "forgeforms/FormViews.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <limits>

#include "forgecommon/ShellRoutines.h"
#include "forgeforms/MaskedEdit.h"
#include "forgemodel/ComponentNode.h"
#include "kxqt/QtText.h"

namespace forge::forms {

namespace {

QString Q(const std::string &text) { return QString::fromStdString(text); }

// A read-only field too narrow for its text shows the text's start, where
// a SYNTAX or a list of names begins; the line edit's own setText leaves the
// cursor at the end and shows the tail.
void ShowFromStart(QLineEdit *edit, const QString &text) {
  edit->setText(text);
  edit->setCursorPosition(0);
}

// Either half being invalid makes the whole value invalid, so a caller never gets a valid date
// paired with a made-up time.
COleDateTime FromPickers(const QDate &date, const QTime &time) {
  if (!date.isValid() || !time.isValid()) {
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::kInvalid);
    return invalid;
  }
  return COleDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

// Parses an unsigned 32-bit number; false for anything else.
bool ParseArc(const QString &text, uint32_t *value) {
  // The text is parsed as 64 bits and range-checked afterwards, so 4294967295 passes and
  // 4294967296 fails. *value is written only on success, which lets a caller keep its old number
  // when the text is bad.
  const QString digits = text.trimmed();
  if (digits.isEmpty()) return false;
  bool ok = false;
  const qulonglong number = digits.toULongLong(&ok, 10);
  if (!ok || number > std::numeric_limits<uint32_t>::max()) return false;
  *value = static_cast<uint32_t>(number);
  return true;
}

}  // namespace

// The table is indexed by form number, so its order has to follow the kForm constants, with
// kFormTc last. A number outside 0 to kFormTc gets the empty view's name, in step with the default
// case of CreateFormView.
const char *GetFormViewClass(int number) {
  static const char *const kClasses[] = {
      "CMibFormEmptyView", "CMibFormArborView", "CMibFormOIView",        "CMibFormOTLeafView",
      "CMibFormTrapView",  "CMibFormTypeAssignmentView", "CMibFormMIView", "CMibFormOIdentityView",
      "CMibFormOGView",    "CMibFormACView",    "CMibFormMCView",        "CMibFormNTView",
      "CMibFormNGView",    "CMibFormTCView"};
  return number >= 0 && number <= kFormTc ? kClasses[number] : kClasses[0];
}

// The constructor builds the controls and hooks up the model; the first load waits for
// OnInitialUpdate, when the object is complete. A new form kind needs a case here, a name in
// GetFormViewClass and a branch in Build.
CMibFormBaseView *CreateFormView(int number, FormHost &host, ItemId item, QWidget *parent) {
  CMibFormBaseView *form = nullptr;
  switch (number) {
    case kFormArbor: form = new CMibFormArborView(host, item, parent); break;
    case kFormOi: form = new CMibFormOIView(host, item, parent); break;
    case kFormOtLeaf: form = new CMibFormOTLeafView(host, item, parent); break;
    case kFormTrap: form = new CMibFormTrapView(host, item, parent); break;
    case kFormTypeAssignment: form = new CMibFormTypeAssignmentView(host, item, parent); break;
    case kFormMi: form = new CMibFormMIView(host, item, parent); break;
    case kFormOIdentity: form = new CMibFormOIdentityView(host, item, parent); break;
    case kFormOg: form = new CMibFormOGView(host, item, parent); break;
    case kFormAc: form = new CMibFormACView(host, item, parent); break;
    case kFormMc: form = new CMibFormMCView(host, item, parent); break;
    case kFormNt: form = new CMibFormNTView(host, item, parent); break;
    case kFormNg: form = new CMibFormNGView(host, item, parent); break;
    case kFormTc: form = new CMibFormTCView(host, item, parent); break;
    default: form = new CMibFormEmptyView(host, item, parent); break;
  }
  form->setObjectName(QString::fromLatin1(GetFormViewClass(number)));
  form->OnInitialUpdate();
  return form;
}

// Each view owns one FormModel and talks to it in two directions: WriteControls copies the model's
// fields into the widgets, and ReadControls copies the widgets back. Build runs last because it
// asks the model which form to lay out.
CMibFormBaseView::CMibFormBaseView(FormHost &host, ItemId item, int formView, QWidget *parent)
    : QWidget(parent), model_(std::make_unique<FormModel>(host, item, formView)) {
  setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
  model_->onFieldsChanged = [this] { WriteControls(); };
  model_->onReadControls = [this] { ReadControls(); };
  // The tree form has no name field, so its module name takes the focus instead. The empty form
  // has neither, hence the null test.
  model_->onFocusName = [this] {
    QLineEdit *edit = name_ != nullptr ? name_ : module_;
    if (edit == nullptr) return;
    edit->selectAll();
    edit->setFocus(Qt::OtherFocusReason);
  };
  Build();
}

// The callbacks capture this, so they are cleared while the view is still whole. Otherwise a call
// made by the model during its own destruction would reach a half-destroyed view.
CMibFormBaseView::~CMibFormBaseView() {
  model_->onFieldsChanged = nullptr;
  model_->onFocusName = nullptr;
  model_->onReadControls = nullptr;
}

// The width comes from the font plus 16 pixels of padding, so the button stays narrow but still
// fits its dots at larger font sizes.
QPushButton *CMibFormBaseView::DotsButton() {
  auto *button = new QPushButton(QStringLiteral("..."), this);
  button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
  return button;
}

// Puts a label in column 0 and an edit in column 1, then moves *row on to the next free row.
// Asking for a button also makes the edit read-only: such a field is changed through the button's
// dialog, not by typing.
QLineEdit *CMibFormBaseView::AddRow(QGridLayout *grid, int *row, const QString &label, QPushButton **button,
                                    QLabel **labelOut) {
  auto *text = new QLabel(label, this);
  auto *edit = new QLineEdit(this);
  // The buddy link is what makes the label's & shortcut move the focus to the edit.
  text->setBuddy(edit);
  grid->addWidget(text, *row, 0);
  grid->addWidget(edit, *row, 1);
  if (button != nullptr) {
    *button = DotsButton();
    edit->setReadOnly(true);
    grid->addWidget(*button, *row, 2);
  }
  if (labelOut != nullptr) *labelOut = text;
  ++*row;
  return edit;
}

QComboBox *CMibFormBaseView::AddCombo(QGridLayout *grid, int *row, const QString &label, QLabel **labelOut) {
  auto *text = new QLabel(label, this);
  auto *combo = new QComboBox(this);
  text->setBuddy(combo);
  grid->addWidget(text, *row, 0);
  grid->addWidget(combo, *row, 1);
  if (labelOut != nullptr) *labelOut = text;
  ++*row;
  return combo;
}

// Builds the rows shared by every form except the empty one and the tree. The second row depends
// on the form: a trap gets a plain number, a textual convention or type assignment gets nothing,
// and the others get a masked OID. At most one of trapNumber_ and oid_ therefore exists, and both
// stand for fields.subId.
void CMibFormBaseView::BuildTop(QGridLayout *grid, int *row) {
  const int view = model_->GetFormView();
  name_ = AddRow(grid, row, QStringLiteral("&Name:"), nullptr, nullptr);
  if (view == kFormTrap) {
    trapNumber_ = AddRow(grid, row, QStringLiteral("&Trap number:"), nullptr, nullptr);
    // Ten digits are the widest an unsigned 32-bit number can be.
    trapNumber_->setMaximumWidth(trapNumber_->fontMetrics().horizontalAdvance(QStringLiteral("4294967295")) + 16);
    // With no validator any text can be typed; ReadControls does the range check when the value is
    // needed.
    trapNumber_->setValidator(nullptr);
  } else if (view != kFormTc && view != kFormTypeAssignment) {
    auto *label = new QLabel(QStringLiteral("OID:"), this);
    oid_ = new COXMaskedEdit(nullptr, this);
    label->setBuddy(oid_);
    grid->addWidget(label, *row, 0);
    grid->addWidget(oid_, *row, 1);
    ++*row;
  }
  auto *group = new QGroupBox(QStringLiteral("Type"), this);
  auto *box = new QVBoxLayout(group);
  defined_ = new QRadioButton(QStringLiteral("&Defined"), group);
  imported_ = new QRadioButton(QStringLiteral("&Imported"), group);
  module_ = new QLineEdit(group);
  // The button ids are the creation type constants themselves, so the id reported by a click can
  // be compared directly with fields.creationType.
  radios_ = new QButtonGroup(this);
  radios_->addButton(defined_, kCreationDefined);
  radios_->addButton(imported_, kCreationImported);
  box->addWidget(defined_);
  box->addWidget(imported_);
  box->addWidget(module_);
  group->setMaximumWidth(200);
  grid->addWidget(group, *row, 0, 1, 2, Qt::AlignLeft);
  ++*row;
}

// Creates just the controls the form number calls for, then connects them. The other methods
// recognise a control this form lacks by its null pointer, so each new use of a control needs the
// same null test.
void CMibFormBaseView::Build() {
  const int view = model_->GetFormView();
  auto *layout = new QVBoxLayout(this);
  // The empty form returns before the grid, the buttons and the connections, so it has no Apply or
  // Cancel button either.
  if (view == kFormEmpty) {
    auto *empty = new QLabel(QStringLiteral("No properties"), this);
    empty->setAlignment(Qt::AlignCenter);
    layout->addWidget(empty);
    return;
  }
  auto *grid = new QGridLayout;
  grid->setColumnStretch(1, 1);
  int row = 0;
  if (view == kFormArbor) {
    caption_ = new QLabel(QStringLiteral("MIB Tree"), this);
    QFont bold = caption_->font();
    bold.setBold(true);
    caption_->setFont(bold);
    grid->addWidget(caption_, row++, 0, 1, 3);
    module_ = AddRow(grid, &row, QStringLiteral("&Module name:"), nullptr, nullptr);
    grid->addWidget(new QLabel(QStringLiteral("SMI Version:"), this), row, 0);
    version_ = new QLabel(QStringLiteral("Version"), this);
    grid->addWidget(version_, row++, 1);
    fileName_ = AddRow(grid, &row, QStringLiteral("File &name:"), nullptr, nullptr);
    fileName_->setReadOnly(true);
  } else {
    grid->addWidget(new QLabel(QStringLiteral("Component Type:"), this), row, 0);
    caption_ = new QLabel(this);
    QFont bold = caption_->font();
    bold.setBold(true);
    caption_->setFont(bold);
    grid->addWidget(caption_, row++, 1, 1, 2);
    BuildTop(grid, &row);
    switch (view) {
      case kFormOtLeaf: {
        syntax_ = AddRow(grid, &row, QStringLiteral("&Syntax:"), &syntaxButton_, nullptr);
        access_ = AddCombo(grid, &row, QStringLiteral("&Access:"), &accessLabel_);
        status_ = AddCombo(grid, &row, QStringLiteral("S&tatus:"), nullptr);
        defval_ = AddRow(grid, &row, QStringLiteral("D&efval:"), &defvalButton_, &defvalLabel_);
        // The combo takes the label cell of the Defval row, since the same field shows either a
        // default value or an index. AddRow has already advanced the counter: Defval sits in row
        // 7, row is now 8, and row - 1 puts the combo back in row 7. WriteControls keeps the label
        // hidden while the combo shows.
        indexCombo_ = new QComboBox(this);
        indexCombo_->addItems({QStringLiteral("Index"), QStringLiteral("Augment")});
        grid->addWidget(indexCombo_, row - 1, 0);
        units_ = AddRow(grid, &row, QStringLiteral("&Units:"), nullptr, &unitsLabel_);
        break;
      }
      case kFormTrap:
        enterprise_ = AddRow(grid, &row, QStringLiteral("&Enterprise:"), &enterpriseButton_, nullptr);
        list_ = AddRow(grid, &row, QStringLiteral("&Variables:"), &listButton_, nullptr);
        break;
      case kFormTypeAssignment:
        syntax_ = AddRow(grid, &row, QStringLiteral("&Syntax:"), &syntaxButton_, nullptr);
        break;
      case kFormTc:
        syntax_ = AddRow(grid, &row, QStringLiteral("&Syntax:"), &syntaxButton_, nullptr);
        status_ = AddCombo(grid, &row, QStringLiteral("&Status:"), nullptr);
        break;
      case kFormMi: {
        auto *label = new QLabel(QStringLiteral("&Last updated:"), this);
        // Date and time share one grid cell and are created together, which is why later code that
        // tests date_ also uses time_.
        auto *pickers = new QHBoxLayout;
        date_ = new QDateEdit(this);
        date_->setCalendarPopup(true);
        date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        time_ = new QTimeEdit(this);
        time_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        label->setBuddy(date_);
        pickers->addWidget(date_);
        pickers->addWidget(time_);
        pickers->addStretch(1);
        grid->addWidget(label, row, 0);
        grid->addLayout(pickers, row++, 1);
        organization_ = AddRow(grid, &row, QStringLiteral("&Organization:"), nullptr, nullptr);
        revision_ = AddRow(grid, &row, QStringLiteral("&Revision:"), &revisionButton_, nullptr);
        break;
      }
      case kFormOIdentity:
        status_ = AddCombo(grid, &row, QStringLiteral("&Status:"), nullptr);
        break;
      case kFormOg:
      case kFormNt:
        list_ = AddRow(grid, &row, QStringLiteral("&Objects:"), &listButton_, nullptr);
        status_ = AddCombo(grid, &row, QStringLiteral("&Status:"), nullptr);
        break;
      case kFormNg:
        list_ = AddRow(grid, &row, QStringLiteral("N&otifications:"), &listButton_, nullptr);
        status_ = AddCombo(grid, &row, QStringLiteral("&Status:"), nullptr);
        break;
      case kFormAc:
        status_ = AddCombo(grid, &row, QStringLiteral("&Status:"), nullptr);
        list_ = AddRow(grid, &row, QStringLiteral("S&upports:"), &listButton_, nullptr);
        break;
      case kFormMc:
        status_ = AddCombo(grid, &row, QStringLiteral("&Status:"), nullptr);
        list_ = AddRow(grid, &row, QStringLiteral("M&odules:"), &listButton_, nullptr);
        break;
      default:
        break;
    }
  }
  layout->addLayout(grid);
  auto *buttons = new QHBoxLayout;
  apply_ = new QPushButton(QStringLiteral("&Apply"), this);
  cancel_ = new QPushButton(QStringLiteral("Cance&l"), this);
  apply_->setDefault(true);
  buttons->addWidget(apply_);
  buttons->addWidget(cancel_);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  layout->addStretch(1);

  // Dirty marking and the buttons.
  for (QLineEdit *edit : {name_, module_, units_, organization_, trapNumber_})
    if (edit != nullptr) connect(edit, &QLineEdit::textChanged, this, [this] { Edited(); });
  // The masked edit reports changes through its own callback, not through the textChanged
  // connection used for the plain edits.
  if (oid_ != nullptr) oid_->onChange = [this] { Edited(); };
  for (QComboBox *combo : {status_, access_})
    if (combo != nullptr) connect(combo, &QComboBox::activated, this, [this] { Edited(); });
  if (date_ != nullptr) connect(date_, &QDateEdit::dateChanged, this, [this] { Edited(); });
  if (time_ != nullptr) connect(time_, &QTimeEdit::timeChanged, this, [this] { Edited(); });
  // A switch between Index and Augment goes to the model at once instead of waiting for Apply.
  if (indexCombo_ != nullptr)
    connect(indexCombo_, &QComboBox::activated, this, [this](int index) {
      if (!loading_) model_->OnIndexComboChanged(index);
    });
  if (radios_ != nullptr)
    connect(radios_, &QButtonGroup::idClicked, this, [this](int id) {
      if (loading_) return;
      // Text typed so far is saved into the fields first, so that a rewrite of the controls by the
      // model does not lose it. ReadControls leaves creationType alone, so the next test still
      // compares with the old choice, and clicking the selected button again does nothing.
      ReadControls();
      if (id != model_->fields.creationType) model_->OnCreationTypeChanged(id);
    });
  // The buttons take the same path as Enter and Escape, so applying and discarding behave alike
  // however they are started.
  connect(apply_, &QPushButton::clicked, this, [this] { OnFormKey(kFormKeyApply); });
  connect(cancel_, &QPushButton::clicked, this, [this] { OnFormKey(kFormKeyDiscard); });
  if (syntaxButton_ != nullptr) connect(syntaxButton_, &QPushButton::clicked, this, [this] { model_->OnSyntaxButton(); });
  if (defvalButton_ != nullptr) connect(defvalButton_, &QPushButton::clicked, this, [this] { model_->OnDefvalButton(); });
  if (enterpriseButton_ != nullptr)
    connect(enterpriseButton_, &QPushButton::clicked, this, [this] { model_->OnEnterpriseButton(); });
  if (revisionButton_ != nullptr)
    connect(revisionButton_, &QPushButton::clicked, this, [this] { model_->OnRevisionButton(); });
  if (listButton_ != nullptr)
    connect(listButton_, &QPushButton::clicked, this, [this] {
      // The trap form shares listButton_ with the group and compliance forms, but its list holds
      // variables and has its own handler in the model.
      if (model_->GetFormView() == kFormTrap)
        model_->OnVariablesButton();
      else
        model_->OnListButton();
    });
  // Enter and Escape typed in any control belong to the form.
  for (QWidget *child : findChildren<QWidget *>()) child->installEventFilter(this);
}

// Setting text or a date from code emits the same change signals as typing. The loading_ test
// keeps WriteControls from marking a freshly loaded form as edited.
void CMibFormBaseView::Edited() {
  if (loading_) return;
  SetDirty(true);
}

// Changes the model's flag and both buttons together, so Apply and Cancel are enabled exactly when
// there is something to apply or discard.
void CMibFormBaseView::SetDirty(bool dirty) {
  model_->SetDirty(dirty);
  if (apply_ != nullptr) apply_->setEnabled(dirty);
  if (cancel_ != nullptr) cancel_->setEnabled(dirty);
}

// The component has to be picked before the refresh, which shows that component's fields.
void CMibFormBaseView::OnInitialUpdate() {
  model_->PickComponent();
  Refresh();
}

void CMibFormBaseView::Refresh() { model_->Refresh(); }

// Writes just the file name and does not call WriteControls, which would replace a module name
// still being typed with the stored one.
void CMibFormBaseView::ShowDocumentPath() {
  model_->RereadDocumentPath();
  if (fileName_ != nullptr && model_->GetFormView() == kFormArbor)
    fileName_->setText(Q(model_->fields.fileName));
}

// The controls are read before the model changes component, while they still belong to the old
// one. The result is ignored here: a number that does not parse simply leaves the old subId in
// place.
void CMibFormBaseView::SetComponent(ItemId item, CComponentNode *component) {
  ReadControls();
  model_->SetComponent(item, component);
}

// The selection is found by the keyword's number, held as item data, and not by its row, because
// the item list differs from one component to another. ReadControls reads the same item data back.
void CMibFormBaseView::FillCombo(QComboBox *combo, const KeywordItems &items, int selected) {
  combo->clear();
  for (const auto &[name, number] : items) {
    const CSyntaxEntry entry{name, number};
    (void)forge::shell::AddKeywordToCombo(combo, &entry);
  }
  combo->setCurrentIndex(forge::shell::FindComboItemByData(combo, selected));
}

// Copies the whole model state into the widgets: values from the fields, enabled and visible
// states from Controls(). loading_ stays true for the whole copy, so any new control has to be
// written before it is cleared, or loading would count as an edit.
void CMibFormBaseView::WriteControls() {
  const FormModel &m = *model_;
  const FormFields &f = m.fields;
  const FormControls &c = m.Controls();
  const CComponentNode *component = m.Component();
  loading_ = true;
  // The tree form keeps the fixed caption given in Build; the others name the kind of their
  // component.
  if (caption_ != nullptr && m.GetFormView() != kFormArbor)
    caption_->setText(component != nullptr ? Q(FormCaptionOfKind(component->GetKind())) : QString());
  if (m.GetFormView() == kFormArbor) {
    module_->setText(Q(f.moduleName));
    module_->setEnabled(c.moduleEnabled);
    version_->setText(Q(f.versionText));
    fileName_->setText(Q(f.fileName));
  } else if (name_ != nullptr) {
    name_->setText(Q(f.name));
    name_->setEnabled(c.nameEnabled);
    name_->setReadOnly(c.nameReadOnly);
    if (oid_ != nullptr) {
      if (c.oidUnknown) {
        // None of these letters is a mask symbol, so the mask is all literal text and has no place
        // to type. ReadControls skips the OID in this state for the same reason.
        oid_->SetMask(QStringLiteral("Unknown"));
      } else {
        QString mask = Q(f.oidPrefix);
        // Backslashes are doubled before the other symbols are escaped. The other way round, the
        // backslashes added as escapes would be doubled too and stop escaping.
        mask.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        // Fixed characters the mask would read as input positions are escaped.
        QString escaped;
        for (QChar ch : mask) {
          // This set has to match the symbols MaskEngine::SetMask treats specially, backslash
          // aside. A prefix holding A, for instance, would otherwise turn that letter into an
          // input position.
          if (QStringLiteral("#A?><&,:/").contains(ch)) escaped += QLatin1Char('\\');
          escaped += ch;
        }
        // Ten digit positions hold the largest arc, 4294967295. A prefix of 1.3.6. gives the mask
        // 1.3.6.##########, in which only the last arc can be edited.
        oid_->SetMask(escaped + QStringLiteral("##########"));
        oid_->SetInputData(QString::number(f.subId), 0, true);
      }
      oid_->setEnabled(c.oidEnabled);
    }
    if (trapNumber_ != nullptr) {
      trapNumber_->setText(QString::number(f.subId));
      trapNumber_->setEnabled(c.nameEnabled && c.oidEnabled);
    }
    module_->setText(Q(f.moduleName));
    module_->setEnabled(c.moduleEnabled);
    // setChecked does not emit idClicked, so loading the buttons never starts a creation type
    // change.
    defined_->setChecked(f.creationType == kCreationDefined);
    imported_->setChecked(f.creationType == kCreationImported);
    defined_->setEnabled(c.definedEnabled);
    imported_->setEnabled(c.importedEnabled);
  }
  if (status_ != nullptr) {
    FillCombo(status_, c.statusItems, f.status);
    status_->setEnabled(c.statusEnabled);
  }
  if (access_ != nullptr) {
    FillCombo(access_, c.accessItems, f.access);
    access_->setEnabled(c.accessEnabled);
    accessLabel_->setText(Q(c.accessLabel));
  }
  if (indexCombo_ != nullptr) {
    indexCombo_->setCurrentIndex(f.augments != 0 ? 1 : 0);
    indexCombo_->setVisible(c.indexComboVisible);
    indexCombo_->setEnabled(c.indexComboEnabled);
    // The label and the index combo lie in the same grid cell, so the label shows only when the
    // combo does not, even if both flags are set.
    defvalLabel_->setVisible(c.defvalLabelVisible && !c.indexComboVisible);
    defval_->setVisible(c.defvalVisible);
    defvalButton_->setVisible(c.defvalVisible);
  }
  if (defval_ != nullptr) ShowFromStart(defval_, kx::qt::QModuleText(f.defvalText));
  if (units_ != nullptr) {
    units_->setText(kx::qt::QModuleText(f.units));
    units_->setVisible(c.unitsVisible);
    unitsLabel_->setVisible(c.unitsVisible);
    units_->setEnabled(c.unitsEnabled);
  }
  if (syntax_ != nullptr) ShowFromStart(syntax_, Q(f.syntaxText));
  if (list_ != nullptr) ShowFromStart(list_, Q(f.listText));
  if (enterprise_ != nullptr) ShowFromStart(enterprise_, Q(f.enterprise));
  if (organization_ != nullptr) {
    organization_->setText(kx::qt::QModuleText(f.organization));
    organization_->setEnabled(c.clausesEnabled);
  }
  if (revision_ != nullptr) ShowFromStart(revision_, kx::qt::QModuleText(f.revisionText));
  if (date_ != nullptr) {
    // Each half is copied only when it is valid; otherwise the picker keeps what it showed, as it
    // has no blank state.
    if (f.date.IsValid()) date_->setDate(QDate(f.date.GetYear(), f.date.GetMonth(), f.date.GetDay()));
    if (f.time.IsValid()) time_->setTime(QTime(f.time.GetHour(), f.time.GetMinute(), f.time.GetSecond()));
    date_->setEnabled(c.clausesEnabled);
    time_->setEnabled(c.clausesEnabled);
  }
  // The "..." buttons work while their dialog exists.
  if (syntaxButton_ != nullptr) syntaxButton_->setEnabled(m.CanOpenDialog(1018));
  if (defvalButton_ != nullptr) defvalButton_->setEnabled(m.CanOpenDialog(1020));
  if (listButton_ != nullptr) listButton_->setEnabled(m.CanOpenDialog(1070));
  if (enterpriseButton_ != nullptr) enterpriseButton_->setEnabled(m.CanOpenDialog(1046));
  if (revisionButton_ != nullptr) revisionButton_->setEnabled(m.CanOpenDialog(1066));
  loading_ = false;
  // The buttons follow the model's flag, which is only read here. Showing the fields does not
  // decide whether the form is dirty.
  if (apply_ != nullptr) apply_->setEnabled(m.IsDirty());
  if (cancel_ != nullptr) cancel_->setEnabled(m.IsDirty());
}

// Copies the widgets into the model's fields and returns false if the number could not be read.
// The remaining fields are still copied in that case, and subId keeps its previous value. The
// read-only fields and the creation type are not read, since their changes go through the model
// directly.
bool CMibFormBaseView::ReadControls() {
  FormFields &f = model_->fields;
  if (model_->GetFormView() == kFormArbor) {
    f.moduleName = module_->text().toStdString();
    return true;
  }
  if (name_ == nullptr) return true;
  f.name = name_->text().toStdString();
  f.moduleName = module_->text().toStdString();
  bool ok = true;
  if (oid_ != nullptr && !model_->Controls().oidUnknown) {
    QString digits = oid_->GetInputData();
    // ParseArc trims only the ends, so gaps inside the field are closed here: "4 2" is read as 42.
    digits.remove(QLatin1Char(' '));
    uint32_t arc = 0;
    if (ParseArc(digits, &arc))
      f.subId = arc;
    else
      ok = false;
  }
  // OnFormKey quotes this limit in its message. It is reset on each read and lowered only when a
  // trap number fails.
  numberLimit_ = std::numeric_limits<uint32_t>::max();
  if (trapNumber_ != nullptr) {
    // A trap number is an INTEGER: past 2147483647 it would be written
    // back negative.
    uint32_t number = 0;
    if (ParseArc(trapNumber_->text(), &number) && number <= uint32_t(std::numeric_limits<int32_t>::max())) {
      f.subId = number;
    } else {
      ok = false;
      numberLimit_ = uint32_t(std::numeric_limits<int32_t>::max());
    }
  }
  // With no item selected the current data is empty and would convert to 0, so the old value is
  // kept instead.
  if (status_ != nullptr && status_->currentIndex() >= 0) f.status = status_->currentData().toInt();
  if (access_ != nullptr && access_->currentIndex() >= 0) f.access = access_->currentData().toInt();
  if (units_ != nullptr) f.units = kx::qt::ModuleBytes(units_->text(), f.units);
  if (organization_ != nullptr) f.organization = kx::qt::ModuleBytes(organization_->text(), f.organization);
  if (date_ != nullptr) {
    // Both fields receive the same combined moment; WriteControls later takes the date part from
    // one and the time part from the other.
    f.date = FromPickers(date_->date(), time_->time());
    f.time = f.date;
  }
  return ok;
}

// Handles Apply and Discard for the buttons and the keyboard. A clean form returns false without
// touching the model. Applying reads the controls first, while discarding skips that so the edits
// never reach the fields.
bool CMibFormBaseView::OnFormKey(int key) {
  if (!model_->IsDirty()) return false;
  bool convertible = true;
  if (key == kFormKeyApply) {
    convertible = ReadControls();
    if (!convertible) {
      TreeEditor *editor = model_->Editor();
      // The message needs both an editor and a question handler; without either, the failure is
      // still passed on to the model, just silently.
      if (ForgeQuestions *questions = editor != nullptr ? editor->Document().Questions() : nullptr)
        questions->Ask(Question{"Enter a number from 0 to " + std::to_string(numberLimit_) + ".", "Error",
                                QuestionIcon::kWarning, QuestionButtons::kOk});
    }
  }
  // The model is called even when the number was bad and learns of it through convertible, which
  // stays true for a discard.
  const bool done = model_->OnFormKey(key, convertible);
  // The model may still be dirty afterwards, so the buttons are set from its answer and not simply
  // switched off.
  SetDirty(model_->IsDirty());
  return done;
}

void CMibFormBaseView::keyPressEvent(QKeyEvent *event) {
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    OnFormKey(kFormKeyApply);
    // Returning without the base call keeps the key here; QWidget's handler would ignore the event
    // and let it travel on to the parent.
    return;
  }
  if (key == Qt::Key_Escape) {
    OnFormKey(kFormKeyDiscard);
    return;
  }
  QWidget::keyPressEvent(event);
}

// Build installs this filter on each child once they all exist. Returning true keeps the three
// keys from the child itself, so Enter in a combo or a date picker applies the form; all other
// keys reach the child as usual.
bool CMibFormBaseView::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    const int k = key->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) {
      keyPressEvent(key);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace forge::forms
