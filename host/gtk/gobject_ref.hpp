#pragma once
// Owning references to GLib objects: one unref per adopted reference, copying deleted.

#include <glib-object.h>

#include <utility>

namespace nirva::gtk {

template <typename T>
class GObjectRef {
 public:
  GObjectRef() = default;
  // Takes over a reference the caller owns (a "transfer full" return value).
  explicit GObjectRef(T* adopted) : ptr_(adopted) {}
  static GObjectRef share(T* borrowed) {
    return GObjectRef(borrowed ? static_cast<T*>(g_object_ref(borrowed)) : nullptr);
  }
  ~GObjectRef() { reset(); }
  GObjectRef(GObjectRef&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  GObjectRef& operator=(GObjectRef&& other) noexcept {
    if (this != &other) {
      reset();
      ptr_ = std::exchange(other.ptr_, nullptr);
    }
    return *this;
  }
  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;

  T* get() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  void reset() {
    if (ptr_) g_object_unref(std::exchange(ptr_, nullptr));
  }

 private:
  T* ptr_ = nullptr;
};

// g_free for strings and other plain GLib allocations.
struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};

struct GErrorDeleter {
  void operator()(GError* e) const { g_error_free(e); }
};

}  // namespace nirva::gtk
