#pragma once

#include <exception>
#include <map>
#include <typeinfo>
#include <vector>

#include "engine/core/event.h"
#include "engine/input/handlers.h"
#include "engine/input/input.h"
#include "engine/input/raycaster.h"
#include "engine/scene/scene_manager.h"

namespace engine {
class Engine;
}

namespace engine::input {

// Sends pointer events to what lies under each pointer. Every frame, after the input state
// is updated, each touch (the mouse is one too) is raycast: the topmost interface element that
// takes pointer hits wins; when there is none, the nearest collider (through the camera
// covering the point) whose object or an ancestor has a pointer handler. Then, per pointer:
//   landing  → pointer down (else the press goes to the click handler), potential drag;
//   moving   → enter/exit as the object under it changes; begin-drag once past the drag
//              threshold (the press can no longer click; a press held by another object
//              is released), then drag;
//   lifting  → pointer up to the pressed object; click when it lifts over the same object;
//              drop and end-drag when dragging. A cancelled touch gets up and end-drag only.
class PointerRouter {
 public:
  explicit PointerRouter(Engine& engine);
  ~PointerRouter();
  PointerRouter(const PointerRouter&) = delete;
  PointerRouter& operator=(const PointerRouter&) = delete;

  // The engine's pointer router (made on first use; it makes the engine's Input first).
  static PointerRouter& Of(Engine& engine);

  Input& GetInput() const { return *input_; }

  void AddRaycaster(const IRaycaster* raycaster);
  void RemoveRaycaster(const IRaycaster* raycaster);
  void SetWorldRaycast(WorldRaycast raycast) { worldRaycast_ = std::move(raycast); }
  bool HasWorldRaycast() const { return static_cast<bool>(worldRaycast_); }

  // Pixels a pointer must move from its press before a drag begins.
  float DragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

  // Every hit at a point, front first; world hits only for objects with pointer handlers.
  std::vector<RaycastResult> RaycastAll(glm::vec2 screenPosition) const;
  // Whether an interface element takes pointer hits at the point.
  bool IsPointerOverInterface(glm::vec2 screenPosition) const;

  // The selected object (a text field being edited); selecting notifies the old and new
  // objects' select handlers. A press on anything else clears the selection.
  SceneObject* Selected() const { return selected_.Get(); }
  void SetSelected(SceneObject* object);

  // Data of a pointer that is down, or nullptr.
  const PointerEventData* Pointer(int pointerId) const;

  // Runs one frame of routing (the engine does this in its input stage).
  void Process();

 private:
  struct WorldRaycaster final : IRaycaster {
    const PointerRouter* owner = nullptr;
    int Priority() const override { return kWorldRaycastPriority; }
    void Raycast(glm::vec2 screenPosition, std::vector<RaycastResult>& out) const override;
  };

  void ProcessPress(PointerEventData& data, SceneObject* current);
  void ProcessDrag(PointerEventData& data);
  void ProcessRelease(PointerEventData& data, SceneObject* current, bool cancelled);
  void UpdateEnter(PointerEventData& data, SceneObject* current);

  Engine* engine_ = nullptr;
  Input* input_ = nullptr;
  EventToken hook_;
  std::vector<const IRaycaster*> raycasters_;
  WorldRaycaster worldRaycaster_;
  WorldRaycast worldRaycast_;
  float dragThreshold_ = 10.0f;
  std::map<int, PointerEventData> pointers_;
  Ref<SceneObject> selected_;
};

namespace detail {
// Logs a pointer handler's exception with the handler and the component.
void ReportHandlerError(const Component& component, const std::type_info& handler,
                        const char* what);
}  // namespace detail

// Calls `f(handler)` for every enabled component of `object` that implements `Handler`.
// Returns whether there was one. Each handler is checked just before its call (an earlier one
// may have disabled or destroyed it); objects destroyed meanwhile keep their memory until the
// calls are over; an exception is logged and the other handlers still run. Flows a handler
// starts belong to its component's scene.
template <class Handler, class F>
bool Execute(SceneObject* object, F&& f) {
  if (object == nullptr) return false;
  SceneManager& manager = object->Manager();
  SceneManager::DispatchScope scope(manager);
  std::vector<Handler*> handlers;
  object->AllAttached<Handler>(handlers);
  bool any = false;
  for (Handler* h : handlers) {
    auto* component = dynamic_cast<Component*>(h);
    if (component == nullptr || !component->IsActiveAndEnabled()) continue;
    any = true;
    SceneManager::SceneScope running(manager, &component->Object().GetScene());
    try {
      f(*h);
    } catch (const std::exception& e) {
      detail::ReportHandlerError(*component, typeid(Handler), e.what());
    } catch (...) {
      detail::ReportHandlerError(*component, typeid(Handler), "unknown exception");
    }
  }
  return any;
}

// Whether `object` has an enabled component implementing `Handler`.
template <class Handler>
bool HasHandler(const SceneObject& object) {
  std::vector<Handler*> handlers;
  object.AllAttached<Handler>(handlers);
  for (Handler* h : handlers) {
    auto* component = dynamic_cast<Component*>(h);
    if (component != nullptr && component->IsActiveAndEnabled()) return true;
  }
  return false;
}

// The first object from `object` upwards that handles `Handler`, or nullptr.
template <class Handler>
SceneObject* GetEventHandler(SceneObject* object) {
  for (SceneObject* o = object; o != nullptr;) {
    if (HasHandler<Handler>(*o)) return o;
    Transform* parent = o->GetTransform().Parent();
    o = parent ? &parent->Object() : nullptr;
  }
  return nullptr;
}

// Executes on the first object from `object` upwards that handles `Handler`; returns it.
template <class Handler, class F>
SceneObject* ExecuteHierarchy(SceneObject* object, F&& f) {
  SceneObject* target = GetEventHandler<Handler>(object);
  Execute<Handler>(target, f);
  return target;
}

}  // namespace engine::input
