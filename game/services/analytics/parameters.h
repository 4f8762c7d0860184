#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace game::analytics {

// A boxed parameter value: text, 32- or 64-bit integer, float, double, or a bool (which some
// networks drop). std::monostate is an absent value.
using ParamValue =
    std::variant<std::monostate, std::string, std::int32_t, std::int64_t, float, double, bool>;

// Parameters of one event, in insertion order; setting a key that is there replaces its value
// in place. The caller's map is the one that travels: the service adds to it and hands the
// same object to every network.
class ParameterMap {
 public:
  ParameterMap() = default;
  ParameterMap(std::initializer_list<std::pair<std::string, ParamValue>> entries);

  void Set(const std::string& key, ParamValue value);
  const ParamValue* Find(const std::string& key) const;
  bool Contains(const std::string& key) const { return Find(key) != nullptr; }
  std::size_t Size() const { return entries_.size(); }
  const std::vector<std::pair<std::string, ParamValue>>& Entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, ParamValue>> entries_;
};

using ParametersPtr = std::shared_ptr<ParameterMap>;

inline ParametersPtr MakeParameters(
    std::initializer_list<std::pair<std::string, ParamValue>> entries = {}) {
  return std::make_shared<ParameterMap>(entries);
}

}  // namespace game::analytics
