// The source documents' questions and messages as message boxes.
#include "editor/SourceQtUi.h"

#include <QApplication>
#include <QGuiApplication>

#include "kxqt/MessageBox.h"

namespace kx::editor {

// A message belongs to the window the user is working in: a view's find
// dialog keeps the frame disabled while it is open, and a box owned by the
// frame handed the activation back to that disabled frame when it closed,
// which left the dialog out of the keyboard's reach.
QWidget *CSourceQtUi::Owner() const {
  if (QWidget *active = QApplication::activeWindow(); active != nullptr && active->isVisible()) return active;
  return parent_;
}

bool CSourceQtUi::AskOkCancel(const char *text) {
  return kx::qt::MessageBox(Owner(), QString::fromUtf8(text), QGuiApplication::applicationDisplayName(),
                            kx::qt::MB_OKCANCEL | kx::qt::MB_ICONINFORMATION) == kx::qt::IDOK;
}

void CSourceQtUi::ShowMessage(const char *text) {
  kx::qt::MessageBox(Owner(), QString::fromUtf8(text), QGuiApplication::applicationDisplayName(),
                     kx::qt::MB_OK);
}

void CSourceQtUi::ShowError(const char *text) {
  kx::qt::MessageBox(Owner(), QString::fromUtf8(text), QGuiApplication::applicationDisplayName(),
                     kx::qt::MB_OK | kx::qt::MB_ICONERROR);
}

void CSourceQtUi::BeginWaitCursor() {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}
void CSourceQtUi::EndWaitCursor() {
  QGuiApplication::restoreOverrideCursor();
}

}  // namespace kx::editor
