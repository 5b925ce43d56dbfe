// The tree view of a MIB tree window: the property panel follows the
// selection, the status bar shows the tree's counts, a rebuild keeps the
// selected item, and Go To Source opens a node's source line.
#include <QFocusEvent>
#include <cstdlib>
#include <cstring>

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

CMyArbor::CMyArbor(QWidget *parent) : CArborView(parent) {}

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
  if (frame && frame->ExpandSelection() && GetTreeCtrl() && GetTreeCtrl()->CurrentItem() != kx::qt::kTreeNone)
    GetTreeCtrl()->Expand(GetTreeCtrl()->CurrentItem());
  if (!text.isEmpty()) {
    // Select the item with the same text again, quietly when it is gone.
    const QString kept = m_strFind;
    m_bShowNotFound = FALSE;
    m_strFind = text;
    (void)FindNext();
    m_strFind = kept;
    m_bShowNotFound = TRUE;
  }
  return TRUE;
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

void CMyArbor::focusInEvent(QFocusEvent *event) {
  ShowTreeCounts();
  CArborView::focusInEvent(event);
  (void)SelectionChanged();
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

}  // namespace loom
