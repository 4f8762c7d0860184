#include "game/scenes/look/look_assets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/math.h"
#include "engine/scene/scene.h"

namespace game::scenes {

using namespace engine::render;

namespace {

// Small deterministic hash noise so the look is the same on every run.
float Hash(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                    static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// Value noise that tiles every `period` cells.
float Noise(float x, float y, int period, int seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto at = [&](int i, int j) {
    return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
  };
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

TexturePtr AsphaltTexture() {
  const int n = 256;
  auto t = std::make_shared<Texture>(n, n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      float v = 0.55f * Noise(fx / 32, fy / 32, 8, 1) + 0.3f * Noise(fx / 8, fy / 8, 32, 2) +
                0.15f * Hash(x, y, 3);
      v = 0.8f + 0.35f * (v - 0.5f);
      // Dark wet patches.
      const float patch = Noise(fx / 64, fy / 64, 4, 4);
      if (patch > 0.62f) v *= 0.82f;
      t->SetPixel(x, y, {v, v, v * 1.03f, 1});
    }
  }
  return t;
}

TexturePtr PavingTexture() {
  const int n = 128;
  auto t = std::make_shared<Texture>(n, n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const bool joint = (x % 32) < 2 || (y % 32) < 2;
      const float slab = 0.9f + 0.1f * Hash(x / 32, y / 32, 5) + 0.05f * (Hash(x, y, 6) - 0.5f);
      const float v = joint ? 0.55f : slab;
      t->SetPixel(x, y, {v, v, v, 1});
    }
  }
  return t;
}

// Facade: kFacadeCells x kFacadeCells window cells. The colour map is wall and dark glass;
// the emission map lights a random part of the windows in warm or cool colours.
void FacadeTextures(TexturePtr& color, TexturePtr& emission) {
  const int cell = 32;
  const int n = cell * kFacadeCells;
  color = std::make_shared<Texture>(n, n);
  emission = std::make_shared<Texture>(n, n);
  for (int cy = 0; cy < kFacadeCells; ++cy) {
    for (int cx = 0; cx < kFacadeCells; ++cx) {
      const float r = Hash(cx, cy, 11);
      glm::vec3 light(0.0f);
      if (r < 0.26f) {
        light = glm::vec3(1.0f, 0.78f, 0.42f);  // warm lamp
      } else if (r < 0.36f) {
        light = glm::vec3(0.75f, 0.85f, 1.0f);  // cool screen
      } else if (r < 0.40f) {
        light = glm::vec3(1.0f, 0.55f, 0.35f);  // orange
      }
      light *= 0.75f + 0.35f * Hash(cx, cy, 12);
      const bool blind = Hash(cx, cy, 13) > 0.6f;
      for (int y = 0; y < cell; ++y) {
        for (int x = 0; x < cell; ++x) {
          const int px = cx * cell + x, py = cy * cell + y;
          const bool window = x >= 6 && x < 26 && y >= 7 && y < 27;
          const float grain = 0.92f + 0.08f * Hash(px, py, 14);
          if (!window) {
            // Wall with a darker band under each window row.
            const float band = (y < 4) ? 0.8f : 1.0f;
            color->SetPixel(px, py, {grain * band, grain * band, grain * band, 1});
            emission->SetPixel(px, py, {0, 0, 0, 1});
            continue;
          }
          const bool frame = x == 6 || x == 25 || y == 7 || y == 26 || x == 16;
          const float glass = frame ? 0.35f : 0.12f + 0.05f * static_cast<float>(y - 7) / 20.0f;
          color->SetPixel(px, py, {glass, glass * 1.05f, glass * 1.2f, 1});
          glm::vec3 e = frame ? glm::vec3(0.0f) : light;
          // Lower half of a window with a blind is dimmer.
          if (blind && y > 17) e *= 0.55f;
          emission->SetPixel(px, py, {e.r, e.g, e.b, 1});
        }
      }
    }
  }
}

TexturePtr GlowTexture() {
  const int n = 64;
  auto t = std::make_shared<Texture>(n, n);
  t->wrap = TextureWrap::Clamp;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1;
      const float dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
      const float d = std::min(std::sqrt(dx * dx + dy * dy), 1.0f);
      const float v = std::pow(1.0f - d, 2.2f);
      t->SetPixel(x, y, {v, v, v, 1});
    }
  }
  return t;
}

MaterialPtr Lit(const glm::vec4& color, float smoothness) {
  auto m = std::make_shared<Material>(ShaderKind::Lit);
  m->color = color;
  m->smoothness = smoothness;
  return m;
}

MeshPtr WheelMesh() {
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder b(*mesh);
  // Axle along x: the cylinder's y axis turned onto x.
  const glm::mat4 axle = glm::mat4_cast(engine::Euler(0, 0, 90));
  b.AddCylinder({0, 0, 0}, 0.5f, 0.55f, 9, {0.06f, 0.06f, 0.07f, 1}, axle);
  // A bright spoke across each face makes the turning visible.
  for (float side : {-0.285f, 0.285f}) {
    b.AddBox({side, 0, 0}, {0.02f, 0.7f, 0.14f}, {0.75f, 0.76f, 0.8f, 1}, glm::mat4(1.0f), 1.0f,
             {0, 0}, side > 0 ? kBoxRight : kBoxLeft);
  }
  mesh->MarkChanged();
  return mesh;
}

}  // namespace

LookAssets::LookAssets() {
  asphalt = Lit({0.2f, 0.2f, 0.23f, 1}, 0.55f);
  asphalt->texture = AsphaltTexture();
  asphalt->textureScale = glm::vec2(1.0f / 12.0f);

  sidewalk = Lit({0.25f, 0.25f, 0.29f, 1}, 0.2f);
  sidewalk->texture = PavingTexture();
  sidewalk->textureScale = glm::vec2(1.0f / 4.0f);

  paint = Lit({0.9f, 0.9f, 0.85f, 1}, 0.3f);
  paint->emission = {1.0f, 1.0f, 0.95f, 0.12f};

  facade = Lit({1, 1, 1, 1}, 0.25f);
  FacadeTextures(facade->texture, facade->emissionMap);
  facade->emission = {1.0f, 1.0f, 1.0f, 1.0f};
  facade->textureScale = glm::vec2(1.0f / static_cast<float>(kFacadeCells));

  plain = Lit({1, 1, 1, 1}, 0.15f);
  glossy = Lit({1.5f, 1.5f, 1.5f, 1}, 0.75f);

  emissive = std::make_shared<Material>(ShaderKind::Unlit);

  glow = std::make_shared<Material>(ShaderKind::Unlit);
  glow->blend = BlendMode::Additive;
  glow->depthWrite = false;
  glow->cull = CullMode::Off;
  glow->texture = GlowTexture();

  ground = Lit({0.07f, 0.07f, 0.09f, 1}, 0.1f);
  // Last of the opaque geometry: it lies under everything, so most of it fails the depth test
  // instead of being shaded and then covered.
  ground->renderQueue = kGeometryQueue + 1;

  // The facades look the same lit per vertex (screenshots differ by at most 6 of 255 in a
  // faint sheen); the road, pavements and ground keep their per-pixel highlights.
  facade->vertexLighting = true;

  wheel = WheelMesh();
}

LookAssets& LookAssets::Of(engine::Scene& scene) {
  return scene.Extension<LookAssets>();
}

}  // namespace game::scenes
