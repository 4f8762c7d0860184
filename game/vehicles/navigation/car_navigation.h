#pragma once

#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace game::vehicles {

class CarView;

// Base of the lane followers. Sits beside the car's CarView and reacts to its events:
// a loaded route, engine start and stop, and road-side changes.
class CarNavigation : public engine::Component {
 public:
  // Once per loaded route, before the first target is taken.
  engine::Event<> onNavigationStart;
  // Each time a new target point is taken, the first included.
  engine::Event<> onNavigationPointChange;
  // On arrival at the end of the route.
  engine::Event<> onNavigationFinish;
  CarView* carView = nullptr;

  // Route progress from 0 to 1.
  virtual float Progress01() const = 0;
  virtual void OnRoadSideChangeHandler() {}
  virtual void OnCarLoadHandler() {}
  virtual void OnCarEngineStartHandler() {}
  virtual void OnCarEngineStopHandler() {}

  // Seconds a loaded lane path stays drawn as debug lines.
  static constexpr float kDebugPathSeconds = 10.0f;

 protected:
  // Takes the CarView of this object and connects the handlers to its events.
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void Connect(bool connect);

  engine::Ref<CarView> connected_;
};

}  // namespace game::vehicles
