// The parser and download dialogs of the enterprise-number list.
#include "forgewizards/IanaDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "forgetransfer/HttpTransfer.h"
#include "kxdocview/Profile.h"
#include "kxqt/MessageBox.h"
#include "platform/library.h"

namespace forge {

namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kPathKey = QStringLiteral("IANA Numbers Path");
const QString kUrlKey = QStringLiteral("IANA Url");
// Turns the file size into an estimated record count for the progress bar and the reserve: a list
// of 1,000,000 bytes gives 12867 records.
constexpr double kBytesPerRecord = 77.717;
// The list and the lock file are shared with the group, never with everyone.
constexpr QFileDevice::Permissions kGroupWritable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                    QFileDevice::ReadOther;

QVBoxLayout *DialogLayout(QDialog *dialog, QLabel *text, QProgressBar *bar, QPushButton *button) {
  auto *layout = new QVBoxLayout(dialog);
  layout->addWidget(text);
  layout->addWidget(bar);
  auto *row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(button);
  layout->addLayout(row);
  return layout;
}

// The download module's entry, loaded at the first download and kept;
// null (with why) when the module is missing or holds no entry.
CreateHttpTransferFn TransferModule(QString *why) {
  // Set once per process, so a failed load is kept as well and later downloads fail without
  // another try. The module is not released here, which keeps the function pointer usable.
  static const CreateHttpTransferFn create = [] {
    HMODULE module = kx::LoadLibraryAbsolute(kHttpTransferModule);
    return module != nullptr ? reinterpret_cast<CreateHttpTransferFn>(GetProcAddress(module, kCreateHttpTransfer))
                             : nullptr;
  }();
  if (create == nullptr)
    *why = QStringLiteral("the download module %1 cannot be loaded").arg(QString::fromLatin1(kHttpTransferModule));
  return create;
}

}  // namespace

// Falls back to the default path when the stored one is empty or names no file. The profile is
// left as it is; only CDownloadFileIana::Start writes the fallback back.
QString EffectiveIanaNumbersPath(const kx::docview::Profile &profile) {
  QString path = profile.GetString(kSettings, kPathKey);
  if (!path.isEmpty() && QFileInfo(path).isFile()) return path;
  return QString::fromStdString(DefaultIanaNumbersPath());
}

// Refills the shared list and blocks until the parser dialog ends. Clearing first keeps a second
// load from doubling the entries, and leaves the list empty when the file cannot be opened.
void LoadIanaVendorList(QWidget *parent, const kx::docview::Profile &profile) {
  IanaVendorList &list = IanaVendorList::Instance();
  list.Clear();
  QString path = EffectiveIanaNumbersPath(profile);
  if (path.isEmpty()) return;
  CParseIanaVendrosFile parser(list, path, parent);
  parser.exec();
}

CParseIanaVendrosFile::CParseIanaVendrosFile(IanaVendorList &list, const QString &path, QWidget *parent)
    : kx::docview::CDialogBase(parent), list_(list) {
  setWindowTitle(QStringLiteral("Iana Vendors"));
  auto *text = new QLabel(QStringLiteral("Please wait while reading vendors from file..."), this);
  progress_ = new QProgressBar(this);
  progress_->setTextVisible(false);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  connect(cancel, &QPushButton::clicked, this, &CParseIanaVendrosFile::reject);
  DialogLayout(this, text, progress_, cancel);
  setMinimumWidth(320);
  idle_ = new QTimer(this);
  // A zero interval fires whenever the event loop has nothing else to do, so records are read
  // between events and Cancel keeps working.
  idle_->setInterval(0);
  connect(idle_, &QTimer::timeout, this, &CParseIanaVendrosFile::OnKickIdle);

  file_.open(path.toStdString(), std::ios::binary);
  if (!file_) return;
  file_.seekg(0, std::ios::end);
  std::streamoff size = file_.tellg();
  file_.seekg(0, std::ios::beg);
  // tellg gives -1 on failure, hence the floor of 0.
  int estimate = static_cast<int>(static_cast<double>(std::max<std::streamoff>(size, 0)) / kBytesPerRecord);
  // The maximum is at least 1, because a QProgressBar with the range 0 to 0 shows a busy indicator
  // instead of a position.
  progress_->setRange(0, std::max(estimate, 1));
  progress_->setValue(0);
  list_.Entries().reserve(list_.Entries().size() + static_cast<size_t>(estimate) + 100);
  reader_ = std::make_unique<IanaRecordReader>(file_);
  // Without a header there are no records to read; the null reader makes the first OnKickIdle end
  // the dialog.
  if (!reader_->SkipHeader()) reader_.reset();
}

CParseIanaVendrosFile::~CParseIanaVendrosFile() = default;

int CParseIanaVendrosFile::exec() {
  // A file that cannot be opened ends the dialog at once; one with nothing
  // after its header ends it at the first idle turn.
  if (!file_.is_open()) return QDialog::Rejected;
  idle_->start();
  return CDialogBase::exec();
}

// Handles one record per turn. A kNothing step adds no entry but still moves the bar, since the
// estimate counts records, not usable ones.
void CParseIanaVendrosFile::OnKickIdle() {
  IanaVendorEntry entry;
  IanaRecordReader::Step step = reader_ ? reader_->Next(entry) : IanaRecordReader::Step::kEnd;
  if (step == IanaRecordReader::Step::kRecord) list_.Entries().push_back(std::move(entry));
  if (step == IanaRecordReader::Step::kEnd) {
    reject();
    return;
  }
  // The estimate may fall short of the real count, so the bar waits at its maximum while the
  // remaining records are read.
  if (progress_->value() < progress_->maximum()) progress_->setValue(progress_->value() + 1);
}

// Both the end of the file and Cancel come through here, so the result is Rejected even after a
// full read. The entries read so far are kept and sorted, because IanaVendorList::Find searches by
// halves.
void CParseIanaVendrosFile::reject() {
  idle_->stop();
  list_.Sort();
  CDialogBase::reject();
}

CDownloadFileIana::CDownloadFileIana(const kx::docview::Profile &profile, QWidget *parent)
    : kx::docview::CDialogBase(parent), profile_(profile) {
  setWindowTitle(QStringLiteral("Download iana"));
  status_ = new QLabel(this);
  status_->setMinimumWidth(300);
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 100);
  progress_->setTextVisible(false);
  button_ = new QPushButton(QStringLiteral("Cancel"), this);
  connect(button_, &QPushButton::clicked, this, &CDownloadFileIana::reject);
  DialogLayout(this, status_, progress_, button_);
}

CDownloadFileIana::~CDownloadFileIana() {
  // Set before the transfer is destroyed: its callbacks hold this dialog's pointer, and OnProgress
  // and OnFinished return at once when they see the flag.
  cancelled_ = true;
  transfer_.reset();
  DropTemporary();
}

QString CDownloadFileIana::Status() const { return status_->text(); }

int CDownloadFileIana::exec() {
  // Start runs from inside the modal loop, so that a failure in it has a running dialog to close.
  QTimer::singleShot(0, this, &CDownloadFileIana::Start);
  return CDialogBase::exec();
}

void CDownloadFileIana::Start() {
  QString path = profile_.GetString(kSettings, kPathKey);
  // The path put right here is stored, so that the next load reads the file this download writes.
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    path = QString::fromStdString(DefaultIanaNumbersPath());
    (void)profile_.WriteString(kSettings, kPathKey, path);
  }
  target_ = path;
  const QString url = profile_.GetString(kSettings, kUrlKey, QString::fromLatin1(kIanaDefaultUrl));
  // The transfer lands beside the list, so that the finished file replaces
  // it by a rename within one folder.
  QFileInfo info(target_);
  QDir().mkpath(info.absolutePath());
  std::string pattern = (info.absolutePath() + QStringLiteral("/.iana-enterprise-numbers-XXXXXX")).toStdString();
  // mkstemp replaces the X's in pattern itself, which afterwards holds the real file name.
  int fd = mkstemp(pattern.data());
  if (fd < 0) {
    Fail(QStringLiteral("Unable to create a file in %1").arg(info.absolutePath()));
    return;
  }
  // The name is made exclusively; the file is then written through Qt.
  ::close(fd);
  temporary_ = std::make_unique<QFile>(QString::fromStdString(pattern));
  // ExistingOnly opens the file just made and never creates another one.
  if (!temporary_->open(QIODevice::WriteOnly | QIODevice::ExistingOnly)) {
    Fail(temporary_->errorString());
    return;
  }
  QString why;
  const CreateHttpTransferFn create = TransferModule(&why);
  if (create == nullptr) {
    Fail(why);
    return;
  }
  HttpTransfer::Events events;
  // Cancel may already have dropped the file. A failed write is not reported here; OnFinished
  // finds it through error().
  events.data = [this](const QByteArray &piece) {
    if (temporary_) temporary_->write(piece);
  };
  events.progress = [this](qint64 received, qint64 total) { OnProgress(received, total); };
  events.finished = [this](bool ok, const QString &error) { OnFinished(ok, error); };
  // Set before the transfer is created, so that a finish reported during that call is not ignored.
  transferring_ = true;
  transfer_.reset(create(url, std::move(events)));
}

void CDownloadFileIana::OnProgress(qint64 received, qint64 total) {
  if (cancelled_) return;
  const QString got = QString::fromStdString(FormatByteSize(static_cast<uint64_t>(std::max<qint64>(received, 0))));
  // A total of 0 or less means the size is unknown and the bar stays at 0; 1,500,000 of 6,000,000
  // bytes sets it to 25.
  if (total > 0) {
    status_->setText(QStringLiteral("Downloaded %1 of %2.")
                         .arg(got, QString::fromStdString(FormatByteSize(static_cast<uint64_t>(total)))));
    progress_->setValue(static_cast<int>(static_cast<double>(received) * 100.0 / static_cast<double>(total)));
  } else {
    status_->setText(QStringLiteral("Downloaded %1 (total size unknown).").arg(got));
    progress_->setValue(0);
  }
}

void CDownloadFileIana::OnFinished(bool ok, const QString &why) {
  // A transfer stopped by Cancel has already been let go.
  if (!transferring_ || cancelled_) return;
  transferring_ = false;
  if (!ok) {
    Fail(why);
    return;
  }
  // Flushing first brings buffered data into the error check; the file must also be complete on
  // disk before it is read back by name.
  temporary_->flush();
  bool written = temporary_->error() == QFileDevice::NoError;
  temporary_->close();
  const QString temporaryPath = temporary_->fileName();
  // Only a file that holds enterprise numbers replaces the list.
  QFile check(temporaryPath);
  std::string text;
  if (written && check.open(QIODevice::ReadOnly)) text = check.readAll().toStdString();
  // A reply such as a web page can arrive without a transfer error; with no records in it, the old
  // list stays.
  if (!written || ParseIanaVendors(text).empty()) {
    Fail(written ? QStringLiteral("the file holds no enterprise numbers") : temporary_->errorString());
    return;
  }
  // mkstemp grants access to the owner alone. Widening it before the rename means the list never
  // appears under its own name with the narrow rights.
  QFile::setPermissions(temporaryPath, kGroupWritable);
  std::error_code error;
  // Within one folder the rename swaps the list in one step, so a reader finds either the old file
  // or the new one.
  std::filesystem::rename(temporaryPath.toStdString(), target_.toStdString(), error);
  if (error) {
    Fail(QString::fromStdString(error.message()));
    return;
  }
  // The file now carries the target's name; letting go of the object keeps DropTemporary from
  // acting on the old name.
  temporary_.reset();
  progress_->setValue(100);
  status_->setText(QStringLiteral("Download complete."));
  // This label also marks success: reject() compares it to tell Close from Cancel.
  button_->setText(QStringLiteral("Close"));
}

// Ends the dialog through the base class, passing by this class's reject() and its cancel steps.
// The target file has not been touched at this point.
void CDownloadFileIana::Fail(const QString &why) {
  DropTemporary();
  const QString text = why.isEmpty() ? QStringLiteral("Download failed. No error message available.")
                                     : QStringLiteral("Download failed (%1).").arg(why);
  kx::qt::MessageBox(this, text, QStringLiteral("Download error"), kx::qt::MB_OK | kx::qt::MB_ICONERROR);
  CDialogBase::reject();
}

// May be called repeatedly; after the first call, or after a finished rename, there is nothing
// left to remove.
void CDownloadFileIana::DropTemporary() {
  if (!temporary_) return;
  temporary_->close();
  QFile::remove(temporary_->fileName());
  temporary_.reset();
}

void CDownloadFileIana::reject() {
  if (button_->text() == QStringLiteral("Close")) {
    CDialogBase::accept();
    return;
  }
  // The flags change before Abort, so a finish reported from within it is ignored and shows no
  // error box.
  cancelled_ = true;
  transferring_ = false;
  if (transfer_) transfer_->Abort();
  DropTemporary();
  CDialogBase::reject();
}

}  // namespace forge
