// SheetIndex: finds a sheet row's place from its int32 key. Places are given
// in order (0, 1, 2, ...). Sheet files mostly list their keys in ascending
// order: while they do, the index is just the keys in place order, searched by
// halves, and a new key costs one append. The first key out of order turns it
// into an open-addressing table of (key, place) pairs in one flat array, so
// that a load of many rows makes no node per row either way.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class SheetIndex {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // The place stored for `key`, or kNone.
  uint32_t Find(int32_t key) const {
    if (ascending_) {
      auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
      return it != keys_.end() && *it == key ? static_cast<uint32_t>(it - keys_.begin()) : kNone;
    }
    for (size_t i = Home(key);; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.place == kNone) return kNone;
      if (s.key == key) return s.place;
    }
  }

  // Stores the next place, size(), for a new key and returns it; for a key
  // already stored, returns its place and leaves it.
  uint32_t Insert(int32_t key) {
    uint32_t place = static_cast<uint32_t>(count_);
    if (ascending_) {
      if (keys_.empty() || key > keys_.back()) {
        keys_.push_back(key);
        ++count_;
        return place;
      }
      uint32_t found = Find(key);
      if (found != kNone) return found;
      ToTable();
    }
    return InsertInTable(key, place);
  }

  // Makes room for `keys` keys in all.
  void Reserve(size_t keys) {
    if (ascending_) {
      keys_.reserve(keys);
    } else if (keys * 2 > slots_.size()) {
      Grow(keys);
    }
  }

  size_t size() const { return count_; }

 private:
  struct Slot {
    int32_t key;
    uint32_t place;
  };

  // Keys are often runs of close numbers: a multiplicative hash spreads them
  // over the table, taking its top bits.
  size_t Home(int32_t key) const {
    return static_cast<size_t>((static_cast<uint32_t>(key) * 0x9E3779B1u) >> shift_) & mask_;
  }

  uint32_t InsertInTable(int32_t key, uint32_t place) {
    if ((count_ + 1) * 2 > slots_.size()) Grow(std::max(count_ + 1, keys_.capacity()));
    for (size_t i = Home(key);; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.place == kNone) {
        s = {key, place};
        ++count_;
        return place;
      }
      if (s.key == key) return s.place;
    }
  }

  // Moves the ascending keys into the table.
  void ToTable() {
    std::vector<int32_t> keys;
    keys.swap(keys_);
    ascending_ = false;
    count_ = 0;
    Grow(std::max(keys.size() + 1, keys.capacity()));
    for (size_t i = 0; i < keys.size(); ++i) InsertInTable(keys[i], static_cast<uint32_t>(i));
  }

  // Rebuilds the table at a power of two at least twice `keys`.
  void Grow(size_t keys) {
    size_t size = 16;
    unsigned bits = 4;
    while (size < keys * 2) {
      size *= 2;
      ++bits;
    }
    std::vector<Slot> old(size, Slot{0, kNone});
    old.swap(slots_);
    mask_ = size - 1;
    shift_ = 32 - bits;
    count_ = 0;
    for (const Slot& s : old) {
      if (s.place != kNone) InsertInTable(s.key, s.place);
    }
  }

  bool ascending_ = true;
  std::vector<int32_t> keys_;  // while ascending: the key of each place
  std::vector<Slot> slots_;    // afterwards: the table
  size_t mask_ = 0;
  unsigned shift_ = 0;
  size_t count_ = 0;
};
