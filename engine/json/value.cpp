/*
 * Keeps a JSON document as a tree of Value nodes and converts it from and to text. Parse lets
 * simdjson read the text, and Convert copies the result into nodes of its own, so the tree does
 * not depend on the parser afterwards; WriteTo walks a tree back into text, with Quote escaping
 * keys and strings. The reading methods do not fail on a value of another kind but give the
 * caller's default, an empty container or a shared null. Arrays and objects sit behind shared
 * pointers, and MutArray and MutObject clone a shared one before it is changed.
 */
#include "engine/json/value.h"

#include <simdjson.h>

#include <cmath>
#include <cstdio>

namespace lantern::json {

namespace {
// A static object lets the lookups return a reference that outlives the call, so a chain such as
// v["a"]["b"] works even when "a" is missing. The two empty containers below serve the same
// purpose.
const Value& NullValue() {
  static const Value kNull;
  return kNull;
}
const Array& EmptyArray() {
  static const Array kEmpty;
  return kEmpty;
}
const Object& EmptyObject() {
  static const Object kEmpty;
  return kEmpty;
}
}  // namespace

Kind Value::kind() const {
  // The numbers are the positions of the types inside v_, so reordering that variant means
  // changing this switch too.
  switch (v_.index()) {
    case 0: return Kind::Null;
    case 1: return Kind::Bool;
    case 2: return Kind::Int;
    case 3: return Kind::Double;
    case 4: return Kind::String;
    case 5: return Kind::Array;
    default: return Kind::Object;
  }
}

bool Value::AsBool(bool def) const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  return def;
}

int64_t Value::AsInt(int64_t def) const {
  if (auto* i = std::get_if<int64_t>(&v_)) return *i;
  if (auto* d = std::get_if<double>(&v_)) {
    // Casting a double outside the range of int64_t is undefined. The bounds stay a little inside
    // that range, and a value beyond them, like NaN, gives the default. The fraction is cut off:
    // 2.9 gives 2 and -2.9 gives -2.
    if (std::isfinite(*d) && *d > -9.2e18 && *d < 9.2e18) return static_cast<int64_t>(*d);
  }
  return def;
}

double Value::AsDouble(double def) const {
  if (auto* d = std::get_if<double>(&v_)) return *d;
  if (auto* i = std::get_if<int64_t>(&v_)) return static_cast<double>(*i);
  return def;
}

std::string Value::AsString(std::string_view def) const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  if (auto* i = std::get_if<int64_t>(&v_)) return std::to_string(*i);
  // Write gives a double the same spelling it has in a document. This cannot loop, since WriteTo
  // calls AsString for strings only.
  if (std::holds_alternative<double>(v_)) return Write(*this);
  return std::string(def);
}

const Array& Value::AsArray() const {
  if (auto* a = std::get_if<std::shared_ptr<Array>>(&v_)) return **a;
  return EmptyArray();
}

const Object& Value::AsObject() const {
  if (auto* o = std::get_if<std::shared_ptr<Object>>(&v_)) return **o;
  return EmptyObject();
}

// A value of any other kind is replaced by an empty array and its old content is lost. Take the
// reference again after copying this Value, because the copy may share the array that the old
// reference points to.
Array& Value::MutArray() {
  auto* a = std::get_if<std::shared_ptr<Array>>(&v_);
  if (!a) {
    v_ = std::make_shared<Array>();
    // The first lookup gave null, so the pointer has to be fetched again from the new content.
    a = std::get_if<std::shared_ptr<Array>>(&v_);
  } else if (a->use_count() > 1) {
    *a = std::make_shared<Array>(**a);  // copy on write
  }
  return **a;
}

Object& Value::MutObject() {
  auto* o = std::get_if<std::shared_ptr<Object>>(&v_);
  if (!o) {
    v_ = std::make_shared<Object>();
    o = std::get_if<std::shared_ptr<Object>>(&v_);
  } else if (o->use_count() > 1) {
    *o = std::make_shared<Object>(**o);
  }
  return **o;
}

const Value* Value::Find(std::string_view key) const {
  auto* o = std::get_if<std::shared_ptr<Object>>(&v_);
  if (!o) return nullptr;
  // A linear search in stored order; with duplicate keys the first one wins.
  for (auto& [k, v] : **o) {
    if (k == key) return &v;
  }
  return nullptr;
}

const Value& Value::operator[](std::string_view key) const {
  const Value* v = Find(key);
  // A missing key and a stored null look the same here; Find tells them apart.
  return v ? *v : NullValue();
}

const Value& Value::operator[](size_t index) const {
  // For anything but an array this is the empty array, so every index falls through to null.
  const Array& a = AsArray();
  return index < a.size() ? a[index] : NullValue();
}

size_t Value::size() const {
  if (IsArray()) return AsArray().size();
  if (IsObject()) return AsObject().size();
  return 0;
}

Value& Value::Set(std::string_view key, Value v) {
  // Turns a non-object into an empty object and detaches a shared one before the search, so the
  // change stays out of other copies.
  Object& o = MutObject();
  for (auto& [k, existing] : o) {
    if (k == key) {
      // An existing key keeps its place in the order, and only its value changes.
      existing = std::move(v);
      return existing;
    }
  }
  o.emplace_back(std::string(key), std::move(v));
  return o.back().second;
}

void Value::Push(Value v) {
  MutArray().push_back(std::move(v));
}

bool Value::operator==(const Value& o) const {
  if (kind() != o.kind()) {
    // An Int and a Double compare as doubles, so 1 equals 1.0.
    if (IsNumber() && o.IsNumber()) return AsDouble() == o.AsDouble();
    return false;
  }
  switch (kind()) {
    case Kind::Null: return true;
    case Kind::Bool: return AsBool() == o.AsBool();
    case Kind::Int: return AsInt() == o.AsInt();
    case Kind::Double: return AsDouble() == o.AsDouble();
    case Kind::String: return std::get<std::string>(v_) == std::get<std::string>(o.v_);
    case Kind::Array: return AsArray() == o.AsArray();
    case Kind::Object: return AsObject() == o.AsObject();
  }
  return false;
}

namespace {

// Recurses once per nesting level. The value_unsafe calls skip the error check, which is allowed
// because each case has already established the type.
Value Convert(simdjson::dom::element e) {
  using T = simdjson::dom::element_type;
  switch (e.type()) {
    case T::NULL_VALUE: return Value();
    case T::BOOL: return Value(bool(e.get_bool().value_unsafe()));
    case T::INT64: return Value(int64_t(e.get_int64().value_unsafe()));
    case T::UINT64: {
      uint64_t u = e.get_uint64().value_unsafe();
      if (u <= uint64_t(INT64_MAX)) return Value(int64_t(u));
      // Beyond INT64_MAX only a double can hold the size, at the cost of low digits:
      // 18446744073709551615 becomes 18446744073709551616.
      return Value(double(u));
    }
    case T::DOUBLE: return Value(double(e.get_double().value_unsafe()));
    case T::STRING: return Value(std::string(e.get_string().value_unsafe()));
    case T::ARRAY: {
      Array a;
      simdjson::dom::array arr = e.get_array().value_unsafe();  // keep it alive over the loop
      for (auto child : arr) a.push_back(Convert(child));
      return Value(std::move(a));
    }
    case T::OBJECT: {
      Object o;
      simdjson::dom::object obj = e.get_object().value_unsafe();
      for (auto field : obj) {
        // Duplicate keys are all kept, in text order.
        o.emplace_back(std::string(field.key), Convert(field.value));
      }
      return Value(std::move(o));
    }
  }
  return Value();
}

void WriteTo(std::string& out, const Value& v, bool pretty, int depth) {
  auto indent = [&](int d) {
    if (!pretty) return;
    out.push_back('\n');
    out.append(size_t(d) * 2, ' ');
  };
  switch (v.kind()) {
    case Kind::Null: out += "null"; break;
    case Kind::Bool: out += v.AsBool() ? "true" : "false"; break;
    case Kind::Int: out += std::to_string(v.AsInt()); break;
    case Kind::Double: {
      double d = v.AsDouble();
      // JSON has no spelling for infinity or NaN.
      if (!std::isfinite(d)) {
        out += "null";
        break;
      }
      char buf[32];
      // 17 significant digits are enough to restore any double, so this stands if the loop finds
      // nothing shorter.
      std::snprintf(buf, sizeof buf, "%.17g", d);
      // Use the shortest text that reads back to the same number.
      for (int prec = 1; prec <= 17; ++prec) {
        char tmp[32];
        // Precision grows until the text reads back equal: 0.1 stops at one digit, while 1.0/3
        // needs 16.
        std::snprintf(tmp, sizeof tmp, "%.*g", prec, d);
        if (std::strtod(tmp, nullptr) == d) {
          std::snprintf(buf, sizeof buf, "%s", tmp);
          break;
        }
      }
      out += buf;
      break;
    }
    case Kind::String: out += Quote(v.AsString()); break;
    case Kind::Array: {
      out.push_back('[');
      bool first = true;
      for (auto& e : v.AsArray()) {
        if (!first) out.push_back(',');
        first = false;
        indent(depth + 1);
        WriteTo(out, e, pretty, depth + 1);
      }
      // An empty array stays "[]" even in pretty form.
      if (!first) indent(depth);
      out.push_back(']');
      break;
    }
    case Kind::Object: {
      out.push_back('{');
      bool first = true;
      for (auto& [k, e] : v.AsObject()) {
        if (!first) out.push_back(',');
        first = false;
        indent(depth + 1);
        out += Quote(k);
        out += pretty ? ": " : ":";
        WriteTo(out, e, pretty, depth + 1);
      }
      if (!first) indent(depth);
      out.push_back('}');
      break;
    }
  }
}

}  // namespace

ParseResult Parse(std::string_view text) {
  // One parser per thread reuses its buffers between calls. The next parse overwrites the elements
  // of the last, so Convert must finish copying before this function returns.
  thread_local simdjson::dom::parser parser;
  // simdjson reads in blocks and needs spare bytes behind the text, which this padded copy
  // provides.
  simdjson::padded_string padded(text);
  simdjson::dom::element root;
  auto err = parser.parse(padded).get(root);
  if (err) return ParseResult{std::nullopt, simdjson::error_message(err)};
  return ParseResult{Convert(root), {}};
}

std::string Write(const Value& v, bool pretty) {
  std::string out;
  WriteTo(out, v, pretty, 0);
  return out;
}

std::string Quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('"');
  // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and pass for control
  // characters; they are copied unchanged.
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.push_back(char(c));
        }
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace lantern::json
