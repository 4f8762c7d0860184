#pragma once

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>

#include "game/persistence/dictionary/serializable_dictionary.h"
#include "game/persistence/save/save_json.h"

namespace game::persistence {

// Class tag text of a storable map of `keyType` to `valueType` (each "Full.Name, Module"),
// in the bracketed form of generic classes.
std::string DictionaryTypeTag(std::string_view keyType, std::string_view valueType);

// Tags of the built-in types, as type arguments.
inline constexpr std::string_view kStringTypeName = "System.String, System";
inline constexpr std::string_view kDoubleTypeName = "System.Double, System";
inline constexpr std::string_view kInt32TypeName = "System.Int32, System";

namespace dictionary_json {

inline std::string KeyText(const std::string& key) {
  return key;
}
template <std::integral K>
std::string KeyText(K key) {
  return std::to_string(key);
}

template <class K>
K KeyFromText(const std::string& text, std::string_view what);
template <>
inline std::string KeyFromText<std::string>(const std::string& text, std::string_view) {
  return text;
}
template <>
inline std::int32_t KeyFromText<std::int32_t>(const std::string& text, std::string_view what) {
  std::int32_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) {
    throw SaveFormatError(std::string(what) + ": key \"" + text + "\" is not a 32-bit integer");
  }
  return value;
}

// Values: numbers, flags and texts directly; nested records through their ToJson and
// FillFromJson.
template <class V>
Json ValueToJson(const V& value) {
  if constexpr (requires { value.ToJson(); }) {
    return value.ToJson();
  } else {
    return Json(value);
  }
}
template <class V>
V ValueFromJson(const Json& json, std::string_view what) {
  if constexpr (std::is_same_v<V, std::int32_t>) {
    return ReadInt32(json, what);
  } else if constexpr (std::is_same_v<V, bool>) {
    return ReadBool(json, what);
  } else if constexpr (std::is_same_v<V, double>) {
    return ReadDouble(json, what);
  } else if constexpr (std::is_same_v<V, std::string>) {
    return ReadString(json, what);
  } else {
    V value{};
    value.FillFromJson(json);
    return value;
  }
}

}  // namespace dictionary_json

// The map as a JSON object: "$type" first, then one member per entry in enumeration order,
// keyed by the key's text.
template <class K, class V, class S>
Json DictionaryToJson(const BasicSerializableDictionary<K, V, S>& map, const std::string& tag) {
  Json object = Json::object();
  object["$type"] = tag;
  for (const auto& [key, value] : map)
    object[dictionary_json::KeyText(key)] = dictionary_json::ValueToJson(value);
  return object;
}

// Sets the entries of the JSON object member `name` into `map`; a missing or null member
// leaves the map as it is. Throws SaveFormatError for anything but an object, a key or a
// value of the wrong kind.
template <class K, class V, class S>
void ReadDictionary(const Json& object, std::string_view name,
                    BasicSerializableDictionary<K, V, S>& map) {
  const auto it = object.find(std::string(name));
  if (it == object.end() || it->is_null()) return;
  if (!it->is_object()) {
    throw SaveFormatError(std::string(name) + ": expected an object, found " + it->type_name());
  }
  for (auto entry = it->begin(); entry != it->end(); ++entry) {
    if (entry.key() == "$type") continue;
    map.Set(dictionary_json::KeyFromText<K>(entry.key(), name),
            dictionary_json::ValueFromJson<V>(entry.value(), name));
  }
}

}  // namespace game::persistence
