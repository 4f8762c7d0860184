/*
 * Turns a JSON document into taxi settings. Both entry points pass a parsed document to one
 * reader, which starts from the struct's defaults and overwrites just the members that are
 * present, so a partial file is valid. Unknown names, wrong shapes and values out of range end in
 * Fail on the node concerned, and the helpers count on Fail not returning.
 */
#include "game/scenes/night_city/taxi_settings.h"

#include <string>

#include <fmt/format.h>

#include "engine/content/json_document.h"

namespace game::scenes {
namespace {

using engine::content::JsonNode;

enum class Rule { Any, Positive, NotNegative, Share };

// Reads an optional number. An absent member leaves `out` at its default, which is not checked
// against the rule. A terminalChance of 1.5 under Share, for instance, fails with "must lie
// between 0 and 1".
void Number(const JsonNode& parent, std::string_view name, float& out, Rule rule) {
  const JsonNode* node = parent.Find(name);
  if (node == nullptr) return;
  // Narrowed to float before the test, so the rule judges the value that will be used: 1e-50
  // becomes 0 and does not pass as Positive.
  out = static_cast<float>(node->AsDouble(name));
  const bool ok = rule == Rule::Any || (rule == Rule::Positive && out > 0.0f) ||
                  (rule == Rule::NotNegative && out >= 0.0f) ||
                  (rule == Rule::Share && out >= 0.0f && out <= 1.0f);
  if (!ok) {
    // Any has always passed by now, so the last branch can only mean Share.
    const char* what = rule == Rule::Positive      ? "must be greater than 0"
                       : rule == Rule::NotNegative ? "must not be negative"
                                                   : "must lie between 0 and 1";
    node->Fail(fmt::format("\"{}\" {}", name, what));
  }
}

void Vector(const JsonNode& parent, std::string_view name, glm::vec3& out) {
  const JsonNode* node = parent.Find(name);
  if (node == nullptr) return;
  const auto& items = node->AsArray(name);
  // The loop below indexes three items without a further check, so any other length has to stop
  // here.
  if (items.size() != 3) node->Fail(fmt::format("\"{}\" must be [x, y, z]", name));
  for (int i = 0; i < 3; ++i)
    out[i] = static_cast<float>(items[static_cast<std::size_t>(i)].AsDouble(name));
}

// Returns null for an absent section, which callers treat as "keep the defaults"; a section that
// is present but is not an object fails.
const JsonNode* Section(const JsonNode& root, std::string_view name) {
  const JsonNode* node = root.Find(name);
  if (node != nullptr && !node->IsObject())
    node->Fail(fmt::format("\"{}\" must be an object", name));
  return node;
}

void Placement(const JsonNode& root, std::string_view name, MiniGamePlacement& out) {
  const JsonNode* node = Section(root, name);
  if (node == nullptr) return;
  node->RejectUnknownMembers({"position", "yaw", "camera", "lookAt"});
  Vector(*node, "position", out.position);
  Number(*node, "yaw", out.yaw, Rule::Any);
  Vector(*node, "camera", out.camera);
  Vector(*node, "lookAt", out.lookAt);
  // Compared after merging with the defaults, so one member alone can trip it: a terminal with
  // only "camera": [0, 0, 0] meets the default lookAt of (0, 0, 0) and fails. Equal points would
  // give the camera no direction to look in.
  if (out.camera == out.lookAt)
    node->Fail(fmt::format("\"{}\": \"camera\" and \"lookAt\" must differ", name));
}

TaxiSettings Read(const engine::content::JsonDocument& document) {
  const JsonNode& root = document.Root();
  if (!root.IsObject()) root.Fail("the taxi settings must be an object");
  // A misspelt name fails here instead of silently leaving its default in force. A new setting
  // must therefore be added to the list of its section as well as read below.
  root.RejectUnknownMembers(
      {"player", "tutorial", "orders", "terminal", "suitcase", "driveCamera"});
  TaxiSettings s;
  if (const JsonNode* player = Section(root, "player")) {
    player->RejectUnknownMembers(
        {"topSpeed", "acceleration", "brake", "displaceSmooth", "hitPrice", "incomingTime"});
    Number(*player, "topSpeed", s.topSpeed, Rule::Positive);
    Number(*player, "acceleration", s.acceleration, Rule::NotNegative);
    Number(*player, "brake", s.brake, Rule::NotNegative);
    Number(*player, "displaceSmooth", s.displaceSmooth, Rule::Positive);
    Number(*player, "hitPrice", s.hitPrice, Rule::NotNegative);
    Number(*player, "incomingTime", s.incomingTime, Rule::NotNegative);
  }
  if (const JsonNode* tutorial = Section(root, "tutorial")) {
    tutorial->RejectUnknownMembers({"castDistance", "animationTime"});
    Number(*tutorial, "castDistance", s.tutorialCastDistance, Rule::Positive);
    Number(*tutorial, "animationTime", s.tutorialAnimationTime, Rule::NotNegative);
  }
  if (const JsonNode* orders = Section(root, "orders")) {
    orders->RejectUnknownMembers({"prepareDelay", "terminalChance"});
    Number(*orders, "prepareDelay", s.prepareDelay, Rule::NotNegative);
    Number(*orders, "terminalChance", s.terminalChance, Rule::Share);
  }
  Placement(root, "terminal", s.terminal);
  Placement(root, "suitcase", s.suitcase);
  if (const JsonNode* camera = Section(root, "driveCamera")) {
    camera->RejectUnknownMembers({"offset", "lookAhead", "fieldOfView"});
    Vector(*camera, "offset", s.driveCameraOffset);
    Number(*camera, "lookAhead", s.driveCameraLookAhead, Rule::Any);
    Number(*camera, "fieldOfView", s.driveCameraFieldOfView, Rule::Positive);
  }
  return s;
}

}  // namespace

TaxiSettings ParseTaxiSettings(std::string_view text, const std::string& file) {
  return Read(engine::content::JsonDocument::Parse(text, file));
}

TaxiSettings LoadTaxiSettings(const std::filesystem::path& contentFolder) {
  return Read(engine::content::JsonDocument::Load(contentFolder / TaxiSettings::FILE_NAME));
}

}  // namespace game::scenes
