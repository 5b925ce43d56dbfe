// The flat header above the tree's rows: items with a width, title,
// alignment, image and bitmap, an extended record per item, a sort arrow,
// automatic sizing to fill the parent, divider dragging with tracking
// notifications, reordering by drag with a floating copy of the item and a
// drop marker, and tooltips per item.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "kxdocview/Notify.h"
#include "kxui/Export.h"
#include "platform/types.h"

namespace kx::qt {
class ImageList;
}

namespace kx::ui {

// The extended record of one header item.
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

}  // namespace kx::ui
