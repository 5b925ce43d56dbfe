// Picture export of the performance graph.
#include "graphgui/GraphPicture.h"

#include <gif_lib.h>

#include <QBuffer>
#include <QImage>
#include <vector>

#include "graph/GraphFiles.h"
#include "platform/folders.h"

namespace {

// giflib's output function: the encoded bytes go to the string.
int AppendGifBytes(GifFileType *gif, const GifByteType *bytes, int count) {
  if (count <= 0) return 0;
  static_cast<std::string *>(gif->UserData)
      ->append(reinterpret_cast<const char *>(bytes), static_cast<size_t>(count));
  return count;
}

// The image as a GIF file's bytes (reduced to at most 256 colours); false
// when the encoder fails.
bool EncodeGif(const QImage &image, std::string &out) {
  const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
  const QList<QRgb> table = indexed.colorTable();
  // giflib wants a power-of-two palette of at most 256 entries.
  int size = 2;
  while (size < table.size() && size < 256) size *= 2;
  std::vector<GifColorType> colors(static_cast<size_t>(size), GifColorType{0, 0, 0});
  for (int i = 0; i < table.size() && i < size; ++i)
    colors[static_cast<size_t>(i)] = {static_cast<GifByteType>(qRed(table[i])),
                                      static_cast<GifByteType>(qGreen(table[i])),
                                      static_cast<GifByteType>(qBlue(table[i]))};
  int error = 0;
  GifFileType *gif = EGifOpen(&out, AppendGifBytes, &error);
  if (!gif) return false;
  ColorMapObject *map = GifMakeMapObject(size, colors.data());
  bool ok = map && EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < indexed.height(); ++y)
    ok = EGifPutLine(gif, const_cast<GifPixelType *>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
  if (map) GifFreeMapObject(map);
  return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

// The picture is made in memory and then replaces the file whole: a write
// that fails (a full disk) leaves an earlier picture of that name as it was.
bool WritePicture(const std::string &fileName, const std::string &bytes) {
  return kx::WriteFileAtomic(fileName, bytes, kx::ReplacedFileMode(fileName));
}

}  // namespace

bool SaveImageAsGif(const QImage &image, const std::string &fileName) {
  if (image.isNull()) return false;
  std::string bytes;
  return EncodeGif(image, bytes) && WritePicture(fileName, bytes);
}

bool SaveGraphPicture(const QImage &image, const std::string &fileName) {
  const std::string format = GraphPictureFormat(fileName);
  if (format == "gif") return SaveImageAsGif(image, fileName);
  QByteArray encoded;
  QBuffer buffer(&encoded);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format == "jpg"   ? "JPG"
                                                                 : format == "png" ? "PNG"
                                                                                   : "BMP"))
    return false;
  return WritePicture(fileName, std::string(encoded.constData(), static_cast<size_t>(encoded.size())));
}
