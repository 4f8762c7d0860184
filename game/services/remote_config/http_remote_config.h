#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "game/services/remote_config/remote_config_provider.h"

namespace game::remote_config {

// When the remote source may be asked: the back-end readiness shared with analytics.
// `subscribe` adds a handler (run at once when ready already; it may run on any thread) and
// returns its id; `unsubscribe` removes it.
struct RemoteConfigReadiness {
  std::function<std::uint64_t(std::function<void()>)> subscribe;
  std::function<void(std::uint64_t)> unsubscribe;
};

// Settings of the remote source (engine settings store keys).
struct RemoteConfigSettings {
  static constexpr const char* kUrl = "remote_config.url";
  static constexpr const char* kTimeoutSeconds = "remote_config.timeout_seconds";

  std::string url;  // GET answers a JSON object of keys and values
  long timeoutSeconds = 10;
};

// The remote source over HTTP. A fetch waits for readiness, GETs the document on a worker
// thread and, back on the main thread, activates it: its keys become the current values and
// are written (atomically) to `activatedFile`, which the next run starts from. A failed GET,
// an answer that is not a JSON object or a file that cannot be written is a failed fetch.
class HttpRemoteConfig final : public IRemoteConfigProvider {
 public:
  static constexpr std::size_t kMaxDocumentBytes = std::size_t{1} << 20;

  HttpRemoteConfig(RemoteConfigReadiness readiness, RemoteConfigSettings settings,
                   std::filesystem::path activatedFile);
  ~HttpRemoteConfig() override;

  engine::async::Task<bool> FetchFromServerAsync() override;
  RemoteValue GetValue(const std::string& key, RemoteFieldType type) override;
  bool HasKey(const std::string& key) override;

  // The conversion of one value to a field type; absent when it does not convert.
  static RemoteValue Convert(const nlohmann::json& value, RemoteFieldType type);

  const std::filesystem::path& ActivatedFile() const { return activatedFile_; }
  int FetchCount() const { return fetches_; }

 private:
  engine::async::Task<bool> TryFetch();
  void LoadActivated();

  RemoteConfigReadiness readiness_;
  RemoteConfigSettings settings_;
  std::filesystem::path activatedFile_;
  nlohmann::json current_ = nlohmann::json::object();
  int fetches_ = 0;
  bool warnedNoUrl_ = false;
  std::shared_ptr<char> life_ = std::make_shared<char>();
};

}  // namespace game::remote_config
