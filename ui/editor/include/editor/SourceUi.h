// What the source documents ask of the program's user interface: questions,
// messages, the wait cursor and the recent-file list.
#pragma once

#include <string>

#include "editor/Export.h"

namespace kx::editor {

// What the document asks of the user interface. The windowed build supplies
// message boxes and the wait cursor; tests answer themselves.
class KXUI_API ISourceUi {
 public:
  virtual ~ISourceUi() = default;
  // An information message with OK and Cancel; true for OK.
  virtual bool AskOkCancel(const char *text) = 0;
  // An error message with an OK button.
  virtual void ShowMessage(const char *text) = 0;
  // A failed command of a view (the error icon where the interface has one).
  virtual void ShowError(const char *text) { ShowMessage(text); }
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}
  virtual void AddToRecentFiles(const std::string &) {}
};

// The interface of the process (none: every question is declined, messages go to standard error).
KXUI_API void SetSourceUi(ISourceUi *ui);
KXUI_API ISourceUi *GetSourceUi();

}  // namespace kx::editor
