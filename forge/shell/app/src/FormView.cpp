// The shared part of the component forms: kind, name, Apply and Cancel.
#include "forgeshell/FormView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeView.h"

namespace forge::shell {

// Maps component kinds to captions and runs the form that edits the name of one tree item. The
// form stores an item id, not a component pointer, and looks the component up again whenever it
// needs it. Typing marks the form dirty; the buttons, Enter and Escape all end in OnFormKey, which
// ignores a form that isn't dirty. Applying passes through ApplyChanges and ValidateName to a
// rename in the tree, while discarding reloads the fields from the component. A kind with no
// caption yields an empty string.
QString FormCaptionOfKind(int kind) {
  switch (kind) {
    case kKindOidNode:
      return QStringLiteral("OBJECT IDENTIFIER");
    case kKindScalar:
    case kKindTable:
    case kKindRow:
    case kKindColumn:
      return QStringLiteral("OBJECT TYPE");
    case kKindTrap:
      return QStringLiteral("TRAP TYPE");
    case kKindTypeAssignment:
    case kKindInvalidType:
      return QStringLiteral("TYPE ASSIGNMENT");
    case kKindModuleIdentity:
      return QStringLiteral("MODULE IDENTITY");
    case kKindObjectIdentity:
      return QStringLiteral("OBJECT IDENTITY");
    case kKindObjectGroup:
      return QStringLiteral("OBJECT GROUP");
    case kKindAgentCapabilities:
      return QStringLiteral("AGENT CAPABILITIES");
    case kKindModuleCompliance:
      return QStringLiteral("MODULE COMPLIANCE");
    case kKindNotificationType:
      return QStringLiteral("NOTIFICATION TYPE");
    case kKindNotificationGroup:
      return QStringLiteral("NOTIFICATION GROUP");
    case kKindTextualConvention:
      return QStringLiteral("TEXTUAL CONVENTION");
    default:
      return {};
  }
}

CMibFormBaseView::CMibFormBaseView(ForgeView &treeView, ItemId item, QWidget *parent)
    : QWidget(parent),
      treeView_(treeView),
      item_(item),
      kind_(new QLabel(this)),
      name_(new QLineEdit(this)),
      apply_(new QPushButton(QStringLiteral("&Apply"), this)),
      cancel_(new QPushButton(QStringLiteral("Cance&l"), this)) {
  setAutoFillBackground(true);
  auto *fields = new QFormLayout;
  fields->addRow(QStringLiteral("Component Type:"), kind_);
  fields->addRow(QStringLiteral("&Name:"), name_);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(apply_);
  buttons->addWidget(cancel_);
  buttons->addStretch(1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addStretch(1);
  layout->addLayout(buttons);
  apply_->setDefault(true);
  // Enter and Escape typed in any control of the form belong to the form.
  name_->installEventFilter(this);
  // textChanged also fires for setText, so loading_ keeps a reload from counting as an edit by the
  // user.
  connect(name_, &QLineEdit::textChanged, this, [this] {
    if (!loading_) SetDirty(true);
  });
  connect(apply_, &QPushButton::clicked, this, [this] { OnFormKey(kFormKeyApply); });
  connect(cancel_, &QPushButton::clicked, this, [this] { OnFormKey(kFormKeyDiscard); });
  // Runs last because it needs the widgets built above. Inside a constructor the call can't reach
  // a derived class, so a derived form has to load its own fields itself.
  Refresh();
}

// Null when the view has no editor, so callers test the result before using it.
CComponentNode *CMibFormBaseView::Component() const {
  return treeView_.Editor() != nullptr ? treeView_.Editor()->Tree().GetTreeItemComponent(item_) : nullptr;
}

void CMibFormBaseView::SetDirty(bool dirty) {
  dirty_ = dirty;
  apply_->setEnabled(dirty);
  cancel_->setEnabled(dirty);
}

// Also serves as the discard step: the typed text is overwritten with the stored name, and the
// form ends up clean with both buttons disabled. Without a component the fields are blank and the
// name is read-only.
void CMibFormBaseView::Refresh() {
  const CComponentNode *component = Component();
  loading_ = true;
  kind_->setText(component != nullptr ? FormCaptionOfKind(component->GetKind()) : QString());
  name_->setText(component != nullptr ? QString::fromStdString(component->GetName()) : QString());
  // Imported components are read-only.
  name_->setReadOnly(component == nullptr || component->GetCreationType() == kCreationImported);
  loading_ = false;
  SetDirty(false);
}

// True means the key was acted on. A clean form, an unknown key and a refused apply all return
// false.
bool CMibFormBaseView::OnFormKey(int key) {
  if (!dirty_) return false;
  if (key == kFormKeyDiscard) {
    Refresh();
    return true;
  }
  if (key != kFormKeyApply) return false;
  // On refusal the form stays dirty and keeps the typed text, selected and focused, so the user
  // can correct it or cancel.
  if (!ApplyChanges()) {
    name_->selectAll();
    name_->setFocus();
    return false;
  }
  SetDirty(false);
  if (ForgeDocument *doc = treeView_.Doc()) doc->SetModifiedFlag(true);
  treeView_.RefreshPreviewBar();
  return true;
}

// Without a document or a question handler the message is dropped, and the caller still refuses
// the name.
void CMibFormBaseView::Say(const std::string &text, const char *caption) {
  ForgeDocument *doc = treeView_.Doc();
  ForgeQuestions *questions = doc != nullptr ? doc->Model().Questions() : nullptr;
  if (questions != nullptr)
    questions->Ask(Question{text, caption, QuestionIcon::kWarning, QuestionButtons::kOk});
}

// The checks stop at the first failure. An empty name, or a missing document or editor, is refused
// without a message.
bool CMibFormBaseView::ValidateName(const std::string &name, bool upperCase, ItemId start) {
  ForgeDocument *doc = treeView_.Doc();
  TreeEditor *editor = treeView_.Editor();
  if (name.empty() || doc == nullptr || editor == nullptr) return false;
  // std::isupper and std::islower are undefined for negative values, which a plain char can hold
  // for a non-ASCII UTF-8 byte.
  const unsigned char first = static_cast<unsigned char>(name.front());
  if (upperCase ? !std::isupper(first) : !std::islower(first)) {
    Say(QStringLiteral("Node should start with %1 letter.")
            .arg(upperCase ? QStringLiteral("uppercase") : QStringLiteral("lowercase"))
            .toStdString(),
        "Error");
    return false;
  }
  std::string message;
  int severity = 0;
  // Zero means the name was rejected, and the text shown is the one the model put in message.
  if (doc->Model().CheckItemName(name.c_str(), &message, upperCase ? 0 : 1, &severity) == 0) {
    Say(message, "Error");
    return false;
  }
  if (doc->Model().IsBaseSyntaxName(name.c_str()) != 0) {
    Say("Redefinition of basic syntax.", "Error");
    return false;
  }
  ComponentTree &tree = editor->Tree();
  if (start == kNoItem) start = tree.GetRootItem();
  ItemId found = editor->FindItem(name.c_str(), start, true);
  // The item being edited may be the first match under its own unchanged name. That is no
  // duplicate, so the search resumes at the next item in preorder; a second match there still
  // refuses the name.
  if (found == item_)
    found = editor->FindItem(name.c_str(), tree.GetNextTreeItemPreorder(found, false), true);
  if (found == kNoItem) return true;
  Say(QStringLiteral("Node %1 already in the tree.").arg(QString::fromStdString(name)).toStdString(),
      "Warning");
  return false;
}

// The shared part of applying: the name, checked against the naming rules
// and every other name from the folder the kind's names live in onwards.
bool CMibFormBaseView::ApplyChanges() {
  CComponentNode *component = Component();
  TreeEditor *editor = treeView_.Editor();
  if (component == nullptr || editor == nullptr) return false;
  ComponentTree &tree = editor->Tree();
  const int kind = component->GetKind();
  // Type names must begin with an uppercase letter and all other kinds with a lowercase one:
  // "Counter" passes this test for a textual convention, "counter" doesn't.
  const bool typeName =
      kind == kKindTypeAssignment || kind == kKindInvalidType || kind == kKindTextualConvention;
  // The root is the fallback when the kind has no folder of its own or that folder doesn't exist.
  ItemId start = tree.GetRootItem();
  if (kind == kKindTrap && tree.GetTrapFolder() != kNoItem) start = tree.GetTrapFolder();
  if (typeName && tree.GetTcFolder() != kNoItem) start = tree.GetTcFolder();
  const std::string name = name_->text().toStdString();
  if (!ValidateName(name, typeName, start)) return false;
  // An unchanged name still counts as a successful apply, only without a rename.
  if (name != component->GetName()) tree.RenameItem(item_, name.c_str());
  return true;
}

// Enter and Escape stop here even if OnFormKey returns false, so a parent widget doesn't see them.
void CMibFormBaseView::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    OnFormKey(kFormKeyApply);
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    OnFormKey(kFormKeyDiscard);
    return;
  }
  QWidget::keyPressEvent(event);
}

// Sees the key before the watched control does; returning true keeps the control from handling it
// as well.
bool CMibFormBaseView::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape) {
      keyPressEvent(key);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace forge::shell
