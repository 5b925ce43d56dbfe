// Loading and saving the plain text of a source document: lines of at most
// maxLineLength bytes, CR LF between lines and none after the last.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "editor/SourceDoc.h"
#include "editor/SourceException.h"
#include "platform/folders.h"

namespace kx::editor {

namespace {

struct FileCloser {
  void operator()(FILE *f) const { fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Closes the stream and reports whether the close succeeded.
bool CloseStream(FilePtr &stream) {
  return fclose(stream.release()) == 0;
}

// Reads the whole stream; a read error is a file error.
std::string ReadAll(FILE *stream) {
  std::string data;
  char chunk[65536];
  for (;;) {
    size_t n = fread(chunk, 1, sizeof chunk, stream);
    data.append(chunk, n);
    if (n < sizeof chunk) break;
  }
  if (ferror(stream)) throw CSrcFileException();
  return data;
}

// The file a save replaces: a symbolic link is followed to the file it names.
std::string SaveTarget(const char *path) {
  struct stat st;
  if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char *real = realpath(path, nullptr)) {
      std::string resolved(real);
      free(real);
      return resolved;
    }
  }
  return path;
}

// A new file beside target that only this process writes; -1 when none can
// be made. It is named as the suite's other replacement temporaries are
// ("NAME.tmp-PID-XXXXXX"), and those that writers left when they died (a
// save killed before its rename) are removed first, so none piles up.
int CreateTemporary(const std::string &target, std::string &name) {
  kx::RemoveStaleTemporaries(target);
  name = target + ".tmp-" + std::to_string(getpid()) + "-XXXXXX";
  return mkostemp(name.data(), O_CLOEXEC);
}

}  // namespace

int CSourceDoc::Load(const char *path) {
  lastError = SRCERR_NONE;
  readOnly = 0;
  int fd = open(path, O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
      lastError = SRCERR_OPEN;
      return 0;
    }
    readOnly = 1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    lastError = SRCERR_OPEN;
    return 0;
  }
  FilePtr stream(fdopen(fd, "rb"));
  if (!stream) {
    close(fd);
    lastError = SRCERR_STREAM;
    return 0;
  }
  ResetContents();
  fileLineStarts_.clear();
  savedPos_ = kUnreachable;
  SetModifiedFlag(1);

  std::string data = ReadAll(stream.get());
  const char *p = data.data();
  const char *end = p + data.size();
  int line = 0;
  bool asked = false;
  bool endedWithBreak = false;
  // The next line feed at or after p (end when there is none), looked for
  // again only once p has passed it: a file of carriage returns alone would
  // otherwise be searched to its end for every line.
  const char *lineFeed = p;
  bool lineFeedFound = false;
  while (p < end) {
    // A line ends at a line feed, a carriage return and line feed, or a
    // carriage return alone, as the compiler reads the file: the lines shown
    // are the lines its messages count (a file of carriage returns alone was
    // one long line, cut at the line limit and saved so, inside its words).
    if (!lineFeedFound || lineFeed < p) {
      const void *lf = memchr(p, '\n', static_cast<size_t>(end - p));
      lineFeed = lf ? static_cast<const char *>(lf) : end;
      lineFeedFound = true;
    }
    const char *brk = lineFeed < end ? lineFeed : nullptr;
    if (const void *cr = memchr(p, '\r', static_cast<size_t>((brk ? brk : end) - p)))
      brk = static_cast<const char *>(cr);
    const char *textEnd = brk ? brk : end;
    endedWithBreak = brk != nullptr;
    size_t length = static_cast<size_t>(textEnd - p);
    // A NUL byte would cut the line short: the file is not a text file.
    if (memchr(p, 0, length)) throw CSrcFileException();
    if (length > static_cast<size_t>(maxLineLength) && !asked) {
      asked = true;
      if (!ConfirmWrapLongLines()) {
        stream.reset();
        ResetContents();
        fileLineStarts_.clear();
        lastError = SRCERR_WRAP_REFUSED;
        return 0;
      }
      lastError = SRCERR_WRAPPED;
    }
    fileLineStarts_.push_back(line);
    do {
      int piece = static_cast<int>(std::min(length, static_cast<size_t>(maxLineLength)));
      // A cut inside a UTF-8 character moves back to its first byte: the
      // halves would be two broken characters, in the view and in the file.
      if (static_cast<size_t>(piece) < length) {
        const auto byte = [&](int i) { return static_cast<unsigned char>(p[i]); };
        int lead = piece;
        while (lead > piece - 3 && lead > 0 && (byte(lead) & 0xC0) == 0x80) --lead;
        if (lead < piece && lead > 0 && byte(lead) >= 0xC0) piece = lead;
      }
      if (line > 0) InsertLine(line);
      SetLine(line++, p, piece);
      p += piece;
      length -= static_cast<size_t>(piece);
    } while (length > 0);
    p = brk ? brk + 1 : end;
    if (brk && *brk == '\r' && p < end && *p == '\n') ++p;
  }
  if (endedWithBreak) InsertLine(line);
  // And where the file's end falls, for the lines past it.
  fileLineStarts_.push_back(line);
  if (lastError != SRCERR_WRAPPED) fileLineStarts_.clear();
  if (!CloseStream(stream)) throw CSrcFileException();
  savedPos_ = currentPos_;
  SetModifiedFlag(0);
  RelexLines(0, GetLineCount());
  return lastError == SRCERR_WRAPPED ? 0 : 1;
}

// The text goes to a new file beside the old one, which is replaced by a
// rename only when everything was written: a failed save leaves the old file.
int CSourceDoc::Save(const char *path) {
  std::string target = SaveTarget(path);
  struct stat st;
  bool exists = stat(target.c_str(), &st) == 0;
  if (exists && access(target.c_str(), W_OK) != 0) return 0;
  std::string temporary;
  int fd = CreateTemporary(target, temporary);
  if (fd < 0) return 0;
  (void)fchmod(fd, exists ? st.st_mode & 07777 : kx::ReplacedFileMode(target, 0644));
  FilePtr stream(fdopen(fd, "wb"));
  if (!stream) {
    close(fd);
    unlink(temporary.c_str());
    return 0;
  }
  try {
    WriteLines(stream.get());
    if (fflush(stream.get()) != 0 || fsync(fileno(stream.get())) != 0) throw CSrcFileException();
    if (!CloseStream(stream)) throw CSrcFileException();
    if (rename(temporary.c_str(), target.c_str()) != 0) throw CSrcFileException();
  } catch (...) {
    stream.reset();
    unlink(temporary.c_str());
    throw;
  }
  savedPos_ = currentPos_;
  SetModifiedFlag(0);
  // The file now holds the lines as they stand.
  fileLineStarts_.clear();
  return 1;
}

int CSourceDoc::DocumentLineOfFileLine(int fileLine) const {
  if (fileLineStarts_.empty() || fileLine < 0) return fileLine;
  const auto known = static_cast<int>(fileLineStarts_.size());
  if (fileLine < known) return fileLineStarts_[static_cast<size_t>(fileLine)];
  return fileLineStarts_.back() + (fileLine - (known - 1));
}

void CSourceDoc::WriteLines(FILE *stream) {
  int count = GetLineCount();
  for (int line = 0; line < count; ++line) {
    size_t length = static_cast<size_t>(GetLineLength(line));
    if (length && fwrite(GetLine(line), 1, length, stream) != length) throw CSrcFileException();
    if (line + 1 < count && fwrite("\r\n", 1, 2, stream) != 2) throw CSrcFileException();
  }
}

}  // namespace kx::editor
