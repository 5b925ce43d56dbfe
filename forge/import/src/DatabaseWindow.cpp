// The compiled-module window: document, frame and view, its opening and
// titles, Copy and the start of a drag.
#include "forgeimport/DatabaseWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QtEndian>
#include <map>

#include "forgefiles/ModuleImport.h"
#include "forgemodel/ComponentKinds.h"
#include "forgemodel/VaultLookups.h"
#include "forgeshell/ForgeDocument.h"
#include "forgetree/TreeEditor.h"
#include "forgeshell/ForgeCommands.h"
#include "kxdocview/Application.h"
#include "kxdocview/ClassRegistry.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/DocTemplate.h"
#include "kxdocview/MdiFrame.h"
#include "kxqt/Commands.h"
#include "kxqt/TreeModel.h"
#include "vault/vault.h"

namespace forge::dialogs {

namespace {

constexpr const char *kTemplateString =
    "\nMibDatabase\nMibDatabase\nVault Database FIles (*.smidb)\n.smidb\nMibDatabase.Document\nMibDat Document";

using kx::qt::TreeItem;
using kx::qt::kTreeNone;

std::vector<CDatabaseDoc *> DatabaseDocuments(kx::docview::Application &app) {
  std::vector<CDatabaseDoc *> docs;
  for (kx::docview::Document *doc : app.AllDocuments())
    if (auto *database = dynamic_cast<CDatabaseDoc *>(doc)) docs.push_back(database);
  return docs;
}

// The drag record the document views read: source, kind, item, view and
// the writing process's stamp.
QByteArray EncodeDrag(int32_t source, int32_t kind, uint64_t item, uint64_t view) {
  QByteArray bytes(32, '\0');
  qToLittleEndian<int32_t>(source, bytes.data());
  qToLittleEndian<int32_t>(kind, bytes.data() + 4);
  qToLittleEndian<uint64_t>(item, bytes.data() + 8);
  qToLittleEndian<uint64_t>(view, bytes.data() + 16);
  qToLittleEndian<uint64_t>(ThisProcessStamp(), bytes.data() + 24);
  return bytes;
}

}  // namespace

ClipboardViewRegistry &DatabaseViews() {
  static ClipboardViewRegistry registry;
  return registry;
}

// ---------------------------------------------------------------------------

void CDatabaseDoc::OnCloseDocument() {
  for (kx::docview::View *view : Views())
    if (auto *tree = dynamic_cast<CArborView *>(view)) tree->UnloadAllModules();
  if (deleteOnClose_ == 1 && !GetPathName().isEmpty()) (void)QFile::remove(GetPathName());
  kx::docview::Application *app = kx::docview::Application::Instance();
  Document::OnCloseDocument();
  if (app != nullptr) RefreshDatabaseTitles(*app);
}

// ---------------------------------------------------------------------------

CDatabaseTreeView::CDatabaseTreeView(QWidget *parent) : CArborView(parent) {
  setObjectName(QStringLiteral("CDatabaseTreeView"));
  registryId_ = DatabaseViews().Register(this);
  if (GetTreeCtrl() == nullptr) (void)Create(parent, QRect(), 0);
  // Nothing can be dropped here.
  setAcceptDrops(false);
  if (kx::qt::TreeView *tree = GetTreeCtrl()) {
    tree->setAcceptDrops(false);
    tree->viewport()->setAcceptDrops(false);
    tree->viewport()->installEventFilter(this);
    tree->setContextMenuPolicy(Qt::DefaultContextMenu);
  }
  DisplayCompleteTree(1);
  OnNotLoaded();

  OnCommand(shell::ID_COLLAPSE, [this] { OnCollapseAll(); });
  OnUpdateCommand(shell::ID_COLLAPSE, [this](kx::qt::CommandUi &ui) { ui.Enable(CanCollapse()); });
  OnCommand(shell::ID_EXPAND, [this] { OnExpandAll(); });
  OnUpdateCommand(shell::ID_EXPAND, [this](kx::qt::CommandUi &ui) { ui.Enable(CanExpand()); });
  OnCommand(kx::docview::ID_EDIT_COPY, [this] { (void)OnCopy(); });
  OnUpdateCommand(kx::docview::ID_EDIT_COPY, [this](kx::qt::CommandUi &ui) {
    const TreeItem item = Selected();
    ui.Enable(item != kTreeNone && GetNodeType(item) != 0);
  });
  OnCommand(kx::docview::ID_EDIT_FIND, [this] { (void)Find(); });
  OnCommand(shell::ID_FIND_NEXT, [this] { (void)FindNext(); });
  OnUpdateCommand(kx::docview::ID_FILE_SAVE, [](kx::qt::CommandUi &ui) { ui.Enable(false); });
  OnUpdateCommand(kx::docview::ID_FILE_SAVE_AS, [](kx::qt::CommandUi &ui) { ui.Enable(false); });
}

CDatabaseTreeView::~CDatabaseTreeView() {
  DatabaseViews().Unregister(registryId_);
  if (kx::qt::TreeView *tree = GetTreeCtrl()) tree->viewport()->removeEventFilter(this);
}

QString CDatabaseTreeView::LoadDatabase(const QString &path) {
  const QByteArray file = QFile::encodeName(path);
  const char *name = nullptr;
  const int update = 1, load = 1;
  if (!AddModule(&name, file.constData(), update, load) || name == nullptr) return {};
  return QString::fromUtf8(name);
}

TreeItem CDatabaseTreeView::Selected() const {
  return GetTreeCtrl() != nullptr ? GetTreeCtrl()->CurrentItem() : kTreeNone;
}

int CDatabaseTreeView::GetDragKind(TreeItem item) {
  if (item == kTreeNone) return 0;
  const int type = static_cast<int>(GetNodeType(item));
  if (type == VLT_TYPE_TRAP_TYPE) return 0;
  return KindFromDatabaseNode(type, MapTreeItemToVltNode(item, nullptr, 0), nullptr);
}

CClipboardData CDatabaseTreeView::MakeRecord(TreeItem item) {
  CClipboardData record;
  record.source = CClipboardData::kSourceDatabase;
  record.kind = static_cast<int32_t>(GetNodeType(item));
  record.item = item;
  record.window = registryId_;
  record.operation = CClipboardData::kOperationCopy;
  record.StampThisProcess();
  return record;
}

bool CDatabaseTreeView::OnCopy() {
  const TreeItem item = Selected();
  if (item == kTreeNone || GetNodeType(item) == 0) return false;
  QClipboard *clipboard = QApplication::clipboard();
  if (clipboard == nullptr) return false;
  const std::vector<uint8_t> block = MakeRecord(item).ToGlobalMemory();
  auto *data = new QMimeData;
  data->setData(QString::fromLatin1(shell::kClipboardMimeType),
                QByteArray(reinterpret_cast<const char *>(block.data()), static_cast<qsizetype>(block.size())));
  clipboard->setMimeData(data);
  return true;
}

bool CDatabaseTreeView::AnyInSubtree(bool expanded) {
  kx::qt::TreeView *tree = GetTreeCtrl();
  const TreeItem start = Selected();
  if (tree == nullptr || start == kTreeNone) return false;
  const kx::qt::TreeModel &model = Items();
  // The item after the subtree: the next sibling of the item or of its
  // nearest ancestor that has one.
  TreeItem end = kTreeNone;
  for (TreeItem up = start; up != kTreeNone && end == kTreeNone; up = model.Parent(up)) end = model.NextSibling(up);
  for (TreeItem item = start; item != kTreeNone && item != end;) {
    if (model.FirstChild(item) != kTreeNone && tree->IsExpanded(item) == expanded) return true;
    TreeItem next = model.FirstChild(item);
    if (next == kTreeNone) {
      for (TreeItem up = item; up != kTreeNone && next == kTreeNone; up = model.Parent(up)) {
        if (up == start) break;
        next = model.NextSibling(up);
      }
    }
    item = next;
  }
  return false;
}

bool CDatabaseTreeView::CanExpand() {
  return AnyInSubtree(false);
}

bool CDatabaseTreeView::CanCollapse() {
  return AnyInSubtree(true);
}

void CDatabaseTreeView::OnExpandAll() {
  ExpandSubtree(true);
}

void CDatabaseTreeView::OnCollapseAll() {
  ExpandSubtree(false);
}

// Expands or collapses the selected item and every item below it that has
// children, walking with a stack of its own so that deep trees are safe.
void CDatabaseTreeView::ExpandSubtree(bool expand) {
  kx::qt::TreeView *tree = GetTreeCtrl();
  const TreeItem start = Selected();
  if (tree == nullptr || start == kTreeNone) return;
  std::vector<TreeItem> pending = {start};
  while (!pending.empty()) {
    const TreeItem item = pending.back();
    pending.pop_back();
    if (Items().FirstChild(item) == kTreeNone) continue;
    tree->Expand(item, expand);
    for (TreeItem child = Items().FirstChild(item); child != kTreeNone; child = Items().NextSibling(child))
      pending.push_back(child);
  }
}

bool CDatabaseTreeView::OnBeginDrag(TreeItem item) {
  kx::qt::TreeView *tree = GetTreeCtrl();
  if (tree == nullptr || item == kTreeNone) return false;
  tree->SelectItem(item);
  const int kind = GetDragKind(item);
  if (kind == 0) return false;
  auto *data = new QMimeData;
  data->setData(QString::fromLatin1(shell::kDragMimeType),
                EncodeDrag(CClipboardData::kSourceDatabase, kind, item, registryId_));
  auto *drag = new QDrag(tree);
  drag->setMimeData(data);
  const QModelIndex index = Items().IndexOf(item);
  const QRect rect = tree->visualRect(index);
  if (!rect.isEmpty()) {
    drag->setPixmap(tree->viewport()->grab(rect));
    drag->setHotSpot(tree->viewport()->mapFromGlobal(QCursor::pos()) - rect.topLeft());
  }
  (void)drag->exec(Qt::CopyAction);
  return true;
}

bool CDatabaseTreeView::eventFilter(QObject *watched, QEvent *event) {
  kx::qt::TreeView *tree = GetTreeCtrl();
  if (tree != nullptr && watched == tree->viewport()) {
    static QPoint pressAt;
    if (event->type() == QEvent::MouseButtonPress) {
      auto *mouse = static_cast<QMouseEvent *>(event);
      if (mouse->button() == Qt::LeftButton) pressAt = mouse->position().toPoint();
      if (mouse->button() == Qt::RightButton) {
        const TreeItem item = tree->Model()->ItemOf(tree->indexAt(mouse->position().toPoint()));
        if (item != kTreeNone) tree->SelectItem(item);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, mouse->position().toPoint(),
                               mouse->globalPosition().toPoint());
        contextMenuEvent(&menu);
        return true;
      }
    } else if (event->type() == QEvent::ContextMenu &&
               static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Mouse) {
      // The press has shown the menu already; the toolkit's own event for the
      // same click would show it a second time.
      return true;
    } else if (event->type() == QEvent::MouseMove) {
      auto *mouse = static_cast<QMouseEvent *>(event);
      if ((mouse->buttons() & Qt::LeftButton) &&
          (mouse->position().toPoint() - pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        const TreeItem item = tree->Model()->ItemOf(tree->indexAt(pressAt));
        if (item != kTreeNone) {
          (void)OnBeginDrag(item);
          return true;
        }
      }
    }
  }
  return CArborView::eventFilter(watched, event);
}

void CDatabaseTreeView::contextMenuEvent(QContextMenuEvent *event) {
  kx::qt::TreeView *tree = GetTreeCtrl();
  const TreeItem item = Selected();
  if (tree == nullptr || item == kTreeNone) return;
  QPoint at = event->globalPos();
  if (event->reason() == QContextMenuEvent::Keyboard) {
    // From the keyboard: the middle of the selected label, else the corner.
    tree->EnsureVisible(item);
    const QRect rect = tree->visualRect(Items().IndexOf(item));
    at = rect.isEmpty() ? mapToGlobal(QPoint(0, 0)) : tree->viewport()->mapToGlobal(rect.center());
  }
  QMenu menu(this);
  menu.addAction(QStringLiteral("&Copy\tCtrl+C"), this, [this] { (void)OnCopy(); });
  menu.addAction(QStringLiteral("&Find...\tCtrl+F"), this, [this] { (void)Find(); });
  menu.addAction(QStringLiteral("Find &Next\tF3"), this, [this] { (void)FindNext(); });
  QAction *expand = menu.addAction(QStringLiteral("&Expand"), this, [this] { OnExpandAll(); });
  QAction *collapse = menu.addAction(QStringLiteral("Co&llapse"), this, [this] { OnCollapseAll(); });
  expand->setEnabled(CanExpand());
  collapse->setEnabled(CanCollapse());
  (void)menu.exec(at);
}

// ---------------------------------------------------------------------------

kx::docview::DocTemplate *DatabaseTemplate(kx::docview::Application &app) {
  static const bool registered = [] {
    kx::docview::RegisterDocumentClass(QStringLiteral("CDatabaseDoc"), [] { return std::make_unique<CDatabaseDoc>(); });
    kx::docview::RegisterWindowClass(QStringLiteral("CDatabaseFrame"),
                                     [](QWidget *parent) { return new CDatabaseFrame(parent); });
    kx::docview::RegisterWindowClass(QStringLiteral("CDatabaseTreeView"),
                                     [](QWidget *parent) { return new CDatabaseTreeView(parent); });
    return true;
  }();
  (void)registered;
  for (const auto &docTemplate : app.DocTemplates())
    if (docTemplate->GetDocString(kx::docview::DocTemplate::filterExt) == QStringLiteral(".smidb"))
      return docTemplate.get();
  app.AddDocTemplate(std::make_unique<kx::docview::DocTemplate>(
      QString::fromLatin1(kTemplateString), QStringLiteral("CDatabaseDoc"), QStringLiteral("CDatabaseFrame"),
      QStringLiteral("CDatabaseTreeView")));
  return app.DocTemplates().back().get();
}

int OpenDatabaseWindow(kx::docview::Application &app, const QString &path, bool deleteOnClose) {
  for (CDatabaseDoc *open : DatabaseDocuments(app)) {
    if (open->GetPathName() != path) continue;
    if (!open->Views().empty())
      if (kx::docview::ChildFrame *frame = open->Views().front()->GetParentFrame()) frame->ActivateFrame();
    return 1;
  }
  kx::docview::DocTemplate *docTemplate = DatabaseTemplate(app);
  auto *doc = dynamic_cast<CDatabaseDoc *>(docTemplate->OpenDocumentFile(QString()));
  if (doc == nullptr) return 0;
  CDatabaseTreeView *view = nullptr;
  for (kx::docview::View *each : doc->Views())
    if ((view = dynamic_cast<CDatabaseTreeView *>(each)) != nullptr) break;
  const QString module = view != nullptr ? view->LoadDatabase(path) : QString();
  if (module.isEmpty()) {
    doc->OnCloseDocument();
    // A compile result that cannot be shown is not left behind either.
    if (deleteOnClose) (void)QFile::remove(path);
    return 0;
  }
  doc->SetPathName(path, false);
  doc->SetModuleName(module.toUtf8().constData());
  doc->SetTitle(module);
  doc->SetDeleteOnClose(deleteOnClose ? 1 : 0);
  doc->SetModifiedFlag(false);
  RefreshDatabaseTitles(app);
  return 1;
}

namespace {

// Converts the database node of a window's item into a component; false
// (nothing made) when it cannot be converted.
bool ConvertItem(CDatabaseTreeView &view, ModuleImporter &importer, kx::qt::TreeItem item,
                 const std::string &module, std::unique_ptr<CComponentNode> *component) {
  const int construct = static_cast<int>(view.GetNodeType(item));
  hVltNode node = view.MapTreeItemToVltNode(item, nullptr, 0);
  return node != nullptr && construct != 0 &&
         importer.ImportDatabaseNode(node, construct, component, module, true) == 1 && *component;
}

// Every descendant of a window's item, placed by OID; a node that cannot be
// converted or placed is left out with its own descendants.
void ImportDatabaseSubtree(CDatabaseTreeView &view, ModuleImporter &importer, ComponentTree &tree,
                           kx::qt::TreeItem item, const std::string &module) {
  kx::qt::TreeModel &items = *view.GetTreeCtrl()->Model();
  for (kx::qt::TreeItem child = items.FirstChild(item); child != kx::qt::kTreeNone;
       child = items.NextSibling(child)) {
    std::unique_ptr<CComponentNode> component;
    if (!ConvertItem(view, importer, child, module, &component)) continue;
    ItemId parent = kNoItem, after = kInsertLast;
    if (importer.FindParentByOid(*component, &parent, &after) != 0) continue;
    if (tree.InsertComponent(std::move(component), parent, after, true, true, true).item == kNoItem) continue;
    ImportDatabaseSubtree(view, importer, tree, child, module);
  }
}

}  // namespace

ItemId ImportDatabaseItem(TreeEditor &editor, uint64_t window, uint64_t item, ItemId /*target*/) {
  auto *view = dynamic_cast<CDatabaseTreeView *>(DatabaseViews().Find(window));
  auto *source = view != nullptr ? dynamic_cast<CDatabaseDoc *>(view->GetDocument()) : nullptr;
  if (source == nullptr) {
    (void)shell::TellUser("Could not find Drag'n'Drop source view", "Error", QuestionIcon::kError);
    return kNoItem;
  }
  const auto treeItem = static_cast<kx::qt::TreeItem>(item);
  const int construct = static_cast<int>(view->GetNodeType(treeItem));
  hVltNode node = view->MapTreeItemToVltNode(treeItem, nullptr, 0);
  if (node == nullptr || construct == 0) return kNoItem;
  CForgeDoc &document = editor.Document();
  ModuleImporter importer(document);
  const std::string module =
      "SmiFile:" + QFile::encodeName(QFileInfo(source->GetPathName()).absoluteFilePath()).toStdString();
  std::unique_ptr<CComponentNode> component;
  if (importer.ImportDatabaseNode(node, construct, &component, module, true) != 1 || !component) {
    for (const std::string &failure : importer.Failures())
      (void)shell::TellUser(failure, "Import", QuestionIcon::kWarning);
    return kNoItem;
  }
  ComponentTree &tree = *document.GetTreeView();
  ItemId parent = kNoItem, after = kInsertLast;
  // Definitions without an OID go to their folders, once per name; nodes
  // under their parent by OID.
  const int kind = component->GetKind();
  switch (kind) {
    case kKindTrap:
      parent = tree.GetTrapFolder();
      break;
    case kKindTextualConvention:
    case kKindTypeAssignment:
    case kKindInvalidType: {
      ItemId from = tree.GetTcFolder();
      std::string prefix = "TEXTUAL-CONVENTION or Type assignment '";
      if (kind == kKindInvalidType) {
        from = tree.GetInvalidTypeFolder(), prefix = "Type assignment '";
      } else if (tree.GetSmiVersion() == kSmiV1) {
        from = tree.GetTaFolder(), prefix = "Type assignment '";
      }
      const std::string name = component->GetName();
      if (editor.FindItem(name.c_str(), from, true) != kNoItem) {
        (void)shell::TellUser(prefix + name + "' is already in the tree.", "Error", QuestionIcon::kWarning);
        return kNoItem;
      }
      parent = kind == kKindTextualConvention ? tree.GetTcFolder() : tree.GetTaFolder();
      break;
    }
    default: {
      int placed = importer.FindParentByOid(*component, &parent, &after);
      if (placed == 2) {
        if (shell::TellUser(
                "This node could not be linked into the tree, because there is no parent. Would you "
                "like to import all the missing parent nodes?",
                "Error", QuestionIcon::kWarning, QuestionButtons::kYesNo) != kAnswerYes)
          return kNoItem;
        // The missing ancestors come first, from the nearest present one down.
        std::vector<hVltNode> missing;
        for (hVltNode up = VltFindNodeParent(node); up != nullptr; up = VltFindNodeParent(up)) {
          LONG type = 0;
          std::unique_ptr<CComponentNode> probe;
          if (!VltGetNodeInt(up, VLT_ITEM_TYPE, &type) ||
              importer.ImportDatabaseNode(up, static_cast<int>(type), &probe, module, true, true) != 1 ||
              !probe)
            break;
          ItemId p = kNoItem, a = kInsertLast;
          const int found = importer.FindParentByOid(*probe, &p, &a);
          missing.push_back(up);
          if (found != 2) break;
        }
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
          LONG type = 0;
          std::unique_ptr<CComponentNode> ancestor;
          (void)VltGetNodeInt(*it, VLT_ITEM_TYPE, &type);
          if (importer.ImportDatabaseNode(*it, static_cast<int>(type), &ancestor, module, true, true) != 1)
            break;
          ItemId p = kNoItem, a = kInsertLast;
          if (importer.FindParentByOid(*ancestor, &p, &a) != 0) continue;
          (void)tree.InsertComponent(std::move(ancestor), p, a, true, true, true);
        }
        placed = importer.FindParentByOid(*component, &parent, &after);
        if (placed == 2) {
          (void)shell::TellUser("Could not import parent node(s).", "Error", QuestionIcon::kError);
          return kNoItem;
        }
      }
      if (placed != 0) return kNoItem;
    }
  }
  if (parent == kNoItem) return kNoItem;
  InsertResult result = tree.InsertComponent(std::move(component), parent, after, true, true, true);
  if (result.item == kNoItem) {
    if (!result.reason.empty()) (void)shell::TellUser(result.reason, "Import", QuestionIcon::kWarning);
    return kNoItem;
  }
  // A node with children in the module brings them when the user wants.
  if (view->GetTreeCtrl()->Model()->FirstChild(treeItem) != kx::qt::kTreeNone &&
      shell::TellUser("Imported node has child node(s). Would you like to import all the child nodes?",
                      "Error", QuestionIcon::kWarning, QuestionButtons::kYesNo) == kAnswerYes)
    ImportDatabaseSubtree(*view, importer, tree, treeItem, module);
  return result.item;
}

void RefreshDatabaseTitles(kx::docview::Application &app) {
  const std::vector<CDatabaseDoc *> docs = DatabaseDocuments(app);
  std::map<QString, int> counts;
  for (CDatabaseDoc *doc : docs) {
    doc->SetTitleHasPath(0);
    ++counts[doc->GetModuleName()];
  }
  for (CDatabaseDoc *doc : docs) {
    if (counts[doc->GetModuleName()] > 1) {
      doc->SetTitle(QStringLiteral("%1 (%2)").arg(doc->GetModuleName(), doc->GetPathName()));
      doc->SetTitleHasPath(1);
    } else {
      doc->SetTitle(doc->GetModuleName());
    }
  }
}

}  // namespace forge::dialogs
