// Picture export of the performance graph.
#include "graphgui/GraphPicture.h"

#include <gif_lib.h>

#include <QImage>
#include <vector>

#include "graph/GraphFiles.h"

bool SaveImageAsGif(const QImage &image, const std::string &fileName) {
  if (image.isNull()) return false;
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
  GifFileType *gif = EGifOpenFileName(fileName.c_str(), false, &error);
  if (!gif) return false;
  ColorMapObject *map = GifMakeMapObject(size, colors.data());
  bool ok = map && EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < indexed.height(); ++y)
    ok = EGifPutLine(gif, const_cast<GifPixelType *>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
  if (map) GifFreeMapObject(map);
  return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

bool SaveGraphPicture(const QImage &image, const std::string &fileName) {
  const std::string format = GraphPictureFormat(fileName);
  if (format == "gif") return SaveImageAsGif(image, fileName);
  return image.save(QString::fromStdString(fileName), format == "jpg"   ? "JPG"
                                                      : format == "png" ? "PNG"
                                                                        : "BMP");
}
