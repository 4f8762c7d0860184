/*
 * Pops windows off the stack of open ones. The stack holds plain pointers, while the controllers
 * are owned by windows_ and disposables_, so a popped window can be shown again.
 */
#include "game/ui/windows/windows_controller.h"

namespace game::ui {

engine::async::Task<> WindowsController::HideWindow() {
  if (openedWindows_.empty()) return engine::async::CompletedTask();
  IWindowController* top = openedWindows_.back();
  openedWindows_.pop_back();
  std::vector<engine::async::Task<>> both;
  both.push_back(top->HideWindow());
  // With A below B, B hides while A shows, and the joined task covers both.
  if (!openedWindows_.empty()) both.push_back(openedWindows_.back()->ShowWindow());
  return engine::async::WhenAll(std::move(both));
}

engine::async::Task<> WindowsController::HideModalWindow() {
  if (openedWindows_.empty()) return engine::async::CompletedTask();
  IWindowController* top = openedWindows_.back();
  openedWindows_.pop_back();
  return top->HideWindow();
}

void WindowsController::Dispose() {
  openedWindows_.clear();
  for (const auto& controller : disposables_) controller->Dispose();
}

}  // namespace game::ui
