// Message boxes and the input box.
#include "kxqt/MessageBox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kx::qt {
namespace {

struct ButtonSet {
  std::vector<TaskButton> buttons;
  bool cancellable;
};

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
  size_t defaultIndex = (style & MB_DEFMASK) >> 8;
  spec.defaultButton = set.buttons[defaultIndex < set.buttons.size() ? defaultIndex : 0].id;
  spec.buttons = std::move(set.buttons);
  // Boxes without Cancel (Yes/No, Abort/Retry/Ignore) cannot be escaped.
  spec.allowCancel = set.cancellable;
  return spec;
}

int MessageBox(QWidget *parent, const QString &text, const QString &caption, UINT style) {
  TaskDialogSpec spec = MessageBoxSpec(text, caption, style);
  // An OK-only box closed with Esc reports OK, as the system's box does.
  int result = ShowTaskDialog(spec, parent).button;
  if (result == IDCANCEL && (style & MB_TYPEMASK) == MB_OK) return IDOK;
  return result;
}

bool InputBox(QWidget *parent, const InputBoxSpec &spec, QString &text) {
  QDialog dialog(parent ? parent : DialogOwner());
  dialog.setWindowTitle(spec.title);
  auto *layout = new QVBoxLayout(&dialog);
  if (!spec.instruction.isEmpty()) {
    auto *instruction = new QLabel(spec.instruction, &dialog);
    instruction->setObjectName("inputBoxInstruction");
    instruction->setTextFormat(Qt::PlainText);
    instruction->setWordWrap(true);
    QFont font = instruction->font();
    font.setPointSizeF(font.pointSizeF() * 1.25);
    instruction->setFont(font);
    layout->addWidget(instruction);
  }
  if (!spec.prompt.isEmpty()) {
    auto *prompt = new QLabel(spec.prompt, &dialog);
    prompt->setTextFormat(Qt::PlainText);
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
  }
  auto *edit = new QLineEdit(text, &dialog);
  edit->setObjectName("inputBoxEdit");
  edit->selectAll();
  layout->addWidget(edit);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.setMinimumWidth(dialog.fontMetrics().averageCharWidth() * 56);
  bool ok = dialog.exec() == QDialog::Accepted;
  text = edit->text();
  return ok;
}

}  // namespace kx::qt
