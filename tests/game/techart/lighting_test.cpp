/*
 * Exercises the lighting components through what they leave behind: global shader values and
 * keywords, material properties, child objects and per-renderer meshes. The component tests build
 * a fresh engine with one empty scene, add the component to an object and read the result back
 * from the render world or the component itself. Colour blending needs no scene and is tested on
 * plain values and a material.
 */
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "engine/render/texture.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "game/techart/lighting/light_settings.h"
#include "game/techart/lighting/shader_colors.h"
#include "game/techart/lighting/vertex_animation_shifter.h"
#include "game/techart/lighting/vignette_renderer.h"

namespace game::techart {
namespace {

using engine::render::RenderWorld;

// An engine with one loaded, empty scene. Shader globals are looked up through this engine, so a
// new Fixture starts without values published by another test.
struct Fixture {
  engine::Engine engine;
  engine::Scene* scene = nullptr;
  Fixture() {
    engine.Scenes().RegisterScene("S", [](engine::Scene&) {});
    scene = engine.Scenes().LoadScene("S");
  }
  engine::render::ShaderGlobals& Globals() { return RenderWorld::Of(engine).Globals(); }
};

// Without a custom direction, the published specular direction points opposite to the light's
// forward: forward (0, -1, 0) gives y = 1. Changes to the public fields reach the shader globals
// through Apply, whereas SetFogSettings publishes by itself.
TEST(LightSettings, PublishesFogSpecularDirectionSkyAndTheGradingKeyword) {
  Fixture f;
  auto& object = f.scene->CreateObject("light");
  object.GetTransform().SetForward({0, -1, 0});
  auto& light = object.AddComponent<LightSettings>();  // applied when created
  EXPECT_FALSE(f.Globals().IsKeywordEnabled("LUT"));
  const glm::vec4 specular = f.Globals().GetVector("_SpecDir");
  EXPECT_NEAR(specular.y, 1.0f, 1e-6f);
  // A sum of squares cannot cancel out, so this one bound forces x, z and w all close to zero,
  // each below about 3.2e-5.
  EXPECT_NEAR(specular.x * specular.x + specular.z * specular.z + specular.w * specular.w, 0.0f,
              1e-9f);

  light.useCustomSpecDir = true;
  light.fogStart = 12;
  light.fogLength = 30;
  light.fogTopColor = {0.1f, 0.2f, 0.3f, 1};
  light.screenSpaceFog = true;
  light.lut = std::make_shared<engine::render::Texture>(32 * 32, 32);
  light.skybox = std::make_shared<engine::render::Material>();
  // The fields above are plain assignments; this call pushes them to the globals, the keywords and
  // the render settings together.
  light.Apply();
  EXPECT_TRUE(f.Globals().IsKeywordEnabled("LUT"));
  EXPECT_TRUE(f.Globals().IsKeywordEnabled("SCREENSPACE_FOG"));
  EXPECT_EQ(f.Globals().GetInt("_UseCustomSpecDir"), 1);
  EXPECT_EQ(f.Globals().GetFloat("_FogStart"), 12);
  EXPECT_EQ(f.Globals().GetFloat("_FogLength"), 30);
  EXPECT_EQ(f.Globals().GetVector("_FogTopColor"), light.fogTopColor);
  EXPECT_EQ(f.Globals().GetTexture("_ColorGrade_LUT"), light.lut);
  EXPECT_EQ(RenderWorld::Of(f.engine).Settings().skybox, light.skybox);

  // No Apply follows: the keyword must go off and the length must change from 30 to 2 through this
  // call alone.
  light.SetFogSettings(false, 1, 2);
  EXPECT_FALSE(f.Globals().IsKeywordEnabled("SCREENSPACE_FOG"));
  EXPECT_EQ(f.Globals().GetFloat("_FogLength"), 2);
  light.lut = nullptr;
  // The LUT keyword follows whether a texture is set, so clearing the texture and applying again
  // has to switch it off.
  light.Apply();
  EXPECT_FALSE(f.Globals().IsKeywordEnabled("LUT"));
}

// Runs once with a camera rect 9/16 as wide as it is high and once with the full rect, expecting
// _Vertical to be 1 and then 0. The rect is set before the vignette is added, because the
// vignette's material and root are checked straight after creation.
TEST(VignetteRenderer, FollowsTheCameraShapeAndHidesAtZeroTransparency) {
  for (const auto& [rect, vertical] :
       {std::pair{engine::render::Rect2D{{0, 0}, {9.0f / 16.0f, 1}}, 1.0f},
        std::pair{engine::render::Rect2D{{0, 0}, {1, 1}}, 0.0f}}) {
    Fixture f;
    auto& cameraObject = f.scene->CreateObject("camera");
    auto& camera = cameraObject.AddComponent<engine::render::Camera>();
    camera.rect = rect;
    auto& vignette = cameraObject.AddComponent<VignetteRenderer>();
    ASSERT_NE(vignette.Root(), nullptr);
    // The fallback of -1 matches neither expected value, so a property that was never set cannot
    // pass for 0.
    EXPECT_EQ(vignette.GetMaterial()->GetFloat("_Vertical", -1), vertical) << camera.Aspect();
    // The root sits 0.1 beyond the near plane, since anything closer than that plane would be
    // clipped.
    EXPECT_NEAR(vignette.Root()->GetTransform().LocalPosition().z, camera.nearClipPlane + 0.1f,
                1e-6f);
    vignette.SetTransparency(0);
    EXPECT_FALSE(vignette.Root()->ActiveSelf());
    vignette.SetTransparency(0.5f);
    EXPECT_TRUE(vignette.Root()->ActiveSelf());
    EXPECT_EQ(vignette.GetMaterial()->GetFloat("_Transparency"), 0.5f);
  }
}

// Two renderers start from one shared mesh. The offset is written into uv4.z of a mesh belonging
// to the renderer, so the two can differ while the shared mesh stays without uv4.
TEST(VertexAnimationShifter, KeepsAGivenOffsetDrawsOneOtherwiseAndLeavesTheSharedMesh) {
  Fixture f;
  auto shared = std::make_shared<engine::render::Mesh>();
  shared->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  shared->indices = {0, 1, 2};
  auto make = [&](int offset) {
    auto& o = f.scene->CreateObject("animated");
    auto& r = o.AddComponent<engine::render::MeshRenderer>(shared, nullptr);
    auto& shifter = o.AddComponent<VertexAnimationShifter>();
    shifter.offset = offset;  // read when created: set before
    return std::pair{&r, &shifter};
  };
  // Components are created when added outside a scene build, so configure through SetOffset.
  auto [fixed, fixedShifter] = make(0);
  fixedShifter->SetOffset(7);
  for (const glm::vec4& uv : fixed->mesh->uv4) EXPECT_EQ(uv.z, 7.0f);
  auto [drawn, drawnShifter] = make(0);
  EXPECT_GE(drawnShifter->offset, 0);
  EXPECT_LE(drawnShifter->offset, 1000);
  EXPECT_NE(fixed->mesh, shared);
  EXPECT_NE(drawn->mesh, fixed->mesh);
  EXPECT_TRUE(shared->uv4.empty());
}

// With t = 2, Lerp stops at b, while LerpUnclamped carries on past it: red is 0 + 2 * (1 - 0) = 2,
// and alpha stays 1 because both ends have 1.
TEST(VastrelShaderColors, LerpClampsLerpUnclampedDoesNotAndMaterialsRoundTrip) {
  const VastrelShaderColors a{{0, 0, 0, 1}, {1, 1, 1, 1}};
  const VastrelShaderColors b{{1, 0, 0, 1}, {0, 0, 0, 1}};
  EXPECT_EQ(VastrelShaderColors::Lerp(a, b, 2.0f).front, b.front);
  EXPECT_EQ(VastrelShaderColors::LerpUnclamped(a, b, 2.0f).front, glm::vec4(2, 0, 0, 1));
  EXPECT_EQ(VastrelShaderColors::Lerp(a, b, 0.5f).back, glm::vec4(0.5f, 0.5f, 0.5f, 1));
  engine::render::Material m;
  VastrelShaderExtensions::SetColors(m, b);
  EXPECT_EQ(VastrelShaderExtensions::GetColors(m).front, b.front);
  EXPECT_EQ(m.GetColor("_ColorBack"), b.back);
}

}  // namespace
}  // namespace game::techart
