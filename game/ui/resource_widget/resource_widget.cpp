/*
 * Supplies one currency's icon and count and draws them as a widget. GetWidgetData gives the first
 * values and sets which currency is followed; after that, each wallet update raises UpdateResource
 * with a fresh count. The view is separate: Draw sets both icon and count, UpdateView the count
 * alone.
 */
#include "game/ui/resource_widget/resource_widget.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/di/container.h"
#include "game/app/lifecycle/sprite_atlases_container.h"
#include "game/persistence/profile/base_user_profile_model.h"

namespace game::ui {

ResourceWidgetDataProvider::ResourceWidgetDataProvider(
    app::SpriteAtlasesContainer& spriteAtlasesContainer,
    persistence::BaseUserProfileModel& userProfileModel)
    : spriteAtlasesContainer_(&spriteAtlasesContainer), userProfileModel_(&userProfileModel) {
  UpdateResource.Add([](double) {});
  walletToken_ = userProfileModel_->OnWalletUpdated.Add([this] { OnWalletUpdated(); });
}

// The wallet listener captures this, so it must go before the provider does; the profile model has
// to outlive the provider.
ResourceWidgetDataProvider::~ResourceWidgetDataProvider() {
  userProfileModel_->OnWalletUpdated.Remove(walletToken_);
}

ResourceWidgetData ResourceWidgetDataProvider::GetWidgetData(const std::string& resource) {
  // Asking for another currency replaces the one followed. The count uses the name as given, the
  // icon its lower-case form: "Coins" looks up the sprite "coins_icon".
  currentResource_ = resource;
  std::string iconName = resource + "_icon";
  std::transform(iconName.begin(), iconName.end(), iconName.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return {spriteAtlasesContainer_->GetSprite(iconName),
          userProfileModel_->GetCurrencyCount(currentResource_)};
}

void ResourceWidgetDataProvider::OnWalletUpdated() {
  UpdateResource(userProfileModel_->GetCurrencyCount(currentResource_));
}

std::string ResourceWidgetView::Format(double count) {
  if (!std::isfinite(count)) return "0";
  const double rounded = std::round(count);
  char buffer[64];
  // A count of -0.4 rounds to negative zero, which would print as "-0"; the comparison swaps in
  // plain zero.
  std::snprintf(buffer, sizeof(buffer), "%.0f", rounded == 0.0 ? 0.0 : rounded);
  return buffer;
}

void ResourceWidgetView::Draw(const ResourceWidgetData& widgetData) {
  if (engine::ui::Image* image = icon.Get()) image->SetSprite(widgetData.Icon);
  UpdateView(widgetData.Count);
}

void ResourceWidgetView::UpdateView(double count) {
  if (engine::ui::Text* text = label.Get()) text->SetText(Format(count));
}

void ResourceWidgetInstaller::InstallBindings(engine::di::Container& container) {
  // A provider follows one currency at a time, so widgets sharing one would take it over from each
  // other.
  container.Bind<ResourceWidgetDataProvider>().PerRequest().UseFactory(
      [](engine::di::Container& c) {
        return std::make_shared<ResourceWidgetDataProvider>(
            c.Resolve<app::SpriteAtlasesContainer>(),
            c.Resolve<persistence::BaseUserProfileModel>());
      });
}

}  // namespace game::ui
