// The library's image strips: 52 square pictures drawn from the project's
// own icon set at 16, 20 and 24 pixels (bitmaps 162, 163 and 164), and the
// older 16-pixel strip (133 and 161) that creation replaces at once. Each
// strip is a plain colour bitmap whose first stored pixel, olive, is the
// transparent colour.
#include "ArborImages.h"

#include <QPainter>
#include <QStringList>
#include <mutex>

#include "kxqt/IconSet.h"
#include "kxqt/ImageList.h"

namespace arbor {
namespace {

const QColor kOlive(128, 128, 0);

// The pictures by index; the view uses 0-7, 10, 11, 15-21, 25, 26, 29-32,
// 34-37 and 48.
const QStringList &StripGlyphs() {
  static const QStringList glyphs = {
      "folder",              // 0 OBJECT IDENTIFIER
      "folder-open",         // 1
      "table",               // 2 table
      "table-open",          // 3
      "leaf",                // 4 scalar
      "leaf-open",           // 5
      "table-row",           // 6 conceptual row
      "table-row-open",      // 7
      "computer",            // 8
      "computer+star",       // 9
      "error",               // 10 large red cross (overlay 1)
      "overlay-warning",     // 11 small exclamation mark (overlay 4)
      "info",                // 12
      "info+star",           // 13
      "server",              // 14
      "overlay-error",       // 15 small red cross (overlay 2)
      "folder+module",       // 16 the per-module top item
      "folder-open+module",  // 17
      "folder+tag",          // 18 the root items
      "folder-open+tag",     // 19
      "column",              // 20 columnar object
      "column-open",         // 21
      "hourglass",           // 22
      "key",                 // 23
      "arrow-right",         // 24
      "bell-open",           // 25 selected trap and notification
      "bell",                // 26 TRAP-TYPE
      "arrow-left",          // 27
      "arrow-up",            // 28
      "bell+wave",           // 29 NOTIFICATION-TYPE
      "tag",                 // 30 OBJECT-IDENTITY
      "group",               // 31 OBJECT-GROUP
      "bell-group",          // 32 NOTIFICATION-GROUP
      "arrow-down",          // 33
      "type",                // 34 TEXTUAL-CONVENTION
      "check-sheet",         // 35 MODULE-COMPLIANCE
      "agent-sheet",         // 36 AGENT-CAPABILITIES
      "module",              // 37 MODULE-IDENTITY
      "magnifier",           // 38
      "success",             // 39
      "gears",               // 40
      "clear",               // 41
      "computer+lock",       // 42
      "computer+error",      // 43
      "server+star",         // 44
      "info+lock",           // 45
      "key+star",            // 46
      "hourglass+star",      // 47
      "type+star",           // 48 type assignment
      "magnifier+star",      // 49
      "success+star",        // 50
      "server+lock",         // 51
  };
  return glyphs;
}

// A plain colour strip: opaque pixels of the drawings over white where they
// are partly covered, the olive transparent colour where nothing is drawn.
QImage PlainStrip(int size) {
  QImage drawn = kx::qt::RenderIconStrip(StripGlyphs(), size);
  QImage strip(drawn.size(), QImage::Format_RGB32);
  strip.fill(Qt::white);
  QPainter painter(&strip);
  painter.drawImage(0, 0, drawn);
  painter.end();
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      if (qAlpha(drawn.pixel(x, y)) < 48) strip.setPixelColor(x, y, kOlive);
    }
  }
  // The first stored pixel (bottom left) names the transparent colour.
  strip.setPixelColor(0, strip.height() - 1, kOlive);
  return strip;
}

}  // namespace

int StripImageCount() {
  return static_cast<int>(StripGlyphs().size());
}

void RegisterArborImages() {
  static std::once_flag once;
  std::call_once(once, [] {
    const struct {
      int id;
      int size;
    } strips[] = {{162, 16}, {163, 20}, {164, 24}, {133, 16}, {161, 16}};
    for (const auto &s : strips) {
      const int size = s.size;
      kx::qt::RegisterBitmapResource(QString::number(s.id), [size] { return PlainStrip(size); });
    }
  });
}

}  // namespace arbor
