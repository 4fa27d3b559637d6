// Data sheets: a sheet file is one JSON object per line; Sheet<T> turns it
// into rows of record T keyed by an int32, kept in the order their keys
// first appeared (screens list rows in that order). A later row with the
// same key replaces the earlier one in its place.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/sequence/task.h"
#include "game/content/content_exceptions.h"

class AssetDepot;

// The lines of a sheet file: split at every line feed, pieces of length 0
// dropped. A piece made only of a carriage return or blanks is kept (and
// fails to parse), as the file format demands.
std::vector<std::string_view> SplitSheetLines(std::string_view text);

class SheetInterface {
 public:
  virtual ~SheetInterface() = default;
  // Step task: reads this sheet's file from the depot and merges its rows
  // within one step, then yields once; ends after its first step when the
  // depot has no such file.
  virtual lantern::Task Initialize(std::shared_ptr<AssetDepot> assetDepot_);
  virtual std::string GetName() const = 0;
  // Merges the rows of one file's text; raises ExceptionSheetParse or
  // ExceptionSheetData at the first bad line (rows before it stay).
  virtual void Merge(std::string_view text) = 0;
  // Whether one line would yield a row (content checks).
  virtual bool LineDecodes(std::string_view line) const = 0;
  // The synchronous body of one Initialize step: reads "sheet/<name>" from
  // the depot and merges it. False when the depot has no such file (the
  // table is then unchanged and no error is raised).
  bool InitializeNow(AssetDepot& assetDepot_);
};

template <class T>
class Sheet : public SheetInterface {
 public:
  struct Parse {
    int32_t pkey = 0;
    std::optional<T> data;
  };
  using DelegateParse = std::function<std::optional<Parse>(std::string_view json_)>;
  using Row = std::pair<int32_t, T>;

  Sheet(std::string sheetName_, DelegateParse delegateParse_)
      : sheetName(std::move(sheetName_)), delegateParse(std::move(delegateParse_)) {}

  std::string GetName() const override { return sheetName; }

  void Merge(std::string_view text) override {
    for (std::string_view line : SplitSheetLines(text)) {
      std::optional<Parse> parsed;
      if (delegateParse) parsed = delegateParse(line);
      if (!parsed) throw ExceptionSheetParse(sheetName);
      if (!parsed->data) throw ExceptionSheetData(sheetName);
      Put(parsed->pkey, std::move(*parsed->data));
    }
  }

  bool LineDecodes(std::string_view line) const override {
    if (!delegateParse) return false;
    auto parsed = delegateParse(line);
    return parsed && parsed->data;
  }

  // The row with that key, or nullptr.
  const T* Get(int32_t pkey_) const {
    auto it = index_.find(pkey_);
    return it == index_.end() ? nullptr : &datas[it->second].second;
  }
  int Count() const { return static_cast<int>(datas.size()); }
  std::vector<int32_t> Keys() const {
    std::vector<int32_t> out;
    out.reserve(datas.size());
    for (auto& r : datas) out.push_back(r.first);
    return out;
  }
  std::vector<const T*> Values() const {
    std::vector<const T*> out;
    out.reserve(datas.size());
    for (auto& r : datas) out.push_back(&r.second);
    return out;
  }
  // (key, row) pairs in enumeration order.
  const std::vector<Row>& GetEnumerator() const { return datas; }
  typename std::vector<Row>::const_iterator begin() const { return datas.begin(); }
  typename std::vector<Row>::const_iterator end() const { return datas.end(); }

  std::string sheetName;
  DelegateParse delegateParse;
  // The rows in enumeration order; index_ finds a key's place.
  std::vector<Row> datas;

 private:
  void Put(int32_t key, T row) {
    auto [it, added] = index_.emplace(key, datas.size());
    if (added) {
      datas.emplace_back(key, std::move(row));
    } else {
      datas[it->second].second = std::move(row);
    }
  }
  std::unordered_map<int32_t, size_t> index_;
};
