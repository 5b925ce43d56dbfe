// The save step: database paths, temporary files and their placing.
#include "save_step.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "messages.h"
#include "platform/folders.h"

namespace anvil {

// Carries modules to their database files in three stages: PlanSaves chooses modules and paths,
// WriteSaves builds each database into a temporary file, and PlaceSaves renames the finished files
// and reports them. The PendingSave list passes between the stages, and its ready flag decides
// whether a file may be placed. Each CSmidbWriter expects Open, the writes, Finish and Place in
// that order, and remembers a write failure in failed_ so that later steps refuse. The destructor
// abandons whatever was not placed.
CSmidbWriter::~CSmidbWriter() {
  Abandon();
}

bool CSmidbWriter::Open(const std::string &temporary) {
  int fd = -1;
  if (!temporary.empty()) {
    // O_EXCL refuses a name that already exists. As tempPath_ is set only after success, Abandon
    // cannot remove a file this writer did not create.
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0664);
    if (fd < 0) return false;
    tempPath_ = temporary;
  } else {
    // The temporary file goes into the target's folder because rename cannot cross file systems:
    // "db/a.smidb" gives "db/.anvil-XXXXXX".
    size_t slash = path_.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path_.substr(0, slash);
    std::string templ = folder + "/.anvil-XXXXXX";
    // mkostemp replaces the X characters in place, so it needs a writable, null-terminated copy.
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back(0);
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;
    tempPath_ = name.data();
  }
  // mkostemp creates files open to the owner only; this sets the same mode for both branches,
  // whatever the umask.
  fchmod(fd, 0664);
  file_ = fdopen(fd, "wb");
  if (!file_) {
    // Without a stream nothing else owns the descriptor, so it is closed here by hand.
    close(fd);
    unlink(tempPath_.c_str());
    tempPath_.clear();
    return false;
  }
  return true;
}

bool CSmidbWriter::Write(smidb::RecordBuilder &record, bool last) {
  // The record is given the file offset just past itself, or 0 when it is the last one.
  const auto &bytes = record.Finish(last ? 0 : offset_ + record.Size());
  if (!file_ || fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
  offset_ += bytes.size();
  return !failed_;
}

bool CSmidbWriter::WriteBytes(const std::vector<uint8_t> &bytes) {
  if (!file_ || fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
  offset_ += bytes.size();
  return !failed_;
}

bool CSmidbWriter::Finish() {
  if (!file_) return false;
  // The data is synced before Place can rename it, so a crash should not leave the target's name
  // on half-written contents.
  if (fflush(file_) != 0 || fsync(fileno(file_)) != 0) failed_ = true;
  if (fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  if (failed_) Abandon();
  return !failed_;
}

bool CSmidbWriter::Place() {
  // Refuses unless Finish has closed the file and a temporary file still exists, so a second call
  // returns false.
  if (failed_ || file_ || tempPath_.empty()) return false;
  if (rename(tempPath_.c_str(), path_.c_str()) != 0) {
    failed_ = true;
    Abandon();
    return false;
  }
  tempPath_.clear();
  return true;
}

void CSmidbWriter::Abandon() {
  if (file_) fclose(file_);
  file_ = nullptr;
  if (!tempPath_.empty()) unlink(tempPath_.c_str());
  tempPath_.clear();
}

// With the explicit name "out/all.db" and savedCount 1, the folder is "out/", the extension ".db"
// and the file "all1", giving "out/all1.db" under the resolved folder. A name without a folder
// keeps the base folder, and one ending in a slash keeps the module name.
bool MakeDatabasePath(const SaveContext &ctx, const Text &explicitName, const std::string &moduleName,
                      std::string &path) {
  std::string baseFolder;
  if (ctx.options->saveNextToSource && ctx.options->inputName) {
    const std::string &in = *ctx.options->inputName;
    size_t slash = in.rfind('/');
    baseFolder = slash == std::string::npos ? "" : in.substr(0, slash + 1);
  } else {
    baseFolder = "";
  }
  std::string folder = baseFolder, file = moduleName, ext;
  if (explicitName && !explicitName->empty()) {
    const std::string &e = *explicitName;
    size_t slash = e.rfind('/');
    if (slash != std::string::npos) folder = e.substr(0, slash + 1);
    std::string rest = slash == std::string::npos ? e : e.substr(slash + 1);
    size_t dot = rest.rfind('.');
    if (dot != std::string::npos) {
      ext = rest.substr(dot);
      rest = rest.substr(0, dot);
    }
    if (!rest.empty()) {
      file = rest;
      if (ctx.savedCount > 0) file += std::to_string(ctx.savedCount);
    }
  }
  // A lone dot, as in "name.", also gets the default extension.
  if (ext.size() < 2) ext = ".smidb";
  std::string joined = folder + file + ext;
  char resolved[PATH_MAX];
  std::string dir = folder.empty() ? "." : folder;
  // Only the folder is resolved, since the database itself may not exist yet; if that fails, the
  // unresolved path is used.
  if (realpath(dir.c_str(), resolved)) {
    path = std::string(resolved) + "/" + file + ext;
  } else {
    path = joined;
  }
  return true;
}

std::vector<PendingSave> PlanSaves(const SaveContext &ctx) {
  const CStartupOptions &o = *ctx.options;
  std::vector<PendingSave> saves;
  SaveContext numbering = ctx;  // a second module saved under one explicit name gets a number
  for (auto &[name, module] : CModuleList::Instance().All()) {
    if (module->alias || !module->loaded) continue;
    if (!o.saveAll && !module->compiledTopLevel) continue;
    PendingSave save;
    save.module = module.get();
    if (MakeDatabasePath(numbering, o.databaseName, module->name, save.path)) {
      module->databasePath = save.path;
      ++numbering.savedCount;
    } else {
      module->databasePath.reset();
    }
    saves.push_back(std::move(save));
  }
  return saves;
}

namespace {

bool SameFile(const std::string &path, const struct stat &target) {
  struct stat source {};
  // Comparing device and inode recognises one file under different spellings or links.
  return stat(path.c_str(), &source) == 0 && source.st_dev == target.st_dev && source.st_ino == target.st_ino;
}

// True when the path is the source file of a module this run knows (one it
// compiled or read an import from, or whose registration names it) or a file
// named for the run (read in place of its registered source when the
// registered sources are used): a save name that names a source would
// replace the user's module text with the database, so that save fails
// instead.
bool NamesAModuleSource(const std::string &path, const std::vector<std::string> &runFiles) {
  struct stat target {};
  if (stat(path.c_str(), &target) != 0) return false;
  for (auto &[name, module] : CModuleList::Instance().All())
    if (module->sourcePath && SameFile(*module->sourcePath, target)) return true;
  return std::any_of(runFiles.begin(), runFiles.end(),
                     [&](const std::string &file) { return SameFile(file, target); });
}

}  // namespace

void WriteSaves(const SaveContext &ctx, std::vector<PendingSave> &saves, const kx::CSaveJournal &journal,
                const std::vector<std::string> &runFiles) {
  for (size_t i = 0; i < saves.size(); ++i) {
    PendingSave &save = saves[i];
    std::vector<uint8_t> bytes;
    // A skipped save keeps ready false, which PlaceSaves then reports as failed.
    if (save.path.empty() || NamesAModuleSource(save.path, runFiles) ||
        !BuildDatabase(ctx, *save.module, bytes))
      continue;
    // rename replaces a symbolic link itself rather than the file behind it, so the writer gets
    // the path from LinkTarget.
    save.writer = std::make_unique<CSmidbWriter>(kx::LinkTarget(save.path));
    std::string temporary = journal.Active() ? journal.Temporary(i) : std::string();
    save.ready = save.writer->Open(temporary) && save.writer->WriteBytes(bytes) && save.writer->Finish();
    if (!save.ready) save.module->databasePath.reset();
  }
}

bool PlaceSaves(SaveContext &ctx, std::vector<PendingSave> &saves) {
  bool allSaved = true;
  for (PendingSave &save : saves) {
    if (!save.path.empty()) LogMessage(kOutSave, "\n\nSaving \"%s\"", save.path.c_str());
    if (save.ready && save.writer->Place()) {
      LogMessage(kOutSave, "\nSaved OK.");
      // The real count advances only for placed files; PlanSaves numbered with its own copy.
      ++ctx.savedCount;
    } else {
      LogMessage(kOutSave, "\nSaving failed.");
      save.module->databasePath.reset();
      allSaved = false;
    }
    LogMessage(kOutSummary, "\nDone.");
  }
  return !saves.empty() && allSaved;
}

}  // namespace anvil
