// The component image strip, drawn from the project's icon set.
#include "forgeshell/ForgeImages.h"

#include <QApplication>
#include <QStringList>
#include <QStyle>

#include "kxqt/IconSet.h"
#include "kxqt/ImageList.h"

namespace forge::shell {
namespace {

// The pictures by index; the indexes that no item or entry names stay empty.
QStringList ComponentGlyphs() {
  QStringList glyphs;
  for (int i = 0; i < kComponentImageCount; ++i) glyphs << QString();
  const struct {
    int index;
    const char *glyph;
  } used[] = {
      {0, "folder"},
      {1, "folder-open"},  // OBJECT IDENTIFIER and other kinds
      {2, "table"},
      {3, "table-open"},  // table
      {4, "leaf"},
      {5, "leaf-open"},  // scalar
      {6, "table-row"},
      {7, "table-row-open"},    // row
      {12, "warning"},          // invalid folder
      {15, "overlay-pending"},  // placeholder mark (overlay 2)
      {18, "folder+tag"},
      {19, "folder-open+tag"},  // fixed folders
      {20, "column"},
      {21, "column-open"},  // column
      {25, "bell-open"},
      {26, "bell"},         // TRAP-TYPE
      {29, "bell+wave"},    // NOTIFICATION-TYPE
      {30, "tag"},          // OBJECT-IDENTITY
      {31, "group"},        // OBJECT-GROUP
      {32, "bell-group"},   // NOTIFICATION-GROUP
      {34, "type"},         // TEXTUAL-CONVENTION
      {35, "check-sheet"},  // MODULE-COMPLIANCE
      {36, "agent-sheet"},  // AGENT-CAPABILITIES
      {37, "module"},       // MODULE-IDENTITY
      {48, "type+star"},    // type assignment
      {53, "lock"},         // revision lock (overlay 4)
  };
  for (const auto &u : used) glyphs[u.index] = QString::fromLatin1(u.glyph);
  return glyphs;
}

}  // namespace

const kx::qt::ImageList &ComponentImages() {
  static const kx::qt::ImageList images = [] {
    const int size = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    kx::qt::ImageList list(size, size);
    list.AddStrip(kx::qt::RenderIconStrip(ComponentGlyphs(), size));
    list.SetOverlayImage(15, kPlaceholderOverlay);
    list.SetOverlayImage(53, kLockOverlay);
    return list;
  }();
  return images;
}

}  // namespace forge::shell
