// Drag data: the chain of header and item blocks, handing it over and
// taking it back, and its in-process MIME form.
#include "kxui/DragObject.h"

#include <sys/random.h>
#include <unistd.h>

#include <QMimeData>
#include <QtEndian>
#include <cstring>
#include <mutex>
#include <set>

namespace kx::ui {
namespace {

// Offsets in the blocks.
constexpr size_t kHeaderKind = 0, kHeaderHotX = 4, kHeaderHotY = 8, kHeaderImage = 16, kHeaderMarker = 24,
                 kHeaderFirst = 32;
constexpr size_t kItemMarker = 0, kItemValue1 = 8, kItemValue2 = 16, kItemHandle = 24, kItemNext = 32;
// More items than any drag of a window holds: a longer chain is damaged.
constexpr int kMaxItems = 1 << 20;

uint32_t Read32(const uint8_t *block, size_t offset) {
  return qFromLittleEndian<uint32_t>(block + offset);
}
uint64_t Read64(const uint8_t *block, size_t offset) {
  return qFromLittleEndian<uint64_t>(block + offset);
}
void Write32(uint8_t *block, size_t offset, uint32_t value) {
  qToLittleEndian<uint32_t>(value, block + offset);
}
void Write64(uint8_t *block, size_t offset, uint64_t value) {
  qToLittleEndian<uint64_t>(value, block + offset);
}

// The blocks and drag pictures made by drag data of this process: nothing
// else is ever followed.
struct Registry {
  std::mutex mutex;
  std::set<HGLOBAL> blocks;
  std::set<kx::qt::ImageList *> images;
};

Registry &Made() {
  static Registry *registry = new Registry;
  return *registry;
}

bool IsDragBlock(HGLOBAL handle) {
  std::lock_guard lock(Made().mutex);
  return handle && Made().blocks.count(handle) && GlobalSize(handle) >= kDragBlockBytes;
}

// The live drag block that starts at an address, or null.
HGLOBAL BlockAt(uint64_t address) {
  HGLOBAL handle = GlobalHandle(reinterpret_cast<const void *>(static_cast<uintptr_t>(address)));
  return IsDragBlock(handle) ? handle : nullptr;
}

uint8_t *NewBlock(HGLOBAL *handle) {
  *handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, kDragBlockBytes);
  if (!*handle) return nullptr;
  auto *block = static_cast<uint8_t *>(GlobalLock(*handle));
  if (!block) {
    GlobalFree(*handle);
    return nullptr;
  }
  std::lock_guard lock(Made().mutex);
  Made().blocks.insert(*handle);
  return block;
}

void FreeBlock(HGLOBAL handle) {
  {
    std::lock_guard lock(Made().mutex);
    Made().blocks.erase(handle);
  }
  GlobalFree(handle);
}

// A random token of this process, carried with the handle in MIME data.
const QByteArray &ProcessToken() {
  static const QByteArray token = [] {
    QByteArray bytes(16, '\0');
    if (getrandom(bytes.data(), static_cast<size_t>(bytes.size()), 0) != bytes.size()) {
      // Without the system's random source the token still names this process.
      const auto fallback = reinterpret_cast<uintptr_t>(&bytes) ^ static_cast<uintptr_t>(getpid());
      std::memcpy(bytes.data(), &fallback, sizeof fallback);
    }
    return bytes;
  }();
  return token;
}

}  // namespace

CDragObject::CDragObject() = default;
CDragObject::~CDragObject() = default;

BOOL CDragObject::Create(int kind, int hotX, int hotY, std::unique_ptr<kx::qt::ImageList> image) {
  HGLOBAL handle = nullptr;
  uint8_t *header = NewBlock(&handle);
  if (!header) return FALSE;
  handle_ = handle;
  header_ = header;
  cursor_ = nullptr;
  cursorDone_ = false;
  Write32(header, kHeaderKind, static_cast<uint32_t>(kind));
  Write32(header, kHeaderHotX, static_cast<uint32_t>(hotX));
  Write32(header, kHeaderHotY, static_cast<uint32_t>(hotY));
  if (image) {
    std::lock_guard lock(Made().mutex);
    Made().images.insert(image.get());
    Write64(header, kHeaderImage, reinterpret_cast<uintptr_t>(image.release()));
  }
  Write32(header, kHeaderMarker, kDragHeaderMarker);
  Write64(header, kHeaderFirst, 0);
  return TRUE;
}

BOOL CDragObject::AddItem(uint64_t value1, uint64_t value2) {
  if (!header_) return FALSE;
  HGLOBAL handle = nullptr;
  uint8_t *item = NewBlock(&handle);
  if (!item) return FALSE;
  Write32(item, kItemMarker, kDragItemMarker);
  Write64(item, kItemValue1, value1);
  Write64(item, kItemValue2, value2);
  Write64(item, kItemHandle, reinterpret_cast<uintptr_t>(handle));
  Write64(item, kItemNext, 0);
  // Appended at the end of the chain.
  uint8_t *last = nullptr;
  for (uint64_t next = Read64(header_, kHeaderFirst); next; next = Read64(last, kItemNext))
    last = reinterpret_cast<uint8_t *>(static_cast<uintptr_t>(next));
  Write64(last ? last : header_, last ? kItemNext : kHeaderFirst, reinterpret_cast<uintptr_t>(item));
  return TRUE;
}

HGLOBAL CDragObject::Detach() {
  if (!header_) return nullptr;
  int count = 0;
  for (uint64_t next = Read64(header_, kHeaderFirst); next && count < kMaxItems; ++count) {
    HGLOBAL block = BlockAt(next);
    if (!block) break;
    const auto *item = reinterpret_cast<const uint8_t *>(static_cast<uintptr_t>(next));
    next = Read64(item, kItemNext);
    GlobalUnlock(block);
  }
  GlobalUnlock(handle_);
  HGLOBAL handle = handle_;
  header_ = nullptr;
  handle_ = nullptr;
  cursor_ = nullptr;
  cursorDone_ = false;
  return handle;
}

BOOL CDragObject::Attach(HGLOBAL header) {
  cursor_ = nullptr;
  cursorDone_ = false;
  if (!IsDragBlock(header)) return FALSE;
  auto *bytes = static_cast<uint8_t *>(GlobalLock(header));
  if (!bytes) return FALSE;
  handle_ = header;
  header_ = bytes;
  if (Read32(bytes, kHeaderMarker) != kDragHeaderMarker) return FALSE;
  const uint64_t first = Read64(bytes, kHeaderFirst);
  HGLOBAL firstBlock = BlockAt(first);
  if (!firstBlock || Read32(reinterpret_cast<const uint8_t *>(static_cast<uintptr_t>(first)), kItemMarker) !=
                         kDragItemMarker)
    return FALSE;
  return LockChain() ? TRUE : FALSE;
}

// Locks every item block again through its own handle; each must be a live
// drag block of this process that starts where the chain points, and the
// chain must end.
bool CDragObject::LockChain() {
  int count = 0;
  for (uint64_t next = Read64(header_, kHeaderFirst); next; ++count) {
    HGLOBAL block = BlockAt(next);
    if (!block || count >= kMaxItems) return false;
    const auto *item = reinterpret_cast<const uint8_t *>(static_cast<uintptr_t>(next));
    HGLOBAL own = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(Read64(item, kItemHandle)));
    if (own != block || GlobalLock(own) != item) return false;
    next = Read64(item, kItemNext);
  }
  return true;
}

const DragItem *CDragObject::GetNextItem() {
  if (!header_) return nullptr;
  const uint64_t first = Read64(header_, kHeaderFirst);
  if (!first) return nullptr;
  uint64_t next = 0;
  if (cursor_) {
    next = Read64(cursor_, kItemNext);
  } else if (cursorDone_) {
    cursorDone_ = false;
    next = first;
  } else {
    next = first;
  }
  if (!next || !BlockAt(next)) {
    cursor_ = nullptr;
    cursorDone_ = true;
    return nullptr;
  }
  cursor_ = reinterpret_cast<const uint8_t *>(static_cast<uintptr_t>(next));
  current_.value1 = Read64(cursor_, kItemValue1);
  current_.value2 = Read64(cursor_, kItemValue2);
  return &current_;
}

void CDragObject::Free() {
  if (!header_) return;
  int count = 0;
  for (uint64_t next = Read64(header_, kHeaderFirst); next && count < kMaxItems; ++count) {
    HGLOBAL block = BlockAt(next);
    if (!block) break;
    next = Read64(reinterpret_cast<const uint8_t *>(static_cast<uintptr_t>(next)), kItemNext);
    GlobalUnlock(block);
    FreeBlock(block);
  }
  if (kx::qt::ImageList *image = Image()) {
    {
      std::lock_guard lock(Made().mutex);
      Made().images.erase(image);
    }
    delete image;
  }
  Write64(header_, kHeaderImage, 0);
  GlobalUnlock(handle_);
  FreeBlock(handle_);
  header_ = nullptr;
  handle_ = nullptr;
  cursor_ = nullptr;
  cursorDone_ = false;
}

int CDragObject::Kind() const {
  return header_ ? static_cast<int>(Read32(header_, kHeaderKind)) : 0;
}

kx::qt::ImageList *CDragObject::Image() const {
  if (!header_) return nullptr;
  auto *image = reinterpret_cast<kx::qt::ImageList *>(static_cast<uintptr_t>(Read64(header_, kHeaderImage)));
  std::lock_guard lock(Made().mutex);
  return image && Made().images.count(image) ? image : nullptr;
}

QString CDragObject::MimeType() {
  return QStringLiteral("application/x-korinex-drag-data");
}

std::unique_ptr<QMimeData> CDragObject::MakeMimeData(HGLOBAL header) {
  auto data = std::make_unique<QMimeData>();
  QByteArray bytes = ProcessToken();
  QByteArray handle(8, '\0');
  qToLittleEndian<uint64_t>(reinterpret_cast<uintptr_t>(header), handle.data());
  data->setData(MimeType(), bytes + handle);
  return data;
}

HGLOBAL CDragObject::HandleFromMimeData(const QMimeData *data) {
  if (!data || !data->hasFormat(MimeType())) return nullptr;
  const QByteArray bytes = data->data(MimeType());
  const QByteArray &token = ProcessToken();
  if (bytes.size() != token.size() + 8 || !bytes.startsWith(token)) return nullptr;
  return reinterpret_cast<HGLOBAL>(
      static_cast<uintptr_t>(qFromLittleEndian<uint64_t>(bytes.constData() + token.size())));
}

bool CDragObject::AttachMimeData(const QMimeData *data) {
  HGLOBAL handle = HandleFromMimeData(data);
  if (handle && Attach(handle)) return true;
  (void)Detach();
  return false;
}

int CDragObject::KindOfMimeData(const QMimeData *data) {
  CDragObject drag;
  const int kind = drag.AttachMimeData(data) ? drag.Kind() : 0;
  (void)drag.Detach();  // the data stays with the drag
  return kind;
}

CDragSprite::CDragSprite() = default;
CDragSprite::~CDragSprite() = default;

QPixmap CDragSprite::Picture() const {
  return list_ && list_->Count() > 0 ? list_->Pixmap(0) : QPixmap();
}

}  // namespace kx::ui
