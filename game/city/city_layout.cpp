#include "game/city/city_layout.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/city/road_tile.h"

namespace game::city {
namespace {

using nlohmann::json;

// Line of the first occurrence of "key": in the text (0 when absent).
int LineOfKey(std::string_view text, std::string_view key) {
  const std::string quoted = fmt::format("\"{}\"", key);
  const std::size_t at = text.find(quoted);
  return at == std::string_view::npos ? 0 : LineAt(text, at);
}

bool ReadIntPair(const json& value, glm::ivec2& out) {
  if (!value.is_array() || value.size() != 2) return false;
  if (!value[0].is_number_integer() || !value[1].is_number_integer()) return false;
  out = {value[0].get<int>(), value[1].get<int>()};
  return true;
}

bool ReadVec3(const json& value, glm::vec3& out) {
  if (!value.is_array() || value.size() != 3) return false;
  for (const auto& v : value) {
    if (!v.is_number()) return false;
  }
  out = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
  return true;
}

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

namespace {
std::string JoinProblems(const std::vector<ContentProblem>& problems) {
  std::string text;
  for (const auto& p : problems) {
    if (!text.empty()) text += '\n';
    text += p.ToString();
  }
  return text;
}
}  // namespace

ContentError::ContentError(std::vector<ContentProblem> problems)
    : std::runtime_error(JoinProblems(problems)), problems_(std::move(problems)) {}

int LineAt(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  return 1 +
         static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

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

  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    problem(LineAt(text, e.byte > 0 ? e.byte - 1 : 0),
            fmt::format("not valid JSON ({})", e.what()));
    return layout;
  }
  if (!doc.is_object()) {
    problem(1, "the layout must be a JSON object");
    return layout;
  }

  for (const auto& [key, value] : doc.items()) {
    static constexpr std::string_view kKeys[] = {"about",     "legend",      "origin",
                                                 "taxiStart", "taxiHeading", "rows"};
    if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
      problem(LineOfKey(text, key), fmt::format("unknown key \"{}\"", key));
    }
  }
  if (doc.contains("origin") && !ReadVec3(doc["origin"], layout.origin)) {
    problem(LineOfKey(text, "origin"), "\"origin\" must be three numbers [x, y, z]");
  }
  layout.taxiStartLine = LineOfKey(text, "taxiStart");
  if (!doc.contains("taxiStart") || !ReadIntPair(doc["taxiStart"], layout.taxiStart)) {
    problem(layout.taxiStartLine, "\"taxiStart\" must be a tile [x, y]");
  }
  if (doc.contains("taxiHeading")) {
    const int line = LineOfKey(text, "taxiHeading");
    const bool read = ReadIntPair(doc["taxiHeading"], layout.taxiHeading);
    const glm::ivec2 h = layout.taxiHeading;
    if (!read || std::abs(h.x) + std::abs(h.y) != 1) {
      problem(line, "\"taxiHeading\" must be one of [0, 1], [0, -1], [1, 0], [-1, 0]");
    }
  }

  const int rowsLine = LineOfKey(text, "rows");
  if (!doc.contains("rows") || !doc["rows"].is_array() || doc["rows"].empty()) {
    problem(rowsLine, "\"rows\" must be a non-empty list of text rows");
    return layout;
  }
  const json& rows = doc["rows"];
  std::vector<std::string> lines;
  std::vector<int> lineNumbers;
  std::size_t searchFrom = text.find("\"rows\"");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    int line = rowsLine;
    if (rows[i].is_string()) {
      const std::string row = rows[i].get<std::string>();
      const std::size_t at = text.find(fmt::format("\"{}\"", row), searchFrom);
      if (at != std::string_view::npos) {
        line = LineAt(text, at);
        searchFrom = at + row.size() + 2;
      }
      lines.push_back(row);
    } else {
      problem(line, fmt::format("row {} is not a text row", i + 1));
      lines.emplace_back();
    }
    lineNumbers.push_back(line);
  }

  layout.height = static_cast<int>(lines.size());
  layout.width = static_cast<int>(lines[0].size());
  if (layout.width == 0) {
    problem(lineNumbers[0], "the first row is empty");
    return layout;
  }
  layout.cells.assign(static_cast<std::size_t>(layout.width * layout.height), TileKind::Empty);
  layout.rowLines.assign(static_cast<std::size_t>(layout.height), 0);
  for (int i = 0; i < layout.height; ++i) {
    const int y = layout.height - 1 - i;
    const std::string& row = lines[static_cast<std::size_t>(i)];
    const int line = lineNumbers[static_cast<std::size_t>(i)];
    layout.rowLines[static_cast<std::size_t>(y)] = line;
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
      if (x < layout.width) layout.cells[static_cast<std::size_t>(x + y * layout.width)] = kind;
    }
  }

  bool southRow = false;
  bool westColumn = false;
  for (int x = 0; x < layout.width; ++x) southRow |= layout.At({x, 0}) != TileKind::Empty;
  for (int y = 0; y < layout.height; ++y) westColumn |= layout.At({0, y}) != TileKind::Empty;
  if (!southRow) problem(layout.LineOfRow(0), "the last (southern) row holds no tile");
  if (!westColumn) problem(rowsLine, "the first (western) column holds no tile");
  return layout;
}

CityLayout LoadCityLayout(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError({{path.string(), 0, "cannot open the city layout"}});
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::vector<ContentProblem> problems;
  CityLayout layout = ParseCityLayout(buffer.str(), path.string(), problems);
  if (!problems.empty()) throw ContentError(std::move(problems));
  return layout;
}

}  // namespace game::city
