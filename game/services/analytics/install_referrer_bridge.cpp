#include "game/services/analytics/install_referrer_bridge.h"

#include "engine/async/scheduler.h"
#include "engine/core/settings_store.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "game/services/analytics/networks.h"

namespace game::analytics {

namespace {

// The pending attribution text, one at a time (main thread only).
std::shared_ptr<engine::async::CompletionSource<std::string>>& CompletionSource() {
  static std::shared_ptr<engine::async::CompletionSource<std::string>> source;
  return source;
}

}  // namespace

void InstallReffererBridge::OnCreate() {
  Object().SetName("InstallReffererBridge");
  Object().GetScene().Manager().MarkPersistent(Object());
}

engine::async::Task<std::string> InstallReffererBridge::GetAttributionDetails() {
  auto source = std::make_shared<engine::async::CompletionSource<std::string>>();
  CompletionSource() = source;
  // The platform side: the stand-in answers from the settings at the next main-thread turn.
  auto& scheduler = engine::async::Scheduler::Current();
  const std::string text =
      scheduler.GetEngine().Settings().GetString(AnalyticsSettings::kInstallReferrer);
  if (!text.empty()) scheduler.Post([text] { AndroidCallback(text); });
  return source->GetTask();
}

void InstallReffererBridge::AndroidCallback(const std::string& message) {
  if (auto source = CompletionSource()) source->TrySetResult(message);
}

}  // namespace game::analytics
