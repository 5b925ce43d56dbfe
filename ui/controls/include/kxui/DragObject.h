// Drag data of modules and groups between the windows of one program: a
// chain of 40-byte global memory blocks (a header, then one block per item)
// with markers, handed to the drag machinery as an in-process QMimeData.
//
// Header block (little-endian): kind at 0, hot spot x and y at 4 and 8, the
// image list of the drag picture at 16 (8 bytes), marker 0x07458326 at 24,
// address of the first item at 32 (0 for none). Item block: marker
// 0x08634123 at 0, first and second value at 8 and 16, the block's own
// handle at 24, address of the next item at 32 (0 for the last).
//
// The addresses are valid only in the process that built the chain. Data is
// taken back only when every block it names is a live block this process
// allocated, and data from another process is refused.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

#include "kxqt/ImageList.h"
#include "kxui/Export.h"
#include "platform/globalmem.h"

class QMimeData;

namespace kx::ui {

inline constexpr uint32_t kDragHeaderMarker = 0x07458326u;
inline constexpr uint32_t kDragItemMarker = 0x08634123u;
inline constexpr size_t kDragBlockBytes = 40;

// One dragged item as a drop target walks it.
struct DragItem {
  uint64_t value1 = 0;
  uint64_t value2 = 0;
};

class KXUI_API CDragObject {
 public:
  CDragObject();
  virtual ~CDragObject();
  CDragObject(const CDragObject &) = delete;
  CDragObject &operator=(const CDragObject &) = delete;

  // Starts new data: the header with kind, hot spot and the drag picture
  // (owned by the data from now on; freed by Free). 0 when no memory.
  BOOL Create(int kind, int hotX, int hotY, std::unique_ptr<kx::qt::ImageList> image);
  // Appends an item; 0 when the object holds no header or no memory.
  BOOL AddItem(uint64_t value1, uint64_t value2);
  // Unlocks the chain and hands over the header's handle; 0 without header.
  HGLOBAL Detach();
  // Takes data back: 1 when the header and its first item carry their
  // markers and every block of the chain is a live block of this process.
  // The header stays held even when refused, for Detach or Free.
  BOOL Attach(HGLOBAL header);
  // Attach for the handle DATA carries; false, holding nothing, when it
  // carries none or the chain is refused.
  bool AttachMimeData(const QMimeData *data);
  // The first item, each next one, then null once, then the first again.
  const DragItem *GetNextItem();
  // Frees the chain and the drag picture; the items' values are not freed.
  void Free();

  bool HasData() const { return header_ != nullptr; }
  int Kind() const;
  // The drag picture of the data held, or null.
  kx::qt::ImageList *Image() const;

  // The MIME type of the data, and the data as an in-process QMimeData
  // (carrying this process's token with the handle).
  static QString MimeType();
  static std::unique_ptr<QMimeData> MakeMimeData(HGLOBAL header);
  // The handle a QMimeData carries; null when it has none or came from
  // another process.
  static HGLOBAL HandleFromMimeData(const QMimeData *data);
  // The kind of this process's drag data that DATA carries; 0 when it
  // carries none or its chain is not intact. The data stays with the drag.
  static int KindOfMimeData(const QMimeData *data);

 private:
  bool LockChain();

  HGLOBAL handle_ = nullptr;
  uint8_t *header_ = nullptr;
  const uint8_t *cursor_ = nullptr;
  bool cursorDone_ = false;
  DragItem current_;
};

// The picture that follows the mouse over a drop target: the drag data's
// image list, shown but not owned.
class KXUI_API CDragSprite {
 public:
  CDragSprite();
  virtual ~CDragSprite();
  void SetImageList(kx::qt::ImageList *list) { list_ = list; }
  kx::qt::ImageList *ImageList() const { return list_; }
  // The first image of the list, or a null pixmap.
  QPixmap Picture() const;

 private:
  kx::qt::ImageList *list_ = nullptr;
};

}  // namespace kx::ui
