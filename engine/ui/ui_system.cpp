/*
 * Walks the hierarchy under the enabled canvases and uses that one walk for both the frame's draw
 * list and the pointer hits. Canvases register here, get the screen size and are sorted; Traverse
 * starts at those that are not nested, and Visit carries alpha, blocking and clip down to the
 * graphics. Because drawing and hit tests share the order of the walk, a graphic drawn later gets
 * a greater depth.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/input/pointer_router.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_transform.h"

namespace engine::ui {

UiSystem::UiSystem(Engine& engine)
    : engine_(&engine),
      input_(&input::Input::Of(engine)),
      events_(&input::PointerRouter::Of(engine)) {
  events_->AddRaycaster(this);
  resizeToken_ = input_->onScreenResized.Add([this](glm::ivec2 size) {
    for (Canvas* c : canvases_) c->ApplyScreen(size);
  });
}

UiSystem::~UiSystem() {
  // The pointer router and input may already be gone at shutdown (services go in reverse order
  // of creation, and they were made first, so they are still here).
  events_->RemoveRaycaster(this);
  input_->onScreenResized.Remove(resizeToken_);
}

UiSystem& UiSystem::Of(Engine& engine) {
  return engine.Service<UiSystem>(engine);
}

void UiSystem::Register(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) {
    canvases_.push_back(&canvas);
  }
  // Runs for a canvas already listed too, so registering again re-applies the screen size and the
  // sort.
  canvas.ApplyScreen(input_->ScreenSize());
  SortCanvases();
}

void UiSystem::Unregister(Canvas& canvas) {
  std::erase(canvases_, &canvas);
}

void UiSystem::SortCanvases() {
  // Stable, so canvases with equal sorting orders keep their present sequence and do not swap
  // places between sorts.
  std::stable_sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
    return a->SortingOrder() < b->SortingOrder();
  });
}

namespace {
struct VisitState {
  float alpha = 1.0f;
  bool blocks = true;
  std::optional<Rect> clip;
};

std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
  if (!a) return b;
  const glm::vec2 lo = glm::max(a->Min(), b.Min());
  // The outer max keeps disjoint rectangles from getting a negative size: 0..10 against 20..30
  // gives lo 20 and hi 20, an empty clip.
  const glm::vec2 hi = glm::max(lo, glm::min(a->Max(), b.Max()));
  return Rect::MinMax(lo, hi);
}

// `state` is a copy, so what a group or mask changes here reaches the children but not the
// siblings. Groups are applied before the graphics because they also affect graphics on their own
// object.
template <class F>
void Visit(const SceneObject& object, VisitState state, const Canvas& canvas, F& f) {
  if (!object.ActiveInHierarchy()) return;
  const UiTransform* rt = object.Attached<UiTransform>();
  // Objects without a rectangle hold nothing to draw; their children may.
  if (rt != nullptr) {
    const UiTransform::Parts& parts = rt->GetParts();
    for (const UiGroup* group : parts.groups) {
      if (!group->IsActiveAndEnabled()) continue;
      // Such a group replaces the inherited values: under an alpha of 0.5, its own 0.8 stays 0.8
      // instead of becoming 0.4. The clip is still inherited.
      if (group->IgnoreParentGroups()) {
        state.alpha = group->Alpha();
        state.blocks = group->BlocksRaycasts();
      } else {
        state.alpha *= group->Alpha();
        state.blocks = state.blocks && group->BlocksRaycasts();
      }
    }
    for (const Graphic* graphic : parts.graphics) {
      if (graphic->IsActiveAndEnabled()) f(*graphic, state, canvas);
    }
    // A mask clips the children, not the mask's own graphic.
    for (const RectMask* mask : parts.masks) {
      if (mask->IsActiveAndEnabled()) state.clip = Intersect(state.clip, rt->WorldRect());
    }
  }
  for (const Transform* child : object.GetTransform().Children()) {
    Visit(child->Object(), state, canvas, f);
  }
}
}  // namespace

template <class F>
void UiSystem::Traverse(F&& visitGraphic) const {
  for (const Canvas* canvas : canvases_) {
    if (!canvas->IsActiveAndEnabled() || canvas->IsNested()) continue;
    Visit(canvas->Object(), VisitState{}, *canvas, visitGraphic);
  }
}

DrawList UiSystem::BuildDrawList() const {
  DrawList list;
  Traverse([&](const Graphic& g, const VisitState& state, const Canvas&) {
    if (state.alpha <= 0.0f) return;
    DrawContext context;
    context.alpha = state.alpha;
    context.clip = state.clip;
    g.Populate(list, context);
  });
  return list;
}

void UiSystem::Raycast(glm::vec2 screenPosition, std::vector<input::RaycastResult>& out) const {
  int depth = 0;
  Traverse([&](const Graphic& g, const VisitState& state, const Canvas& canvas) {
    // Counted before the tests, so depth is the place in draw order, not the number of hits, and
    // it runs on from one canvas to the next.
    ++depth;
    if (!g.RaycastTarget() || !state.blocks) return;
    if (state.clip && !state.clip->Contains(screenPosition)) return;
    const UiTransform* rt = g.GetUiTransform();
    if (rt == nullptr || !rt->ContainsWorldPoint(screenPosition)) return;
    input::RaycastResult r;
    r.object = &g.Object();
    r.module = this;
    r.screenPosition = screenPosition;
    r.worldPosition = glm::vec3(screenPosition, 0.0f);
    r.sortingOrder = canvas.SortingOrder();
    r.depth = depth;
    out.push_back(r);
  });
}

}  // namespace engine::ui
