// Record decoding on simdjson On-Demand: the text is walked once, each value
// goes straight into its member, and values of undeclared keys are skipped
// without being materialised.
#include "engine/json/record.h"

#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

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
      od::number n;
      if (auto err = v.get_number().get(n)) {
        FailOn(ctx, err);
        return {};
      }
      if (n.is_int64()) return Value(n.get_int64());
      return Value(n.as_double());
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
  double d;
  if (auto err = c.v.get_double().get(d)) return FailOn(ctx, err);
  out = d;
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
