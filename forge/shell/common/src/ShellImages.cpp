// The image lists by resolution class, drawn from the project's icon set.
#include "forgecommon/ShellImages.h"

#include <QColor>
#include <QPainter>
#include <mutex>

#include "kxqt/IconSet.h"
#include "kxui/Dpi.h"

namespace forge::shell {
namespace {

// Turns glyph names into masked picture strips and fills image lists from them by bitmap number.
// Each public loader goes through Load, which first runs RegisterForgeBitmaps; that ties every
// number of the seven lists to a function drawing its strip. Load then takes the number for the
// current resolution class and leaves the filling to CreateScaledImageList. Registration must come
// first, since it is what gives the numbers their drawings.
const QColor kMask(255, 0, 255);

QStringList Glyphs(std::initializer_list<const char *> names) {
  QStringList list;
  for (const char *name : names) list << QString::fromLatin1(name);
  return list;
}

// An opaque strip: the drawings over white where partly covered, the mask
// colour where nothing is drawn and at the first stored pixel (bottom left).
QImage MaskedStrip(const QStringList &glyphs, int size) {
  const QImage drawn = kx::qt::RenderIconStrip(glyphs, size);
  // RGB32 holds no transparency, so the loop below has to read the coverage from the drawing and
  // not from this strip.
  QImage strip(drawn.size(), QImage::Format_RGB32);
  strip.fill(Qt::white);
  QPainter painter(&strip);
  painter.drawImage(0, 0, drawn);
  painter.end();
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x)
      if (qAlpha(drawn.pixel(x, y)) < 48) strip.setPixelColor(x, y, kMask);
  // Set after the loop, so that this pixel has the mask colour even where a glyph reaches into the
  // corner.
  strip.setPixelColor(0, strip.height() - 1, kMask);
  return strip;
}

void Register(const ImageListIds &ids, const QStringList &glyphs) {
  // Same order as perClass: for the component list 308 is drawn at 16 pixels, 309 at 20 and 310 at
  // 24.
  static const int sizes[3] = {16, 20, 24};
  for (int c = 0; c < 3; ++c) {
    const int size = sizes[c];
    // The function keeps its own copies of the names and the size, as it may run after this call
    // has returned.
    kx::qt::RegisterBitmapResource(QString::number(ids.perClass[c]),
                                   [glyphs, size] { return MaskedStrip(glyphs, size); });
  }
}

BOOL Load(kx::qt::ImageList &list, const ImageListIds &ids) {
  RegisterForgeBitmaps();
  int dpiClass = kx::ui::GetDpiClass();
  // A class outside 0..2 would index past perClass; it gets the 16 pixel bitmap instead.
  if (dpiClass < 0 || dpiClass > 2) dpiClass = 0;
  return kx::ui::CreateScaledImageList(list, ids.perClass[dpiClass]);
}

}  // namespace

QStringList ComponentGlyphNames() {
  QStringList glyphs;
  // One empty name for each image, so that a glyph's place in the strip is its image index. The
  // table below may only use indexes under kComponentImageIds.images: 53 is the last that fits.
  for (int i = 0; i < kComponentImageIds.images; ++i) glyphs << QString();
  const struct {
    int index;
    const char *glyph;
  } used[] = {
      {0, "folder"},      {1, "folder-open"},     // OBJECT IDENTIFIER and other kinds
      {2, "table"},       {3, "table-open"},      // table
      {4, "leaf"},        {5, "leaf-open"},       // scalar
      {6, "table-row"},   {7, "table-row-open"},  // row
      {12, "warning"},                            // invalid folder
      {15, "overlay-pending"},                    // placeholder mark (overlay 2)
      {18, "folder+tag"}, {19, "folder-open+tag"},  // fixed folders
      {20, "column"},     {21, "column-open"},      // column
      {25, "bell-open"},  {26, "bell"},             // TRAP-TYPE
      {29, "bell+wave"},                            // NOTIFICATION-TYPE
      {30, "tag"},                                  // OBJECT-IDENTITY
      {31, "group"},                                // OBJECT-GROUP
      {32, "bell-group"},                           // NOTIFICATION-GROUP
      {34, "type"},                                 // TEXTUAL-CONVENTION
      {35, "check-sheet"},                          // MODULE-COMPLIANCE
      {36, "agent-sheet"},                          // AGENT-CAPABILITIES
      {37, "module"},                               // MODULE-IDENTITY
      {48, "type+star"},                            // type assignment
      {53, "lock"},                                 // revision lock (overlay 4)
  };
  for (const auto &u : used) glyphs[u.index] = QString::fromLatin1(u.glyph);
  return glyphs;
}

void RegisterForgeBitmaps() {
  static std::once_flag once;
  // A second thread arriving during the registration waits here until it is complete, so no caller
  // goes on with half of the numbers known.
  std::call_once(once, [] {
    Register(kComponentImageIds, ComponentGlyphNames());
    Register(kLogImageIds, Glyphs({"info", "warning", "error"}));
    Register(kFileNewImageIds, Glyphs({"module", "module+star"}));
    Register(kModuleImageIds, Glyphs({"module"}));
    Register(kDialogImage2Ids, Glyphs({"type", "type+star"}));
    Register(kDialogImage1Ids, Glyphs({"agent-sheet"}));
    Register(kRevisionImageIds, Glyphs({"lock"}));
  });
}

BOOL LoadComponentImageList(kx::qt::ImageList &list) { return Load(list, kComponentImageIds); }
BOOL LoadLogImageList(kx::qt::ImageList &list) { return Load(list, kLogImageIds); }
BOOL LoadFileNewImageList(kx::qt::ImageList &list) { return Load(list, kFileNewImageIds); }
BOOL LoadModuleImageList(kx::qt::ImageList &list) { return Load(list, kModuleImageIds); }
BOOL LoadDialogImageList2(kx::qt::ImageList &list) { return Load(list, kDialogImage2Ids); }
BOOL LoadDialogImageList1(kx::qt::ImageList &list) { return Load(list, kDialogImage1Ids); }
BOOL LoadRevisionImageList(kx::qt::ImageList &list) { return Load(list, kRevisionImageIds); }

}  // namespace forge::shell
