// Record decoding on simdjson On-Demand: the text is walked once, each value
// goes straight into its member, and values of undeclared keys are skipped
// without being materialised.
#include "engine/json/record.h"

#include <simdjson.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

namespace lantern::json::detail {

namespace od = simdjson::ondemand;

struct Cursor {
  od::value& v;
};

namespace {

constexpr size_t kMaxWarnings = 64;

const char* KindName(od::json_type t) {
  switch (t) {
    case od::json_type::array: return "an array";
    case od::json_type::object: return "an object";
    case od::json_type::number: return "a number";
    case od::json_type::string: return "a text";
    case od::json_type::boolean: return "a boolean";
    case od::json_type::null: return "null";
  }
  return "a value";
}

void FailOn(Context& ctx, simdjson::error_code err) {
  ctx.Fail(std::string("invalid JSON: ") + simdjson::error_message(err));
}

// The kind of the value, or false (and a fatal error) when the text there is
// not JSON. A null is consumed and reported as such.
bool KindOf(Cursor& c, Context& ctx, od::json_type& t) {
  if (auto err = c.v.type().get(t)) {
    FailOn(ctx, err);
    return false;
  }
  if (t == od::json_type::null) {
    bool is_null = false;
    if (auto err = c.v.is_null().get(is_null); err || !is_null) {
      ctx.Fail("invalid JSON: a literal that is not null");
      return false;
    }
  }
  return true;
}

void WrongKind(Context& ctx, const char* expected, od::json_type got) {
  ctx.Warn(std::string("expected ") + expected + ", got " + KindName(got));
}

// Reads an integer member; false when the value was null or not usable (the
// member then keeps its value).
[[gnu::noinline]] bool ReadIntegerSlow(Cursor& c, Context& ctx, int64_t& out, const char* expected) {
  od::json_type t;
  if (!KindOf(c, ctx, t) || t == od::json_type::null) return false;
  if (t != od::json_type::number) {
    WrongKind(ctx, expected, t);
    return false;
  }
  od::number n;
  if (auto err = c.v.get_number().get(n)) {
    FailOn(ctx, err);
    return false;
  }
  switch (n.get_number_type()) {
    case od::number_type::signed_integer: out = n.get_int64(); return true;
    case od::number_type::unsigned_integer:
      ctx.Warn(std::string("expected ") + expected + ", got a number out of range");
      return false;
    case od::number_type::floating_point_number: {
      // A whole number written with a fraction or exponent (3.0, 1e3) is
      // still that integer; a real fraction is not.
      double d = n.get_double();
      if (std::trunc(d) == d && d >= -9.2e18 && d <= 9.2e18) {
        out = static_cast<int64_t>(d);
        return true;
      }
      ctx.Warn(std::string("expected ") + expected + ", got a fractional number");
      return false;
    }
  }
  return false;
}

// The common case inline; a failed typed read leaves the value unread, so the
// slow path can look at it again.
inline bool ReadInteger(Cursor& c, Context& ctx, int64_t& out, const char* expected) {
  if (c.v.get_int64().get(out) == simdjson::SUCCESS) return true;
  return ReadIntegerSlow(c, ctx, out, expected);
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The parser's front end misreads some numbers of more than 19 digits (a
// fraction after "0." comes out orders of magnitude off); such a number,
// already checked by the parser, is read again from its text, rounded to the
// nearest double as the parser does for the others.
double ExactDouble(std::string_view raw, double parsed) {
  raw = TrimRight(raw);
  size_t digits = 0;
  for (char ch : raw) {
    if (ch == 'e' || ch == 'E') break;
    digits += ch >= '0' && ch <= '9';
  }
  if (digits <= 19) return parsed;
  double d = parsed;
  auto [end, err] = std::from_chars(raw.data(), raw.data() + raw.size(), d);
  return err == std::errc() && end == raw.data() + raw.size() ? d : parsed;
}

// Finds the field entry for a key: the entry after the last one matched is
// tried first (keys usually come in declaration order), and the raw key text
// is compared in place; only a key written with escapes is unescaped.
// Returns `count` for an undeclared key, or count + 1 on a fatal error.
// True when the raw key text is exactly `name` (followed by its closing
// quote). Keys are short: a plain loop beats a call to memcmp.
inline bool RawKeyIs(const char* raw, std::string_view name) {
  for (size_t i = 0; i < name.size(); ++i) {
    if (raw[i] != name[i]) return false;
  }
  return raw[name.size()] == '"';
}

size_t FindField(od::field& f, Context& ctx, const FieldEntry* fields, size_t count, size_t hint) {
  const char* raw = f.key().raw();
  if (hint < count && RawKeyIs(raw, fields[hint].name)) return hint;
  for (size_t i = 0; i < count; ++i) {
    if (RawKeyIs(raw, fields[i].name)) return i;
  }
  // The key text ends at the first quote that no backslash escapes; without
  // any backslash it is plain text and matched nothing above.
  const char* p = raw;
  while (*p != '"' && *p != '\\') ++p;
  if (*p == '"') return count;
  std::string_view key;
  if (auto err = f.unescaped_key().get(key)) {
    FailOn(ctx, err);
    return count + 1;
  }
  for (size_t i = 0; i < count; ++i) {
    if (fields[i].name == key) return i;
  }
  return count;
}

// The key of a field as text, for the Value tree.
bool KeyOf(od::field& f, Context& ctx, std::string_view& key) {
  if (auto err = f.unescaped_key().get(key)) {
    FailOn(ctx, err);
    return false;
  }
  return true;
}

void DecodeFields(od::object& obj, Context& ctx, void* record, const FieldEntry* fields, size_t count) {
  size_t hint = 0;
  for (auto item : obj) {
    if (auto err = item.error()) {
      FailOn(ctx, err);
      return;
    }
    od::field& f = item.value_unsafe();  // in place: copying it costs more than the rest
    size_t idx = FindField(f, ctx, fields, count, hint);
    if (idx > count) return;
    if (idx == count) continue;  // undeclared: the iterator skips the value
    hint = idx + 1;
    ctx.PushKey(fields[idx].name);
    Cursor fc{f.value()};
    fields[idx].decode(record, fc, ctx);
    ctx.Pop();
    if (ctx.failed()) return;
  }
}

Value ToValue(od::value& v, Context& ctx) {
  od::json_type t;
  Cursor c{v};
  if (!KindOf(c, ctx, t)) return {};
  switch (t) {
    case od::json_type::null: return {};
    case od::json_type::boolean: {
      bool b = false;
      if (auto err = v.get_bool().get(b)) FailOn(ctx, err);
      return Value(b);
    }
    case od::json_type::number: {
      std::string_view raw = v.raw_json_token();
      od::number n;
      if (auto err = v.get_number().get(n)) {
        FailOn(ctx, err);
        return {};
      }
      if (n.is_int64()) return Value(n.get_int64());
      return Value(ExactDouble(raw, n.as_double()));
    }
    case od::json_type::string: {
      std::string_view s;
      if (auto err = v.get_string().get(s)) FailOn(ctx, err);
      return Value(s);
    }
    case od::json_type::array: {
      od::array a;
      if (auto err = v.get_array().get(a)) {
        FailOn(ctx, err);
        return {};
      }
      Array out;
      for (auto item : a) {
        if (auto err = item.error()) {
          FailOn(ctx, err);
          return {};
        }
        od::value& e = item.value_unsafe();
        out.push_back(ToValue(e, ctx));
        if (ctx.failed()) return {};
      }
      return Value(std::move(out));
    }
    case od::json_type::object: {
      od::object o;
      if (auto err = v.get_object().get(o)) {
        FailOn(ctx, err);
        return {};
      }
      Object out;
      for (auto item : o) {
        if (auto err = item.error()) {
          FailOn(ctx, err);
          return {};
        }
        od::field& f = item.value_unsafe();
        std::string_view key;
        if (!KeyOf(f, ctx, key)) return {};
        std::string k(key);
        out.emplace_back(std::move(k), ToValue(f.value(), ctx));
        if (ctx.failed()) return {};
      }
      return Value(std::move(out));
    }
  }
  return {};
}

template <class F>
void AppendNumber(std::string& out, F v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest text that reads back exactly
  out.append(buf, r.ptr);
}

}  // namespace

std::string Context::Path() const {
  std::string p;
  for (size_t i = 0; i < depth_ && i < kMaxDepth; ++i) {
    const Segment& s = path_[i];
    if (s.index) {
      p += '[';
      p += std::to_string(s.index - 1);
      p += ']';
    } else {
      if (!p.empty()) p += '.';
      p += s.name;
    }
  }
  return p.empty() ? std::string("(root)") : p;
}

void Context::Warn(std::string_view what) {
  if (strict_) {
    failed_ = true;
    return;
  }
  // At most kMaxWarnings lines: the last one counts what did not fit.
  if (warnings.size() + 1 < kMaxWarnings) {
    warnings.push_back(Path() + ": " + std::string(what));
    return;
  }
  ++dropped_;
  std::string line = "... and " + std::to_string(dropped_) + " more warnings";
  if (dropped_ == 1) {
    warnings.push_back(std::move(line));
  } else {
    warnings.back() = std::move(line);
  }
}

void Context::Fail(std::string_view what) {
  if (failed_) return;
  failed_ = true;
  error = std::string(what);
  if (depth_) error += " at " + Path();
}

void DecodeObject(Cursor& c, Context& ctx, void* record, const FieldEntry* fields, size_t count) {
  if (ctx.failed()) return;
  od::object obj;
  if (c.v.get_object().get(obj) == simdjson::SUCCESS) {
    DecodeFields(obj, ctx, record, fields, count);
    return;
  }
  od::json_type t;
  if (!KindOf(c, ctx, t) || t == od::json_type::null) return;
  if (t != od::json_type::object) {
    WrongKind(ctx, "an object", t);
    return;
  }
  ctx.Fail("invalid JSON: a broken object");
}

void DecodeArray(Cursor& c, Context& ctx, void* target, void (*reset)(void*),
                 void (*element)(void*, Cursor&, Context&)) {
  if (ctx.failed()) return;
  od::array arr;
  if (c.v.get_array().get(arr) != simdjson::SUCCESS) {
    od::json_type t;
    if (!KindOf(c, ctx, t) || t == od::json_type::null) return;
    if (t != od::json_type::array) return WrongKind(ctx, "an array", t);
    return ctx.Fail("invalid JSON: a broken array");
  }
  reset(target);
  size_t index = 0;
  for (auto item : arr) {
    if (auto err = item.error()) {
      FailOn(ctx, err);
      return;
    }
    od::value& v = item.value_unsafe();
    ctx.PushIndex(index++);
    Cursor ec{v};
    element(target, ec, ctx);
    ctx.Pop();
    if (ctx.failed()) return;
  }
}

namespace {

// Parses `length` bytes at `data`, of which `allocated` may be read, and
// decodes the one object they must hold.
bool DecodeDocument(od::parser& parser, const char* data, size_t length, size_t allocated, Context& ctx,
                    void* record, const FieldEntry* fields, size_t count) {
  od::document doc;
  if (auto err = parser.iterate(data, length, allocated).get(doc)) {
    FailOn(ctx, err);
    return false;
  }
  od::json_type t;
  if (auto err = doc.type().get(t)) {
    FailOn(ctx, err);
    return false;
  }
  if (t != od::json_type::object) {
    ctx.Fail(std::string("not a JSON object: the text holds ") + KindName(t));
    return false;
  }
  od::object obj;
  if (auto err = doc.get_object().get(obj)) {
    FailOn(ctx, err);
    return false;
  }
  DecodeFields(obj, ctx, record, fields, count);
  if (ctx.failed()) return false;
  // A position left after the object means the text goes on.
  const char* rest = nullptr;
  if (doc.current_location().get(rest) == simdjson::SUCCESS) {
    ctx.Fail("invalid JSON: text after the object");
    return false;
  }
  return true;
}

// Copies the text into `buffer` with zeroed padding and decodes it there.
bool DecodePadded(od::parser& parser, std::string& buffer, std::string_view text, Context& ctx, void* record,
                  const FieldEntry* fields, size_t count) {
  if (buffer.size() < text.size() + simdjson::SIMDJSON_PADDING) {
    buffer.resize(text.size() + simdjson::SIMDJSON_PADDING);
  }
  if (!text.empty()) std::memcpy(buffer.data(), text.data(), text.size());
  std::memset(buffer.data() + text.size(), 0, simdjson::SIMDJSON_PADDING);
  return DecodeDocument(parser, buffer.data(), text.size(), buffer.size(), ctx, record, fields, count);
}

}  // namespace

static_assert(kReadAheadInPlace >= simdjson::SIMDJSON_PADDING,
              "the parser reads past the text by its padding");

bool DecodeRoot(std::string_view text, size_t readableAfter, Context& ctx, void* record,
                const FieldEntry* fields, size_t count) {
  // One parser and one padded copy of the text per thread, reused, so that a
  // decode allocates only what the record itself holds; a rare big text does
  // not keep its memory for the rest of the run.
  constexpr size_t kKeepBytes = size_t(8) << 20;
  thread_local od::parser parser;
  thread_local std::string buffer;
  bool ok = readableAfter >= kReadAheadInPlace
                ? DecodeDocument(parser, text.data(), text.size(), text.size() + readableAfter, ctx, record,
                                 fields, count)
                : DecodePadded(parser, buffer, text, ctx, record, fields, count);
  if (buffer.size() > kKeepBytes || parser.capacity() > kKeepBytes) {
    buffer = std::string();
    parser = od::parser();
  }
  return ok;
}

bool DecodeStream(std::string_view text, TextArena* arena, const FieldEntry* fields, size_t count, void* user,
                  void* (*next)(void* user, size_t offset)) {
  // A parser of its own per thread: a stream holds its parser for the whole
  // walk. Not threaded: the caller decides how many threads decode.
  thread_local od::parser parser;
  parser.threaded = false;
  constexpr size_t kBatch = size_t(1) << 20;
  od::document_stream docs;
  if (parser.iterate_many(text.data(), text.size(), std::min(kBatch, std::max<size_t>(text.size(), 64)))
          .get(docs))
    return false;
  Context ctx(true);  // the walk ends at the first fault, so one serves every object
  ctx.arena = arena;
  for (auto it = docs.begin(); it != docs.end(); ++it) {
    od::document_reference doc;
    if ((*it).get(doc)) return false;
    void* record = next(user, it.current_index());
    if (!record) return false;
    od::object obj;
    if (doc.get_object().get(obj)) return false;
    DecodeFields(obj, ctx, record, fields, count);
    if (ctx.failed()) return false;
  }
  return true;
}

std::vector<std::string> UndeclaredKeys(std::string_view text, const FieldEntry* fields, size_t count) {
  std::vector<std::string> out;
  ParseResult parsed = Parse(text);
  if (!parsed.ok()) return out;
  for (const auto& [key, value] : parsed.value->AsObject()) {
    bool declared = false;
    for (size_t i = 0; i < count && !declared; ++i) declared = fields[i].name == key;
    if (!declared) out.push_back(key);
  }
  return out;
}

void DecodeValue(int64_t& out, Cursor& c, Context& ctx) {
  int64_t v;
  if (ReadInteger(c, ctx, v, "an integer")) out = v;
}

void DecodeValue(int32_t& out, Cursor& c, Context& ctx) {
  int64_t v;
  if (!ReadInteger(c, ctx, v, "an integer")) return;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
    ctx.Warn("expected a 32-bit integer, got a number out of range");
    return;
  }
  out = static_cast<int32_t>(v);
}

void DecodeValue(double& out, Cursor& c, Context& ctx) {
  od::json_type t;
  if (!KindOf(c, ctx, t) || t == od::json_type::null) return;
  if (t != od::json_type::number) return WrongKind(ctx, "a number", t);
  std::string_view raw = c.v.raw_json_token();
  double d;
  if (auto err = c.v.get_double().get(d)) return FailOn(ctx, err);
  out = ExactDouble(raw, d);
}

void DecodeValue(float& out, Cursor& c, Context& ctx) {
  double d = std::numeric_limits<double>::quiet_NaN();
  DecodeValue(d, c, ctx);
  if (std::isnan(d)) return;
  if (std::fabs(d) > double(std::numeric_limits<float>::max())) {
    ctx.Warn("expected a 32-bit number, got a number out of range");
    return;
  }
  out = static_cast<float>(d);
}

void DecodeValue(bool& out, Cursor& c, Context& ctx) {
  // true and false first: a failed read leaves the value for the rest.
  bool fast;
  if (c.v.get_bool().get(fast) == simdjson::SUCCESS) {
    out = fast;
    return;
  }
  od::json_type t;
  if (!KindOf(c, ctx, t) || t == od::json_type::null) return;
  if (t == od::json_type::boolean) {
    bool b;
    if (auto err = c.v.get_bool().get(b)) return FailOn(ctx, err);
    out = b;
    return;
  }
  if (t == od::json_type::number) {  // 0 and 1 flags
    int64_t v;
    if (ReadInteger(c, ctx, v, "a boolean")) out = v != 0;
    return;
  }
  WrongKind(ctx, "a boolean", t);
}

namespace {

// The text of a value for a text member: a JSON string unescaped, or a
// number as it is written (200 reads as "200"); false when the value is
// null or of another kind (a warning) or broken (a fatal error). The view
// lasts until the parser moves on.
bool ReadText(Cursor& c, Context& ctx, std::string_view& out) {
  if (c.v.get_string().get(out) == simdjson::SUCCESS) return true;
  od::json_type t;
  if (!KindOf(c, ctx, t) || t == od::json_type::null) return false;
  if (t == od::json_type::string) {
    if (auto err = c.v.get_string().get(out)) {
      FailOn(ctx, err);
      return false;
    }
    return true;
  }
  if (t == od::json_type::number) {
    std::string_view raw = c.v.raw_json_token();
    double check;
    if (auto err = c.v.get_double().get(check)) {
      FailOn(ctx, err);
      return false;
    }
    out = TrimRight(raw);
    return true;
  }
  WrongKind(ctx, "a text", t);
  return false;
}

}  // namespace

void DecodeValue(std::string& out, Cursor& c, Context& ctx) {
  std::string_view s;
  if (ReadText(c, ctx, s)) out.assign(s);
}

void DecodeValue(Text& out, Cursor& c, Context& ctx) {
  std::string_view s;
  if (!ReadText(c, ctx, s)) return;
  if (ctx.arena) {
    out = Text::InArena(ctx.arena->Copy(s), s.size());
  } else {
    out = Text(s);
  }
}

void DecodeValue(Value& out, Cursor& c, Context& ctx) {
  Value v = ToValue(c.v, ctx);
  if (!ctx.failed() && !v.IsNull()) out = std::move(v);
}

// ---------------------------------------------------------------------------
// The line reader: one object on one line, read byte by byte without the
// parser. It accepts only what it can read with certainty the way the parser
// and the strict rules read it, and says no to everything else (the caller
// then decodes the line with the parser, which decides). It never rejects a
// line on its own.

struct LineReader {
  const char* p;
  const char* end;
  const char* readable;  // bytes up to here may be loaded (never acted on past `end`)
  TextArena* arena;
  std::string* scratch;  // unescaped text of a string with escapes
  bool utf8;             // the whole text is known to be UTF-8
  int depth = 0;
};

namespace {

constexpr int kMaxLineDepth = 32;

// JSON's blanks but the line feed: a line feed ends the line, so an object
// that goes on past one is never the reader's.
inline bool IsJsonSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

inline void SkipSpace(LineReader& r) {
  while (r.p < r.end && IsJsonSpace(*r.p)) ++r.p;
}

// True when the next bytes are `word` (a literal of 4 or 5 letters); moves
// past it.
inline bool Literal(LineReader& r, std::string_view word) {
  if (static_cast<size_t>(r.end - r.p) < word.size()) return false;
  uint32_t have, want;
  std::memcpy(&have, r.p, 4);
  std::memcpy(&want, word.data(), 4);
  if (have != want || (word.size() == 5 && r.p[4] != word[4])) return false;
  r.p += word.size();
  return true;
}

// Whether n bytes at a and b are the same; for short keys, where a call to
// memcmp costs more than the comparison.
inline bool SameBytes(const char* a, const char* b, size_t n) {
  for (; n >= 8; a += 8, b += 8, n -= 8) {
    uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) return false;
  }
  for (; n; ++a, ++b, --n) {
    if (*a != *b) return false;
  }
  return true;
}

inline bool IsNull(LineReader& r) {
  return r.p < r.end && *r.p == 'n' && Literal(r, "null");
}

// The span of a JSON number token at r.p, checked against the JSON grammar;
// `whole` tells whether it has neither a fraction nor an exponent. False when
// the bytes there are no number.
bool NumberToken(LineReader& r, std::string_view& token, bool& whole) {
  const char* s = r.p;
  const char* q = s;
  if (q < r.end && *q == '-') ++q;
  if (q >= r.end) return false;
  if (*q == '0') {
    ++q;
  } else if (*q >= '1' && *q <= '9') {
    while (q < r.end && *q >= '0' && *q <= '9') ++q;
  } else {
    return false;
  }
  whole = true;
  if (q < r.end && *q == '.') {
    whole = false;
    ++q;
    const char* digits = q;
    while (q < r.end && *q >= '0' && *q <= '9') ++q;
    if (q == digits) return false;
  }
  if (q < r.end && (*q == 'e' || *q == 'E')) {
    whole = false;
    ++q;
    if (q < r.end && (*q == '+' || *q == '-')) ++q;
    const char* digits = q;
    while (q < r.end && *q >= '0' && *q <= '9') ++q;
    // A longer exponent (valid JSON) is one the parser may refuse.
    if (q == digits || q - digits > 3) return false;
  }
  token = std::string_view(s, static_cast<size_t>(q - s));
  r.p = q;
  return true;
}

// How many of the eight bytes of w (the first in its lowest byte) are
// digits before the first that is not. A byte's high nibble must be 3 and
// its low one at most 9 (adding 6 keeps the high nibble 3); the sums carry
// across bytes only above a byte that is no digit.
inline size_t LeadingDigits(uint64_t w) {
  constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull, kSix = 0x0606060606060606ull;
  constexpr uint64_t kThrees = 0x3333333333333333ull, kLow7 = 0x7F7F7F7F7F7F7F7Full;
  uint64_t m = ((w & kHigh) | (((w + kSix) & kHigh) >> 4)) ^ kThrees;  // a zero byte for a digit
  uint64_t nonzero = (((m & kLow7) + kLow7) | m) & ~kLow7;
  return nonzero ? static_cast<size_t>(std::countr_zero(nonzero)) / 8 : 8;
}

// The value of eight digit characters (the first in the lowest byte); zero
// bytes count as leading zeros.
inline uint64_t EightDigits(uint64_t w) {
  w = ((w & 0x0F0F0F0F0F0F0F0Full) * 2561) >> 8;
  w = ((w & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
  return ((w & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32;
}

// A whole number of at most 18 digits (so it cannot overflow), not "-0",
// read in one pass; false for anything else (a fraction or an exponent
// included).
bool LineInteger(LineReader& r, int64_t& out) {
  const char* q = r.p;
  bool negative = q < r.end && *q == '-';
  if (negative) ++q;
  const char* digits = q;
  // Unsigned: 19 digits, one too many, still fit.
  uint64_t v = 0;
  bool more = true;
  if constexpr (std::endian::native == std::endian::little) {
    // Up to eight digits at once where the line has eight bytes left.
    if (r.end - q >= 8) {
      uint64_t w;
      std::memcpy(&w, q, 8);
      size_t lead = LeadingDigits(w);
      if (lead > 0) v = EightDigits(lead == 8 ? w : w << (64 - 8 * lead));
      q += lead;
      more = lead == 8;
    }
  }
  if (more) {
    // At most 19 digits are read: a 19th means the number is too long.
    const char* stop = r.end - digits > 19 ? digits + 19 : r.end;
    while (q < stop && static_cast<unsigned char>(*q - '0') < 10) {
      v = v * 10 + static_cast<uint64_t>(*q - '0');
      ++q;
    }
  }
  size_t n = static_cast<size_t>(q - digits);
  if (n == 0 || n > 18 || (n > 1 && *digits == '0') || (negative && v == 0)) return false;
  if (q < r.end && (*q == '.' || *q == 'e' || *q == 'E')) return false;
  out = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  r.p = q;
  return true;
}

inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four hex digits after "\u" at q; moves q past them.
bool Hex4(const char*& q, const char* end, uint32_t& out) {
  if (end - q < 4) return false;
  out = 0;
  for (int i = 0; i < 4; ++i) {
    int d = HexDigit(q[i]);
    if (d < 0) return false;
    out = out * 16 + static_cast<uint32_t>(d);
  }
  q += 4;
  return true;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Appends what the escape at q (a backslash) stands for and moves q past it.
// False on an escape the reader leaves to the parser: an unknown one, a lone
// surrogate, \u0000, or one cut off by `end`.
bool ReadEscape(const char*& q, const char* end, std::string& out) {
  if (end - q < 2) return false;
  char e = q[1];
  q += 2;
  switch (e) {
    case '"': out.push_back('"'); return true;
    case '\\': out.push_back('\\'); return true;
    case '/': out.push_back('/'); return true;
    case 'b': out.push_back('\b'); return true;
    case 'f': out.push_back('\f'); return true;
    case 'n': out.push_back('\n'); return true;
    case 'r': out.push_back('\r'); return true;
    case 't': out.push_back('\t'); return true;
    case 'u': {
      uint32_t cp = 0;
      if (!Hex4(q, end, cp) || cp == 0 || (cp >= 0xDC00 && cp <= 0xDFFF)) return false;
      if (cp >= 0xD800 && cp <= 0xDBFF) {
        uint32_t low = 0;
        if (end - q < 6 || q[0] != '\\' || q[1] != 'u') return false;
        q += 2;
        if (!Hex4(q, end, low) || low < 0xDC00 || low > 0xDFFF) return false;
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      }
      AppendUtf8(out, cp);
      return true;
    }
    default: return false;
  }
}

// Eight bytes at once: which of them are a quote, a backslash or a control
// character. The lowest byte flagged is always one of them (a borrow can
// flag a byte above it, never below).
inline uint64_t SpecialBytes(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  auto zeroByte = [](uint64_t x) { return (x - kOnes) & ~x & kHigh; };
  uint64_t quote = zeroByte(w ^ (kOnes * '"'));
  uint64_t slash = zeroByte(w ^ (kOnes * '\\'));
  uint64_t control = (w - kOnes * 0x20) & ~w & kHigh;
  return quote | slash | control;
}

// Moves q to the first quote, backslash or control character, sixteen bytes
// at a time (eight without SSE2) while that many may be read; near the end it
// stops short, and the caller goes on byte by byte.
inline const char* SkipPlainBytes(const char* q, const char* readable) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), slash = _mm_set1_epi8('\\'), low = _mm_set1_epi8(0x1F);
  while (readable - q >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, slash)),
                                   _mm_cmpeq_epi8(_mm_max_epu8(v, low), low));
    if (auto mask = static_cast<unsigned>(_mm_movemask_epi8(special))) return q + std::countr_zero(mask);
    q += 16;
  }
#else
  if constexpr (std::endian::native == std::endian::little) {
    while (readable - q >= 8) {
      uint64_t w;
      std::memcpy(&w, q, 8);
      if (uint64_t special = SpecialBytes(w)) return q + std::countr_zero(special) / 8;
      q += 8;
    }
  }
#endif
  return q;
}

// LineString from the first backslash on (at q): the text is unescaped into
// the scratch text, run by run. Out of line, so that the plain case stays
// small.
[[gnu::noinline]] bool LineStringEscaped(LineReader& r, const char* q, std::string_view& out) {
  const char* body = r.p + 1;
  const char* run = body;  // the plain bytes not yet copied
  r.scratch->clear();
  for (;;) {
    q = SkipPlainBytes(q, r.readable);
    if (q >= r.end) return false;
    auto c = static_cast<unsigned char>(*q);
    if (c == '"') break;
    if (c == '\\') {
      r.scratch->append(run, static_cast<size_t>(q - run));
      if (!ReadEscape(q, r.end, *r.scratch)) return false;
      run = q;
      continue;
    }
    if (c < 0x20) return false;
    ++q;  // near the end of what may be read: byte by byte
  }
  // Escapes are ASCII, so the bytes as written are UTF-8 when the text is.
  if (!r.utf8 && !simdjson::validate_utf8(body, static_cast<size_t>(q - body))) return false;
  r.p = q + 1;
  r.scratch->append(run, static_cast<size_t>(q - run));
  out = *r.scratch;
  return true;
}

// The text of the JSON string at r.p (which is a quote): its bytes where they
// lie when it has no escape, else unescaped in the scratch text. False when
// the reader cannot vouch for it (a control character, bytes that are not
// UTF-8, an escape left to the parser, no closing quote).
inline bool LineString(LineReader& r, std::string_view& out) {
  const char* body = r.p + 1;
  const char* q = body;
  for (;;) {
    q = SkipPlainBytes(q, r.readable);
    if (q >= r.end) return false;
    auto c = static_cast<unsigned char>(*q);
    if (c == '"') break;
    if (c == '\\') return LineStringEscaped(r, q, out);
    if (c < 0x20) return false;
    ++q;  // near the end of what may be read: byte by byte
  }
  if (!r.utf8 && !simdjson::validate_utf8(body, static_cast<size_t>(q - body))) return false;
  r.p = q + 1;
  out = std::string_view(body, static_cast<size_t>(q - body));
  return true;
}

// Skips a value of a key the record does not declare: plain values only.
bool SkipLineValue(LineReader& r) {
  if (r.p >= r.end) return false;
  char c = *r.p;
  if (c == '"') {
    std::string_view s;
    return LineString(r, s);
  }
  if (c == 't') return Literal(r, "true");
  if (c == 'f') return Literal(r, "false");
  if (c == 'n') return Literal(r, "null");
  std::string_view token;
  bool whole = false;
  return NumberToken(r, token, whole);
}

// The field entry for the key at r.p (a quote), as FindField finds it: the
// entry after the last one matched first. `count` for an undeclared key;
// false for a key the reader leaves to the parser (escapes, not ASCII).
bool LineKey(LineReader& r, const FieldEntry* fields, size_t count, size_t hint, size_t& idx) {
  const char* body = r.p + 1;
  // Keys usually come in declaration order: the expected name is compared
  // in place, followed by its closing quote.
  if (hint < count) {
    std::string_view name = fields[hint].name;
    if (static_cast<size_t>(r.end - body) > name.size() && body[name.size()] == '"' &&
        SameBytes(body, name.data(), name.size())) {
      r.p = body + name.size() + 1;
      idx = hint;
      return true;
    }
  }
  const char* q = body;
  while (q < r.end && *q != '"') {
    auto c = static_cast<unsigned char>(*q);
    if (c == '\\' || c < 0x20 || c >= 0x80) return false;
    ++q;
  }
  if (q >= r.end) return false;
  std::string_view key(body, static_cast<size_t>(q - body));
  r.p = q + 1;
  idx = count;
  for (size_t i = 0; i < count; ++i) {
    if (fields[i].name.size() == key.size() && SameBytes(fields[i].name.data(), key.data(), key.size())) {
      idx = i;
      break;
    }
  }
  return true;
}

// After a member of an object or an element of an array: the closing
// `close` (then `done`, one level up) or a comma before the next one.
bool AfterMember(LineReader& r, char close, bool& done) {
  if (r.p < r.end && *r.p == ',') {  // the usual case, without blanks
    ++r.p;
    SkipSpace(r);
    return true;
  }
  SkipSpace(r);
  if (r.p >= r.end) return false;
  if (*r.p == close) {
    ++r.p;
    --r.depth;
    done = true;
    return true;
  }
  if (*r.p != ',') return false;
  ++r.p;
  SkipSpace(r);
  return true;
}

}  // namespace

bool LineObject(LineReader& r, void* record, const FieldEntry* fields, size_t count) {
  if (IsNull(r)) return true;
  if (r.p >= r.end || *r.p != '{' || ++r.depth > kMaxLineDepth) return false;
  ++r.p;
  SkipSpace(r);
  if (r.p < r.end && *r.p == '}') {
    ++r.p;
    --r.depth;
    return true;
  }
  size_t hint = 0;
  bool done = false;
  for (;;) {
    if (r.p >= r.end || *r.p != '"') return false;
    size_t idx = count;
    if (!LineKey(r, fields, count, hint, idx)) return false;
    // Sheets are written without blanks: the colon comes first.
    if (r.p < r.end && *r.p == ':') {
      ++r.p;
    } else {
      SkipSpace(r);
      if (r.p >= r.end || *r.p != ':') return false;
      ++r.p;
    }
    SkipSpace(r);
    if (idx == count) {
      if (!SkipLineValue(r)) return false;
    } else {
      hint = idx + 1;
      if (!fields[idx].line(record, r)) return false;
    }
    if (!AfterMember(r, '}', done)) return false;
    if (done) return true;
  }
}

bool LineArray(LineReader& r, void* target, void (*reset)(void*), bool (*element)(void*, LineReader&)) {
  if (IsNull(r)) return true;
  if (r.p >= r.end || *r.p != '[' || ++r.depth > kMaxLineDepth) return false;
  ++r.p;
  reset(target);
  SkipSpace(r);
  if (r.p < r.end && *r.p == ']') {
    ++r.p;
    --r.depth;
    return true;
  }
  bool done = false;
  for (;;) {
    if (!element(target, r)) return false;
    if (!AfterMember(r, ']', done)) return false;
    if (done) return true;
  }
}

const char* DecodeLineAt(const char* begin, const char* end, const char* readable, TextArena* arena,
                         bool utf8, void* record, const FieldEntry* fields, size_t count) {
  thread_local std::string scratch;
  LineReader r{begin, end, readable, arena, &scratch, utf8};
  SkipSpace(r);
  if (r.p >= r.end || *r.p != '{') return nullptr;  // null or another kind: the parser says why
  if (!LineObject(r, record, fields, count)) return nullptr;
  SkipSpace(r);
  return r.p == r.end || *r.p == '\n' ? r.p : nullptr;
}

bool DecodeLine(std::string_view line, TextArena* arena, bool utf8, void* record, const FieldEntry* fields,
                size_t count) {
  const char* end = line.data() + line.size();
  return DecodeLineAt(line.data(), end, end, arena, utf8, record, fields, count) == end;
}

bool LineValue(int64_t& out, LineReader& r) {
  if (IsNull(r)) return true;
  return LineInteger(r, out);
}

bool LineValue(int32_t& out, LineReader& r) {
  if (IsNull(r)) return true;
  int64_t v = 0;
  if (!LineInteger(r, v) || v < std::numeric_limits<int32_t>::min() ||
      v > std::numeric_limits<int32_t>::max())
    return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool LineValue(double& out, LineReader& r) {
  if (IsNull(r)) return true;
  std::string_view token;
  bool whole = false;
  if (!NumberToken(r, token, whole) || token.size() > 40) return false;
  // Both this and the parser round to the nearest double.
  double d = 0;
  auto [end, err] = std::from_chars(token.data(), token.data() + token.size(), d);
  if (err != std::errc() || end != token.data() + token.size() || !std::isfinite(d)) return false;
  out = d;
  return true;
}

bool LineValue(float& out, LineReader& r) {
  double d = std::numeric_limits<double>::quiet_NaN();
  if (!LineValue(d, r)) return false;
  if (std::isnan(d)) return true;  // null
  if (std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}

bool LineValue(bool& out, LineReader& r) {
  if (r.p >= r.end) return false;
  switch (*r.p) {
    case 't':
      if (!Literal(r, "true")) return false;
      out = true;
      return true;
    case 'f':
      if (!Literal(r, "false")) return false;
      out = false;
      return true;
    case 'n': return Literal(r, "null");
    default: {
      int64_t v = 0;  // 0 and 1 flags
      if (!LineInteger(r, v)) return false;
      out = v != 0;
      return true;
    }
  }
}

bool LineValue(std::string& out, LineReader& r) {
  if (IsNull(r)) return true;
  if (r.p >= r.end || *r.p != '"') return false;  // a number as its text is left to the parser
  std::string_view s;
  if (!LineString(r, s)) return false;
  out.assign(s);
  return true;
}

bool LineValue(Text& out, LineReader& r) {
  if (IsNull(r)) return true;
  if (r.p >= r.end || *r.p != '"') return false;
  std::string_view s;
  if (!LineString(r, s)) return false;
  out = r.arena ? Text::InArena(r.arena->Copy(s), s.size()) : Text(s);
  return true;
}

void EncodeValue(std::string& out, int32_t v) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}
void EncodeValue(std::string& out, int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}
void EncodeValue(std::string& out, float v) {
  AppendNumber(out, v);
}
void EncodeValue(std::string& out, double v) {
  AppendNumber(out, v);
}
void EncodeValue(std::string& out, bool v) {
  out += v ? "true" : "false";
}
void EncodeValue(std::string& out, const std::string& v) {
  out += Quote(v);
}
void EncodeValue(std::string& out, const Text& v) {
  out += Quote(v.view());
}
void EncodeValue(std::string& out, const Value& v) {
  out += Write(v);
}

void EncodeKey(std::string& out, std::string_view name, bool first) {
  if (!first) out.push_back(',');
  out += Quote(name);
  out.push_back(':');
}

}  // namespace lantern::json::detail

namespace lantern::json {

bool IsUtf8(std::string_view text) {
  return simdjson::validate_utf8(text.data(), text.size());
}

}  // namespace lantern::json
