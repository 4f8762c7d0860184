/*
 * Reads the taxi and traffic car models from a JSON document and checks the values on the way.
 * Loading from a file and parsing from text both end in the Read overload that takes a document,
 * which passes each car to one reader per section; these share small helpers for numbers, vectors
 * and colours. Unknown members are rejected before a section is read, so a misspelt optional name
 * is reported instead of silently leaving a default.
 */
#include "game/scenes/cars/car_models.h"

#include <algorithm>
#include <cctype>
#include <set>

#include <fmt/format.h>

#include "engine/content/json_document.h"

namespace game::scenes {
namespace {

using engine::content::JsonNode;

// The range checks see the value after narrowing to float: 1e-50 becomes 0 and fails Positive.
float Number(const JsonNode& node, std::string_view what) {
  return static_cast<float>(node.AsDouble(what));
}

// Reads an optional number member into `out`; `required` makes it mandatory.
const JsonNode* Read(const JsonNode& parent, std::string_view name, float& out,
                     bool required = false) {
  // A null result means an optional member was absent; `out` then keeps its default and Check has
  // nothing to test.
  const JsonNode* node = required ? &parent.Require(name) : parent.Find(name);
  if (node != nullptr) out = Number(*node, name);
  return node;
}

// A null node switches the rule off, so defaults are not checked. Otherwise the failure is
// reported at the node that holds the value.
void Check(const JsonNode* node, bool ok, std::string_view name, std::string_view rule) {
  if (node != nullptr && !ok) node->Fail(fmt::format("\"{}\" {}", name, rule));
}

void Positive(const JsonNode& parent, std::string_view name, float& out, bool required = false) {
  const JsonNode* node = Read(parent, name, out, required);
  Check(node, out > 0.0f, name, "must be greater than 0");
}

void NotNegative(const JsonNode& parent, std::string_view name, float& out, bool required = false) {
  const JsonNode* node = Read(parent, name, out, required);
  Check(node, out >= 0.0f, name, "must not be negative");
}

// Both bounds are allowed: 0 and 1 pass, 1.01 fails.
void Share(const JsonNode& parent, std::string_view name, float& out, bool required = false) {
  const JsonNode* node = Read(parent, name, out, required);
  Check(node, out >= 0.0f && out <= 1.0f, name, "must lie between 0 and 1");
}

void AtLeastOne(const JsonNode& parent, std::string_view name, int& out) {
  if (const JsonNode* node = parent.Find(name)) {
    out = node->AsInt32(name);
    Check(node, out >= 1, name, "must be at least 1");
  }
}

glm::vec3 Vector(const JsonNode& node, std::string_view what) {
  const auto& items = node.AsArray(what);
  // The exact count is needed because items 0 to 2 are read next without another test.
  if (items.size() != 3) node.Fail(fmt::format("\"{}\" must be [x, y, z]", what));
  return {Number(items[0], what), Number(items[1], what), Number(items[2], what)};
}

glm::vec4 Colour(const JsonNode& node, std::string_view what) {
  const std::string& s = node.AsString(what);
  // Every character after '#' is tested because std::stoi alone would accept a sign, so that "+f"
  // would pass as 15.
  const bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                   std::all_of(s.begin() + 1, s.end(), [](char c) {
                     // The cast matters: std::isxdigit is undefined for negative values, which a
                     // plain char can hold.
                     return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                   });
  if (!hex) node.Fail(fmt::format("\"{}\" must be a colour \"#rrggbb\" or \"#rrggbbaa\"", what));
  // Channel i starts at position 1 + 2 * i: in "#ff8000" channel 1 is "80", 128 / 255 or about
  // 0.502. Channel 3 exists only in the nine-character form; without it the fourth component is 1.
  auto channel = [&](std::size_t i) {
    return static_cast<float>(std::stoi(s.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f;
  };
  return {channel(0), channel(1), channel(2), s.size() == 9 ? channel(3) : 1.0f};
}

void ReadBody(const JsonNode& node, CarBodyModel& out) {
  node.RejectUnknownMembers({"size", "color", "mass"});
  const JsonNode& size = node.Require("size");
  out.size = Vector(size, "size");
  Check(&size, out.size.x > 0 && out.size.y > 0 && out.size.z > 0, "size",
        "must be greater than 0 in every dimension");
  out.color = Colour(node.Require("color"), "color");
  Positive(node, "mass", out.mass, true);
}

void ReadHealth(const JsonNode& node, vehicles::CarHealthConfig& out) {
  node.RejectUnknownMembers({"isUnbreakable", "health"});
  if (const JsonNode* unbreakable = node.Find("isUnbreakable")) {
    out.isUnbreakable = unbreakable->AsBool("isUnbreakable");
  }
  // Required even when isUnbreakable is true.
  out.health = node.Require("health").AsInt32("health");
}

void ReadProbe(const JsonNode& node, CarProbeModel& out) {
  node.RejectUnknownMembers({"extents", "castDistance"});
  const JsonNode& extents = node.Require("extents");
  out.extents = Vector(extents, "extents");
  Check(&extents, out.extents.x > 0 && out.extents.y > 0 && out.extents.z > 0, "extents",
        "must be greater than 0 in every dimension");
  Positive(node, "castDistance", out.castDistance, true);
}

void ReadWheels(const JsonNode& node, WheelModel& out) {
  node.RejectUnknownMembers({"radius", "front", "rear", "track", "height", "suspensionDistance",
                             "spring", "damper", "forwardGrip", "sidewaysGrip", "drive"});
  Positive(node, "radius", out.radius, true);
  Read(node, "front", out.front, true);
  // Read after "front", since the rule compares the two. Both may be negative: front 1.3 with rear
  // -1.2 passes, equal values fail.
  const JsonNode* rear = Read(node, "rear", out.rear, true);
  Check(rear, out.rear < out.front, "rear", "must lie behind \"front\"");
  Positive(node, "track", out.track, true);
  Read(node, "height", out.height);
  Positive(node, "suspensionDistance", out.suspensionDistance);
  Positive(node, "spring", out.spring);
  NotNegative(node, "damper", out.damper);
  Positive(node, "forwardGrip", out.forwardGrip);
  Positive(node, "sidewaysGrip", out.sidewaysGrip);
  if (const JsonNode* drive = node.Find("drive")) {
    const std::string& value = drive->AsString("drive");
    // Must precede the assignment, which would take any text other than "front" as rear drive.
    // Without "drive" the default of frontDrive stays.
    Check(drive, value == "front" || value == "rear", "drive", "must be \"front\" or \"rear\"");
    out.frontDrive = value == "front";
  }
}

// Only "MaximumSteerAngle" and "Downforce" may be left out, and "SlipLimit" alone has no range
// rule.
void ReadVehicle(const JsonNode& node, VehicleTuning& out) {
  node.RejectUnknownMembers({"MaximumSteerAngle", "SteerHelper", "TractionControl",
                             "FullTorqueOverAllWheels", "ReverseTorque", "Downforce", "SlipLimit",
                             "BrakeTorque"});
  Positive(node, "MaximumSteerAngle", out.maximumSteerAngle);
  Share(node, "SteerHelper", out.steerHelper, true);
  Share(node, "TractionControl", out.tractionControl, true);
  NotNegative(node, "FullTorqueOverAllWheels", out.fullTorqueOverAllWheels, true);
  NotNegative(node, "ReverseTorque", out.reverseTorque, true);
  NotNegative(node, "Downforce", out.downforce);
  Read(node, "SlipLimit", out.slipLimit, true);
  NotNegative(node, "BrakeTorque", out.brakeTorque, true);
}

// Every member is optional, so an empty object gives the same tuning as leaving the section out.
void ReadAgent(const JsonNode& node, AgentTuning& out) {
  node.RejectUnknownMembers(
      {"pathSegmentsCount", "agentForwardDistance", "distanceToTarget", "agentSpeed"});
  AtLeastOne(node, "pathSegmentsCount", out.pathSegmentsCount);
  Read(node, "agentForwardDistance", out.agentForwardDistance);
  Positive(node, "distanceToTarget", out.distanceToTarget);
  Positive(node, "agentSpeed", out.agentSpeed);
}

void ReadTaxi(const JsonNode& node, TaxiModel& out) {
  node.RejectUnknownMembers({"template", "body", "health", "probe", "weapon", "navigation"});
  out.templateName = node.Require("template").AsString("template");
  ReadBody(node.Require("body"), out.body);
  ReadHealth(node.Require("health"), out.health);
  ReadProbe(node.Require("probe"), out.probe);
  const JsonNode& weapon = node.Require("weapon");
  weapon.RejectUnknownMembers({"force", "delay"});
  Read(weapon, "force", out.weaponForce, true);
  NotNegative(weapon, "delay", out.weaponDelay);
  // The section itself must be present although each of its members may be left out; an empty
  // object keeps all three defaults.
  const JsonNode& nav = node.Require("navigation");
  nav.RejectUnknownMembers({"segmentsCount", "rotationDivider", "maxTurnCarSpeed"});
  AtLeastOne(nav, "segmentsCount", out.segmentsCount);
  Positive(nav, "rotationDivider", out.rotationDivider);
  NotNegative(nav, "maxTurnCarSpeed", out.maxTurnCarSpeed);
}

void ReadTraffic(const JsonNode& node, TrafficCarModel& out) {
  node.RejectUnknownMembers({"template", "body", "health", "probe", "wheels", "vehicle", "agent"});
  out.templateName = node.Require("template").AsString("template");
  ReadBody(node.Require("body"), out.body);
  ReadHealth(node.Require("health"), out.health);
  ReadProbe(node.Require("probe"), out.probe);
  ReadWheels(node.Require("wheels"), out.wheels);
  ReadVehicle(node.Require("vehicle"), out.vehicle);
  if (const JsonNode* agent = node.Find("agent")) ReadAgent(*agent, out.agent);
}

CarModels Read(const engine::content::JsonDocument& document) {
  const JsonNode& root = document.Root();
  root.AsObject("the car models");
  root.RejectUnknownMembers({"taxi", "traffic"});
  CarModels models;
  ReadTaxi(root.Require("taxi"), models.taxi);
  const JsonNode& traffic = root.Require("traffic");
  // An empty list is refused, so a returned CarModels holds at least one traffic car.
  if (traffic.AsArray("traffic").empty()) traffic.Fail("\"traffic\" must list a car model");
  // Seeded with the taxi's name, so a traffic car cannot reuse that one either.
  std::set<std::string> names{models.taxi.templateName};
  for (const JsonNode& entry : traffic.AsArray("traffic")) {
    // A fresh model for each entry keeps optional values of one car from carrying over to the
    // next.
    TrafficCarModel model;
    ReadTraffic(entry, model);
    // insert reports false in `second` for a name already present; the failure is placed at the
    // later entry's "template".
    if (!names.insert(model.templateName).second) {
      entry.Require("template")
          .Fail(fmt::format("template name \"{}\" is used twice", model.templateName));
    }
    // The set holds its own copy of the name, so moving the model away does not disturb later
    // duplicate checks.
    models.traffic.push_back(std::move(model));
  }
  return models;
}

}  // namespace

CarModels LoadCarModels(const std::filesystem::path& file) {
  return Read(engine::content::JsonDocument::Load(file));
}

// No file is opened here; `fileName` is only passed on to the parser along with the text.
CarModels ParseCarModels(std::string_view text, const std::string& fileName) {
  return Read(engine::content::JsonDocument::Parse(text, fileName));
}

// Only joins the path; whether the file exists is not checked.
std::filesystem::path CarModelsFile(const std::filesystem::path& contentFolder) {
  return contentFolder / "vehicles" / "cars.json";
}

}  // namespace game::scenes
