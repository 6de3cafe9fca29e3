// Stage handles of the exported C functions: the C++ stage object itself, carrying a tag of its
// type, so that a function takes only a handle of its own stage.
#ifndef VRN7_IMGLIB_STAGE_HANDLE_H
#define VRN7_IMGLIB_STAGE_HANDLE_H

#include <cstdint>
#include <memory>

namespace vrn7::img {

// Handles of the stage opens: null and all bits set are rejected by every function.
inline bool isBadHandle(const void* h) { return h == nullptr || reinterpret_cast<std::uintptr_t>(h) == UINTPTR_MAX; }
// What a failed open returns instead of a handle.
inline void* failedHandle() { return reinterpret_cast<void*>(UINTPTR_MAX); }

// The first base of a stage class whose objects are handed out as handles: a tag naming the type,
// so that an exported function takes only a handle of its own stage.
template <std::uint32_t Tag>
class HandleTag {
 public:
  static constexpr std::uint32_t kHandleTag = Tag;
  bool tagged() const { return tag_ == Tag; }
  void untag() { tag_ = 0; }

 private:
  std::uint32_t tag_ = Tag;
};

// The stage object behind a handle, or null when the handle is bad or of another stage.
template <typename T>
T* handleOf(void* h) {
  if (isBadHandle(h)) return nullptr;
  auto* p = static_cast<T*>(h);
  return p->tagged() ? p : nullptr;
}

// The call pattern of a stage's exported functions: a handle that is not of the stage gives
// `badHandle`, an exception from the stage `failure`.
template <typename T, typename F>
int callStage(void* h, int badHandle, int failure, F&& f) noexcept {
  T* p = handleOf<T>(h);
  if (p == nullptr) return badHandle;
  try {
    return f(*p);
  } catch (...) {
    return failure;
  }
}

// Takes back the object of a handle for closing: null when the handle is not of the stage.
template <typename T>
std::unique_ptr<T> adoptHandle(void* h) {
  T* p = handleOf<T>(h);
  if (p != nullptr) p->untag();
  return std::unique_ptr<T>(p);
}

}  // namespace vrn7::img

#endif
