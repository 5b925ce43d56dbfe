// The main window's "&Save Agent Snapshot..." and "Load Agent Snapshot...":
// the last snapshot log written as ".asfx" or copied as ".asf", and a
// snapshot file shown in the query results as if its bindings had just been
// received, becoming the new last log.
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <filesystem>

#include "common/StaticFunctions.h"
#include "kxqt/Commands.h"
#include "kxqt/FileDialogs.h"
#include "kxqt/MessageBox.h"
#include "kxqt/StatusPanels.h"
#include "main/AgentSnapshotLoad.h"
#include "main/Vantage.h"
#include "platform/folders.h"
#include "preferences/PreferencesDlg.h"
#include "query/SnmpQuery.h"
#include "quill/quill.h"
#include "snapshot/AsfReader.h"
#include "snapshot/VarBindXml.h"
#include "snmpvalues/TimeStamps.h"
#include "vantagecontrols/SearchDlg.h"
#include "vantagecontrols/VantageForm.h"
#include "vantagegui/OldFileFormats.h"
#include "vantagegui/TaskMessages.h"

namespace {

namespace fs = std::filesystem;

// Snapshot files larger than this are not read (the program's own logs stay far below).
constexpr size_t kMaxSnapshotFileBytes = size_t{1} << 30;

const QString kSnapshotFilter = QStringLiteral(
    "Agent Snapshot File XML (*.asfx)|*.asfx|Agent Snapshot File (*.asf)|*.asf|All Files (*.*)|*.*");

// ".asf", compared without case; "asf" without the dot counts too.
bool IsBinarySnapshotName(const QString &name) {
  const QString suffix = QFileInfo(name).suffix();
  return suffix.compare(QStringLiteral("asf"), Qt::CaseInsensitive) == 0 ||
         name.compare(QStringLiteral("asf"), Qt::CaseInsensitive) == 0;
}

// A new empty temporary file of this process (mode 0600); empty when none could be made.
std::string MakeTemporaryFile(const char *prefix) {
  std::string pattern = kx::TempDir() + "/" + prefix + "XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return {};
  close(fd);
  return pattern;
}

bool CopyOver(const std::string &from, const std::string &to) {
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  return !ec;
}

// The user's file takes a copy of the log whole or not at all: a copy that
// fails part way (a full disk) leaves an earlier file of that name as it was.
bool ReplaceWithCopy(const std::string &from, const std::string &to) {
  std::string bytes;
  return kx::ReadRegularFile(from, kMaxSnapshotFileBytes, bytes) &&
         kx::WriteFileAtomic(to, bytes, kx::ReplacedFileMode(to));
}

// The window as the loader's view: results, status, progress and state.
class TMainSnapshotView : public IAgentSnapshotLoadView {
 public:
  TMainSnapshotView(TZormVT32 &window) : w_(window) {}
  ~TMainSnapshotView() override {
    if (cursor_) QApplication::restoreOverrideCursor();
    if (progress_) progress_->hide();
  }

  void BeginLoad(const std::string &fileName, uint32_t count) override {
    const QString text = Q("Loading file " + fileName + " ...");
    w_.StatusBar()->SetPanelText(0, text);
    w_.ClearQueryResults();
    progress_ = std::make_unique<TSearchDlg>(&w_);
    progress_->nMaxModulesCount = static_cast<int>(std::min<uint32_t>(count, INT32_MAX));
    progress_->SetCaption(text);
    progress_->show();
    progress_->move(progress_->x(), progress_->y() + progress_->height());
    w_.SetVantageState(VTS_LOADING_FILE);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cursor_ = true;
    w_.LockRichControlUpdates();
    locked_ = true;
  }
  void WriteMarker(const std::string &text) override { w_.MyCWriteLn2Role(text, qrciMarker); }
  void WriteField(const std::string &label, const std::string &value) override {
    w_.MyCWrite2Role(label, qrciNormalText);
    w_.MyCWriteLn2Role(value, qrciInformationalText);
  }
  void WriteNumber(uint32_t number) override { w_.MyCWrite2Role(std::to_string(number) + ": ", qrciNumber); }
  void WriteBinding(const smiOID &oid, const smiVALUE &value) override {
    w_.SnmpOutputValue(oid, value, true);
  }
  void Progress(uint32_t index) override {
    if (progress_) progress_->SetProgress(static_cast<int>(std::min<uint32_t>(index, INT32_MAX)));
    QCoreApplication::processEvents();
  }
  void FlushBatch() override {
    w_.UnlockRichControlUpdates();
    QCoreApplication::processEvents();
    w_.LockRichControlUpdates();
  }
  bool StillLoading() const override { return w_.VantageState() == VTS_LOADING_FILE; }
  void EndLoad(const std::string &fileName, bool finished) override {
    if (locked_) w_.UnlockRichControlUpdates();
    locked_ = false;
    // A command that took over keeps its own state.
    if (StillLoading()) w_.SetVantageState(VTS_NOT_CONTACTED);
    if (finished) w_.StatusBar()->SetPanelText(0, Q("Agent snapshot file " + fileName + " loaded."));
  }

 private:
  TZormVT32 &w_;
  std::unique_ptr<TSearchDlg> progress_;
  bool cursor_ = false;
  bool locked_ = false;
};

}  // namespace

void TZormVT32::SnapshotMessage(const std::string &text, bool error) {
  (void)dialogRunner_(
      kx::qt::MessageBoxSpec(Q(text), error ? QStringLiteral("Error") : QStringLiteral("Information"),
                             kx::qt::MB_OK | (error ? kx::qt::MB_ICONERROR : kx::qt::MB_ICONINFORMATION)));
}

void TZormVT32::ReplaceLastSnapshotLog(const std::string &path) {
  if (!sFLogLastQueryFile_.empty() && sFLogLastQueryFile_ != path) {
    std::error_code ec;
    if (fs::remove(sFLogLastQueryFile_, ec)) kx::ForgetAtExit(sFLogLastQueryFile_);
  }
  sFLogLastQueryFile_ = path;
  AddTemporaryFile(path);
  for (QAction *a : commands_->Actions(cmFileSave)) a->setEnabled(CommandAvailable(cmFileSave));
}

void TZormVT32::FileSaveExecute() {
  std::error_code ec;
  if (sFLogLastQueryFile_.empty() || !fs::exists(sFLogLastQueryFile_, ec)) {
    SnapshotMessage("Nothing to save.", false);
    return;
  }
  TFileDialogComponent dialog;
  dialog.DefaultExt = QStringLiteral("asfx");
  dialog.Filter = kSnapshotFilter;
  dialog.Options = kx::qt::OFN_OVERWRITEPROMPT | kx::qt::OFN_PATHMUSTEXIST;
  QString name;
  for (;;) {
    if (!ExecuteSaveDialog(dialog, this)) return;
    name = dialog.FileName;
    if (ConfirmSaveOldFileFormat(this, name, QStringLiteral("asfx"))) break;
  }
  const std::string path = name.toStdString();
  if (IsBinarySnapshotName(name)) {
    // The log already is a binary snapshot file: copied unchanged.
    if (!ReplaceWithCopy(sFLogLastQueryFile_, path)) SnapshotMessage("Error saving file " + path + ".", true);
    return;
  }
  if (SaveAgentSnapshotXml(path) && dialog.FileName != name) dialog.FileName = name;
}

bool TZormVT32::SaveAgentSnapshotXml(const std::string &fileName) {
  // A copy is read, so that logging may go on meanwhile.
  const std::string copy = MakeTemporaryFile("Mib");
  if (copy.empty() || !CopyOver(sFLogLastQueryFile_, copy)) {
    SnapshotMessage("Can not open file " + (copy.empty() ? sFLogLastQueryFile_ : copy) + ".", true);
    if (!copy.empty()) unlink(copy.c_str());
    return false;
  }
  std::string bytes;
  bool written = false;
  if (!kx::ReadRegularFile(copy, kMaxSnapshotFileBytes, bytes)) {
    SnapshotMessage("Can not open file " + copy + ".", true);
  } else {
    TAsfReader reader(bytes);
    TAsfHeader header;
    if (TSnapshotFileResult r = reader.ReadHeader(copy, header); !r.ok) {
      SnapshotMessage(r.message, true);
    } else {
      TAgentSnapshotSide side;
      side.agentAddress = header.agentAddress;
      side.startTime = header.startTime;
      side.endTime = header.endTime;
      for (uint32_t i = 0; i < header.count; ++i) {
        smiOID oid{0, nullptr};
        smiVALUE value{};
        if (!reader.ReadRecord(oid, value)) {
          SnapshotMessage("File " + copy + " is corrupted.", true);
          break;
        }
        if (oid.ptr && !AddDataSideNode(side.list, &oid, &value)) FreeOidAndValue(&oid, &value);
      }
      written = ::SaveAgentSnapshotXml(fileName, side);
      if (!written) SnapshotMessage("Error saving file " + fileName + ".", true);
    }
  }
  unlink(copy.c_str());
  return written;
}

void TZormVT32::FileLoadExecute() {
  TFileDialogComponent dialog;
  dialog.DefaultExt = QStringLiteral("asfx");
  dialog.Filter = kSnapshotFilter;
  dialog.Options = kx::qt::OFN_FILEMUSTEXIST | kx::qt::OFN_PATHMUSTEXIST;
  for (;;) {
    if (!ExecuteOpenDialog(dialog, this)) return;
    const std::string path = dialog.FileName.toStdString();
    if (!QFileInfo::exists(dialog.FileName)) {
      SnapshotMessage("Can not open file " + path + ".", true);
      return;
    }
    if (IsBinarySnapshotName(dialog.FileName)) {
      if (!WarnOldFileFormat(this, dialog.FileName, QStringLiteral("asf"))) continue;
      LoadAgentSnapshotBinary(path);
      return;
    }
    if (!LoadAgentSnapshotXml(path)) SnapshotMessage("Error loading file " + path + ".", true);
    return;
  }
}

void TZormVT32::LoadAgentSnapshotBinary(const std::string &fileName) {
  std::string bytes;
  if (!kx::ReadRegularFile(fileName, kMaxSnapshotFileBytes, bytes)) {
    SnapshotMessage("Can not open file " + fileName + ".", true);
    return;
  }
  TAgentSnapshotLoadOutcome outcome;
  {
    TMainSnapshotView view(*this);
    outcome = ShowAgentSnapshotBinary(bytes, fileName, preferences_.bLogNumbering(), view);
  }
  if (!outcome.message.empty()) SnapshotMessage(outcome.message, true);
  if (!outcome.BecomesLastLog()) return;
  const std::string log = MakeTemporaryFile("m6walk");
  if (log.empty() || log.size() > 260 || !CopyOver(fileName, log)) {
    if (!log.empty()) unlink(log.c_str());
    return;
  }
  ReplaceLastSnapshotLog(log);
}

bool TZormVT32::LoadAgentSnapshotXml(const std::string &fileName) {
  HQUILLDOC doc = QuillCreateDocument();
  if (!doc) return false;
  HQUILLNODE root = QuillLoadFromFileA(doc, fileName.c_str()) ? QuillGetRootNode(doc) : nullptr;
  char name[64] = {0};
  int capacity = sizeof name;
  const bool sound = root && QuillGetNodeNameA(doc, root, name, &capacity) &&
                     std::string(name) == "korinex_vantage_agent_snapshot" &&
                     XmlReadAttribute(doc, root, "version") == "1.0";
  HQUILLNODE general = sound ? QuillFindChildA(doc, root, "general") : nullptr;
  if (!general) {
    QuillReleaseDocument(doc);
    return false;
  }
  auto text = [&](const char *element, const std::string &fallback) {
    HQUILLNODE node = QuillFindChildA(doc, general, element);
    return node ? XmlGetNodeText(doc, node) : fallback;
  };
  auto number = [&](const char *element, long long fallback) {
    const std::string t = text(element, "");
    char *end = nullptr;
    const long long v = strtoll(t.c_str(), &end, 10);
    return !t.empty() && end && *end == 0 ? v : fallback;
  };
  const std::string address = text("agent_address", "127.0.0.1");
  const double start =
      QuillFindChildA(doc, general, "start_time_unix") ? UnixToDateTime(number("start_time_unix", 1)) : 1.0;
  const double end =
      QuillFindChildA(doc, general, "end_time_unix") ? UnixToDateTime(number("end_time_unix", 1)) : 1.0;
  const long long stated = number("number_of_objects", 0);
  const uint32_t count = stated < 0 || stated > INT32_MAX ? 0 : static_cast<uint32_t>(stated);

  auto log = std::make_unique<TSnmpQuery>();
  log->SetLogToFileOne(true, address, start, end);
  const std::string logName = log->sFLogFileName;
  bool loaded = false;
  {
    TMainSnapshotView view(*this);
    view.BeginLoad(fileName, count);
    WriteAgentSnapshotHeader(view, fileName, address, start, end, count);
    HQUILLNODE objects = QuillFindChildA(doc, root, "objects");
    uint32_t i = 0;
    for (HQUILLNODE child = objects ? QuillGetFirstChild(doc, objects) : nullptr; child;
         child = QuillGetNextSibling(doc, child)) {
      capacity = sizeof name;
      if (QuillGetNodeType(doc, child) != QUILL_ELEMENT_NODE ||
          !QuillGetNodeNameA(doc, child, name, &capacity) || std::string(name) != "object")
        continue;
      smiOID oid{0, nullptr};
      smiVALUE value{};
      if (!ReadSnapshotVarBindXml(doc, child, &oid, &value)) continue;
      AgentSnapshotLoadStep(view, i);
      if (preferences_.bLogNumbering()) view.WriteNumber(i + 1);
      view.WriteBinding(oid, value);
      (void)log->LogQueryOne(static_cast<int32_t>(i), oid, value);
      FreeOidAndValue(&oid, &value);
      ++i;
    }
    if (objects) view.WriteMarker(kSnapshotFinishedLine);
    view.EndLoad(fileName, objects != nullptr);
    loaded = objects != nullptr;
  }
  log->SetLogToFileOne(false, address, start, end);
  log.reset();
  if (!logName.empty()) ReplaceLastSnapshotLog(logName);
  QuillReleaseDocument(doc);
  return loaded;
}
