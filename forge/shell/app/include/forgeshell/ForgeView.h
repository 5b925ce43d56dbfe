// The component tree view: shows a document's component tree through the
// shared tree model, carries out the Edit commands, the drag and drop and
// the context menu on the tree editing rules of forge/shell/tree.
#pragma once

#include <QPixmap>
#include <QPoint>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "forgeforms/FormHost.h"
#include "forgemodel/TreeItems.h"
#include "forgetree/SpellWalk.h"
#include "forgetree/TreeEditor.h"
#include "kxdocview/View.h"
#include "kxqt/TreeModel.h"
#include "kxui/TreePrinter.h"

class QMenu;
class QMimeData;
class QTimer;

namespace forge::conformance {
class ConformanceFormDialogs;
}

namespace forge::shell {

class ForgeDocument;
class ViewRevisions;

class ForgeView : public kx::docview::View, public forms::FormHost, private TreeObserver {
 public:
  explicit ForgeView(QWidget *parent = nullptr);
  ~ForgeView() override;

  ForgeDocument *Doc() const;
  TreeEditor *Editor() const { return editor_.get(); }
  // Revision control of the document shown (from the initial update on).
  ViewRevisions *Revisions() const { return revisions_.get(); }
  kx::qt::TreeView *Tree() const { return tree_; }
  kx::qt::TreeModel *Model() const { return model_; }
  int GetSmiVersion() const;

  // Items of the component tree and rows of the tree control.
  kx::qt::TreeItem HandleOf(ItemId item) const;
  ItemId ItemOf(kx::qt::TreeItem handle) const;
  ItemId SelectedItem() const;
  void SelectItem(ItemId item) override;

  // Drag and drop over the view: the position mode of a point (0 none,
  // 1 into, 2 lower edge, 3 upper edge) with the item under it, the effect
  // a drag would have, and the drop.
  int PositionMode(const QPoint &viewportPoint, ItemId *target) const;
  Qt::DropAction DragOver(const QMimeData &data, const QPoint &viewportPoint, Qt::KeyboardModifiers keys);
  bool Drop(const QMimeData &data, const QPoint &viewportPoint, Qt::KeyboardModifiers keys);
  // The drag data of an item of this view; null when it cannot be dragged.
  QMimeData *MakeDragData(ItemId item) const;
  // The picture a drag of the item shows: its image and label as the tree
  // draws them; the hot spot is the press point's offset in it.
  QPixmap DragImage(ItemId item, const QPoint &pressPoint, QPoint *hotSpot) const;
  // Auto-scroll while a drag waits over the tree: within 10 pixels of the
  // top or bottom edge the tree scrolls a line at a time, and over a
  // collapsed item with children the item expands; the first step comes
  // after 500 ms, the next ones every 200 ms.
  QTimer *AutoScrollTimer() const { return scrollTimer_; }
  // Where a drag over the tree would land, as the tree shows it: the drop
  // highlight over the target's row for a drop into it, or the insert mark
  // (a line with an arrowhead at each end) at the row's upper or lower
  // edge; the marker widget is hidden while nothing is shown.
  QWidget *DropMarker() const { return marker_; }
  QRect DropHighlight() const { return markRect_; }
  int InsertMarkY() const { return markY_; }

  // Before the selection moves: a form with unapplied changes asks "Apply
  // data changes?" and applies (Yes) or discards (No) them.
  void PromptApplyChanges(bool forget);
  // The selection has settled (50 ms after its last change): the form pane
  // shows the selected component.
  void OnSelectionSettled();
  QTimer *SelectionTimer() const { return selectionTimer_; }
  // The Node Preview bar, while it is shown, shows the selected component.
  void RefreshPreviewBar() override;
  // The Additional Properties bar shows the selected component's texts.
  void RefreshDescriptionBar() override;
  // The Additional properties bar is one for every document: the texts typed
  // into it and not applied yet are kept when this document's frame stops
  // being the active one, and put back over its selected item's texts when
  // the frame is active again.
  void KeepBarTexts();
  void PutBackBarTexts();

  // What the forms ask of the view.
  TreeEditor *HostEditor() override { return editor_.get(); }
  void MarkDocumentModified() override;
  void RepaintTree() override;
  void SetBusy(bool busy) override { busy_ = busy; }
  std::string DocumentPath() const override;
  void SetDocumentTitle(const std::string &title) override;
  const forms::BarTexts *Bar() const override;
  // The dialogs of the forms' "..." buttons.
  forms::FormDialogs *Dialogs() override;

  // The text printed after an item's label: " (arc)" with "Print Last
  // OID", " - " and the SYNTAX's type with "Print Syntax", and "Defined" or
  // "Imported from " and the module with "Print Imported"; empty for
  // folders, placeholders and when no option adds anything.
  std::string PrintedExtra(ItemId item) const;

  void OnBeginPrinting(QPainter &painter, kx::qt::PrintInfo &info) override;
  void OnPrepareDC(QPainter &painter, kx::qt::PrintInfo *info) override;
  void OnPrint(QPainter &painter, kx::qt::PrintInfo &info) override;
  void OnEndPrinting(QPainter &painter, kx::qt::PrintInfo &info) override;

  // Navigation from a consistency message: the item becomes the current
  // item (or, when it already is, is marked selected again) and the related
  // item is marked too, both scrolled into view; the tree takes the focus.
  // The marks stay until the next left click in the tree.
  void ShowReportItems(ItemId item, ItemId related);
  // The items marked as selected besides the current one's own selection.
  std::vector<ItemId> HighlightedItems() const;
  bool HighlightFlag() const { return highlight_; }
  void ClearHighlight();

  // "All Tabs": the spelling of every text of the document, from the MIB
  // tree root in pre-order, stopping at each text to correct with its tab
  // of the Additional Properties bar shown.
  void OnSpellCheckAll();
  const SpellWalk *SpellCheck() const { return spellWalk_.get(); }

  // The context menu of the selected item (built each time).
  QMenu *BuildContextMenu(QWidget *parent);

  // The tree control filled a part at a time (after a whole-module import):
  // HoldMirror leaves the tree control alone while the document's tree is
  // being built; each MirrorSlice then puts items into it until sliceOver()
  // answers true (at least one item each time) and answers true once the
  // control shows the whole tree as a full mirror would.
  void HoldMirror();
  bool MirrorSlice(const std::function<bool()> &sliceOver);
  bool MirrorHeld() const { return mirrorHeld_; }

  void OnInitialUpdate() override;
  void OnUpdate(kx::docview::View *sender, LPARAM hint, QObject *hintObject) override;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void ItemInserted(ItemId item) override;
  void ItemRemoving(ItemId item) override;
  void ItemChanged(ItemId item) override;
  void MirrorTree();
  // MirrorTree's last part: the fixed folders and the expanded items
  // expanded, a first selection, the selection settling.
  void FinishMirror();
  void InsertMirrored(ItemId item);
  void Forget(ItemId item);
  void RegisterCommands();
  void ExpandAll(ItemId item, bool expand);
  bool CanExpandOrCollapse(bool expand) const;
  void CopyToClipboard(int operation);
  void PasteFromClipboard();
  bool CanPasteClipboard();
  // The child positions that lead from top down to item; false when item is
  // not top or below it.
  bool PathBelow(ItemId top, ItemId item, std::vector<int> *path) const;
  ItemId FollowPath(ItemId top, const std::vector<int> &path) const;

  std::unique_ptr<TreeEditor> editor_;
  std::unique_ptr<conformance::ConformanceFormDialogs> formDialogs_;
  std::unique_ptr<ViewRevisions> revisions_;
  kx::qt::TreeModel *model_;
  kx::qt::TreeView *tree_;
  std::unordered_map<ItemId, kx::qt::TreeItem> handles_;
  std::unordered_map<kx::qt::TreeItem, ItemId> items_;
  QPoint pressPoint_;
  bool pressed_ = false;
  void TrackAutoScroll(const QPoint &point);
  void ShowDropMarker(const QPoint &point, bool allowed);
  void HideDropMarker();
  // Why the spot under a drag refuses it (empty when it takes it), and its
  // showing in the status bar.
  std::string DropRefusal(int source, int kind, uint64_t item, uint64_t view, const QPoint &point) const;
  void ShowDropRefusal(const std::string &reason);
  bool refusalShown_ = false;
  void StopAutoScroll();
  void OnAutoScroll();
  // The kind of spot a drag waits over: 1 top edge, 2 bottom edge, 3 a
  // collapsed item with children, 0 none.
  int AutoScrollSpot(const QPoint &point, kx::qt::TreeItem *item) const;

  std::unique_ptr<kx::ui::CTreePrinter> printer_;
  QTimer *selectionTimer_;
  QTimer *scrollTimer_;
  QWidget *marker_;
  QRect markRect_;
  int markY_ = -1;
  QPoint dragPoint_;
  int scrollSpot_ = 0;
  kx::qt::TreeItem scrollItem_ = kx::qt::kTreeNone;
  // Set while the view changes the tree control itself: its selection
  // changes are then not acted upon.
  bool busy_ = false;
  // The sliced fill: the tree control is left alone while held; the next
  // item to put in (kNoItem before the first slice).
  bool mirrorHeld_ = false;
  bool mirrorStarted_ = false;
  ItemId mirrorNext_ = kNoItem;
  bool promptEnabled_ = true;
  // The balloon beside "Invalid or missing items" appears once per view.
  void ShowInvalidBalloon();
  bool balloonShown_ = false;
  ItemId selected_ = kNoItem;
  // The node-selection dialog of the forms, before the revisions in the chain.
  class SelectionDialogs;
  std::unique_ptr<SelectionDialogs> selectionDialogs_;
  std::unique_ptr<forms::FormDialogs> clauseDialogs_;
  // Set while items are marked by a report navigation.
  bool highlight_ = false;
  class SpellHost;
  std::unique_ptr<SpellHost> spellHost_;
  std::unique_ptr<SpellWalk> spellWalk_;
  struct KeptBarTexts {
    int modified = 0;  // the tabs' bits
    std::array<std::string, 7> texts;  // one per tab of the bar
  };
  std::optional<KeptBarTexts> keptBar_;
};

}  // namespace forge::shell
