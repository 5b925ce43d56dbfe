// The compare document: loading, the comparison run into both trees, the
// details of a line, the session file and its Save As.
#include "atlascomparegui/CompareDoc.h"

#include <QDir>
#include <QFileInfo>
#include <vector>

#include "atlascommon/ExportFiles.h"
#include "atlascommon/ShellServices.h"
#include "atlascomparegui/CompareFrame.h"
#include "atlassettings/AtlasSettings.h"
#include "kxdocview/Application.h"
#include "kxdocview/MdiFrame.h"
#include "kxqt/MessageBox.h"

namespace atlas {

namespace {

// Ties the comparison core to the two trees: modules are loaded, compared, and every result line
// is handed to the frame, which makes one record and an item in each tree. The items carry the
// record's address as their data, and records_ owns the records, so FromItemData is the way back
// from an item to its record. The views must exist before RunCompare can do anything. Opening a
// session file loads its two modules and compares them afresh.
constexpr char kSaveFilter[] = "MIB Compare Session Files (*.mibcs)|*.mibcs|All Files (*.*)|*.*||";

// Null when there is no application or no main frame yet; the dialogs then open without an owner.
QWidget *MessageOwner() {
  auto *app = kx::docview::Application::Instance();
  return app ? static_cast<QWidget *>(app->GetMainFrame()) : nullptr;
}

QString Caption() {
  auto *app = kx::docview::Application::Instance();
  return app ? app->AppName() : QStringLiteral("Atlas");
}

}  // namespace

// Without an application the setting counts as empty. An empty setting or a folder that no longer
// exists falls back to the user's start folder.
QString FolderSettingOrDocuments(const TextSetting &setting) {
  QString folder;
  if (auto *app = kx::docview::Application::Instance()) folder = ReadSetting(app->GetProfile(), setting);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QString::fromStdString(atlas::UserStartFolder());
  return folder;
}

// Messages and questions elsewhere in this class go through the three function members set here,
// not straight to the dialogs.
CMibCompareDoc::CMibCompareDoc() {
  showMessage = [](const QString &text, unsigned icon) {
    (void)kx::qt::MessageBox(MessageOwner(), text, Caption(), kx::qt::MB_OK | icon);
  };
  askSaveFile = [](const kx::qt::FileDialogRequest &request) {
    kx::qt::FileDialogResult result = kx::qt::RunFileDialog(MessageOwner(), request);
    return result.ok && !result.files.isEmpty() ? result.files.first() : QString();
  };
  // No is the default button, so a hasty Enter does not overwrite the file.
  askReplace = [](const QString &path) {
    return kx::qt::MessageBox(MessageOwner(),
                              QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                  .arg(QDir::toNativeSeparators(path)),
                              QStringLiteral("Save As"),
                              kx::qt::MB_YESNO | kx::qt::MB_ICONWARNING | kx::qt::MB_DEFBUTTON2) == kx::qt::IDYES;
  };
  OnCommand(ID_COMPARE_FILE_SAVE, [this] { OnFileSave(); });
  OnCommand(ID_COMPARE_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
  const std::pair<int, int> modes[] = {{ID_COMPARE_SHOW_DIFFERENCES, DETAILS_DIFFERENCES},
                                       {ID_COMPARE_SHOW_MATCHING, DETAILS_MATCHING},
                                       {ID_COMPARE_SHOW_ALL, DETAILS_ALL}};
  for (auto [id, mode] : modes) {
    // The mode is copied into the lambda because the command runs long after this loop and its
    // array are gone.
    OnCommand(id, [this, mode = mode] { SetShowDetailsMode(mode); });
    OnUpdateCommand(id, [this, mode = mode](kx::qt::CommandUi &ui) { ui.SetCheck(GetShowDetailsMode() == mode); });
  }
  SetTitle(QString());
}

CMibCompareDoc::~CMibCompareDoc() = default;

bool CMibCompareDoc::ReportLoad(bool loaded, const std::string &error) {
  if (!loaded) showMessage(QString::fromStdString(error), kx::qt::MB_ICONERROR);
  return loaded;
}

int CMibCompareDoc::LoadLeftModule(const std::string &name, bool isFile) {
  std::string error;
  // The error string is bound by reference, so ReportLoad sees the text the load wrote, whichever
  // argument is evaluated first.
  const bool loaded = ReportLoad(core_.LoadLeftModule(name, isFile, error), error);
  // The title is refreshed after a failed load too, since it is taken from the core's present
  // state.
  SetTitle(QString());
  return loaded ? 1 : 0;
}

int CMibCompareDoc::LoadRightModule(const std::string &name, bool isFile) {
  std::string error;
  const bool loaded = ReportLoad(core_.LoadRightModule(name, isFile, error), error);
  SetTitle(QString());
  return loaded ? 1 : 0;
}

// A failed left load skips the right one, so the user sees a single message. The result 1 means
// both modules loaded; the outcome of the comparison is not part of it.
int CMibCompareDoc::SetModules(const std::string &left, bool leftIsFile, const std::string &right,
                               bool rightIsFile) {
  if (!LoadLeftModule(left, leftIsFile) || !LoadRightModule(right, rightIsFile)) return 0;
  (void)RunCompare(nullptr);
  return 1;
}

// The document keeps no pointer to its frame but finds it through its views each time, so the
// result is null while no view sits in a compare frame.
CMibCompareChildFrm *CMibCompareDoc::GetFrame() const {
  for (kx::docview::View *view : Views())
    if (auto *frame = dynamic_cast<CMibCompareChildFrm *>(view->GetParentFrame())) return frame;
  return nullptr;
}

CMibCompareView *CMibCompareDoc::GetLeftView() const {
  CMibCompareChildFrm *frame = GetFrame();
  return frame ? frame->LeftView() : nullptr;
}

CMibCompareView *CMibCompareDoc::GetRightView() const {
  CMibCompareChildFrm *frame = GetFrame();
  return frame ? frame->RightView() : nullptr;
}

// The frame is not checked here: RunCompare calls this only after finding both views. A null text
// pointer means the side has no text, which differs from an empty text.
CMibCompareNode *CMibCompareDoc::InsertPair(const CompareLine &line, CMibCompareNode *parent) {
  CMibCompareChildFrm *frame = GetFrame();
  const QString left = QString::fromStdString(line.leftText), right = QString::fromStdString(line.rightText);
  return frame->InsertPairTexts(*this, line.code, line.hasLeftText ? &left : nullptr,
                                line.hasRightText ? &right : nullptr, line.leftImage, line.leftSelectedImage,
                                line.rightImage, line.rightSelectedImage, line.leftNode, line.rightNode, parent,
                                line.overlay);
}

// Returns 0 only when a view is missing. If the core's comparison fails, the trees stay empty and
// the result is still 1.
int CMibCompareDoc::RunCompare(const IgnoreList *ignore) {
  SetTitle(QString());
  CMibCompareChildFrm *frame = GetFrame();
  CMibCompareView *leftView = frame ? frame->LeftView() : nullptr;
  CMibCompareView *rightView = frame ? frame->RightView() : nullptr;
  if (!leftView || !rightView) return 0;
  kx::ui::CKXTreeCtrl &left = leftView->GetTreeCtrl(), &right = rightView->GetTreeCtrl();
  (void)left.SetUpdateLock(TRUE, FALSE);
  (void)right.SetUpdateLock(TRUE, FALSE);
  (void)left.DeleteAllItems();
  (void)right.DeleteAllItems();
  // The records go after both trees are emptied, so no item is left holding the address of a freed
  // record.
  records_.clear();
  if (core_.RunCompare(ignore)) {
    const std::vector<CompareLine> &lines = core_.Result().lines;
    // Maps a line's index to its record. A parent must come before its children in the result:
    // with parents -1, 0, 0 the first line goes to the top level and the next two under placed[0].
    std::vector<CMibCompareNode *> placed(lines.size(), nullptr);
    for (size_t i = 0; i < lines.size(); ++i) {
      const int parent = lines[i].parent;
      placed[i] = InsertPair(lines[i], parent >= 0 ? placed[static_cast<size_t>(parent)] : nullptr);
    }
  }
  (void)left.SetUpdateLock(FALSE, TRUE);
  (void)right.SetUpdateLock(FALSE, TRUE);
  left.update();
  right.update();
  rightView->UpdateCompareStatus();
  // The enabled states depend on the lines and the selection, so they are worked out after the
  // trees are filled.
  frame->UpdateToolBar();
  // The lines the details bar showed are gone with the old trees (and may be
  // of a module no longer compared): show the line selected now, or nothing.
  ShowPairDetails(nullptr, false);
  return 1;
}

// The address serves only as a search key and is not followed until it is found, so a stale or
// foreign value gives null instead of a bad read.
CMibCompareNode *CMibCompareDoc::FromItemData(DWORD_PTR data) const {
  if (data == 0) return nullptr;
  auto it = records_.find(reinterpret_cast<const CMibCompareNode *>(data));
  if (it == records_.end() || it->second->signature != CMibCompareNode::kSignature) return nullptr;
  return it->second.get();
}

// Erasing the entry destroys the record, so the pointer must not be used afterwards.
void CMibCompareDoc::DeleteRecord(CMibCompareNode *record) {
  records_.erase(record);
}

// CLEAR empties the details whatever PAIR is. A null PAIR without CLEAR stands for the left tree's
// selected line, and if that has no record the details are emptied too.
void CMibCompareDoc::ShowPairDetails(CMibCompareNode *pair, bool clear) {
  ShellServices *shell = Shell();
  if (!shell) return;
  if (!clear && !pair) {
    if (CMibCompareView *left = GetLeftView())
      pair = FromItemData(left->GetTreeCtrl().GetItemData(left->GetTreeCtrl().GetSelectedItem()));
  }
  if (clear || !pair) {
    shell->ShowCompareDetails({}, {});
    return;
  }
  std::string leftText, rightText;
  CDetailsBar::ComposeCompareTexts(this, pair->leftNode, pair->rightNode, leftText, rightText);
  shell->ShowCompareDetails(leftText, rightText);
}

bool CMibCompareDoc::WriteCompareDetails(hVltNode left, hVltNode right, std::string &leftText,
                                         std::string &rightText, int mode) {
  CCompare &compare = core_.Comparer();
  compare.SetNames(core_.LeftName(), core_.RightName());
  compare.SetModuleNames();
  // A line missing on the left has only its right node, so that one then picks the comparer.
  CNode *object = compare.GetNodeComparer(left ? left : right);
  // Both texts are left untouched in this case.
  if (!object) return false;
  int code = 0;
  (void)object->WriteRtfDetails(left, right, leftText, rightText, mode, code);
  return true;
}

void CMibCompareDoc::SetShowDetailsMode(int mode) {
  core_.SetShowDetailsMode(mode);
  // Shows the selected line again, so the new mode takes effect at once.
  ShowPairDetails(nullptr, false);
}

// The argument is ignored and the core's title is used, which is why callers pass an empty string
// just to refresh it.
void CMibCompareDoc::SetTitle(const QString &) {
  kx::docview::Document::SetTitle(QString::fromStdString(core_.Title()));
}

// The details are emptied and the core closed before the base call, after which no member is
// touched.
void CMibCompareDoc::OnCloseDocument() {
  ShowPairDetails(nullptr, true);
  core_.Close();
  kx::docview::Document::OnCloseDocument();
}

bool CMibCompareDoc::WriteTo(QByteArray &bytes) const {
  bytes = QByteArray::fromStdString(core_.SessionBytes());
  return true;
}

bool CMibCompareDoc::ReadFrom(const QByteArray &bytes) {
  CompareSession session;
  // The view borrows the bytes without copying, and the explicit size keeps any zero bytes inside
  // them.
  switch (ReadCompareSession(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), session)) {
    case SessionReadResult::BadHeader:
      // The document stays open and empty.
      showMessage(QString::fromLatin1(kSessionFileError), kx::qt::MB_ICONWARNING);
      return true;
    case SessionReadResult::Truncated:
      return false;
    case SessionReadResult::Ok:
      break;
  }
  (void)SetModules(session.left, session.leftIsFile == 1, session.right, session.rightIsFile == 1);
  // True even if a module failed to load; ReportLoad has already told the user, and the document
  // stays open.
  return true;
}

void CMibCompareDoc::ReportFileError(bool saving, const QString &path) {
  const QString text =
      saving ? QStringLiteral("Unable to save the file %1.") : QStringLiteral("Unable to open the file %1.");
  showMessage(text.arg(QDir::toNativeSeparators(path)), kx::qt::MB_ICONERROR);
}

void CMibCompareDoc::OnFileSave() {
  if (GetPathName().isEmpty()) {
    OnFileSaveAs();
    return;
  }
  (void)DoFileSave();
}

void CMibCompareDoc::OnFileSaveAs() {
  kx::qt::FileDialogRequest request;
  request.save = true;
  request.title = QStringLiteral("Save As");
  request.initialDir = FolderSettingOrDocuments(settings::kCompareSaveAsPath);
  request.filter = QString::fromLatin1(kSaveFilter);
  request.defaultExt = QStringLiteral("mibcs");
  // The replace question is asked below, once, whatever dialog chose the name.
  request.flags = kx::qt::OFN_HIDEREADONLY;
  QString path = askSaveFile(request);
  if (path.isEmpty()) return;
  // A new name such as run1 becomes run1.mibcs, while an existing file called run1 keeps its name
  // and can be replaced.
  if (QFileInfo(path).suffix().isEmpty() && !QFileInfo(path).exists()) path += QStringLiteral(".mibcs");
  // This must follow the suffix step, so the question is about the file that will really be
  // written.
  if (QFileInfo::exists(path) && !askReplace(path)) return;
  // The folder is remembered before the write, so it is kept even if the save fails.
  if (auto *app = kx::docview::Application::Instance())
    (void)WriteSetting(app->GetProfile(), settings::kCompareSaveAsPath, QFileInfo(path).absolutePath());
  // A failed write is reported by the framework's save.
  (void)DoSave(path, true);
}

}  // namespace atlas
