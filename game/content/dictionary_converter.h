// DictionaryConverter: stores a map as a JSON array of {"Key", "Value"}
// objects in the map's enumeration order, and reads such an array back. A
// key that occurs twice, a pair that lacks a member or a value of the wrong
// kind is an error. The JSON record binding gives map members this same
// form; the converter serves a map on its own.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/json/record.h"

template <class K, class V>
struct DictionaryHolder {
  std::map<K, V> Dictionary;
};
template <class K, class V>
constexpr auto LanternJsonFields(std::type_identity<DictionaryHolder<K, V>>) {
  return std::make_tuple(lantern::json::detail::MakeField("Dictionary", &DictionaryHolder<K, V>::Dictionary));
}

template <class K, class V>
class DictionaryConverter {
 public:
  using Map = std::map<K, V>;
  // Only a member declared exactly as the map type it was made for.
  template <class Member>
  static constexpr bool CanConvert() {
    return std::is_same_v<Member, Map>;
  }

  static std::string Write(const Map& map) {
    std::string doc = lantern::json::Encode(DictionaryHolder<K, V>{map});
    // {"Dictionary":[...]} -> [...]
    constexpr std::string_view head = "{\"Dictionary\":";
    return doc.substr(head.size(), doc.size() - head.size() - 1);
  }

  static std::optional<Map> Read(std::string_view array) {
    std::string doc = "{\"Dictionary\":" + std::string(array) + "}";
    auto r = lantern::json::Decode<DictionaryHolder<K, V>>(doc);
    if (!r.ok || !r.warnings.empty()) return std::nullopt;
    // A lone non-array reads as an empty map with a warning; an empty text
    // is no array at all.
    return std::move(r.value.Dictionary);
  }
};
