#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/render_world.h"
#include "engine/render/shader_globals.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/window/window.h"
#include "tests/support/gl_window.h"

namespace engine::render {
namespace {

struct Case {
  const char* name;
  MaterialPtr material;
  glm::vec3 expected;
};

MaterialPtr Unlit(const glm::vec4& color) {
  auto m = std::make_shared<Material>(ShaderKind::Unlit);
  m->color = color;
  m->fog = false;
  m->cull = CullMode::Off;
  return m;
}

// A scene with an orthographic camera 10 units back (world y -2..2 over the window's rows)
// that clears to grey.
// A picture's pixel against an expected colour, to the 8-bit rounding of the read-back.
void ExpectRgb(const glm::vec4& got, const glm::vec3& want, const std::string& where = {}) {
  EXPECT_NEAR(got.r, want.r, 0.02f) << where;
  EXPECT_NEAR(got.g, want.g, 0.02f) << where;
  EXPECT_NEAR(got.b, want.b, 0.02f) << where;
}

Scene& GreyScene(Engine& engine) {
  engine.Scenes().RegisterScene("S", [](Scene&) {});
  Scene& scene = *engine.Scenes().LoadScene("S");
  SceneObject& cameraObject = scene.CreateObject("Camera");
  cameraObject.GetTransform().SetPosition({0, 0, -10});
  Camera& camera = cameraObject.AddComponent<Camera>();
  camera.orthographic = true;
  camera.orthographicSize = 2.0f;
  camera.clearFlags = ClearFlags::SolidColor;
  camera.backgroundColor = {0.25f, 0.25f, 0.25f, 1};
  return scene;
}

// Quads of different shader variants side by side in one frame, over a grey background, for
// several frames: each shows its own colour, and no variant or blend state leaks into the
// next draw or frame.
TEST(GlBackend, EachMaterialDrawsWithItsOwnVariantAndState) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  nf_test::GlWindow gl(320, 240);
  ASSERT_TRUE(gl.window) << gl.error;
  Engine& engine = gl.engine;

  auto emissive = Unlit({0.2f, 0.2f, 0.2f, 1});
  emissive->emission = {0.0f, 1.0f, 0.0f, 0.5f};
  auto textured = Unlit({1, 1, 1, 1});
  textured->texture = std::make_shared<Texture>(1, 1);
  textured->texture->SetPixel(0, 0, {0, 0, 1, 1});
  auto additive = Unlit({0.5f, 0.5f, 0.0f, 1});
  additive->blend = BlendMode::Additive;
  additive->depthWrite = false;
  const Case cases[] = {
      {"unlit", Unlit({1, 0, 0, 1}), {1, 0, 0}},
      {"constant emission", emissive, {0.2f, 0.7f, 0.2f}},
      {"texture", textured, {0, 0, 1}},
      {"additive over the background", additive, {0.75f, 0.75f, 0.25f}},
  };

  Scene& scene = GreyScene(engine);
  // Quad centres at x = -1.5, -0.5, 0.5, 1.5: pixels 70, 130, 190 and 250 across.
  for (int i = 0; i < 4; ++i) {
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder(*mesh).AddQuad({-1.5f + static_cast<float>(i), 0, 0}, {0.8f, 0.8f}, {1, 1, 1, 1});
    mesh->MarkChanged();
    scene.CreateObject(cases[i].name).AddComponent<MeshRenderer>(mesh, cases[i].material);
  }

  RenderSettings& light = RenderWorld::Of(engine).Settings();
  light.ambient = {0.2f, 0.2f, 0.2f, 1};
  light.lightDirection = {0.0f, -0.5f, 1.0f};  // the same for both quads (mirrored in x)
  light.lightColor = {1, 1, 1, 1};
  // Lit quads at the edges (pixels 22 and 298): per pixel on the left, per vertex on the right.
  for (const bool perVertex : {false, true}) {
    auto material = std::make_shared<Material>(ShaderKind::Lit);
    material->color = {0.8f, 0.4f, 0.2f, 1};
    material->fog = false;
    material->vertexLighting = perVertex;
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder(*mesh).AddQuad({perVertex ? 2.3f : -2.3f, 0, 0}, {0.6f, 0.8f}, {1, 1, 1, 1});
    mesh->MarkChanged();
    scene.CreateObject(perVertex ? "lit per vertex" : "lit per pixel")
        .AddComponent<MeshRenderer>(mesh, material);
  }

  for (int frame = 0; frame < 3; ++frame) gl.Frame();
  const auto image = gl.Screenshot("gl_backend_test");
  ASSERT_TRUE(image) << gl.error;
  for (int i = 0; i < 4; ++i) {
    const glm::vec4 p = image->Pixel(70 + 60 * i, 120);
    const glm::vec3 want = cases[i].expected;
    ExpectRgb(p, want, cases[i].name);
  }
  // A flat face lit per vertex looks as lit per pixel, and is lit (not just ambient).
  const glm::vec4 perPixel = image->Pixel(22, 120), perVertex = image->Pixel(298, 120);
  EXPECT_GT(perPixel.r, 0.5f);
  ExpectRgb(perVertex, perPixel);
  const glm::vec4 between = image->Pixel(100, 120);
  EXPECT_NEAR(between.r, 0.25f, 0.02f) << "the background between the quads";
  engine.Shutdown();
}

// Fog over a wide unlit quad 10 units from an orthographic camera, fully fogged (start 0,
// length 5): its colour by world height or by screen height, none without a fog length, and
// an additive quad fades to nothing.
TEST(GlBackend, FogByHeightByScreenHeightOrNone) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  nf_test::GlWindow gl(320, 240);
  ASSERT_TRUE(gl.window) << gl.error;
  Engine& engine = gl.engine;
  Scene& scene = GreyScene(engine);
  auto quad = [&](float x, MaterialPtr material) {
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder(*mesh).AddQuad({x, 0, 0}, {1.2f, 4.0f}, {1, 1, 1, 1});
    mesh->MarkChanged();
    scene.CreateObject("quad").AddComponent<MeshRenderer>(mesh, std::move(material));
  };
  auto red = Unlit({1, 0, 0, 1});
  red->fog = true;
  auto additive = Unlit({0.5f, 0.5f, 0.0f, 1});
  additive->fog = true;
  additive->blend = BlendMode::Additive;
  additive->depthWrite = false;
  quad(-1.0f, red);      // pixels 40..120 across
  quad(1.0f, additive);  // pixels 200..280 across

  ShaderGlobals& g = RenderWorld::Of(engine).Globals();
  g.SetVector("_FogBottomColor", {0, 0, 1, 1});
  g.SetVector("_FogTopColor", {0, 1, 0, 1});
  g.SetFloat("_FogStart", 0.0f);
  g.SetFloat("_FogHeight", 4.0f);
  struct FogCase {
    const char* name;
    float length;
    bool screen;
    float worldY;      // the row looked at, in world units
    glm::vec3 fogged;  // the red quad there
    glm::vec3 additive;
  };
  const FogCase cases[] = {
      {"by height, at y 1", 5.0f, false, 1.0f, {0, 0.25f, 0.75f}, {0.25f, 0.25f, 0.25f}},
      {"by height, below 0", 5.0f, false, -1.0f, {0, 0, 1}, {0.25f, 0.25f, 0.25f}},
      {"by screen height, at y 1", 5.0f, true, 1.0f, {0, 0.75f, 0.25f}, {0.25f, 0.25f, 0.25f}},
      {"no fog length", 0.0f, false, 1.0f, {1, 0, 0}, {0.75f, 0.75f, 0.25f}},
  };
  for (const FogCase& c : cases) {
    g.SetFloat("_FogLength", c.length);
    if (c.screen) {
      g.EnableKeyword("SCREENSPACE_FOG");
    } else {
      g.DisableKeyword("SCREENSPACE_FOG");
    }
    gl.Frame();
    const auto image = gl.Screenshot("gl_fog_test");
    ASSERT_TRUE(image) << gl.error;
    // Image rows run from the top.
    const int row = static_cast<int>(120.0f - c.worldY * 60.0f);
    for (const auto& [x, want] : {std::pair{80, c.fogged}, std::pair{240, c.additive}}) {
      const glm::vec4 p = image->Pixel(x, row);
      ExpectRgb(p, want, std::string(c.name) + " at " + std::to_string(x));
    }
  }
  engine.Shutdown();
}

// Fog that begins 12 units away: two quads of one mesh and material (drawn as one batch), one
// 10 units from the camera and unfogged, one 20 units away and fully fogged; the batch is
// drawn with fog because one of its quads reaches it.
TEST(GlBackend, FogSparesOnlyWhatLiesWhollyNearerThanItsStart) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  nf_test::GlWindow gl(320, 240);
  ASSERT_TRUE(gl.window) << gl.error;
  Engine& engine = gl.engine;
  Scene& scene = GreyScene(engine);
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder(*mesh).AddQuad({0, 0, 0}, {1.2f, 4.0f}, {1, 1, 1, 1});
  mesh->MarkChanged();
  auto red = Unlit({1, 0, 0, 1});
  red->fog = true;
  for (const glm::vec3& at : {glm::vec3(-1, 0, 0), glm::vec3(1, 0, 10)}) {
    SceneObject& quad = scene.CreateObject("quad");
    quad.GetTransform().SetPosition(at);
    quad.AddComponent<MeshRenderer>(mesh, red);
  }
  ShaderGlobals& g = RenderWorld::Of(engine).Globals();
  g.SetVector("_FogBottomColor", {0, 0, 1, 1});
  g.SetVector("_FogTopColor", {0, 1, 0, 1});
  g.SetFloat("_FogStart", 12.0f);
  g.SetFloat("_FogLength", 5.0f);
  g.SetFloat("_FogHeight", 4.0f);
  gl.Frame();
  const auto image = gl.Screenshot("gl_fog_start_test");
  ASSERT_TRUE(image) << gl.error;
  // The row of world y 1 (rows run from the top): fogged to a quarter of the way from the
  // bottom colour to the top one.
  for (const auto& [x, want] :
       {std::pair{80, glm::vec3(1, 0, 0)}, std::pair{240, glm::vec3(0, 0.25f, 0.75f)}}) {
    const glm::vec4 p = image->Pixel(x, 60);
    ExpectRgb(p, want, std::to_string(x));
  }
  engine.Shutdown();
}

// A red and blue checkered texture of 256 x 256 on a quad 48 pixels wide: seen through its
// smaller mip levels, an even purple; the levels are complete after the upload.
TEST(GlBackend, MinifiedTexturesShowTheirMipLevels) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  nf_test::GlWindow gl(320, 240);
  ASSERT_TRUE(gl.window) << gl.error;
  Engine& engine = gl.engine;
  Scene& scene = GreyScene(engine);
  auto checker = std::make_shared<Texture>(256, 256);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      checker->SetPixel(x, y, (x + y) % 2 == 0 ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 0, 1, 1));
    }
  }
  auto material = Unlit({1, 1, 1, 1});
  material->texture = checker;
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder(*mesh).AddQuad({0, 0, 0}, {0.8f, 0.8f}, {1, 1, 1, 1});
  mesh->MarkChanged();
  scene.CreateObject("quad").AddComponent<MeshRenderer>(mesh, material);
  gl.Frame();
  const auto image = gl.Screenshot("gl_mip_test");
  ASSERT_TRUE(image) << gl.error;
  const glm::vec4 p = image->Pixel(160, 120);
  ExpectRgb(p, {0.5f, 0.0f, 0.5f});
  engine.Shutdown();
}

// A camera draws into a render texture whose colour changes every frame; a quad in the scene
// and an overlay image show it. Each frame shows that frame's picture (not the one before),
// and once the camera stops, its last one.
TEST(GlBackend, RenderTexturesShowTheFrameTheyWereDrawnIn) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  nf_test::GlWindow gl(320, 240);
  ASSERT_TRUE(gl.window) << gl.error;
  Engine& engine = gl.engine;
  Scene& scene = GreyScene(engine);
  auto target = std::make_shared<RenderTexture>(16, 16);
  target->filter = TextureFilter::Nearest;
  Camera& mapCamera = scene.CreateObject("Map camera").AddComponent<Camera>();
  mapCamera.targetTexture = target;
  mapCamera.clearFlags = ClearFlags::SolidColor;
  mapCamera.cullingMask = 0;  // only its background

  auto shown = Unlit({1, 1, 1, 1});
  shown->texture = target;
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder(*mesh).AddQuad({-1.0f, 0, 0}, {1.2f, 1.2f}, {1, 1, 1, 1});  // pixels 40..120
  mesh->MarkChanged();
  scene.CreateObject("quad").AddComponent<MeshRenderer>(mesh, shown);
  const std::uint64_t overlay = RenderWorld::Of(engine).AddOverlay(0, [&](DrawList2D& list) {
    list.AddImage({{200, 80}, {280, 160}}, target.get());
  });

  const glm::vec3 colours[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const glm::vec3& c : colours) {
    mapCamera.backgroundColor = glm::vec4(c, 1);
    const auto image = gl.Screenshot("gl_render_texture_test");
    ASSERT_TRUE(image) << gl.error;
    for (const int x : {80, 240}) {
      const glm::vec4 p = image->Pixel(x, 120);
      ExpectRgb(p, c, "at " + std::to_string(x));
    }
  }
  mapCamera.SetEnabled(false);
  mapCamera.backgroundColor = {1, 1, 1, 1};
  gl.Frame();
  const auto image = gl.Screenshot("gl_render_texture_test");
  ASSERT_TRUE(image) << gl.error;
  for (const int x : {80, 240}) {
    const glm::vec4 p = image->Pixel(x, 120);
    EXPECT_NEAR(p.b, 1.0f, 0.02f) << "the last picture, at " << x;
    EXPECT_NEAR(p.r, 0.0f, 0.02f) << "the last picture, at " << x;
  }
  RenderWorld::Of(engine).RemoveOverlay(overlay);
  engine.Shutdown();
}

// The scene is not shaded under opaque overlay quads; what shows through anything else must
// still be the scene: a translucent quad, an image with transparent texels, a render texture
// with translucent pixels, the part of an opaque quad that its clip cuts away, and, once the
// overlay is gone, the whole scene.
TEST(GlBackend, OverlayHidesTheSceneOnlyUnderOpaquePixels) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  nf_test::GlWindow gl(320, 240);
  ASSERT_TRUE(gl.window) << gl.error;
  Engine& engine = gl.engine;
  Scene& scene = GreyScene(engine);
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder(*mesh).AddQuad({0, 0, 0}, {8.0f, 6.0f}, {1, 1, 1, 1});  // the whole window
  mesh->MarkChanged();
  scene.CreateObject("red").AddComponent<MeshRenderer>(mesh, Unlit({1, 0, 0, 1}));

  auto halfClear = std::make_shared<Texture>(2, 1);
  halfClear->filter = TextureFilter::Nearest;
  halfClear->SetPixel(0, 0, {0, 1, 0, 0});
  halfClear->SetPixel(1, 0, {0, 1, 0, 1});
  auto target = std::make_shared<RenderTexture>(16, 16);
  target->filter = TextureFilter::Nearest;
  Camera& mapCamera = scene.CreateObject("Map camera").AddComponent<Camera>();
  mapCamera.targetTexture = target;
  mapCamera.clearFlags = ClearFlags::SolidColor;
  mapCamera.backgroundColor = {0, 0, 1, 0.5f};
  mapCamera.cullingMask = 0;

  const glm::vec4 blue(0, 0, 1, 1);
  const std::uint64_t overlay = RenderWorld::Of(engine).AddOverlay(0, [&](DrawList2D& list) {
    list.AddRect({{10, 60}, {50, 180}}, blue);
    list.AddRect({{70, 60}, {110, 180}}, {0, 0, 1, 0.5f});
    list.AddImage({{130, 60}, {170, 180}}, halfClear.get());
    list.AddImage({{190, 60}, {230, 180}}, target.get());
    list.PushClip({{260, 0}, {290, 240}});
    list.AddRect({{250, 60}, {310, 180}}, blue);
    list.PopClip();
  });
  struct Expect {
    int x;
    glm::vec3 rgb;
    const char* what;
  };
  const Expect expected[] = {
      {30, {0, 0, 1}, "opaque quad"},
      {90, {0.5f, 0, 0.5f}, "translucent quad"},
      {140, {1, 0, 0}, "transparent texel"},
      {160, {0, 1, 0}, "opaque texel"},
      {210, {0.5f, 0, 0.5f}, "translucent render texture"},
      {255, {1, 0, 0}, "left of the clip"},
      {275, {0, 0, 1}, "inside the clip"},
      {300, {1, 0, 0}, "right of the clip"},
      {60, {1, 0, 0}, "between the quads"},
  };
  for (int frame = 0; frame < 2; ++frame) {
    const auto image = gl.Screenshot("gl_overlay_cover_test");
    ASSERT_TRUE(image) << gl.error;
    for (const Expect& e : expected) ExpectRgb(image->Pixel(e.x, 120), e.rgb, e.what);
  }
  RenderWorld::Of(engine).RemoveOverlay(overlay);
  const auto image = gl.Screenshot("gl_overlay_cover_test");
  ASSERT_TRUE(image) << gl.error;
  for (const int x : {30, 275}) ExpectRgb(image->Pixel(x, 120), {1, 0, 0}, "no overlay");
  engine.Shutdown();
}

// Shader variants leave out what is the same at every vertex of a mesh (white vertices, one
// normal, no back faces); where it is not, it still shows: vertex colours, a back face of an
// unculled lit quad lit as its front, and a normal that turns across a triangle.
TEST(GlBackend, VertexColoursNormalsAndBackFacesShowWhereTheyVary) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  nf_test::GlWindow gl(320, 240);
  ASSERT_TRUE(gl.window) << gl.error;
  Engine& engine = gl.engine;
  Scene& scene = GreyScene(engine);
  RenderSettings& light = RenderWorld::Of(engine).Settings();
  light.ambient = {0.2f, 0.2f, 0.2f, 1};
  light.lightDirection = {0.0f, -0.5f, 1.0f};
  light.lightColor = {1, 1, 1, 1};
  auto lit = std::make_shared<Material>(ShaderKind::Lit);
  lit->fog = false;
  lit->cull = CullMode::Off;
  auto quad = [&](float x, const glm::vec4& color, const MaterialPtr& material) -> SceneObject& {
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder(*mesh).AddQuad({0, 0, 0}, {0.8f, 0.8f}, color);
    mesh->MarkChanged();
    SceneObject& object = scene.CreateObject("quad");
    object.GetTransform().SetPosition({x, 0, 0});
    object.AddComponent<MeshRenderer>(mesh, material);
    return object;
  };
  quad(-1.5f, {0, 1, 0, 1}, Unlit({1, 1, 1, 1}));                            // pixel 70
  quad(-0.5f, {1, 1, 1, 1}, lit);                                            // pixel 130, its front
  quad(0.5f, {1, 1, 1, 1}, lit).GetTransform().SetEulerAngles({0, 180, 0});  // 190, its back
  // One triangle (x 1.3..2.1, pixels 238..286) whose normal turns from the camera's way on
  // the left to sideways on the right.
  auto turning = std::make_shared<Mesh>();
  turning->positions = {{1.3f, -0.4f, 0}, {1.3f, 0.4f, 0}, {2.1f, 0, 0}};
  turning->normals = {{0, 0, -1}, {0, 0, -1}, {1, 0, 0}};
  turning->colors = {glm::vec4(1), glm::vec4(1), glm::vec4(1)};
  turning->indices = {0, 1, 2};
  turning->MarkChanged();
  scene.CreateObject("turning").AddComponent<MeshRenderer>(turning, lit);

  for (int frame = 0; frame < 2; ++frame) gl.Frame();
  const auto image = gl.Screenshot("gl_variants_test");
  ASSERT_TRUE(image) << gl.error;
  ExpectRgb(image->Pixel(70, 120), {0, 1, 0}, "vertex colour");
  const glm::vec4 front = image->Pixel(130, 120);
  EXPECT_GT(front.r, 0.5f) << "the front is lit";
  ExpectRgb(image->Pixel(190, 120), front, "the back lit as the front");
  EXPECT_GT(image->Pixel(244, 120).r, image->Pixel(280, 120).r + 0.2f) << "the normal turns";
  engine.Shutdown();
}

}  // namespace
}  // namespace engine::render
