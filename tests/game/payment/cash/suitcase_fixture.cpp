/*
 * Sets up the suitcase game on an engine with a null renderer and lets tests play it through the
 * pointer. The constructor attaches the systems first, then loads a scene that builds the
 * suitcase, its camera and its installer, and only then resolves the controller. The helpers
 * project world positions through that camera, so drags reach the notes by the same raycasts as
 * real input.
 */
#include "tests/game/payment/cash/suitcase_fixture.h"

#include "engine/async/scheduler.h"
#include "engine/input/input.h"
#include "engine/input/pointer_router.h"
#include "engine/input/world/world_pointer.h"
#include "engine/render/backend.h"
#include "engine/render/text_mesh.h"
#include "engine/tween/tween_manager.h"
#include "game/payment/cash/case_controller.h"
#include "game/services/haptics/haptic_queue.h"

namespace game::payment::cash::testing {
namespace {

engine::EngineOptions Options(const std::filesystem::path& data) {
  engine::EngineOptions options;
  options.contentDir = NF_CONTENT_DIR;
  options.dataDir = data;
  return options;
}

}  // namespace

SuitcaseTest::SuitcaseTest()
    : engine_(Options(folder_.Path())),
      render_(engine::render::RenderSystem::Attach(
          engine_, std::make_unique<engine::render::NullBackend>(glm::ivec2(1280, 720)))),
      di_(engine::di::DiSystem::Attach(engine_)) {
  engine::async::Scheduler::Attach(engine_);
  engine::tween::TweenManager::Attach(engine_);
  engine::input::ConnectWorldPointer(engine_);
  // Haptic state is static and outlives a test, so it is reset here and the recorder is taken out
  // again in the destructor.
  haptics::HapticQueue::Reset();
  haptics::VibrationsWrapper::SetHapticActive(true);
  haptics::HapticFeedback::SetBackend(haptics_);
  di_.ComposeProject({});
  engine_.Scenes().RegisterScene("Case", [this](engine::Scene& scene) {
    built_ = scenes::BuildSuitcase(scene);
    auto& object = scene.CreateObject("Case Camera");
    object.SetTag("MainCamera");
    camera_ = &object.AddComponent<engine::render::Camera>();
    camera_->fieldOfView = scenes::kCaseCameraFieldOfView;
    camera_->nearClipPlane = 0.05f;
    // The camera is placed relative to the suitcase's root, so BuildSuitcase has to run first.
    scenes::PlaceCaseCamera(object.GetTransform(), built_.root->GetTransform());
    scene.Extension<engine::di::SceneContext>().AddInstaller(std::make_shared<SuitcaseInstaller>());
  });
  scene_ = engine_.Scenes().LoadScene("Case");
  container_ = scene_->Extension<engine::di::SceneContext>().GetContainer();
  controller_ = &container_->Resolve<ICaseGameController>();
  script_ = std::make_unique<engine::input::ScriptedInput>(engine::input::Input::Of(engine_));
  engine_.RunFrame();
}

SuitcaseTest::~SuitcaseTest() {
  // The script works on the engine's input, so it goes before the engine shuts down.
  script_.reset();
  engine_.Shutdown();
  haptics::HapticFeedback::SetBackend(nullptr);
  haptics::HapticQueue::Reset();
}

// Tries seeds from 1 upwards until the first draw equals change, then seeds the engine with that
// one. Call it right before starting a game, as another draw in between would use up the value.
// The change must lie in the counter's range, since the search has no other end.
void SuitcaseTest::NextChangeIs(int change) {
  for (std::uint64_t seed = 1;; ++seed) {
    engine::Random probe(seed);
    if (probe.Range(CashCounterController::kMinChange,
                    CashCounterController::kMaxChangeExclusive) == change) {
      engine_.GetRandom().Seed(seed);
      return;
    }
  }
}

engine::async::Task<> SuitcaseTest::Start(int fare) {
  return controller_->StartMiniGame(fare);
}

void SuitcaseTest::StartAndOpen(int fare) {
  Start(fare).Forget();
  engine_.RunFor(built_.view->Config().suitCaseCapOpeningDuration + 0.1f);
  // A failed ASSERT leaves only this helper; the calling test carries on with the failure
  // recorded.
  ASSERT_EQ(built_.view->State(), SuitcaseState::Counting);
}

// Returns the first raycast hit with the wanted rating, which need not be the front of
// storedMoney. Hits on other objects are skipped, and a stack must hold at least one note for its
// rating to be read.
MoneyView& SuitcaseTest::Note(int rating) {
  for (MoneySubContainer* stack : built_.stacks) {
    if (stack->storedMoney.front()->Rating() != rating) continue;
    // The notes of a stack lie in one place: the one a press there reaches.
    const auto hits = engine::input::PointerRouter::Of(engine_).RaycastAll(
        Screen(stack->GetTransform().Position()));
    for (const auto& hit : hits) {
      if (auto* note = hit.object.Get() ? hit.object.Get()->Attached<MoneyView>() : nullptr;
          note != nullptr && note->Rating() == rating)
        return *note;
    }
  }
  throw std::out_of_range("no note of that rating under the pointer");
}

glm::vec2 SuitcaseTest::Screen(const glm::vec3& world) const {
  const glm::vec3 p = camera_->WorldToScreenPoint(world);
  return {p.x, p.y};
}

glm::vec2 SuitcaseTest::TrayPoint() const {
  // This offset is along the world's axes, while the one in StacksPoint is in the suitcase's own
  // space and turns with it.
  return Screen(built_.tray->Position() + glm::vec3(0.0f, 0.12f, 0.0f));
}

glm::vec2 SuitcaseTest::StacksPoint() const {
  // Between the two columns of stacks, over the middle row.
  return Screen(built_.root->GetTransform().TransformPoint({-0.35f, 0.12f, -0.05f}));
}

void SuitcaseTest::DragNote(MoneyView& note, glm::vec2 to, float settle, int frames) {
  script_->Drag(Screen(note.GetTransform().Position()), to, frames);
  // Drag only queues the movement. The three extra frames let the release be handled too, 23 in
  // all for the default 20, before the settling time starts.
  engine_.RunFrames(frames + 3);
  engine_.RunFor(settle);
}

std::string SuitcaseTest::ChangeText() const {
  return built_.counter->view->changeText->text;
}
std::string SuitcaseTest::PaidText() const {
  return built_.counter->view->paidText->text;
}
std::string SuitcaseTest::TotalText() const {
  return built_.counter->view->totalPriceText->text;
}

std::size_t SuitcaseTest::Haptics() const {
  return haptics_->Entries().size();
}

}  // namespace game::payment::cash::testing
