// Loom's dialogs: the six preferences pages, the module properties, delete,
// compiled-modules and module edit dialogs, and the scan dialog in each of
// its three modes, over a main frame with the corpus registered.
#include <QTemporaryDir>
#include <filesystem>

#include "kxqt/MessagePump.h"
#include "loomapp/AnvilApp.h"
#include "loomapp/MainFrame.h"
#include "loomcompiling/Build.h"
#include "loomcompiling/CompileList.h"
#include "loomdialogs/ModuleDialogs.h"
#include "loomdialogs/ModuleEditDlg.h"
#include "loomdialogs/OptionsDlg.h"
#include "loomdialogs/ScanSourceDlg.h"
#include "screens/Gallery.h"
#include "screens/executable_folder.h"
#include "testsupport/run_program.h"

namespace {

namespace fs = std::filesystem;

// One main frame for every dialog picture, with the corpus registered; it
// stays for the rest of the process.
loom::CMainFrame *Frame() {
  // The initialiser runs on the first call only, and later calls return the same frame. Whatever
  // one dialog picture changes in the frame, such as its build's database list, is still there for
  // the next.
  static loom::CMainFrame *frame = [] {
    // Static, so that the folder outlives the lambda: the corpus copied and compiled below stays
    // on disk as long as the process runs.
    static QTemporaryDir scratch;
    const fs::path root = scratch.path().toStdString();
    // The copy comes before the compiler run, whose second argument names the files in this
    // folder.
    kxtest::CopyMibCorpus(root / "src");
    (void)kxtest::RunProgram(
        {ExecutableFolder() + "/anvil", (root / "src" / "*").string(), "-Lc", "-Rso", "-Pe"});
    // Another screen in this process may have made the pump already, so one is created only when
    // there is none.
    if (!kx::qt::MessagePump::Instance()) new kx::qt::MessagePump;
    auto *app = new loom::CAnvilGUIApp;
    loom::CAnvilGUIApp::Options options;
    options.programFile = ExecutableFolder() + "/loom";
    options.singleInstance = false;
    options.show = false;
    (void)app->InitInstance({}, options);
    // The frame is fetched before the application is handed over to it. From then on nothing here
    // deletes the application.
    loom::CMainFrame *made = app->Frame();
    app->HandOwnershipToFrame();
    return made;
  }();
  return frame;
}

// The page counts from 0, and the six screens below use 0 to 5. The sheet works on the shared
// frame and its build.
std::unique_ptr<QWidget> Preferences(int page) {
  loom::CMainFrame *frame = Frame();
  auto sheet = std::make_unique<loom::COptionsDlg>(frame->Build(), *frame);
  sheet->show();
  (void)sheet->SetActivePage(page);
  return sheet;
}

// The mode is one of the loom::kMode constants. Unlike the preferences sheet, the dialog is
// returned without being shown.
std::unique_ptr<QWidget> Scan(int mode) {
  loom::CMainFrame *frame = Frame();
  auto dialog =
      std::make_unique<loom::CScanSourceDlg>(nullptr, mode, frame->Build().Profile(),
                                             loom::ScanFolders{frame->SourceFolder(), frame->DatabaseFolder(),
                                                               QString::fromStdString(ExecutableFolder())});
  return dialog;
}

}  // namespace

KX_SCREEN(COptionsDlg_Loom_Compiler, 0, 0) {
  return Preferences(0);
}
KX_SCREEN(COptionsDlg_Loom_MibEditor, 0, 0) {
  return Preferences(1);
}
KX_SCREEN(COptionsDlg_Loom_MibGroup, 0, 0) {
  return Preferences(2);
}
KX_SCREEN(COptionsDlg_Loom_Modules, 0, 0) {
  return Preferences(3);
}
KX_SCREEN(COptionsDlg_Loom_Options, 0, 0) {
  return Preferences(4);
}
KX_SCREEN(COptionsDlg_Loom_Vista, 0, 0) {
  return Preferences(5);
}

KX_SCREEN(CModulePropertiesDlg_Loom, 0, 0) {
  loom::CMainFrame *frame = Frame();
  auto dialog = std::make_unique<loom::CModulePropertiesDlg>(*frame, true, false);
  dialog->identity = QStringLiteral("SNMP-TARGET-MIB");
  dialog->rootOid = QStringLiteral("1.3.6.1.6.3.12");
  // Both paths are put together from the frame's folders and the module name. Nothing here checks
  // that the files exist.
  dialog->sourcePath = frame->SourceFolder() + QStringLiteral("/SNMP-TARGET-MIB.mib");
  dialog->databasePath = frame->DatabaseFolder() + QStringLiteral("/SNMP-TARGET-MIB.smidb");
  return dialog;
}

KX_SCREEN(CRemoveModuleDlg_Loom, 0, 0) {
  return std::make_unique<loom::CRemoveModuleDlg>();
}

KX_SCREEN(CModulesListDlg_Loom, 0, 0) {
  loom::CMainFrame *frame = Frame();
  // The list belongs to the build of the shared frame. It is emptied first so that names left from
  // earlier use do not appear beside these four.
  loom::CListOfOutputDatabases &databases = frame->Build().Jobs().Databases();
  databases.Clear();
  for (const char *module : {"SNMPv2-MIB", "SNMP-FRAMEWORK-MIB", "SNMP-TARGET-MIB", "IF-MIB"})
    (void)databases.Add(std::string(module));
  return std::make_unique<loom::CModulesListDlg>(*frame);
}

KX_SCREEN(CModuleEditDlg_Loom, 0, 0) {
  auto dialog = std::make_unique<loom::CModuleEditDlg>(*Frame(), loom::CModuleEditDlg::kImportMode);
  dialog->identity = QStringLiteral("SNMP-FRAMEWORK-MIB");
  return dialog;
}

KX_SCREEN(CScanSourceDlg_Loom_BatchCompile, 0, 0) {
  return Scan(loom::kModeBatchCompile);
}
KX_SCREEN(CScanSourceDlg_Loom_ScanSources, 0, 0) {
  return Scan(loom::kModeScanSources);
}
KX_SCREEN(CScanSourceDlg_Loom_ScanDatabases, 0, 0) {
  return Scan(loom::kModeScanDatabases);
}
