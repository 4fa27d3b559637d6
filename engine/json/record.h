// Typed JSON records: a record declares its fields once (JSON key = member
// name) and is decoded straight from text, without building a Value tree, and
// written back as compact JSON.
//
//   struct BaseMsg { std::string error_code; std::string error_msg; int32_t rnd_code = 0; };
//   LANTERN_JSON_FIELDS(BaseMsg, error_code, error_msg, rnd_code)
//   struct LoginData : BaseMsg { int32_t available = 0; std::vector<Item> items; };
//   LANTERN_JSON_FIELDS_WITH_BASE(LoginData, BaseMsg, available, items)
//   auto r = json::Decode<LoginData>(body);   // r.ok, r.value, r.error, r.warnings
//
// Reading rules: a missing key or a null value keeps the member's default;
// keys the record does not declare are ignored (and skipped without being
// read); numbers go into the declared type; a number where a text is declared
// reads as its JSON text ("error_code": 200 gives "200"); a value of the wrong
// kind keeps the default and adds a warning. Only a text that is not a JSON
// object (or is cut short, or has content after the object) fails the decode.
//
// Supported member types: int32_t, int64_t, float, double, bool, std::string,
// json::Text (text.h: a text kept in an arena when the decode is given one),
// enums (read as their underlying integer), json::Value (any JSON), records,
// std::vector of any of these, and std::map<K, V>, stored as an array of
// {"Key": k, "Value": v} objects (a key given twice fails the decode).
//
// Numbers: an integer member also takes a whole number written as 3.0 or 1e3
// (a fraction or a number out of range is a wrong kind); a bool member takes
// true/false and also 0/1.
//
// The macros go at namespace scope, in the namespace that holds the record
// (for a class nested in a class, the namespace of the outer class), after the
// record's definition: the field list is found by argument-dependent lookup.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/json/text.h"
#include "engine/json/value.h"

namespace lantern::json {

template <class T>
struct DecodeResult {
  T value{};
  bool ok = false;
  std::string error;                  // why the text is not a record; empty when ok
  std::vector<std::string> warnings;  // values of the wrong kind, each "path: what"
  explicit operator bool() const { return ok; }
};

namespace detail {

// A JSON value being read; defined next to the parser in record.cpp.
struct Cursor;
// The plain-byte reader of one-line objects (DecodeStrictLine); in record.cpp.
struct LineReader;

// Collects warnings with the path of the value they concern, and the first
// fatal error.
class Context {
 public:
  // A strict context stops at the first value of the wrong kind, and builds
  // no message for it.
  explicit Context(bool strict = false) : strict_(strict) {}
  void PushKey(std::string_view name) { Push({name, 0}); }
  void PushIndex(size_t index) { Push({{}, index + 1}); }
  void Pop() { --depth_; }
  void Warn(std::string_view what);
  void Fail(std::string_view what);
  bool failed() const { return failed_; }

  std::vector<std::string> warnings;
  std::string error;
  // Where Text members keep their bytes; none: each Text owns its own.
  TextArena* arena = nullptr;

 private:
  struct Segment {
    std::string_view name;  // static field name (from the field table)
    size_t index;           // array index + 1; 0 for a named segment
  };
  // The path is kept in a fixed array (records nest only as deep as their
  // types do); segments past its end are left out of messages.
  static constexpr size_t kMaxDepth = 32;
  void Push(Segment s) {
    if (depth_ < kMaxDepth) path_[depth_] = s;
    ++depth_;
  }
  std::string Path() const;
  Segment path_[kMaxDepth];
  size_t depth_ = 0;
  bool strict_;
  bool failed_ = false;
  size_t dropped_ = 0;
};

struct FieldEntry {
  std::string_view name;
  void (*decode)(void* record, Cursor& value, Context& ctx);
  void (*encode)(const void* record, std::string& out);
  // Reads the member's value with the line reader; false when the reader
  // cannot vouch for it (the parser then decides).
  bool (*line)(void* record, LineReader& reader);
};

template <class M, class C>
struct Field {
  std::string_view name;
  M C::*member;
};
template <class M, class C>
constexpr Field<M, C> MakeField(std::string_view name, M C::*member) {
  return {name, member};
}

// Never called: makes the unqualified (argument-dependent) lookup below legal
// in every context.
void LanternJsonFields() = delete;

template <class T, class = void>
struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<decltype(LanternJsonFields(std::type_identity<T>{}))>> : std::true_type {};

// Reads the members of one JSON object into `record` through its field table;
// null keeps everything, another kind adds a warning.
void DecodeObject(Cursor& c, Context& ctx, void* record, const FieldEntry* fields, size_t count);
// Calls `reset` once and then `element` for each element when the value is an
// array; null leaves the target alone; another kind adds a warning.
void DecodeArray(Cursor& c, Context& ctx, void* target, void (*reset)(void*),
                 void (*element)(void*, Cursor&, Context&));
// `readableAfter`: how many bytes after the end of `text` belong to the same
// buffer and may be read (see DecodeStrict).
bool DecodeRoot(std::string_view text, size_t readableAfter, Context& ctx, void* record,
                const FieldEntry* fields, size_t count);
std::vector<std::string> UndeclaredKeys(std::string_view text, const FieldEntry* fields, size_t count);
// See DecodeStrictLine.
bool DecodeLine(std::string_view line, TextArena* arena, bool utf8, void* record, const FieldEntry* fields,
                size_t count);
// See DecodeStrictLineAt.
const char* DecodeLineAt(const char* begin, const char* end, const char* readable, TextArena* arena,
                         bool utf8, void* record, const FieldEntry* fields, size_t count);
// The line reader's forms of DecodeObject and DecodeArray: false when it
// cannot vouch for the value.
bool LineObject(LineReader& r, void* record, const FieldEntry* fields, size_t count);
bool LineArray(LineReader& r, void* target, void (*reset)(void*), bool (*element)(void*, LineReader&));
// See DecodeStrictStream: `next(user, offset)` gives the record of the object
// that begins at `offset`.
bool DecodeStream(std::string_view text, TextArena* arena, const FieldEntry* fields, size_t count, void* user,
                  void* (*next)(void* user, size_t offset));

void DecodeValue(int32_t& out, Cursor& c, Context& ctx);
void DecodeValue(int64_t& out, Cursor& c, Context& ctx);
void DecodeValue(float& out, Cursor& c, Context& ctx);
void DecodeValue(double& out, Cursor& c, Context& ctx);
void DecodeValue(bool& out, Cursor& c, Context& ctx);
void DecodeValue(std::string& out, Cursor& c, Context& ctx);
void DecodeValue(Text& out, Cursor& c, Context& ctx);
void DecodeValue(Value& out, Cursor& c, Context& ctx);

bool LineValue(int32_t& out, LineReader& r);
bool LineValue(int64_t& out, LineReader& r);
bool LineValue(float& out, LineReader& r);
bool LineValue(double& out, LineReader& r);
bool LineValue(bool& out, LineReader& r);
bool LineValue(std::string& out, LineReader& r);
bool LineValue(Text& out, LineReader& r);
// Any JSON is left to the parser.
inline bool LineValue(Value&, LineReader&) {
  return false;
}

void EncodeValue(std::string& out, int32_t v);
void EncodeValue(std::string& out, int64_t v);
void EncodeValue(std::string& out, float v);
void EncodeValue(std::string& out, double v);
void EncodeValue(std::string& out, bool v);
void EncodeValue(std::string& out, const std::string& v);
void EncodeValue(std::string& out, const Text& v);
void EncodeValue(std::string& out, const Value& v);
void EncodeKey(std::string& out, std::string_view name, bool first);

template <class T>
struct RecordTable;
template <class K, class V>
struct MapPair {
  K Key{};
  V Value{};
};
template <class K, class V>
constexpr auto LanternJsonFields(std::type_identity<MapPair<K, V>>) {
  return std::make_tuple(MakeField("Key", &MapPair<K, V>::Key), MakeField("Value", &MapPair<K, V>::Value));
}

// Every template overload is declared before any is defined, so that each can
// reach the others (a vector of maps of records, and so on).
template <class T>
requires IsRecord<T>::value void DecodeValue(T& record, Cursor& c, Context& ctx);
template <class E>
requires std::is_enum_v<E>
void DecodeValue(E& out, Cursor& c, Context& ctx);
template <class T>
void DecodeValue(std::vector<T>& out, Cursor& c, Context& ctx);
template <class K, class V>
void DecodeValue(std::map<K, V>& out, Cursor& c, Context& ctx);
template <class T>
requires IsRecord<T>::value bool LineValue(T& record, LineReader& r);
template <class E>
requires std::is_enum_v<E>
bool LineValue(E& out, LineReader& r);
template <class T>
bool LineValue(std::vector<T>& out, LineReader& r);
// Maps (a key given twice fails) are left to the parser.
template <class K, class V>
bool LineValue(std::map<K, V>&, LineReader&) {
  return false;
}
template <class T>
requires IsRecord<T>::value void EncodeValue(std::string& out, const T& record);
template <class E>
requires std::is_enum_v<E>
void EncodeValue(std::string& out, E v);
template <class T>
void EncodeValue(std::string& out, const std::vector<T>& v);
template <class K, class V>
void EncodeValue(std::string& out, const std::map<K, V>& m);

template <class T>
struct RecordTable {
  static constexpr auto kFields = LanternJsonFields(std::type_identity<T>{});
  static constexpr size_t kCount = std::tuple_size_v<std::remove_const_t<decltype(kFields)>>;

  template <size_t I>
  static void DecodeField(void* record, Cursor& c, Context& ctx);
  template <size_t I>
  static void EncodeField(const void* record, std::string& out);
  template <size_t I>
  static bool LineField(void* record, LineReader& r);

  template <size_t... I>
  static constexpr std::array<FieldEntry, kCount> Make(std::index_sequence<I...>) {
    return {{FieldEntry{std::get<I>(kFields).name, &DecodeField<I>, &EncodeField<I>, &LineField<I>}...}};
  }
  static constexpr std::array<FieldEntry, kCount> kEntries = Make(std::make_index_sequence<kCount>{});
};

template <class T>
requires IsRecord<T>::value void DecodeValue(T& record, Cursor& c, Context& ctx) {
  DecodeObject(c, ctx, &record, RecordTable<T>::kEntries.data(), RecordTable<T>::kCount);
}

template <class E>
requires std::is_enum_v<E>
void DecodeValue(E& out, Cursor& c, Context& ctx) {
  using U = std::conditional_t<(sizeof(E) > 4), int64_t, int32_t>;
  U raw = static_cast<U>(out);
  DecodeValue(raw, c, ctx);
  out = static_cast<E>(raw);
}

template <class T>
void DecodeValue(std::vector<T>& out, Cursor& c, Context& ctx) {
  static_assert(!std::is_same_v<T, bool>, "use std::vector<int32_t> for flags");
  DecodeArray(
      c, ctx, &out, [](void* p) { static_cast<std::vector<T>*>(p)->clear(); },
      [](void* p, Cursor& e, Context& cx) {
        auto& v = *static_cast<std::vector<T>*>(p);
        // Short arrays are the common case: the first block holds a few
        // elements, so that they do not grow one by one.
        if (v.capacity() == 0) v.reserve(std::max<size_t>(1, 32 / sizeof(T)));
        v.emplace_back();
        DecodeValue(v.back(), e, cx);
      });
}

template <class K, class V>
void DecodeValue(std::map<K, V>& out, Cursor& c, Context& ctx) {
  DecodeArray(
      c, ctx, &out, [](void* p) { static_cast<std::map<K, V>*>(p)->clear(); },
      [](void* p, Cursor& e, Context& cx) {
        auto& m = *static_cast<std::map<K, V>*>(p);
        MapPair<K, V> pair;
        DecodeValue(pair, e, cx);
        if (cx.failed()) return;
        if (!m.emplace(std::move(pair.Key), std::move(pair.Value)).second) {
          cx.Fail("a key occurs twice in the map");
        }
      });
}

template <class T>
requires IsRecord<T>::value bool LineValue(T& record, LineReader& r) {
  return LineObject(r, &record, RecordTable<T>::kEntries.data(), RecordTable<T>::kCount);
}

template <class E>
requires std::is_enum_v<E>
bool LineValue(E& out, LineReader& r) {
  using U = std::conditional_t<(sizeof(E) > 4), int64_t, int32_t>;
  U raw = static_cast<U>(out);
  if (!LineValue(raw, r)) return false;
  out = static_cast<E>(raw);
  return true;
}

template <class T>
bool LineValue(std::vector<T>& out, LineReader& r) {
  return LineArray(
      r, &out, [](void* p) { static_cast<std::vector<T>*>(p)->clear(); },
      [](void* p, LineReader& e) {
        auto& v = *static_cast<std::vector<T>*>(p);
        if (v.capacity() == 0) v.reserve(std::max<size_t>(1, 32 / sizeof(T)));
        v.emplace_back();
        return LineValue(v.back(), e);
      });
}

template <class T>
requires IsRecord<T>::value void EncodeValue(std::string& out, const T& record) {
  out.push_back('{');
  for (size_t i = 0; i < RecordTable<T>::kCount; ++i) {
    const FieldEntry& f = RecordTable<T>::kEntries[i];
    EncodeKey(out, f.name, i == 0);
    f.encode(&record, out);
  }
  out.push_back('}');
}

template <class E>
requires std::is_enum_v<E>
void EncodeValue(std::string& out, E v) {
  using U = std::conditional_t<(sizeof(E) > 4), int64_t, int32_t>;
  EncodeValue(out, static_cast<U>(v));
}

template <class T>
void EncodeValue(std::string& out, const std::vector<T>& v) {
  out.push_back('[');
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) out.push_back(',');
    EncodeValue(out, v[i]);
  }
  out.push_back(']');
}

template <class K, class V>
void EncodeValue(std::string& out, const std::map<K, V>& m) {
  out.push_back('[');
  bool first = true;
  for (auto& [k, v] : m) {
    if (!first) out.push_back(',');
    first = false;
    out.push_back('{');
    EncodeKey(out, "Key", true);
    EncodeValue(out, k);
    EncodeKey(out, "Value", false);
    EncodeValue(out, v);
    out.push_back('}');
  }
  out.push_back(']');
}

template <class T>
template <size_t I>
void RecordTable<T>::DecodeField(void* record, Cursor& c, Context& ctx) {
  DecodeValue(static_cast<T*>(record)->*(std::get<I>(kFields).member), c, ctx);
}

template <class T>
template <size_t I>
void RecordTable<T>::EncodeField(const void* record, std::string& out) {
  EncodeValue(out, static_cast<const T*>(record)->*(std::get<I>(kFields).member));
}

template <class T>
template <size_t I>
bool RecordTable<T>::LineField(void* record, LineReader& r) {
  return LineValue(static_cast<T*>(record)->*(std::get<I>(kFields).member), r);
}

// Separator-free variadic for-each (up to 256 names).
#define LANTERN_JSON_PARENS ()
#define LANTERN_JSON_EXPAND(...) \
  LANTERN_JSON_EXPAND3(LANTERN_JSON_EXPAND3(LANTERN_JSON_EXPAND3(LANTERN_JSON_EXPAND3(__VA_ARGS__))))
#define LANTERN_JSON_EXPAND3(...) \
  LANTERN_JSON_EXPAND2(LANTERN_JSON_EXPAND2(LANTERN_JSON_EXPAND2(LANTERN_JSON_EXPAND2(__VA_ARGS__))))
#define LANTERN_JSON_EXPAND2(...) \
  LANTERN_JSON_EXPAND1(LANTERN_JSON_EXPAND1(LANTERN_JSON_EXPAND1(LANTERN_JSON_EXPAND1(__VA_ARGS__))))
#define LANTERN_JSON_EXPAND1(...) \
  LANTERN_JSON_EXPAND0(LANTERN_JSON_EXPAND0(LANTERN_JSON_EXPAND0(LANTERN_JSON_EXPAND0(__VA_ARGS__))))
#define LANTERN_JSON_EXPAND0(...) __VA_ARGS__
#define LANTERN_JSON_FOR_EACH(m, ctx, ...) \
  __VA_OPT__(LANTERN_JSON_EXPAND(LANTERN_JSON_FOR_EACH_STEP(m, ctx, __VA_ARGS__)))
#define LANTERN_JSON_FOR_EACH_STEP(m, ctx, a1, ...) \
  m(ctx, a1) __VA_OPT__(LANTERN_JSON_FOR_EACH_AGAIN LANTERN_JSON_PARENS(m, ctx, __VA_ARGS__))
#define LANTERN_JSON_FOR_EACH_AGAIN() LANTERN_JSON_FOR_EACH_STEP
#define LANTERN_JSON_FIELD_(Type, name) \
  std::make_tuple(::lantern::json::detail::MakeField(#name, &Type::name)),

}  // namespace detail

// Declares the JSON fields of `Type`, in the order they are written.
#define LANTERN_JSON_FIELDS(Type, ...)                                                                   \
  inline constexpr auto LanternJsonFields(std::type_identity<Type>) {                                    \
    return std::tuple_cat(LANTERN_JSON_FOR_EACH(LANTERN_JSON_FIELD_, Type, __VA_ARGS__) std::tuple<>{}); \
  }

// Declares the fields of `Type` as those of its base record `Base` followed by
// its own.
#define LANTERN_JSON_FIELDS_WITH_BASE(Type, Base, ...)                                                   \
  inline constexpr auto LanternJsonFields(std::type_identity<Type>) {                                    \
    return std::tuple_cat(LanternJsonFields(std::type_identity<Base>{}),                                 \
                          LANTERN_JSON_FOR_EACH(LANTERN_JSON_FIELD_, Type, __VA_ARGS__) std::tuple<>{}); \
  }

template <class T>
inline constexpr bool kIsRecord = detail::IsRecord<T>::value;

// Decodes one JSON object into a record. Never throws; on failure `value` is
// the default record.
template <class T>
requires kIsRecord<T> DecodeResult<T> Decode(std::string_view text) {
  DecodeResult<T> r;
  detail::Context ctx;
  r.ok = detail::DecodeRoot(text, 0, ctx, &r.value, detail::RecordTable<T>::kEntries.data(),
                            detail::RecordTable<T>::kCount);
  if (!r.ok) {
    r.value = T{};
    r.error = std::move(ctx.error);
  }
  r.warnings = std::move(ctx.warnings);
  return r;
}

// How many bytes of the same buffer must follow a text for DecodeStrict to
// read it where it lies.
inline constexpr size_t kReadAheadInPlace = 64;

// Decodes one JSON object into `out` (normally a default record) for bulk
// loading: a value of the wrong kind fails the decode as a broken text does,
// and no message is built. When at least kReadAheadInPlace readable bytes of
// the same buffer follow `text` (the rest of a file), the text is read in place
// instead of through a padded copy; those bytes are read, never relied on.
// On false, `out` holds whatever was read before the fault. With an `arena`,
// Text members keep their bytes there (also on false).
template <class T>
requires kIsRecord<T>
bool DecodeStrict(std::string_view text, T& out, size_t readableAfter = 0, TextArena* arena = nullptr) {
  detail::Context ctx(true);
  ctx.arena = arena;
  return detail::DecodeRoot(text, readableAfter, ctx, &out, detail::RecordTable<T>::kEntries.data(),
                            detail::RecordTable<T>::kCount);
}

// Decodes the JSON objects that follow one another in `text` (separated by
// whitespace) in one pass of the parser, each strictly as DecodeStrict
// decodes one: `next(offset)` is called with the offset in `text` where an
// object begins and returns the record it goes into (normally a default
// record), or nullptr to stop. At least kReadAheadInPlace readable bytes must
// follow `text`. True when every object of the text decoded; false when one
// did not (the record handed out last holds what was read), when `next`
// stopped, or when the text is not such a run of objects. Where the objects
// lie (one per line, say) is for the caller to check from the offsets.
template <class T, class Next>
requires kIsRecord<T>
bool DecodeStrictStream(std::string_view text, TextArena* arena, Next& next) {
  return detail::DecodeStream(text, arena, detail::RecordTable<T>::kEntries.data(),
                              detail::RecordTable<T>::kCount, &next, [](void* user, size_t offset) -> void* {
                                T* record = (*static_cast<Next*>(user))(offset);
                                return record;
                              });
}

// Decodes one object that lies on one line, in the plain forms sheet files
// use (numbers, true/false/null, texts, arrays and records of them), with a
// reader of its own instead of the parser, which costs more per value than
// such lines need. True when it decoded the line, and then exactly as
// DecodeStrict would have; false when it cannot vouch for the line (a form it
// does not read, such as a number where a text is declared, a text with an
// escape it leaves to the parser, a value of the wrong kind, broken JSON): then
// `out` may hold part of the line, and DecodeStrict on a default record
// decides. With an `arena`, Text members keep their bytes there. `utf8`: the
// caller has checked that the whole text holds UTF-8 (IsUtf8), so its texts
// need no check of their own.
template <class T>
requires kIsRecord<T>
bool DecodeStrictLine(std::string_view line, T& out, TextArena* arena = nullptr, bool utf8 = false) {
  return detail::DecodeLine(line, arena, utf8, &out, detail::RecordTable<T>::kEntries.data(),
                            detail::RecordTable<T>::kCount);
}

// DecodeStrictLine for the line that begins at `begin` in a text that ends
// at `end` (the line ends at the first line feed or at `end`): the end of
// the line when it decoded, nullptr when the reader cannot vouch for it.
// Bytes up to `readable` (at least `end`) may be read.
template <class T>
requires kIsRecord<T>
const char* DecodeStrictLineAt(const char* begin, const char* end, const char* readable, T& out,
                               TextArena* arena, bool utf8) {
  return detail::DecodeLineAt(begin, end, readable, arena, utf8, &out,
                              detail::RecordTable<T>::kEntries.data(), detail::RecordTable<T>::kCount);
}

// Whether the text is well-formed UTF-8 (as JSON texts must be).
bool IsUtf8(std::string_view text);

// The keys of the JSON object in `text` that record T does not declare, in
// text order (nested objects are not looked into). Empty when every key is
// declared or the text is not an object. Decoding skips such keys; content
// checks use this to catch a misspelt field that would read as its default.
template <class T>
requires kIsRecord<T> std::vector<std::string> UndeclaredKeys(std::string_view text) {
  return detail::UndeclaredKeys(text, detail::RecordTable<T>::kEntries.data(),
                                detail::RecordTable<T>::kCount);
}

// Writes a record as compact JSON, every declared field in declaration order.
template <class T>
requires kIsRecord<T> std::string Encode(const T& record) {
  std::string out;
  detail::EncodeValue(out, record);
  return out;
}

// The same rules for a record held in a parsed document (a template field,
// a line already parsed): decodes `v`, which must be an object.
template <class T>
requires kIsRecord<T> DecodeResult<T> DecodeFrom(const Value& v) {
  if (!v.IsObject()) {
    DecodeResult<T> r;
    r.error = "not a JSON object";
    return r;
  }
  return Decode<T>(Write(v));
}

}  // namespace lantern::json
