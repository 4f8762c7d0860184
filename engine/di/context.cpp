/*
 * Ties container lifetimes to the engine: one project container lives as long as the system, and a
 * composed scene gets its own, held in its SceneContext. Scene events take that container through
 * Compose, Activate and Unloaded in turn, while frame hooks pass ticks to the project container
 * and then to those in live_. The context's error text links the steps, since a scene whose
 * composition failed is not initialised later.
 */
#include "engine/di/context.h"

#include <algorithm>

#include "engine/async/scheduler.h"
#include "engine/core/log.h"

namespace engine::di {

async::CancellationToken SceneContext::Cancellation() const {
  return scene_ ? async::SceneFlows::Of(*scene_).Token() : async::CancellationToken{};
}

DiSystem::DiSystem(Engine& engine)
    : engine_(&engine), project_(std::make_unique<Container>(nullptr, nullptr, "project")) {
  SceneManager& scenes = engine.Scenes();
  // The destructor removes these by position, so sceneEvents_ and hooks_ must be filled in the
  // order it expects.
  sceneEvents_.push_back(scenes.onSceneComposing.Add([this](Scene& s) { Compose(s); }));
  sceneEvents_.push_back(scenes.onSceneActivated.Add([this](Scene& s) { Activate(s); }));
  sceneEvents_.push_back(scenes.onSceneUnloaded.Add([this](Scene& s) { Unloaded(s); }));
  // Turns a container method into a frame hook: the project goes first, then scenes in composition
  // order, so a parent ticks before the scenes composed under it.
  auto each = [this](auto member) {
    return [this, member] {
      (project_.get()->*member)();
      // Containers come and go only while scenes load and unload, never during these hooks.
      for (std::size_t i = 0; i < live_.size(); ++i) (live_[i]->*member)();
    };
  };
  hooks_.push_back(engine.AddHook(FrameStage::Tick, each(&Container::Tick)));
  hooks_.push_back(engine.AddHook(FrameStage::LateTick, each(&Container::LateTick)));
  hooks_.push_back(engine.AddHook(FrameStage::FixedTick, each(&Container::FixedTick)));
  hooks_.push_back(engine.onShutdown.Add([this] { project_->Dispose(); }));
}

DiSystem::~DiSystem() {
  SceneManager& scenes = engine_->Scenes();
  scenes.onSceneComposing.Remove(sceneEvents_[0]);
  scenes.onSceneActivated.Remove(sceneEvents_[1]);
  scenes.onSceneUnloaded.Remove(sceneEvents_[2]);
  engine_->RemoveHook(FrameStage::Tick, hooks_[0]);
  engine_->RemoveHook(FrameStage::LateTick, hooks_[1]);
  engine_->RemoveHook(FrameStage::FixedTick, hooks_[2]);
  engine_->onShutdown.Remove(hooks_[3]);
  project_->Dispose();
}

DiSystem& DiSystem::Attach(Engine& engine) {
  return engine.Service<DiSystem>(engine);
}

void DiSystem::ComposeProject(const std::vector<std::shared_ptr<Installer>>& installers) {
  // Installers finish before anything is resolved here, so an eager object may depend on a binding
  // from a later installer.
  for (const auto& installer : installers) installer->InstallBindings(*project_);
  project_->ResolveEager();
  project_->Initialize();
}

Container* DiSystem::SceneContainer(const std::string& sceneName) const {
  Scene* scene = engine_->Scenes().GetSceneByName(sceneName);
  if (!scene) return nullptr;
  const SceneContext* ctx = scene->FindExtension<SceneContext>();
  return ctx ? ctx->GetContainer() : nullptr;
}

void DiSystem::Compose(Scene& scene) {
  SceneContext& ctx = scene.Extension<SceneContext>();
  Container* parent = project_.get();
  if (ctx.parentScene_) {
    parent = SceneContainer(*ctx.parentScene_);
    if (!parent) {
      // Thrown before a container is made, which leaves container_ null, so Activate and Unloaded
      // skip this scene.
      ctx.error_ = "Parent container of scene " + scene.Name() + " not found: scene " +
                   *ctx.parentScene_ + " is not open";
      log::Error("composition of scene {} failed: {}", scene.Name(), ctx.error_);
      throw ResolveError(ctx.error_);
    }
  }
  ctx.scene_ = &scene;
  ctx.container_ = std::make_unique<Container>(parent, &scene, scene.Name());
  live_.push_back(ctx.container_.get());
  try {
    // Bindings must be in place before injection, as components may ask the container for them in
    // Inject.
    for (const auto& installer : ctx.installers_) installer->InstallBindings(*ctx.container_);
    const std::vector<SceneObject*> roots = scene.RootObjects();
    for (SceneObject* root : roots) ctx.container_->InjectHierarchy(*root);
    ctx.container_->ResolveEager();
  } catch (const std::exception& e) {
    ctx.error_ = e.what();
    log::Error("composition of scene {} failed: {}", scene.Name(), ctx.error_);
    throw;
  }
}

void DiSystem::Activate(Scene& scene) {
  SceneContext* ctx = scene.FindExtension<SceneContext>();
  if (!ctx || !ctx->container_ || !ctx->error_.empty()) return;
  try {
    ctx->container_->Initialize();
  } catch (const std::exception& e) {
    // Unlike in Compose, the exception ends here; the failure stays in error_ and the log.
    ctx->error_ = e.what();
    log::Error("initialisation of scene {} failed: {}", scene.Name(), ctx->error_);
  }
}

void DiSystem::Unloaded(Scene& scene) {
  SceneContext* ctx = scene.FindExtension<SceneContext>();
  if (!ctx || !ctx->container_) return;
  // Out of live_ first, so no frame hook reaches a disposed container; the context still owns it.
  live_.erase(std::remove(live_.begin(), live_.end(), ctx->container_.get()), live_.end());
  ctx->container_->Dispose();
}

}  // namespace engine::di
