/*
 * Copies remote values into the registered fields of a derived object, first from what the
 * provider already holds and then after a fetch. Construct must run after the derived constructor,
 * because Initialize calls the virtual RegisterFields. UpdateFields does the copying for both
 * passes, and the fetch coroutine retries until it succeeds or runs out of attempts.
 */
#include "game/services/remote_config/base_remote_config.h"

#include <cmath>
#include <limits>

#include "engine/async/delay.h"
#include "engine/core/log.h"

namespace game::remote_config {

namespace {
constexpr double kMaxBackoffMs = 24.0 * 3600.0 * 1000.0;
}

BaseRemoteConfig::BaseRemoteConfig() {
  OnUpdated.Add([](bool) {});
}

BaseRemoteConfig::~BaseRemoteConfig() = default;

void BaseRemoteConfig::Construct(IRemoteConfigProvider& configProvider,
                                 const engine::Network& network) {
  configProvider_ = &configProvider;
  network_ = &network;
  Initialize();
}

void BaseRemoteConfig::Initialize() {
  if (propertyMetas_ || configProvider_ == nullptr) return;
  RemoteFields fields;
  RegisterFields(fields);
  propertyMetas_ = fields.Take();
  UpdateFields(false);
  FetchFromServerAsync(0).Forget();
}

std::int64_t BaseRemoteConfig::BackoffMilliseconds(std::int32_t coefficient, std::int32_t attempt) {
  const double power = std::floor(std::pow(static_cast<double>(coefficient), attempt));
  const double ms = power * 1000.0;
  // Clamped before the cast, as converting an out-of-range double to an integer is undefined.
  // Coefficient 2 and attempt 3 give 8000 ms; attempt 17 gives 131072 s, which is cut to a day.
  if (!std::isfinite(ms) || ms > kMaxBackoffMs) return static_cast<std::int64_t>(kMaxBackoffMs);
  return ms < 0.0 ? 0 : static_cast<std::int64_t>(ms);
}

void BaseRemoteConfig::UpdateFields(bool fromServer) {
  for (const RemotePropertyMeta& meta : *propertyMetas_) {
    if (!configProvider_->HasKey(meta.name)) continue;
    const RemoteValue value = configProvider_->GetValue(meta.name, meta.info.type);
    if (std::holds_alternative<std::monostate>(value)) {
      engine::log::Warning("Remote value of \"{}\" does not fit its field; the field is kept",
                           meta.name);
      continue;
    }
    meta.info.set(*this, value);
  }
  // The derived class refreshes its derived data first, so OnUpdated listeners see it up to date.
  OnUpdatedCalled();
  OnUpdated(fromServer);
}

engine::async::Task<> BaseRemoteConfig::FetchFromServerAsync(std::int32_t attemptsCount) {
  std::int32_t n = attemptsCount;
  if (n >= requeryAttemptsCount) co_return;
  const std::weak_ptr<char> life = life_;
  const bool fetched = co_await configProvider_->FetchFromServerAsync();
  // The object may be gone after a wait. `life` lives in the coroutine, so it can be tested
  // without touching a member.
  if (life.expired()) co_return;
  if (fetched) {
    UpdateFields(true);
    co_return;
  }
  // With the defaults, staying offline after the first fetch means waits of 1 s and 2 s, then
  // giving up. Staying online means three fetches in a row.
  while (true) {
    if (network_->Reachability() != engine::NetworkReachability::NotReachable) {
      FetchFromServerAsync(n + 1).Forget();
      co_return;
    }
    const std::int64_t waitMs = BackoffMilliseconds(exponentialBackoffCoefficient, n);
    ++n;
    if (n >= requeryAttemptsCount) co_return;
    co_await engine::async::Delay(static_cast<double>(waitMs) / 1000.0,
                                  engine::async::TimeKind::Unscaled);
    if (life.expired()) co_return;
  }
}

}  // namespace game::remote_config
