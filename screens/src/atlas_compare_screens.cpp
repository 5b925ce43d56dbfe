// Atlas's compare window on a fixture module and its edited revision, each
// compiled by anvil with the corpus, the third mismatch selected; the open
// dialog with both histories; the ignore options with "Syntax" checked.
#include <QComboBox>
#include <QTemporaryDir>
#include <filesystem>

#include "atlascomparegui/CompareDialogs.h"
#include "atlascomparegui/CompareDoc.h"
#include "atlascomparegui/CompareFrame.h"
#include "kxdocview/Profile.h"
#include "screens/Gallery.h"
#include "testsupport/run_program.h"
#include "testsupport/source_tree.h"

namespace fs = std::filesystem;

namespace {

// The two revisions' databases, compiled once into folders of their own.
std::string RevisionDatabase(const char *side) {
  static QTemporaryDir scratch;
  static const bool compiled = [] {
    screens::FolderVariables restore;
    screens::UsePrivateFolders(scratch.path().toStdString() + "/folders-");
    const fs::path root = scratch.path().toStdString();
    const fs::path anvil = fs::read_symlink("/proc/self/exe").parent_path() / "anvil";
    for (const char *name : {"left", "right"}) {
      const fs::path src = root / (std::string("src-") + name);
      kxtest::CopyMibCorpus(src);
      for (const auto &entry :
           fs::directory_iterator(kxtest::SourcePath(std::string("atlas/compare/engine/tests/data/") + name)))
        fs::copy_file(entry.path(), src / entry.path().filename(), fs::copy_options::overwrite_existing);
      (void)kxtest::CompileWithAnvil(anvil.string(), src, root / (std::string("out-") + name), "-Ok");
    }
    return true;
  }();
  (void)compiled;
  return (fs::path(scratch.path().toStdString()) / (std::string("out-") + side) / "KX-COMPARE-MIB.smidb").string();
}

}  // namespace

KX_SCREEN(CMibCompareChildFrm, 900, 560) {
  auto frame = std::make_unique<atlas::CMibCompareChildFrm>();
  auto *doc = new atlas::CMibCompareDoc;
  doc->setParent(frame.get());
  doc->showMessage = [](const QString &, unsigned) {};
  kx::docview::CreateContext context;
  context.document = doc;
  if (!frame->OnCreateClient(context)) return nullptr;
  frame->resize(900, 560);
  if (!doc->SetModules(RevisionDatabase("left"), true, RevisionDatabase("right"), true)) return nullptr;
  doc->UpdateFrameTitles();
  // The OID tree open down to the fixture's objects, the third mismatch selected.
  kx::ui::CKXTreeCtrl &right = frame->RightView()->GetTreeCtrl();
  (void)right.SelectItem(right.GetRootItem());
  frame->ExpandOrCollapse(true);
  for (int i = 0; i < 3; ++i) frame->RunCommand(atlas::ID_COMPARE_NEXT_DIFFERENCE);
  return frame;
}

KX_SCREEN(CMibCompareOpenSMIDB, 0, 0) {
  // The histories live in folders of this picture's own.
  screens::FolderVariables restore;
  screens::UsePrivateFolders("compare-open-");
  static kx::docview::Profile profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Atlas"));
  const char *left[] = {"/srv/mibs/2024/IF-MIB.smidb", "/srv/mibs/2023/IF-MIB.smidb", "/home/ops/vendor/ACME-MIB.smidb"};
  for (int i = 0; i < 3; ++i)
    (void)profile.WriteString(QStringLiteral("ComboBox Left Scan"), QString::number(i), QString::fromLatin1(left[i]));
  (void)profile.WriteString(QStringLiteral("ComboBox Right Scan"), QStringLiteral("0"),
                            QStringLiteral("/srv/mibs/2025/IF-MIB.smidb"));
  auto dialog = std::make_unique<atlas::CMibCompareOpenSMIDB>(profile);
  dialog->LeftBox()->setCurrentIndex(0);
  dialog->RightBox()->setCurrentIndex(0);
  return dialog;
}

KX_SCREEN(CCompareIgnoreOptDlg, 0, 0) {
  auto dialog = std::make_unique<atlas::CCompareIgnoreOptDlg>();
  dialog->values.syntax = 1;
  dialog->values.description = 1;
  return dialog;
}
