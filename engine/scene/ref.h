#pragma once

#include <memory>

namespace engine {

// A liveness token. Objects and components own one; references watch it.
using LifeToken = std::shared_ptr<const char>;
inline LifeToken MakeLifeToken() {
  return std::make_shared<const char>('\0');
}

// A reference to a scene object or component that can be asked whether its target is
// still alive (not yet destroyed). Get() returns nullptr once it is gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* target)          // NOLINT(google-explicit-constructor)
      : ptr_(target), life_(target ? target->Life() : LifeToken{}) {}
  template <class U>
  Ref(const Ref<U>& other)  // NOLINT(google-explicit-constructor)
      : ptr_(other.Get()), life_(other.Get() ? other.Get()->Life() : LifeToken{}) {}

  bool Alive() const { return ptr_ != nullptr && !life_.expired(); }
  T* Get() const { return Alive() ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Alive(); }
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const char> life_;
};

}  // namespace engine
