// The source documents' questions and messages as message boxes.
#include "editor/SourceQtUi.h"

#include <QGuiApplication>

#include "kxqt/MessageBox.h"

namespace kx::editor {

bool CSourceQtUi::AskOkCancel(const char *text) {
  return kx::qt::MessageBox(parent_, QString::fromUtf8(text), QGuiApplication::applicationDisplayName(),
                            kx::qt::MB_OKCANCEL | kx::qt::MB_ICONINFORMATION) == kx::qt::IDOK;
}

void CSourceQtUi::ShowMessage(const char *text) {
  kx::qt::MessageBox(parent_, QString::fromUtf8(text), QGuiApplication::applicationDisplayName(),
                     kx::qt::MB_OK);
}

void CSourceQtUi::ShowError(const char *text) {
  kx::qt::MessageBox(parent_, QString::fromUtf8(text), QGuiApplication::applicationDisplayName(),
                     kx::qt::MB_OK | kx::qt::MB_ICONERROR);
}

void CSourceQtUi::BeginWaitCursor() {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}
void CSourceQtUi::EndWaitCursor() {
  QGuiApplication::restoreOverrideCursor();
}

}  // namespace kx::editor
