/*
 * Derives a weak-device flag from the operating-system text and caches it in static state.
 * IsDeviceWeak runs Check only while the cached optional is empty, and Refresh empties it so that
 * the next query parses the text again.
 */
#include "game/app/lifecycle/is_device_weak_checker.h"

#include <charconv>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/engine.h"

namespace game::app {
namespace {

bool IsBlank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

std::optional<int> IsDeviceWeakChecker::ParseApiLevel(std::string_view description) {
  const std::size_t dash = description.find('-');
  // Three characters must follow the dash: "API-26 (" gives "26 ", trimmed to 26, while a text
  // ending in "API-26" has only two and yields nothing.
  if (dash == std::string_view::npos || description.size() - dash - 1 < 3) return std::nullopt;
  std::string_view text = description.substr(dash + 1, 3);
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  // One optional sign; from_chars takes a '-' itself.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  int level = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
  // The number must use up the whole trimmed text, so "10." gives nothing instead of 10.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return level;
}

void IsDeviceWeakChecker::Check() {
  const std::string description = engine::Engine::HasCurrent()
                                      ? engine::Engine::Current().Device().operatingSystem
                                      : std::string();
  if (const auto level = ParseApiLevel(description)) {
    androidAPILevel_ = *level;
    isDeviceWeak_ = androidAPILevel_ < 27;
    engine::log::Info("Android API level - {}", androidAPILevel_);
  } else {
    androidAPILevel_ = 0;
    // Storing false also fills the cache, so an unknown level is not parsed and logged again on
    // each query.
    isDeviceWeak_ = false;
    engine::log::Info(
        "Android API level unknown: \"{}\" has no level after its first \"-\"; the device is "
        "not treated as weak",
        description);
  }
}

bool IsDeviceWeakChecker::IsDeviceWeak() {
  // Both branches of Check assign the optional, so the dereference below has a value.
  if (!isDeviceWeak_) Check();
  return *isDeviceWeak_;
}

void IsDeviceWeakChecker::Refresh() {
  isDeviceWeak_.reset();
}

}  // namespace game::app
