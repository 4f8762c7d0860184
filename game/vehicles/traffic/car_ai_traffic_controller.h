#pragma once

#include <memory>
#include <unordered_map>

#include <glm/vec3.hpp>

#include "engine/async/cancellation.h"
#include "engine/async/scheduler.h"
#include "engine/async/task.h"
#include "engine/di/hooks.h"
#include "engine/scene/ref.h"

namespace game::vehicles {

class CarAITrafficView;
class CarAccidentStorage;
class CarView;
class ICarAICenterController;
class ICarSpawner;

// Keeps the number of traffic cars: fills the city up at the start, one car per frame, and
// replaces every removed wreck by a new car elsewhere. Crashed cars wait in the accident
// storage; the storage's watcher hands them back to the main thread for removal.
class CarAITrafficController final : public engine::di::IInitializable,
                                     public engine::di::ITickable,
                                     public engine::di::IDisposable {
 public:
  using Dependencies = engine::di::Types<CarAITrafficView, ICarAICenterController, ICarSpawner>;

  CarAITrafficController(CarAITrafficView& trafficView, ICarAICenterController& center,
                         ICarSpawner& spawner);
  ~CarAITrafficController() override;

  void Initialize() override;
  // The stuck rule: an enrolled car that has not moved for stuckTime is cleared as a wreck;
  // one that fell below fallHeight is removed at once.
  void Tick() override;
  void Dispose() override;

  // Starts a fill-up unless one is running.
  void CheckCarTrafficSize();

  CarAccidentStorage& AccidentStorage() { return *carAccidentStorage_; }
  // Spawn attempts made by fill-ups so far.
  int FillAttempts() const { return fillAttempts_; }
  bool FillRunning() const { return cityTrafficSize_.Valid() && !cityTrafficSize_.IsCompleted(); }
  // Cars cleared by the stuck rule so far.
  int StuckCleared() const { return stuckCleared_; }
  // Cars removed by the fall rule so far.
  int FallenRemoved() const { return fallenRemoved_; }

 private:
  struct Watched {
    engine::Ref<CarView> car;
    glm::vec3 lastPosition{0.0f};
    double lastMoved = 0.0;
    bool wreck = false;
  };

  engine::async::Task<> InternalCheckTrafficSize();
  engine::async::Task<> Replace();
  void OnCarAdded(CarView& car);
  void OnCarRemoved(CarView& car);
  void OnCarCrash(CarView& car);
  void RemoveWreck(const engine::Ref<CarView>& car);

  CarAITrafficView* carTrafficView_;
  ICarAICenterController* carAiCenterController_;
  ICarSpawner* carSpawner_;
  std::unique_ptr<CarAccidentStorage> carAccidentStorage_;
  engine::async::SyncContext mainContext_;
  engine::async::Task<> cityTrafficSize_;
  engine::async::CancellationSource life_;
  // Posted removals reach the controller only while this lives.
  std::shared_ptr<CarAITrafficController*> self_;
  std::unordered_map<const CarView*, Watched> watched_;
  int fillAttempts_ = 0;
  int stuckCleared_ = 0;
  int fallenRemoved_ = 0;
  bool initialized_ = false;
  bool disposed_ = false;
};

}  // namespace game::vehicles
