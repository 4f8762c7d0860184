/*
 * Reads the night look from JSON into a NightLook and rejects anything malformed on the way. Each
 * section goes through the same steps: it must be an object, it may hold only the listed members,
 * and then its members are required one by one. As every field of the struct is assigned from the
 * file, the defaults in NightLook never show in a successful read. Errors are raised on the node
 * at fault, and `what` carries the member's name into the message.
 */
#include "game/scenes/look/night_look.h"

#include <fmt/format.h>

#include "engine/content/json_document.h"
#include "engine/scene/resources.h"

namespace game::scenes {

namespace {

using engine::content::JsonNode;

// The count is checked before the loop because a vec4 has room for exactly four values. Alpha must
// be written out even for an opaque colour, and components are not clamped, so 1.5 stays 1.5.
glm::vec4 ReadColor(const JsonNode& node, std::string_view what) {
  const auto& items = node.AsArray(what);
  if (items.size() != 4) node.Fail(fmt::format("{} must be a colour [r, g, b, a]", what));
  glm::vec4 c;
  for (int i = 0; i < 4; ++i)
    c[i] = static_cast<float>(items[static_cast<std::size_t>(i)].AsDouble(what));
  return c;
}

// The vector is returned as written, not normalised: [0, -2, 0] keeps its length of 2.
glm::vec3 ReadVector(const JsonNode& node, std::string_view what) {
  const auto& items = node.AsArray(what);
  if (items.size() != 3) node.Fail(fmt::format("{} must be a vector [x, y, z]", what));
  glm::vec3 v;
  for (int i = 0; i < 3; ++i)
    v[i] = static_cast<float>(items[static_cast<std::size_t>(i)].AsDouble(what));
  return v;
}

float ReadFloat(const JsonNode& node, std::string_view what) {
  return static_cast<float>(node.AsDouble(what));
}

}  // namespace

NightLook ReadNightLook(const std::filesystem::path& file) {
  const auto doc = engine::content::JsonDocument::Load(file);
  const JsonNode& root = doc.Root();
  root.AsObject("the night look");
  // A misspelt member is reported here instead of being ignored. A new member has to be added to
  // this list as well as read below.
  root.RejectUnknownMembers({"sky", "ambient", "moonLight", "light", "vignette"});
  NightLook look;
  const JsonNode& sky = root.Require("sky");
  sky.AsObject("\"sky\"");
  sky.RejectUnknownMembers({"top", "horizon", "stars"});
  look.skyTop = ReadColor(sky.Require("top"), "\"top\"");
  look.skyHorizon = ReadColor(sky.Require("horizon"), "\"horizon\"");
  look.stars = ReadFloat(sky.Require("stars"), "\"stars\"");
  look.ambient = ReadColor(root.Require("ambient"), "\"ambient\"");
  const JsonNode& moon = root.Require("moonLight");
  moon.AsObject("\"moonLight\"");
  moon.RejectUnknownMembers({"direction", "color"});
  look.moonDirection = ReadVector(moon.Require("direction"), "\"direction\"");
  look.moonColor = ReadColor(moon.Require("color"), "\"color\"");
  const JsonNode& light = root.Require("light");
  light.AsObject("\"light\"");
  light.RejectUnknownMembers({"useCustomSpecDir", "screenSpaceFog", "fogTopColor", "fogBottomColor",
                              "fogStart", "fogLength", "fogHeight", "lutIntensity", "lutColors"});
  look.useCustomSpecDir = light.Require("useCustomSpecDir").AsBool("\"useCustomSpecDir\"");
  look.screenSpaceFog = light.Require("screenSpaceFog").AsBool("\"screenSpaceFog\"");
  look.fogTopColor = ReadColor(light.Require("fogTopColor"), "\"fogTopColor\"");
  look.fogBottomColor = ReadColor(light.Require("fogBottomColor"), "\"fogBottomColor\"");
  look.fogStart = ReadFloat(light.Require("fogStart"), "\"fogStart\"");
  // The node is kept so that the range error points at this member. Zero is accepted; -0.5 is not.
  const JsonNode& length = light.Require("fogLength");
  look.fogLength = ReadFloat(length, "\"fogLength\"");
  if (look.fogLength < 0.0f) length.Fail("\"fogLength\" must not be negative");
  look.fogHeight = ReadFloat(light.Require("fogHeight"), "\"fogHeight\"");
  look.lutIntensity = ReadFloat(light.Require("lutIntensity"), "\"lutIntensity\"");
  // Checked after the conversion to an integer: 2 passes, 1 fails.
  const JsonNode& lutColors = light.Require("lutColors");
  look.lutColors = lutColors.AsInt32("\"lutColors\"");
  if (look.lutColors < 2) lutColors.Fail("\"lutColors\" must be at least 2");
  const JsonNode& vignette = root.Require("vignette");
  vignette.AsObject("\"vignette\"");
  vignette.RejectUnknownMembers({"tint", "width", "transparency"});
  look.vignetteTint = ReadColor(vignette.Require("tint"), "\"tint\"");
  look.vignetteWidth = ReadFloat(vignette.Require("width"), "\"width\"");
  look.vignetteTransparency = ReadFloat(vignette.Require("transparency"), "\"transparency\"");
  return look;
}

NightLook LoadNightLook(const engine::Resources& resources) {
  return ReadNightLook(resources.ContentFolder() / "look" / "night_look.json");
}

}  // namespace game::scenes
