// A mutex that says what it guards: under clang's -Wthread-safety (turned on
// as an error in the clang build) a member marked KX_GUARDED_BY(lock) can
// only be touched while the lock is held, and the build refuses code that
// does otherwise. Other compilers see a plain std::mutex.
#pragma once

#include <mutex>

#if defined(__clang__)
#define KX_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define KX_THREAD_ANNOTATION(x)
#endif

#define KX_CAPABILITY(x) KX_THREAD_ANNOTATION(capability(x))
#define KX_SCOPED_CAPABILITY KX_THREAD_ANNOTATION(scoped_lockable)
#define KX_GUARDED_BY(x) KX_THREAD_ANNOTATION(guarded_by(x))
#define KX_REQUIRES(...) KX_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define KX_ACQUIRE(...) KX_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define KX_RELEASE(...) KX_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define KX_EXCLUDES(...) KX_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))

namespace conduit {

class KX_CAPABILITY("mutex") Mutex {
 public:
  void lock() KX_ACQUIRE() { mutex_.lock(); }
  void unlock() KX_RELEASE() { mutex_.unlock(); }

 private:
  std::mutex mutex_;
};

// Holds a Mutex for its scope.
class KX_SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex &mutex) KX_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~MutexLock() KX_RELEASE() { mutex_.unlock(); }
  MutexLock(const MutexLock &) = delete;
  MutexLock &operator=(const MutexLock &) = delete;

 private:
  Mutex &mutex_;
};

}  // namespace conduit
