/*
 * Builds a still scene with two geometry tests side by side, both run once while the scene is
 * being built. On the left a generated outline becomes corner objects, which are triangulated into
 * a mesh, recoloured triangle by triangle and traced with a line. On the right a cube template is
 * registered by name and used to generate a convex hull. In both halves the test component gets
 * its inputs before it is run, and its result is styled or placed afterwards.
 */
#include "game/scenes/techart_demo/techart_demo.h"

#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "game/techart/geometry/geometry_tests.h"

namespace game::scenes {

namespace {

using namespace engine::render;

constexpr const char* kCubeTemplate = "TechArtDemoCube";

// A star-like clockwise outline with notches (x right, y up), centred on the origin.
std::vector<glm::vec3> Outline() {
  // The negative angle makes the outline clockwise. Even corners lie at radius 2.2; odd ones
  // alternate between 1.0 (1, 5, 9, 13) and 1.5 (3, 7, 11), which makes the notches.
  std::vector<glm::vec3> points;
  const int n = 14;
  for (int i = 0; i < n; ++i) {
    const float a = -static_cast<float>(i) / static_cast<float>(n) * 6.2831853f;
    const float r = (i % 2 == 0) ? 2.2f : (i % 4 == 1 ? 1.0f : 1.5f);
    points.push_back({r * std::cos(a), r * std::sin(a), 0.0f});
  }
  return points;
}

MaterialPtr Unlit(const glm::vec4& color) {
  auto m = std::make_shared<Material>(ShaderKind::Unlit);
  m->color = color;
  // Drawn from both sides, so the winding of the triangles does not decide whether they show.
  m->cull = CullMode::Off;
  m->fog = false;
  return m;
}

// Gives every triangle of the mesh its own vertices and a shade, so the triangles show.
void ShadeTriangles(Mesh& mesh) {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec4> colors;
  std::vector<std::uint32_t> indices;
  // Written as i + 2 < size because size - 2 would wrap round on an empty mesh; an incomplete last
  // triple is skipped.
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    // Five shades in turn by triangle number: triangle 7 gives 7 % 5 = 2, so k = 0.4, green 0.71
    // and blue 0.3.
    const float k = static_cast<float>(i / 3 % 5) / 5.0f;
    const glm::vec4 c{0.95f, 0.55f + 0.4f * k, 0.1f + 0.5f * k, 1.0f};
    for (int j = 0; j < 3; ++j) {
      // Taken before the push, so it is the index of the vertex about to be added.
      indices.push_back(static_cast<std::uint32_t>(positions.size()));
      positions.push_back(mesh.positions[mesh.indices[i + static_cast<std::size_t>(j)]]);
      colors.push_back(c);
    }
  }
  // Replaced only after the loop, which still reads the old positions through the old indices.
  mesh.positions = std::move(positions);
  mesh.colors = std::move(colors);
  mesh.indices = std::move(indices);
  // One normal for each new vertex, facing -z, where the camera stands.
  mesh.normals.assign(mesh.positions.size(), glm::vec3(0, 0, -1));
  mesh.MarkChanged();
}

}  // namespace

void BuildTriangulationDemo(engine::Scene& scene) {
  engine::Engine& engine = scene.Manager().GetEngine();
  engine::Resources& resources = engine.GetResources();
  // Templates belong to the engine's resources, not to the scene, so building the scene again may
  // find this one already registered.
  if (!resources.HasTemplate(kCubeTemplate)) {
    resources.RegisterTemplate(
        kCubeTemplate, [](engine::Scene& s, engine::Transform* parent) -> engine::SceneObject& {
          engine::SceneObject& cube = s.CreateObject("Cube", parent);
          cube.AddComponent<MeshRenderer>(MakeBox(), Unlit({0.3f, 0.8f, 1.0f, 1.0f}));
          return cube;
        });
  }

  auto& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.GetTransform().SetPosition({0, 0, -10});
  auto& camera = cameraObject.AddComponent<Camera>();
  camera.clearFlags = ClearFlags::SolidColor;
  camera.backgroundColor = {0.04f, 0.03f, 0.1f, 1.0f};
  camera.fieldOfView = 40.0f;

  // The outline's corners as objects, triangulated into a mesh (in world space, so the polygon
  // object stays at the origin), with the edges drawn over it.
  const glm::vec3 left{-2.6f, 0.0f, 0.0f};
  auto& polygon = scene.CreateObject("Polygon");
  auto& triangles =
      polygon.AddComponent<MeshRenderer>(std::make_shared<Mesh>(), Unlit(glm::vec4(1.0f)));
  auto& triangulation = polygon.AddComponent<techart::TriangulationTest>();
  triangulation.filter = &triangles;
  std::vector<glm::vec3> edge;
  for (const glm::vec3& p : Outline()) {
    auto& corner = scene.CreateObject("Corner", &polygon.GetTransform());
    corner.GetTransform().SetPosition(left + p);
    triangulation.transforms.push_back(&corner.GetTransform());
    // Lifted 0.05 towards the camera, so the line does not lie in the same plane as the triangles.
    edge.push_back(left + p + glm::vec3(0, 0, -0.05f));
  }
  // Needs the mesh target and the corners set above. The shading follows it because it rewrites
  // the triangles found in the mesh.
  triangulation.Execute();
  ShadeTriangles(*triangles.mesh);
  // Repeating the first point closes the line: 14 corners give 15 points.
  edge.push_back(edge.front());
  auto& lines = polygon.AddComponent<LineRenderer>();
  lines.SetPositions(edge);
  lines.startWidth = lines.endWidth = 0.06f;
  lines.startColor = lines.endColor = {0.2f, 1.0f, 0.9f, 1.0f};

  // The hull of a cloud of cubes.
  auto& hull = scene.CreateObject("Hull");
  auto& hullRenderer = hull.AddComponent<MeshRenderer>(nullptr, nullptr);
  auto hullMaterial = std::make_shared<Material>(ShaderKind::Lit);
  hullMaterial->color = {0.9f, 0.3f, 0.8f, 1.0f};
  hullRenderer.material = hullMaterial;
  auto& convexer = hull.AddComponent<techart::ConvexerTest>();
  convexer.cube = kCubeTemplate;
  convexer.count = 6;
  convexer.filter = &hullRenderer;
  convexer.Generate();
  // Placed, turned and shrunk only after generating, which runs with the object still
  // untransformed.
  hull.GetTransform().SetPosition({2.8f, 0, 0});
  hull.GetTransform().SetRotation(glm::quat(glm::vec3(0.4f, 0.6f, 0.0f)));
  hull.GetTransform().SetLocalScale(glm::vec3(0.9f));
}

}  // namespace game::scenes
