#pragma once

#include <memory>
#include <stdexcept>
#include <type_traits>

#include "engine/di/container.h"

namespace game::app {

// Base of factories that make objects with the container of their composition: the
// container hands itself over through Inject.
class DiFactory : public engine::di::IInjectable {
 public:
  void Inject(engine::di::Container& container) override { container_ = &container; }

 protected:
  // A new T made with its parameterless constructor, its injection method called.
  template <class T>
  std::shared_ptr<T> CreateInternal() {
    auto object = std::make_shared<T>();
    Inject(*object);
    return object;
  }
  // Lets the container inject an existing object.
  void Inject(engine::di::IInjectable& object) { Container().Inject(object); }
  template <class T>
  requires(!std::is_base_of_v<engine::di::IInjectable, T>) void Inject(T&) {}

  engine::di::Container& Container() const {
    if (!container_) throw std::logic_error("factory used before its container was injected");
    return *container_;
  }

 private:
  engine::di::Container* container_ = nullptr;
};

}  // namespace game::app
