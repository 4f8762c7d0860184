/*
 * Puts a working paint shop on a phone canvas and, depending on the mode, plays a short scripted
 * action in it. Build creates the shop view, the wallet line and the coin button, then passes them
 * to ShopExample through its public fields. Inject assembles the shop's model, unlock services and
 * controller over the injected profile and gives the controller to the view. Start shows the view
 * and runs or schedules the action of the mode, while Update refreshes the wallet line from the
 * profile.
 */
#include "game/scenes/common_demo/shop_demo.h"

#include <fmt/format.h>

#include "engine/di/container.h"
#include "engine/di/context.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/common/shop/shop_view.h"
#include "game/common/ui_kit/ui_kit.h"
#include "game/persistence/profile/currencies.h"
#include "game/scenes/common_demo/ads_reward_manager.h"
#include "game/scenes/common_demo/common_demo_profile.h"
#include "game/services/ads/ads_service.h"
#include "game/ui/look/neon_look.h"

namespace game::scenes {
namespace {

using namespace common::shop;
using persistence::Currencies;
namespace look = ui::look;

constexpr const char* kPaints = "taxi_paint";

// Selects what Start does after showing the shop; Plain adds nothing, so the scene waits for the
// user.
enum class Mode { Plain, Bought, Drag, Ad };

// Goods are locked unless the caller says otherwise; only the default paint passes false, which
// gives the player one paint without an unlock. The cost is an amount of the given currency, and
// the reward paints carry 0 because an ad pays for them.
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

// Lists nine paints: six for coins, two for a watched ad and one for keys. With at most 4 items on
// a page the six coin paints cannot share one page, so there is something to page through even
// within a single category.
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

// Composes the shop over the profile with the wallet unlocks and the ad unlock over the ad
// service (when the project has one) and keeps the balance line current.
class ShopExample final : public engine::Component, public engine::di::IInjectable {
 public:
  ShopView* view = nullptr;
  engine::ui::Text* wallet = nullptr;
  engine::ui::Button* addCoins = nullptr;
  Mode mode = Mode::Plain;

  // Builds from the bottom up, since each object takes references to the ones before it: the
  // unlock services need the profile, the controller needs the model and the manager, and the view
  // needs the controller. The fields view and addCoins must already be set.
  void Inject(engine::di::Container& container) override {
    profile_ = &container.Resolve<persistence::BaseUserProfileModel>();
    // Both ad services are looked up with TryResolve, so a project that binds neither still gets a
    // shop; the wallet line then reports that there is no ad service.
    ads_ = std::make_unique<AdsRewardManager>(container.TryResolve<ads::AdsService>(),
                                              container.TryResolve<ads::AdsAvailableService>());
    // The model is given a pointer into config_, which is why the configuration is a member and
    // not a local. Adding to Inventories later could move its elements and leave that pointer
    // dangling.
    model_ = std::make_unique<ShopModel>(
        *profile_, std::vector<const IShopInventory*>{&config_.Inventories[0]});
    manager_ = std::make_unique<UnlockManager>(*profile_);
    coins_ = std::make_unique<BaseUnlockWithSpendableService<CoinsCurrency>>(*profile_);
    keys_ = std::make_unique<BaseUnlockWithSpendableService<KeysCurrency>>(*profile_);
    reward_ = std::make_unique<BaseUnlockWithRewardService>(*profile_, *ads_);
    // Each way of paying has its own service, and the controller reaches them only through the
    // manager. A new kind of unlock has to be registered here as well as listed in the
    // configuration.
    manager_->Register(*coins_);
    manager_->Register(*keys_);
    manager_->Register(*reward_);
    controller_ = std::make_unique<ShopController>(*model_, *manager_);
    view->Construct(*controller_, config_);
    view->shopViewListener = &listener_;
    addCoins->onClick.Add([this] { profile_->TryUpdateWallet(Currencies::COINS, 100); });
  }

 protected:
  // Relies on Inject having constructed the view and the controller.
  void Start() override {
    view->Show();
    if (mode == Mode::Bought) {
      // Index 1 is the mint paint at 100 coins, so the 200 given here cover it even when the
      // wallet was empty.
      profile_->TryUpdateWallet(Currencies::COINS, 200);
      controller_->UnlockItem(model_->Inventory()[1]);
    }
    auto& input = engine::input::Input::Of(GetEngine());
    script_ = std::make_unique<engine::input::ScriptedInput>(input);
    if (mode == Mode::Drag) {
      // A finger on the third tile pulls the pages half way to the next one and holds them.
      script_->Schedule(20, [this] {
        // The tile's rectangle is read inside the scheduled callback and not in Start, so the
        // press lands where the tile is at that moment. Adding half its size aims at the centre.
        const auto tile = view->Page(0).elements[2]->rect->WorldRect();
        const glm::vec2 from = tile.position + tile.size * 0.5f;
        const float width = view->scrollPager->Viewport()->WorldRect().size.x;
        script_->Press(from);
        // Spreads the pull over 30 small moves so it arrives as a drag and not as one jump. Every
        // target is measured from the starting point: step 15 is 22.5% of the viewport width to
        // the left, step 30 is 45%, just short of half a page. The release at 210 leaves 180 steps
        // of holding still.
        for (int i = 1; i <= 30; ++i) {
          script_->Schedule(i, [this, from, width, i] {
            script_->MoveTo(from - glm::vec2(width * 0.45f * static_cast<float>(i) / 30.0f, 0));
          });
        }
        // Let go after three seconds: the pages settle and the scene is the plain shop.
        script_->Schedule(210, [this] { script_->Release(); });
      });
    } else if (mode == Mode::Ad) {
      // Once the network has an ad: the random ad unlock.
      script_->Schedule(60, [this] { view->OnUnlockRandomWithReward(); });
    }
  }
  // The missing service is tested first, so the playing state is only asked for when there is a
  // service behind it.
  void Update() override {
    const char* ad = !ads_->HasService() ? "   (NO AD SERVICE)"
                     : ads_->Showing()   ? "   AD PLAYING..."
                                         : "";
    wallet->SetText(fmt::format("COINS {:.0f}   KEYS {:.0f}{}",
                                profile_->GetCurrencyCount(Currencies::COINS),
                                profile_->GetCurrencyCount(Currencies::KEYS), ad));
  }
  // Without a controller the view was never constructed, so there is nothing to hide.
  void OnDestroy() override {
    if (view && controller_) view->Hide();
  }

 private:
  // Members are destroyed in reverse order of declaration, so the controller goes first, then the
  // unlock services, the manager and the model, and config_ last. Keep this order when adding
  // fields, because the later objects are built on references to the earlier ones.
  ShopConfiguration config_ = Configuration();
  persistence::BaseUserProfileModel* profile_ = nullptr;
  std::unique_ptr<AdsRewardManager> ads_;
  std::unique_ptr<engine::input::ScriptedInput> script_;
  ShopViewListener listener_;
  std::unique_ptr<ShopModel> model_;
  std::unique_ptr<UnlockManager> manager_;
  std::unique_ptr<BaseUnlockWithSpendableService<CoinsCurrency>> coins_;
  std::unique_ptr<BaseUnlockWithSpendableService<KeysCurrency>> keys_;
  std::unique_ptr<BaseUnlockWithRewardService> reward_;
  std::unique_ptr<ShopController> controller_;
};

void Build(engine::Scene& scene, Mode mode) {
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
  // These fields must be filled before injection, because Inject uses view and addCoins directly.
  example.view = &view;
  example.wallet = &wallet;
  example.addCoins = add.button;
  example.mode = mode;
  // Supplies the profile that Inject resolves as a requirement; the ad services are not bound
  // here.
  scene.Extension<engine::di::SceneContext>().AddInstaller(
      [](engine::di::Container& c) { BindDemoUserProfile(c); });
}

}  // namespace

void BuildShopDemo(engine::Scene& scene) {
  Build(scene, Mode::Plain);
}
void BuildShopDemoBought(engine::Scene& scene) {
  Build(scene, Mode::Bought);
}
void BuildShopDemoDrag(engine::Scene& scene) {
  Build(scene, Mode::Drag);
}
void BuildShopDemoAd(engine::Scene& scene) {
  Build(scene, Mode::Ad);
}

}  // namespace game::scenes
