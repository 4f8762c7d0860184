/*
 * Reads the two passenger assets from JSON and picks random passengers. The Load functions share
 * LoadAsset, which registers a loader for a name the resources do not have yet and then loads by
 * that name; the loader reads the file and calls the matching Parse function. Parsing is strict:
 * unknown members are rejected and each expected member is required, so the defaults in
 * PassengersConfiguration do not fill gaps in a file.
 */
#include "game/taxi/cutscene/passenger_assets.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/content/json_document.h"
#include "engine/core/files.h"
#include "engine/core/random.h"
#include "engine/scene/engine.h"
#include "engine/scene/resources.h"

namespace game::taxi {
namespace {

using engine::content::ContentError;
using engine::content::JsonDocument;
using engine::content::JsonNode;

// Asset and template names are plain: letters, digits, '_', '-', '.' (not leading).
bool IsPlainName(std::string_view name) {
  // The name becomes part of a path, so separators and a leading dot are refused: "a/b" and ".."
  // fail, "man_01.v2" passes. The empty test comes first because front() needs at least one
  // character.
  if (name.empty() || name.front() == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

float ReadSeconds(const JsonNode& object, std::string_view member) {
  const JsonNode& node = object.Require(member);
  const std::string what = fmt::format("\"{}\"", member);
  const double value = node.AsDouble(what);
  // NaN compares false with 0.0, so the range test alone would let it through. Zero is accepted.
  if (!std::isfinite(value) || value < 0.0)
    node.Fail(fmt::format("{} must be a number of seconds, 0 or more", what));
  return static_cast<float>(value);
}

// Exactly three finite numbers are needed; their sign is not restricted, so zero and negative
// factors pass.
glm::vec3 ReadScale(const JsonNode& node) {
  const auto& items = node.AsArray("\"finishScale\"");
  if (items.size() != 3) node.Fail("\"finishScale\" must be [x, y, z]");
  glm::vec3 out;
  for (int i = 0; i < 3; ++i) {
    const double v = items[static_cast<std::size_t>(i)].AsDouble("\"finishScale\"");
    if (!std::isfinite(v)) node.Fail("\"finishScale\" must hold finite numbers");
    out[i] = static_cast<float>(v);
  }
  return out;
}

template <class T>
std::shared_ptr<T> LoadAsset(engine::Resources& resources, const std::string& name,
                             std::function<T(std::string_view, const std::string&)> parse) {
  if (!resources.Has<T>(name)) {
    // Checked only when the name is about to become a path; an asset registered beforehand may
    // have any name.
    if (!IsPlainName(name)) throw ContentError(name, 0, "not a passenger asset name");
    const std::filesystem::path path = resources.ContentFolder() / "passengers" / (name + ".json");
    // Path and parser are captured by value, so the loader does not depend on this call's locals.
    resources.RegisterAsset<T>(name, [path, parse] {
      std::error_code ec;
      // The error_code overload returns false instead of throwing, so a path that cannot be
      // examined is reported as a ContentError like a missing file.
      if (!std::filesystem::is_regular_file(path, ec))
        throw ContentError(path.string(), 0, "no such content file");
      const auto text = engine::files::ReadAll(path);
      if (!text) throw ContentError(path.string(), 0, "cannot be read");
      return std::make_shared<T>(parse(*text, path.string()));
    });
  }
  return resources.Load<T>(name);
}

}  // namespace

const std::string& PassengersContainer::GetRandomPassenger() const {
  return GetRandomPassenger(engine::Engine::Current().GetRandom());
}

const std::string& PassengersContainer::GetRandomPassenger(engine::Random& random) const {
  if (passengers.empty()) throw std::out_of_range("the passengers container holds no passenger");
  // The size is the upper bound, which Range must exclude for the index to be valid: three names
  // need 0, 1 or 2. The returned reference points into the list, so it holds only while the list
  // is unchanged.
  const int index = random.Range(0, static_cast<int>(passengers.size()));
  return passengers[static_cast<std::size_t>(index)];
}

PassengerConfig ParsePassengerConfig(std::string_view text, const std::string& file) {
  const JsonDocument doc = JsonDocument::Parse(text, file);
  const JsonNode& root = doc.Root();
  root.AsObject("a passenger configuration");
  root.RejectUnknownMembers({"currentConfig"});
  const JsonNode& config = root.Require("currentConfig");
  config.AsObject("\"currentConfig\"");
  // A misspelt optional-looking member is reported here by its own name, before the reads below
  // ask for the correct one.
  config.RejectUnknownMembers({"delay", "moveDuration", "getInDuration", "rotationDuration",
                               "scaleDuration", "finishScale"});
  PassengerConfig out;
  PassengersConfiguration& c = out.currentConfig;
  c.delay = ReadSeconds(config, "delay");
  c.moveDuration = ReadSeconds(config, "moveDuration");
  c.getInDuration = ReadSeconds(config, "getInDuration");
  c.rotationDuration = ReadSeconds(config, "rotationDuration");
  c.scaleDuration = ReadSeconds(config, "scaleDuration");
  c.finishScale = ReadScale(config.Require("finishScale"));
  return out;
}

PassengersContainer ParsePassengersContainer(std::string_view text, const std::string& file) {
  const JsonDocument doc = JsonDocument::Parse(text, file);
  const JsonNode& root = doc.Root();
  root.AsObject("a passengers container");
  root.RejectUnknownMembers({"passengers"});
  PassengersContainer out;
  // Only the form of a name is checked, not whether such a template exists. Duplicates are kept
  // and weigh the choice: a name listed twice among four entries is picked half the time. An empty
  // array parses, and GetRandomPassenger then throws.
  for (const JsonNode& item : root.Require("passengers").AsArray("\"passengers\"")) {
    const std::string& name = item.AsString("a passenger template name");
    if (!IsPlainName(name)) item.Fail(fmt::format("\"{}\" is not a template name", name));
    out.passengers.push_back(name);
  }
  return out;
}

std::shared_ptr<PassengerConfig> LoadPassengerConfig(engine::Resources& resources,
                                                     const std::string& name) {
  // The type argument is written out because it cannot be deduced from a function pointer that
  // still has to convert to std::function.
  return LoadAsset<PassengerConfig>(resources, name, &ParsePassengerConfig);
}

std::shared_ptr<PassengersContainer> LoadPassengersContainer(engine::Resources& resources,
                                                             const std::string& name) {
  return LoadAsset<PassengersContainer>(resources, name, &ParsePassengersContainer);
}

}  // namespace game::taxi
