// Check SMI Consistency and SMI Conversion in the program: the document's
// two commands with their enabling, and the windows the check and the
// conversion talk through (the export-messages box, the "Info" box, the
// "Conversion completed" box, the report bar, message boxes).
#pragma once

#include <QPointer>

#include "forgechecks/CheckDriver.h"

class QWidget;

namespace forge::shell {

class CMainFrame;
class CPreviewBar;
class ForgeDocument;

// The running application's main window, or null (no application, or one
// that has none yet).
CMainFrame *ApplicationMainFrame();

// The check's and the conversion's dialogs, owned by the main window, for
// one document: its log goes to the main window's report bar.
class WindowCheckDriver : public CheckDriver {
 public:
  explicit WindowCheckDriver(ForgeDocument &document) : document_(document) {}
  int AskToContinue(const MessageLog &log, const std::string &caption, const std::string &question) override;
  bool ShowInconsistencyInfo() override;
  bool ShowConversionCompleted() override;
  // Takes the two do-not-show-again values into the main window's options
  // and writes its Options page.
  void SavePreferences(const ForgeOptions &options) override;
  void ShowReport(const MessageLog &log) override;
  void ClearReport() override;
  void ShowMessage(const std::string &text, const std::string &caption, QuestionIcon icon) override;

 private:
  CMainFrame *Frame() const;
  ForgeDocument &document_;
};

// Export: the module's SMI source to a file chosen in a save dialog
// (initial folder "Export Path", which then remembers the chosen folder),
// after the check while "Perform check" is 1; with "Run Anvil" 1 the
// compiler front end is started on the file. With html 1 it writes the
// module's HTML page instead (".html" proposed) and starts no compiler.
// 1 when the road ended normally (a cancelled dialog or check included),
// 0 on a failure.
int OnExport(ForgeDocument &document, bool html = false);

// Registers Export, Check SMI Consistency and SMI Conversion on the document: all
// disabled while its broken-module record reports problems; the conversion
// only for an SMIv1 or SMIv2 module, its menu text following the version.
void RegisterCheckCommands(ForgeDocument &document);

// The main window's options become the document's: the check and the
// generation read them there.
void TakeFrameOptions(ForgeDocument &document);
// The check before code generation, with the caption "Code generation":
// 1 when the user declined to go on.
int CheckBeforeGeneration(ForgeDocument &document);

// The Check command: the check with the main window's options; without
// findings the summary box, else the "Info" box (while "Show Info Msg" is 1)
// and the report. 1 when there were messages.
int OnCheckSmiConsistency(ForgeDocument &document);
// The SMI Conversion command: the check first (while "Perform check before
// SMI conversion" is 1), then a new document converted into the other
// version; the new document, or null when nothing was made.
ForgeDocument *OnSmiConversion(ForgeDocument &document);

}  // namespace forge::shell
