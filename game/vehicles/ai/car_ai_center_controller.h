#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/di/hooks.h"
#include "engine/scene/ref.h"

namespace game::vehicles {

class CarAI;
class CarAICenterView;
class CarView;
class ICityCarNavigationCenter;

// A car of the traffic and its driver.
struct CarAIData {
  CarView* carView = nullptr;
  CarAI* carAi = nullptr;
  engine::Ref<CarView> alive;  // turns dead if the car is destroyed while enrolled
};

class ICarCenterController {
 public:
  virtual ~ICarCenterController() = default;
  virtual void RunCenter() = 0;
  virtual void StopCenter() = 0;
};

// The traffic centre: enrols cars (a driver, a random route, the engine on) and releases
// them, announcing both.
class ICarAICenterController : public ICarCenterController {
 public:
  using CarEvent = engine::Event<CarView&>;

  // Throws std::logic_error for a car that is already enrolled.
  virtual void AddCar(CarView& carView) = 0;
  // Ignored for a car that is not enrolled.
  virtual void RemoveCar(CarView& carView) = 0;
  // Cars placed under the centre's view in the scene and not removed since.
  virtual std::int32_t AICarsCount() const = 0;
  virtual CarEvent& CarAddToCenterEvent() = 0;
  virtual CarEvent& CarRemoveFromCenterEvent() = 0;
};

class CarAICenterController final : public ICarAICenterController,
                                    public engine::di::IInitializable,
                                    public engine::di::IDisposable {
 public:
  using Dependencies = engine::di::Types<CarAICenterView, ICityCarNavigationCenter>;
  using Interfaces = engine::di::Types<ICarAICenterController, ICarCenterController>;

  // Seconds between the composition of the scene and the enrolment of the placed cars.
  static constexpr double kStartDelay = 1.0;

  CarAICenterController(CarAICenterView& view, ICityCarNavigationCenter& navigationCenter);

  // Waits kStartDelay on game time, then RunCenter.
  void Initialize() override;
  // Ends a pending start-up wait.
  void Dispose() override;

  void RunCenter() override;
  void StopCenter() override {}
  void AddCar(CarView& carView) override;
  void RemoveCar(CarView& carView) override;
  std::int32_t AICarsCount() const override;
  CarEvent& CarAddToCenterEvent() override { return carAddToCenterEvent_; }
  CarEvent& CarRemoveFromCenterEvent() override { return carRemoveFromCenterEvent_; }

  bool IsEnrolled(const CarView& carView) const { return aiCars_.count(&carView) != 0; }
  // Enrolled cars that still exist.
  std::size_t EnrolledCount() const;
  const std::unordered_map<const CarView*, CarAIData>& AiCars() const { return aiCars_; }

 private:
  engine::async::Task<> StartUp();
  // Forgets cars destroyed while enrolled (their addresses may be reused).
  void DropDestroyed();

  CarAICenterView* view_;
  ICityCarNavigationCenter* navigationCenter_;
  std::unordered_map<const CarView*, CarAIData> aiCars_;
  CarEvent carAddToCenterEvent_;
  CarEvent carRemoveFromCenterEvent_;
  engine::async::CancellationSource life_;
  engine::async::Task<> startUp_;
};

}  // namespace game::vehicles
