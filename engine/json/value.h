// A small JSON document model: parse text into a tree of values, read it with
// defaults, and write it back. The parser behind it is simdjson; no other file
// includes simdjson, so its cost stays in one translation unit.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace lantern::json {

class Value;
using Array = std::vector<Value>;
// Objects keep their keys in document order; lookups are linear, which is
// faster than a map for the small objects of replies, rows and templates.
using Object = std::vector<std::pair<std::string, Value>>;

enum class Kind { Null, Bool, Int, Double, String, Array, Object };

class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(int i) : v_(static_cast<int64_t>(i)) {}
  Value(int64_t i) : v_(i) {}
  Value(uint32_t i) : v_(static_cast<int64_t>(i)) {}
  Value(double d) : v_(d) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(Array a) : v_(std::make_shared<Array>(std::move(a))) {}
  Value(Object o) : v_(std::make_shared<Object>(std::move(o))) {}

  Kind kind() const;
  bool IsNull() const { return kind() == Kind::Null; }
  bool IsBool() const { return kind() == Kind::Bool; }
  bool IsNumber() const { return kind() == Kind::Int || kind() == Kind::Double; }
  bool IsInt() const { return kind() == Kind::Int; }
  bool IsString() const { return kind() == Kind::String; }
  bool IsArray() const { return kind() == Kind::Array; }
  bool IsObject() const { return kind() == Kind::Object; }

  bool AsBool(bool def = false) const;
  int64_t AsInt(int64_t def = 0) const;  // doubles are truncated
  double AsDouble(double def = 0) const;
  // A string as it is; a number as its decimal text; anything else: def.
  std::string AsString(std::string_view def = {}) const;
  const Array& AsArray() const;    // empty array when not an array
  const Object& AsObject() const;  // empty object when not an object
  Array& MutArray();               // turns the value into an array if needed
  Object& MutObject();             // turns the value into an object if needed

  // Object member lookup; nullptr when absent or when this is not an object.
  const Value* Find(std::string_view key) const;
  // Member or a shared null value.
  const Value& operator[](std::string_view key) const;
  const Value& operator[](size_t index) const;
  size_t size() const;
  // Sets (or adds) an object member.
  Value& Set(std::string_view key, Value v);
  void Push(Value v);

  bool operator==(const Value& o) const;

 private:
  std::variant<std::monostate, bool, int64_t, double, std::string, std::shared_ptr<Array>,
               std::shared_ptr<Object>>
      v_;
};

struct ParseResult {
  std::optional<Value> value;
  std::string error;  // empty on success
  bool ok() const { return value.has_value(); }
};

// Parses one JSON text. Never throws; an invalid text gives an error.
ParseResult Parse(std::string_view text);

// Writes a value as compact JSON (no spaces), or indented with two spaces.
std::string Write(const Value& v, bool pretty = false);
// Escapes a string as a JSON string literal, quotes included.
std::string Quote(std::string_view s);

}  // namespace lantern::json
