#pragma once

#include <vector>

#include "engine/core/event.h"
#include "engine/scene/ref.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class ToggleGroup;

// An on/off control: a click flips it; its graphic (a check mark) shows only while it is on.
// In a group, turning one on turns the others off.
class Toggle : public Selectable, public input::IPointerClickHandler {
 public:
  // Raised with the new value whenever it changes (not by SetIsOnWithoutNotify).
  Event<bool> onValueChanged;

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);

  Graphic* CheckGraphic() const { return graphic_.Get(); }
  void SetCheckGraphic(Graphic* graphic);
  ToggleGroup* Group() const { return group_.Get(); }
  // Joins `group` (or leaves any with nullptr). Joining while on turns the others off.
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(input::PointerEventData& data) override;

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  void UpdateCheck() const;

  bool isOn_ = false;
  Ref<Graphic> graphic_;
  Ref<ToggleGroup> group_;
};

// Keeps at most one of its toggles on. Unless switching off is allowed, clicking the toggle
// that is on leaves it on, and the first toggle to join is turned on when none is.
class ToggleGroup : public Component {
 public:
  bool AllowSwitchOff() const { return allowSwitchOff_; }
  void SetAllowSwitchOff(bool value) { allowSwitchOff_ = value; }

  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  const std::vector<Ref<Toggle>>& Toggles() const { return toggles_; }
  // Turns every toggle off (even when switching off is not allowed).
  void SetAllTogglesOff(bool notify = true);

 protected:
  void OnDestroy() override;

 private:
  friend class Toggle;
  void Add(Toggle& toggle);
  void Remove(Toggle& toggle);
  // `toggle` turned on: turn the others off.
  void NotifyToggleOn(Toggle& toggle, bool notify);
  void EnsureValidState();
  // The toggles still alive, in joining order (a copy, safe to change the group while used).
  std::vector<Toggle*> Live() const;

  std::vector<Ref<Toggle>> toggles_;
  bool allowSwitchOff_ = false;
};

}  // namespace engine::ui
