/*
 * Binds the virtual handlers to the events of the CarView beside this component, from creation to
 * destruction. The bound view is kept in its own Ref, so disconnecting goes to that view even when
 * the public carView field has since been changed.
 */
#include "game/vehicles/navigation/car_navigation.h"

#include "engine/scene/scene_object.h"
#include "game/vehicles/car/car_view.h"

namespace game::vehicles {

void CarNavigation::OnCreate() {
  carView = Attached<CarView>();
  Connect(true);
}

void CarNavigation::OnDestroy() {
  Connect(false);
}

void CarNavigation::Connect(bool connect) {
  if (connect && carView != nullptr) {
    connected_ = carView;
    carView->onCarEngineStart.Add(this, &CarNavigation::OnCarEngineStartHandler);
    carView->onCarEngineStop.Add(this, &CarNavigation::OnCarEngineStopHandler);
    carView->onCarLoad.Add(this, &CarNavigation::OnCarLoadHandler);
    carView->onRoadSideChange.Add(this, &CarNavigation::OnRoadSideChangeHandler);
  } else if (CarView* car = connected_.Get()) {
    // The Ref yields null when nothing is connected, so a repeated disconnect does nothing.
    car->onCarEngineStart.RemoveAll(this);
    car->onCarEngineStop.RemoveAll(this);
    car->onCarLoad.RemoveAll(this);
    car->onRoadSideChange.RemoveAll(this);
    connected_ = nullptr;
  }
}

}  // namespace game::vehicles
