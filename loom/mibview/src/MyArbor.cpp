// The tree view of a MIB tree window: the property panel follows the
// selection, the status bar shows the tree's counts, a rebuild keeps the
// selected item, and Go To Source opens a node's source line.
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <cstdlib>
#include <cstring>

#include "kxdocview/Application.h"
#include "kxdocview/CommandIds.h"
#include "kxui/CommandMenu.h"
#include "loommibview/MibFrame.h"

namespace loom {

namespace {

constexpr char kCreatorText[] = "SMI module database created with Korinex Anvil Version ";

// Whether a database's creator text names a compiler before version 5,
// which wrote no usable source lines.
bool OldCreator(const char *creator) {
  const size_t prefix = sizeof kCreatorText - 1;
  if (std::strlen(creator) <= prefix) return true;
  const int version = std::atoi(creator + prefix);
  return version >= 1 && version <= 4;
}

}  // namespace

CMyArbor::CMyArbor(QWidget *parent) : CArborView(parent) {
  MapCommands();
  // The focus goes to the tree control inside the view (its focus proxy),
  // so the view's own focus event does not come: the tree's counts take the
  // status bar whenever the control gets the focus.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
    // A tree in a tab not shown keeps the panes of what is shown.
    if (now != nullptr && now == GetTreeCtrl() && now->isVisible()) {
      ShowTreeCounts();
      (void)SelectionChanged();
    }
  });
}

bool CMyArbor::IsCommandTarget() const {
  CMibFrame *frame = GetMibFrame();
  return frame && frame->GetActiveTreeView() == this;
}

void CMyArbor::MapCommands() {
  const auto ready = [this] {
    CMibFrame *frame = GetMibFrame();
    const MibWindowHost *host = frame ? frame->Host() : nullptr;
    return IsCommandTarget() && (!host || !host->ready || host->ready());
  };
  OnCommand(kx::docview::ID_EDIT_FIND, [this] {
    if (IsCommandTarget()) (void)Find();
  });
  OnCommand(kIdFindNext, [this] {
    if (IsCommandTarget()) OnFindNext();
  });
  for (int id : {kx::docview::ID_EDIT_FIND, kIdFindNext})
    OnUpdateCommand(id, [ready](kx::qt::CommandUi &ui) { ui.Enable(ready()); });
  OnUpdateCommand(kx::docview::ID_EDIT_SELECT_ALL, [](kx::qt::CommandUi &ui) { ui.Enable(false); });
  OnCommand(kIdExpandTree, [this] { OnExpand(); });
  OnCommand(kIdCollapseTree, [this] { OnCollapse(); });
  OnUpdateCommand(kIdExpandTree,
                  [this](kx::qt::CommandUi &ui) { ui.Enable(IsCommandTarget() && CanExpand()); });
  OnUpdateCommand(kIdCollapseTree,
                  [this](kx::qt::CommandUi &ui) { ui.Enable(IsCommandTarget() && CanCollapse()); });
  OnCommand(kIdMarkMultipleNodes, [this] { OnMarkMultipleNodes(); });
  OnUpdateCommand(kIdMarkMultipleNodes, [this](kx::qt::CommandUi &ui) {
    ui.Enable(true);
    ui.SetCheck(IsMultiNodeDisplayed() != 0);
  });
}

CMibFrame *CMyArbor::GetMibFrame() const {
  for (QWidget *w = parentWidget(); w; w = w->parentWidget())
    if (auto *frame = dynamic_cast<CMibFrame *>(w)) return frame;
  return nullptr;
}

BOOL CMyArbor::UpdateTv() {
  QString text;
  if (GetTreeCtrl() && GetTreeCtrl()->CurrentItem() != kx::qt::kTreeNone)
    if (auto *model = dynamic_cast<kx::qt::TreeModel *>(GetTreeCtrl()->model()))
      if (const kx::qt::TreeItemData *data = model->Item(GetTreeCtrl()->CurrentItem())) text = data->text;
  (void)CArborView::UpdateTv();
  CMibFrame *frame = GetMibFrame();
  // "MIB tree full expand": the rebuilt tree opens with every branch
  // expanded (a new window has no selection to start from).
  if (frame && frame->ExpandSelection() && GetTreeCtrl()) GetTreeCtrl()->expandAll();
  if (!text.isEmpty()) {
    // Select the item with the same text again, quietly when it is gone.
    // The search looks for that name whatever the user's last search was
    // (by OID, or in descriptions only), whose settings come back after it.
    const QString kept = m_strFind;
    const int mode = m_nSearchMode;
    const BOOL name = m_bSearchName, description = m_bSearchDescription, reference = m_bSearchReference;
    const BOOL matchCase = m_bMatchCase, wholeWord = m_bWholeWord;
    m_bShowNotFound = FALSE;
    m_strFind = text;
    m_nSearchMode = 1;
    m_bSearchName = TRUE;
    m_bSearchDescription = m_bSearchReference = FALSE;
    m_bMatchCase = m_bWholeWord = TRUE;
    // The search puts its text into the find history: the user's own
    // history is kept aside and comes back, as the settings do.
    const QStringList history = FindHistory();
    (void)FindNext();
    RestoreFindHistory(history);
    m_strFind = kept;
    m_nSearchMode = mode;
    m_bSearchName = name;
    m_bSearchDescription = description;
    m_bSearchReference = reference;
    m_bMatchCase = matchCase;
    m_bWholeWord = wholeWord;
    m_bShowNotFound = TRUE;
  }
  // A tree that had the focus before its modules came shows their counts.
  if (GetTreeCtrl() && GetTreeCtrl()->hasFocus() && GetTreeCtrl()->isVisible()) ShowTreeCounts();
  return TRUE;
}

namespace {

// The find dialog keeps its history in the application's profile.
const QString kFindHistorySection = QStringLiteral("ComboBox Find");
constexpr int kFindHistorySize = 10;

}  // namespace

QStringList CMyArbor::FindHistory() {
  QStringList texts;
  auto *app = kx::docview::Application::Instance();
  for (int i = 0; app && i < kFindHistorySize; ++i) {
    const QString text = app->GetProfileString(kFindHistorySection, QString::number(i));
    if (text.isEmpty()) break;
    texts << text;
  }
  return texts;
}

void CMyArbor::RestoreFindHistory(const QStringList &texts) {
  auto *app = kx::docview::Application::Instance();
  if (!app) return;
  for (int i = 0; i < kFindHistorySize; ++i) {
    const QString entry = QString::number(i);
    const QString text = texts.value(i);
    if (app->GetProfileString(kFindHistorySection, entry) != text)
      (void)app->WriteProfileString(kFindHistorySection, entry, text);
  }
}

void CMyArbor::OnBeginPrinting(QPainter &painter, kx::qt::PrintInfo &info) {
  const CMibFrame *frame = GetMibFrame();
  if (const MibWindowHost *host = frame ? frame->Host() : nullptr; host && host->printSettings)
    SetTreePrintOptions(host->printSettings());
  CArborView::OnBeginPrinting(painter, info);
}

hVltNode CMyArbor::SelectionChanged() {
  hVltNode node = CArborView::SelectionChanged();
  if (CMibFrame *frame = GetMibFrame())
    if (frame->IsPropertyPanelVisible() && m_hCurrentItem != kx::qt::kTreeNone)
      frame->ShowTreeItem(*this, m_hCurrentItem);
  return node;
}

void CMyArbor::ShowTreeCounts() {
  CMibFrame *frame = GetMibFrame();
  if (!frame || !frame->Host() || !frame->Host()->panes) return;
  frame->Host()->panes({QString(), QStringLiteral("Modules:  %1").arg(GetModuleCount()),
                        QStringLiteral("Nodes:  %1").arg(GetNodeCount()),
                        QStringLiteral("SNMPv1 Traps:  %1").arg(GetTrapCount()),
                        QStringLiteral("Textual Conventions:  %1").arg(GetTextualConventionCount()),
                        QStringLiteral("Type Assignments: %1").arg(GetTypeAssignmentCount())});
}

std::string CMyArbor::SourceModule() const {
  CMibFrame *frame = GetMibFrame();
  if (!m_pSelectedNode || !frame || !frame->Host() || !frame->Host()->sourcePathOf) return {};
  char module[2048] = "";
  DWORD length = sizeof module;
  if (!VltGetNodeString(m_pSelectedNode, VLT_ITEM_MODULE, &length, module)) return {};
  return frame->Host()->sourcePathOf(module).empty() ? std::string() : std::string(module);
}

void CMyArbor::GoToSource() {
  const std::string module = SourceModule();
  if (module.empty()) return;
  const MibWindowHost &host = *GetMibFrame()->Host();
  const std::string source = host.sourcePathOf(module);
  const BOOL loaded = VltLoadModule(module.c_str());
  if (loaded || VltGetLastError() == VLT_ERR_ALREADY_LOADED) {
    VltModuleInfo info{};
    info.dwSize = sizeof info;
    if (VltGetModuleInfo(module.c_str(), &info) && OldCreator(info.banner) && host.warn)
      host.warn(
          QStringLiteral("The %1 MIB module contains invalid source line information, because the smidb file "
                         "was not compiled with the Anvil version 5.0 or newer. Please recompile the MIB "
                         "module in order to use this feature.")
              .arg(QString::fromStdString(module)),
          QStringLiteral("Warning"));
  }
  if (loaded) (void)VltUnloadModule(module.c_str());
  LONG line = 0;
  if (m_pSelectedNode && VltGetNodeInt(m_pSelectedNode, VLT_ITEM_LINE, &line) && host.openSource)
    host.openSource(QString::fromStdString(source), static_cast<int>(line));
}

void CMyArbor::EnableDrops() {
  if (!GetTreeCtrl()) return;
  GetTreeCtrl()->setAcceptDrops(true);
  GetTreeCtrl()->viewport()->setAcceptDrops(true);
}

bool CMyArbor::eventFilter(QObject *watched, QEvent *event) {
  if (GetTreeCtrl() && watched == GetTreeCtrl()->viewport()) {
    CMibFrame *frame = GetMibFrame();
    CMibModuleList *list = frame ? frame->GetModuleList() : nullptr;
    switch (event->type()) {
      // Dragging over a tree behaves as dragging over the window's module list.
      case QEvent::DragEnter:
        if (list) list->DragEnter(static_cast<QDragEnterEvent *>(event));
        return true;
      case QEvent::DragMove:
        if (list) list->DragMove(static_cast<QDragMoveEvent *>(event));
        return true;
      case QEvent::Drop:
        if (list) list->DropEvent(static_cast<QDropEvent *>(event));
        return true;
      case QEvent::ContextMenu: {
        auto *menu = static_cast<QContextMenuEvent *>(event);
        ShowContextMenu(menu->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(0, 0))
                                                                      : QCursor::pos());
        return true;
      }
      default:
        break;
    }
  }
  return CArborView::eventFilter(watched, event);
}

bool CMyArbor::FindBelowCurrent(bool expanded) const {
  const kx::qt::TreeView *tree = GetTreeCtrl();
  const kx::qt::TreeModel *model = tree ? tree->Model() : nullptr;
  const kx::qt::TreeItem start = tree ? tree->CurrentItem() : kx::qt::kTreeNone;
  if (!model || start == kx::qt::kTreeNone) return false;
  // The walk ends at the next item that is not below the current one.
  kx::qt::TreeItem end = kx::qt::kTreeNone;
  for (kx::qt::TreeItem item = start; item != kx::qt::kTreeNone && end == kx::qt::kTreeNone;
       item = model->Parent(item))
    end = model->NextSibling(item);
  std::vector<kx::qt::TreeItem> stack{start};
  while (!stack.empty()) {
    const kx::qt::TreeItem item = stack.back();
    stack.pop_back();
    if (item == end) continue;
    const kx::qt::TreeItem child = model->FirstChild(item);
    if (child != kx::qt::kTreeNone) {
      if (tree->IsExpanded(item) == expanded) return true;
      for (kx::qt::TreeItem c = child; c != kx::qt::kTreeNone; c = model->NextSibling(c)) stack.push_back(c);
    }
  }
  return false;
}

void CMyArbor::OnExpand() {
  if (GetTreeCtrl() && GetTreeCtrl()->CurrentItem() != kx::qt::kTreeNone)
    ExpandLeaf(GetTreeCtrl()->CurrentItem());
}

void CMyArbor::OnCollapse() {
  if (GetTreeCtrl() && GetTreeCtrl()->CurrentItem() != kx::qt::kTreeNone)
    CollapseLeaf(GetTreeCtrl()->CurrentItem());
}

void CMyArbor::OnFindNext() {
  (void)FindNext();
  setFocus();
}

void CMyArbor::OnMarkMultipleNodes() {
  DisplayMultiNode(IsMultiNodeDisplayed() ? 0 : 1, 1);
}

std::unique_ptr<QMenu> CMyArbor::MakeContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  CMibFrame *frame = GetMibFrame();
  const MibWindowHost *host = frame ? frame->Host() : nullptr;
  const bool ready = !host || !host->ready || host->ready();
  const bool hasItem = GetTreeCtrl() && GetTreeCtrl()->CurrentItem() != kx::qt::kTreeNone;
  // Each item with the prompt of the command it stands for.
  const auto add = [&](int id, const QString &text, bool enabled, const std::function<void()> &run) {
    QAction *action = menu->addAction(text);
    kx::ui::SetCommandPrompt(action, id);
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, run);
    return action;
  };
  if (hasItem) {
    (void)add(33019, QStringLiteral("&Expand"), CanExpand(), [this] { OnExpand(); });
    (void)add(33020, QStringLiteral("&Collapse"), CanCollapse(), [this] { OnCollapse(); });
    menu->addSeparator();
    (void)add(34015, QStringLiteral("&Go To Source"), !SourceModule().empty(), [this] { GoToSource(); });
    menu->addSeparator();
  }
  (void)add(57636, QStringLiteral("&Find..."), ready, [this] { (void)Find(); });
  (void)add(32785, QStringLiteral("Find &Next"), ready, [this] { OnFindNext(); });
  menu->addSeparator();
  QAction *mark = add(34017, QStringLiteral("&Mark multiple nodes"), true, [this] { OnMarkMultipleNodes(); });
  mark->setCheckable(true);
  mark->setChecked(IsMultiNodeDisplayed() != 0);
  QAction *properties = add(32776, QStringLiteral("Mib Node &Properties"), frame != nullptr, [frame] {
    if (frame->IsPropertyPanelVisible())
      frame->HidePropertyPanel();
    else
      frame->ShowPropertyPanel();
  });
  properties->setCheckable(true);
  properties->setChecked(frame && frame->IsPropertyPanelVisible());
  return menu;
}

void CMyArbor::ShowContextMenu(const QPoint &globalPos) {
  std::unique_ptr<QMenu> menu = MakeContextMenu();
  menu->exec(globalPos);
}

}  // namespace loom
