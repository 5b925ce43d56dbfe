// The owner-drawn multi-column tree control: its own item store addressed
// by handles, rows painted with QPainter into an off-screen pixmap, per item
// and per cell colours chosen by the parent, placeholder rows, columns with a
// flat header, in-place tooltips for clipped texts, scrolling through the
// large scroll bar, mouse, wheel, keyboard and label editing. What happens
// to the items is told to the parent with typed notification records that
// the parent may veto (kxdocview/Notify.h).
//
// CKXTreeView is the document view that shows one control filling it.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "kxdocview/Notify.h"
#include "kxdocview/View.h"
#include "kxui/Export.h"
#include "platform/types.h"

class QLineEdit;
class QScrollBar;
class QTimer;

namespace kx::qt {
class ImageList;
}

namespace kx::ui {

class CKXFlatHeaderCtrl98;
class ToolTipCtrl;

// Tree-view window style bits.
constexpr DWORD TVS_HASBUTTONS = 0x1;
constexpr DWORD TVS_HASLINES = 0x2;
constexpr DWORD TVS_LINESATROOT = 0x4;
constexpr DWORD TVS_EDITLABELS = 0x8;
constexpr DWORD TVS_DISABLEDRAGDROP = 0x10;

// Control style bits (ModifyStyle).
constexpr DWORD KXTVS_ROWSELECTFROMEDGE = 0x1;
constexpr DWORD KXTVS_ROWSELECT = 0x2;
constexpr DWORD KXTVS_LABELTOEND = 0x4;
constexpr DWORD KXTVS_CASCADEMARKS = 0x8;
constexpr DWORD KXTVS_SELECTRIGHT = 0x10;
constexpr DWORD KXTVS_SELECTINCOLUMNS = 0x20;
constexpr DWORD KXTVS_SELECTINDENT = 0x40;
constexpr DWORD KXTVS_PLAINFILLER = 0x100;
constexpr DWORD KXTVS_CELLSELECT = 0x200;
constexpr DWORD KXTVS_ROWFRAMEFROMEDGE = 0x400;
constexpr DWORD KXTVS_ROWFRAME = 0x800;
constexpr DWORD KXTVS_ROWFRAMEFROMTEXT = 0x1000;
constexpr DWORD KXTVS_FOCUSFRAME = 0x2000;
constexpr DWORD KXTVS_FOCUSRECT = 0x4000;
constexpr DWORD KXTVS_COLUMNS = 0x10000;
constexpr DWORD KXTVS_HEADER = 0x20000;
constexpr DWORD KXTVS_COLUMNLINES = 0x40000;
constexpr DWORD KXTVS_RESIZECOLUMNS = 0x80000;
constexpr DWORD KXTVS_HSCROLLALWAYS = 0x1000000;
constexpr DWORD KXTVS_NOHSCROLL = 0x2000000;
constexpr DWORD KXTVS_VSCROLLALWAYS = 0x4000000;
constexpr DWORD KXTVS_NOVSCROLL = 0x8000000;
constexpr DWORD KXTVS_EDITCELLS = 0x10000000;
constexpr DWORD KXTVS_NOTOOLTIPS = 0x20000000;

// Notification mask bits (ModifyExStyle).
constexpr DWORD KXTVN_MASK_ITEMEXPANDING = 0x1;
constexpr DWORD KXTVN_MASK_ITEMEXPANDED = 0x2;
constexpr DWORD KXTVN_MASK_SELCHANGING = 0x4;
constexpr DWORD KXTVN_MASK_SELCHANGED = 0x8;
constexpr DWORD KXTVN_MASK_DELETEITEM = 0x10;
constexpr DWORD KXTVN_MASK_ITEMCOLORS = 0x20;
constexpr DWORD KXTVN_MASK_CELLCOLORS = 0x40;
constexpr DWORD KXTVN_MASK_TOPINDEX = 0x80;
constexpr DWORD KXTVN_MASK_ENSUREVISIBLE = 0x100;
constexpr DWORD KXTVN_MASK_BEGINLABELEDIT = 0x200;
constexpr DWORD KXTVN_MASK_ENDLABELEDIT = 0x400;
constexpr DWORD KXTVN_MASK_COLUMNWIDTH = 0x800;

// Notification codes.
constexpr int TVN_SELCHANGING = -401;
constexpr int TVN_SELCHANGED = -402;
constexpr int TVN_ITEMEXPANDING = -405;
constexpr int TVN_ITEMEXPANDED = -406;
constexpr int TVN_BEGINDRAG = -407;
constexpr int TVN_BEGINRDRAG = -408;
constexpr int TVN_DELETEITEM = -409;
constexpr int TVN_BEGINLABELEDIT = -410;
constexpr int TVN_ENDLABELEDIT = -411;
constexpr int KXTVN_COLUMNWIDTH = -495;
constexpr int KXTVN_ENSUREVISIBLE = -496;
constexpr int KXTVN_TOPINDEX = -497;
constexpr int KXTVN_ITEMCOLORS = -498;

// Item state bits.
constexpr UINT TVIS_FOCUSED = 0x1;
constexpr UINT TVIS_SELECTED = 0x2;
constexpr UINT TVIS_EXPANDED = 0x20;
constexpr UINT TVIS_OVERLAYMASK = 0xF00;

// Expand actions.
constexpr UINT TVE_COLLAPSE = 1;
constexpr UINT TVE_EXPAND = 2;

// Hit-test flags.
constexpr UINT TVHT_NOWHERE = 0;
constexpr UINT TVHT_ONITEMICON = 0x2;
constexpr UINT TVHT_ONITEMLABEL = 0x4;
constexpr UINT TVHT_ONITEMSTATEICON = 0x40;
constexpr UINT TVHT_ONITEMBUTTON = 0x10;
constexpr UINT TVHT_TORIGHT = 0x400;
constexpr UINT TVHT_TOLEFT = 0x800;

// The control identifier of the view's control and of the header.
constexpr int kTreeViewControlId = 1891;
constexpr int kTreeHeaderId = 101;
constexpr int kLabelEditorId = 919;
constexpr UINT kLabelEditTimer = 1348;
constexpr int kLabelEditDelayMs = 512;

class CKXTreeNode;
using HTREEITEM = CKXTreeNode *;

// The reserved handles that name positions.
inline HTREEITEM TviRoot() {
  return reinterpret_cast<HTREEITEM>(-static_cast<INT_PTR>(0x10000));
}
inline HTREEITEM TviFirst() {
  return reinterpret_cast<HTREEITEM>(-static_cast<INT_PTR>(0xFFFF));
}
inline HTREEITEM TviLast() {
  return reinterpret_cast<HTREEITEM>(-static_cast<INT_PTR>(0xFFFE));
}

// One non-empty cell of a further column.
class KXUI_API CKXSubTreeNode {
 public:
  QString text;
  QRect rect;
  QSize extent;
};

// One item. Nodes belong to their control; callers hold handles only.
class KXUI_API CKXTreeNode {
 public:
  static constexpr DWORD kSignature = 0x53083;
  CKXTreeNode();
  virtual ~CKXTreeNode();
  CKXTreeNode(const CKXTreeNode &) = delete;
  CKXTreeNode &operator=(const CKXTreeNode &) = delete;

  DWORD signature = kSignature;
  CKXTreeNode *parent = nullptr;
  CKXTreeNode *firstChild = nullptr;
  CKXTreeNode *nextSibling = nullptr;
  CKXTreeNode *prevSibling = nullptr;
  CKXTreeNode *lastChild = nullptr;
  CKXTreeNode *nextShown = nullptr;
  CKXTreeNode *prevShown = nullptr;
  DWORD level = 0;
  DWORD_PTR data = 0;
  QString text;
  std::map<WORD, std::unique_ptr<CKXSubTreeNode>> cells;
  int image = 0;
  int selectedImage = 0;
  DWORD mark = 0;
  DWORD state = 0;
  QRect rowRect;
  QRect labelRect;
  QSize textExtent;

  bool Expanded() const { return (state & TVIS_EXPANDED) != 0; }
  bool Placeholder() const { return (mark & 1) != 0; }
};

// The tree-view notification record: action, old and new item, drag point.
struct KXUI_API NMTREEVIEW : kx::docview::NotifyHeader {
  UINT action = 0;
  HTREEITEM itemOld = nullptr;
  HTREEITEM itemNew = nullptr;
  UINT stateNew = 0;
  LPARAM paramNew = 0;
  QPoint ptDrag;
};

// The label-edit record.
struct KXUI_API NMTVDISPINFO : kx::docview::NotifyHeader {
  HTREEITEM hItem = nullptr;
  UINT state = 0;
  LPARAM lParam = 0;
  QString text;
  bool hasText = false;
  int iImage = 0;  // the column
};

// Colours of one row or cell, which the parent may change; also the
// record of KXTVN_COLUMNWIDTH (column, old and new width).
struct KXUI_API NMKXTREEITEM : kx::docview::NotifyHeader {
  HTREEITEM hItem = nullptr;
  BOOL selected = FALSE;
  int column = 0;
  QColor text, background, selectedText, selectedBackground;
  int oldWidth = 0;
  int newWidth = 0;
};

// A scroll bar that keeps 32-bit range, page and positions and hands the
// bound bar values divided by a factor, so that large ranges still scroll.
class KXUI_API CKXLargeScrollBar {
 public:
  CKXLargeScrollBar() = default;
  explicit CKXLargeScrollBar(QScrollBar *bar) : bar_(bar) {}
  BOOL BindToControl(QScrollBar *bar);
  int GetPos() const { return pos_; }
  int GetTrackPos() const { return trackPos_; }
  int GetFactor() const { return factor_; }
  int GetMin() const { return min_; }
  int GetMax() const { return max_; }
  int GetPage() const { return page_; }
  int GetLastPos() const { return max_ - page_; }
  // The range sets the factor; page and positions are scaled with it.
  void SetRange(int minimum, int maximum);
  void SetPage(int page);
  void SetTrackPos(int pos) { trackPos_ = pos; }
  void SetScrollPos(int pos);
  void ShowScrollBar(bool show);
  // The platform value of a full-scale one.
  int Scaled(int value) const { return value / factor_; }
  QScrollBar *Bar() const { return bar_; }

 private:
  void Push();
  QScrollBar *bar_ = nullptr;
  int pos_ = 0, trackPos_ = 0, min_ = 0, max_ = 0, page_ = 0, factor_ = 1;
};

// The screen rectangle of a tooltip showing text of width textWidth over a
// label at `rect` (screen coordinates), kept on a screen of the given width.
KXUI_API QRect ToolTipRect(const QRect &rect, int textWidth, int offset, int screenWidth);

// A borderless pop-up that shows the full text of a clipped label over it;
// it hides as soon as the pointer leaves it or the user types or clicks,
// handing the key or click on to the window beneath.
class KXUI_API ToolTipCtrl : public QWidget {
 public:
  explicit ToolTipCtrl(QWidget *owner);
  // rect in the owner's coordinates.
  void Show(const QRect &rect, const QString &text, int offset, int textX);
  void Hide();
  QString Text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  QWidget *owner_;
  QString text_;
  int textX_ = 2;
};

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
  void SetWindowStyle(DWORD style) { style_ = style; }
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
  bool IsShown(const CKXTreeNode *node) const;
  void DestroyNode(CKXTreeNode *node, bool *wasSelected, bool *wasTop);
  void DeleteChildren(CKXTreeNode *node, bool *wasSelected, bool *wasTop);
  void AfterExpand(CKXTreeNode *node, UINT action, bool collapsed);
  void ExpandAllBelow(CKXTreeNode *node);
  int RowExtent(const CKXTreeNode *node) const;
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

  CKXFlatHeaderCtrl98 *header_ = nullptr;
  QPointer<ToolTipCtrl> tip_;
};

// The flat header above the tree's rows: items with a width, title,
// alignment, image and bitmap, an extended record per item, a sort arrow,
// automatic sizing to fill the parent, divider dragging with tracking
// notifications, reordering by drag with a floating copy of the item and a
// drop marker, and tooltips per item.
struct KXUI_API HDITEMEX {
  DWORD style = 0;  // 4: fixed width, 0x10: may not leave the header
  int minWidth = 0;
  int maxWidth = 0;  // 0 or less: 16384
  QString tooltip;
};
constexpr DWORD HDIS_FIXEDWIDTH = 0x4;
constexpr DWORD HDIS_NOTOUTSIDE = 0x10;

// Item format bits.
constexpr int HDF_LEFT = 0x0;
constexpr int HDF_RIGHT = 0x1;
constexpr int HDF_CENTER = 0x2;
constexpr int HDF_JUSTIFYMASK = 0x3;
constexpr int HDF_IMAGE = 0x800;
constexpr int HDF_BITMAP_ON_RIGHT = 0x1000;
constexpr int HDF_BITMAP = 0x2000;
constexpr int HDF_STRING = 0x4000;

constexpr int HDN_ITEMCHANGING = -300;
constexpr int HDN_ITEMCHANGED = -301;
constexpr int HDN_BEGINTRACK = -306;
constexpr int HDN_ENDTRACK = -307;
constexpr int HDN_BEGINDRAG = -310;
constexpr int HDN_ENDDRAG = -311;

// Options of SetOption.
constexpr int kHeaderSpacing = 1;
constexpr int kHeaderSortArrowSize = 2;
constexpr int kHeaderBorderedLayout = 3;
constexpr int kHeaderDragCursor = 4;
constexpr int kHeaderDropTarget = 5;
constexpr int kHeaderToolTips = 6;
constexpr int kHeaderAutoSize = 7;

struct KXUI_API NMHEADER : kx::docview::NotifyHeader {
  int iItem = -1;
  int iButton = 0;
  int width = 0;
};

// Where the parts of one header item go inside its rectangle (already
// narrowed by the spacing); an empty rectangle for a part not drawn.
struct KXUI_API HeaderItemParts {
  QRect image, text, bitmap, arrow;
};
KXUI_API HeaderItemParts LayoutHeaderItem(const QRect &rect, int format, const QSize &image, int textWidth,
                                          const QSize &bitmap, const QSize &arrow, bool sorted, int spacing);

class KXUI_API CKXFlatHeaderCtrl98 : public QWidget {
 public:
  struct Item {
    QString text;
    int format = HDF_STRING;
    int width = 0;
    int image = -1;
    QPixmap bitmap;
    HDITEMEX ex;
  };
  explicit CKXFlatHeaderCtrl98(QWidget *parent = nullptr);
  ~CKXFlatHeaderCtrl98() override;
  // align: 0 left, 1 right, 2 centre.
  int InsertItem(int index, const QString &text, int align, int width);
  BOOL DeleteItem(int index);
  int GetItemCount() const { return static_cast<int>(items_.size()); }
  int GetItemWidth(int index) const;
  BOOL SetItemWidth(int index, int width);
  QString GetItemText(int index) const;
  // An image of the header's list (HDF_IMAGE), a bitmap at the left or
  // right end (HDF_BITMAP, HDF_BITMAP_ON_RIGHT); -1 / a null bitmap: none.
  BOOL SetItemImage(int index, int image);
  BOOL SetItemBitmap(int index, const QPixmap &bitmap, bool onRight);
  int GetItemFormat(int index) const;
  void SetImageList(const kx::qt::ImageList *images);
  BOOL SetItemEx(int index, const HDITEMEX &ex);
  BOOL GetItemEx(int index, HDITEMEX *ex) const;
  QRect GetItemRect(int index) const;  // by index, in display order
  int OrderToIndex(int position) const { return order_[position]; }
  std::vector<int> GetOrder() const { return order_; }
  // The options above; option 5 takes the drop-target window as a pointer.
  BOOL SetOption(int option, LPARAM value);
  // The item that shows the sort arrow (-1 none); direction 1 up, 0 down.
  void SetSortItem(int item, int direction);
  int GetSortItem() const { return sortItem_; }
  // Reordering by drag (the header style HDS_DRAGDROP).
  void SetDragDrop(bool on) { dragAllowed_ = on; }
  void AutoSize(int fixedItem);
  // The header's rectangle in a parent area: with the bordered layout one
  // border width wider on either side, so its outer frame is hidden.
  QRect Layout(const QRect &area);
  // Draws image, text, bitmap and sort arrow of one item in `rect`.
  virtual void DrawItemContent(QPainter &painter, const QRect &rect, const Item &item, bool sorted,
                               int direction);
  // The divider a drag of `item` to x shows: -1 for none or its own.
  int DropDividerAt(int item, int x) const;
  int HotDivider() const { return hotDivider_; }
  // Shows the drop marker at a divider (byPoint: value packs a screen
  // point, x in the low and y in the high 16 bits); the divider.
  int SetHotDivider(bool byPoint, LPARAM value);
  // Ends a drag of `item` at the divider: the parent may keep the order.
  void EndDrag(int item, int divider);
  // Stops a drag without a drop.
  void CancelMode();
  // 0 over the header, 1 over the drop target, 2 not droppable, -1 elsewhere.
  int DragCursorState() const { return cursorState_; }
  QWidget *DragWindow() const { return dragWnd_; }
  QWidget *DropMarker() const { return dropWnd_; }
  // The tooltip text of the item under a point (empty: no tip).
  QString ToolTipAt(const QPoint &point) const;
  // Divider tracking, told to the owner: HDN_BEGINTRACK, HDN_ITEMCHANGING
  // (the width as it follows the pointer) and HDN_ENDTRACK.
  std::function<void(int code, int index, int width)> onTrack;

 protected:
  bool event(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;

 private:
  friend class CFHDragWnd;
  int ItemAt(int x, bool *onDivider) const;
  int Left(int position) const;
  int PositionOf(int index) const;
  void DragTo(const QPoint &global);
  void StartDrag(const QPoint &global);
  void StopDrag();
  void Track(int code, int index);
  std::vector<Item> items_;
  std::vector<int> order_;
  const kx::qt::ImageList *images_ = nullptr;
  QSize imageSize_;
  QSize arrowSize_{8, 8};
  int spacing_ = 6;
  bool bordered_ = false;
  int dragCursor_ = 0;
  QPointer<QWidget> dropTarget_;
  QRect dropRect_;
  int cursorState_ = 0;
  bool toolTips_ = false;
  bool autoSize_ = false;
  bool autoSizing_ = false;
  bool dragAllowed_ = false;
  int pressed_ = -1;
  bool resizing_ = false;
  bool dragging_ = false;
  bool dragRefused_ = false;
  QPoint pressPoint_;
  int pressWidth_ = 0;
  int hotDivider_ = -1;
  int sortItem_ = -1;
  int sortDirection_ = 0;
  QWidget *dragWnd_ = nullptr;
  QWidget *dropWnd_ = nullptr;
};

// The view that shows one tree control filling it (control id 1891).
class KXUI_API CKXTreeView : public kx::docview::View {
 public:
  explicit CKXTreeView(QWidget *parent = nullptr);
  ~CKXTreeView() override;
  CKXTreeCtrl &GetTreeCtrl() { return *tree_; }

 private:
  CKXTreeCtrl *tree_;
};

}  // namespace kx::ui
