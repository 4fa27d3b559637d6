// Text members for records read in bulk. A Text decoded with a TextArena
// keeps its bytes in the arena, so a sheet of many rows allocates a few
// blocks instead of one buffer per text; a Text that is assigned, or copied
// from another, owns its bytes as a std::string does.
//
//   TextArena arena;                          // owned by whatever owns the rows
//   json::DecodeStrict(line, row, 0, &arena); // row.name points into arena
//   Row copy = row;                           // copy.name owns its bytes
//
// A Text that points into an arena is valid while the arena is (moving it
// keeps pointing there; copying it makes an owned copy). An arena is used by
// one thread at a time: decoding in parallel gives each part its own arena,
// and the owner adopts them afterwards.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lantern::json {

// Storage for texts that live as long as the arena: blocks that are never
// moved or freed before the arena is cleared or destroyed.
class TextArena {
 public:
  TextArena() = default;
  TextArena(TextArena&&) noexcept = default;
  TextArena& operator=(TextArena&&) noexcept = default;
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;

  // A copy of `s` followed by a NUL byte, inside the arena.
  const char* Copy(std::string_view s) {
    size_t need = s.size() + 1;
    if (need > left_) Grow(need);
    char* out = next_;
    if (!s.empty()) std::memcpy(out, s.data(), s.size());
    out[s.size()] = '\0';
    next_ += need;
    left_ -= need;
    return out;
  }
  // The next block is sized for about this many bytes (the text being
  // decoded bounds what its texts need), within limits.
  void ExpectBytes(size_t bytes) { expected_ = bytes; }
  // Takes every block of `other`, which is left empty; what points into
  // them stays valid.
  void Adopt(TextArena&& other) {
    for (auto& b : other.blocks_) blocks_.push_back(std::move(b));
    other.Clear();
  }
  void Clear() {
    blocks_.clear();
    next_ = nullptr;
    left_ = 0;
  }
  size_t blocks() const { return blocks_.size(); }

 private:
  static constexpr size_t kMinBlock = size_t(1) << 10;
  static constexpr size_t kMaxBlock = size_t(1) << 20;
  void Grow(size_t need) {
    size_t size = expected_ < kMinBlock ? kMinBlock : expected_ > kMaxBlock ? kMaxBlock : expected_;
    if (size < need) size = need;
    blocks_.emplace_back(new char[size]);
    next_ = blocks_.back().get();
    left_ = size;
  }
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  size_t left_ = 0;
  size_t expected_ = 0;
};

class Text {
 public:
  Text() noexcept = default;
  Text(std::string_view s) { Own(s); }    // NOLINT(google-explicit-constructor): reads as a string
  Text(const std::string& s) { Own(s); }  // NOLINT(google-explicit-constructor)
  Text(const char* s) { Own(s); }         // NOLINT(google-explicit-constructor)
  Text(const Text& o) { Own(o.view()); }
  Text(Text&& o) noexcept : at_(o.at_), bits_(o.bits_) {
    o.at_ = nullptr;
    o.bits_ = 0;
  }
  Text& operator=(const Text& o) {
    if (this != &o) *this = Text(o);
    return *this;
  }
  Text& operator=(Text&& o) noexcept {
    if (this != &o) {
      Release();
      at_ = o.at_;
      bits_ = o.bits_;
      o.at_ = nullptr;
      o.bits_ = 0;
    }
    return *this;
  }
  ~Text() { Release(); }

  // Points at `bytes`, which must stay valid as long as this Text reads them
  // (an arena's copy, NUL-terminated).
  static Text InArena(const char* bytes, size_t size) {
    Text t;
    t.at_ = bytes;
    t.bits_ = size & ~kOwned;
    return t;
  }

  std::string_view view() const { return {c_str(), size()}; }
  operator std::string_view() const { return view(); }  // NOLINT(google-explicit-constructor)
  std::string str() const { return std::string(view()); }
  const char* c_str() const { return at_ ? at_ : ""; }
  const char* data() const { return c_str(); }
  size_t size() const { return bits_ & ~kOwned; }
  bool empty() const { return size() == 0; }
  // Whether the bytes live in an arena rather than in the Text itself.
  bool in_arena() const { return at_ && !(bits_ & kOwned); }

  friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const Text& t) { return out << t.view(); }

 private:
  // The top bit of bits_: at_ is this Text's own allocation.
  static constexpr size_t kOwned = size_t(1) << (sizeof(size_t) * 8 - 1);
  void Own(std::string_view s) {
    if (s.empty()) return;
    char* p = new char[s.size() + 1];
    std::memcpy(p, s.data(), s.size());
    p[s.size()] = '\0';
    at_ = p;
    bits_ = s.size() | kOwned;
  }
  void Release() {
    if (bits_ & kOwned) delete[] at_;
    at_ = nullptr;
    bits_ = 0;
  }
  // Two words, so that rows of many texts stay small: the bytes (an arena's
  // or its own) and their size.
  const char* at_ = nullptr;
  size_t bits_ = 0;
};

}  // namespace lantern::json
