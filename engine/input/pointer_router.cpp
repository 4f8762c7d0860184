/*
 * Turns the frame's touches into calls on scene object handlers. Process keeps one
 * PointerEventData per finger, takes the front hit from RaycastAll at the finger's position, and
 * hands both to UpdateEnter and to the press, drag or release step that fits the touch's phase.
 * Those steps work together through that data: the press records which objects hold the press and
 * the drag, and later steps read, reassign or clear them. A touch's data lives from its landing to
 * the end of its last frame's routing.
 */
#include "engine/input/pointer_router.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/type_name.h"
#include "engine/scene/engine.h"

namespace engine::input {

void detail::ReportHandlerError(const Component& component, const std::type_info& handler,
                                const char* what) {
  log::Error("{} of {} on \"{}\" failed: {}", TypeName(handler), TypeName(typeid(component)),
             component.Object().Name(), what);
}

PointerRouter::PointerRouter(Engine& engine) : engine_(&engine), input_(&Input::Of(engine)) {
  worldRaycaster_.owner = this;
  // The list holds plain pointers, and this one points into the router itself. That works because
  // the router can't be copied.
  raycasters_.push_back(&worldRaycaster_);
  // Added after the input's own hook, so routing sees this frame's state.
  hook_ = engine.AddHook(FrameStage::Input, [this] { Process(); });
}

PointerRouter::~PointerRouter() {
  // The hook's callback captures this, so it must not outlive the router.
  engine_->RemoveHook(FrameStage::Input, hook_);
}

PointerRouter& PointerRouter::Of(Engine& engine) {
  return engine.Service<PointerRouter>(engine);
}

// The caller keeps ownership, so a raycaster has to be removed before it is destroyed. A second
// add of the same one is ignored, as it would double its hits.
void PointerRouter::AddRaycaster(const IRaycaster* raycaster) {
  if (std::find(raycasters_.begin(), raycasters_.end(), raycaster) == raycasters_.end()) {
    raycasters_.push_back(raycaster);
  }
}

void PointerRouter::RemoveRaycaster(const IRaycaster* raycaster) {
  std::erase(raycasters_, raycaster);
}

void PointerRouter::WorldRaycaster::Raycast(glm::vec2 screenPosition,
                                            std::vector<RaycastResult>& out) const {
  if (!owner->worldRaycast_) return;
  std::vector<WorldHit> hits;
  owner->worldRaycast_(screenPosition, hits);
  for (const WorldHit& hit : hits) {
    if (hit.object == nullptr || !hit.object->ActiveInHierarchy()) continue;
    // Colliders that nothing listens to do not stop the pointer.
    if (GetEventHandler<IPointerHandlerBase>(hit.object) == nullptr) continue;
    RaycastResult r;
    // This is the collider's own object even when the handler sits on an ancestor; the later steps
    // climb the hierarchy themselves. Sorting order and depth stay 0, so distance decides between
    // world hits.
    r.object = hit.object;
    r.module = this;
    r.distance = hit.distance;
    r.worldPosition = hit.point;
    r.worldNormal = hit.normal;
    r.screenPosition = screenPosition;
    r.camera = hit.camera;
    out.push_back(r);
  }
}

std::vector<RaycastResult> PointerRouter::RaycastAll(glm::vec2 screenPosition) const {
  std::vector<RaycastResult> results;
  for (const IRaycaster* r : raycasters_) r->Raycast(screenPosition, results);
  // Priority outranks distance: an interface hit (100) comes before a world hit (0) however near
  // the collider is. Two world hits at distances 3 and 8 tie on everything else, so the one at 3
  // leads. Full ties keep the order in which the raycasters reported them.
  std::stable_sort(results.begin(), results.end(),
                   [](const RaycastResult& a, const RaycastResult& b) {
                     const int pa = a.module ? a.module->Priority() : 0;
                     const int pb = b.module ? b.module->Priority() : 0;
                     if (pa != pb) return pa > pb;
                     if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
                     if (a.depth != b.depth) return a.depth > b.depth;
                     return a.distance < b.distance;
                   });
  return results;
}

bool PointerRouter::IsPointerOverInterface(glm::vec2 screenPosition) const {
  const auto results = RaycastAll(screenPosition);
  // The front hit has the highest priority, so if it isn't an interface hit, none is.
  return !results.empty() && results.front().module != nullptr &&
         results.front().module->Priority() >= kInterfaceRaycastPriority;
}

void PointerRouter::SetSelected(SceneObject* object) {
  SceneObject* old = selected_.Get();
  if (old == object) return;
  // Stored before the handlers run, so a handler that asks for the selection sees the new object,
  // and one that selects the same object again returns early. Either side may be null; Execute
  // then does nothing.
  selected_ = object;
  Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

// The result points into the map, so it must not be kept past the frame in which the touch ends.
const PointerEventData* PointerRouter::Pointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

void PointerRouter::Process() {
  // Objects that handlers destroy keep their memory until routing is over.
  SceneManager::DispatchScope scope(engine_->Scenes());
  for (const Touch& touch : input_->Touches()) {
    if (touch.phase == TouchPhase::Began) {
      pointers_[touch.fingerId] = PointerEventData{};
      pointers_[touch.fingerId].pointerId = touch.fingerId;
      // Starting at the landing point makes the delta computed below zero, not a jump from the
      // origin.
      pointers_[touch.fingerId].position = touch.position;
    }
    auto it = pointers_.find(touch.fingerId);
    if (it == pointers_.end()) continue;  // landed before the pointer router existed
    PointerEventData& data = it->second;
    data.used = false;
    data.delta = touch.position - data.position;
    data.position = touch.position;
    // Cast again for every touch in every frame, also during a drag, so that enter, exit and drop
    // go by what is under the pointer now.
    const auto hits = RaycastAll(touch.position);
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    SceneObject* current = data.pointerCurrentRaycast.object.Get();

    if (touch.phase == TouchPhase::Began) {
      // Enter comes before the press, so an object learns that the pointer is over it before it
      // gets pointer down.
      UpdateEnter(data, current);
      ProcessPress(data, current);
      continue;
    }
    if (!IsFinished(touch.phase)) {
      UpdateEnter(data, current);
      ProcessDrag(data);
      continue;
    }
    // Deliver the last movement before the release.
    ProcessDrag(data);
    ProcessRelease(data, current, touch.phase == TouchPhase::Cancelled);
    // Exit handlers run after up, click, drop and end-drag. Passing null makes the whole hovered
    // chain exit.
    UpdateEnter(data, nullptr);
    pointers_.erase(it);
  }
  // Pointers whose touch vanished without an end (should not happen) are dropped quietly.
  std::erase_if(pointers_, [&](const auto& entry) {
    const auto& touches = input_->Touches();
    return std::none_of(touches.begin(), touches.end(),
                        [&](const Touch& t) { return t.fingerId == entry.first; });
  });
}

void PointerRouter::ProcessPress(PointerEventData& data, SceneObject* current) {
  data.eligibleForClick = true;
  data.delta = glm::vec2(0.0f);
  data.dragging = false;
  data.useDragThreshold = true;
  data.pressPosition = data.position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;

  // A press anywhere but on the selected object (or its select handler) ends the selection.
  if (GetEventHandler<ISelectHandler>(current) != selected_.Get()) SetSelected(nullptr);

  SceneObject* pressed = ExecuteHierarchy<IPointerDownHandler>(
      current, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  // An object that handles only clicks must still hold the press, or the release would find
  // nothing to click.
  if (pressed == nullptr) pressed = GetEventHandler<IPointerClickHandler>(current);
  data.pointerPress = pressed;
  data.rawPointerPress = current;
  // The drag target is chosen once, at the press, and stays the same wherever the pointer goes. It
  // may be an ancestor of the pressed object, such as a scrolling list around a button.
  SceneObject* drag = GetEventHandler<IDragHandler>(current);
  data.pointerDrag = drag;
  // Must follow the reset of useDragThreshold above, since the handler may turn it off and
  // ProcessDrag reads it later.
  Execute<IDragCandidateHandler>(drag, [&](IDragCandidateHandler& h) { h.OnDragCandidate(data); });
}

void PointerRouter::ProcessDrag(PointerEventData& data) {
  SceneObject* drag = data.pointerDrag.Get();
  // A pointer that rests for a frame sends no drag event, even in the middle of a drag.
  if (drag == nullptr || !data.IsPointerMoving()) return;
  if (!data.dragging) {
    // Measured from the press, so slow movement adds up over frames. With the default threshold of
    // 10, an offset of (6, 8) gives 36 + 64 = 100 and starts the drag, while (6, 7) gives 85 and
    // waits.
    const glm::vec2 moved = data.position - data.pressPosition;
    const bool past = !data.useDragThreshold ||
                      moved.x * moved.x + moved.y * moved.y >= dragThreshold_ * dragThreshold_;
    if (!past) return;
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    // Set after OnBeginDrag, so that handler still sees dragging as false.
    data.dragging = true;
    // A press that became a drag is no longer a click.
    data.eligibleForClick = false;
  }
  // A drag takes the press away from another object: it is released and will not click.
  SceneObject* pressed = data.pointerPress.Get();
  // When the same object holds both press and drag, it keeps the press and gets its pointer up at
  // the release instead.
  if (pressed != nullptr && pressed != drag) {
    Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
  }
  Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

void PointerRouter::ProcessRelease(PointerEventData& data, SceneObject* current, bool cancelled) {
  SceneObject* pressed = data.pointerPress.Get();
  // Runs for a cancelled touch too, so a pressed object can return to rest. After a drag has taken
  // the press away, pressed is null and no second pointer up is sent.
  Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  SceneObject* clickHandler = GetEventHandler<IPointerClickHandler>(current);
  // Compares handler objects, not the exact things hit: pressing a button's icon and lifting over
  // its label still clicks, as both lead up to the button. If a child took the pointer down and
  // only its parent handles clicks, the two differ and there is no click.
  if (!cancelled && pressed != nullptr && pressed == clickHandler && data.eligibleForClick) {
    Execute<IPointerClickHandler>(pressed,
                                  [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  } else if (!cancelled && data.dragging) {
    // Drop comes before end-drag, while pointerDrag and dragging are still set, so the receiver
    // can tell what is being dropped.
    ExecuteHierarchy<IDropHandler>(current, [&](IDropHandler& h) { h.OnDrop(data); });
  }
  data.eligibleForClick = false;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  if (SceneObject* drag = data.pointerDrag.Get(); drag != nullptr && data.dragging) {
    Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  }
  data.dragging = false;
  data.pointerDrag = nullptr;
}

namespace {
// Lists the object and its ancestors, deepest first; null gives an empty list.
std::vector<SceneObject*> Chain(SceneObject* object) {
  std::vector<SceneObject*> chain;
  for (SceneObject* o = object; o != nullptr;) {
    chain.push_back(o);
    Transform* parent = o->GetTransform().Parent();
    o = parent ? &parent->Object() : nullptr;
  }
  return chain;
}
bool Contains(const std::vector<SceneObject*>& v, SceneObject* o) {
  return std::find(v.begin(), v.end(), o) != v.end();
}
}  // namespace

void PointerRouter::UpdateEnter(PointerEventData& data, SceneObject* current) {
  SceneObject* old = data.pointerEnter.Get();
  if (old == current) return;
  // Both chains are built before any handler runs, so a handler that reparents objects can't alter
  // this walk. If X and Y are children of A, moving from X to Y exits X, enters Y and leaves A
  // alone. The first shared object ends each loop, because everything above it is shared too.
  const auto oldChain = Chain(old);
  const auto newChain = Chain(current);
  for (SceneObject* o : oldChain) {
    if (Contains(newChain, o)) break;
    Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
  }
  // Switched between the two loops: exit handlers still find the old object here, enter handlers
  // the new one.
  data.pointerEnter = current;
  for (SceneObject* o : newChain) {
    if (Contains(oldChain, o)) break;
    Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
  }
}

}  // namespace engine::input
