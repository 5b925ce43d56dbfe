// Components dragged from the Components bar onto the tree as Qt delivers
// a drag to the main window: the drag enters the window over the palette,
// moves over the tree (first over a spot that refuses the kind, as a drag
// on its way does) and is dropped. Each kind lands where the insertion rules
// take it in SMIv1 and SMIv2 documents, and the module exported afterwards
// is one that anvil compiles and smilint -l 6 finds no error in; where a
// spot refuses the kind the status bar says why. A whole module is then
// made in the windows and read back by smidump.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimeEdit>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QMimeData>
#include <QWindow>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <vector>
#include <string>

#include "forge_files_test_util.h"
#include "forge_program_fixture.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/Questions.h"
#include "forgemodel/TypeComponents.h"
#include "dialog_driver.h"
#include "forgeforms/FormViews.h"
#include "forgeclauses/SyntaxDlg.h"
#include "forgerevisions/RevisionClauseDialogs.h"
#include "forgeselect/IndexSelectionDlg.h"
#include "forgeshell/ComponentPalette.h"
#include "forgeshell/ForgeFrame.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/MainFrame.h"
#include "forgewriter/ExportRoad.h"
#include "kxdocview/StatusBar.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace forge::shell {
namespace {

namespace fs = std::filesystem;

// smilint's lines (printed with -s) of severity 0 to 3, its errors; the
// warnings and notes of the higher levels pass.
std::string LintErrorsOf(const std::string &output) {
  static const std::regex error(R"(: \[[0-3]\] )");
  std::string errors;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    if (std::regex_search(line, error)) errors += line + "\n";
    start = end + 1;
  }
  return errors;
}

void GiveRevision(CModuleIdentityComponent &identity);
void MakeIndexColumn(ComponentTree &tree, ItemId column);

class PaletteDrops : public forgetest::ForgeProgramTest {
 protected:
  static void SetUpTestSuite() {
    suite_ = new kxtest::TempEnvironment;
    forgetest::CopyCorpusModules(suite_->Path("base"), {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib",
                                                        "RFC1155-SMI.mib", "RFC-1212.mib", "RFC-1215.mib"});
  }
  static void TearDownTestSuite() {
    delete suite_;
    suite_ = nullptr;
  }
  void SetUp() override {
    for (const char *tool : {"/usr/bin/smilint"}) ASSERT_TRUE(fs::exists(tool)) << tool;
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    MessageBoxQuestions::SetAnswerer(&told);
    Flush();
  }
  void TearDown() override {
    MessageBoxQuestions::SetAnswerer(nullptr);
    StopProgram();
  }

  ForgeView *ActiveView() const { return dynamic_cast<ForgeView *>(frame->GetActiveView()); }
  ComponentTree &Tree() const { return ActiveView()->Editor()->Tree(); }
  ItemId Named(const std::string &text) const {
    const ComponentTree &tree = Tree();
    for (ItemId at = tree.GetFirstChild(kNoItem); at != kNoItem; at = tree.GetNextTreeItemPreorder(at, false))
      if (tree.GetText(at) == text) return at;
    return kNoItem;
  }
  // A component of the kind as the palette makes it, put into parent and named.
  ItemId Made(ItemId parent, int kind, const char *name) {
    TreeEditor &editor = *ActiveView()->Editor();
    const ItemId item = editor.DropPaletteKind(kind, parent, kDropInto);
    EXPECT_NE(item, kNoItem) << name;
    if (item != kNoItem) Tree().RenameItem(item, name);
    return item;
  }
  // A new document of the version with the base a drop case starts from:
  // the enterprises node imported, below it the module's root (its
  // MODULE-IDENTITY in SMIv2, unless the case adds that itself) with a
  // scalar, a table with its row and index column, in SMIv2 a notification,
  // and for the drop of a row a table without row.
  void NewBase(int version, const std::string &module, bool withIdentity, bool withBareTable) {
    ASSERT_TRUE(frame->ExecuteCommand(version == kSmiV2 ? ID_NEW_SMIV2 : ID_NEW_SMIV1));
    Flush();
    ASSERT_NE(ActiveView(), nullptr);
    ComponentTree &tree = Tree();
    tree.GetRootComponent()->SetModuleName(module.c_str());
    std::unique_ptr<CComponentNode> imported = CreateComponent(kKindOidNode, kCreationImported, kFormViewFromKind);
    imported->SetName("enterprises");
    imported->SetOidString("1.3.6.1.4.1");
    imported->SetModuleName(version == kSmiV2 ? "SNMPv2-SMI" : "RFC1155-SMI");
    const ItemId enterprises =
        tree.InsertComponent(std::move(imported), tree.GetRootItem(), kInsertLast, true, true, true).item;
    ASSERT_NE(enterprises, kNoItem);
    const ItemId root = Made(enterprises, version == kSmiV2 && withIdentity ? kKindModuleIdentity : kKindOidNode,
                             "pdModule");
    ASSERT_NE(root, kNoItem);
    Made(root, kKindScalar, "pdScalar");
    // A palette table comes with its row and a column: the column becomes the index.
    const ItemId column = Made(root, kKindTable, "pdIndex");
    const ItemId row = tree.GetParent(column), table = tree.GetParent(row);
    tree.RenameItem(table, "pdTable");
    ASSERT_TRUE(ActiveView()->Editor()->NameRowAfterTable(row));
    ComponentAs<CObjectTypeComponent>(tree.GetTreeItemComponent(row))->InsertIndex("pdIndex", -1);
    MakeIndexColumn(tree, column);
    if (auto *identity = ComponentAs<CModuleIdentityComponent>(tree.GetTreeItemComponent(root)))
      GiveRevision(*identity);
    if (withBareTable) {
      const ItemId bare = tree.GetParent(tree.GetParent(Made(root, kKindTable, "pdBareIndex")));
      tree.ReleaseItem(tree.GetFirstChild(bare));
      tree.RenameItem(bare, "pdBareTable");
    }
    if (version == kSmiV2) Made(root, kKindNotificationType, "pdEvent");
    for (ItemId at = tree.GetRootItem(); at != kNoItem; at = tree.GetNextTreeItemPreorder(at, false))
      if (tree.HasChildren(at)) ActiveView()->Tree()->Expand(ActiveView()->HandleOf(at));
    Flush();
  }

  // A point of the main window over the item's row: the upper quarter, the
  // middle or the lower quarter (the drop modes 3, 1 and 2).
  QPoint WindowPointOf(ItemId item, int mode) const {
    ForgeView *view = ActiveView();
    view->Tree()->scrollTo(view->Model()->IndexOf(view->HandleOf(item)));
    const QRect rect = view->Tree()->visualRect(view->Model()->IndexOf(view->HandleOf(item)));
    const int y = mode == kDropUpperEdge ? rect.top() + 1 : mode == kDropLowerEdge ? rect.bottom() - 1
                                                                                   : rect.center().y();
    return view->Tree()->viewport()->mapTo(frame, QPoint(rect.left() + 10, y));
  }

  // Drags the palette entry as its drag starts: from the entry, over the
  // item first entered, to the target; answers whether the drop was taken
  // and keeps the status text shown over the last refused spot.
  bool DragFromPalette(const QString &entry, ItemId enteredOver, ItemId target, int mode) {
    CActiveComponentListView *palette = frame->ComponentBar()->Palette();
    const QList<QListWidgetItem *> found = palette->findItems(entry, Qt::MatchExactly);
    EXPECT_EQ(found.size(), 1) << entry.toStdString();
    if (found.size() != 1) return false;
    palette->setCurrentItem(found.front());
    std::unique_ptr<QMimeData> data(CActiveComponentListView::MakeDragData(palette->SelectedKind()));
    QWindow *window = frame->windowHandle();
    const QPoint start = palette->viewport()->mapTo(frame, palette->visualItemRect(found.front()).center());
    QDragEnterEvent enter(start, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    refusal.clear();
    for (QPoint at : {start, WindowPointOf(enteredOver, kDropInto), WindowPointOf(target, mode)}) {
      QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window, &move);
      const QString text = frame->GetStatusBar()->GetPaneText(0);
      if (!move.isAccepted() && text != QStringLiteral("Ready")) refusal = text.toStdString();
    }
    QDropEvent drop(QPointF(WindowPointOf(target, mode)), Qt::CopyAction, data.get(), Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    Flush();
    return drop.isAccepted();
  }

  // The document's SMI export, then anvil's and smilint's word on it:
  // empty when anvil made the database and smilint -l 6 reported no error.
  std::string ExportAndCheck(const std::string &module, std::string *source) {
    ForgeOptions options;
    options.performCheck = 0;
    const fs::path dir = env.Path("export-" + module);
    fs::create_directories(dir);
    for (const auto &entry : fs::directory_iterator(suite_->Path("base")))
      fs::copy_file(entry.path(), dir / entry.path().filename(), fs::copy_options::skip_existing);
    const fs::path file = dir / (module + ".mib");
    ExportOutcome outcome = ExportToFile(ActiveView()->Doc()->Model(), options, file.string(), false);
    if (outcome.result != 1) return "export failed: " + outcome.message;
    *source = forgetest::ReadFile(file);
    std::string problems;
    const std::string compiled =
        kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), dir, env.Path("db-" + module));
    if (!fs::exists(env.Path("db-" + module) / (module + ".smidb"))) {
      // anvil's lines about this module (the distribution's sources have their own).
      problems += "anvil made no database:\n";
      std::istringstream lines(compiled);
      for (std::string line; std::getline(lines, line);)
        if (line.find(module + ".mib(") != std::string::npos) problems += line + "\n";
    }
    const std::string lint =
        kxtest::RunProgram({"/bin/sh", "-c", "smilint -s -l 6 \"$0\" 2>&1", file.string()}, {"SMIPATH=" + dir.string()})
            .text;
    problems += LintErrorsOf(lint);
    return problems;
  }

  kxtest::TempEnvironment env;
  PolicyQuestions told;
  std::string refusal;
  static kxtest::TempEnvironment *suite_;
};
kxtest::TempEnvironment *PaletteDrops::suite_ = nullptr;

// What a new component of a kind needs besides its default clauses to be
// valid SMI: the default members "object1" and "notification1" of the
// groups and a trap's ENTERPRISE "snmp" stand for the user's choice, a new
// row takes its first column as its INDEX and a MODULE-IDENTITY a REVISION.
void CompleteDefaults(ComponentTree &tree, ItemId item) {
  CComponentNode *c = tree.GetTreeItemComponent(item);
  if (c == nullptr) return;
  switch (c->GetKind()) {
    case kKindModuleIdentity:
      GiveRevision(*ComponentAs<CModuleIdentityComponent>(c));
      break;
    case kKindTrap:
      // The default ENTERPRISE "snmp" is a node this module does not import.
      ComponentAs<CTrapComponent>(c)->SetEnterprise("pdModule");
      break;
    case kKindObjectGroup: {
      auto *group = ComponentAs<CObjectGroupComponent>(c);
      group->RemoveAllObjects();
      group->AddObject("pdScalar");
      break;
    }
    case kKindNotificationGroup: {
      auto *group = ComponentAs<CNotificationGroupComponent>(c);
      group->RemoveAllObjects();
      group->AddObject("pdEvent");
      break;
    }
    case kKindModuleCompliance: {
      auto module = std::make_unique<CMCModuleItem>();
      ComponentAs<CModuleComplianceComponent>(c)->AddModule(std::move(module));
      break;
    }
    case kKindColumn:
      if (const CComponentNode *row = tree.GetTreeItemComponent(tree.GetParent(item));
          row != nullptr && row->GetKind() == kKindRow)
        CompleteDefaults(tree, tree.GetParent(item));
      break;
    case kKindRow: {
      auto *row = ComponentAs<CObjectTypeComponent>(c);
      const ItemId column = tree.GetFirstChild(item);
      if (row->GetIndexCount() == 0 && column != kNoItem) {
        row->InsertIndex(tree.GetText(column).c_str(), -1);
        MakeIndexColumn(tree, column);
      }
      break;
    }
    default:
      break;
  }
}

// A MODULE-IDENTITY's REVISION for its LAST-UPDATED, as SMIv2 asks.
void GiveRevision(CModuleIdentityComponent &identity) {
  identity.SetLastUpdatedText("202601010000Z");
  if (identity.GetRevisionItemCount() > 0) return;
  auto revision = std::make_unique<CRevisionItem>();
  revision->SetDate(COleDateTime(2026, 1, 1, 0, 0, 0));
  revision->SetDescription("The first version.");
  identity.AddRevisionItem(std::move(revision));
}

// An index column: not accessible, its integer values in a range.
void MakeIndexColumn(ComponentTree &tree, ItemId column) {
  auto *object = ComponentAs<CObjectTypeComponent>(tree.GetTreeItemComponent(column));
  object->SetAccess(kAccessNotAccessible);
  auto syntax = std::make_unique<CSyntax>();
  syntax->Set(tree.FindBaseTypeIndex(tree.GetSmiVersion() == kSmiV2 ? "Integer32" : "INTEGER"), kSyntaxRange,
              tree.GetSmiVersion() == kSmiV2 ? "Integer32" : "INTEGER");
  syntax->AddRange(1, 100);
  object->SetSyntax(std::move(syntax));
}

struct DropCase {
  int version;
  const char *entry;        // the palette's caption
  const char *enteredOver;  // the item over which the drag enters the tree
  const char *target;       // the item it is dropped on
  int mode;
  const char *parent;       // where the new component lands; null: the drop is refused
  const char *refusal;      // for a refused drop: what the status bar says
};

// With "Smart Edit" on (the default), a component dropped from the palette
// is selected and its form's name field takes the keys, its name selected
// to be typed over.
TEST_F(PaletteDrops, TheDroppedComponentsNameTakesTheKeys) {
  ASSERT_NO_FATAL_FAILURE(NewBase(kSmiV2, "KX-SMART-MIB", true, false));
  CActiveComponentListView *palette = frame->ComponentBar()->Palette();
  auto formName = [this]() -> QLineEdit * {
    auto *child = dynamic_cast<ForgeFrame *>(ActiveView()->GetParentFrame());
    auto *form = child ? dynamic_cast<forms::CMibFormBaseView *>(child->FormPane()) : nullptr;
    return form ? form->NameEdit() : nullptr;
  };
  palette->setFocus();
  ASSERT_TRUE(DragFromPalette(QStringLiteral("OBJECT-TYPE (Scalar)"), Named("pdScalar"), Named("pdModule"),
                              kDropInto));
  ASSERT_TRUE(QTest::qWaitFor([&] { return formName() && frame->focusWidget() == formName(); }, 5000));
  const ItemId inserted = ActiveView()->SelectedItem();
  ASSERT_NE(inserted, kNoItem);
  EXPECT_EQ(formName()->text().toStdString(), Tree().GetText(inserted));
  EXPECT_EQ(formName()->selectedText(), formName()->text());
}

TEST_F(PaletteDrops, EveryKindLandsWhereTheRulesTakeItAndExportsClean) {
  const DropCase cases[] = {
      // SMIv2: the kinds of the MIB tree into the module's root, types into their folders.
      {kSmiV2, "OBJECT IDENTIFIER", "Textual conventions", "pdModule", kDropInto, "pdModule", nullptr},
      {kSmiV2, "OBJECT-TYPE (Scalar)", "Type assignments", "pdModule", kDropInto, "pdModule", nullptr},
      {kSmiV2, "OBJECT-TYPE (Scalar)", "Type assignments", "pdScalar", kDropLowerEdge, "pdModule", nullptr},
      {kSmiV2, "OBJECT-TYPE (Table)", "pdScalar", "pdModule", kDropInto, "pdModule", nullptr},
      {kSmiV2, "OBJECT-TYPE (Row)", "pdModule", "pdBareTable", kDropInto, "pdBareTable", nullptr},
      {kSmiV2, "OBJECT-TYPE (Columnar)", "pdModule", "pdEntry", kDropInto, "pdEntry", nullptr},
      {kSmiV2, "OBJECT-TYPE (Columnar)", "pdModule", "pdIndex", kDropUpperEdge, "pdEntry", nullptr},
      {kSmiV2, "Type assignment", "MIB Tree", "Type assignments", kDropInto, "Type assignments", nullptr},
      {kSmiV2, "OBJECT-IDENTITY", "Type assignments", "pdModule", kDropInto, "pdModule", nullptr},
      {kSmiV2, "OBJECT-GROUP", "Type assignments", "pdModule", kDropInto, "pdModule", nullptr},
      {kSmiV2, "AGENT-CAPABILITIES", "Type assignments", "pdModule", kDropInto, "pdModule", nullptr},
      {kSmiV2, "MODULE-COMPLIANCE", "Type assignments", "pdModule", kDropInto, "pdModule", nullptr},
      {kSmiV2, "NOTIFICATION-TYPE", "Type assignments", "pdModule", kDropInto, "pdModule", nullptr},
      {kSmiV2, "NOTIFICATION-GROUP", "Type assignments", "pdModule", kDropInto, "pdModule", nullptr},
      {kSmiV2, "TEXTUAL-CONVENTION", "MIB Tree", "Textual conventions", kDropInto, "Textual conventions", nullptr},
      {kSmiV2, "TEXTUAL-CONVENTION", "Type assignments", "Textual conventions", kDropLowerEdge,
       "Textual conventions", nullptr},
      {kSmiV2, "MODULE-IDENTITY", "Textual conventions", "enterprises", kDropInto, "enterprises", nullptr},
      // Spots the rules refuse: the status bar names the place of the kind.
      {kSmiV2, "TEXTUAL-CONVENTION", "Type assignments", "MIB Tree", kDropInto, nullptr,
       "TEXTUAL-CONVENTION cannot go into \"MIB Tree\". It goes into \"Textual conventions\"."},
      {kSmiV2, "TEXTUAL-CONVENTION", "MIB Tree", "No textual conventions", kDropInto, nullptr,
       "\"No textual conventions\" only holds the place of an empty folder: drop onto \"Textual conventions\" "
       "itself. It goes into \"Textual conventions\"."},
      {kSmiV2, "Type assignment", "MIB Tree", "No type assignments", kDropInto, nullptr,
       "\"No type assignments\" only holds the place of an empty folder: drop onto \"Type assignments\" itself. "
       "It goes into \"Type assignments\"."},
      {kSmiV2, "Type assignment", "MIB Tree", "pdModule", kDropInto, nullptr,
       "Type assignment cannot go into \"pdModule\". It goes into \"Type assignments\"."},
      {kSmiV2, "OBJECT-TYPE (Row)", "pdModule", "pdTable", kDropInto, nullptr, "A table holds one row only."},
      {kSmiV2, "MODULE-IDENTITY", "Type assignments", "pdModule", kDropInto, nullptr,
       "The module has a MODULE-IDENTITY already."},
      // SMIv1: its seven kinds.
      {kSmiV1, "OBJECT IDENTIFIER", "Type assignments", "pdModule", kDropInto, "pdModule", nullptr},
      {kSmiV1, "OBJECT-TYPE (Scalar)", "Type assignments", "pdModule", kDropInto, "pdModule", nullptr},
      {kSmiV1, "OBJECT-TYPE (Table)", "Type assignments", "pdModule", kDropInto, "pdModule", nullptr},
      {kSmiV1, "OBJECT-TYPE (Row)", "pdModule", "pdBareTable", kDropInto, "pdBareTable", nullptr},
      {kSmiV1, "OBJECT-TYPE (Columnar)", "pdModule", "pdEntry", kDropInto, "pdEntry", nullptr},
      {kSmiV1, "TRAP-TYPE", "MIB Tree", "SNMPv1 Traps", kDropInto, "SNMPv1 Traps", nullptr},
      {kSmiV1, "Type assignment", "pdModule", "Type assignments", kDropInto, "Type assignments", nullptr},
      {kSmiV1, "TRAP-TYPE", "Type assignments", "pdModule", kDropInto, nullptr,
       "TRAP-TYPE cannot go into \"pdModule\". It goes into \"SNMPv1 Traps\"."},
  };
  int number = 0;
  for (const DropCase &c : cases) {
    const std::string module = "PD-CASE-" + std::to_string(++number) + "-MIB";
    SCOPED_TRACE(module + " " + c.entry + " onto " + c.target);
    const std::string entry = c.entry;
    ASSERT_NO_FATAL_FAILURE(NewBase(c.version, module, entry != "MODULE-IDENTITY" || c.parent == nullptr,
                                    entry == "OBJECT-TYPE (Row)" && c.parent != nullptr));
    const ItemId over = Named(c.enteredOver), target = Named(c.target);
    ASSERT_NE(over, kNoItem);
    ASSERT_NE(target, kNoItem);
    ComponentTree &tree = Tree();
    std::set<ItemId> before;
    for (ItemId at = tree.GetFirstChild(kNoItem); at != kNoItem; at = tree.GetNextTreeItemPreorder(at, false))
      before.insert(at);
    const bool taken = DragFromPalette(QString::fromLatin1(c.entry), over, target, c.mode);
    // The new items: the one dropped and what the automatic row and column add below it.
    std::vector<ItemId> made;
    for (ItemId at = tree.GetFirstChild(kNoItem); at != kNoItem; at = tree.GetNextTreeItemPreorder(at, false))
      if (!before.count(at) && tree.GetTreeItemComponent(at) != nullptr) made.push_back(at);
    if (c.parent == nullptr) {
      EXPECT_FALSE(taken);
      EXPECT_TRUE(made.empty());
      EXPECT_EQ(refusal, c.refusal);
    } else {
      ASSERT_TRUE(taken);
      ASSERT_FALSE(made.empty());
      // On the way the refused spot said why; the drop put the idle text back.
      EXPECT_FALSE(refusal.empty());
      EXPECT_EQ(frame->GetStatusBar()->GetPaneText(0), QStringLiteral("Ready"));
      CActiveComponentListView *palette = frame->ComponentBar()->Palette();
      EXPECT_EQ(tree.GetTreeItemComponent(made.front())->GetKind(), palette->SelectedKind());
      EXPECT_EQ(tree.GetText(tree.GetParent(made.front())), c.parent);
      for (ItemId item : made) CompleteDefaults(tree, item);
    }
    std::string source;
    EXPECT_EQ(ExportAndCheck(module, &source), "") << source;
    ActiveView()->Doc()->SetModifiedFlag(false);
    ActiveView()->GetParentFrame()->close();
    Flush();
  }
}

// --- A whole module made in the windows ------------------------------------

// Clicks the first push button of the window whose text (without its
// mnemonic) is the given one.
void ClickButton(QWidget *window, const QString &text) {
  for (QPushButton *button : window->findChildren<QPushButton *>())
    if (button->text().remove(QLatin1Char('&')) == text && button->isVisible()) {
      ASSERT_TRUE(button->isEnabled()) << text.toStdString();
      button->click();
      return;
    }
  ADD_FAILURE() << "no button " << text.toStdString() << " in " << window->objectName().toStdString();
}

// Chooses the entry of a drop-down list with the arrow keys, as a user
// without a mouse does.
void ChooseWithKeys(QComboBox *combo, const QString &text) {
  ASSERT_GE(combo->findText(text), 0) << text.toStdString();
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Home);
  for (int i = 0; i < combo->count() && combo->currentText() != text; ++i) QTest::keyClick(combo, Qt::Key_Down);
  ASSERT_EQ(combo->currentText(), text);
}

// Answers the node selection dialog that comes up next: the named rows of
// its available list go over with "->" (with replace, after what it holds
// went back), then OK.
void WhenSelectionShown(const std::vector<QString> &names, QWidget *except = nullptr, bool replace = false) {
  kxtest::WhenModalShown(
      [names, replace](QWidget *window) {
        auto *dialog = dynamic_cast<select::CIndexSelectionDlg *>(window);
        ASSERT_NE(dialog, nullptr) << window->objectName().toStdString();
        if (replace) {
          dialog->Selected()->selectAll();
          dialog->UpdateButtons();
          if (dialog->RemoveButton()->isEnabled()) dialog->RemoveButton()->click();
        }
        dialog->Available()->clearSelection();
        for (const QString &name : names) {
          const QList<QTreeWidgetItem *> rows = dialog->Available()->findItems(name, Qt::MatchExactly, 0);
          ASSERT_EQ(rows.size(), 1) << name.toStdString();
          rows.front()->setSelected(true);
        }
        dialog->UpdateButtons();
        dialog->AddButton()->click();
        ClickButton(dialog, QStringLiteral("OK"));
      },
      10000, except);
}

class WindowsModule : public PaletteDrops {
 protected:
  CMibFormBaseView *Select(ItemId item) {
    ForgeView *view = ActiveView();
    view->SelectItem(item);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->SelectionTimer()->isActive(); }, 5000));
    Flush();
    auto *child = dynamic_cast<ForgeFrame *>(view->GetParentFrame());
    return child != nullptr ? child->Form() : nullptr;
  }
  // Types the name into the item's form and applies it as the user would.
  void Rename(ItemId item, const QString &name) {
    CMibFormBaseView *form = Select(item);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->NameEdit(), nullptr);
    form->NameEdit()->setFocus();
    form->NameEdit()->selectAll();
    QTest::keyClicks(form->NameEdit(), name);
    QTest::mouseClick(form->ApplyButton(), Qt::LeftButton);
    Flush();
    ASSERT_EQ(Tree().GetText(item), name.toStdString()) << (told.Asked().empty() ? "" : told.Asked().back().text);
  }
  // Drops a palette entry into the item; answers the item it made (the
  // last one: a table's column).
  ItemId Drop(const char *entry, ItemId target) {
    EXPECT_TRUE(DragFromPalette(QString::fromLatin1(entry), target, target, kDropInto)) << entry;
    return ActiveView()->SelectedItem();
  }
};

// A trap's ENTERPRISE comes from the node selection behind its form's "..."
// (the button stayed disabled, and every trap kept "snmp"); the export
// names the chosen node.
TEST_F(WindowsModule, ATrapsEnterpriseIsChosenThroughItsForm) {
  const std::string module = "PD-TRAP-ENTERPRISE-MIB";
  ASSERT_NO_FATAL_FAILURE(NewBase(kSmiV1, module, false, false));
  const ItemId trap = Drop("TRAP-TYPE", Named("SNMPv1 Traps"));
  ASSERT_NE(trap, kNoItem);
  CMibFormBaseView *form = Select(trap);
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->EnterpriseButton(), nullptr);
  ASSERT_TRUE(form->EnterpriseButton()->isEnabled());
  // One enterprise: the preselected "snmp" goes back before another comes.
  WhenSelectionShown({QStringLiteral("pdModule")}, nullptr, true);
  form->EnterpriseButton()->click();
  Flush();
  if (form->IsDirty()) QTest::mouseClick(form->ApplyButton(), Qt::LeftButton);
  Flush();
  const auto *component = ComponentAs<CTrapComponent>(Tree().GetTreeItemComponent(trap));
  ASSERT_NE(component, nullptr);
  EXPECT_STREQ(component->GetEnterprise(), "pdModule");
  std::string source;
  EXPECT_EQ(ExportAndCheck(module, &source), "") << source;
  EXPECT_NE(source.find("ENTERPRISE pdModule"), std::string::npos) << source;
}

// A module made through the palette, the forms and their dialogs (the row's
// INDEX, the groups' members, a MODULE-COMPLIANCE whose MANDATORY-GROUPS
// come from the Modules and Module Details dialogs' Group Selection): the
// export has no smilint error and smidump reads exactly the names the
// document defines.
TEST_F(WindowsModule, MandatoryGroupsAndTheWholeModuleReachLibsmi) {
  ASSERT_TRUE(fs::exists("/usr/bin/smidump"));
  const std::string module = "PD-WHOLE-MIB";
  ASSERT_TRUE(frame->ExecuteCommand(ID_NEW_SMIV2));
  Flush();
  ComponentTree &tree = Tree();
  // The module's name typed into the MIB tree's form.
  {
    CMibFormBaseView *form = Select(tree.GetRootItem());
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->ModuleEdit(), nullptr);
    form->ModuleEdit()->setFocus();
    form->ModuleEdit()->selectAll();
    QTest::keyClicks(form->ModuleEdit(), QString::fromStdString(module));
    QTest::mouseClick(form->ApplyButton(), Qt::LeftButton);
    Flush();
    ASSERT_STREQ(tree.GetRootComponent()->GetModuleName(), module.c_str());
  }
  // The node the module hangs under, as an import from a compiled module gives it.
  std::unique_ptr<CComponentNode> imported = CreateComponent(kKindOidNode, kCreationImported, kFormViewFromKind);
  imported->SetName("enterprises");
  imported->SetOidString("1.3.6.1.4.1");
  imported->SetModuleName("SNMPv2-SMI");
  const ItemId enterprises =
      tree.InsertComponent(std::move(imported), tree.GetRootItem(), kInsertLast, true, true, true).item;
  ASSERT_NE(enterprises, kNoItem);
  Flush();

  const ItemId identity = Drop("MODULE-IDENTITY", enterprises);
  ASSERT_NO_FATAL_FAILURE(Rename(identity, QStringLiteral("pdWhole")));
  // LAST-UPDATED set in the form, and the REVISION of that date through
  // the Revisions dialog and its details.
  {
    const QDate day(2026, 1, 1);
    CMibFormBaseView *form = Select(identity);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->DatePicker(), nullptr);
    form->DatePicker()->setDate(day);
    form->TimePicker()->setTime(QTime(0, 0));
    QTest::mouseClick(form->ApplyButton(), Qt::LeftButton);
    Flush();
    ASSERT_NE(form->RevisionButton(), nullptr);
    kxtest::WhenModalShown([&](QWidget *list) {
      auto *revisions = dynamic_cast<revisions::CRevisionDlg *>(list);
      ASSERT_NE(revisions, nullptr);
      kxtest::WhenModalShown(
          [&](QWidget *window) {
            auto *details = dynamic_cast<revisions::CRevisionDetailsDlg *>(window);
            ASSERT_NE(details, nullptr);
            details->DateBox()->setDate(day);
            details->TimeBox()->setTime(QTime(0, 0));
            details->DescriptionBox()->setPlainText(QStringLiteral("The first version."));
            ClickButton(details, QStringLiteral("OK"));
          },
          10000, list);
      revisions->AddButton()->click();
      ClickButton(revisions, QStringLiteral("OK"));
    });
    form->RevisionButton()->click();
    Flush();
    if (form->IsDirty()) QTest::mouseClick(form->ApplyButton(), Qt::LeftButton);
    Flush();
    ASSERT_EQ(ComponentAs<CModuleIdentityComponent>(tree.GetTreeItemComponent(identity))->GetRevisionItemCount(), 1);
  }
  const ItemId tc = Drop("TEXTUAL-CONVENTION", tree.GetTcFolder());
  ASSERT_NO_FATAL_FAILURE(Rename(tc, QStringLiteral("PdLevel")));
  const ItemId scalar = Drop("OBJECT-TYPE (Scalar)", identity);
  ASSERT_NO_FATAL_FAILURE(Rename(scalar, QStringLiteral("pdCount")));
  const ItemId column = Drop("OBJECT-TYPE (Table)", identity);
  const ItemId row = tree.GetParent(column), table = tree.GetParent(row);
  ASSERT_NO_FATAL_FAILURE(Rename(table, QStringLiteral("pdPortTable")));
  ASSERT_NO_FATAL_FAILURE(Rename(row, QStringLiteral("pdPortEntry")));
  ASSERT_NO_FATAL_FAILURE(Rename(column, QStringLiteral("pdPortIndex")));
  // The index column: not accessible, its values the range 1..100 built in
  // the SYNTAX dialog.
  {
    CMibFormBaseView *form = Select(column);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->SyntaxButton(), nullptr);
    kxtest::WhenModalShown([](QWidget *window) {
      auto *dialog = dynamic_cast<clauses::CSyntaxDlg *>(window);
      ASSERT_NE(dialog, nullptr);
      dialog->KindRadio(1)->click();
      dialog->FromEdit()->setText(QStringLiteral("1"));
      dialog->ToEdit()->setText(QStringLiteral("100"));
      dialog->AddButton()->click();
      dialog->OkButton()->click();
    });
    form->SyntaxButton()->click();
    Flush();
    ASSERT_NO_FATAL_FAILURE(ChooseWithKeys(form->AccessCombo(), QStringLiteral("not-accessible")));
    QTest::mouseClick(form->ApplyButton(), Qt::LeftButton);
    Flush();
    const auto *object = ComponentAs<CObjectTypeComponent>(tree.GetTreeItemComponent(column));
    ASSERT_EQ(object->GetAccess(), kAccessNotAccessible);
    ASSERT_EQ(object->GetSyntax()->RangeCount(), 1);
  }
  const ItemId value = Drop("OBJECT-TYPE (Columnar)", row);
  ASSERT_NO_FATAL_FAILURE(Rename(value, QStringLiteral("pdPortLoad")));
  // The row's INDEX through its form's "..." and the node selection.
  {
    CMibFormBaseView *form = Select(row);
    ASSERT_NE(form, nullptr);
    QPushButton *index = nullptr;
    for (QPushButton *button : form->findChildren<QPushButton *>())
      if (button->text() == QStringLiteral("...") && button->isEnabled() && button->isVisible()) index = button;
    ASSERT_NE(index, nullptr);
    WhenSelectionShown({QStringLiteral("pdPortIndex")});
    index->click();
    Flush();
    if (form->IsDirty()) QTest::mouseClick(form->ApplyButton(), Qt::LeftButton);
    Flush();
    ASSERT_EQ(ComponentAs<CObjectTypeComponent>(tree.GetTreeItemComponent(row))->GetIndexCount(), 1);
  }
  const ItemId event = Drop("NOTIFICATION-TYPE", identity);
  ASSERT_NO_FATAL_FAILURE(Rename(event, QStringLiteral("pdAlarm")));
  // The groups' members through their forms' "...".
  const ItemId objects = Drop("OBJECT-GROUP", identity);
  ASSERT_NO_FATAL_FAILURE(Rename(objects, QStringLiteral("pdObjectGroup")));
  const ItemId events = Drop("NOTIFICATION-GROUP", identity);
  ASSERT_NO_FATAL_FAILURE(Rename(events, QStringLiteral("pdEventGroup")));
  const struct {
    ItemId group;
    std::vector<QString> members;
  } groups[] = {
      {objects, {QStringLiteral("pdCount"), QStringLiteral("pdPortLoad")}},
      {events, {QStringLiteral("pdAlarm")}},
  };
  for (const auto &g : groups) {
    CMibFormBaseView *form = Select(g.group);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->ListButton(), nullptr);
    // The default member goes; the chosen ones come.
    WhenSelectionShown(g.members, nullptr, true);
    form->ListButton()->click();
    Flush();
    if (form->IsDirty()) QTest::mouseClick(form->ApplyButton(), Qt::LeftButton);
    Flush();
  }

  // MODULE-COMPLIANCE: Modules, Add..., the "..." of "Mandatory groups:"
  // with the Group Selection, then OK in each dialog.
  const ItemId compliance = Drop("MODULE-COMPLIANCE", identity);
  ASSERT_NO_FATAL_FAILURE(Rename(compliance, QStringLiteral("pdCompliance")));
  CMibFormBaseView *form = Select(compliance);
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->ListButton(), nullptr);
  QString shownGroups;
  bool detailsSeen = false;
  kxtest::WhenModalShown([&](QWidget *modules) {
    ASSERT_EQ(modules->objectName(), QStringLiteral("CMCModuleDlg"));
    kxtest::WhenModalShown(
        [&](QWidget *details) {
          ASSERT_EQ(details->objectName(), QStringLiteral("CMCModuleDetailsDlg"));
          detailsSeen = true;
          QPushButton *dots = nullptr;
          for (QPushButton *button : details->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("...")) dots = button;
          ASSERT_NE(dots, nullptr);
          EXPECT_TRUE(dots->isEnabled());
          WhenSelectionShown({QStringLiteral("pdObjectGroup"), QStringLiteral("pdEventGroup")}, details);
          dots->click();
          for (QLineEdit *edit : details->findChildren<QLineEdit *>())
            if (edit->isReadOnly()) shownGroups = edit->text();
          ClickButton(details, QStringLiteral("OK"));
        },
        10000, modules);
    ClickButton(modules, QStringLiteral("Add..."));
    ClickButton(modules, QStringLiteral("OK"));
  });
  form->ListButton()->click();
  Flush();
  ASSERT_TRUE(detailsSeen);
  EXPECT_EQ(shownGroups, QStringLiteral("pdObjectGroup, pdEventGroup"));
  const auto *mc = ComponentAs<CModuleComplianceComponent>(tree.GetTreeItemComponent(compliance));
  ASSERT_EQ(mc->GetModuleCount(), 1);
  ASSERT_EQ(mc->GetModule(0)->GetMandatoryGroupCount(), 2);

  // The export: no error from smilint, and smidump reads the names the
  // module defines.
  std::string source;
  EXPECT_EQ(ExportAndCheck(module, &source), "") << source;
  EXPECT_NE(source.find("MANDATORY-GROUPS"), std::string::npos) << source;
  const fs::path dir = env.Path("export-" + module);
  const std::string dump = kxtest::RunProgram({"/bin/sh", "-c", "smidump -k -f identifiers \"$0\" 2>&1",
                                               (dir / (module + ".mib")).string()},
                                              {"SMIPATH=" + dir.string()})
                               .text;
  std::set<std::string> dumped, defined;
  std::istringstream lines(dump);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string owner, name;
    if (words >> owner >> name && owner == module) dumped.insert(name);
  }
  for (ItemId at = tree.GetFirstChild(kNoItem); at != kNoItem; at = tree.GetNextTreeItemPreorder(at, false)) {
    const CComponentNode *c = tree.GetTreeItemComponent(at);
    if (c != nullptr && c->GetKind() >= kKindOidNode && !c->IsImported()) defined.insert(c->GetName());
  }
  EXPECT_EQ(dumped, defined) << dump << source;
}

}  // namespace
}  // namespace forge::shell
