#pragma once

#include "engine/scene/component.h"

namespace engine::anim {
class Animator;
}

namespace game::taxi {

enum class TaxiAnimations { OpenDoor = 0, CloseDoor = 1 };

// The trigger an animation sets on the cutscene taxi's animator; empty for other values.
const char* TaxiTrigger(TaxiAnimations animation);

// The cutscene taxi's look: its animator opens and closes the door.
class CutsceneTaxiView : public engine::Component {
 public:
  engine::anim::Animator* anim = nullptr;

  void DoAnimation(TaxiAnimations animation);
};

class CutsceneTaxiController : public engine::Component {
 public:
  CutsceneTaxiView* view = nullptr;

  void DoAnimation(TaxiAnimations animation);
};

}  // namespace game::taxi
