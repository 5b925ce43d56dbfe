// Private: the labels the dialogs of the library share.
#pragma once

#include <QLabel>

namespace kx::qt::detail {

// Plain text that wraps and can be selected.
QLabel *WrappedLabel(const QString &text, QWidget *parent);
// A dialog's main instruction: larger, in the instruction colour.
QLabel *InstructionLabel(const QString &text, QWidget *parent);

}  // namespace kx::qt::detail
