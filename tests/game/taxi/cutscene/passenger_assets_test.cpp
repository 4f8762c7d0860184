/*
 * Checks the two assets behind the cutscene, the list of passenger templates and the timing
 * config, first as shipped and then as broken texts. Errors in a text name the file and the line,
 * so the parsers are given a file name that the tests look for in the message. The rest covers the
 * random choice from the list and the installer that connects the controller to the scene's view.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/content/json_document.h"
#include "engine/core/random.h"
#include "engine/di/context.h"
#include "engine/scene/engine.h"
#include "game/scenes/cutscene/passenger_templates.h"
#include "game/taxi/cutscene/cutscene_controller.h"
#include "game/taxi/cutscene/cutscene_installer.h"
#include "game/taxi/cutscene/passenger_assets.h"
#include "tests/game/taxi/cutscene/cutscene_fixture.h"

namespace game::taxi::testing {
namespace {

using engine::content::ContentError;

TEST(PassengerAssetsTest, ShippedAssetsNameRegisteredTemplates) {
  engine::EngineOptions options;
  options.contentDir = NF_CONTENT_DIR;
  engine::Engine engine(options);
  // The container holds only names, so the templates have to be registered before the names can be
  // checked against them.
  scenes::RegisterPassengerTemplates(engine.GetResources());
  auto container = LoadPassengersContainer(engine.GetResources(), "PassengersContainer");
  ASSERT_GE(container->passengers.size(), 4u);
  for (const auto& name : container->passengers)
    EXPECT_TRUE(engine.GetResources().HasTemplate(name)) << name;
  const auto config = LoadPassengerConfig(engine.GetResources(), "PassengerConfig");
  const PassengersConfiguration& c = config->GetCurrentConfig();
  EXPECT_GT(c.moveDuration, 0.0f);
  EXPECT_GT(c.finishScale.x, 0.0f);
  // Loading the same asset again has to return the very same object, not an equal one.
  EXPECT_EQ(LoadPassengerConfig(engine.GetResources(), "PassengerConfig"), config);
}

TEST(PassengerAssetsTest, BadFilesNameTheFileAndTheLine) {
  // An unfinished fragment; the last two fields and the closing brackets are added where it is
  // used.
  const char* good =
      "{ \"delay\": 0.5, \"moveDuration\": 2, \"getInDuration\": 1, \"rotationDuration\": 0.3,";
  const struct {
    const char* text;
    const char* expected;
  } configs[] = {
      {"{\n\"currentConfig\": {\n\"delay\": -1 } }", "cfg.json:3: \"delay\" must be"},
      {"{ \"currentConfig\": {} ,\n\"speed\": 1 }", "cfg.json:2:"},
      {"{ \"currentConfig\":\n{ \"delay\": 0.5, \"moveDuration\": 2, \"getInDuration\": 1,"
       " \"rotationDuration\": 0.3, \"scaleDuration\": 0.4, \"finishScale\": [1, 1] } }",
       "cfg.json:2: \"finishScale\" must be [x, y, z]"},
  };
  for (const auto& c : configs) {
    try {
      ParsePassengerConfig(c.text, "cfg.json");
      ADD_FAILURE() << c.text;
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
  // A duration of 0 is accepted, unlike the negative delay above.
  EXPECT_NO_THROW(ParsePassengerConfig(std::string("{ \"currentConfig\": ") + good +
                                           " \"scaleDuration\": 0, \"finishScale\": [1, 1, 1] } }",
                                       "cfg.json"));
  try {
    ParsePassengersContainer("{ \"passengers\": [\n\"Passenger.office\",\n\"../secret\" ] }",
                             "list.json");
    ADD_FAILURE() << "a path is no template name";
  } catch (const ContentError& e) {
    // The list itself is well formed; the entry on its third line is refused for its content.
    EXPECT_NE(std::string(e.what()).find("list.json:3:"), std::string::npos) << e.what();
  }
  engine::Resources resources("/nowhere");
  EXPECT_THROW(LoadPassengerConfig(resources, "Missing"), ContentError);
  EXPECT_THROW(LoadPassengerConfig(resources, "../levels/Day01"), ContentError);
}

TEST(PassengerAssetsTest, RandomChoiceReachesEveryTemplate) {
  PassengersContainer container;
  container.passengers = {"a", "b", "c"};
  // The fixed seed gives the same draws on every run, so the counts below cannot fail by chance.
  engine::Random random(7);
  std::map<std::string, int> seen;
  for (int i = 0; i < 300; ++i) ++seen[container.GetRandomPassenger(random)];
  ASSERT_EQ(seen.size(), 3u);
  // 300 draws over three names average 100 each; 60 leaves room for an uneven spread.
  for (const auto& [name, count] : seen) EXPECT_GT(count, 60) << name;
  container.passengers.clear();
  // An empty list throws instead of returning an empty name.
  EXPECT_THROW(container.GetRandomPassenger(random), std::out_of_range);
}

// The installer binds the controller to the interface the order loop asks for, and its
// initialise hook hands the assets to the scene's view.
TEST_F(CutsceneTest, InstallerComposesTheControllerOverTheScenesView) {
  // Takes back the assets that the fixture handed over, so the cutscene can succeed only if
  // Initialize supplies them again.
  rig_.view->DoInitialize(nullptr, nullptr);
  engine::di::Container container(nullptr, scene_, "game");
  CutsceneInstaller(passengers_, config_).InstallBindings(container);
  auto& controller = container.Resolve<ICutsceneController>();
  // Both lookups give one object, so initialising it through the class also serves a caller that
  // holds only the interface.
  EXPECT_EQ(&controller, &container.Resolve<CutsceneController>());
  container.Resolve<CutsceneController>().Initialize();
  auto result = controller.StartCutscene({0, 0, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(RunUntil([&] { return result.IsCompleted(); }));
  EXPECT_EQ(result.Status(), engine::async::TaskStatus::Succeeded);
}

}  // namespace
}  // namespace game::taxi::testing
