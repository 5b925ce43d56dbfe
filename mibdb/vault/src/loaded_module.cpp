// Mapping a database file and freeing a module's objects.
#include "loaded_module.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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
  if (data_) munmap(const_cast<uint8_t *>(data_), static_cast<size_t>(size_));
  if (fd_ >= 0) close(fd_);
  data_ = nullptr;
  size_ = 0;
  fd_ = -1;
}

void LoadedModule::FreeNodes() {
  for (auto &entry : sequences) {
    RetireNode(&entry.second->embedded);
    UnregisterHandle(entry.second.get());
    entry.second->signature = 0;
  }
  for (auto &element : elements) RetireNode(element.get());
  for (auto &node : nodes) RetireNode(node.get());
  traps.clear();
  textualConventions.clear();
  typeAssignments.clear();
  sequences.clear();
  elements.clear();
  nodes.clear();
  strings.clear();
  header = ModuleHeader();
  view.Close();
}

LoadedModule::~LoadedModule() {
  FreeNodes();
}

}  // namespace vault
