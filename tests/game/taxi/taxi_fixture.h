#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_transform.h"
#include "game/scenes/cars/car_templates.h"
#include "game/taxi/player/car_player.h"
#include "game/vehicles/car/car_view.h"
#include "tests/game/persistence/save_folder.h"

namespace nf_test {

// A headless engine (on a data folder of its own) with the player's taxi standing at the origin
// facing +z: the built taxi with a CarPlayer and a dashboard of plain objects and labels.
class TaxiTest : public ::testing::Test {
 protected:
  TaxiTest() : engine(Options(folder)) {
    engine.Scenes().RegisterScene("test", [](engine::Scene&) {});
    scene = engine.Scenes().LoadScene("test");
    const engine::SceneManager::Batch batch(engine.Scenes());
    taxi = game::scenes::BuildTaxi(*scene, game::scenes::TaxiModel{});
    player = &taxi.body->AddComponent<game::taxi::CarPlayer>();
    player->topSpeed = 10.0f;
    player->incomingTime = 0.5f;
    player->navigation = &Panel("navigation");
    player->idle = &Panel("idle");
    player->incomingCall = &Panel("incomingCall");
    player->freeText = &Label("free");
    player->priceText = &Label("price");
    player->penaltyText = &Label("penalty");
  }

  static engine::EngineOptions Options(const SaveFolder& f) {
    engine::EngineOptions options;
    options.contentDir = NF_CONTENT_DIR;
    options.dataDir = f.Root();
    return options;
  }

  engine::SceneObject& Panel(const char* name) {
    engine::SceneObject& object = scene->CreateObject(name);
    object.AddComponent<engine::ui::UiTransform>();
    return object;
  }
  engine::ui::Text& Label(const char* name) { return Panel(name).AddComponent<engine::ui::Text>(); }

  game::vehicles::CarView& Car() const { return *taxi.body->Attached<game::vehicles::CarView>(); }

  // A car body (CarView and a hull on the cars' layer) in the taxi's lane, its middle
  // `ahead` units in front of the taxi's bumper, turned `yaw` degrees from the taxi's heading.
  // The taxi's body stands in its lane, 3 units right of the road's centre line.
  game::vehicles::CarView& CarAhead(float ahead, float yaw) {
    const engine::SceneManager::Batch batch(engine.Scenes());
    engine::SceneObject& car = scene->CreateObject("other");
    car.SetLayer(engine::physics::Layers::kCars);
    car.GetTransform().SetPosition({3.0f, 0.0f, 2.1f + ahead});
    car.GetTransform().SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
    car.AddComponent<engine::physics::CollisionBox>(glm::vec3(1.8f, 1.4f, 1.0f),
                                                    glm::vec3(0.0f, 0.7f, 0.0f));
    return car.AddComponent<game::vehicles::CarView>();
  }

  static std::string Shown(const engine::ui::Text* text) {
    return text->Object().ActiveSelf() ? text->GetText() : "(hidden)";
  }

  SaveFolder folder;
  engine::Engine engine;
  engine::Scene* scene = nullptr;
  engine::input::ScriptedInput input{engine::input::Input::Of(engine)};
  game::scenes::BuiltCar taxi;
  game::taxi::CarPlayer* player = nullptr;
};

}  // namespace nf_test
