/*
 * Defines the game's remote settings: which remote key feeds which field, and how their starting
 * values are read from a JSON file. Placement lists arrive as text fields, and OnUpdatedCalled
 * parses them into the lists after each copy of values. Load checks the file strictly, while a bad
 * remote list is only logged and the previous list stays.
 */
#include "game/services/remote_config/game_remote_config.h"

#include <fmt/format.h>

#include "engine/content/json_document.h"
#include "engine/core/log.h"
#include "game/services/remote_config/app_version.h"

namespace game::remote_config {

namespace {

void ParseInto(const char* key, const std::string& text, AdPlacements& out) {
  // Parses into a temporary first, so `out` is replaced as a whole or not at all. The text field
  // itself keeps the rejected text; only the parsed list stays as it was.
  if (auto parsed = AdPlacements::Parse(text)) {
    out = std::move(*parsed);
  } else {
    engine::log::Warning("Remote value of \"{}\" is not a placement list; the list is kept", key);
  }
}

}  // namespace

GameRemoteConfig::GameRemoteConfig() = default;

// Ties each remote key to its member. These keys differ from the member names that Load expects in
// the file, so a new setting needs an entry here and a read there. The retry count and backoff
// coefficient are not registered, so remote values do not change them.
void GameRemoteConfig::RegisterFields(RemoteFields& f) {
  using C = GameRemoteConfig;
  f.Add(RemoteFieldNameAttribute{"minimal_app_version"}, &C::minimalAppVersion);
  f.Add(RemoteFieldNameAttribute{"ad_inter_timeout"}, &C::interTimeoutAfterInter);
  f.Add(RemoteFieldNameAttribute{"ad_reward_timeout"}, &C::interTimeoutAfterReward);
  f.Add(RemoteFieldNameAttribute{"ad_interstitial_mintime"}, &C::interTimeoutAfterOpenApp);
  f.Add(RemoteFieldNameAttribute{"ad_inter_placements"}, &C::interPlacements);
  f.Add(RemoteFieldNameAttribute{"ad_interstitial_minlevel"}, &C::interMinLevel);
  f.Add(RemoteFieldNameAttribute{"ad_inter_enabled"}, &C::interEnabled);
  f.Add(RemoteFieldNameAttribute{"ad_rewarded_placements"}, &C::rewardedPlacements);
  f.Add(RemoteFieldNameAttribute{"ad_rewarded_enabled"}, &C::rewardedEnabled);
  f.Add(RemoteFieldNameAttribute{"ad_banner_placements"}, &C::bannerPlacements);
  f.Add(RemoteFieldNameAttribute{"ad_banner_minlevel"}, &C::bannerMinLevel);
  f.Add(RemoteFieldNameAttribute{"ad_banner_enabled"}, &C::bannerEnabled);
}

void GameRemoteConfig::OnUpdatedCalled() {
  // Parses all three lists on each update, including those whose text did not change.
  ParseInto("ad_inter_placements", interPlacements, InterPlacements);
  ParseInto("ad_rewarded_placements", rewardedPlacements, RewardedPlacements);
  ParseInto("ad_banner_placements", bannerPlacements, BannerPlacements);
}

std::shared_ptr<GameRemoteConfig> GameRemoteConfig::Load(const std::filesystem::path& file) {
  using engine::content::JsonNode;
  const auto document = engine::content::JsonDocument::Load(file);
  const JsonNode& root = document.Root();
  root.AsObject("the remote configuration");
  // A new file setting must be added to this list as well as read below, or a file that uses it is
  // rejected.
  root.RejectUnknownMembers(
      {"requeryAttemptsCount", "exponentialBackoffCoefficient", "minimalAppVersion",
       "interTimeoutAfterInter", "interTimeoutAfterReward", "interTimeoutAfterOpenApp",
       "interPlacements", "interMinLevel", "interEnabled", "rewardedPlacements", "rewardedEnabled",
       "bannerPlacements", "bannerMinLevel", "bannerEnabled"});
  auto config = std::make_shared<GameRemoteConfig>();
  auto readInt = [&](const char* name, std::int32_t& out) {
    // A member missing from the file leaves the field at its default; the same holds for the other
    // readers.
    if (const JsonNode* n = root.Find(name)) out = n->AsInt32(fmt::format("\"{}\"", name));
  };
  auto readBool = [&](const char* name, bool& out) {
    if (const JsonNode* n = root.Find(name)) out = n->AsBool(fmt::format("\"{}\"", name));
  };
  auto readPlacements = [&](const char* name, std::string& out) {
    const JsonNode* n = root.Find(name);
    if (n == nullptr) return;
    out = n->AsString(fmt::format("\"{}\"", name));
    if (!AdPlacements::Parse(out)) {
      // Doubled braces are fmt escapes, so the message shows {"value":["a"]}.
      n->Fail(fmt::format("\"{}\" must be a placement list such as {{\"value\":[\"a\"]}}", name));
    }
  };
  readInt("requeryAttemptsCount", config->requeryAttemptsCount);
  readInt("exponentialBackoffCoefficient", config->exponentialBackoffCoefficient);
  // Zero is allowed and turns fetching off, because the first attempt, 0, already reaches the
  // limit.
  if (config->requeryAttemptsCount < 0)
    root.Require("requeryAttemptsCount").Fail("must not be negative");
  if (const JsonNode* n = root.Find("minimalAppVersion")) {
    config->minimalAppVersion = n->AsString("\"minimalAppVersion\"");
    if (!AppVersion::Parse(config->minimalAppVersion)) {
      n->Fail("\"minimalAppVersion\" must be a version of 2 to 4 numbers such as 1.2.0");
    }
  }
  readInt("interTimeoutAfterInter", config->interTimeoutAfterInter);
  readInt("interTimeoutAfterReward", config->interTimeoutAfterReward);
  readInt("interTimeoutAfterOpenApp", config->interTimeoutAfterOpenApp);
  readPlacements("interPlacements", config->interPlacements);
  readInt("interMinLevel", config->interMinLevel);
  readBool("interEnabled", config->interEnabled);
  readPlacements("rewardedPlacements", config->rewardedPlacements);
  readBool("rewardedEnabled", config->rewardedEnabled);
  readPlacements("bannerPlacements", config->bannerPlacements);
  readInt("bannerMinLevel", config->bannerMinLevel);
  readBool("bannerEnabled", config->bannerEnabled);
  // Fills the parsed lists from the texts just read or left at their defaults, so they are usable
  // before Construct has run.
  config->OnUpdatedCalled();
  return config;
}

}  // namespace game::remote_config
