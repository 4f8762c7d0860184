#pragma once

#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game::city {

// A problem found in a content file: the file, the 1-based line (0 when unknown), the text.
struct ContentProblem {
  std::string file;
  int line = 0;
  std::string message;

  // "file:line: message" (or "file: message" without a line).
  std::string ToString() const;
};

enum class TileKind { Empty, Road, Junction };

// The authored city: a grid of cells drawn as text rows seen from above (the first row is the
// northern edge, the highest map y), one character per tile:
//   '+'            junction
//   '-' '|' '#'    ordinary road (the characters only help the eye)
//   '.' ' '        no tile
// The southern row and the western column must hold a tile, so that a cell's position in the
// rows is its map coordinate.
struct CityLayout {
  static constexpr const char* FILE_NAME = "city/night_city.json";

  std::string file;
  glm::vec3 origin{0.0f};  // world centre of cell (0, 0)
  glm::ivec2 taxiStart{0, 0};
  glm::ivec2 taxiHeading{0, 1};
  int width = 0;
  int height = 0;
  std::vector<TileKind> cells;  // row-major, index x + y * width
  std::vector<int> rowLines;    // file line of each map row y (0 when unknown)
  int taxiStartLine = 0;

  bool Inside(glm::ivec2 cell) const {
    return cell.x >= 0 && cell.x < width && cell.y >= 0 && cell.y < height;
  }
  TileKind At(glm::ivec2 cell) const {
    return Inside(cell) ? cells[static_cast<std::size_t>(cell.x + cell.y * width)]
                        : TileKind::Empty;
  }
  // World position of the cell's tile centre.
  glm::vec3 CellCentre(glm::ivec2 cell) const;
  int LineOfRow(int y) const {
    return y >= 0 && y < static_cast<int>(rowLines.size()) ? rowLines[static_cast<std::size_t>(y)]
                                                           : 0;
  }
};

// Reads a layout from JSON text (comments allowed). Every problem found goes to `problems`;
// the result is only meaningful when none was added.
CityLayout ParseCityLayout(std::string_view text, const std::string& fileName,
                           std::vector<ContentProblem>& problems);
// Reads the layout file; throws engine::content::ContentError naming the file and the line of
// the first problem.
CityLayout LoadCityLayout(const std::filesystem::path& path);

// A content error as a problem, without the "file:line: " its message starts with.
ContentProblem ToProblem(const std::exception& error);

}  // namespace game::city
