#include "game/scenes/common_demo/shop_demo.h"

#include <fmt/format.h>

#include "engine/di/container.h"
#include "engine/di/context.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/common/shop/shop_view.h"
#include "game/common/ui_kit/ui_kit.h"
#include "game/persistence/profile/currencies.h"
#include "game/scenes/common_demo/common_demo_profile.h"
#include "game/ui/look/neon_look.h"

namespace game::scenes {
namespace {

using namespace common::shop;
using persistence::Currencies;
namespace look = ui::look;

constexpr const char* kPaints = "taxi_paint";

ShopGoodData Paint(const char* id, const char* label, engine::ui::Color color,
                   ShopCategory category, int cost, const std::string& currency,
                   bool locked = true) {
  ShopGoodData good;
  good.inventoryId = id;
  good.category = category;
  good.cost = cost;
  good.isLocked = locked;
  good.currencyType = currency;
  good.icon.color = color;
  good.previewTemplate = {color, label};
  return good;
}

ShopConfiguration Configuration() {
  ShopConfiguration config;
  config.maxItemsPerPage = 4;
  ShopInventory paints;
  paints.categoryId = kPaints;
  const auto coins = ShopCategory::UnlockForCoins;
  paints.inventory = {
      Paint("default_item", "YELLOW", {1.0f, 0.74f, 0.08f, 1}, coins, 0, Currencies::COINS, false),
      Paint("paint_mint", "MINT", {0.35f, 1.0f, 0.72f, 1}, coins, 100, Currencies::COINS),
      Paint("paint_cyan", "CYAN", {0.30f, 0.85f, 1.0f, 1}, coins, 150, Currencies::COINS),
      Paint("paint_pink", "PINK", {1.0f, 0.32f, 0.55f, 1}, coins, 200, Currencies::COINS),
      Paint("paint_white", "WHITE", {0.93f, 0.94f, 1.0f, 1}, coins, 300, Currencies::COINS),
      Paint("paint_red", "RED", {0.9f, 0.2f, 0.2f, 1}, coins, 400, Currencies::COINS),
      Paint("paint_violet", "VIOLET", {0.6f, 0.4f, 1.0f, 1}, ShopCategory::UnlockAsReward, 0,
            Currencies::REWARD),
      Paint("paint_lime", "LIME", {0.7f, 1.0f, 0.2f, 1}, ShopCategory::UnlockAsReward, 0,
            Currencies::REWARD),
      Paint("paint_gold", "GOLD", {0.85f, 0.65f, 0.2f, 1}, ShopCategory::UnlockWithKeys, 3,
            Currencies::KEYS),
  };
  config.Inventories = {paints};
  return config;
}

// Stands in for the rewarded-ad service, which is not built yet: a reward is always
// available, "plays" for one second of game time and is always earned.
class AdTestDoubleRewardManager final : public IRewardManager {
 public:
  static constexpr float kAdSeconds = 1.0f;
  bool IsRewardAvailable() const override { return true; }
  void GetReward(std::function<void(bool)> action) override {
    pending_ = std::move(action);
    left_ = kAdSeconds;
  }
  // Answers the pending reward once its time is up.
  void Advance(float seconds) {
    if (!pending_) return;
    left_ -= seconds;
    if (left_ > 0.0f) return;
    auto answer = std::move(pending_);
    pending_ = nullptr;
    answer(true);
  }
  bool Playing() const { return static_cast<bool>(pending_); }

 private:
  std::function<void(bool)> pending_;
  float left_ = 0.0f;
};

// Composes the shop over the profile with the wallet and ad unlocks and keeps the balance
// line current.
class ShopExample final : public engine::Component, public engine::di::IInjectable {
 public:
  ShopView* view = nullptr;
  engine::ui::Text* wallet = nullptr;
  engine::ui::Button* addCoins = nullptr;
  bool buySecond = false;

  void Inject(engine::di::Container& container) override {
    profile_ = &container.Resolve<persistence::BaseUserProfileModel>();
    model_ = std::make_unique<ShopModel>(
        *profile_, std::vector<const IShopInventory*>{&config_.Inventories[0]});
    manager_ = std::make_unique<UnlockManager>(*profile_);
    coins_ = std::make_unique<BaseUnlockWithSpendableService<CoinsCurrency>>(*profile_);
    keys_ = std::make_unique<BaseUnlockWithSpendableService<KeysCurrency>>(*profile_);
    reward_ = std::make_unique<BaseUnlockWithRewardService>(*profile_, ads_);
    manager_->Register(*coins_);
    manager_->Register(*keys_);
    manager_->Register(*reward_);
    controller_ = std::make_unique<ShopController>(*model_, *manager_);
    view->Construct(*controller_, config_);
    view->shopViewListener = &listener_;
    addCoins->onClick.Add([this] { profile_->TryUpdateWallet(Currencies::COINS, 100); });
  }

 protected:
  void Start() override {
    view->Show();
    if (buySecond) {
      profile_->TryUpdateWallet(Currencies::COINS, 200);
      controller_->UnlockItem(model_->Inventory()[1]);
    }
  }
  void Update() override {
    ads_.Advance(GetEngine().GetClock().DeltaTime());
    wallet->SetText(fmt::format("COINS {:.0f}   KEYS {:.0f}{}",
                                profile_->GetCurrencyCount(Currencies::COINS),
                                profile_->GetCurrencyCount(Currencies::KEYS),
                                ads_.Playing() ? "   AD PLAYING (TEST DOUBLE)..." : ""));
  }
  void OnDestroy() override {
    if (view && controller_) view->Hide();
  }

 private:
  ShopConfiguration config_ = Configuration();
  persistence::BaseUserProfileModel* profile_ = nullptr;
  AdTestDoubleRewardManager ads_;
  ShopViewListener listener_;
  std::unique_ptr<ShopModel> model_;
  std::unique_ptr<UnlockManager> manager_;
  std::unique_ptr<BaseUnlockWithSpendableService<CoinsCurrency>> coins_;
  std::unique_ptr<BaseUnlockWithSpendableService<KeysCurrency>> keys_;
  std::unique_ptr<BaseUnlockWithRewardService> reward_;
  std::unique_ptr<ShopController> controller_;
};

void Build(engine::Scene& scene, bool buySecond) {
  auto& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  auto& camera = cameraObject.AddComponent<engine::render::Camera>();
  camera.clearFlags = engine::render::ClearFlags::SolidColor;
  camera.backgroundColor = {0.04f, 0.05f, 0.11f, 1.0f};

  namespace kit = common::ui_kit;
  auto& canvas = kit::PhoneCanvas(scene, "Shop Example");
  ShopView& view = BuildShopView(canvas, kPaints);
  auto& walletRect = kit::Element(canvas, "Wallet", {0.5f, 1.0f}, {1800, 90}, {0, -60});
  auto& wallet = kit::Label(walletRect, "", look::kRowSize, look::kTaxiYellow);
  auto add = kit::Button(canvas, "+100 COINS", {0.5f, 0.0f}, {420, 110}, {0, 70}, look::kTaxiYellow,
                         [] {});

  auto& example = scene.CreateObject("Example").AddComponent<ShopExample>();
  example.view = &view;
  example.wallet = &wallet;
  example.addCoins = add.button;
  example.buySecond = buySecond;
  scene.Extension<engine::di::SceneContext>().AddInstaller(
      [](engine::di::Container& c) { BindDemoUserProfile(c); });
}

}  // namespace

void BuildShopDemo(engine::Scene& scene) {
  Build(scene, false);
}
void BuildShopDemoBought(engine::Scene& scene) {
  Build(scene, true);
}

}  // namespace game::scenes
