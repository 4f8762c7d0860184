/*
 * Keeps one walking passenger at a time and plays its way into the taxi as a single tween
 * sequence. SetPassengerView comes first: it builds the copy and stores the marks and timings that
 * GetIntoTaxi reads. The finish mark's position and angles are read while the sequence is being
 * built, so moving the mark later does not redirect a walk under way.
 */
#include "game/taxi/cutscene/passengers_controller.h"

#include <stdexcept>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/sequence.h"
#include "engine/tween/transform_tweens.h"
#include "game/app/extensions/task_extensions.h"

namespace game::taxi {

void PassengersController::SetPassengerView(const std::string& templateName,
                                            const PassengersConfiguration& newConfig,
                                            engine::Transform* start, engine::Transform* finish) {
  if (PassengerView* old = view_.Get()) {
    old->Object().SetActive(false);
    old->Object().Manager().Destroy(old->Object());
  }
  // Cleared ahead of the checks that can throw, so that after a failed call GetIntoTaxi refuses to
  // run instead of walking a copy that is being destroyed.
  view_ = nullptr;
  if (start == nullptr || finish == nullptr)
    throw std::runtime_error("the cutscene's start or finish mark is missing");
  startPoint = start;
  finishPoint = finish;
  config = newConfig;
  PassengerView& copy = InstantiatePassenger(templateName, Object().GetScene());
  engine::Transform& t = copy.GetTransform();
  t.SetParent(&GetTransform(), true);
  t.SetPosition(start->Position());
  t.SetRotation(engine::LookRotation(start->Forward()));
  view_ = &copy;
}

engine::async::Task<> PassengersController::GetIntoTaxi() {
  PassengerView* view = view_.Get();
  if (view == nullptr || finishPoint == nullptr)
    throw std::logic_error("no walking passenger: SetPassengerView comes first");
  // The callbacks run later, when the passenger may be gone, so they capture this checked
  // reference and not the raw pointer.
  engine::Ref<PassengerView> walker(view);
  engine::Transform& t = view->GetTransform();
  namespace tw = engine::tween;
  // Appended steps run one after another. With a delay of 1 s, move 3 s, rotation 0.5 s, scale 1 s
  // and get-in 2 s the whole takes 7.5 s.
  tw::Sequence sequence = tw::MakeSequence();
  sequence.AppendInterval(config.delay)
      .AppendCallback([walker] {
        if (walker) walker->DoAnimation(PassengerAnimations::Walk);
      })
      .Append(tw::Move(t, finishPoint->Position(), config.moveDuration))
      .AppendCallback([walker] {
        if (walker) walker->DoAnimation(PassengerAnimations::Idle);
      })
      .Append(tw::Rotate(t, finishPoint->EulerAngles(), config.rotationDuration))
      .AppendCallback([walker] {
        if (!walker) return;
        // Root motion comes on only after the move and turn tweens are over, so the clip's own
        // movement does not compete with them for the transform.
        if (walker->anim != nullptr) walker->anim->SetApplyRootMotion(true);
        walker->DoAnimation(PassengerAnimations::GetIntoCar);
      })
      .Append(tw::Scale(t, config.finishScale, config.scaleDuration))
      .AppendInterval(config.getInDuration)
      .KillWith(view->Object().Life());
  co_await app::TaskExtensions::AwaitTween(sequence);
}

}  // namespace game::taxi
