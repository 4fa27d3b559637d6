// Field lists of the reply records and the decoder that reads a reply body
// into a record through them. A record names its fields once:
//
//   struct Item { int32_t item_id = 0; int32_t nums = 0; };
//   REPLY_FIELDS(Item, item_id, nums)
//   struct AllItem : BaseMsg { std::vector<Item> items; };
//   REPLY_FIELDS_WITH_BASE(AllItem, BaseMsg, items)
//
// Reading rules: a missing key or a null value keeps the member's default;
// undeclared keys are ignored; numbers go into the declared type (a whole
// number written as 3.0 is still 3; a real fraction or an out-of-range
// number in an integer field keeps the default); a number where a text is
// declared reads as its digits ("error_code": 200 gives "200"); any other
// kind keeps the default. Only a body that is not one JSON object fails.
//
// Supported member types: int32_t, float, double, bool, std::string,
// records, and std::vector of these.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/json/value.h"

namespace reply_detail {

using lantern::json::Value;

template <class M, class C>
struct Field {
  std::string_view name;
  M C::*member;
};
template <class M, class C>
constexpr Field<M, C> MakeField(std::string_view name, M C::*member) {
  return {name, member};
}

// Never called: makes the argument-dependent lookup below legal everywhere.
void ReplyFields() = delete;

template <class T, class = void>
struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<decltype(ReplyFields(std::type_identity<T>{}))>> : std::true_type {};

inline void Read(const Value& v, int32_t& out) {
  if (v.IsInt()) {
    int64_t i = v.AsInt();
    if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max())
      out = int32_t(i);
  } else if (v.IsNumber()) {
    double d = v.AsDouble();
    if (std::trunc(d) == d && d >= std::numeric_limits<int32_t>::min() &&
        d <= std::numeric_limits<int32_t>::max())
      out = int32_t(d);
  }
}
inline void Read(const Value& v, double& out) {
  if (v.IsNumber()) out = v.AsDouble();
}
inline void Read(const Value& v, float& out) {
  if (v.IsNumber() && std::fabs(v.AsDouble()) <= double(std::numeric_limits<float>::max()))
    out = float(v.AsDouble());
}
inline void Read(const Value& v, bool& out) {
  if (v.IsBool())
    out = v.AsBool();
  else if (v.IsInt())
    out = v.AsInt() != 0;  // 0 and 1 flags
}
inline void Read(const Value& v, std::string& out) {
  if (v.IsString() || v.IsNumber()) out = v.AsString();
}

template <class T>
requires IsRecord<T>::value void Read(const Value& v, T& record);

template <class T>
void Read(const Value& v, std::vector<T>& out) {
  if (!v.IsArray()) return;
  out.clear();
  out.reserve(v.AsArray().size());
  for (const Value& e : v.AsArray()) {
    out.emplace_back();
    Read(e, out.back());
  }
}

template <class T>
requires IsRecord<T>::value void Read(const Value& v, T& record) {
  if (!v.IsObject()) return;
  std::apply(
      [&](auto... f) {
        auto one = [&](auto field) {
          if (const Value* x = v.Find(field.name); x && !x->IsNull()) Read(*x, record.*(field.member));
        };
        (one(f), ...);
      },
      ReplyFields(std::type_identity<T>{}));
}

// Separator-free variadic for-each (up to 256 names).
#define REPLY_PARENS ()
#define REPLY_EXPAND(...) REPLY_EXPAND3(REPLY_EXPAND3(REPLY_EXPAND3(REPLY_EXPAND3(__VA_ARGS__))))
#define REPLY_EXPAND3(...) REPLY_EXPAND2(REPLY_EXPAND2(REPLY_EXPAND2(REPLY_EXPAND2(__VA_ARGS__))))
#define REPLY_EXPAND2(...) REPLY_EXPAND1(REPLY_EXPAND1(REPLY_EXPAND1(REPLY_EXPAND1(__VA_ARGS__))))
#define REPLY_EXPAND1(...) __VA_ARGS__
#define REPLY_FOR_EACH(m, ctx, ...) __VA_OPT__(REPLY_EXPAND(REPLY_FOR_EACH_STEP(m, ctx, __VA_ARGS__)))
#define REPLY_FOR_EACH_STEP(m, ctx, a1, ...) \
  m(ctx, a1) __VA_OPT__(REPLY_FOR_EACH_AGAIN REPLY_PARENS(m, ctx, __VA_ARGS__))
#define REPLY_FOR_EACH_AGAIN() REPLY_FOR_EACH_STEP
#define REPLY_FIELD_(Type, name) std::make_tuple(::reply_detail::MakeField(#name, &Type::name)),

}  // namespace reply_detail

// Declares the JSON fields of `Type` (at namespace scope, after the type).
#define REPLY_FIELDS(Type, ...)                                                            \
  inline constexpr auto ReplyFields(std::type_identity<Type>) {                            \
    return std::tuple_cat(REPLY_FOR_EACH(REPLY_FIELD_, Type, __VA_ARGS__) std::tuple<>{}); \
  }
// The fields of the base record `Base`, then those of `Type`.
#define REPLY_FIELDS_WITH_BASE(Type, Base, ...)                                            \
  inline constexpr auto ReplyFields(std::type_identity<Type>) {                            \
    return std::tuple_cat(ReplyFields(std::type_identity<Base>{}),                         \
                          REPLY_FOR_EACH(REPLY_FIELD_, Type, __VA_ARGS__) std::tuple<>{}); \
  }

namespace reply_detail {
// Decodes one body; false (and `record` untouched) when it is not a JSON object.
template <class T>
requires IsRecord<T>::value bool DecodeBody(std::string_view body, T& record) {
  auto parsed = lantern::json::Parse(body);
  if (!parsed.ok() || !parsed.value->IsObject()) return false;
  Read(*parsed.value, record);
  return true;
}

// A record as a JSON value, every declared field in declaration order (tests
// compare decoded records with the bodies they came from).
inline Value ToValue(int32_t v) {
  return Value(v);
}
inline Value ToValue(float v) {
  return Value(double(v));
}
inline Value ToValue(double v) {
  return Value(v);
}
inline Value ToValue(bool v) {
  return Value(v);
}
inline Value ToValue(const std::string& v) {
  return Value(v);
}
template <class T>
requires IsRecord<T>::value Value ToValue(const T& record);
template <class T>
Value ToValue(const std::vector<T>& v) {
  lantern::json::Array a;
  for (const T& e : v) a.push_back(ToValue(e));
  return Value(std::move(a));
}
template <class T>
requires IsRecord<T>::value Value ToValue(const T& record) {
  Value out{lantern::json::Object{}};
  std::apply([&](auto... f) { (out.Set(f.name, ToValue(record.*(f.member))), ...); },
             ReplyFields(std::type_identity<T>{}));
  return out;
}
}  // namespace reply_detail
