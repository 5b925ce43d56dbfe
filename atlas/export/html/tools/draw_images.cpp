// Draws the pictures of the Dynamic HTML tree pages and writes them as GIF
// files into the folder named on the command line: item icons (a coloured
// tile with a shape per kind), the branch toggles and the two buttons.
#include <gif_lib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The coordinates in Inside and the plus and minus strokes in Draw are written for 16, so changing
// this alone moves no shape.
constexpr int kSize = 16;

struct Picture {
  const char *name;
  int colour;   // palette index of the tile
  char shape;   // 'o' disc, 's' square, 't' triangle, 'd' diamond, 'b' bars, '+' plus, '-' minus, ' ' none
  bool dimmed;  // the "none" icons: only the outline
};

// 0 white (transparent), 1 black, 2 grey, then tile colours.
const GifColorType kPalette[16] = {{255, 255, 255}, {0, 0, 0},     {160, 160, 160}, {0, 102, 204},
                                   {0, 153, 0},     {204, 102, 0}, {153, 0, 153},   {204, 0, 0},
                                   {0, 153, 153},   {102, 102, 0}, {51, 51, 153},   {255, 204, 0},
                                   {102, 51, 0},    {0, 204, 102}, {230, 230, 230}, {80, 80, 80}};

// Each colour must stay below 16, the size of kPalette, because Draw stores it as the pixel's
// index.
const Picture kPictures[] = {
    {"module.gif", 3, 's', false},       {"treeitem.gif", 11, 's', false},
    {"modident.gif", 10, 'd', false},    {"objident.gif", 8, 'd', false},
    {"columnar.gif", 4, 'b', false},     {"entry.gif", 5, 'b', false},
    {"table.gif", 3, 'b', false},        {"scalar.gif", 4, 'o', false},
    {"notification.gif", 7, 't', false}, {"objgroup.gif", 6, 's', false},
    {"modcomp.gif", 12, 'd', false},     {"agentcap.gif", 9, 'd', false},
    {"object.gif", 2, 'o', false},       {"trap.gif", 7, 'd', false},
    {"notifgroup.gif", 7, 's', false},   {"textconv.gif", 13, 't', false},
    {"typeassign.gif", 8, 't', false},   {"noscalar.gif", 4, 'o', true},
    {"notrap.gif", 7, 'd', true},        {"notextconv.gif", 13, 't', true},
    {"notypeassign.gif", 8, 't', true},  {"plus.gif", 14, '+', false},
    {"minus.gif", 14, '-', false},       {"blank.gif", 0, ' ', false},
    {"expand_up.gif", 14, '+', false},   {"expand_down.gif", 2, '+', false},
    {"collapse_up.gif", 14, '-', false}, {"collapse_down.gif", 2, '-', false},
};

// Shapes are centred on (8, 8) and keep clear of the picture's border, so the neighbour tests in
// Draw never need a pixel outside the grid.
bool Inside(char shape, int x, int y) {
  const int cx = x - 8, cy = y - 8;
  switch (shape) {
    case 'o':
      return cx * cx + cy * cy <= 36;
    case 's':
      return x >= 2 && x <= 13 && y >= 2 && y <= 13;
    case 't':
      // The half width grows by one every two rows: row 3 gives 1 (columns 7 to 9), row 13 gives 6
      // (columns 2 to 14).
      return y >= 3 && y <= 13 && (cx < 0 ? -cx : cx) <= (y - 3) / 2 + 1;
    case 'd':
      return (cx < 0 ? -cx : cx) + (cy < 0 ? -cy : cy) <= 6;
    case 'b':
      // Rows 5, 9 and 13 drop out, which leaves three bars: rows 2-4, 6-8 and 10-12. Draw outlines
      // each one, so only its middle row shows the tile colour.
      return x >= 2 && x <= 13 && y >= 2 && y <= 13 && (y % 4 != 1);
    case '+':
    case '-':
      return x >= 2 && x <= 13 && y >= 2 && y <= 13;
    default:
      return false;
  }
}

std::vector<GifByteType> Draw(const Picture &picture) {
  std::vector<GifByteType> pixels(kSize * kSize, 0);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      if (!Inside(picture.shape, x, y)) continue;
      // A pixel with any of its four direct neighbours outside the shape belongs to the black
      // outline; diagonal neighbours don't count.
      const bool edge = !Inside(picture.shape, x - 1, y) || !Inside(picture.shape, x + 1, y) ||
                        !Inside(picture.shape, x, y - 1) || !Inside(picture.shape, x, y + 1);
      // Index 0 is the transparent entry, so a dimmed shape lets the page show through its inside.
      GifByteType colour = edge ? 1 : (picture.dimmed ? 0 : static_cast<GifByteType>(picture.colour));
      if (picture.shape == '+' || picture.shape == '-') {
        // Both signs get the horizontal stroke; the plus adds the vertical one.
        if (!edge && y == 7 && x >= 4 && x <= 11) colour = 1;
        if (!edge && picture.shape == '+' && x == 7 && y >= 4 && y <= 11) colour = 1;
      }
      pixels[static_cast<size_t>(y * kSize + x)] = colour;
    }
  }
  return pixels;
}

bool Write(const std::string &path, const std::vector<GifByteType> &pixels) {
  int error = 0;
  GifFileType *gif = EGifOpenFileName(path.c_str(), false, &error);
  if (!gif) return false;
  ColorMapObject *map = GifMakeMapObject(16, kPalette);
  // The version goes out with the header that the screen descriptor writes, so it must be set
  // before; the graphic control extension below needs GIF89a.
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, kSize, kSize, 4, 0, map) == GIF_OK;
  // White is transparent.
  GifByteType control[4] = {1, 0, 0, 0};
  // A graphic control block applies to the image that follows it, so it has to precede the image
  // descriptor.
  ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK;
  ok = ok && EGifPutImageDesc(gif, 0, 0, kSize, kSize, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < kSize; ++y)
    ok =
        EGifPutLine(gif, const_cast<GifByteType *>(&pixels[static_cast<size_t>(y * kSize)]), kSize) == GIF_OK;
  // The close stands left of && so that it runs even when an earlier step failed.
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  // The screen descriptor took its own copy of the map, so this one is still ours to free.
  GifFreeMapObject(map);
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  // The first failure ends the run with 1; pictures already written stay in the folder.
  for (const Picture &picture : kPictures) {
    if (!Write(std::string(argv[1]) + "/" + picture.name, Draw(picture))) {
      std::fprintf(stderr, "cannot write %s\n", picture.name);
      return 1;
    }
  }
  return 0;
}
