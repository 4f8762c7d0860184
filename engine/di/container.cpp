/*
 * Resolves objects by type and drives their lifecycle hooks. A lookup climbs the parent chain to
 * the first container that binds the type, and Instance there runs the binding's maker, records
 * the result for ordered release and casts it to the requested contract. ResolveEager makes the
 * eager and hooked bindings and then gathers their hooks into one list per kind. Initialize, the
 * tick methods and Dispose run those lists through RunHooks, which keeps one failing hook from
 * stopping the rest.
 */
#include "engine/di/container.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine::di {

Container::Container(Container* parent, Scene* scene, std::string name)
    : parent_(parent), scene_(scene), name_(std::move(name)) {
  // Parent and child hold plain pointers to each other, neither owning the other; the destructor
  // keeps both sides in step.
  if (parent_) parent_->children_.push_back(this);
}

Container::~Container() {
  // Dispose hooks run first, while every object made here is still held.
  Dispose();
  for (Container* child : children_) {
    log::Warning("container {} goes before its child {}; the child now resolves through {}", name_,
                 child->name_, parent_ ? parent_->name_ : std::string("nothing"));
    child->parent_ = parent_;
    if (parent_) parent_->children_.push_back(child);
  }
  if (parent_) std::erase(parent_->children_, this);
  // An object's collaborators were made before it: releasing in reverse order of making lets
  // every object use them until it goes.
  for (auto& binding : bindings_) {
    // The bindings share ownership with made_. Their references must go first, or popping made_
    // would not release the objects in order.
    binding->instance.reset();
    binding->transients.clear();
  }
  while (!made_.empty()) made_.pop_back();
}

Engine& Container::GetEngine() const {
  return Engine::Current();
}

Binding& Container::NewBinding() {
  // Each binding is allocated on its own, so the pointers in byContract_ and in the builders stay
  // valid when the vector grows.
  bindings_.push_back(std::make_unique<Binding>());
  return *bindings_.back();
}

const Binding* Container::FindBinding(std::type_index type, bool includeParents) const {
  for (const Container* c = this; c != nullptr; c = includeParents ? c->parent_ : nullptr) {
    auto it = c->byContract_.find(type);
    // The first binding of a type wins within a container, and a container's own binding hides
    // those of its parents. Later bindings of the same type are reached through ResolveAll.
    if (it != c->byContract_.end() && !it->second.empty()) return it->second.front();
  }
  return nullptr;
}

Binding* Container::FindOwnBinding(std::type_index type) {
  auto it = byContract_.find(type);
  return it != byContract_.end() && !it->second.empty() ? it->second.front() : nullptr;
}

void* Container::Instance(Binding& binding, std::type_index contract) {
  // The stored pointer is that of the concrete class. A base class can lie at another address
  // inside the object, so each contract needs its own cast; at() throws for a contract the binding
  // does not serve.
  const auto cast = binding.casts.at(contract);
  if (binding.lifetime == Lifetime::Single && binding.instance) return cast(binding.instance.get());
  // If A needs B and B needs A, the second request for A arrives while its flag is still set and
  // ends here instead of recursing without end.
  if (binding.resolving) {
    throw ResolveError("Circular dependency while building " + binding.concreteName);
  }
  binding.resolving = true;
  std::shared_ptr<void> made;
  try {
    made = binding.make(*this, binding);
  } catch (const ResolveError& e) {
    // The flag is cleared on failure too, so that a later request tries again and does not report
    // a false cycle.
    binding.resolving = false;
    // Each level adds its own line as the error passes up, so the message reads from the missing
    // type out to the object first asked for.
    throw ResolveError(std::string(e.what()) + "\n  while building " + binding.concreteName +
                       (name_.empty() ? "" : " in container " + name_));
  } catch (...) {
    binding.resolving = false;
    throw;
  }
  binding.resolving = false;
  if (!made) throw ResolveError("Binding of " + binding.concreteName + " made nothing");
  // Recorded only after the maker returns: dependencies made here during the call already stand
  // earlier in the list and are therefore released later.
  made_.push_back(made);
  if (binding.lifetime == Lifetime::Single) {
    binding.instance = made;
  } else {
    binding.transients.push_back(made);
  }
  return cast(made.get());
}

// Null means that no container in the chain binds the type; a binding that exists but cannot be
// made throws.
void* Container::TryResolveRaw(std::type_index type) {
  for (Container* c = this; c != nullptr; c = c->parent_) {
    if (Binding* b = c->FindOwnBinding(type)) return c->Instance(*b, type);
  }
  return nullptr;
}

void* Container::ResolveRaw(const std::type_info& type) {
  if (void* found = TryResolveRaw(type)) return found;
  return ResolveRaw(type, TypeName(type));
}

void* Container::ResolveRaw(std::type_index type, const std::string& name) {
  if (void* found = TryResolveRaw(type)) return found;
  throw ResolveError("Unable to resolve '" + name + "'" +
                     (name_.empty() ? std::string() : " in container " + name_));
}

void Container::InjectHierarchy(SceneObject& object) {
  std::vector<IInjectable*> injectables;
  // All components are gathered before the first Inject call, so those added by an Inject are not
  // visited in this pass.
  object.AllAttachedInChildren<IInjectable>(injectables, true);
  for (IInjectable* i : injectables) i->Inject(*this);
}

SceneObject& Container::InstantiateTemplate(const std::string& name, Transform* parent) {
  Engine& engine = GetEngine();
  // The parent's scene comes first, so the copy lands in the scene of the object it hangs under;
  // then the container's scene, the active one and the persistent one.
  Scene* scene = parent ? &parent->Object().GetScene() : scene_;
  if (!scene) scene = engine.Scenes().ActiveScene();
  if (!scene) scene = &engine.Scenes().PersistentScene();
  // The batch stays open until the method returns. Injection has to happen within it for
  // components to have their collaborators before they are awoken.
  SceneManager::Batch batch(engine.Scenes());
  SceneObject& object = engine.GetResources().Instantiate(name, *scene, parent);
  InjectHierarchy(object);
  return object;
}

void Container::ResolveEager() {
  if (eagerDone_) return;
  // Set before anything is made, so a constructor that calls back into this method returns at
  // once.
  eagerDone_ = true;
  const std::type_index kInit(typeid(IInitializable)), kTick(typeid(ITickable)),
      kLate(typeid(ILateTickable)), kFixed(typeid(IFixedTickable)), kDispose(typeid(IDisposable));
  // Index loop: an installer-made object may add bindings while it is built.
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    Binding& b = *bindings_[i];
    const bool hooked = b.Serves(kInit) || b.Serves(kTick) || b.Serves(kLate) || b.Serves(kFixed) ||
                        b.Serves(kDispose);
    // A binding may already have been made as a dependency of an earlier one. For a per-request
    // binding this check avoids an extra object.
    const bool made =
        b.lifetime == Lifetime::Single ? b.instance != nullptr : !b.transients.empty();
    // Any contract would do here, since the returned pointer is not used.
    if ((b.eager || hooked) && !made) Instance(b, b.contracts.front());
  }
  CollectHooks();
}

// Runs once, at the end of ResolveEager, so bindings added or first made after that get no hook
// calls from this container.
void Container::CollectHooks() {
  auto addUnique = [](auto& list, auto* item) {
    // Two bindings can give the same object, for example through UseInstance; its hook is then
    // listed once.
    if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  };
  const std::type_index kInit(typeid(IInitializable)), kTick(typeid(ITickable)),
      kLate(typeid(ILateTickable)), kFixed(typeid(IFixedTickable)), kDispose(typeid(IDisposable));
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    Binding& b = *bindings_[i];
    // One object per binding: a new-per-request binding with hooks has its first object here.
    void* object = b.lifetime == Lifetime::Single
                       ? b.instance.get()
                       : (b.transients.empty() ? nullptr : b.transients.front().get());
    if (object == nullptr) continue;
    if (b.Serves(kInit))
      addUnique(initializables_, static_cast<IInitializable*>(b.casts[kInit](object)));
    if (b.Serves(kTick)) addUnique(tickables_, static_cast<ITickable*>(b.casts[kTick](object)));
    if (b.Serves(kLate))
      addUnique(lateTickables_, static_cast<ILateTickable*>(b.casts[kLate](object)));
    if (b.Serves(kFixed))
      addUnique(fixedTickables_, static_cast<IFixedTickable*>(b.casts[kFixed](object)));
    if (b.Serves(kDispose))
      addUnique(disposables_, static_cast<IDisposable*>(b.casts[kDispose](object)));
  }
}

template <class H>
void Container::RunHooks(const std::vector<H*>& hooks, void (H::*hook)(), const char* name) {
  // Flows that a scene container's hooks start belong to its scene.
  SceneManager::SceneScope running(GetEngine().Scenes(), scene_);
  // Index loop: the list does not change while hooks run, but may be cleared by Dispose.
  for (std::size_t i = 0; i < hooks.size(); ++i) {
    // Copied out of the list because the log lines below still need it if the hook called Dispose
    // and cleared the tick lists. The size is then 0 and the loop ends.
    H* h = hooks[i];
    try {
      (h->*hook)();
    } catch (const std::exception& e) {
      log::Error("{} of {} failed: {}", name, TypeName(typeid(*h)), e.what());
    } catch (...) {
      log::Error("{} of {} failed: unknown exception", name, TypeName(typeid(*h)));
    }
  }
}

void Container::Initialize() {
  if (initialized_ || disposed_) return;
  initialized_ = true;
  ResolveEager();
  const auto list = initializables_;
  RunHooks(list, &IInitializable::Initialize, "Initialize");
}

void Container::Tick() {
  RunHooks(tickables_, &ITickable::Tick, "Tick");
}
void Container::LateTick() {
  RunHooks(lateTickables_, &ILateTickable::LateTick, "LateTick");
}
void Container::FixedTick() {
  RunHooks(fixedTickables_, &IFixedTickable::FixedTick, "FixedTick");
}

void Container::Dispose() {
  if (disposed_) return;
  // Set first, so a Dispose hook that calls Dispose again does nothing.
  disposed_ = true;
  // The tick lists are emptied before the Dispose hooks run, so a later Tick cannot reach a
  // disposed object.
  tickables_.clear();
  lateTickables_.clear();
  fixedTickables_.clear();
  const auto list = disposables_;
  RunHooks(list, &IDisposable::Dispose, "Dispose");
}

}  // namespace engine::di
