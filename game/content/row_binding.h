// Decoding of sheet rows from JSON objects and writing them back. A row
// record lists its fields once (an X-macro of type and name); that list
// gives the struct, its decoder and its writer. Decoding follows the null
// rule: a missing or null key keeps the zero value, unknown keys are
// ignored, and a value of the wrong type (text in a number, 12.5 in an
// int32, a number out of range) makes the whole row fail.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/value.h"

namespace content_binding {

using lantern::json::Value;

template <class I>
bool ReadInteger(const Value& v, I& out) {
  int64_t n;
  if (v.IsInt()) {
    n = v.AsInt();
  } else if (v.kind() == lantern::json::Kind::Double) {
    double d = v.AsDouble();
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e18) return false;
    n = static_cast<int64_t>(d);
  } else {
    return false;
  }
  if (n < std::numeric_limits<I>::min() || n > std::numeric_limits<I>::max()) return false;
  out = static_cast<I>(n);
  return true;
}

inline bool ReadValue(const Value& v, int32_t& out) {
  return ReadInteger(v, out);
}
inline bool ReadValue(const Value& v, int64_t& out) {
  return ReadInteger(v, out);
}
inline bool ReadValue(const Value& v, float& out) {
  if (!v.IsNumber()) return false;
  out = static_cast<float>(v.AsDouble());
  return true;
}
inline bool ReadValue(const Value& v, double& out) {
  if (!v.IsNumber()) return false;
  out = v.AsDouble();
  return true;
}
inline bool ReadValue(const Value& v, bool& out) {
  if (!v.IsBool()) return false;
  out = v.AsBool();
  return true;
}
inline bool ReadValue(const Value& v, std::string& out) {
  if (!v.IsString()) return false;
  out = v.AsString();
  return true;
}
template <class T>
bool ReadValue(const Value& v, std::vector<T>& out) {
  if (!v.IsArray()) return false;
  out.clear();
  out.reserve(v.size());
  for (const Value& e : v.AsArray()) {
    T item{};
    if (!ReadValue(e, item)) return false;
    out.push_back(std::move(item));
  }
  return true;
}

template <class T>
bool ReadMember(const Value& obj, std::string_view key, T& field) {
  const Value* m = obj.Find(key);
  if (!m || m->IsNull()) return true;
  return ReadValue(*m, field);
}

inline Value WriteValue(int32_t v) {
  return Value(static_cast<int64_t>(v));
}
inline Value WriteValue(int64_t v) {
  return Value(v);
}
inline Value WriteValue(float v) {
  return Value(static_cast<double>(v));
}
inline Value WriteValue(double v) {
  return Value(v);
}
inline Value WriteValue(bool v) {
  return Value(v);
}
inline Value WriteValue(const std::string& v) {
  return Value(v);
}
template <class T>
Value WriteValue(const std::vector<T>& v) {
  lantern::json::Array a;
  a.reserve(v.size());
  for (const auto& e : v) a.push_back(WriteValue(e));
  return Value(std::move(a));
}

}  // namespace content_binding

#define LANTERN_ROW_MEMBER(type, name) type name{};
#define LANTERN_ROW_READ(type, name) \
  if (!::content_binding::ReadMember(v, #name, row.name)) return false;
#define LANTERN_ROW_WRITE(type, name) out.Set(#name, ::content_binding::WriteValue(row.name));

// Declares `struct Name` with its fields and sheet file name, and its
// FromJson/ToJson pair.
#define LANTERN_ROW(Name, file, FIELDS)                              \
  struct Name {                                                      \
    static constexpr std::string_view filename = file;               \
    FIELDS(LANTERN_ROW_MEMBER)                                       \
  };                                                                 \
  inline bool FromJson(const ::lantern::json::Value& v, Name& row) { \
    if (!v.IsObject()) return false;                                 \
    FIELDS(LANTERN_ROW_READ)                                         \
    return true;                                                     \
  }                                                                  \
  inline ::lantern::json::Value ToJson(const Name& row) {            \
    ::lantern::json::Value out{::lantern::json::Object{}};           \
    FIELDS(LANTERN_ROW_WRITE)                                        \
    return out;                                                      \
  }
