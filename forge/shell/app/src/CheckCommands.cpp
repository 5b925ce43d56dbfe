// Check SMI Consistency and SMI Conversion in the program.
#include "forgeshell/CheckCommands.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include "forgechecks/ConsistencyCheck.h"
#include "forgeshell/ConversionCommand.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/Preferences.h"
#include "forgeshell/PreviewBar.h"
#include "forgesmall/SmallDialogs.h"
#include "forgewriter/ExportRoad.h"
#include "kxdocview/Application.h"
#include "kxqt/Commands.h"
#include "kxqt/FileDialogs.h"
#include "kxqt/TaskDialog.h"
#include "kxui/Folders.h"

namespace forge::shell {

// Connects a document's export, consistency check and SMI conversion commands to the main window's
// options, dialogs and report bar. Each of the three first passes the frame's live option values
// to the document's model, so the work goes by the current preferences, and only then runs the
// check, the export or the conversion. WindowCheckDriver supplies the questions, notices and
// report page for that work, and the conversion is handed the document's own driver. The frame is
// looked up again whenever it is needed and may be null, in which case export and conversion end
// at once and the report and saving steps do nothing.
CMainFrame *ApplicationMainFrame() {
  kx::docview::Application *app = kx::docview::Application::Instance();
  return app != nullptr ? dynamic_cast<CMainFrame *>(app->GetMainFrame()) : nullptr;
}

namespace {

// Dialogs still get an owner when there is no main frame: the toolkit's general dialog owner takes
// its place.
QWidget *Owner(CMainFrame *frame) {
  return frame != nullptr ? static_cast<QWidget *>(frame) : kx::qt::DialogOwner();
}

}  // namespace

// Must run before anything that reads the model's options, since the model does not follow the
// frame by itself here. Without a main frame the model keeps the options it already has.
void TakeFrameOptions(ForgeDocument &document) {
  if (CMainFrame *frame = ApplicationMainFrame()) document.Model().SetOptions(frame->Options());
}

int CheckBeforeGeneration(ForgeDocument &document) {
  TakeFrameOptions(document);
  return document.Checker().CheckBeforeGeneration();
}

CMainFrame *WindowCheckDriver::Frame() const {
  return ApplicationMainFrame();
}

// The result is a stop flag, not a yes: 0 means go on, and 1 means the box was closed in any way
// other than accepting it.
int WindowCheckDriver::AskToContinue(const MessageLog &log, const std::string &caption,
                                     const std::string &question) {
  dialogs::CGenerateMibModuleBox box(Owner(Frame()), log, QString::fromStdString(caption),
                                     QString::fromStdString(question));
  return box.exec() == QDialog::Accepted ? 0 : 1;
}

// The way the dialog was closed is ignored; only its "do not show" box counts. It can be read
// after exec() because the dialog is a local object that lives until the return.
bool WindowCheckDriver::ShowInconsistencyInfo() {
  dialogs::CExportMsgInfoDlg dialog(Owner(Frame()));
  (void)dialog.exec();
  return dialog.DoNotShow() != 0;
}

bool WindowCheckDriver::ShowConversionCompleted() {
  dialogs::CConversionCompletedDlg dialog(Owner(Frame()));
  (void)dialog.exec();
  return dialog.DoNotShow() != 0;
}

void WindowCheckDriver::SavePreferences(const ForgeOptions &options) {
  CMainFrame *frame = Frame();
  // Without a frame there are no live values to store from, so the choice is dropped.
  if (frame == nullptr) return;
  // Only the two boxes' values change here; both live on the Options page.
  frame->Options().showInfoMessage = options.showInfoMessage;
  // The values go into the frame's live options first because the save below is given only a page
  // number, not the values. Copying just these two leaves the frame's other live options alone,
  // even where the caller's set differs.
  frame->Options().showConversionCompleted = options.showConversionCompleted;
  (void)frame->SaveOptionPage(kOptionsPage);
}

void WindowCheckDriver::ShowReport(const MessageLog &log) {
  CMainFrame *frame = Frame();
  CPreviewBar *bar = frame != nullptr ? frame->NodePreviewBar() : nullptr;
  if (bar == nullptr) return;
  // A hidden bar is brought back first, as choosing a page on it would show the user nothing.
  if (bar->isHidden()) frame->ShowControlBar(bar, true, false);
  bar->SelectPage(1);
  // Logs are compared by address: only the document's own check log is handed over, and the
  // document does that itself. For another log the report page comes to the front with its list
  // unchanged.
  if (&log == document_.CheckLog()) document_.HandLogTo(bar);
}

void WindowCheckDriver::ClearReport() {
  CMainFrame *frame = Frame();
  // A null log empties the report's source without hiding the bar or changing its page.
  if (CPreviewBar *bar = frame != nullptr ? frame->NodePreviewBar() : nullptr) bar->SetLogData(nullptr);
}

void WindowCheckDriver::ShowMessage(const std::string &text, const std::string &caption, QuestionIcon icon) {
  (void)TellUser(text, caption, icon);
}

// Returns 0 when there is no main frame or when the export failed with a message. A cancelled
// dialog gives 1, as does an export that stopped without a message, so 1 does not prove that a
// file was written.
int OnExport(ForgeDocument &document, bool html) {
  CMainFrame *frame = ApplicationMainFrame();
  if (frame == nullptr) return 0;
  TakeFrameOptions(document);
  const ForgeOptions &options = document.Model().Options();
  kx::qt::FileDialogRequest request;
  request.save = true;
  request.title = html ? QStringLiteral("Export to HTML") : QStringLiteral("Export");
  request.filter = html ? QStringLiteral("HTML Files (*.html,*.htm)|*.html; *.htm|All Files (*.*)|*.*|")
                        : QStringLiteral(
                              "MIB Source Files (*.mib,*.smi,*.mi2,*.sm2,*.my)|*.mib; *.smi; *.mi2; "
                              "*.sm2; *.my|All Files (*.*)|*.*|");
  request.defaultExt = html ? QStringLiteral("html") : QStringLiteral("my");
  request.fileName = QString::fromStdString(ProposedExportName(document.Model(), html));
  request.initialDir = kExportFolderSetting.Read(frame->App());
  // No export folder is stored yet, so the common data folder is proposed. If that cannot be had
  // either, the request goes out with an empty start folder.
  if (request.initialDir.isEmpty()) {
    std::string folder;
    if (kx::ui::CreateCommonDataPath("Forge", nullptr, &folder))
      request.initialDir = QString::fromStdString(folder);
  }
  request.flags = kx::qt::OFN_HIDEREADONLY;
  if (options.warnOverwrite == 1) request.flags |= kx::qt::OFN_OVERWRITEPROMPT;
  const kx::qt::FileDialogResult chosen = kx::qt::RunFileDialog(frame, request);
  if (!chosen.ok || chosen.files.isEmpty()) return 1;
  const QString path = chosen.files.front();
  // The consistency check goes in as a callback, so the export decides when to run it. It calls
  // the checker directly because the options were already taken over above.
  const ExportOutcome outcome =
      ExportToFile(document.Model(), options, QFile::encodeName(path).toStdString(), html,
                   [&document] { return document.Checker().CheckBeforeGeneration(); });
  // Result 0 leaves before the folder is stored and the compiler started, so an export that did
  // not go through changes neither. An empty message means there is nothing to report, and that
  // case still returns 1.
  if (outcome.result == 0) {
    if (!outcome.message.empty()) (void)TellUser(outcome.message, "Error", QuestionIcon::kWarning);
    return outcome.message.empty() ? 1 : 0;
  }
  (void)kExportFolderSetting.Write(frame->App(), QFileInfo(path).absolutePath());
  // The compiler's own path comes from the main window; the file goes as
  // the export gives it (whole, with a line behind a name holding a comma).
  // Only an SMI export starts it, never the HTML page.
  if (!html && !outcome.compilerRequest.empty())
    (void)frame->RunCompilerFrontEnd(
        {QStringLiteral("-e"), QFile::decodeName(outcome.compilerRequest.back().c_str())});
  return 1;
}

int OnCheckSmiConsistency(ForgeDocument &document) {
  TakeFrameOptions(document);
  return document.Checker().OnCheckSmiConsistency();
}

// Returns null when there is no main frame or when the check before conversion says stop;
// otherwise it returns whatever the conversion gives.
ForgeDocument *OnSmiConversion(ForgeDocument &document) {
  CMainFrame *frame = ApplicationMainFrame();
  if (frame == nullptr) return nullptr;
  TakeFrameOptions(document);
  const ForgeOptions &options = frame->Options();
  // The check runs only when the option is exactly 1, and only its result 1 stops the conversion.
  // With the option at 0 the right-hand side is never evaluated, so no check question can appear.
  if (options.performCheckBeforeConversion == 1 &&
      document.Checker().CheckModule(kConversionCaption, kConversionQuestion) == 1)
    return nullptr;
  ConversionSetting setting;
  setting.options = options;
  setting.equivalences = frame->Imports().Entries();
  setting.driver = document.WindowDriver();
  setting.parent = frame;
  // The conversion gets its target document through this callback, so the frame creates it for the
  // SMI version the conversion passes in.
  setting.newDocument = [frame](int version) { return frame->NewDocument(version); };
  return ConvertIntoNewDocument(document, setting);
}

// The handlers keep a reference to the document they are registered on, so they must not outlive
// it. Enabling is asked of the model at each update, not fixed at registration.
void RegisterCheckCommands(ForgeDocument &document) {
  document.OnCommand(ID_EXPORT, [&document] { (void)OnExport(document, false); });
  document.OnUpdateCommand(ID_EXPORT, [&document](kx::qt::CommandUi &ui) {
    ui.Enable(document.Model().IsCommandEnabled(kCommandExport));
  });
  document.OnCommand(ID_EXPORT_HTML, [&document] { (void)OnExport(document, true); });
  document.OnUpdateCommand(ID_EXPORT_HTML, [&document](kx::qt::CommandUi &ui) {
    ui.Enable(document.Model().IsCommandEnabled(kCommandExportHtml));
  });
  document.OnCommand(ID_CHECK, [&document] { (void)OnCheckSmiConsistency(document); });
  document.OnUpdateCommand(ID_CHECK, [&document](kx::qt::CommandUi &ui) {
    ui.Enable(document.Model().IsCommandEnabled(kCommandCheck));
  });
  document.OnCommand(ID_SMI_CONVERSION, [&document] { (void)OnSmiConversion(document); });
  document.OnUpdateCommand(ID_SMI_CONVERSION, [&document](kx::qt::CommandUi &ui) {
    const CForgeDoc &model = document.Model();
    ui.Enable(model.IsCommandEnabled(kCommandSmiConversion));
    // The command's text comes from the model too, so it can change with the document's state.
    ui.SetText(QString::fromStdString(model.CommandText(kCommandSmiConversion)));
  });
}

}  // namespace forge::shell
