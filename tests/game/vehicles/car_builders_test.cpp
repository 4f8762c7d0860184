#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "game/scenes/cars/car_models.h"
#include "game/scenes/cars/car_templates.h"
#include "game/vehicles/car/car_health.h"
#include "scene_fixture.h"

namespace game::vehicles {
namespace {

using CarBuildersTest = testing::SceneTest;

// The builders wire fields after adding each component; called outside a lifecycle batch they
// must still hand the components their settings before they wake.
TEST_F(CarBuildersTest, CarsBuiltOutsideABatchTakeTheirHealthSettings) {
  const scenes::CarModels models = scenes::LoadCarModels(scenes::CarModelsFile(NF_CONTENT_DIR));
  engine::log::Capture log;
  const scenes::BuiltCar taxi = scenes::BuildTaxi(*scene_, models.taxi);
  EXPECT_EQ(taxi.body->Attached<CarHealth>()->remainHealth, models.taxi.health.health);
  for (const scenes::TrafficCarModel& model : models.traffic) {
    const scenes::BuiltCar car = scenes::BuildTrafficCar(*scene_, model);
    EXPECT_EQ(car.body->Attached<CarHealth>()->remainHealth, model.health.health)
        << model.templateName;
  }
  EXPECT_FALSE(log.Contains(engine::log::Level::Error, "")) << "an error was logged";
}

}  // namespace
}  // namespace game::vehicles
