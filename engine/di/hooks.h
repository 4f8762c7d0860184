#pragma once

namespace engine::di {

// Lifecycle hooks the container calls on objects bound under these interfaces.
// BindInterfaces and BindSelfAndInterfaces register them automatically when the
// class derives from them; Bind<T>() (as itself) does not.
struct IInitializable {
  virtual ~IInitializable() = default;
  virtual void Initialize() = 0;
};
struct ITickable {
  virtual ~ITickable() = default;
  virtual void Tick() = 0;
};
struct ILateTickable {
  virtual ~ILateTickable() = default;
  virtual void LateTick() = 0;
};
struct IFixedTickable {
  virtual ~IFixedTickable() = default;
  virtual void FixedTick() = 0;
};
struct IDisposable {
  virtual ~IDisposable() = default;
  virtual void Dispose() = 0;
};

class Container;

// Scene components (and other objects the container does not construct) that take their
// collaborators through an injection method implement this; the container calls it when
// it composes their scene or instantiates their template.
struct IInjectable {
  virtual ~IInjectable() = default;
  virtual void Inject(Container& container) = 0;
};

// A list of types: interfaces of a class (`using Interfaces = di::Types<IFoo, IBar>;`) or
// its constructor's dependencies (`using Dependencies = di::Types<Foo, Bar>;`, constructor
// taking `Foo&, Bar&` in that order).
template <class... T>
struct Types {};

}  // namespace engine::di
