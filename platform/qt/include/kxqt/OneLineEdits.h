// Single-line text boxes keep to one line: text pasted or dropped into a
// one-line box (a QLineEdit, also the edit part of a combo box) goes in up
// to its first line break, and the rest of it is left out. Qt would keep the
// line breaks and draw each as a blank, so the box would show one text and
// hand the program another (a Set value with hidden line feeds, a command
// line that runs as two words joined). Nor do they take a letter typed with
// Alt that no menu or mnemonic took: it was meant for a menu.
//
// Architecture: an event filter on the application gives every line edit a
// validator as it is first polished (before it is shown), unless the edit
// has one already; a validator set on it later replaces this one. Text set
// by the program (setText) is not validated and stays as given.
#pragma once

#include "kxqt/Export.h"

class QLineEdit;

namespace kx::qt {

// Installs the filter on the running QApplication (once; later calls do
// nothing).
KXQT_API void KeepLineEditsToOneLine();
// Gives edit the one-line validator now, when it has no validator.
KXQT_API void KeepToOneLine(QLineEdit *edit);

}  // namespace kx::qt
