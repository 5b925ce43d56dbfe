// From tree items back to database nodes and OIDs, the selection and the
// right button, the walk over an item's subtree with the expand and collapse
// commands built on it, and the find commands.
#include <QTreeView>

#include "ArborInternal.h"
#include "FindDlg.h"
#include "arbor/arbor.h"
#include "conduit/conduit.h"

using kx::qt::kTreeNone;
using kx::qt::TreeItem;

namespace {

bool HasNoOid(DWORD type) {
  return type == 0 || type == VLT_TYPE_TRAP_TYPE || type == VLT_TYPE_TEXTUAL_CONVENTION ||
         type == VLT_TYPE_TYPE_ASSIGNMENT;
}

hVltNode NodeOfOidText(const QString &text, bool *converted) {
  smiOID oid{0, nullptr};
  const QByteArray bytes = text.toLatin1();
  *converted = SnmpStrToOid(bytes.constData(), &oid) == SNMPAPI_SUCCESS;
  if (!*converted) return nullptr;
  hVltNode node = VltMapOidToNode(&oid);
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&oid));
  return node;
}

}  // namespace

DWORD CArborView::GetNodeType(TreeItem item) {
  const kx::qt::TreeItemData *data = Model().Item(item);
  return data ? (data->data & 0x1F) : 0;
}

DWORD CArborView::GetNodeLastSubOID(TreeItem item) {
  const kx::qt::TreeItemData *data = Model().Item(item);
  return data ? (data->data >> 5) : 0xFFFFFFFF;
}

BOOL CArborView::GetNodeOID(TreeItem item, QString &oid) {
  oid.clear();
  if (!Model().IsValid(item) || HasNoOid(GetNodeType(item))) return FALSE;
  // The item's own node, also below nodes the draw types hide.
  if (RememberedOid(item, oid)) return TRUE;
  const bool complete = Model().IsValid(m_hMibTree) && Model().Parent(m_hMibTree) == kTreeNone;
  if (complete) {
    for (TreeItem it = item; it != kTreeNone && it != m_hMibTree; it = Model().Parent(it)) {
      const kx::qt::TreeItemData *data = Model().Item(it);
      if (!data) break;
      oid.prepend('.' + QString::number(data->data >> 5));
    }
    if (oid.isEmpty()) return FALSE;
    oid.remove(0, 1);
    return TRUE;
  }
  TreeItem mib = Model().IsValid(m_hModuleItem) ? Model().FirstChild(m_hModuleItem) : kTreeNone;
  if (mib == kTreeNone) return FALSE;
  TreeItem it = item;
  while (Model().Parent(it) != mib && Model().Parent(it) != kTreeNone) {
    oid.prepend('.' + QString::number(Model().Item(it)->data >> 5));
    it = Model().Parent(it);
  }
  const QByteArray name = Model().Item(it)->text.toUtf8();
  if (hVltNode node = VltMapStrToNode(name.constData())) {
    char text[1024] = "";
    DWORD length = sizeof text;
    if (VltGetNodeString(node, VLT_ITEM_OID, &length, text)) oid.prepend(QString::fromLatin1(text));
  }
  return TRUE;
}

hVltNode CArborView::MapTreeItemToVltNode(TreeItem item, const char *moduleName, const int &flag) {
  const kx::qt::TreeItemData *data = Model().Item(item);
  if (!data) return nullptr;
  const QByteArray text = data->text.toUtf8();
  const DWORD type = data->data & 0x1F;
  const char *prefix = type == VLT_TYPE_TRAP_TYPE            ? "SmiTrapType."
                       : type == VLT_TYPE_TEXTUAL_CONVENTION ? "SmiTextualConvention."
                       : type == VLT_TYPE_TYPE_ASSIGNMENT    ? "SmiTypeAssignment."
                                                             : nullptr;
  if (prefix) {
    const std::string entry = prefix + text.toStdString();
    if (moduleName) return VltMapStrToNode((std::string(moduleName) + "." + entry).c_str());
    // Another view may have loaded a module that defines the same name: the
    // entry of this view's own modules comes first, the last module first,
    // as for the nodes of the OID tree.
    for (auto it = m_listModules.rbegin(); it != m_listModules.rend(); ++it) {
      if (hVltNode node = VltMapStrToNode(((*it)->m_strLoadName + "." + entry).c_str())) return node;
    }
    return VltMapStrToNode(entry.c_str());
  }
  hVltNode node = nullptr;
  bool byText = true;
  if (type >= 1 && type <= 10) {
    QString oid;
    bool converted = false;
    if (GetNodeOID(item, oid)) node = NodeOfOidText(oid, &converted);
    byText = !converted;
  }
  if (byText) node = VltMapStrToNode(text.constData());
  if (!node) return nullptr;
  if (!moduleName) {
    if (CModule *last = GetLastModuleInList()) {
      if (hVltNode definition = VltGetModuleNode(last->m_strLoadName.c_str(), node, 0)) return definition;
    }
    // The database may answer with the definition of a module that another
    // window loaded: the item stands for this view's own definition, that of
    // the last of its modules that defines the node.
    const std::string owner = arbor::ModuleNameOf(node);
    // A registered module is held under its name: one look-up in the usual
    // case, the list only for modules added by file.
    if (const CModule *held = FindModuleInList(owner.c_str()); held && held->m_strName == owner) return node;
    for (CModule *module : m_listModules)
      if (module->m_strName == owner) return node;
    for (auto it = m_listModules.rbegin(); it != m_listModules.rend(); ++it)
      if (hVltNode definition = arbor::OwnDefinition(node, **it)) return definition;
    return node;
  }
  return VltGetModuleNode(moduleName, node, flag != 0 ? 1 : 0);
}

hVltNode CArborView::SelectionChanged() {
  return m_pSelectedNode;
}

void CArborView::OnSelchanged() {
  if (!m_pTreeCtrl) return;
  m_hCurrentItem = m_pTreeCtrl->CurrentItem();
  if (m_hCurrentItem != kTreeNone) m_pSelectedNode = MapTreeItemToVltNode(m_hCurrentItem, nullptr, 0);
  (void)SelectionChanged();
}

void CArborView::OnRButtonDown(UINT, const QPoint &point) {
  if (!m_pTreeCtrl) return;
  m_hCurrentItem = m_pTreeCtrl->HitTest(point).item;
  if (m_hCurrentItem != kTreeNone) m_pTreeCtrl->SelectItem(m_hCurrentItem);
}

TreeItem CArborView::GetNextTreeItem(TreeItem item, const int &beyond) {
  if (!Model().IsValid(item)) return kTreeNone;
  if (TreeItem child = Model().FirstChild(item); child != kTreeNone) return child;
  const TreeItem currentParent = Model().Parent(m_hCurrentItem);
  for (TreeItem it = item;;) {
    if (TreeItem sibling = Model().NextSibling(it); sibling != kTreeNone) return sibling;
    const TreeItem parent = Model().Parent(it);
    if (parent == kTreeNone || parent == m_hCurrentItem) return kTreeNone;
    if (beyond == 0 && parent == currentParent) return kTreeNone;
    it = parent;
  }
}

void CArborView::ExpandLeaf(TreeItem) {
  if (!m_pTreeCtrl) return;
  for (TreeItem it = m_hCurrentItem; it != kTreeNone; it = GetNextTreeItem(it, 0)) m_pTreeCtrl->Expand(it);
  if (m_hCurrentItem == kTreeNone) {
    m_pTreeCtrl->clearSelection();
    m_pTreeCtrl->setCurrentIndex({});
    return;
  }
  m_pTreeCtrl->SelectItem(m_hCurrentItem);
  m_pTreeCtrl->scrollTo(Model().IndexOf(m_hCurrentItem), QAbstractItemView::PositionAtTop);
}

void CArborView::CollapseLeaf(TreeItem) {
  if (!m_pTreeCtrl || Model().FirstChild(m_hCurrentItem) == kTreeNone) return;
  for (TreeItem it = m_hCurrentItem; it != kTreeNone; it = GetNextTreeItem(it, 1))
    m_pTreeCtrl->Expand(it, false);
}

BOOL CArborView::Find() {
  CFindDlg dialog(*this, this);
  (void)dialog.exec();
  if (m_pTreeCtrl) m_pTreeCtrl->setFocus();
  return TRUE;
}

BOOL CArborView::FindNext() {
  CFindDlg dialog(*this, this);
  dialog.ContinueAfter(m_hCurrentItem);
  if (m_strFind.isEmpty()) {
    (void)dialog.exec();
  } else {
    (void)dialog.Search();
  }
  return TRUE;
}

TreeItem CArborView::GetFirstTVMibNode(kx::qt::TreeView *tree) {
  if (!tree || !tree->Model()) return kTreeNone;
  return tree->Model()->FirstChild(tree->Model()->FirstChild(kx::qt::kTreeRoot));
}

TreeItem CArborView::GetNextTVMibNode(kx::qt::TreeView *tree, TreeItem item, TreeItem stop, TreeItem *stack,
                                      int &level, int &previousLevel) {
  if (!tree || !tree->Model() || !stack || item == kTreeNone) return kTreeNone;
  kx::qt::TreeModel &model = *tree->Model();
  previousLevel = level;
  if (TreeItem child = model.FirstChild(item); child != kTreeNone && level < 254) {
    stack[++level] = child;
    return child;
  }
  for (TreeItem it = item; it != kTreeNone && it != stop;) {
    if (TreeItem sibling = model.NextSibling(it); sibling != kTreeNone) {
      stack[level] = sibling;
      return sibling;
    }
    it = model.Parent(it);
    if (level > 0) --level;
  }
  return kTreeNone;
}
