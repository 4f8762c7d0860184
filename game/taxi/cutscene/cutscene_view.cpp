/*
 * Plays one pick-up at a time. StartCutscene cancels a result still pending and launches
 * RunCutscene without awaiting it; that run picks a passenger, walks it into the taxi between the
 * door's opening and closing, and delivers the copy through its completion source. The two share
 * generation_, whose value at the start of a run tells that run, after each wait, whether a newer
 * one has taken over.
 */
#include "game/taxi/cutscene/cutscene_view.h"

#include <exception>
#include <stdexcept>

#include "engine/async/delay.h"
#include "engine/core/log.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "game/taxi/cutscene/cutscene_points_controller.h"
#include "game/taxi/cutscene/cutscene_taxi.h"
#include "game/taxi/cutscene/passengers_controller.h"

namespace game::taxi {

namespace {

// An exception_ptr gives no direct access to its message, so the exception is rethrown here to be
// read.
std::string Describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

void CutsceneView::DoInitialize(std::shared_ptr<PassengersContainer> container,
                                std::shared_ptr<PassengerConfig> config) {
  container_ = std::move(container);
  config_ = std::move(config);
}

engine::async::Task<PassengerView*> CutsceneView::StartCutscene(const glm::vec3& position,
                                                                const glm::quat& rotation) {
  Object().SetActive(false);
  GetTransform().SetPositionAndRotation(position, rotation);
  if (clone_ && !clone_->IsCompleted()) {
    engine::log::Warning("Cutscene: a new cutscene replaces one that had not ended");
    // Ends the earlier caller's wait now, rather than when the old run next wakes and finds itself
    // replaced.
    clone_->TrySetCanceled();
  }
  clone_.emplace();
  const std::uint64_t generation = ++generation_;
  // The run receives its source and number by value, since clone_ and generation_ may belong to a
  // newer cutscene when it resumes.
  RunCutscene(*clone_, generation).Forget();
  return clone_->GetTask();
}

engine::async::Task<> CutsceneView::RunCutscene(
    engine::async::CompletionSource<PassengerView*> result, std::uint64_t generation) {
  engine::Ref<CutsceneView> self(this);
  // Alive is tested first, so generation_ is not read from a destroyed view. For example, run 1
  // waking when generation_ is 2 is no longer current and leaves the root alone.
  auto current = [&] { return self.Alive() && generation_ == generation; };
  // Updated before each stage, so that the handler below can name the stage that threw.
  const char* step = "choosing a passenger";
  std::exception_ptr error;
  try {
    passenger_.clear();
    Object().SetActive(true);
    if (!container_ || !config_)
      throw std::logic_error("the cutscene has no passengers container or configuration");
    passenger_ = container_->GetRandomPassenger();
    engine::log::Info("Cutscene: {} walks to the taxi", passenger_);

    step = "placing the passenger";
    if (passengerController == nullptr || taxiController == nullptr || cutscenePoints == nullptr)
      throw std::logic_error("the cutscene misses its passengers, taxi or points controller");
    passengerController->SetPassengerView(passenger_, config_->GetCurrentConfig(),
                                          cutscenePoints->startPoint, cutscenePoints->finishPoint);
    taxiController->DoAnimation(TaxiAnimations::OpenDoor);

    step = "walking the passenger into the taxi";
    co_await passengerController->GetIntoTaxi();
    if (!current()) {
      result.TrySetCanceled();
      co_return;
    }
    taxiController->DoAnimation(TaxiAnimations::CloseDoor);
    co_await engine::async::Delay(1.0, engine::async::TimeKind::Scaled);
    if (!current()) {
      result.TrySetCanceled();
      co_return;
    }

    step = "copying the passenger";
    PassengerView& copy = InstantiatePassenger(passenger_, Object().GetScene());
    result.TrySetResult(&copy);
    Object().SetActive(false);
  } catch (...) {
    error = std::current_exception();
  }
  if (!error) co_return;
  engine::log::Error("Cutscene failed while {}: {}", step, Describe(error));
  // A replaced run must not hide the root, which the newer cutscene is using.
  if (current()) Object().SetActive(false);
  result.TrySetException(error);
}

}  // namespace game::taxi
