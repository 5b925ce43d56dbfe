// The compiled-module window: opening and activation, titles of windows of
// one module, deletion of temporary databases, and what can be copied and
// dragged from it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <filesystem>

#include "forge_files_test_util.h"
#include "forgeimport/CompilerRun.h"
#include "forgeimport/DatabaseWindow.h"
#include "forgemodel/ComponentKinds.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/MainFrame.h"
#include "forgetree/TreeEditor.h"
#include "kxdocview/CommandIds.h"
#include "kxqt/Commands.h"
#include "kxqt/TreeModel.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace forge::dialogs {
namespace {

namespace fs = std::filesystem;
using kx::qt::TreeItem;

constexpr const char *kTrapModule =
    "TRAP-TEST-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS enterprises FROM RFC1155-SMI OBJECT-TYPE FROM RFC-1212 TRAP-TYPE FROM RFC-1215;\n"
    "trapTest OBJECT IDENTIFIER ::= { enterprises 99992 }\n"
    "trapValue OBJECT-TYPE SYNTAX INTEGER ACCESS read-only STATUS mandatory\n"
    "  DESCRIPTION \"A value.\" ::= { trapTest 1 }\n"
    "trapEvent TRAP-TYPE ENTERPRISE trapTest VARIABLES { trapValue } DESCRIPTION \"An event.\" ::= 3\n"
    "TrapLevel ::= INTEGER (0..7)\n"
    "trapTable OBJECT-TYPE SYNTAX SEQUENCE OF TrapEntry ACCESS not-accessible STATUS mandatory\n"
    "  ::= { trapTest 2 }\n"
    "trapEntry OBJECT-TYPE SYNTAX TrapEntry ACCESS not-accessible STATUS mandatory\n"
    "  INDEX { trapIndex } ::= { trapTable 1 }\n"
    "TrapEntry ::= SEQUENCE { trapIndex INTEGER, trapLevel TrapLevel }\n"
    "trapIndex OBJECT-TYPE SYNTAX INTEGER ACCESS read-only STATUS mandatory ::= { trapEntry 1 }\n"
    "trapLevel OBJECT-TYPE SYNTAX TrapLevel ACCESS read-only STATUS mandatory ::= { trapEntry 2 }\n"
    "END\n";

// An SMIv1 module below an SMIv2 module's MODULE-IDENTITY.
constexpr const char *kV2RootModule =
    "V2-ROOT-TEST-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS MODULE-IDENTITY, enterprises FROM SNMPv2-SMI;\n"
    "v2Root MODULE-IDENTITY LAST-UPDATED \"202701030000Z\" ORGANIZATION \"O\" CONTACT-INFO \"C\"\n"
    "  DESCRIPTION \"A root.\" ::= { enterprises 99993 }\n"
    "END\n";
// Its only node hangs below v2Root, which is imported from the other module, so a paste has to
// fetch the parent from outside this module.
constexpr const char *kV1LeafModule =
    "V1-LEAF-TEST-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS OBJECT-TYPE FROM RFC-1212 v2Root FROM V2-ROOT-TEST-MIB;\n"
    "v1Leaf OBJECT-TYPE SYNTAX INTEGER ACCESS read-only STATUS mandatory\n"
    "  DESCRIPTION \"A leaf.\" ::= { v2Root 1 }\n"
    "END\n";

class DatabaseWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The compile is done once for the suite, and its folder is shared by all the tests in it. A
    // test that closes or deletes a database therefore works on a copy.
    env_ = new kxtest::TempEnvironment;
    const fs::path src = env_->Path("src"), out = env_->Path("out");
    // The modules named in the IMPORTS of the three test modules, directly or through one another,
    // are compiled in the same run.
    forgetest::CopyCorpusModules(src, {"RFC1155-SMI.mib", "RFC-1212.mib", "RFC-1215.mib", "SNMPv2-SMI.mib"});
    forgetest::WriteFile(src / "TRAP-TEST-MIB.mib", kTrapModule);
    forgetest::WriteFile(src / "V2-ROOT-TEST-MIB.mib", kV2RootModule);
    forgetest::WriteFile(src / "V1-LEAF-TEST-MIB.mib", kV1LeafModule);
    const std::string output = kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, out);
    // The databases are recognised by how their file names begin, so whatever follows the module
    // name does not matter. When none is found, the compiler's output goes into the failure
    // message.
    for (const auto &entry : fs::directory_iterator(out))
      if (entry.path().filename().string().rfind("TRAP-TEST-MIB", 0) == 0)
        *database_ = entry.path();
      else if (entry.path().filename().string().rfind("V1-LEAF-TEST-MIB", 0) == 0)
        *leafDatabase_ = entry.path();
    ASSERT_FALSE(database_->empty()) << output;
  }
  static void TearDownTestSuite() {
    delete env_;
    env_ = nullptr;
  }
  void SetUp() override {
    // Stops each test early when the compile gave no database. The second database is not checked
    // here but in the one test that uses it.
    ASSERT_FALSE(database_->empty());
    app_ = std::make_unique<shell::CForgeApp>();
    // No modal new-module wizard once the splash closes.
    ASSERT_TRUE(app_->WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Run Create New Mib Module Wizard At Startup"), 0));
    frame_ = app_->InitInstance();
    InstallCompileRoad(*app_);
  }
  void TearDown() override {
    // Nothing clears the changed marks here, so a test that alters a document has to do so itself
    // before it ends; otherwise closing could ask about saving.
    app_->CloseAllDocuments();
    delete frame_;
    app_->ExitInstance();
    app_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A copy of the compiled module under a new name.
  fs::path Copy(const std::string &name) {
    // The name may contain a folder, which lets tests hold several copies with the same file name.
    // An existing copy is overwritten, because the folder lives as long as the suite.
    const fs::path path = env_->Path(name);
    fs::create_directories(path.parent_path());
    fs::copy_file(*database_, path, fs::copy_options::overwrite_existing);
    return path;
  }
  std::vector<CDatabaseDoc *> Windows() const {
    std::vector<CDatabaseDoc *> docs;
    // Picks out the compiled-module windows and passes over other documents. The order is that of
    // the application's list, and the pointers are owned there.
    for (kx::docview::Document *doc : app_->AllDocuments())
      if (auto *d = dynamic_cast<CDatabaseDoc *>(doc)) docs.push_back(d);
    return docs;
  }
  static CDatabaseTreeView *View(CDatabaseDoc *doc) {
    for (kx::docview::View *view : doc->Views())
      if (auto *tree = dynamic_cast<CDatabaseTreeView *>(view)) return tree;
    return nullptr;
  }
  // A compiled-module window of the database beside a new SMIv1 document:
  // what a paste goes from and to.
  struct PasteScene {
    // The three pointers belong to the application and hold only while the window and the document
    // stay open.
    CDatabaseTreeView *view = nullptr;
    shell::ForgeDocument *doc = nullptr;
    shell::ForgeView *forgeView = nullptr;
  };
  // Returns false at the first step that fails, and the scene may then be partly filled, so
  // callers assert the result before they use it.
  bool OpenPasteScene(const fs::path &database, PasteScene *scene) {
    if (app_->OpenDatabaseWindow(QString::fromStdString(database.string()), false) != 1) return false;
    // Takes the first compiled-module window, so this has to be called while no other one is open.
    scene->view = View(Windows().at(0));
    scene->doc = frame_->NewDocument(kSmiV1);
    if (scene->view == nullptr || scene->doc == nullptr) return false;
    for (kx::docview::View *each : scene->doc->Views())
      if (auto *v = dynamic_cast<shell::ForgeView *>(each)) scene->forgeView = v;
    return scene->forgeView != nullptr;
  }
  static TreeItem Find(CDatabaseTreeView *view, const QString &text) {
    kx::qt::TreeModel &model = *view->GetTreeCtrl()->Model();
    // A stack of items still to visit takes the place of recursion. The last one added is looked
    // at first, so later siblings come before earlier ones; with two equal texts the later branch
    // would win. The names searched for should therefore be unique.
    std::vector<TreeItem> pending;
    for (TreeItem top = model.FirstChild(kx::qt::kTreeRoot); top != kx::qt::kTreeNone; top = model.NextSibling(top))
      pending.push_back(top);
    while (!pending.empty()) {
      const TreeItem item = pending.back();
      pending.pop_back();
      if (model.Item(item) != nullptr && model.Item(item)->text == text) return item;
      for (TreeItem c = model.FirstChild(item); c != kx::qt::kTreeNone; c = model.NextSibling(c)) pending.push_back(c);
    }
    // The whole tree was visited without a match, so callers compare with this value before using
    // the item.
    return kx::qt::kTreeNone;
  }

  static kxtest::TempEnvironment *env_;
  static fs::path *database_;
  static fs::path *leafDatabase_;
  std::unique_ptr<shell::CForgeApp> app_;
  shell::CMainFrame *frame_ = nullptr;
};

kxtest::TempEnvironment *DatabaseWindow::env_ = nullptr;
// Created with the program and empty until the suite's compile fills it, so an empty path means
// that there is no database.
fs::path *DatabaseWindow::database_ = new fs::path;
fs::path *DatabaseWindow::leafDatabase_ = new fs::path;

TEST_F(DatabaseWindow, ASecondImportActivatesAndEqualModulesShowTheirPaths) {
  // The same file name in two folders gives two databases of one module, which only their paths
  // can tell apart.
  const QString first = QString::fromStdString(Copy("a/TRAP-TEST-MIB.smidb").string());
  const QString second = QString::fromStdString(Copy("b/TRAP-TEST-MIB.smidb").string());
  ASSERT_EQ(app_->OpenDatabaseWindow(first, false), 1);
  ASSERT_EQ(Windows().size(), 1u);
  CDatabaseDoc *one = Windows()[0];
  EXPECT_EQ(one->GetTitle(), QStringLiteral("TRAP-TEST-MIB"));
  EXPECT_EQ(one->GetPathName(), first);
  EXPECT_FALSE(one->IsModified());
  // Opening the same path again succeeds by bringing up the window that is already there, so the
  // count stays at one.
  EXPECT_EQ(app_->OpenDatabaseWindow(first, false), 1);
  EXPECT_EQ(Windows().size(), 1u);

  ASSERT_EQ(app_->OpenDatabaseWindow(second, false), 1);
  ASSERT_EQ(Windows().size(), 2u);
  // The order of the list is not relied on: the second window is whichever is not the first.
  CDatabaseDoc *two = Windows()[0] == one ? Windows()[1] : Windows()[0];
  // The window that was already open changes its title too, since a plain name would no longer say
  // which of the two it is.
  EXPECT_EQ(one->GetTitle(), QStringLiteral("TRAP-TEST-MIB (%1)").arg(first));
  EXPECT_EQ(two->GetTitle(), QStringLiteral("TRAP-TEST-MIB (%1)").arg(second));
  EXPECT_EQ(one->GetTitleHasPath(), 1);
  two->OnCloseDocument();
  ASSERT_EQ(Windows().size(), 1u);
  // With only one window of the module left, the path is taken out of its title again.
  EXPECT_EQ(one->GetTitle(), QStringLiteral("TRAP-TEST-MIB"));
  EXPECT_EQ(one->GetTitleHasPath(), 0);
  // A user's database stays when its window closes.
  one->OnCloseDocument();
  EXPECT_TRUE(fs::exists(first.toStdString()));
  EXPECT_TRUE(fs::exists(second.toStdString()));
}

TEST_F(DatabaseWindow, ACompileResultIsDeletedWithItsWindowAndABadFileOpensNothing) {
  const fs::path temporary = Copy("tmp/Forge123.smitm");
  // The second argument marks the file as a compile result, which is what ties its life to the
  // window. The same call with false leaves the file alone.
  ASSERT_EQ(app_->OpenDatabaseWindow(QString::fromStdString(temporary.string()), true), 1);
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_TRUE(fs::exists(temporary));
  Windows()[0]->OnCloseDocument();
  EXPECT_FALSE(fs::exists(temporary));

  const fs::path junk = env_->Path("junk.smidb");
  forgetest::WriteFile(junk, " kX not a database at all");
  EXPECT_EQ(app_->OpenDatabaseWindow(QString::fromStdString(junk.string()), false), 0);
  EXPECT_TRUE(Windows().empty());
  // A failed load must leave no half-made document in the application's list, whatever its kind.
  EXPECT_TRUE(app_->AllDocuments().empty());
  EXPECT_TRUE(fs::exists(junk));
  // A compile result that does not load is removed at once; a file the user
  // opened stays, as above.
  const fs::path badResult = env_->Path("tmp/Forge124.smitm");
  forgetest::WriteFile(badResult, " kX not a database at all");
  EXPECT_EQ(app_->OpenDatabaseWindow(QString::fromStdString(badResult.string()), true), 0);
  EXPECT_TRUE(Windows().empty());
  EXPECT_FALSE(fs::exists(badResult));
}

TEST_F(DatabaseWindow, TrapsCopyButDoNotDragAndNothingDropsHere) {
  ASSERT_EQ(app_->OpenDatabaseWindow(QString::fromStdString(Copy("c/TRAP-TEST-MIB.smidb").string()), false), 1);
  CDatabaseTreeView *view = View(Windows().at(0));
  ASSERT_NE(view, nullptr);
  const TreeItem trap = Find(view, QStringLiteral("trapEvent"));
  const TreeItem value = Find(view, QStringLiteral("trapValue"));
  ASSERT_NE(trap, kx::qt::kTreeNone);
  ASSERT_NE(value, kx::qt::kTreeNone);
  // Kind 0 means that there is nothing to drag, and starting a drag on the item is refused to
  // match. The scalar shows that other items do have a kind.
  EXPECT_EQ(view->GetDragKind(trap), 0);
  EXPECT_EQ(view->GetDragKind(value), kKindScalar);
  EXPECT_FALSE(view->OnBeginDrag(trap));

  view->GetTreeCtrl()->SelectItem(trap);
  ASSERT_TRUE(view->OnCopy());
  const QMimeData *data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  const QByteArray bytes = data->data(QString::fromLatin1(shell::kClipboardMimeType));
  // The span only points into the byte array, which therefore has to stay alive during the call.
  std::optional<CClipboardData> record = CClipboardData::FromGlobalMemory(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(bytes.constData()), static_cast<size_t>(bytes.size())));
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->source, CClipboardData::kSourceDatabase);
  EXPECT_EQ(record->kind, VLT_TYPE_TRAP_TYPE);
  // The record names the item in the window and not just its text, so it is usable only in this
  // process and while the window is open. The two checks that follow cover the process and the way
  // back to the window.
  EXPECT_EQ(record->item, trap);
  EXPECT_TRUE(record->IsFromThisProcess());
  EXPECT_EQ(record->ResolveWindow(DatabaseViews()), view);

  // Both are checked because a scrolling widget receives drops through its viewport, which has a
  // setting of its own.
  EXPECT_FALSE(view->acceptDrops());
  EXPECT_FALSE(view->GetTreeCtrl()->viewport()->acceptDrops());

  // Nothing of the window can be saved.
  if (kx::docview::ChildFrame *child = view->GetParentFrame()) child->ActivateFrame();
  // Lets the activation take effect, so that the commands are then updated for this window.
  QApplication::processEvents();
  frame_->UpdateCommands();
  for (int command : {kx::docview::ID_FILE_SAVE, kx::docview::ID_FILE_SAVE_AS}) {
    const std::vector<QAction *> actions = frame_->Commands().Actions(command);
    ASSERT_FALSE(actions.empty()) << command;
    EXPECT_FALSE(actions.front()->isEnabled()) << command;
  }
}

// One right click opens the menu once: the press shows it, so the toolkit's
// context-menu event for the same click shows nothing more; the menu key's
// event still opens it.
TEST_F(DatabaseWindow, ARightClickOpensTheMenuOnce) {
  ASSERT_EQ(app_->OpenDatabaseWindow(QString::fromStdString(Copy("m/TRAP-TEST-MIB.smidb").string()), false),
            1);
  CDatabaseTreeView *view = View(Windows().at(0));
  ASSERT_NE(view, nullptr);
  const TreeItem value = Find(view, QStringLiteral("trapValue"));
  ASSERT_NE(value, kx::qt::kTreeNone);
  kx::qt::TreeView *tree = view->GetTreeCtrl();
  tree->SelectItem(value);
  int menus = 0;
  QTimer closer;
  // An open menu keeps control until it is closed, so a timer has to count and close it from
  // inside. Every 5 ms it looks for an open popup.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
      ++menus;
      menu->close();
    }
  });
  closer.start(5);
  const QPoint at(5, 5);
  // Only the toolkit's event is sent and no press comes before it, so no menu at all may appear
  // for it.
  QContextMenuEvent byMouse(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
  QApplication::sendEvent(tree->viewport(), &byMouse);
  EXPECT_EQ(menus, 0);
  QContextMenuEvent byKey(QContextMenuEvent::Keyboard, at, tree->viewport()->mapToGlobal(at));
  QApplication::sendEvent(tree->viewport(), &byKey);
  closer.stop();
  // Read after both events: the first added nothing and the second exactly one.
  EXPECT_EQ(menus, 1);
}

TEST_F(DatabaseWindow, ExpandAndCollapseFollowTheSelectedSubtree) {
  ASSERT_EQ(app_->OpenDatabaseWindow(QString::fromStdString(Copy("d/TRAP-TEST-MIB.smidb").string()), false), 1);
  CDatabaseTreeView *view = View(Windows().at(0));
  ASSERT_NE(view, nullptr);
  const TreeItem node = Find(view, QStringLiteral("trapTest"));
  ASSERT_NE(node, kx::qt::kTreeNone);
  kx::qt::TreeModel &model = *view->GetTreeCtrl()->Model();
  // Climbs from trapTest to the item at the top, because the commands work on the selected branch
  // and this one then includes trapTest.
  TreeItem top = node;
  while (model.Parent(top) != kx::qt::kTreeNone) top = model.Parent(top);
  view->GetTreeCtrl()->SelectItem(top);
  view->OnCollapseAll();
  // Once everything below is closed, only expanding is on offer; after the full expand further
  // down it is the other way round.
  EXPECT_FALSE(view->CanCollapse());
  EXPECT_TRUE(view->CanExpand());
  view->OnExpandAll();
  EXPECT_TRUE(view->GetTreeCtrl()->IsExpanded(node));
  EXPECT_FALSE(view->CanExpand());
  EXPECT_TRUE(view->CanCollapse());
  // A leaf has nothing to expand or collapse.
  view->GetTreeCtrl()->SelectItem(Find(view, QStringLiteral("trapValue")));
  EXPECT_FALSE(view->CanExpand());
  EXPECT_FALSE(view->CanCollapse());
}

}  // namespace
}  // namespace forge::dialogs

namespace forge::dialogs {
namespace {

// Copy and Paste of an OBJECT-TYPE onto a document imports it with the
// nodes above it that the document lacks; a second Paste finds its OID
// taken; a trap goes to the traps folder.
TEST_F(DatabaseWindow, PasteOntoADocumentImportsTheDefinition) {
  ASSERT_EQ(app_->OpenDatabaseWindow(QString::fromStdString(Copy("e/TRAP-TEST-MIB.smidb").string()), false), 1);
  CDatabaseTreeView *view = View(Windows().at(0));
  ASSERT_NE(view, nullptr);
  shell::ForgeDocument *doc = frame_->NewDocument(kSmiV1);
  ASSERT_NE(doc, nullptr);
  // Its default answers let the missing parent come in without a user. The number of questions is
  // printed if the paste fails.
  PolicyQuestions told;
  shell::MessageBoxQuestions::SetAnswerer(&told);
  TreeEditor *editor = nullptr;
  for (kx::docview::View *each : doc->Views())
    if (auto *forgeView = dynamic_cast<shell::ForgeView *>(each)) editor = forgeView->Editor();
  ASSERT_NE(editor, nullptr);
  ComponentTree &tree = editor->Tree();

  view->GetTreeCtrl()->SelectItem(Find(view, QStringLiteral("trapValue")));
  ASSERT_TRUE(view->OnCopy());
  const QByteArray bytes = QApplication::clipboard()->mimeData()->data(QString::fromLatin1(shell::kClipboardMimeType));
  std::optional<CClipboardData> record = CClipboardData::FromGlobalMemory(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(bytes.constData()), static_cast<size_t>(bytes.size())));
  ASSERT_TRUE(record.has_value());
  ASSERT_TRUE(editor->CanPaste(*record, tree.GetRootItem()));
  bool carried = false;
  // Pasting at the root does not put the node there: its OID decides the place, and trapTest is
  // created in between to hold it.
  const ItemId pasted = editor->Paste(*record, tree.GetRootItem(), &carried);
  ASSERT_NE(pasted, kNoItem) << ::testing::PrintToString(told.Asked().size());
  EXPECT_EQ(tree.GetTreeItemComponent(pasted)->GetName(), "trapValue");
  // 1.3.6.1.4.1 is enterprises, followed by 99992 for trapTest and 1 for the value.
  EXPECT_STREQ(tree.GetTreeItemComponent(pasted)->GetOidString(), "1.3.6.1.4.1.99992.1");
  const ItemId parent = tree.GetParent(pasted);
  EXPECT_EQ(tree.GetTreeItemComponent(parent)->GetName(), "trapTest");
  EXPECT_TRUE(doc->Model().IsModified());
  // The same OID again is refused.
  EXPECT_EQ(editor->Paste(*record, tree.GetRootItem(), &carried), kNoItem);
  // The refused paste has left the first node where it was and still to be found by name.
  EXPECT_EQ(tree.FindItemByName("trapValue"), pasted);

  view->GetTreeCtrl()->SelectItem(Find(view, QStringLiteral("trapEvent")));
  ASSERT_TRUE(view->OnCopy());
  const QByteArray trapBytes =
      QApplication::clipboard()->mimeData()->data(QString::fromLatin1(shell::kClipboardMimeType));
  record = CClipboardData::FromGlobalMemory(std::span<const uint8_t>(
      reinterpret_cast<const uint8_t *>(trapBytes.constData()), static_cast<size_t>(trapBytes.size())));
  ASSERT_TRUE(record.has_value());
  const ItemId trap = editor->Paste(*record, tree.GetRootItem(), &carried);
  ASSERT_NE(trap, kNoItem);
  // A trap has no place by OID, so the root given as the target is passed over in favour of the
  // traps folder.
  EXPECT_EQ(tree.GetParent(trap), tree.GetTrapFolder());
  // Once the compiled-module window is closed, its copied item no longer
  // pastes (Paste is disabled rather than failing with an error).
  Windows().at(0)->OnCloseDocument();
  // Closing may leave the view waiting for deletion. It has to be gone before the check, so that
  // the record can no longer lead to it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(Windows().empty());
  EXPECT_FALSE(editor->CanPaste(*record, tree.GetRootItem()));
  shell::MessageBoxQuestions::SetAnswerer(nullptr);
  doc->SetModifiedFlag(false);
}

// Paste as the Edit command does it: a table whose parents the document
// lacks asks for them and then for its rows and columns; the document is
// marked changed and the clipboard emptied. A type already in the document
// is refused by name, and No to the parents question inserts nothing.
TEST_F(DatabaseWindow, PasteAsksForParentsAndChildrenAndMarksTheDocument) {
  PasteScene scene;
  ASSERT_TRUE(OpenPasteScene(Copy("p/TRAP-TEST-MIB.smidb"), &scene));
  CDatabaseTreeView *view = scene.view;
  shell::ForgeDocument *doc = scene.doc;
  shell::ForgeView *forgeView = scene.forgeView;
  ComponentTree &tree = forgeView->Editor()->Tree();
  PolicyQuestions told;
  shell::MessageBoxQuestions::SetAnswerer(&told);
  // One full round as a user would do it: select and copy in the window, select the root of the
  // document, then send the Paste command. The copy is made afresh each time because a completed
  // paste empties the clipboard. Earlier questions are forgotten, so texts() shows this round
  // only.
  auto paste = [&](const char *name) {
    view->GetTreeCtrl()->SelectItem(Find(view, QString::fromLatin1(name)));
    EXPECT_TRUE(view->OnCopy()) << name;
    forgeView->SelectItem(tree.GetRootItem());
    told.Forget();
    EXPECT_TRUE(forgeView->OnCmdMsg(kx::docview::ID_EDIT_PASTE, kx::docview::CommandCode::kExecute, nullptr));
  };
  auto texts = [&] {
    std::vector<std::string> asked;
    for (const Question &q : told.Asked()) asked.push_back(q.text);
    return asked;
  };
  const std::string parents =
      "This node could not be linked into the tree, because there is no parent. Would you like to import all "
      "the "
      "missing parent nodes?";
  const std::string children =
      "Imported node has child node(s). Would you like to import all the child nodes?";

  // No to the parents: nothing comes in and the document stays as it was.
  told.SetPolicy(AlwaysAnswer(kAnswerNo));
  paste("trapTable");
  // A single question was asked: No to the parents ends the paste before the children come up.
  EXPECT_EQ(texts(), std::vector<std::string>{parents});
  EXPECT_EQ(tree.FindItemByName("trapTable"), kNoItem);
  EXPECT_FALSE(doc->IsModified());

  told.SetPolicy(AlwaysAnswer(kAnswerYes));
  paste("trapTable");
  // The order is part of the check, since the children can only go in once the table has its
  // place.
  EXPECT_EQ(texts(), (std::vector<std::string>{parents, children}));
  for (const char *name : {"trapTest", "trapTable", "trapEntry", "trapIndex", "trapLevel"})
    EXPECT_NE(tree.FindItemByName(name), kNoItem) << name;
  // The parts after enterprises are 99992 for trapTest, 2 for the table, 1 for the row and 2 for
  // the column, so all four levels were linked in the right place.
  EXPECT_STREQ(tree.GetTreeItemComponent(tree.FindItemByName("trapLevel"))->GetOidString(),
               "1.3.6.1.4.1.99992.2.1.2");
  EXPECT_TRUE(doc->IsModified());
  const QMimeData *left = QApplication::clipboard()->mimeData();
  // An emptied clipboard may give no data object at all or one without this format, and both count
  // as empty.
  EXPECT_TRUE(left == nullptr || !left->hasFormat(QString::fromLatin1(shell::kClipboardMimeType)));

  // A type assignment comes in once.
  auto typeCount = [&] {
    int count = 0;
    // Goes through the direct children of the type assignments folder and adds one for each exact
    // match of the text.
    for (ItemId at = tree.GetFirstChild(tree.GetTaFolder()); at != kNoItem; at = tree.GetNextSibling(at))
      count += tree.GetText(at) == "TrapLevel";
    return count;
  };
  // The column trapLevel uses this type, so the table may or may not have brought it along. Either
  // way exactly one is expected afterwards: a count of 0 rises to 1 and a count of 1 stays.
  const int before = typeCount();
  paste("TrapLevel");
  EXPECT_EQ(typeCount(), std::max(before, 1));
  paste("TrapLevel");
  // The message names the type and is the only question of this round. Unlike a taken OID, the
  // clash is found by name.
  EXPECT_EQ(texts(), std::vector<std::string>{"Type assignment 'TrapLevel' is already in the tree."});
  EXPECT_EQ(typeCount(), std::max(before, 1));
  shell::MessageBoxQuestions::SetAnswerer(nullptr);
  doc->SetModifiedFlag(false);
}

}  // namespace
// An SMIv1 node whose missing parents include an SMIv2 MODULE-IDENTITY
// comes into an SMIv1 document with that parent as an OBJECT IDENTIFIER node
// (the parent was refused and the paste ended with "Could not import parent
// node(s).").
TEST_F(DatabaseWindow, PastingBelowAnSmiV2RootIntoAnSmiV1DocumentImportsTheRoot) {
  // The suite set-up does not insist on this second database, so the test checks for it before
  // opening it.
  ASSERT_FALSE(leafDatabase_->empty());
  PasteScene scene;
  // The compiled file is opened itself and not a copy. It is opened as a user's file, so closing
  // the window does not delete it.
  ASSERT_TRUE(OpenPasteScene(*leafDatabase_, &scene));
  CDatabaseTreeView *view = scene.view;
  shell::ForgeDocument *doc = scene.doc;
  shell::ForgeView *forgeView = scene.forgeView;
  ComponentTree &tree = forgeView->Editor()->Tree();
  // Yes to every question, so that the parents are brought in and nothing waits for a user.
  PolicyQuestions told(AlwaysAnswer(kAnswerYes));
  shell::MessageBoxQuestions::SetAnswerer(&told);
  view->GetTreeCtrl()->SelectItem(Find(view, QStringLiteral("v1Leaf")));
  ASSERT_TRUE(view->OnCopy());
  forgeView->SelectItem(tree.GetRootItem());
  EXPECT_TRUE(forgeView->OnCmdMsg(kx::docview::ID_EDIT_PASTE, kx::docview::CommandCode::kExecute, nullptr));
  for (const Question &q : told.Asked()) EXPECT_NE(q.text, "Could not import parent node(s).");
  const ItemId root = tree.FindItemByName("v2Root");
  ASSERT_NE(root, kNoItem);
  // The kind is the point of the test: an SMIv1 document has no MODULE-IDENTITY, so the node keeps
  // its name and place but comes in as a plain OID node.
  EXPECT_EQ(tree.GetTreeItemComponent(root)->GetKind(), kKindOidNode);
  // The leaf hangs directly below the converted parent and was not left among the unlinked nodes.
  EXPECT_EQ(tree.GetParent(tree.FindItemByName("v1Leaf")), root);
  // The answerer is a local object, so it is taken out before the test returns and TearDown closes
  // the documents.
  shell::MessageBoxQuestions::SetAnswerer(nullptr);
  doc->SetModifiedFlag(false);
}

}  // namespace forge::dialogs
