// The button row of the monitor's dialogs: one button on the left, the OK
// button (default) and the cancel button on the right.
#pragma once

#include <functional>

class QBoxLayout;
class QDialog;
class QPushButton;

struct TDialogButtons {
  QPushButton *left;
  QPushButton *ok;
  QPushButton *cancel;
};

// onOk runs before the dialog closes with OK; Cancel closes it with Cancel.
TDialogButtons AddDialogButtons(QDialog *dialog, QBoxLayout *layout, const char *leftName,
                                const char *leftText, const char *okText, const char *cancelText,
                                std::function<void()> onOk);
