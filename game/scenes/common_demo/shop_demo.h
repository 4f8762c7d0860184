#pragma once

namespace engine {
class Scene;
}

namespace game::scenes {

// The shop over the profile: taxi paints grouped by how they unlock (coins, a watched ad,
// keys), paged by dragging, the page toggles or the arrows; "+100 COINS" fills the wallet.
// The ad unlock shows a rewarded ad of the project's ad service.
inline constexpr const char* kShopDemoScene = "ShopDemo";
// The same with 200 coins given and the second paint bought and equipped.
inline constexpr const char* kShopDemoBoughtScene = "ShopDemoBought";
// The same with a finger holding the pages half way to the second page for three seconds.
inline constexpr const char* kShopDemoDragScene = "ShopDemoDrag";
// The same watching an ad for a random paint after a second.
inline constexpr const char* kShopDemoAdScene = "ShopDemoAd";

void BuildShopDemo(engine::Scene& scene);
void BuildShopDemoBought(engine::Scene& scene);
void BuildShopDemoDrag(engine::Scene& scene);
void BuildShopDemoAd(engine::Scene& scene);

}  // namespace game::scenes
