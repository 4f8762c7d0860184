/*
 * Keeps one constant table of example scenes, each row joining a scene name, a line of description
 * and a plain function that fills a scene, and serves it in two ways. DemoScenes gives a view of
 * the table for listing, and RegisterDemoScenes passes names and functions to the scene manager.
 * Because both read the same array, a listed scene is also registered under the name shown. One
 * new row is therefore enough to add a scene, provided the header declaring its name and builder
 * is included here.
 */
#include "game/scenes/demo/demo_scenes.h"

#include <array>

#include "engine/scene/scene_manager.h"
#include "game/scenes/common_demo/quests_demo.h"
#include "game/scenes/common_demo/rate_us_demo.h"
#include "game/scenes/common_demo/shop_demo.h"
#include "game/scenes/common_demo/touch_steer_demo.h"
#include "game/scenes/cutscene/cutscene_demo.h"
#include "game/scenes/demo/app_icon.h"
#include "game/scenes/demo/demo_city.h"
#include "game/scenes/suitcase/suitcase_demo.h"
#include "game/scenes/techart_demo/techart_demo.h"
#include "game/scenes/terminal/card_terminal_demo.h"
#include "game/scenes/traffic/traffic_demo.h"

namespace game::scenes {

namespace {

// One row per example scene; add new ones at the end.
constexpr std::array kDemoScenes{
    DemoScene{kCityLookDemoScene, "the night city from the driving camera", BuildCityLookDemo},
    DemoScene{kCityLookAboveScene, "the night city from high above", BuildCityLookDemoAbove},
    DemoScene{kCardTerminalDemoScene, "the card terminal: type the fare of 37 and press OK",
              BuildCardTerminalDemo},
    DemoScene{kCardTerminalDemoPaidScene, "the card terminal paying 37 by itself",
              BuildCardTerminalDemoPaid},
    DemoScene{kCutsceneDemoScene, "a passenger walks to the taxi and gets in, again and again",
              BuildCutsceneDemo},
    DemoScene{kPeopleDemoScene, "the people's looks and poses in a row on the pavement",
              BuildPeopleDemo},
    DemoScene{kCashSuitcaseDemoScene,
              "the cash suitcase: drag notes into the tray until the change is 0",
              BuildCashSuitcaseDemo},
    DemoScene{kCashSuitcaseDragDemoScene,
              "the cash suitcase with a finger holding a 5 over the tray",
              BuildCashSuitcaseDragDemo},
    DemoScene{kTriangulationDemoScene, "a polygon's triangles and a point cloud's hull",
              BuildTriangulationDemo},
    DemoScene{kAppIconScene, "the launcher icon's picture (tools/make-icon.sh)", BuildAppIcon},
    DemoScene{kTouchSteerDemoScene, "a block steered by dragging; it goes straight on once let go",
              BuildTouchSteerDemo},
    DemoScene{kTouchSteerDemoDragScene, "the steered block with a finger dragging it right once",
              BuildTouchSteerDemoDrag},
    DemoScene{kRateUsDemoScene, "the rate-us prompt over the profile's level (asks from level 3)",
              BuildRateUsDemo},
    DemoScene{kRateUsDemoStarsScene, "the rate-us prompt open at level 3 with four stars chosen",
              BuildRateUsDemoStars},
    DemoScene{kQuestsDemoScene,
              "achievements and daily missions with claim buttons and two test events",
              BuildQuestsDemo},
    DemoScene{kQuestsDemoDailyScene, "the daily missions window open after a few events",
              BuildQuestsDemoDaily},
    DemoScene{kQuestsDemoAchievementsScene, "the achievements window with a stage to claim",
              BuildQuestsDemoAchievements},
    DemoScene{kShopDemoScene, "the shop: paints paged by unlock kind, bought with coins or an ad",
              BuildShopDemo},
    DemoScene{kShopDemoBoughtScene, "the shop after buying and equipping the second paint",
              BuildShopDemoBought},
    DemoScene{kShopDemoDragScene, "the shop with a finger dragging the pages half way",
              BuildShopDemoDrag},
    DemoScene{kShopDemoAdScene, "the shop watching a rewarded ad for a random paint",
              BuildShopDemoAd},
    DemoScene{kTrafficDemoScene, "traffic, lights and pedestrians round a taxi on a GPS route",
              BuildTrafficDemo},
    DemoScene{kTrafficJunctionDemoScene, "the traffic at the first junction ahead of the taxi",
              BuildTrafficJunctionDemo},
};

}  // namespace

// The span points straight into the static table, so nothing is copied and it stays valid for the
// whole run. Its size follows from the array, whose length is deduced from the rows.
std::span<const DemoScene> DemoScenes() {
  return kDemoScenes;
}

// Nothing is built at this point: the manager gets each row's name and function pointer in table
// order, and the description is left out. The functions take only the scene, so a variant, such as
// the view from above, needs a function and a row of its own.
void RegisterDemoScenes(engine::SceneManager& scenes) {
  for (const DemoScene& demo : kDemoScenes) scenes.RegisterScene(demo.name, demo.build);
}

}  // namespace game::scenes
