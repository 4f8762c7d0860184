/*
 * Checks that the car model file in the content folder loads, and that damaged model texts are
 * rejected with a ContentError that starts with file and line. The damaged texts are assembled
 * from a fixed taxi part and a traffic part whose wheels value varies, so the expected line
 * numbers depend on the exact line breaks in these strings.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/content/json_document.h"
#include "game/scenes/cars/car_models.h"

namespace game::scenes {
namespace {

TEST(CarModels, TheShippedModelsLoad) {
  const CarModels models = LoadCarModels(CarModelsFile(NF_CONTENT_DIR));
  EXPECT_EQ(models.taxi.templateName, "Taxi");
  ASSERT_GE(models.traffic.size(), 4u);
  for (const TrafficCarModel& model : models.traffic) {
    EXPECT_FALSE(model.templateName.empty());
    EXPECT_GT(model.body.mass, 0.0f);
  }
}

// The error names the file and the line of the offending value.
TEST(CarModels, ABadFileIsReportedWithFileAndLine) {
  const std::string taxi = R"(
  "taxi": {
    "template": "Taxi",
    "body": { "size": [1.8, 1.4, 4.4], "color": "#f2c12e", "mass": 1300 },
    "health": { "health": 1 },
    "probe": { "extents": [1.6, 1.0, 1.0], "castDistance": 6 },
    "weapon": { "force": 40 },
    "navigation": {}
  },)";
  // Also closes the root object, so this part has to come last in the assembled text.
  auto traffic = [](const std::string& wheels) {
    return R"(
  "traffic": [
    {
      "template": "Small",
      "body": { "size": [1.6, 1.35, 3.6], "color": "#d8413a", "mass": 950 },
      "health": { "health": 2 },
      "probe": { "extents": [1.4, 1.0, 1.0], "castDistance": 7 },
      "wheels": )" +
           wheels + R"(,
      "vehicle": { "SteerHelper": 0.6, "TractionControl": 0.5, "FullTorqueOverAllWheels": 900,
                   "ReverseTorque": 300, "SlipLimit": 0.3, "BrakeTorque": 2500 }
    }
  ]
})";
  };
  const std::string goodWheels = R"({ "radius": 0.3, "front": 1.1, "rear": -1.1, "track": 0.7 })";
  // The undamaged text must parse first; otherwise the cases below could fail for a reason
  // unrelated to their wheels.
  EXPECT_NO_THROW(ParseCarModels("{" + taxi + traffic(goodWheels), "cars.json"));

  const struct {
    std::string text;
    std::string where;
    std::string what;
  } cases[] = {
      {"{" + taxi + traffic(R"({ "radius": 0.3, "front": 1.1, "rear": -1.1,
        "trak": 0.7 })"),
       "cars.json:17:", "trak"},
      {"{" + taxi + traffic(R"({ "radius": "big", "front": 1.1, "rear": -1.1, "track": 0.7 })"),
       "cars.json:16:", "radius"},
      {"{" + taxi + traffic(R"({ "front": 1.1, "rear": -1.1, "track": 0.7 })"),
       "cars.json:16:", "radius"},
      {"{" + taxi + traffic(R"({ "radius": 0.3, "front": 1.1, "rear": 2, "track": 0.7 })"),
       "cars.json:16:", "behind"},
      {"{" + taxi + traffic(goodWheels + ",,"), "cars.json:16:", ""},
  };
  for (const auto& c : cases) {
    try {
      ParseCarModels(c.text, "cars.json");
      ADD_FAILURE() << "accepted: " << c.where << " " << c.what;
    } catch (const engine::content::ContentError& e) {
      const std::string message = e.what();
      // Searching backwards from position 0 can match only at the very start, so this is a prefix
      // test.
      EXPECT_EQ(message.rfind(c.where, 0), 0u) << message;
      EXPECT_NE(message.find(c.what), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace game::scenes
