/*
 * Answers questions about the UI groups over one object by climbing from it towards the root and
 * folding together the settings of the active groups met. The climb ends early at an object with
 * an active group that ignores its parents, or when a false flag has settled the answer.
 */
#include "engine/ui/ui_group.h"

#include <algorithm>
#include <vector>

#include "engine/scene/scene_object.h"

namespace engine::ui {

void UiGroup::SetAlpha(float alpha) {
  alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

namespace {
// Calls f(group) for each counting group from `object` upwards; f returns false to stop.
template <class F>
void ForEachGroup(const SceneObject& object, F&& f) {
  std::vector<UiGroup*> groups;
  for (const Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent()) {
    groups.clear();
    t->Object().AllAttached<UiGroup>(groups);
    bool stop = false;
    for (UiGroup* g : groups) {
      if (!g->IsActiveAndEnabled()) continue;
      if (!f(*g)) return;
      stop |= g->IgnoreParentGroups();
    }
    // Checked after the loop, so the other groups on the same object still count, whatever their
    // order.
    if (stop) return;
  }
}
}  // namespace

float GroupAlpha(const SceneObject& object) {
  float alpha = 1.0f;
  ForEachGroup(object, [&](const UiGroup& g) {
    alpha *= g.Alpha();
    return true;
  });
  return alpha;
}

bool GroupsAllowInteraction(const SceneObject& object) {
  bool allowed = true;
  ForEachGroup(object, [&](const UiGroup& g) {
    allowed = g.Interactable();
    return allowed;
  });
  return allowed;
}

bool GroupsBlockRaycasts(const SceneObject& object) {
  bool blocks = true;
  ForEachGroup(object, [&](const UiGroup& g) {
    blocks = g.BlocksRaycasts();
    return blocks;
  });
  return blocks;
}

}  // namespace engine::ui
