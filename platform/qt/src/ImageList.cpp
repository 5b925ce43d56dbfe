// Image lists, masks, disabled twins and bitmap resources.
#include "kxqt/ImageList.h"

#include <QHash>
#include <QMutex>
#include <QPainter>

namespace kx::qt {
namespace {

// The pixel loops below read each row as an array of QRgb, which needs 32 bits a pixel whatever
// format the source had.
QImage ToArgb(const QImage &image) {
  return image.convertToFormat(QImage::Format_ARGB32);
}

struct ResourceTable {
  QMutex mutex;
  QHash<QString, BitmapLoader> loaders;
};

ResourceTable &Resources() {
  // Created on the first call, so a registration made while other files' static objects are being
  // built already finds a table.
  static ResourceTable table;
  return table;
}

}  // namespace

QImage ApplyMaskColor(const QImage &image, const QColor &mask) {
  QImage out = ToArgb(image);
  // The alpha byte is left out of the comparison: a pixel matches by colour alone, and a
  // half-transparent one in the mask colour is cleared too.
  const QRgb key = mask.rgb() & 0xFFFFFFu;
  // The size and the pixels asked for once: each call is one into the
  // library, for every pixel of every image of a list.
  const int width = out.width(), height = out.height();
  // An image that already was ARGB32 still shares its pixels with the caller's; the non-const
  // bits() detaches the copy, so the writes below stay out of the source.
  uchar *bits = out.bits();
  const qsizetype stride = out.bytesPerLine();
  for (int y = 0; y < height; ++y) {
    auto *line = reinterpret_cast<QRgb *>(bits + y * stride);
    for (int x = 0; x < width; ++x)
      if ((line[x] & 0xFFFFFFu) == key) line[x] = 0;
  }
  return out;
}

QImage DisabledTwin(const QImage &image) {
  QImage out = ToArgb(image);
  const int width = out.width(), height = out.height();
  uchar *bits = out.bits();
  const qsizetype stride = out.bytesPerLine();
  for (int y = 0; y < height; ++y) {
    auto *line = reinterpret_cast<QRgb *>(bits + y * stride);
    for (int x = 0; x < width; ++x) {
      QRgb p = line[x];
      int alpha = qAlpha(p);
      // Fully transparent pixels stay as they are, so areas cleared by a mask remain clear in the
      // twin.
      if (!alpha) continue;
      // Grey by luminance, pulled towards white, a little see-through.
      int grey = qGray(p);
      // Maps 0..255 onto 128..255: black becomes 128 and white stays 255. An opaque pixel ends
      // with alpha 255 * 3 / 4 = 191.
      grey = 128 + grey / 2;
      line[x] = qRgba(grey, grey, grey, alpha * 3 / 4);
    }
  }
  return out;
}

void ImageList::SetSize(int width, int height) {
  width_ = width;
  height_ = height;
  // Every image has the list's size, so those of the old size cannot stay.
  Clear();
}

// The five vectors share one index. The caches go with the images, or a new image at an old index
// would show its predecessor's twin, pixmap or icon.
void ImageList::Clear() {
  images_.clear();
  disabled_.clear();
  pixmaps_.clear();
  disabledPixmaps_.clear();
  icons_.clear();
}

// Returns the new index, or -1 for a null image or one of another size. The caches are not touched
// here; they grow when something is asked of them.
int ImageList::Add(const QImage &image, std::optional<QColor> mask) {
  if (image.isNull() || image.width() != width_ || image.height() != height_) return -1;
  images_.push_back(mask ? ApplyMaskColor(image, *mask) : ToArgb(image));
  return Count() - 1;
}

int ImageList::AddStrip(const QImage &strip, std::optional<QColor> mask) {
  if (strip.isNull() || strip.height() != height_ || width_ <= 0) return -1;
  int first = Count();
  // Only whole cells are taken: a strip 100 wide with 32-wide images gives three, at x = 0, 32 and
  // 64, and the last 4 columns are dropped.
  for (int x = 0; x + width_ <= strip.width(); x += width_) Add(strip.copy(x, 0, width_, height_), mask);
  return Count() > first ? first : -1;
}

bool ImageList::LoadStrip(const QImage &strip, std::optional<QColor> mask) {
  if (strip.isNull() || strip.height() <= 0) return false;
  // Cells are square with the strip's height, so 64 x 16 gives four images of 16 x 16. The list is
  // emptied first: a strip narrower than it is high leaves it empty and returns false.
  SetSize(strip.height(), strip.height());
  return AddStrip(strip, mask) >= 0;
}

bool ImageList::Replace(int index, const QImage &image) {
  if (index < 0 || index >= Count() || image.size() != QSize(width_, height_)) return false;
  images_[static_cast<size_t>(index)] = ToArgb(image);
  // A cache may be shorter than the image list, hence the check before each access. A null entry
  // means "not built yet", so the next request builds it from the new image.
  if (static_cast<size_t>(index) < disabled_.size()) disabled_[static_cast<size_t>(index)] = QImage();
  for (auto *pixmaps : {&pixmaps_, &disabledPixmaps_})
    if (static_cast<size_t>(index) < pixmaps->size()) (*pixmaps)[static_cast<size_t>(index)] = QPixmap();
  if (static_cast<size_t>(index) < icons_.size()) icons_[static_cast<size_t>(index)] = QIcon();
  return true;
}

QImage ImageList::Image(int index) const {
  if (index < 0 || index >= Count()) return {};
  return images_[static_cast<size_t>(index)];
}

QImage ImageList::DisabledImage(int index) const {
  if (index < 0 || index >= Count()) return {};
  // Sized before the reference below is taken, since growing the vector would invalidate it.
  if (disabled_.size() < images_.size()) disabled_.resize(images_.size());
  auto &twin = disabled_[static_cast<size_t>(index)];
  if (twin.isNull()) twin = DisabledTwin(images_[static_cast<size_t>(index)]);
  return twin;
}

QPixmap ImageList::Pixmap(int index, bool enabled) const {
  if (index < 0 || index >= Count()) return {};
  std::vector<QPixmap> &pixmaps = enabled ? pixmaps_ : disabledPixmaps_;
  if (pixmaps.size() < images_.size()) pixmaps.resize(images_.size());
  QPixmap &pixmap = pixmaps[static_cast<size_t>(index)];
  // DisabledImage may grow its own vector here, but not the one that `pixmap` refers into, so the
  // reference holds.
  if (pixmap.isNull()) pixmap = QPixmap::fromImage(enabled ? Image(index) : DisabledImage(index));
  return pixmap;
}

QIcon ImageList::Icon(int index) const {
  if (index < 0 || index >= Count()) return {};
  if (icons_.size() < images_.size()) icons_.resize(images_.size());
  QIcon &icon = icons_[static_cast<size_t>(index)];
  // Both states are built at the first request and kept; later calls return the stored icon until
  // Replace or Clear drops it.
  if (icon.isNull()) {
    icon.addPixmap(Pixmap(index, true), QIcon::Normal);
    icon.addPixmap(Pixmap(index, false), QIcon::Disabled);
  }
  return icon;
}

void ImageList::Draw(QPainter &painter, int index, const QPoint &pos, bool enabled) const {
  if (index < 0 || index >= Count()) return;
  painter.drawImage(pos, enabled ? images_[static_cast<size_t>(index)] : DisabledImage(index));
}

void ImageList::SetOverlayImage(int image, int overlay) {
  // Slots run from 1 to 15; a number outside that range is ignored here and read back as -1.
  if (overlay >= 1 && overlay <= 15) overlays_[overlay] = image;
}

int ImageList::OverlayImage(int overlay) const {
  return overlay >= 1 && overlay <= 15 ? overlays_[overlay] : -1;
}

void ImageList::DrawOverlay(QPainter &painter, int overlay, const QPoint &pos) const {
  // A slot out of range arrives as index -1, which Draw skips.
  Draw(painter, OverlayImage(overlay), pos);
}

QIcon FamilyIcon(const std::vector<const ImageList *> &lists, int index) {
  QIcon icon;
  for (const auto *list : lists) {
    // A null list, or one too short for the index, adds nothing, so the icon holds only the sizes
    // that exist and is empty when there are none.
    if (!list || index < 0 || index >= list->Count()) continue;
    icon.addPixmap(list->Pixmap(index, true), QIcon::Normal);
    icon.addPixmap(list->Pixmap(index, false), QIcon::Disabled);
  }
  return icon;
}

void RegisterBitmapResource(const QString &name, BitmapLoader loader) {
  auto &table = Resources();
  QMutexLocker lock(&table.mutex);
  table.loaders.insert(name.toUpper(), std::move(loader));
}

QImage LoadBitmapResource(const QString &name) {
  // The loader is copied out under the lock and called after it is released. A loader that itself
  // loads or registers a bitmap would otherwise deadlock on the mutex, which is not recursive.
  BitmapLoader loader;
  {
    auto &table = Resources();
    QMutexLocker lock(&table.mutex);
    loader = table.loaders.value(name.toUpper());
  }
  if (loader) return loader();
  // The table is searched without regard to case, but this path uses the name as it was given.
  return QImage(QStringLiteral(":/bitmaps/%1.png").arg(name));
}

// Class 1 turns "open" into "open_120" and class 2 into "open_144"; any other class keeps the
// plain name.
QString FamilyResourceName(const QString &base, int dpiClass) {
  switch (dpiClass) {
    case 1:
      return base + "_120";
    case 2:
      return base + "_144";
    default:
      return base;
  }
}

}  // namespace kx::qt
