/*
 * Sets up two scenes on the taxi's start tile of the city: a cutscene that repeats and a row of
 * people in different poses. Both load the layout, build the city and turn the taxi's heading into
 * a yaw, then place everything as an offset rotated by that yaw and added to the tile's centre.
 * For the cutscene, CutsceneDemoLoop starts a task on the rig's view, waits for it to finish,
 * clears up its result and starts the next one after a pause.
 */
#include "game/scenes/cutscene/cutscene_demo.h"

#include <optional>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "game/city/city_layout.h"
#include "game/scenes/cutscene/cutscene_rig.h"
#include "game/scenes/look/city_look.h"
#include "game/scenes/people/person_figure.h"
#include "game/taxi/cutscene/cutscene_view.h"

namespace game::scenes {

namespace {

// Starts the next cutscene a short while after the last one ended.
class CutsceneDemoLoop : public engine::Component {
 public:
  taxi::CutsceneView* view = nullptr;
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  float pause = 0.8f;

 protected:
  // Has two states: while running_ holds a task it only polls it, and otherwise it counts wait_
  // down. As wait_ starts at 0, the first cutscene begins on the first update.
  void Update() override {
    if (running_) {
      if (!running_->IsCompleted()) return;
      // The result is read only after success. A task that ended in another way has nothing to
      // clean up, and the loop still goes on to the next cutscene.
      if (running_->IsCompletedSuccessfully()) {
        // The loop takes over the returned passenger and destroys it, or one more figure would
        // stay in the scene after each round. The result may be null.
        if (taxi::PassengerView* copy = running_->Result())
          copy->Object().Manager().Destroy(copy->Object());
      }
      // Clearing the task returns to the waiting state, and the countdown already begins in this
      // same update.
      running_.reset();
      wait_ = pause;
    }
    wait_ -= GetEngine().GetClock().DeltaTime();
    if (wait_ > 0.0f || view == nullptr) return;
    running_ = view->StartCutscene(position, rotation);
  }

 private:
  std::optional<engine::async::Task<taxi::PassengerView*>> running_;
  float wait_ = 0.0f;
};

}  // namespace

void BuildCutsceneDemo(engine::Scene& scene) {
  engine::Engine& engine = scene.Manager().GetEngine();
  auto& resources = engine.GetResources();
  const auto layout = city::LoadCityLayout(resources.ContentFolder() / city::CityLayout::FILE_NAME);
  BuildCityLook(scene, layout);
  const CutsceneRig rig = BuildCutsceneRig(scene);
  // The view gets its passengers and their configuration before the loop component exists, so no
  // cutscene can start without them.
  rig.view->DoInitialize(taxi::LoadPassengersContainer(resources, "PassengersContainer"),
                         taxi::LoadPassengerConfig(resources, "PassengerConfig"));

  // The tile and the yaw the order loop uses for a taxi heading along `taxiHeading`.
  const glm::ivec2 d = layout.taxiHeading;
  // A heading of (1, 0) gives 90, (-1, 0) gives -90, (0, -1) gives 180 and (0, 1) gives 0. The x
  // part decides whenever it is not zero, so the heading is expected to lie along one axis.
  const float yaw = d.x != 0 ? 90.0f * static_cast<float>(d.x) : (d.y < 0 ? 180.0f : 0.0f);
  const glm::vec3 at = layout.CellCentre(layout.taxiStart);
  const glm::quat turn = engine::Euler(0.0f, yaw, 0.0f);

  auto& camera = scene.CreateObject("Main Camera");
  camera.SetTag("MainCamera");
  camera.AddComponent<engine::render::Camera>().farClipPlane = 260.0f;
  // Offsets are written for a taxi heading along +z and then turned, so the shot is framed the
  // same way for every heading.
  const glm::vec3 eye = at + turn * glm::vec3(8.6f, 1.9f, -4.6f);
  const glm::vec3 target = at + turn * glm::vec3(5.6f, 1.0f, 1.2f);
  camera.GetTransform().SetPosition(eye);
  camera.GetTransform().SetRotation(engine::LookRotation(target - eye));

  auto& loop = scene.CreateObject("CutsceneDemo").AddComponent<CutsceneDemoLoop>();
  loop.view = rig.view;
  loop.position = at;
  loop.rotation = turn;
}

void BuildPeopleDemo(engine::Scene& scene) {
  auto& resources = scene.Manager().GetEngine().GetResources();
  const auto layout = city::LoadCityLayout(resources.ContentFolder() / city::CityLayout::FILE_NAME);
  BuildCityLook(scene, layout);
  const glm::ivec2 d = layout.taxiHeading;
  const float yaw = d.x != 0 ? 90.0f * static_cast<float>(d.x) : (d.y < 0 ? 180.0f : 0.0f);
  const glm::vec3 at = layout.CellCentre(layout.taxiStart);
  const glm::quat turn = engine::Euler(0.0f, yaw, 0.0f);

  const char* states[] = {kPersonIdle,         kPersonWalk,         kPersonSittingIdle,
                          kPersonSittingAngry, kPersonSittingHappy, kPersonIntoCar};
  const auto& looks = PersonLooks();
  for (std::size_t i = 0; i < looks.size(); ++i) {
    PersonFigure figure = BuildPersonFigure(scene, looks[i]);
    // Spaces the figures 1.5 apart; six of them run from -3.75 to 3.75 and so are centred on the
    // camera's line.
    const float along = -3.75f + 1.5f * static_cast<float>(i);
    figure.root->GetTransform().SetPosition(at + turn * glm::vec3(7.5f, 0.15f, along));
    // The extra -90 degrees turns each figure from the taxi's heading towards the road, where the
    // camera stands.
    figure.root->GetTransform().SetRotation(turn * engine::Euler(0.0f, -90.0f, 0.0f));
    // The modulo starts the list of states again if there are more looks than states.
    figure.animator->SetTrigger(states[i % std::size(states)]);
  }
  auto& camera = scene.CreateObject("Main Camera");
  camera.SetTag("MainCamera");
  camera.AddComponent<engine::render::Camera>().farClipPlane = 260.0f;
  // The eye and the target share the same position along the road, so the row is seen square on.
  const glm::vec3 eye = at + turn * glm::vec3(2.0f, 1.6f, 0.0f);
  const glm::vec3 target = at + turn * glm::vec3(7.5f, 0.9f, 0.0f);
  camera.GetTransform().SetPosition(eye);
  camera.GetTransform().SetRotation(engine::LookRotation(target - eye));
}

}  // namespace game::scenes
