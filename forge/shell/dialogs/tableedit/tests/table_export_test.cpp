// A table made with the table editor on a new node, exported: smilint finds
// nothing at level 2 and smidump's tree shows the row and columns at the
// arcs typed into the editor.
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "forge_files_test_util.h"
#include "forgeforms/MaskedEdit.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgetableedit/TableEdit.h"
#include "forgewriter/SmiWriter.h"
#include "forms_test_util.h"
#include "kxqt/TaskDialog.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace forge::tableedit {
namespace {

namespace fs = std::filesystem;
using forms::test::Host;

// The shell is there for the redirect: stderr joins stdout, so diagnostics and a failed launch
// both show up in the returned text. SMIPATH points libsmi at dir for imported modules. The
// command reaches the shell as it stands, so callers quote their paths.
std::string Libsmi(const std::string &command, const fs::path &dir) {
  return kxtest::RunProgram({"/bin/sh", "-c", command + " 2>&1"}, {"SMIPATH=" + dir.string()}).text;
}

// Walks the tree in preorder and stops at the first component of that kind. Items without a
// component are passed over, and kNoItem means no match.
ItemId FirstOfKind(Host &h, int kind) {
  for (ItemId at = h.tree().GetFirstChild(kNoItem); at != kNoItem; at = h.tree().GetNextTreeItemPreorder(at, false))
    if (const CComponentNode *c = h.C(at); c != nullptr && c->GetKind() == kind) return at;
  return kNoItem;
}

TEST(TableEditExport, EditedTableExportsCleanAtItsArcs) {
  for (const char *tool : {"/usr/bin/smilint", "/usr/bin/smidump"}) ASSERT_TRUE(fs::exists(tool)) << tool;
  kxtest::TempEnvironment env;
  const fs::path src = env.Path("src");
  // The base modules go into the same directory that SMIPATH later names, so the exported module's
  // imports resolve there.
  forgetest::CopyCorpusModules(src, {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib", "SNMPv2-SMI.txt",
                                     "SNMPv2-TC.txt", "SNMPv2-CONF.txt"});
  Host h(kSmiV2);
  h.questions.SetPolicy(AlwaysAnswer(kAnswerYes));
  TreeEditor &editor = h.editor;
  h.C(h.root())->SetModuleName("TABLE-EDIT-TEST-MIB");
  // The parent is marked as imported and carries its own module name, unlike the root, so it
  // belongs to SNMPv2-SMI and not to the module under test.
  const ItemId enterprises = h.Put(h.root(), kKindOidNode, "enterprises", "1.3.6.1.4.1", kCreationImported);
  h.C(enterprises)->SetModuleName("SNMPv2-SMI");
  const ItemId node = h.Put(enterprises, kKindOidNode, "tableEditTest", "1.3.6.1.4.1.99992");
  // SMIv2 requires a MODULE-IDENTITY in each module, and smilint would report its absence.
  ASSERT_NE(editor.DropPaletteKind(kKindModuleIdentity, node, kDropInto), kNoItem);

  // The editor on the node: a new table with its row, two columns.
  EditorDialogs() = {};
  // Takes the place of the modal syntax dialog. Both columns get Integer32 (1..100), which also
  // suits the index, since SMIv2 wants index integers to be non-negative.
  EditorDialogs().editSyntax = [&](const CSyntax &, int *position, std::unique_ptr<CSyntax> *result) {
    *result = std::make_unique<CSyntax>();
    (*result)->Set(h.tree().FindBaseTypeIndex("Integer32"), kSyntaxRange, "Integer32");
    (*result)->AddRange(1, 100);
    *position = (*result)->GetBaseType();
    return true;
  };
  // Answers the node picker with portIndex, the name expected later in the brackets after
  // portEntry.
  EditorDialogs().selectNodes = [](int, bool, const std::vector<std::string> &, int, int *,
                                   std::vector<std::string> *chosen) {
    *chosen = {"portIndex"};
    return true;
  };
  {
    // The block ends the session before the dialog hooks are cleared and the tree is inspected.
    TableEditSession session(h, node);
    session.Sheet().show();
    QCoreApplication::processEvents();
    CTableViewTableEditPP &page = session.EditPage();
    while (page.GetColumnCount() < 2) ASSERT_TRUE(page.AddColumn());
    page.NameEdit()->setText(QStringLiteral("portTable"));
    // Only the last arc is typed: 20 under 1.3.6.1.4.1.99992 gives the 1.3.6.1.4.1.99992.20
    // checked below.
    page.OidEdit()->SetInputData(QStringLiteral("20"), 0, true);
    views::CColumnEditListCtrl *list = page.ColumnList();
    const char *names[] = {"portIndex", "portName"};
    // The arcs have a gap on purpose of the check: numbering by position would give 1 and 2, and
    // the smidump searches for 3 and 7 would fail.
    const char *arcs[] = {"3", "7"};
    for (int i = 0; i < 2; ++i) {
      list->OnCellEdited(i, 0, QString::fromUtf8(names[i]), true);
      list->OnCellEdited(i, 4, QString::fromUtf8(arcs[i]), true);
      // List columns used here are 0 name, 2 access, 3 status and 4 arc. Row 1 thus becomes
      // portName, read-only, current, 7.
      list->OnCellEdited(i, 2, i == 0 ? QStringLiteral("not-accessible") : QStringLiteral("read-only"), true);
      list->OnCellEdited(i, 3, QStringLiteral("current"), true);
      ASSERT_TRUE(page.GetColumnData(i)->EditSyntaxDialog());
      page.GetColumnData(i)->description = QStringLiteral("A column of the port table.");
    }
    page.IndexEditButton()->click();
    page.NameEdit()->setFocus();
    ASSERT_TRUE(session.Sheet().ApplyAll()) << (h.Asked().empty() ? "" : h.Asked().back());
    // A sheet that is still visible after OK means the edit was not accepted, and the last
    // question asked is printed as the reason.
    session.Sheet().Button(kx::qt::IDOK)->click();
    ASSERT_FALSE(session.Sheet().isVisible()) << (h.Asked().empty() ? "" : h.Asked().back());
  }
  EditorDialogs() = {};
  const ItemId table = FirstOfKind(h, kKindTable);
  ASSERT_NE(table, kNoItem);
  ASSERT_STREQ(h.C(table)->GetOidString(), "1.3.6.1.4.1.99992.20");
  // The table and its first child, the row, get their texts here; the columns got theirs in the
  // editor.
  for (ItemId item : {table, h.tree().GetFirstChild(table)}) {
    auto *object = h.As<CObjectTypeComponent>(item);
    object->SetDescription("The port table of the test.");
    object->SetStatus(kStatusCurrent);
  }
  // The conformance the checker asks for.
  const ItemId group = h.Put(node, kKindObjectGroup, "portGroup", "1.3.6.1.4.1.99992.30");
  auto *g = h.As<CObjectGroupComponent>(group);
  // portIndex is left out because SMIv2 groups may not list not-accessible objects.
  g->AddObject("portName");
  g->SetStatus(kStatusCurrent);
  g->SetDescription("The port objects.");
  const ItemId compliance = h.Put(node, kKindModuleCompliance, "portCompliance", "1.3.6.1.4.1.99992.31");
  auto *mc = h.As<CModuleComplianceComponent>(compliance);
  mc->SetStatus(kStatusCurrent);
  mc->SetDescription("The port compliance.");
  // No module name is set; SMIv2 reads a MODULE clause without a name as the enclosing module,
  // where portGroup is defined.
  auto module = std::make_unique<CMCModuleItem>();
  module->AddMandatoryGroup("portGroup");
  mc->AddModule(std::move(module));

  const fs::path file = src / "TABLE-EDIT-TEST-MIB.mib";
  ForgeOptions options;
  SmiWriter writer(h.document, options, false);
  writer.SetOutputName(file.filename().string());
  std::string text;
  ASSERT_EQ(writer.GenerateSource(&text), 1);
  // The temporary stream closes at the end of this statement, so the file is complete before
  // smilint opens it.
  std::ofstream(file, std::ios::binary) << text;
  // Expects no output at all, so a warning or a shell error fails the check too.
  EXPECT_EQ(Libsmi("smilint -l 2 '" + file.string() + "'", src), "") << text;
  const std::string tree = Libsmi("smidump -f tree '" + file.string() + "'", src);
  EXPECT_NE(tree.find("+--portTable(20)"), std::string::npos) << tree;
  // The row's arc 1 was never typed in this test, unlike the table's 20.
  EXPECT_NE(tree.find("+--portEntry(1) [portIndex]"), std::string::npos) << tree;
  EXPECT_NE(tree.find("portIndex(3)"), std::string::npos) << tree;
  EXPECT_NE(tree.find("portName(7)"), std::string::npos) << tree;
}

}  // namespace
}  // namespace forge::tableedit
