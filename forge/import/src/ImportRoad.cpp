// The compile road in the application: source files that are opened or
// imported go to the compiler, records to their worker, results to the main
// frame, compiled databases to compiled-module windows.
#include <QFile>

#include "forgeimport/CompilerRun.h"
#include "forgeimport/DatabaseWindow.h"
#include "forgeshell/MainFrame.h"
#include "forgetree/TreeEditor.h"

namespace forge::dialogs {

void InstallCompileRoad(shell::CForgeApp &app) {
  (void)DatabaseTemplate(app);
  TreeEditor::SetDatabaseImport(&ImportDatabaseItem);
  TreeEditor::SetDatabaseSourceOpen([](uint64_t window) { return DatabaseViews().Find(window) != nullptr; });
  app.SetDatabaseWindowHandler(
      [&app](const QString &path, bool temporary) { return OpenDatabaseWindow(app, path, temporary); });
  app.SetCompilerRecordHandler([](const void *data, size_t size) { RouteCompilerRecord(data, size); });
  app.SetSourceHandler([&app](const QString &path, int mode) {
    auto *frame = dynamic_cast<shell::CMainFrame *>(app.GetMainFrame());
    if (frame != nullptr) {
      frame->StartBusyAnimation();
      frame->SetMessageText(QStringLiteral("Running Anvil"));
    }
    const bool started = CCompilerOptions::Start(mode, path, [&app](CompileOutcome outcome) {
      auto *main = dynamic_cast<shell::CMainFrame *>(app.GetMainFrame());
      auto record = std::make_unique<shell::CompilerRunRecord>();
      record->compiledFile = outcome.database;
      record->broken = std::move(outcome.broken);
      const int message = outcome.mode == 0 ? shell::CMainFrame::kCompiledToDocument
                                            : shell::CMainFrame::kCompiledForImport;
      if (main != nullptr) {
        (void)main->OnCompilerResult(message, outcome.exitCode != 0, std::move(record));
      } else if (!record->compiledFile.isEmpty()) {
        (void)QFile::remove(record->compiledFile);
      }
    });
    if (!started && frame != nullptr) {
      frame->StopBusyAnimation();
      frame->SetMessageText(QStringLiteral("Ready"));
    }
  });
}

}  // namespace forge::dialogs
