#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/core/platform.h"
#include "game/services/remote_config/remote_config_provider.h"
#include "game/services/remote_config/remote_field.h"

namespace game::remote_config {

// The base of configuration objects whose tagged fields take remote values. Construct applies
// the values the source already holds, then fetches fresh ones with a bounded retry: a failed
// fetch while online starts the next attempt at once; while offline it waits
// coefficient^n seconds (n the attempt, from 0), each wait counting as an attempt, until the
// device is online again or the attempts are used up. One successful fetch per object.
class BaseRemoteConfig {
 public:
  BaseRemoteConfig();
  virtual ~BaseRemoteConfig();
  BaseRemoteConfig(const BaseRemoteConfig&) = delete;
  BaseRemoteConfig& operator=(const BaseRemoteConfig&) = delete;

  std::int32_t requeryAttemptsCount = 3;
  std::int32_t exponentialBackoffCoefficient = 2;

  // Raised after every copy of values: false for values held at start, true for fetched ones.
  engine::Event<bool> OnUpdated;

  // Stores the provider and the reachability it asks, then initialises.
  void Construct(IRemoteConfigProvider& configProvider, const engine::Network& network);
  // Once per object; later calls do nothing.
  void Initialize();

  const std::optional<std::vector<RemotePropertyMeta>>& PropertyMetas() const {
    return propertyMetas_;
  }

  // The wait before the next offline attempt n, in milliseconds (clamped to a day).
  static std::int64_t BackoffMilliseconds(std::int32_t coefficient, std::int32_t attempt);

 protected:
  // Lists the tagged fields of the class, base fields first.
  virtual void RegisterFields(RemoteFields& fields) = 0;
  // Runs after every copy of values, before OnUpdated.
  virtual void OnUpdatedCalled() {}

 private:
  void UpdateFields(bool fromServer);
  engine::async::Task<> FetchFromServerAsync(std::int32_t attemptsCount);

  IRemoteConfigProvider* configProvider_ = nullptr;
  const engine::Network* network_ = nullptr;
  std::optional<std::vector<RemotePropertyMeta>> propertyMetas_;
  // Expires with the object; the retry chain stops when it has.
  std::shared_ptr<char> life_ = std::make_shared<char>();
};

}  // namespace game::remote_config
