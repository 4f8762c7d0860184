/*
 * Runs a state machine over a shared, read-only controller. Entering a state caches its pointer,
 * clip length and exit-time transitions, so that a normal frame needs no lookup by name. Each
 * update then handles triggers, time, exits, root motion and the pose hook, in that order. The
 * cached pointers point into the controller, so its lists must not change while it plays.
 */
#include "engine/anim/animator.h"

#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"

namespace engine::anim {

Controller& Controller::AddClip(std::string clipName, float length, bool loop) {
  clips.push_back({std::move(clipName), length, loop});
  return *this;
}

Controller& Controller::AddState(std::string stateName, std::string clip, PoseHook pose) {
  State state;
  // The clip must be set before the next line moves `stateName` away, since an empty clip falls
  // back to that name.
  state.clip = clip.empty() ? stateName : std::move(clip);
  state.name = std::move(stateName);
  state.pose = std::move(pose);
  states.push_back(std::move(state));
  return *this;
}

Controller& Controller::AddTransition(std::string from, std::string to, std::string trigger,
                                      float exitTime) {
  transitions.push_back({std::move(from), std::move(to), std::move(trigger), exitTime});
  return *this;
}

const State* Controller::FindState(const std::string& stateName) const {
  for (const State& s : states) {
    if (s.name == stateName) return &s;
  }
  return nullptr;
}

const Clip* Controller::FindClip(const std::string& clipName) const {
  for (const Clip& c : clips) {
    if (c.name == clipName) return &c;
  }
  return nullptr;
}

void Animator::SetController(std::shared_ptr<const Controller> controller) {
  controller_ = std::move(controller);
  current_.clear();
  // The cached state belongs to the old controller, so it is dropped before anything can read it.
  SetPlaying(nullptr);
  time_ = 0.0f;
  triggers_.clear();
  if (Created()) OnCreate();
}

const std::vector<Clip>& Animator::AnimationClips() const {
  static const std::vector<Clip> none;
  return controller_ ? controller_->clips : none;
}

void Animator::OnCreate() {
  // The check on `current_` makes repeated calls harmless and keeps a state that Play entered
  // before creation.
  if (!controller_ || !current_.empty() || controller_->states.empty()) return;
  const std::string& first = controller_->defaultState.empty() ? controller_->states.front().name
                                                               : controller_->defaultState;
  Enter(first, 0.0f);
}

void Animator::Play(const std::string& stateName, float normalizedTime) {
  if (!controller_ || !controller_->FindState(stateName)) {
    log::Warning("Animator on {}: state could not be found: {}", Object().Name(), stateName);
    return;
  }
  Enter(stateName, normalizedTime);
}

float Animator::ClipLength(const State& state) const {
  const Clip* clip = controller_->FindClip(state.clip);
  // A missing clip or a length of zero or less counts as 1 s, so divisions by `playingLength_`
  // never meet zero.
  return clip && clip->length > 0.0f ? clip->length : 1.0f;
}

float Animator::NormalizedTime() const {
  if (!controller_) return 0.0f;
  return playing_ ? time_ / playingLength_ : 0.0f;
}

void Animator::SetPlaying(const State* state) {
  playing_ = state;
  playingLength_ = state ? ClipLength(*state) : 1.0f;
  exitCount_ = 0;
  manyExits_ = false;
  if (!state) return;
  for (const Transition& t : controller_->transitions) {
    // Needs `current_` to be set already. An exit-time transition must name its state in `from`;
    // an empty `from` matches only in the trigger pass.
    if (!t.trigger.empty() || t.from != current_) continue;
    if (exitCount_ == kKeptExits) {
      // With a fifth exit the array is too small, and Advance scans the controller's whole list
      // instead.
      manyExits_ = true;
      break;
    }
    exits_[exitCount_++] = &t;
  }
}

void Animator::Enter(const std::string& stateName, float normalizedTime) {
  const State* state = controller_->FindState(stateName);
  if (!state) return;
  current_ = stateName;
  SetPlaying(state);
  // SetPlaying has just updated the length: 0.5 of a 2 s clip starts at 1 s.
  time_ = normalizedTime * playingLength_;
  // Handlers may enter another state and change `current_`, so they get a copy.
  const std::string entered = current_;
  onStateEntered(entered);
}

void Animator::Update() {
  const Clock& clock = GetEngine().GetClock();
  Advance(updateMode_ == UpdateMode::Normal ? clock.DeltaTime() : clock.UnscaledDeltaTime());
}

void Animator::Advance(float deltaTime) {
  if (!controller_) return;
  if (current_.empty()) OnCreate();
  if (!triggers_.empty()) {
    // The controller's order decides which trigger wins, not the order of setting. One is taken
    // per call and the others stay pending. It is erased before Enter, so a handler can set it
    // again.
    for (const Transition& t : controller_->transitions) {
      if (t.trigger.empty() || !IsTriggerSet(t.trigger)) continue;
      if (!t.from.empty() && t.from != current_) continue;
      triggers_.erase(t.trigger);
      Enter(t.to, 0.0f);
      break;
    }
  }
  const State* state = playing_;
  if (!state) return;
  const float step = deltaTime * speed_ * state->speed;
  // A state entered by a trigger already advances in this call, while one entered by an exit below
  // starts at 0, dropping any overshoot: leaving a 1 s clip at 1.03 s does not carry over 0.03 s.
  time_ += step;
  const auto exitReached = [&](const Transition& t) {
    if (time_ / playingLength_ < t.exitTime) return false;
    Enter(t.to, 0.0f);
    // Enter and its handlers can replace the playing state, even with none, hence the reload here
    // and the null check below.
    state = playing_;
    return true;
  };
  if (manyExits_) {
    for (const Transition& t : controller_->transitions) {
      if (!t.trigger.empty() || t.from != current_) continue;
      if (exitReached(t)) break;
    }
  } else {
    for (std::size_t i = 0; i < exitCount_; ++i) {
      if (exitReached(*exits_[i])) break;
    }
  }
  if (!state) return;
  if (applyRootMotion_ && state->rootVelocity != glm::vec3(0.0f)) {
    GetTransform().Translate(state->rootVelocity * step, false);
  }
  if (state->pose) {
    // PoseContext holds the name by reference, so this copy must live until the hook returns.
    const std::string name = state->name;
    state->pose(*this, PoseContext{name, time_, time_ / playingLength_, step});
  }
}

}  // namespace engine::anim
