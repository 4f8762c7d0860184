#include "game/scenes/look/city_look.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "game/city/road_tile.h"
#include "game/scenes/look/look_assets.h"
#include "game/scenes/look/night_look.h"
#include "game/techart/lighting/light_settings.h"

namespace game::scenes {

using namespace engine::render;
using city::TileKind;

namespace {

constexpr float kTile = city::RoadTile::TILE_SIZE;
constexpr float kHalf = city::RoadTile::HALF_TILE_SIZE;
constexpr float kRoadHalf = 2.0f * city::RoadTile::ROAD_WIDTH;  // two lanes each side of 3
constexpr float kKerb = 0.15f;

// One mesh per material for a chunk of cells.
struct Chunk {
  Mesh asphalt, sidewalk, paint, facade, plain, emissive, glow;
  Mesh* Of(int i) {
    Mesh* all[] = {&asphalt, &sidewalk, &paint, &facade, &plain, &emissive, &glow};
    return all[i];
  }
};

struct Random {
  std::mt19937 engine;
  explicit Random(std::uint32_t seed) : engine(seed) {}
  float Range(float a, float b) { return std::uniform_real_distribution<float>(a, b)(engine); }
  int Int(int a, int bExclusive) {
    return std::uniform_int_distribution<int>(a, bExclusive - 1)(engine);
  }
  bool Chance(float p) { return Range(0.0f, 1.0f) < p; }
};

// A flat rectangle (x0..x1, z0..z1) at height y facing up, uvs in world units.
void Flat(Mesh& mesh, float x0, float z0, float x1, float z1, float y, const glm::vec4& color) {
  MeshBuilder(mesh).AddQuadCorners({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, color,
                                   {x0, z0}, {x0, z1}, {x1, z1}, {x1, z0});
}

// A horizontal glow quad with 0..1 uvs for the radial glow texture.
void Glow(Mesh& mesh, float x0, float z0, float x1, float z1, float y, const glm::vec4& color) {
  MeshBuilder(mesh).AddQuadCorners({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, color);
}

// A box from lo to hi without its bottom face (nothing looks at it).
void Block(Mesh& mesh, glm::vec3 lo, glm::vec3 hi, const glm::vec4& color) {
  MeshBuilder(mesh).AddBox((lo + hi) * 0.5f, hi - lo, color, glm::mat4(1.0f), 1.0f, {0, 0},
                           kBoxNoBottom);
}

// A vertical quad from a to b (floor points), y0..y1, seen from the side where a is on the
// viewer's left.
void Wall(Mesh& mesh, glm::vec2 a, glm::vec2 b, float y0, float y1, const glm::vec4& color) {
  MeshBuilder(mesh).AddQuadCorners({a.x, y0, a.y}, {a.x, y1, a.y}, {b.x, y1, b.y}, {b.x, y0, b.y},
                                   color);
}

// The road surface, markings, pavements and lamp of one road tile centred at `c`.
// Sides: 0 north (+z), 1 south (-z), 2 east (+x), 3 west (-x); a side is open when the
// neighbour there is a road tile.
void BuildRoadTile(Chunk& chunk, glm::vec3 c, const std::array<bool, 4>& open, bool junction,
                   bool lampSide, bool lamps) {
  const glm::vec4 white(1.0f), yellow(1.0f, 0.8f, 0.25f, 1.0f);
  Flat(chunk.asphalt, c.x - kRoadHalf, c.z - kRoadHalf, c.x + kRoadHalf, c.z + kRoadHalf, 0, white);
  // A point given in the frame of the north side, turned onto side `side`.
  auto place = [&](int side, float x, float z) {
    switch (side) {
      case 0:
        return glm::vec2(c.x + x, c.z + z);
      case 1:
        return glm::vec2(c.x - x, c.z - z);
      case 2:
        return glm::vec2(c.x + z, c.z - x);
      default:
        return glm::vec2(c.x - z, c.z + x);
    }
  };
  auto rect = [&](Mesh& mesh, int side, float x0, float z0, float x1, float z1, float y,
                  const glm::vec4& color) {
    const glm::vec2 a = place(side, x0, z0), b = place(side, x1, z1);
    Flat(mesh, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), y,
         color);
  };
  auto box = [&](Mesh& mesh, int side, float x0, float z0, float x1, float z1, float y0, float y1,
                 const glm::vec4& color) {
    const glm::vec2 a = place(side, x0, z0), b = place(side, x1, z1);
    Block(mesh, {std::min(a.x, b.x), y0, std::min(a.y, b.y)},
          {std::max(a.x, b.x), y1, std::max(a.y, b.y)}, color);
  };
  // The kerb face from a to b (side frame), seen from the road.
  auto kerb = [&](int side, float ax, float az, float bx, float bz) {
    Wall(chunk.sidewalk, place(side, ax, az), place(side, bx, bz), 0.0f, kKerb, white * 0.7f);
  };
  for (int side = 0; side < 4; ++side) {
    // Pavement corner to the east of this side's arm (each corner once).
    rect(chunk.sidewalk, side, kRoadHalf, kRoadHalf, kHalf, kHalf, kKerb, white);
    if (open[static_cast<std::size_t>(side)]) {
      rect(chunk.asphalt, side, -kRoadHalf, kRoadHalf, kRoadHalf, kHalf, 0, white);
      kerb(side, kRoadHalf, kHalf, kRoadHalf, kRoadHalf);
      kerb(side, -kRoadHalf, kRoadHalf, -kRoadHalf, kHalf);
      if (junction) {
        // Zebra crossing across the arm, and the stop line of the incoming lane.
        for (int i = 0; i < 6; ++i) {
          const float x = -kRoadHalf + 0.6f + static_cast<float>(i) * 1.95f;
          rect(chunk.paint, side, x, kRoadHalf + 1.0f, x + 1.0f, kRoadHalf + 4.0f, 0.02f, white);
        }
        rect(chunk.paint, side, -kRoadHalf + 0.3f, kRoadHalf + 4.6f, -0.2f, kRoadHalf + 5.0f, 0.02f,
             white);
      } else {
        // Dashed centre line on the arm.
        rect(chunk.paint, side, -0.12f, kRoadHalf + 1.5f, 0.12f, kRoadHalf + 4.5f, 0.02f, yellow);
      }
    } else {
      // Closed side: pavement across.
      rect(chunk.sidewalk, side, -kRoadHalf, kRoadHalf, kRoadHalf, kHalf, kKerb, white);
      kerb(side, -kRoadHalf, kRoadHalf, kRoadHalf, kRoadHalf);
    }
  }
  if (!junction) {
    // Centre and edge lines in the middle square where the road runs straight through.
    const bool ns = open[0] && open[1] && !open[2] && !open[3];
    const bool ew = open[2] && open[3] && !open[0] && !open[1];
    if (ns || ew) {
      const int side = ns ? 0 : 2;
      rect(chunk.paint, side, -0.12f, -4.5f, 0.12f, -1.5f, 0.02f, yellow);
      rect(chunk.paint, side, -0.12f, 1.5f, 0.12f, 4.5f, 0.02f, yellow);
      for (float x : {-kRoadHalf + 0.35f, kRoadHalf - 0.55f}) {
        rect(chunk.paint, side, x, -kHalf, x + 0.2f, kHalf, 0.02f, white);
      }
    }
  }
  if (!lamps) return;
  // One lamp per tile on a closed side (or a corner of a junction), its arm over the road.
  int lampSideIndex = -1;
  for (int k = 0; k < 4; ++k) {
    const int side = lampSide ? 3 - k : k;
    if (!open[static_cast<std::size_t>(side)]) {
      lampSideIndex = side;
      break;
    }
  }
  const glm::vec4 pole(0.16f, 0.17f, 0.2f, 1.0f);
  const glm::vec4 lampColor(1.0f, 0.86f, 0.6f, 1.0f);
  const glm::vec4 pool(1.0f, 0.62f, 0.3f, 1.0f);
  if (lampSideIndex >= 0) {
    const int s = lampSideIndex;
    box(chunk.plain, s, -0.15f, kRoadHalf + 1.0f, 0.15f, kRoadHalf + 1.3f, kKerb, 6.5f, pole);
    box(chunk.plain, s, -0.1f, kRoadHalf - 1.6f, 0.1f, kRoadHalf + 1.3f, 6.3f, 6.5f, pole);
    box(chunk.emissive, s, -0.3f, kRoadHalf - 1.8f, 0.3f, kRoadHalf - 0.8f, 6.1f, 6.3f, lampColor);
    const glm::vec2 at = place(s, 0.0f, kRoadHalf - 1.3f);
    Glow(chunk.glow, at.x - 9.0f, at.y - 9.0f, at.x + 9.0f, at.y + 9.0f, 0.04f, pool * 0.9f);
    // Faint halo around the lamp head.
    Glow(chunk.glow, at.x - 1.5f, at.y - 1.5f, at.x + 1.5f, at.y + 1.5f, 6.05f, lampColor * 0.5f);
  } else {
    // A four-way junction: a lamp on one pavement corner, leaning over the crossing.
    const glm::vec2 base(c.x + kRoadHalf + 1.2f, c.z + kRoadHalf + 1.2f);
    Block(chunk.plain, {base.x - 0.15f, kKerb, base.y - 0.15f},
          {base.x + 0.15f, 6.5f, base.y + 0.15f}, pole);
    Block(chunk.plain, {base.x - 1.3f, 6.3f, base.y - 0.1f}, {base.x + 0.1f, 6.5f, base.y + 0.1f},
          pole);
    Block(chunk.emissive, {base.x - 1.5f, 6.1f, base.y - 0.3f},
          {base.x - 0.7f, 6.3f, base.y + 0.3f}, lampColor);
    Glow(chunk.glow, c.x - 4.0f, c.z - 4.0f, c.x + 14.0f, c.z + 14.0f, 0.04f, pool * 0.8f);
  }
}

// Buildings of one city block (an empty cell) centred at `c`.
void BuildBlock(Chunk& chunk, glm::vec3 c, Random& random, float heightScale) {
  const glm::vec4 plaza(0.8f, 0.8f, 0.85f, 1.0f);
  Flat(chunk.sidewalk, c.x - kHalf, c.z - kHalf, c.x + kHalf, c.z + kHalf, kKerb, plaza);
  static const glm::vec4 walls[] = {
      {0.42f, 0.44f, 0.55f, 1}, {0.5f, 0.42f, 0.4f, 1},   {0.36f, 0.4f, 0.46f, 1},
      {0.55f, 0.52f, 0.5f, 1},  {0.32f, 0.34f, 0.42f, 1}, {0.46f, 0.38f, 0.5f, 1},
      {0.4f, 0.46f, 0.44f, 1},
  };
  static const glm::vec4 neon[] = {{1.0f, 0.25f, 0.6f, 1},
                                   {0.2f, 0.9f, 1.0f, 1},
                                   {1.0f, 0.6f, 0.15f, 1},
                                   {0.55f, 0.4f, 1.0f, 1}};
  // Split the block into 1, 2 or 4 lots.
  const int split = random.Int(0, 10) < 3 ? 1 : 2;
  const int splitZ = random.Int(0, 10) < 5 ? 1 : 2;
  const float margin = 1.2f;
  const float lotW = (kTile - 2 * margin) / static_cast<float>(split);
  const float lotD = (kTile - 2 * margin) / static_cast<float>(splitZ);
  for (int i = 0; i < split; ++i) {
    for (int j = 0; j < splitZ; ++j) {
      const float x0 = c.x - kHalf + margin + lotW * static_cast<float>(i) + 0.5f;
      const float z0 = c.z - kHalf + margin + lotD * static_cast<float>(j) + 0.5f;
      const float x1 = x0 + lotW - 1.0f, z1 = z0 + lotD - 1.0f;
      const float r = random.Range(0, 1);
      float height = r < 0.6f   ? random.Range(7, 18)
                     : r < 0.9f ? random.Range(18, 32)
                                : random.Range(32, 55);
      height = std::round(height * heightScale / kStoreyHeight) * kStoreyHeight + 1.0f;
      const glm::vec4 wall = walls[random.Int(0, 7)] * random.Range(0.85f, 1.1f);
      // Walls: uvs in window cells, the window pattern shifted per building.
      const glm::vec2 shift(static_cast<float>(random.Int(0, kFacadeCells)),
                            static_cast<float>(random.Int(0, kFacadeCells)));
      const glm::vec3 corners[4] = {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}};
      float along = 0.0f;
      for (int k = 0; k < 4; ++k) {
        // Going round clockwise seen from above, each wall's outside is on the left of its
        // direction: seen from outside, corner k + 1 is on the left.
        const glm::vec3 a = corners[(k + 1) % 4], b = corners[k];
        const float len = glm::length(b - a);
        const float u0 = along / kWindowWidth + shift.x;
        const float u1 = (along + len) / kWindowWidth + shift.x;
        const float v0 = shift.y - 0.35f, v1 = (height - kKerb) / kStoreyHeight + shift.y - 0.35f;
        MeshBuilder(chunk.facade)
            .AddQuadCorners(a + glm::vec3(0, kKerb, 0), a + glm::vec3(0, height, 0),
                            b + glm::vec3(0, height, 0), b + glm::vec3(0, kKerb, 0), wall, {u0, v0},
                            {u0, v1}, {u1, v1}, {u1, v0});
        along += len;
      }
      // Flat roof with a box on it.
      const glm::vec4 roof = wall * 0.45f;
      Flat(chunk.plain, x0, z0, x1, z1, height, roof);
      if (random.Chance(0.6f)) {
        const float bx = random.Range(x0 + 1.5f, std::max(x0 + 1.6f, x1 - 3.5f));
        const float bz = random.Range(z0 + 1.5f, std::max(z0 + 1.6f, z1 - 3.5f));
        Block(chunk.plain, {bx, height, bz}, {bx + 2.0f, height + 1.4f, bz + 2.0f},
              {0.3f, 0.3f, 0.33f, 1});
      }
      if (height > 30.0f) {
        // Aircraft warning light on tall towers.
        const glm::vec3 m((x0 + x1) * 0.5f, height, (z0 + z1) * 0.5f);
        Block(chunk.plain, m + glm::vec3(-0.08f, 0, -0.08f), m + glm::vec3(0.08f, 2.6f, 0.08f),
              {0.2f, 0.2f, 0.2f, 1});
        Block(chunk.emissive, m + glm::vec3(-0.25f, 2.6f, -0.25f),
              m + glm::vec3(0.25f, 3.0f, 0.25f), {1.0f, 0.1f, 0.05f, 1});
      }
      if (random.Chance(0.18f)) {
        // A neon band around the top storey.
        const glm::vec4 n = neon[random.Int(0, 4)];
        const float y = height - 1.6f;
        const float o = 0.06f;
        const glm::vec2 q[4] = {
            {x0 - o, z0 - o}, {x0 - o, z1 + o}, {x1 + o, z1 + o}, {x1 + o, z0 - o}};
        for (int k = 0; k < 4; ++k) Wall(chunk.emissive, q[(k + 1) % 4], q[k], y, y + 0.35f, n);
      }
      if (random.Chance(0.35f)) {
        // A lit shop window at street level on the wall facing south, with a sign above.
        const float w = std::min(x1 - x0 - 1.0f, 4.5f);
        const float sx = (x0 + x1) * 0.5f - w * 0.5f;
        const glm::vec4 shop =
            random.Chance(0.5f) ? glm::vec4(1.0f, 0.85f, 0.6f, 1) : glm::vec4(0.7f, 0.9f, 1.0f, 1);
        Wall(chunk.emissive, {sx, z0 - 0.03f}, {sx + w, z0 - 0.03f}, kKerb + 0.3f, kKerb + 2.6f,
             shop * 0.42f);
        Block(chunk.emissive, {sx - 0.3f, kKerb + 2.8f, z0 - 0.25f},
              {sx + w + 0.3f, kKerb + 3.3f, z0}, neon[random.Int(0, 4)] * 0.9f);
      }
    }
  }
}

}  // namespace

void ApplyNightLighting(engine::Scene& scene) {
  engine::Engine& engine = scene.Manager().GetEngine();
  const NightLook look = LoadNightLook(engine.GetResources());
  RenderSettings& s = RenderWorld::Of(engine).Settings();
  s.skyTop = look.skyTop;
  s.skyHorizon = look.skyHorizon;
  s.stars = look.stars;
  s.ambient = look.ambient;
  s.lightDirection = look.moonDirection;
  s.lightColor = look.moonColor;
  auto sky = std::make_shared<Material>(ShaderKind::Unlit);
  sky->SetColor("_SkyTopColor", look.skyTop);
  sky->SetColor("_SkyHorizonColor", look.skyHorizon);
  sky->SetFloat("_Stars", look.stars);

  engine::SceneObject& object = scene.CreateObject("Night Light");
  object.GetTransform().SetForward(look.moonDirection);  // highlights towards the moon
  auto& light = object.AddComponent<techart::LightSettings>();
  light.useCustomSpecDir = look.useCustomSpecDir;
  light.screenSpaceFog = look.screenSpaceFog;
  light.fogTopColor = look.fogTopColor;
  light.fogBottomColor = look.fogBottomColor;
  light.fogStart = look.fogStart;
  light.fogLength = look.fogLength;
  light.fogHeight = look.fogHeight;
  light.skybox = sky;
  light.lutIntensity = look.lutIntensity;
  light.lutColors = look.lutColors;
  // Published now too: inside a scene build the component is created only when the build ends.
  light.Apply();
}

engine::SceneObject& BuildCityLook(engine::Scene& scene, const city::CityLayout& layout,
                                   const CityLookSettings& settings) {
  LookAssets& assets = LookAssets::Of(scene);
  if (settings.nightLighting) ApplyNightLighting(scene);
  engine::SceneObject& root = scene.CreateObject("CityLook");
  Random random(settings.seed);
  const int border = std::max(settings.borderCells, 0);
  const int chunkCells = std::max(settings.chunkCells, 1);
  std::map<std::pair<int, int>, Chunk> chunks;
  const glm::vec3 origin = layout.CellCentre({0, 0});
  auto road = [&](glm::ivec2 cell) { return layout.At(cell) != TileKind::Empty; };
  auto chunkOf = [&](int v) {
    return static_cast<int>(std::floor(static_cast<float>(v) / static_cast<float>(chunkCells)));
  };

  for (int y = -border; y < layout.height + border; ++y) {
    for (int x = -border; x < layout.width + border; ++x) {
      const glm::ivec2 cell{x, y};
      const glm::vec3 c =
          origin + glm::vec3(static_cast<float>(x) * kTile, 0, static_cast<float>(y) * kTile);
      Chunk& chunk = chunks[{chunkOf(x), chunkOf(y)}];
      if (road(cell)) {
        const std::array<bool, 4> open{road(cell + glm::ivec2(0, 1)), road(cell - glm::ivec2(0, 1)),
                                       road(cell + glm::ivec2(1, 0)),
                                       road(cell - glm::ivec2(1, 0))};
        BuildRoadTile(chunk, c, open, layout.At(cell) == TileKind::Junction, ((x + y) & 1) == 0,
                      settings.streetLamps);
      } else {
        // Blocks outside the layout run a little taller: a skyline round the city.
        BuildBlock(chunk, c, random, layout.Inside(cell) ? 1.0f : 1.15f);
      }
    }
  }

  // The ground below everything, to the horizon.
  {
    const float reach = kHalf + kTile * static_cast<float>(border) + 1500.0f;
    auto mesh = std::make_shared<Mesh>();
    Flat(*mesh, origin.x - reach, origin.z - reach,
         origin.x + kTile * static_cast<float>(layout.width) + reach,
         origin.z + kTile * static_cast<float>(layout.height) + reach, -0.05f, glm::vec4(1.0f));
    mesh->MarkChanged();
    scene.CreateObject("Ground", &root.GetTransform())
        .AddComponent<MeshRenderer>(mesh, assets.ground)
        .SetStatic(true);
  }

  const MaterialPtr materials[] = {assets.asphalt, assets.sidewalk, assets.paint, assets.facade,
                                   assets.plain,   assets.emissive, assets.glow};
  const char* names[] = {"Asphalt", "Pavement", "Markings", "Facades", "Props", "Lights", "Glow"};
  for (auto& [key, chunk] : chunks) {
    auto& chunkObject =
        scene.CreateObject("Chunk " + std::to_string(key.first) + "," + std::to_string(key.second),
                           &root.GetTransform());
    for (int i = 0; i < 7; ++i) {
      Mesh& source = *chunk.Of(i);
      if (source.indices.empty()) continue;
      auto mesh = std::make_shared<Mesh>();
      mesh->positions = std::move(source.positions);
      mesh->normals = std::move(source.normals);
      mesh->uvs = std::move(source.uvs);
      mesh->colors = std::move(source.colors);
      mesh->indices = std::move(source.indices);
      mesh->MarkChanged();
      auto& part = scene.CreateObject(names[i], &chunkObject.GetTransform());
      // Everything but asphalt, markings and light pools.
      if (i == 1 || i == 3 || i == 4 || i == 5) part.SetLayer(kCityBlocksLayer);
      part.AddComponent<MeshRenderer>(mesh, materials[i]).SetStatic(true);
    }
  }
  return root;
}

}  // namespace game::scenes
