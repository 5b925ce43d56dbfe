// Allocations that fail on request: every form of operator new and delete
// replaced (so no block crosses from another allocator), malloc and free on
// both sides. Include in exactly one source file of a test program.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace kxtest {

// Allocations the calling thread has left before the next one fails;
// negative: never fail.
inline thread_local long tAllocationsLeft = -1;
// The same for every thread but those that set tSpared (a test's own
// threads, say), counted together.
inline std::atomic<long> gOtherThreadsLeft{-1};
inline thread_local bool tSpared = false;

}  // namespace kxtest

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
  if (kxtest::tAllocationsLeft >= 0 && kxtest::tAllocationsLeft-- == 0) return nullptr;
  if (!kxtest::tSpared && kxtest::gOtherThreadsLeft.load() >= 0 &&
      kxtest::gOtherThreadsLeft.fetch_sub(1) == 0)
    return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}
void *operator new(std::size_t size) {
  if (void *p = operator new(size, std::nothrow)) return p;
  throw std::bad_alloc();
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
  return operator new(size, std::nothrow);
}
void *operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void *p) noexcept {
  std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept {
  std::free(p);
}
void operator delete[](void *p) noexcept {
  std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept {
  std::free(p);
}
