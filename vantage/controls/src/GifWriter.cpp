// The GIF writer shared by the charts.
#include "vantagecontrols/GifWriter.h"

#include <gif_lib.h>

#include <QFile>
#include <memory>
#include <string>
#include <vector>

#include "platform/folders.h"

namespace {

struct GifCloser {
  void operator()(GifFileType *gif) const {
    int error = 0;
    EGifCloseFile(gif, &error);
  }
};

// giflib's output function: the encoded bytes go to the string.
int AppendBytes(GifFileType *gif, const GifByteType *bytes, int count) {
  if (count <= 0) return 0;
  static_cast<std::string *>(gif->UserData)
      ->append(reinterpret_cast<const char *>(bytes), static_cast<size_t>(count));
  return count;
}

bool WriteGif(GifFileType *gif, const QImage &indexed) {
  const int colors = static_cast<int>(indexed.colorTable().size());
  int bits = 1;
  while ((1 << bits) < colors) ++bits;
  std::vector<GifColorType> palette(static_cast<size_t>(1) << bits);
  for (int i = 0; i < colors; ++i) {
    const QRgb rgb = indexed.colorTable()[i];
    palette[static_cast<size_t>(i)] = {static_cast<GifByteType>(qRed(rgb)),
                                       static_cast<GifByteType>(qGreen(rgb)),
                                       static_cast<GifByteType>(qBlue(rgb))};
  }
  ColorMapObject *map = GifMakeMapObject(1 << bits, palette.data());
  if (map == nullptr) return false;
  const bool ok = EGifPutScreenDesc(gif, indexed.width(), indexed.height(), bits, 0, map) == GIF_OK &&
                  EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
  GifFreeMapObject(map);
  if (!ok) return false;
  for (int y = 0; y < indexed.height(); ++y) {
    auto *row = const_cast<GifPixelType *>(indexed.constScanLine(y));
    if (EGifPutLine(gif, row, indexed.width()) != GIF_OK) return false;
  }
  return true;
}

}  // namespace

bool SaveImageAsGif(const QImage &image, const QString &fileName) {
  if (image.isNull()) return false;
  const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
  std::string bytes;
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&bytes, AppendBytes, &error));
  if (!gif) return false;
  const bool written = WriteGif(gif.get(), indexed);
  int closeError = 0;
  const bool closed = EGifCloseFile(gif.release(), &closeError) == GIF_OK;
  return written && closed && WriteImageFile(fileName, bytes);
}

bool WriteImageFile(const QString &fileName, std::string_view bytes) {
  const std::string path = QFile::encodeName(fileName).toStdString();
  return kx::WriteFileAtomic(path, bytes, kx::ReplacedFileMode(path));
}
