/*
 * Passes requests to open or close windows on to the WindowsController given at construction. A
 * provider asks its factory, the factory makes a command holding the controller's pointer, and
 * Execute calls the matching controller method and returns its task. Nothing here owns what it
 * points to, so the controller must outlive the factories and commands, and a factory its
 * provider.
 */
#pragma once

#include "engine/async/task.h"
#include "engine/di/hooks.h"
#include "game/ui/windows/windows_controller.h"

// Window commands: how any part of the game opens or closes a window without knowing the
// stack. Take a command from a provider (or a factory), then Execute it.
namespace game::ui {

class BaseWindowCommand {
 public:
  explicit BaseWindowCommand(WindowsController& windowsController)
      : windowsController_(&windowsController) {}

 protected:
  WindowsController* windowsController_;
};

class ShowWindowCommand final : public BaseWindowCommand {
 public:
  using BaseWindowCommand::BaseWindowCommand;
  // T is the window's controller class and cannot be deduced, so callers must name it, as the
  // in-game screen does with VictoryWindowController.
  template <class T>
  engine::async::Task<> Execute() const {
    return windowsController_->ShowWindow<T>();
  }
};

class ShowModalWindowCommand final : public BaseWindowCommand {
 public:
  using BaseWindowCommand::BaseWindowCommand;
  template <class T>
  engine::async::Task<> Execute() const {
    return windowsController_->ShowModalWindow<T>();
  }
};

// Takes no window type: which window closes is up to the controller, so the order of hide and show
// commands matters to callers.
class HideWindowCommand final : public BaseWindowCommand {
 public:
  using BaseWindowCommand::BaseWindowCommand;
  engine::async::Task<> Execute() const { return windowsController_->HideWindow(); }
};

class HideModalWindowCommand final : public BaseWindowCommand {
 public:
  using BaseWindowCommand::BaseWindowCommand;
  engine::async::Task<> Execute() const { return windowsController_->HideModalWindow(); }
};

// Makes commands of one kind with the shared windows controller.
template <class Command>
class WindowCommandFactory {
 public:
  using Dependencies = engine::di::Types<WindowsController>;
  explicit WindowCommandFactory(WindowsController& windowsController)
      : windowsController_(&windowsController) {}
  // Returned by value and holding just a pointer, a command can be executed on the spot and
  // dropped.
  Command Create() const { return Command(*windowsController_); }

 private:
  WindowsController* windowsController_;
};

// Inherits the constructor and Dependencies, which gives the container a named type to build and
// resolve.
class ShowWindowCommandFactory final : public WindowCommandFactory<ShowWindowCommand> {
 public:
  using WindowCommandFactory::WindowCommandFactory;
};
class ShowModalWindowCommandFactory final : public WindowCommandFactory<ShowModalWindowCommand> {
 public:
  using WindowCommandFactory::WindowCommandFactory;
};
class HideWindowCommandFactory final : public WindowCommandFactory<HideWindowCommand> {
 public:
  using WindowCommandFactory::WindowCommandFactory;
};
class HideModalWindowCommandFactory final : public WindowCommandFactory<HideModalWindowCommand> {
 public:
  using WindowCommandFactory::WindowCommandFactory;
};

// Hands out commands of one kind through its factory.
template <class Factory>
class WindowCommandProvider {
 public:
  using Dependencies = engine::di::Types<Factory>;
  explicit WindowCommandProvider(Factory& factory) : factory_(&factory) {}
  // The return type follows the factory: ShowWindowCommandProvider gives a ShowWindowCommand,
  // whose Execute then needs a window class.
  auto Create() const { return factory_->Create(); }

 private:
  Factory* factory_;
};

class ShowWindowCommandProvider final : public WindowCommandProvider<ShowWindowCommandFactory> {
 public:
  using WindowCommandProvider::WindowCommandProvider;
};
class ShowModalWindowCommandProvider final
    : public WindowCommandProvider<ShowModalWindowCommandFactory> {
 public:
  using WindowCommandProvider::WindowCommandProvider;
};
class HideWindowCommandProvider final : public WindowCommandProvider<HideWindowCommandFactory> {
 public:
  using WindowCommandProvider::WindowCommandProvider;
};
class HideModalWindowCommandProvider final
    : public WindowCommandProvider<HideModalWindowCommandFactory> {
 public:
  using WindowCommandProvider::WindowCommandProvider;
};

}  // namespace game::ui
