// Mapping a database file and freeing a module's objects.
#include "loaded_module.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace vault {

bool MappedFile::Open(const std::string &path) {
  Close();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 10) {
    close(fd);
    return false;
  }
  // A database of ordinary size is read into memory: mapping it and, above
  // all, unmapping it again cost more than the copy, and a program that
  // loads and unloads many modules pays that on every one.
  if (st.st_size <= kReadLimit) {
    // Not cleared first: the read fills every byte or the open fails.
    auto buffer = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < static_cast<size_t>(st.st_size)) {
      const ssize_t got = read(fd, buffer.get() + done, static_cast<size_t>(st.st_size) - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    close(fd);
    if (done != static_cast<size_t>(st.st_size)) return false;
    buffer_ = std::move(buffer);
    data_ = buffer_.get();
    size_ = done;
    return true;
  }
  // The compiler replaces a database by renaming a new file over it, so the
  // pages of this inode never change while they are mapped.
  void *data = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) {
    close(fd);
    return false;
  }
  fd_ = fd;
  data_ = static_cast<const uint8_t *>(data);
  size_ = static_cast<uint64_t>(st.st_size);
  return true;
}

void MappedFile::Close() {
  if (buffer_)
    buffer_.reset();
  else if (data_)
    munmap(const_cast<uint8_t *>(data_), static_cast<size_t>(size_));
  if (fd_ >= 0) close(fd_);
  data_ = nullptr;
  size_ = 0;
  fd_ = -1;
}

smidb::RecordView LoadedModule::RecordOf(const MibNode &node) const {
  if (!node.record || !view.Data()) return smidb::RecordView(nullptr, 0, 0);
  return smidb::RecordView(view.Data(), view.Size(), static_cast<uint64_t>(node.record - view.Data()));
}

void LoadedModule::FreeNodes() {
  ForgetNodeFields();
  for (size_t i = 0; i < sequenceCount; ++i) {
    RetireNode(&sequenceEntries[i].embedded);
    sequenceEntries[i].signature = 0;
  }
  for (ElementBlock &block : elementBlocks) {
    for (size_t i = 0; i < block.count; ++i) {
      RetireNode(&block.elements[i]);
      block.elements[i].elementSignature = 0;
    }
    UnregisterHandles(block.elements.get());
  }
  for (size_t i = 0; i < nodeCount; ++i) RetireNode(&nodes[i]);
  UnregisterHandles(sequenceEntries.get());
  UnregisterHandles(nodes.get());
  traps.Clear();
  textualConventions.Clear();
  typeAssignments.Clear();
  sequences.Clear();
  sequenceEntries.reset();
  elementBlocks.clear();
  nodes.reset();
  sequenceCount = nodeCount = 0;
  linkedCount = 0;
  strings.clear();
  header = ModuleHeader();
  view.Close();
}

LoadedModule::~LoadedModule() {
  FreeNodes();
}

}  // namespace vault
