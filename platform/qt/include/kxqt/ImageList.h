// Image lists: square images of one size cut from bitmap strips, with a mask
// colour that turns into transparency, disabled twins, overlay images and
// icons of several sizes for DPI families ("NAME", "NAME_120", "NAME_144").
//
// Bitmap resources are looked up by name: a program registers a loader per
// name (the project's own icon set registers its strips this way), and a
// name without a loader is looked for as ":/bitmaps/<name>.png".
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "kxqt/Export.h"

class QPainter;

namespace kx::qt {

// The image with every pixel of exactly the mask colour made transparent.
KXQT_API QImage ApplyMaskColor(const QImage &image, const QColor &mask);
// The grey, lightened version of an image that a disabled button shows.
KXQT_API QImage DisabledTwin(const QImage &image);

class KXQT_API ImageList {
 public:
  ImageList() = default;
  ImageList(int width, int height) : width_(width), height_(height) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Count() const { return static_cast<int>(images_.size()); }
  // Sets the size; the images go.
  void SetSize(int width, int height);
  void Clear();

  // Adds one image of the list's size (the mask colour, when given, becomes
  // transparent). The index of the new image, -1 when the size differs.
  int Add(const QImage &image, std::optional<QColor> mask = std::nullopt);
  // Adds the squares of a strip whose height is the list's height, left to
  // right. The index of the first, -1 when the height differs.
  int AddStrip(const QImage &strip, std::optional<QColor> mask = std::nullopt);
  // Clears the list, makes it square at the strip's height and adds the strip.
  bool LoadStrip(const QImage &strip, std::optional<QColor> mask = std::nullopt);
  bool Replace(int index, const QImage &image);

  // The image (ARGB, transparent where masked); a null image out of range.
  QImage Image(int index) const;
  QImage DisabledImage(int index) const;
  // Normal and disabled modes of one image. Pixmaps and icons are made once
  // per index and given again until its image changes, so that views
  // painting them at every repaint find their scaled pixmaps in the pixmap
  // cache instead of adding new ones.
  QPixmap Pixmap(int index, bool enabled = true) const;
  QIcon Icon(int index) const;
  // Draws an image with its top-left corner at pos; nothing out of range.
  void Draw(QPainter &painter, int index, const QPoint &pos, bool enabled = true) const;

  // Overlay images: overlay number 1..15 names an image of the list.
  void SetOverlayImage(int image, int overlay);
  int OverlayImage(int overlay) const;
  // Draws the image of an overlay number over whatever is at pos.
  void DrawOverlay(QPainter &painter, int overlay, const QPoint &pos) const;

  // A colour that stands for the background, and a number the owner keeps
  // with the list (the mask colour the list was loaded with).
  QColor BackgroundColor() const { return background_; }
  void SetBackgroundColor(const QColor &color) { background_ = color; }
  qint64 Tag() const { return tag_; }
  void SetTag(qint64 tag) { tag_ = tag; }

 private:
  int width_ = 16;
  int height_ = 16;
  std::vector<QImage> images_;
  mutable std::vector<QImage> disabled_;
  mutable std::vector<QPixmap> pixmaps_;
  mutable std::vector<QPixmap> disabledPixmaps_;
  mutable std::vector<QIcon> icons_;
  int overlays_[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  QColor background_;
  qint64 tag_ = 0;
};

// An icon holding one image at several sizes, from lists of the same family.
KXQT_API QIcon FamilyIcon(const std::vector<const ImageList *> &lists, int index);

// Bitmap resources.
using BitmapLoader = std::function<QImage()>;
// Registers (or replaces) the loader of a resource name; names compare
// without case.
KXQT_API void RegisterBitmapResource(const QString &name, BitmapLoader loader);
// The bitmap of a resource name; a null image when there is none.
KXQT_API QImage LoadBitmapResource(const QString &name);
// The names of a DPI family: the base name for class 0, "_120" and "_144"
// appended for classes 1 and 2.
KXQT_API QString FamilyResourceName(const QString &base, int dpiClass);

}  // namespace kx::qt
