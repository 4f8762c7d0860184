/*
 * Turns the suitcase's JSON into a checked SuitcaseLayout, so that whoever receives one can rely
 * on its ranges. Loading reads the file and passes the text to the parser, which reads the stacks
 * first and then the hand, whose stack index is checked against the stacks just read. Last, each
 * change a game can ask for is tried against a subset-sum test. A fault throws, so no half-filled
 * layout is returned.
 */
#include "game/scenes/suitcase/suitcase_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "engine/content/json_document.h"
#include "engine/core/files.h"
#include "game/payment/cash/cash_counter.h"

namespace game::scenes {
namespace {

using engine::content::ContentError;
using engine::content::JsonDocument;
using engine::content::JsonNode;

// Both bounds come from the cash game's controller, so the check follows its rules. Its upper
// bound is exclusive, hence the minus 1 for the inclusive loop in the parser.
constexpr int kMinChange = payment::cash::CashCounterController::kMinChange;
constexpr int kMaxChange = payment::cash::CashCounterController::kMaxChangeExclusive - 1;

glm::vec4 ReadColour(const JsonNode& node) {
  const std::string& s = node.AsString("\"color\"");
  // The size test comes first, so an empty string never reaches s[0] or begin() + 1. The cast
  // matters because isxdigit is undefined for negative char values.
  const bool hex = s.size() == 7 && s[0] == '#' && std::all_of(s.begin() + 1, s.end(), [](char c) {
                     return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                   });
  if (!hex) node.Fail("\"color\" must be a colour \"#rrggbb\"");
  // Channel i starts at character 1 + 2 * i: "#ff8000" gives 255, 128 and 0, so about 1.0, 0.5 and
  // 0.0. The digits are already checked, so stoi cannot throw.
  auto channel = [&](std::size_t i) {
    return static_cast<float>(std::stoi(s.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f;
  };
  return {channel(0), channel(1), channel(2), 1.0f};
}

float ReadSeconds(const JsonNode& node, std::string_view what) {
  const double value = node.AsDouble(what);
  // NaN compares false with everything and would pass the "< 0.0" test alone.
  if (!std::isfinite(value) || value < 0.0) node.Fail(fmt::format("{} must be 0 or more", what));
  return static_cast<float>(value);
}

}  // namespace

SuitcaseLayout ParseSuitcaseLayout(std::string_view text, const std::string& file) {
  const JsonDocument document = JsonDocument::Parse(text, file);
  const JsonNode& root = document.Root();
  root.AsObject("the suitcase layout");
  root.RejectUnknownMembers({"stacks", "hand"});
  SuitcaseLayout layout;
  const JsonNode& stacks = root.Require("stacks");
  for (const JsonNode& item : stacks.AsArray("\"stacks\"")) {
    item.AsObject("a stack");
    item.RejectUnknownMembers({"rating", "count", "color"});
    NoteStackLayout stack;
    const JsonNode& rating = item.Require("rating");
    stack.rating = rating.AsInt32("\"rating\"");
    if (stack.rating < 1) rating.Fail("\"rating\" must be 1 or more");
    const JsonNode& count = item.Require("count");
    stack.count = count.AsInt32("\"count\"");
    if (stack.count < 1 || stack.count > SuitcaseLayout::kMaxNotesPerStack)
      count.Fail(fmt::format("\"count\" must be 1 to {}", SuitcaseLayout::kMaxNotesPerStack));
    stack.color = ReadColour(item.Require("color"));
    layout.stacks.push_back(stack);
  }
  if (layout.stacks.empty() || layout.stacks.size() > SuitcaseLayout::kMaxStacks)
    stacks.Fail(fmt::format("\"stacks\" must hold 1 to {} stacks", SuitcaseLayout::kMaxStacks));
  const JsonNode& hand = root.Require("hand");
  hand.AsObject("\"hand\"");
  hand.RejectUnknownMembers({"duration", "interval", "fromStack"});
  layout.handDuration = ReadSeconds(hand.Require("duration"), "\"duration\"");
  layout.handInterval = ReadSeconds(hand.Require("interval"), "\"interval\"");
  const JsonNode& from = hand.Require("fromStack");
  layout.handFromStack = from.AsInt32("\"fromStack\"");
  if (layout.handFromStack < 0 || layout.handFromStack >= static_cast<int>(layout.stacks.size()))
    from.Fail("\"fromStack\" must be the index of a stack");
  // A change the notes cannot make exactly would never end the game.
  for (int change = kMinChange; change <= kMaxChange; ++change) {
    // The loop stops at the smallest change that fails: with only 5s and 10s that is already 1.
    if (!CanPayExactly(layout, change))
      stacks.Fail(
          fmt::format("the stacks cannot pay a change of {} exactly (every change from "
                      "{} to {} must be payable)",
                      change, kMinChange, kMaxChange));
  }
  return layout;
}

SuitcaseLayout LoadSuitcaseLayout(const std::filesystem::path& path) {
  // With an error code the query returns false instead of throwing its own exception, so a bad
  // path also ends in a ContentError.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    throw ContentError(path.string(), 0, "no such content file");
  const auto text = engine::files::ReadAll(path);
  if (!text) throw ContentError(path.string(), 0, "cannot be read");
  return ParseSuitcaseLayout(*text, path.string());
}

bool CanPayExactly(const SuitcaseLayout& layout, int amount) {
  // Must come before the table is sized: -1 would give it no entries, and reachable[0] would be
  // out of bounds.
  if (amount < 0) return false;
  // Bounded subset sum over the notes, one note at a time.
  std::vector<char> reachable(static_cast<std::size_t>(amount) + 1, 0);
  reachable[0] = 1;
  for (const NoteStackLayout& stack : layout.stacks) {
    for (int n = 0; n < stack.count; ++n) {
      // Sums go downwards so that one note counts once. With a single 5 and amount 10, sum 10
      // looks at 5 while that is still unset; going upwards, 5 would be set first and the same
      // note would then pay 10.
      for (int sum = amount; sum >= stack.rating; --sum) {
        if (reachable[static_cast<std::size_t>(sum - stack.rating)])
          reachable[static_cast<std::size_t>(sum)] = 1;
      }
    }
  }
  return reachable[static_cast<std::size_t>(amount)] != 0;
}

}  // namespace game::scenes
