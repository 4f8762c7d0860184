/*
 * Switches toggles and coordinates those that share a group. Clicks and the public setters lead to
 * Set, which can refuse to turn off a group's last active toggle, and otherwise has the group turn
 * the others off before it updates the check graphic and raises the event. Toggle and group refer
 * to each other, so each removes the other's link when destroyed.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

namespace engine::ui {

void Toggle::SetIsOn(bool value) {
  Set(value, true);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  Set(value, false);
}

void Toggle::Set(bool value, bool notify) {
  if (value == isOn_) return;
  ToggleGroup* group = group_.Get();
  // The last toggle on in a group that needs one stays on.
  if (!value && group != nullptr && !group->AllowSwitchOff()) {
    // isOn_ has not changed yet, so this toggle is still in the list.
    const auto on = group->ActiveToggles();
    if (on.size() == 1 && on.front() == this) return;
  }
  isOn_ = value;
  // The others are turned off first, so their events precede this toggle's own.
  if (value && group != nullptr) group->NotifyToggleOn(*this, notify);
  UpdateCheck();
  if (notify) onValueChanged(isOn_);
}

void Toggle::SetCheckGraphic(Graphic* graphic) {
  graphic_ = graphic;
  UpdateCheck();
}

void Toggle::UpdateCheck() const {
  if (Graphic* g = graphic_.Get()) g->SetEnabled(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
  // Leaves the old group first, so a toggle is not listed in two groups.
  if (ToggleGroup* old = group_.Get()) old->Remove(*this);
  group_ = group;
  if (group == nullptr) return;
  group->Add(*this);
  if (isOn_) group->NotifyToggleOn(*this, true);
  // If no member is on, this turns on the earliest live one, which need not be the toggle that
  // just joined.
  group->EnsureValidState();
}

void Toggle::OnPointerClick(input::PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  UpdateCheck();
}

void Toggle::OnDestroy() {
  if (ToggleGroup* group = group_.Get()) group->Remove(*this);
}

bool ToggleGroup::AnyTogglesOn() const {
  return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> on;
  for (Toggle* t : Live()) {
    if (t->IsOn()) on.push_back(t);
  }
  return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  const bool allow = allowSwitchOff_;
  // Lifted for the loop, since Set would otherwise refuse to turn off the last active toggle.
  allowSwitchOff_ = true;
  for (Toggle* t : Live()) t->Set(false, notify);
  allowSwitchOff_ = allow;
}

std::vector<Toggle*> ToggleGroup::Live() const {
  std::vector<Toggle*> live;
  for (const Ref<Toggle>& ref : toggles_) {
    if (Toggle* t = ref.Get()) live.push_back(t);
  }
  return live;
}

void ToggleGroup::Add(Toggle& toggle) {
  Ref<Toggle> ref(&toggle);
  if (std::find(toggles_.begin(), toggles_.end(), ref) == toggles_.end()) toggles_.push_back(ref);
}

void ToggleGroup::Remove(Toggle& toggle) {
  // Also drops references whose toggle no longer exists.
  std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
  for (Toggle* t : Live()) {
    if (t == &toggle || !t->IsOn()) continue;
    // Writes the flag directly, bypassing the stay-on rule and group handling in Set.
    t->isOn_ = false;
    t->UpdateCheck();
    if (notify) t->onValueChanged(false);
  }
}

void ToggleGroup::EnsureValidState() {
  const std::vector<Toggle*> live = Live();
  if (allowSwitchOff_ || live.empty() || AnyTogglesOn()) return;
  live.front()->SetIsOn(true);
}

void ToggleGroup::OnDestroy() {
  // Surviving toggles become ungrouped and can then be switched off freely.
  for (Toggle* t : Live()) t->group_ = nullptr;
  toggles_.clear();
}

}  // namespace engine::ui
