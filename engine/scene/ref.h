// Weak references that read as none once their target is destroyed.
//
// Every object and component owns a life token: a slot in one table of
// lives, and the generation the slot had when the token was made. A Ref keeps
// the plain pointer beside that (slot, generation) pair; destroying the
// target moves the slot's generation on, so every Ref to it reads as none,
// and the slot is given out again later with its new generation.
//
// A Ref owns nothing: copying and destroying one touch no count, so it is
// trivially copyable and destructible. That is what makes it safe to capture
// anywhere. g++ 12 destroys a lambda written inside a co_await expression
// twice (`co_await WaitUntil([ref] { ... })`); a capture that held a count
// (a weak pointer) was then released twice. Lives belong to the main thread,
// as the objects do.
#pragma once

#include <cstdint>
#include <vector>

namespace lantern {

// What a Ref records of its target's life; generation 0 names nothing.
struct Life {
  uint32_t slot = 0, generation = 0;
};

namespace detail {
class Lives {
 public:
  // Made on first use and never freed: objects destroyed at exit, after
  // other statics are gone, still end their lives here.
  static Lives& Get() {
    static Lives* lives = new Lives;
    return *lives;
  }
  Life Begin() {
    if (free_.empty()) {
      generation_.push_back(1);
      return {uint32_t(generation_.size() - 1), 1};
    }
    uint32_t slot = free_.back();
    free_.pop_back();
    return {slot, generation_[slot]};
  }
  void End(Life l) {
    if (!Alive(l)) return;
    uint32_t& g = generation_[l.slot];
    if (++g == 0) g = 1;
    free_.push_back(l.slot);
  }
  bool Alive(Life l) const { return l.generation != 0 && generation_[l.slot] == l.generation; }

 private:
  std::vector<uint32_t> generation_;
  std::vector<uint32_t> free_;
};
}  // namespace detail

inline bool Alive(Life l) {
  return l.generation != 0 && detail::Lives::Get().Alive(l);
}

// The life of one object or component: alive from construction until reset()
// or destruction.
class LifeToken {
 public:
  LifeToken() : life_(detail::Lives::Get().Begin()) {}
  ~LifeToken() { reset(); }
  LifeToken(const LifeToken&) = delete;
  LifeToken& operator=(const LifeToken&) = delete;
  void reset() {
    if (life_.generation) detail::Lives::Get().End(life_);
    life_ = {};
  }
  Life life() const { return life_; }

 private:
  Life life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  template <class U>
  Ref(const Ref<U>& o) : ptr_(o.ptr_), life_(o.life_) {}

  T* get() const { return Alive(life_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void Reset(T* p = nullptr) {
    ptr_ = p;
    life_ = p ? p->lifeToken() : Life{};
  }

 private:
  template <class U>
  friend class Ref;
  T* ptr_ = nullptr;
  Life life_;
};

}  // namespace lantern
