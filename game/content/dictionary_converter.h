// DictionaryConverter: stores a map as a JSON array of {"Key", "Value"}
// objects in the map's enumeration order, and reads such an array back. A
// key that occurs twice, a pair that lacks a member or a value of the wrong
// type is an error.
#pragma once

#include <map>
#include <optional>
#include <type_traits>

#include "game/content/row_binding.h"

template <class K, class V, class Map = std::map<K, V>>
class DictionaryConverter {
 public:
  // Only a member declared exactly as the map type it was made for.
  template <class Member>
  static constexpr bool CanConvert() {
    return std::is_same_v<Member, Map>;
  }

  static lantern::json::Value Write(const Map& map) {
    lantern::json::Array pairs;
    pairs.reserve(map.size());
    for (const auto& [k, v] : map) {
      lantern::json::Value pair{lantern::json::Object{}};
      pair.Set("Key", content_binding::WriteValue(k));
      pair.Set("Value", content_binding::WriteValue(v));
      pairs.push_back(std::move(pair));
    }
    return lantern::json::Value(std::move(pairs));
  }

  static std::optional<Map> Read(const lantern::json::Value& value) {
    if (!value.IsArray()) return std::nullopt;
    Map out;
    for (const auto& pair : value.AsArray()) {
      const auto* key = pair.Find("Key");
      const auto* val = pair.Find("Value");
      if (!key || !val) return std::nullopt;
      K k{};
      V v{};
      if (!content_binding::ReadValue(*key, k) || !content_binding::ReadValue(*val, v)) {
        return std::nullopt;
      }
      if (!out.emplace(std::move(k), std::move(v)).second) return std::nullopt;
    }
    return out;
  }
};
