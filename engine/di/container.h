#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/type_name.h"
#include "engine/di/hooks.h"
#include "engine/scene/engine.h"

namespace engine::di {

// A binding that cannot be satisfied. The message names the type.
class ResolveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using engine::TypeName;

class Container;

namespace detail {

template <class T, class = void>
struct HasDependencies : std::false_type {};
template <class T>
struct HasDependencies<T, std::void_t<typename T::Dependencies>> : std::true_type {};
template <class T, class = void>
struct HasInterfaces : std::false_type {};
template <class T>
struct HasInterfaces<T, std::void_t<typename T::Interfaces>> : std::true_type {};

using Cast = void* (*)(void*);
template <class From, class To>
void* CastTo(void* p) {
  return static_cast<void*>(static_cast<To*>(static_cast<From*>(p)));
}

struct Argument {
  std::type_index type;
  std::shared_ptr<void> value;
};

template <class T>
struct IsReferenceWrapper : std::false_type {};
template <class T>
struct IsReferenceWrapper<std::reference_wrapper<T>> : std::true_type {};

// std::ref(x) passes x itself (not owned); anything else is copied.
template <class A>
Argument MakeArgument(A&& arg) {
  using V = std::decay_t<A>;
  if constexpr (IsReferenceWrapper<V>::value) {
    using U = std::remove_const_t<typename V::type>;
    U* target = const_cast<U*>(&arg.get());
    return {std::type_index(typeid(U)),
            std::shared_ptr<void>(static_cast<void*>(target), [](void*) {})};
  } else {
    return {std::type_index(typeid(V)), std::make_shared<V>(std::forward<A>(arg))};
  }
}

// Whether the container can make a T by itself.
template <class T>
constexpr bool Makeable() {
  if constexpr (std::is_abstract_v<T>) {
    return false;
  } else if constexpr (HasDependencies<T>::value) {
    return true;
  } else {
    return std::is_constructible_v<T, Container&> || std::is_default_constructible_v<T>;
  }
}

}  // namespace detail

enum class Lifetime { Single, Transient };

// One binding statement: the contracts it serves, how the object is made, and how long it
// lives.
struct Binding {
  std::vector<std::type_index> contracts;
  std::unordered_map<std::type_index, detail::Cast> casts;
  std::type_index concrete = typeid(void);
  std::string concreteName;
  std::function<std::shared_ptr<void>(Container&, const Binding&)> make;
  std::vector<detail::Argument> arguments;
  Lifetime lifetime = Lifetime::Single;
  bool eager = false;
  bool resolving = false;
  std::shared_ptr<void> instance;
  std::vector<std::shared_ptr<void>> transients;

  bool Serves(std::type_index type) const { return casts.count(type) != 0; }
};

template <class T>
class BindingBuilder;

// The dependency-injection container. Resolution looks in this container first, then its
// parents; a binding is made in the container that holds it, so its own dependencies are
// resolved from there. The container owns what it makes (a new-per-request binding keeps
// every object it made until the container goes). Hooks are called in binding order, once
// per binding; an exception thrown by a hook is logged with the object's type and does not
// stop the other hooks. A container outlived by a child hands the child to its own parent.
class Container {
 public:
  explicit Container(Container* parent = nullptr, Scene* scene = nullptr, std::string name = {});
  ~Container();
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  Container* Parent() const { return parent_; }
  Scene* GetScene() const { return scene_; }
  const std::string& Name() const { return name_; }

  // As itself.
  template <class T>
  BindingBuilder<T> Bind();
  // To all its interfaces (those listed, or T::Interfaces, plus the lifecycle hooks T has);
  // not reachable as T.
  template <class T, class... I>
  BindingBuilder<T> BindInterfaces();
  // To all its interfaces and itself.
  template <class T, class... I>
  BindingBuilder<T> BindSelfAndInterfaces();

  template <class T>
  T& Resolve();
  template <class T>
  T* TryResolve();
  template <class T>
  std::vector<T*> ResolveAll();
  template <class T>
  bool HasBinding(bool includeParents = true) const {
    return FindBinding(typeid(T), includeParents) != nullptr;
  }

  // Makes a T with its declared dependencies, without a binding (factories); an IInjectable
  // T is injected too. The caller owns it.
  template <class T>
  std::shared_ptr<T> Instantiate();
  // Lets `object` take its collaborators (its IInjectable::Inject).
  void Inject(IInjectable& object) { object.Inject(*this); }
  // Injects every IInjectable component of `object` and its descendants, inactive included.
  void InjectHierarchy(SceneObject& object);
  // Instantiates a template from the engine's resources with its components injected
  // before they are awoken.
  SceneObject& InstantiateTemplate(const std::string& name, Transform* parent = nullptr);

  // Composition: makes the eager bindings and those with lifecycle hooks (an object with
  // the initialise hook is made whether eager or not), in binding order, and collects the
  // hooks. Throws ResolveError, naming the type, when a binding is missing. Called once.
  void ResolveEager();
  // Runs ResolveEager if not done yet, then the initialise hooks. Called once.
  void Initialize();
  void Tick();
  void LateTick();
  void FixedTick();
  // Dispose hooks in binding order. Called once; the destructor calls it if needed.
  void Dispose();
  bool Initialized() const { return initialized_; }
  bool Disposed() const { return disposed_; }

  // Internal: used by the binding builders.
  Binding& NewBinding();
  void* ResolveRaw(std::type_index type, const std::string& name);
  // As above; the type's name is only made when it is missing.
  void* ResolveRaw(const std::type_info& type);
  void* TryResolveRaw(std::type_index type);
  void* Instance(Binding& binding, std::type_index contract);
  Engine& GetEngine() const;

  template <class T>
  static std::shared_ptr<void> Construct(Container& c, const Binding& binding);
  // Construct<T> when the container can build a T itself; otherwise a maker that fails,
  // for bindings that must give UseFactory, UseInstance or another source.
  template <class T>
  static std::function<std::shared_ptr<void>(Container&, const Binding&)> DefaultMake();

 private:
  // The listed interfaces (or T::Interfaces) and T's hooks, and T itself when `Self`.
  template <class T, bool Self, class... I>
  BindingBuilder<T> BindToInterfaces();
  template <class T, class... D>
  static T* ConstructWith(Container& c, const Binding& binding, Types<D...>*) {
    // Braced: dependencies are resolved left to right, in declaration order.
    std::tuple<D*...> dependencies{&c.Argument<D>(binding)...};
    return std::apply([](D*... d) { return new T(*d...); }, dependencies);
  }
  template <class D>
  D& Argument(const Binding& binding);

  const Binding* FindBinding(std::type_index type, bool includeParents) const;
  Binding* FindOwnBinding(std::type_index type);
  void CollectHooks();
  template <class H>
  void RunHooks(const std::vector<H*>& hooks, void (H::*hook)(), const char* name);

  Container* parent_;
  std::vector<Container*> children_;
  Scene* scene_;
  std::string name_;
  std::vector<std::unique_ptr<Binding>> bindings_;
  // Every object made here, in the order it was made: released last-made first.
  std::vector<std::shared_ptr<void>> made_;
  std::unordered_map<std::type_index, std::vector<Binding*>> byContract_;
  bool eagerDone_ = false;
  bool initialized_ = false;
  bool disposed_ = false;
  std::vector<IInitializable*> initializables_;
  std::vector<ITickable*> tickables_;
  std::vector<ILateTickable*> lateTickables_;
  std::vector<IFixedTickable*> fixedTickables_;
  std::vector<IDisposable*> disposables_;
  std::vector<std::shared_ptr<void>> instantiated_;
};

// Fluent configuration of one binding.
template <class T>
class BindingBuilder {
 public:
  BindingBuilder(Container& container, Binding& binding)
      : container_(&container), binding_(&binding) {}

  BindingBuilder& Shared() {
    binding_->lifetime = Lifetime::Single;
    return *this;
  }
  BindingBuilder& PerRequest() {
    binding_->lifetime = Lifetime::Transient;
    return *this;
  }
  BindingBuilder& Eager() {
    binding_->eager = true;
    return *this;
  }
  // An existing object (not owned).
  BindingBuilder& UseInstance(T& instance) {
    T* p = &instance;
    binding_->make = [p](Container&, const Binding&) {
      return std::shared_ptr<void>(static_cast<void*>(p), [](void*) {});
    };
    return *this;
  }
  BindingBuilder& UseInstance(std::shared_ptr<T> instance) {
    binding_->make = [instance](Container&, const Binding&) {
      return std::shared_ptr<void>(instance);
    };
    return *this;
  }
  // A factory; it may resolve further types from the container.
  BindingBuilder& UseFactory(std::function<std::shared_ptr<T>(Container&)> method) {
    binding_->make = [method](Container& c, const Binding&) {
      return std::shared_ptr<void>(method(c));
    };
    return *this;
  }
  // A component found among the objects of the container's scene, inactive ones included.
  BindingBuilder& UseSceneComponent();
  // The data asset of that name in the engine's resources (injected when it is IInjectable).
  BindingBuilder& UseResource(const std::string& name);
  // A new copy of the named template, the component taken from it.
  BindingBuilder& UseTemplate(const std::string& name);
  // A new component on a new scene object (of the container's scene, or the persistent one
  // for the project container).
  BindingBuilder& UseNewObject();
  // Extra constructor arguments, matched by type before resolving: each is copied, or
  // passed itself when given as std::ref(x).
  template <class... A>
  BindingBuilder& WithArguments(A&&... args) {
    (binding_->arguments.push_back(detail::MakeArgument(std::forward<A>(args))), ...);
    return *this;
  }
  // Bind<IFoo>().To<Foo>(): the contract is served by a new Foo (its hooks are not
  // registered unless the contract is a hook).
  template <class C>
  BindingBuilder<C> To() {
    static_assert(std::is_base_of_v<T, C>, "To<C>: C must derive from the bound type");
    binding_->concrete = typeid(C);
    binding_->concreteName = TypeName<C>();
    binding_->make = Container::DefaultMake<C>();
    for (auto& [contract, cast] : binding_->casts) {
      if (contract == std::type_index(typeid(T))) cast = &detail::CastTo<C, T>;
    }
    return BindingBuilder<C>(*container_, *binding_);
  }

 private:
  Container* container_;
  Binding* binding_;
};

// ------------------------------------------------------------------ implementation

template <class T>
std::shared_ptr<void> Container::Construct(Container& c, const Binding& binding) {
  static_assert(!std::is_abstract_v<T>, "an interface cannot be made; bind a class to it");
  if constexpr (detail::HasDependencies<T>::value) {
    return std::shared_ptr<T>(
        ConstructWith<T>(c, binding, static_cast<typename T::Dependencies*>(nullptr)));
  } else if constexpr (std::is_constructible_v<T, Container&>) {
    return std::make_shared<T>(c);
  } else {
    static_assert(std::is_default_constructible_v<T>,
                  "declare `using Dependencies = di::Types<...>` or bind with UseFactory");
    return std::make_shared<T>();
  }
}

template <class T>
std::function<std::shared_ptr<void>(Container&, const Binding&)> Container::DefaultMake() {
  if constexpr (detail::Makeable<T>()) {
    return &Construct<T>;
  } else {
    return [](Container&, const Binding&) -> std::shared_ptr<void> {
      throw ResolveError(TypeName<T>() +
                         " cannot be made by the container: declare `using Dependencies` or "
                         "bind it UseFactory, UseInstance, from the scene or a resource");
    };
  }
}

template <class D>
D& Container::Argument(const Binding& binding) {
  for (const auto& a : binding.arguments) {
    if (a.type == std::type_index(typeid(D))) return *static_cast<D*>(a.value.get());
  }
  return Resolve<D>();
}

namespace detail {
template <class T, class I>
void AddContract(Binding& b) {
  static_assert(std::is_base_of_v<I, T>, "a class can only be bound to its own interfaces");
  const std::type_index type(typeid(I));
  if (b.casts.count(type)) return;
  b.contracts.push_back(type);
  b.casts[type] = &CastTo<T, I>;
}
template <class T>
void AddHooks(Binding& b) {
  if constexpr (std::is_base_of_v<IInitializable, T>) AddContract<T, IInitializable>(b);
  if constexpr (std::is_base_of_v<ITickable, T>) AddContract<T, ITickable>(b);
  if constexpr (std::is_base_of_v<ILateTickable, T>) AddContract<T, ILateTickable>(b);
  if constexpr (std::is_base_of_v<IFixedTickable, T>) AddContract<T, IFixedTickable>(b);
  if constexpr (std::is_base_of_v<IDisposable, T>) AddContract<T, IDisposable>(b);
}
template <class T, class... I>
void AddInterfaceList(Binding& b, Types<I...>*) {
  (AddContract<T, I>(b), ...);
}
}  // namespace detail

template <class T>
BindingBuilder<T> Container::Bind() {
  Binding& b = NewBinding();
  b.concrete = typeid(T);
  b.concreteName = TypeName<T>();
  b.make = DefaultMake<T>();
  detail::AddContract<T, T>(b);
  byContract_[typeid(T)].push_back(&b);
  return BindingBuilder<T>(*this, b);
}

namespace detail {
template <class T>
constexpr bool HasHooks() {
  return std::is_base_of_v<IInitializable, T> || std::is_base_of_v<ITickable, T> ||
         std::is_base_of_v<ILateTickable, T> || std::is_base_of_v<IFixedTickable, T> ||
         std::is_base_of_v<IDisposable, T>;
}
}  // namespace detail

template <class T, class... I>
BindingBuilder<T> Container::BindInterfaces() {
  static_assert(sizeof...(I) > 0 || detail::HasInterfaces<T>::value || detail::HasHooks<T>(),
                "BindInterfaces<T>: list the interfaces, or declare "
                "`using Interfaces = di::Types<...>;` in T (otherwise T serves nothing)");
  return BindToInterfaces<T, false, I...>();
}

template <class T, class... I>
BindingBuilder<T> Container::BindSelfAndInterfaces() {
  return BindToInterfaces<T, true, I...>();
}

template <class T, bool Self, class... I>
BindingBuilder<T> Container::BindToInterfaces() {
  Binding& b = NewBinding();
  b.concrete = typeid(T);
  b.concreteName = TypeName<T>();
  b.make = DefaultMake<T>();
  if constexpr (Self) detail::AddContract<T, T>(b);
  if constexpr (sizeof...(I) > 0) {
    (detail::AddContract<T, I>(b), ...);
  } else if constexpr (detail::HasInterfaces<T>::value) {
    detail::AddInterfaceList<T>(b, static_cast<typename T::Interfaces*>(nullptr));
  }
  detail::AddHooks<T>(b);
  for (const auto& c : b.contracts) byContract_[c].push_back(&b);
  return BindingBuilder<T>(*this, b);
}

template <class T>
T& Container::Resolve() {
  return *static_cast<T*>(ResolveRaw(typeid(T)));
}

template <class T>
T* Container::TryResolve() {
  return static_cast<T*>(TryResolveRaw(typeid(T)));
}

template <class T>
std::vector<T*> Container::ResolveAll() {
  std::vector<T*> out;
  for (Container* c = this; c != nullptr; c = c->parent_) {
    auto it = c->byContract_.find(typeid(T));
    if (it == c->byContract_.end()) continue;
    for (Binding* b : it->second) out.push_back(static_cast<T*>(c->Instance(*b, typeid(T))));
  }
  return out;
}

template <class T>
std::shared_ptr<T> Container::Instantiate() {
  Binding scratch;
  auto made = std::static_pointer_cast<T>(Construct<T>(*this, scratch));
  if constexpr (std::is_base_of_v<IInjectable, T>) made->Inject(*this);
  return made;
}

template <class T>
BindingBuilder<T>& BindingBuilder<T>::UseSceneComponent() {
  binding_->make = [](Container& c, const Binding&) -> std::shared_ptr<void> {
    T* found = c.GetScene() ? c.GetScene()->template FindComponent<T>(true) : nullptr;
    if (!found) {
      throw ResolveError("Unable to find component " + TypeName<T>() + " in scene" +
                         (c.GetScene() ? " " + c.GetScene()->Name() : std::string()));
    }
    return std::shared_ptr<void>(static_cast<void*>(found), [](void*) {});
  };
  return *this;
}

template <class T>
BindingBuilder<T>& BindingBuilder<T>::UseResource(const std::string& name) {
  binding_->make = [name](Container& c, const Binding&) -> std::shared_ptr<void> {
    auto asset = c.GetEngine().GetResources().template Load<T>(name);
    if constexpr (std::is_base_of_v<IInjectable, T>) asset->Inject(c);
    return asset;
  };
  return *this;
}

template <class T>
BindingBuilder<T>& BindingBuilder<T>::UseTemplate(const std::string& name) {
  static_assert(std::is_base_of_v<Component, T>);
  binding_->make = [name](Container& c, const Binding&) -> std::shared_ptr<void> {
    SceneObject& object = c.InstantiateTemplate(name);
    T* found = object.AttachedInChildren<T>(true);
    if (!found) throw ResolveError("template " + name + " has no component " + TypeName<T>());
    return std::shared_ptr<void>(static_cast<void*>(found), [](void*) {});
  };
  return *this;
}

template <class T>
BindingBuilder<T>& BindingBuilder<T>::UseNewObject() {
  static_assert(std::is_base_of_v<Component, T>);
  binding_->make = [](Container& c, const Binding&) -> std::shared_ptr<void> {
    Scene& scene = c.GetScene() ? *c.GetScene() : c.GetEngine().Scenes().PersistentScene();
    SceneManager::Batch batch(scene.Manager());
    SceneObject& object = scene.CreateObject(TypeName<T>());
    T& component = object.AddComponent<T>();
    if constexpr (std::is_base_of_v<IInjectable, T>) c.Inject(component);
    return std::shared_ptr<void>(static_cast<void*>(&component), [](void*) {});
  };
  return *this;
}

}  // namespace engine::di
