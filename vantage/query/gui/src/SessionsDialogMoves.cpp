// Moving and copying in the agent profiles window: cut, copy and paste from
// its pop-up menu, and dragging items with the left mouse button, which also
// sets the user-arranged order.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QScrollBar>
#include <cstdio>
#include <filesystem>

#include "common/ShellFolders.h"
#include "kxqt/TreeModel.h"
#include "query/SessionsCache.h"
#include "querygui/SessionsDialog.h"
#include "vantagecontrols/KxTreeView.h"

using kx::qt::kTreeNone;
using kx::qt::TreeItem;

namespace {

constexpr char kNotSelected[] =
    "Agent profile or folder is not selected. Please select agent profile or folder before paste.";
constexpr int kDragThreshold = 5;

QString AlreadyExists(const std::string &name) {
  return "Agent profile or folder \"" + QString::fromStdString(name) +
         "\" already exist in the target folder.";
}

// A free numbered name for a pasted item whose name is taken; empty when
// all up to 100 are taken.
std::string NumberedTarget(const std::string &target, bool profile) {
  const std::string ext = kAgentProfileExtension;
  const std::string stem = profile && target.size() > ext.size() && target.ends_with(ext)
                               ? target.substr(0, target.size() - ext.size())
                               : target;
  for (int n = 1; n <= 100; ++n) {
    const std::string candidate = stem + " (" + std::to_string(n) + ")" + (profile ? ext : "");
    if (!TAgentProfile::SessionOrFolderExists(candidate)) return candidate;
  }
  return {};
}

}  // namespace

void TFormSessionsDlg::ClearCutMarks() {
  for (TreeItem item : Store().TreeOrder()) Store().Model().SetTextColor(item, QColor());
}

void TFormSessionsDlg::MarkSubtreeCut(TreeItem item) {
  const QColor dimmed = palette().color(QPalette::Disabled, QPalette::Text);
  Store().Model().SetTextColor(item, dimmed);
  for (TreeItem c = Store().Model().FirstChild(item); c != kTreeNone; c = Store().Model().NextSibling(c))
    MarkSubtreeCut(c);
}

bool TFormSessionsDlg::ClearCutCopySource(bool bCutOnly) {
  if (bCutOnly) {
    if (cutPending_) {
      sSourceCutCopyFilePath.clear();
      nSourceCutCopyNodeType = sntNone;
      actions_[aPaste]->setEnabled(false);
    }
    cutPending_ = false;
    return true;
  }
  sSourceCutCopyFilePath.clear();
  nSourceCutCopyNodeType = sntNone;
  cutPending_ = copyPending_ = false;
  actions_[aPaste]->setEnabled(false);
  return true;
}

bool TFormSessionsDlg::TakeCutCopySource(bool cut) {
  ClearCutMarks();
  const TreeItem item = Selected();
  const TSessionDescriptor *d = Store().Descriptor(item);
  if (!d) {
    ShowError(kNotSelected);
    return false;
  }
  sSourceCutCopyFilePath = d->sFileOrDirPath;
  nSourceCutCopyNodeType = d->nNodeType;
  cutPending_ = cut;
  copyPending_ = !cut;
  actions_[aPaste]->setEnabled(true);
  if (cut) MarkSubtreeCut(item);
  return true;
}

void TFormSessionsDlg::ActionCutExecute() {
  (void)TakeCutCopySource(true);
}

void TFormSessionsDlg::ActionCopyExecute() {
  (void)TakeCutCopySource(false);
}

void TFormSessionsDlg::ActionPasteExecute() {
  const TreeItem selected = Selected();
  TSessionDescriptor *d = Store().Descriptor(selected);
  if (!d) {
    ShowError(kNotSelected);
    return;
  }
  ClearCutMarks();
  const bool copy = copyPending_;
  if (!copy && !cutPending_) return;
  const std::string source = sSourceCutCopyFilePath;
  if (source.empty() || !TAgentProfile::SessionOrFolderExists(source)) return;
  const bool profile = nSourceCutCopyNodeType == sntProfile;
  const std::string folder = FolderOfItem(selected);
  // Whole path components: "Lab" never blocks "Lab2".
  if (!profile && TSessionsStore::IsSameOrBelow(folder, source)) {
    ShowError(copy ? "Paste operation is not allowed into copied directory!"
                   : "Paste operation is not allowed into cutted directory!");
    return;
  }
  const std::string name = TSessionsStore::BaseName(source).substr(0, 1000);
  std::string target = folder + "/" + name;
  bool numbered = false;
  if (TAgentProfile::SessionOrFolderExists(target)) {
    target = NumberedTarget(target, profile);
    numbered = true;
    if (target.empty()) {
      ShowError(AlreadyExists(name));
      return;
    }
  }
  std::error_code ec;
  const bool moved = !copy && std::rename(source.c_str(), target.c_str()) == 0;
  if (moved) ProfileMoved(source, target);
  if (profile) {
    if (copy) std::filesystem::copy_file(source, target, std::filesystem::copy_options::none, ec);
    if (numbered) {
      // The profile name inside the file follows the new file name.
      TAgentProfile renamer;
      const std::string temporary = target + "_tmp" + kAgentProfileExtension;
      if (renamer.RenameAgentProfileXml3(target, temporary, true))
        (void)renamer.RenameAgentProfileXml3(temporary, target, true);
    }
  } else if (copy) {
    (void)ShellCopyPath(Handle(), source, target, true);
  }
  if (!copy) ClearCutCopySource(true);
  d->sFileOrDirPath = target;
  RequestTreeUpdate(target);
}

// ---- dragging ---------------------------------------------------------------------

void TFormSessionsDlg::DragPress(const QPoint &point) {
  DragMouseStartPosition = point;
  const kx::qt::TreeHit hit = TreeViewSessions->HitTest(point);
  if (hit.item == kTreeNone || !(hit.flags & (kx::qt::TVHT_ONITEMICON | kx::qt::TVHT_ONITEMLABEL))) return;
  if (hit.item == Store().Root()) return;
  DragItemSource = hit.item;
  DragItemDst = kTreeNone;
  bDragItemInsertAbove = false;
  bLButtonDown = true;
}

void TFormSessionsDlg::DragMove(const QPoint &point) {
  if (!bDragging) {
    const QPoint delta = point - DragMouseStartPosition;
    if ((std::abs(delta.x()) <= kDragThreshold && std::abs(delta.y()) <= kDragThreshold) || !bLButtonDown)
      return;
    bLButtonDown = false;
    const kx::qt::TreeHit hit = TreeViewSessions->HitTest(point);
    if (hit.item == kTreeNone) return;
    bDragging = true;
    nDragItemIndent = 16;
    const int h = TreeViewSessions->visualRect(Store().Model().IndexOf(hit.item)).height();
    nDragItemHeight = h > 0 ? h : 10;
    DragItemDst = kTreeNone;
  }
  QWidget *viewport = TreeViewSessions->viewport();
  const int bottom = viewport->height();
  QModelIndex index;
  if (point.y() >= bottom) {
    index = TreeViewSessions->indexAt(QPoint(nDragItemIndent, bottom - 2));
    bDragItemInsertAbove = false;
  } else if (point.y() < 0) {
    index = TreeViewSessions->indexAt(QPoint(nDragItemIndent, 0));
    bDragItemInsertAbove = true;
  } else {
    index = TreeViewSessions->indexAt(QPoint(nDragItemIndent, point.y()));
  }
  if (index.isValid()) {
    DragItemDst = Store().Model().ItemOf(index);
    const QRect rect = TreeViewSessions->visualRect(index);
    if (point.y() >= 0 && point.y() < bottom)
      bDragItemInsertAbove = point.y() <= rect.top() + rect.height() / 2;
    nDragSeparatorLastPosition = bDragItemInsertAbove ? rect.top() : rect.bottom();
  } else {
    // Below the last item: after it.
    const std::vector<TreeItem> order = Store().TreeOrder();
    TreeItem last = kTreeNone;
    for (TreeItem item : order)
      if (TreeViewSessions->IsVisibleItem(item)) last = item;
    DragItemDst = last;
    bDragItemInsertAbove = false;
    nDragSeparatorLastPosition = TreeViewSessions->visualRect(Store().Model().IndexOf(last)).bottom();
  }
  viewport->update();
}

void TFormSessionsDlg::DragRelease(const QPoint &) {
  bLButtonDown = false;
  if (!bDragging) return;
  bDragging = false;
  DropOn();
  TreeViewSessions->viewport()->update();
}

void TFormSessionsDlg::DropOn() {
  TSessionsStore &store = Store();
  kx::qt::TreeModel &model = store.Model();
  if (DragItemDst == kTreeNone || DragItemSource == kTreeNone || DragItemDst == DragItemSource) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct CursorRestore {
    ~CursorRestore() { QApplication::restoreOverrideCursor(); }
  } restore;
  const int dstIndex = store.IndexAmongSiblings(DragItemDst),
            srcIndex = store.IndexAmongSiblings(DragItemSource);
  if ((dstIndex == srcIndex + 1 && bDragItemInsertAbove) ||
      (srcIndex == dstIndex + 1 && !bDragItemInsertAbove))
    return;
  TSessionDescriptor *dst = store.Descriptor(DragItemDst);
  TSessionDescriptor *src = store.Descriptor(DragItemSource);
  if (!dst || !src) return;
  TreeItem folderItem = DragItemDst;
  if (dst->nNodeType == sntProfile) {
    folderItem = model.Parent(DragItemDst);
    const TSessionDescriptor *parent = store.Descriptor(folderItem);
    if (!parent || parent->nNodeType == sntProfile) return;
  }
  const std::string folder = store.Descriptor(folderItem)->sFileOrDirPath;
  const std::string newPath = folder + "/" + TSessionsStore::BaseName(src->sFileOrDirPath);
  // A folder never goes into itself or below it (whole path components).
  if (src->nNodeType == sntFolder && TSessionsStore::IsSameOrBelow(folder, src->sFileOrDirPath)) {
    ShowError("Folder can not be dragged onto itself!");
    return;
  }
  if (model.Parent(DragItemSource) != folderItem) {
    if (TAgentProfile::SessionOrFolderExists(newPath)) {
      ShowError(AlreadyExists(TSessionsStore::BaseName(src->sFileOrDirPath)));
      return;
    }
    if (std::rename(src->sFileOrDirPath.c_str(), newPath.c_str()) != 0) {
      ShowError("Failed to move " + model.Item(DragItemSource)->text);
    } else {
      ProfileMoved(src->sFileOrDirPath, newPath);
      src->sFileOrDirPath = newPath;
    }
  }
  // The new order of the target folder's items, the source placed by the drop.
  std::vector<TreeItem> siblings;
  for (TreeItem c = model.FirstChild(folderItem); c != kTreeNone; c = model.NextSibling(c))
    if (c != DragItemSource) siblings.push_back(c);
  size_t at = 0;
  if (dst->nNodeType == sntProfile) {
    at = std::find(siblings.begin(), siblings.end(), DragItemDst) - siblings.begin();
    if (!bDragItemInsertAbove && at < siblings.size()) ++at;
  }
  siblings.insert(siblings.begin() + static_cast<long>(std::min(at, siblings.size())), DragItemSource);
  store.RecordNodePositions(false);
  int position = 0;
  for (TreeItem item : siblings) {
    TSessionDescriptor *d = store.Descriptor(item);
    if (!d) continue;
    d->nNodePosition = position;
    if (d->nNodeType == sntFolder)
      Cache().UpdateAgentProfilesFolderCacheEntryPosition(d->sFileOrDirPath, store.IsExpanded(item),
                                                          position);
    else
      Cache().UpdateAgentProfilesCacheEntryPosition(d->sFileOrDirPath, position);
    ++position;
  }
  RequestTreeUpdate(src->sFileOrDirPath);
}
