// The style's standard icons, read only in the sizes painted.
//
// A style makes most standard icons from image files of three sizes (16, 32
// and 128 pixels) and reads all three when the icon is made; a tool bar of
// two dozen buttons then reads some seventy images before its first paint,
// to paint one size of each. While one of these icons is made, an icon engine
// of this file takes the files instead: Qt asks the icon engines that are
// plugins for one by the file's suffix, and a plugin registered here answers
// for "png" while a StandardIconsReadWhenPainted lives (and for nobody else).
// The engine keeps the names and reads one file when an image is asked for:
// the one the style's icon draws that size from (the smallest size at least
// as large, else the largest), into an icon of that one image, which gives
// the same pixels in every mode and state. Anything else it is asked (and
// any file that is not plainly an image of its given size) reads every file
// into the icon the style would have made, which answers from then on.
#include "forgeshell/StyleIcons.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QIconEnginePlugin>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <QPointer>
#include <QtPlugin>
#include <optional>
#include <utility>
#include <vector>

namespace forge::shell {
namespace {

// Set while a StandardIconsReadWhenPainted lives.
bool gStyleIconFilesWanted = false;

struct StyleIconFile {
  QString fileName;
  QSize size;
  QIcon::Mode mode;
  QIcon::State state;
};

class StyleIconFilesEngine : public QIconEngine {
 public:
  StyleIconFilesEngine() = default;
  StyleIconFilesEngine(const StyleIconFilesEngine &) = default;

  void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode, QIcon::State state) override {
    if (fileName.isEmpty()) return;
    if (made_) {
      // Files added later (a copy given more sizes) go to the made icon.
      made_->addFile(fileName, size, mode, state);
      extended_ = true;
      return;
    }
    files_.push_back({fileName, size, mode, state});
    plainChecked_ = false;
    null_.reset();
  }
  void addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) override {
    Made().addPixmap(pixmap, mode, state);
    extended_ = true;
  }

  QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
    if (QIcon *one = OneFile(size)) return one->pixmap(size, 1.0, mode, state);
    return Made().pixmap(size, 1.0, mode, state);
  }
  // As the style's icon paints: the image of the rectangle's size in device
  // pixels, drawn into the rectangle.
  void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override {
    const QPaintDevice *device = painter->device();
    const qreal ratio = device != nullptr ? device->devicePixelRatio() : qApp->devicePixelRatio();
    painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
  }
  QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
    if (QIcon *one = OneFile(size)) return one->actualSize(size, mode, state);
    return Made().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Made().availableSizes(mode, state);
  }
  // The style's icon holds the files that could be opened.
  bool isNull() override {
    if (made_ || extended_) return Made().isNull();
    if (!null_) {
      null_ = true;
      for (const StyleIconFile &file : files_)
        if (QFileInfo::exists(file.fileName)) null_ = false;
    }
    return *null_;
  }
  QString key() const override { return QStringLiteral("KxStyleIconFilesEngine"); }
  QIconEngine *clone() const override { return new StyleIconFilesEngine(*this); }

 private:
  // The icon the style would have made: every file read.
  QIcon &Made() {
    if (!made_) {
      made_ = QIcon();
      for (const StyleIconFile &file : files_) made_->addFile(file.fileName, file.size, file.mode, file.state);
    }
    return *made_;
  }

  // Whether the file an image size is drawn from is plain to see: nothing
  // added but files of one mode and state, listed from the smallest to the
  // largest size.
  bool FilesPlain() {
    if (!plainChecked_) {
      plainChecked_ = true;
      const auto area = [](const QSize &s) { return static_cast<qint64>(s.width()) * s.height(); };
      plain_ = !files_.empty();
      for (size_t i = 0; i < files_.size() && plain_; ++i) {
        const StyleIconFile &file = files_[i];
        plain_ = file.size.isValid() && !file.size.isEmpty() && file.mode == files_.front().mode &&
                 file.state == files_.front().state && (i == 0 || area(file.size) > area(files_[i - 1].size));
      }
    }
    return plain_;
  }

  // The icon of the one file the style's icon draws an image of that size
  // from, when that is plain to see and the file holds an image of the size
  // it is given with: the style's icon chooses by the true size once it has
  // read a file that does not, and that icon answers from then on.
  QIcon *OneFile(const QSize &size) {
    if (extended_ || made_ || !size.isValid() || !FilesPlain()) return nullptr;
    const auto area = [](const QSize &s) { return static_cast<qint64>(s.width()) * s.height(); };
    size_t chosen = files_.size() - 1;
    for (size_t i = 0; i < files_.size(); ++i)
      if (area(files_[i].size) >= area(size)) {
        chosen = i;
        break;
      }
    auto it = oneFile_.find(chosen);
    if (it == oneFile_.end()) {
      // The file read as the style's icon reads it, by the image handler of
      // its suffix (without asking every image plugin whether it knows the
      // file, which loads them all).
      const StyleIconFile &file = files_[chosen];
      QImageReader reader(file.fileName, QFileInfo(file.fileName).suffix().toLatin1());
      reader.setAutoDetectImageFormat(false);
      const QImage image = reader.read();
      if (image.isNull() || image.size() != file.size) {
        plain_ = false;
        return nullptr;
      }
      QIcon one;
      one.addPixmap(QPixmap::fromImage(image), file.mode, file.state);
      it = oneFile_.insert(chosen, one);
    }
    return &it.value();
  }

  std::vector<StyleIconFile> files_;
  std::optional<QIcon> made_;
  QHash<size_t, QIcon> oneFile_;
  bool plainChecked_ = false;
  bool plain_ = false;
  std::optional<bool> null_;
  bool extended_ = false;
};

class StyleIconFilesPlugin : public QIconEnginePlugin {
 public:
  QIconEngine *create(const QString & /*fileName*/) override {
    // An empty engine: QIcon then hands it the file with its size.
    return gStyleIconFilesWanted ? new StyleIconFilesEngine : nullptr;
  }
};

QObject *StyleIconFilesPluginInstance() {
  static QPointer<QObject> instance;
  if (!instance) instance = new StyleIconFilesPlugin;
  return instance;
}

// The plugin's description as Qt reads it from a plugin built into the
// program: Qt's header (its format and version), then the interface, the
// class and the file suffixes it answers for, in CBOR.
QPluginMetaData StyleIconFilesPluginMetaData() {
  static const QByteArray data = [] {
    const QPluginMetaData::Header header;
    QByteArray bytes(reinterpret_cast<const char *>(&header), sizeof header);
    QCborMap description;
    description.insert(2, QStringLiteral(QIconEngineFactoryInterface_iid));
    description.insert(3, QStringLiteral("StyleIconFilesPlugin"));
    QCborMap metaData;
    metaData.insert(QStringLiteral("Keys"), QCborArray{QStringLiteral("png")});
    description.insert(4, metaData);
    return bytes + description.toCborValue().toCbor();
  }();
  return {data.constData(), static_cast<size_t>(data.size())};
}

}  // namespace

StandardIconsReadWhenPainted::StandardIconsReadWhenPainted() : wanted_(gStyleIconFilesWanted) {
  static const bool registered = [] {
    qRegisterStaticPluginFunction(QStaticPlugin(StyleIconFilesPluginInstance, StyleIconFilesPluginMetaData));
    return true;
  }();
  (void)registered;
  gStyleIconFilesWanted = true;
}

StandardIconsReadWhenPainted::~StandardIconsReadWhenPainted() {
  gStyleIconFilesWanted = wanted_;
}

QIcon StandardIconReadWhenPainted(const QStyle &style, QStyle::StandardPixmap which) {
  const StandardIconsReadWhenPainted reading;
  return style.standardIcon(which);
}

}  // namespace forge::shell
