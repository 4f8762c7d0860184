/*
 * Turns JSON text into level configurations and containers, and reports faults at the place in the
 * text that caused them. A load by name registers a loader with the resources if the name is new,
 * then asks the resources for the asset, which reads and parses the file. Parsing a container
 * loads each level it names through the same resources, so a container load nests level loads
 * inside itself. That sharing also gives the level list and the exclusion list the same objects.
 */
#include "game/level/level_assets.h"

#include <functional>

#include <fmt/format.h>

#include "engine/content/json_document.h"
#include "engine/core/files.h"

namespace game::level {
namespace {

using engine::content::ContentError;
using engine::content::JsonDocument;
using engine::content::JsonNode;

std::filesystem::path AssetPath(const engine::Resources& resources, const std::string& name) {
  return resources.ContentFolder() / "levels" / (name + ".json");
}

// Asset names are plain file names: letters, digits, '_', '-', '.' (not leading).
bool IsAssetName(std::string_view name) {
  // The leading dot rules out "." and "..", and no path separator is accepted below, so a name
  // always means one file directly in the levels folder.
  if (name.empty() || name.front() == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

glm::ivec2 ReadTile(const JsonNode& node, std::string_view what) {
  const auto& items = node.AsArray(what);
  // [3, 4] is a tile; [3] and [3, 4, 5] are faults.
  if (items.size() != 2) node.Fail(fmt::format("{} must be a tile [x, y]", what));
  return {items[0].AsInt32(what), items[1].AsInt32(what)};
}

DriveData ReadDrive(const JsonNode& node) {
  node.AsObject("a drive");
  // A misspelt member is reported instead of being silently ignored.
  node.RejectUnknownMembers({"from", "to", "price"});
  DriveData drive;
  drive.from = ReadTile(node.Require("from"), "\"from\"");
  drive.to = ReadTile(node.Require("to"), "\"to\"");
  const JsonNode& price = node.Require("price");
  drive.price = price.AsInt32("\"price\"");
  // Raised on the price node, so the message points at the price and not at the whole drive. A
  // price of 0 is accepted.
  if (drive.price < 0) price.Fail("\"price\" must not be negative");
  return drive;
}

// Every path must return a configuration or throw, so this relies on Fail not returning.
std::shared_ptr<LevelConfig> ReadConfigReference(const JsonNode& node, std::string_view what,
                                                 engine::Resources& resources) {
  const std::string& name = node.AsString(what);
  if (!IsAssetName(name))
    node.Fail(fmt::format("{}: \"{}\" is not a level asset name", what, name));
  // A failure inside the level is raised again at the reference, so the message tells which entry
  // of the container led to it and keeps the inner text.
  try {
    return LoadLevelConfig(resources, name);
  } catch (const ContentError& e) {
    node.Fail(fmt::format("level \"{}\" cannot be loaded: {}", name, e.what()));
  } catch (const std::exception& e) {
    node.Fail(fmt::format("level \"{}\" cannot be loaded: {}", name, e.what()));
  }
}

std::vector<std::shared_ptr<LevelConfig>> ReadConfigList(const JsonNode& node,
                                                         std::string_view what,
                                                         engine::Resources& resources) {
  // Keeps the file's order and any repeats; the ordered phase indexes straight into this list.
  std::vector<std::shared_ptr<LevelConfig>> out;
  for (const JsonNode& item : node.AsArray(what))
    out.push_back(ReadConfigReference(item, what, resources));
  return out;
}

template <class T>
std::shared_ptr<T> LoadAsset(engine::Resources& resources, const std::string& name,
                             std::function<T(std::string_view, const std::string&)> parse) {
  // A name that is already registered skips both the name check and the file.
  if (!resources.Has<T>(name)) {
    if (!IsAssetName(name)) throw ContentError(name, 0, "not a level asset name");
    const std::filesystem::path path = AssetPath(resources, name);
    // The path and the parser are captured by value, because the resources keep the loader beyond
    // this call.
    resources.RegisterAsset<T>(name, [path, parse] {
      std::error_code ec;
      // The error-code overload does not throw a filesystem error, so a path that cannot be
      // examined ends in the same ContentError as a missing file.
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

LevelConfig ParseLevelConfig(std::string_view text, const std::string& file) {
  const JsonDocument doc = JsonDocument::Parse(text, file);
  const JsonNode& root = doc.Root();
  root.AsObject("a level configuration");
  root.RejectUnknownMembers({"levelId", "driveDay"});
  LevelConfig config;
  const JsonNode& id = root.Require("levelId");
  config.levelId = id.AsString("\"levelId\"");
  if (config.levelId.empty()) id.Fail("\"levelId\" must not be empty");
  // The member is required but its list may be empty, giving a day with no orders.
  for (const JsonNode& drive : root.Require("driveDay").AsArray("\"driveDay\""))
    config.driveDay.push_back(ReadDrive(drive));
  return config;
}

LevelContainer ParseLevelContainer(std::string_view text, const std::string& file,
                                   engine::Resources& resources) {
  const JsonDocument doc = JsonDocument::Parse(text, file);
  const JsonNode& root = doc.Root();
  root.AsObject("a level container");
  root.RejectUnknownMembers({"loadDebugLevel", "debugLevel", "levels", "excludeFromRandom"});
  LevelContainer container;
  if (const JsonNode* debug = root.Find("loadDebugLevel"))
    container.loadDebugLevel = debug->AsBool("\"loadDebugLevel\"");
  // An explicit null counts the same as leaving the member out.
  if (const JsonNode* debug = root.Find("debugLevel"); debug && !debug->IsNull())
    container.debugLevel = ReadConfigReference(*debug, "\"debugLevel\"", resources);
  // Checked at load because the debug behaviour hands out the debug level without a check of its
  // own.
  if (container.loadDebugLevel && !container.debugLevel) {
    const JsonNode* at = root.Find("loadDebugLevel");
    at->Fail("\"loadDebugLevel\" is true but no \"debugLevel\" is given");
  }
  container.levels = ReadConfigList(root.Require("levels"), "\"levels\"", resources);
  // Loaded through the same resources as the levels, so an equal name yields the same object. The
  // random phase depends on this, as it removes exclusions by pointer.
  if (const JsonNode* excluded = root.Find("excludeFromRandom"))
    container.excludeFromRandom = ReadConfigList(*excluded, "\"excludeFromRandom\"", resources);
  return container;
}

std::shared_ptr<LevelConfig> LoadLevelConfig(engine::Resources& resources,
                                             const std::string& name) {
  return LoadAsset<LevelConfig>(resources, name, &ParseLevelConfig);
}

std::shared_ptr<LevelContainer> LoadLevelContainer(engine::Resources& resources,
                                                   const std::string& name) {
  // The parser keeps a reference to the resources, so they must still exist whenever the
  // registered loader runs.
  return LoadAsset<LevelContainer>(resources, name,
                                   [&resources](std::string_view text, const std::string& file) {
                                     return ParseLevelContainer(text, file, resources);
                                   });
}

}  // namespace game::level
