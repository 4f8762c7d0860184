#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace game::remote_config {

class BaseRemoteConfig;

// The field types a remote key may set.
enum class RemoteFieldType { Text, Int32, Int64, Float, Double, Bool };

// A value read from the remote source; std::monostate when it is absent or does not convert.
using RemoteValue =
    std::variant<std::monostate, std::string, std::int32_t, std::int64_t, float, double, bool>;

// The remote key of a field. A configuration class lists its fields in RegisterFields:
//   fields.Add(RemoteFieldNameAttribute{"ad_inter_enabled"}, &GameRemoteConfig::interEnabled);
// The field's C++ type gives its RemoteFieldType; the order of the calls is the order in
// which values are copied.
struct RemoteFieldNameAttribute {
  std::string Name;
};

// The field a remote key sets: its type and how to store a converted value in it.
struct RemoteFieldInfo {
  RemoteFieldType type = RemoteFieldType::Text;
  // Stores `value` (of `type`) in the field of `config`.
  std::function<void(BaseRemoteConfig& config, const RemoteValue& value)> set;
};

struct RemotePropertyMeta {
  std::string name;
  RemoteFieldInfo info;
};

template <class F>
constexpr RemoteFieldType RemoteFieldTypeOf() {
  if constexpr (std::is_same_v<F, std::string>)
    return RemoteFieldType::Text;
  else if constexpr (std::is_same_v<F, bool>)
    return RemoteFieldType::Bool;
  else if constexpr (std::is_same_v<F, std::int32_t>)
    return RemoteFieldType::Int32;
  else if constexpr (std::is_same_v<F, std::int64_t>)
    return RemoteFieldType::Int64;
  else if constexpr (std::is_same_v<F, float>)
    return RemoteFieldType::Float;
  else if constexpr (std::is_same_v<F, double>)
    return RemoteFieldType::Double;
  else
    static_assert(sizeof(F) == 0, "a remote field is text, bool, int32, int64, float or double");
}

// The tagged fields of a configuration class, in the order they are added.
class RemoteFields {
 public:
  template <class C, class F>
  void Add(RemoteFieldNameAttribute attribute, F C::*field) {
    static_assert(std::is_base_of_v<BaseRemoteConfig, C>);
    RemoteFieldInfo info;
    info.type = RemoteFieldTypeOf<F>();
    info.set = [field](BaseRemoteConfig& config, const RemoteValue& value) {
      if (const F* v = std::get_if<F>(&value)) static_cast<C&>(config).*field = *v;
    };
    metas_.push_back({std::move(attribute.Name), std::move(info)});
  }
  std::vector<RemotePropertyMeta> Take() { return std::move(metas_); }

 private:
  std::vector<RemotePropertyMeta> metas_;
};

}  // namespace game::remote_config
