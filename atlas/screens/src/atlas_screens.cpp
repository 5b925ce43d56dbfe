// Atlas's windows: the main frame with its module and details bars, the
// splash, and the small dialogs (overwrite question, dropped files, New,
// Open with its "Open in" box, Go To, Group Name and About), the export progress,
// export settings and Export MIB Tree dialogs, and a Dynamic HTML tree page as a browser draws it.
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "atlashtml/Smidb2Html.h"
#include "atlasjobs/ExportProgressDlg.h"
#include "atlasjobs/ExportSettingsDlg.h"
#include "atlasmodules/ModuleList.h"
#include "atlastreeui/Export2TreeDlg.h"
#include "atlasshell/AtlasApp.h"
#include "atlasshell/MainFrame.h"
#include "atlasshell/SmallDialogs.h"
#include "atlasshell/SplashWnd.h"
#include "kxdocview/Profile.h"
#include "kxui/GroupNameDlg.h"
#include "screens/Gallery.h"
#include "screens/executable_folder.h"
#include "testsupport/run_program.h"

namespace {

namespace fs = std::filesystem;

}  // namespace

KX_SCREEN(CMainFrame_Atlas, 1000, 700) {
  // The corpus is registered before the module bar reads the registrations.
  (void)screens::CorpusModules();
  auto *app = new atlas::CAtlasApp;
  atlas::CAtlasApp::Options options;
  options.programFile = QString::fromStdString(ExecutableFolder() + "/atlas");
  options.show = false;
  options.copyTemplate = [](int *code) {
    *code = 1;
    return 1;
  };
  if (!app->InitInstance({}, options)) {
    delete app;
    return nullptr;
  }
  std::unique_ptr<atlas::CMainFrame> frame(app->Frame());
  app->HandOwnershipToFrame();
  atlas::CModuleList &list = *frame->GetModuleList();
  list.OnRefresh();
  list.SelectRows({list.Rows().RowOf("SNMP-FRAMEWORK-MIB")});
  frame->SetMessageText(QStringLiteral("Ready"));
  return frame;
}

KX_SCREEN(CSplashWnd_Atlas, 0, 0) {
  atlas::CSplashWnd::SetPicture(atlas::kSplashSize, atlas::PaintAtlasSplash);
  return std::make_unique<atlas::CSplashWnd>(nullptr);
}

KX_SCREEN(CYesNoYesToAllDlg, 0, 0) {
  return std::make_unique<atlas::CYesNoYesToAllDlg>(QStringLiteral(
      "File \"/home/user/Exports/IF-MIB.html\" already exists. Do you want to overwrite it? "));
}

KX_SCREEN(CDroppedFilesDlg, 0, 0) {
  auto dialog = std::make_unique<atlas::CDroppedFilesDlg>();
  for (const char *file :
       {"/home/user/mibs/IF-MIB.smidb", "/home/user/mibs/IP-MIB.smidb", "/home/user/mibs/SNMPv2-MIB.smidb"})
    (void)dialog->AddFile(QString::fromLatin1(file));
  return dialog;
}

KX_SCREEN(CFileNewDlg_Atlas, 0, 0) {
  auto dialog = std::make_unique<atlas::CFileNewDlg>([](int) {});
  dialog->List()->topLevelItem(0)->setSelected(true);
  return dialog;
}

KX_SCREEN(CAtlasFileDlg, 0, 0) {
  return std::make_unique<atlas::CAtlasFileDlg>(
      QString::fromStdString(ExecutableFolder()),
      QStringLiteral("Vault Database Files (*.smidb);;MIB Source Files (*.mib *.smi *.mi2 *.sm2 *.my);;"
                     "MIB Compare Session Files (*.mibcs);;All Files (*.*)"));
}

KX_SCREEN(CGotoLineDlg_Atlas, 0, 0) {
  auto dialog = std::make_unique<atlas::CGotoLineDlg>();
  dialog->Edit()->setText(QStringLiteral("120"));
  return dialog;
}

KX_SCREEN(CGroupNameDlg_Atlas, 0, 0) {
  return std::make_unique<kx::ui::CGroupNameDlg>(QStringLiteral("Group"),
                                                 QStringList{"Routers", "Agent", "Routers", "Hosts"});
}

KX_SCREEN(CAboutDlg_Atlas, 0, 0) {
  return std::make_unique<atlas::CAboutDlg>();
}

// The progress of an HTML export of six modules, at the third.
KX_SCREEN(CExportProgressDlg, 0, 0) {
  auto dialog = std::make_unique<atlas::CExportProgressDlg>();
  dialog->SetThreadStarter([](std::function<void()>, std::thread &) { return true; });  // no job in a picture
  dialog->OnExportProgress(atlas::EXPORT_PROGRESS_SET_RANGE, 6);
  dialog->OnExportProgress(atlas::EXPORT_PROGRESS_SET_POS, 3);
  dialog->OnExportProgress(atlas::EXPORT_PROGRESS_SET_TEXT,
                           reinterpret_cast<LPARAM>(new std::string("Generating\nIF-MIB...")));
  return dialog;
}

KX_SCREEN(CExportSettingsDlg, 0, 0) {
  static kx::docview::Profile profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Atlas"));
  return std::make_unique<atlas::CExportSettingsDlg>(2, profile, nullptr,
                                                     QString::fromStdString(ExecutableFolder()));
}

// The Export MIB Tree dialog with its preview of the default templates.
KX_SCREEN(CExport2TreeDlg, 0, 0) {
  static CTreeExportFormat format;
  auto dialog = std::make_unique<atlas::CExport2TreeDlg>(format);
  dialog->OnPreview();
  return dialog;
}

// The MIB tree page of SNMPv2-MIB with every branch open, drawn by headless
// Chromium with the installation's script and pictures.
KX_SCREEN(DynamicHtmlTree, 0, 0) {
  QTemporaryDir scratch;
  const fs::path folder = scratch.path().toStdString();
  const fs::path exports = fs::path(ExecutableFolder()).parent_path() / "Exports";
  std::error_code error;
  fs::copy(exports, folder, fs::copy_options::recursive, error);
  // The module is loaded from its database file: pictures before this one
  // may have pointed the registrations elsewhere.
  kxtest::CopyMibCorpus(folder / "src");
  (void)kxtest::CompileWithAnvil((fs::path(ExecutableFolder()) / "anvil").string(), folder / "src",
                                 folder / "out");
  CSmidb2Html exporter;
  exporter.SetModules({"SNMPv2-MIB"});
  std::string page;
  if (error || !exporter.ExportModule((folder / "out" / "SNMPv2-MIB.smidb").string(), page, "SNMPv2-MIB.html",
                                      true, true)) {
    std::fprintf(stderr, "kx_screens: no Dynamic HTML pages of SNMPv2-MIB (%s)\n",
                 error ? error.message().c_str() : "the export failed");
    return nullptr;
  }
  std::string tree = exporter.TreePage();
  tree.insert(tree.rfind("</body>"), "<script>window.addEventListener('load', expandAll);</script>\n");
  std::ofstream(folder / "tree.html", std::ios::binary) << tree;
  const fs::path picture = folder / "tree.png";
  const std::string command =
      "chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir='" +
      (folder / "profile").string() + "' --window-size=360,760 --screenshot='" + picture.string() +
      "' 'file://" + (folder / "tree.html").string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "kx_screens: chromium did not draw the tree page\n");
    return nullptr;
  }
  auto label = std::make_unique<QLabel>();
  const QPixmap drawn(QString::fromStdString(picture.string()));
  label->setPixmap(drawn);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setFixedSize(drawn.size());
  return label;
}
