// The property pane's browser: page display, navigation links into the MIB
// tree, and the context menu with the pane's history commands.
#include "atlasdocs/MibGroupHtmlView.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "atlascommon/ExportHelpers.h"
#include "atlasdocs/HtmlMibProp.h"
#include "atlasdocs/MibGroupPropertyView.h"

CMibGroupHtmlView::CMibGroupHtmlView(CMibGroupPropertyView *owner, QWidget *parent)
    : QTextBrowser(parent), owner_(owner) {
  // Addresses are never opened by the browser: only navigation links move
  // the tree, and every other address (http:, file:, javascript:) does nothing.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  setAcceptDrops(false);
  // Lines break between words only, as in a web page: a narrow pane scrolls
  // sideways instead of breaking its captions inside a word.
  setWordWrapMode(QTextOption::WordWrap);
  setObjectName("MibGroupHtmlView");
  connect(this, &QTextBrowser::anchorClicked, this,
          [this](const QUrl &url) { (void)FollowLink(url.toString().toStdString()); });
}

void CMibGroupHtmlView::SetHtml(const std::string &text) {
  if (text.empty()) {
    clear();
    return;
  }
  setHtml(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

int CMibGroupHtmlView::FollowLink(const std::string &address) {
  std::string target;
  int kind = 0;
  if (!ParseNavigationAddress(address, target, kind)) return 0;
  if (!tree_) return 0;
  const IMibGroupTreeNavigator::Item selected = tree_->SelectedItem();
  if (!selected) return 0;
  // A page from outside the tree steps from its own node, not from the
  // tree's selection: its parent and sibling links name their node's OID.
  if (kind >= kNavParent && kind <= kNavPrevSibling && owner_ && owner_->ShowsPageOutsideTree()) kind = kNavOid;
  IMibGroupTreeNavigator::Item item = 0;
  switch (kind) {
    case kNavParent:
      item = tree_->ParentItem(selected);
      break;
    case kNavFirstChild:
      item = tree_->FirstChildItem(selected);
      break;
    case kNavNextSibling:
      item = tree_->NextSiblingItem(selected);
      break;
    case kNavPrevSibling:
      item = tree_->PrevSiblingItem(selected);
      break;
    case kNavOid:
      item = tree_->FindItemByOid(target);
      break;
    case kNavTextualConvention:
      item = tree_->FindItemByName(target, IMibGroupTreeNavigator::NameRoot::kTextualConventions);
      break;
    case kNavTypeAssignment:
      item = tree_->FindItemByName(target, IMibGroupTreeNavigator::NameRoot::kTypeAssignments);
      break;
    case kNavTrap:
      item = tree_->FindItemByName(target, IMibGroupTreeNavigator::NameRoot::kTraps);
      break;
    default:
      return 0;
  }
  if (!item) return ShowOutsideTheTree(target, kind);
  if (item == selected) {
    // The tree stays on its item while the pane shows a page from outside
    // it: a link back to that item shows its page again.
    if (owner_ && owner_->ShowsPageOutsideTree())
      if (hVltNode node = owner_->Pages().FindNode(target, kind)) owner_->ShowNode(node);
    return 1;
  }
  tree_->SelectItem(item);
  return 1;
}

// A page may link to what one of the group's modules imports (a textual
// convention of another module, the nodes above the module's own): the
// tree holds no item for it, so the pane shows its page in place, and the
// history records it as it records a selection.
int CMibGroupHtmlView::ShowOutsideTheTree(const std::string &target, int kind) {
  if (!owner_) return 0;
  // The full path links every node above, the group's or not.
  hVltNode node = kind == kNavOid ? MapOidTextToNode(target) : owner_->Pages().FindNode(target, kind);
  LONG nodeKind = 0;
  if (!node || !VltGetNodeInt(node, 1, &nodeKind)) return 0;
  switch (kind) {
    case kNavOid: {
      std::string oid;
      // Only the node itself, never the nearest one above an unknown OID.
      if (nodeKind == 9 || nodeKind == 11 || nodeKind == 12 || !atlas::GetNodeAttrString(node, 3, oid) ||
          oid != target)
        return 0;
      break;
    }
    case kNavTextualConvention:
      if (nodeKind != 11) return 0;
      break;
    case kNavTypeAssignment:
      if (nodeKind != 12) return 0;
      break;
    case kNavTrap:
      if (nodeKind != 9) return 0;
      break;
    default:
      return 0;
  }
  owner_->ShowNode(node);
  owner_->SetPageOutsideTree();
  return 1;
}

bool CMibGroupHtmlView::IsCommandEnabled(int id) const {
  switch (id) {
    case kCmdBrowserBack:
      return owner_ && owner_->CanGoBack();
    case kCmdBrowserForward:
      return owner_ && owner_->CanGoForward();
    case kCmdCopy:
      return textCursor().hasSelection();
    case kCmdCopySource:
    case kCmdSelectAll:
      return true;
    default:
      return false;
  }
}

void CMibGroupHtmlView::RunCommand(int id) {
  if (!IsCommandEnabled(id)) return;
  switch (id) {
    case kCmdBrowserBack:
      owner_->Navigate(1);
      break;
    case kCmdBrowserForward:
      owner_->Navigate(2);
      break;
    case kCmdCopy:
      copy();
      break;
    case kCmdCopySource:
      if (owner_) owner_->CopySource();
      break;
    case kCmdSelectAll:
      selectAll();
      break;
    default:
      break;
  }
}

QMenu *CMibGroupHtmlView::CreateContextMenu(QWidget *parent) {
  auto *menu = new QMenu(parent);
  const struct {
    int id;
    const char *text;
    bool separatorAfter;
  } items[] = {{kCmdBrowserBack, "&Back", false},
               {kCmdBrowserForward, "&Forward", true},
               {kCmdCopy, "&Copy\tCtrl+C", false},
               {kCmdCopySource, "Copy &Source", true},
               {kCmdSelectAll, "Select &All\tCtrl+A", false}};
  for (const auto &item : items) {
    QAction *action = menu->addAction(QString::fromUtf8(item.text));
    action->setData(item.id);
    action->setEnabled(IsCommandEnabled(item.id));
    const int id = item.id;
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    if (item.separatorAfter) menu->addSeparator();
  }
  return menu;
}

void CMibGroupHtmlView::contextMenuEvent(QContextMenuEvent *event) {
  QMenu *menu = CreateContextMenu(this);
  const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? viewport()->mapToGlobal(QPoint(0, 0))
                                                                   : event->globalPos();
  menu->exec(at);
  delete menu;
}

// The mouse's Back and Forward buttons step through the pane's history.
void CMibGroupHtmlView::mousePressEvent(QMouseEvent *event) {
  if (owner_ && (event->button() == Qt::BackButton || event->button() == Qt::ForwardButton)) {
    owner_->Navigate(event->button() == Qt::BackButton ? 1 : 2);
    event->accept();
    return;
  }
  QTextBrowser::mousePressEvent(event);
}

// The keyboard's browser keys, and Alt+Left and Alt+Right, do the same.
void CMibGroupHtmlView::keyPressEvent(QKeyEvent *event) {
  if (owner_ && (event->key() == Qt::Key_Back || event->key() == Qt::Key_Forward)) {
    owner_->Navigate(event->key() == Qt::Key_Back ? 1 : 2);
    event->accept();
    return;
  }
  if (owner_ && event->modifiers() == Qt::AltModifier &&
      (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
    owner_->Navigate(event->key() == Qt::Key_Left ? 1 : 2);
    event->accept();
    return;
  }
  QTextBrowser::keyPressEvent(event);
}
