// Weak references that read as none once their target is destroyed. Every
// object and component owns a life token; a reference keeps a weak pointer to
// it beside the plain pointer, so a destroyed target is never touched.
#pragma once

#include <memory>

namespace lantern {

struct LifeToken {};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  template <class U>
  Ref(const Ref<U>& o) : ptr_(o.ptr_), life_(o.life_) {}

  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void Reset(T* p = nullptr) {
    ptr_ = p;
    life_ = p ? p->lifeToken() : std::weak_ptr<LifeToken>();
  }

 private:
  template <class U>
  friend class Ref;
  T* ptr_ = nullptr;
  std::weak_ptr<LifeToken> life_;
};

}  // namespace lantern
