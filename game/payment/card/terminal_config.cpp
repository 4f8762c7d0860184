/*
 * Reads the terminal's timings and field of view from JSON and serves them as a shared asset.
 * LoadTerminalConfig registers a loader under the asset's name on first use, and that loader reads
 * the file and hands its text to ParseTerminalConfig. Parsing is strict: unknown members and
 * numbers out of range are refused, so a mistake in the file surfaces as an error instead of an
 * odd animation.
 */
#include "game/payment/card/terminal_config.h"

#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "engine/content/json_document.h"
#include "engine/core/files.h"

namespace game::payment::card {
namespace {

using engine::content::ContentError;
using engine::content::JsonDocument;
using engine::content::JsonNode;

// A finite number in [low, high]; `what` is the member's name.
float ReadNumber(const JsonNode& node, std::string_view what, double low, double high) {
  const double value = node.AsDouble(what);
  // NaN needs the isfinite test, since both of its range comparisons are false and would let it
  // through.
  if (!std::isfinite(value) || value < low || value > high)
    node.Fail(fmt::format("\"{}\" must be a number from {} to {}", what, low, high));
  return static_cast<float>(value);
}

// The name becomes part of a file path, so separators and a leading dot are refused:
// "TerminalConfig" passes, "a/b" fails at the slash and "../x" at its first character.
bool IsAssetName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

TerminalConfig ParseTerminalConfig(std::string_view text, const std::string& file) {
  const JsonDocument doc = JsonDocument::Parse(text, file);
  const JsonNode& root = doc.Root();
  root.AsObject("a terminal configuration");
  // Without this, a misspelt "connectingDuration" would go unnoticed and the default would apply,
  // as that member is optional.
  root.RejectUnknownMembers({"currentConfig", "connectingDuration"});
  TerminalConfig config;
  const JsonNode& current = root.Require("currentConfig");
  current.AsObject("\"currentConfig\"");
  current.RejectUnknownMembers(
      {"checkPrintingDuration", "cameraWideFov", "cameraDuration", "cardSlideDuration"});
  TerminalConfiguration& c = config.currentConfig;
  c.checkPrintingDuration =
      ReadNumber(current.Require("checkPrintingDuration"), "checkPrintingDuration", 0, 60);
  // Degrees, kept strictly between 0 and 180, where a perspective view stops being defined.
  c.cameraWideFov = ReadNumber(current.Require("cameraWideFov"), "cameraWideFov", 1, 179);
  c.cameraDuration = ReadNumber(current.Require("cameraDuration"), "cameraDuration", 0, 60);
  c.cardSlideDuration =
      ReadNumber(current.Require("cardSlideDuration"), "cardSlideDuration", 0, 60);
  // When the member is absent, the 1.5 seconds set in TerminalConfig stay.
  if (const JsonNode* connecting = root.Find("connectingDuration"))
    config.connectingDuration = ReadNumber(*connecting, "connectingDuration", 0, 60);
  return config;
}

std::shared_ptr<TerminalConfig> LoadTerminalConfig(engine::Resources& resources,
                                                   const std::string& name) {
  // A name that is already registered skips the name check and the path, so an asset registered
  // from code needs no file.
  if (!resources.Has<TerminalConfig>(name)) {
    if (!IsAssetName(name)) throw ContentError(name, 0, "not a terminal asset name");
    const std::filesystem::path path = resources.ContentFolder() / "payment" / (name + ".json");
    // The path is captured by copy because the loader is handed to the resources and must not
    // depend on this function's locals.
    resources.RegisterAsset<TerminalConfig>(name, [path] {
      std::error_code ec;
      // The error_code overload turns a file system failure into false, so it too is reported as a
      // ContentError.
      if (!std::filesystem::is_regular_file(path, ec))
        throw ContentError(path.string(), 0, "no such content file");
      const auto text = engine::files::ReadAll(path);
      if (!text) throw ContentError(path.string(), 0, "cannot be read");
      return std::make_shared<TerminalConfig>(ParseTerminalConfig(*text, path.string()));
    });
  }
  return resources.Load<TerminalConfig>(name);
}

}  // namespace game::payment::card
