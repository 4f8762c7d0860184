/*
 * Stands in for analytics SDKs by keeping the events they receive and by reading from the settings
 * how their start-up should go. Record copies each event into memory and, when a file is set,
 * appends it as one line of JSON. ToJson turns a boxed value into JSON for both that line and
 * ToJsonText.
 */
#include "game/services/analytics/sdk_stand_ins.h"

#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/settings_store.h"

namespace game::analytics {

namespace {

nlohmann::ordered_json ToJson(const ParamValue& value) {
  return std::visit(
      [](const auto& v) -> nlohmann::ordered_json {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) {
          return nullptr;
        } else {
          return v;
        }
      },
      value);
}

}  // namespace

std::string ToJsonText(const ParamValue& value) {
  return ToJson(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

EventRecorder::EventRecorder(std::filesystem::path file, std::uintmax_t maxBytes)
    : file_(std::move(file)), maxBytes_(maxBytes) {}

void EventRecorder::Record(const std::string& name, const ParameterMap& parameters) {
  std::lock_guard lock(mutex_);
  entries_.push_back({name, parameters});
  // Checked after the push, so event 10,001 evicts the first one.
  if (entries_.size() > 10000) entries_.pop_front();
  if (file_.empty()) return;
  std::error_code ec;
  // On failure file_size returns the largest uintmax_t, which would pass the size test; `!ec`
  // keeps a file that does not exist yet from being renamed.
  if (std::filesystem::file_size(file_, ec) > maxBytes_ && !ec) {
    std::filesystem::path old = file_;
    old += ".1";
    std::filesystem::rename(file_, old, ec);
  }
  nlohmann::ordered_json line;
  line["event"] = name;
  // The reference stays valid because nothing is added to `line` after it is taken.
  auto& params = line["parameters"] = nlohmann::ordered_json::object();
  for (const auto& [key, value] : parameters.Entries()) params[key] = ToJson(value);
  std::ofstream out(file_, std::ios::app);
  // The replace handler swaps invalid UTF-8 for a substitute character, where the default handler
  // would throw.
  out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

std::vector<EventRecorder::Entry> EventRecorder::Entries() const {
  std::lock_guard lock(mutex_);
  return {entries_.begin(), entries_.end()};
}

SdkBehaviour SdkBehaviour::FromSettings(const engine::SettingsStore& settings,
                                        const std::string& prefix) {
  const std::string text = settings.GetString(prefix + ".init", "ready");
  SdkBehaviour b;
  if (text == "never") {
    b.kind = Kind::Never;
  } else if (text == "fail") {
    b.kind = Kind::Fail;
  } else if (text.rfind("delay:", 0) == 0) {
    // "delay:1.5" gives 1.5 seconds; "delay:abc" makes stod throw and gives a delay of 0. Unknown
    // text leaves the kind at Ready.
    b.kind = Kind::Delay;
    try {
      b.delaySeconds = std::stod(text.substr(6));
    } catch (const std::exception&) {
      b.delaySeconds = 0.0;
    }
  }
  return b;
}

}  // namespace game::analytics
