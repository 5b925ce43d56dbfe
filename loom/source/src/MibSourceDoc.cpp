// The MIB source document.
#include "loomsource/MibSourceDoc.h"

#include <sys/stat.h>

#include <QFileInfo>
#include <filesystem>
#include <vector>

#include "datafolders/common_data_path.h"
#include "kxdocview/CommandIds.h"

namespace loom {

namespace {

// Saved sources are opened to the installation's group only inside the
// shared "SMI Modules" folders; a user's own file keeps its mode.
bool InSharedModuleFolders(const QString &path) {
  std::string shared;
  bool isShared = false;
  if (!kx::SpecialFolderPath(kx::CSIDL_COMMON_APPDATA, true, &shared, &isShared) || !isShared) return false;
  std::error_code ec;
  const std::filesystem::path root =
      std::filesystem::weakly_canonical(std::filesystem::path(shared) / "SMI Modules", ec);
  if (ec) return false;
  const std::filesystem::path file = std::filesystem::weakly_canonical(path.toStdString(), ec);
  if (ec) return false;
  auto rootIt = root.begin();
  auto fileIt = file.begin();
  for (; rootIt != root.end(); ++rootIt, ++fileIt)
    if (fileIt == file.end() || *rootIt != *fileIt) return false;
  return fileIt != file.end();
}

}  // namespace

CMibSourceDoc::CMibSourceDoc() {
  // Save and Save As keep the colouring switch and record the file's time.
  OnCommand(kx::docview::ID_FILE_SAVE, [this] { (void)SaveSource(GetPathName()); });
  OnCommand(kx::docview::ID_FILE_SAVE_AS, [this] { (void)SaveSource(QString()); });
}

void CMibSourceDoc::SetPathName(const QString &path, bool addToRecentFiles) {
  CMibSourceDocBase::SetPathName(path, addToRecentFiles);
  SetColoring(true);
}

bool CMibSourceDoc::SaveSource(const QString &path) {
  recolorOnRename_ = false;
  const bool saved = DoSave(path);
  if (saved && InSharedModuleFolders(GetPathName()))
    (void)kx::GrantEveryoneAccess(GetPathName().toUtf8().constData());
  recolorOnRename_ = true;
  RememberFileTime();
  return saved;
}

bool CMibSourceDoc::ReloadFile() {
  // Loading replaces the lines before it can fail: without the copy a
  // refused wrap left one empty line, a file error the lines read so far,
  // and saving that wrote it over the file.
  std::vector<kx::editor::CMibLine> shown = lines_;
  const int bookmarks = bookmarkCount;
  if (OnOpenDocument(GetPathName())) {
    SetModifiedFlag(false);
    UpdateAllViews(nullptr);
    return true;
  }
  lines_ = std::move(shown);
  bookmarkCount = bookmarks;
  RelexLines(0, GetLineCount());
  SetModifiedFlag(true);
  UpdateAllViews(nullptr);
  return false;
}

void CMibSourceDoc::SetColoring(bool on) {
  if (recolorOnRename_) CMibSourceDocBase::SetColoring(on);
}

uint16_t CMibSourceDoc::ErrorMarker(int line) {
  kx::editor::CMibLine *record = Existing(line);
  return record ? record->errorMarker : 0;
}

bool CMibSourceDoc::SetErrorMarker(int line, uint16_t marker) {
  kx::editor::CMibLine *record = Existing(line);
  if (!record) return false;
  record->errorMarker = marker;
  return true;
}

void CMibSourceDoc::ClearErrorMarkers() {
  for (kx::editor::CMibLine &line : lines_) line.errorMarker = 0;
}

int64_t CMibSourceDoc::ReadFileTime(const QString &path) {
  struct stat st;
  if (path.isEmpty() || stat(path.toUtf8().constData(), &st) != 0) return 0;
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

void CMibSourceDoc::RememberFileTime() {
  fileTime_ = ReadFileTime(GetPathName());
}

}  // namespace loom
