// forgetool's first two megabytes of C++ allocations come from one huge page.
//
// A run of forgetool is short: an export of a typical module touches about
// 350 KB of fresh heap, and every 4 KB page of it is a page fault, which on
// a virtual machine costs more than the program's own work on that page. So
// the program's operator new hands out the first 2 MB from a region aligned
// to 2 MB and marked for transparent huge pages: one fault maps all of it.
// Memory from the region is never reused (delete of it does nothing), which
// bounds the waste at the region's size; once it is used up, and where the
// system has no transparent huge pages, new and delete are malloc and free.
// Aligned new and delete keep the run-time's own (aligned_alloc and free).
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr size_t kArenaSize = size_t{2} << 20;
constexpr size_t kAlignment = alignof(std::max_align_t);

enum ArenaState { kUnset, kSetting, kSet };

std::atomic<int> state{kUnset};
std::atomic<char *> next{nullptr};
char *begin = nullptr;
char *end = nullptr;

// True when the kernel gives huge pages to regions that ask ("always" or
// "madvise" is the chosen setting).
bool HugePagesOffered() {
  int fd = open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[128] = {};
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  return n > 0 && (std::strstr(text, "[always]") != nullptr || std::strstr(text, "[madvise]") != nullptr);
}

// Reserves twice the region's size, keeps the 2 MB-aligned middle and gives
// the rest back.
void SetUpArena() {
  int expected = kUnset;
  if (!state.compare_exchange_strong(expected, kSetting)) return;
  if (HugePagesOffered()) {
    void *reserved =
        mmap(nullptr, 2 * kArenaSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved != MAP_FAILED) {
      char *raw = static_cast<char *>(reserved);
      char *aligned =
          reinterpret_cast<char *>((reinterpret_cast<uintptr_t>(raw) + kArenaSize - 1) & ~(uintptr_t{kArenaSize} - 1));
      if (aligned > raw) (void)munmap(raw, static_cast<size_t>(aligned - raw));
      char *tail = aligned + kArenaSize;
      if (raw + 2 * kArenaSize > tail) (void)munmap(tail, static_cast<size_t>(raw + 2 * kArenaSize - tail));
      (void)madvise(aligned, kArenaSize, MADV_HUGEPAGE);
      begin = aligned;
      end = tail;
      next.store(aligned);
    }
  }
  state.store(kSet);
}

void *FromArena(size_t size) {
  if (state.load(std::memory_order_acquire) != kSet) SetUpArena();
  if (next.load(std::memory_order_acquire) == nullptr) return nullptr;
  const size_t rounded = (size + kAlignment - 1) & ~(kAlignment - 1);
  if (rounded > kArenaSize) return nullptr;
  char *p = next.fetch_add(rounded, std::memory_order_relaxed);
  return p + rounded <= end ? p : nullptr;
}

bool InArena(const void *p) {
  const char *c = static_cast<const char *>(p);
  return begin != nullptr && c >= begin && c < end;
}

void *Allocate(size_t size) {
  if (void *p = FromArena(size == 0 ? 1 : size)) return p;
  void *p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void Release(void *p) noexcept {
  if (p != nullptr && !InArena(p)) std::free(p);
}

}  // namespace

void *operator new(size_t size) { return Allocate(size); }
void *operator new[](size_t size) { return Allocate(size); }
void operator delete(void *p) noexcept { Release(p); }
void operator delete[](void *p) noexcept { Release(p); }
void operator delete(void *p, size_t) noexcept { Release(p); }
void operator delete[](void *p, size_t) noexcept { Release(p); }
