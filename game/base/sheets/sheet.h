// Data sheets: a sheet file is one JSON object per line; Sheet<T> turns it
// into rows of record T keyed by an int32, kept in the order their keys
// first appeared (screens list rows in that order). A later row with the
// same key replaces the earlier one in its place.
//
//   SheetItemsData items;                       // sheets.h: one class per file
//   items.Merge(text);                          // throws ExceptionSheetParse at a bad line
//   if (const auto* row = items.Get(2010110)) use(row->IsFood);
//   for (const auto& row : items.Rows()) ...;   // file order
//
// The line rules are the same for the game, the server and the checker:
// lines end at line feeds and empty pieces are skipped; every other piece is
// one JSON object decoded strictly into the row record (a value of the wrong
// kind fails the line; a bool takes true/false and 0/1); keys the record does
// not declare are skipped by the loader and reported by UndeclaredKeys, which
// the checker turns into faults. Reading a sheet from a folder is in
// sheet_file.h; reading it from a bundle belongs to the content layer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/json/record.h"
#include "game/base/content_exceptions.h"
#include "game/base/sheets/sheet_index.h"

// The lines of a sheet file: split at every line feed, pieces of length 0
// dropped. A piece made only of a carriage return or blanks is kept (and
// fails to parse), as the file format demands. `f(line, readableAfter)` is
// called for each piece in order; readableAfter counts the bytes of `text`
// after the piece (its line feed and the lines after it).
template <class F>
void ForEachSheetLine(std::string_view text, F&& f) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const void* hit = std::memchr(p, '\n', static_cast<size_t>(end - p));
    const char* stop = hit ? static_cast<const char*>(hit) : end;
    if (stop > p) f(std::string_view(p, static_cast<size_t>(stop - p)), static_cast<size_t>(end - stop));
    if (stop == end) break;
    p = stop + 1;
  }
}

// How many line feeds the text holds (an upper bound for its lines, less one).
size_t CountLineFeeds(std::string_view text);

// Cuts a big text into up to `maxParts` pieces of at least `minPartBytes`
// that end at line feeds (so no line is cut), at most one per core; a small
// text stays one piece.
std::vector<std::string_view> SplitSheetParts(std::string_view text, size_t maxParts, size_t minPartBytes);

// Runs work(i) for every i below `count`, each part on its own thread (the
// first on the calling one), and waits for all; the first exception raised
// by a part is raised again here.
void RunSheetParts(size_t count, const std::function<void(size_t)>& work);

// The lines of a sheet file as ForEachSheetLine finds them.
std::vector<std::string_view> SplitSheetLines(std::string_view text);

// Where a one-pass decode of many lines puts its rows: Next(offset) gives the
// row for the object that begins at `offset` of the lines, or nullptr when
// that object is not where a row may begin.
template <class Row>
class SheetRowSink {
 public:
  virtual Row* Next(size_t offset) = 0;

 protected:
  ~SheetRowSink() = default;
};

class SheetInterface {
 public:
  virtual ~SheetInterface() = default;
  // The sheet's file name ("ItemsData.json").
  virtual std::string GetName() const = 0;
  // Merges the rows of one file's text; raises ExceptionSheetParse or
  // ExceptionSheetData at the first bad line (rows before it stay).
  virtual void Merge(std::string_view text) = 0;
  // Whether one line would yield a row (content checks).
  virtual bool LineDecodes(std::string_view line) const = 0;
  // The keys of one line's object that the row record does not declare, in
  // line order; empty when the line is not an object or the rows are not a
  // JSON record.
  virtual std::vector<std::string> UndeclaredKeys(std::string_view line) const = 0;
  // Drops every row.
  virtual void Clear() = 0;
};

// The number (from 1, counting every line feed) of the first line of `text`
// that `sheet` would not decode, or 0 when every line decodes. Costs a second
// pass: meant for the message after Merge has raised.
size_t FirstBadSheetLine(const SheetInterface& sheet, std::string_view text);

// The rows of a sheet in enumeration order, without their keys: a view that
// lives no longer than the sheet.
template <class T>
class SheetRowsView {
 public:
  using Pairs = std::vector<std::pair<int32_t, T>>;
  class Iterator {
   public:
    using difference_type = std::ptrdiff_t;
    using value_type = T;
    explicit Iterator(typename Pairs::const_iterator at) : at_(at) {}
    const T& operator*() const { return at_->second; }
    const T* operator->() const { return &at_->second; }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const Iterator& o) const { return at_ == o.at_; }

   private:
    typename Pairs::const_iterator at_;
  };

  explicit SheetRowsView(const Pairs& pairs) : pairs_(&pairs) {}
  Iterator begin() const { return Iterator(pairs_->begin()); }
  Iterator end() const { return Iterator(pairs_->end()); }
  size_t size() const { return pairs_->size(); }
  bool empty() const { return pairs_->empty(); }
  const T& operator[](size_t i) const { return (*pairs_)[i].second; }
  const T& front() const { return pairs_->front().second; }

 private:
  const Pairs* pairs_;
};

template <class T>
class Sheet : public SheetInterface {
 public:
  struct Parse {
    int32_t pkey = 0;
    std::optional<T> data;
  };
  using DelegateParse = std::function<std::optional<Parse>(std::string_view json_)>;
  // The fast form for rows decoded in place: fills `row`, a default row, and
  // its key from one line; false when the line yields no row. readableAfter
  // is as ForEachSheetLine gives it; text members keep their bytes in
  // `arena` (none: each owns its own).
  using DelegateDecode = bool (*)(std::string_view line_, size_t readableAfter_, int32_t& pkey_, T& row_,
                                  lantern::json::TextArena* arena_);
  // Reads the line that begins at `begin` (it ends at the next line feed or
  // at `end`) without the parser, if it is of the plain forms, into `row`, a
  // default row: the end of the line, or nullptr when it cannot vouch for
  // the line (delegateDecode then decides). Bytes up to `readable` may be
  // read; `utf8`: the whole text is known to be UTF-8.
  using DelegateDecodePlain = const char* (*)(const char* begin_, const char* end_, const char* readable_,
                                              bool utf8_, int32_t& pkey_, T& row_,
                                              lantern::json::TextArena* arena_);
  using Row = std::pair<int32_t, T>;
  // Decodes many lines in one pass into the rows `rows` hands out (each with
  // its key); true when every object of `lines` decoded. Bytes after
  // `lines` are readable as for DelegateDecode.
  using DelegateDecodeMany = bool (*)(std::string_view lines_, lantern::json::TextArena* arena_,
                                      SheetRowSink<Row>& rows_);

  Sheet(std::string sheetName_, DelegateParse delegateParse_, DelegateDecode delegateDecode_ = nullptr,
        DelegateDecodeMany delegateDecodeMany_ = nullptr, DelegateDecodePlain delegateDecodePlain_ = nullptr)
      : sheetName(std::move(sheetName_)),
        delegateParse(std::move(delegateParse_)),
        delegateDecode(delegateDecode_),
        delegateDecodeMany(delegateDecodeMany_),
        delegateDecodePlain(delegateDecodePlain_) {}

  std::string GetName() const override { return sheetName; }

  void Merge(std::string_view text) override {
    if (delegateDecode) return MergeDecoded(text);
    ReserveFor(text);
    ForEachSheetLine(text, [this](std::string_view line, size_t) {
      std::optional<Parse> parsed;
      if (delegateParse) parsed = delegateParse(line);
      if (!parsed) throw ExceptionSheetParse(sheetName);
      if (!parsed->data) throw ExceptionSheetData(sheetName);
      Put(parsed->pkey, std::move(*parsed->data));
    });
  }

  bool LineDecodes(std::string_view line) const override {
    if (delegateDecode) {
      int32_t key = 0;
      T row{};
      return delegateDecode(line, 0, key, row, nullptr);
    }
    if (!delegateParse) return false;
    auto parsed = delegateParse(line);
    return parsed && parsed->data;
  }

  std::vector<std::string> UndeclaredKeys(std::string_view line) const override {
    if constexpr (lantern::json::kIsRecord<T>) {
      return lantern::json::UndeclaredKeys<T>(line);
    } else {
      return {};
    }
  }

  void Clear() override {
    datas.clear();
    index_ = {};
    texts_.Clear();
  }

  // The row with that key, or nullptr.
  const T* Get(int32_t pkey_) const {
    uint32_t place = index_.Find(pkey_);
    return place == SheetIndex::kNone ? nullptr : &datas[place].second;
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
  // The rows in enumeration order, without their keys.
  SheetRowsView<T> Rows() const { return SheetRowsView<T>(datas); }
  // (key, row) pairs in enumeration order.
  const std::vector<Row>& GetEnumerator() const { return datas; }
  typename std::vector<Row>::const_iterator begin() const { return datas.begin(); }
  typename std::vector<Row>::const_iterator end() const { return datas.end(); }

  std::string sheetName;
  DelegateParse delegateParse;
  DelegateDecode delegateDecode;
  DelegateDecodeMany delegateDecodeMany;
  DelegateDecodePlain delegateDecodePlain;
  // Texts of at least twice this size are decoded in parts on several cores;
  // a smaller part costs more to hand to a thread than it saves.
  size_t minPartBytes = size_t(4) << 20;
  // The rows in enumeration order; index_ finds a key's place. Rows decoded
  // from text keep their texts in texts_, so a row taken out of datas must
  // be copied, not moved, to outlive the sheet's next Clear.
  std::vector<Row> datas;

 protected:
  // Adds a row under `key`, or replaces the row of a key already present in
  // its place.
  void Put(int32_t key, T row) {
    uint32_t place = index_.Insert(key);
    if (place == datas.size()) {
      datas.emplace_back(key, std::move(row));
    } else {
      datas[place].second = std::move(row);
    }
  }

 private:
  // Room for as many rows as the text has lines (an upper bound), growing
  // by at least half so that merging line by line stays linear.
  void ReserveFor(std::string_view text) {
    size_t lines = CountLineFeeds(text) + 1;
    size_t need = datas.size() + lines;
    if (need > datas.capacity()) datas.reserve(std::max(need, datas.capacity() + datas.capacity() / 2));
    index_.Reserve(datas.capacity());
  }

  // Decodes the lines of a text straight into rows at the end of datas,
  // part by part in parallel (each part into its own run of slots, one per
  // line feed), then takes the rows in file order: a new key keeps its row
  // (moved down over the slots of blank lines and repeated keys), a key seen
  // before gets the row in its place. A bad line ends its part; rows of the
  // lines before it stay, and nothing after it is taken.
  void MergeDecoded(std::string_view text) {
    std::vector<std::string_view> parts = SplitSheetParts(text, kMaxParts, minPartBytes);
    std::vector<Run> runs(parts.size());
    // One arena per part, so that no two threads write to one.
    std::vector<lantern::json::TextArena> arenas(parts.size());
    size_t base = datas.size();
    size_t slots = 0;
    // A text read in one part by the plain reader gets slots for the lines
    // it is likely to hold and more as they come, instead of a pass that
    // counts its lines; parts on several threads each get one per line.
    const bool grow = parts.size() == 1 && delegateDecodePlain;
    for (size_t i = 0; i < parts.size(); ++i) {
      runs[i].first = base + slots;
      slots += grow ? LikelyLines(parts[i]) : CountLineFeeds(parts[i]) + 1;
    }
    EnsureSlots(base + slots);
    const char* textEnd = text.data() + text.size();
    auto decodePart = [&](size_t i) {
      Run& run = runs[i];
      arenas[i].ExpectBytes(parts[i].size());
      std::string_view lines = parts[i];
      if (delegateDecodePlain) lines = DecodePlainLines(run, lines, textEnd, arenas[i], grow);
      if (grow && !lines.empty()) EnsureSlots(run.first + run.decoded + CountLineFeeds(lines) + 1);
      if (delegateDecodeMany && !run.failed)
        lines = DecodeInOnePass(run.first, run.decoded, lines, textEnd, arenas[i]);
      ForEachSheetLine(lines, [&](std::string_view line, size_t) {
        if (!run.failed) DecodeByParser(run, line, textEnd, arenas[i]);
      });
    };
    try {
      RunSheetParts(parts.size(), decodePart);
    } catch (...) {
      datas.erase(datas.begin() + static_cast<std::ptrdiff_t>(base), datas.end());
      throw;
    }
    for (auto& arena : arenas) texts_.Adopt(std::move(arena));
    index_.Reserve(datas.size());
    size_t kept = base;
    bool failed = false;
    for (const Run& run : runs) {
      for (size_t i = run.first; i < run.first + run.decoded; ++i) {
        uint32_t place = index_.Insert(datas[i].first);
        if (place == kept) {
          if (i != kept) datas[kept] = std::move(datas[i]);
          ++kept;
        } else {
          datas[place].second = std::move(datas[i].second);
        }
      }
      if (run.failed) {
        failed = true;
        break;
      }
    }
    datas.erase(datas.begin() + static_cast<std::ptrdiff_t>(kept), datas.end());
    if (failed) throw ExceptionSheetParse(sheetName);
  }

  // The rows one part of a text decodes into.
  struct Run {
    size_t first = 0;     // the part's first slot in datas
    size_t decoded = 0;   // rows decoded, from `first` on
    bool failed = false;  // stopped at a bad line
  };

  // Decodes the lines of `part` with the plain reader into the run's slots;
  // a line it cannot vouch for is decoded by delegateDecode on its own (a bad
  // one ends the run). Returns the lines left for the parser: none, or all
  // from the line where too many have needed it for the plain reader to pay.
  std::string_view DecodePlainLines(Run& run, std::string_view part, const char* textEnd,
                                    lantern::json::TextArena& arena, bool grow) {
    const char* p = part.data();
    const char* end = p + part.size();
    size_t plain = 0, parsed = 0;
    // The text is checked for UTF-8 a block of whole lines at a time, just
    // before they are read, so that it is read from memory once.
    const char* checkedTo = p;
    bool utf8 = false;
    while (p < end) {
      if (*p == '\n') {  // an empty piece
        ++p;
        continue;
      }
      if (p >= checkedTo) {
        const char* stop = static_cast<size_t>(end - p) > kUtf8Block ? p + kUtf8Block : end;
        const void* feed = stop == end ? nullptr : std::memchr(stop, '\n', static_cast<size_t>(end - stop));
        checkedTo = stop == end ? end : feed ? static_cast<const char*>(feed) : end;
        utf8 = lantern::json::IsUtf8(std::string_view(p, static_cast<size_t>(checkedTo - p)));
      }
      if (grow && run.first + run.decoded == datas.size()) EnsureSlots(datas.size() + datas.size() / 2 + 64);
      Row& slot = datas[run.first + run.decoded];
      const char* lineEnd = delegateDecodePlain(p, end, textEnd, utf8, slot.first, slot.second, &arena);
      if (lineEnd) {
        ++plain;
        ++run.decoded;
      } else {
        slot = Row{};  // it may hold part of the line
        if (parsed >= kParsedLinesBeforeGivingUp && parsed * 4 > plain)
          return std::string_view(p, static_cast<size_t>(end - p));
        ++parsed;
        const void* feed = std::memchr(p, '\n', static_cast<size_t>(end - p));
        lineEnd = feed ? static_cast<const char*>(feed) : end;
        if (!DecodeByParser(run, std::string_view(p, static_cast<size_t>(lineEnd - p)), textEnd, arena))
          return {};
      }
      p = lineEnd == end ? end : lineEnd + 1;
    }
    return {};
  }
  // Decodes one line with the parser into the run's next slot, a default
  // row; false, and the run has failed, when the line yields no row.
  bool DecodeByParser(Run& run, std::string_view line, const char* textEnd, lantern::json::TextArena& arena) {
    Row& slot = datas[run.first + run.decoded];
    size_t readableAfter = static_cast<size_t>(textEnd - (line.data() + line.size()));
    if (!delegateDecode(line, readableAfter, slot.first, slot.second, &arena)) {
      run.failed = true;
      return false;
    }
    ++run.decoded;
    return true;
  }

  // At least `count` rows in datas (new ones default rows).
  void EnsureSlots(size_t count) {
    if (count <= datas.size()) return;
    if (count > datas.capacity()) datas.reserve(std::max(count, datas.capacity() + datas.capacity() / 2));
    datas.resize(count);
  }

  // How many lines a text likely holds, from the line feeds of its first
  // block (all of them in a small text), with some room to spare.
  static size_t LikelyLines(std::string_view text) {
    constexpr size_t kSample = size_t(64) << 10;
    if (text.size() <= kSample) return CountLineFeeds(text) + 1;
    size_t feeds = CountLineFeeds(text.substr(0, kSample));
    return static_cast<size_t>(static_cast<double>(feeds) * static_cast<double>(text.size()) / kSample *
                               1.1) +
           64;
  }

  // Lines the plain reader may leave to the parser before the rest of the
  // part goes to the parser's one pass (when they are a fifth of the lines).
  static constexpr size_t kParsedLinesBeforeGivingUp = 16;
  static constexpr size_t kUtf8Block = size_t(64) << 10;

  // Hands out the slots of a run to a one-pass decode, one per line, as long
  // as each object begins where its line's text does.
  class LineSlots final : public SheetRowSink<Row> {
   public:
    LineSlots(Row* slots, size_t& decoded, const char* begin, const char* end)
        : slots_(slots), decoded_(decoded), begin_(begin), next_(begin), end_(end) {}
    Row* Next(size_t offset) override {
      while (next_ < end_ && *next_ == '\n') ++next_;
      if (next_ == end_) return nullptr;
      const void* feed = std::memchr(next_, '\n', static_cast<size_t>(end_ - next_));
      const char* lineEnd = feed ? static_cast<const char*>(feed) : end_;
      const char* text = next_;
      while (text < lineEnd && (*text == ' ' || *text == '\t' || *text == '\r')) ++text;
      if (text != begin_ + offset) return nullptr;
      // The object before began on its line and this one on the next: the
      // one before lay on its line alone.
      if (pending_) ++decoded_;
      pending_ = next_;
      next_ = lineEnd == end_ ? end_ : lineEnd + 1;
      return &slots_[decoded_];
    }
    // Once the pass is over: the rows handed out are taken when the pass
    // decoded everything and no line is left; otherwise the last one is
    // dropped. Returns where decoding line by line goes on.
    const char* Finish(bool passOk) {
      while (next_ < end_ && *next_ == '\n') ++next_;
      if (passOk && next_ == end_) {
        if (pending_) ++decoded_;
        return end_;
      }
      if (!pending_) return next_;
      slots_[decoded_] = Row{};  // it may hold part of a row
      return pending_;
    }

   private:
    Row* slots_;
    size_t& decoded_;
    const char* begin_;  // where the offsets count from
    const char* next_;   // the next line to hand out
    const char* end_;
    const char* pending_ = nullptr;  // the line of the row handed out last, not yet taken
  };

  // Decodes the lines of `part` in one pass of the parser for as long as each
  // object found lies alone on its line, into the slots from datas[first +
  // decoded] on (counting `decoded` up); returns the lines still to decode one
  // by one, which yield rows by the same rules: from the first line the pass
  // could not vouch for, or the last lines, after which fewer bytes are
  // readable than the pass reads ahead.
  std::string_view DecodeInOnePass(size_t first, size_t& decoded, std::string_view part, const char* textEnd,
                                   lantern::json::TextArena& arena) {
    const char* begin = part.data();
    const char* partEnd = begin + part.size();
    size_t after = static_cast<size_t>(textEnd - partEnd);
    const char* stop = partEnd;
    if (after < lantern::json::kReadAheadInPlace) {
      size_t need = lantern::json::kReadAheadInPlace - after;
      stop = part.size() > need ? partEnd - need : begin;
      while (stop > begin && stop[-1] != '\n') --stop;
    }
    if (stop == begin) return part;
    std::string_view lines(begin, static_cast<size_t>(stop - begin));
    LineSlots slots(datas.data() + first, decoded, begin, stop);
    bool ok = delegateDecodeMany(lines, &arena, slots);
    const char* from = slots.Finish(ok);
    return std::string_view(from, static_cast<size_t>(partEnd - from));
  }

  // More parts than cores gain nothing.
  static constexpr size_t kMaxParts = 4;

  SheetIndex index_;
  // The bytes of the Text members of decoded rows.
  lantern::json::TextArena texts_;
};
