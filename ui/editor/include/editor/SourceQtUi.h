// The source documents' user interface as message boxes of the Qt adapter
// and the wait cursor.
#pragma once

#include <QWidget>

#include "editor/Export.h"
#include "editor/SourceUi.h"

namespace kx::editor {

// The document's questions and messages as message boxes of the Qt adapter,
// and the wait cursor; a program installs one with SetSourceUi at start-up.
class KXUI_API CSourceQtUi : public ISourceUi {
 public:
  explicit CSourceQtUi(QWidget *parent = nullptr) : parent_(parent) {}
  bool AskOkCancel(const char *text) override;
  void ShowMessage(const char *text) override;
  void ShowError(const char *text) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;

 private:
  // The window that owns a message box: the active window of the program,
  // else the window given at construction.
  QWidget *Owner() const;
  QWidget *parent_;
};

}  // namespace kx::editor
