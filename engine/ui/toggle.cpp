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
    const auto on = group->ActiveToggles();
    if (on.size() == 1 && on.front() == this) return;
  }
  isOn_ = value;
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
  if (ToggleGroup* old = group_.Get()) old->Remove(*this);
  group_ = group;
  if (group == nullptr) return;
  group->Add(*this);
  if (isOn_) group->NotifyToggleOn(*this, true);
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
  for (const Ref<Toggle>& t : toggles_) {
    if (t && t->IsOn()) on.push_back(t.Get());
  }
  return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  const bool allow = allowSwitchOff_;
  allowSwitchOff_ = true;
  for (const Ref<Toggle>& t : std::vector<Ref<Toggle>>(toggles_)) {
    if (t) t->Set(false, notify);
  }
  allowSwitchOff_ = allow;
}

void ToggleGroup::Add(Toggle& toggle) {
  Ref<Toggle> ref(&toggle);
  if (std::find(toggles_.begin(), toggles_.end(), ref) == toggles_.end()) toggles_.push_back(ref);
}

void ToggleGroup::Remove(Toggle& toggle) {
  std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
  for (const Ref<Toggle>& t : std::vector<Ref<Toggle>>(toggles_)) {
    if (!t || t.Get() == &toggle || !t->IsOn()) continue;
    t->isOn_ = false;
    t->UpdateCheck();
    if (notify) t->onValueChanged(false);
  }
}

void ToggleGroup::EnsureValidState() {
  std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
  if (allowSwitchOff_ || AnyTogglesOn() || toggles_.empty()) return;
  toggles_.front()->SetIsOn(true);
}

void ToggleGroup::OnDestroy() {
  for (const Ref<Toggle>& t : toggles_) {
    if (t) t->group_ = nullptr;
  }
  toggles_.clear();
}

}  // namespace engine::ui
