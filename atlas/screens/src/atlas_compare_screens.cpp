// Atlas's compare window on a small module and its edited revision, each
// compiled by anvil with the corpus, a mismatch selected; the open
// dialog with both histories; the ignore options with "Syntax" checked.
#include <QComboBox>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>

#include "atlascomparegui/CompareDialogs.h"
#include "atlascomparegui/CompareDoc.h"
#include "atlascomparegui/CompareFrame.h"
#include "kxdocview/Profile.h"
#include "screens/Gallery.h"
#include "testsupport/run_program.h"

namespace fs = std::filesystem;

namespace {

// A small module and its revision, with one planned change per object.
constexpr char kLeftModule[] = R"(KX-SCREEN-COMPARE-MIB DEFINITIONS ::= BEGIN
IMPORTS MODULE-IDENTITY, OBJECT-TYPE, Integer32, enterprises FROM SNMPv2-SMI
        DisplayString FROM SNMPv2-TC;
kxScreenMIB MODULE-IDENTITY
    LAST-UPDATED "202601010000Z" ORGANIZATION "Example" CONTACT-INFO "nobody"
    DESCRIPTION "Compare picture."
    REVISION "202601010000Z" DESCRIPTION "First."
    ::= { enterprises 99902 }
kxScreenObjects OBJECT IDENTIFIER ::= { kxScreenMIB 1 }
kxOldCounter OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only STATUS current
    DESCRIPTION "Only in the first revision." ::= { kxScreenObjects 1 }
kxAdminState OBJECT-TYPE SYNTAX INTEGER { up(1), down(2) } MAX-ACCESS read-write STATUS current
    DESCRIPTION "Administrative state." ::= { kxScreenObjects 3 }
kxLabel OBJECT-TYPE SYNTAX DisplayString (SIZE (0..32)) MAX-ACCESS read-write STATUS current
    DESCRIPTION "A label." ::= { kxScreenObjects 4 }
kxTimeout OBJECT-TYPE SYNTAX Integer32 (1..60) UNITS "seconds" MAX-ACCESS read-write STATUS current
    DESCRIPTION "Seconds before giving up." ::= { kxScreenObjects 5 }
kxRetries OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-write STATUS current
    DESCRIPTION "Retries." ::= { kxScreenObjects 6 }
kxUptime OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only STATUS current
    DESCRIPTION "Unchanged." ::= { kxScreenObjects 7 }
END
)";

// The right-hand module is the left one with text edits, so the two stay alike wherever no edit
// applies; kxUptime is the object kept equal on both sides.
std::string RightModule() {
  std::string text = kLeftModule;
  // Changes the first match alone, and a FROM that is not found leaves the text as it is without a
  // sign. An edit of kLeftModule therefore has to keep these search texts in step.
  auto replace = [&text](const std::string &from, const std::string &to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
  };
  replace("kxOldCounter OBJECT-TYPE", "kxNewCounter OBJECT-TYPE");
  // Together with the renaming above this gives each side an object the other lacks: kxOldCounter
  // at index 1 on the left, kxNewCounter at index 2 on the right.
  replace("Only in the first revision.\" ::= { kxScreenObjects 1 }", "Only in the second revision.\" ::= { kxScreenObjects 2 }");
  replace("down(2)", "down(2), testing(3)");
  replace("(SIZE (0..32))", "(SIZE (0..64))");
  replace("Seconds before giving up.", "Seconds to wait before giving up.");
  // Several objects have the same access and status, so the search text runs on into the
  // "Retries." description to hit kxRetries and not kxAdminState, which comes first.
  replace("MAX-ACCESS read-write STATUS current\n    DESCRIPTION \"Retries.\"",
          "MAX-ACCESS read-write STATUS deprecated\n    DESCRIPTION \"Retries.\"");
  replace("DESCRIPTION \"First.\"", "DESCRIPTION \"First revision.\"");
  return text;
}

// The two revisions' databases, compiled once with the corpus into folders
// of their own.
std::string RevisionDatabase(const char *side) {
  // Static, so the folder and the databases in it last until the program ends and the returned
  // paths stay usable.
  static QTemporaryDir scratch;
  // A static's initializer runs once: the first call compiles both sides, and later calls just
  // build a path.
  static const bool compiled = [] {
    screens::FolderVariables restore;
    screens::UsePrivateFolders(scratch.path().toStdString() + "/folders-");
    const fs::path root = scratch.path().toStdString();
    // On Linux this link names the running program, and anvil is expected in the same folder.
    // read_symlink throws if the link cannot be read.
    const fs::path anvil = fs::read_symlink("/proc/self/exe").parent_path() / "anvil";
    for (const char *name : {"left", "right"}) {
      const fs::path src = root / (std::string("src-") + name);
      kxtest::CopyMibCorpus(src);
      // The corpus is copied first, so the folder is there by now; a stream does not create one.
      // The temporary stream closes at the end of the statement, which hands the whole module to
      // the system before anvil reads it.
      std::ofstream(src / "KX-SCREEN-COMPARE-MIB.mib", std::ios::binary)
          << (std::string(name) == "left" ? std::string(kLeftModule) : RightModule());
      (void)kxtest::CompileWithAnvil(anvil.string(), src, root / (std::string("out-") + name), "-Ok");
    }
    // The compiler's results are dropped, so true means done, not successful. The compare picture
    // gives up when SetModules returns false.
    return true;
  }();
  (void)compiled;
  return (fs::path(scratch.path().toStdString()) / (std::string("out-") + side) / "KX-SCREEN-COMPARE-MIB.smidb")
      .string();
}

}  // namespace

KX_SCREEN(CMibCompareChildFrm, 900, 560) {
  auto frame = std::make_unique<atlas::CMibCompareChildFrm>();
  auto *doc = new atlas::CMibCompareDoc;
  // The frame is now the parent and deletes the document, also on the early returns below.
  doc->setParent(frame.get());
  // An empty handler takes the document's messages, so they open no box that would wait for an
  // answer while the picture is made.
  doc->showMessage = [](const QString &, unsigned) {};
  kx::docview::CreateContext context;
  context.document = doc;
  if (!frame->OnCreateClient(context)) return nullptr;
  frame->resize(900, 560);
  if (!doc->SetModules(RevisionDatabase("left"), true, RevisionDatabase("right"), true)) return nullptr;
  doc->UpdateFrameTitles();
  // The OID tree open down to the module's objects, the second mismatch selected.
  kx::ui::CKXTreeCtrl &right = frame->RightView()->GetTreeCtrl();
  (void)right.SelectItem(right.GetRootItem());
  frame->ExpandOrCollapse(true);
  for (int i = 0; i < 2; ++i) frame->RunCommand(atlas::ID_COMPARE_NEXT_DIFFERENCE);
  return frame;
}

KX_SCREEN(CMibCompareOpenSMIDB, 0, 0) {
  // The histories live in folders of this picture's own.
  screens::FolderVariables restore;
  static QTemporaryDir folders;
  screens::UsePrivateFolders(folders.path().toStdString() + "/compare-open-");
  // The dialog is handed this profile and outlives the function, so the profile must not be an
  // ordinary local.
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
