/*
 * Reads the suitcase's tuning from JSON and hands it out as a shared asset. LoadSuitcaseConfig
 * registers a loader under the asset's name and lets the resources run it; the loader reads the
 * file and passes its text to ParseSuitcaseConfig. Parsing is strict: each member is required,
 * unknown ones are rejected, and every fault ends in an error instead of a default value.
 */
#include "game/payment/cash/suitcase_config.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "engine/content/json_document.h"
#include "engine/core/files.h"

namespace game::payment::cash {
namespace {

using engine::content::ContentError;
using engine::content::JsonDocument;
using engine::content::JsonNode;

float ReadFloat(const JsonNode& node, std::string_view what) {
  const double value = node.AsDouble(what);
  if (!std::isfinite(value)) node.Fail(fmt::format("{} must be a finite number", what));
  return static_cast<float>(value);
}

float ReadDuration(const JsonNode& node, std::string_view what) {
  const float value = ReadFloat(node, what);
  // Zero passes and means an immediate change; -0.1 is refused.
  if (value < 0.0f) node.Fail(fmt::format("{} must not be negative", what));
  return value;
}

glm::vec3 ReadVector(const JsonNode& node, std::string_view what) {
  const auto& items = node.AsArray(what);
  // The length is checked before indexing, so [100, 0] is reported as a malformed vector and not
  // read past its end.
  if (items.size() != 3) node.Fail(fmt::format("{} must be [x, y, z]", what));
  return {ReadFloat(items[0], what), ReadFloat(items[1], what), ReadFloat(items[2], what)};
}

}  // namespace

SuitcaseConfig ParseSuitcaseConfig(std::string_view text, const std::string& file) {
  const JsonDocument document = JsonDocument::Parse(text, file);
  const JsonNode& root = document.Root();
  root.AsObject("the suitcase configuration");
  root.RejectUnknownMembers({"currentConfig"});
  const JsonNode& node = root.Require("currentConfig");
  node.AsObject("\"currentConfig\"");
  // Catches a misspelled member by its own name; the Require calls below catch one that is left
  // out, so the defaults in the struct never stand in for file values.
  node.RejectUnknownMembers(
      {"rotationAngle", "fallDuration", "suitCaseCapOpeningDuration", "openCap", "closedCap"});
  SuitcaseConfig config;
  SuitcaseConfiguration& c = config.currentConfig;
  c.rotationAngle = ReadFloat(node.Require("rotationAngle"), "\"rotationAngle\"");
  c.fallDuration = ReadDuration(node.Require("fallDuration"), "\"fallDuration\"");
  c.suitCaseCapOpeningDuration =
      ReadDuration(node.Require("suitCaseCapOpeningDuration"), "\"suitCaseCapOpeningDuration\"");
  c.openCap = ReadVector(node.Require("openCap"), "\"openCap\"");
  c.closedCap = ReadVector(node.Require("closedCap"), "\"closedCap\"");
  return config;
}

std::shared_ptr<SuitcaseConfig> LoadSuitcaseConfig(engine::Resources& resources,
                                                   const std::string& name) {
  // The name is checked and the loader registered only the first time; later calls go straight to
  // Load.
  if (!resources.Has<SuitcaseConfig>(name)) {
    // Asset names are plain file names, never paths.
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char ch) {
      // Dots and slashes are not in the set, so "../other" is refused before a path is built from
      // it.
      return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
             ch == '_' || ch == '-';
    });
    if (!plain) throw ContentError(name, 0, "not a suitcase asset name");
    const auto path = resources.ContentFolder() / "payment" / (name + ".json");
    // The loader keeps its own copy of the path, so it does not depend on this call's locals when
    // it runs.
    resources.RegisterAsset<SuitcaseConfig>(name, [path] {
      std::error_code ec;
      // The overload with an error code returns false on a file system error, so that case too is
      // reported as a ContentError.
      if (!std::filesystem::is_regular_file(path, ec))
        throw ContentError(path.string(), 0, "no such content file");
      const auto text = engine::files::ReadAll(path);
      if (!text) throw ContentError(path.string(), 0, "cannot be read");
      return std::make_shared<SuitcaseConfig>(ParseSuitcaseConfig(*text, path.string()));
    });
  }
  return resources.Load<SuitcaseConfig>(name);
}

}  // namespace game::payment::cash
