// The packet monitor's capture-file commands: "Save" and "Load".
#include <QApplication>
#include <QFileInfo>
#include <string>

#include "kxqt/FileDialogs.h"
#include "kxqt/MessageBox.h"
#include "monitor/CaptureFiles.h"
#include "monitor/FormMonitor.h"
#include "platform/folders.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/SearchDlg.h"
#include "vantagegui/OldFileFormats.h"
#include "vantagegui/TaskMessages.h"

namespace {

constexpr char kCaptureFilter[] =
    "Vantage Monitor File XML (*.vtmx)|*.vtmx|Vantage Monitor File (*.vtm)|*.vtm|All Files (*.*)|*.*";

bool IsBinaryCaptureName(const QString &name) {
  return QFileInfo(name).suffix().compare("vtm", Qt::CaseInsensitive) == 0;
}

QString FolderOf(const QString &name) {
  return QFileInfo(name).absolutePath();
}

// The busy cursor for the life of the object.
struct TBusyCursor {
  TBusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
  TBusyCursor(const TBusyCursor &) = delete;
  TBusyCursor &operator=(const TBusyCursor &) = delete;
};

}  // namespace

void TFormMonitor::SpeedButtonSaveToFileClick() {
  using namespace kx::qt;
  if (!MonitorHook || ListViewMonitor->Model().RowCount() == 0) {
    (void)ShowMessage("Nothing to save.", MB_OK | MB_ICONINFORMATION);
    return;
  }
  for (;;) {
    TFileDialogComponent dialog;
    dialog.Filter = kCaptureFilter;
    // A name typed without an extension is given the format that is
    // written; the old binary one is refused.
    dialog.DefaultExt = "vtmx";
    dialog.InitialDir = sFLoadPath;
    // An existing capture is replaced only when the user says so.
    dialog.Options = kx::qt::OFN_OVERWRITEPROMPT | kx::qt::OFN_PATHMUSTEXIST;
    if (!ExecuteSaveDialog(dialog, this)) return;
    sFileName.clear();
    QString name = dialog.FileName;
    if (!ConfirmSaveOldFileFormat(this, name, "vtmx")) continue;
    if (!IsBinaryCaptureName(name)) {
      if (!SaveMonitorXml(name))
        (void)ShowMessage("Error occured while writing into file" + name + ".", MB_OK | MB_ICONERROR);
      return;
    }
    // The old file is replaced only by a whole new one: it stays as it was
    // when the save fails.
    if (QFileInfo::exists(name)) {
      const int answer = ShowMessage("Overwrite " + name + "?", MB_YESNOCANCEL | MB_ICONWARNING);
      if (answer == IDNO) continue;
      if (answer != IDYES) return;
    }
    if (SaveMonitorBinary(name)) {
      sFileName = name;
      sFLoadPath = FolderOf(name);
    }
    return;
  }
}

bool TFormMonitor::SaveMonitorBinary(const QString &name) {
  using namespace kx::qt;
  const int count = MonitorHook->GetDataCount();
  const std::vector<uint8_t> header = CaptureBinaryHeader(static_cast<uint32_t>(count));
  std::string bytes(header.begin(), header.end());
  for (int i = 0; i < count; ++i) {
    const TMonitorHookData *packet = MonitorHook->GetDataDescriptor(i);
    if (!packet) {
      (void)ShowMessage("Error saving to file.", MB_OK | MB_ICONINFORMATION);
      continue;
    }
    const std::vector<uint8_t> record = CaptureBinaryPacket(*packet, static_cast<uint32_t>(i));
    bytes.append(record.begin(), record.end());
  }
  // Written whole or not at all (a full disk gives one message, not one a
  // packet); the packets carry communities: the file is the user's alone.
  if (!kx::WriteFileAtomic(name.toStdString(), bytes, 0600)) {
    (void)ShowMessage("Error occured while writing into file" + name + ".", MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

namespace {

// The progress window of a save or load of more than 100 packets: the
// window's one progress dialog, shown centred on it with the packet count as
// its maximum and hidden when the job ends.
class TCaptureProgressWindow {
 public:
  TCaptureProgressWindow(QWidget *owner, QString caption) : owner_(owner), caption_(std::move(caption)) {}
  ~TCaptureProgressWindow() {
    if (dialog_) dialog_->hide();
  }
  TCaptureProgressWindow(const TCaptureProgressWindow &) = delete;
  TCaptureProgressWindow &operator=(const TCaptureProgressWindow &) = delete;
  void Step(int done, int total) {
    if (done == 0) {
      if (total <= 100) return;
      dialog_ = owner_->findChild<TSearchDlg *>("CaptureProgress", Qt::FindDirectChildrenOnly);
      if (!dialog_) {
        dialog_ = new TSearchDlg(owner_);
        dialog_->setObjectName("CaptureProgress");
      }
      dialog_->nMaxModulesCount = total;
      dialog_->SetProgress(0);
      dialog_->CenterOn(owner_);
      dialog_->show();
      dialog_->SetCaption(caption_);
      return;
    }
    if (dialog_) dialog_->SetProgress(done);
  }

 private:
  QWidget *owner_;
  QString caption_;
  TSearchDlg *dialog_ = nullptr;
};

}  // namespace

bool TFormMonitor::SaveMonitorXml(const QString &name) {
  TBusyCursor busy;
  TCaptureProgressWindow progress(this, "Saving file " + name + " ...");
  return ::SaveMonitorXml(
      *MonitorHook, name.toStdString(),
      [this](const std::string &message) {
        (void)ShowMessage(QString::fromStdString(message), kx::qt::MB_OK | kx::qt::MB_ICONINFORMATION);
      },
      [&progress](int done, int total) { progress.Step(done, total); });
}

bool TFormMonitor::LoadMonitorXml(const QString &name) {
  TBusyCursor busy;
  TCaptureProgressWindow progress(this, "Loading file " + name + " ...");
  // The hook's packets are replaced only once the whole file was read.
  return ::LoadMonitorXml(
      *MonitorHook, name.toStdString(),
      [this](const std::string &message) {
        (void)ShowMessage(QString::fromStdString(message), kx::qt::MB_OK | kx::qt::MB_ICONERROR);
      },
      [&progress](int done, int total) { progress.Step(done, total); });
}

void TFormMonitor::SpeedButtonLoadFromFileClick() {
  using namespace kx::qt;
  SpeedButtonPauseClick();
  if (!MonitorHook) {
    (void)ShowMessage("Can not open file.", MB_OK | MB_ICONERROR);
    return;
  }
  for (;;) {
    TFileDialogComponent dialog;
    dialog.Filter = kCaptureFilter;
    dialog.DefaultExt = "vtmx";
    dialog.InitialDir = sFLoadPath;
    if (!ExecuteOpenDialog(dialog, this)) return;
    sFileName.clear();
    // The name is used as chosen (file names differ by letter case here).
    const QString name = dialog.FileName;
    if (!QFileInfo::exists(name)) {
      (void)ShowMessage("Can not open file " + name + ".", MB_OK | MB_ICONERROR);
      return;
    }
    if (IsBinaryCaptureName(name)) {
      if (!WarnOldFileFormat(this, name, QFileInfo(name).suffix())) continue;
    }
    // Clear the window's views; the hook's packets go when the file was read.
    const bool loaded = LoadMonitorXml(name);
    if (!loaded) (void)ShowMessage("Error loading file " + name + ".", MB_OK | MB_ICONERROR);
    nFClearsSeen = MonitorHook->ClearCount();
    cachedPacket_ = -1;
    SetRows(0);
    MyWriteClear();
    MyWriteClearDecode();
    if (MonitorLiveSearch) (void)MonitorLiveSearch->ClearData();
    searchCounters_ = {};
    nFLastSelectedAbsoluteItemIndex = -1;
    nFLastUpdateVisualDataCount = 0;
    UpdateVisualData();
    // The packets of a failed load are those shown before: the caption
    // keeps naming where they came from.
    if (loaded) setWindowTitle(sStartCaption + " - " + name);
    sFLoadPath = FolderOf(name);
    if (loaded) sFileName = name;
    return;
  }
}
