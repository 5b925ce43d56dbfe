// Forge's compiled-module window over a corpus module, and its small
// dialogs: the check result box, the two information boxes, the SMI version
// question, the renumbering values and the progress window.
#include <QProgressBar>
#include <memory>

#include "forgeimport/DatabaseWindow.h"
#include "forgesmall/SmallDialogs.h"
#include "kxqt/TreeModel.h"
#include "screens/Gallery.h"

// CorpusModules is called for its effect and its list is dropped, so the corpus is set up before
// AddModule asks for SNMPv2-MIB by name.
KX_SCREEN(CDatabaseTreeView, 460, 420) {
  (void)screens::CorpusModules();
  auto view = std::make_unique<forge::dialogs::CDatabaseTreeView>();
  const int update = 1, load = 1;
  (void)view->AddModule("SNMPv2-MIB", update, load);
  if (kx::qt::TreeView *tree = view->GetTreeCtrl()) {
    // Open the path down to the module's own nodes.
    kx::qt::TreeModel &model = *tree->Model();
    kx::qt::TreeItem item = model.FirstChild(kx::qt::kTreeRoot);
    // Opens at most eight levels. Each pass expands the item and moves to its last child; a child
    // without children of its own is selected and ends the walk. An empty tree starts at
    // kTreeNone, so nothing is expanded or selected, and a path deeper than eight levels ends
    // expanded but with no selection made here.
    for (int depth = 0; depth < 8 && item != kx::qt::kTreeNone; ++depth) {
      tree->Expand(item, true);
      kx::qt::TreeItem next = model.FirstChild(item);
      // Follow the last child: the newest branch of the tree.
      for (kx::qt::TreeItem c = next; c != kx::qt::kTreeNone; c = model.NextSibling(c)) next = c;
      if (model.FirstChild(next) == kx::qt::kTreeNone) {
        tree->SelectItem(next);
        break;
      }
      item = next;
    }
  }
  return view;
}

KX_SCREEN(CGenerateMibModuleBox, 0, 0) {
  static forge::MessageLog log;
  // The log is static and keeps its lines between openings of this screen in one process. Filling
  // it just while it is empty stops the same five lines from being appended a second time.
  if (log.Size() == 0) {
    log.Append(0, "tree", 0, 0);
    log.Append(0, "run", 0, 0);
    log.Append(2, "ifIndex: the DESCRIPTION clause is empty.", 0, 0);
    log.Append(3, "acmeTable: the INDEX clause names no column.", 0, 0);
    log.Append(1, "acmeGroup: 3 objects are not in any group.", 0, 0);
  }
  auto box = std::make_unique<forge::dialogs::CGenerateMibModuleBox>(
      nullptr, log, QStringLiteral("Code generation"),
      QStringLiteral("There were some warnings or errors found while generating MIB module source code! Continue "
                     "anyway?"));
  box->show();
  // Runs the box's details step on the box already shown, so the widget handed back has that step
  // behind it.
  box->OnDetails();
  return box;
}

KX_SCREEN(CExportMsgInfoDlg, 0, 0) {
  return std::make_unique<forge::dialogs::CExportMsgInfoDlg>();
}

KX_SCREEN(CConversionCompletedDlg, 0, 0) {
  return std::make_unique<forge::dialogs::CConversionCompletedDlg>();
}

KX_SCREEN(CMibModuleVersionDlg, 0, 0) {
  return std::make_unique<forge::dialogs::CMibModuleVersionDlg>(
      QStringLiteral("Could not determine the SMI version of ACME-MIB MIB module. Please select the SMI version."));
}

KX_SCREEN(CRenumberChildDlg, 0, 0) {
  return std::make_unique<forge::dialogs::CRenumberChildDlg>();
}

KX_SCREEN(CProgressDlg_Forge, 0, 0) {
  auto progress = std::make_unique<forge::dialogs::CProgressDlg>();
  progress->SetRange(120);
  // 45 of the range of 120 set above is 37.5 %, a bar a little over a third full.
  progress->SetPos(45);
  progress->SetText(QStringLiteral("Importing ACME-MIB..."));
  return progress;
}
