// The engine's one reference count: objects shared between the application,
// the sessions and the I/O threads delete themselves with their last
// reference, and the counted pointer that holds one such reference.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace conduit {

// An object that deletes itself when its last reference is released. It is
// created holding one reference, which its creator owns.
class RCObject {
 public:
  RCObject(const RCObject &) = delete;
  RCObject &operator=(const RCObject &) = delete;
  virtual ~RCObject() = default;

  void AddRef() { count_.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  // Adds a reference unless the last one has gone already (the object is
  // being destroyed): for a holder of a plain pointer that the destructor
  // clears under a lock the holder takes as well.
  [[nodiscard]] bool TryAddRef() {
    int32_t n = count_.load(std::memory_order_relaxed);
    while (n > 0)
      if (count_.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel, std::memory_order_relaxed))
        return true;
    return false;
  }
  [[nodiscard]] int32_t RefCount() const { return count_.load(std::memory_order_acquire); }

 protected:
  RCObject() = default;

 private:
  std::atomic<int32_t> count_{1};
};

// A counted reference. Adopt() takes over a reference the caller already
// holds; Retain() adds one.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const Ref &other) : object_(other.object_) {
    if (object_) object_->AddRef();
  }
  Ref(Ref &&other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <class U>
  Ref(Ref<U> other) : object_(other.Detach()) {}
  ~Ref() { Reset(); }

  Ref &operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  static Ref Adopt(T *object) {
    Ref ref;
    ref.object_ = object;
    return ref;
  }
  static Ref Retain(T *object) {
    if (object) object->AddRef();
    return Adopt(object);
  }
  // A reference to an object that may be in its destructor: none then.
  static Ref TryRetain(T *object) { return object && object->TryAddRef() ? Adopt(object) : Ref(); }

  void Reset() {
    if (object_) std::exchange(object_, nullptr)->Release();
  }
  [[nodiscard]] T *Detach() { return std::exchange(object_, nullptr); }
  T *get() const { return object_; }
  T *operator->() const { return object_; }
  T &operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(const Ref &other) const { return object_ == other.object_; }

 private:
  T *object_ = nullptr;
};

template <class T, class... Args>
Ref<T> MakeRef(Args &&...args) {
  return Ref<T>::Adopt(new T(std::forward<Args>(args)...));
}

}  // namespace conduit
