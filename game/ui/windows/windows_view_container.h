#pragma once

#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/type_name.h"

namespace game::ui {

// The window view templates of the interface scene, one per view class (a data asset).
class WindowsViewContainer {
 public:
  // A view template: the name of an engine template whose root carries the view.
  struct AppView {
    std::type_index viewType;
    std::string viewTypeName;
    std::string templateName;

    template <class View>
    static AppView Of(std::string templateName) {
      return {typeid(View), engine::TypeName<View>(), std::move(templateName)};
    }
  };

  std::vector<AppView> appViews;

  // Builds the map from view class to template, in list order. A second template of a class
  // already entered is left out and logged: "Windows container already has view with type :
  // {0}".
  void Initialize();

  // The template of view class View; nothing (and the log error "Windows container does not
  // contain view with type : {0}") when there is none.
  template <class View>
  std::optional<std::string> GetView() const {
    return GetView(typeid(View), engine::TypeName<View>());
  }
  std::optional<std::string> GetView(std::type_index viewType, const std::string& typeName) const;

 private:
  std::unordered_map<std::type_index, std::string> views_;
};

}  // namespace game::ui
