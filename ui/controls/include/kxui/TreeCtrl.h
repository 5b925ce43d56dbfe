// The owner-drawn multi-column tree control: its own item store addressed
// by handles, rows painted with QPainter into an off-screen pixmap, per item
// and per cell colours chosen by the parent, placeholder rows, columns with a
// flat header, in-place tooltips for clipped texts, scrolling through the
// large scroll bar, mouse, wheel, keyboard and label editing. What happens
// to the items is told to the parent with typed notification records
// (kxui/TreeNotify.h) that the parent may veto.
#pragma once

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>
#include <unordered_set>
#include <vector>

#include "kxdocview/Notify.h"
#include "kxui/Export.h"
#include "kxui/LargeScrollBar.h"
#include "kxui/ToolTipCtrl.h"
#include "kxui/TreeCtrlConstants.h"
#include "kxui/TreeNode.h"
#include "platform/types.h"

class QLineEdit;
class QScrollBar;
class QTimer;

namespace kx::qt {
class ImageList;
}

namespace kx::ui {

class CKXFlatHeaderCtrl98;

struct KXUI_API CKXTreeColumn {
  QString title;
  int align = 0;  // 0 left, 1 right, 2 centre
  int width = 0;
};

class KXUI_API CKXTreeCtrl : public QWidget {
 public:
  explicit CKXTreeCtrl(QWidget *parent = nullptr);
  ~CKXTreeCtrl() override;

  // Creation and configuration.
  BOOL Create(int id, DWORD style, DWORD exStyle, DWORD ctrlStyle, DWORD notifyMask);
  DWORD ModifyStyle(DWORD remove, DWORD add);
  DWORD GetCtrlStyle() const { return ctrlStyle_; }
  void ModifyExStyle(DWORD remove, DWORD add) { mask_ = (mask_ & ~remove) | add; }
  DWORD GetNotifyMask() const { return mask_; }
  DWORD GetWindowStyle() const { return style_; }
  void SetWindowStyle(DWORD style) {
    style_ = style;
    widestRows_ = 0;  // the rows' extents depend on the lines at the root
  }
  kx::qt::ImageList *SetImageList(kx::qt::ImageList *list);
  BOOL SetUpdateLock(BOOL lock, BOOL refresh);
  void SetFocusState(BOOL focus);

  // Navigation.
  HTREEITEM GetRootItem() const { return root_; }
  HTREEITEM GetFirstVisibleItem() const { return top_; }
  HTREEITEM GetSelectedItem() const { return selected_; }
  HTREEITEM GetParentItem(HTREEITEM item) const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
  HTREEITEM GetNextVisibleItem(HTREEITEM item) const;
  HTREEITEM GetPrevVisibleItem(HTREEITEM item) const;
  BOOL ItemHasChildren(HTREEITEM item) const;
  UINT GetCount() const { return count_; }
  // Whether the handle names a live item of this control.
  bool IsItem(HTREEITEM item) const;

  // Item data.
  DWORD_PTR GetItemData(HTREEITEM item) const;
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
  QString GetItemText(HTREEITEM item) const;
  BOOL SetItemText(HTREEITEM item, const QString &text, int column = 0);
  QString GetCellText(HTREEITEM item, int column) const;
  UINT GetItemState(HTREEITEM item) const;
  BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
  DWORD GetItemMark(HTREEITEM item) const;
  BOOL SetItemMark(HTREEITEM item, DWORD mark);
  BOOL GetItemRect(HTREEITEM item, QRect *rect, BOOL label) const;
  int GetItemLevel(HTREEITEM item) const;

  // Structure. The value is pointer-sized: a 32-bit value reads back
  // zero-extended, a pointer is kept whole.
  HTREEITEM InsertItem(const QString &text, int image, int selectedImage, DWORD_PTR data, HTREEITEM parent,
                       HTREEITEM after);
  HTREEITEM InsertItem(const QString &text, HTREEITEM parent = TviRoot(), HTREEITEM after = TviLast()) {
    return InsertItem(text, 0, 0, 0, parent, after);
  }
  BOOL DeleteItem(HTREEITEM item);
  BOOL DeleteAllItems();
  BOOL Expand(HTREEITEM item, UINT action);
  BOOL ExpandSubtree(HTREEITEM item, UINT action);
  BOOL SelectItem(HTREEITEM item);
  BOOL SetFirstVisibleItem(HTREEITEM item, BOOL select);
  BOOL SetTopIndex(int index);
  BOOL EnsureVisible(HTREEITEM item);
  // Shown items and the index of the top item.
  int GetShownCount() const;
  int GetTopIndex() const;

  // Columns (the first is the tree column); the header follows.
  int GetColumnCount() const { return static_cast<int>(columns_.size()); }
  const CKXTreeColumn &GetColumn(int index) const { return columns_[index]; }
  int InsertColumn(int index, const QString &title, int align, int width);
  BOOL DeleteColumn(int index);
  BOOL SetColumnWidth(int index, int width);
  int ColumnsWidth() const;
  CKXFlatHeaderCtrl98 *GetHeader() const { return header_; }
  ToolTipCtrl *GetToolTip() const { return tip_.data(); }

  // Painting, geometry and hit testing.
  void DrawTree(QPainter &target);
  virtual void DrawItem(QPainter &dc, const QRect &row, const QRect &area, HTREEITEM item);
  HTREEITEM HitTest(const QPoint &point, UINT *flags, int *column = nullptr) const;
  int GetRowsPerPage() const;
  int GetVisibleRowCount() const;
  int MeasureWidth(HTREEITEM first, HTREEITEM end, int start) const;
  int GetRowHeight() const { return rowHeight_; }
  int GetRowPitch() const { return rowHeight_ + rowGap_; }
  int GetHeaderOffset() const { return (ctrlStyle_ & KXTVS_HEADER) ? headerHeight_ : 0; }
  int GetContentWidth() const { return contentWidth_; }
  int GetIndent() const { return indent_; }
  int GetHScrollPos() const { return hPos_; }
  // The row height for a font: its height + gap, at least the minimum, odd.
  static int RowHeightFor(int fontHeight, int minimum);

  // Scrolling and input.
  virtual void OnColumnWidthChanged(int column, int oldWidth, int newWidth);
  void UpdateVScroll();
  void UpdateHScroll();
  // The scroll codes of the platform.
  enum ScrollCode {
    SB_LINEUP,
    SB_LINEDOWN,
    SB_PAGEUP,
    SB_PAGEDOWN,
    SB_THUMBPOSITION,
    SB_THUMBTRACK,
    SB_TOP,
    SB_BOTTOM,
    SB_ENDSCROLL
  };
  void OnVScroll(int code, int thumb);
  void OnHScroll(int code, int thumb);
  // A wheel turn of delta (120 per notch) with lines per notch (-1: a page).
  void OnWheel(int delta, int lines);
  BOOL EditLabel(HTREEITEM item, int column);
  BOOL EndEditLabel(BOOL save);
  QLineEdit *GetEditControl() const { return editor_; }
  BOOL HandleNavigationKey(int key);
  // Where the column-resize tracking line stands (control x), -1 hidden.
  int TrackLineX() const;
  CKXLargeScrollBar &VScroll() { return vWrap_; }
  CKXLargeScrollBar &HScroll() { return hWrap_; }
  QScrollBar *VBar() const { return vBar_; }
  QScrollBar *HBar() const { return hBar_; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void changeEvent(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  LRESULT Notify(int code, kx::docview::NotifyHeader &header);
  LRESULT NotifyTree(int code, UINT action, HTREEITEM oldItem, HTREEITEM newItem);
  CKXTreeNode *Valid(HTREEITEM item) const;
  static CKXTreeNode *LastShownOf(CKXTreeNode *node);
  static CKXTreeNode *AfterSubtree(CKXTreeNode *node);
  void LinkShown(CKXTreeNode *node);
  int RelinkExpanded(CKXTreeNode *node);
  void RelinkCollapsed(CKXTreeNode *node);
  static int ShownBelow(const CKXTreeNode *node);
  void ForgetTopIndex() { topIndexOf_ = nullptr; }
  // Keeps the remembered top index right when DELTA rows come or go in the
  // subtree of NODE (NODE's own row among them when WITHNODE), so that
  // inserting, deleting and expanding do not make the next scroll update
  // count every row above the top item again.
  void ShiftTopIndex(const CKXTreeNode *node, bool withNode, int delta);
  // Whether shown item A comes before shown item B in display order.
  static bool ShownBefore(const CKXTreeNode *a, const CKXTreeNode *b);
  bool IsShown(const CKXTreeNode *node) const;
  void DestroyNode(CKXTreeNode *node, bool *wasSelected, bool *wasTop);
  void DeleteChildren(CKXTreeNode *node, bool *wasSelected, bool *wasTop);
  void AfterExpand(CKXTreeNode *node, UINT action, bool collapsed);
  void ExpandAllBelow(CKXTreeNode *node);
  int RowExtent(const CKXTreeNode *node) const;
  // The content width kept as shown rows come and go: rows coming into view
  // widen it; rows going out count against the rows known to be as wide
  // (widestRows_), and only when none of those stays are all rows measured
  // again. Zero known rows means unknown (after a change of every row's
  // extent, or under the redraw lock): the next widest row to go remeasures.
  void Remeasure();
  void WidenRows(CKXTreeNode *first, CKXTreeNode *end);
  void WidenRow(const CKXTreeNode *node);
  int WidestRowsIn(CKXTreeNode *first, CKXTreeNode *end) const;
  void NarrowBy(int widest);
  // The advance of a label text in the control's font, through a small
  // cache of recent texts (trees repeat names, and measuring is the cost of
  // expanding many rows).
  int TextWidth(const QString &text) const;
  int LevelOffset(const CKXTreeNode *node) const;
  int LineAdjust() const;
  void Refresh();
  void DrawLinesAndButton(QPainter &dc, const QRect &row, CKXTreeNode *node);
  bool IsSelectableClick(UINT flags, int x) const;
  int DividerAt(const QPoint &point) const;
  void ToolTipCheck(const QPoint &point);
  void SyncHeader();
  void OnHeaderTrack(int code, int index, int width);
  void ShowTrackLine(int x);
  void OnTimer();

  DWORD style_ = 0, exStyle_ = 0, ctrlStyle_ = 0, mask_ = 0;
  int id_ = 0;
  bool created_ = false;
  CKXTreeNode *root_ = nullptr;
  // The last top-level item, so that appending at the top level does not
  // walk the whole chain of top-level items.
  CKXTreeNode *rootLast_ = nullptr;
  CKXTreeNode *top_ = nullptr;
  CKXTreeNode *selected_ = nullptr;
  UINT count_ = 0;
  // Shown items, kept as items are linked in and out of display order;
  // the top item's index, remembered for the top item it was counted for.
  int shown_ = 0;
  mutable int topIndex_ = -1;
  mutable const CKXTreeNode *topIndexOf_ = nullptr;
  std::unordered_set<const CKXTreeNode *> live_;
  struct WidthEntry {
    QString text;
    int width = -1;
  };
  mutable std::vector<WidthEntry> widthCache_;
  kx::qt::ImageList *images_ = nullptr;
  int iconW_ = 0, iconH_ = 0;
  int contentWidth_ = 0;
  int widestRows_ = 0;
  bool locked_ = false;
  bool bulkDelete_ = false;
  bool focus_ = false;
  std::vector<CKXTreeColumn> columns_;

  // Metrics (scaled at construction).
  int button_ = 9, connector_ = 11, iconGap_ = 3, rowGap_ = 1, indent_ = 20, textMargin_ = 3, minRow_ = 16,
      dividerZone_ = 5, dragThreshold_ = 5, headerHeight_ = 17, treeWidth_ = 100;
  int rowHeight_ = 17;

  QColor textColor_, backColor_, selTextColor_, selBackColor_, selTextNoFocus_, selBackNoFocus_, fillerColor_,
      lineColor_, focusColor_;

  // Scrolling.
  QScrollBar *vBar_ = nullptr;
  QScrollBar *hBar_ = nullptr;
  CKXLargeScrollBar vWrap_, hWrap_;
  int hPos_ = 0;

  // Interaction.
  HTREEITEM dragItem_ = nullptr;
  QPoint dragPoint_{-1, -1};
  bool resizing_ = false;
  int resizeColumn_ = -1;
  int hoverDivider_ = -1;
  int resizeOffset_ = 0;
  int trackX_ = 0;
  QLineEdit *editor_ = nullptr;
  HTREEITEM editItem_ = nullptr;
  int editColumn_ = 0;
  bool editArmed_ = false;
  int armedColumn_ = 0;
  int lastClickColumn_ = -1;
  QTimer *editTimer_ = nullptr;
  QWidget *trackLine_ = nullptr;
  bool suppressChanging_ = true;
  // Wheel turns not yet worth a whole row, in delta x lines (120 a row).
  long long wheelRest_ = 0;

  CKXFlatHeaderCtrl98 *header_ = nullptr;
  QPointer<ToolTipCtrl> tip_;
};

}  // namespace kx::ui
