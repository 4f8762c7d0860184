#pragma once

#include "engine/async/task.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"

namespace game::taxi {

// The taxi's dashboard: the free sign or the fare, the penalty, and the GPS panel.
class ICarDisplay {
 public:
  virtual ~ICarDisplay() = default;
  // Shows the fare when active, the free sign otherwise (always exactly one of them).
  virtual void SetPriceTrackerActive(bool isActive) = 0;
  virtual void SetPenaltyTrackerActive(bool isActive) = 0;
  virtual void UpdatePriceTracker(int price) = 0;
  virtual void UpdatePenaltyTracker(int price) = 0;
  // Off: the idle panel. On: the incoming call, then after a moment the navigation panel;
  // completes when the navigation panel shows.
  virtual engine::async::Task<> SetGPSTrackerActive(bool isActive) = 0;
};

struct CarDisplayData {
  engine::Ref<engine::SceneObject> navigation;
  engine::Ref<engine::SceneObject> idle;
  engine::Ref<engine::SceneObject> incomingCall;
  // Seconds the incoming call shows before the navigation panel.
  float incomingIdle = 0.2f;
  engine::Ref<engine::ui::Text> freeText;
  engine::Ref<engine::ui::Text> priceText;
  engine::Ref<engine::ui::Text> penaltyText;
};

// Missing or destroyed objects and labels are skipped, so a partial dashboard still works.
class CarPlayerDisplay final : public ICarDisplay {
 public:
  explicit CarPlayerDisplay(CarDisplayData data) : data_(data) {}

  void SetPriceTrackerActive(bool isActive) override;
  void SetPenaltyTrackerActive(bool isActive) override;
  // "$<price>".
  void UpdatePriceTracker(int price) override;
  // "0", else "-<price>".
  void UpdatePenaltyTracker(int price) override;
  engine::async::Task<> SetGPSTrackerActive(bool isActive) override;

  const CarDisplayData& Data() const { return data_; }

 private:
  CarDisplayData data_;
};

}  // namespace game::taxi
