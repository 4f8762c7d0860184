/*
 * Turns the JSON text of a city into a CityLayout grid, collecting faults instead of stopping at
 * the first. ParseCityLayout reads the scalar members, then the text rows, then checks that the
 * grid touches its southern and western edges. Each read runs through a helper that turns a
 * ContentError into a ContentProblem, so one bad member does not hide the others. LoadCityLayout
 * is the strict way in: it throws if the file cannot be read or if any problem was recorded.
 */
#include "game/city/city_layout.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/content/json_document.h"
#include "engine/core/files.h"
#include "game/city/road_tile.h"

namespace game::city {
namespace {

using engine::content::ContentError;
using engine::content::JsonDocument;
using engine::content::JsonNode;

glm::ivec2 ReadIntPair(const JsonNode& node, std::string_view what) {
  const auto& items = node.AsArray(what);
  // The size is checked before indexing, since items[1] of a one-item array would be out of
  // bounds.
  if (items.size() != 2) node.Fail(fmt::format("{} must be a tile [x, y]", what));
  return {items[0].AsInt32(what), items[1].AsInt32(what)};
}

glm::vec3 ReadVec3(const JsonNode& node, std::string_view what) {
  const auto& items = node.AsArray(what);
  if (items.size() != 3) node.Fail(fmt::format("{} must be three numbers [x, y, z]", what));
  return {static_cast<float>(items[0].AsDouble(what)), static_cast<float>(items[1].AsDouble(what)),
          static_cast<float>(items[2].AsDouble(what))};
}

// An unknown character also yields Empty, so `known` is the only way to tell it from a real gap.
TileKind KindOf(char c, bool& known) {
  known = true;
  switch (c) {
    case '+':
      return TileKind::Junction;
    case '-':
    case '|':
    case '#':
      return TileKind::Road;
    case '.':
    case ' ':
      return TileKind::Empty;
    default:
      known = false;
      return TileKind::Empty;
  }
}

}  // namespace

std::string ContentProblem::ToString() const {
  return line > 0 ? fmt::format("{}:{}: {}", file, line, message)
                  : fmt::format("{}: {}", file, message);
}

ContentProblem ToProblem(const std::exception& error) {
  if (const auto* content = dynamic_cast<const ContentError*>(&error)) {
    std::string message = content->what();
    const std::string prefix = content->Line() > 0
                                   ? fmt::format("{}:{}: ", content->File(), content->Line())
                                   : fmt::format("{}: ", content->File());
    if (message.starts_with(prefix)) message.erase(0, prefix.size());
    return {content->File(), content->Line(), message};
  }
  return {"", 0, error.what()};
}

// The map's y runs along world z: cell (2, 3) lies two tile sizes along x and three along z from
// the origin, at the origin's height.
glm::vec3 CityLayout::CellCentre(glm::ivec2 cell) const {
  return origin + glm::vec3(static_cast<float>(cell.x) * RoadTile::TILE_SIZE, 0.0f,
                            static_cast<float>(cell.y) * RoadTile::TILE_SIZE);
}

CityLayout ParseCityLayout(std::string_view text, const std::string& fileName,
                           std::vector<ContentProblem>& problems) {
  CityLayout layout;
  layout.file = fileName;
  auto problem = [&](int line, std::string message) {
    problems.push_back({fileName, line, std::move(message)});
  };
  // Runs one read; a fault becomes a problem and the read is skipped.
  auto attempt = [&](auto&& read) {
    try {
      read();
      return true;
    } catch (const ContentError& e) {
      problems.push_back(ToProblem(e));
      return false;
    }
  };

  JsonDocument doc;
  // Without a parsed document, or with a root that is not an object, there is nothing further to
  // read, so these two failures end the parse.
  if (!attempt([&] { doc = JsonDocument::Parse(text, fileName); })) return layout;
  const JsonNode& root = doc.Root();
  if (!attempt([&] { root.AsObject("the city layout"); })) return layout;
  attempt([&] {
    root.RejectUnknownMembers({"about", "legend", "origin", "taxiStart", "taxiHeading", "rows"});
  });

  attempt([&] {
    if (const JsonNode* origin = root.Find("origin"))
      layout.origin = ReadVec3(*origin, "\"origin\"");
  });
  attempt([&] {
    const JsonNode& start = root.Require("taxiStart");
    // The line is stored before the pair is read, so it is known even when the pair is malformed.
    layout.taxiStartLine = start.Line();
    layout.taxiStart = ReadIntPair(start, "\"taxiStart\"");
  });
  attempt([&] {
    const JsonNode* heading = root.Find("taxiHeading");
    if (heading == nullptr) return;
    layout.taxiHeading = ReadIntPair(*heading, "\"taxiHeading\"");
    const glm::ivec2 h = layout.taxiHeading;
    // The sum is 1 only for the four unit steps: [0, 0] gives 0, [1, 1] gives 2 and [2, 0] gives
    // 2.
    if (std::abs(h.x) + std::abs(h.y) != 1) {
      heading->Fail("\"taxiHeading\" must be one of [0, 1], [0, -1], [1, 0], [-1, 0]");
    }
  });

  const JsonNode* rowsNode = root.Find("rows");
  // The order matters: the pointer is tested before it is used, and the type before the list is
  // read.
  if (rowsNode == nullptr || !rowsNode->IsArray() || rowsNode->AsArray("rows").empty()) {
    problem(rowsNode != nullptr ? rowsNode->Line() : root.Line(),
            "\"rows\" must be a non-empty list of text rows");
    return layout;
  }
  const auto& rows = rowsNode->AsArray("\"rows\"");
  std::vector<std::string> lines;
  for (const JsonNode& row : rows) {
    // A row that cannot be read still leaves an empty string, so lines[i] and rows[i] keep
    // describing the same row.
    lines.emplace_back();
    attempt([&] { lines.back() = row.AsString("a row"); });
  }

  layout.height = static_cast<int>(lines.size());
  layout.width = lines.empty() ? 0 : static_cast<int>(lines.front().size());
  // The first row sets the width for the whole grid, so nothing can be placed when it is empty or
  // could not be read.
  if (layout.width == 0) {
    problem(rows[0].Line(), "the first row is empty");
    return layout;
  }
  layout.cells.assign(static_cast<std::size_t>(layout.width * layout.height), TileKind::Empty);
  layout.rowLines.assign(static_cast<std::size_t>(layout.height), 0);
  for (int i = 0; i < layout.height; ++i) {
    // Text runs from north to south while map y grows northwards, so the order is flipped: with
    // three rows, text row 0 becomes y = 2 and text row 2 becomes y = 0.
    const int y = layout.height - 1 - i;
    const std::string& row = lines[static_cast<std::size_t>(i)];
    const int line = rows[static_cast<std::size_t>(i)].Line();
    layout.rowLines[static_cast<std::size_t>(y)] = line;
    // A row of the wrong length is reported but still read: missing cells stay Empty, and surplus
    // characters are checked without being stored.
    if (static_cast<int>(row.size()) != layout.width) {
      problem(line,
              fmt::format("row has {} cells, the first row has {}", row.size(), layout.width));
    }
    for (int x = 0; x < static_cast<int>(row.size()); ++x) {
      bool known = false;
      const TileKind kind = KindOf(row[static_cast<std::size_t>(x)], known);
      if (!known) {
        problem(line, fmt::format("unknown tile '{}' in column {} (use '+' junction, '-', '|' or "
                                  "'#' road, '.' empty)",
                                  row[static_cast<std::size_t>(x)], x + 1));
      }
      // The bound on x keeps a long row from spilling into the next one. With a width of 10, cell
      // (3, 2) is stored at index 23.
      if (x < layout.width) layout.cells[static_cast<std::size_t>(x + y * layout.width)] = kind;
    }
  }

  // An empty edge row or column would shift every tile away from its map coordinate, so each edge
  // needs at least one tile.
  bool southRow = false;
  bool westColumn = false;
  for (int x = 0; x < layout.width; ++x) southRow |= layout.At({x, 0}) != TileKind::Empty;
  for (int y = 0; y < layout.height; ++y) westColumn |= layout.At({0, y}) != TileKind::Empty;
  if (!southRow) problem(layout.LineOfRow(0), "the last (southern) row holds no tile");
  if (!westColumn) problem(rowsNode->Line(), "the first (western) column holds no tile");
  return layout;
}

CityLayout LoadCityLayout(const std::filesystem::path& path) {
  const auto text = engine::files::ReadAll(path);
  if (!text) throw ContentError(path.string(), 0, "cannot read the city layout");
  std::vector<ContentProblem> problems;
  CityLayout layout = ParseCityLayout(*text, path.string(), problems);
  // Only the first problem fits in the exception; call ParseCityLayout directly to get them all.
  if (!problems.empty()) {
    throw ContentError(problems[0].file, problems[0].line, problems[0].message);
  }
  return layout;
}

}  // namespace game::city
