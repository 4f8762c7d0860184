#pragma once

namespace engine {
class Scene;
}

namespace game::scenes {

// The shop over the profile: taxi paints grouped by how they unlock (coins, a watched ad,
// keys), paged with the arrows or a swipe; "+100 COINS" fills the wallet. The ad is a test
// double in this scene: it "plays" for a second and always rewards.
inline constexpr const char* kShopDemoScene = "ShopDemo";
// The same with 200 coins given and the second paint bought and equipped.
inline constexpr const char* kShopDemoBoughtScene = "ShopDemoBought";

void BuildShopDemo(engine::Scene& scene);
void BuildShopDemoBought(engine::Scene& scene);

}  // namespace game::scenes
