#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// The readable name of a type ("game::city::CityRoadMap"), for messages.
std::string TypeName(const std::type_info& type);
template <class T>
std::string TypeName() {
  return TypeName(typeid(T));
}

}  // namespace engine
