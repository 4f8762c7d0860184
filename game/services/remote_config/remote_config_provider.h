#pragma once

#include <string>

#include "engine/async/task.h"
#include "game/services/remote_config/remote_field.h"

namespace game::remote_config {

// A source of remote values.
class IRemoteConfigProvider {
 public:
  virtual ~IRemoteConfigProvider() = default;
  // Fetches from the server and makes the fetched values current; true on success.
  virtual engine::async::Task<bool> FetchFromServerAsync() = 0;
  // The current value of `key` converted to `type`; absent when it is not held or does not
  // convert.
  virtual RemoteValue GetValue(const std::string& key, RemoteFieldType type) = 0;
  virtual bool HasKey(const std::string& key) = 0;
};

}  // namespace game::remote_config
