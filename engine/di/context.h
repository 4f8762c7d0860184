#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/di/container.h"

namespace engine::di {

// A composition root: declares bindings into a container.
class Installer {
 public:
  virtual ~Installer() = default;
  virtual void InstallBindings(Container& container) = 0;
};

// An installer from a function, for small compositions and tests.
class FunctionInstaller : public Installer {
 public:
  explicit FunctionInstaller(std::function<void(Container&)> fn) : fn_(std::move(fn)) {}
  void InstallBindings(Container& container) override { fn_(container); }

 private:
  std::function<void(Container&)> fn_;
};

// The composition of one scene, attached to the scene by its builder (scene.Extension<
// SceneContext>()). When the scene is composed, before any of its components is awoken,
// a container is made whose parent is the project container (or the container of the scene
// named by SetParentScene, which must be open), the installers run in order, the scene's
// IInjectable components (inactive ones too) are injected and the eager and hooked objects
// are made; when the scene has been activated the container initialises; when the scene is
// unloaded its flows are cancelled (Cancellation()), then its objects get their destroy
// callbacks, then the container is disposed while the objects are still in memory (a dispose
// hook may unsubscribe from a scene component it was given), then the objects are freed.
// A failing composition (a missing binding, a missing parent) is logged and thrown: the
// scene is removed without any of its components awoken, and the load reports the error.
class SceneContext {
 public:
  void AddInstaller(std::shared_ptr<Installer> installer) {
    installers_.push_back(std::move(installer));
  }
  void AddInstaller(std::function<void(Container&)> fn) {
    installers_.push_back(std::make_shared<FunctionInstaller>(std::move(fn)));
  }
  void SetParentScene(std::string sceneName) { parentScene_ = std::move(sceneName); }
  const std::optional<std::string>& ParentScene() const { return parentScene_; }

  // Null before the scene is composed.
  Container* GetContainer() const { return container_.get(); }
  // The error that stopped the composition, empty when it succeeded.
  const std::string& CompositionError() const { return error_; }
  // Cancelled when the scene starts to unload, before any destroy callback or dispose hook.
  // Flows started by the scene's objects and container are linked to it already; pass it to
  // work that is not a flow of the scene (the empty token before the scene is composed).
  async::CancellationToken Cancellation() const;

 private:
  friend class DiSystem;
  std::vector<std::shared_ptr<Installer>> installers_;
  std::optional<std::string> parentScene_;
  std::unique_ptr<Container> container_;
  std::string error_;
  Scene* scene_ = nullptr;
};

// Wires containers into the engine: the project container, the scene containers, and their
// per-frame hooks. An engine service; Attach makes it.
class DiSystem {
 public:
  explicit DiSystem(Engine& engine);
  ~DiSystem();
  DiSystem(const DiSystem&) = delete;
  DiSystem& operator=(const DiSystem&) = delete;

  static DiSystem& Attach(Engine& engine);

  Container& Project() { return *project_; }
  // Runs the project's installers, makes its eager objects and initialises it. Throws the
  // container's error when a binding is missing.
  void ComposeProject(const std::vector<std::shared_ptr<Installer>>& installers);

  // The container of an open scene, or null.
  Container* SceneContainer(const std::string& sceneName) const;

 private:
  void Compose(Scene& scene);
  void Activate(Scene& scene);
  void Unloaded(Scene& scene);

  Engine* engine_;
  std::unique_ptr<Container> project_;
  std::vector<Container*> live_;  // scene containers in composition order
  std::vector<EventToken> hooks_;
  std::vector<EventToken> sceneEvents_;
};

}  // namespace engine::di
