#include "engine/render/static_render_index.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/render_world.h"
#include "engine/scene/engine.h"

namespace engine::render {
namespace {

// A city-like field of static boxes (each with its own mesh, so a draw item names its
// renderer), a few dynamic ones, and one camera.
struct City {
  Engine engine;
  RenderSystem& system;
  Scene* scene;
  Camera* camera = nullptr;
  SceneObject* block = nullptr;  // parent of a row of static boxes
  std::vector<MeshRenderer*> renderers;
  MaterialPtr material = std::make_shared<Material>();

  City()
      : system(RenderSystem::Attach(engine, std::make_unique<NullBackend>(glm::ivec2(800, 600)))) {
    engine.Scenes().RegisterScene("S", [](Scene&) {});
    scene = engine.Scenes().LoadScene("S");
    camera = &scene->CreateObject("Camera").AddComponent<Camera>();
    block = &scene->CreateObject("Block");
    block->GetTransform().SetPosition({0, 0, 300});
    for (int z = 0; z < 24; ++z) {
      for (int x = 0; x < 24; ++x) {
        const glm::vec3 size(2.0f + static_cast<float>((x * 7 + z) % 5),
                             3.0f + static_cast<float>((x + z * 3) % 40), 4.0f);
        Add("S",
            {static_cast<float>(x) * 12.0f - 140.0f, size.y * 0.5f,
             static_cast<float>(z) * 12.0f - 140.0f},
            size, static_cast<float>((x * z) % 90), true);
      }
    }
    for (int i = 0; i < 8; ++i) {
      Add("Row", {static_cast<float>(i) * 6.0f, 2.0f, 0.0f}, glm::vec3(2.0f), 0.0f, true,
          &block->GetTransform());
    }
    for (int i = 0; i < 10; ++i) {
      Add("Car", {static_cast<float>(i) * 9.0f - 45.0f, 0.8f, static_cast<float>(i % 3) * 5.0f},
          {1.8f, 1.4f, 4.2f}, 0.0f, false);
    }
    Add("Ground", {0, -0.05f, 0}, {3000.0f, 0.1f, 3000.0f}, 0.0f, true);
  }

  MeshRenderer& Add(const char* name, glm::vec3 position, glm::vec3 size, float yaw, bool isStatic,
                    Transform* parent = nullptr) {
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder(*mesh).AddBox({0, 0, 0}, size, glm::vec4(1.0f));
    mesh->MarkChanged();
    auto& o = scene->CreateObject(name, parent);
    o.GetTransform().SetLocalPosition(position);
    o.GetTransform().SetLocalEulerAngles({0, yaw, 0});
    auto& r = o.AddComponent<MeshRenderer>(mesh, material);
    r.SetStatic(isStatic);
    renderers.push_back(&r);
    return r;
  }

  void Pose(glm::vec3 position, glm::vec3 target, bool ortho = false, float far = 1000.0f) {
    camera->GetTransform().SetPosition(position);
    camera->GetTransform().LookAt(
        target, std::abs(target.x - position.x) + std::abs(target.z - position.z) < 1e-3f
                    ? glm::vec3(0, 0, 1)
                    : glm::vec3(0, 1, 0));
    camera->orthographic = ortho;
    camera->orthographicSize = 60.0f;
    camera->farClipPlane = far;
  }

  // The meshes drawn, and the meshes a test of every enabled renderer finds in the frustum.
  std::pair<std::set<const Mesh*>, std::set<const Mesh*>> DrawnAndExpected() {
    const FramePacket& frame = system.Gather();
    std::set<const Mesh*> drawn;
    for (const auto& pass : frame.passes) {
      for (const auto& item : pass.opaque) drawn.insert(item.mesh);
    }
    const Frustum frustum(camera->ProjectionMatrix() * camera->ViewMatrix());
    std::set<const Mesh*> expected;
    for (MeshRenderer* r : renderers) {
      if (!r->IsActiveAndEnabled()) continue;
      if (frustum.Visible(r->mesh->GetBounds(), r->GetTransform().LocalToWorld())) {
        expected.insert(r->mesh.get());
      }
    }
    return {drawn, expected};
  }
};

struct Pose {
  const char* name;
  glm::vec3 position, target;
  bool ortho;
  float far;
};

const Pose kPoses[] = {
    {"street level along a row", {-150, 1.7f, 0}, {0, 1.7f, 0}, false, 1000},
    {"from above, looking down the diagonal", {-200, 120, -200}, {0, 0, 0}, false, 1000},
    {"straight down, orthographic (a map)", {20, 45, 20}, {20, 0, 20}, true, 60},
    {"in the middle, short far plane", {3, 1.7f, 3}, {40, 1.7f, 25}, false, 30},
    {"looking out of the city", {150, 10, 150}, {400, 10, 400}, false, 1000},
    {"looking up at the sky", {0, 1.7f, 0}, {0.1f, 100, 0.2f}, false, 1000},
    {"towards the moved block", {20, 3, 260}, {20, 2, 300}, false, 1000},
};

void ExpectAllPosesMatch(City& city, const std::string& when) {
  for (const Pose& p : kPoses) {
    city.Pose(p.position, p.target, p.ortho, p.far);
    const auto [drawn, expected] = city.DrawnAndExpected();
    EXPECT_EQ(drawn, expected) << when << ", camera " << p.name;
  }
}

TEST(StaticRenderIndex, VisibleSetEqualsTestingEveryRendererAcrossPosesAndChanges) {
  City city;
  city.engine.RunFrame();
  ExpectAllPosesMatch(city, "as built");

  // A box far out of every view is moved into the middle, one in the middle is moved away.
  MeshRenderer& farBox = *city.renderers[0];
  MeshRenderer& midBox = *city.renderers[12 * 24 + 12];
  farBox.GetTransform().SetPosition({10, 2, 10});
  midBox.GetTransform().SetPosition({5000, 2, 5000});
  ExpectAllPosesMatch(city, "after moving static boxes");

  // A parent of static boxes moves them all.
  city.block->GetTransform().SetPosition({0, 0, 40});
  ExpectAllPosesMatch(city, "after moving the parent of static boxes");

  // Disabled, deactivated, re-enabled, made dynamic and static again.
  city.renderers[12 * 24 + 13]->SetEnabled(false);
  city.renderers[12 * 24 + 14]->Object().SetActive(false);
  ExpectAllPosesMatch(city, "after disabling static boxes");
  city.renderers[12 * 24 + 13]->SetEnabled(true);
  city.renderers[13 * 24 + 12]->SetStatic(false);
  city.renderers[13 * 24 + 12]->GetTransform().SetPosition({0, 2, 20});
  ExpectAllPosesMatch(city, "after enabling one and making another dynamic");
  city.renderers[13 * 24 + 12]->SetStatic(true);
  ExpectAllPosesMatch(city, "after making it static again");

  // A static box destroyed with its object.
  city.engine.Scenes().Destroy(city.renderers[11 * 24 + 12]->Object());
  city.renderers.erase(city.renderers.begin() + 11 * 24 + 12);
  city.engine.RunFrame();
  ExpectAllPosesMatch(city, "after destroying a static box");
}

TEST(StaticRenderIndex, PrunesByBranchAndRebuildsOnlyAfterChanges) {
  City city;
  city.engine.RunFrame();
  StaticRenderIndex& index = RenderWorld::Of(city.engine).StaticRenderers();
  ASSERT_EQ(index.Size(), 24u * 24u + 8u + 1u);

  // A narrow view of one corner visits few of the renderers.
  city.Pose({-150, 1.7f, -150}, {-200, 1.7f, -200}, false, 60);
  const Frustum frustum(city.camera->ProjectionMatrix() * city.camera->ViewMatrix());
  std::size_t visited = 0;
  index.Query(frustum, [&](MeshRenderer&) { ++visited; });
  EXPECT_LT(visited, index.Size() / 10);

  // Steady frames, with the camera and a dynamic renderer moving, keep the tree; a moved
  // static renderer rebuilds it once.
  const auto builds = index.Builds();
  MeshRenderer& car = *city.renderers[24 * 24 + 8];
  ASSERT_FALSE(car.IsStatic());
  for (int i = 0; i < 3; ++i) {
    city.camera->GetTransform().Translate({1, 0, 0});
    car.GetTransform().Translate({0, 0, 1});
    city.engine.RunFrame();
  }
  EXPECT_EQ(index.Builds(), builds);
  city.renderers[5]->GetTransform().Translate({0, 1, 0});
  city.engine.RunFrame();
  city.engine.RunFrame();
  EXPECT_EQ(index.Builds(), builds + 1);
}

// The registry keeps dynamic renderers in the order they were enabled, whichever renderer
// (static or dynamic, first, middle or last) leaves it, and however often.
TEST(RenderWorld, DynamicRenderersKeepTheirEnableOrderAsRenderersComeAndGo) {
  Engine engine;
  engine.Scenes().RegisterScene("S", [](Scene&) {});
  Scene* scene = engine.Scenes().LoadScene("S");
  RenderWorld& world = RenderWorld::Of(engine);
  std::vector<MeshRenderer*> r;
  for (int i = 0; i < 6; ++i) {
    MeshRenderer& m = scene->CreateObject("R" + std::to_string(i)).AddComponent<MeshRenderer>();
    if (i >= 4) m.SetStatic(true);  // R4 and R5
    r.push_back(&m);
  }
  const auto dynamic = [&] {
    return std::vector<MeshRenderer*>(world.DynamicMeshRenderers().begin(),
                                      world.DynamicMeshRenderers().end());
  };
  ASSERT_EQ(dynamic(), (std::vector{r[0], r[1], r[2], r[3]}));
  r[1]->SetEnabled(false);  // from the middle
  EXPECT_EQ(dynamic(), (std::vector{r[0], r[2], r[3]}));
  r[4]->Object().SetActive(false);  // a static one
  EXPECT_EQ(dynamic(), (std::vector{r[0], r[2], r[3]}));
  EXPECT_EQ(world.StaticRenderers().Size(), 1u);
  r[1]->SetEnabled(true);
  r[0]->SetEnabled(false);  // the first
  EXPECT_EQ(dynamic(), (std::vector{r[2], r[3], r[1]}));
  r[2]->SetStatic(true);
  EXPECT_EQ(dynamic(), (std::vector{r[3], r[1]}));
  EXPECT_EQ(world.StaticRenderers().Size(), 2u);
  r[2]->SetStatic(false);
  r[4]->Object().SetActive(true);
  r[1]->SetEnabled(false);  // the one before last
  EXPECT_EQ(dynamic(), (std::vector{r[3], r[2]}));
  EXPECT_EQ(world.StaticRenderers().Size(), 2u);
  engine.Scenes().DestroyImmediate(r[2]->Object());  // the last
  EXPECT_EQ(dynamic(), (std::vector{r[3]}));
}

}  // namespace
}  // namespace engine::render
