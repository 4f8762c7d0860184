/*
 * Fills a scene with a fixed view: a tagged camera, a flat ground, a row of red boxes, a screen
 * label and a sign standing in the world. Objects are only added, so a second call on the same
 * scene would duplicate them.
 */
#include "game/scenes/look/demo_city.h"

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"

namespace game::scenes {

using namespace engine::render;

void BuildCityLookDemo(engine::Scene& scene) {
  auto& cam = scene.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.GetTransform().SetPosition({0, 8, -14});
  cam.GetTransform().LookAt({0, 0, 4});
  cam.AddComponent<Camera>();

  auto ground = std::make_shared<Material>(ShaderKind::Lit);
  ground->color = {0.2f, 0.2f, 0.25f, 1};
  auto& g = scene.CreateObject("Ground");
  g.GetTransform().SetLocalScale({60, 1, 60});
  g.AddComponent<MeshRenderer>(MakePlane(), ground);

  auto red = std::make_shared<Material>(ShaderKind::Lit);
  red->color = {0.8f, 0.2f, 0.2f, 1};
  auto box = MakeBox();
  // All five boxes are given the same mesh and material. Their x runs -8, -4, 0, 4, 8, so the
  // third stands directly below the sign.
  for (int i = 0; i < 5; ++i) {
    auto& b = scene.CreateObject("Box");
    b.GetTransform().SetPosition({-8.0f + 4.0f * static_cast<float>(i), 1.0f, 6.0f});
    b.GetTransform().SetLocalScale({2, 2, 2});
    b.AddComponent<MeshRenderer>(box, red);
  }
  auto& label = scene.CreateObject("Label");
  auto& t = label.AddComponent<ScreenText>();
  t.text = "NIGHT FARE";
  auto& w = scene.CreateObject("Sign");
  w.GetTransform().SetPosition({0, 4, 6});
  auto& tm = w.AddComponent<TextMesh>();
  tm.text = "TAXI";
  tm.style.size = 2.0f;
  tm.color = {1, 0.8f, 0.1f, 1};
}

}  // namespace game::scenes
