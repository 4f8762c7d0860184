/*
 * Times the road queries that traffic relies on: finding the tile under a position, picking a
 * random destination, finding a route and turning it into lane points. The benchmarks that need a
 * map share one city and step through its prepared inputs, wrapping round by modulo, so picking an
 * input costs little inside the timed loop. The lane-point benchmark builds its own route and
 * needs no city.
 */
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/scene/engine.h"
#include "game/city/city_road_map.h"
#include "game/city/road_tile.h"
#include "game/city/road_tile_path_finder.h"
#include "game/scenes/city/city_builder.h"

namespace {

using game::city::CityRoadMap;
using game::city::RoadTile;
using game::city::RoadTilePathFinder;

// The shipped city, built once for every benchmark.
struct City {
  // The steps depend on each other: the scene is loaded, BuildCity fills it and returns the view,
  // the map is made from the view and the finder from the map.
  City() {
    engine::EngineOptions options;
    options.contentDir = NF_CONTENT_DIR;
    engine = std::make_unique<engine::Engine>(options);
    // The scene's own builder is empty because BuildCity is called by hand afterwards, which gives
    // access to the view it returns.
    engine->Scenes().RegisterScene("NightCity", [](engine::Scene&) {});
    engine::Scene& scene = *engine->Scenes().LoadScene("NightCity");
    const auto built = game::scenes::BuildCity(scene);
    map = std::make_unique<CityRoadMap>(*built.view);
    finder = std::make_unique<RoadTilePathFinder>(*map);
    for (const auto& cell : map->Map()) {
      // Cells without a tile are left out, so the entries drawn from this list below are real
      // tiles.
      if (cell) tiles.push_back(cell.Get());
    }
    // A fixed seed repeats the same inputs from run to run. The two ends are drawn independently,
    // so a pair may name the same tile twice.
    engine::Random random(42);
    for (int i = 0; i < 1000; ++i) {
      RoadTile* a =
          tiles[static_cast<std::size_t>(random.Range(0, static_cast<int>(tiles.size())))];
      RoadTile* b =
          tiles[static_cast<std::size_t>(random.Range(0, static_cast<int>(tiles.size())))];
      pairs.emplace_back(a, b);
      positions.push_back(a->Position() + glm::vec3(random.Range(-12.0f, 12.0f), 0.0f,
                                                    random.Range(-12.0f, 12.0f)));
    }
  }
  // Declared first and so destroyed last, after the map and finder built on its scene. The tile
  // pointers below do not own what they point to.
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<CityRoadMap> map;
  std::unique_ptr<RoadTilePathFinder> finder;
  std::vector<RoadTile*> tiles;
  std::vector<std::pair<RoadTile*, RoadTile*>> pairs;
  std::vector<glm::vec3> positions;
};

City& TheCity() {
  // Built on the first call. The benchmarks call this ahead of their timed loops, so the building
  // is not measured.
  static City city;
  return city;
}

constexpr glm::ivec2 kHeadings[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};

void BM_GetPath(benchmark::State& state) {
  City& city = TheCity();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& [from, to] = city.pairs[i % city.pairs.size()];
    // There are 1000 pairs and 4 headings, and 4 divides 1000, so a pair meets the same heading on
    // every round: pair 5 gets heading 1 at i = 5 and again at i = 1005.
    benchmark::DoNotOptimize(city.finder->GetPath(from, to, kHeadings[i % 4]));
    ++i;
  }
}
BENCHMARK(BM_GetPath);

void BM_CalculateFullPath51(benchmark::State& state) {
  // A 51-tile zig-zag (two tiles east, one north), turning often.
  std::vector<glm::vec3> centres;
  glm::ivec2 cell{0, 0};
  for (int i = 0; i < 51; ++i) {
    centres.emplace_back(static_cast<float>(cell.x) * 24.0f, 0.0f,
                         static_cast<float>(cell.y) * 24.0f);
    // Every third tile steps north instead of east, so the cells run (0,0), (1,0), (2,0), (2,1),
    // (3,1), (4,1), (4,2).
    if (i % 3 == 2)
      ++cell.y;
    else
      ++cell.x;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(RoadTile::CalculateFullPath(centres[0], centres, 4, 1.0f, true));
  }
}
BENCHMARK(BM_CalculateFullPath51);

void BM_GetTileFromPosition(benchmark::State& state) {
  City& city = TheCity();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        city.map->GetTileFromPosition(city.positions[i % city.positions.size()]));
    ++i;
  }
}
BENCHMARK(BM_GetTileFromPosition);

void BM_GetRandomTile(benchmark::State& state) {
  City& city = TheCity();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(city.map->GetRandomTile(city.tiles[i % city.tiles.size()]));
    ++i;
  }
}
BENCHMARK(BM_GetRandomTile);

// What a traffic car's new destination costs: the tile under it, a random destination, the
// route and its lane points.
void BM_RouteRequest(benchmark::State& state) {
  City& city = TheCity();
  std::size_t i = 0;
  std::vector<glm::vec3> centres;
  for (auto _ : state) {
    const glm::vec3 position = city.positions[i % city.positions.size()];
    RoadTile* from = city.map->GetTileFromPosition(position);
    RoadTile* to = city.map->GetRandomTile(from);
    const auto route = city.finder->GetPath(from, to, kHeadings[i % 4]);
    // Clearing keeps the vector's memory, so later requests seldom pay for growing it.
    centres.clear();
    for (const RoadTile* tile : route) centres.push_back(tile->Position());
    benchmark::DoNotOptimize(RoadTile::CalculateFullPath(position, centres, 4, 1.0f, true));
    ++i;
  }
}
BENCHMARK(BM_RouteRequest);

}  // namespace

BENCHMARK_MAIN();
