// The item table of the player state: one entry per item the server has told
// about (count, cap and the item's sheet row), kept in the order the items
// entered the table.
#pragma once

#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/base/sheets/sheet_define.h"

// An item's row of the item sheet.
using ItemRow = SheetDefine::ItemsData;

// One entry of the item table.
class Items {
 public:
  int Nums = 0;
  int MaxNums = 0;              // 0: no cap
  std::optional<ItemRow> data;  // none when the item sheet has no row for the id

  // The item sheet's row for an id; set once the sheets are loaded (until
  // then, and for an id without a row, there is none).
  static inline std::function<std::optional<ItemRow>(int)> FindRow;
};

// Item id -> entry, iterated in insertion order; entries are never removed.
class ItemTable {
 public:
  using Entry = std::pair<int, ::Items>;

  ::Items* Find(int id) {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  const ::Items* Find(int id) const { return const_cast<ItemTable*>(this)->Find(id); }
  // Adds a new entry (an id already present keeps its entry).
  ::Items& Add(int id, ::Items item) {
    auto [it, fresh] = index_.emplace(id, entries_.size());
    if (fresh) entries_.emplace_back(id, std::move(item));
    return entries_[it->second].second;
  }
  size_t count(int id) const { return index_.count(id); }
  size_t size() const { return entries_.size(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<int, size_t> index_;
};
