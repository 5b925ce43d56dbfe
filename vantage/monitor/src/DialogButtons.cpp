// The button row of the monitor's dialogs.
#include "DialogButtons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

// Creates the three buttons as children of the dialog and lays them out with a stretch that pushes
// OK and Cancel to the right. The left button gets no handler here, so the caller connects it
// through the returned struct.
TDialogButtons AddDialogButtons(QDialog *dialog, QBoxLayout *layout, const char *leftName,
                                const char *leftText, const char *okText, const char *cancelText,
                                std::function<void()> onOk) {
  auto make = [dialog](const char *name, const char *text) {
    auto *b = new QPushButton(text, dialog);
    b->setObjectName(name);
    return b;
  };
  TDialogButtons buttons{make(leftName, leftText), make("ButtonOk", okText),
                         make("ButtonCancel", cancelText)};
  buttons.ok->setDefault(true);
  auto *row = new QHBoxLayout;
  row->addWidget(buttons.left);
  row->addStretch(1);
  row->addWidget(buttons.ok);
  row->addWidget(buttons.cancel);
  layout->addLayout(row);
  QObject::connect(buttons.ok, &QPushButton::clicked, dialog, [dialog, onOk = std::move(onOk)] {
    // An empty onOk is allowed; accept() follows either way, so onOk has no means to keep the
    // dialog open.
    if (onOk) onOk();
    dialog->accept();
  });
  QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return buttons;
}
