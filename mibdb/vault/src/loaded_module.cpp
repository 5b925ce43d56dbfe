// Mapping a database file and freeing a module's objects.
#include "loaded_module.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "smidb/smidb_format.h"

namespace vault {
namespace {

int64_t Nanoseconds(const struct timespec &t) {
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Closed mappings kept for reuse, oldest first. Unmapping costs about the
// same for one page as for many adjacent mappings at once, so they go
// together: all of them when they grow past their bound, and those whose
// files went away when every module is unloaded. Used under the interface
// lock, as every open and close is; never freed, so that the process's end
// does not unmap them one by one.
struct KeptMapping {
  std::string path;
  uint64_t device, inode;
  int64_t modified, changed;
  const uint8_t *data;
  uint64_t size;
  bool copied;  // the process's own copy of the bytes, not a mapping of the file
};

// True when PATH still names the file of that device and inode.
bool StillNames(const std::string &path, uint64_t device, uint64_t inode) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_dev) == device &&
         static_cast<uint64_t>(st.st_ino) == inode;
}

uint64_t PageRounded(uint64_t size) {
  static const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  return (size + page - 1) / page * page;
}

class KeptMappings {
 public:
  // The kept mapping of that file, taken out of the list; null when there is
  // none. COPY: only the process's own copy of the file will do.
  const uint8_t *Take(const struct stat &st, bool copy) {
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      if ((copy && !it->copied) || it->device != static_cast<uint64_t>(st.st_dev) ||
          it->inode != static_cast<uint64_t>(st.st_ino) || it->size != static_cast<uint64_t>(st.st_size) ||
          it->modified != Nanoseconds(st.st_mtim) || it->changed != Nanoseconds(st.st_ctim)) {
        continue;
      }
      const uint8_t *data = it->data;
      bytes_ -= it->size;
      kept_.erase(it);
      return data;
    }
    return nullptr;
  }

  void Keep(KeptMapping mapping) {
    // A kept copy of a file removed since it was closed (a temporary
    // database, say) is never taken again: it goes before another is kept.
    Sweep();
    if (kept_.size() >= MappedFile::kKeptMappings || bytes_ + mapping.size > MappedFile::kKeptBytes) {
      Unmap(kept_);
      kept_.clear();
      bytes_ = 0;
    }
    bytes_ += mapping.size;
    kept_.push_back(std::move(mapping));
  }

  // Unmaps the kept mappings whose paths no longer name their files.
  void Sweep() {
    std::vector<KeptMapping> gone;
    for (auto it = kept_.begin(); it != kept_.end();) {
      if (StillNames(it->path, it->device, it->inode)) {
        ++it;
        continue;
      }
      bytes_ -= it->size;
      gone.push_back(std::move(*it));
      it = kept_.erase(it);
    }
    Unmap(gone);
  }

  // Unmaps MAPPINGS, adjacent ones in one call.
  static void Unmap(std::vector<KeptMapping> &mappings) {
    std::sort(mappings.begin(), mappings.end(),
              [](const KeptMapping &a, const KeptMapping &b) { return a.data < b.data; });
    for (size_t i = 0; i < mappings.size();) {
      const uint8_t *begin = mappings[i].data;
      const uint8_t *end = begin + PageRounded(mappings[i].size);
      for (++i; i < mappings.size() && mappings[i].data == end; ++i) end += PageRounded(mappings[i].size);
      munmap(const_cast<uint8_t *>(begin), static_cast<size_t>(end - begin));
    }
  }

 private:
  std::vector<KeptMapping> kept_;
  uint64_t bytes_ = 0;
};

KeptMappings &Kept() {
  static KeptMappings *kept = new KeptMappings();
  return *kept;
}

}  // namespace

namespace {

// The first SIZE bytes of the file FD in read-only memory of the process's
// own; null when the file gives fewer (it shrank) or cannot be read.
const uint8_t *ReadCopy(int fd, uint64_t size) {
  void *memory =
      mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  auto *bytes = static_cast<uint8_t *>(memory);
  uint64_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, bytes + done, static_cast<size_t>(size - done), static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<uint64_t>(n);
  }
  if (done < size || mprotect(memory, static_cast<size_t>(size), PROT_READ) != 0) {
    munmap(memory, static_cast<size_t>(size));
    return nullptr;
  }
  return bytes;
}

}  // namespace

bool MappedFile::Open(const std::string &path, bool whole) {
  Close();
  // Without waiting: a named pipe or a device given as a database would
  // hold the open until someone writes to it; only a regular file is read.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 10) {
    close(fd);
    return false;
  }
  // A module loaded for its records keeps pointers into the bytes for as
  // long as it is loaded, and nothing stops another program from rewriting
  // the file in place meanwhile (a copy over it, say): a mapping of the file
  // would then change under the module, or fault when it is cut short. Such
  // a module reads a copy of its own. A look at the header alone reads a
  // copy of the first record only: a mapping would fault as well when the
  // file is cut short during the look.
  uint64_t size = static_cast<uint64_t>(st.st_size);
  const uint8_t *data = Kept().Take(st, whole);
  bool partial = false;
  if (!data && !whole) {
    uint8_t header[smidb::kHeaderSize];
    ssize_t n;
    do {
      n = pread(fd, header, sizeof header, 0);
    } while (n < 0 && errno == EINTR);
    const uint64_t next =
        n == static_cast<ssize_t>(sizeof header) ? smidb::GetU64(header + smidb::hdr::kNext) : 0;
    if (next >= smidb::kHeaderSize && next < size) {
      size = next;
      partial = true;
    }
  }
  if (!data) data = ReadCopy(fd, size);
  close(fd);
  if (!data) return false;
  path_ = path;
  data_ = data;
  copied_ = !partial;
  partial_ = partial;
  size_ = size;
  device_ = static_cast<uint64_t>(st.st_dev);
  inode_ = static_cast<uint64_t>(st.st_ino);
  modified_ = Nanoseconds(st.st_mtim);
  changed_ = Nanoseconds(st.st_ctim);
  return true;
}

void MappedFile::SweepKept() {
  Kept().Sweep();
}

void MappedFile::Close() {
  if (!data_) return;
  // A file that was replaced or removed is not opened again by its path:
  // its mapping goes at once (which also frees a removed file's blocks).
  std::vector<KeptMapping> closed{
      KeptMapping{std::move(path_), device_, inode_, modified_, changed_, data_, size_, copied_}};
  // A copy of a file's first record alone is never taken again.
  if (!partial_ && StillNames(closed.front().path, device_, inode_)) {
    Kept().Keep(std::move(closed.front()));
  } else {
    KeptMappings::Unmap(closed);
  }
  path_.clear();
  data_ = nullptr;
  size_ = 0;
  partial_ = false;
}

ListElement *LoadedModule::TakeElements(size_t count) {
  if (elementBlocks.empty() || elementBlocks.back().count - elementBlocks.back().used < count) {
    // The first block has a slot for every element the module's records
    // can make: the elements of a module whose lists are read one node after
    // another lie together. Later blocks, should that count fall short (or
    // that block not be had), double up to their full size. Slots are made
    // elements when handed out: the pages of slots never handed out stay
    // untouched, so a module asked for the lists of a few nodes keeps little.
    const size_t doubling = std::max(
        count,
        std::min(kElementBlockSlots, kFirstElementBlockSlots << std::min<size_t>(elementBlocks.size(), 8)));
    size_t slots = elementBlocks.empty() ? std::max(doubling, elementRecords) : doubling;
    auto allocate = [](size_t n) -> ListElement * {
      if (n > SIZE_MAX / sizeof(ListElement)) return nullptr;
      return static_cast<ListElement *>(std::malloc(n * sizeof(ListElement)));
    };
    ListElement *elements = allocate(slots);
    if (!elements && slots > doubling) elements = allocate(slots = doubling);
    if (!elements) return nullptr;
    elementBlocks.push_back(ElementBlock{std::unique_ptr<ListElement, FreeBlock>(elements), slots, 0});
  }
  ElementBlock &block = elementBlocks.back();
  ListElement *taken = block.elements.get() + block.used;
  block.used += count;
  if (block.used > block.present) {
    // The pages of the slots about to be made, and of those likely next, in one go.
    const size_t upto = std::min(block.count, block.used + std::min(block.used, kPresentAheadSlots));
    PrefaultForWrite(block.elements.get() + block.present, (upto - block.present) * sizeof(ListElement));
    block.present = upto;
  }
  return taken;
}

void LoadedModule::ReturnElements(size_t count) {
  ElementBlock &block = elementBlocks.back();
  block.used -= count;
  // Handles are taken to the slots made elements only.
  if (block.used == 0) {
    UnregisterHandles(block.elements.get());
  } else {
    RegisterHandles(block.elements.get(), block.used, sizeof(ListElement), HandleKind::kElement);
  }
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
    for (size_t i = 0; i < block.used; ++i) {
      RetireNode(block.elements.get() + i);
      block.elements.get()[i].elementSignature = 0;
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
  std::vector<MibNode *>().swap(treeNames);
  sequenceEntries.reset();
  elementBlocks.clear();
  nodes.reset();
  sequenceCount = nodeCount = 0;
  elementRecords = 0;
  linkedCount = 0;
  strings.clear();
  header = ModuleHeader();
  view.Close();
}

LoadedModule::~LoadedModule() {
  FreeNodes();
}

}  // namespace vault
