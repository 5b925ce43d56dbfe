// The compare views: line colours, selection, expansion and scrolling kept
// in step with the other view, focus, the pop-up menu, and modules or files
// dropped on a side.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include "atlascommon/ShellServices.h"
#include "atlascomparegui/CompareFrame.h"
#include "atlasmodules/ModuleDrag.h"
#include "kxui/CommandMenu.h"
#include "kxdocview/CommandTarget.h"
#include "kxqt/IconSet.h"
#include "kxui/TreeNotify.h"

namespace atlas {

using kx::ui::HTREEITEM;

CMibCompareView::CMibCompareView(QWidget *parent) : kx::ui::CKXTreeView(parent) {
  kx::ui::CKXTreeCtrl &tree = GetTreeCtrl();
  // Lines and buttons, and a horizontal scroll bar that is always shown.
  tree.SetWindowStyle(tree.GetWindowStyle() | kx::ui::TVS_HASBUTTONS | kx::ui::TVS_HASLINES |
                      kx::ui::TVS_LINESATROOT);
  (void)tree.ModifyStyle(0, kx::ui::KXTVS_HSCROLLALWAYS);
  // Each tree asks for the notifications that both sides handle in OnNotify: selection changes,
  // expansion and item colours. MakeRightSide adds three more for the right tree.
  tree.ModifyExStyle(0, kx::ui::KXTVN_MASK_ITEMEXPANDED | kx::ui::KXTVN_MASK_SELCHANGING |
                            kx::ui::KXTVN_MASK_ITEMCOLORS);
  // Focus and context-menu events go to the tree control and not to this view, so the view filters
  // them in eventFilter.
  tree.installEventFilter(this);
  setAcceptDrops(true);
}

CMibCompareView::~CMibCompareView() {
  // No notifications reach a view that is going away.
  GetTreeCtrl().ModifyExStyle(0xFFFFFFFF, 0);
  GetTreeCtrl().removeEventFilter(this);
}

// Gives null when there is no document or it is of another type, so callers test the result, or
// rely on RecordOf having found a record, which implies a document.
CMibCompareDoc *CMibCompareView::GetCompareDoc() const {
  return dynamic_cast<CMibCompareDoc *>(GetDocument());
}

// side_ equal to 1 marks the right view. It alone asks for item deletion, since one record serves
// a pair of items and must be deleted once, and for the two scrolling notifications, since
// scrolling is passed from right to left.
void CMibCompareView::MakeRightSide() {
  side_ = 1;
  GetTreeCtrl().ModifyExStyle(0, kx::ui::KXTVN_MASK_DELETEITEM | kx::ui::KXTVN_MASK_TOPINDEX |
                                     kx::ui::KXTVN_MASK_ENSUREVISIBLE);
}

// Null when the view has no compare frame as its parent frame; mirroring is then skipped.
CMibCompareView *CMibCompareView::OtherView() const {
  auto *frame = dynamic_cast<CMibCompareChildFrm *>(GetParentFrame());
  if (!frame) return nullptr;
  return side_ == 1 ? frame->LeftView() : frame->RightView();
}

// The item is checked with IsItem before its data is read, and the document then turns that data
// into a record or null. The const_cast is needed because GetTreeCtrl is not a const method.
CMibCompareNode *CMibCompareView::RecordOf(HTREEITEM item) const {
  CMibCompareDoc *doc = GetCompareDoc();
  auto &tree = const_cast<CMibCompareView *>(this)->GetTreeCtrl();
  return doc && tree.IsItem(item) ? doc->FromItemData(tree.GetItemData(item)) : nullptr;
}

// The record of a line holds the items of both trees, so the counterpart is read from it without a
// search. Callers test both halves of the pair, because the view can be present while the item is
// null.
std::pair<CMibCompareView *, HTREEITEM> CMibCompareView::GetCounterpart(HTREEITEM item) const {
  CMibCompareNode *record = RecordOf(item);
  CMibCompareView *other = OtherView();
  if (!record || !other) return {nullptr, nullptr};
  return {other, side_ == 1 ? record->leftItem : record->rightItem};
}

// Steps through the tree in pre-order, collapsed lines included; null starts at the root item.
// With A holding child B and followed by sibling C, the steps are A, B, C, null.
HTREEITEM CMibCompareView::NextItem(HTREEITEM item) {
  kx::ui::CKXTreeCtrl &tree = GetTreeCtrl();
  if (!item) return tree.GetRootItem();
  if (HTREEITEM child = tree.GetChildItem(item)) return child;
  // Without a child, the next line is the sibling of the item itself or of its nearest ancestor
  // that has one; running out of ancestors ends the walk.
  for (HTREEITEM at = item; at; at = tree.GetParentItem(at))
    if (HTREEITEM next = tree.GetNextSiblingItem(at)) return next;
  return nullptr;
}

// The reverse of NextItem. With A holding child B and followed by C, the line before C is B and
// not A; the line before B is its parent A.
HTREEITEM CMibCompareView::PrevItem(HTREEITEM item) {
  kx::ui::CKXTreeCtrl &tree = GetTreeCtrl();
  if (!item) return nullptr;
  HTREEITEM prev = tree.GetPrevSiblingItem(item);
  if (!prev) return tree.GetParentItem(item);
  // Goes down from the previous sibling, taking the last child at each level, until a line without
  // children is reached.
  while (HTREEITEM child = tree.GetChildItem(prev)) {
    // The last child.
    while (HTREEITEM next = tree.GetNextSiblingItem(child)) child = next;
    prev = child;
  }
  return prev;
}

void CMibCompareView::UpdateCompareStatus() {
  CMibCompareDoc *doc = GetCompareDoc();
  ShellServices *shell = Shell();
  if (!doc || !shell) return;
  (void)shell->SetStatusIndicators({QStringLiteral("Mismatches: %1").arg(doc->GetMismatchCount()).toStdString(),
                                    QStringLiteral("Matches: %1").arg(doc->GetMatchCount()).toStdString(),
                                    QStringLiteral("Orphans: %1").arg(doc->GetOrphanCount()).toStdString()});
}

LRESULT CMibCompareView::OnNotify(kx::docview::NotifyHeader &header) {
  // Colour requests are handled first because they carry a different structure from the tree
  // notifications, and the cast to NMTREEVIEW below is meant for the others.
  if (header.code == kx::ui::KXTVN_ITEMCOLORS) {
    OnGetItemColors(header);
    return 0;
  }
  auto *record = dynamic_cast<kx::ui::NMTREEVIEW *>(&header);
  if (!record) return 0;
  switch (header.code) {
    case kx::ui::TVN_SELCHANGING:
      OnSelChanging(record->itemNew);
      break;
    case kx::ui::TVN_ITEMEXPANDED:
      OnItemExpanded(record->itemNew, record->action);
      break;
    case kx::ui::TVN_DELETEITEM:
      if (side_ == 1) {
        // A record found here proves that the document exists, as RecordOf returns null without
        // one, so the result of GetCompareDoc is used unchecked.
        if (CMibCompareNode *line = RecordOf(record->itemNew)) GetCompareDoc()->DeleteRecord(line);
      }
      break;
    case kx::ui::KXTVN_TOPINDEX:
      if (side_ == 1) {
        // For this notification the action field carries the new top index. The left tree is
        // painted at once with repaint, not queued with update, so the two move together.
        if (CMibCompareView *left = OtherView()) {
          (void)left->GetTreeCtrl().SetTopIndex(static_cast<int>(record->action));
          left->GetTreeCtrl().repaint();
        }
      }
      break;
    case kx::ui::KXTVN_ENSUREVISIBLE:
      if (side_ == 1) {
        auto [left, item] = GetCounterpart(record->itemNew);
        if (left && item) {
          (void)left->GetTreeCtrl().SetFirstVisibleItem(item, FALSE);
          left->GetTreeCtrl().update();
        }
      }
      break;
    default:
      break;
  }
  return 0;
}

void CMibCompareView::OnGetItemColors(kx::docview::NotifyHeader &header) {
  auto *colors = dynamic_cast<kx::ui::NMKXTREEITEM *>(&header);
  CMibCompareNode *record = colors ? RecordOf(colors->hItem) : nullptr;
  // Without a record the colours stay as the tree passed them. The same holds for a code that is
  // below CMP_NAME and is not one of the two missing codes.
  if (!record) return;
  // A selected line is drawn in the selection's colours whatever its code.
  if (record->code == CMP_LEFT_MISSING || record->code == CMP_RIGHT_MISSING)
    colors->text = QColor(0, 0, 255);
  else if (record->code >= CMP_NAME)
    colors->text = QColor(255, 0, 0);
}

void CMibCompareView::OnSelChanging(HTREEITEM item) {
  // mirror_ is false while the other view is setting this selection. Returning here stops the two
  // views from selecting back and forth, and leaves the details to the view where the change
  // began.
  if (!mirror_) return;
  CMibCompareNode *record = RecordOf(item);
  auto [other, counterpart] = GetCounterpart(item);
  if (other && counterpart) {
    // The flag is cleared on the other view, not on this one, just for the duration of the call. A
    // click on the left thus gives one SelectItem on the right, whose own handler returns at once.
    other->mirror_ = false;
    (void)other->GetTreeCtrl().SelectItem(counterpart);
    other->mirror_ = true;
  }
  if (record) GetCompareDoc()->ShowPairDetails(record, false);
  if (other) other->GetTreeCtrl().update();
  // The tool bar follows once the selection has moved.
  if (auto *frame = dynamic_cast<CMibCompareChildFrm *>(GetParentFrame()))
    QMetaObject::invokeMethod(frame, [frame] { frame->UpdateToolBar(); }, Qt::QueuedConnection);
}

// Repeats the action, expand or collapse, on the counterpart under the same mirror_ guard as the
// selection. This tree is repainted even when the change came from the other view.
void CMibCompareView::OnItemExpanded(HTREEITEM item, UINT action) {
  if (mirror_) {
    auto [other, counterpart] = GetCounterpart(item);
    if (other && counterpart) {
      other->mirror_ = false;
      (void)other->GetTreeCtrl().Expand(counterpart, action);
      other->mirror_ = true;
      other->GetTreeCtrl().update();
    }
  }
  GetTreeCtrl().update();
}

bool CMibCompareView::eventFilter(QObject *watched, QEvent *event) {
  if (watched != &GetTreeCtrl()) return kx::ui::CKXTreeView::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::FocusIn:
      if (side_ == 1) {
        GetTreeCtrl().SetFocusState(TRUE);
        // Both trees are put into the focused state although one holds the keyboard, so the pair
        // reads as a single control.
        if (CMibCompareView *left = OtherView()) left->GetTreeCtrl().SetFocusState(TRUE);
        UpdateCompareStatus();
      } else {
        GetTreeCtrl().SetFocusState(TRUE);
        // The right tree takes the keyboard; the left one follows it.
        if (CMibCompareView *right = OtherView()) right->GetTreeCtrl().setFocus(Qt::OtherFocusReason);
      }
      break;
    case QEvent::FocusOut:
      // Losing focus on the left needs no work, because that tree hands the focus to the right one
      // itself.
      if (side_ == 1) {
        CMibCompareView *left = OtherView();
        // Qt has already set the new focus widget when FocusOut arrives. If it is the left tree,
        // the focus will come straight back, so the focused state of both trees is kept.
        if (!left || QApplication::focusWidget() != &left->GetTreeCtrl()) {
          GetTreeCtrl().SetFocusState(FALSE);
          if (left) left->GetTreeCtrl().SetFocusState(FALSE);
        }
      }
      break;
    case QEvent::ContextMenu: {
      auto *menuEvent = static_cast<QContextMenuEvent *>(event);
      // A menu opened from the keyboard has no useful mouse position, so it appears at the top
      // left corner of the view.
      ShowCompareMenu(menuEvent->reason() == QContextMenuEvent::Mouse ? menuEvent->globalPos()
                                                                     : mapToGlobal(QPoint(0, 0)));
      // The event ends here, so the tree does not handle the same request again.
      return true;
    }
    default:
      break;
  }
  return kx::ui::CKXTreeView::eventFilter(watched, event);
}

// The menu is built afresh for each request, so the enabled and checked states are those of the
// moment. The caller owns it.
std::unique_ptr<QMenu> CMibCompareView::CreateCompareMenu() {
  auto menu = std::make_unique<QMenu>(this);
  auto *frame = dynamic_cast<CMibCompareChildFrm *>(GetParentFrame());
  auto add = [frame](QMenu *target, int id, const char *text, const char *icon = nullptr) {
    QAction *action = target->addAction(QString::fromLatin1(text));
    if (icon) action->setIcon(kx::qt::ProjectIcon(QString::fromLatin1(icon)));
    if (!frame) {
      action->setEnabled(false);
      return;
    }
    kx::qt::CommandUi ui(id);
    kx::docview::UpdateRouted(*frame, id, ui);
    // A command whose handlers say nothing about its state stays enabled. It becomes checkable
    // only when a handler has given a checked state.
    action->setEnabled(ui.Enabled().value_or(true));
    if (ui.Checked()) {
      action->setCheckable(true);
      action->setChecked(*ui.Checked());
    }
    // frame and id are captured by value because the action outlives this call of the lambda. With
    // the frame as context, Qt drops the connection if the frame is destroyed.
    QObject::connect(action, &QAction::triggered, frame, [frame, id] { frame->RunCommand(id); });
  };
  add(menu.get(), ID_COMPARE_EXPAND, "&Expand", "maximize");
  add(menu.get(), ID_COMPARE_COLLAPSE, "&Collapse", "restore");
  menu->addSeparator();
  // Qt shows the text after the tab in the shortcut column; it does not register the key.
  add(menu.get(), ID_COMPARE_NEXT_DIFFERENCE, "Next Difference\tF12", "next");
  add(menu.get(), ID_COMPARE_PREVIOUS_DIFFERENCE, "Previous Difference\tF11", "previous");
  menu->addSeparator();
  add(menu.get(), ID_COMPARE_IGNORE_OPTIONS, "Ignore Options...", "options");
  menu->addSeparator();
  QMenu *details = menu->addMenu(QStringLiteral("&Show Details"));
  add(details, ID_COMPARE_SHOW_DIFFERENCES, "&Differences");
  add(details, ID_COMPARE_SHOW_MATCHING, "&Matching");
  add(details, ID_COMPARE_SHOW_ALL, "&All");
  return menu;
}

void CMibCompareView::ShowCompareMenu(const QPoint &globalPos) {
  std::unique_ptr<QMenu> menu = CreateCompareMenu();
  // exec returns when the menu closes, so a chosen command is run before the menu is destroyed.
  menu->exec(globalPos);
}

void CMibCompareView::dragEnterEvent(QDragEnterEvent *event) {
  const QMimeData *data = event->mimeData();
  if (HGLOBAL header = kx::ui::CDragObject::HandleFromMimeData(data)) {
    // A new sprite shows the picture the drag data carries.
    sprite_ = std::make_unique<kx::ui::CDragSprite>();
    // The drag object borrows the handle just to read the picture. It is detached before going out
    // of scope, as dragMoveEvent and OnDropModules still read the same data.
    kx::ui::CDragObject drag;
    if (drag.Attach(header)) sprite_->SetImageList(drag.Image());
    (void)drag.Detach();
    event->acceptProposedAction();
    return;
  }
  if (!kx::ui::DroppedLocalFiles(data).isEmpty()) {
    event->acceptProposedAction();
    return;
  }
  event->ignore();
}

void CMibCompareView::dragMoveEvent(QDragMoveEvent *event) {
  const QMimeData *data = event->mimeData();
  if (kx::ui::CDragObject::HandleFromMimeData(data)) {
    // One module at a time: a drag of two or more, or of anything else, is refused.
    if (sprite_ && ModuleNamesFromDrag(data).size() == 1) {
      event->setDropAction(Qt::CopyAction);
      event->accept();
    } else {
      event->ignore();
    }
    return;
  }
  // The number of files is not looked at while dragging; OnDropFiles decides on it.
  if (!kx::ui::DroppedLocalFiles(data).isEmpty()) {
    event->acceptProposedAction();
    return;
  }
  event->ignore();
}

void CMibCompareView::dragLeaveEvent(QDragLeaveEvent *event) {
  sprite_.reset();
  event->accept();
}

bool CMibCompareView::OnDropModules(const QMimeData *data) {
  UpdateCompareStatus();
  // sprite_ also records that dragEnterEvent took up a module drag, so a drop without one is
  // refused. It is released before loading, whatever the result.
  if (!sprite_) return false;
  sprite_.reset();
  const std::vector<std::string> names = ModuleNamesFromDrag(data);
  CMibCompareDoc *doc = GetCompareDoc();
  if (names.size() != 1 || !doc) return false;
  // A dragged module's name is passed with false; OnDropFiles passes true for a file path. The
  // load result is not used, so the comparison runs with whatever the document then holds.
  if (side_ == 1)
    (void)doc->LoadRightModule(names.front(), false);
  else
    (void)doc->LoadLeftModule(names.front(), false);
  // Dropped modules are compared without the ignore options.
  (void)doc->RunCompare(nullptr);
  return true;
}

// None or more than two files leave everything as it is. One file goes to the side it was dropped
// on; of two, the first goes left and the second right, whichever view took the drop. The second
// is not tried when the first fails to load.
void CMibCompareView::OnDropFiles(const QStringList &paths) {
  CMibCompareDoc *doc = GetCompareDoc();
  if (!doc || paths.isEmpty() || paths.size() > 2) return;
  if (paths.size() == 1) {
    if (side_ == 1)
      (void)doc->LoadRightModule(paths[0].toStdString(), true);
    else
      (void)doc->LoadLeftModule(paths[0].toStdString(), true);
  } else if (doc->LoadLeftModule(paths[0].toStdString(), true)) {
    (void)doc->LoadRightModule(paths[1].toStdString(), true);
  }
  UpdateCompareStatus();
  (void)doc->RunCompare(nullptr);
}

void CMibCompareView::dropEvent(QDropEvent *event) {
  const QMimeData *data = event->mimeData();
  if (kx::ui::CDragObject::HandleFromMimeData(data)) {
    // The drop is reported as a copy, so the source of the drag has no reason to remove the
    // module.
    if (OnDropModules(data)) {
      event->setDropAction(Qt::CopyAction);
      event->accept();
    } else {
      event->ignore();
    }
    return;
  }
  const QStringList paths = kx::ui::DroppedLocalFiles(data);
  if (paths.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  OnDropFiles(paths);
}

}  // namespace atlas
