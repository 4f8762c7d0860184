#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "game/city/road_tile.h"

namespace game::city::testing {

// A headless engine with one open scene to put tiles in.
class CityTest : public ::testing::Test {
 protected:
  CityTest() {
    engine_.Scenes().RegisterScene("City", [](engine::Scene&) {});
    scene_ = engine_.Scenes().LoadScene("City");
  }

  RoadTile& MakeTile(glm::vec3 centre, bool isCross = false, engine::Transform* parent = nullptr) {
    engine::SceneObject& object = scene_->CreateObject("tile", parent);
    object.GetTransform().SetPosition(centre);
    RoadTile& tile = object.AddComponent<RoadTile>();
    tile.isCross = isCross;
    return tile;
  }

  // Tiles from rows drawn as seen from above: the last row is map y 0, columns are map x.
  // '#' road, '+' junction, anything else empty.
  std::vector<RoadTile*> MakeCity(const std::vector<std::string>& rows) {
    std::vector<RoadTile*> tiles;
    const int height = static_cast<int>(rows.size());
    for (int row = 0; row < height; ++row) {
      const std::string& line = rows[static_cast<std::size_t>(row)];
      for (int x = 0; x < static_cast<int>(line.size()); ++x) {
        const char c = line[static_cast<std::size_t>(x)];
        if (c != '#' && c != '+') continue;
        const float y = static_cast<float>(height - 1 - row);
        tiles.push_back(
            &MakeTile({static_cast<float>(x) * RoadTile::TILE_SIZE, 0.0f, y * RoadTile::TILE_SIZE},
                      c == '+'));
      }
    }
    return tiles;
  }

  engine::Engine engine_;
  engine::Scene* scene_ = nullptr;
};

}  // namespace game::city::testing
