#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace game::persistence {

// Base of every form of the storable map; no data.
class SerializableDictionaryBase {
 public:
  virtual ~SerializableDictionaryBase() = default;

  // Base of value wrappers stored in the engine's value array; no data.
  struct Storage {
    virtual ~Storage() = default;
  };

 protected:
  SerializableDictionaryBase() = default;
  SerializableDictionaryBase(const SerializableDictionaryBase&) = default;
  SerializableDictionaryBase& operator=(const SerializableDictionaryBase&) = default;
};

// A value wrapper with one field `data`.
template <class T>
struct DictionaryStorage : SerializableDictionaryBase::Storage {
  T data{};
};

// A key-to-value map enumerated in insertion order (a removed entry leaves the others in
// order; a new key goes last), which the save format writes as a JSON object of its entries
// and an array-only serializer stores as two parallel arrays: OnBeforeSerialize() fills the
// key and value arrays from the map, OnAfterDeserialize() turns them back into entries and
// drops them. S is the element type of the value array; GetValue/SetValue convert.
template <class K, class V, class S>
class BasicSerializableDictionary : public SerializableDictionaryBase {
 public:
  using Entry = std::pair<K, V>;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  BasicSerializableDictionary() = default;
  BasicSerializableDictionary(const BasicSerializableDictionary&) = default;
  BasicSerializableDictionary& operator=(const BasicSerializableDictionary&) = default;
  // A copy of the entries of `map` (any range of key-value pairs).
  template <class Map>
  explicit BasicSerializableDictionary(const Map& map) {
    for (const auto& [key, value] : map) Add(key, value);
  }

  // Replaces the entries by those of `map`, in its order; a later entry with an equal key
  // replaces an earlier one.
  template <class Map>
  void CopyFrom(const Map& map) {
    Clear();
    for (const auto& [key, value] : map) Set(key, value);
  }

  std::size_t Count() const { return entries_.size(); }
  bool IsReadOnly() const { return false; }
  std::vector<K> Keys() const {
    std::vector<K> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
  }
  std::vector<V> Values() const {
    std::vector<V> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.second);
    return out;
  }

  // Reading a missing key throws std::out_of_range.
  const V& operator[](const K& key) const { return entries_[IndexOf(key)].second; }
  V& At(const K& key) { return entries_[IndexOf(key)].second; }
  // The indexer's write: adds or replaces.
  void Set(const K& key, V value) {
    if (auto it = index_.find(key); it != index_.end()) {
      entries_[it->second].second = std::move(value);
    } else {
      Append(key, std::move(value));
    }
  }
  // Throws std::invalid_argument when the key is there already.
  void Add(const K& key, V value) {
    if (index_.count(key)) {
      throw std::invalid_argument(
          fmt::format("An item with the same key has already been added. Key: {}", key));
    }
    Append(key, std::move(value));
  }
  void Add(const Entry& pair) { Add(pair.first, pair.second); }
  bool ContainsKey(const K& key) const { return index_.count(key) != 0; }
  bool TryGetValue(const K& key, V& value) const {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    value = entries_[it->second].second;
    return true;
  }
  bool Contains(const Entry& pair) const {
    auto it = index_.find(pair.first);
    return it != index_.end() && entries_[it->second].second == pair.second;
  }
  bool Remove(const K& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const std::size_t at = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t i = at; i < entries_.size(); ++i) index_[entries_[i].first] = i;
    return true;
  }
  bool Remove(const Entry& pair) { return Contains(pair) && Remove(pair.first); }
  void Clear() {
    entries_.clear();
    index_.clear();
  }
  // Copies the entries into `array` from `index` on; throws std::out_of_range when they
  // do not fit.
  void CopyTo(std::span<Entry> array, std::size_t index) const {
    if (index > array.size() || array.size() - index < entries_.size()) {
      throw std::out_of_range("Destination array is not long enough to copy all the items");
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) array[index + i] = entries_[i];
  }

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  // Snapshot into the two arrays, in enumeration order.
  void OnBeforeSerialize() {
    const int n = static_cast<int>(entries_.size());
    keys_.emplace(entries_.size());
    values_.emplace(entries_.size());
    for (int i = 0; i < n; ++i) {
      (*keys_)[static_cast<std::size_t>(i)] = entries_[static_cast<std::size_t>(i)].first;
      SetValue(*values_, i, entries_[static_cast<std::size_t>(i)].second);
    }
  }
  // Restore from the two arrays, then drop them. Absent arrays, or arrays of different
  // lengths, change nothing. A repeated key keeps its last value.
  void OnAfterDeserialize() {
    if (!keys_ || !values_ || keys_->size() != values_->size()) return;
    Clear();
    for (std::size_t i = 0; i < keys_->size(); ++i)
      Set((*keys_)[i], GetValue(*values_, static_cast<int>(i)));
    keys_.reset();
    values_.reset();
  }

  // The arrays an array-only serializer reads and writes; absent between hooks.
  std::optional<std::vector<K>>& SerializedKeys() { return keys_; }
  std::optional<std::vector<S>>& SerializedValues() { return values_; }

  friend bool operator==(const BasicSerializableDictionary& a,
                         const BasicSerializableDictionary& b) {
    return a.entries_ == b.entries_;
  }

 protected:
  virtual V GetValue(const std::vector<S>& storage, int i) const = 0;
  virtual void SetValue(std::vector<S>& storage, int i, const V& value) const = 0;

 private:
  std::size_t IndexOf(const K& key) const {
    auto it = index_.find(key);
    if (it == index_.end()) {
      throw std::out_of_range(
          fmt::format("The given key '{}' was not present in the dictionary.", key));
    }
    return it->second;
  }
  void Append(const K& key, V value) {
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
  }

  std::vector<Entry> entries_;
  std::unordered_map<K, std::size_t> index_;
  std::optional<std::vector<K>> keys_;
  std::optional<std::vector<S>> values_;
};

// The storable map. With two arguments values are stored in the value array as they are;
// with a third, S (a DictionaryStorage<V> or a class derived from it), each value is
// wrapped in a fresh S.
template <class K, class V, class S = V>
class SerializableDictionary final : public BasicSerializableDictionary<K, V, S> {
 public:
  using BasicSerializableDictionary<K, V, S>::BasicSerializableDictionary;
  SerializableDictionary() = default;

 protected:
  V GetValue(const std::vector<S>& storage, int i) const override {
    if constexpr (std::is_same_v<S, V>) {
      return storage[static_cast<std::size_t>(i)];
    } else {
      return storage[static_cast<std::size_t>(i)].data;
    }
  }
  void SetValue(std::vector<S>& storage, int i, const V& value) const override {
    if constexpr (std::is_same_v<S, V>) {
      storage[static_cast<std::size_t>(i)] = value;
    } else {
      static_assert(std::is_base_of_v<DictionaryStorage<V>, S>,
                    "a value wrapper derives from DictionaryStorage<V>");
      storage[static_cast<std::size_t>(i)] = S{};
      storage[static_cast<std::size_t>(i)].data = value;
    }
  }
};

}  // namespace game::persistence
