#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/di/context.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace game::app {
class SpriteAtlasesContainer;
}
namespace game::persistence {
class BaseUserProfileModel;
}

namespace game::ui {

struct ResourceWidgetData {
  engine::ui::Sprite Icon;
  double Count = 0.0;
};

// A currency's icon and count for a widget, and its changes. The icon of "coins" is the
// sprite "coins_icon" of the project's atlases.
class ResourceWidgetDataProvider {
 public:
  ResourceWidgetDataProvider(app::SpriteAtlasesContainer& spriteAtlasesContainer,
                             persistence::BaseUserProfileModel& userProfileModel);
  ~ResourceWidgetDataProvider();
  ResourceWidgetDataProvider(const ResourceWidgetDataProvider&) = delete;
  ResourceWidgetDataProvider& operator=(const ResourceWidgetDataProvider&) = delete;

  // Remembers `resource` as the one whose changes UpdateResource reports.
  ResourceWidgetData GetWidgetData(const std::string& resource);

  // The count of the currency last asked for, after every wallet change. Starts with a
  // handler that does nothing.
  engine::Event<double> UpdateResource;

 private:
  void OnWalletUpdated();

  app::SpriteAtlasesContainer* spriteAtlasesContainer_;
  persistence::BaseUserProfileModel* userProfileModel_;
  std::string currentResource_;
  engine::EventToken walletToken_;
};

// A currency's icon and its count as a whole number.
class ResourceWidgetView : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> label;
  engine::Ref<engine::ui::Image> icon;

  void Draw(const ResourceWidgetData& widgetData);
  void UpdateView(double count);
  // The count rounded to a whole number (halves away from zero), no decimals.
  static std::string Format(double count);
};

// ResourceWidgetDataProvider, a new instance per request (project container).
class ResourceWidgetInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace game::ui
