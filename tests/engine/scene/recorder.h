#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

namespace engine::testing {

using Journal = std::vector<std::string>;

// A frame too short to hold a fixed step (tests that run fewer than 20 of them see no
// PhysicsStep).
constexpr float kNoStepFrame = 0.001f;

// Writes "<tag>.<callback>" to a journal for every lifecycle callback.
class Recorder : public Component {
 public:
  Recorder(Journal& journal, std::string tag) : journal_(&journal), tag_(std::move(tag)) {}

 protected:
  void OnCreate() override { Note("OnCreate"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void AfterUpdate() override { Note("AfterUpdate"); }
  void PhysicsStep() override { Note("PhysicsStep"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnFocusChanged(bool focus) override { Note(focus ? "Focus" : "Unfocus"); }
  void OnPauseChanged(bool paused) override { Note(paused ? "Pause" : "Resume"); }

  void Note(const char* what) { journal_->push_back(tag_ + "." + what); }

 private:
  Journal* journal_;
  std::string tag_;
};

// Takes what was written since the last call.
inline Journal Take(Journal& journal) {
  Journal out;
  out.swap(journal);
  return out;
}

}  // namespace engine::testing
