// Message boxes and the input box.
#include "kxqt/MessageBox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "DialogParts.h"

namespace kx::qt {
namespace {

// The buttons stand in display order, and that order matters: MessageBoxSpec picks the default one
// by its index.
struct ButtonSet {
  std::vector<TaskButton> buttons;
  bool cancellable;
};

// Expects only the type bits, already masked. MB_OK and unknown types share the default case, so
// there is always at least one button.
ButtonSet ButtonsOf(UINT type) {
  switch (type) {
    case MB_OKCANCEL:
      return {{{IDOK, "OK"}, {IDCANCEL, "Cancel"}}, true};
    case MB_ABORTRETRYIGNORE:
      return {{{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}}, false};
    case MB_YESNOCANCEL:
      return {{{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}}, true};
    case MB_YESNO:
      return {{{IDYES, "&Yes"}, {IDNO, "&No"}}, false};
    case MB_RETRYCANCEL:
      return {{{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}}, true};
    default:
      return {{{IDOK, "OK"}}, true};
  }
}

TaskIcon IconOf(UINT style) {
  // The icon is a number within the mask, not a set of flags: the warning value contains the bits
  // of both error and question, so the field has to be compared as a whole.
  switch (style & MB_ICONMASK) {
    case MB_ICONERROR:
      return TaskIcon::Error;
    case MB_ICONQUESTION:
      return TaskIcon::Question;
    case MB_ICONWARNING:
      return TaskIcon::Warning;
    case MB_ICONINFORMATION:
      return TaskIcon::Information;
    default:
      return TaskIcon::None;
  }
}

}  // namespace

TaskDialogSpec MessageBoxSpec(const QString &text, const QString &caption, UINT style) {
  TaskDialogSpec spec;
  spec.title = caption;
  spec.content = text;
  spec.icon = IconOf(style);
  auto set = ButtonsOf(style & MB_TYPEMASK);
  // MB_DEFBUTTON2 is 0x100, which gives index 1: "No" in a Yes/No box. An index past the last
  // button falls back to the first.
  size_t defaultIndex = (style & MB_DEFMASK) >> 8;
  spec.defaultButton = set.buttons[defaultIndex < set.buttons.size() ? defaultIndex : 0].id;
  // Moved only after the default button's id has been read from the set.
  spec.buttons = std::move(set.buttons);
  // Boxes without Cancel (Yes/No, Abort/Retry/Ignore) cannot be escaped.
  spec.allowCancel = set.cancellable;
  return spec;
}

int MessageBox(QWidget *parent, const QString &text, const QString &caption, UINT style) {
  TaskDialogSpec spec = MessageBoxSpec(text, caption, style);
  // An OK-only box closed with Esc reports OK, as the system's box does.
  int result = ShowTaskDialog(spec, parent).button;
  // Only a plain OK box is translated; where a Cancel button is shown, the caller has to see
  // IDCANCEL.
  if (result == IDCANCEL && (style & MB_TYPEMASK) == MB_OK) return IDOK;
  return result;
}

// The widgets are children of the dialog and are deleted with it. Empty instruction and prompt
// texts get no label, so they leave no gap in the layout.
InputBoxDialog::InputBoxDialog(const InputBoxSpec &spec, const QString &text, QWidget *parent)
    : QDialog(parent) {
  setWindowTitle(spec.title);
  auto *layout = new QVBoxLayout(this);
  if (!spec.instruction.isEmpty()) {
    auto *instruction = detail::InstructionLabel(spec.instruction, this);
    instruction->setObjectName("inputBoxInstruction");
    layout->addWidget(instruction);
  }
  if (!spec.prompt.isEmpty()) {
    layout->addWidget(detail::WrappedLabel(spec.prompt, this));
  }
  edit_ = new QLineEdit(text, this);
  edit_->setObjectName("inputBoxEdit");
  // The suggested text starts out selected, so typing replaces it.
  edit_->selectAll();
  layout->addWidget(edit_);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Measured in characters, so the width follows the dialog's font.
  setMinimumWidth(fontMetrics().averageCharWidth() * 56);
}

QString InputBoxDialog::Text() const {
  return edit_->text();
}

bool InputBox(QWidget *parent, const InputBoxSpec &spec, QString &text) {
  InputBoxDialog dialog(spec, text, parent ? parent : DialogOwner());
  bool ok = dialog.exec() == QDialog::Accepted;
  // The edited text is handed back after Cancel as well; a caller that needs the old text must
  // keep its own copy and check the result.
  text = dialog.Text();
  return ok;
}

}  // namespace kx::qt
