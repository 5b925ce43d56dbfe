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
//
// A window that makes its tool bar's icons before the rest of itself can
// have the images its first paint asks for read meanwhile on a thread of
// their own (StandardIconsReadAhead), in the same way; the paint takes them.
#include "kxqt/StyleIcons.h"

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
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace kx::qt {
namespace {

// Set while a StandardIconsReadWhenPainted lives on this thread: the
// read-ahead thread makes the style's own icons meanwhile.
thread_local bool gStyleIconFilesWanted = false;

struct StyleIconFile {
  QString fileName;
  QSize size;
  QIcon::Mode mode;
  QIcon::State state;
};
using StyleIconFiles = std::vector<StyleIconFile>;

qint64 Area(const QSize &s) {
  return static_cast<qint64>(s.width()) * s.height();
}

// Whether the file an image size is drawn from is plain to see: nothing
// added but files of one mode and state, listed from the smallest to the
// largest size.
bool FilesPlain(const StyleIconFiles &files) {
  bool plain = !files.empty();
  for (size_t i = 0; i < files.size() && plain; ++i) {
    const StyleIconFile &file = files[i];
    plain = file.size.isValid() && !file.size.isEmpty() && file.mode == files.front().mode &&
            file.state == files.front().state && (i == 0 || Area(file.size) > Area(files[i - 1].size));
  }
  return plain;
}

// The file of plain files that the style's icon draws an image of that size
// from: the smallest at least as large, else the largest.
size_t ChosenFile(const StyleIconFiles &files, const QSize &size) {
  for (size_t i = 0; i < files.size(); ++i)
    if (Area(files[i].size) >= Area(size)) return i;
  return files.size() - 1;
}

// The file read as the style's icon reads it, by the image handler of its
// suffix (without asking every image plugin whether it knows the file,
// which loads them all); null unless it holds an image of its given size.
QImage ReadPlainFile(const StyleIconFile &file) {
  QImageReader reader(file.fileName, QFileInfo(file.fileName).suffix().toLatin1());
  reader.setAutoDetectImageFormat(false);
  QImage image = reader.read();
  return image.size() == file.size ? image : QImage();
}

// The icon the style makes from the files: every file read.
QIcon MadeFromFiles(const StyleIconFiles &files) {
  QIcon made;
  for (const StyleIconFile &file : files) made.addFile(file.fileName, file.size, file.mode, file.state);
  return made;
}

QString FilesKey(const StyleIconFiles &files) {
  QString key;
  for (const StyleIconFile &file : files)
    key += file.fileName + QLatin1Char('|') + QString::number(file.size.width()) + QLatin1Char('x') +
           QString::number(file.size.height()) + QLatin1Char('|') + QString::number(file.mode) +
           QString::number(file.state) + QLatin1Char('\n');
  return key;
}

// What was read ahead for the files of one icon and one image size: the one
// file's image, or (when that file is not plainly of its size) the icon the
// style makes, built on the read-ahead thread.
struct ReadAheadResult {
  QImage image;
  std::optional<QIcon> made;
};

// The read-ahead: the icons noted while a StandardIconsReadAhead lives, one
// thread that reads them once it ends, and what it read, taken by the paint.
class ReadAheadStore {
 public:
  ~ReadAheadStore() {
    if (thread_.joinable()) thread_.join();
  }
  void Note(const StyleIconFiles &files) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (collecting_) noted_.push_back(files);
  }
  void Begin(const QSize &size, bool madeOnThread) {
    End();
    const std::lock_guard<std::mutex> lock(mutex_);
    collecting_ = true;
    size_ = size;
    madeOnThread_ = madeOnThread;
    noted_.clear();
    results_.clear();
  }
  void Start() {
    std::vector<StyleIconFiles> jobs;
    QSize size;
    bool madeOnThread = false;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      collecting_ = false;
      jobs.swap(noted_);
      size = size_;
      madeOnThread = madeOnThread_;
      if (jobs.empty()) return;
      running_ = true;
    }
    try {
      thread_ =
          std::thread([this, jobs = std::move(jobs), size, madeOnThread] { Read(jobs, size, madeOnThread); });
    } catch (const std::system_error &) {
      const std::lock_guard<std::mutex> lock(mutex_);
      running_ = false;  // the paint reads them itself
    }
  }
  // What was read for these files and size, once the thread is done; taken.
  std::optional<ReadAheadResult> Take(const StyleIconFiles &files, const QSize &size) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (results_.isEmpty() && !running_) return std::nullopt;
    done_.wait(lock, [this] { return !running_; });
    if (size != size_) return std::nullopt;
    auto it = results_.find(FilesKey(files));
    if (it == results_.end()) return std::nullopt;
    ReadAheadResult result = std::move(it.value());
    results_.erase(it);
    return result;
  }
  void End() {
    if (thread_.joinable()) thread_.join();
    const std::lock_guard<std::mutex> lock(mutex_);
    collecting_ = false;
    noted_.clear();
    results_.clear();
  }

 private:
  void Read(const std::vector<StyleIconFiles> &jobs, const QSize &size, bool madeOnThread) {
    QHash<QString, ReadAheadResult> read;
    for (const StyleIconFiles &files : jobs) {
      ReadAheadResult result;
      if (FilesPlain(files)) result.image = ReadPlainFile(files[ChosenFile(files, size)]);
      if (result.image.isNull()) {
        if (!madeOnThread) continue;
        result.made = MadeFromFiles(files);
      }
      read.insert(FilesKey(files), std::move(result));
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    results_ = std::move(read);
    running_ = false;
    done_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable done_;
  bool collecting_ = false;
  bool running_ = false;
  bool madeOnThread_ = false;
  QSize size_;
  std::vector<StyleIconFiles> noted_;
  QHash<QString, ReadAheadResult> results_;
  std::thread thread_;
};

ReadAheadStore &ReadAhead() {
  static ReadAheadStore store;
  return store;
}

// The engine last made on this thread, whose files are noted for the
// read-ahead once the style has given them.
thread_local class StyleIconFilesEngine *gLastStyleIconEngine = nullptr;

class StyleIconFilesEngine : public QIconEngine {
 public:
  StyleIconFilesEngine() = default;
  StyleIconFilesEngine(const StyleIconFilesEngine &) = default;
  ~StyleIconFilesEngine() override {
    if (gLastStyleIconEngine == this) gLastStyleIconEngine = nullptr;
  }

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
        if (QFileInfo::exists(file.fileName)) {
          null_ = false;
          break;
        }
    }
    return *null_;
  }
  QString key() const override { return QStringLiteral("KxStyleIconFilesEngine"); }
  QIconEngine *clone() const override { return new StyleIconFilesEngine(*this); }

 private:
  // The icon the style would have made: every file read.
  QIcon &Made() {
    if (!made_) made_ = MadeFromFiles(files_);
    return *made_;
  }

  bool Plain() {
    if (!plainChecked_) {
      plainChecked_ = true;
      plain_ = FilesPlain(files_);
    }
    return plain_;
  }

  // The icon of the one file the style's icon draws an image of that size
  // from, when that is plain to see and the file holds an image of the size
  // it is given with: the style's icon chooses by the true size once it has
  // read a file that does not, and that icon answers from then on.
  QIcon *OneFile(const QSize &size) {
    if (extended_ || made_ || !size.isValid()) return nullptr;
    if (!Plain()) {
      // The style's icon, when it was made ahead for this size.
      if (std::optional<ReadAheadResult> ahead = ReadAhead().Take(files_, size); ahead && ahead->made)
        made_ = std::move(ahead->made);
      return nullptr;
    }
    const size_t chosen = ChosenFile(files_, size);
    auto it = oneFile_.find(chosen);
    if (it == oneFile_.end()) {
      QImage image;
      if (std::optional<ReadAheadResult> ahead = ReadAhead().Take(files_, size)) {
        if (ahead->made) made_ = std::move(ahead->made);
        image = std::move(ahead->image);
      } else {
        image = ReadPlainFile(files_[chosen]);
      }
      if (image.isNull()) {
        plain_ = false;
        return nullptr;
      }
      const StyleIconFile &file = files_[chosen];
      QIcon one;
      one.addPixmap(QPixmap::fromImage(image), file.mode, file.state);
      it = oneFile_.insert(chosen, one);
    }
    return &it.value();
  }

 public:
  const StyleIconFiles &Files() const { return files_; }

 private:
  StyleIconFiles files_;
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
    if (!gStyleIconFilesWanted) return nullptr;
    gLastStyleIconEngine = new StyleIconFilesEngine;
    return gLastStyleIconEngine;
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
  gLastStyleIconEngine = nullptr;
  QIcon icon = style.standardIcon(which);
  if (gLastStyleIconEngine != nullptr) ReadAhead().Note(gLastStyleIconEngine->Files());
  gLastStyleIconEngine = nullptr;
  return icon;
}

StandardIconsReadAhead::StandardIconsReadAhead(const QSize &size) {
  // The style's icon for a file not plainly of its size keeps pixmaps, which
  // these platforms let a thread other than the GUI thread make.
  const QString platform = QGuiApplication::platformName();
  ReadAhead().Begin(size, platform == QLatin1String("xcb") || platform == QLatin1String("offscreen"));
}

StandardIconsReadAhead::~StandardIconsReadAhead() {
  ReadAhead().Start();
}

void EndStandardIconReadAhead() {
  ReadAhead().End();
}

}  // namespace kx::qt
