#pragma once

#include "engine/input/pointer_event.h"

// Interfaces that components implement to receive pointer events from the pointer router.
// The pointer router calls every enabled component on the target object that implements the
// interface. The target is found by walking up from the object under the pointer to the first
// object with such a component, so a handler on a parent serves its children.
namespace engine::input {

class IPointerHandlerBase {
 public:
  virtual ~IPointerHandlerBase() = default;
};

// The pointer went down over the object.
class IPointerDownHandler : public virtual IPointerHandlerBase {
 public:
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
// The pointer that went down over the object came up (wherever it is now).
class IPointerUpHandler : public virtual IPointerHandlerBase {
 public:
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
// Pressed and released over the same object, without a drag taking the press away.
class IPointerClickHandler : public virtual IPointerHandlerBase {
 public:
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
// The pointer came over, or left, the object (or a child of it).
class IPointerEnterHandler : public virtual IPointerHandlerBase {
 public:
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler : public virtual IPointerHandlerBase {
 public:
  virtual void OnPointerExit(PointerEventData& data) = 0;
};
// At the press, before any drag: the place to turn off the drag threshold.
class IDragCandidateHandler : public virtual IPointerHandlerBase {
 public:
  virtual void OnDragCandidate(PointerEventData& data) = 0;
};
// Drags: begin once the pointer has moved past the threshold, then on every move, then end
// when the pointer comes up (or is cancelled).
class IBeginDragHandler : public virtual IPointerHandlerBase {
 public:
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler : public virtual IPointerHandlerBase {
 public:
  virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler : public virtual IPointerHandlerBase {
 public:
  virtual void OnEndDrag(PointerEventData& data) = 0;
};
// A drag ended over the object.
class IDropHandler : public virtual IPointerHandlerBase {
 public:
  virtual void OnDrop(PointerEventData& data) = 0;
};
// The object became, or stopped being, the pointer router's selected object (text fields).
class ISelectHandler : public virtual IPointerHandlerBase {
 public:
  virtual void OnSelect() = 0;
};
class IDeselectHandler : public virtual IPointerHandlerBase {
 public:
  virtual void OnDeselect() = 0;
};

}  // namespace engine::input
