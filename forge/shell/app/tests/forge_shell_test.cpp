// The forge program's windows, offscreen, in a fresh folder and registry for
// each test: start-up, the main frame's menus and bars, File New, the
// palette, the component tree view's drops, clipboard and removal, and a
// document saved and read back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QToolBar>
#include <filesystem>
#include <map>

#include "forgefiles/XmlDocument.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgeshell/ComponentPalette.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeDialogs.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeFrame.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/MainFrame.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/SplitterWindow.h"
#include "kxui/StaticInfo.h"
#include "testsupport/temp_env.h"

namespace forge::shell {
namespace {

using kx::docview::ID_EDIT_COPY;
using kx::docview::ID_EDIT_CUT;
using kx::docview::ID_EDIT_PASTE;

void Flush() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
}

// Every action of a menu bar by its text (submenus included).
void CollectActions(QMenu *menu, std::map<QString, QAction *> &out) {
  for (QAction *action : menu->actions()) {
    if (action->menu() != nullptr)
      CollectActions(action->menu(), out);
    else if (!action->isSeparator())
      out[action->text()] = action;
  }
}

class ForgeShell : public testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<CForgeApp>();
    frame = app->InitInstance();
    app->SetSkipNextNew(false);
    QApplication::processEvents();
  }
  void TearDown() override {
    for (ForgeDocument *doc : Documents()) doc->SetModifiedFlag(false);
    delete frame;
    Flush();
    app.reset();
    Flush();
    QApplication::clipboard()->clear();
  }
  std::vector<ForgeDocument *> Documents() const {
    std::vector<ForgeDocument *> docs;
    for (kx::docview::Document *doc : app->AllDocuments())
      if (auto *forgeDoc = dynamic_cast<ForgeDocument *>(doc)) docs.push_back(forgeDoc);
    return docs;
  }
  ForgeView *ActiveView() const { return dynamic_cast<ForgeView *>(frame->GetActiveView()); }
  ForgeView *NewView(int command) {
    EXPECT_TRUE(frame->ExecuteCommand(command));
    QApplication::processEvents();
    return ActiveView();
  }
  std::map<QString, QAction *> MenuActions() const {
    std::map<QString, QAction *> actions;
    for (QAction *top : frame->menuBar()->actions())
      if (top->menu() != nullptr) CollectActions(top->menu(), actions);
    return actions;
  }
  // The texts of an item's children in the tree control.
  std::vector<std::string> Shown(ForgeView *view, ItemId item) const {
    std::vector<std::string> texts;
    kx::qt::TreeModel *model = view->Model();
    for (kx::qt::TreeItem at = model->FirstChild(item == kNoItem ? kx::qt::kTreeRoot : view->HandleOf(item));
         at != kx::qt::kTreeNone; at = model->NextSibling(at))
      texts.push_back(model->Item(at)->text.toStdString());
    return texts;
  }
  // A point in the upper quarter, the middle or the lower quarter of an item's row.
  QPoint PointIn(ForgeView *view, ItemId item, int mode) const {
    QRect rect = view->Tree()->visualRect(view->Model()->IndexOf(view->HandleOf(item)));
    int y = mode == kDropUpperEdge   ? rect.top() + 1
            : mode == kDropLowerEdge ? rect.bottom() - 1
                                     : rect.center().y();
    return {rect.center().x(), y};
  }
  bool Enabled(int command) {
    frame->UpdateCommands();
    std::vector<QAction *> actions = frame->Commands().Actions(command);
    return !actions.empty() && actions.front()->isEnabled();
  }

  kxtest::TempEnvironment env;
  std::unique_ptr<CForgeApp> app;
  CMainFrame *frame = nullptr;
};

TEST_F(ForgeShell, StartUpWritesTheBuildAndMakesTheSharedFolders) {
  EXPECT_EQ(app->GetProfileString(QStringLiteral("Current Build"), QString()), QStringLiteral(" Build 1010"));
  for (const char *folder : {"Forge", "MIB Update", "SMI Modules", "SMI Modules/Global Aliases",
                             "SMI Modules/MIB Modules/SMIDB"}) {
    std::filesystem::path path = env.Path("shared") / folder;
    EXPECT_TRUE(std::filesystem::is_directory(path)) << path;
  }
  auto mode = std::filesystem::status(env.Path("shared") / "Forge").permissions();
  EXPECT_EQ(mode & std::filesystem::perms::others_write, std::filesystem::perms::none);
  EXPECT_EQ(frame->Imports().Entries().size(), 27u);
  CAboutDlg about(frame);
  EXPECT_EQ(about.windowTitle(), QStringLiteral("About Korinex Forge 2016"));
  EXPECT_EQ(about.findChild<kx::ui::CStaticInfo *>(QStringLiteral("product"))->text(),
            QStringLiteral("Korinex Forge 2016 (64-bit)"));
  EXPECT_EQ(about.findChild<QLabel *>(QStringLiteral("version"))->text(), QStringLiteral("10.0  Build 1010"));
}

TEST_F(ForgeShell, MenusToolbarAndAccelerators) {
  std::map<QString, QAction *> actions = MenuActions();
  const struct {
    const char *text;
    const char *keys;
  } rows[] = {
      {"&Open...\tCtrl+O", "Ctrl+O"},
      {"&Import...\tCtrl+I", "Ctrl+I"},
      {"&Save\tCtrl+S", "Ctrl+S"},
      {"&Export...\tCtrl+E", "Ctrl+E"},
      {"Export Previe&w\tCtrl+Shitf+E", "Ctrl+Shift+E"},
      {"&MIB Module Wizard...\tCtrl+Shift+N", "Ctrl+Shift+N"},
      {"Cu&t\tCtrl+X", "Ctrl+X"},
      {"&Copy\tCtrl+C", "Ctrl+C"},
      {"&Paste\tCtrl+V", "Ctrl+V"},
      {"&Remove\tCtrl+Del", "Ctrl+Del"},
      {"&Find...\tCtrl+F", "Ctrl+F"},
      {"Find &Next\tF3", "F3"},
      {"&Preferences...\tCtrl+R", "Ctrl+R"},
      {"&Check SMI Consistency\tCtrl+T", "Ctrl+T"},
      {"&SMI Conversion\tCtrl+K", "Ctrl+K"},
      {"Active &Tab\tF7", "F7"},
      {"&All Tabs\tShift+F7", "Shift+F7"},
      {"&Help Topics\tF1", "F1"},
      {"E&xpand", ""},
      {"Co&llapse", ""},
      {"&Components", ""},
      {"&Node Preview", ""},
      {"&Additional Properties", ""},
      {"C&lose All", ""},
      {"&About...", ""},
      {"SMIv&1 MIB Module", ""},
      {"SMIv&2 MIB Module", ""},
  };
  for (const auto &row : rows) {
    auto it = actions.find(QString::fromUtf8(row.text));
    ASSERT_NE(it, actions.end()) << row.text;
    EXPECT_EQ(it->second->shortcut(), QKeySequence(QString::fromUtf8(row.keys))) << row.text;
  }
  QStringList toolbar;
  for (QAction *action : frame->ToolBar()->actions())
    toolbar << (action->isSeparator() ? QStringLiteral("|") : action->text());
  EXPECT_EQ(toolbar.join(QLatin1Char(',')),
            QStringLiteral(
                "New,Open,Import,Save,Check SMI Consistency,Export,Export Preview,|,SMI Consistency Wizard,|,"
                "Cut,Copy,Paste,Find,Find Next,Expand,Collapse,Remove,|,Print,|,Preferences,Components,"
                "Additional Properties,Node Preview,|,Run Korinex Anvil,Help Topics"));
}

TEST_F(ForgeShell, BarsAreDockedAndTheirTogglesFollow) {
  EXPECT_EQ(frame->dockWidgetArea(frame->ComponentBar()), Qt::RightDockWidgetArea);
  EXPECT_EQ(frame->dockWidgetArea(frame->NodePreviewBar()), Qt::BottomDockWidgetArea);
  EXPECT_EQ(frame->dockWidgetArea(frame->AdditionalBar()), Qt::BottomDockWidgetArea);
  for (int command : {ID_VIEW_COMPONENTS, ID_VIEW_NODE_PREVIEW, ID_VIEW_ADDITIONAL}) {
    frame->UpdateCommands();
    QAction *action = frame->Commands().Actions(command).front();
    EXPECT_TRUE(action->isChecked()) << command;
    ASSERT_TRUE(frame->ExecuteCommand(command));
    frame->UpdateCommands();
    EXPECT_FALSE(action->isChecked()) << command;
    ASSERT_TRUE(frame->ExecuteCommand(command));
  }
  EXPECT_FALSE(Enabled(ID_CLOSE_ALL));
  NewView(ID_NEW_SMIV2);
  EXPECT_TRUE(Enabled(ID_CLOSE_ALL));
  EXPECT_TRUE(frame->ExecuteCommand(ID_CLOSE_ALL));
  Flush();
  EXPECT_TRUE(frame->ChildFrames().empty());
}

TEST_F(ForgeShell, FileNewMakesTheChosenVersionAndCancelNothing) {
  {
    CFileNewDlg dialog(*app, frame);
    ASSERT_EQ(dialog.List()->count(), 2);
    EXPECT_EQ(dialog.List()->item(0)->text(), QStringLiteral("Forge SMI Version 1"));
    EXPECT_EQ(dialog.List()->item(1)->text(), QStringLiteral("Forge SMI Version 2"));
    dialog.accept();
    ASSERT_NE(dialog.Created(), nullptr);
    EXPECT_EQ(dialog.Created()->Model().GetSmiVersion(), kSmiV1);
  }
  {
    CFileNewDlg dialog(*app, frame);
    dialog.show();
    QListWidget *list = dialog.List();
    QRect rect = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_NE(dialog.Created(), nullptr);
    EXPECT_EQ(dialog.Created()->Model().GetSmiVersion(), kSmiV2);
  }
  {
    CFileNewDlg dialog(*app, frame);
    dialog.reject();
    EXPECT_EQ(dialog.Created(), nullptr);
  }
  EXPECT_EQ(Documents().size(), 2u);
}

TEST_F(ForgeShell, ANewDocumentShowsItsFoldersAndTheVersionsFolders) {
  ForgeView *v2 = NewView(ID_NEW_SMIV2);
  ASSERT_NE(v2, nullptr);
  EXPECT_EQ(Shown(v2, kNoItem),
            (std::vector<std::string>{"MIB Tree", "Textual conventions", "Type assignments"}));
  ComponentTree &tree = v2->Editor()->Tree();
  EXPECT_EQ(Shown(v2, tree.GetRootItem()), std::vector<std::string>{"No nodes defined"});
  EXPECT_EQ(Shown(v2, tree.GetTcFolder()), std::vector<std::string>{"No textual conventions"});
  EXPECT_EQ(Shown(v2, tree.GetTaFolder()), std::vector<std::string>{"No type assignments"});
  EXPECT_TRUE(v2->Tree()->IsExpanded(v2->HandleOf(tree.GetRootItem())));
  EXPECT_EQ(tree.GetBaseTypeCount(), 12);
  EXPECT_EQ(tree.FindBaseTypeIndex("Counter32"), 6);
  EXPECT_EQ(frame->ComponentBar()->Palette()->count(), 14);

  ForgeView *v1 = NewView(ID_NEW_SMIV1);
  EXPECT_EQ(Shown(v1, kNoItem), (std::vector<std::string>{"MIB Tree", "SNMPv1 Traps", "Type assignments"}));
  EXPECT_EQ(Shown(v1, v1->Editor()->Tree().GetTrapFolder()), std::vector<std::string>{"No traps"});
  EXPECT_EQ(v1->Editor()->Tree().GetBaseTypeCount(), 9);
  EXPECT_EQ(frame->ComponentBar()->Palette()->count(), 7);
  EXPECT_EQ(frame->ComponentBar()->Palette()->Heading(), QStringLiteral("SMIv1 Components"));
  // The tree on the left, "No properties" on the right; F6 moves between them.
  auto *child = dynamic_cast<ForgeFrame *>(frame->MDIGetActive());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->Splitter()->GetPane(0, 0), v1);
  EXPECT_EQ(static_cast<QLabel *>(child->FormPane())->text(), QStringLiteral("No properties"));
}

TEST_F(ForgeShell, PaletteRefillCopyAndDragData) {
  CActiveComponentListView *palette = frame->ComponentBar()->Palette();
  palette->setCurrentRow(2);
  palette->FillComponentList(kSmiV2);
  EXPECT_EQ(palette->currentRow(), 2);  // the shown version is left untouched
  EXPECT_EQ(palette->SelectedKind(), kKindTable);
  ASSERT_TRUE(palette->CopySelected());
  QByteArray bytes = QApplication::clipboard()->mimeData()->data(QString::fromLatin1(kClipboardMimeType));
  std::optional<CClipboardData> record = CClipboardData::FromGlobalMemory(std::span<const uint8_t>(
      reinterpret_cast<const uint8_t *>(bytes.constData()), static_cast<size_t>(bytes.size())));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->source, 3);
  EXPECT_EQ(record->kind, kKindTable);
  std::unique_ptr<QMimeData> drag(CActiveComponentListView::MakeDragData(kKindTable));
  QByteArray dragBytes = drag->data(QString::fromLatin1(kDragMimeType));
  ASSERT_EQ(dragBytes.size(), 32);
  EXPECT_EQ(dragBytes[0], 3);
  EXPECT_EQ(dragBytes[4], kKindTable);
  palette->clearSelection();
  EXPECT_FALSE(palette->CopySelected());
}

TEST_F(ForgeShell, DropsFromThePaletteClipboardAndSaveReadBack) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  ComponentTree &tree = view->Editor()->Tree();
  ItemId root = tree.GetRootItem();
  // The quarter bands of a row.
  ItemId target = kNoItem;
  EXPECT_EQ(view->PositionMode(PointIn(view, root, kDropUpperEdge), &target), kDropUpperEdge);
  EXPECT_EQ(view->PositionMode(PointIn(view, root, kDropInto), &target), kDropInto);
  EXPECT_EQ(view->PositionMode(PointIn(view, root, kDropLowerEdge), &target), kDropLowerEdge);
  EXPECT_EQ(target, root);

  std::unique_ptr<QMimeData> table(CActiveComponentListView::MakeDragData(kKindTable));
  EXPECT_EQ(view->DragOver(*table, PointIn(view, root, kDropInto), {}), Qt::CopyAction);
  ASSERT_TRUE(view->Drop(*table, PointIn(view, root, kDropInto), {}));
  ItemId column = view->SelectedItem();
  ItemId row = tree.GetParent(column);
  EXPECT_EQ(Shown(view, root), std::vector<std::string>{"node0Table"});
  EXPECT_EQ(Shown(view, row), std::vector<std::string>{"node0node2"});
  // A trap does not exist in SMIv2.
  std::unique_ptr<QMimeData> trap(CActiveComponentListView::MakeDragData(kKindTrap));
  EXPECT_EQ(view->DragOver(*trap, PointIn(view, root, kDropInto), {}), Qt::IgnoreAction);

  // Copy the column, paste it into its row: copyOf the name.
  view->SelectItem(column);
  EXPECT_TRUE(Enabled(ID_EDIT_COPY));
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_COPY));
  view->SelectItem(row);
  EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_PASTE));
  EXPECT_EQ(Shown(view, row), (std::vector<std::string>{"node0node2", "copyOfnode0node2"}));
  EXPECT_FALSE(Enabled(ID_EDIT_PASTE));  // pasted once: the clipboard was emptied
  const CComponentNode *copy = tree.GetTreeItemComponent(view->SelectedItem());
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->GetOidString(), "1.1.2");

  // Saved and read back.
  ForgeDocument *doc = view->Doc();
  QString path = QString::fromStdString((env.Root() / "module.frgx").string());
  ASSERT_TRUE(doc->DoSave(path));
  CForgeDoc read;
  ASSERT_EQ(LoadDocumentXml(read, path.toStdString()), 1);
  const ComponentTree &back = *read.GetTreeView();
  ItemId readCopy = back.FindItemByName("copyOfnode0node2");
  ASSERT_NE(readCopy, kNoItem);
  EXPECT_STREQ(back.GetTreeItemComponent(readCopy)->GetOidString(), "1.1.2");
  EXPECT_EQ(read.GetSmiVersion(), kSmiV2);
}

TEST_F(ForgeShell, RemoveAndExpandThroughTheCommands) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  ComponentTree &tree = view->Editor()->Tree();
  std::unique_ptr<QMimeData> scalar(CActiveComponentListView::MakeDragData(kKindScalar));
  ASSERT_TRUE(view->Drop(*scalar, PointIn(view, tree.GetRootItem(), kDropInto), {}));
  EXPECT_TRUE(Enabled(ID_REMOVE));
  view->SelectItem(tree.GetRootItem());
  EXPECT_FALSE(Enabled(ID_REMOVE));
  EXPECT_TRUE(Enabled(ID_COLLAPSE));
  EXPECT_FALSE(Enabled(ID_EXPAND));
  ASSERT_TRUE(frame->ExecuteCommand(ID_COLLAPSE));
  EXPECT_TRUE(Enabled(ID_EXPAND));
  ASSERT_TRUE(frame->ExecuteCommand(ID_EXPAND));
  EXPECT_TRUE(view->Tree()->IsExpanded(view->HandleOf(tree.GetRootItem())));
  // The context menu names the table command after the selection.
  view->SelectItem(tree.GetFirstChild(tree.GetRootItem()));
  std::unique_ptr<QMenu> menu(view->BuildContextMenu(nullptr));
  QStringList texts;
  for (QAction *action : menu->actions()) texts << action->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("Add Table")));
}

}  // namespace
}  // namespace forge::shell
