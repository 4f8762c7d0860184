#pragma once

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/event.h"
#include "engine/scene/component.h"

namespace engine::anim {

class Animator;

// A named animation with a length in seconds.
struct Clip {
  std::string name;
  float length = 1.0f;
  bool loop = true;
};

// What a state's pose hook is given every update.
struct PoseContext {
  const std::string& state;
  float time;            // seconds in the state (scaled by the playback speeds)
  float normalizedTime;  // time / clip length; grows past 1 (loops count up)
  float deltaTime;       // seconds advanced by this update
};
using PoseHook = std::function<void(Animator&, const PoseContext&)>;

struct State {
  std::string name;
  std::string clip;  // may name no clip (then its length counts as 1 s)
  float speed = 1.0f;
  // Moves the object (in its own axes, units per second) while root motion is on.
  glm::vec3 rootVelocity{0.0f};
  // Poses the object procedurally (doors, passengers); optional.
  PoseHook pose;
};

// From a state (empty: from any state) to another, when `trigger` is set, or, without a
// trigger, once the state's normalized time reaches `exitTime`.
struct Transition {
  std::string from;
  std::string to;
  std::string trigger;
  float exitTime = 1.0f;
};

// The states, clips and transitions of an animated object (a data asset; share it between
// objects).
class Controller {
 public:
  std::string name;
  std::vector<Clip> clips;
  std::vector<State> states;
  std::vector<Transition> transitions;
  std::string defaultState;  // the first state when empty

  Controller& AddClip(std::string clipName, float length, bool loop = true);
  // A state playing the clip of the same name unless `clip` is given.
  Controller& AddState(std::string stateName, std::string clip = {}, PoseHook pose = {});
  Controller& AddTransition(std::string from, std::string to, std::string trigger,
                            float exitTime = 1.0f);

  const State* FindState(const std::string& stateName) const;
  // The first clip of that exact name.
  const Clip* FindClip(const std::string& clipName) const;
};

// Plays a controller on its scene object: the current state advances every frame (scaled
// or unscaled time) by the animator's speed and the state's; triggers stay set until a
// transition takes them.
class Animator : public Component {
 public:
  enum class UpdateMode { Normal, UnscaledTime };

  void SetController(std::shared_ptr<const Controller> controller);
  const Controller* GetController() const { return controller_.get(); }
  // The controller's clips (none without a controller).
  const std::vector<Clip>& AnimationClips() const;

  // Enters the state at once, at `normalizedTime`. An unknown state logs a warning and
  // changes nothing.
  void Play(const std::string& stateName, float normalizedTime = 0.0f);
  void SetTrigger(const std::string& trigger) { triggers_.insert(trigger); }
  void ResetTrigger(const std::string& trigger) { triggers_.erase(trigger); }
  bool IsTriggerSet(const std::string& trigger) const { return triggers_.count(trigger) != 0; }

  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }
  bool ApplyRootMotion() const { return applyRootMotion_; }
  void SetApplyRootMotion(bool value) { applyRootMotion_ = value; }
  UpdateMode GetUpdateMode() const { return updateMode_; }
  void SetUpdateMode(UpdateMode mode) { updateMode_ = mode; }

  const std::string& CurrentState() const { return current_; }
  float StateTime() const { return time_; }
  float NormalizedTime() const;

  // Raised with the new state's name whenever a state is entered.
  Event<const std::string&> onStateEntered;

  // Takes a pending trigger, advances the state by `deltaTime` (times the speeds), follows an
  // exit-time transition, moves the root and calls the pose hook. Update calls it.
  void Advance(float deltaTime);

 protected:
  void OnCreate() override;
  void Update() override;

 private:
  void Enter(const std::string& stateName, float normalizedTime);
  float ClipLength(const State& state) const;
  // Caches what Advance reads of the current state (the controller is not changed while it
  // is played).
  void SetPlaying(const State* state);

  std::shared_ptr<const Controller> controller_;
  std::string current_;
  float time_ = 0.0f;
  float speed_ = 1.0f;
  bool applyRootMotion_ = false;
  UpdateMode updateMode_ = UpdateMode::Normal;
  std::set<std::string> triggers_;
  // The current state, its clip's length and its exit-time transitions in order (all of them
  // are looked at when there are more than the array holds).
  const State* playing_ = nullptr;
  float playingLength_ = 1.0f;
  static constexpr std::size_t kKeptExits = 4;
  std::array<const Transition*, kKeptExits> exits_{};
  std::size_t exitCount_ = 0;
  bool manyExits_ = false;
};

}  // namespace engine::anim
